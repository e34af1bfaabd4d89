/*
 * Keeps a node's motion in step with bus time on demand, without a timer of its own. Requests,
 * register writes and register reads all lead to advance, which runs the control cycles due since
 * the last event on the inputs captured then. It hands the signals to the scope along the way, and
 * only afterwards captures the new inputs and publishes the results to the registers. That order
 * lets a changed setpoint act from its own time onwards and not on cycles already past.
 */
#include "sim_motion.h"

#include <cmath>

#include "jb_consts.h"
#include "sim_node.h"

namespace {

constexpr double kCurrentCountsPerMa = 0.56; // 560 per ampere
constexpr int32_t kDefaultCycleRate = 2500;

int32_t rounded(double value)
{
    return static_cast<int32_t>(std::lround(value));
}

} // namespace

// Soft enable is needed even when the enable is forced; forcing replaces only bit 0 of the input
// word.
bool simDriveRuns(const SimRegisterFile &registers)
{
    const int32_t control = registers.value(CONTROL_BITS1);
    const bool enableInput = (registers.value(JBP_INPUT_CONTROL_BITS) & 0x1) != 0;
    return (control & JB_CONTROL_SOFT_ENABLE) && (enableInput || (control & JB_CONTROL_FORCE_ENABLE))
           && registers.value(JBP_FAULT_BITS) == 0;
}

SimMotion::SimMotion(SimNode &node)
{
    const SimRegisterFile &regs = node.registers();
    const int32_t rate = regs.value(JBP_CONTROL_CYCLE_RATE, kDefaultCycleRate);
    // Whole microseconds: 2500 cycles per second give 400, and 3000 give 333.
    cycleUs_ = 1000000 / (rate > 0 ? rate : kDefaultCycleRate);
    publishedCurrent_ = regs.value(JBP_OUTPUT_CURRENT);
    publishedVelocity_ = regs.value(JBP_VELOCITY);
    publishedPosition_ = regs.value(JBP_POSITION);
    state_.position = state_.positionSetpoint = publishedPosition_;
    takeInputs(node);
}

// Returns false so that the node goes on to its other engines and its own handling; the call only
// brings the motion up to date.
bool SimMotion::answer(SimNode &node, const SimPacket &, SimPacket &)
{
    advance(node);
    return false;
}

// The node has stored the value by now, but inputs_ still holds the old one, so the cycles before
// this write run on the old setting.
uint32_t SimMotion::written(SimNode &node, uint16_t, int32_t)
{
    advance(node);
    return 0;
}

void SimMotion::reading(SimNode &node, uint16_t)
{
    advance(node);
}

void SimMotion::advance(SimNode &node)
{
    const int64_t now = node.now();
    if (now < heldSinceUs_) // a test clock set back
        heldSinceUs_ = nextCycleUs_ = now;
    const int32_t position = node.registers().value(JBP_POSITION);
    // Compares with the last published value, not with state_.position, whose fraction would
    // otherwise look like an outside write.
    if (position != publishedPosition_) {
        state_.position = publishedPosition_ = position;
        simMotorCoast(state_, inputs_, 0); // a setpoint that follows the position follows it there
    }
    SimScope *scope = node.engine<SimScope>();
    while (nextCycleUs_ <= now) {
        // Handed over before the step, because the present signals held right up to the start of
        // this cycle.
        hold(scope, nextCycleUs_);
        const SimMotorState before = state_;
        simMotorStep(state_, inputs_);
        nextCycleUs_ += cycleUs_;
        // Once nothing but the position changes, the cycles up to now are worked out at once,
        // unless a recording takes the position cycle by cycle.
        const bool recordingMotion = scope && scope->recording() && state_.velocity != 0;
        if (nextCycleUs_ <= now && simMotorSettled(before, state_) && !recordingMotion) {
            // With 400 us cycles, the next one due at 800 and now at 10000, this gives 24 cycles
            // and moves the next one to 10400, the first after now.
            const int64_t cycles = (now - nextCycleUs_) / cycleUs_ + 1;
            simMotorCoast(state_, inputs_, cycles);
            nextCycleUs_ += cycles * cycleUs_;
        }
    }
    // Covers the rest of the time since the last cycle began, so the scope's spans join without
    // gaps or overlaps.
    hold(scope, now);
    takeInputs(node);
    publish(node);
}

void SimMotion::hold(SimScope *scope, int64_t untilUs)
{
    if (scope)
        scope->record(heldSinceUs_, untilUs, scopeSignals());
    heldSinceUs_ = untilUs;
}

void SimMotion::takeInputs(const SimNode &node)
{
    const SimRegisterFile &regs = node.registers();
    inputs_.running = simDriveRuns(regs);
    inputs_.controlMode = regs.value(JBP_CONTROL_MODE);
    inputs_.setpoint = regs.value(JBP_ABSOLUTE_SETPOINT);
    inputs_.velocityLimit = regs.value(JBP_VELOCITY_LIMIT);
    inputs_.currentLimitMa = regs.value(JBP_PEAK_CURRENT);
    inputs_.multiplier = regs.value(JBP_SETPOINT_MULTIPLIER, 1);
    inputs_.divider = regs.value(JBP_SETPOINT_DIVIDER, 1);
    inputs_.cycleRate = regs.value(JBP_CONTROL_CYCLE_RATE, kDefaultCycleRate);
    busVoltage_ = regs.value(JBP_BUS_VOLTAGE);
}

// Runs after takeInputs, since the current limit written here comes from the inputs just taken.
void SimMotion::publish(SimNode &node)
{
    SimRegisterFile &regs = node.registers();
    const SimScopeSignals now = scopeSignals();
    // Only what the model changed is written, so a value a test set stays while the drive rests.
    if (now.torque != publishedCurrent_)
        regs.setValue(JBP_OUTPUT_CURRENT, publishedCurrent_ = now.torque);
    if (now.velocity != publishedVelocity_)
        regs.setValue(JBP_VELOCITY, publishedVelocity_ = now.velocity);
    if (now.position != publishedPosition_)
        regs.setValue(JBP_POSITION, publishedPosition_ = now.position);
    if (inputs_.running)
        regs.setValue(JBP_CURRENT_LIMIT, inputs_.currentLimitMa);
}

SimScopeSignals SimMotion::scopeSignals() const
{
    SimScopeSignals s;
    // The model's current follows its demand at once, so both signals are the same: 1500 mA give
    // 840.
    s.torqueSetpoint = s.torque = rounded(state_.currentMa * kCurrentCountsPerMa);
    s.velocitySetpoint = rounded(state_.velocitySetpoint);
    s.velocity = rounded(state_.velocity);
    s.positionSetpoint = rounded(state_.positionSetpoint);
    s.position = rounded(state_.position);
    s.busVoltage = busVoltage_;
    return s;
}
