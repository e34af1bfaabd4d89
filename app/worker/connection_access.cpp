// Single-parameter reads and writes of the task bodies and the bus error report. Every bus call's
// status is ORed into busStatus, which the report after each task turns into one message.

#include "connection.h"

#include "buserrorreport.h"
#include "makersite.h"
#include "tracecategories.h"

bool Connection::mayExchange(Pass pass) const
{
    // The line failed after the quit request: nothing more is tried, so the close takes no longer
    // than the exchange that failed.
    if (failedWhileQuitting) {
        qCDebug(lcWorker) << "exchange not sent: an exchange failed since the worker was asked to quit";
        return false;
    }
    if (pass == Pass::Restore)
        return true;
    if (quitting() && !runningTaskOutlivesQuit) {
        qCDebug(lcWorker) << "exchange not sent: the worker is quitting";
        return false;
    }
    if (pass != Pass::Probe && taskFailure != 0) {
        qCDebug(lcWorker) << "exchange not sent: an earlier exchange of the task failed, status" << taskFailure;
        return false;
    }
    return true;
}

JbStatus Connection::exchangeDone(Pass pass, JbStatus status)
{
    // A probe that nobody answers found an empty address; that is no failure of the scan.
    if (pass != Pass::Probe && (status & ~JB_OK) != 0) {
        taskFailure |= status;
        if (quitting())
            failedWhileQuitting = true;
    }
    return status;
}

void Connection::beginTask()
{
    taskFailure = 0;
}

bool Connection::taskFailed() const
{
    return taskFailure != 0 || failedWhileQuitting || (quitting() && !runningTaskOutlivesQuit);
}

JbStatus Connection::readTransaction(int node, std::initializer_list<QueuedRead> reads, Pass pass)
{
    return exchange(pass, [&] {
        for (const QueuedRead &r : reads)
            jbAppendGetParamCommandToQueue(busHandle, r.addr);
        jbExecuteCommandQueue(busHandle, uint8_t(node));
        for (const QueuedRead &r : reads)
            jbGetQueuedGetParamReturnValue(busHandle, r.value);
    });
}

JbStatus Connection::writeTransaction(short addr, int value, Pass pass, int *commandStatus)
{
    return exchange(pass, [&] {
        jbAppendSetParamCommandToQueue(busHandle, addr, uint32_t(value));
        jbExecuteCommandQueue(busHandle, uint8_t(taskNodeAddress));
        jbGetQueuedSetParamReturnValue(busHandle, commandStatus);
    });
}

void Connection::readParameters(short addr, int &value)
{
    busStatus |= readTransaction(taskNodeAddress, {{addr, &value}});
}

void Connection::readParameters(short addr1, int &value1, short addr2, int &value2)
{
    busStatus |= readTransaction(taskNodeAddress, {{addr1, &value1}, {addr2, &value2}});
}

void Connection::readParameters(short addr1, int &value1, short addr2, int &value2, short addr3, int &value3)
{
    busStatus |= readTransaction(taskNodeAddress, {{addr1, &value1}, {addr2, &value2}, {addr3, &value3}});
}

void Connection::queuedWrite(short addr, int value)
{
    busStatus |= writeTransaction(addr, value);
}

// With ignoreErrors the write is one whose failure is expected: its status is dropped, not kept
// for the report. A write the door holds back is not reported: it named no address on the bus.
// While a connect is under way there is no connection to end yet: its writes' failures end the
// connect itself, and the report after it tells of the drive's error bits.
void Connection::setParameter(short addr, int value, bool ignoreErrors)
{
    writeParameter(addr, value, ignoreErrors);
}

JbStatus Connection::writeParameter(short addr, int value, bool ignoreErrors)
{
    if (!mayExchange(Pass::Step))
        return 0;
    const JbStatus status = writeTransaction(addr, value);
    if (ignoreErrors) {
        resetCumulativeStatus(busHandle);
        return status;
    }
    busStatus |= status;
    if (errorsReported && connected) {
        checkJBErrors();
        const QString report = stringifyJBBusErrors(addr, value);
        if (!report.isEmpty())
            emit error(report);
    }
    return status;
}

