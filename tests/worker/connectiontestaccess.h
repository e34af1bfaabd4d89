/*
 * Lets a test drive a Connection step by step on its own thread. Fields are references bound to
 * the worker's own members, so a value set here is what the next task body sees, and what that
 * body changes can be read here at once. Methods forward straight to the worker and add no locking
 * or checks. A test therefore prepares state, calls a body such as getParamsTask directly or goes
 * through executeTask, then inspects the fields.
 */
#pragma once

#include "connection.h"

// The worker's state and task bodies that its tests set and call directly, for a worker whose
// thread is not started.
struct ConnectionTestAccess
{
    // Nothing is copied or owned: the worker must outlive this object, and a second access object
    // on the same worker sees the same state.
    explicit ConnectionTestAccess(Connection &worker)
        : worker(worker)
    {
    }

    // Must stay the first member: members are initialised in declaration order, and the references
    // below are bound through this one.
    Connection &worker;

    // Bus, queue and error report.
    JbBusHandle &busHandle = worker.busHandle;
    QString &taskPortName = worker.taskPortName;
    int &taskNodeAddress = worker.taskNodeAddress;
    // The live queue, not a snapshot. Reading or changing it here takes no lock, which is why the
    // worker's thread must not be running.
    QList<Connection::Task> &tasks = worker.tasks;
    std::atomic<bool> &connected = worker.connected;
    int &busStatus = worker.busStatus;
    int &deviceErrors = worker.deviceErrors;
    bool &errorsReported = worker.errorsReported;
    bool &softEnableRequested = worker.softEnableRequested;
    bool &bootloaderMode = worker.bootloaderMode;
    bool &dfuRestartIssued = worker.dfuRestartIssued;
    bool pause(int ms) { return worker.pause(ms); }
    bool quitting() const { return worker.quitting(); }
    QString stringifyJBBusErrors(const SingleParam *param = nullptr) { return worker.stringifyJBBusErrors(param); }
    QString stringifyJBBusErrors(int addr, int value) { return worker.stringifyJBBusErrors(addr, value); }

    // Identification and the parameter table.
    int &hwType = worker.hwType;
    int &bkFirmwareVersion = worker.bkFirmwareVersion;
    QList<Capability> &capabilities = worker.capabilities;
    Parameters &params = worker.params;
    int &lastControlMode = worker.lastControlMode;
    std::array<std::atomic<float>, 8> &setpointHistory = worker.setpointHistory;
    bool isParamAvailableInCurrentDevice(int index) { return worker.isParamAvailableInCurrentDevice(index); }
    // ok is passed on by reference, so the worker's verdict reaches the caller's variable.
    int attemntReadingParameter(int addr, int defaultValue, bool &ok)
    {
        return worker.attemntReadingParameter(addr, defaultValue, ok);
    }
    void setParameter(short addr, int value, bool ignoreErrors) { worker.setParameter(addr, value, ignoreErrors); }
    void setOverriddenParam(unsigned n) { worker.setOverriddenParam(n); }

    // A task as the worker loop runs it, its error report included.
    void executeTask(Connection::Task task) { worker.executeTask(task); }

    // Task bodies.
    void connectTask() { worker.connectTask(); }
    void disconnectTask() { worker.disconnectTask(); }
    void getParamsTask() { worker.getParamsTask(); }
    void setParamsTask() { worker.setParamsTask(); }
    void clearFaultsTask() { worker.clearFaultsTask(); }
    void updateStatusTask() { worker.updateStatusTask(); }
    // Unlike the bodies above, this one is told which task it runs and hands the worker's bool
    // result back.
    bool driveCommandTask(Connection::Task task) { return worker.driveCommandTask(task); }

    // Status poll.
    float &deviceTemperature = worker.deviceTemperature;
    int &setpointValue = worker.setpointValue;
    bool &restartSuggested = worker.restartSuggested;
    bool &captureArmed = worker.captureArmed;

    // Scope capture settings.
    QList<CaptureData> &captureList = worker.captureList;
    int &scopeChannelCount = worker.scopeChannelCount;
    double &scopeSampleRate = worker.scopeSampleRate;
    std::atomic<int> &scopeTrigger = worker.scopeTrigger;
    int &scopeTriggerDelay = worker.scopeTriggerDelay;
    std::atomic<bool> &captureOnApply = worker.captureOnApply;

    // The stimulus and the fast update test.
    double &stimulusClock = worker.stimulusClock;
    double getStimulus() { return worker.getStimulus(); }
    quint16 &actpos = worker.actpos;
    quint16 &cw = worker.cw;
    quint16 &sw = worker.sw;
};
