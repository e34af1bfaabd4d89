// Catalogue settings that the simulated drive's own functions act on, by address (the program
// reaches them through its catalogue, by the names in the comments).
#pragma once

#include <cstdint>

namespace SimSetting {

constexpr uint16_t peakCurrent = 411;        // MMC, mA
constexpr uint16_t setpointMultiplier = 560; // MUL
constexpr uint16_t setpointDivider = 561;    // DIV
constexpr uint16_t velocityLimit = 802;      // CVL, setpoint-scale velocity
constexpr uint16_t controlCycleRate = 6055;  // PIF, control cycles per second (read-only)

} // namespace SimSetting
