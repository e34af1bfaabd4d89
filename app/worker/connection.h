#pragma once

#include "capturedata.h"
#include "capability.h"
#include "devicecapabilities.h"
#include "devicemodelnames.h"
#include "nodetype.h"
#include "parameters.h"
#include "statuspanels.h"
#include "versioncheck.h"

#include "jarnbus.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QRecursiveMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>

class FirmwareFile;

// The drive connection worker. Its own thread is the only one that touches a bus: the window stores
// requests and queues task codes from the GUI thread, the worker runs them one at a time and reports
// every result back as a signal. The drive naming functions are reached as Connection's own, and the
// status poll's readings are its own members.
class Connection : public QThread, public DeviceModelNames, protected StatusReadings
{
    Q_OBJECT
    friend struct ConnectionTestAccess;

public:
    enum Task {
        TaskNone = 0,
        TaskConnect = 1,
        TaskDisconnect = 2,
        TaskSetParams = 3,
        TaskGetParams = 4,
        TaskUpdateStatus = 5,
        TaskStartCapture = 6,
        TaskDownloadCapture = 7,
        TaskQuit = 8,
        TaskCheckErrors = 9,
        TaskClearFaults = 10,
        TaskSetDriveEnable = 11,
        TaskStimulusStep = 12,
        TaskIdle = 13,
        TaskSaveToFlash = 14,
        TaskStartHoming = 15,
        TaskAbortHoming = 16,
        TaskReserved17 = 17,
        TaskReserved18 = 18,
        TaskReserved19 = 19,
        TaskReserved20 = 20,
        TaskSaveSettingsFile = 21,
        TaskLoadSettingsFile = 22,
        TaskScanBus = 23,
        TaskFlashFirmware = 24,
        TaskRestartDrive = 25,
        TaskStopStimulus = 26,
        TaskSetAbsoluteSetpoint = 27,
        TaskSetIncrementalSetpoint = 28,
        TaskRestartToDFU = 29,
        TaskMeasureMotorRL = 30,
        TaskResetPosition = 31,
        TaskFastUpdateTest = 32,
        TaskDetectCommutationSensor = 33,
    };
    Q_ENUM(Task)

    // Waits of drive functions go through this; tests install one that returns at once.
    using Sleeper = std::function<void(int ms)>;

    explicit Connection(QObject *parent = nullptr);
    ~Connection() override;

    // Queueing entry points (GUI thread).
    void connectDevice(QString port, int address);
    void getListOfBusNodes(QString port);
    void getParams();
    void checkErrors();
    void clearDriveFaults();
    void command(Connection::Task task, bool lock = true);

    // Stored requests, read by the task queued next.
    void setSettingsFileName(QString name);
    void setFirmwareFileName(QString name, bool resetToFactory);
    void setDriveEnableStatus(bool enable);
    void setDriveForceEnableStatus(bool force);

    bool isConnected() const;
    // The model family of the drive last identified (worker thread).
    bool isKalder() const;
    bool isPexa() const;
    bool isNuvik() const;
    bool isOEMDrive() const;

    // Identity and capabilities of the drive of the last successful connect (or settings load),
    // safe to read from any thread.
    struct DeviceIdentity
    {
        int hwType = 0;
        int firmwareVersion = 0;
        int bkFirmwareVersion = 0;
        int protocolVersion = 0;
        int caps1 = 0;
        int caps2 = 0;
        int modelFamily = 0;
        double scopeBaseRate = 17500.0;
        QList<Capability> capabilities;
    };
    DeviceIdentity deviceIdentity() const;
    bool deviceHasCapability(Capability capability) const;

    void log(QString msg, QString cssclass, bool switchToLogView);
    void debug();

    // Set before queueing the tasks that wait; an empty sleeper restores the worker's own.
    void setSleeper(Sleeper sleeper);

