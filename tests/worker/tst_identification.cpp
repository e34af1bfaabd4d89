/*
 * Checks, from tables and without a drive, three decisions made about a connected drive: which
 * capabilities it is granted, whether its versions are supported, and what the user is told about
 * them. Each data function supplies inputs and an expected result to the test of the same name,
 * which makes one call and compares. The tests share no state; the message rows name their verdict
 * directly instead of computing it. The version tests both use entry 1 of the supported version
 * table, so the limits written into their rows hold for that entry only.
 */
#include "devicecapabilities.h"
#include "makersite.h"
#include "versioncheck.h"
#include "workertest.h"

#include <QTest>

// Lets a verdict be stored in a QVariant, which is how addColumn() and QFETCH pass row values. It
// has to stand at global scope, ahead of those uses.
Q_DECLARE_METATYPE(VersionVerdict)

using Caps = QList<Capability>;
using CapValues = QList<int>;

namespace {

// Turns the enum values into plain ints for the data table. The lists are compared element by
// element, so expected capabilities must be listed in the order they are granted.
CapValues values(const Caps &caps)
{
    return CapValues(caps.cbegin(), caps.cend());
}

} // namespace

// The rows use family 1 for Kalder, 2 for Pexa, 3 for Nuvik and 4 for the OEM drive. 0 is a drive
// of none of these, which shows what a capability bit grants by itself.
void WorkerTest::capabilities_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("pexaPro");
    QTest::addColumn<int>("caps1");
    QTest::addColumn<int>("caps2");
    QTest::addColumn<int>("bkFirmware");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<CapValues>("expected");

    // With both words 0, what is granted follows from the family and the versions alone. Unlike
    // families 2 to 4, this one gets neither the restart into firmware-upgrade mode nor the
    // factory reset.
    QTest::newRow("Kalder, no capability words")
        << 1 << false << 0 << 0 << 1090 << 25 << values({CapBase, CapDualCPUFirmware, CapHallSensors});
    // 0x80000 is bit 19 of the first word and 0x7F80 is bits 7 to 14 of the second. Even so, Hall
    // sensors and the serial encoder are not in the list.
    QTest::newRow("Pexa Pro with everything") << 2 << true << 0x80000 << 0x7F80 << 1101 << 27
                                              << values({CapBase,
                                                         CapRestartToDFU,
                                                         CapFactoryResetOnUpgrade,
                                                         CapResetPositionOnModeChange,
                                                         CapUnscaledTravelLimits,
                                                         CapMeasureMotorRL,
                                                         CapHomingInAnyControlMode,
                                                         CapNotchFilter,
                                                         CapTorqueEffects,
                                                         CapRippleCompensation,
                                                         CapRippleCompensationAbove12X,
                                                         CapLimitSwitchPolarity,
                                                         CapCommutationSensor,
                                                         CapScopeTriggerDelay,
                                                         CapScopeArmParameter,
                                                         CapCaps2Bit8,
                                                         CapStatusSounds,
                                                         CapHomingSecondApproach,
                                                         CapHomeSwitchSource,
                                                         CapForceEnableControlBit,
                                                         CapClearsParam16OnConnect,
                                                         CapAbsoluteEncoderHoming,
                                                         CapCaps2Bit12,
                                                         CapCaps2Bit13,
                                                         CapForceControl});
    // The part that families 2, 3 and 4 have in common with no capability bits set. It comes first
    // in the granted order, so the rows append to it.
    const Caps family234{CapBase,
                         CapRestartToDFU,
                         CapFactoryResetOnUpgrade,
                         CapResetPositionOnModeChange,
                         CapUnscaledTravelLimits,
                         CapMeasureMotorRL};
    QTest::newRow("Nuvik: no Hall sensors, core 1100 no polarity")
        << 3 << false << 0 << 0 << 1100 << 25 << values(family234);
    // Differs from the row before in the core version alone, which places the start of the limit
    // switch polarity setting between 1100 and 1101.
    QTest::newRow("Nuvik core 1101") << 3 << false << 0 << 0 << 1101 << 25
                                     << values(family234 + Caps{CapLimitSwitchPolarity});
    // 0x100 is bit 8 of the second word. That single bit brings both ripple compensation entries
    // as well as its own, though pexaPro is false.
    QTest::newRow("OEM ripple compensation without a Pro model")
        << 4 << false << 0 << 0x100 << 1090 << 25
        << values(family234 + Caps{CapRippleCompensation, CapRippleCompensationAbove12X, CapHallSensors, CapCaps2Bit8});
    // 0x10000 is bit 16 of the first word, and the serial encoder is the one capability it adds:
    // the row below has the same list without it.
    QTest::newRow("caps1 bit 16 alone") << 0 << false << 0x10000 << 0 << 0 << 25
                                        << values({CapBase, CapSerialEncoder, CapHallSensors});
    // Pins the lower side of the limit: CapForceEnableControlBit is missing at protocol 26, while
    // the Pexa Pro row with protocol 27 has it.
    QTest::newRow("protocol 26 grants no force bit")
        << 0 << false << 0 << 0 << 0 << 26 << values({CapBase, CapHallSensors});
}

