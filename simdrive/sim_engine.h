// The seam where the drive's functions plug into a node without touching the packet code.
// An engine owned by a node can answer requests ahead of the node, react to register writes and
// bring registers up to date before they are read.
#pragma once

#include <cstdint>

#include "sim_packet.h"

class SimNode;

class SimEngine
{
public:
    virtual ~SimEngine() = default;
    // Any request, before the node's own handling. Return true with `reply` filled to answer;
    // false leaves it to the next engine, then to the node (silent for ids it does not handle).
    virtual bool answer(SimNode &node, const SimPacket &request, SimPacket &reply);
    // A value item stored `value` in `address`. Returns device error bits to report for the
    // item (0 when the write is fine).
    virtual uint32_t written(SimNode &node, uint16_t address, int32_t value);
    // The value of `address` is about to be returned.
    virtual void reading(SimNode &node, uint16_t address);
};
