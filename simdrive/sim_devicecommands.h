// Device commands: values written to register 554 make the drive store its settings, restart,
// restart into its bootloader, or prepare its firmware's unique id for reading at 8100.
#pragma once

#include "sim_engine.h"

class SimDeviceCommands : public SimEngine
{
public:
    explicit SimDeviceCommands(SimNode &node);
    uint32_t written(SimNode &node, uint16_t address, int32_t value) override;
};
