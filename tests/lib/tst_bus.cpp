/*
 * Exercises the bus layer's table of open buses, its read timeout, its debug output and its
 * transmit buffer against fake ports instead of hardware. A test takes ports from freshPort, opens
 * them, calls the jb functions, then checks both the returned codes and what the port recorded:
 * opens, closes, reads, transmits and bytes written. Those records show whether a rejected call
 * stopped before reaching the driver. The bus table, timeout and debug target are shared library
 * state, so the expected handle numbers hold only if each test starts with no bus open.
 */
#include "tst_jarnbus.h"

#include <QTest>

#include "busdevice.h"
#include "debug_capture.h"
#include "fake_port.h"

// Qt Test runs this after every test function and data row, even when a failed check has returned
// early. Tests may therefore leave buses open or change the timeout without shifting the next
// one's handles.
void TestJarnbus::cleanup()
{
    closeEverything();
    jbSetTimeout(500);
    jbSetBaudrate(460800);
}

void TestJarnbus::setTimeout_data()
{
    QTest::addColumn<int>("ms");
    QTest::addColumn<uint>("status");
    QTest::addColumn<int>("stored");
    // A refused value must leave the earlier timeout in place, so the rejected rows expect the 123
    // that setTimeout() stores first.
    QTest::newRow("zero") << 0 << JB_ERR_INVALIDPARAMETER << 123;
    QTest::newRow("one") << 1 << JB_OK << 1;
    QTest::newRow("5000") << 5000 << JB_OK << 5000;
    QTest::newRow("5001") << 5001 << JB_ERR_INVALIDPARAMETER << 123;
}

void TestJarnbus::setTimeout()
{
    QFETCH(int, ms);
    QVERIFY(jbSetTimeout(123) == JB_OK);
    QFETCH(uint, status);
    QCOMPARE(jbSetTimeout(static_cast<uint16_t>(ms)), status);
    QFETCH(int, stored);
    QCOMPARE(int(readTimeoutMs), stored);
}

void TestJarnbus::openTakesLowestFreeRecord()
{
    FakePort &a = freshPort(0), &b = freshPort(1), &c = freshPort(2), &refused = freshPort(3);
    // The driver is asked once and declines. The failed open must not use up a record, which is
    // why the next port still gets handle 0.
    refused.refuseOpen = true;
    QCOMPARE(refused.openBus(), -1);
    QCOMPARE(refused.opens, 1);

    QCOMPARE(a.openBus("a"), 0);
    QCOMPARE(b.openBus("b"), 1);
    QVERIFY(jbIsHandleOpen(1));
    QCOMPARE(jbCloseBus(0), JB_OK);
    QCOMPARE(a.closes, 1);
    // Closing twice is reported as no device and does not reach the port again: closes stays at 1.
    QCOMPARE(jbCloseBus(0), JB_ERR_NODEVICE);
    QCOMPARE(a.closes, 1);
    QVERIFY(!jbIsHandleOpen(0));

    // Record 1 is still open, so the freed record 0 is taken rather than 2. The debug prefix then
    // has to be the new name "c", not the "a" left by the earlier owner.
    QCOMPARE(c.openBus("c"), 0);
    DebugCapture debug(4);
    jbDebug(0, 1, "x\n");
    QCOMPARE(debug.text(), QByteArray("c: x\n"));
}

void TestJarnbus::eleventhOpenCallsNoDriver()
{
    for (int i = 0; i < JB_MAX_BUSES; ++i)
        QCOMPARE(freshPort(i).openBus(), i);
    FakePort &eleventh = freshPort(JB_MAX_BUSES);
    QCOMPARE(eleventh.openBus(), -1);
    // Unlike a refusal by the driver, a full table is noticed before the driver is called, hence
    // no opens.
    QCOMPARE(eleventh.opens, 0);

    QCOMPARE(jbCloseBus(3), JB_OK);
    QCOMPARE(eleventh.openBus(), 3);
}

void TestJarnbus::badHandles_data()
{
    QTest::addColumn<long>("handle");
    QTest::newRow("negative") << -1L;
    QTest::newRow("above table") << 10L;
    // Within the table's range, but no bus is open there.
    QTest::newRow("closed") << 2L;
}

