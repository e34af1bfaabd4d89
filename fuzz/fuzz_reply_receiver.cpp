// Fuzzes the reply receiver, the return-value decoder and the fast update exchange with arbitrary
// bytes on the line.
//
// Input: one byte whose low four bits give the number of parameter reads queued for the second
// exchange (13 and more overflow the queue), then the line's bytes for each exchange in turn
// (scripted_line.h): a single read, a queued execute with every return value decoded, a buffer
// clock request, a buffered upload of one write and a fast update.
#include <cstdio>
#include <cstdlib>

#include "jb_bus_state.h"
#include "scripted_line.h"

namespace {

// Between calls the receiver waits for a packet's first byte and the queue stays within the
// payload limit; anything else would carry the rest of one exchange into the next.
void checkBetweenCalls(JbBusHandle bus)
{
    const JbBusState &b = jbBus[bus];
    if (b.rxState != 0 || b.queueWritePos < 0 || b.queueWritePos > JB_PAYLOAD_LIMIT)
        abort();
}

// Takes every return value of the reply. A reply carries at most one per payload byte; a value cut
// off by the payload's end takes up to three bytes beyond it, which must still lie in the buffer.
void decodeAll(JbBusHandle bus)
{
    int left = 0;
    jbBytesReceived(bus, &left);
    if (left < -3 || left > JB_PAYLOAD_LIMIT)
        abort();
    int32_t value = 0;
    int decoded = 0;
    while (jbGetQueuedJBCommandReturnValue(bus, &value) == JB_OK)
        if (++decoded > JB_PAYLOAD_LIMIT)
            abort();
    if (jbBus[bus].returnReadPos > JB_PAYLOAD_LIMIT + 3)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The decoded values and byte traces are formatted too, at the most detailed level.
    static FILE *debugSink = [] {
        FILE *sink = fopen("/dev/null", "w");
        jbSetDebugOutput(4, sink);
        return sink;
    }();
    (void)debugSink;

    if (size < 1)
        return 0;
    const int reads = data[0] & 0x0F;
    ScriptedLine::load(data + 1, size - 1);
    const JbBusHandle bus = ScriptedLine::openBus();
    if (bus < 0)
        abort();
    jbResetJB485variables(bus);
    resetCumulativeStatus(bus);

    ScriptedLine::nextExchange();
    int value = 0;
    jbRead1Parameter(bus, 1, 202, &value);
    checkBetweenCalls(bus);

    ScriptedLine::nextExchange();
    for (int i = 0; i < reads; ++i)
        jbAppendGetParamCommandToQueue(bus, static_cast<int16_t>(0x4000 | (200 + i)));
    jbExecuteCommandQueue(bus, 1);
    for (int i = 0; i < reads; ++i)
        jbGetQueuedGetParamReturnValue(bus, &value);
    decodeAll(bus);
    checkBetweenCalls(bus);

    ScriptedLine::nextExchange();
    uint16_t clock = 0;
    jbGetBufferClock(bus, 1, &clock);
    checkBetweenCalls(bus);

    ScriptedLine::nextExchange();
    jbAppendSetParamCommandToQueue(bus, 552, 0);
    jbUploadCommandQueueToDeviceBuffer(bus, 1);
    jbGetQueuedSetParamReturnValue(bus, &value);
    decodeAll(bus);
    checkBetweenCalls(bus);

    ScriptedLine::nextExchange();
    uint16_t r1 = 0;
    uint16_t r2 = 0;
    jbFastUpdateCycle(bus, 1, 0x1234, 0xFEDC, &r1, &r2);
    checkBetweenCalls(bus);

    jbCloseBus(bus);
    return 0;
}
