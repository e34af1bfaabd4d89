// Firmware-upgrade mode of the drive.

#include "connection.h"

#include <QDebug>

void Connection::restartToDFUMode()
{
    dfuRestartIssued = true;
    // Statuses are OR-ed into busStatus through append, execute and fetch, so a later success
    // cannot hide an earlier failure.
    busStatus |= jbAppendSetParamCommandToQueue(busHandle, JBP_DEVICE_COMMAND, 0x40);
    busStatus |= jbExecuteCommandQueue(busHandle, uint8_t(taskNodeAddress));
    busStatus |= jbGetQueuedSetParamReturnValue(busHandle, nullptr);
    qDebug() << "waiting reset";
    pause(2500);
}
