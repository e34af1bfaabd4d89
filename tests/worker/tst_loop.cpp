// The worker loop against a simulated drive reached over TCP on 127.0.0.1.

#include "../lib/loopbackpeer.h"
#include "simdrivelink.h"
#include "workerevents.h"
#include "workertest.h"

#include <QElapsedTimer>
#include <QTest>

#include <chrono>

namespace {

const QString notConnected = QStringLiteral("status 0 Last command failed because not connected");

bool anyBusOpen()
{
    for (JbBusHandle h = 0; h < JB_MAX_BUSES; ++h)
        if (jbIsHandleOpen(h))
            return true;
    return false;
}

} // namespace

void WorkerTest::loopWithoutConnection()
{
    TraceCapture traces;
    Connection worker;
    WorkerEvents events(worker);

    // Tasks that need a drive are dropped with the untranslated status text; 17 gets the same
    // answer before its missing handler is noticed.
    for (Connection::Task task : {Connection::TaskSetParams, Connection::TaskDisconnect, Connection::TaskReserved17}) {
        worker.command(task, true);
        QCOMPARE(events.takeUntilDone(task), (QStringList{notConnected, QStringLiteral("done %1").arg(task)}));
    }
    // The settings file tasks run without a drive.
    for (Connection::Task task : {Connection::TaskSaveSettingsFile, Connection::TaskLoadSettingsFile}) {
        worker.command(task, true);
        QVERIFY(!events.takeUntilDone(task).contains(notConnected));
        QVERIFY(traces.lines().contains(QStringLiteral("Task %1").arg(task)));
    }
    QVERIFY(!traces.lines().contains(QStringLiteral("Task 3")));
}

void WorkerTest::loopConnected()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa");
    Connection worker;
    WorkerEvents events(worker);

    worker.connectDevice(drive.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains(QStringLiteral("status 1 Connected")));

    for (int task : {17, 18, 19, 20, 34}) {
        worker.command(Connection::Task(task), true);
        const QStringList report = events.takeUntilDone(task);
        QCOMPARE(report.mid(report.size() - 2),
                 (QStringList{QStringLiteral("error Invalid comm task"), QStringLiteral("done %1").arg(task)}));
    }

    // An idle connected worker polls on its own.
    QTRY_VERIFY(events.events.contains(QStringLiteral("done %1").arg(Connection::TaskUpdateStatus)));
}

void WorkerTest::loopInBootloaderMode()
{
    SimDriveLink drive;
    drive.addNode(255, "pexa", true);
    TraceCapture traces;
    Connection worker;
    WorkerEvents events(worker);

    worker.connectDevice(drive.portName(), 255);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains(QStringLiteral("status 1 Connected")));

    // Only disconnect, quit, error check and flashing run; the rest vanish without a word.
    worker.command(Connection::TaskGetParams, true);
    QStringList report = events.takeUntilDone(Connection::TaskGetParams);
    report.removeAll("done 5"); // idle polls, dropped as well
    QCOMPARE(report, QStringList{"done 4"});
    worker.command(Connection::TaskCheckErrors, true);
    events.takeUntilDone(Connection::TaskCheckErrors);
    const QStringList lines = traces.lines();
    QVERIFY(lines.contains("Task 9"));
    QVERIFY(!lines.contains("Task 4"));
    QVERIFY(!lines.contains("Task 5")); // idle polls are queued and dropped

    worker.command(Connection::TaskDisconnect, true);
    QVERIFY(events.takeUntilDone(Connection::TaskDisconnect).contains("status 0 Disconnected"));
    // No write of 15 to a drive in firmware-upgrade mode.
    QVERIFY(!drive.wrote(255, 15));
}

void WorkerTest::errorReportEndsConnection()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa");
    Connection worker;
    WorkerEvents events(worker);

    worker.connectDevice(drive.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));
    // The next status poll's first read goes unanswered.
    drive.silence(1, JBP_STATUS_BITS, 1);
    const QStringList report = events.takeUntilDone(Connection::TaskUpdateStatus);
    QVERIFY2(report.size() >= 2
                 && report.at(report.size() - 2).startsWith("error Communication error flags: <br>* Communication"),
             qPrintable(report.join('\n')));
    QVERIFY(events.takeUntilDone(Connection::TaskDisconnect).contains("status 0 Disconnected"));
    QVERIFY(!worker.isConnected());
}

