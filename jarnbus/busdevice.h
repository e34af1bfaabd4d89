/* Bus device layer: the port slots that carry the bytes of the open buses, and the seam where the
 * port drivers plug in. Each slot buffers up to JB_TX_BUFFER_SIZE bytes of one packet and sends
 * them with a single driver write; replies are read one byte per driver read. */
#ifndef BUSDEVICE_H
#define BUSDEVICE_H

#include "jarnbus.h"

#ifdef __cplusplus
extern "C" {
#endif

#define JB_BUS_DEVICE_SLOTS 10
#define JB_TX_BUFFER_SIZE   128

typedef struct JbPortDriver
{
    JbPortOpenFn open;
    JbPortCloseFn close;
    JbPortReadFn read;
    JbPortWriteFn write;
    JbPortDiscardFn discardInput; /* null: the port's input is not dropped before a transmit */
} JbPortDriver;

/* Library-wide settings that the drivers read when they open a port (and the TCP driver at every
 * read). Set through jbSetTimeout and jbSetBaudrate. */
extern uint16_t readTimeoutMs;
extern long JBBusBaudrate;
/* While the library reads a reply or drains the line, the time left until that read's deadline;
 * 0 otherwise. Every driver waits for input at most jbReadWaitMs(its own read timeout): the read
 * timeout it waits when nothing comes, cut to the time left, so that no read outlasts the deadline
 * of the exchange it belongs to. */
extern uint16_t readWaitMs;
/* Set while the library takes only what has arrived already: a read then waits for nothing (wait 0;
 * a driver whose port cannot read without waiting waits as little as it can). */
extern uint8_t readArrivedOnly;
static inline uint32_t jbReadWaitMs(uint32_t portTimeoutMs)
{
    if (readArrivedOnly)
        return 0;
    return readWaitMs != 0 && readWaitMs < portTimeoutMs ? readWaitMs : portTimeoutMs;
}

/* Slot indexes are 0 .. JB_BUS_DEVICE_SLOTS-1, -1 for none. Every call on a bad or free slot
 * returns 0 without calling a driver. */
void jbBDinit(void);
/* Opens the port with the given driver in the lowest free slot; returns the slot or -1. */
int16_t jbBDOpenWithDiscard(const char *portName, JbPortOpenFn open, JbPortCloseFn close, JbPortReadFn read,
                            JbPortWriteFn write, JbPortDiscardFn discardInput);
/* The same with a driver that has no discard. */
int16_t jbBDOpenWithCallbacks(const char *portName, JbPortOpenFn open, JbPortCloseFn close, JbPortReadFn read,
                              JbPortWriteFn write);
/* Opens the port with the first built-in driver that takes the name: serial, TCP gateway, FTDI. */
int16_t jbBDOpen(const char *portName);
int jbIsBDHandleOpen(int16_t slot);
int jbBDClose(int16_t slot);
int jbBDWrite(int16_t slot, uint8_t byte); /* 1 buffered, 0 refused (buffer full) */
/* Drops the port's waiting input, then writes the buffered bytes; 1 iff the input was dropped and
 * every buffered byte written. The buffer is empty afterwards in any case. */
int jbBDTransmit(int16_t slot);
void jbBDDiscardTransmit(int16_t slot);    /* empties the transmit buffer of an abandoned packet */
int jbBDRead(int16_t slot, uint8_t *byte); /* 1 iff one byte came within the read timeout */

/* Adapter listing; touches no slot. */
int jbBDGetNumberOfDetectedBuses(void);
int jbBDGetBusDeviceDetails(int index, JbBusDeviceInfo *info); /* 1 filled, 0 no such adapter */

#ifdef __cplusplus
}
#endif

#endif
