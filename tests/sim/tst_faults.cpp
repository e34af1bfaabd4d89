/*
 * Spoils chosen exchanges between the protocol library and a simulated drive and checks the status
 * the master gets. Each data row holds one fault rule and the statuses expected from three reads
 * in a row, so a row shows both which request the rule hits and whether the line recovers. The bus
 * log must name the fault as well. A separate test breaks the link and opens the port anew.
 */
#include <QTest>

#include "sim_fixture.h"
#include "tst_simdrive.h"

// Lets QTest hold a SimFault in a data column; the macro must stand outside any namespace.
Q_DECLARE_METATYPE(SimFault)

namespace {

// Status of the exchange alone (the parameter calls add the decode's data-length bit to a failure).
JbStatus exchangeRead(SimLine &line, int16_t address)
{
    jbAppendGetParamCommandToQueue(line.handle, address);
    return jbExecuteCommandQueue(line.handle, 1);
}

} // namespace

void TestSimDrive::faults_data()
{
    QTest::addColumn<SimFault>("fault");
    // Statuses of three exchanges in turn: reads of 6020, 202 and 6020 at node 1.
    QTest::addColumn<QList<int>>("statuses");

    // Fields left alone keep their defaults, with which a rule matches any request and strikes
    // once, as the garbled size row shows.
    auto fault = [](SimFaultKind kind) {
        SimFault f;
        f.kind = kind;
        return f;
    };
    SimFault f = fault(SimFaultKind::Silence);
    f.node = 1;
    f.times = -1;
    QTest::newRow("silence, every request") << f << QList<int>{8, 8, 8};
    // The rule is reused and still has no end, yet node 1 must not notice it.
    f.node = 2;
    QTest::newRow("silence of another node") << f << QList<int>{1, 1, 1};

    f = fault(SimFaultKind::BadCrc);
    f.nth = 2;
    QTest::newRow("bad checksum, 2nd request") << f << QList<int>{1, 8, 1};

    f = fault(SimFaultKind::Stray);
    f.paramAddress = 202;
    f.stray = {0xAA, 0x55};
    QTest::newRow("stray bytes, parameter 202") << f << QList<int>{1, 8, 1};

    f = fault(SimFaultKind::GarbledSize);
    QTest::newRow("garbled size byte, once") << f << QList<int>{8, 1, 1};

    // The count covers matching requests only: the second read of 6020 is the third exchange,
    // hence 1, 1, 8.
    f = fault(SimFaultKind::Late);
    f.paramAddress = 6020;
    f.nth = 2;
    f.delayMs = 200;
    QTest::newRow("late beyond the timeout, 2nd read of 6020") << f << QList<int>{1, 1, 8};
    f.delayMs = 5;
    f.times = -1;
    f.nth = 0;
    QTest::newRow("late within the timeout") << f << QList<int>{1, 1, 1};

    f = fault(SimFaultKind::Drop);
    f.nth = 2;
    // The request that meets the drop fails with 8; the one after it finds no connection and gets
    // 4.
    QTest::newRow("dropped connection") << f << QList<int>{1, 8, 4};

    f = fault(SimFaultKind::Silence);
    f.after = 2;
    f.times = -1;
    QTest::newRow("silent after two replies") << f << QList<int>{1, 1, 8};

    f = fault(SimFaultKind::Trickle);
    f.nth = 1;
    f.stray = {0xAA, 0xBB};
    // The 40 ms delay is shorter than the 50 ms timeout, yet the exchange must still fail.
    f.delayMs = 40;
    QTest::newRow("a byte now and then in place of the reply") << f << QList<int>{8, 1, 1};
}

void TestSimDrive::faults()
{
    QFETCH(SimFault, fault);
    SimLine line;
    // The rows' delays of 5, 40 and 200 ms are chosen around this timeout.
    QCOMPARE(jbSetTimeout(50), JB_OK);
    line.bus.addFault(fault);
    QList<int> statuses;
    for (int16_t address : {6020, 202, 6020})
        statuses.append(int(exchangeRead(line, address)));
    QTEST(statuses, "statuses");
    // The log names the fault on the exchange it spoilt.
    bool logged = false;
    for (const SimTransaction &t : line.bus.log())
        logged = logged || (t.fault && *t.fault == fault.kind);
    // The rule for node 2 matches no request, so the log must stay without a fault.
    QCOMPARE(logged, fault.node != 2);
    // A rule without end holds until the faults are cleared.
    if (fault.times < 0) {
        line.bus.clearFaults();
        QCOMPARE(exchangeRead(line, 202), JB_OK);
    }
}

void TestSimDrive::droppedLink()
{
    SimLine line;
    SimFault drop;
    drop.kind = SimFaultKind::Drop;
    line.bus.addFault(drop);
    QCOMPARE(exchangeRead(line, 6020), JB_ERR_COMMUNICATION);
    QCOMPARE(exchangeRead(line, 6020), JB_ERR_BUSERROR);
    // Opening the port again connects anew.
    jbCloseBus(line.handle);
    // The new handle replaces the closed one in the line, which the read below goes through.
    line.handle = jbOpenBusWithCallbacks(line.port.name().c_str(), SimInProcessPort::open, SimInProcessPort::close,
                                         SimInProcessPort::read, SimInProcessPort::write);
    QVERIFY(line.handle >= 0);
    int value = 0;
    QCOMPARE(line.read(1, JBP_DEVICE_TYPE, &value), JB_OK);
    QCOMPARE(value, 11001);
}

QTEST_GUILESS_MAIN(TestSimDrive)
