/*
 * Serves the library's port callbacks from a FakePort in memory. The open callback takes no
 * context, so each opener first stores its port in a shared pointer, which fakeOpen turns into the
 * handle; the other callbacks cast that handle back. A write is recorded and may release the next
 * answer into the script, from which later reads take their bytes.
 */
#include "fake_port.h"

#include <chrono>
#include <thread>

namespace {

FakePort *portToOpen = nullptr;

FakePort *fake(JbPortHandle port)
{
    return reinterpret_cast<FakePort *>(port);
}

JbPortHandle fakeOpen(const char *, int, uint8_t *ok)
{
    FakePort *p = portToOpen;
    ++p->opens;
    *ok = p->refuseOpen ? 0 : 1;
    return reinterpret_cast<JbPortHandle>(p);
}

int fakeClose(JbPortHandle port)
{
    ++fake(port)->closes;
    return 0;
}

int fakeRead(JbPortHandle port, uint8_t *buffer, int count)
{
    FakePort *p = fake(port);
    ++p->reads;
    // A byte that would come later than the read may wait does not come in this read.
    const int waitMs = int(jbReadWaitMs(readTimeoutMs));
    if (p->readDelayMs > waitMs) {
        // The wait is still spent in full, so a test that measures an exchange sees a timeout last
        // as long as on a line.
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
        return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(p->readDelayMs));
    int n = 0;
    while (n < count && p->readPos < p->script.size())
        buffer[n++] = static_cast<uint8_t>(p->script[p->readPos++]);
    return n;
}

int fakeWrite(JbPortHandle port, const uint8_t *buffer, int count)
{
    FakePort *p = fake(port);
    p->written.append(reinterpret_cast<const char *>(buffer), count);
    p->transmits.append(count);
    // The answer is released even when the write goes on to report fewer bytes than it was given.
    if (!p->answers.isEmpty())
        p->script.append(p->answers.takeFirst());
    return count - p->writeShortBy;
}

int fakeDiscard(JbPortHandle port)
{
    FakePort *p = fake(port);
    ++p->discards;
    if (p->discardFails)
        return 0;
    // Skipping to the end drops what has arrived but leaves the script whole; later answers are
    // appended behind this position.
    p->readPos = int(p->script.size());
    return 1;
}

} // namespace

JbBusHandle FakePort::openBus(const char *name)
{
    portToOpen = this;
    return jbOpenBusWithCallbacks(name, fakeOpen, fakeClose, fakeRead, fakeWrite);
}

JbBusHandle FakePort::openBusWithDiscard()
{
    portToOpen = this;
    return jbOpenBusWithDiscard("fake", fakeOpen, fakeClose, fakeRead, fakeWrite, fakeDiscard);
}

int16_t FakePort::openSlot()
{
    portToOpen = this;
    return jbBDOpenWithCallbacks("fake", fakeOpen, fakeClose, fakeRead, fakeWrite);
}

QByteArray jbPacket(uint8_t id, uint8_t address, const QByteArray &payload)
{
    QByteArray p;
    p.append(char(id));
    if (id & 4)
        p.append(char(payload.size()));
    p.append(char(address));
    p.append(payload);
    // The checksum runs over everything before it, from the id on, and follows high byte first.
    uint16_t crc = 0;
    for (char c : p)
        crc = calcCRC16(static_cast<uint8_t>(c), crc);
    p.append(char(crc >> 8));
    p.append(char(crc & 0xFF));
    return p;
}

FakePort &freshPort(int i)
{
    static FakePort ports[fakePortCount];
    ports[i] = FakePort();
    return ports[i];
}

void closeEverything()
{
    for (JbBusHandle bus = 0; bus < JB_MAX_BUSES; ++bus)
        jbCloseBus(bus);
    for (int16_t slot = 0; slot < JB_BUS_DEVICE_SLOTS; ++slot)
        jbBDClose(slot);
}
