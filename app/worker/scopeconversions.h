#pragma once

// Conversions between the scope settings the window shows and the drive's scope parameters. The
// drive records one sample of each chosen signal every divider + 1 periods of its base rate.

// The divider for a sample rate in Hz. A rate of 0 gives the largest divider there is; no rate
// gives a result outside the int range.
int scopeDividerForRate(double baseRate, double rate);

// The sample rate in Hz that a divider read from the drive stands for. Drives without the arm
// parameter report divider 0 for 1250 Hz. The divider 0xFFFFFFFF (-1 in a settings file) stands
// for no rate: 0.
int scopeRateForDivider(double baseRate, unsigned divider, bool hasArmParameter);

// Seconds between two samples of one signal.
double scopeSamplePeriod(double baseRate, int divider);

// Seconds a recording of sampleCount samples, interleaved over channels signals, lasts from its
// trigger; 0 without a signal.
double scopeRecordingSeconds(double baseRate, int divider, int channels, int sampleCount);

// The trigger value: towards the drive, anything below 1 becomes 1 ("trigger at once"); towards
// the window, anything below 2 becomes 0 ("Capture instantly").
int scopeTriggerUIvsHW(int value, bool toHW);
