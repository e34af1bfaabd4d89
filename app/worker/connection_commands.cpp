// Drive command tasks: enable, the stimulus stream, store to flash, homing, restart, setpoints, the
// motor resistance and inductance measurement, the position reset, the fast update test and the
// commutation sensor autodetection.

#include "connection.h"

#include "drivefunctionresults.h"
#include "makersite.h"
#include "stimulus.h"
#include "tracecategories.h"

#include <QMutexLocker>

#include <cmath>

namespace {

constexpr int measureMinimumCoreFirmware = 1060;

constexpr int measureMs = 8000;
constexpr int detectPollMs = 1000;
constexpr int detectTimeoutMs = 30000;

constexpr int subCommandsPerBatch = 30;
constexpr int fastUpdateCycles = 20;

} // namespace

void Connection::setStimulus(double target1, double time1, double target2, double time2, bool on)
{
    QMutexLocker locker(&taskMutex);
    stimulusTarget1 = target1;
    stimulusTime1 = time1;
    stimulusTarget2 = target2;
    stimulusTime2 = time2;
    if (!on && stimulusOn) {
        stimulusOn = false;
        stimulusClock = 0.0;
        command(TaskStopStimulus, false);
    }
    stimulusOn = on;
}

double Connection::getStimulus()
{
    stimulusClock += 1.0 / stimulusRate;
    return stimulusSetpointAt(stimulusClock, stimulusTarget1, stimulusTime1, stimulusTarget2, stimulusTime2);
}

// The drive command tasks; false for any other task.
bool Connection::driveCommandTask(Task task)
{
    switch (task) {
    case TaskSetDriveEnable:
        setDriveEnableTask();
        break;
    case TaskStimulusStep:
        stimulusStepTask();
        break;
    case TaskStopStimulus:
        queuedWrite(JBP_DEVICE_COMMAND, JB_DEVCMD_STOP_STREAM);
        break;
    case TaskSaveToFlash:
        queuedWrite(JBP_DEVICE_COMMAND, JB_DEVCMD_STORE);
        break;
    case TaskStartHoming:
        queuedWrite(JBP_HOMING_CONTROL, 1);
        break;
    case TaskAbortHoming:
        queuedWrite(JBP_HOMING_CONTROL, 0);
        break;
    case TaskRestartDrive:
        restartDriveTask();
        break;
    case TaskSetAbsoluteSetpoint:
        setpointTask(JBP_ABSOLUTE_SETPOINT);
        break;
    case TaskSetIncrementalSetpoint:
        setpointTask(JBP_INCREMENTAL_SETPOINT);
        break;
    case TaskResetPosition:
        setParameter(JBP_DEVICE_COMMAND, JB_DEVCMD_RESET_POSITION, false);
        break;
    case TaskMeasureMotorRL:
        measureMotorRLTask();
        break;
    case TaskFastUpdateTest:
        fastUpdateTestTask();
        break;
    case TaskDetectCommutationSensor:
        detectCommutationSensorTask();
        break;
    default:
        return false;
    }
    return true;
}

void Connection::setDriveEnableTask()
{
    bool soft;
    bool force;
    {
        QMutexLocker locker(&taskMutex);
        soft = softEnableRequested;
        force = forceEnableRequested;
    }
    const bool forceBit = deviceHasCapability(CapForceEnableControlBit);
    int value = soft ? JB_CONTROL_SOFT_ENABLE : 0;
    if (force && forceBit)
        value |= JB_CONTROL_FORCE_ENABLE;
    queuedWrite(CONTROL_BITS1, value);
    // Drives without the force-enable control bit take the request in a register of its own.
    if (force && !forceBit)
        queuedWrite(JBP_INPUT_CONTROL_BITS, 1);
}

