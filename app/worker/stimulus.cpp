/*
 * Arithmetic for streaming a two-level setpoint wave: the level at a given time, when to send
 * more, the command period and the opening order of sub-commands. Nothing is remembered between
 * calls.
 */
#include "stimulus.h"

#include "jb_consts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double setpointBytes = 4.0;

} // namespace

double stimulusSetpointAt(double clock, double target1, double time1, double target2, double time2)
{
    // An empty period gives a remainder that is not a number, which is never below time1.
    const double x = std::fmod(clock, time1 + time2);
    return x < time1 ? target1 : target2;
}

int stimulusRefillThreshold(int deviceBufferSize, double leadTime, double rate)
{
    // A 2048-byte buffer with 0.1 s of lead at 1000 setpoints per second gives 2048 - 400 = 1648.
    // A lead longer than the buffer would go negative without the lower bound.
    return std::max(stimulusBatchBytes, int(deviceBufferSize - leadTime * rate * setpointBytes));
}

int stimulusPeriod(double rate)
{
    return int(JB_BUFFER_PERIODS_PER_SECOND / rate);
}

StimulusSubCommand stimulusSubCommand(int n)
{
    switch (n) {
    case 0:
        return {JB_ITEM_SETADDR, JBP_REPLY_PARAM_ADDR, false};
    case 1:
        return {JB_ITEM_VALUE24, JBP_BUFFER_FREE, false};
    case 2:
        return {JB_ITEM_SETADDR, JBP_REPLY_PARAM_LEN, false};
    case 3:
        return {JB_ITEM_VALUE24, JB_REPLY_FORM_VALUE24, false};
    case 4:
        return {JB_ITEM_SETADDR, JBP_ABSOLUTE_SETPOINT, false};
    default:
        return {JB_ITEM_VALUE32, 0, true};
    }
}