    // The parameter table shared with the window (GUI thread; each waits while a transfer runs).
    void setParams(Parameters p);
    double getActiveParamValue(QString name);
    void emitParameters();
    // The parameters the window shows as one of a number of choices (a combo box's items), by that
    // number, with how many it offers: a settings file's value that none of them shows is named when
    // the file is loaded. Set once.
    void setValueChoices(QHash<QString, int> choiceCounts);
    // The setpoint offset (CAO, percent) that cancels the average of the last eight setpoints.
    float getAutozeroedCAOValueInPercents();
    // Step-input divider for a feedback resolution and a maximum speed.
    static int generateDividerValue(int resolution, int maximumSpeed);
    // Sets DIV from FBR and MMS in the table; false when one of them is missing.
    bool autoSetDIVvalue();

    // Raw feedback counts in the user's units (per second for velocities), from AXS and FBR.
    double convertRawVelocityToUserUnits(double raw);
    double convertRawPositionToUserUnits(double raw);

    // Texts of the user's position unit, written by the window when the axis type changes.
    struct UnitTexts
    {
        QString unitName;       // "revolution", "deg", "mm", ...
        QString unitNamePlural; // used for velocities
        QString unitSymbol;     // short sign in the readings panel
    };
    void setUnitTexts(const UnitTexts &texts);
    UnitTexts unitTexts() const;

    // Address of one more parameter that the status poll reads and shows; 0 for none. Written by
    // the window.
    std::atomic<int> watchedParamAddress = 0;

    // Scope capture settings for the next capture (task 6); channels holds one flag per capture
    // channel, in catalogue order.
    void setupCapture(double sampleRate, int triggerChoice, QList<bool> channels, double triggerDelay);
    // Conversions between the window's scope controls and the drive's scope parameters.
    int convertScopeUISamplerateToHW(double rate) const;
    int convertScopeHWSamplerateToUI(unsigned divider) const;
    static int convertScopeTriggerValueUIvsHW(int value, bool toHW);
    int convertScopeChannelMaskUItoHW(QList<bool> channels) const;
    QList<bool> convertScopeChannelMaskHWtoUI(unsigned mask) const;
    // The bus scan starts again at address 1 after 255 while this is set; written by the window.
    std::atomic<bool> loopBusScan = false;

    // Set by the window when the program runs in developer mode; flashing then write-protects.
    std::atomic<bool> developerMode = false;

    // The stimulus: alternates the setpoint between target1 for time1 seconds and target2 for time2
    // seconds while on; switching it off stops the drive's setpoint stream.
    void setStimulus(double target1, double time1, double target2, double time2, bool on);
    // Value of the absolute and incremental setpoint tasks; written by the window before it queues
    // them.
    std::atomic<int> setpointRequest = 0;
    // The drive's raw position feedback as the last status poll read it.
    std::atomic<int> positionFeedback = 0;

public slots:
    void connectionUpdate();

signals:
    void statusChanged(bool connecter, QString newstatus);
    // The bus scan could not open the bus: no node list follows. Sent before its status text.
    void busScanFailed();
    void parametersRetreived(Parameters params, bool loadedFromFile);
    // Follows the parameter set of every read of all parameters. A read cut short names the entry it
    // stopped at: that entry and those after it hold the values they had before the read.
    void parametersReadEnded(bool complete, QString stoppedAt, int stoppedAtAddress);
    void error(QString msg);
    void plotReady(QList<CaptureData> capture);
    void updateCaptureButtonText(QString text);
    void physInputsUpdated(QString label);
    void statusRegisterUpdated(QString label);
    void faultRegisterUpdated(QString label);
    void readings1Updated(QString label);
    void readings2Updated(QString label);
    void availableBusNodes(QList<NodeType> nodes);
    void firmwareUpgradeMsg(QString msg, bool done = false, bool failed = false);
    void suggestDeviceRestart();
    void setpointChanged(double val);
    void busy(bool busy, bool nonBlocking = true);
    void setUnsavedState();
    void controlModeChanged(int newmode);
    void deviceStatusBitsUpdated(int stats, int faults);
    void logMessage(QString msg, QString cssclass, bool switchToLogView);
    void deviceSoftEnableStateUpdate(bool softenabled);
    void devicePhysEnableOverrideUpdate(bool softenabled);