// Tops the drive's command buffer up to stimulusLeadTime seconds of setpoints. The first batch of
// a stream also tells the drive what to return for each setpoint and where the setpoints go.
void Connection::stimulusStepTask()
{
    const auto node = uint8_t(taskNodeAddress);
    if (!stimulusStarted)
        cmdN = 0;
    const bool settingUp = cmdN == 0;
    int free = 0;
    busStatus |= exchange(Pass::Step, [&] {
        if (settingUp)
            jbAppendSetParamCommandToQueue(busHandle, JBP_BUFFER_PERIOD, uint32_t(stimulusPeriod(stimulusRate)));
        jbAppendGetParamCommandToQueue(busHandle, JBP_BUFFER_FREE);
        jbExecuteCommandQueue(busHandle, node);
        if (settingUp)
            jbGetQueuedSetParamReturnValue(busHandle, nullptr);
        jbGetQueuedGetParamReturnValue(busHandle, &free);
    });
    if (taskFailed())
        return;
    if (settingUp)
        deviceBufferSize = free;
    qCDebug(lcWorker) << "buffree " << free;

    const int threshold = stimulusRefillThreshold(deviceBufferSize, stimulusLeadTime, stimulusRate);
    while (free >= threshold && !taskFailed()) {
        free -= stimulusBatchBytes; // what one batch takes; the drive is not asked again
        busStatus |= exchange(Pass::Step, [&] {
            for (int i = 0; i < subCommandsPerBatch; ++i) {
                const StimulusSubCommand sub = stimulusSubCommand(cmdN);
                uint32_t value = sub.value;
                if (sub.setpoint) {
                    double setpoint;
                    {
                        QMutexLocker locker(&taskMutex);
                        setpoint = getStimulus();
                    }
                    value = uint32_t(int(setpoint));
                    stimulusStarted = true;
                }
                jbAppendJBCommandToQueue(busHandle, sub.type, value);
                ++cmdN;
            }
            jbUploadCommandQueueToDeviceBuffer(busHandle, node);
            int received = 0;
            jbBytesReceived(busHandle, &received);
            while (received > 1) {
                int32_t discarded = 0;
                jbGetQueuedJBCommandReturnValue(busHandle, &discarded);
                jbBytesReceived(busHandle, &received);
            }
        });
        debug();
    }
    // The clock keeps the drive's buffer timing in step; its value, and the status of asking for
    // it, are not needed here.
    uint16_t clock = 0;
    exchange(Pass::Step, [&] { jbGetBufferClock(busHandle, node, &clock); });
}

void Connection::restartDriveTask()
{
    restartSuggested = false;
    dfuRestartIssued = false;
    emit busy(true, true);
    queuedWrite(JBP_DEVICE_COMMAND, JB_DEVCMD_RESTART);
    // A drive that did not get the command is not restarting.
    if (!taskFailed())
        pause(JB_RESTART_WAIT_MS);
    emit busy(false, true);
}

// The setpoint shown is the one the drive holds afterwards, not the one sent.
void Connection::setpointTask(short addr)
{
    setParameter(addr, setpointRequest, false);
    readParameters(JBP_ABSOLUTE_SETPOINT, setpointValue);
    if (!taskFailed())
        emit setpointChanged(double(setpointValue));
}

// The measurement and the autodetection start alike: their two title lines, the window held busy,
// the control mode kept in savedMode for the restore, torque control, then the function's command.
// The function is not started (false, with the window released) when an exchange fails on the way:
// a control mode that could not be read is not guessed, a drive that may not have taken torque
// control is not sent the command, and once the mode write has gone out, whatever its reply, the
// earlier mode is put back.
bool Connection::startTorqueControlFunction(const QString &title, const QString &duration, int deviceCommand,
                                            int &savedMode)
{
    log(title, QStringLiteral("task"), true);
    log(duration, QStringLiteral("logline"), true);
    emit busy(true, false);

    int mode = 0;
    readParameters(JBP_CONTROL_MODE, mode);
    if (!taskFailed()) {
        savedMode = mode;
        // A write that went out may have been executed though its reply was lost or spoiled.
        const bool torqueSent = writeParameter(JBP_CONTROL_MODE, JB_CONTROL_MODE_TORQUE, false) != 0;
        if (!taskFailed())
            setParameter(JBP_DEVICE_COMMAND, deviceCommand, false);
        if (!taskFailed())
            return true;
        if (torqueSent)
            restoreParameter(JBP_CONTROL_MODE, savedMode);
    }
    emit busy(false, false);
    return false;
}

