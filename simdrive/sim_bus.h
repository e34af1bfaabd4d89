// The simulated bus: the nodes on one line, the request framer, fault injection, the transaction
// log and the optional wire-time emulation. Transports feed it the master's bytes and send the
// outputs it returns at the times it gives. All public calls are thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "sim_faults.h"
#include "sim_log.h"
#include "sim_node.h"
#include "sim_packet.h"

// Bytes for the master, to be sent at bus time `atUs` (or, with `drop`, the connection to close).
struct SimOutput
{
    std::vector<uint8_t> bytes;
    int64_t atUs = 0;
    bool drop = false;
};

class SimBus
{
public:
    SimBus();

    // Adds a node (or replaces the node at that address).
    void addNode(uint8_t address, const SimProfile &profile);
    // Runs `fn` on the node at `address` under the bus lock; false when there is none.
    bool withNode(uint8_t address, const std::function<void(SimNode &)> &fn);

    void addFault(const SimFault &fault);
    void clearFaults();

    // Wire-time emulation: each reply waits for its request and reply bytes at `baud` (10 bits a
    // byte) plus `turnaroundUs`. A baud rate of 0 switches it off.
    void setWireTime(long baud, int64_t turnaroundUs = 100);

    // Bus time in microseconds, from the bus's creation unless a test installs its own source.
    int64_t now() const;
    void setTimeSource(std::function<int64_t()> source);

    // The master's bytes. Returns the replies (and dropped connections) they caused.
    std::vector<SimOutput> receive(const uint8_t *data, size_t length);

    std::vector<SimTransaction> log() const;
    std::vector<SimWrite> writes() const;
    void clearLog();
    void setLogging(bool on);
    // Called with every logged request as it is handled (under the bus lock, whatever setLogging
    // says); the program's traffic log file takes them this way.
    void setTrafficSink(std::function<void(const SimTransaction &)> sink);

    // A gap this long on the line ends any partly received request.
    static constexpr int64_t kIdleResetUs = 10000;

private:
    void handleRequest(const SimPacket &request, const std::vector<uint8_t> &raw, int64_t nowUs,
                       std::vector<SimOutput> &outputs);
    // The node that answers at a bus address now (a restart may have moved it), or nullptr.
    SimNode *nodeAnsweringAt(uint8_t address);
    SimFault *matchFault(const SimPacket &request, int writeTarget);
    int64_t nowLocked() const;

    mutable std::mutex mutex_;
    std::map<uint8_t, std::unique_ptr<SimNode>> nodes_;
    SimRequestParser parser_;
    int64_t lastByteUs_ = 0;
    std::vector<SimFault> faults_;
    std::vector<int> faultSeen_; // matching requests seen per rule
    long wireBaud_ = 0;
    int64_t turnaroundUs_ = 100;
    std::function<int64_t()> timeSource_;
    bool logging_ = true;
    std::function<void(const SimTransaction &)> trafficSink_;
    std::vector<SimTransaction> log_;
    std::vector<SimWrite> writes_;
};