    // For tests: a task taken off the queue has been handled, its error report included.
    void taskDone(int task);
    // A queued task was taken off the queue without running: a disconnect or an error report
    // cleared the queue, or the worker quit. Every queued task ends in taskDone or in this.
    void taskDropped(int task);

protected:
    // For tests: a worker whose thread is not started, so its state can be driven directly.
    Connection(QObject *parent, bool startWorker);

    void run() override;

    // The door of every bus exchange: one request and its reply, with the queued calls that build
    // and decode it. After the current task's first failed exchange, or once the worker is asked
    // to quit, it sends nothing more: the transaction does not run, a trace says so, and the result
    // is 0 (nothing sent, no new failure to report). Otherwise the result is the OR of the statuses
    // of every library call the transaction made. Two kinds of exchange pass anyway, each named
    // where it is made: a restore that puts back what the running task itself changed (also while
    // quitting), and a bus scan's probe, where silence is an answer (not while quitting). Once an
    // exchange has failed after the quit request, nothing passes.
    enum class Pass { Step, Restore, Probe };
    template<typename Transaction>
    JbStatus exchange(Pass pass, Transaction &&transaction)
    {
        if (!mayExchange(pass))
            return 0;
        resetCumulativeStatus(busHandle);
        transaction();
        return exchangeDone(pass, getCumulativeStatus(busHandle));
    }
    bool mayExchange(Pass pass) const;
    JbStatus exchangeDone(Pass pass, JbStatus status);
    // A new task begins: its exchanges pass the door again.
    void beginTask();
    // The current task can send nothing more: an exchange failed, or the worker is quitting.
    bool taskFailed() const;

    // Single-parameter access of the task bodies (worker thread).
    void readParameters(short addr, int &value);
    void readParameters(short addr1, int &value1, short addr2, int &value2);
    void readParameters(short addr1, int &value1, short addr2, int &value2, short addr3, int &value3);
    void setParameter(short addr, int value, bool ignoreErrors);
    // setParameter, telling the write's own status (0 when the door held it back).
    JbStatus writeParameter(short addr, int value, bool ignoreErrors);
    // Puts back a value that the running task changed: a write that passes the door after the
    // task's failure or a quit. Reported as setParameter's write is, unless the task failed before.
    void restoreParameter(short addr, int value);
    void checkJBErrors();
    int attemntReadingParameter(int addr, int defaultValue, bool &ok);

    // The error report of the bus calls since the last report; empty when nothing failed.
    QString stringifyJBBusErrors(const SingleParam *param = nullptr);
    QString stringifyJBBusErrors(int addr, int value);
    // The record a report names for a write outside the table: "undefined" at addr.
    static SingleParam undefinedParam(int addr, int value);
    // Address of the maker's connection troubleshooting page, which error reports link to.
    static QString troubleshootingPage();

    // Waits ms milliseconds, or less when the worker is asked to quit; false once quitting.
    bool pause(int ms);
    bool quitting() const;

    void fillParamTable();
    // Parameter transfer: value, minimum and maximum of table entry index in one exchange.
    void requestParamStruct(int index);
    void fillParamStruct(int index);
    void setOverriddenParam(unsigned n);
    // One entry of the write of all parameters (write false: its check and report alone).
    void writeSettingsEntry(const SingleParam &p, bool write);
    bool isParamAvailableInCurrentDevice(int index);

    // Identification (connect task).
    int setDeviceSpecificVariables(int hardwareType);
    bool isPexaPro() const;
    bool checkFWversion();
    bool identificationFailed();
    // What the capabilities of the drive just identified are granted from.
    CapabilityInputs identifiedDrive() const;
    void updateDeviceCapabilities();
    // Closes the bus of a connect that failed.
    void closeFailedConnect();
    void restartToDFUMode();

    // Firmware flashing (firmware-upgrade mode) and the restart into it.
    bool flashFirmware();
    bool flashFirmwareIOSide(FirmwareFile &file);
    bool flashFirmwareBKSide(FirmwareFile &file);
    bool uploadImage(const QList<quint16> &words, bool commitChunks);
    bool verified();
    // The bootloader's fault ID register, -1 where the bootloader has none.
    int bootloaderFaultId();
    bool flashStepFailed();
    void restartToDFUTask();

