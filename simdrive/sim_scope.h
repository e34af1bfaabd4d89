// The drive's scope. Once triggered it records 2048 samples interleaved over the signals whose
// bits are set in the channel mask (5020), in ascending bit order, one round of signals every
// divider (5012) + 1 periods of the base rate. At the end the trigger register (5011) and the
// capture state (5015) read 0. The master reads a recording back by writing a sample index to
// 5333 and reading 5334.
#pragma once

#include <cstdint>

#include "sim_engine.h"

class SimScope : public SimEngine
{
public:
    explicit SimScope(double baseRateHz)
        : baseRateHz_(baseRateHz)
    {
    }

    uint32_t written(SimNode &node, uint16_t address, int32_t value) override;
    void reading(SimNode &node, uint16_t address) override;

    // Knobs for tests: a recording that ends the moment it is triggered, and the event that
    // triggers 2 to 5 (fault, setpoint change, positive setpoint change, external input) wait for.
    void setInstant(bool on) { instant_ = on; }
    void fireTrigger(int trigger) { pendingEvent_ = trigger; }

    bool armed() const { return armed_; }

private:
    void arm(SimNode &node, int trigger);
    void update(SimNode &node);
    int32_t recordedSample(int index) const;

    double baseRateHz_;
    bool instant_ = false;
    int pendingEvent_ = 0;
    bool armed_ = false;
    int trigger_ = 0;
    bool triggered_ = false;
    int64_t endUs_ = 0;
    uint32_t mask_ = 0; // channel mask and divider of the armed recording
    int32_t divider_ = 0;
    uint32_t recordedMask_ = 0; // channel mask of the last finished recording
};

// The k-th sample the scope records of the signal with mask bit `bit` (0..31). Deterministic so
// tests can compare exact values: bit 9 (the bus voltage) always holds -1, the other odd bits
// negative values, the even bits positive ones.
int32_t simScopeSample(int bit, int k);