void WorkerTest::capabilities()
{
    QFETCH(int, family);
    QFETCH(bool, pexaPro);
    QFETCH(int, caps1);
    QFETCH(int, caps2);
    QFETCH(int, bkFirmware);
    QFETCH(int, protocol);
    // The braces fill the argument by position, so the six values must keep the order of its
    // fields; swapping two ints would still compile.
    QTEST(values(grantCapabilities({family, pexaPro, caps1, caps2, bkFirmware, protocol})), "expected");
}

// Versions come in pairs: the drive's own number and the one it declares itself compatible with. A
// drive is refused when both lie outside the range on the same side, so a compatibility value of 0
// does no harm when the version itself fits.
void WorkerTest::versionVerdict_data()
{
    QTest::addColumn<bool>("bootloader");
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("firmwareCompat");
    QTest::addColumn<int>("bkFirmware");
    QTest::addColumn<int>("bkFirmwareCompat");
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("protocolCompat");
    QTest::addColumn<VersionVerdict>("expected");

    using V = VersionVerdict;
    // Normal mode against the 11 thousands row: 1086..1110 for both firmwares, 1086 recommended.
    QTest::newRow("supported") << false << 1100 << 1100 << 1100 << 1100 << 25 << 0 << V::Supported;
    // 1085 is below the minimum of 1086, but the declared 1090 is within 1086 to 1110, so the
    // drive is accepted. The next row declares 1085 as well and is refused.
    QTest::newRow("old firmware, compatible") << false << 1085 << 1090 << 1100 << 1100 << 25 << 0 << V::Supported;
    QTest::newRow("firmware too old") << false << 1085 << 1085 << 1100 << 1100 << 25 << 0 << V::FirmwareTooOld;
    QTest::newRow("firmware too new") << false << 1111 << 1111 << 1100 << 1100 << 25 << 0 << V::FirmwareTooNew;
    QTest::newRow("new firmware, compatible") << false << 1111 << 1110 << 1100 << 1100 << 25 << 0 << V::Supported;
    QTest::newRow("core too old") << false << 1100 << 1100 << 1080 << 1080 << 25 << 0 << V::CoreTooOld;
    QTest::newRow("core too new") << false << 1100 << 1100 << 1111 << 1111 << 25 << 0 << V::CoreTooNew;
    // Core 1080 passes through its compatible 1086, but is old enough for a recommendation.
    // Protocol 30 with 30 would otherwise be too new, so this also shows that the recommendation
    // is returned before the protocol is judged.
    QTest::newRow("old core, compatible: recommended, protocol untested")
        << false << 1100 << 1100 << 1080 << 1086 << 30 << 30 << V::UpgradeRecommended;
    // In normal mode 25 is the only protocol accepted outright. 24 and 26 each pass when they
    // declare 25, and fail when they declare themselves.
    QTest::newRow("protocol 24") << false << 1100 << 1100 << 1100 << 1100 << 24 << 24 << V::ProtocolTooOld;
    QTest::newRow("protocol 24, compatible") << false << 1100 << 1100 << 1100 << 1100 << 24 << 25 << V::Supported;
    QTest::newRow("protocol 26, compatible") << false << 1100 << 1100 << 1100 << 1100 << 26 << 25 << V::Supported;
    QTest::newRow("protocol 26") << false << 1100 << 1100 << 1100 << 1100 << 26 << 26 << V::ProtocolTooNew;
    // Firmware-upgrade mode: the bootloader's version in 1200..1300, protocol 20..25.
    QTest::newRow("bootloader 1200") << true << 1200 << 0 << 0 << 0 << 20 << 0 << V::Supported;
    // The upper limit is inclusive; 1301 in the next row is the first to be refused.
    QTest::newRow("bootloader 1300") << true << 1300 << 1300 << 0 << 0 << 20 << 0 << V::Supported;
    QTest::newRow("bootloader 1301") << true << 1301 << 1301 << 0 << 0 << 20 << 0 << V::BootloaderTooNew;
    QTest::newRow("bootloader 1199") << true << 1199 << 1199 << 0 << 0 << 20 << 0 << V::BootloaderTooOld;
    // The lower protocol limit is 20 here and not 25 as in normal mode, so 19 passes by declaring
    // 20.
    QTest::newRow("bootloader protocol 19, compatible") << true << 1250 << 0 << 0 << 0 << 19 << 20 << V::Supported;
    QTest::newRow("bootloader protocol 19") << true << 1250 << 0 << 0 << 0 << 19 << 19 << V::ProtocolTooOld;
    QTest::newRow("bootloader protocol 26") << true << 1250 << 0 << 0 << 0 << 26 << 26 << V::ProtocolTooNew;
}

