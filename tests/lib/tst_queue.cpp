/*
 * Drives the command queue through a scripted port and checks both directions: how appended items
 * are packed into packet bytes, and how reply bytes become values again. A test queues items,
 * scripts the reply, executes the queue, then reads the return values one at a time. Queue and
 * reply stay with the bus between calls, so several tests check what is left there after an
 * overflow, a failed send, a missing reply or a reopen. The reply has to be scripted before the
 * execute, which sends and receives in one call.
 */
#include "tst_jarnbus.h"

#include <QTest>

#include "debug_capture.h"
#include "fake_port.h"
#include "jb_bus_state.h"

namespace {

constexpr uint8_t node = 1;

// The payload of the last packet the port transmitted (a command queue packet has a size byte).
QByteArray lastPayload(const FakePort &port)
{
    // The last entry of transmits is taken as a length, which cuts the latest packet off the end
    // of everything written so far.
    const QByteArray packet = port.written.right(port.transmits.back());
    // Byte 1 is the payload length and the payload starts at byte 3, so a packet carrying 8003 has
    // 2 there and mid(3, 2) leaves out the checksum.
    return packet.mid(3, static_cast<uint8_t>(packet[1]));
}

// Runs one exchange on whatever is queued and returns its status. The extra address item goes in
// only when the queue is empty and the reply has values, so a test that wants an empty packet must
// pass an empty reply.
JbStatus executeWithReply(FakePort &port, JbBusHandle bus, const QByteArray &replyPayload)
{
    // Values come back only for items: an empty command packet is answered by an empty reply alone.
    if (jbBus[bus].queueWritePos == 0 && !replyPayload.isEmpty())
        jbAppendJBCommandToQueue(bus, JB_ITEM_SETADDR, 7);
    port.script = jbPacket(JBCMD_INSTANT_CMD_RET, node, replyPayload);
    // The script was replaced, not extended, so reading has to restart at 0; a position left from
    // an earlier exchange would start partway into the new reply.
    port.readPos = 0;
    return jbExecuteCommandQueue(bus, node);
}

// The ten queue bytes of a parameter read.
QByteArray readItems(int param)
{
    // The parameter number is sign-extended from 16 bits: 100 stays 0x64, while 100 | 0x8000
    // becomes 0xFFFF8064.
    const uint32_t p = static_cast<uint32_t>(int32_t{static_cast<int16_t>(param)});
    // Four items: address 10, 24-bit value 0, address 9, and the first byte of a 24-bit value that
    // will hold the parameter number.
    QByteArray items = QByteArray::fromHex("800a400000800940");
    items.append(char((p >> 8) & 0xFF)).append(char(p & 0xFF));
    // Bits 16 to 21 of the number share a byte with the item type 0x40: 100 gives 40 00 64, and
    // 100 | 0x8000 gives 7f 80 64.
    items[7] = char(0x40 | ((p >> 16) & 0x3F));
    return items;
}

} // namespace

// The top two bits of an item name its type and the rest hold the value: 30 bits after 00, 22 bits
// after 01, 14 bits after 10. Higher value bits are cut off, so address 0x4001 loses bit 14 and is
// sent as 8001.
void TestJarnbus::itemEncoding_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<uint>("value");
    QTest::addColumn<uint>("status");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("value32 drops bits 30, 31")
        << JB_ITEM_VALUE32 << (1u + (1u << 30)) << JB_OK << QByteArray::fromHex("00000001");
    QTest::newRow("value32 -1") << JB_ITEM_VALUE32 << uint(-1) << JB_OK << QByteArray::fromHex("3fffffff");
    QTest::newRow("value32 big-endian") << JB_ITEM_VALUE32 << 0x12345678u << JB_OK << QByteArray::fromHex("12345678");
    QTest::newRow("value24 -1") << JB_ITEM_VALUE24 << uint(-1) << JB_OK << QByteArray::fromHex("7fffff");
    QTest::newRow("value24 5") << JB_ITEM_VALUE24 << 5u << JB_OK << QByteArray::fromHex("400005");
    QTest::newRow("setaddr 0x4001") << JB_ITEM_SETADDR << 0x4001u << JB_OK << QByteArray::fromHex("8001");
    QTest::newRow("setaddr 554") << JB_ITEM_SETADDR << 554u << JB_OK << QByteArray::fromHex("822a");
    QTest::newRow("type 3") << 3 << 1u << JB_ERR_INVALIDPARAMETER << QByteArray();
    QTest::newRow("type -1") << -1 << 1u << JB_ERR_INVALIDPARAMETER << QByteArray();
}

