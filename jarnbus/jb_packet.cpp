#include "busdevice.h"
#include "jb_bus_state.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// A line that keeps sending must not hold the bus for good. A reply must be whole within two read
// timeouts plus the wire time of the longest reply, a drain after it included; a drain ends when
// the line has been silent for one read timeout, or at the latest after these many bytes or one read
// timeout. Settling a node before a request takes at most one read timeout and that wire time, and as
// many bytes as a drain. So one exchange takes at most three read timeouts and twice the wire time.
constexpr int kDrainMaxBytes = 2 * JB_PAYLOAD_BUFFER_SIZE;
constexpr int kReplyMaxTimeouts = 2;
constexpr long kLongestReplyBits = (1 + 1 + 1 + JB_PAYLOAD_LIMIT + 2) * 10;
constexpr int kFastUpdateReplySize = 6;

Clock::time_point after(long milliseconds)
{
    return Clock::now() + std::chrono::milliseconds(milliseconds);
}

long longestReplyWireMs()
{
    return JBBusBaudrate > 0 ? kLongestReplyBits * 1000 / JBBusBaudrate + 1 : 0;
}

Clock::time_point replyDeadline()
{
    return after(kReplyMaxTimeouts * long{readTimeoutMs} + longestReplyWireMs());
}

Clock::time_point settleDeadline()
{
    return after(long{readTimeoutMs} + longestReplyWireMs());
}

// The library's millisecond clock for the lifetimes of owed replies; it wraps around after 49 days,
// which the ledger's comparisons allow for.
uint32_t clockMs()
{
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// A request sent now is owed its reply until then: a reply later than that is beyond what the
// library tolerates.
uint32_t owedUntilMs()
{
    return clockMs()
           + static_cast<uint32_t>(JB_OWED_REPLY_LIFETIME_TIMEOUTS * long{readTimeoutMs} + longestReplyWireMs());
}

void owe(JbBusState &b, uint8_t node, uint8_t kind)
{
    oweReply(b.owed, node, kind, owedUntilMs());
}

// One byte from the line, waited for no longer than the deadline; false when none came in time.
bool readByteBefore(const JbBusState &b, Clock::time_point deadline, uint8_t *byte)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return false;
    readWaitMs = static_cast<uint16_t>(std::min<long long>(left, UINT16_MAX));
    const bool read = jbBDRead(b.deviceHandle, byte) != 0;
    readWaitMs = 0;
    return read;
}

// One byte from the line, waited for through silence until the deadline. A port that tells at once
// that it has nothing (a closed connection, a link with nothing on its way) will have nothing later
// either: the wait ends there.
bool awaitByteBefore(const JbBusState &b, Clock::time_point deadline, uint8_t *byte)
{
    for (;;) {
        const Clock::time_point asked = Clock::now();
        if (readByteBefore(b, deadline, byte))
            return true;
        if (Clock::now() >= deadline || Clock::now() - asked < std::chrono::milliseconds(1))
            return false;
    }
}

// Reads and discards what the line delivers until it falls silent, until `until` at the latest.
void drainLine(const JbBusState &b, Clock::time_point until)
{
    uint8_t discarded = 0;
    for (int n = 0; n < kDrainMaxBytes && readByteBefore(b, until, &discarded); ++n) {}
}

// The receive error path: drains the line until `drainUntil` at the latest (now: no drain), and
// resets the receiver and the queue.
JbStatus failReceive(JbBusHandle bus, JbBusState &b, Clock::time_point drainUntil)
{
    drainLine(b, drainUntil);
    jbResetReceiver(b, 1);
    return recordStatus(bus, JB_ERR_COMMUNICATION);
}

// A drain in a receive lasts one read timeout at most, and no longer than the reply's deadline.
Clock::time_point drainWithin(Clock::time_point deadline)
{
    return std::min(after(readTimeoutMs), deadline);
}

enum RxState : int32_t {
    WaitId = 0,
    WaitAddress = 1,
    WaitSize = 2,
    WaitPayload = 3,
    WaitCrcFirst = 4,
    WaitCrcSecond = 5,
};

