/*
 * Plays a loaded byte array back as a port's replies: nextExchange picks a window in the array and
 * lineRead hands it out one byte per call. The positions are file-wide, so load must come first
 * and the line stays silent until nextExchange runs.
 */
#include "scripted_line.h"

namespace {

const uint8_t *input = nullptr;
size_t inputSize = 0;
size_t inputPos = 0;    // start of the next exchange's length byte
size_t exchangePos = 0; // next byte the line delivers
size_t exchangeEnd = 0;

JbPortHandle lineOpen(const char *, int, uint8_t *ok)
{
    *ok = 1;
    return 1;
}

int lineClose(JbPortHandle)
{
    return 0;
}

int lineRead(JbPortHandle, uint8_t *buffer, int count)
{
    if (count < 1 || exchangePos >= exchangeEnd)
        return 0;
    *buffer = input[exchangePos++];
    return 1;
}

int lineWrite(JbPortHandle, const uint8_t *, int count)
{
    return count;
}

} // namespace

namespace ScriptedLine {

void load(const uint8_t *data, size_t size)
{
    input = data;
    inputSize = size;
    inputPos = exchangePos = exchangeEnd = 0;
}

void nextExchange()
{
    if (inputPos >= inputSize) {
        exchangePos = exchangeEnd = inputSize;
        return;
    }
    const size_t length = input[inputPos];
    exchangePos = inputPos + 1;
    // The last exchange is cut at the input's end: with 5 bytes loaded and length byte 9 at
    // position 2, the window is 3 to 5.
    exchangeEnd = exchangePos + length < inputSize ? exchangePos + length : inputSize;
    inputPos = exchangeEnd;
}

JbBusHandle openBus()
{
    return jbOpenBusWithCallbacks("fuzzline", lineOpen, lineClose, lineRead, lineWrite);
}

} // namespace ScriptedLine