void TestJarnbus::itemEncoding()
{
    QFETCH(int, type);
    QFETCH(uint, value);
    QFETCH(uint, status);
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    QCOMPARE(jbAppendJBCommandToQueue(bus, type, value), status);
    // A refused item must leave the queue empty. The empty reply keeps the helper from adding its
    // own item, so the packet shows whether anything was queued.
    QCOMPARE(executeWithReply(port, bus, status == JB_OK ? QByteArray::fromHex("c0") : QByteArray()), JB_OK);
    QTEST(lastPayload(port), "bytes");
}

// The first two bits also select the size of a return value: 00 four bytes, 01 three, 10 two, 11
// one. The remaining bits are signed, so 9fff is the largest two-byte value, 8191, and 600000 the
// smallest three-byte one.
void TestJarnbus::returnDecoding_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("value");
    QTest::newRow("RET16B -1") << QByteArray::fromHex("bfff") << -1;
    QTest::newRow("RET16B 0") << QByteArray::fromHex("8000") << 0;
    QTest::newRow("RET16B max") << QByteArray::fromHex("9fff") << 8191;
    QTest::newRow("RET24B 5") << QByteArray::fromHex("400005") << 5;
    QTest::newRow("RET24B min") << QByteArray::fromHex("600000") << -(1 << 21);
    QTest::newRow("RET32B -1") << QByteArray::fromHex("3fffffff") << -1;
    QTest::newRow("RET32B big-endian") << QByteArray::fromHex("12345678") << 0x12345678;
    QTest::newRow("RET_OTHER 1") << QByteArray::fromHex("c1") << 1;
    QTest::newRow("RET_OTHER -1") << QByteArray::fromHex("ff") << -1;
}

void TestJarnbus::returnDecoding()
{
    QFETCH(QByteArray, reply);
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    // Each value is followed by a second one, so that a wrong size shows as a wrong second value.
    QCOMPARE(executeWithReply(port, bus, reply + QByteArray::fromHex("c5")), JB_OK);
    int32_t value = 99, next = 99;
    QCOMPARE(jbGetQueuedJBCommandReturnValue(bus, &value), JB_OK);
    QTEST(value, "value");
    QCOMPARE(jbGetQueuedJBCommandReturnValue(bus, &next), JB_OK);
    QCOMPARE(next, 5);
    // Both values are used up, so a third read fails and overwrites the 5 in next with 0.
    QCOMPARE(jbGetQueuedJBCommandReturnValue(bus, &next), JB_ERR_DATALENGTH);
    QCOMPARE(next, 0);
}

// Widens a two-byte return value to the four-byte form: the type bits 10 stay on top and the
// 14-bit value is sign-extended to 30 bits. The upper half of the argument is ignored, as
// 0x12349FFF shows.
void TestJarnbus::convertRet16()
{
    QCOMPARE(jbConvertToPayloadRet32_16(0xBFFF), 0xBFFFFFFFu);
    QCOMPARE(jbConvertToPayloadRet32_16(0x8005), 0x80000005u);
    QCOMPARE(jbConvertToPayloadRet32_16(0x12349FFF), 0x80001FFFu);
}

void TestJarnbus::queueOverflow()
{
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    resetCumulativeStatus(bus);
    for (int i = 0; i < 39; ++i) // 117 bytes
        QCOMPARE(jbAppendJBCommandToQueue(bus, JB_ITEM_VALUE24, 1), JB_OK);
    // A four-byte item would make 121 bytes and is refused, but takes no room: the three-byte item
    // after it still fits, exactly at the limit of 120.
    QCOMPARE(jbAppendJBCommandToQueue(bus, JB_ITEM_VALUE32, 1), JB_ERR_DATALENGTH);
    QCOMPARE(jbAppendJBCommandToQueue(bus, JB_ITEM_VALUE24, 1), JB_OK); // 120 bytes
    QCOMPARE(jbAppendJBCommandToQueue(bus, JB_ITEM_SETADDR, 1), JB_ERR_DATALENGTH);

    // One refused append condemns the whole queue: nothing is sent, yet the call returns JB_OK.
    // Only the cumulative status tells the caller.
    QCOMPARE(jbExecuteCommandQueue(bus, node), JB_OK);
    QVERIFY(port.transmits.isEmpty());
    QCOMPARE(getCumulativeStatus(bus), JB_OK | JB_ERR_DATALENGTH);

    // The discarded queue is gone: the next packet carries only what is queued after it.
    jbAppendJBCommandToQueue(bus, JB_ITEM_SETADDR, 3);
    QCOMPARE(executeWithReply(port, bus, QByteArray::fromHex("c0")), JB_OK);
    QCOMPARE(lastPayload(port), QByteArray::fromHex("8003"));
}

