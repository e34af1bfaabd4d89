// The drive functions a master starts with control bits, setpoints, homing control and device
// commands: enable and force enable, absolute and incremental setpoints, homing, the motor
// resistance and inductance measurement, the position reset and the commutation sensor
// autodetection. The measurement and the autodetection need a running drive in torque control,
// take bus time, and fail when the drive stops running or leaves torque control before they end.
// Tests set the knobs below to script their outcomes.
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

    // The measurement takes this long; register 8104 then reports `measureResult`, and on success
    // MR and ML hold the profile's motor values. It reads 0 while the measurement runs and
    // kMeasureFailed when it cannot start or is cut short.
    int measureMs = 5000;
    int32_t measureResult = JB_MEASURE_SUCCEEDED;
    static constexpr int32_t kMeasureFailed = 1;

    // The autodetection reports "running" in 8100 for this long, then its result, with the target
    // and the driven current (mA) in 8101 and 8102; on success COMMUTATIONCFG holds the profile's
    // commutation settings. When it cannot start or is cut short it ends with "not running".
    int autodetectMs = 8000;
    int32_t autodetectResult = kAutodetectComplete;
    int32_t autodetectTargetMa = 2000;
    int32_t autodetectDrivenMa = 2000;
    static constexpr int32_t kAutodetectRunning = 400000;
    static constexpr int32_t kAutodetectNotRunning = 400100;
    static constexpr int32_t kAutodetectComplete = 400999;

private:
    // Ends the functions whose time has come, then those the drive can no longer run.
    void progress(SimNode &node);
    void finishMeasurement(SimNode &node, int32_t result);
    void finishAutodetect(SimNode &node, int32_t state);

    bool measuring_ = false;
    int64_t measureEndUs_ = 0;
    bool detecting_ = false;
    int64_t autodetectEndUs_ = 0;
};
