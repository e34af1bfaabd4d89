// The built-in port drivers that jbBDOpen tries, in this order: serial, TCP gateway, FTDI USB
// adapter. Each open takes the port name, the baud rate and the ok flag; it clears the flag, sets
// it to 1 on success and returns the port handle. Serial and TCP refuse names of a foreign form
// silently; the FTDI driver takes every name that reaches it. Each discard drops, without waiting,
// what the port holds (the read-ahead, the port's buffer, the adapter's receive side); 1 when done.
// The serial and TCP drivers are platform code (serial_posix.cpp and tcpip_posix.cpp here, their
// Windows counterparts in the Windows build); the FTDI driver is the same everywhere.
#ifndef JARNBUS_PORTDRIVERS_H
#define JARNBUS_PORTDRIVERS_H

#include "busdevice.h"
#include "jarnbus.h"

JbPortHandle serialPortOpen(const char *name, int baudRate, uint8_t *ok);
int serialPortClose(JbPortHandle handle);
int serialPortRead(JbPortHandle handle, uint8_t *buffer, int count);
int serialPortWrite(JbPortHandle handle, const uint8_t *buffer, int count);
int serialPortDiscardInput(JbPortHandle handle);

JbPortHandle tcpipPortOpen(const char *name, int baudRate, uint8_t *ok);
int tcpipPortClose(JbPortHandle handle);
int tcpipPortRead(JbPortHandle handle, uint8_t *buffer, int count);
int tcpipPortWrite(JbPortHandle handle, const uint8_t *buffer, int count);
int tcpipPortDiscardInput(JbPortHandle handle);

JbPortHandle d2xxPortOpen(const char *name, int baudRate, uint8_t *ok);
int d2xxPortClose(JbPortHandle handle);
int d2xxPortRead(JbPortHandle handle, uint8_t *buffer, int count);
int d2xxPortWrite(JbPortHandle handle, const uint8_t *buffer, int count);
int d2xxPortDiscardInput(JbPortHandle handle);

// Adapter listing through the FTDI layer; touches no port slot.
int d2xxGetNumberOfDetectedBuses();
// Fills info for adapter index; 1 when filled, 0 when the adapter gives no description.
int d2xxGetBusDeviceDetails(int index, JbBusDeviceInfo *info);

#endif
