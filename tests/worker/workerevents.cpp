/*
 * Turns a worker's signals into short texts and gathers debug output, so tests can compare both as
 * string lists. Signal texts are appended to one list, which takeUntilDone cuts off task by task.
 * Debug lines go through a process-wide message handler into a shared list guarded by a mutex,
 * since any thread may log.
 */
#include "workerevents.h"

#include <QDeadlineTimer>
#include <QTest>

WorkerEvents::WorkerEvents(Connection &worker)
{
    connect(&worker, &Connection::statusChanged, this, [this](bool connected, QString text) {
        events << QStringLiteral("status %1 %2").arg(int(connected)).arg(text);
    });
    connect(&worker, &Connection::busScanFailed, this, [this] { events << "scan failed"; });
    connect(&worker, &Connection::error, this, [this](QString text) { events << "error " + text; });
    connect(&worker, &Connection::firmwareUpgradeMsg, this,
            [this](QString text, bool, bool) { events << "upgrade " + text; });
    connect(&worker, &Connection::busy, this,
            [this](bool on, bool nonBlocking) { events << QStringLiteral("busy %1 %2").arg(on).arg(nonBlocking); });
    connect(&worker, &Connection::availableBusNodes, this, [this](QList<NodeType> nodes) {
        QStringList found;
        for (const NodeType &n : nodes)
            found << QStringLiteral("%1:%2:%3").arg(n.address).arg(n.bootloaderMode).arg(n.hwType);
        // An empty scan result still records "nodes " with its trailing space.
        events << "nodes " + found.join(' ');
    });
    connect(&worker, &Connection::taskDone, this, [this](int task) { events << QStringLiteral("done %1").arg(task); });
}

QStringList WorkerEvents::takeUntilDone(int task, int timeoutMs)
{
    const QString done = QStringLiteral("done %1").arg(task);
    QDeadlineTimer deadline(timeoutMs);
    // Whole entries are compared, so "done 4" does not match "done 42". qWait runs the event loop;
    // without it the queued signals would never arrive.
    while (!events.contains(done) && !deadline.hasExpired())
        QTest::qWait(10);
    const qsizetype end = events.indexOf(done);
    // On timeout the recorded events stay in the list.
    if (end < 0)
        return {QStringLiteral("timed out waiting for ") + done};
    // With "done 4" at index 1, two entries are taken and later ones remain for the next call.
    const QStringList taken = events.mid(0, end + 1);
    events.remove(0, end + 1);
    return taken;
}

namespace {

QMutex traceMutex;
QStringList traceLines;
QtMessageHandler forwardTo = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &msg)
{
    if (type != QtDebugMsg) {
        forwardTo(type, context, msg);
        return;
    }
    QMutexLocker locker(&traceMutex);
    traceLines << msg;
}

} // namespace

TraceCapture::TraceCapture()
{
    QMutexLocker locker(&traceMutex);
    traceLines.clear();
    previous = qInstallMessageHandler(collect);
    forwardTo = previous;
}

TraceCapture::~TraceCapture()
{
    qInstallMessageHandler(previous);
}

QStringList TraceCapture::lines() const
{
    QMutexLocker locker(&traceMutex);
    return traceLines;
}
