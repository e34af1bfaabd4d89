#include "parameters.h"

#include "devicemodelnames.h"
#include "int32conversion.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr int drcVersionWritten = 110;
constexpr const char *writerVersionText = "1.14.0";
constexpr int writerVersionInt = 11400;

// Numbers as the settings file has always held them: up to 15 significant digits, plain
// notation unless the exponent is below -4 or at least 15, two-digit exponents (1e-05).
QString fileNumber(double v)
{
    return QString::number(v, 'g', 15);
}

// The text of a settings file as written afresh. Lines of the parameter array stand sorted by
// their whole key ("1/addr" < "10/addr" < "2/addr" < "size"), as the INI form has always had them.
QByteArray settingsFileText(const QList<SingleParam> &entries)
{
    QList<std::pair<QString, QString>> lines;
    for (int i = 0; i < entries.size(); ++i) {
        const SingleParam &p = entries.at(i);
        const QString n = QString::number(i + 1);
        const auto add = [&](const char *key, const QString &value) {
            lines.append({n + QLatin1Char('/') + QLatin1String(key), value});
        };
        add("addr", QString::number(p.addr));
        add("max", fileNumber(p.max));
        add("min", fileNumber(p.min));
        add("name", p.name);
        add("offset", fileNumber(p.offset));
        add("readonly", p.readonly ? QStringLiteral("true") : QStringLiteral("false"));
        add("scaling", fileNumber(p.scaling));
        add("value", fileNumber(p.value));
    }
    lines.append({QStringLiteral("size"), QString::number(entries.size())});
    std::sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    QString text = QStringLiteral("[BVT3Params]\n");
    for (const auto &[key, value] : std::as_const(lines))
        text +=
            QString(key).replace(QLatin1Char('/'), QLatin1Char('\\')) + QLatin1Char('=') + value + QLatin1Char('\n');
    text += QStringLiteral("\n[Header]\nDRCVersion=%1\nTuneloVersion=%2\nTuneloVersionInt=%3\n")
                .arg(drcVersionWritten)
                .arg(QLatin1String(writerVersionText))
                .arg(writerVersionInt);
    return text.toUtf8();
}

// One entry of the parameter array as the file holds it; a key the entry lacks stays empty.
struct FileEntry
{
    QString name;
    std::optional<int> addr;
    std::optional<double> scaling, offset, value, min, max;
    std::optional<bool> readonly;
};

FileEntry readEntry(const QSettings &ini)
{
    // A text that is not a number reads as 0; readonly is false only for "", "0" or "false".
    const auto text = [&](const char *key) -> std::optional<QString> {
        const QVariant v = ini.value(QLatin1String(key));
        return v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    const auto number = [&](const char *key) -> std::optional<double> {
        const auto t = text(key);
        return t ? std::optional<double>(t->toDouble()) : std::nullopt;
    };
    FileEntry e;
    e.name = text("name").value_or(QString());
    if (const auto t = text("addr"))
        e.addr = t->toInt();
    e.scaling = number("scaling");
    e.offset = number("offset");
    if (const auto t = text("readonly"))
        e.readonly =
            !(t->isEmpty() || *t == QLatin1String("0") || t->compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
    e.value = number("value");
    e.min = number("min");
    e.max = number("max");
    return e;
}

// The record as loaded: what the file carries, over what the set holds.
SingleParam mergedRecord(SingleParam record, const FileEntry &e, bool keepLimits)
{
    record.name = e.name;
    record.addr = e.addr.value_or(record.addr);
    record.scaling = e.scaling.value_or(record.scaling);
    record.offset = e.offset.value_or(record.offset);
    record.readonly = e.readonly.value_or(record.readonly);
    record.value = e.value.value_or(record.value);
    if (!keepLimits) {
        record.min = e.min.value_or(record.min);
        record.max = e.max.value_or(record.max);
    }
    return record;
}

// A file decides values and, offline, limits; never where a value goes or how it is scaled. An entry
// that would send its value to another address (the device command register, say), scale it by 0 or
// write a read-only parameter marks a damaged or forged file. Numbers compare as the file writes
// them.
bool agreesWithRecord(const FileEntry &e, const SingleParam &record)
{
    const auto sameNumber = [](const std::optional<double> &file, double own) {
        return !file || *file == own || fileNumber(*file) == fileNumber(own);
    };
    return (!e.addr || *e.addr == record.addr) && sameNumber(e.scaling, record.scaling)
           && sameNumber(e.offset, record.offset) && (!e.readonly || *e.readonly == record.readonly);
}

bool holdsFiniteNumbers(const FileEntry &e)
{
    const auto finite = [](const std::optional<double> &v) { return !v || std::isfinite(*v); };
    return finite(e.value) && finite(e.min) && finite(e.max) && finite(e.scaling) && finite(e.offset);
}

QString readErrorText(const QString &fileName, const QString &note)
{
    return QCoreApplication::translate("settingsfile", "Error reading settings from file ") + fileName.toHtmlEscaped()
           + QLatin1Char('.') + note;
}

bool describesWritingDevice(const QString &name)
{
    // Versions and serial of the drive that wrote the file say nothing about the connected one.
    return name == QLatin1String("FWVER") || name == QLatin1String("BKFWVER") || name == QLatin1String("HWSERIAL")
           || name == QLatin1String("BUILDREVISION");
}

// The INI form of the settings class turns a value written as "@Variant(...)" into data of any
// type, with sizes taken from the file: a value of a hundred bytes can claim a list of four billion
// entries, which the class then tries to allocate. Settings files hold only names and numbers
// written without escapes, so a value with '@' or a backslash (which could spell '@' as an escape)
// marks a file that is not one. A file that cannot be read passes: the settings class reports it.
bool holdsOnlyPlainValues(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = file.readAll().replace('\r', '\n');
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals >= 0 && (line.indexOf('@', equals) >= 0 || line.indexOf('\\', equals) >= 0))
            return false;
    }
    return true;
}

