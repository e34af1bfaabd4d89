/*
 * Converts between sample rates, dividers and durations, where divider 19 at a 20000 Hz base rate
 * means 1000 Hz.
 */
#include "scopeconversions.h"

#include "int32conversion.h"

#include <cstdint>

int scopeDividerForRate(double baseRate, double rate)
{
    return roundToInt32(baseRate / rate - 1.0);
}

int scopeRateForDivider(double baseRate, unsigned divider, bool hasArmParameter)
{
    if (!hasArmParameter && divider == 0)
        return 1250;
    // Unsigned arithmetic wraps 0xFFFFFFFF to 0, which the next test catches before the division.
    const uint32_t periods = divider + 1u;
    if (periods == 0)
        return 0;
    return roundToInt32(1.0 / (double(periods) / baseRate));
}

double scopeSamplePeriod(double baseRate, int divider)
{
    return (double(divider) + 1.0) / baseRate;
}

double scopeRecordingSeconds(double baseRate, int divider, int channels, int sampleCount)
{
    if (channels <= 0)
        return 0.0;
    // Rounds up, so a partly filled round counts: 10 samples over 3 channels make 4 rounds.
    const int rounds = (sampleCount + channels - 1) / channels;
    return rounds * scopeSamplePeriod(baseRate, divider);
}

int scopeTriggerUIvsHW(int value, bool toHW)
{
    if (toHW)
        return value < 1 ? 1 : value;
    return value < 2 ? 0 : value;
}
