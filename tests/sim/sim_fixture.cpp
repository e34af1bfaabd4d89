/*
 * Puts simulated nodes behind the protocol library and builds and decodes the bytes that pass
 * between them. Requests go through the library's handle and the in-process port to the simulated
 * bus, while register access and the transaction log reach the simulation directly, so a test can
 * compare both sides. Command items are built by the free functions, joined by concatenation and
 * sent as one payload, whose reply is decoded into signed numbers.
 */
#include "sim_fixture.h"

#include "jb_bus_state.h"
#include "sim_profiles.h"

SimLine::SimLine(const std::vector<std::pair<uint8_t, const char *>> &nodes)
{
    for (const auto &[address, profile] : nodes)
        bus.addNode(address, *simFindProfile(profile));
    handle = jbOpenBusWithCallbacks(port.name().c_str(), SimInProcessPort::open, SimInProcessPort::close,
                                    SimInProcessPort::read, SimInProcessPort::write);
}

SimLine::~SimLine()
{
    // Runs before the members are destroyed, so the port and the simulated bus still exist while
    // the library closes.
    if (handle >= 0)
        jbCloseBus(handle);
}

SimRegister SimLine::reg(uint8_t node, uint16_t address)
{
    // An address the node does not define comes back as this -1 filler.
    SimRegister r{-1, -1, -1, false};
    bus.withNode(node, [&](SimNode &n) {
        if (const SimRegister *found = n.registers().find(address))
            r = *found;
    });
    return r;
}

void SimLine::setValue(uint8_t node, uint16_t address, int32_t value)
{
    bus.withNode(node, [&](SimNode &n) { n.registers().setValue(address, value); });
}

// The item bytes must number at most 255, as their count is passed in a uint8_t. `returns` is
// written only when both send and receive succeed.
JbStatus SimLine::command(uint8_t node, const QByteArray &items, QList<int> *returns, uint8_t cmdid)
{
    JbStatus status =
        jbSendJBCMD(handle, cmdid, node, uint8_t(items.size()), reinterpret_cast<const uint8_t *>(items.constData()));
    if (status != JB_OK)
        return status;
    status = jbReceiveReturnPacket(handle);
    if (returns && status == JB_OK)
        *returns = decodeReturns(jbBus[handle].payload, jbBus[handle].rxPayloadSize);
    return status;
}

JbStatus SimLine::read(uint8_t node, int16_t address, int *value)
{
    return jbRead1Parameter(handle, node, address, value);
}

JbStatus SimLine::write(uint8_t node, uint16_t address, int32_t value)
{
    return jbSetParameter(handle, node, int16_t(address), uint32_t(value));
}

SimTransaction SimLine::last() const
{
    const std::vector<SimTransaction> log = bus.log();
    return log.empty() ? SimTransaction{} : log.back();
}

static QByteArray itemBytes(std::initializer_list<uint32_t> b)
{
    QByteArray out;
    for (uint32_t x : b)
        out.append(char(x & 0xFF));
    return out;
}

QByteArray setAddrItem(uint16_t address)
{
    // The top bits 10 mark an address and leave 14 bits for it: 7000 is 0x1B58 and goes out as 9B
    // 58.
    const uint16_t v = (address & 0x3FFF) | 0x8000;
    return itemBytes({uint32_t(v >> 8), v});
}

QByteArray value24Item(int32_t value)
{
    const uint32_t v = uint32_t(value);
    // Top bits 01, then the low 22 bits of the value: -1 becomes 7F FF FF.
    return itemBytes({((v >> 16) & 0x3F) | 0x40, v >> 8, v});
}

QByteArray value32Item(int32_t value)
{
    const uint32_t v = uint32_t(value);
    // The top bits 00 take two of the 32, so the low 30 bits of the value are sent.
    return itemBytes({(v >> 24) & 0x3F, v >> 16, v >> 8, v});
}

QByteArray readItems(int16_t address)
{
    return setAddrItem(JBP_REPLY_PARAM_LEN) + value24Item(0) + setAddrItem(JBP_REPLY_PARAM_ADDR) + value24Item(address);
}

QByteArray writeItems(uint16_t address, int32_t value)
{
    return setAddrItem(address) + value32Item(value);
}

QList<int> decodeReturns(const uint8_t *payload, int size)
{
    QList<int> values;
    int pos = 0;
    while (pos < size) {
        static const int sizes[4] = {4, 3, 2, 1};
        static const int bits[4] = {30, 22, 14, 6};
        const int cls = payload[pos] >> 6;
        uint32_t raw = payload[pos] & 0x3F;
        for (int i = 1; i < sizes[cls]; ++i)
            raw = (raw << 8) | payload[pos + i];
        // Flipping the sign bit and subtracting it extends the sign. For 7F FF FF, class 1, raw is
        // 0x3FFFFF and the sign bit 0x200000: 2097151 - 2097152 = -1.
        const uint32_t sign = 1u << (bits[cls] - 1);
        values.append(int(raw ^ sign) - int(sign));
        pos += sizes[cls];
    }
    return values;
}
