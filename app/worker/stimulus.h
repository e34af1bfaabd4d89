#pragma once

#include <cstdint>

// The stimulus: a square wave of setpoints that the worker streams into the drive's command
// buffer. These are the pure rules of the stream; the worker holds its state.

// Buffer bytes one batch of sub-commands is counted to take.
constexpr int stimulusBatchBytes = 120;

// Setpoint at stimulus time `clock` (seconds): target1 during the first time1 seconds of each
// period of time1 + time2, target2 for the rest (and always when the period is empty).
double stimulusSetpointAt(double clock, double target1, double time1, double target2, double time2);

// Free buffer bytes at or above which another batch is sent: the buffer size less leadTime
// seconds of 4-byte setpoints at `rate`, and never below one batch.
int stimulusRefillThreshold(int deviceBufferSize, double leadTime, double rate);

// Buffered command period (parameter 8, in 100 us units) for `rate` setpoints per second.
int stimulusPeriod(double rate);

// Sub-command number n of the stream since it was set up: the first five select what the drive
// returns for each following sub-command (its free buffer space) and aim the rest at the absolute
// setpoint; every later one is a setpoint value.
struct StimulusSubCommand
{
    int type = 0; // JB_ITEM_*
    uint32_t value = 0;
    bool setpoint = false; // a JB_ITEM_VALUE32 that takes the next stimulus value
};
StimulusSubCommand stimulusSubCommand(int n);