void WorkerTest::versionVerdict()
{
    QFETCH(bool, bootloader);
    QFETCH(int, firmware);
    QFETCH(int, firmwareCompat);
    QFETCH(int, bkFirmware);
    QFETCH(int, bkFirmwareCompat);
    QFETCH(int, protocol);
    QFETCH(int, protocolCompat);
    // For a bootloader row, firmware and firmwareCompat hold the bootloader's version, and the
    // core fields are 0 and play no part.
    DriveVersions v;
    v.firmware = firmware;
    v.firmwareCompat = firmwareCompat;
    v.bkFirmware = bkFirmware;
    v.bkFirmwareCompat = bkFirmwareCompat;
    v.protocol = protocol;
    v.protocolCompat = protocolCompat;

    const SupportedVersion row = supportedVersionTable().at(1);
    // The limits in the rows are those of the 11 thousands entry. If the table were reordered,
    // this fails with a clear cause instead of many wrong verdicts.
    QCOMPARE(row.hwTypeThousands, 11);
    // The bootloader check takes no table entry, since its limits do not depend on the drive
    // model.
    QTEST(bootloader ? bootloaderVersionVerdict(v) : firmwareVersionVerdict(row, v), "expected");
}

// The texts are compared character by character, markup and spelling included, so a change of
// wording has to be made here too.
void WorkerTest::versionMessages_data()
{
    QTest::addColumn<VersionVerdict>("verdict");
    QTest::addColumn<bool>("restarted");
    QTest::addColumn<QString>("expected");

    // The addresses are built with makerWebPage(), so the rows give only the page paths and hold
    // for whatever site it returns.
    const QString program = makerWebPage("/wiki/Tunelo");
    const QString firmware = makerWebPage("/wiki/Firmware");
    // Ends each text except the upgrade recommendation, which is not about a failed check.
    const QString note = "<br/><br/>Note: it's also possible that this message is caused by connection "
                         "instability. For troubleshooting, see "
                         + makerWebPage("/wiki/Device_connection_troubleshooting");
    // Added when the firmware or the core is too old, the two cases where an older program version
    // may still be able to upgrade the drive.
    const QString tail = ".<br/><br/>You <i>may</i> need to use older Tunelo version to upgrade firmware. "
                         "Old Tunelo release can be found from "
                         + program;
    // Stops before the closing tag because the two messages finish differently: the firmware one
    // with the full stop inside the bold part, the core one with it outside.
    const QString restart = "<br/><br/><b>Device now has been restarted in firmware upgrade mode. Try "
                            "connecting again and installing a newer firmware to it";

    // 1085 is the drive's version set in versionMessages(), and 1086 is the minimum taken from the
    // table entry.
    QTest::newRow("F1, restarted")
        << VersionVerdict::FirmwareTooOld << true
        << "Device firmware version too old, not supported by this software version. Check for firmware "
           "upgrades at "
               + firmware + ". Connected FW Version is 1085 and the olders supported FW version is 1086" + tail
               + restart + ".</b>" + note;
    QTest::newRow("C1, restarted")
        << VersionVerdict::CoreTooOld << true
        << "Device BrenvikCore firmware version too old, not supported by this software version. Check for "
           "firmware upgrades at "
               + firmware
               + ". Connected BK FW Version is 1080 and the olders supported BK "
                 "FW version is 1086"
               + tail + restart + "</b>." + note;
    // Same verdict as the row before without the restart, so the sentence about firmware-upgrade
    // mode drops out and the rest stays.
    QTest::newRow("C1") << VersionVerdict::CoreTooOld << false
                        << "Device BrenvikCore firmware version too old, not supported by this software version. "
                           "Check for firmware upgrades at "
                               + firmware
                               + ". Connected BK FW Version is 1080 and "
                                 "the olders supported BK FW version is 1086"
                               + tail + note;
    // The number shown is the firmware field, 1085, because that is where a bootloader's version
    // is kept.
    QTest::newRow("B1") << VersionVerdict::BootloaderTooOld << false
                        << "Bootloader version too old, not supported by this software version. Check older "
                           "Tunelo versions from "
                               + program + ". Connected BL Version: 1085" + note;
    QTest::newRow("P2") << VersionVerdict::ProtocolTooNew << false
                        << "Jarnbus protocol version too new, not supported by this software version. Check for "
                           "Tunelo upgrades. Connected JBV2 Version: 27"
                               + note;
    QTest::newRow("B2") << VersionVerdict::BootloaderTooNew << false
                        << "Bootloader version too new, not supported by this software version. Check for "
                           "Tunelo upgrades. Connected BL Version: 1085"
                               + note;
    QTest::newRow("P1") << VersionVerdict::ProtocolTooOld << false
                        << "Jarnbus protocol version too old, not supported by this software version. Check older "
                           "Tunelo versions from "
                               + program + ". Connected JBV2 Version: 27" + note;
    QTest::newRow("F2") << VersionVerdict::FirmwareTooNew << false
                        << "Device firmware version too new, not supported by this software version. Check for "
                           "Tunelo upgrades from "
                               + program + ". Connected FW version: 1085" + note;
    QTest::newRow("C2") << VersionVerdict::CoreTooNew << false
                        << "Device BrenvikCore firmware version too new, not supported by this software version. "
                           "Check for Tunelo upgrades from "
                               + program + ". Connected BK FW version: 1080" + note;
    // The only text with neither a version number nor the troubleshooting note.
    QTest::newRow("R, no note") << VersionVerdict::UpgradeRecommended << false
                                << "Connected device firmware version is outdated, an upgrade is recommended. "
                                   "Download the latest FW from <i>"
                                       + firmware + "</i>";
}

void WorkerTest::versionMessages()
{
    QFETCH(VersionVerdict, verdict);
    QFETCH(bool, restarted);
    // The three versions differ, so a message that printed the wrong one would not match. They
    // need not agree with the verdict, which is passed in: 27 is shown both as too old and as too
    // new.
    DriveVersions v;
    v.firmware = 1085;
    v.bkFirmware = 1080;
    v.protocol = 27;
    QTEST(versionCheckMessage(verdict, supportedVersionTable().at(1), v, restarted), "expected");
}
