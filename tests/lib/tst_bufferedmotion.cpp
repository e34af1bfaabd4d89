// The buffered setpoint stream against the simulated drive, linked in process, on a test clock.
#include <QTest>

#include <memory>

#include "bufferedmotion.h"
#include "sim_bus.h"
#include "sim_inprocess.h"

namespace {

constexpr uint8_t node = 1;
// The bit alone is not enough: the cases below expect stream mode only when the drive also reports
// protocol 28.
constexpr int32_t caps1StreamMode = 0x100000;

} // namespace

// QtTest calls init() before and cleanup() after each data row, so a case starts with a new drive
// and a zeroed axis. The cases drive the library's calls and then compare two sides: the
// bookkeeping in the axis and the registers or log of the simulated drive.
class TestBufferedMotion : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void packetCapacity_data();
    void packetCapacity();
    void sampleRate_data();
    void sampleRate();
    void initAndDeinitOnTheDrive_data();
    void initAndDeinitOnTheDrive();
    void streamReturnsEverySetpointOnce_data();
    void streamReturnsEverySetpointOnce();
    void oversizeFillIsRefused();
    void overflowingFillChangesNothing_data();
    void overflowingFillChangesNothing();
    void fillLevelOfLargeBuffers_data();
    void fillLevelOfLargeBuffers();

private:
    void startBus(const SimProfile &profile);
    int32_t reg(uint16_t address);

    // The drive's time in microseconds. It stands still unless a case adds to it, so the number of
    // setpoints executed between two calls is exact.
    int64_t now = 0;
    std::unique_ptr<SimBus> sim;
    std::unique_ptr<SimInProcessPort> port;
    JbBusHandle bus = -1;
    JbBufferedAxis axis{};
};

void TestBufferedMotion::startBus(const SimProfile &profile)
{
    now = 0;
    sim = std::make_unique<SimBus>();
    sim->setTimeSource([this] { return now; });
    sim->addNode(node, profile);
    // A known nonzero start value: the cases can tell whether a flag was added to it and whether
    // the old value came back.
    sim->withNode(node, [](SimNode &n) { n.registers().setValue(JBP_FLAGS, 0x21); });
    port = std::make_unique<SimInProcessPort>(*sim);
    bus = jbOpenBusWithCallbacks(port->name().c_str(), SimInProcessPort::open, SimInProcessPort::close,
                                 SimInProcessPort::read, SimInProcessPort::write);
    QVERIFY(bus >= 0);
    // The status gathers errors over calls, so it is cleared here to hold only what the case
    // itself causes.
    resetCumulativeStatus(bus);
}

int32_t TestBufferedMotion::reg(uint16_t address)
{
    // Read straight from the simulated node, not through the library, so a check does not rest on
    // the code under test.
    int32_t value = -1;
    sim->withNode(node, [&](SimNode &n) { value = n.registers().value(address, -1); });
    return value;
}

void TestBufferedMotion::init()
{
    axis = JbBufferedAxis{};
    startBus(*simFindProfile("pexa"));
}

void TestBufferedMotion::cleanup()
{
    // The library closes the port first, while it still exists; the port holds a reference to the
    // simulated bus and so goes before it.
    jbCloseBus(bus);
    port.reset();
    sim.reset();
}

void TestBufferedMotion::packetCapacity_data()
{
    QTest::addColumn<bool>("configured");
    QTest::addColumn<int>("freeBytes");
    QTest::addColumn<int>("maxFill");
    QTest::addColumn<int>("bytesOfTen");
    // A setpoint takes 4 bytes, and the first fill adds 12 for the items that select the return
    // data. Ten setpoints thus need 52 bytes at first and 40 later. With 200 free the packet is
    // the limit: 27 * 4 + 12 and 30 * 4 both make 120.
    QTest::newRow("first fill, 200 free") << false << 200 << 27 << 52;
    QTest::newRow("later fill, 200 free") << true << 200 << 30 << 40;
    QTest::newRow("first fill, 16 free") << false << 16 << 1 << 52;
    QTest::newRow("later fill, 16 free") << true << 16 << 4 << 40;
    // Too little room even for the selection gives a negative size, (8 - 12) / 4 = -1, which a
    // caller must not take for a count.
    QTest::newRow("first fill, 8 free") << false << 8 << -1 << 52;
}

void TestBufferedMotion::packetCapacity()
{
    QFETCH(bool, configured);
    axis.returnDataConfigured = configured;
    QFETCH(int, freeBytes);
    QTEST(jbBufferedGetMaxFillSize(&axis, freeBytes), "maxFill");
    QTEST(jbBufferedGetBytesConsumed(&axis, 10), "bytesOfTen");
}

