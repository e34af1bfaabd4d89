// The built-in port drivers behind jbOpenBus, and the USB adapter listing.
#include "busdevice.h"
#include "portdrivers.h"

extern "C" {

// A result of -1 does not tell a name that every driver refused from a full slot table. In the
// second case all three attempts return without calling a driver.
int16_t jbBDOpen(const char *portName)
{
    int16_t slot = jbBDOpenWithDiscard(portName, serialPortOpen, serialPortClose, serialPortRead, serialPortWrite,
                                       serialPortDiscardInput);
    if (slot == -1)
        slot = jbBDOpenWithDiscard(portName, tcpipPortOpen, tcpipPortClose, tcpipPortRead, tcpipPortWrite,
                                   tcpipPortDiscardInput);
    if (slot == -1)
        slot = jbBDOpenWithDiscard(portName, d2xxPortOpen, d2xxPortClose, d2xxPortRead, d2xxPortWrite,
                                   d2xxPortDiscardInput);
    return slot;
}

int jbBDGetNumberOfDetectedBuses(void)
{
    // Counts FTDI devices of any kind, including those whose details say they are not bus
    // adapters; serial and TCP ports are not counted.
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
