// In-process transport: a port driver (the callbacks for jbOpenBusWithDiscard) that hands the
// library's bytes straight to a SimBus on the calling thread. The fastest link, for tests.
//
//   SimBus bus; bus.addNode(1, *simFindProfile("pexa"));
//   SimInProcessPort port(bus);
//   JbBusHandle h = jbOpenBusWithDiscard(port.name().c_str(), SimInProcessPort::open,
//                                        SimInProcessPort::close, SimInProcessPort::read,
//                                        SimInProcessPort::write, SimInProcessPort::discard);
#pragma once

#include <string>

#include "jarnbus.h"
#include "sim_bus.h"

class SimInProcessPort
{
public:
    // Makes `bus` reachable under a port name of its own ("simbus:<n>") while this object lives.
    explicit SimInProcessPort(SimBus &bus);
    ~SimInProcessPort();
    SimInProcessPort(const SimInProcessPort &) = delete;
    SimInProcessPort &operator=(const SimInProcessPort &) = delete;

    const std::string &name() const { return name_; }

    // The driver callbacks. open accepts only names of live ports. A read returns at once when
    // no reply is on its way and waits for a late one at most the library's read timeout; after a
    // dropped connection reads give 0 bytes and writes fail until the port is opened again. discard
    // drops the replies whose time has come: those on the line; a late one still on its way stays,
    // and with it the replies queued behind it.
    static JbPortHandle open(const char *portName, int baudrate, uint8_t *ok);
    static int close(JbPortHandle port);
    static int read(JbPortHandle port, uint8_t *buffer, int count);
    static int write(JbPortHandle port, const uint8_t *buffer, int count);
    static int discard(JbPortHandle port);

private:
    std::string name_;
};
