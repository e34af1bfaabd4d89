// The worker thread: construction and shutdown, the task queue and the worker loop.

#include "connection.h"

#include "tracecategories.h"

#include <QMutexLocker>
#include <QStringList>

#include <cstdio>

namespace {

constexpr int idleWaitMs = 200;

bool runsInBootloaderMode(Connection::Task task)
{
    return task == Connection::TaskDisconnect || task == Connection::TaskQuit || task == Connection::TaskCheckErrors
           || task == Connection::TaskFlashFirmware;
}

bool needsConnection(Connection::Task task)
{
    switch (task) {
    case Connection::TaskConnect:
    case Connection::TaskQuit:
    case Connection::TaskSaveSettingsFile:
    case Connection::TaskLoadSettingsFile:
    case Connection::TaskScanBus:
        return false;
    default:
        return true;
    }
}

// A write of the settings or a store that the user asked for (the prompts before a disconnect or
// a close queue them just before it) still runs after that disconnect or quit request: dropping it
// would lose the user's changes without a word.
bool keptByDisconnectAndQuit(Connection::Task task)
{
    return task == Connection::TaskSetParams || task == Connection::TaskSaveToFlash;
}

// At a quit, the user's stop commands run too (a drive left enabled, streaming or homing after the
// program has gone is worse than a slower close), and so does the disconnect's clearing write.
// Reads, polls, scans and error checks have nobody left to tell.
bool keptByQuit(Connection::Task task, bool disableRequested)
{
    switch (task) {
    case Connection::TaskSetDriveEnable:
        return disableRequested;
    case Connection::TaskStopStimulus:
    case Connection::TaskAbortHoming:
    case Connection::TaskDisconnect:
        return true;
    default:
        return keptByDisconnectAndQuit(task);
    }
}

} // namespace

Connection::Connection(QObject *parent)
    : Connection(parent, true)
{
}

Connection::Connection(QObject *parent, bool startWorker)
    : QThread(parent)
{
    fillParamTable();
    initCaptureList();
    qCDebug(lcWorker) << "Conn task class created";
#if defined(Q_OS_LINUX) && Q_PROCESSOR_WORDSIZE == 8
    routeBusTraces();
#endif
    if (startWorker)
        start(QThread::LowPriority);
}

// The quit request is a flag, not a queue entry, so a disconnect that empties the queue cannot
// lose it; the thread is always waited for, never terminated.
Connection::~Connection()
{
    qCDebug(lcWorker) << "destroy conn";
    {
        QMutexLocker locker(&taskMutex);
        tasks.append(TaskDisconnect);
        requestQuit();
        taskCondition.wakeOne();
    }
    wait();
}

void Connection::requestQuit()
{
    quitRequested = true;
    QMutexLocker locker(&sleepMutex);
    quitCondition.wakeAll();
}

bool Connection::quitting() const
{
    return quitRequested;
}

void Connection::setSleeper(Sleeper s)
{
    sleeper = std::move(s);
}

bool Connection::pause(int ms)
{
    if (sleeper) {
        if (!quitting())
            sleeper(ms);
        return !quitting();
    }
    QMutexLocker locker(&sleepMutex);
    if (!quitting())
        quitCondition.wait(&sleepMutex, ms);
    return !quitting();
}

void Connection::command(Connection::Task task, bool lock)
{
    QList<Task> dropped;
    if (lock)
        taskMutex.lock();
    switch (task) {
    case TaskQuit:
        requestQuit();
        break;
    case TaskSetDriveEnable:
        // A disable request overtakes everything already queued.
        if (softEnableRequested)
            tasks.append(task);
        else
            tasks.prepend(task);
        break;
    case TaskDisconnect:
        // A pending restart still runs; the disconnect follows it.
        if (tasks.contains(TaskRestartDrive) || tasks.contains(TaskRestartToDFU)) {
            tasks.append(task);
        } else {
            traceClearedTasks();
            dropped = dropTasks([](Task t) { return !keptByDisconnectAndQuit(t); });
            tasks.append(task);
        }
        break;
    default:
        tasks.append(task);
        break;
    }
    taskCondition.wakeOne();
    if (lock)
        taskMutex.unlock();
    reportDropped(dropped);
}

