// The motor, its load and the drive's control loops, one control cycle at a time. Velocities are in
// feedback counts per control cycle, positions in counts and currents in mA, as the drive's
// registers hold them. The motor and load accelerate in proportion to the current and lose speed
// to friction; the velocity loop answers a setpoint with a first-order response, the position loop
// feeds it, and every demand stays within the drive's velocity and current limits.
#pragma once

#include <cstdint>

// What the loops run on during one cycle, taken from the drive's registers.
struct SimMotorInputs
{
    bool running = false;       // enabled and not faulted; otherwise everything rests
    int32_t controlMode = 2;    // 1 position, 2 velocity, 3 torque control
    int32_t setpoint = 0;       // the reference, 16384 full scale (a position in counts in position control)
    int32_t velocityLimit = 0;  // setpoint-scale velocity limit
    int32_t currentLimitMa = 0; // peak current
    int32_t multiplier = 1;     // setpoint scaling multiplier and divider
    int32_t divider = 1;
    int32_t cycleRate = 2500; // control cycles per second
};

struct SimMotorState
{
    double velocitySetpoint = 0;
    double velocity = 0;
    double positionSetpoint = 0;
    double position = 0;
    double currentMa = 0; // the torque demand within the current limit, which the current follows at once
    bool operator==(const SimMotorState &) const = default;
};

// Advances the state by one control cycle.
void simMotorStep(SimMotorState &state, const SimMotorInputs &inputs);

// Whether a cycle that led from `before` to `after` changed nothing but the position; every later
// cycle with the same inputs then does the same.
bool simMotorSettled(const SimMotorState &before, const SimMotorState &after);
// Runs `cycles` cycles of a settled state at once.
void simMotorCoast(SimMotorState &state, const SimMotorInputs &inputs, int64_t cycles);

// A position held within the 30 bits a register value travels in, wrapping around as a counter.
double simWrapPosition(double counts);
