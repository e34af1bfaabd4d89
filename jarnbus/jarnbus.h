/* Jarnbus protocol library: the master side of the Jarnbus drive bus.
 *
 * Plain procedural code behind a C interface: up to JB_MAX_BUSES open buses in a global table,
 * no allocation on the bus path, every call answers with a JbStatus bit set (jb_consts.h).
 * Calls on one bus must come from one thread at a time; the library has no locks. */
#ifndef JARNBUS_H
#define JARNBUS_H

#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>

#include "jb_consts.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t JbStatus;
typedef long JbBusHandle; /* 0 .. JB_MAX_BUSES-1; -1 when no bus could be opened */

#define JB_MAX_BUSES 10

/* A port driver: four callbacks that carry bytes to and from one port. The port handle is an
 * opaque pointer-sized value (file descriptor, socket, adapter handle, or a driver's own object). */
typedef intptr_t JbPortHandle;
/* Opens the port; sets *ok to 1 on success and leaves it 0 on failure (the handle is then unused). */
typedef JbPortHandle (*JbPortOpenFn)(const char *portName, int baudrate, uint8_t *ok);
typedef int (*JbPortCloseFn)(JbPortHandle port);
/* Returns the number of bytes read, waiting at most the read timeout, or the time left to the
 * deadline of the library's read when that is less (jbReadWaitMs in busdevice.h). */
typedef int (*JbPortReadFn)(JbPortHandle port, uint8_t *buffer, int count);
/* Returns the number of bytes written. */
typedef int (*JbPortWriteFn)(JbPortHandle port, const uint8_t *buffer, int count);
/* Drops, without waiting, the input the port holds: bytes the driver has read ahead and bytes
 * waiting in the port itself. Returns 1 when they are gone, 0 when they could not be dropped. */
typedef int (*JbPortDiscardFn)(JbPortHandle port);

/* Bus table and settings */
/* Opens a bus on the named port: "/dev/tty..." or "/dev/cu..." (serial), a dotted IPv4 address with
 * an optional ":port" (TCP gateway, only at 460800 baud), "FTDI<index>", or an adapter's USB
 * description. Returns the bus handle or -1. */
JbBusHandle jbOpenBus(const char *portName);
JbBusHandle jbOpenBusWithCallbacks(const char *portName, JbPortOpenFn open, JbPortCloseFn close, JbPortReadFn read,
                                   JbPortWriteFn write);
/* The same with a driver that can drop its port's input. Before every request the library drops
 * what the port holds (after taking from it the late replies that nodes still owed, see the packet
 * layer), and sends the request only when that worked, so that bytes left from an earlier exchange
 * are never taken for the reply. The built-in drivers of jbOpenBus all do this; a driver opened by
 * jbOpenBusWithCallbacks does not. */
JbBusHandle jbOpenBusWithDiscard(const char *portName, JbPortOpenFn open, JbPortCloseFn close, JbPortReadFn read,
                                 JbPortWriteFn write, JbPortDiscardFn discard);
JbStatus jbCloseBus(JbBusHandle bus);
bool jbIsHandleOpen(JbBusHandle bus);
void jbBusesInit(void);
JbStatus jbSetTimeout(uint16_t milliseconds); /* 1 .. 5000 */
void jbSetBaudrate(long baudrate);            /* used when a port is next opened */
uint32_t jbGetVersion(void);
const char *cmdidToStr(uint8_t cmdid);

/* Packet layer. A reply is taken only as the answer to the request sent last to its node, and only
 * when no earlier request of that node may still be answered by a reply of the same kind: a request
 * whose exchange gave up is still owed its reply. An owed reply has a lifetime: a reply may come at
 * most JB_OWED_REPLY_LIFETIME_TIMEOUTS read timeouts (and the wire time of the longest reply) after
 * its request went out; after that the node owes it no more. A reply later than that is beyond what
 * the library tolerates, and may be taken for the answer to a later request of its kind.
 * Before a request, the replies that have come meanwhile are taken from the line (each settles what
 * its node owed before it) and the rest of the line's input is dropped. Before a request that would
 * wait for a reply its node still owes, the library settles the node: it sends an empty command
 * packet, whose empty reply no other reply can be taken for (where the node already owes one, a
 * buffer clock request, if the node has answered one), and takes what the line delivers, passing late
 * replies over, until the node owes no such reply, for one read timeout and the wire time of the
 * longest reply at most. A node that still may send such a reply then gets no request: the call
 * returns JB_ERR_COMMUNICATION, until the node is settled or its owed reply's lifetime ends. A reply,
 * a drain of the line after a spoilt one included, takes two read timeouts and that wire time at
 * most, so one exchange takes at most three read timeouts and twice the wire time. */
#define JB_OWED_REPLY_LIFETIME_TIMEOUTS 5
JbStatus jbSendJBCMD(JbBusHandle bus, uint8_t cmdid, uint8_t address, uint8_t payloadSize, const uint8_t *payload);
/* Buffers one byte for the port and advances *crc (when given); 1 stored, 0 refused. */
JbStatus jbWriteByte(JbBusHandle bus, uint8_t byte, uint16_t *crc);
/* Drops the port's waiting input (see jbOpenBusWithDiscard), then writes the buffered bytes to the
 * port; 1 iff every byte was written. */