void Connection::reportDropped(const QList<Task> &dropped)
{
    for (Task t : dropped)
        emit taskDropped(t);
}

// Called with the task lock held.
void Connection::traceClearedTasks()
{
    QStringList values;
    for (Task t : std::as_const(tasks))
        values << QString::number(t);
    qCDebug(lcWorker).noquote() << "task list cleared, tasks" << tasks.size() << "items"
                                << "(" + values.join(QStringLiteral(", ")) + ")";
}

// After an error report the drive may hold part of what a task wrote, so nothing queued behind the
// failed task may act on it: a store would put a half-written set into the drive's memory, a
// restart would run on settings nobody checked. Only a disable request (the user stopping the
// drive) still goes first, and it writes the soft enable off alone: the force-enable request ends
// with the connection anyway. Work that needs no drive (bus scan, connect, settings files) follows
// the disconnect.
void Connection::disconnectAfterError()
{
    QList<Task> dropped;
    {
        QMutexLocker locker(&taskMutex);
        traceClearedTasks();
        const bool disable = tasks.contains(TaskSetDriveEnable) && !softEnableRequested;
        dropped = dropTasks([](Task t) { return needsConnection(t); });
        tasks.prepend(TaskDisconnect);
        if (disable) {
            dropped.removeOne(TaskSetDriveEnable);
            tasks.prepend(TaskSetDriveEnable);
            forceEnableRequested = false;
        }
        endingAfterError = true;
        taskCondition.wakeOne();
    }
    reportDropped(dropped);
}

void Connection::connectDevice(QString port, int address)
{
    QMutexLocker locker(&taskMutex);
    portName = port;
    nodeAddress = address;
    command(TaskConnect, false);
}

void Connection::getListOfBusNodes(QString port)
{
    QMutexLocker locker(&taskMutex);
    portName = port;
    command(TaskScanBus, false);
}

void Connection::getParams()
{
    command(TaskGetParams, true);
}

void Connection::checkErrors()
{
    command(TaskCheckErrors, true);
}

void Connection::clearDriveFaults()
{
    command(TaskClearFaults, true);
}

void Connection::setSettingsFileName(QString name)
{
    QMutexLocker locker(&taskMutex);
    settingsFileName = name;
}

void Connection::setFirmwareFileName(QString name, bool reset)
{
    QMutexLocker locker(&taskMutex);
    firmwareFileName = name;
    resetToFactory = reset;
}

void Connection::setDriveEnableStatus(bool enable)
{
    QMutexLocker locker(&taskMutex);
    softEnableRequested = enable;
}

void Connection::setDriveForceEnableStatus(bool force)
{
    QMutexLocker locker(&taskMutex);
    forceEnableRequested = force;
}

bool Connection::isConnected() const
{
    return connected;
}

void Connection::log(QString msg, QString cssclass, bool switchToLogView)
{
    emit logMessage(msg, cssclass, switchToLogView);
}

void Connection::debug()
{
    if (busStatus != int(JB_OK))
        qCDebug(lcWorker) << "stat" << busStatus;
}

