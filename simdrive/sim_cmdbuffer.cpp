#include "sim_cmdbuffer.h"

#include <algorithm>

#include "jb_consts.h"
#include "sim_items.h"
#include "sim_node.h"

namespace {

constexpr int64_t kPeriodUnitUs = 1000000 / JB_BUFFER_PERIODS_PER_SECOND;
constexpr int32_t kDefaultPeriod = 1;
constexpr int32_t kMaxPeriod = 10000;
constexpr int32_t kMax30 = 536870911;
constexpr int32_t kMin30 = -536870912;
constexpr size_t kItemBytes[] = {4, 3, 2}; // by item type

void defineIfMissing(SimNode &node, uint16_t address, const SimRegister &reg)
{
    if (!node.registers().has(address))
        node.registers().define(address, reg);
}

} // namespace

SimCommandBuffer::SimCommandBuffer(SimNode &node, int32_t capacityBytes)
    : capacity_(capacityBytes),
      periodUs_(kDefaultPeriod * kPeriodUnitUs)
{
    node.registers().define(JBP_BUFFER_FREE, {capacity_, 0, capacity_, true});
    node.registers().define(JBP_BUFFER_PERIOD, {kDefaultPeriod, 1, kMaxPeriod, false});
    defineIfMissing(node, JBP_ABSOLUTE_SETPOINT, {0, kMin30, kMax30, false});
    defineIfMissing(node, JBP_DEVICE_COMMAND, {0, 0, 0xFFFF, false});
}

bool SimCommandBuffer::answer(SimNode &node, const SimPacket &request, SimPacket &reply)
{
    // The setpoints whose time has come run before anything the request does.
    catchUp(node);
    if (request.id == JBCMD_GET_CLOCK) {
        reply.id = JBCMD_GET_CLOCK_RET;
        reply.payload = {static_cast<uint8_t>(periods_), static_cast<uint8_t>(periods_ >> 8)};
        return true;
    }
    if (request.id != JBCMD_BUFFERED_CMD)
        return false;
    std::vector<int32_t> immediate;
    std::vector<SimItem> items = takePacket(node, request.payload, immediate);
    // The packet's own answers lead, so a master that sends its return selection again after a
    // lost reply finds their values first.
    returns_.insert(returns_.begin(), immediate.begin(), immediate.end());
    reply.id = JBCMD_BUFFERED_CMD_RET;
    std::vector<int32_t> sent = fillReply(reply.payload);
    if (SimTransaction *trace = node.trace()) {
        trace->items = std::move(items);
        trace->returns = std::move(sent);
    }
    return true;
}

uint32_t SimCommandBuffer::written(SimNode &node, uint16_t address, int32_t value)
{
    if (address == JBP_BUFFER_PERIOD) {
        catchUp(node); // the periods so far ran at the old length
        periodUs_ = value * kPeriodUnitUs;
    } else if (address == JBP_DEVICE_COMMAND && value == JB_DEVCMD_STOP_STREAM) {
        catchUp(node);
        stop(node);
    }
    return 0;
}

void SimCommandBuffer::reading(SimNode &node, uint16_t)
{
    catchUp(node);
}

void SimCommandBuffer::catchUp(SimNode &node)
{
    // A setpoint's write and its return value run at its period's time, earlier than the request;
    // the catch-up they start again finds nothing to do.
    if (catchingUp_)
        return;
    catchingUp_ = true;
    const int64_t now = node.now();
    accountedUs_ = std::min(accountedUs_, now); // a test clock may be set back
    const int64_t periods = (now - accountedUs_) / periodUs_;
    const int64_t firstPeriodUs = accountedUs_;
    periods_ += static_cast<uint64_t>(periods);
    accountedUs_ += periods * periodUs_;
    for (int64_t i = 0; i < periods && !queue_.empty(); ++i) {
        const Setpoint next = queue_.front();
        queue_.pop_front();
        queuedBytes_ -= next.bytes;
        publishFree(node);
        // The setpoint takes effect at the end of its period, which the drive's motion sees.
        node.at(firstPeriodUs + (i + 1) * periodUs_, [&] {
            const uint32_t status = node.write(JBP_ABSOLUTE_SETPOINT, next.value);
            returns_.push_back(node.returnValue(status, form_, selection_));
        });
    }
    catchingUp_ = false;
}

std::vector<SimItem> SimCommandBuffer::takePacket(SimNode &node, const std::vector<uint8_t> &payload,
                                                  std::vector<int32_t> &immediate)
{
    std::vector<SimItem> items;
    const bool wellFormed = simParseItems(payload.data(), payload.size(), items);
    for (const SimItem &item : items) {
        const int target = target_;
        uint32_t status = 0;
        if (item.type == JB_ITEM_SETADDR) {
            target_ = item.value;
        } else if (target < 0) {
            status = JB_DEVERR_NACK;
            node.raiseErrors(status);
        } else if (target == JBP_ABSOLUTE_SETPOINT) {
            const size_t bytes = kItemBytes[item.type];
            if (queuedBytes_ + bytes <= static_cast<size_t>(capacity_)) {
                queue_.push_back({item.value, bytes});
                queuedBytes_ += bytes;
                continue; // answers when it runs
            }
            status = JB_DEVERR_NACK; // no room: dropped
            node.raiseErrors(status);
        } else {
            status = node.write(static_cast<uint16_t>(target), item.value);
            if (target == JBP_REPLY_PARAM_ADDR)
                selection_ = node.registers().value(JBP_REPLY_PARAM_ADDR);
            else if (target == JBP_REPLY_PARAM_LEN)
                form_ = node.registers().value(JBP_REPLY_PARAM_LEN);
        }
        immediate.push_back(node.returnValue(status, form_, selection_));
    }
    publishFree(node);
    if (!wellFormed)
        node.raiseErrors(JB_DEVERR_NACK);
    return items;
}

std::vector<int32_t> SimCommandBuffer::fillReply(std::vector<uint8_t> &out)
{
    size_t count = 0;
    size_t bytes = 0;
    while (count < returns_.size() && bytes + simReturnValueSize(returns_[count]) <= JB_PAYLOAD_LIMIT)
        bytes += simReturnValueSize(returns_[count++]);
    // The master decodes only while more than one byte is left, so the last value never travels in
    // one byte: it takes two, or waits for the next reply when the second byte does not fit.
    if (count > 0 && simReturnValueSize(returns_[count - 1]) == 1 && bytes == JB_PAYLOAD_LIMIT)
        --count;
    for (size_t i = 0; i < count; ++i)
        simAppendReturnValue(out, returns_[i], i + 1 == count ? 2 : 1);
    const auto end = returns_.begin() + static_cast<std::ptrdiff_t>(count);
    std::vector<int32_t> sent(returns_.begin(), end);
    returns_.erase(returns_.begin(), end);
    return sent;
}

void SimCommandBuffer::stop(SimNode &node)
{
    queue_.clear();
    queuedBytes_ = 0;
    returns_.clear();
    publishFree(node);
}

void SimCommandBuffer::publishFree(SimNode &node)
{
    node.registers().setValue(JBP_BUFFER_FREE, capacity_ - static_cast<int32_t>(queuedBytes_));
}