enum class Frame { Partial, Whole, Malformed };

// The reply state machine: one byte of a packet into the bus's receiver.
Frame frameByte(JbBusState &b, uint8_t byte)
{
    b.rxPacketComplete = 0;
    switch (b.rxState) {
    case WaitId:
        b.rxCmdId = byte;
        b.rxCrc = calcCRC16(byte, b.rxCrc);
        switch (byte & 6) {
        case 0:
            b.rxPayloadSize = 0;
            b.rxState = WaitAddress;
            break;
        case 2:
            b.rxPayloadSize = 2;
            b.rxState = WaitAddress;
            break;
        case 4:
            b.rxState = WaitSize;
            break;
        default:
            return Frame::Malformed;
        }
        break;
    case WaitSize:
        b.rxPayloadSize = byte;
        b.rxCrc = calcCRC16(byte, b.rxCrc);
        b.rxState = WaitAddress;
        break;
    case WaitAddress:
        b.rxAddress = byte;
        b.rxCrc = calcCRC16(byte, b.rxCrc);
        b.rxState = b.rxPayloadSize > b.rxCount ? WaitPayload : WaitCrcFirst;
        break;
    case WaitPayload:
        b.rxCrc = calcCRC16(byte, b.rxCrc);
        if (b.rxCount >= JB_PAYLOAD_LIMIT)
            return Frame::Malformed;
        b.payload[b.rxCount++] = byte;
        if (b.rxCount >= b.rxPayloadSize)
            b.rxState = WaitCrcFirst;
        break;
    case WaitCrcFirst:
        b.rxCrcFirstByte = byte;
        b.rxState = WaitCrcSecond;
        break;
    case WaitCrcSecond:
        if (static_cast<uint16_t>(b.rxCrcFirstByte << 8 | byte) != b.rxCrc)
            return Frame::Malformed;
        b.rxPacketComplete = 1;
        b.rxCount = 0;
        b.rxCrc = 0;
        b.rxState = WaitId;
        return Frame::Whole;
    }
    return Frame::Partial;
}

void traceReply(JbBusHandle bus, const JbBusState &b)
{
    jbDebug(bus, 2, "< %s (id=%d, addr=%d, payload=%d)\n", cmdidToStr(b.rxCmdId), b.rxCmdId, b.rxAddress,
            b.rxPayloadSize);
}

// The kind of the whole packet in the receiver.
uint8_t packetKind(const JbBusState &b)
{
    return replyKindOf(b.rxCmdId, b.rxPayloadSize);
}

bool isFastUpdateReply(const uint8_t (&reply)[kFastUpdateReplySize])
{
    return reply[0] == JBCMD_FAST_UPDATE_CYCLE_RET && calcCRC8Buf(reply, 5, 0x52) == reply[5];
}

// A byte that opens a fast update reply some node may still send, where a packet would begin.
bool opensOwedFastUpdate(const JbBusState &b, uint8_t byte)
{
    return byte == JBCMD_FAST_UPDATE_CYCLE_RET && b.rxState == WaitId && firstNodeOwing(b.owed, kFastUpdateReply) >= 0;
}

// Reads the rest of a fast update reply whose first byte has come; false when the line fell silent.
bool readFastUpdateRest(const JbBusState &b, Clock::time_point deadline, uint8_t (&reply)[kFastUpdateReplySize])
{
    for (int i = 1; i < kFastUpdateReplySize; ++i)
        if (!readByteBefore(b, deadline, &reply[i]))
            return false;
    return true;
}

// A late fast update reply names no node: it settles a node's requests only where it is the one
// node owed such a reply.
void takeLateFastUpdate(JbBusState &b)
{
    if (nodesOwing(b.owed, kFastUpdateReply) == 1)
        takeReply(b.owed, static_cast<uint8_t>(firstNodeOwing(b.owed, kFastUpdateReply)), kFastUpdateReply);
}

// Abandons a packet that could not be sent whole: its bytes must not stay in the port's transmit
// buffer, where they would refuse every later packet.
JbStatus abandonPacket(const JbBusState &b)
{
    jbBDDiscardTransmit(b.deviceHandle);
    return JB_ERR_BUSERROR;
}

