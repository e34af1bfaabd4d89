/*
 * Builds command packets item by item in a bus record's payload buffer, sends them, and decodes
 * the reply's values from that same buffer. Appends pack items at queueWritePos;
 * jbTransmitReceiveCommandQueue sends them, rewinds both positions and receives the reply; each
 * decode then advances returnReadPos. The order is therefore append, execute, decode, and the
 * values must be fetched before the next append overwrites them. The parameter functions run whole
 * exchanges this way and OR the step statuses, so an early failure survives later successes.
 */
#include "jb_bus_state.h"

namespace {

// Bytes of a queued item by type, and of a return value by the top two bits of its first byte.
constexpr int itemSize[3] = {4, 3, 2};
// The two tag bits leave 30, 22, 14 and 6 bits for the value, in this order.
constexpr int returnSize[4] = {4, 3, 2, 1};

// Flips the sign bit and subtracts it again. With 14 bits, 0x3FFF becomes 0x1FFF - 0x2000 = -1,
// while 5 becomes 0x2005 - 0x2000 = 5. Bits above the given width must already be masked off.
int32_t signExtend(uint32_t value, int bits)
{
    const uint32_t sign = 1u << (bits - 1);
    return static_cast<int32_t>((value ^ sign) - sign);
}

// Decodes `count` return values into one variable and stores the last; the OR of the decodes.
JbStatus decodeLastOf(JbBusHandle bus, int count, int *value)
{
    if (!jbOpenRecord(bus))
        return JB_ERR_NODEVICE;
    // A decode that finds no bytes left stores 0 here, so a short reply yields 0 with an error,
    // not the value decoded before it.
    int32_t last = 0;
    JbStatus status = 0;
    for (int i = 0; i < count; ++i)
        status |= jbGetQueuedJBCommandReturnValue(bus, &last);
    if (value)
        *value = last;
    return recordStatus(bus, status);
}

struct ParamRead
{
    int16_t param;
    int *value;
};

// Reads parameters in one packet: append every read, execute once, decode in the same order.
template<size_t N>
JbStatus readParameters(JbBusHandle bus, uint8_t address, const ParamRead (&reads)[N])
{
    // The queue should be empty at this point: items appended earlier would travel first in the
    // packet, and their return values would be decoded as the first parameter's.
    JbStatus status = 0;
    for (const ParamRead &r : reads)
        status |= jbAppendGetParamCommandToQueue(bus, r.param);
    // Runs even after a failed append, because the transmit is what drops an overflowed queue.
    status |= jbExecuteCommandQueue(bus, address);
    for (const ParamRead &r : reads)
        status |= jbGetQueuedGetParamReturnValue(bus, r.value);
    return recordStatus(bus, status);
}

} // namespace

extern "C" {

// Packs one item, high byte first, with its type in the top two bits of the first byte. Value bits
// that do not fit beside the type (above 30, 22 or 14 bits) are cut off without an error.
JbStatus jbAppendJBCommandToQueue(JbBusHandle bus, int type, uint32_t value)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    // The type indexes itemSize below, so it has to be checked first.
    if (type < JB_ITEM_VALUE32 || type > JB_ITEM_SETADDR)
        return recordStatus(bus, JB_ERR_INVALIDPARAMETER);
    // An item that ends exactly at the limit still fits. One that does not is left out whole and
    // the position stays, so a shorter item may be accepted after it; the flag makes the transmit
    // drop the entire queue instead of sending it with a gap.
    if (b->queueWritePos + itemSize[type] > JB_PAYLOAD_LIMIT) {
        b->queueOverflow = 1;
        return recordStatus(bus, JB_ERR_DATALENGTH);
    }
    uint8_t *out = b->payload + b->queueWritePos;
    switch (type) {
    case JB_ITEM_VALUE32:
        out[0] = static_cast<uint8_t>((value >> 24) & 0x3F);
        out[1] = static_cast<uint8_t>(value >> 16);
        out[2] = static_cast<uint8_t>(value >> 8);
        out[3] = static_cast<uint8_t>(value);
        break;
    case JB_ITEM_VALUE24:
        // A value of 5 becomes 40 00 05, and -1 becomes 7F FF FF.
        out[0] = static_cast<uint8_t>(((value >> 16) & 0x3F) | 0x40);
        out[1] = static_cast<uint8_t>(value >> 8);
        out[2] = static_cast<uint8_t>(value);
        break;
    case JB_ITEM_SETADDR:
        // Address 0x1234 becomes 0x9234, sent as 92 34.
        out[0] = static_cast<uint8_t>(((value & 0x3FFF) | 0x8000) >> 8);
        out[1] = static_cast<uint8_t>(value);
        break;
    }
    b->queueWritePos = static_cast<int16_t>(b->queueWritePos + itemSize[type]);
    return recordStatus(bus, JB_OK);
}

