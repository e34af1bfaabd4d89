/*
 * Runs the timed motor functions and moves the setpoint, leaving the results in registers.
 * Starting a function only records its end in bus time; nothing runs in the background. Instead a
 * request, a register write and a register read each call progress() first, which ends what is due
 * or can no longer run, so a poll sees the final value once the time is up.
 */
#include "sim_drivefunctions.h"

#include <algorithm>

#include "jb_consts.h"
#include "sim_motion.h"
#include "sim_node.h"

namespace {

constexpr int32_t kMax30 = 536870911;
constexpr int32_t kMin30 = -536870912;

// Leaves a register that already exists as it is, value and range included, so that this engine
// can join a node where something else has defined it.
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

// The measurement and the autodetection drive current through the motor under torque control.
bool canDriveCoils(const SimRegisterFile &registers)
{
    return simDriveRuns(registers) && registers.value(JBP_CONTROL_MODE) == JB_CONTROL_MODE_TORQUE;
}

} // namespace

SimDriveFunctions::SimDriveFunctions(SimNode &node)
{
    SimRegisterFile &regs = node.registers();
    defineIfMissing(regs, JBP_DEVICE_COMMAND, {0, 0, 0xFFFF, false});
    defineIfMissing(regs, JBP_ABSOLUTE_SETPOINT, {0, kMin30, kMax30, false});
    defineIfMissing(regs, JBP_CONTROL_MODE, {2, 1, 3, false});
    regs.define(JBP_INCREMENTAL_SETPOINT, {0, kMin30, kMax30, false});
    regs.define(JBP_HOMING_CONTROL, {0, 0, 1, false});
    // 2534 reads the input control bits; a write of 1 forces the enable on drives without the
    // force-enable control bit, which keeps the physical enable bit as it reads.
    regs.define(JBP_INPUT_CONTROL_BITS, {regs.value(JBP_INPUT_CONTROL_BITS, 1), 0, 1, false});
    for (uint16_t reported :
         {JBP_FUNCTION_STATE, JBP_FUNCTION_TARGET_CURRENT, JBP_FUNCTION_DRIVEN_CURRENT, JBP_MEASURE_RESULT})
        defineReported(regs, reported);
}

// The present setpoint is pulled into the new range too: 500 becomes 100 under a range of -100 to
// 100. `min` must not exceed `max`, as std::clamp requires.
void SimDriveFunctions::setSetpointRange(SimNode &node, int32_t min, int32_t max)
{
    if (SimRegister *setpoint = node.registers().find(JBP_ABSOLUTE_SETPOINT)) {
        setpoint->min = min;
        setpoint->max = max;
        setpoint->value = std::clamp(setpoint->value, min, max);
    }
}

bool SimDriveFunctions::answer(SimNode &node, const SimPacket &, SimPacket &)
{
    progress(node);
    return false;
}

uint32_t SimDriveFunctions::written(SimNode &node, uint16_t address, int32_t value)
{
    // A function whose time is up must finish before a new command can start it again and
    // overwrite its end time.
    progress(node);
    SimRegisterFile &regs = node.registers();
    if (address == JBP_INCREMENTAL_SETPOINT) {
        const SimRegister *setpoint = regs.find(JBP_ABSOLUTE_SETPOINT);
        // Added in 64 bits, since the sum of two 32-bit values can overflow. The result stops at
        // the setpoint's limits: 90 plus 20 with a maximum of 100 gives 100.
        const int64_t moved = int64_t(setpoint->value) + value;
        regs.setValue(JBP_ABSOLUTE_SETPOINT, int32_t(std::clamp<int64_t>(moved, setpoint->min, setpoint->max)));
        return 0;
    }
    if (address != JBP_DEVICE_COMMAND)
        return 0;
    const bool ready = canDriveCoils(regs);
    switch (value) {
    case JB_DEVCMD_MEASURE_MOTOR_RL:
        if (!ready) {
            finishMeasurement(node, kMeasureFailed);
            break;
        }
        measuring_ = true;
        // Widened before the multiplication so that a long setting does not overflow; the default
        // 5000 ms becomes 5,000,000 us. Repeating the command during a measurement starts the time
        // again.
        measureEndUs_ = node.now() + int64_t(measureMs) * 1000;
        regs.setValue(JBP_MEASURE_RESULT, 0);
        break;
    case JB_DEVCMD_RESET_POSITION:
        regs.setValue(JBP_ABSOLUTE_SETPOINT, 0);
        regs.setValue(JBP_POSITION, 0);
        break;
    case JB_DEVCMD_DETECT_COMMUTATION:
        if (!ready) {
            finishAutodetect(node, kAutodetectNotRunning);
            break;
        }
        detecting_ = true;
        autodetectEndUs_ = node.now() + int64_t(autodetectMs) * 1000;
        regs.setValue(JBP_FUNCTION_STATE, kAutodetectRunning);
        break;
    default:
        break;
    }
    return 0;
}

void SimDriveFunctions::reading(SimNode &node, uint16_t)
{
    progress(node);
}

void SimDriveFunctions::progress(SimNode &node)
{
    const int64_t now = node.now();
    // Due functions end before the drive's state is checked, so one whose time has run out still
    // gets its scripted result even if the drive has just stopped.
    if (measuring_ && now >= measureEndUs_)
        finishMeasurement(node, measureResult);
    if (detecting_ && now >= autodetectEndUs_)
        finishAutodetect(node, autodetectResult);
    if ((measuring_ || detecting_) && !canDriveCoils(node.registers())) {
        if (measuring_)
            finishMeasurement(node, kMeasureFailed);
        if (detecting_)
            finishAutodetect(node, kAutodetectNotRunning);
    }
}

void SimDriveFunctions::finishMeasurement(SimNode &node, int32_t result)
{
    measuring_ = false;
    SimRegisterFile &regs = node.registers();
    regs.setValue(JBP_MEASURE_RESULT, result);
    if (result == JB_MEASURE_SUCCEEDED) {
        regs.setValue(JBP_MOTOR_RESISTANCE, node.profile().motorResistance);
        regs.setValue(JBP_MOTOR_INDUCTANCE, node.profile().motorInductance);
    }
}

// The two currents are written for every outcome, "not running" included, while the commutation
// settings change only on completion.
void SimDriveFunctions::finishAutodetect(SimNode &node, int32_t state)
{
    detecting_ = false;
    SimRegisterFile &regs = node.registers();
    regs.setValue(JBP_FUNCTION_STATE, state);
    regs.setValue(JBP_FUNCTION_TARGET_CURRENT, autodetectTargetMa);
    regs.setValue(JBP_FUNCTION_DRIVEN_CURRENT, autodetectDrivenMa);
    if (state == kAutodetectComplete)
        regs.setValue(JBP_COMMUTATION_SETTINGS, node.profile().commutationSettings);
}