    // Task bodies.
    void connectTask();
    void disconnectTask();
    void scanBusTask();
    void setParamsTask();
    void getParamsTask();
    void clearFaultsTask();
    void saveSettingsFileTask();
    void loadSettingsFileTask();
    void updateStatusTask();

    // The status poll's panels, from the readings of the poll that just ran.
    QString getDigitalInsString();
    QString getStatusRegString();
    QString getFaultRegString();
    QString getReadingsString(int panel);

    void startCaptureTask();
    void downloadCaptureTask();

    // Scope capture (worker thread).
    void initCaptureList();
    void initScope(bool noArm);
    void startWaitingScopeTrigger();
    void askCaptureEnded();
    void downloadIfRecordingEnded(int triggerState, int captureState);
    // The download works on a copy of the channels (see downloadCaptureTask). False when there is
    // nothing to download, or when an exchange failed: failedAt is then the first sample not read.
    bool downloadScope(QList<CaptureData> &channels, int sampleCount, int &failedAt);
    void updateScopeSignalProperties(QList<CaptureData> &channels);

    // Drive command tasks; driveCommandTask is false for a task that is none of them.
    bool driveCommandTask(Task task);
    void setDriveEnableTask();
    void stimulusStepTask();
    void restartDriveTask();
    void setpointTask(short addr);
    void measureMotorRLTask();
    void detectCommutationSensorTask();
    void fastUpdateTestTask();
    // The next stimulus setpoint; called with the task lock held.
    double getStimulus();
    // Logs the title lines, holds the window busy, keeps the control mode in savedMode and starts the
    // device command in torque control; false, with the window released, when the mode cannot be read.
    bool startTorqueControlFunction(const QString &title, const QString &duration, int deviceCommand, int &savedMode);
    // One write in an exchange of its own; its statuses go to busStatus, the drive's command
    // status is not looked at.
    void queuedWrite(short addr, int value);

    struct QueuedRead
    {
        short addr;
        int *value;
    };
    // One transaction reading each address in turn from node, through the door.
    JbStatus readTransaction(int node, std::initializer_list<QueuedRead> reads, Pass pass = Pass::Step);
    // One transaction writing addr, through the door; commandStatus takes the drive's answer to the
    // write when the reply form returns it.
    JbStatus writeTransaction(short addr, int value, Pass pass = Pass::Step, int *commandStatus = nullptr);

    Parameters params;
    QHash<QString, int> valueChoices; // guarded by paramMutex

    QMutex taskMutex;
    QRecursiveMutex paramMutex;
    QWaitCondition taskCondition;

    JbBusHandle busHandle = -1;
    QString portName = QStringLiteral("not set yet");
    QString settingsFileName;
    QString firmwareFileName;
    bool resetToFactory = false;
    int nodeAddress = 5;
    QList<Task> tasks;

    std::atomic<bool> connected = false;
    int busStatus = 0;
    // The statuses of the current task's failed exchanges; 0 while none failed. Unlike busStatus,
    // no report clears it before the task ends.
    JbStatus taskFailure = 0;
    // The running task is one that the user asked for, which still runs after a quit request.
    bool runningTaskOutlivesQuit = false;
    // An exchange failed after the quit request: nothing more is sent, whatever is still kept.
    bool failedWhileQuitting = false;
    int deviceErrors = 0;
    bool softEnableRequested = false;
    bool forceEnableRequested = false;
    bool stimulusOn = false;
    bool bootloaderMode = false;
    bool errorsReported = false;
    // An error report has queued the disconnect that ends the current connection.
    bool endingAfterError = false;
    bool dfuRestartIssued = false;

    int hwType = 0;
    int firmwareVersion = 0; // the bootloader's version in firmware-upgrade mode
    int bkFirmwareVersion = 0;
    int protocolVersion = 0;
    int caps1 = 0;
    int caps2 = 0;
    int modelFamily = 0;
    std::atomic<double> scopeBaseRate = 17500.0; // also read by the window's scope conversions
    QList<Capability> capabilities;
    // The last connect identified a drive in normal mode and read its capability words; until then
    // hwType and capabilities describe no drive whose parameters could be told apart.
    bool driveIdentified = false;
    QList<SupportedVersion> supportedVersions = supportedVersionTable();

