/*
 * Turns the master's bytes into timed replies from simulated nodes. Bytes pass through the request
 * parser, and each complete request goes to the node at its address, unless a matching fault rule
 * keeps it away. The reply is then encoded, delayed by the emulated wire time, possibly spoiled by
 * the fault, and recorded in the log. One mutex guards all of this state, and callbacks run while
 * it is held, so they must not call the bus's public methods.
 */
#include "sim_bus.h"

#include <algorithm>
#include <chrono>

#include "jb_consts.h"

namespace {

// Whether the items set, write or name as return value the parameter at address; target is the
// address that the node's last address item set, where value items before any address item go.
bool touchesAddress(const std::vector<SimItem> &items, int address, int target)
{
    for (const SimItem &item : items) {
        if (item.type == JB_ITEM_SETADDR) {
            target = item.value;
            if (target == address)
                return true;
        } else if (target == address) {
            // A write to the reply-parameter register names another parameter in its value. The
            // mask removes the bits outside the address before the comparison.
            return true;
        } else if (target == JBP_REPLY_PARAM_ADDR && (item.value & JBP_ADDRESS_MASK) == address) {
            return true;
        }
    }
    return false;
}

} // namespace

SimBus::SimBus()
{
    // A steady clock, so bus time never jumps back when the system clock is set.
    const auto start = std::chrono::steady_clock::now();
    timeSource_ = [start] {
        return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    };
}

void SimBus::addNode(uint8_t address, const SimProfile &profile)
{
    std::lock_guard lock(mutex_);
    nodes_[address] = std::make_unique<SimNode>(address, profile);
}

bool SimBus::withNode(uint8_t address, const std::function<void(SimNode &)> &fn)
{
    std::lock_guard lock(mutex_);
    auto it = nodes_.find(address);
    if (it == nodes_.end())
        return false;
    fn(*it->second);
    return true;
}

void SimBus::addFault(const SimFault &fault)
{
    std::lock_guard lock(mutex_);
    // faults_ and faultSeen_ run in parallel by index, so they must grow and be cleared together.
    faults_.push_back(fault);
    faultSeen_.push_back(0);
}

void SimBus::clearFaults()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
    faultSeen_.clear();
}

void SimBus::setWireTime(long baud, int64_t turnaroundUs)
{
    std::lock_guard lock(mutex_);
    wireBaud_ = baud;
    turnaroundUs_ = turnaroundUs;
}

int64_t SimBus::now() const
{
    std::lock_guard lock(mutex_);
    return nowLocked();
}

// The caller must hold mutex_; now() would lock it a second time and hang.
int64_t SimBus::nowLocked() const
{
    return timeSource_();
}

void SimBus::setTimeSource(std::function<int64_t()> source)
{
    std::lock_guard lock(mutex_);
    timeSource_ = std::move(source);
}

std::vector<SimTransaction> SimBus::log() const
{
    std::lock_guard lock(mutex_);
    return log_;
}

std::vector<SimWrite> SimBus::writes() const
{
    std::lock_guard lock(mutex_);
    return writes_;
}

void SimBus::clearLog()
{
    std::lock_guard lock(mutex_);
    log_.clear();
    writes_.clear();
}

void SimBus::setLogging(bool on)
{
    std::lock_guard lock(mutex_);
    logging_ = on;
}

void SimBus::setTrafficSink(std::function<void(const SimTransaction &)> sink)
{
    std::lock_guard lock(mutex_);
    trafficSink_ = std::move(sink);
}

std::vector<SimOutput> SimBus::receive(const uint8_t *data, size_t length)
{
    std::lock_guard lock(mutex_);
    std::vector<SimOutput> outputs;
    const int64_t nowUs = nowLocked();
    // Checked before lastByteUs_ moves on, so the gap is measured from the previous bytes. A gap
    // of exactly 10000 us already resets; an empty call leaves the timing alone.
    if (length && nowUs - lastByteUs_ >= kIdleResetUs)
        parser_.reset();
    if (length)
        lastByteUs_ = nowUs;
    for (size_t i = 0; i < length; ++i) {
        if (parser_.feed(data[i]))
            handleRequest(parser_.packet(), parser_.raw(), nowUs, outputs);
    }
    return outputs;
}