void TestJarnbus::droppedQueueLeavesNoReply_data()
{
    QTest::addColumn<QByteArray>("previousReply"); // payload of the exchange before the overflow
    QTest::addColumn<int>("itemType");             // the item that no longer fits 117 queued bytes
    QTest::newRow("32-bit item after a 10-byte reply")
        << QByteArray::fromHex("3fffffff 8001 8002 8003") << int(JB_ITEM_VALUE32);
    QTest::newRow("32-bit item after an empty reply") << QByteArray() << int(JB_ITEM_VALUE32);
    // Here the first address item still fits at 119 bytes and the second, which would need 121, is
    // refused.
    QTest::newRow("address items past the end after a 2-byte reply")
        << QByteArray::fromHex("8005") << int(JB_ITEM_SETADDR);
}

// After a queue is dropped for overflow the buffer holds unsent items: no reply may be read from it.
void TestJarnbus::droppedQueueLeavesNoReply()
{
    QFETCH(QByteArray, previousReply);
    QFETCH(int, itemType);
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    QCOMPARE(executeWithReply(port, bus, previousReply), JB_OK);
    // Each item is 400005, which would decode as 5, so a read that strayed into unsent items would
    // return a believable value.
    for (int i = 0; i < 39; ++i) // 117 bytes of items whose bytes read as RET24B values
        jbAppendJBCommandToQueue(bus, JB_ITEM_VALUE24, 5);
    for (int i = 0; i < 2; ++i)
        jbAppendJBCommandToQueue(bus, itemType, 1);
    // Cleared after the refused appends, so the error found at the end was recorded by the execute
    // or the read that follow.
    resetCumulativeStatus(bus);
    QCOMPARE(jbExecuteCommandQueue(bus, node), JB_OK);
    // The one transmission is the exchange before the overflow.
    QCOMPARE(port.transmits.size(), 1);

    int bytes = 0;
    QCOMPARE(jbBytesReceived(bus, &bytes), JB_OK);
    // -1 means there is no reply at all, as opposed to 0 for a reply that is fully read or empty.
    QCOMPARE(bytes, -1);
    int32_t value = 42;
    QCOMPARE(jbGetQueuedJBCommandReturnValue(bus, &value), JB_ERR_DATALENGTH);
    QCOMPARE(value, 0);
    QCOMPARE(getCumulativeStatus(bus), JB_OK | JB_ERR_DATALENGTH);
}

void TestJarnbus::bytesReceivedAndDecodingPastTheEnd()
{
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus("q");
    QCOMPARE(executeWithReply(port, bus, QByteArray::fromHex("3fffffff 8001 8002 8003")), JB_OK);
    int bytes = 0;
    QCOMPARE(jbBytesReceived(bus, &bytes), JB_OK);
    QCOMPARE(bytes, 10);
    // A null destination still consumes the value: the four bytes of 3fffffff go, and 6 of the 10
    // remain.
    QCOMPARE(jbGetQueuedJBCommandReturnValue(bus, nullptr), JB_OK);
    jbBytesReceived(bus, &bytes);
    QCOMPARE(bytes, 6);

    int32_t values[3] = {};
    for (int32_t &v : values)
        QCOMPARE(jbGetQueuedJBCommandReturnValue(bus, &v), JB_OK);
    QCOMPARE(values[2], 3);
    DebugCapture debug(4);
    int32_t past = 42;
    QCOMPARE(jbGetQueuedJBCommandReturnValue(bus, &past), JB_ERR_DATALENGTH);
    QCOMPARE(past, 0);
    // The name given to openBus is the prefix of the bus's messages.
    QCOMPARE(debug.text(), QByteArray("q: Packet receive error, return data coudn't be parsed\n"));

    // A reply with fewer values than a read needs: the read reports the missing ones as 32.
    jbAppendGetParamCommandToQueue(bus, 7);
    // Three one-byte values answer the first three items of the read; the fourth, which carries
    // the parameter, is missing and comes back as 0.
    QCOMPARE(executeWithReply(port, bus, QByteArray::fromHex("c0c0c0")), JB_OK);
    int value = 42;
    QCOMPARE(jbGetQueuedGetParamReturnValue(bus, &value), JB_OK | JB_ERR_DATALENGTH);
    QCOMPARE(value, 0);

    // After a failed exchange there is nothing to decode.
    jbAppendGetParamCommandToQueue(bus, 7);
    // With an empty script the request goes unanswered, which ends in a communication error.
    port.script.clear();
    QCOMPARE(jbExecuteCommandQueue(bus, node), JB_ERR_COMMUNICATION);
    jbBytesReceived(bus, &bytes);
    QCOMPARE(bytes, -1);
}

