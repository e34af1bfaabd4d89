// The built-in port drivers behind jbOpenBus, and the USB adapter listing.
#include "busdevice.h"
#include "portdrivers.h"

extern "C" {

int16_t jbBDOpen(const char *portName)
{
    int16_t slot = jbBDOpenWithCallbacks(portName, serialPortOpen, serialPortClose, serialPortRead, serialPortWrite);
    if (slot == -1)
        slot = jbBDOpenWithCallbacks(portName, tcpipPortOpen, tcpipPortClose, tcpipPortRead, tcpipPortWrite);
    if (slot == -1)
        slot = jbBDOpenWithCallbacks(portName, d2xxPortOpen, d2xxPortClose, d2xxPortRead, d2xxPortWrite);
    return slot;
}

int jbBDGetNumberOfDetectedBuses(void)
{
    return d2xxGetNumberOfDetectedBuses();
}

int jbBDGetBusDeviceDetails(int index, JbBusDeviceInfo *info)
{
    return d2xxGetBusDeviceDetails(index, info);
}

int jbGetNumberOfDetectedBuses(void)
{
    return jbBDGetNumberOfDetectedBuses();
}

JbStatus jbGetBusDeviceDetails(int index, JbBusDeviceInfo *info)
{
    return jbBDGetBusDeviceDetails(index, info) ? JB_OK : JB_ERR_NODEVICE;
}

} // extern "C"
