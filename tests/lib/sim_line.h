// The simulated drive on one of its transports (in process, the TCP gateway, the pseudo-terminal)
// at the bus's wire time, with the library's bus open on it.
#pragma once

#include <QMetaType>

#include <memory>

#include "jarnbus.h"
#include "sim_bus.h"
#include "sim_inprocess.h"
#include "sim_pty.h"
#include "sim_tcp.h"

enum class Transport { InProcess, Tcp, Pty };
Q_DECLARE_METATYPE(Transport)

constexpr long kSimLineBaud = 460800;

// Each transport with its name for a test row.
constexpr std::pair<Transport, const char *> kSimTransports[] = {
    {Transport::InProcess, "in process"}, {Transport::Tcp, "tcp"}, {Transport::Pty, "pty"}};

class SimLine
{
public:
    // The bus's nodes are added first (`addNodes`), so that none is missing when the line opens.
    template<class AddNodes>
    SimLine(Transport transport, AddNodes addNodes)
    {
        addNodes(bus_);
        open(transport);
    }
    ~SimLine();
    SimLine(const SimLine &) = delete;
    SimLine &operator=(const SimLine &) = delete;

    JbBusHandle handle() const { return handle_; }
    SimBus &bus() { return bus_; }

private:
    void open(Transport transport);

    SimBus bus_;
    std::unique_ptr<SimInProcessPort> inProcess_;
    std::unique_ptr<SimTcpGateway> gateway_;
    std::unique_ptr<SimPtyLink> pty_;
    JbBusHandle handle_ = -1;
};