void TestJarnbus::badHandles()
{
    QFETCH(long, handle);
    FakePort &port = freshPort();
    const JbBusHandle open = port.openBus();
    QCOMPARE(jbCloseBus(open), JB_OK);
    // A reply is waiting on the closed port, so a call that wrongly got through would show up in
    // its reads or written bytes.
    port.script = jbPacket(JBCMD_INSTANT_CMD_RET, 1, "ab");

    const uint8_t payload[1] = {0};
    // The 7s here and below are markers: a rejected call must leave its output arguments
    // untouched.
    uint16_t crc = 0, r1 = 7, r2 = 7;
    QCOMPARE(jbCloseBus(handle), JB_ERR_NODEVICE);
    QCOMPARE(jbSendJBCMD(handle, JBCMD_INSTANT_CMD, 1, 1, payload), JB_ERR_NODEVICE);
    QCOMPARE(jbWriteByte(handle, 1, &crc), JB_ERR_NODEVICE);
    QCOMPARE(jbTransmitBuffer(handle), JB_ERR_NODEVICE);
    QCOMPARE(jbReceiveReturnPacket(handle), JB_ERR_NODEVICE);
    QCOMPARE(jbParseReturnData(handle, 0x25), JB_ERR_NODEVICE);
    QCOMPARE(jbReceiveErrorHandler(handle, true), JB_ERR_NODEVICE);
    QCOMPARE(jbFastUpdateCycle(handle, 1, 2, 3, &r1, &r2), JB_ERR_NODEVICE);
    // Passing JB_OK shows that the error comes from the handle, not from the status handed in.
    QCOMPARE(recordStatus(handle, JB_OK), JB_ERR_NODEVICE);
    QCOMPARE(getCumulativeStatus(handle), JB_ERR_NODEVICE);
    QCOMPARE(resetCumulativeStatus(handle), JB_ERR_NODEVICE);
    int value = 7, received = 7;
    uint16_t clock = 7;
    QCOMPARE(jbAppendJBCommandToQueue(handle, JB_ITEM_SETADDR, 1), JB_ERR_NODEVICE);
    QCOMPARE(jbExecuteCommandQueue(handle, 1), JB_ERR_NODEVICE);
    QCOMPARE(jbBytesReceived(handle, &received), JB_ERR_NODEVICE);
    QCOMPARE(jbGetQueuedJBCommandReturnValue(handle, &value), JB_ERR_NODEVICE);
    QCOMPARE(jbRead1Parameter(handle, 1, 5, &value), JB_ERR_NODEVICE);
    QCOMPARE(jbSetParameter(handle, 1, 5, 1), JB_ERR_NODEVICE);
    QCOMPARE(jbGetBufferClock(handle, 1, &clock), JB_ERR_NODEVICE);
    QCOMPARE(value, 7);
    QCOMPARE(received, 7);
    QCOMPARE(clock, uint16_t(7));
    QVERIFY(!jbIsHandleOpen(handle));
    QCOMPARE(crc, uint16_t(0));
    QCOMPARE(r1, uint16_t(7));
    QVERIFY(port.written.isEmpty());
    QCOMPARE(port.reads, 0);
}

void TestJarnbus::debugStream()
{
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus("/dev/ttyUSB0");
    FakePort &closed = freshPort(1);
    const JbBusHandle closedBus = closed.openBus("gone");
    jbCloseBus(closedBus);

    DebugCapture debug(2);
    jbDebug(-1, 3, "suppressed\n");
    // With no newline, the next message continues on the same line but still gets its own prefix.
    jbDebug(-1, 2, "port %d ", 5);
    jbDebug(-1, 1, "opened\n");
    jbDebug(bus, 2, "on bus\n");
    jbDebug(bus, 3, "suppressed\n");
    // A closed or out-of-range handle prints nothing, whereas -1 prints under the library's own
    // name.
    jbDebug(closedBus, 1, "closed bus\n");
    jbDebug(10, 1, "bus 10\n");
    QCOMPARE(debug.text(), QByteArray("JBLib: port 5 JBLib: opened\n/dev/ttyUSB0: on bus\n"));

    // A null stream silences even level 1, although the threshold is raised to 4.
    jbSetDebugOutput(4, nullptr);
    jbDebug(-1, 1, "off\n");
    QCOMPARE(debug.text(), QByteArray("JBLib: port 5 JBLib: opened\n/dev/ttyUSB0: on bus\n"));
}

