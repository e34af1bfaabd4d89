// The registers every simulated node starts with: the protocol registers, the drive's error, fault,
// status and control registers, and the parameters the program knows, with values and ranges a
// drive of this kind plausibly holds (raw device units). Identification values come from the
// profile (sim_profiles.h).
#pragma once

#include "sim_registers.h"

void simLoadDefaultRegisters(SimRegisterFile &registers);
