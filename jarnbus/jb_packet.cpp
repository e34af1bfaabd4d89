#include "busdevice.h"
#include "jb_bus_state.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// A line that keeps sending must not hold the bus for good. A drain ends when the line has been
// silent for one read timeout, or at the latest after these many bytes or this long; a reply must
// be whole within a few read timeouts plus the wire time of the longest reply.
constexpr int kDrainMaxBytes = 2 * JB_PAYLOAD_BUFFER_SIZE;
constexpr int kDrainMaxTimeouts = 1;
constexpr int kReplyMaxTimeouts = 2;
constexpr long kLongestReplyBits = (1 + 1 + 1 + JB_PAYLOAD_LIMIT + 2) * 10;

Clock::time_point after(long milliseconds)
{
    return Clock::now() + std::chrono::milliseconds(milliseconds);
}

Clock::time_point replyDeadline()
{
    const long wireMs = JBBusBaudrate > 0 ? kLongestReplyBits * 1000 / JBBusBaudrate + 1 : 0;
    return after(kReplyMaxTimeouts * long{readTimeoutMs} + wireMs);
}

// One byte from the line, waited for no longer than the deadline; false when none came in time.
bool readByteBefore(const JbBusState &b, Clock::time_point deadline, uint8_t *byte)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return false;
    if (left < readTimeoutMs)
        readWaitMs = static_cast<uint16_t>(left);
    const bool read = jbBDRead(b.deviceHandle, byte) != 0;
    readWaitMs = 0;
    return read;
}

// Reads and discards what the line delivers; true when it ended in silence, false when cut short.
bool drainLine(const JbBusState &b)
{
    const Clock::time_point deadline = after(kDrainMaxTimeouts * long{readTimeoutMs});
    uint8_t discarded = 0;
    for (int n = 0; n < kDrainMaxBytes; ++n) {
        if (Clock::now() >= deadline)
            return false;
        if (!readByteBefore(b, deadline, &discarded))
            return Clock::now() < deadline;
    }
    return false;
}

enum RxState : int32_t {
    WaitId = 0,
    WaitAddress = 1,
    WaitSize = 2,
    WaitPayload = 3,
    WaitCrcFirst = 4,
    WaitCrcSecond = 5,
};

// The reply id that answers a request id; -1 for an id that has no reply.
int replyIdFor(uint8_t requestCmdId)
{
    switch (requestCmdId) {
    case JBCMD_INSTANT_CMD:
        return JBCMD_INSTANT_CMD_RET;
    case JBCMD_BUFFERED_CMD:
        return JBCMD_BUFFERED_CMD_RET;
    case JBCMD_BUFFERED_RETURN_DATA:
        return JBCMD_BUFFERED_RETURN_DATA_RET;
    case JBCMD_GET_CLOCK:
        return JBCMD_GET_CLOCK_RET;
    default:
        return -1;
    }
}

// A well-formed reply still has to come from the addressed node and carry the reply id of the
// request sent: a late reply to an earlier request must not be taken as the answer to this one.
bool replyAnswersRequest(const JbBusState &b)
{
    return b.rxCmdId == replyIdFor(b.requestCmdId) && b.rxAddress == b.requestAddress;
}

// Abandons a packet that could not be sent whole: its bytes must not stay in the port's transmit
// buffer, where they would refuse every later packet.
JbStatus abandonPacket(JbBusHandle bus, const JbBusState &b)
{
    jbBDDiscardTransmit(b.deviceHandle);
    return recordStatus(bus, JB_ERR_BUSERROR);
}

} // namespace

