/*
 * Reads the override slots out of a parameter set and describes in rich text what they will write.
 * The note is built slot by slot: a slot's two records become an address and a value, and these
 * are then worded according to where the address points. The set is only read, and nothing is sent
 * to the drive from here.
 */
#include "overrideslots.h"

#include "int32conversion.h"
#include "jb_consts.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

// What the drive does on each device command the program knows.
struct DeviceCommandMeaning
{
    qint32 command;
    const char *meaning;
};

// The texts are only marked for translation here and are translated at lookup, because the table
// is built once while the language is known only at run time.
const DeviceCommandMeaning deviceCommandMeanings[] = {
    {JB_DEVCMD_STORE, QT_TRANSLATE_NOOP("settingsfile", "store the settings")},
    {JB_DEVCMD_RESTART, QT_TRANSLATE_NOOP("settingsfile", "restart")},
    {JB_DEVCMD_STOP_STREAM, QT_TRANSLATE_NOOP("settingsfile", "stop the setpoint stream")},
    {JB_DEVCMD_ENTER_BOOTLOADER, QT_TRANSLATE_NOOP("settingsfile", "restart into firmware upgrade mode")},
    {JB_DEVCMD_MEASURE_MOTOR_RL, QT_TRANSLATE_NOOP("settingsfile", "measure the motor")},
    {JB_DEVCMD_RESET_POSITION, QT_TRANSLATE_NOOP("settingsfile", "reset the position")},
    {JB_DEVCMD_PREPARE_UNIQUE_ID, QT_TRANSLATE_NOOP("settingsfile", "prepare the unique id")},
    {JB_DEVCMD_DETECT_COMMUTATION, QT_TRANSLATE_NOOP("settingsfile", "detect the commutation sensor")},
};

// Empty for a command the program does not know.
QString deviceCommandMeaning(qint32 command)
{
    for (const DeviceCommandMeaning &m : deviceCommandMeanings) {
        if (m.command == command)
            return QCoreApplication::translate("settingsfile", m.meaning);
    }
    return {};
}

// The read-only record of the set that the address names; none when there is none.
std::optional<SingleParam> readOnlyAt(const Parameters &set, qint16 address)
{
    for (int i = 0; i < set.getParamCount(); ++i) {
        const SingleParam p = set.getParam(i);
        // The record's address gets the same cut as the slot's, so both compare as the 16 bits
        // that are sent: 65535 and -1 count as the same address.
        if (p.readonly && truncateToAddress(p.addr) == address)
            return p;
    }
    return std::nullopt;
}

QString slotLine(const Parameters &set, unsigned slot, const OverrideWrite &write)
{
    const QString name = overrideAddressName(slot);
    const QString address = QString::number(write.address);
    const QString value = QString::number(write.value);
    // Tested before the read-only search, so the command wording wins even if the set has a
    // read-only record at this address.
    if (write.address == JBP_DEVICE_COMMAND) {
        const QString meaning = deviceCommandMeaning(write.value);
        if (meaning.isEmpty())
            return QCoreApplication::translate(
                       "settingsfile",
                       "%1 aims at %2, the device command register: every Apply will send device command %3")
                .arg(name, address, value);
        return QCoreApplication::translate(
                   "settingsfile",
                   "%1 aims at %2, the device command register: every Apply will send device command %3 (%4)")
            .arg(name, address, value, meaning);
    }
    // The name is escaped because the line becomes part of a rich text. All place markers are
    // filled in one call, so a percent sign inside an inserted text is not taken for a marker.
    if (const std::optional<SingleParam> readOnly = readOnlyAt(set, write.address))
        return QCoreApplication::translate(
                   "settingsfile",
                   "%1 aims at %2, the read-only parameter %3: every Apply will write %4 there, which the drive "
                   "refuses")
            .arg(name, address, readOnly->name.toHtmlEscaped(), value);
    return QCoreApplication::translate("settingsfile", "address %1: %2").arg(address, value);
}

} // namespace

QString overrideAddressName(unsigned slot)
{
    return QStringLiteral("overrideAddr%1").arg(slot);
}

QString overrideValueName(unsigned slot)
{
    return QStringLiteral("overrideVal%1").arg(slot);
}

std::optional<OverrideWrite> overrideWrite(const Parameters &set, unsigned slot)
{
    const double address = set.getParam(overrideAddressName(slot)).value;
    if (address == 0)
        return std::nullopt;
    // The address is signed, so 40000 is held, and shown in the note, as -25536. The value keeps
    // 32 bits and clamps at the ends of that range.
    return OverrideWrite{truncateToAddress(address), truncateToInt32(set.getParam(overrideValueName(slot)).value)};
}

QString overrideSlotsNote(const Parameters &set)
{
    QStringList lines;
    for (unsigned slot = 1; slot <= overrideSlotCount; ++slot) {
        if (const std::optional<OverrideWrite> write = overrideWrite(set, slot))
            lines << slotLine(set, slot, *write);
    }
    // Loading a settings file turns any text from here into a warning, so a heading without lines
    // below it would make every load warn.
    if (lines.isEmpty())
        return {};
    return QCoreApplication::translate("settingsfile", "these parameter overrides are written on every Apply:")
           + QStringLiteral("<br>") + lines.join(QStringLiteral("<br>"));
}