void TestBufferedMotion::sampleRate_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<uint>("status");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("flags");
    QTest::newRow("0") << 0 << JB_ERR_INVALIDPARAMETER << 1 << 0x21;
    QTest::newRow("2501") << 2501 << JB_ERR_INVALIDPARAMETER << 1 << 0x21;
    // The period is 10000 / rate in steps of 0.1 ms, rounded down: 2500 gives 4 and 3 gives 3333.
    // Rates of 0 and 2501 are refused, and the register keeps its 1.
    QTest::newRow("2500") << 2500 << JB_OK << 4 << 0x21;
    QTest::newRow("1000") << 1000 << JB_OK << 10 << (0x21 | JB_FLAGS_CIS);
    QTest::newRow("3") << 3 << JB_OK << 3333 << (0x21 | JB_FLAGS_CIS);
}

void TestBufferedMotion::sampleRate()
{
    QFETCH(int, rate);
    QFETCH(uint, status);
    sim->clearLog();
    QCOMPARE(jbBufferedInit(&axis, bus, node, rate, JBP_ABSOLUTE_SETPOINT, 0), status);
    QCOMPARE(getCumulativeStatus(bus), status);
    QCOMPARE(bool(axis.initialized), status == JB_OK);
    // A refused rate must be caught before anything is sent, hence the empty log; an accepted one
    // must have reached the drive.
    QCOMPARE(sim->log().empty(), status != JB_OK);
    QTEST(reg(JBP_BUFFER_PERIOD), "period");
    QTEST(reg(JBP_FLAGS), "flags");
}

void TestBufferedMotion::initAndDeinitOnTheDrive_data()
{
    QTest::addColumn<int>("protocol");
    QTest::addColumn<int>("caps1");
    QTest::addColumn<int>("readCaps1");
    QTest::addColumn<bool>("streamModeWay");
    // The drive has the bit here, yet the axis must show 0 for it: with protocol 27 the
    // capabilities do not count and the flag is used instead.
    QTest::newRow("protocol 27 with the CAPS1 bit") << 27 << caps1StreamMode << 0 << false;
    QTest::newRow("protocol 28 with the CAPS1 bit") << 28 << caps1StreamMode << caps1StreamMode << true;
    QTest::newRow("protocol 28 without it") << 28 << 0x80000 << 0x80000 << false;
}

void TestBufferedMotion::initAndDeinitOnTheDrive()
{
    QFETCH(int, protocol);
    QFETCH(int, caps1);
    QFETCH(bool, streamModeWay);
    SimProfile profile = *simFindProfile("pexa");
    profile.protocol = profile.protocolCompat = protocol;
    profile.caps1 = caps1;
    startBus(profile);
    // Taken before the init, which raises this limit to 32767; the deinit has to bring back
    // exactly this value.
    const int32_t old800 = reg(JBP_ACCEL_LIMIT);

    QCOMPARE(jbBufferedInit(&axis, bus, node, 50, JBP_ABSOLUTE_SETPOINT, 0), JB_OK);
    QVERIFY(axis.initialized);
    QCOMPARE(axis.protocolVersion, protocol);
    QTEST(axis.deviceCaps1, "readCaps1");
    QCOMPARE(axis.bufferLength, 2048);
    QCOMPARE(axis.bufferFreeBytes, 2048);
    QCOMPARE(axis.savedFlags, 0x21);
    // The two ways exclude each other: either the stream mode register is set and the flags stay
    // untouched, or JB_FLAGS_CIS is added and the axis notes that there is something to restore.
    QCOMPARE(bool(axis.flagsModified), !streamModeWay);
    QCOMPARE(reg(JBP_STREAM_MODE), streamModeWay ? 1 : 0);
    QCOMPARE(reg(JBP_FLAGS), streamModeWay ? 0x21 : 0x21 | JB_FLAGS_CIS);
    QCOMPARE(reg(JBP_ACCEL_LIMIT), 32767);
    QCOMPARE(reg(JBP_BUFFER_PERIOD), 200);

    QCOMPARE(jbBufferedDeinit(&axis), JB_OK);
    QVERIFY(!axis.initialized);
    QCOMPARE(reg(JBP_ACCEL_LIMIT), old800);
    QCOMPARE(reg(JBP_FLAGS), 0x21);
    // The sample period and the stream mode stay as the stream left them.
    QCOMPARE(reg(JBP_BUFFER_PERIOD), 200);
    QCOMPARE(reg(JBP_STREAM_MODE), streamModeWay ? 1 : 0);
}

void TestBufferedMotion::streamReturnsEverySetpointOnce_data()
{
    QTest::addColumn<bool>("firstReplyLost");
    QTest::newRow("every reply arrives") << false;
    QTest::newRow("first reply lost") << true;
}

