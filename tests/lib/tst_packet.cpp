#include "tst_jarnbus.h"

#include <QElapsedTimer>
#include <QTest>

#include "debug_capture.h"
#include "fake_port.h"
#include "jb_bus_state.h"

namespace {

const QByteArray digits("123456789");

const uint8_t *bytes(const QByteArray &a)
{
    return reinterpret_cast<const uint8_t *>(a.constData());
}

QByteArray fastReply(uint16_t r1, uint16_t r2)
{
    QByteArray reply;
    reply.append(char(JBCMD_FAST_UPDATE_CYCLE_RET));
    reply.append(char(r1 & 0xFF)).append(char(r1 >> 8)).append(char(r2 & 0xFF)).append(char(r2 >> 8));
    reply.append(char(calcCRC8Buf(bytes(reply), 5, 0x52)));
    return reply;
}

} // namespace

void TestJarnbus::crcGoldenValues()
{
    uint16_t crc = 0;
    for (char c : digits)
        crc = calcCRC16(static_cast<uint8_t>(c), crc);
    QCOMPARE(crc >> 8, 0x3D); // CRC-16/ARC 0xBB3D, low byte first
    QCOMPARE(crc & 0xFF, 0xBB);
    QCOMPARE(calcCRC16Buf(bytes(digits), 9), uint16_t(0x374B));
    QCOMPARE(calcCRC16Buf(bytes(digits), 0), uint16_t(0xFFFF));
    QCOMPARE(calcCRC8Buf(bytes(digits), 9, 0x52), uint8_t(0x99));
    QCOMPARE(calcCRC8Buf(bytes(digits), 0, 0x52), uint8_t(0x52));
}

void TestJarnbus::sendGoldenBytes_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("wire");
    QTest::newRow("instant, empty") << JBCMD_INSTANT_CMD << QByteArray() << QByteArray::fromHex("24000181cb");
    QTest::newRow("clock, no size byte") << JBCMD_GET_CLOCK << QByteArray() << QByteArray::fromHex("5001fdc0");
    QTest::newRow("digits as payload") << JBCMD_BUFFERED_CMD << digits
                                       << QByteArray::fromHex("340901") + digits + jbPacket(52, 1, digits).right(2);
}

void TestJarnbus::sendGoldenBytes()
{
    QFETCH(int, id);
    QFETCH(QByteArray, payload);
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    resetCumulativeStatus(bus);
    QCOMPARE(jbSendJBCMD(bus, static_cast<uint8_t>(id), 1, static_cast<uint8_t>(payload.size()), bytes(payload)),
             JB_OK);
    QTEST(port.written, "wire");
    QCOMPARE(port.transmits.size(), 1);
    QCOMPARE(getCumulativeStatus(bus), JB_OK);
}

void TestJarnbus::sendTrace()
{
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus("p");
    port.script = jbPacket(JBCMD_GET_CLOCK_RET, 1, "\x01\x02");
    DebugCapture debug(3);
    jbSendJBCMD(bus, JBCMD_GET_CLOCK, 1, 0, nullptr);
    QCOMPARE(jbReceiveReturnPacket(bus), JB_OK);
    QCOMPARE(debug.text(), QByteArray("p: > JBCMD_GET_CLOCK (id=80, addr=1, payload=0)\n"
                                      "p: ID p:   sent byte 50\n"
                                      "p: ADDR p:   sent byte 01\n"
                                      "p: CRC p:   sent byte fd\n"
                                      "p: CRC p:   sent byte c0\n"
                                      "p:   Reading reply packet\n"
                                      "p:   got byte 53 \n"
                                      "p:   got byte 01 \n"
                                      "p:   got byte 01 \n"
                                      "p:   got byte 02 \n")
                               + "p:   got byte " + port.script.mid(4, 1).toHex() + " \n" + "p:   got byte "
                               + port.script.mid(5, 1).toHex() + " \n"
                               + "p: < JBCMD_GET_CLOCK_RET (id=83, addr=1, payload=2)\n");
}

