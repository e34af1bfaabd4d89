/*
 * Decides from the version numbers a drive reports whether this program can work with it, and
 * words the result for the user. A bootloader is judged against fixed limits, normal firmware
 * against a table row the caller passes in; both paths end in the same protocol check unless an
 * earlier limit has already decided. The checks run in a fixed order and the first match wins, so
 * a drive that fails several of them gets one verdict and one message.
 */
#include "versioncheck.h"

#include "makersite.h"

#include <QCoreApplication>

QList<SupportedVersion> supportedVersionTable()
{
    // The values are positional: hardware thousands, core minimum and maximum, firmware minimum
    // and maximum, recommended core. The recommended core equals the core minimum in each row, so
    // an upgrade is advised only when the compatibility value alone carried an older core past the
    // minimum.
    return {
        {4, 1090, 1090, 1090, 1090, 1090},
        {11, 1086, 1110, 1086, 1110, 1086},
        {14, 1086, 1110, 1086, 1110, 1086},
        {30, 1086, 1110, 1086, 1110, 1086},
    };
}

namespace {

// Protocol versions up to lastOld are too old, above 25 too new.
VersionVerdict protocolVerdict(const DriveVersions &v, int lastOld)
{
    // An old protocol still passes when its compatibility value is newer: with lastOld 24, version
    // 24 with compatibility 25 is supported, 24 with 24 is too old.
    if (v.protocol <= lastOld)
        return v.protocolCompat <= lastOld ? VersionVerdict::ProtocolTooOld : VersionVerdict::Supported;
    if (v.protocol > 25 && v.protocolCompat > 25)
        return VersionVerdict::ProtocolTooNew;
    return VersionVerdict::Supported;
}

} // namespace

VersionVerdict bootloaderVersionVerdict(const DriveVersions &v)
{
    // Versions 1200 to 1300 pass whatever their compatibility value; 1310 passes only with a
    // compatibility value of 1300 or less.
    if (v.firmware > 1300 && v.firmwareCompat > 1300)
        return VersionVerdict::BootloaderTooNew;
    if (v.firmware <= 1199 && v.firmwareCompat <= 1199)
        return VersionVerdict::BootloaderTooOld;
    // The bound is looser than for normal firmware: protocols 20 to 24 pass here on their version
    // alone.
    return protocolVerdict(v, 19);
}

VersionVerdict firmwareVersionVerdict(const SupportedVersion &row, const DriveVersions &v)
{
    // Firmware is judged before the core, so its verdict is returned when both are out of range.
    // In the row for 11, version 1120 with compatibility 1110 passes, 1120 with 1111 does not.
    if (row.maxFirmware < v.firmware && row.maxFirmware < v.firmwareCompat)
        return VersionVerdict::FirmwareTooNew;
    if (v.firmware < row.minFirmware && v.firmwareCompat < row.minFirmware)
        return VersionVerdict::FirmwareTooOld;
    if (row.maxBKFirmware < v.bkFirmware && row.maxBKFirmware < v.bkFirmwareCompat)
        return VersionVerdict::CoreTooNew;
    if (v.bkFirmware < row.minBKFirmware && v.bkFirmwareCompat < row.minBKFirmware)
        return VersionVerdict::CoreTooOld;
    // The version alone decides; the protocol is then not looked at.
    if (v.bkFirmware < row.recommendedBKFirmware)
        return VersionVerdict::UpgradeRecommended;
    return protocolVerdict(v, 24);
}