// Destroying the worker while the drive has stopped answering: the quit request survives the
// disconnect that the failure queues, and the thread ends on its own with the bus closed.
void WorkerTest::destroyWhileDriveSilent()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa");
    auto worker = std::make_unique<Connection>();
    WorkerEvents events(*worker);

    // A first failure makes the worker check the drive's error register after every task.
    drive.silence(1, CONTROL_BITS1, 1);
    worker->connectDevice(drive.portName(), 1);
    events.takeUntilDone(Connection::TaskConnect);
    events.takeUntilDone(Connection::TaskDisconnect);
    worker->connectDevice(drive.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));

    drive.silence(1, -1, -1);
    QTest::qWait(300); // an error register check is now waiting for its reply
    QElapsedTimer timer;
    timer.start();
    worker.reset();
    QVERIFY2(timer.elapsed() < 4000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(!anyBusOpen());
}

void WorkerTest::destroyWhileLineChatters_data()
{
    QTest::addColumn<int>("burst");      // random bytes the gateway sends at a time
    QTest::addColumn<int>("intervalMs"); // between bursts
    QTest::newRow("random bytes at full speed") << 4096 << 0;
    QTest::newRow("random bytes at 10 kB/s") << 10 << 1;
    QTest::newRow("a byte just under each read timeout") << 1 << 800;
}

void WorkerTest::quitDuringConnect_data()
{
    QTest::addColumn<SimFaultKind>("line"); // what the line does once it fails
    QTest::addColumn<int>("replies");       // requests answered before that

    // The phases of a connect to a Pexa: normal mode (request 0), identification (1), versions (2),
    // core versions (3), the capability words (4 to 13), the protocol version again (14), the
    // clearing write (15) and the control bits (16).
    for (int replies : {0, 1, 2, 3, 5, 10, 14, 15, 16})
        QTest::addRow("silent after %d replies", replies) << SimFaultKind::Silence << replies;
    for (int replies : {1, 5, 15})
        QTest::addRow("a byte a second after %d replies", replies) << SimFaultKind::Trickle << replies;
}

// A drive losing power while the worker connects: the window closes (destroying the worker) within
// two read timeouts of the request, the exchange under way being the last, with the bus closed.
void WorkerTest::quitDuringConnect()
{
    QFETCH(SimFaultKind, line);
    QFETCH(int, replies);
    SimDriveLink drive;
    drive.addNode(1, "pexa");
    SimFault fault;
    fault.kind = line;
    fault.node = 1;
    fault.after = replies;
    fault.times = -1;
    fault.stray = std::vector<uint8_t>(60, 0x55);
    fault.delayMs = 1000;
    drive.addFault(fault);
    auto worker = std::make_unique<Connection>();
    worker->connectDevice(drive.portName(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(drive.transactions(1).size() > size_t(replies), 10000);

    QElapsedTimer timer;
    timer.start();
    worker.reset();
    const qint64 took = timer.elapsed();
    constexpr int readTimeoutMs = 1000;
    QVERIFY2(took < 2 * readTimeoutMs + 100, qPrintable(QString::number(took)));
    QCOMPARE(drive.transactions(1).size(), size_t(replies) + 1);
    QVERIFY(!anyBusOpen());
}

// A gateway that sends bytes without end while the worker connects: destroying the worker ends the
// connect and the thread within a few seconds, with the bus closed.
void WorkerTest::destroyWhileLineChatters()
{
    QFETCH(int, burst);
    QFETCH(int, intervalMs);
    std::atomic<bool> stop = false;
    LoopbackPeer gateway(chatteringGateway(burst, intervalMs, std::chrono::seconds(15), &stop));
    auto worker = std::make_unique<Connection>();
    WorkerEvents events(*worker);
    worker->connectDevice(QString::fromLatin1(gateway.name()), 1);
    QTRY_VERIFY(gateway.accepted());
    QTest::qWait(1500); // the connect is now reading what the gateway sends

    QElapsedTimer timer;
    timer.start();
    worker.reset();
    const qint64 took = timer.elapsed();
    stop = true;
    QVERIFY2(took < 5000, qPrintable(QString::number(took)));
    QVERIFY(!anyBusOpen());
}