    // Control mode (CM display value) last read or written by a parameter transfer; -1 before.
    int lastControlMode = -1;

    // Status poll.
    static constexpr float currentScale = 560.0f; // raw output current counts per ampere
    bool restartSuggested = false;                // once per connection, after a permanent stop
    bool showDebugValues = true;
    bool inactivityMarkerShown = false;
    // The maker's fault location article, which the fault panel links to: the site's address is a
    // program setting, read at each connect rather than by every status poll.
    QString faultLocationPage;
    int setpointHistoryIndex = 0;
    // The last eight setpoints, read by the offset autozero on the GUI thread.
    std::array<std::atomic<float>, 8> setpointHistory{};

    // A scope capture has been armed and its end not yet seen.
    bool captureArmed = false;
    // Length of the recording the last set-up asked for, and when the armed recording is due to end
    // (never for a trigger that waits for an event): the worker asks the drive then instead of at
    // its next idle poll.
    double setUpRecordingSeconds = 0.0;
    QDeadlineTimer captureDue{QDeadlineTimer::Forever};

    // Scope capture. The settings are guarded by the task lock; captureOnApply and scopeTrigger
    // are also read by the write of all parameters, which runs without it.
    double scopeSampleRate = 0.0;
    std::atomic<int> scopeTrigger = 1;
    int scopeTriggerDelay = 0;
    std::atomic<bool> captureOnApply = false;
    // The capture channels, their selection and the last download's samples, shared with the
    // window's set-up; guarded by captureMutex, which is never held across bus exchanges.
    mutable QMutex captureMutex;
    QList<CaptureData> captureList;
    int scopeChannelCount = 0;
    quint64 captureSetups = 0; // set-ups so far, so a download does not undo a newer selection
    int velMeasIndex = -1;
    int velRefIndex = -1;
    int posRefIndex = -1;
    int posMeasIndex = -1;

    // The stimulus; its settings and stimulusOn are guarded by the task lock.
    double stimulusTarget1 = 100.0;
    double stimulusTarget2 = -100.0;
    double stimulusTime1 = 1.0;
    double stimulusTime2 = 2.0;
    double stimulusClock = 0.0;
    const double stimulusRate = 50.0;
    const double stimulusLeadTime = 5.0;
    // Setpoints went to the drive since the last connect or disconnect (the stream is set up).
    bool stimulusStarted = false;
    // Free bytes of the drive's command buffer when the stream was set up.
    int deviceBufferSize = 2048;
    // Stimulus sub-commands sent since the stream was set up.
    int cmdN = 0;
    // The fast update test's counters and the drive's last answer to it.
    quint16 num = 0;
    quint16 cw = 0;
    quint16 actpos = 0;
    quint16 sw = 0;

    // Copies of the request taken with the current task; its bus calls use these.
    QString taskPortName;
    int taskNodeAddress = 5;

private:
    // One task taken off the queue, as the loop runs it: the body (unless the task is dropped),
    // then the error report of its exchanges and taskDone. False for the quit.
    bool executeTask(Task taken);
    void runTask(Task task);
    // The report of the exchanges since the last one (Connection::error), which ends the connection.
    void reportExchangeErrors();
    void requestQuit();
    void traceClearedTasks();
    // Removes the queued tasks that `drop` picks (called with the task lock held) and returns them.
    template<typename Pick>
    QList<Task> dropTasks(Pick drop)
    {
        QList<Task> dropped;
        tasks.removeIf([&](Task t) {
            if (!drop(t))
                return false;
            dropped.append(t);
            return true;
        });
        return dropped;
    }
    void reportDropped(const QList<Task> &dropped);
    // Ends the connection after an error report; see connection.cpp.
    void disconnectAfterError();

    mutable QMutex identityMutex;
    DeviceIdentity identity;

    std::atomic<bool> quitRequested = false;
    QMutex sleepMutex;
    QWaitCondition quitCondition;
    Sleeper sleeper;

    mutable QMutex unitMutex;
    UnitTexts units;
};
