#include "parameters.h"

#include "devicemodelnames.h"
#include "int32conversion.h"
#include "overrideslots.h"
#include "settingsfiletext.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <new>
#include <optional>

namespace {

constexpr int drcVersionWritten = 110;
constexpr const char *writerVersionText = "1.14.0";
constexpr int writerVersionInt = 11400;

// The text of a settings file as written afresh. Lines of the parameter array stand sorted by
// their whole key ("1/addr" < "10/addr" < "2/addr" < "size"), as the INI form has always had them.
QByteArray writtenText(const QList<SingleParam> &entries)
{
    QList<std::pair<QString, QString>> lines;
    for (int i = 0; i < entries.size(); ++i) {
        const SingleParam &p = entries.at(i);
        const QString n = QString::number(i + 1);
        const auto add = [&](const char *key, const QString &value) {
            lines.append({n + QLatin1Char('/') + QLatin1String(key), value});
        };
        add("addr", QString::number(p.addr));
        add("max", settingsFileNumber(p.max));
        add("min", settingsFileNumber(p.min));
        add("name", p.name);
        add("offset", settingsFileNumber(p.offset));
        add("readonly", p.readonly ? QStringLiteral("true") : QStringLiteral("false"));
        add("scaling", settingsFileNumber(p.scaling));
        add("value", settingsFileNumber(p.value));
    }
    lines.append({QStringLiteral("size"), QString::number(entries.size())});
    std::sort(lines.begin(), lines.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

    const QLatin1String end(settingsFileLineEnd);
    QString text = QStringLiteral("[%1]").arg(QLatin1String(settingsEntriesSection)) + end;
    for (const auto &[key, value] : std::as_const(lines))
        text += QString(key).replace(QLatin1Char('/'), QLatin1Char('\\')) + QLatin1Char('=') + value + end;
    text += end + QStringLiteral("[%1]").arg(QLatin1String(settingsHeaderSection)) + end;
    text += QStringLiteral("DRCVersion=%1").arg(drcVersionWritten) + end;
    text += QStringLiteral("TuneloVersion=%1").arg(QLatin1String(writerVersionText)) + end;
    text += QStringLiteral("TuneloVersionInt=%1").arg(writerVersionInt) + end;
    return text.toUtf8();
}

// One entry of the parameter array as the file holds it; a key the entry lacks stays empty.
struct FileEntry
{
    int n = 0;
    QString name;
    std::optional<int> addr;
    std::optional<double> scaling, offset, value, min, max;
    std::optional<bool> readonly;
};

QString entryKey(int n, const char *name)
{
    return QStringLiteral("%1\\%2").arg(n).arg(QLatin1String(name));
}

// Entry n of the parameter array; a key the entry lacks stays unset.
FileEntry readEntry(SettingsFileText &file, int n)
{
    const auto key = [n](const char *name) { return entryKey(n, name); };
    FileEntry e;
    e.n = n;
    e.name = file.text(settingsEntriesSection, key("name")).value_or(QString());
    e.addr = file.integer(settingsEntriesSection, key("addr"));
    e.scaling = file.number(settingsEntriesSection, key("scaling"));
    e.offset = file.number(settingsEntriesSection, key("offset"));
    e.readonly = file.flag(settingsEntriesSection, key("readonly"));
    e.value = file.number(settingsEntriesSection, key("value"));
    e.min = file.number(settingsEntriesSection, key("min"));
    e.max = file.number(settingsEntriesSection, key("max"));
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
// write a read-only parameter marks a damaged or forged file: its first such field is refused.
// Numbers compare as the file writes them.
bool agreesWithRecord(SettingsFileText &file, const FileEntry &e, const SingleParam &record)
{
    const auto sameNumber = [](const std::optional<double> &fromFile, double own) {
        return !fromFile || *fromFile == own || settingsFileNumber(*fromFile) == settingsFileNumber(own);
    };
    const auto refuse = [&](const char *key, const QString &own) {
        file.refuseOtherThan(settingsEntriesSection, entryKey(e.n, key), own);
        return false;
    };
    if (e.addr && *e.addr != record.addr)
        return refuse("addr", QString::number(record.addr));
    if (!sameNumber(e.scaling, record.scaling))
        return refuse("scaling", settingsFileNumber(record.scaling));
    if (!sameNumber(e.offset, record.offset))
        return refuse("offset", settingsFileNumber(record.offset));
    if (e.readonly && *e.readonly != record.readonly)
        return refuse("readonly", record.readonly ? QStringLiteral("true") : QStringLiteral("false"));
    return true;
}

// The read error; `fault`, when given, names the line, the key and the reason.
QString readErrorText(const QString &fileName, const QString &note, const QString &fault = QString())
{
    return QCoreApplication::translate("settingsfile", "Error reading settings from file ") + fileName.toHtmlEscaped()
           + QLatin1Char('.') + (fault.isEmpty() ? QString() : QLatin1Char(' ') + fault + QLatin1Char('.')) + note;
}

bool describesWritingDevice(const QString &name)
{
    // Versions and serial of the drive that wrote the file say nothing about the connected one.
    return name == QLatin1String("FWVER") || name == QLatin1String("BKFWVER") || name == QLatin1String("HWSERIAL")
           || name == QLatin1String("BUILDREVISION");
}

// Written afresh through a temporary file, so that no entries of an older, longer file survive and a
// failed save leaves the previous file as it was. The explicit flush matters: commit() misses a
// buffer that could be written only in part (disk full, file size limit) and would put the cut file
// in place of the old one.
QString writeSettingsFile(const QString &fileName, const QList<SingleParam> &entries)
{
    QSaveFile file(fileName);
    const QByteArray text = writtenText(entries);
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

QString Parameters::loadFromFile(const QString &fileName, const SettingsFileRules &rules)
{
    // Whatever the file holds, the set changes only when the whole load succeeds.
    try {
        return loadFile(fileName, rules);
    } catch (const std::bad_alloc &) {
        return readErrorText(fileName, QString());
    }
}

QString Parameters::loadFile(const QString &fileName, const SettingsFileRules &rules)
{
    // The program writes about 30 KB; a file far beyond that is not one of its settings files, and
    // parsing it would hold the caller (and its lock on the set) for seconds.
    SettingsFileText file(fileName, maxSettingsFileBytes);
    if (!file.takenWhole())
        return readErrorText(fileName, QString());

    const QString writerVersion = file.text(settingsHeaderSection, QStringLiteral("TuneloVersion")).value_or(QString());
    // Texts from the file go into rich text, so they are escaped.
    const QString note = writerVersion.isEmpty()
                             ? QString()
                             : QCoreApplication::translate("settingsfile", " File was saved with Tunelo version ")
                                   + writerVersion.toHtmlEscaped() + QLatin1Char('.');

    // A damaged line comes first: the version it hides would otherwise read as 0, "a later version".
    if (!file.formFault().isEmpty())
        return readErrorText(fileName, note, file.formFault());
    const int drcVersion = file.integer(settingsHeaderSection, QStringLiteral("DRCVersion")).value_or(0);
    if (!file.fieldFault().isEmpty())
        return readErrorText(fileName, note, file.fieldFault());
    if (drcVersion != 100 && drcVersion != 110)
        return QCoreApplication::translate("settingsfile",
                                           "Unsupported file type or version (DRC version %1). Try with later "
                                           "Tunelo version.")
                   .arg(drcVersion)
               + note;
    const int count = file.integer(settingsEntriesSection, QStringLiteral("size")).value_or(0);
    if (!file.fieldFault().isEmpty())
        return readErrorText(fileName, note, file.fieldFault());

    QList<SingleParam> loaded = params;
    std::optional<std::pair<int, int>> otherDeviceType; // file's type, connected device's type

    for (int n = 1; n <= count; ++n) {
        FileEntry e = readEntry(file, n);
        if (!file.fieldFault().isEmpty())
            return readErrorText(fileName, note, file.fieldFault());
        if (describesWritingDevice(e.name))
            e.value = -1;

        bool known = false;
        for (int j = 0; j < params.size(); ++j) {
            const SingleParam &current = params.at(j);
            if (current.name != e.name)
                continue;
            known = true;
            if (!agreesWithRecord(file, e, current))
                return readErrorText(fileName, note, file.fieldFault());
            if (e.name == QLatin1String("HWTYPE")) {
                // The connected device's type stays; a file from another type is only noted.
                const double fileType = e.value.value_or(current.value);
                if (current.value != 0 && fileType != current.value)
                    otherDeviceType = {truncateToInt32(fileType), truncateToInt32(current.value)};
            } else {
                loaded[j] = mergedRecord(current, e, rules.keepLimits);
            }
        }
        if (!known)
            return QCoreApplication::translate("settingsfile", "Attempt to load a file with unknown parameter ")
                   + e.name.toHtmlEscaped()
                   + QCoreApplication::translate("settingsfile",
                                                 ". Possibly Tunelo version too old, try later version.")
                   + note;
    }

    params = loaded;

    // What the file sets that needs the user's eye: a file from another device type, and the
    // override slots, which write outside the catalogue on every Apply.
    QStringList warnings;
    if (otherDeviceType) {
        const QString fileType = DeviceModelNames::deviceModelNameTranslated(otherDeviceType->first, false);
        const QString deviceType = DeviceModelNames::deviceModelNameTranslated(otherDeviceType->second, false);
        warnings << QCoreApplication::translate(
                        "settingsfile", "the loaded file is saved on different device type <b>%1</b> while connected "
                                        "device type is <b>%2</b>. Some settings and their value ranges may be "
                                        "incompatible. Apply button might cause connection error if any parameter "
                                        "value is out of supported bounds.")
                        .arg(fileType, deviceType);
    }
    if (const QString overrides = overrideSlotsNote(*this); !overrides.isEmpty())
        warnings << overrides;
    if (warnings.isEmpty())
        return QString();
    return QStringLiteral("Warning: ") + warnings.join(QStringLiteral("<br><br>"));
}