// Both row and restarted matter only for the two verdicts that quote a minimum version,
// FirmwareTooOld and CoreTooOld.
QString versionCheckMessage(VersionVerdict verdict, const SupportedVersion &row, const DriveVersions &v, bool restarted)
{
    const QString programPage = makerWebPage(QStringLiteral("/wiki/Tunelo"));
    const QString firmwarePage = makerWebPage(QStringLiteral("/wiki/Firmware"));
    const QString note =
        QCoreApplication::translate("Connection", "<br/><br/>Note: it's also possible that this message is caused by "
                                                  "connection instability. For troubleshooting, see %1")
            .arg(makerWebPage(QStringLiteral("/wiki/Device_connection_troubleshooting")));
    // Begins with a full stop because it directly follows the minimum version number.
    const QString olderReleaseTail =
        QStringLiteral(".<br/><br/>You <i>may</i> need to use older Tunelo version to upgrade firmware. "
                       "Old Tunelo release can be found from ")
        + programPage;
    // The bold tag is left open here; each use appends the closing tag along with the full stop.
    const QString restartNotice =
        QStringLiteral("<br/><br/><b>Device now has been restarted in firmware upgrade mode. Try connecting again and "
                       "installing a newer firmware to it");

    // Without a default label, the compiler can warn when a new verdict has no message.
    switch (verdict) {
    case VersionVerdict::Supported:
        return {};
    case VersionVerdict::UpgradeRecommended:
        // Context and source text together are the key of the translation lookup, so editing
        // either one loses the existing translation. The page replaces %1 only afterwards, in the
        // translated text.
        return QCoreApplication::translate(
                   "Connection",
                   "Connected device firmware version is outdated, an upgrade is recommended. Download the "
                   "latest FW from <i>%1</i>")
            .arg(firmwarePage);
    case VersionVerdict::BootloaderTooOld:
        return QCoreApplication::translate(
                   "Connection",
                   "Bootloader version too old, not supported by this software version. Check older Tunelo "
                   "versions from %1. Connected BL Version: ")
                   .arg(programPage)
               + QString::number(v.firmware) + note;
    case VersionVerdict::BootloaderTooNew:
        return QCoreApplication::translate(
                   "Connection", "Bootloader version too new, not supported by this software version. Check for Tunelo "
                                 "upgrades. Connected BL Version: ")
               + QString::number(v.firmware) + note;
    case VersionVerdict::ProtocolTooOld:
        return QCoreApplication::translate(
                   "Connection",
                   "Jarnbus protocol version too old, not supported by this software version. Check older "
                   "Tunelo versions from %1. Connected JBV2 Version: ")
                   .arg(programPage)
               + QString::number(v.protocol) + note;
    case VersionVerdict::ProtocolTooNew:
        return QCoreApplication::translate(
                   "Connection", "Jarnbus protocol version too new, not supported by this software version. Check for "
                                 "Tunelo upgrades. Connected JBV2 Version: ")
               + QString::number(v.protocol) + note;
    case VersionVerdict::FirmwareTooNew:
        return QCoreApplication::translate(
                   "Connection", "Device firmware version too new, not supported by this software version. Check for "
                                 "Tunelo upgrades from %1. Connected FW version: ")
                   .arg(programPage)
               + QString::number(v.firmware) + note;
    case VersionVerdict::FirmwareTooOld:
        return QCoreApplication::translate(
                   "Connection", "Device firmware version too old, not supported by this software version. Check for "
                                 "firmware upgrades at %1. Connected FW Version is ")
                   .arg(firmwarePage)
               + QString::number(v.firmware) + QStringLiteral(" and the olders supported FW version is ")
               + QString::number(row.minFirmware) + olderReleaseTail
               + (restarted ? restartNotice + QStringLiteral(".</b>") : QString()) + note;
    case VersionVerdict::CoreTooNew:
        return QCoreApplication::translate(
                   "Connection", "Device BrenvikCore firmware version too new, not supported by this software version. "
                                 "Check for Tunelo upgrades from %1. Connected BK FW version: ")
                   .arg(programPage)
               + QString::number(v.bkFirmware) + note;
    case VersionVerdict::CoreTooOld:
        return QCoreApplication::translate(
                   "Connection", "Device BrenvikCore firmware version too old, not supported by this software version. "
                                 "Check for firmware upgrades at %1. Connected BK FW Version is ")
                   .arg(firmwarePage)
               + QString::number(v.bkFirmware) + QStringLiteral(" and the olders supported BK FW version is ")
               + QString::number(row.minBKFirmware) + olderReleaseTail
               + (restarted ? restartNotice + QStringLiteral("</b>.") : QString()) + note;
    }
    // Reached only by a value outside the enumeration.
    return {};
}