JbStatus jbTransmitBuffer(JbBusHandle bus);
/* Reads the reply to the last packet sent; late replies to earlier requests are passed over, any
 * other packet is an error. */
JbStatus jbReceiveReturnPacket(JbBusHandle bus);
JbStatus jbParseReturnData(JbBusHandle bus, uint8_t byte);
JbStatus jbReceiveErrorHandler(JbBusHandle bus, bool drain);
void jbResetJB485variables(JbBusHandle bus);
/* One fixed-size fast update exchange; r1 and r2 may be null. Its reply names no node, so while a
 * node may still send a fast update reply, that node is settled first. */
JbStatus jbFastUpdateCycle(JbBusHandle bus, uint8_t address, uint16_t w1, uint16_t w2, uint16_t *r1, uint16_t *r2);

/* CRC routines. The CRC-16 register holds the low byte of the CRC value in its high byte, which
 * is the byte sent first. */
uint16_t calcCRC16(uint8_t byte, uint16_t crc);
uint16_t calcCRC16Buf(const uint8_t *buffer, uint16_t length); /* starts from 0xFFFF */
uint8_t calcCRC8Buf(const uint8_t *buffer, int length, uint8_t initial);

/* Command queue: sub-command items (JB_ITEM_*) travel many to a packet; the reply carries one
 * return value per item, taken out in order. */
JbStatus jbAppendJBCommandToQueue(JbBusHandle bus, int type, uint32_t value);
JbStatus jbExecuteCommandQueue(JbBusHandle bus, uint8_t address);              /* JBCMD_INSTANT_CMD */
JbStatus jbUploadCommandQueueToDeviceBuffer(JbBusHandle bus, uint8_t address); /* JBCMD_BUFFERED_CMD */
JbStatus jbTransmitReceiveCommandQueue(JbBusHandle bus, uint8_t address, uint8_t cmdid);
/* Reply bytes not yet decoded; -1 after a failed exchange. */
JbStatus jbBytesReceived(JbBusHandle bus, int *bytes);
JbStatus jbGetQueuedJBCommandReturnValue(JbBusHandle bus, int32_t *value);
/* A RET16B item in the low 16 bits, returned as its value sign-extended to 30 bits below its two
 * class bits. */
uint32_t jbConvertToPayloadRet32_16(uint32_t item);

/* Parameter access; value pointers may be null where a value is only decoded. */
JbStatus jbAppendGetParamCommandToQueue(JbBusHandle bus, int16_t param);
JbStatus jbGetQueuedGetParamReturnValue(JbBusHandle bus, int *value);
JbStatus jbAppendSetParamCommandToQueue(JbBusHandle bus, int16_t param, uint32_t value);
JbStatus jbGetQueuedSetParamReturnValue(JbBusHandle bus, int *value);
JbStatus jbRead1Parameter(JbBusHandle bus, uint8_t address, int16_t param, int *value);
JbStatus jbRead2Parameters(JbBusHandle bus, uint8_t address, int16_t param1, int *value1, int16_t param2, int *value2);
JbStatus jbRead3Parameters(JbBusHandle bus, uint8_t address, int16_t param1, int *value1, int16_t param2, int *value2,
                           int16_t param3, int *value3);
JbStatus jbSetParameter(JbBusHandle bus, uint8_t address, int16_t param, uint32_t value);
JbStatus jbGetBufferClock(JbBusHandle bus, uint8_t address, uint16_t *clock);

/* Cumulative status of a bus: the OR of the results of the calls made on it since the last reset.
 * A sequence of calls succeeded when, after a reset, the cumulative status is exactly JB_OK. */
JbStatus recordStatus(JbBusHandle bus, JbStatus status);
JbStatus getCumulativeStatus(JbBusHandle bus);
JbStatus resetCumulativeStatus(JbBusHandle bus);

/* USB bus adapters present; these touch no open bus and may run on another thread. */
typedef struct JbBusDeviceInfo
{
    uint8_t isBusAdapter;  /* 1 for the maker's bus adapters */
    char name[64];         /* port name for jbOpenBus: "FTDI<index>" */
    char description[128]; /* text for the user, with the adapter's USB description */
} JbBusDeviceInfo;
int jbGetNumberOfDetectedBuses(void);                             /* 0 on error */
JbStatus jbGetBusDeviceDetails(int index, JbBusDeviceInfo *info); /* JB_ERR_NODEVICE: no such adapter */

/* Levelled debug stream: 1 errors and warnings, 2 packet summaries, 3 byte trace, 4 return values.
 * Messages at or below the threshold go to the stream; a null stream switches the output off.
 * Bus -1 prefixes "JBLib: ", an open bus its port name; any other bus prints nothing. */
void jbSetDebugOutput(uint32_t threshold, FILE *stream);
/* The same stream handed to a function instead: each message, prefixed as above, with its level.
 * Replaces the output stream, as setting a stream replaces the handler; a null handler switches the
 * output off. The handler runs on the thread that wrote the message. */
typedef void (*JbDebugHandlerFn)(void *context, uint32_t level, const char *text);
void jbSetDebugHandler(uint32_t threshold, JbDebugHandlerFn handler, void *context);
void jbDebug(JbBusHandle bus, uint32_t level, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

#ifdef __cplusplus
}
#endif

#endif
