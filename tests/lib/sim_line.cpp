/*
 * Starts the chosen transport on the simulated bus, then opens the library's bus on it by that
 * transport's name. If the gateway or the pseudo-terminal does not start, the handle stays -1.
 */
#include "sim_line.h"

#include <string>

void SimLine::open(Transport transport)
{
    bus_.setWireTime(kSimLineBaud);
    std::string error;
    switch (transport) {
    case Transport::InProcess:
        inProcess_ = std::make_unique<SimInProcessPort>(bus_);
        handle_ = jbOpenBusWithDiscard(inProcess_->name().c_str(), SimInProcessPort::open, SimInProcessPort::close,
                                       SimInProcessPort::read, SimInProcessPort::write, SimInProcessPort::discard);
        break;
    case Transport::Tcp:
        gateway_ = std::make_unique<SimTcpGateway>(bus_);
        if (gateway_->start(0, &error))
            handle_ = jbOpenBus(("127.0.0.1:" + std::to_string(gateway_->port())).c_str());
        break;
    case Transport::Pty:
        pty_ = std::make_unique<SimPtyLink>(bus_);
        if (pty_->start(&error))
            handle_ = jbOpenBus(pty_->linkPath().c_str());
        break;
    }
}

SimLine::~SimLine()
{
    // Members are destroyed after this body, so the library closes its bus while the transport
    // still exists.
    jbCloseBus(handle_);
}