void TestJarnbus::sendRefusedByPort()
{
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    resetCumulativeStatus(bus);
    port.writeShortBy = 1;
    QCOMPARE(jbSendJBCMD(bus, JBCMD_INSTANT_CMD, 1, 0, nullptr), JB_ERR_BUSERROR);
    QCOMPARE(getCumulativeStatus(bus), JB_ERR_BUSERROR);

    // A packet larger than the transmit buffer is refused at the first byte that does not fit.
    port.writeShortBy = 0;
    const QByteArray big(JB_TX_BUFFER_SIZE, 'x');
    QCOMPARE(jbSendJBCMD(bus, JBCMD_INSTANT_CMD, 1, static_cast<uint8_t>(big.size()), bytes(big)), JB_ERR_BUSERROR);
    QCOMPARE(port.transmits.size(), 1);
}

void TestJarnbus::abandonedPacketLeavesBusUsable_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("size");
    QTest::newRow("124 bytes with a size byte") << int(JBCMD_INSTANT_CMD) << 124;
    QTest::newRow("125 bytes with a size byte") << int(JBCMD_INSTANT_CMD) << 125;
    QTest::newRow("200 bytes with a size byte") << int(JBCMD_INSTANT_CMD) << 200;
    QTest::newRow("126 bytes without a size byte") << int(JBCMD_GET_CLOCK) << 126;
}

// A packet too large for the transmit buffer is abandoned, and takes its bytes with it: the next
// packet and a fast update go out as if it had never been tried.
void TestJarnbus::abandonedPacketLeavesBusUsable()
{
    QFETCH(int, id);
    QFETCH(int, size);
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    const QByteArray big(size, 'x');
    QCOMPARE(jbSendJBCMD(bus, uint8_t(id), 1, uint8_t(size), bytes(big)), JB_ERR_BUSERROR);
    QVERIFY(port.transmits.isEmpty());

    QCOMPARE(jbSendJBCMD(bus, JBCMD_INSTANT_CMD, 1, 0, nullptr), JB_OK);
    QCOMPARE(port.written, QByteArray::fromHex("24000181cb"));
    port.answers = {QByteArray::fromHex("11 3412 7856")
                    + char(calcCRC8Buf(bytes(QByteArray::fromHex("1134127856")), 5, 0x52))};
    uint16_t r1 = 0, r2 = 0;
    QCOMPARE(jbFastUpdateCycle(bus, 1, 1, 2, &r1, &r2), JB_OK);
    QCOMPARE(port.transmits, QList<int>({5, 7}));
    QCOMPARE(r2, uint16_t(0x5678));
}

void TestJarnbus::reopenedRecordForgetsLastRequest_data()
{
    QTest::addColumn<int>("requestId");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("buffer clock") << int(JBCMD_GET_CLOCK)
                                  << jbPacket(JBCMD_GET_CLOCK_RET, 1, QByteArray::fromHex("3412"));
    QTest::newRow("command queue") << int(JBCMD_INSTANT_CMD)
                                   << jbPacket(JBCMD_INSTANT_CMD_RET, 1, QByteArray::fromHex("c1"));
}

// A bus opened on a record used before has sent nothing: a reply is no answer to the former bus's
// last request.
void TestJarnbus::reopenedRecordForgetsLastRequest()
{
    QFETCH(int, requestId);
    QFETCH(QByteArray, reply);
    FakePort &first = freshPort(0);
    JbBusHandle bus = first.openBus();
    first.answers = {reply};
    const uint8_t item[2] = {0x80, 0x07};
    QCOMPARE(jbSendJBCMD(bus, uint8_t(requestId), 1, requestId == JBCMD_GET_CLOCK ? 0 : 2, item), JB_OK);
    QCOMPARE(jbReceiveReturnPacket(bus), JB_OK);
    jbCloseBus(bus);

    FakePort &second = freshPort(1);
    QCOMPARE(second.openBus(), bus);
    second.script = reply;
    QCOMPARE(jbReceiveReturnPacket(bus), JB_ERR_COMMUNICATION);
}