// Frames and transmits one packet; JB_OK, or JB_ERR_BUSERROR when it could not go out whole.
JbStatus writePacket(JbBusHandle bus, const JbBusState &b, uint8_t cmdid, uint8_t address, uint8_t payloadSize,
                     const uint8_t *payload)
{
    uint16_t crc = 0;
    jbDebug(bus, 2, "> %s (id=%d, addr=%d, payload=%d)\n", cmdidToStr(cmdid), cmdid, address, payloadSize);
    auto put = [bus](const char *label, uint8_t byte, uint16_t *reg) {
        jbDebug(bus, 3, "%s", label);
        return jbWriteByte(bus, byte, reg) == 1;
    };
    if (!put("ID ", cmdid, &crc))
        return abandonPacket(b);
    if ((cmdid & 4) && !put("Nparams ", payloadSize, &crc))
        return abandonPacket(b);
    if (!put("ADDR ", address, &crc))
        return abandonPacket(b);
    for (int i = 0; i < payloadSize; ++i)
        if (!put("DATA ", payload[i], &crc))
            return abandonPacket(b);
    if (!put("CRC ", static_cast<uint8_t>(crc >> 8), nullptr)
        || !put("CRC ", static_cast<uint8_t>(crc & 0xFF), nullptr))
        return abandonPacket(b);
    return jbTransmitBuffer(bus) == 1 ? JB_OK : JB_ERR_BUSERROR;
}

// Takes one byte of late traffic (replies to requests whose exchanges gave up, noise) into the
// ledger: a whole reply settles what its node owed before it. A fast update reply, which names no
// node, is read whole with `readByte`. Returns how many bytes it took.
template<class ReadByte>
int takeLateByte(JbBusHandle bus, JbBusState &b, uint8_t byte, ReadByte readByte)
{
    if (opensOwedFastUpdate(b, byte)) {
        uint8_t fastUpdate[kFastUpdateReplySize] = {byte};
        bool whole = true;
        for (int i = 1; whole && i < kFastUpdateReplySize; ++i)
            whole = readByte(&fastUpdate[i]);
        if (whole && isFastUpdateReply(fastUpdate))
            takeLateFastUpdate(b);
        return kFastUpdateReplySize;
    }
    switch (frameByte(b, byte)) {
    case Frame::Whole:
        traceReply(bus, b);
        takeReply(b.owed, b.rxAddress, packetKind(b));
        break;
    case Frame::Malformed:
        jbResetFrame(b);
        break;
    case Frame::Partial:
        break;
    }
    return 1;
}

// Before a request goes out, what the line holds came before it: every whole reply in it settles
// what its node owed, before the port drops the rest with its waiting input. Then the owed replies
// whose lifetime has ended are owed no more. Nothing is read when no reply is owed.
void takeArrivedInput(JbBusHandle bus, JbBusState &b)
{
    if (b.owed.owingNodes == 0)
        return;
    readArrivedOnly = 1;
    auto readArrived = [&b](uint8_t *byte) { return jbBDRead(b.deviceHandle, byte) != 0; };
    uint8_t byte = 0;
    for (int n = 0; n < kDrainMaxBytes && readArrived(&byte);)
        n += takeLateByte(bus, b, byte, readArrived);
    readArrivedOnly = 0;
    jbResetFrame(b);
    lapseOwed(b.owed, clockMs());
}

// The request that settles a node: one whose reply no late reply of the node can be taken for, so
// that its reply settles every request the node had before it. That is the command packet without
// sub-commands, which every node that answers commands answers, with a reply of a kind of its own;
// where the node already owes such a reply (an earlier settling went unanswered), the buffer clock
// request, when the node has answered one and owes none.
uint8_t settlingRequest(const OwedLedger &owed, uint8_t node)
{
    if (owesReply(owed, node, kEmptyCommandReply) && hasAnswered(owed, node, kClockReply)
        && !owesReply(owed, node, kClockReply))
        return JBCMD_GET_CLOCK;
    return JBCMD_INSTANT_CMD;
}