SimNode *SimBus::nodeAnsweringAt(uint8_t address)
{
    // Searches by current bus address, as the map key stays what it was when the node was added.
    for (auto &[key, node] : nodes_)
        if (node->busAddress() == address)
            return node.get();
    return nullptr;
}

// The first rule that fires wins. Rules before it that match but hold back still count the
// request; rules after it never see it.
SimFault *SimBus::matchFault(const SimPacket &request, int writeTarget)
{
    std::vector<SimItem> items;
    // Other commands leave the items empty, so a rule tied to a parameter cannot match them.
    if (request.id == JBCMD_INSTANT_CMD)
        simParseItems(request.payload.data(), request.payload.size(), items);
    for (size_t i = 0; i < faults_.size(); ++i) {
        SimFault &fault = faults_[i];
        // 0 means used up; a negative count is never lowered and so has no limit.
        if (fault.times == 0)
            continue;
        if (fault.node >= 0 && fault.node != request.address)
            continue;
        if (fault.paramAddress >= 0 && !touchesAddress(items, fault.paramAddress, writeTarget))
            continue;
        const int seen = ++faultSeen_[i];
        // With after 2, the first two matches pass and the third fires. With nth 3, only the third
        // fires.
        if (seen <= fault.after || (fault.nth > 0 && seen != fault.nth))
            continue;
        if (fault.times > 0)
            --fault.times;
        return &fault;
    }
    return nullptr;
}

void SimBus::handleRequest(const SimPacket &request, const std::vector<uint8_t> &raw, int64_t nowUs,
                           std::vector<SimOutput> &outputs)
{
    SimNode *node = nodeAnsweringAt(request.address);
    if (!node)
        return; // nobody at that address
    SimTransaction trace;
    trace.node = request.address;
    trace.id = request.id;
    trace.request = raw;

    // Matched before the node answers, so leading value items are judged by the write target left
    // from earlier requests.
    const SimFault *fault = matchFault(request, node->writeTarget());
    if (fault)
        trace.fault = fault->kind;
    SimPacket reply;
    bool answered = false;
    // Drop, Trickle and Silence bypass the node, so the request changes nothing there. Under the
    // other kinds it acts normally and only its reply suffers.
    if (fault && fault->kind == SimFaultKind::Drop) {
        outputs.push_back({{}, nowUs, true});
    } else if (fault && fault->kind == SimFaultKind::Trickle) {
        int64_t at = nowUs;
        for (uint8_t byte : fault->stray) {
            // Delays add up: with delayMs 5, the bytes leave 5, 10 and 15 ms after the request.
            at += static_cast<int64_t>(fault->delayMs) * 1000;
            outputs.push_back({{byte}, at, false});
        }
    } else if (!fault || fault->kind != SimFaultKind::Silence) {
        answered = node->answer(request, nowUs, reply, trace);
    }

    if (answered) {
        std::vector<uint8_t> bytes = simEncodePacket(reply);
        int64_t at = nowUs;
        // 10 request and 13 reply bytes at 115200 baud take 230 bits, or 1996 us, plus a
        // turnaround of 100: the reply is due after 2096 us.
        if (wireBaud_ > 0)
            at += static_cast<int64_t>(raw.size() + bytes.size()) * 10 * 1000000 / wireBaud_ + turnaroundUs_;
        if (fault) {
            switch (fault->kind) {
            case SimFaultKind::Late:
                at += static_cast<int64_t>(fault->delayMs) * 1000;
                break;
            case SimFaultKind::BadCrc:
                bytes.back() ^= 0x5A;
                break;
            case SimFaultKind::Stray:
                bytes.insert(bytes.begin(), fault->stray.begin(), fault->stray.end());
                break;
            case SimFaultKind::GarbledSize:
                if (const int offset = simSizeByteOffset(reply.id); offset >= 0)
                    ++bytes[static_cast<size_t>(offset)];
                break;
            default:
                break;
            }
        }
        trace.reply = bytes;
        trace.answered = true;
        outputs.push_back({std::move(bytes), at, false});
    }
    if (trafficSink_)
        trafficSink_(trace);
    // Unanswered requests are logged too. The writes are copied first because the push moves trace
    // away.
    if (logging_) {
        writes_.insert(writes_.end(), trace.writes.begin(), trace.writes.end());
        log_.push_back(std::move(trace));
    }
}
