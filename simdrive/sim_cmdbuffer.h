// The drive's command buffer. Buffered command packets fill it with setpoints, which the drive
// executes one per sample period (register 8, in 100 us units) as bus time passes; each executed
// setpoint queues one return value, which the replies to buffered packets carry back. The clock
// request reports the number of sample periods run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "sim_engine.h"
#include "sim_items.h"

class SimCommandBuffer : public SimEngine
{
public:
    // Defines the registers the buffer needs on `node`: 6 (free bytes, read-only), 8 (sample
    // period), and, when the node lacks them, 551 (setpoint) and 554 (device command).
    SimCommandBuffer(SimNode &node, int32_t capacityBytes);

    bool answer(SimNode &node, const SimPacket &request, SimPacket &reply) override;
    uint32_t written(SimNode &node, uint16_t address, int32_t value) override;
    void reading(SimNode &node, uint16_t address) override;

private:
    struct Setpoint
    {
        int32_t value;
        size_t bytes; // the item's size on the wire, which it takes in the buffer
    };

    // Runs the sample periods that passed since the last call, executing a setpoint in each while
    // there are any.
    void catchUp(SimNode &node);
    // Queues the packet's setpoints; every other item takes effect at once and answers in
    // `immediate`. Returns the packet's items.
    std::vector<SimItem> takePacket(SimNode &node, const std::vector<uint8_t> &payload,
                                    std::vector<int32_t> &immediate);
    // Moves the return values that fit into one reply into `out`; returns them.
    std::vector<int32_t> fillReply(std::vector<uint8_t> &out);
    void stop(SimNode &node);
    void publishFree(SimNode &node);

    int32_t capacity_;
    size_t queuedBytes_ = 0;
    std::deque<Setpoint> queue_;
    std::deque<int32_t> returns_;
    // The stream's own copy of registers 9 and 10, set only by buffered packets, so that the
    // master's instant reads in between do not change what executed setpoints return.
    int32_t selection_ = 0;
    int32_t form_ = 0;
    // The address items of buffered packets aim the value items of later packets too, so a stream
    // sends its selecting items once.
    int target_ = -1;
    int64_t periodUs_;
    int64_t accountedUs_ = 0; // bus time up to which the periods have been run
    bool catchingUp_ = false;
    uint64_t periods_ = 0;
};
