// The TCP gateway: the bus served on 127.0.0.1, one connection at a time. A client that closes, or
// a connection that a fault drops, leaves the gateway waiting for the next one.
#pragma once

#include <cstdint>
#include <string>
#include <thread>

#include "sim_bus.h"
#include "sim_stream.h"

class SimTcpGateway
{
public:
    explicit SimTcpGateway(SimBus &bus)
        : bus_(bus)
    {
    }
    ~SimTcpGateway() { stop(); }
    SimTcpGateway(const SimTcpGateway &) = delete;
    SimTcpGateway &operator=(const SimTcpGateway &) = delete;

    // Listens on 127.0.0.1 at `port` (0 picks a free one) and starts serving. False with a
    // reason in `error` when that fails.
    bool start(uint16_t port, std::string *error);
    // The port listened on (after a successful start).
    uint16_t port() const { return port_; }
    void stop();

private:
    void run();

    SimBus &bus_;
    SimWakePipe stop_;
    int listenFd_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
};