JbStatus jbTransmitReceiveCommandQueue(JbBusHandle bus, uint8_t address, uint8_t cmdid)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    if (b->queueOverflow) {
        // The overflow was reported by the append; the queue is dropped unsent, and with it the
        // previous reply: the buffer now holds unsent items, not return values.
        jbResetReceiver(*b, 0);
        // JB_OK does not mean here that a packet went out; callers have to keep the status of
        // their appends.
        return recordStatus(bus, JB_OK);
    }
    const JbStatus sent = jbSendJBCMD(bus, cmdid, address, static_cast<uint8_t>(b->queueWritePos), b->payload);
    if (sent != JB_OK) {
        // Nothing of this queue may travel with a later packet, possibly to another node, and the
        // queued bytes are not return values.
        jbResetReceiver(*b, 0);
        return recordStatus(bus, sent);
    }
    // Rewound before the receive, so that even when no reply arrives the next append starts a new
    // queue at the front of the buffer.
    b->queueWritePos = 0;
    b->returnReadPos = 0;
    const JbStatus received = jbReceiveReturnPacket(bus);
    if (received != JB_OK)
        return recordStatus(bus, received);
    b->queueOverflow = 0;
    return recordStatus(bus, JB_OK);
}

JbStatus jbExecuteCommandQueue(JbBusHandle bus, uint8_t address)
{
    return recordStatus(bus, jbTransmitReceiveCommandQueue(bus, address, JBCMD_INSTANT_CMD));
}

// Differs from jbExecuteCommandQueue only in the command id; the queue is used up in the same way.
JbStatus jbUploadCommandQueueToDeviceBuffer(JbBusHandle bus, uint8_t address)
{
    return recordStatus(bus, jbTransmitReceiveCommandQueue(bus, address, JBCMD_BUFFERED_CMD));
}

JbStatus jbBytesReceived(JbBusHandle bus, int *bytes)
{
    const JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    // Decoding a cut-off value moves the read position past the end, so the result can be
    // negative: 5 bytes received and two 4-byte values decoded give 5 - 8 = -3.
    if (bytes)
        *bytes = b->rxPayloadSize - b->returnReadPos;
    return recordStatus(bus, JB_OK);
}

JbStatus jbGetQueuedJBCommandReturnValue(JbBusHandle bus, int32_t *value)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    // The read position stays put, so further calls keep reporting the end of the reply.
    if (b->returnReadPos >= b->rxPayloadSize) {
        jbDebug(bus, 4, "Packet receive error, return data coudn't be parsed\n");
        if (value)
            *value = 0;
        return recordStatus(bus, JB_ERR_DATALENGTH);
    }
    // Only the first byte is checked against the reply's size: a value cut off by the end of the
    // payload takes its last bytes from the buffer beyond it, and the next decode reports the end.
    const uint8_t *in = b->payload + b->returnReadPos;
    const int kind = in[0] >> 6;
    b->returnReadPos = static_cast<int16_t>(b->returnReadPos + returnSize[kind]);
    int32_t decoded = 0;
    switch (kind) {
    case 2:
        // The bytes BF FE have kind 2 and the 14-bit value 0x3FFE, which decodes to -2.
        decoded = signExtend(static_cast<uint32_t>((in[0] & 0x3F) << 8 | in[1]), 14);
        jbDebug(bus, 4, "RET16B: %d\n", decoded);
        break;
    case 1:
        decoded = signExtend(static_cast<uint32_t>((in[0] & 0x3F) << 16 | in[1] << 8 | in[2]), 22);
        jbDebug(bus, 4, "RET24B: %d\n", decoded);
        break;
    case 0:
        decoded = signExtend(static_cast<uint32_t>((in[0] & 0x3F) << 24 | in[1] << 16 | in[2] << 8 | in[3]), 30);
        jbDebug(bus, 4, "RET32B: %d\n", decoded);
        break;
    case 3:
        decoded = signExtend(in[0] & 0x3Fu, 6);
        jbDebug(bus, 4, "RET_OTHER: %d\n", decoded);
        break;
    }
    if (value)
        *value = decoded;
    return recordStatus(bus, JB_OK);
}