// Written afresh through a temporary file, so that no entries of an older, longer file survive and a
// failed save leaves the previous file as it was. The explicit flush matters: commit() misses a
// buffer that could be written only in part (disk full, file size limit) and would put the cut file
// in place of the old one.
QString writeSettingsFile(const QString &fileName, const QList<SingleParam> &entries)
{
    QSaveFile file(fileName);
    const QByteArray text = settingsFileText(entries);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() || !file.commit())
        return QStringLiteral("Error writing settings to file ") + fileName.toHtmlEscaped();
    return QString();
}

} // namespace

QString Parameters::saveToFile(const QString &fileName, const QString &deviceModelName,
                               const QList<Capability> &capabilities) const
{
    QList<SingleParam> entries;
    for (const SingleParam &p : params) {
        // The capability words CAPS1 and CAPS2 belong to no model but are always kept.
        if (p.supportedInDevice(deviceModelName, capabilities) || p.name.startsWith(QLatin1String("CAPS")))
            entries.append(p);
    }

    return writeSettingsFile(fileName, entries);
}

QString Parameters::saveAllToFile(const QString &fileName) const
{
    return writeSettingsFile(fileName, params);
}

QString Parameters::loadFromFile(const QString &fileName, bool keepLimits)
{
    // The program writes about 30 KB; a file far beyond that is not one of its settings files, and
    // parsing it would hold the caller (and its lock on the set) for seconds.
    if (QFileInfo(fileName).size() > maxSettingsFileBytes || !holdsOnlyPlainValues(fileName))
        return readErrorText(fileName, QString());

    QSettings ini(fileName, QSettings::IniFormat);
    const int drcVersion = ini.value(QStringLiteral("Header/DRCVersion")).toInt();
    const QString writerVersion = ini.value(QStringLiteral("Header/TuneloVersion")).toString();

    // Texts from the file go into rich text, so they are escaped.
    const QString note = writerVersion.isEmpty()
                             ? QString()
                             : QCoreApplication::translate("settingsfile", " File was saved with Tunelo version ")
                                   + writerVersion.toHtmlEscaped() + QLatin1Char('.');

    if (drcVersion != 100 && drcVersion != 110)
        return QCoreApplication::translate("settingsfile",
                                           "Unsupported file type or version (DRC version %1). Try with later "
                                           "Tunelo version.")
                   .arg(drcVersion)
               + note;

    QList<SingleParam> loaded = params;
    std::optional<std::pair<int, int>> otherDeviceType; // file's type, connected device's type

    const int count = ini.beginReadArray(QStringLiteral("BVT3Params"));
    for (int i = 0; i < count; ++i) {
        ini.setArrayIndex(i);
        FileEntry e = readEntry(ini);
        if (describesWritingDevice(e.name))
            e.value = -1;

        bool known = false;
        for (int j = 0; j < params.size(); ++j) {
            const SingleParam &current = params.at(j);
            if (current.name != e.name)
                continue;
            known = true;
            if (!agreesWithRecord(e, current) || !holdsFiniteNumbers(e))
                return readErrorText(fileName, note);
            if (e.name == QLatin1String("HWTYPE")) {
                // The connected device's type stays; a file from another type is only noted.
                const double fileType = e.value.value_or(current.value);
                if (current.value != 0 && fileType != current.value)
                    otherDeviceType = {truncateToInt32(fileType), truncateToInt32(current.value)};
            } else {
                loaded[j] = mergedRecord(current, e, keepLimits);
            }
        }
        if (!known)
            return QCoreApplication::translate("settingsfile", "Attempt to load a file with unknown parameter ")
                   + e.name.toHtmlEscaped()
                   + QCoreApplication::translate("settingsfile",
                                                 ". Possibly Tunelo version too old, try later version.")
                   + note;
    }
    ini.endArray();

    if (ini.status() != QSettings::NoError)
        return readErrorText(fileName, note);

    params = loaded;

    if (otherDeviceType) {
        const QString fileType = DeviceModelNames::deviceModelNameTranslated(otherDeviceType->first, false);
        const QString deviceType = DeviceModelNames::deviceModelNameTranslated(otherDeviceType->second, false);
        return QStringLiteral("Warning: ")
               + QCoreApplication::translate(
                     "settingsfile", "the loaded file is saved on different device type <b>%1</b> while connected "
                                     "device type is <b>%2</b>. Some settings and their value ranges may be "
                                     "incompatible. Apply button might cause connection error if any parameter "
                                     "value is out of supported bounds.")
                     .arg(fileType, deviceType);
    }
    return QString();
}