extern "C" {

JbStatus jbWriteByte(JbBusHandle bus, uint8_t byte, uint16_t *crc)
{
    const JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    const int stored = jbBDWrite(b->deviceHandle, byte);
    if (crc)
        *crc = calcCRC16(byte, *crc);
    if (stored)
        jbDebug(bus, 3, "  sent byte %02x\n", byte);
    else
        jbDebug(bus, 3, "  sending byte %02x failed\n", byte);
    return static_cast<JbStatus>(stored);
}

JbStatus jbTransmitBuffer(JbBusHandle bus)
{
    const JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    return static_cast<JbStatus>(jbBDTransmit(b->deviceHandle));
}

JbStatus jbSendJBCMD(JbBusHandle bus, uint8_t cmdid, uint8_t address, uint8_t payloadSize, const uint8_t *payload)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    // A reply to an earlier request of this node that came too late would be taken for the answer
    // to this one: the line is drained before the request goes out. A reply from another node is
    // told apart by its address.
    if (b->lineUnsettled && address == b->requestAddress)
        b->lineUnsettled = !drainLine(*b);
    uint16_t crc = 0;
    jbDebug(bus, 2, "> %s (id=%d, addr=%d, payload=%d)\n", cmdidToStr(cmdid), cmdid, address, payloadSize);
    auto put = [bus](const char *label, uint8_t byte, uint16_t *reg) {
        jbDebug(bus, 3, "%s", label);
        return jbWriteByte(bus, byte, reg) == 1;
    };
    if (!put("ID ", cmdid, &crc))
        return abandonPacket(bus, *b);
    if ((cmdid & 4) && !put("Nparams ", payloadSize, &crc))
        return abandonPacket(bus, *b);
    if (!put("ADDR ", address, &crc))
        return abandonPacket(bus, *b);
    for (int i = 0; i < payloadSize; ++i)
        if (!put("DATA ", payload[i], &crc))
            return abandonPacket(bus, *b);
    if (!put("CRC ", static_cast<uint8_t>(crc >> 8), nullptr)
        || !put("CRC ", static_cast<uint8_t>(crc & 0xFF), nullptr))
        return abandonPacket(bus, *b);
    if (jbTransmitBuffer(bus) != 1)
        return recordStatus(bus, JB_ERR_BUSERROR);
    b->requestCmdId = cmdid;
    b->requestAddress = address;
    b->lineUnsettled = 1; // until its reply is in
    return recordStatus(bus, JB_OK);
}

JbStatus jbReceiveReturnPacket(JbBusHandle bus)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    jbDebug(bus, 3, "  Reading reply packet\n");
    const Clock::time_point deadline = replyDeadline();
    do {
        uint8_t byte = 0;
        // A reply that has not come whole by its deadline counts as not received in time; what is
        // left of it is drained before the next request to this node.
        if (!readByteBefore(*b, deadline, &byte)) {
            jbReceiveErrorHandler(bus, false);
            jbDebug(bus, 3, "  jbRawCommand RX read byte failed\n");
            return recordStatus(bus, JB_ERR_COMMUNICATION);
        }
        jbDebug(bus, 3, "  got byte %02x \n", byte);
        const JbStatus status = jbParseReturnData(bus, byte);
        if (status != JB_OK)
            return recordStatus(bus, status);
    } while (!b->rxPacketComplete);
    jbDebug(bus, 2, "< %s (id=%d, addr=%d, payload=%d)\n", cmdidToStr(b->rxCmdId), b->rxCmdId, b->rxAddress,
            b->rxPayloadSize);
    b->lineUnsettled = 0;
    if (!replyAnswersRequest(*b))
        return jbReceiveErrorHandler(bus, true);
    return recordStatus(bus, JB_OK);
}

