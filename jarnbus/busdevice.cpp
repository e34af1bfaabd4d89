/*
 * Keeps a fixed table of port slots and passes each slot's bytes to the driver callbacks given
 * when it was opened. Outgoing bytes gather in the slot's buffer until jbBDTransmit hands them
 * over in one write, while reads go straight to the driver. Calls on an existing slot first go
 * through openSlot, which turns a bad or closed index into null.
 */
#include "busdevice.h"

namespace {

struct BusDeviceSlot
{
    uint8_t isOpen;
    JbPortHandle portHandle;
    uint8_t txBuffer[JB_TX_BUFFER_SIZE];
    int32_t txCount;
    JbPortDriver driver;
};

BusDeviceSlot BusDevice[JB_BUS_DEVICE_SLOTS];
bool bdInitialized = false;

BusDeviceSlot *openSlot(int16_t slot)
{
    // The cast makes a negative slot large, -1 becoming 65535, so one comparison covers both ends
    // of the range.
    if (static_cast<uint16_t>(slot) >= JB_BUS_DEVICE_SLOTS || !BusDevice[slot].isOpen)
        return nullptr;
    return &BusDevice[slot];
}

} // namespace

extern "C" {

// Frees the slots without calling a driver's close, so open ports must be closed before this is
// called again.
void jbBDinit(void)
{
    for (BusDeviceSlot &s : BusDevice) {
        s.isOpen = 0;
        s.txCount = 0;
    }
    bdInitialized = true;
}

int16_t jbBDOpenWithDiscard(const char *portName, JbPortOpenFn open, JbPortCloseFn close, JbPortReadFn read,
                            JbPortWriteFn write, JbPortDiscardFn discardInput)
{
    if (!bdInitialized)
        jbBDinit();
    for (int16_t i = 0; i < JB_BUS_DEVICE_SLOTS; ++i) {
        BusDeviceSlot &s = BusDevice[i];
        if (s.isOpen)
            continue;
        s.driver = JbPortDriver{open, close, read, write, discardInput};
        uint8_t ok = 0;
        s.portHandle = open(portName, static_cast<int>(JBBusBaudrate), &ok);
        // The slot is not yet marked open, so a refused port leaves it free for the next driver
        // that jbBDOpen tries.
        if (!ok)
            return -1;
        s.txCount = 0;
        s.isOpen = 1;
        return i;
    }
    return -1;
}

int16_t jbBDOpenWithCallbacks(const char *portName, JbPortOpenFn open, JbPortCloseFn close, JbPortReadFn read,
                              JbPortWriteFn write)
{
    return jbBDOpenWithDiscard(portName, open, close, read, write, nullptr);
}

int jbIsBDHandleOpen(int16_t slot)
{
    return openSlot(slot) != nullptr;
}

int jbBDClose(int16_t slot)
{
    BusDeviceSlot *s = openSlot(slot);
    if (!s)
        return 0;
    // The driver's result is not used: the slot becomes free even when closing fails.
    s->driver.close(s->portHandle);
    s->isOpen = 0;
    return 1;
}

int jbBDWrite(int16_t slot, uint8_t byte)
{
    BusDeviceSlot *s = openSlot(slot);
    if (!s || s->txCount >= JB_TX_BUFFER_SIZE)
        return 0;
    s->txBuffer[s->txCount++] = byte;
    return 1;
}

int jbBDTransmit(int16_t slot)
{
    BusDeviceSlot *s = openSlot(slot);
    if (!s)
        return 0;
    const int count = s->txCount;
    // Emptied before the steps that can fail, so no bytes of this packet end up in front of the
    // next one.
    s->txCount = 0;
    // A packet starts an exchange, and whatever the port holds now is left from earlier ones: a
    // reply that came after its exchange gave up must not be taken for the reply to this packet.
    if (s->driver.discardInput && !s->driver.discardInput(s->portHandle))
        return 0;
    return s->driver.write(s->portHandle, s->txBuffer, count) == count;
}

void jbBDDiscardTransmit(int16_t slot)
{
    if (BusDeviceSlot *s = openSlot(slot))
        s->txCount = 0;
}

int jbBDRead(int16_t slot, uint8_t *byte)
{
    BusDeviceSlot *s = openSlot(slot);
    if (!s)
        return 0;
    return s->driver.read(s->portHandle, byte, 1) == 1;
}

} // extern "C"
