#include "sim_drivefunctions.h"

#include <algorithm>

#include "jb_consts.h"
#include "sim_node.h"

namespace {

constexpr uint16_t kRegIncrementalSetpoint = 550;
constexpr uint16_t kRegSetpoint = 551;
constexpr uint16_t kRegControlMode = 559;
constexpr uint16_t kRegInputControlBits = 2534;
constexpr uint16_t kRegPositionFeedback = 903;
constexpr uint16_t kRegHoming = 7532;
constexpr uint16_t kRegFunctionState = 8100;
constexpr uint16_t kRegTargetCurrent = 8101;
constexpr uint16_t kRegDrivenCurrent = 8102;
constexpr uint16_t kRegMeasureResult = 8104;
constexpr int32_t kTorqueControl = 3;
constexpr int32_t kMax30 = 536870911;
constexpr int32_t kMin30 = -536870912;

void defineIfMissing(SimRegisterFile &registers, uint16_t address, const SimRegister &reg)
{
    if (!registers.has(address))
        registers.define(address, reg);
}

// A register the drive reports and the master only reads.
void defineReported(SimRegisterFile &registers, uint16_t address)
{
    defineIfMissing(registers, address, {0, 0, 0, true});
}

} // namespace

SimDriveFunctions::SimDriveFunctions(SimNode &node)
{
    SimRegisterFile &regs = node.registers();
    defineIfMissing(regs, JBP_DEVICE_COMMAND, {0, 0, 0xFFFF, false});
    defineIfMissing(regs, kRegSetpoint, {0, kMin30, kMax30, false});
    defineIfMissing(regs, kRegControlMode, {2, 1, 3, false});
    regs.define(kRegIncrementalSetpoint, {0, kMin30, kMax30, false});
    regs.define(kRegHoming, {0, 0, 1, false});
    // 2534 reads the input control bits; a write of 1 forces the enable on drives without the
    // force-enable control bit, which keeps the physical enable bit as it reads.
    regs.define(kRegInputControlBits, {regs.value(kRegInputControlBits, 1), 0, 1, false});
    for (uint16_t reported : {kRegFunctionState, kRegTargetCurrent, kRegDrivenCurrent, kRegMeasureResult})
        defineReported(regs, reported);
}

void SimDriveFunctions::setSetpointRange(SimNode &node, int32_t min, int32_t max)
{
    if (SimRegister *setpoint = node.registers().find(kRegSetpoint)) {
        setpoint->min = min;
        setpoint->max = max;
        setpoint->value = std::clamp(setpoint->value, min, max);
    }
}

bool SimDriveFunctions::answer(SimNode &, const SimPacket &, SimPacket &)
{
    polledInRequest_ = false;
    return false;
}

uint32_t SimDriveFunctions::written(SimNode &node, uint16_t address, int32_t value)
{
    SimRegisterFile &regs = node.registers();
    if (address == kRegIncrementalSetpoint) {
        const SimRegister *setpoint = regs.find(kRegSetpoint);
        const int64_t moved = int64_t(setpoint->value) + value;
        regs.setValue(kRegSetpoint, int32_t(std::clamp<int64_t>(moved, setpoint->min, setpoint->max)));
        return 0;
    }
    if (address != JBP_DEVICE_COMMAND)
        return 0;
    const bool torque = regs.value(kRegControlMode) == kTorqueControl;
    switch (value) {
    case kMeasureMotorRL:
        regs.setValue(kRegMeasureResult, torque ? measureResult : kMeasureRefused);
        break;
    case kResetPosition:
        regs.setValue(kRegSetpoint, 0);
        regs.setValue(kRegPositionFeedback, 0);
        break;
    case kDetectCommutation:
        polls_ = 0;
        if (!torque) {
            finishAutodetect(node, kAutodetectNotRunning);
            break;
        }
        detecting_ = true;
        polledInRequest_ = true; // polls start with the next request
        pollsLeft_ = autodetectRunningPolls;
        regs.setValue(kRegFunctionState, kAutodetectRunning);
        break;
    default:
        break;
    }
    return 0;
}

void SimDriveFunctions::reading(SimNode &node, uint16_t address)
{
    if (address != kRegFunctionState || !detecting_ || polledInRequest_)
        return;
    polledInRequest_ = true;
    ++polls_;
    if (pollsLeft_ > 0)
        --pollsLeft_;
    else
        finishAutodetect(node, autodetectResult);
}

void SimDriveFunctions::finishAutodetect(SimNode &node, int32_t state)
{
    detecting_ = false;
    node.registers().setValue(kRegFunctionState, state);
    node.registers().setValue(kRegTargetCurrent, autodetectTargetMa);
    node.registers().setValue(kRegDrivenCurrent, autodetectDrivenMa);
}
