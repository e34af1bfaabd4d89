// Single-parameter reads and writes of the task bodies and the bus error report. Every bus call's
// status is ORed into busStatus, which the report after each task turns into one message.

#include "connection.h"

#include "buserrorreport.h"
#include "makersite.h"
#include "tracecategories.h"

JbStatus Connection::readTransaction(int node, std::initializer_list<QueuedRead> reads)
{
    // A quit during a connect or a scan ends them at their next read: on a line that keeps
    // sending, every exchange takes its full bound of a few read timeouts.
    if (quitting() && !connected)
        return JB_ERR_COMMUNICATION;
    JbStatus status = 0;
    for (const QueuedRead &r : reads)
        status |= jbAppendGetParamCommandToQueue(busHandle, r.addr);
    status |= jbExecuteCommandQueue(busHandle, uint8_t(node));
    for (const QueuedRead &r : reads)
        status |= jbGetQueuedGetParamReturnValue(busHandle, r.value);
    return status;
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
    busStatus |= jbAppendSetParamCommandToQueue(busHandle, addr, uint32_t(value));
    busStatus |= jbExecuteCommandQueue(busHandle, uint8_t(taskNodeAddress));
    busStatus |= jbGetQueuedSetParamReturnValue(busHandle, nullptr);
}

// With ignoreErrors the write is one whose failure is expected: its status is dropped, not kept
// for the report.
void Connection::setParameter(short addr, int value, bool ignoreErrors)
{
    int status = jbAppendSetParamCommandToQueue(busHandle, addr, uint32_t(value));
    status |= jbExecuteCommandQueue(busHandle, uint8_t(taskNodeAddress));
    status |= jbGetQueuedSetParamReturnValue(busHandle, nullptr);
    if (ignoreErrors) {
        resetCumulativeStatus(busHandle);
        return;
    }
    busStatus |= status;
    if (errorsReported) {
        checkJBErrors();
        const QString report = stringifyJBBusErrors(addr, value);
        if (!report.isEmpty())
            emit error(report);
    }
}

// Reads and clears the drive's error register in one transaction.
void Connection::checkJBErrors()
{
    deviceErrors = 0;
    busStatus |= jbAppendGetParamCommandToQueue(busHandle, JBP_CUMULATIVE_STATUS);
    busStatus |= jbAppendSetParamCommandToQueue(busHandle, JBP_CUMULATIVE_STATUS, 0);
    busStatus |= jbExecuteCommandQueue(busHandle, uint8_t(taskNodeAddress));
    busStatus |= jbGetQueuedGetParamReturnValue(busHandle, &deviceErrors);
    busStatus |= jbGetQueuedSetParamReturnValue(busHandle, nullptr);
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
    busStatus |= jbRead1Parameter(busHandle, uint8_t(taskNodeAddress), int16_t(addr), &value);

    int errorBits = 0;
    readParameters(JBP_CUMULATIVE_STATUS, errorBits);
    setParameter(JBP_CUMULATIVE_STATUS, 0, false);

    if (exchangeFailed()) {
        qCDebug(lcWorker) << "Reading parameter failed" << addr << "status" << busStatus;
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
    busStatus = exchangeFailed() ? busStatus | statusBefore : statusBefore;
    resetCumulativeStatus(busHandle);
    ok = false;
    return defaultValue;
}

bool Connection::exchangeFailed() const
{
    return (busStatus & ~int(JB_OK)) != 0;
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

QString Connection::stringifyJBBusErrors(int addr, int value)
{
    SingleParam param;
    param.name = QStringLiteral("undefined");
    param.addr = addr;
    param.value = value;
    return stringifyJBBusErrors(&param);
}