// After a failed exchange the report that follows the task tells of that failure; this write's
// own outcome joins it, and is not reported at once as if the restore had failed.
void Connection::restoreParameter(short addr, int value)
{
    if (!taskFailed()) {
        setParameter(addr, value, false);
        return;
    }
    qCDebug(lcWorker) << "restoring" << addr << "=" << value;
    busStatus |= writeTransaction(addr, value, Pass::Restore);
}

// Reads and clears the drive's error register in one transaction.
void Connection::checkJBErrors()
{
    deviceErrors = 0;
    busStatus |= exchange(Pass::Step, [&] {
        jbAppendGetParamCommandToQueue(busHandle, JBP_CUMULATIVE_STATUS);
        jbAppendSetParamCommandToQueue(busHandle, JBP_CUMULATIVE_STATUS, 0);
        jbExecuteCommandQueue(busHandle, uint8_t(taskNodeAddress));
        jbGetQueuedGetParamReturnValue(busHandle, &deviceErrors);
        jbGetQueuedSetParamReturnValue(busHandle, nullptr);
    });
}

// Reads a parameter that the drive may lack without leaving an error behind. Only the drive's
// answer that the parameter does not exist (its error bits) makes it absent; an exchange that
// failed is a communication failure, kept in busStatus for the report, and not taken as an answer.
int Connection::attemntReadingParameter(int addr, int defaultValue, bool &ok)
{
    const int statusBefore = busStatus;
    busStatus = 0;
    int faultsBefore = 0;
    readParameters(JBP_FAULT_BITS, faultsBefore);
    setParameter(JBP_CUMULATIVE_STATUS, 0, false);

    int value = 0;
    busStatus |=
        exchange(Pass::Step, [&] { jbRead1Parameter(busHandle, uint8_t(taskNodeAddress), int16_t(addr), &value); });

    int errorBits = 0;
    readParameters(JBP_CUMULATIVE_STATUS, errorBits);
    setParameter(JBP_CUMULATIVE_STATUS, 0, false);

    // Asked of the door, not of busStatus: an error report made meanwhile (a write's own, while
    // errorsReported) may have cleared busStatus, and a reply that never came is no answer.
    if (taskFailed()) {
        qCDebug(lcWorker) << "Reading parameter failed" << addr << "status" << (busStatus | taskFailure);
        busStatus |= statusBefore;
        ok = false;
        return defaultValue;
    }
    busStatus |= statusBefore;

    if (errorBits == 0) {
        qCDebug(lcWorker) << "Reading parameter read successful" << addr << "=" << value;
        ok = true;
        return value;
    }

    qCDebug(lcWorker) << "Parameter not available" << addr;
    busStatus = 0;
    int faultsAfter = 0;
    readParameters(JBP_FAULT_BITS, faultsAfter);
    // Only a fault that this read raised on a drive without faults is cleared.
    if (faultsBefore == 0 && faultsAfter == 8)
        setParameter(JBP_FAULT_BITS, 0, false);
    // The drive's refusal is no error; a failure of the clean-up is one.
    busStatus = taskFailed() ? busStatus | statusBefore : statusBefore;
    resetCumulativeStatus(busHandle);
    ok = false;
    return defaultValue;
}

QString Connection::troubleshootingPage()
{
    return makerWebPage(QStringLiteral("/wiki/Device_connection_troubleshooting"));
}

QString Connection::stringifyJBBusErrors(const SingleParam *param)
{
    QString report;
    if (connected) {
        report = busErrorReportText(busStatus, deviceErrors, param, troubleshootingPage);
        if (!report.isEmpty()) {
            // Every reported error ends the connection.
            errorsReported = true;
            disconnectAfterError();
        }
    }
    busStatus = 0;
    deviceErrors = 0;
    return report;
}

SingleParam Connection::undefinedParam(int addr, int value)
{
    SingleParam param;
    param.name = QStringLiteral("undefined");
    param.addr = addr;
    param.value = value;
    return param;
}

QString Connection::stringifyJBBusErrors(int addr, int value)
{
    const SingleParam param = undefinedParam(addr, value);
    return stringifyJBBusErrors(&param);
}