void Connection::run()
{
    for (;;) {
        Task task = TaskNone;
        QList<Task> dropped;
        {
            QMutexLocker locker(&taskMutex);
            taskPortName = portName;
            taskNodeAddress = nodeAddress;
            // Once quitting, only the disconnect and what the user asked for still run.
            const bool disableRequested = !softEnableRequested;
            if (quitting())
                dropped = dropTasks([&](Task t) { return !keptByQuit(t, disableRequested); });
            if (!tasks.isEmpty())
                task = tasks.takeFirst();
            else if (quitting())
                task = TaskQuit;
        }
        reportDropped(dropped);
        if (!executeTask(task))
            return;

        {
            // An armed recording due to end before the next idle poll is asked about when it ends;
            // a drive that takes longer is found by the idle polls.
            QDeadlineTimer wake(idleWaitMs);
            if (captureArmed && captureDue < wake)
                wake = captureDue;
            QMutexLocker locker(&taskMutex);
            if (tasks.isEmpty() && !quitting())
                taskCondition.wait(&taskMutex, wake);
        }
        if (captureDue.hasExpired()) {
            captureDue = QDeadlineTimer(QDeadlineTimer::Forever);
            // Its own short task: a failure is reported, and ends the connection, before any other
            // task can write to the drive.
            beginTask();
            askCaptureEnded();
            reportExchangeErrors();
        }
        connectionUpdate();
    }
}

bool Connection::executeTask(Task taken)
{
    beginTask();
    {
        QMutexLocker locker(&taskMutex);
        runningTaskOutlivesQuit = keptByQuit(taken, !softEnableRequested);
    }
    Task task = taken;
    if (bootloaderMode && !runsInBootloaderMode(task))
        task = TaskNone;

    if (task != TaskNone) {
        if (needsConnection(task) && !connected) {
            qCDebug(lcWorker) << "Last command failed because not connected. Task:" << int(task);
            emit statusChanged(false, QStringLiteral("Last command failed because not connected"));
        } else {
            qCDebug(lcWorker) << "Task" << int(task);
            if (task == TaskQuit) {
                qCDebug(lcWorker) << "quit comm" << busHandle;
                return false;
            }
            runTask(task);
        }
    }

    // After a disconnect there is no drive left to ask for its error bits; once quitting, nobody
    // is left to be told; a connection that an error report is ending has been told of them.
    if (errorsReported && !dfuRestartIssued && task != TaskDisconnect && !endingAfterError && !quitting())
        checkJBErrors();
    reportExchangeErrors();
    runningTaskOutlivesQuit = false;
    if (taken != TaskNone)
        emit taskDone(taken);
    return true;
}

void Connection::reportExchangeErrors()
{
    const QString report = stringifyJBBusErrors();
    if (!report.isEmpty())
        emit error(report);
}

void Connection::runTask(Task task)
{
    switch (task) {
    case TaskConnect:
        connectTask();
        break;
    case TaskDisconnect:
        disconnectTask();
        break;
    case TaskScanBus:
        scanBusTask();
        break;
    case TaskSetParams:
        setParamsTask();
        break;
    case TaskGetParams:
        getParamsTask();
        break;
    case TaskUpdateStatus:
        updateStatusTask();
        break;
    case TaskCheckErrors:
        checkJBErrors();
        break;
    case TaskClearFaults:
        clearFaultsTask();
        break;
    case TaskSaveSettingsFile:
        saveSettingsFileTask();
        break;
    case TaskLoadSettingsFile:
        loadSettingsFileTask();
        break;
    case TaskStartCapture:
        startCaptureTask();
        break;
    case TaskDownloadCapture:
        downloadCaptureTask();
        break;
    case TaskFlashFirmware:
        flashFirmware();
        break;
    case TaskRestartToDFU:
        restartToDFUTask();
        break;
    case TaskIdle:
        break;
    default:
        if (!driveCommandTask(task))
            emit error(QStringLiteral("Invalid comm task"));
        break;
    }
}

void Connection::connectionUpdate()
{
    bool idle;
    bool stimulus;
    {
        QMutexLocker locker(&taskMutex);
        idle = tasks.isEmpty();
        stimulus = stimulusOn;
    }
    // Once quitting, nothing more is queued, so the loop reaches the quit.
    if (connected && idle && !quitting()) {
        qCDebug(lcWorker) << "----------------------------tick------------------------";
        if (stimulus)
            command(TaskStimulusStep, true);
        command(TaskUpdateStatus, true);
    }
}
