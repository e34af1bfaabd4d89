// The floor of a run: a minimal master that sends the requests a benchmark sent, in the same order,
// each with one write, and reads each reply with one receive of exactly the reply's length. It does
// nothing else between exchanges, so its time is the least a master can take over the same gateway:
// the drive's wire-time emulation plus what the loopback and the drive's threads add.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim_bus.h"

struct BenchExchange
{
    std::vector<uint8_t> request;
    size_t replyBytes = 0; // 0: the drive stayed silent, nothing is read
};

// The exchanges of the drive's transaction log, in order.
std::vector<BenchExchange> benchExchanges(const SimBus &bus);

// Replays the exchanges on a connection of its own to the gateway on 127.0.0.1 at `port`, from a
// thread of its own, so that the benchmark's thread runs only the program. Returns the wall time of
// the exchanges (the connection is made before the clock starts), or a negative value when a reply
// did not come with the length logged (shorter, longer, or one where the log has none).
double benchReplaySeconds(uint16_t port, const std::vector<BenchExchange> &exchanges);
