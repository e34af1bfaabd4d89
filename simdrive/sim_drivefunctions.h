// The drive functions a master starts with control bits, setpoints, homing control and device
// commands: enable and force enable, absolute and incremental setpoints, homing, the motor
// resistance and inductance measurement, the position reset and the commutation sensor
// autodetection. Tests set the knobs below to script the functions' outcomes.
#pragma once

#include <cstdint>

#include "jb_consts.h"
#include "sim_engine.h"

class SimDriveFunctions : public SimEngine
{
public:
    explicit SimDriveFunctions(SimNode &node);
    bool answer(SimNode &node, const SimPacket &request, SimPacket &reply) override;
    uint32_t written(SimNode &node, uint16_t address, int32_t value) override;
    void reading(SimNode &node, uint16_t address) override;

    // Range within which an incremental setpoint (550) moves the absolute setpoint (551).
    void setSetpointRange(SimNode &node, int32_t min, int32_t max);

    // What register 8104 reports after a measurement started in torque control (any other
    // control mode gives kMeasureRefused).
    int32_t measureResult = JB_MEASURE_SUCCEEDED;
    static constexpr int32_t kMeasureRefused = 1;

    // The autodetection reports "running" for this many requests that read 8100, then its result, with
    // the target and the driven current (mA) in 8101 and 8102. Outside torque control it ends at
    // once with "not running".
    int autodetectRunningPolls = 3;
    int32_t autodetectResult = 400999;
    int32_t autodetectTargetMa = 2000;
    int32_t autodetectDrivenMa = 2000;
    static constexpr int32_t kAutodetectRunning = 400000;
    static constexpr int32_t kAutodetectNotRunning = 400100;

    // Requests reading 8100 that the autodetection answered (counted from its start).
    int autodetectPolls() const { return polls_; }

private:
    void finishAutodetect(SimNode &node, int32_t state);

    bool detecting_ = false;
    int pollsLeft_ = 0;
    int polls_ = 0;
    // 8100 may be returned for several items of one request; it is one poll.
    bool polledInRequest_ = false;
};