JbStatus jbParseReturnData(JbBusHandle bus, uint8_t byte)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    b->rxPacketComplete = 0;
    switch (b->rxState) {
    case WaitId:
        b->rxCmdId = byte;
        b->rxCrc = calcCRC16(byte, b->rxCrc);
        switch (byte & 6) {
        case 0:
            b->rxPayloadSize = 0;
            b->rxState = WaitAddress;
            break;
        case 2:
            b->rxPayloadSize = 2;
            b->rxState = WaitAddress;
            break;
        case 4:
            b->rxState = WaitSize;
            break;
        default:
            return jbReceiveErrorHandler(bus, true);
        }
        break;
    case WaitSize:
        b->rxPayloadSize = byte;
        b->rxCrc = calcCRC16(byte, b->rxCrc);
        b->rxState = WaitAddress;
        break;
    case WaitAddress:
        b->rxAddress = byte;
        b->rxCrc = calcCRC16(byte, b->rxCrc);
        b->rxState = b->rxPayloadSize > b->rxCount ? WaitPayload : WaitCrcFirst;
        break;
    case WaitPayload:
        b->rxCrc = calcCRC16(byte, b->rxCrc);
        if (b->rxCount >= JB_PAYLOAD_LIMIT)
            return jbReceiveErrorHandler(bus, true);
        b->payload[b->rxCount++] = byte;
        if (b->rxCount >= b->rxPayloadSize)
            b->rxState = WaitCrcFirst;
        break;
    case WaitCrcFirst:
        b->rxCrcFirstByte = byte;
        b->rxState = WaitCrcSecond;
        break;
    case WaitCrcSecond:
        if (static_cast<uint16_t>(b->rxCrcFirstByte << 8 | byte) != b->rxCrc)
            return jbReceiveErrorHandler(bus, true);
        b->rxPacketComplete = 1;
        b->rxCount = 0;
        b->rxCrc = 0;
        b->rxState = WaitId;
        break;
    }
    return recordStatus(bus, JB_OK);
}

JbStatus jbReceiveErrorHandler(JbBusHandle bus, bool drain)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    if (drain)
        b->lineUnsettled = !drainLine(*b);
    jbResetReceiver(*b, 1);
    return recordStatus(bus, JB_ERR_COMMUNICATION);
}

void jbResetJB485variables(JbBusHandle bus)
{
    if (static_cast<unsigned long>(bus) >= JB_MAX_BUSES)
        return;
    jbResetReceiver(jbBus[bus], 0);
}

JbStatus jbFastUpdateCycle(JbBusHandle bus, uint8_t address, uint16_t w1, uint16_t w2, uint16_t *r1, uint16_t *r2)
{
    const JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    jbDebug(bus, 2, "> %s (addr=%d, w1=%d, w2=%d)\n", "JBCMD_FAST_UPDATE_CYCLE", address, w1, w2);
    uint8_t request[7] = {JBCMD_FAST_UPDATE_CYCLE,
                          address,
                          static_cast<uint8_t>(w1 & 0xFF),
                          static_cast<uint8_t>(w1 >> 8),
                          static_cast<uint8_t>(w2 & 0xFF),
                          static_cast<uint8_t>(w2 >> 8),
                          0};
    request[6] = calcCRC8Buf(request, 6, 0x52);
    for (uint8_t byte : request)
        if (jbWriteByte(bus, byte, nullptr) != 1)
            return abandonPacket(bus, *b);
    jbTransmitBuffer(bus);
    jbDebug(bus, 3, "  Reading reply packet\n");
    // Its six bytes come by the same deadline as any reply, however slowly the line trickles.
    const Clock::time_point deadline = replyDeadline();
    uint8_t reply[6];
    for (uint8_t &byte : reply)
        if (!readByteBefore(*b, deadline, &byte))
            return recordStatus(bus, JB_ERR_DATALENGTH | JB_ERR_BUSERROR);
    if (calcCRC8Buf(reply, 5, 0x52) != reply[5] || reply[0] != JBCMD_FAST_UPDATE_CYCLE_RET)
        return recordStatus(bus, JB_ERR_COMMUNICATION);
    const uint16_t v1 = static_cast<uint16_t>(reply[1] | reply[2] << 8);
    const uint16_t v2 = static_cast<uint16_t>(reply[3] | reply[4] << 8);
    if (r1)
        *r1 = v1;
    if (r2)
        *r2 = v2;
    jbDebug(bus, 2, "< %s (id=%d, r1=%d, r2=%d)\n", "JBCMD_FAST_UPDATE_CYCLE_RET", reply[0], v1, v2);
    return recordStatus(bus, JB_OK);
}

} // extern "C"
