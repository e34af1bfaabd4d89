/*
 * Runs the connection worker's tasks directly on the caller's thread and turns their outcome into
 * pass or fail. The steps after connecting zero the signal counters they judge by, run their task,
 * then let reportAfterTask collect the bus errors. connectTo goes by the `connected` flag instead.
 */
#include "bench_worker.h"

BenchWorker::BenchWorker()
    : Connection(nullptr, false)
{
    // Waits of drive functions are not bus traffic.
    setSleeper([](int) {});
    // A direct connection counts inside the emit, so the count is complete when the task returns,
    // without an event loop.
    connect(
        this, &Connection::error, this, [this] { ++errorsEmitted; }, Qt::DirectConnection);
    connect(
        this, &Connection::plotReady, this, [this] { ++plotsEmitted; }, Qt::DirectConnection);
}

BenchWorker::~BenchWorker()
{
    if (connected)
        disconnectTask();
}

bool BenchWorker::connectTo(const QString &port, int node)
{
    taskPortName = port;
    taskNodeAddress = node;
    connectTask();
    return reportAfterTask() && connected;
}

bool BenchWorker::readAllParameters()
{
    errorsEmitted = 0;
    getParamsTask();
    return reportAfterTask() && errorsEmitted == 0;
}

bool BenchWorker::pollCycle()
{
    errorsEmitted = 0;
    updateStatusTask();
    const bool polled = reportAfterTask();
    checkJBErrors();
    // The report comes first in the chain so that it runs even after a failed poll.
    return reportAfterTask() && polled && errorsEmitted == 0;
}

bool BenchWorker::armCapture()
{
    constexpr double sampleRate = 20000.0;
    constexpr int triggerAtOnce = 0;
    errorsEmitted = 0;
    setupCapture(sampleRate, triggerAtOnce, {true, true}, 0.0);
    startCaptureTask();
    return reportAfterTask() && errorsEmitted == 0;
}

bool BenchWorker::downloadCapture()
{
    errorsEmitted = 0;
    plotsEmitted = 0;
    downloadCaptureTask();
    // A download that plots nothing, or plots twice, fails even without an error.
    return reportAfterTask() && errorsEmitted == 0 && plotsEmitted == 1;
}

bool BenchWorker::reportAfterTask()
{
    if (errorsReported)
        checkJBErrors();
    const QString report = stringifyJBBusErrors();
    if (report.isEmpty())
        return true;
    // This emit also raises errorsEmitted.
    emit error(report);
    return false;
}
