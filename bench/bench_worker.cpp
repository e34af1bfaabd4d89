#include "bench_worker.h"

BenchWorker::BenchWorker()
    : Connection(nullptr, false)
{
    // Waits of drive functions are not bus traffic.
    setSleeper([](int) {});
    connect(this, &Connection::error, this, [this] { ++errorsEmitted; }, Qt::DirectConnection);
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
    return reportAfterTask() && polled && errorsEmitted == 0;
}

bool BenchWorker::reportAfterTask()
{
    if (errorsReported)
        checkJBErrors();
    const QString report = stringifyJBBusErrors();
    if (report.isEmpty())
        return true;
    emit error(report);
    return false;
}
