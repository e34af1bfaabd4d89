/*
 * Checks how the worker's task queue changes when a command is given, when a bus error is reported
 * and when quitting is requested. The tests fill the queue and flags directly through the probe,
 * make one call, and compare the resulting queue, the taskDropped signals and the debug lines. A
 * temporary Qt message handler collects those lines in a static list, which has to be cleared
 * before each use. No simulated drive is needed, as the tests do not open a connection.
 */
#include "workerprobe.h"
#include "workertest.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>

#include <thread>

using Tasks = QList<Connection::Task>;

namespace {

QStringList &debugLines()
{
    // Static because a Qt message handler is a plain function and cannot carry a reference to a
    // list of the test's own.
    static QStringList lines;
    return lines;
}

void collectDebugLines(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    // Messages of other types are discarded while this handler is installed, so it should stay in
    // place only around the call under test.
    if (type == QtDebugMsg)
        debugLines().append(msg);
}

// The queued tasks that are no longer in the queue, in queue order.
QList<QVariantList> droppedOf(const Tasks &queued, Tasks after)
{
    QList<QVariantList> dropped;
    // The list after the call is a copy that is used up entry by entry, so duplicates are counted:
    // a task queued twice and kept once is reported as dropped once. Each result has the form of
    // one recorded taskDropped signal.
    for (Connection::Task t : queued)
        if (!after.removeOne(t))
            dropped.append(QVariantList{int(t)});
    return dropped;
}

} // namespace

// The rows fix where a new task lands. The trace column holds the debug line written when the
// queue is cleared, or nothing if it is not cleared.
void WorkerTest::command_data()
{
    QTest::addColumn<Tasks>("queued");
    QTest::addColumn<Connection::Task>("task");
    QTest::addColumn<bool>("softEnableRequested");
    QTest::addColumn<Tasks>("expected");
    QTest::addColumn<QString>("trace");

    using C = Connection;
    const Tasks three{C::TaskGetParams, C::TaskCheckErrors, C::TaskUpdateStatus};

    // With softEnableRequested false, TaskSetDriveEnable switches the drive off, so it must not
    // wait behind other work. The same task with true is an enable and goes to the end.
    QTest::newRow("disable overtakes the queue")
        << three << C::TaskSetDriveEnable << false
        << Tasks{C::TaskSetDriveEnable, C::TaskGetParams, C::TaskCheckErrors, C::TaskUpdateStatus} << "";
    QTest::newRow("enable waits its turn")
        << three << C::TaskSetDriveEnable << true
        << Tasks{C::TaskGetParams, C::TaskCheckErrors, C::TaskUpdateStatus, C::TaskSetDriveEnable} << "";
    QTest::newRow("disconnect empties the queue") << three << C::TaskDisconnect << true << Tasks{C::TaskDisconnect}
                                                  << "task list cleared, tasks 3 items (4, 9, 5)";
    // The trace lists the whole queue as it was before clearing, 4 items, although two of them are
    // kept. The kept tasks hold their order and run before the disconnect.
    QTest::newRow("disconnect keeps a settings write and a store")
        << Tasks{C::TaskSetParams, C::TaskCheckErrors, C::TaskSaveToFlash, C::TaskUpdateStatus} << C::TaskDisconnect
        << true << Tasks{C::TaskSetParams, C::TaskSaveToFlash, C::TaskDisconnect}
        << "task list cleared, tasks 4 items (3, 9, 14, 5)";
    QTest::newRow("disconnect on an empty queue")
        << Tasks{} << C::TaskDisconnect << true << Tasks{C::TaskDisconnect} << "task list cleared, tasks 0 items ()";
    // With a restart anywhere in the queue, a disconnect is simply appended and drops nothing, not
    // even a TaskGetParams on either side of the restart.
    QTest::newRow("disconnect behind a restart")
        << Tasks{C::TaskRestartDrive, C::TaskGetParams} << C::TaskDisconnect << true
        << Tasks{C::TaskRestartDrive, C::TaskGetParams, C::TaskDisconnect} << "";
    QTest::newRow("disconnect behind a restart into firmware upgrade")
        << Tasks{C::TaskGetParams, C::TaskRestartToDFU} << C::TaskDisconnect << true
        << Tasks{C::TaskGetParams, C::TaskRestartToDFU, C::TaskDisconnect} << "";
    QTest::newRow("any other task is appended")
        << Tasks{C::TaskGetParams} << C::TaskSetParams << false << Tasks{C::TaskGetParams, C::TaskSetParams} << "";
    QTest::newRow("quit is a request, not an entry") << three << C::TaskQuit << false << three << "";
}