void TestJarnbus::lateAndEndlessReplies_data()
{
    QTest::addColumn<int>("secondNode");            // node of the second read; the first goes to node 1
    QTest::addColumn<QByteArray>("late");           // arrives after the first read timed out
    QTest::addColumn<QList<QByteArray>>("answers"); // to the requests of the second read, in order
    QTest::addColumn<bool>("failed");               // the second read ends in a communication error
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("maxReads"); // driver reads of the second exchange

    const QByteArray lateReply = jbPacket(JBCMD_INSTANT_CMD_RET, 1, QByteArray::fromHex("c0c0c0 8005"));
    const QByteArray reply = jbPacket(JBCMD_INSTANT_CMD_RET, 1, QByteArray::fromHex("c0c0c0 8007"));
    const QByteArray empty = jbPacket(JBCMD_INSTANT_CMD_RET, 1, QByteArray());
    QByteArray badCrc = reply;
    badCrc[badCrc.size() - 1] = char(badCrc.back() ^ 1);
    QByteArray strangers;
    for (int i = 0; i < 5000; ++i)
        strangers += jbPacket(JBCMD_INSTANT_CMD_RET, 9, QByteArray::fromHex("c1"));

    // Node 1 may still answer the first read: the late reply has come by the next read of it, which
    // goes out at once. A read of another node goes out at once and passes the late reply over.
    QTest::newRow("late reply, then a read of the same node")
        << 1 << lateReply << QList<QByteArray>{reply} << false << 7 << 40;
    QTest::newRow("no late reply, then a read of the same node")
        << 1 << QByteArray() << QList<QByteArray>{empty, reply} << false << 7 << 40;
    QTest::newRow("late reply, then a read of another node")
        << 2 << lateReply << QList<QByteArray>{jbPacket(JBCMD_INSTANT_CMD_RET, 2, QByteArray::fromHex("c0c0c0 8007"))}
        << false << 7 << 40;
    QTest::newRow("a bad reply, then bytes without end")
        << 1 << QByteArray() << QList<QByteArray>{badCrc + QByteArray(100000, '\xaa')} << true << 0 << 300;
    QTest::newRow("replies of another node without end")
        << 1 << QByteArray() << QList<QByteArray>{strangers} << true << 0 << 300;
}

// A reply that comes after its request timed out is never taken for the answer to a later one, and
// a line that never stops sending ends the exchange all the same.
void TestJarnbus::lateAndEndlessReplies()
{
    QFETCH(int, secondNode);
    QFETCH(QByteArray, late);
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, maxReads);
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    int value = -1;
    QVERIFY(jbRead1Parameter(bus, 1, 7, &value) & JB_ERR_COMMUNICATION);

    port.script.append(late);
    port.answers = answers;
    port.reads = 0;
    resetCumulativeStatus(bus);
    const JbStatus status = jbRead1Parameter(bus, uint8_t(secondNode), 7, &value);
    QTEST(bool(status & JB_ERR_COMMUNICATION), "failed");
    QTEST(value, "value");
    QVERIFY2(port.reads <= maxReads, qPrintable(QString::number(port.reads)));
}

void TestJarnbus::tricklingReplyEndsAtItsDeadline_data()
{
    QTest::addColumn<int>("byteEveryMs");
    QTest::addColumn<QByteArray>("answer"); // then noise without end

    // One byte comes just before the deadline, the next well after it. The reply announced would take
    // 125 bytes, over 11 s.
    const QByteArray header = QByteArray(1, char(JBCMD_INSTANT_CMD_RET)) + char(JB_PAYLOAD_LIMIT) + char(1);
    QTest::newRow("reply that keeps coming") << 90 << header;
    // Its last byte, a wrong checksum, comes just before the deadline: the drain after it ends there.
    QByteArray spoilt = jbPacket(0x21, 1, QByteArray());
    spoilt[spoilt.size() - 1] = char(spoilt.back() ^ 1);
    QTest::newRow("reply spoilt just before its deadline") << 45 << spoilt;
}

// A line that keeps a reply coming, each byte within the read timeout, holds the read no longer
// than the reply's deadline (two read timeouts and the wire time of the longest reply), a drain of
// the line after a spoilt reply included: the wait for a byte that would come after it ends at the
// deadline.
void TestJarnbus::tricklingReplyEndsAtItsDeadline()
{
    QFETCH(int, byteEveryMs);
    QFETCH(QByteArray, answer);
    constexpr int timeoutMs = 100;
    constexpr int wireAndSlackMs = 30;
    QCOMPARE(jbSetTimeout(timeoutMs), JB_OK);
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    port.readDelayMs = byteEveryMs;
    port.answers = {answer + QByteArray(JB_PAYLOAD_LIMIT + 2, 'x')};
    int value = 0;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(jbRead1Parameter(bus, 1, 7, &value) & JB_ERR_COMMUNICATION);
    const qint64 tookMs = clock.elapsed();
    QVERIFY2(tookMs < 2 * timeoutMs + wireAndSlackMs, qPrintable(QString::number(tookMs)));
}

