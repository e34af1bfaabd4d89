// Catalogue settings that the simulated drive's own functions act on, by address (the program
// reaches them through its catalogue, by the names in the comments).
#pragma once

#include <cstdint>

namespace SimSetting {

constexpr uint16_t motorResistance = 405; // MR, mOhm
constexpr uint16_t motorInductance = 406; // ML, uH
constexpr uint16_t peakCurrent = 411;     // MMC, mA
// COMMUTATIONCFG: the commutation sensor's offset (low 16 bits, 65536 to a turn) and its mode
// (0x20000 on, 0x10000 with it inverted).
constexpr uint16_t commutation = 482;
constexpr uint16_t setpointMultiplier = 560; // MUL
constexpr uint16_t setpointDivider = 561;    // DIV
constexpr uint16_t velocityLimit = 802;      // CVL, setpoint-scale velocity
constexpr uint16_t controlCycleRate = 6055;  // PIF, control cycles per second (read-only)

} // namespace SimSetting
