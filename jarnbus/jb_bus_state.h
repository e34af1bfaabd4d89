// The bus table shared by the library's own source files. Not part of the C interface.
#ifndef JB_BUS_STATE_H
#define JB_BUS_STATE_H

#include "jarnbus.h"
#include "owed_replies.h"

// The payload buffer; the spare bytes above JB_PAYLOAD_LIMIT, every limit the library enforces on
// it, are never filled by a packet.
constexpr int JB_PAYLOAD_BUFFER_SIZE = 128;

struct JbBusState
{
    int16_t deviceHandle; // bus device slot carrying this bus
    uint8_t isOpen;
    int32_t rxState;                         // reply receiver state
    int16_t rxPayloadSize;                   // payload size of the reply; -1 after a reset
    int16_t rxCount;                         // payload bytes of the reply received so far
    uint8_t payload[JB_PAYLOAD_BUFFER_SIZE]; // outgoing command queue, then the last reply's payload
    uint8_t rxCmdId;
    uint8_t rxAddress;
    uint16_t rxCrc; // running CRC-16 register of the reply
    uint16_t rxCrcFirstByte;
    uint8_t rxPacketComplete;
    uint8_t queueOverflow;
    char name[64];
    int16_t queueWritePos;
    int16_t returnReadPos;
    uint32_t cumulativeStatus;
    // The node of the last request sent, and the replies the nodes may still send.
    uint8_t requestAddress;
    OwedLedger owed;
};

extern JbBusState jbBus[JB_MAX_BUSES];

// The record of an open bus, or null for a bad or closed handle.
JbBusState *jbOpenRecord(JbBusHandle bus);

// Resets the reply receiver and the command queue of a record.
void jbResetReceiver(JbBusState &b, uint8_t packetComplete);
// Resets the reply receiver alone: the next byte starts a packet.
void jbResetFrame(JbBusState &b);

// The parts of opening a bus that do not depend on how its port is reached: the lowest free
// record (-1 when all are open), and binding a record to the slot that the port opened in.
JbBusHandle jbFreeBusRecord();
JbBusHandle jbBindBusRecord(JbBusHandle bus, int16_t slot, const char *portName);

#endif
