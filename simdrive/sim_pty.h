// The pseudo-terminal link: the bus served on a pseudo-terminal whose slave side is reachable as
// /dev/ttyJBSIM<n>, so the library's serial driver opens it like a bus adapter. Creating the link
// needs root; it is removed again by stop() and the destructor. A dropped-connection fault is
// silence here, as a serial line cannot be dropped.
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
    // reason in `error` when that fails (an existing link of that name is replaced only when it points nowhere).
    bool start(int index, std::string *error);
    const std::string &linkPath() const { return linkPath_; }
    void stop();

private:
    void run();

    SimBus &bus_;
    SimWakePipe stop_;
    int master_ = -1;
    int slave_ = -1; // kept open so the master never sees a hang-up between client sessions
    std::string linkPath_;
    std::thread thread_;
};
