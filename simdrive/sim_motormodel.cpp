#include "sim_motormodel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kPositionControl = 1;
constexpr int32_t kTorqueControl = 3;
constexpr double kFullScale = 16384.0;
constexpr double kDefaultCycleRate = 2500.0;
// How fast the loops answer a step: the velocity loop with this time constant, the position loop
// by asking for the velocity that would close the position error in this time.
constexpr double kVelocityTimeConstantS = 0.010;
constexpr double kPositionTimeConstantS = 0.050;
// The motor with its load: counts per cycle gained each second per mA, and the time constant with
// which friction takes the speed of a motor without current.
constexpr double kAccelerationPerMa = 15.0;
constexpr double kFrictionTimeConstantS = 0.5;
constexpr double kPositionSpan = 1073741824.0; // 2^30

} // namespace

double simWrapPosition(double counts)
{
    return counts - kPositionSpan * std::floor((counts + kPositionSpan / 2) / kPositionSpan);
}

void simMotorStep(SimMotorState &state, const SimMotorInputs &inputs)
{
    if (!inputs.running) {
        state.velocitySetpoint = state.velocity = state.currentMa = 0;
        state.positionSetpoint = state.position;
        return;
    }
    const double divider = std::max(inputs.divider, 1);
    const double scaling = inputs.multiplier / divider;
    const double cycleRate = inputs.cycleRate > 0 ? inputs.cycleRate : kDefaultCycleRate;
    // The setpoint-scale velocity limit is counts per cycle times the divider.
    const double velocityLimit = std::abs(inputs.velocityLimit) / divider;
    const double currentLimit = std::abs(inputs.currentLimitMa);
    const double reference = inputs.setpoint / kFullScale * scaling;

    double current = 0;
    if (inputs.controlMode == kTorqueControl) {
        state.velocitySetpoint = 0;
        current = inputs.currentLimitMa * reference;
    } else {
        double velocity = 0;
        if (inputs.controlMode == kPositionControl) {
            state.positionSetpoint = simWrapPosition(inputs.setpoint * scaling);
            velocity = (state.positionSetpoint - state.position) / (kPositionTimeConstantS * cycleRate);
        } else {
            velocity = inputs.velocityLimit * reference / divider;
        }
        state.velocitySetpoint = std::clamp(velocity, -velocityLimit, velocityLimit);
        // The current that makes the first-order response, friction included.
        current = ((state.velocitySetpoint - state.velocity) / kVelocityTimeConstantS
                   + state.velocity / kFrictionTimeConstantS)
                  / kAccelerationPerMa;
    }
    state.currentMa = std::clamp(current, -currentLimit, currentLimit);
    double velocity =
        state.velocity + (kAccelerationPerMa * state.currentMa - state.velocity / kFrictionTimeConstantS) / cycleRate;
    if (std::abs(velocity) > velocityLimit) {
        // At the velocity limit the drive gives only the current that holds it there.
        velocity = std::copysign(velocityLimit, velocity);
        state.currentMa =
            std::clamp(velocity / kFrictionTimeConstantS / kAccelerationPerMa, -currentLimit, currentLimit);
    }
    state.velocity = velocity;
    state.position = simWrapPosition(state.position + velocity);
    if (inputs.controlMode != kPositionControl)
        state.positionSetpoint = state.position;
}

bool simMotorSettled(const SimMotorState &before, const SimMotorState &after)
{
    return before.velocitySetpoint == after.velocitySetpoint && before.velocity == after.velocity
           && before.currentMa == after.currentMa;
}

void simMotorCoast(SimMotorState &state, const SimMotorInputs &inputs, int64_t cycles)
{
    state.position = simWrapPosition(state.position + state.velocity * double(cycles));
    if (inputs.controlMode != kPositionControl || !inputs.running)
        state.positionSetpoint = state.position;
}