namespace {

enum class Exchange { ParameterRead, BufferedUpload, BufferClock, FastUpdate };

// One exchange of the kind; the value it brought back, or -1 when it failed.
int valueOf(JbBusHandle bus, Exchange kind)
{
    int value = 0;
    uint16_t word = 0;
    switch (kind) {
    case Exchange::ParameterRead:
        return jbRead1Parameter(bus, 1, 7, &value) == JB_OK ? value : -1;
    case Exchange::BufferedUpload:
        jbAppendJBCommandToQueue(bus, JB_ITEM_SETADDR, 7);
        if (jbUploadCommandQueueToDeviceBuffer(bus, 1) != JB_OK
            || jbGetQueuedJBCommandReturnValue(bus, &value) != JB_OK)
            return -1;
        return value;
    case Exchange::BufferClock:
        return jbGetBufferClock(bus, 1, &word) == JB_OK ? word : -1;
    case Exchange::FastUpdate:
        return jbFastUpdateCycle(bus, 1, 0, 0, &word, nullptr) == JB_OK ? word : -1;
    }
    return -1;
}

} // namespace

void TestJarnbus::everyRequestDropsWaitingInput_data()
{
    QTest::addColumn<Exchange>("kind");
    QTest::addColumn<QByteArray>("waiting"); // on the line before the request: an earlier reply
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("value");

    auto parameterReply = [](char value) {
        return jbPacket(JBCMD_INSTANT_CMD_RET, 1, QByteArray::fromHex("c0c0c080") + value);
    };
    QTest::newRow("parameter read") << Exchange::ParameterRead << parameterReply(5) << parameterReply(7) << 7;
    QTest::newRow("buffered upload") << Exchange::BufferedUpload << jbPacket(JBCMD_BUFFERED_CMD_RET, 1, "\xc5")
                                     << jbPacket(JBCMD_BUFFERED_CMD_RET, 1, "\xc7") << 7;
    QTest::newRow("buffer clock") << Exchange::BufferClock
                                  << jbPacket(JBCMD_GET_CLOCK_RET, 1, QByteArray("\x05\x00", 2))
                                  << jbPacket(JBCMD_GET_CLOCK_RET, 1, QByteArray("\x07\x00", 2)) << 7;
    QTest::newRow("fast update") << Exchange::FastUpdate << fastReply(5, 0) << fastReply(7, 0) << 7;
}

// Whatever the line holds when a request goes out came before it: it is dropped, and the request
// gets its own reply.
void TestJarnbus::everyRequestDropsWaitingInput()
{
    QFETCH(Exchange, kind);
    QFETCH(QByteArray, waiting);
    QFETCH(QByteArray, reply);
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBusWithDiscard();
    port.script = waiting;
    port.answers = {reply};
    QTEST(valueOf(bus, kind), "value");
    QCOMPARE(port.discards, 1);
}

void TestJarnbus::owedRepliesTakenOldestFirst_data()
{
    QTest::addColumn<QString>("steps"); // +K a request with a reply of kind K goes out, owed until 100 ms
                                        // after the last; -K=T a reply of kind K comes and is taken as T:
                                        // N not owed, E earlier, L latest; ~M the lifetimes end at M ms
    QTest::addColumn<bool>("owesAfter");
    QTest::newRow("the latest answer") << "+a -a=L" << false;
    QTest::newRow("nobody's") << "+a -c=N" << true;
    QTest::newRow("late replies before the latest") << "+a +c +a -a=E -c=E -a=L" << false;
    QTest::newRow("a reply settles the requests before it") << "+a +a +c -c=L -a=N" << false;
    QTest::newRow("two of a kind are not told apart") << "+a +a -a=E" << true;
    // The two oldest of five runs are merged: their order is lost, so a reply of either kind is taken
    // for one of the merged requests, where it would have settled the run before it.
    QTest::newRow("runs merged") << "+a +c +a +c +a -c=E -c=E -c=E -a=L" << false;
    QTest::newRow("the oldest lapse first") << "+a +c ~150 -a=N -c=L" << false;
    QTest::newRow("a lifetime ends at its time") << "+a ~99 ~100 -a=N" << false;
    // Merged runs lapse with the later of the two; a run of one kind with its latest request.
    QTest::newRow("merged runs lapse together") << "+a +c +a +c +a ~250 -c=E ~300 -a=L" << false;
    QTest::newRow("a run lapses with its latest request") << "+a +a ~150 -a=E -a=L" << false;
    QTest::newRow("the clock wraps around") << "+a ~4294967295 -a=L" << false;
}