// A node that may still send a reply of the kind a request waits for: that reply would be taken for
// the request's answer. First a request whose reply settles the node goes out, and the line is read,
// packet by packet, until the node owes no reply of the kind or that reply's deadline passes; noise
// and the rest of replies cut short are passed over. JB_OK when the node owes no reply of the kind
// any more. A node that leaves the buffer clock request unanswered is not settled with it again
// until it answers one.
JbStatus settleNode(JbBusHandle bus, JbBusState &b, uint8_t node, uint8_t requestKind)
{
    const uint8_t settling = settlingRequest(b.owed, node);
    if (writePacket(bus, b, settling, node, 0, nullptr) != JB_OK)
        return JB_ERR_BUSERROR;
    owe(b, node, replyKindFor(settling, 0));
    const Clock::time_point deadline = settleDeadline();
    auto readByte = [&b, deadline](uint8_t *byte) { return readByteBefore(b, deadline, byte); };
    uint8_t byte = 0;
    for (int n = 0; n < kDrainMaxBytes && owesReply(b.owed, node, requestKind) && awaitByteBefore(b, deadline, &byte);)
        n += takeLateByte(bus, b, byte, readByte);
    jbResetFrame(b);
    if (!owesReply(b.owed, node, requestKind))
        return JB_OK;
    if (settling == JBCMD_GET_CLOCK && owesReply(b.owed, node, kClockReply))
        forgetAnswer(b.owed, node, kClockReply);
    return JB_ERR_COMMUNICATION;
}

// Reads one whole packet that begins with `first` and takes it as a late reply; JB_OK when it was
// one, else the status of a fast update whose reply did not come as it should.
JbStatus skipLatePacket(JbBusState &b, Clock::time_point deadline, uint8_t first)
{
    uint8_t byte = first;
    for (;;) {
        const Frame frame = frameByte(b, byte);
        if (frame == Frame::Malformed) {
            jbResetFrame(b);
            return JB_ERR_COMMUNICATION;
        }
        if (frame == Frame::Whole)
            return takeReply(b.owed, b.rxAddress, packetKind(b)) == Taken::NotOwed ? JB_ERR_COMMUNICATION : JB_OK;
        if (!readByteBefore(b, deadline, &byte)) {
            jbResetFrame(b);
            return JB_ERR_DATALENGTH | JB_ERR_BUSERROR;
        }
    }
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
    const uint8_t kind = replyKindFor(cmdid, payloadSize);
    uint8_t queued[JB_TX_BUFFER_SIZE];
    if (b->owed.owingNodes != 0) {
        // What the line delivers before the request passes through the payload buffer, which may
        // hold this packet's payload. A payload larger than the copy could not go out anyway: the
        // transmit buffer refuses the packet before its end.
        if (payloadSize)
            std::memcpy(queued, payload, std::min<size_t>(payloadSize, sizeof queued));
        payload = queued;
        takeArrivedInput(bus, *b);
    }
    if (kind && owesReply(b->owed, address, kind)) {
        const JbStatus settled = settleNode(bus, *b, address, kind);
        if (settled != JB_OK)
            return recordStatus(bus, settled);
    }
    const JbStatus sent = writePacket(bus, *b, cmdid, address, payloadSize, payload);
    if (sent != JB_OK)
        return recordStatus(bus, sent);
    b->requestAddress = address;
    if (kind)
        owe(*b, address, kind);
    return recordStatus(bus, JB_OK);
}