// The drive returns the setpoint register for each executed setpoint, so the values received must
// be the setpoints sent, each once and in order, whatever answered the selecting items.
void TestBufferedMotion::streamReturnsEverySetpointOnce()
{
    QFETCH(bool, firstReplyLost);
    constexpr int total = 100;
    QCOMPARE(jbBufferedInit(&axis, bus, node, 1000, JBP_ABSOLUTE_SETPOINT, 0), JB_OK);

    QList<int32_t> sent, received;
    // The loop goes on after the last setpoint is sent, with fills of count 0, because the return
    // values of queued setpoints arrive only as the drive executes them. The bound of 40 rounds
    // ends a case in which values go missing.
    for (int round = 0; round < 40 && received.size() < total; ++round) {
        int free = 0;
        jbBufferedGetFree(&axis, &free);
        const int count = std::min(jbBufferedGetMaxFillSize(&axis, free), total - int(sent.size()));
        QList<int32_t> batch;
        // The value depends on the running index, with a sign that alternates within the batch:
        // 1000, 993, 1014 and so on. No two are equal, so a lost, doubled or swapped value shows
        // up in the comparison.
        for (int i = 0; i < count; ++i)
            batch.append(1000 + 7 * int(sent.size() + i) * (i % 2 ? -1 : 1));
        int got = 0, queued = 0;
        int32_t values[JB_BUFFERED_MAX_RETURN_VALUES];
        if (firstReplyLost && round == 0) {
            // The drive takes the first packet, but its reply is spoilt.
            SimFault fault;
            fault.kind = SimFaultKind::BadCrc;
            fault.times = 1;
            sim->addFault(fault);
        }
        // The returned status is not checked here, since the first call may fail on purpose; the
        // cumulative status after the loop covers all rounds.
        jbBufferedFillAndReceive(&axis, count, batch.constData(), &got, values, &queued);
        sent.append(batch); // the drive has them even when the reply was lost
        for (int i = 0; i < got; ++i)
            received.append(values[i]);
        now += 10000; // ten sample periods of 1 ms
    }
    QCOMPARE(received, sent);
    QCOMPARE(axis.returnValuesToSkip, 0);
    // Status values are bits gathered by OR, so the one spoilt reply stays visible beside the
    // later successes, and any other error would break the equality.
    QCOMPARE(getCumulativeStatus(bus), firstReplyLost ? JB_OK | JB_ERR_COMMUNICATION : JB_OK);
    if (!firstReplyLost)
        QCOMPARE(axis.setpointsInFlight, 0);

    QCOMPARE(jbBufferedRunAndSyncClocks(&axis), JB_OK);
    // The drive's clock counts milliseconds, the test clock microseconds.
    QCOMPARE(int(axis.driveClock), int(now / 1000));
}

void TestBufferedMotion::oversizeFillIsRefused()
{
    QCOMPARE(jbBufferedInit(&axis, bus, node, 1000, JBP_ABSOLUTE_SETPOINT, 0), JB_OK);
    int32_t setpoints[31] = {};
    int32_t values[JB_BUFFERED_MAX_RETURN_VALUES];
    int got = -1, queued = -1;
    sim->clearLog();
    // One more than the 27 that fit beside the selection. The refusal must leave no trace: nothing
    // sent, both outputs set from -1 to 0, and the selection still to be sent.
    QCOMPARE(jbBufferedFillAndReceive(&axis, 28, setpoints, &got, values, &queued), JB_ERR_INVALIDPARAMETER);
    QVERIFY(sim->log().empty());
    QCOMPARE(got, 0);
    QCOMPARE(queued, 0);
    QVERIFY(!axis.returnDataConfigured);
    QCOMPARE(axis.returnValuesToSkip, 0);
    QCOMPARE(axis.setpointsInFlight, 0);

    resetCumulativeStatus(bus);
    QCOMPARE(jbBufferedFillAndReceive(&axis, 27, setpoints, &got, values, &queued), JB_OK);
    // Bytes, not setpoints: 27 * 4 plus 12 for the selection.
    QCOMPARE(queued, 120);
    QCOMPARE(axis.setpointsInFlight, 27);
    // The selection has gone out by now, so the limit is 30 and 31 is the first count refused.
    QCOMPARE(jbBufferedFillAndReceive(&axis, 31, setpoints, &got, values, &queued), JB_ERR_INVALIDPARAMETER);
    QCOMPARE(axis.setpointsInFlight, 27);

    // One sample period later the drive has run one setpoint.
    now += 1000;
    resetCumulativeStatus(bus);
    int free = 0;
    QCOMPARE(jbBufferedGetFree(&axis, &free), JB_OK);
    // Of the 27 setpoints 26 are still queued, 104 bytes in all; the selection items take no room
    // in the drive's buffer. 104 of 2048 is 5.08 percent, reported as 5.
    QCOMPARE(free, 2048 - 26 * 4);
    QCOMPARE(axis.bufferFreeBytes, free);
    QCOMPARE(axis.bufferFillPercent, 5);
}

