#include "sim_scope.h"

#include "sim_catalogue.h"
#include "sim_node.h"
#include "jb_consts.h"

#include <bit>

namespace {

// CAPS2 bit of the drives armed through the capture state register rather than the trigger.

bool armsThroughStateRegister(const SimNode &node)
{
    return (node.registers().value(JBP_CAPS2) & JB_CAPS2_SCOPE_TRIGGER_DELAY) != 0;
}

} // namespace

int32_t simScopeSample(int bit, int k)
{
    if (bit == 9)
        return -1;
    const int32_t v = bit * 10000 + k;
    return bit % 2 ? -v : v;
}

uint32_t SimScope::written(SimNode &node, uint16_t address, int32_t value)
{
    if (address == JBP_SCOPE_STATE && armsThroughStateRegister(node)) {
        if (value == 1)
            arm(node, node.registers().value(JBP_SCOPE_TRIGGER));
        else
            armed_ = false;
    } else if (address == JBP_SCOPE_TRIGGER && !armsThroughStateRegister(node) && value >= 1) {
        arm(node, value);
    }
    update(node);
    return 0;
}

void SimScope::reading(SimNode &node, uint16_t address)
{
    update(node);
    if (address == JBP_SCOPE_SAMPLE_DATA)
        node.registers().setValue(JBP_SCOPE_SAMPLE_DATA,
                                  recordedSample(node.registers().value(JBP_SCOPE_SAMPLE_INDEX)));
}

void SimScope::arm(SimNode &node, int trigger)
{
    armed_ = true;
    trigger_ = trigger;
    triggered_ = false;
    pendingEvent_ = 0;
    mask_ = static_cast<uint32_t>(node.registers().value(JBP_SCOPE_CHANNEL_MASK));
    divider_ = node.registers().value(JBP_SCOPE_DIVIDER);
    node.registers().setValue(JBP_SCOPE_STATE, 1);
}

void SimScope::update(SimNode &node)
{
    if (!armed_)
        return;
    const int64_t now = node.now();
    if (!triggered_ && (trigger_ < 2 || trigger_ > 5 || pendingEvent_ == trigger_)) {
        triggered_ = true;
        const int channels = std::popcount(mask_);
        const int64_t rounds = channels ? (JB_SCOPE_SAMPLES + channels - 1) / channels : 0;
        const double seconds = double(rounds) * (double(divider_) + 1.0) / baseRateHz_;
        endUs_ = now + (instant_ ? 0 : static_cast<int64_t>(seconds * 1e6));
    }
    if (triggered_ && now >= endUs_) {
        armed_ = false;
        recordedMask_ = mask_;
        node.registers().setValue(JBP_SCOPE_TRIGGER, 0);
        node.registers().setValue(JBP_SCOPE_STATE, 0);
    }
}

int32_t SimScope::recordedSample(int index) const
{
    const int channels = std::popcount(recordedMask_);
    if (channels == 0 || index < 0 || index >= JB_SCOPE_SAMPLES)
        return 0;
    int turn = index % channels;
    for (int bit = 0; bit < 32; ++bit) {
        if (!(recordedMask_ >> bit & 1u))
            continue;
        if (turn-- == 0)
            return simScopeSample(bit, index / channels);
    }
    return 0;
}
