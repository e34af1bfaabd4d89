/*
 * Puts a simulated bus behind a TCP gateway on the loopback address, so that a worker can connect
 * to it by port name as to a real gateway. Tests first add nodes, then shape them through
 * registers, faults and the clock; access to a node goes through the bus's withNode. Afterwards
 * they ask what the worker did: the queries filter the bus's record of writes and transactions by
 * node and turn it into plain lists. Setup failures end the test program through qFatal.
 */
#include "simdrivelink.h"

#include "jb_consts.h"
#include "sim_scope.h"

#include <QtGlobal>

#include <chrono>
#include <cstdint>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

SimDriveLink::SimDriveLink()
{
    std::string error;
    // Port 0 asks for a free port, so several links can exist side by side; portName() reports the
    // one in use.
    if (!gateway.start(0, &error))
        qFatal("simulated drive gateway: %s", error.c_str());
}

SimProfile SimDriveLink::profile(const QString &name)
{
    const SimProfile *p = simFindProfile(name.toStdString());
    if (!p)
        qFatal("no simulated drive profile %s", qPrintable(name));
    return *p;
}

void SimDriveLink::addNode(int node, const SimProfile &profile, bool bootloaderMode)
{
    // The node must be on the bus before withNode can switch it to bootloader mode. Node numbers
    // are narrowed to 8 bits here and below, so 257 would mean node 1.
    bus.addNode(uint8_t(node), profile);
    if (bootloaderMode)
        bus.withNode(uint8_t(node), [](SimNode &n) { n.setBootloaderMode(true); });
}

void SimDriveLink::addNode(int node, const QString &profileName, bool bootloaderMode)
{
    addNode(node, profile(profileName), bootloaderMode);
}

void SimDriveLink::setRegister(int node, int addr, int value)
{
    bus.withNode(uint8_t(node), [&](SimNode &n) {
        // A register that exists is not redefined, so its limits are left to setValue; a missing
        // one is created with the full 32-bit range. Use defineRegister to choose the limits.
        if (n.registers().has(uint16_t(addr)))
            n.registers().setValue(uint16_t(addr), value);
        else
            n.registers().define(uint16_t(addr), {value, INT32_MIN, INT32_MAX, false});
    });
}

void SimDriveLink::defineRegister(int node, int addr, int value, int min, int max)
{
    bus.withNode(uint8_t(node), [&](SimNode &n) { n.registers().define(uint16_t(addr), {value, min, max, false}); });
}

void SimDriveLink::removeRegister(int node, int addr)
{
    bus.withNode(uint8_t(node), [&](SimNode &n) { n.registers().remove(uint16_t(addr)); });
}

int SimDriveLink::registerValue(int node, int addr)
{
    int value = 0;
    bus.withNode(uint8_t(node), [&](SimNode &n) { value = n.registers().value(uint16_t(addr)); });
    return value;
}

// Gives nullopt when the node has no such register. The limits are copied inside the callback, so
// no pointer into the node's registers leaves it.
std::optional<std::pair<int, int>> SimDriveLink::registerRange(int node, int addr)
{
    std::optional<std::pair<int, int>> range;
    bus.withNode(uint8_t(node), [&](SimNode &n) {
        if (const SimRegister *r = n.registers().find(uint16_t(addr)))
            range = std::pair<int, int>(r->min, r->max);
    });
    return range;
}

void SimDriveLink::silence(int node, int addr, int times, int nth)
{
    SimFault fault;
    fault.kind = SimFaultKind::Silence;
    fault.node = node;
    fault.paramAddress = addr;
    fault.times = times;
    fault.nth = nth;
    bus.addFault(fault);
}

void SimDriveLink::addFault(const SimFault &fault)
{
    bus.addFault(fault);
}

// Names no parameter address, so which of the node's requests are late rests on SimFault's default
// for that field.
void SimDriveLink::delayReplies(int node, int delayMs)
{
    SimFault fault;
    fault.kind = SimFaultKind::Late;
    fault.node = node;
    fault.delayMs = delayMs;
    fault.times = -1;
    bus.addFault(fault);
}

void SimDriveLink::withNode(int node, const std::function<void(SimNode &)> &code)
{
    bus.withNode(uint8_t(node), code);
}

// Simulated time stands still between calls of advanceClock, which makes time-dependent results
// repeatable. The bus keeps a pointer to this object in its time source.
void SimDriveLink::useManualClock()
{
    bus.setTimeSource([this] { return clockUs.load(); });
}

// Time starts at the manual value and adds what has really passed since this call: with clockUs at
// 5000000, 20 ms later the bus reads about 5020000. advanceClock still works and jumps ahead on
// top of that. Going back to the manual clock would drop the elapsed part and move time backwards.
void SimDriveLink::useRunningClock()
{
    const auto start = std::chrono::steady_clock::now();
    bus.setTimeSource([this, start] {
        const auto ran = std::chrono::steady_clock::now() - start;
        return clockUs.load() + std::chrono::duration_cast<std::chrono::microseconds>(ran).count();
    });
}

