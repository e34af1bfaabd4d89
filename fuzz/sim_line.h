// A simulated drive reached in process through the protocol library, made afresh for each fuzz
// input so that no input sees what an earlier one left in the drive. The debug stream goes to
// /dev/null at its most detailed level, so every message is formatted too.
#pragma once

#include <cstdint>

#include "jarnbus.h"
#include "sim_bus.h"
#include "sim_inprocess.h"

struct SimLine
{
    SimBus bus;
    SimInProcessPort port{bus};
    JbBusHandle handle = -1;

    SimLine(uint8_t node, const char *profile);
    ~SimLine();
    SimLine(const SimLine &) = delete;
    SimLine &operator=(const SimLine &) = delete;
};