void TestBufferedMotion::overflowingFillChangesNothing_data()
{
    QTest::addColumn<bool>("afterFirstFill");
    QTest::addColumn<int>("count"); // a full packet
    QTest::newRow("first fill, with the selection") << false << 27;
    QTest::newRow("later fill") << true << 30;
}

// An item left in the queue makes a full packet overflow: the upload drops it unsent, and the axis
// must not count its setpoints as on their way or its selection as sent.
void TestBufferedMotion::overflowingFillChangesNothing()
{
    QFETCH(bool, afterFirstFill);
    QFETCH(int, count);
    QCOMPARE(jbBufferedInit(&axis, bus, node, 1000, JBP_ABSOLUTE_SETPOINT, 0), JB_OK);
    int32_t setpoints[30] = {};
    int32_t values[JB_BUFFERED_MAX_RETURN_VALUES];
    int got = -1, queued = -1;
    // This small fill sends the selection, so the next packet has room for 30 setpoints.
    if (afterFirstFill)
        QCOMPARE(jbBufferedFillAndReceive(&axis, 2, setpoints, &got, values, &queued), JB_OK);
    // A copy to compare with, because the failed fill works on the axis itself.
    const JbBufferedAxis before = axis;

    // Stays queued, not sent. The fill that follows would take the full 120 bytes alone, so this
    // one item is enough to push it over.
    jbAppendJBCommandToQueue(bus, JB_ITEM_SETADDR, JBP_REPLY_PARAM_LEN);
    sim->clearLog();
    resetCumulativeStatus(bus);
    // The count itself is valid, so the error is the data length found at the upload, not an
    // invalid parameter.
    QCOMPARE(jbBufferedFillAndReceive(&axis, count, setpoints, &got, values, &queued), JB_OK | JB_ERR_DATALENGTH);
    QVERIFY(sim->log().empty());
    QCOMPARE(got, 0);
    QCOMPARE(queued, 0);
    QCOMPARE(axis.setpointsInFlight, before.setpointsInFlight);
    QCOMPARE(axis.returnDataConfigured, before.returnDataConfigured);
    QCOMPARE(axis.returnValuesToSkip, before.returnValuesToSkip);

    // The dropped queue is gone; the same fill goes out whole next time.
    resetCumulativeStatus(bus);
    QCOMPARE(jbBufferedFillAndReceive(&axis, count, setpoints, &got, values, &queued), JB_OK);
    // Both rows fill the packet: 27 * 4 + 12 or 30 * 4. In the first row this also shows that the
    // selection is sent again after the dropped attempt.
    QCOMPARE(queued, 120);
    QCOMPARE(axis.setpointsInFlight, before.setpointsInFlight + count);
}

void TestBufferedMotion::fillLevelOfLargeBuffers_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("free");
    QTest::addColumn<int>("percent");
    QTest::newRow("2048, 104 used") << 2048 << 1944 << 5;
    // Used bytes times 100 is about 3,000,000,000 here, beyond a signed 32-bit integer, so the
    // percentage needs wider arithmetic. The result is rounded down: 99.997 gives 99, and 100 is
    // left for a buffer with nothing free.
    QTest::newRow("30 million, nearly full") << 30000000 << 1000 << 99;
    QTest::newRow("100 million, half") << 100000000 << 50000000 << 50;
    QTest::newRow("largest, full") << 536870911 << 0 << 100;
    QTest::newRow("largest, empty") << 536870911 << 536870911 << 0;
}

// The free space is a figure from the drive: the fill level must hold for any 30-bit buffer.
void TestBufferedMotion::fillLevelOfLargeBuffers()
{
    QFETCH(int, length);
    QFETCH(int, free);
    QFETCH(int, percent);
    // init() has already opened a bus on the standard profile; it is closed before a drive with
    // the row's buffer length takes its place.
    cleanup();
    SimProfile profile = *simFindProfile("pexa");
    profile.commandBufferBytes = length;
    startBus(profile);
    QCOMPARE(jbBufferedInit(&axis, bus, node, 1000, JBP_ABSOLUTE_SETPOINT, 0), JB_OK);
    QCOMPARE(axis.bufferLength, length);
    // Sets the reported figure directly, so a nearly full buffer of millions of bytes needs no
    // setpoints sent.
    sim->withNode(node, [free](SimNode &n) { n.registers().setValue(JBP_BUFFER_FREE, free); });
    int reported = -1;
    QCOMPARE(jbBufferedGetFree(&axis, &reported), JB_OK);
    QCOMPARE(reported, free);
    QCOMPARE(axis.bufferFillPercent, percent);
}

QTEST_GUILESS_MAIN(TestBufferedMotion)
#include "tst_bufferedmotion.moc"
