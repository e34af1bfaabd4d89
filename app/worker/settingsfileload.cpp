/*
 * Loads a settings file into the parameter table, then walks the table to find values that the
 * connected drive or the window cannot represent. Out-of-limit choices are put back to their
 * earlier value, while the other odd values stay in the table and are only named. The findings are
 * appended to the loader's own message, whose beginning tells settingsFileLoaded() whether the
 * file was taken.
 */
#include "settingsfileload.h"

#include "int32conversion.h"
#include "settingsfiletext.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

QString listed(const char *heading, const QStringList &lines)
{
    return QCoreApplication::translate("Connection", heading) + QStringLiteral("<br>")
           + lines.join(QStringLiteral("<br>"));
}

} // namespace

bool settingsFileLoaded(const QString &message)
{
    return message.isEmpty() || message.startsWith(QLatin1String("Warning"));
}

QString loadSettingsFile(Parameters &table, const QString &fileName, const SettingsFileLoad &load)
{
    // Taken before the load overwrites the table, since the drive's own values are needed further
    // down. Both tables are read by the same index, so loading must not reorder the entries.
    const Parameters before = table;
    QString result = table.loadFromFile(fileName, {load.connected});
    if (!settingsFileLoaded(result))
        return result;

    QStringList outside;
    QStringList unshown;
    for (int i = 0; i < table.getParamCount(); ++i) {
        SingleParam p = table.getParam(i);
        // Without a drive there is nothing to compare support with, so only read-only entries are
        // skipped.
        if (p.readonly || (load.connected && !p.supportedInDevice(load.deviceModelName, load.capabilities)))
            continue;
        // The stored number is a count: with 3 choices, values that round to 0, 1 or 2 are shown
        // by an item.
        const auto choices = load.choices.constFind(p.name);
        const bool choice = choices != load.choices.cend();
        const QString value = settingsFileNumber(p.value);
        if (load.connected && !p.withinDriveLimits()) {
            if (!choice) {
                // Its spin box holds it within the limits.
                outside << QCoreApplication::translate("Connection", "%1: %2 in the file, %3 taken")
                               .arg(p.name, value, settingsFileNumber(p.valueWithinLimits()));
                continue;
            }
            const double own = before.getParam(i).value;
            outside << QCoreApplication::translate("Connection", "%1: %2 in the file, the drive's %3 kept")
                           .arg(p.name, value, settingsFileNumber(own));
            // The loop works on a copy, so the entry has to be written back with replaceParam().
            p.value = own;
            table.replaceParam(p, i);
            continue;
        }
        // The window shows the item the value rounds to.
        if (const qint32 item = roundToInt32(p.value); choice && (item < 0 || item >= *choices))
            unshown << p.name + QStringLiteral(": ") + value;
    }

    QStringList notices;
    if (!outside.isEmpty())
        notices << listed(
            QT_TRANSLATE_NOOP("Connection", "these values of the file lie outside the limits of the connected drive:"),
            outside);
    if (!unshown.isEmpty())
        notices << listed(QT_TRANSLATE_NOOP("Connection", "these values of the file are none of the choices offered "
                                                          "for them; Apply writes them as they stand:"),
                          unshown);
    // The prefix is left untranslated because settingsFileLoaded() looks for that very word; a
    // result that already holds a warning gets the notice after a blank line.
    for (const QString &notice : std::as_const(notices))
        result += (result.isEmpty() ? QStringLiteral("Warning: ") : QStringLiteral("<br><br>")) + notice;
    return result;
}
