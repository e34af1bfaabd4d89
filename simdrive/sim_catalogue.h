// The registers every simulated node starts with: the protocol registers, the drive's error, fault,
// status and control registers, and the parameters the program knows, with values and ranges a
// drive of this kind plausibly holds (raw device units). Identification values come from the
// profile (sim_profiles.h).
#pragma once

#include "sim_registers.h"

void simLoadDefaultRegisters(SimRegisterFile &registers);

// Register numbers the drive itself gives a meaning (besides those of sim_protocol.h).
constexpr uint16_t kSimRegNormalMode = 2;      // non-zero while the firmware runs
constexpr uint16_t kSimRegProtocolCompat = 4;  // compatibility value of the protocol version
constexpr uint16_t kSimRegControlBits = 2533;
constexpr uint16_t kSimRegSerial = 6002;
constexpr uint16_t kSimRegUid = 6003;
constexpr uint16_t kSimRegCaps1 = 6006;
constexpr uint16_t kSimRegCaps2 = 6007;
constexpr uint16_t kSimRegFirmwareCompat = 6011;
constexpr uint16_t kSimRegCoreFirmware = 6014;
constexpr uint16_t kSimRegCoreFirmwareCompat = 6015;
constexpr uint16_t kSimRegBuildRevision = 6016;

// Status bit by which the drive asks to be restarted.
constexpr int32_t kSimStatusRestartRequested = 0x8000;

// Fault bit raised together with an access to a register the node lacks ("Jarnbus" fault).
constexpr int32_t kSimFaultJarnbus = 0x8;