void TestJarnbus::readsTravelInOnePacket()
{
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    resetCumulativeStatus(bus);
    // The drive answers each item with a value; the fourth of each read is the parameter's.
    port.script = jbPacket(JBCMD_INSTANT_CMD_RET, node, QByteArray::fromHex("c0c0c0 8011 c0c0c0 8022 c0c0c0 3fffffff"));
    int v1 = 0, v2 = 0, v3 = 0;
    // The three reads make 12 items of 30 bytes in a single packet. The reply mixes value sizes,
    // so each read has to consume exactly its own four values for the next to start in the right
    // place.
    QCOMPARE(jbRead3Parameters(bus, node, 100, &v1, 100 | 0x4000, &v2, int16_t(100 | 0x8000), &v3), JB_OK);
    QCOMPARE(port.transmits.size(), 1);
    QCOMPARE(uint8_t(port.written[0]), uint8_t(JBCMD_INSTANT_CMD));
    QCOMPARE(lastPayload(port), readItems(100) + readItems(100 | 0x4000) + readItems(100 | 0x8000));
    QCOMPARE(v1, 0x11);
    QCOMPARE(v2, 0x22);
    QCOMPARE(v3, -1);
    QCOMPARE(getCumulativeStatus(bus), JB_OK);

    // A write is an address and a 32-bit value; its return values are decoded and discarded.
    port.written.clear();
    port.transmits.clear();
    port.script = jbPacket(JBCMD_INSTANT_CMD_RET, node, QByteArray::fromHex("c0c0"));
    port.readPos = 0;
    QCOMPARE(jbSetParameter(bus, node, JBP_DEVICE_COMMAND, 2), JB_OK);
    // 554 is 0x22a, so the address item is 822a; the value 2 follows as a four-byte item.
    QCOMPARE(lastPayload(port), QByteArray::fromHex("822a 00000002"));
    int bytes = 0;
    jbBytesReceived(bus, &bytes);
    // 0 rather than -1: a reply came and both of its values were consumed by the call.
    QCOMPARE(bytes, 0);
}

void TestJarnbus::bufferClock()
{
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    port.script = jbPacket(JBCMD_GET_CLOCK_RET, node, QByteArray::fromHex("3412"));
    uint16_t clock = 0;
    QCOMPARE(jbGetBufferClock(bus, node, &clock), JB_OK);
    // A clock request has no size byte: command, node, then the checksum.
    QCOMPARE(port.written, QByteArray::fromHex("5001fdc0"));
    // The clock travels low byte first, unlike the big-endian queue items: 34 12 is 0x1234.
    QCOMPARE(clock, uint16_t(0x1234));

    port.script = jbPacket(JBCMD_GET_CLOCK_RET, 2, QByteArray::fromHex("7856"));
    port.readPos = 0;
    // The answer comes from node 2 although node 1 was asked, so it is refused and clock keeps its
    // earlier value.
    QCOMPARE(jbGetBufferClock(bus, node, &clock), JB_ERR_COMMUNICATION);
    QCOMPARE(clock, uint16_t(0x1234));
}

void TestJarnbus::failedSendDropsQueue()
{
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    jbAppendSetParamCommandToQueue(bus, JBP_DEVICE_COMMAND, 2);
    port.writeShortBy = 1;
    // A write that comes up short is a bus error, not the communication error of a missing reply.
    QCOMPARE(jbExecuteCommandQueue(bus, node), JB_ERR_BUSERROR);
    int value = 42;
    QCOMPARE(jbGetQueuedSetParamReturnValue(bus, &value), JB_ERR_DATALENGTH);
    QCOMPARE(value, 0);

    port.writeShortBy = 0;
    port.script = jbPacket(JBCMD_INSTANT_CMD_RET, node, QByteArray::fromHex("c0c0c0 8005"));
    QCOMPARE(jbRead1Parameter(bus, node, 7, &value), JB_OK);
    // Only the read's own ten bytes are sent; items surviving the failed send would appear in
    // front of them.
    QCOMPARE(lastPayload(port), readItems(7));
    QCOMPARE(value, 5);
}

void TestJarnbus::reopenedBusStartsWithEmptyQueue()
{
    FakePort &first = freshPort(0);
    JbBusHandle bus = first.openBus();
    jbAppendSetParamCommandToQueue(bus, JBP_DEVICE_COMMAND, 2);
    jbCloseBus(bus);

    FakePort &second = freshPort(1);
    // The second port gets the same handle as the closed one, so this slot is where an old queue
    // would linger.
    QCOMPARE(second.openBus(), bus);
    int bytes = 0;
    jbBytesReceived(bus, &bytes);
    QCOMPARE(bytes, -1);
    // The empty reply stops the helper from queueing an item, so leftovers would be the only
    // payload.
    QCOMPARE(executeWithReply(second, bus, QByteArray()), JB_OK);
    QCOMPARE(lastPayload(second), QByteArray());
}
