// The pseudo-terminal link: the bus served on a pseudo-terminal whose slave side is reachable as
// /dev/ttyJBSIM<n>, so the library's serial driver opens it like a bus adapter. Creating the link
// needs root; it is removed again by stop() and the destructor. A dropped-connection fault is
// silence here, as a serial line cannot be dropped.
// A run holds its name, machine-wide, by a lock on /tmp/ttyJBSIM<n>.lock that ends with the run
// however it ends: a link whose name nobody holds was left by a run that was killed, and is
// replaced, wherever it points.
#pragma once

#include <string>
#include <thread>

#include "sim_bus.h"
#include "sim_stream.h"

class SimPtyLink
{
public:
    explicit SimPtyLink(SimBus &bus)
        : bus_(bus)
    {
    }
    ~SimPtyLink() { stop(); }
    SimPtyLink(const SimPtyLink &) = delete;
    SimPtyLink &operator=(const SimPtyLink &) = delete;

    static std::string linkPathFor(int index);

    // Opens a pseudo-terminal, links /dev/ttyJBSIM<index> to it and starts serving. False with a
    // reason in `error` when that fails, or when another run holds that name.
    bool start(int index, std::string *error);
    // The same under the first name that no other run holds.
    bool start(std::string *error);
    const std::string &linkPath() const { return linkPath_; }
    void stop();

private:
    // Starts under the name that `nameLock` holds, which the link keeps until it stops.
    bool startHolding(int index, int nameLock, std::string *error);
    void run();

    SimBus &bus_;
    SimWakePipe stop_;
    int master_ = -1;
    int slave_ = -1; // kept open so the master never sees a hang-up between client sessions
    int nameLock_ = -1;
    std::string linkPath_;
    std::thread thread_;
};
