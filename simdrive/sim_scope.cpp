/*
 * Simulates the scope as a state machine that moves from armed to triggered to finished. A
 * register write arms it, record() fills in rounds as the drive's signals arrive, and update()
 * triggers and finishes the recording. No timer runs: update() is called only when a register is
 * written or read, and compares the node's clock with the planned end. Finished samples are copied
 * apart from the running ones, so the last recording stays readable while the next is under way.
 */
#include "sim_scope.h"

#include "sim_catalogue.h"
#include "sim_node.h"
#include "jb_consts.h"

#include <bit>
#include <cmath>

namespace {

// CAPS2 bit of the drives armed through the capture state register rather than the trigger.

bool armsThroughStateRegister(const SimNode &node)
{
    // A node without the CAPS2 register reads as 0 and so arms through the trigger.
    return (node.registers().value(JBP_CAPS2) & JB_CAPS2_SCOPE_TRIGGER_DELAY) != 0;
}

// The mask bits of a recording, in the order its samples take them.
std::vector<int> channelBits(uint32_t mask)
{
    std::vector<int> bits;
    for (int bit = 0; bit < 32; ++bit)
        if (mask >> bit & 1u)
            bits.push_back(bit);
    return bits;
}

} // namespace

int32_t simScopeSample(int bit, int k)
{
    if (bit == 9)
        return -1;
    // Bit 2 at k = 7 gives 20007, bit 3 gives -30007.
    const int32_t v = bit * 10000 + k;
    return bit % 2 ? -v : v;
}

int32_t simScopeSignal(int bit, int k, const SimScopeSignals &values)
{
    switch (bit) {
    case 1:
        return values.torqueSetpoint;
    case 2:
        return values.torque;
    case 3:
        return values.velocitySetpoint;
    case 4:
        return values.velocity;
    case 5:
        return values.positionSetpoint;
    case 6:
        return values.position;
    case 7:
        return values.positionSetpoint - values.position;
    case 9:
        return values.busVoltage;
    default:
        return (k % 100) * bit;
    }
}

uint32_t SimScope::written(SimNode &node, uint16_t address, int32_t value)
{
    // On these drives the trigger register has to be written before the state, as arming takes its
    // value at that moment. A state other than 1 disarms.
    if (address == JBP_SCOPE_STATE && armsThroughStateRegister(node)) {
        if (value == 1)
            arm(node, node.registers().value(JBP_SCOPE_TRIGGER));
        else
            armed_ = false;
    } else if (address == JBP_SCOPE_TRIGGER && !armsThroughStateRegister(node) && value >= 1) {
        arm(node, value);
    }
    // Runs right after arming, so a trigger that waits for no event starts within the same write.
    update(node);
    return 0;
}

void SimScope::reading(SimNode &node, uint16_t address)
{
    // Comes first so that a recording whose time is up is finished, and its registers cleared,
    // before the master sees the value.
    update(node);
    if (address == JBP_SCOPE_SAMPLE_DATA)
        node.registers().setValue(JBP_SCOPE_SAMPLE_DATA,
                                  recordedSample(node.registers().value(JBP_SCOPE_SAMPLE_INDEX)));
}

void SimScope::record(int64_t fromUs, int64_t toUs, const SimScopeSignals &values)
{
    // Kept even while idle, because update() fills rounds that were not reached with these values.
    latest_ = values;
    if (!recording())
        return;
    // The interval excludes toUs, so a round on the border falls to the next call. With 50 us
    // rounds, 0 to 100 us after the trigger takes rounds 0 and 1.
    while (nextRound_ < rounds_ && triggeredUs_ + std::llround(nextRound_ * roundUs_) < toUs) {
        if (triggeredUs_ + std::llround(nextRound_ * roundUs_) >= fromUs)
            recordRound(nextRound_, values);
        ++nextRound_;
    }
}

void SimScope::arm(SimNode &node, int trigger)
{
    armed_ = true;
    trigger_ = trigger;
    triggered_ = false;
    // An event fired before arming does not count.
    pendingEvent_ = 0;
    // Mask and divider are copied, so later writes to their registers do not alter the armed
    // recording.
    mask_ = static_cast<uint32_t>(node.registers().value(JBP_SCOPE_CHANNEL_MASK));
    divider_ = node.registers().value(JBP_SCOPE_DIVIDER);
    node.registers().setValue(JBP_SCOPE_STATE, 1);
}

void SimScope::update(SimNode &node)
{
    if (!armed_)
        return;
    const int64_t now = node.now();
    // Triggers 2 to 5 wait for the event of the same number; other values start at once.
    if (!triggered_ && (trigger_ < 2 || trigger_ > 5 || pendingEvent_ == trigger_)) {
        triggered_ = true;
        const int channels = std::popcount(mask_);
        // Rounded up: 3 channels need 683 rounds, 2049 values, and recordRound() discards the one
        // past the end. An empty mask gives no rounds and ends immediately.
        rounds_ = channels ? (JB_SCOPE_SAMPLES + channels - 1) / channels : 0;
        // Divider 3 at 20000 Hz gives a round every 200 us.
        roundUs_ = (double(divider_) + 1.0) / baseRateHz_ * 1e6;
        const double seconds = double(rounds_) * (double(divider_) + 1.0) / baseRateHz_;
        triggeredUs_ = now;
        endUs_ = now + (instant_ ? 0 : static_cast<int64_t>(seconds * 1e6));
        nextRound_ = 0;
        bits_ = channelBits(mask_);
        samples_.assign(JB_SCOPE_SAMPLES, 0);
    }
    // Not an else branch: an instant or empty recording finishes in the call that triggered it.
    if (triggered_ && now >= endUs_) {
        // Rounds the drive's signals did not reach (all of an instant recording) hold the last ones.
        for (; nextRound_ < rounds_; ++nextRound_)
            recordRound(nextRound_, latest_);
        armed_ = false;
        recordedMask_ = mask_;
        recorded_ = samples_;
        node.registers().setValue(JBP_SCOPE_TRIGGER, 0);
        node.registers().setValue(JBP_SCOPE_STATE, 0);
    }
}

void SimScope::recordRound(int round, const SimScopeSignals &values)
{
    for (size_t c = 0; c < bits_.size(); ++c) {
        // With 3 channels, the second signal of round 2 lands at index 7.
        const size_t index = size_t(round) * bits_.size() + c;
        if (index < samples_.size())
            samples_[index] = simScopeSignal(bits_[c], round, values);
    }
}

int32_t SimScope::recordedSample(int index) const
{
    const int channels = std::popcount(recordedMask_);
    // The mask is 0 until a recording with channels has finished, which also keeps the still empty
    // recorded_ from being indexed.
    if (channels == 0 || index < 0 || index >= JB_SCOPE_SAMPLES)
        return 0;
    if (!testPattern_)
        return recorded_[size_t(index)];
    const std::vector<int> bits = channelBits(recordedMask_);
    // Index 7 with 3 channels is sample 2 of the second signal.
    return simScopeSample(bits[size_t(index % channels)], index / channels);
}