JbStatus jbReceiveReturnPacket(JbBusHandle bus)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    jbDebug(bus, 3, "  Reading reply packet\n");
    const Clock::time_point deadline = replyDeadline();
    for (;;) {
        do {
            uint8_t byte = 0;
            // A reply that has not come whole by its deadline counts as not received in time; the
            // node still owes it, and is settled before its next request.
            if (!readByteBefore(*b, deadline, &byte)) {
                failReceive(bus, *b, Clock::now());
                jbDebug(bus, 3, "  jbRawCommand RX read byte failed\n");
                return recordStatus(bus, JB_ERR_COMMUNICATION);
            }
            jbDebug(bus, 3, "  got byte %02x \n", byte);
            if (opensOwedFastUpdate(*b, byte)) {
                uint8_t fastUpdate[kFastUpdateReplySize] = {byte};
                if (!readFastUpdateRest(*b, deadline, fastUpdate) || !isFastUpdateReply(fastUpdate))
                    return failReceive(bus, *b, drainWithin(deadline));
                takeLateFastUpdate(*b);
                continue;
            }
            if (frameByte(*b, byte) == Frame::Malformed)
                return failReceive(bus, *b, drainWithin(deadline));
            recordStatus(bus, JB_OK);
        } while (!b->rxPacketComplete);
        traceReply(bus, *b);
        // Only a reply that no earlier request of its node may be owed answers the request sent; a
        // late reply to an earlier request is passed over, a packet nobody is owed ends the receive.
        const Taken taken = takeReply(b->owed, b->rxAddress, packetKind(*b));
        if (taken == Taken::NotOwed)
            return failReceive(bus, *b, drainWithin(deadline));
        if (taken == Taken::Latest && b->rxAddress == b->requestAddress)
            return recordStatus(bus, JB_OK);
    }
}

JbStatus jbParseReturnData(JbBusHandle bus, uint8_t byte)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    if (frameByte(*b, byte) == Frame::Malformed)
        return failReceive(bus, *b, after(readTimeoutMs));
    return recordStatus(bus, JB_OK);
}

JbStatus jbReceiveErrorHandler(JbBusHandle bus, bool drain)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    return failReceive(bus, *b, drain ? after(readTimeoutMs) : Clock::now());
}

void jbResetJB485variables(JbBusHandle bus)
{
    if (static_cast<unsigned long>(bus) >= JB_MAX_BUSES)
        return;
    jbResetReceiver(jbBus[bus], 0);
}

JbStatus jbFastUpdateCycle(JbBusHandle bus, uint8_t address, uint16_t w1, uint16_t w2, uint16_t *r1, uint16_t *r2)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    // A fast update reply names no node: none may be owed anywhere when this one goes out.
    takeArrivedInput(bus, *b);
    if (const int owing = firstNodeOwing(b->owed, kFastUpdateReply); owing >= 0) {
        const JbStatus settled = settleNode(bus, *b, static_cast<uint8_t>(owing), kFastUpdateReply);
        if (settled != JB_OK || firstNodeOwing(b->owed, kFastUpdateReply) >= 0)
            return recordStatus(bus, settled != JB_OK ? settled : JB_ERR_COMMUNICATION);
    }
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
            return recordStatus(bus, abandonPacket(*b));
    jbTransmitBuffer(bus);
    // Late replies of requests before this one (whole packets the nodes still owe) are passed over.
    const bool lateRepliesPossible = b->owed.owingNodes != 0;
    owe(*b, address, kFastUpdateReply);
    jbDebug(bus, 3, "  Reading reply packet\n");
    // Its six bytes come by the same deadline as any reply, however slowly the line trickles.
    const Clock::time_point deadline = replyDeadline();
    uint8_t reply[kFastUpdateReplySize];
    for (;;) {
        if (!readByteBefore(*b, deadline, &reply[0]))
            return recordStatus(bus, JB_ERR_DATALENGTH | JB_ERR_BUSERROR);
        if (!lateRepliesPossible || reply[0] == JBCMD_FAST_UPDATE_CYCLE_RET)
            break;
        const JbStatus skipped = skipLatePacket(*b, deadline, reply[0]);
        if (skipped != JB_OK)
            return recordStatus(bus, skipped);
    }
    if (!readFastUpdateRest(*b, deadline, reply))
        return recordStatus(bus, JB_ERR_DATALENGTH | JB_ERR_BUSERROR);
    if (!isFastUpdateReply(reply))
        return recordStatus(bus, JB_ERR_COMMUNICATION);
    takeReply(b->owed, address, kFastUpdateReply);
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