void SimDriveLink::advanceClock(int ms)
{
    // Widened before multiplying: as a 32-bit int the product would overflow beyond 2147483 ms,
    // about 36 minutes.
    clockUs += int64_t(ms) * 1000;
}

QString SimDriveLink::portName() const
{
    return QStringLiteral("127.0.0.1:%1").arg(gateway.port());
}

QString SimDriveLink::unusedPortName()
{
    // Take a free port and give it back: nothing listens there afterwards.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind picks a free one; getsockname then stores the choice here
    // in network byte order.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &length) != 0)
        qFatal("no free loopback port");
    close(fd);
    return QStringLiteral("127.0.0.1:%1").arg(ntohs(addr.sin_port));
}

bool SimDriveLink::wrote(int node, int addr) const
{
    for (const SimWrite &w : bus.writes())
        if (w.node == node && w.address == addr)
            return true;
    return false;
}

bool SimDriveLink::wroteValue(int node, int addr, int value) const
{
    for (const SimWrite &w : bus.writes())
        if (w.node == node && w.address == addr && w.value == value)
            return true;
    return false;
}

namespace {

// A read sets register 9 (the returned parameter) to the address.
QList<int> readsOf(const SimTransaction &t)
{
    QList<int> reads;
    // Stopping one short keeps items[i + 1] valid, and writing it as i + 1 < size also copes with
    // an empty list, where size - 1 would wrap around. Select register 9, then an item with value
    // 5011, counts as a read of 5011; if another address selection follows instead, nothing was
    // asked for. The mask keeps the 16 address bits, so -1 gives 65535.
    for (size_t i = 0; i + 1 < t.items.size(); ++i)
        if (t.items[i].type == JB_ITEM_SETADDR && t.items[i].value == JBP_REPLY_PARAM_ADDR
            && t.items[i + 1].type != JB_ITEM_SETADDR)
            reads << (t.items[i + 1].value & 0xFFFF);
    return reads;
}

} // namespace

// Counts reads, not requests: an address asked for twice in one request adds two.
int SimDriveLink::readCount(int node, int addr) const
{
    int count = 0;
    for (const QList<int> &reads : readsPerRequest(node))
        count += int(reads.count(addr));
    return count;
}

// One entry per logged request to the node, in order. A request that reads nothing gives an empty
// list, so positions match those of transactions().
QList<QList<int>> SimDriveLink::readsPerRequest(int node) const
{
    QList<QList<int>> requests;
    for (const SimTransaction &t : bus.log())
        if (t.node == node)
            requests << readsOf(t);
    return requests;
}

// Leaves out the writes that merely ask for a reply: those to the returned-parameter register, and
// a zero written to JBP_REPLY_PARAM_LEN. A nonzero length is kept as a write.
QList<QPair<int, int>> SimDriveLink::parameterWrites(int node) const
{
    QList<QPair<int, int>> writes;
    for (const SimWrite &w : bus.writes())
        if (w.node == node && w.address != JBP_REPLY_PARAM_ADDR && !(w.address == JBP_REPLY_PARAM_LEN && w.value == 0))
            writes << qMakePair(int(w.address), int(w.value));
    return writes;
}

void SimDriveLink::clearLog()
{
    bus.clearLog();
}

// One entry per transaction in log order, with repeats kept, so a test can check the sequence in
// which nodes were addressed.
QList<int> SimDriveLink::requestedNodes() const
{
    QList<int> nodes;
    for (const SimTransaction &t : bus.log())
        nodes << t.node;
    return nodes;
}

// The node must have a SimScope engine, because the returned pointer is used directly.
void SimDriveLink::scopeRecordsInstantly(int node)
{
    bus.withNode(uint8_t(node), [](SimNode &n) { n.engine<SimScope>()->setInstant(true); });
}

QList<QList<QPair<int, int>>> SimDriveLink::scopeSettingWrites(int node) const
{
    // One of these addresses is enough to keep a packet, and it is then kept whole: writing 5011
    // together with an unrelated register yields both pairs, while a packet with only the
    // unrelated one is dropped. This shows which settings travelled together and in what order.
    static const QList<int> scopeSettings{5011, 5012, 5014, JBP_SCOPE_STATE, 5020};
    QList<QList<QPair<int, int>>> packets;
    for (const SimTransaction &t : transactions(node)) {
        QList<QPair<int, int>> writes;
        bool scope = false;
        for (const SimWrite &w : t.writes) {
            writes.append({w.address, w.value});
            scope = scope || scopeSettings.contains(w.address);
        }
        if (scope)
            packets.append(writes);
    }
    return packets;
}

// Returns copies, so the result stays as it was when the log grows or is cleared.
std::vector<SimTransaction> SimDriveLink::transactions(int node) const
{
    std::vector<SimTransaction> mine;
    for (const SimTransaction &t : bus.log())
        if (t.node == node)
            mine.push_back(t);
    return mine;
}