// Widens a 16-bit item to the 32-bit layout: the two type bits move to the top and the 14-bit
// value is sign-extended to 30 bits. 0xBFFF becomes 0xBFFFFFFF, and 0x8005 becomes 0x80000005.
uint32_t jbConvertToPayloadRet32_16(uint32_t item)
{
    const uint32_t topBits = (item >> 14) & 0x3;
    const uint32_t value = static_cast<uint32_t>(signExtend(item & 0x3FFF, 14)) & 0x3FFFFFFF;
    return topBits << 30 | value;
}

// Queues four items of 2 + 3 + 2 + 3 = 10 bytes. Their four return values have to be taken
// together by jbGetQueuedGetParamReturnValue, which keeps the last.
JbStatus jbAppendGetParamCommandToQueue(JbBusHandle bus, int16_t param)
{
    JbStatus status = jbAppendJBCommandToQueue(bus, JB_ITEM_SETADDR, JBP_REPLY_PARAM_LEN);
    status |= jbAppendJBCommandToQueue(bus, JB_ITEM_VALUE24, 0);
    status |= jbAppendJBCommandToQueue(bus, JB_ITEM_SETADDR, JBP_REPLY_PARAM_ADDR);
    status |= jbAppendJBCommandToQueue(bus, JB_ITEM_VALUE24, static_cast<uint32_t>(int32_t{param}));
    return recordStatus(bus, status);
}

JbStatus jbGetQueuedGetParamReturnValue(JbBusHandle bus, int *value)
{
    return decodeLastOf(bus, 4, value);
}

JbStatus jbAppendSetParamCommandToQueue(JbBusHandle bus, int16_t param, uint32_t value)
{
    JbStatus status = jbAppendJBCommandToQueue(bus, JB_ITEM_SETADDR, static_cast<uint32_t>(int32_t{param}));
    status |= jbAppendJBCommandToQueue(bus, JB_ITEM_VALUE32, value);
    return recordStatus(bus, status);
}

// The count matches the two items of jbAppendSetParamCommandToQueue; changing one without the
// other would shift all later decodes.
JbStatus jbGetQueuedSetParamReturnValue(JbBusHandle bus, int *value)
{
    return decodeLastOf(bus, 2, value);
}

JbStatus jbRead1Parameter(JbBusHandle bus, uint8_t address, int16_t param, int *value)
{
    return readParameters(bus, address, {ParamRead{param, value}});
}

JbStatus jbRead2Parameters(JbBusHandle bus, uint8_t address, int16_t param1, int *value1, int16_t param2, int *value2)
{
    return readParameters(bus, address, {ParamRead{param1, value1}, ParamRead{param2, value2}});
}

JbStatus jbRead3Parameters(JbBusHandle bus, uint8_t address, int16_t param1, int *value1, int16_t param2, int *value2,
                           int16_t param3, int *value3)
{
    return readParameters(bus, address,
                          {ParamRead{param1, value1}, ParamRead{param2, value2}, ParamRead{param3, value3}});
}

JbStatus jbSetParameter(JbBusHandle bus, uint8_t address, int16_t param, uint32_t value)
{
    JbStatus status = jbAppendSetParamCommandToQueue(bus, param, value);
    status |= jbExecuteCommandQueue(bus, address);
    // The value is not wanted, but decoding it still reports a reply that is too short.
    status |= jbGetQueuedSetParamReturnValue(bus, nullptr);
    return recordStatus(bus, status);
}

// Bypasses the queue, yet its reply lands in the buffer the queue is built in, so call it between
// exchanges, not between an append and its execute.
JbStatus jbGetBufferClock(JbBusHandle bus, uint8_t address, uint16_t *clock)
{
    const JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    JbStatus status = jbSendJBCMD(bus, JBCMD_GET_CLOCK, address, 0, nullptr);
    if (status == JB_OK)
        status = jbReceiveReturnPacket(bus);
    if (status != JB_OK)
        return recordStatus(bus, status);
    // Low byte first, unlike the queue items: 34 12 gives 0x1234.
    if (clock)
        *clock = static_cast<uint16_t>(b->payload[0] | b->payload[1] << 8);
    return recordStatus(bus, JB_OK);
}

} // extern "C"
