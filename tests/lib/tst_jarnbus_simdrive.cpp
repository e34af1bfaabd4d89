// The command queue and parameter calls end to end against the simulated drive, linked in process.
#include <QTest>

#include <algorithm>
#include <memory>

#include "jarnbus.h"
#include "sim_bus.h"
#include "sim_inprocess.h"

namespace {
constexpr uint8_t node = 1;
constexpr int16_t speed = 7000; // a register this test defines: value 123 in -5 .. 500
} // namespace

class TestJarnbusSimdrive : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readsValueMinimumAndMaximumInOnePacket();
    void writeThenRead_data();
    void writeThenRead();
    void failedSendReachesNoDrive();
    void lateReplyIsNotTakenForTheNext_data();
    void lateReplyIsNotTakenForTheNext();
    void replyLaterThanTheReadMisleadsNoRead();

private:
    JbBusHandle openBus();

    std::unique_ptr<SimBus> sim;
    std::unique_ptr<SimInProcessPort> port;
    JbBusHandle bus = -1;
};

JbBusHandle TestJarnbusSimdrive::openBus()
{
    return jbOpenBusWithDiscard(port->name().c_str(), SimInProcessPort::open, SimInProcessPort::close,
                                SimInProcessPort::read, SimInProcessPort::write, SimInProcessPort::discard);
}

void TestJarnbusSimdrive::init()
{
    sim = std::make_unique<SimBus>();
    sim->addNode(node, *simFindProfile("pexa"));
    sim->withNode(node, [](SimNode &n) { n.registers().define(speed, SimRegister{123, -5, 500, false}); });
    port = std::make_unique<SimInProcessPort>(*sim);
    bus = openBus();
    QVERIFY(bus >= 0);
    QCOMPARE(resetCumulativeStatus(bus), JB_OK);
}

void TestJarnbusSimdrive::cleanup()
{
    jbCloseBus(bus);
    port.reset();
    sim.reset();
}

void TestJarnbusSimdrive::readsValueMinimumAndMaximumInOnePacket()
{
    sim->clearLog();
    int value = 0, minimum = 0, maximum = 0;
    QCOMPARE(jbRead3Parameters(bus, node, speed, &value, speed | JBP_MIN_OFFSET, &minimum,
                               static_cast<int16_t>(speed | JBP_MAX_OFFSET), &maximum),
             JB_OK);
    QCOMPARE(value, 123);
    QCOMPARE(minimum, -5);
    QCOMPARE(maximum, 500);
    const auto log = sim->log();
    QCOMPARE(log.size(), size_t(1));
    QCOMPARE(log[0].id, uint8_t(JBCMD_INSTANT_CMD));
    QCOMPARE(log[0].request.size(), size_t(3 + 30 + 2));
    QCOMPARE(getCumulativeStatus(bus), JB_OK);
}

void TestJarnbusSimdrive::writeThenRead_data()
{
    QTest::addColumn<int>("written");
    QTest::addColumn<int>("readBack");
    QTest::addColumn<int>("deviceErrors");
    QTest::newRow("in range") << 321 << 321 << 0;
    QTest::newRow("negative") << -5 << -5 << 0;
    QTest::newRow("above maximum") << 501 << 123 << JB_DEVERR_VALUE_TOO_HIGH;
    QTest::newRow("below minimum") << -6 << 123 << JB_DEVERR_VALUE_TOO_LOW;
}

void TestJarnbusSimdrive::writeThenRead()
{
    QFETCH(int, written);
    QCOMPARE(jbSetParameter(bus, node, speed, static_cast<uint32_t>(written)), JB_OK);
    int value = 0, errors = 0;
    QCOMPARE(jbRead2Parameters(bus, node, speed, &value, JBP_CUMULATIVE_STATUS, &errors), JB_OK);
    QTEST(value, "readBack");
    QFETCH(int, deviceErrors);
    QCOMPARE(errors & deviceErrors, deviceErrors);
    if (!deviceErrors)
        QCOMPARE(errors, 0);
}

