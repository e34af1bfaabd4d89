// Serving the bus over a byte stream (a TCP connection or a pseudo-terminal), and the wake-up pipe
// that stops a serving thread.
#pragma once

#include "sim_bus.h"

// A pipe whose read end becomes readable once notify() has been called.
class SimWakePipe
{
public:
    SimWakePipe();
    ~SimWakePipe();
    SimWakePipe(const SimWakePipe &) = delete;
    SimWakePipe &operator=(const SimWakePipe &) = delete;

    bool ok() const { return fds_[0] >= 0; }
    int fd() const { return fds_[0]; }
    void notify();

private:
    int fds_[2] = {-1, -1};
};

enum class SimStreamEnd { PeerClosed, Dropped, Stopped };

// Feeds what arrives on `fd` to the bus and sends the replies at their times, until the peer
// closes the stream, a fault drops the connection (only when `canDrop`; otherwise a drop is
// silence) or `stop` is notified. `isSocket` sends with send() so a closed peer raises no signal.
SimStreamEnd simServeStream(SimBus &bus, int fd, const SimWakePipe &stop, bool isSocket, bool canDrop);
