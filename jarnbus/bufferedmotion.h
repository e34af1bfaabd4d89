/* Buffered setpoint stream: feeds one drive a continuous series of 32-bit setpoints at a fixed
 * sample rate through its command buffer. The drive executes one setpoint per sample period and,
 * for each, returns the value of a parameter chosen at init. Calls on an axis come from the thread
 * that owns its bus; results are the bus's cumulative status unless a function says otherwise. */
#ifndef BUFFEREDMOTION_H
#define BUFFEREDMOTION_H

#include <stdint.h>

#include "jarnbus.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Largest number of values one reply can carry: the size of the array a fill receives into. */
#define JB_BUFFERED_MAX_RETURN_VALUES 120

/* One drive being streamed to; owned by the caller, written by these functions. */
typedef struct JbBufferedAxis
{
    uint8_t initialized;          /* 1 after a fully successful jbBufferedInit */
    uint8_t returnDataConfigured; /* the items selecting the returned parameter were sent */
    int32_t returnValuesToSkip;   /* values still to discard (those answering the selecting items) */
    int32_t setpointsInFlight;    /* setpoints sent whose returned value has not yet arrived */
    JbBusHandle bus;
    uint8_t deviceAddress;
    int32_t sampleRate;        /* samples per second, 1 .. 2500 */
    int16_t returnParamAddr;   /* parameter the drive returns for each setpoint */
    uint8_t returnParamLength; /* form of the returned values */
    int32_t savedFlags;        /* FLAGS as found at init */
    uint8_t flagsModified;     /* init changed FLAGS */
    int32_t savedParam800;     /* parameter 800 as found at init */
    uint16_t driveClock;       /* the drive's buffer clock, see jbBufferedRunAndSyncClocks */
    int32_t bufferLength;      /* free buffer bytes at init: the size of the empty buffer */
    int32_t bufferFreeBytes;   /* last free buffer bytes read */
    int32_t bufferFillPercent; /* last fill level in percent */
    int32_t protocolVersion;
    int32_t deviceCaps1; /* 0 unless the protocol version is above 27 */
    int32_t deviceCaps2;
} JbBufferedAxis;

/* Stops any stream on the drive and prepares it for `sampleRate` (1 .. 2500, else
 * JB_ERR_INVALIDPARAMETER and nothing is sent). The cumulative status is not reset first. */
JbStatus jbBufferedInit(JbBufferedAxis *axis, JbBusHandle bus, uint8_t address, int sampleRate, int16_t returnParamAddr,
                        uint8_t returnParamLength);
/* Stops the stream and restores what init changed (the sample period stays). */
JbStatus jbBufferedDeinit(JbBufferedAxis *axis);
/* Reads the drive's buffer clock into driveClock; returns that read's status. */
JbStatus jbBufferedRunAndSyncClocks(JbBufferedAxis *axis);
/* Reads the drive's free buffer bytes (0 through the pointer when the read fails). */
JbStatus jbBufferedGetFree(JbBufferedAxis *axis, int *freeBytes);
/* Setpoints that fit into one packet with this much free buffer space (may be 0 or negative). */
int jbBufferedGetMaxFillSize(const JbBufferedAxis *axis, int freeBytes);
/* Bytes that a packet of this many setpoints takes in the queue. */
int jbBufferedGetBytesConsumed(const JbBufferedAxis *axis, int setpoints);
/* Sends `count` setpoints in one packet and stores the values that the reply returns (room for
 * JB_BUFFERED_MAX_RETURN_VALUES). A count above what jbBufferedGetMaxFillSize allows for the last
 * free space read is refused with JB_ERR_INVALIDPARAMETER; nothing is sent then. The axis counts
 * the packet only once it was sent and answered; until then no values and no queued bytes are
 * reported. Every pointer is required. */
JbStatus jbBufferedFillAndReceive(JbBufferedAxis *axis, int count, const int32_t *setpoints, int *receivedCount,
                                  int32_t *received, int *bytesQueued);
/* Stops the stream only; returns that write's status. */
JbStatus jbBufferedAbort(JbBufferedAxis *axis);

#ifdef __cplusplus
}
#endif

#endif