// After a dropped link the next send fails; the write it carried must not reach the drive with the
// first packet of the reopened bus.
void TestJarnbusSimdrive::failedSendReachesNoDrive()
{
    SimFault drop;
    drop.kind = SimFaultKind::Drop;
    drop.node = node;
    sim->addFault(drop);
    int value = 0;
    QCOMPARE(jbRead1Parameter(bus, node, speed, &value), JB_OK | JB_ERR_COMMUNICATION | JB_ERR_DATALENGTH);

    QCOMPARE(jbAppendSetParamCommandToQueue(bus, JBP_DEVICE_COMMAND, 2), JB_OK);
    QCOMPARE(jbExecuteCommandQueue(bus, node), JB_ERR_BUSERROR);
    QCOMPARE(jbCloseBus(bus), JB_OK);

    QCOMPARE(openBus(), bus);
    sim->clearLog();
    QCOMPARE(jbRead1Parameter(bus, node, speed, &value), JB_OK);
    QCOMPARE(value, 123);
    const auto log = sim->log();
    QCOMPARE(log.size(), size_t(1));
    QCOMPARE(log[0].items.size(), size_t(4));
    const auto writes = sim->writes();
    QVERIFY(
        std::none_of(writes.begin(), writes.end(), [](const SimWrite &w) { return w.address == JBP_DEVICE_COMMAND; }));
}

void TestJarnbusSimdrive::lateReplyIsNotTakenForTheNext_data()
{
    QTest::addColumn<int>("delayMs"); // of the first reply, with a read timeout of 50 ms
    QTest::newRow("half a timeout late") << 75;
    QTest::newRow("nearly a timeout late") << 95;
}

// Reads of one node in a row, as a scope download makes them: the first reply comes after its read
// timed out, and each later read must still get its own value, not the one before.
void TestJarnbusSimdrive::lateReplyIsNotTakenForTheNext()
{
    QFETCH(int, delayMs);
    QCOMPARE(jbSetTimeout(50), JB_OK);
    SimFault late;
    late.kind = SimFaultKind::Late;
    late.node = node;
    late.delayMs = delayMs;
    sim->addFault(late);
    int value = 0;
    QVERIFY(jbRead1Parameter(bus, node, speed, &value) & JB_ERR_COMMUNICATION);

    const int16_t registers[] = {int16_t(speed | JBP_MIN_OFFSET), int16_t(speed | JBP_MAX_OFFSET), speed};
    const int expected[] = {-5, 500, 123};
    for (int i = 0; i < 3; ++i) {
        resetCumulativeStatus(bus);
        QCOMPARE(jbRead1Parameter(bus, node, registers[i], &value), JB_OK);
        QCOMPARE(value, expected[i]);
    }
    jbSetTimeout(500);
}

// A reply later than twice the read timeout comes after its read gave up, while the next read of
// the node waits. Nothing on the wire tells it from that read's own reply (the same id and address):
// the next read first settles the node, and may give up before the late reply comes; no read takes
// a reply but its own, and from there on every read gets its own value.
void TestJarnbusSimdrive::replyLaterThanTheReadMisleadsNoRead()
{
    constexpr int timeoutMs = 50;
    QCOMPARE(jbSetTimeout(timeoutMs), JB_OK);
    SimFault late;
    late.kind = SimFaultKind::Late;
    late.node = node;
    late.delayMs = 5 * timeoutMs / 2;
    sim->addFault(late);
    int value = 0;
    QVERIFY(jbRead1Parameter(bus, node, speed, &value) & JB_ERR_COMMUNICATION);

    const int16_t registers[] = {int16_t(speed | JBP_MAX_OFFSET), int16_t(speed | JBP_MIN_OFFSET),
                                 int16_t(speed | JBP_MAX_OFFSET), speed, int16_t(speed | JBP_MIN_OFFSET)};
    const int expected[] = {500, -5, 500, 123, -5};
    for (int i = 0; i < 5; ++i) {
        resetCumulativeStatus(bus);
        const JbStatus status = jbRead1Parameter(bus, node, registers[i], &value);
        if (i == 0 && status != JB_OK)
            continue;
        QCOMPARE(status, JB_OK);
        QCOMPARE(value, expected[i]);
    }
    jbSetTimeout(500);
}

QTEST_GUILESS_MAIN(TestJarnbusSimdrive)
#include "tst_jarnbus_simdrive.moc"
