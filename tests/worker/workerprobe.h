#pragma once

#include "connectiontestaccess.h"

// A worker whose thread is not started: tests drive its state and operations directly through
// `access`.
class WorkerProbe : public Connection
{
public:
    WorkerProbe()
        : Connection(nullptr, false)
    {
    }
    ~WorkerProbe() override
    {
        if (access.busHandle != -1)
            jbCloseBus(access.busHandle);
    }

    // Opens the bus as the connect task does, for calling task bodies directly.
    bool openBus(const QString &port, int node)
    {
        jbSetTimeout(1000);
        access.busHandle = jbOpenBus(port.toLatin1().constData());
        access.taskNodeAddress = node;
        return access.busHandle != -1;
    }

    // Connects as the connect task does, for calling task bodies directly.
    bool connectTo(const QString &port, int node)
    {
        access.taskPortName = port;
        access.taskNodeAddress = node;
        access.connectTask();
        return access.connected;
    }

    ConnectionTestAccess access{*this};
};