void TestJarnbus::debugHandler()
{
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus("/dev/ttyUSB0");
    struct Received
    {
        QList<uint32_t> levels;
        QByteArrayList texts;
    } received;
    // The lambda captures nothing so that it converts to a plain function pointer; its state
    // travels through context.
    const JbDebugHandlerFn handler = [](void *context, uint32_t level, const char *text) {
        auto *r = static_cast<Received *>(context);
        r->levels << level;
        // Copies the characters, so the record does not depend on the library's text outliving the
        // call.
        r->texts << QByteArray(text);
    };

    jbSetDebugHandler(2, handler, &received);
    jbDebug(-1, 3, "suppressed\n");
    jbDebug(-1, 2, "port %d ", 5);
    jbDebug(bus, 1, "on bus\n");
    jbDebug(10, 1, "bus 10\n");
    QCOMPARE(received.levels, (QList<uint32_t>{2, 1}));
    QCOMPARE(received.texts, (QByteArrayList{"JBLib: port 5 ", "/dev/ttyUSB0: on bus\n"}));

    // A stream set afterwards takes the messages from the handler.
    {
        DebugCapture debug(2);
        jbDebug(-1, 1, "to the stream\n");
        QCOMPARE(debug.text(), QByteArray("JBLib: to the stream\n"));
    }
    QCOMPARE(received.texts.size(), 2);
    jbSetDebugHandler(4, nullptr, nullptr);
    jbDebug(-1, 1, "off\n");
    QCOMPARE(received.texts.size(), 2);
}

void TestJarnbus::debugCutsLongNamesAndMessages()
{
    const QByteArray name(70, 'n');
    FakePort &port = freshPort();
    const JbBusHandle bus = port.openBus(name.constData());
    DebugCapture debug(1);
    const QByteArray message(2000, 'm');
    jbDebug(bus, 1, "%s", message.constData());
    // Name and message are cut separately, to 63 and 1023 characters, so a long name takes nothing
    // from the message: 63 + 2 + 1023 characters come out.
    QCOMPARE(debug.text(), name.left(63) + ": " + message.left(1023));
}

void TestJarnbus::transmitBufferHoldsOnePacket()
{
    FakePort &port = freshPort();
    const int16_t slot = port.openSlot();
    QCOMPARE(slot, int16_t(0));
    for (int i = 0; i < JB_TX_BUFFER_SIZE; ++i)
        QCOMPARE(jbBDWrite(slot, static_cast<uint8_t>(i)), 1);
    // The byte that does not fit is dropped, not sent early: one full packet goes out, and it ends
    // in 127, the last value from the loop.
    QCOMPARE(jbBDWrite(slot, 0xAA), 0);
    QCOMPARE(jbBDTransmit(slot), 1);
    QCOMPARE(port.transmits, QList<int>{JB_TX_BUFFER_SIZE});
    QCOMPARE(uint8_t(port.written.back()), uint8_t(127));

    QCOMPARE(jbBDClose(slot), 1);
    QCOMPARE(port.closes, 1);
    // These slot functions signal failure with 0 rather than an error code. The slot just closed
    // is tried along with one number below the table and one above it.
    for (int16_t bad : {slot, int16_t(-1), int16_t(10)}) {
        uint8_t byte = 0;
        QCOMPARE(jbBDWrite(bad, 1), 0);
        QCOMPARE(jbBDTransmit(bad), 0);
        QCOMPARE(jbBDRead(bad, &byte), 0);
        QCOMPARE(jbBDClose(bad), 0);
        QCOMPARE(jbIsBDHandleOpen(bad), 0);
    }
    QCOMPARE(port.closes, 1);
    QCOMPARE(port.transmits.size(), 1);
    QCOMPARE(port.reads, 0);
}

void TestJarnbus::shortTransmitEmptiesBuffer()
{
    FakePort &port = freshPort();
    port.writeShortBy = 1;
    const int16_t slot = port.openSlot();
    for (int i = 0; i < 10; ++i)
        jbBDWrite(slot, 1);
    QCOMPARE(jbBDTransmit(slot), 0);
    port.writeShortBy = 0;
    QCOMPARE(jbBDWrite(slot, 2), 1);
    QCOMPARE(jbBDTransmit(slot), 1);
    // A transmit that falls short still discards its bytes: the second one carries 1 byte, not the
    // 10 old ones plus 1.
    QCOMPARE(port.transmits, (QList<int>{10, 1}));
    jbBDClose(slot);
}
