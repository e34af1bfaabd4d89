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
    ~WorkerProbe() override
    {
        if (busHandle != -1)
            jbCloseBus(busHandle);
    }

    // Opens the bus as the connect task does, for calling task bodies directly.
    bool openBus(const QString &port, int node)
    {
        jbSetTimeout(1000);
        busHandle = jbOpenBus(port.toLatin1().constData());
        taskNodeAddress = node;
        return busHandle != -1;
    }

    // Connects as the connect task does, for calling task bodies directly.
    bool connectTo(const QString &port, int node)
    {
        taskPortName = port;
        taskNodeAddress = node;
        connectTask();
        return connected;
    }

    using Connection::attemntReadingParameter;
    using Connection::bootloaderMode;
    using Connection::busHandle;
    using Connection::busStatus;
    using Connection::capabilities;
    using Connection::connectTask;
    using Connection::connected;
    using Connection::deviceErrors;
    using Connection::dfuRestartIssued;
    using Connection::disconnectTask;
    using Connection::errorsReported;
    using Connection::hwType;
    using Connection::isParamAvailableInCurrentDevice;
    using Connection::params;
    using Connection::pause;
    using Connection::quitting;
    using Connection::setParameter;
    using Connection::softEnableRequested;
    using Connection::stringifyJBBusErrors;
    using Connection::taskNodeAddress;
    using Connection::taskPortName;
    using Connection::tasks;

    // parameter transfer and status poll
    using Connection::captureArmed;
    using Connection::clearFaultsTask;
    using Connection::deviceTemperature;
    using Connection::getParamsTask;
    using Connection::lastControlMode;
    using Connection::restartSuggested;
    using Connection::setOverriddenParam;
    using Connection::setParamsTask;
    using Connection::setpointHistory;
    using Connection::updateStatusTask;

    // scope capture
    using Connection::captureList;
    using Connection::captureOnApply;
    using Connection::scopeChannelCount;
    using Connection::scopeSampleRate;
    using Connection::scopeTrigger;
    using Connection::scopeTriggerDelay;

    // drive command tasks
    using Connection::actpos;
    using Connection::bkFirmwareVersion;
    using Connection::cw;
    using Connection::driveCommandTask;
    using Connection::getStimulus;
    using Connection::setpointValue;
    using Connection::stimulusClock;
    using Connection::sw;
};
