// The minimal master's replay: the run's requests sent again, each reply read with the length the
// drive's log gave it. A reply of another length must end in a failure, never in a time.
#include <QTest>

#include "bench_floor.h"
#include "jarnbus.h"
#include "sim_tcp.h"

class TestBenchFloor : public QObject
{
    Q_OBJECT

    SimBus bus;
    SimTcpGateway gateway{bus};
    std::vector<BenchExchange> logged;

private slots:
    void initTestCase()
    {
        bus.addNode(1, *simFindProfile("pexa-pro"));
        std::string error;
        QVERIFY2(gateway.start(0, &error), error.c_str());
        // Two reads through the protocol library, as a benchmark makes them.
        const QByteArray name = "127.0.0.1:" + QByteArray::number(gateway.port());
        const JbBusHandle handle = jbOpenBus(name.constData());
        QVERIFY(handle >= 0);
        int value = 0;
        QCOMPARE(jbRead1Parameter(handle, 1, JBP_DEVICE_TYPE, &value), JB_OK);
        QCOMPARE(jbRead1Parameter(handle, 1, JBP_DEVICE_COMMAND, &value), JB_OK);
        jbCloseBus(handle);
        logged = benchExchanges(bus);
        QCOMPARE(logged.size(), size_t(2));
        QVERIFY(logged[0].replyBytes > 0 && logged[1].replyBytes > 0);
    }

    void replay_data()
    {
        QTest::addColumn<int>("exchange");     // whose logged reply length is changed
        QTest::addColumn<int>("loggedChange"); // added to that length; at 0 or below, logged as unanswered
        QTest::addColumn<bool>("corruptRequest");
        QTest::addColumn<bool>("timed");
        QTest::newRow("as logged") << 0 << 0 << false << true;
        QTest::newRow("first reply longer than logged") << 0 << -1 << false << false;
        QTest::newRow("last reply longer than logged") << 1 << -1 << false << false;
        QTest::newRow("reply shorter than logged") << 0 << 1 << false << false;
        QTest::newRow("answered, logged as silent") << 0 << -1000 << false << false;
        QTest::newRow("silent, logged as silent: nothing read") << 1 << -1000 << true << true;
    }
    void replay()
    {
        QFETCH(int, exchange);
        QFETCH(int, loggedChange);
        QFETCH(bool, corruptRequest);
        QFETCH(bool, timed);
        std::vector<BenchExchange> exchanges = logged;
        BenchExchange &changed = exchanges[size_t(exchange)];
        changed.replyBytes = size_t(std::max(0, int(changed.replyBytes) + loggedChange));
        if (corruptRequest)
            changed.request.back() ^= 0xff; // a bad checksum: the drive stays silent
        const double seconds = benchReplaySeconds(gateway.port(), exchanges);
        QCOMPARE(seconds > 0, timed);
    }
};

QTEST_GUILESS_MAIN(TestBenchFloor)
#include "tst_benchfloor.moc"