void WorkerTest::command()
{
    QFETCH(Tasks, queued);
    QFETCH(Connection::Task, task);
    QFETCH(bool, softEnableRequested);
    QFETCH(Tasks, expected);
    QFETCH(QString, trace);

    WorkerProbe worker;
    worker.access.tasks = queued;
    worker.access.softEnableRequested = softEnableRequested;

    QSignalSpy dropped(&worker, &Connection::taskDropped);
    debugLines().clear();
    // The handler surrounds the one call and is restored before any comparison. A failed QCOMPARE
    // returns from the function at once, which would otherwise leave the handler installed for the
    // following tests.
    const QtMessageHandler previous = qInstallMessageHandler(collectDebugLines);
    worker.command(task, true);
    qInstallMessageHandler(previous);

    QCOMPARE(worker.access.tasks, expected);
    Tasks kept = expected;
    // Leaves only tasks that were queued before. With {3, 9, 14, 5} queued and a disconnect given,
    // expected is {3, 14, disconnect}, kept becomes {3, 14}, and 9 and 5 must be reported as
    // dropped, in that order. For TaskQuit nothing is removed, as it is not in the queue.
    kept.removeOne(task); // the one queued now
    QCOMPARE(QList<QVariantList>(dropped), droppedOf(queued, kept));
    QCOMPARE(debugLines(), trace.isEmpty() ? QStringList() : QStringList{trace});
    QCOMPARE(worker.access.quitting(), task == Connection::TaskQuit);
}

// Unlike a disconnect the user asks for, an error report also discards settings writes, stores and
// restarts. What may remain is a disable request, a disconnect, and tasks that do not act on the
// connected drive, such as a bus scan, saving a settings file or a new connect.
void WorkerTest::errorReportClearsQueue_data()
{
    QTest::addColumn<Tasks>("queued");
    QTest::addColumn<bool>("softEnableRequested");
    QTest::addColumn<Tasks>("expected");

    using C = Connection;
    QTest::newRow("a store behind a failed write")
        << Tasks{C::TaskCheckErrors, C::TaskSaveToFlash, C::TaskDisconnect} << true << Tasks{C::TaskDisconnect};
    QTest::newRow("a restart and the scan after it")
        << Tasks{C::TaskSaveToFlash, C::TaskRestartDrive, C::TaskDisconnect, C::TaskScanBus} << true
        << Tasks{C::TaskDisconnect, C::TaskScanBus};
    QTest::newRow("a restart into firmware upgrade")
        << Tasks{C::TaskRestartToDFU, C::TaskDisconnect, C::TaskFlashFirmware} << true << Tasks{C::TaskDisconnect};
    QTest::newRow("drive commands of the Testing page")
        << Tasks{C::TaskSetAbsoluteSetpoint, C::TaskStimulusStep,  C::TaskStartHoming,
                 C::TaskStartCapture,        C::TaskResetPosition, C::TaskMeasureMotorRL}
        << true << Tasks{C::TaskDisconnect};
    // The disable stays ahead of the disconnect; placed behind it, there would be no connection
    // left to send it over.
    QTest::newRow("a disable request still goes first")
        << Tasks{C::TaskSetDriveEnable, C::TaskSetParams} << false << Tasks{C::TaskSetDriveEnable, C::TaskDisconnect};
    QTest::newRow("an enable request is dropped")
        << Tasks{C::TaskSetParams, C::TaskSetDriveEnable} << true << Tasks{C::TaskDisconnect};
    QTest::newRow("work without the drive follows")
        << Tasks{C::TaskSaveSettingsFile, C::TaskSetParams, C::TaskConnect} << true
        << Tasks{C::TaskDisconnect, C::TaskSaveSettingsFile, C::TaskConnect};
}