// The ledger of the replies a node may still send: which request a reply is taken for.
void TestJarnbus::owedRepliesTakenOldestFirst()
{
    QFETCH(QString, steps);
    auto kindOf = [](QChar k) { return k == 'a' ? kCommandReply : kClockReply; };
    OwedLedger ledger;
    clearOwed(ledger);
    uint32_t sentMs = 0;
    for (const QString &step : steps.split(' ')) {
        if (step[0] == '+') {
            sentMs += 100;
            oweReply(ledger, 1, kindOf(step[1]), sentMs);
            continue;
        }
        if (step[0] == '~') {
            lapseOwed(ledger, step.mid(1).toUInt());
            continue;
        }
        const Taken taken = takeReply(ledger, 1, kindOf(step[1]));
        const Taken expected = step[3] == 'N' ? Taken::NotOwed : step[3] == 'E' ? Taken::Earlier : Taken::Latest;
        QVERIFY2(taken == expected, qPrintable(step));
    }
    QTEST(owesAnyReply(ledger, 1), "owesAfter");
    QCOMPARE(ledger.owingNodes, owesAnyReply(ledger, 1) ? 1 : 0);
}

void TestJarnbus::owedReplySettledBeforeTheNextRequest_data()
{
    QTest::addColumn<Exchange>("kind");
    QTest::addColumn<QList<int>>("unanswered");     // packets sent while the settling gets no answer
    QTest::addColumn<QList<int>>("settled");        // packets sent once it is answered
    QTest::addColumn<QList<QByteArray>>("answers"); // to those

    const QByteArray clock = jbPacket(JBCMD_GET_CLOCK_RET, 1, QByteArray("\x07\x00", 2));
    const QByteArray empty = jbPacket(JBCMD_INSTANT_CMD_RET, 1, QByteArray());
    // A clock request is 4 bytes, an empty command packet 5, a parameter read 15, a fast update 7.
    QTest::newRow("parameter read") << Exchange::ParameterRead << QList<int>{5} << QList<int>{5, 15}
                                    << QList<QByteArray>{
                                           empty, jbPacket(JBCMD_INSTANT_CMD_RET, 1, QByteArray::fromHex("c0c0c0c7"))};
    QTest::newRow("buffer clock") << Exchange::BufferClock << QList<int>{5} << QList<int>{5, 4}
                                  << QList<QByteArray>{empty, clock};
    QTest::newRow("fast update") << Exchange::FastUpdate << QList<int>{5} << QList<int>{5, 7}
                                 << QList<QByteArray>{empty, fastReply(7, 0)};
}

// An exchange got no reply: the node may still send it, and it would be taken for the answer to the
// next request of that kind. So the node is first sent an empty command packet, whose empty reply no
// other reply can be taken for, and the request goes out only once that is answered: until then the
// exchange fails with nothing else sent.
void TestJarnbus::owedReplySettledBeforeTheNextRequest()
{
    QFETCH(Exchange, kind);
    QFETCH(QList<QByteArray>, answers);
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    QCOMPARE(valueOf(bus, kind), -1);

    port.transmits.clear();
    QCOMPARE(valueOf(bus, kind), -1);
    QTEST(port.transmits, "unanswered");

    port.transmits.clear();
    port.answers = answers;
    QCOMPARE(valueOf(bus, kind), 7);
    QTEST(port.transmits, "settled");
}