void Connection::measureMotorRLTask()
{
    if (!deviceHasCapability(CapMeasureMotorRL)) {
        log(tr("Measure function is not available in this drive model"), QStringLiteral("error"), true);
        return;
    }
    if (bkFirmwareVersion < measureMinimumCoreFirmware) {
        log(tr("Measure function requires newer firmware version"), QStringLiteral("error"), true);
        return;
    }
    int savedMode = 0;
    if (!startTorqueControlFunction(tr("Measuring motor resistance and inductance"),
                                    tr("This will take up to 10 seconds"), JB_DEVCMD_MEASURE_MOTOR_RL, savedMode))
        return;
    pause(measureMs);

    int result = 0;
    readParameters(JBP_MEASURE_RESULT, result);
    restoreParameter(JBP_CONTROL_MODE, savedMode);
    emit busy(false, false);
    // No result was read: the error report tells why.
    if (taskFailed())
        return;

    if (result == JB_MEASURE_SUCCEEDED) {
        log(tr("Measurement complete, ML and MR have been set and activated"), QStringLiteral("finish"), true);
        command(TaskGetParams, true);
        emit setUnsavedState();
    } else {
        log(tr("Measurement failed. Ensure that all required conditions are met. See ") + QStringLiteral("<i>")
                + makerWebPage(QStringLiteral("/wiki/Measuring_motor_resistance_and_inductance"))
                + QStringLiteral("</i>"),
            QStringLiteral("error"), true);
    }
}

// Polls the drive once a second for at most 30 s. A poll without a usable reply ends the function
// as a communication failure for the error report, not as a state of the drive.
void Connection::detectCommutationSensorTask()
{
    if (!deviceHasCapability(CapCommutationSensor)) {
        log(tr("Commutation sensor function is not available in this drive model/firmware"), QStringLiteral("error"),
            true);
        return;
    }
    int savedMode = 0;
    if (!startTorqueControlFunction(tr("Detecting commutation sensor properties"),
                                    tr("This will take up to 30 seconds"), JB_DEVCMD_DETECT_COMMUTATION, savedMode))
        return;

    int elapsed = 0;
    while (pause(detectPollMs)) {
        elapsed += detectPollMs;
        int state = 0;
        int targetMa = 0;
        int drivenMa = 0;
        readParameters(JBP_FUNCTION_STATE, state, JBP_FUNCTION_TARGET_CURRENT, targetMa, JBP_FUNCTION_DRIVEN_CURRENT,
                       drivenMa);
        if (taskFailed())
            break;
        if (state != commutationDetectionRunning) {
            for (const LogLine &line : commutationDetectionResult(state, targetMa, drivenMa))
                log(line.text, line.cssclass, true);
        }
        if (state != commutationDetectionRunning || elapsed >= detectTimeoutMs) {
            if (elapsed >= detectTimeoutMs)
                log(tr("Function timeouted"), QStringLiteral("error"), true);
            break;
        }
    }

    restoreParameter(JBP_CONTROL_MODE, savedMode);
    command(TaskGetParams, true);
    emit setUnsavedState();
    emit busy(false, false);
}

void Connection::fastUpdateTestTask()
{
    ++num;
    const auto value = quint16(int(std::sin(num * 0.1) * 4000.0));
    cw += 500;
    for (int i = 0; i < fastUpdateCycles && !taskFailed(); ++i)
        busStatus |= exchange(Pass::Step,
                              [&] { jbFastUpdateCycle(busHandle, uint8_t(taskNodeAddress), value, cw, &actpos, &sw); });
    qCDebug(lcWorker) << "fast" << actpos << sw;
}
