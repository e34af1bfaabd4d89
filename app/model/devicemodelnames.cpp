/*
 * Turns a drive's numeric hardware type into a model family and a display name. Both lookups
 * switch on the type divided by 100, and the name lookup also uses the last digit for some PEXA
 * models. A display name is made in two steps: the English name is put together first, then known
 * words in it are swapped for their translations. A type that matches no case gets its own text,
 * which carries the number.
 */
#include "devicemodelnames.h"

#include <QCoreApplication>

// The hundreds of a hardware type select the model, its last digit the submodel (both
// truncate towards zero, so negative types fall into no model).
static int modelHundreds(int hwType)
{
    return hwType / 100;
}

static int submodelDigit(int hwType)
{
    return hwType % 10;
}

int DeviceModelNames::getDeviceModelFamily(int hwType)
{
    // The hundreds listed here and in recognisedModelName have to stay in step: a number added to
    // one switch alone gives a drive a name without a family, or a family without a name.
    switch (modelHundreds(hwType)) {
    case 40:
    case 50:
    case 60:
        return FamilyKalder;
    case 110:
    case 112:
    case 114:
        return FamilyPexa;
    case 140:
    case 141:
    case 142:
    case 143:
        return FamilyNuvik;
    case 301:
        return FamilyOEM;
    default:
        return FamilyUnknown;
    }
}

// An empty result is the sign for an unrecognised type, so each recognised model needs a text that
// is not empty. The names stay in English because translateDeviceNameForGUI searches them for its
// English words.
static QString recognisedModelName(int hwType)
{
    const int s = submodelDigit(hwType);
    switch (modelHundreds(hwType)) {
    case 40:
        return QStringLiteral("KALDER");
    case 50:
        return QStringLiteral("KALDER R");
    case 60:
        return QStringLiteral("KALDER S");
    case 110:
        // 11000 gives "PEXA", 11001 "PEXA Pro" and 11005 "PEXA Unknown submodel". The tens digit
        // plays no part, so 11011 is also "PEXA Pro".
        return QStringLiteral("PEXA")
               + (s == 0   ? QString()
                  : s == 1 ? QStringLiteral(" Pro")
                           : QStringLiteral(" Unknown submodel"));
    case 112:
        return QStringLiteral("PEXA")
               + (s == 0   ? QStringLiteral(" HC")
                  : s == 1 ? QStringLiteral(" Pro HC")
                           : QStringLiteral(" Unknown HC submodel"));
    case 114:
        return QStringLiteral("PEXA Pro (ID 11400)");
    case 140:
        return QStringLiteral("NUVIK");
    case 141:
        return QStringLiteral("NUVIK Velorin");
    case 142:
        return QStringLiteral("NUVIK Advanced");
    case 143:
        return QStringLiteral("NUVIK Pro");
    case 301:
        return QStringLiteral("OEM Drive");
    default:
        return QString();
    }
}

QString DeviceModelNames::deviceModelName(int hwType, bool withMakerName)
{
    const QString name = recognisedModelName(hwType);
    if (name.isEmpty())
        return QCoreApplication::translate("Connection", "Unknown device type:") + QLatin1Char(' ')
               + QString::number(hwType);
    return withMakerName ? QStringLiteral("Brenvik Devices ") + name : name;
}

QString DeviceModelNames::translateDeviceNameForGUI(const QString &name)
{
    // Replaced in this order, each word case-sensitively wherever it occurs.
    static const struct
    {
        const char *source;
        // Part of the lookup key: the translation is found only when this text is passed along
        // with the source word.
        const char *comment;
    } displayWords[] = {
        QT_TRANSLATE_NOOP3("Connection", "Brenvik Devices", "device model name"),
        QT_TRANSLATE_NOOP3("Connection", "HC", "device model name"),
        QT_TRANSLATE_NOOP3("Connection", "PEXA", "device model name"),
        QT_TRANSLATE_NOOP3("Connection", "NUVIK", "device model name"),
        QT_TRANSLATE_NOOP3("Connection", "Advanced", "device model name"),
        QT_TRANSLATE_NOOP3("Connection", "KALDER", "device model name"),
        QT_TRANSLATE_NOOP3("Connection", "OEM Drive", "device model name"),
    };
    QString out = name;
    for (const auto &word : displayWords) {
        // Each pass searches the text left by the passes before it, so the order of the table
        // matters if a translation contains a later source word. A word without a translation
        // comes back as it is and leaves the name unchanged.
        out.replace(QLatin1String(word.source), QCoreApplication::translate("Connection", word.source, word.comment));
    }
    return out;
}

QString DeviceModelNames::deviceModelNameTranslated(int hwType, bool withMakerName)
{
    return translateDeviceNameForGUI(deviceModelName(hwType, withMakerName));
}
