// Drive profiles: the identity a simulated node reports (hardware type, versions with their
// compatibility values, capability words), one per model family.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The modes a node runs in, as a bit set: its firmware, its bootloader.
enum SimMode : uint8_t { SimInFirmware = 1, SimInBootloader = 2, SimInEveryMode = 3 };

struct SimProfile
{
    std::string name;
    int32_t hwType = 0;
    int32_t firmware = 0;
    int32_t firmwareCompat = 0;
    int32_t coreFirmware = 0;
    int32_t coreFirmwareCompat = 0;
    int32_t bootloader = 0; // reported as the firmware version while in the bootloader
    int32_t bootloaderCompat = 0;
    int32_t protocol = 0;
    int32_t protocolCompat = 0;
    int32_t caps1 = 0;
    int32_t caps2 = 0;
    int32_t buildRevision = 0;
    int32_t serialBase = 0;            // the serial number is this plus the node address
    int32_t uidBase = 0;               // the unique identifier likewise
    int32_t commandBufferBytes = 2048; // size of the command buffer; 0: buffered commands go unanswered
    int32_t restartMs = 0;             // silence after a restart command (longer than 2000 ms counts as 2000)
    int bootloaderAddress = 0;         // where the bootloader answers: 0 the node's own address,
                                       // 245..255 that address, -1 nowhere
    double scopeBaseRateHz = 20000.0;  // the scope's base sample rate
    // The modes (SimMode bits) in which the node leaves the buffer clock request (id 80), or a
    // command packet without sub-commands, unanswered: firmware without the clock, a bootloader
    // that knows neither. 0 in every profile.
    uint8_t ignoresClock = 0;
    uint8_t ignoresEmptyCommand = 0;
    // What the motor measurement and the commutation sensor autodetection find: the motor's
    // resistance (MR, mOhm) and inductance (ML, uH), and COMMUTATIONCFG (a sensor on, its offset).
    int32_t motorResistance = 1850;
    int32_t motorInductance = 2400;
    int32_t commutationSettings = 0x20000 | 5461; // on, 30 degrees
};

const std::vector<SimProfile> &simProfiles();
// The profile of that name, or nullptr.
const SimProfile *simFindProfile(std::string_view name);
