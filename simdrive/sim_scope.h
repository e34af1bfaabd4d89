// The drive's scope. Once triggered it records 2048 samples interleaved over the signals whose
// bits are set in the channel mask (5020), in ascending bit order, one round of signals every
// divider (5012) + 1 periods of the base rate. At the end the trigger register (5011) and the
// capture state (5015) read 0. The master reads a recording back by writing a sample index to
// 5333 and reading 5334.
#pragma once

#include <cstdint>
#include <vector>

#include "sim_engine.h"

// The drive's state as the scope records it, in the raw units of the channels.
struct SimScopeSignals
{
    int32_t torqueSetpoint = 0; // 560 per ampere
    int32_t torque = 0;
    int32_t velocitySetpoint = 0; // counts per control cycle
    int32_t velocity = 0;
    int32_t positionSetpoint = 0; // counts
    int32_t position = 0;
    int32_t busVoltage = 0; // 0.01 V
};

class SimScope : public SimEngine
{
public:
    explicit SimScope(double baseRateHz)
        : baseRateHz_(baseRateHz)
    {
    }

    uint32_t written(SimNode &node, uint16_t address, int32_t value) override;
    void reading(SimNode &node, uint16_t address) override;

    // The drive's signals held from `fromUs` until `toUs`: the rounds of a running recording that
    // fall in that time take them.
    void record(int64_t fromUs, int64_t toUs, const SimScopeSignals &values);
    bool recording() const { return armed_ && triggered_; }

    // Knobs for tests: a recording that ends the moment it is triggered (every round takes the
    // signals of that moment), the event that triggers 2 to 5 (fault, setpoint change, positive
    // setpoint change, external input) wait for, and the fixed test pattern (`simScopeSample`) in
    // place of what was recorded.
    void setInstant(bool on) { instant_ = on; }
    void fireTrigger(int trigger) { pendingEvent_ = trigger; }
    void setTestPattern(bool on) { testPattern_ = on; }

    bool armed() const { return armed_; }

private:
    void arm(SimNode &node, int trigger);
    void update(SimNode &node);
    void recordRound(int round, const SimScopeSignals &values);
    int32_t recordedSample(int index) const;

    double baseRateHz_;
    bool instant_ = false;
    bool testPattern_ = false;
    int pendingEvent_ = 0;
    bool armed_ = false;
    int trigger_ = 0;
    bool triggered_ = false;
    int64_t endUs_ = 0;
    uint32_t mask_ = 0; // channel mask and divider of the armed recording
    int32_t divider_ = 0;
    // The recording under way: when it was triggered, its rounds and their period, the next round
    // to take, the mask bits in sample order, and its samples.
    int64_t triggeredUs_ = 0;
    int rounds_ = 0;
    double roundUs_ = 0;
    int nextRound_ = 0;
    std::vector<int> bits_;
    std::vector<int32_t> samples_;
    SimScopeSignals latest_;
    uint32_t recordedMask_ = 0; // channel mask and samples of the last finished recording
    std::vector<int32_t> recorded_;
};

// The k-th sample of the fixed test pattern of the signal with mask bit `bit` (0..31).
// Deterministic so tests can compare exact values: bit 9 (the bus voltage) always holds -1, the
// other odd bits negative values, the even bits positive ones.
int32_t simScopeSample(int bit, int k);

// The k-th sample the scope records of the signal with mask bit `bit` from the drive's signals:
// torque setpoint and achieved (bits 1, 2), velocity setpoint and achieved (3, 4), position
// setpoint and achieved (5, 6), tracking error (7) and bus voltage (9). Other signals are a
// sawtooth, (k mod 100) x bit, plainly not a measurement.
int32_t simScopeSignal(int bit, int k, const SimScopeSignals &values);
