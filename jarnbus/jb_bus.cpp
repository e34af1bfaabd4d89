/*
 * Keeps the global table of buses and the settings that all of them share. Opening takes a free
 * record, has the device layer open the port, and binds the resulting slot to the record; the
 * record's index is the handle the caller gets. Later calls turn that handle back into a record
 * through jbOpenRecord and answer JB_ERR_NODEVICE when it is not open.
 */
#include "busdevice.h"
#include "jb_bus_state.h"

#include <cstring>

JbBusState jbBus[JB_MAX_BUSES];

namespace {
// Set by jbBusesInit, which the first open runs if the caller has not.
bool jbInitialized = false;
constexpr uint32_t libraryVersion = 0x20700;
} // namespace

extern "C" {
uint16_t readTimeoutMs = 500;
long JBBusBaudrate = 460800;
uint16_t readWaitMs = 0;
uint8_t readArrivedOnly = 0;
}

JbBusState *jbOpenRecord(JbBusHandle bus)
{
    // The cast turns a negative handle into a huge number, so one comparison covers both ends: -1
    // is refused just like 10.
    if (static_cast<unsigned long>(bus) >= JB_MAX_BUSES || !jbBus[bus].isOpen)
        return nullptr;
    return &jbBus[bus];
}

// Forgets only the packet being received; the command queue and the position in the reply data
// stay as they are.
void jbResetFrame(JbBusState &b)
{
    b.rxState = 0;
    b.rxPayloadSize = -1;
    b.rxCount = 0;
    b.rxCmdId = 0;
    b.rxAddress = 255;
    b.rxCrc = 0;
    b.rxCrcFirstByte = 0xFFFF;
}

// Goes further than jbResetFrame and also empties the command queue and rewinds the reply, so
// queued items not yet sent are lost.
void jbResetReceiver(JbBusState &b, uint8_t packetComplete)
{
    jbResetFrame(b);
    b.rxPacketComplete = packetComplete;
    b.queueOverflow = 0;
    b.queueWritePos = 0;
    b.returnReadPos = 0;
}

// Returns the lowest free record without reserving it; it stays free until jbBindBusRecord marks
// it open.
JbBusHandle jbFreeBusRecord()
{
    if (!jbInitialized)
        jbBusesInit();
    for (JbBusHandle i = 0; i < JB_MAX_BUSES; ++i)
        if (!jbBus[i].isOpen)
            return i;
    return -1;
}

JbBusHandle jbBindBusRecord(JbBusHandle bus, int16_t slot, const char *portName)
{
    JbBusState &b = jbBus[bus];
    b.deviceHandle = slot;
    // The port did not open. isOpen is still 0, so the record remains free for the next attempt.
    if (slot == -1)
        return -1;
    // strncpy leaves no terminator when the name fills the array, hence the explicit one after it;
    // a longer name is cut.
    std::strncpy(b.name, portName, sizeof b.name);
    b.name[sizeof b.name - 1] = '\0';
    // A reused record must not hand a former bus's queued items or reply to the new one, nor take
    // a reply for the answer to a request of the former bus.
    jbResetReceiver(b, 0);
    b.requestAddress = 0;
    clearOwed(b.owed);
    b.isOpen = 1;
    return bus;
}

extern "C" {

// Marks every record free but closes no port, so open buses should go through jbCloseBus first.
void jbBusesInit(void)
{
    for (JbBusState &b : jbBus) {
        b.isOpen = 0;
        jbResetReceiver(b, 0);
    }
    jbInitialized = true;
}

JbBusHandle jbOpenBus(const char *portName)
{
    // Looked up before the port is touched, so a full table opens nothing that would have to be
    // closed again.
    const JbBusHandle bus = jbFreeBusRecord();
    if (bus < 0)
        return -1;
    return jbBindBusRecord(bus, jbBDOpen(portName), portName);
}

JbBusHandle jbOpenBusWithCallbacks(const char *portName, JbPortOpenFn open, JbPortCloseFn close, JbPortReadFn read,
                                   JbPortWriteFn write)
{
    return jbOpenBusWithDiscard(portName, open, close, read, write, nullptr);
}

JbBusHandle jbOpenBusWithDiscard(const char *portName, JbPortOpenFn open, JbPortCloseFn close, JbPortReadFn read,
                                 JbPortWriteFn write, JbPortDiscardFn discard)
{
    const JbBusHandle bus = jbFreeBusRecord();
    if (bus < 0)
        return -1;
    return jbBindBusRecord(bus, jbBDOpenWithDiscard(portName, open, close, read, write, discard), portName);
}

// The record is free at once and the result of closing the port is not passed on. A second close
// of the same handle gives JB_ERR_NODEVICE.
JbStatus jbCloseBus(JbBusHandle bus)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    b->isOpen = 0;
    jbBDClose(b->deviceHandle);
    return JB_OK;
}

bool jbIsHandleOpen(JbBusHandle bus)
{
    return static_cast<unsigned long>(bus) < JB_MAX_BUSES && jbBus[bus].isOpen;
}

JbStatus jbSetTimeout(uint16_t milliseconds)
{
    // A refused value leaves the former timeout in force.
    if (milliseconds < 1 || milliseconds > 5000)
        return JB_ERR_INVALIDPARAMETER;
    readTimeoutMs = milliseconds;
    return JB_OK;
}

void jbSetBaudrate(long baudrate)
{
    JBBusBaudrate = baudrate;
}

uint32_t jbGetVersion(void)
{
    return libraryVersion;
}

const char *cmdidToStr(uint8_t cmdid)
{
    switch (cmdid) {
    case JBCMD_FAST_UPDATE_CYCLE:
        return "JBCMD_FAST_UPDATE_CYCLE";
    case JBCMD_FAST_UPDATE_CYCLE_RET:
        return "JBCMD_FAST_UPDATE_CYCLE_RET";
    case JBCMD_INSTANT_CMD:
        return "JBCMD_INSTANT_CMD";
    case JBCMD_INSTANT_CMD_RET:
        return "JBCMD_INSTANT_CMD_RET";
    case JBCMD_BUFFERED_CMD:
        return "JBCMD_BUFFERED_CMD";
    case JBCMD_BUFFERED_CMD_RET:
        return "JBCMD_BUFFERED_CMD_RET";
    case JBCMD_BUFFERED_RETURN_DATA:
        return "JBCMD_BUFFERED_RETURN_DATA";
    case JBCMD_BUFFERED_RETURN_DATA_RET:
        return "JBCMD_BUFFERED_RETURN_DATA_RET";
    case JBCMD_GET_CLOCK:
        return "JBCMD_GET_CLOCK";
    case JBCMD_GET_CLOCK_RET:
        return "JBCMD_GET_CLOCK_RET";
    default:
        return "unknown cmdid";
    }
}

// Hands the status back unchanged, so a call can record and return its result in one expression.
// Bits are only ever added here, so an error stays visible through later successes.
JbStatus recordStatus(JbBusHandle bus, JbStatus status)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    b->cumulativeStatus |= status;
    return status;
}

JbStatus getCumulativeStatus(JbBusHandle bus)
{
    JbBusState *b = jbOpenRecord(bus);
    return b ? b->cumulativeStatus : JB_ERR_NODEVICE;
}

JbStatus resetCumulativeStatus(JbBusHandle bus)
{
    JbBusState *b = jbOpenRecord(bus);
    if (!b)
        return JB_ERR_NODEVICE;
    // Zero adds no bits to the OR, so only results recorded from now on show.
    b->cumulativeStatus = 0;
    return JB_OK;
}

} // extern "C"
