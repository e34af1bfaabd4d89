// A scripted port driver for the protocol library's tests: it records what the library transmits
// and answers reads from a script of bytes; an exhausted script reads as a silent line.
#ifndef FAKE_PORT_H
#define FAKE_PORT_H

#include <QByteArray>
#include <QList>

#include "busdevice.h"

struct FakePort
{
    QByteArray script; // bytes the port delivers, one per read
    int readPos = 0;
    QList<QByteArray> answers; // each driver write adds the next one to the script: a reply that
                               // comes only after its request
    QByteArray written;        // every byte transmitted so far
    QList<int> transmits;      // size of each driver write
    int writeShortBy = 0;      // each driver write reports this many bytes fewer than given
    int readDelayMs = 0;       // each driver read waits this long first: a line that trickles
    bool refuseOpen = false;
    bool discardFails = false; // the port's discard reports failure
    int discards = 0;
    int opens = 0;
    int closes = 0;
    int reads = 0;

    // Opens a bus on this port through jbOpenBusWithCallbacks.
    JbBusHandle openBus(const char *name = "fake");
    // Opens a bus through jbOpenBusWithDiscard, with a discard that drops the unread script: what
    // has arrived, unlike the answers, which come only after a request.
    JbBusHandle openBusWithDiscard();
    // Opens a bare bus device slot on this port through jbBDOpenWithCallbacks.
    int16_t openSlot();
    // Bytes left unread in the script.
    int unread() const { return script.size() - readPos; }
};

// The ports live as long as the test program, so a bus left open by a failed test can still be
// closed. Returns port i in its initial state.
FakePort &freshPort(int i = 0);
constexpr int fakePortCount = JB_MAX_BUSES + 1;

// Closes every bus and bus device slot; tests run it between cases because the library's state is
// global.
void closeEverything();

// A packet as the library frames it: id, size byte when (id & 4), address, payload, CRC-16.
QByteArray jbPacket(uint8_t id, uint8_t address, const QByteArray &payload);

#endif