// A node that left an empty command packet unanswered, and has answered the buffer clock before, is
// settled with the clock; a node that leaves that unanswered too is not asked for its clock again
// until it answers one.
void TestJarnbus::settlingRequestFollowsWhatTheNodeAnswers()
{
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    port.answers = {jbPacket(JBCMD_GET_CLOCK_RET, 1, QByteArray("\x07\x00", 2))};
    QCOMPARE(valueOf(bus, Exchange::BufferClock), 7);
    QCOMPARE(valueOf(bus, Exchange::ParameterRead), -1);

    port.transmits.clear();
    for (int i = 0; i < 3; ++i)
        QCOMPARE(valueOf(bus, Exchange::ParameterRead), -1);
    QCOMPARE(port.transmits, (QList<int>{5, 4, 5}));

    port.transmits.clear();
    port.answers = {jbPacket(JBCMD_INSTANT_CMD_RET, 1, QByteArray()),
                    jbPacket(JBCMD_INSTANT_CMD_RET, 1, QByteArray::fromHex("c0c0c0c7"))};
    QCOMPARE(valueOf(bus, Exchange::ParameterRead), 7);
    QCOMPARE(port.transmits, (QList<int>{5, 15}));
}

// A port whose input cannot be dropped gets no request; the next one goes out whole and alone.
void TestJarnbus::failedDiscardSendsNothing()
{
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBusWithDiscard();
    port.discardFails = true;
    int value = 0;
    QVERIFY(jbRead1Parameter(bus, 1, 7, &value) & JB_ERR_BUSERROR);
    QVERIFY(port.transmits.isEmpty());

    port.discardFails = false;
    port.answers = {jbPacket(JBCMD_INSTANT_CMD_RET, 1, QByteArray::fromHex("c0c0c0c3"))};
    QCOMPARE(jbRead1Parameter(bus, 1, 7, &value), JB_OK);
    QCOMPARE(value, 3);
    QCOMPARE(port.transmits, QList<int>{3 + 10 + 2});
}

void TestJarnbus::receive_data()
{
    QTest::addColumn<int>("requestId");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<uint>("status");
    QTest::addColumn<QByteArray>("payload"); // of a good reply
    QTest::addColumn<int>("unread");         // script bytes left: a failed reply drains the line

    const QByteArray three("\x0a\x0b\x0c", 3);
    const QByteArray good = jbPacket(JBCMD_INSTANT_CMD_RET, 1, three);
    QByteArray badCrc = good;
    badCrc[badCrc.size() - 1] = char(badCrc.back() ^ 1);
    QByteArray oversized = QByteArray::fromHex("25c801") + QByteArray(200, 'x') + QByteArray::fromHex("0000");

    QTest::newRow("sized") << JBCMD_INSTANT_CMD << good + "tail" << JB_OK << three << 4;
    QTest::newRow("fixed two bytes") << JBCMD_GET_CLOCK << jbPacket(JBCMD_GET_CLOCK_RET, 1, "\x34\x12") << JB_OK
                                     << QByteArray("\x34\x12") << 0;
    QTest::newRow("buffered") << JBCMD_BUFFERED_CMD << jbPacket(JBCMD_BUFFERED_CMD_RET, 1, "") << JB_OK << QByteArray()
                              << 0;
    QTest::newRow("id form 6") << JBCMD_INSTANT_CMD << QByteArray::fromHex("2601") + good << JB_ERR_COMMUNICATION
                               << QByteArray() << 0;
    QTest::newRow("crc mismatch") << JBCMD_INSTANT_CMD << badCrc + good << JB_ERR_COMMUNICATION << QByteArray() << 0;
    QTest::newRow("200 announced") << JBCMD_INSTANT_CMD << oversized << JB_ERR_COMMUNICATION << QByteArray() << 0;
    QTest::newRow("stall mid-packet") << JBCMD_INSTANT_CMD << good.left(4) << JB_ERR_COMMUNICATION << QByteArray() << 0;
    QTest::newRow("silence") << JBCMD_INSTANT_CMD << QByteArray() << JB_ERR_COMMUNICATION << QByteArray() << 0;
    QTest::newRow("other node") << JBCMD_INSTANT_CMD << jbPacket(JBCMD_INSTANT_CMD_RET, 2, three) + good
                                << JB_ERR_COMMUNICATION << QByteArray() << 0;
    QTest::newRow("reply to another request")
        << JBCMD_GET_CLOCK << good + good << JB_ERR_COMMUNICATION << QByteArray() << 0;
}

