#pragma once

#include "connection.h"

// A worker whose thread is not started: tests drive its state and operations directly.
class WorkerProbe : public Connection
{
public:
    WorkerProbe()
        : Connection(nullptr, false)
    {
    }

    using Connection::attemntReadingParameter;
    using Connection::busHandle;
    using Connection::busStatus;
    using Connection::connected;
    using Connection::deviceErrors;
    using Connection::errorsReported;
    using Connection::params;
    using Connection::pause;
    using Connection::quitting;
    using Connection::softEnableRequested;
    using Connection::stringifyJBBusErrors;
    using Connection::taskNodeAddress;
    using Connection::tasks;
};
