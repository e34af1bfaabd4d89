// The drive's motion as bus time passes. The motor model (sim_motormodel) runs cycle by cycle on
// the setpoint, control mode, limits and enable state the registers hold, worked out whenever a
// request reaches the node; a setpoint the command buffer runs takes effect at its period's time.
// The scope records the model's signals. While the drive runs, the live registers follow the
// model: output current 901 (560 per ampere), velocity 902 and position 903, and the current
// limit 8008, which is the peak current setting (411). A position written from outside (a
// position reset) is where the model goes on from.
#pragma once

#include <cstdint>

#include "sim_engine.h"
#include "sim_motormodel.h"
#include "sim_registers.h"
#include "sim_scope.h"

class SimMotion : public SimEngine
{
public:
    explicit SimMotion(SimNode &node);

    bool answer(SimNode &node, const SimPacket &request, SimPacket &reply) override;
    uint32_t written(SimNode &node, uint16_t address, int32_t value) override;
    void reading(SimNode &node, uint16_t address) override;

    const SimMotorState &state() const { return state_; }

private:
    void advance(SimNode &node);
    // Hands the scope the signals held since the last hand-over, up to `untilUs`.
    void hold(SimScope *scope, int64_t untilUs);
    void takeInputs(const SimNode &node);
    void publish(SimNode &node);
    SimScopeSignals scopeSignals() const;

    SimMotorState state_;
    // The inputs as the registers held them at the last event; the cycles up to the next event run
    // on them.
    SimMotorInputs inputs_;
    int32_t busVoltage_ = 0;
    int64_t cycleUs_;
    int64_t nextCycleUs_ = 0;
    int64_t heldSinceUs_ = 0;
    // The live register values the model last wrote.
    int32_t publishedCurrent_ = 0;
    int32_t publishedVelocity_ = 0;
    int32_t publishedPosition_ = 0;
};

// Whether the drive runs: soft enabled with the physical enable input on (or forced), and no fault.
bool simDriveRuns(const SimRegisterFile &registers);