void TestJarnbus::receive()
{
    QFETCH(int, requestId);
    QFETCH(QByteArray, script);
    QFETCH(uint, status);
    QFETCH(QByteArray, payload);
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    resetCumulativeStatus(bus);
    // A command packet carries an item: one without any is answered by an empty reply alone.
    const uint8_t item[2] = {0x80, 0x07};
    const uint8_t items = requestId == JBCMD_GET_CLOCK ? 0 : 2;
    QCOMPARE(jbSendJBCMD(bus, static_cast<uint8_t>(requestId), 1, items, item), JB_OK);
    port.script = script;

    QCOMPARE(jbReceiveReturnPacket(bus), status);
    QTEST(port.unread(), "unread");
    QCOMPARE(getCumulativeStatus(bus), JB_OK | status);
    const JbBusState &b = jbBus[bus];
    if (status == JB_OK) {
        QCOMPARE(b.rxPayloadSize, payload.size());
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(b.payload), payload.size()), payload);
    } else {
        QCOMPARE(b.rxPayloadSize, -1);
    }

    // Whatever happened, the receiver is ready for the next reply. A node that may still answer the
    // request that failed is first sent an empty command packet.
    port.answers = {jbPacket(JBCMD_INSTANT_CMD_RET, 1, QByteArray())};
    QCOMPARE(jbSendJBCMD(bus, JBCMD_INSTANT_CMD, 1, 2, item), JB_OK);
    port.script = jbPacket(JBCMD_INSTANT_CMD_RET, 1, "z");
    port.readPos = 0;
    QCOMPARE(jbReceiveReturnPacket(bus), JB_OK);
    QCOMPARE(b.rxPayloadSize, 1);
}

void TestJarnbus::fastUpdate_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<uint>("status");
    QTest::addColumn<int>("r1");

    const QByteArray good = fastReply(0xBEEF, 2);
    QByteArray badCrc = good;
    badCrc[5] = char(badCrc[5] ^ 0x40);
    QByteArray wrongId = good;
    wrongId[0] = char(JBCMD_INSTANT_CMD_RET);
    wrongId[5] = char(calcCRC8Buf(bytes(wrongId), 5, 0x52));

    QTest::newRow("good") << good << JB_OK << 0xBEEF;
    QTest::newRow("missing byte") << good.left(5) << (JB_ERR_DATALENGTH | JB_ERR_BUSERROR) << 7;
    QTest::newRow("bad crc-8") << badCrc << JB_ERR_COMMUNICATION << 7;
    QTest::newRow("wrong id") << wrongId << JB_ERR_COMMUNICATION << 7;
}

void TestJarnbus::fastUpdate()
{
    QFETCH(QByteArray, script);
    QFETCH(uint, status);
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus();
    resetCumulativeStatus(bus);
    port.script = script;
    uint16_t r1 = 7, r2 = 7;

    QCOMPARE(jbFastUpdateCycle(bus, 3, 0x1234, 0xABCD, &r1, &r2), status);
    QByteArray request = QByteArray::fromHex("10033412cdab");
    request.append(char(calcCRC8Buf(bytes(request), 6, 0x52)));
    QCOMPARE(port.written, request);
    QCOMPARE(port.transmits.size(), 1);
    QTEST(int(r1), "r1");
    QCOMPARE(r2, status == JB_OK ? uint16_t(2) : uint16_t(7));
    QCOMPARE(getCumulativeStatus(bus), status);
}

void TestJarnbus::fastUpdateWithoutResultPointers()
{
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus("f");
    port.script = fastReply(300, 65535);
    DebugCapture debug(2);
    QCOMPARE(jbFastUpdateCycle(bus, 1, 5, 6, nullptr, nullptr), JB_OK);
    QCOMPARE(debug.text(), QByteArray("f: > JBCMD_FAST_UPDATE_CYCLE (addr=1, w1=5, w2=6)\n"
                                      "f: < JBCMD_FAST_UPDATE_CYCLE_RET (id=17, r1=300, r2=65535)\n"));
}

QTEST_GUILESS_MAIN(TestJarnbus)
