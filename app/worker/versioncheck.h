#pragma once

#include <QList>
#include <QString>

// One row of the firmware versions this program supports, for the drives whose hardware type
// divided by 1000 equals hwTypeThousands.
struct SupportedVersion
{
    int hwTypeThousands;
    int minBKFirmware;
    int maxBKFirmware;
    int minFirmware;
    int maxFirmware;
    int recommendedBKFirmware;
};

QList<SupportedVersion> supportedVersionTable();

// Versions as read from the drive. Each version comes with a compatibility value: a limit is
// crossed only when both are beyond it.
struct DriveVersions
{
    int firmware = 0; // the bootloader's version in firmware-upgrade mode
    int firmwareCompat = 0;
    int bkFirmware = 0; // core firmware, normal mode only
    int bkFirmwareCompat = 0;
    int protocol = 0;
    int protocolCompat = 0;
};

enum class VersionVerdict {
    Supported,
    BootloaderTooOld,   // B1
    BootloaderTooNew,   // B2
    ProtocolTooOld,     // P1
    ProtocolTooNew,     // P2
    FirmwareTooOld,     // F1
    FirmwareTooNew,     // F2
    CoreTooOld,         // C1
    CoreTooNew,         // C2
    UpgradeRecommended, // R: usable, but the user is told
};

VersionVerdict bootloaderVersionVerdict(const DriveVersions &v);
VersionVerdict firmwareVersionVerdict(const SupportedVersion &row, const DriveVersions &v);

// The message for a verdict other than Supported. restarted: the drive has been sent into
// firmware-upgrade mode because its firmware is too old.
QString versionCheckMessage(VersionVerdict verdict, const SupportedVersion &row, const DriveVersions &v,
                            bool restarted);