// After an error report nothing queued behind the failed task acts on the drive; a disconnect the
// user chose keeps the settings write and the store it follows (command above).
void WorkerTest::errorReportClearsQueue()
{
    QFETCH(Tasks, queued);
    QFETCH(bool, softEnableRequested);
    WorkerProbe worker;
    // Puts the worker in the state after a failed exchange: connected, with an error status.
    // Building the error text is what clears the queue, so the call below is the action under test
    // and not just a query.
    worker.access.connected = true;
    worker.access.tasks = queued;
    worker.access.softEnableRequested = softEnableRequested;
    worker.access.busStatus = JB_ERR_DATALENGTH;

    QSignalSpy dropped(&worker, &Connection::taskDropped);
    debugLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectDebugLines);
    QVERIFY(!worker.access.stringifyJBBusErrors().isEmpty());
    qInstallMessageHandler(previous);

    QTEST(worker.access.tasks, "expected");
    Tasks kept = worker.access.tasks;
    // Removes a single disconnect, so one that was already queued counts as dropped and replaced.
    // In the first row the queue ends as one disconnect, kept becomes empty, and all three queued
    // tasks must be reported.
    kept.removeOne(Connection::TaskDisconnect); // the report's own, ahead of the rest
    QCOMPARE(QList<QVariantList>(dropped), droppedOf(queued, kept));
    QStringList values;
    // The trace must name all tasks queued before the report, including those that are put back.
    for (Connection::Task t : std::as_const(queued))
        values << QString::number(t);
    QCOMPARE(debugLines(),
             QStringList{
                 QStringLiteral("task list cleared, tasks %1 items (%2)").arg(queued.size()).arg(values.join(", "))});
}

void WorkerTest::pauseEndsWhenQuitting()
{
    WorkerProbe worker;
    QList<int> slept;
    // The replacement sleeper only records the time asked for. The pause must pass the full 2500
    // ms in one call and report that it was completed.
    worker.setSleeper([&](int ms) { slept << ms; });
    QVERIFY(worker.access.pause(2500));
    QCOMPARE(slept, QList<int>{2500});

    // The worker's own sleeper: a long wait ends as soon as quitting is asked for.
    worker.setSleeper(nullptr);
    QElapsedTimer timer;
    timer.start();
    // Starts as true, the opposite of the expected result, so that a pause which never stored its
    // result would fail. The other thread writes it and this one reads it only after join(), so no
    // atomic is needed.
    bool completed = true;
    std::thread waiting([&] { completed = worker.access.pause(60000); });
    // Gives the thread time to enter its wait, so that quitting interrupts a running pause and not
    // one that is yet to start.
    QTest::qWait(50);
    worker.command(Connection::TaskQuit, true);
    waiting.join();
    QVERIFY(!completed);
    QVERIFY(timer.elapsed() < 5000);
    // Once quitting is requested, a new pause must also report that it was cut short.
    QVERIFY(!worker.access.pause(60000));
}

// Status 1 is the only one of these values that leaves no trace; 0 is printed as well as a
// failure.
void WorkerTest::debugTrace_data()
{
    QTest::addColumn<int>("busStatus");
    QTest::addColumn<QStringList>("trace");
    QTest::newRow("success alone") << 1 << QStringList();
    QTest::newRow("nothing yet") << 0 << QStringList{"stat 0"};
    QTest::newRow("failure") << 9 << QStringList{"stat 9"};
}

void WorkerTest::debugTrace()
{
    QFETCH(int, busStatus);
    WorkerProbe worker;
    worker.access.busStatus = busStatus;
    debugLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectDebugLines);
    worker.debug();
    qInstallMessageHandler(previous);
    QTEST(debugLines(), "trace");
}
