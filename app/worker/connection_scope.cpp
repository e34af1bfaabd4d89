// The drive's scope: the capture settings, arming a capture and downloading its samples into the
// capture channels.

#include "connection.h"

#include "int32conversion.h"
#include "scopechannels.h"
#include "scopeconversions.h"
#include "tracecategories.h"

#include <QMutexLocker>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Sample indexes asked for in one exchange.
constexpr int downloadBlock = 30;

struct QueuedWrite
{
    short addr;
    int value;
};

// Queues each write in turn, executes them in one packet and decodes their replies.
void writeEach(JbBusHandle bus, int node, const std::vector<QueuedWrite> &writes)
{
    for (const QueuedWrite &w : writes)
        jbAppendSetParamCommandToQueue(bus, w.addr, uint32_t(w.value));
    jbExecuteCommandQueue(bus, uint8_t(node));
    for (size_t i = 0; i < writes.size(); ++i)
        jbGetQueuedSetParamReturnValue(bus, nullptr);
}

} // namespace

void Connection::initCaptureList()
{
    QMutexLocker locker(&captureMutex);
    captureList = scopeChannelCatalogue(currentScale);
    velMeasIndex = scopeChannelIndex(captureList, QStringLiteral("velmeas"));
    velRefIndex = scopeChannelIndex(captureList, QStringLiteral("velreference"));
    posRefIndex = scopeChannelIndex(captureList, QStringLiteral("posreference"));
    posMeasIndex = scopeChannelIndex(captureList, QStringLiteral("posmeas"));
    scopeChannelCount = 0;
}

void Connection::setupCapture(double sampleRate, int triggerChoice, QList<bool> channels, double triggerDelay)
{
    bool noChannels;
    {
        QMutexLocker tasksLocker(&taskMutex);
        scopeSampleRate = sampleRate;
        // "Capture on Apply" triggers at once, but is armed by the next write of all parameters.
        captureOnApply = triggerChoice == 1;
        scopeTrigger = triggerChoice == 1 ? 1 : triggerChoice > 0 ? triggerChoice : triggerChoice + 1;
        scopeTriggerDelay = roundToInt32(triggerDelay * 100.0);

        QMutexLocker captureLocker(&captureMutex);
        ++captureSetups;
        scopeChannelCount = 0;
        const qsizetype n = std::min(captureList.size(), channels.size());
        for (qsizetype i = 0; i < n; ++i) {
            captureList[i].selected = channels.at(i);
            if (channels.at(i))
                ++scopeChannelCount;
        }
        noChannels = captureList.isEmpty() || channels.isEmpty() || scopeChannelCount < 1;
    }
    // Reported after the locks are released: a receiver on this thread runs at once.
    if (noChannels)
        emit error(tr("No scope channels selected. Select at least one."));
}

int Connection::convertScopeUISamplerateToHW(double rate) const
{
    return scopeDividerForRate(scopeBaseRate, rate);
}

int Connection::convertScopeHWSamplerateToUI(unsigned divider) const
{
    return scopeRateForDivider(scopeBaseRate, divider, deviceHasCapability(CapScopeArmParameter));
}

int Connection::convertScopeTriggerValueUIvsHW(int value, bool toHW)
{
    return scopeTriggerUIvsHW(value, toHW);
}

int Connection::convertScopeChannelMaskUItoHW(QList<bool> channels) const
{
    QMutexLocker locker(&captureMutex);
    return scopeChannelMask(captureList, channels);
}

QList<bool> Connection::convertScopeChannelMaskHWtoUI(unsigned mask) const
{
    QMutexLocker locker(&captureMutex);
    return scopeChannelFlags(captureList, mask);
}

// Task 6. The task lock is held throughout, so the settings cannot change under the set-up.
void Connection::startCaptureTask()
{
    QMutexLocker locker(&taskMutex);
    if (scopeChannelCount <= 0)
        return; // setupCapture has reported it
    emit updateCaptureButtonText(QStringLiteral("Scope waiting.."));
    initScope(false);
}

void Connection::initScope(bool noArm)
{
    int mask = 0;
    int channels = 0;
    {
        QMutexLocker locker(&captureMutex);
        for (const CaptureData &c : std::as_const(captureList))
            if (c.selected) {
                mask |= c.channelMask;
                ++channels;
            }
    }
    const int divider = scopeDividerForRate(scopeBaseRate, scopeSampleRate);
    qCDebug(lcWorker) << "Samplerate value" << divider;
    setUpRecordingSeconds = scopeRecordingSeconds(scopeBaseRate, divider, channels, JB_SCOPE_SAMPLES);

    std::vector<QueuedWrite> writes;
    if (deviceHasCapability(CapScopeArmParameter))
        writes.push_back({JBP_SCOPE_TRIGGER, scopeTrigger});
    if (deviceHasCapability(CapScopeTriggerDelay))
        writes.push_back({JBP_SCOPE_PRE_TRIGGER, scopeTriggerDelay});
    writes.push_back({JBP_SCOPE_CHANNEL_MASK, mask});
    writes.push_back({JBP_SCOPE_DIVIDER, divider});
    busStatus |= exchange(Pass::Step, [&] { writeEach(busHandle, taskNodeAddress, writes); });

    if (!captureOnApply && !noArm)
        startWaitingScopeTrigger();
}

void Connection::startWaitingScopeTrigger()
{
    std::vector<QueuedWrite> writes{{JBP_SCOPE_TRIGGER, scopeTrigger}};
    if (deviceHasCapability(CapScopeArmParameter))
        writes.push_back({JBP_SCOPE_STATE, 1});
    busStatus |= exchange(Pass::Step, [&] { writeEach(busHandle, taskNodeAddress, writes); });
    // "Capture on Apply" arms once, at the first write of all parameters after its set-up.
    captureOnApply = false;
    if (taskFailed())
        return;
    captureArmed = true;
    // Trigger 1 starts the recording at once, so its end is known; the other triggers wait for an
    // event, and the idle poll finds their end.
    captureDue = scopeTrigger == 1 ? QDeadlineTimer(qint64(std::ceil(setUpRecordingSeconds * 1000.0)))
                                   : QDeadlineTimer(QDeadlineTimer::Forever);
}

// A recording due to end is asked about with the scope's two states alone, not with a whole status
// poll, so that its download starts at once. The loop reports a failed exchange right after it.
void Connection::askCaptureEnded()
{
    if (!captureArmed || !connected)
        return;
    int triggerState = -1;
    int captureState = -1;
    if (deviceHasCapability(CapScopeTriggerDelay))
        readParameters(JBP_SCOPE_TRIGGER, triggerState, JBP_SCOPE_STATE, captureState);
    else
        readParameters(JBP_SCOPE_TRIGGER, triggerState);
    if (!taskFailed())
        downloadIfRecordingEnded(triggerState, captureState);
}

// The scope's trigger state 0 or its capture state 0 means the armed recording has ended.
void Connection::downloadIfRecordingEnded(int triggerState, int captureState)
{
    if (captureArmed && (triggerState == 0 || captureState == 0)) {
        captureArmed = false;
        command(TaskDownloadCapture, true);
    }
}

// Task 7. The download works on a copy of the channels, so the window's set-up never waits for
// the bus; a set-up made meanwhile keeps its selection.
void Connection::downloadCaptureTask()
{
    emit updateCaptureButtonText(tr("Downloading.."));
    QList<CaptureData> channels;
    quint64 setupsBefore;
    {
        QMutexLocker locker(&captureMutex);
        channels = captureList;
        setupsBefore = captureSetups;
    }
    updateScopeSignalProperties(channels);
    int failedAt = -1;
    const bool ok = downloadScope(channels, JB_SCOPE_SAMPLES, failedAt);
    // A download cut short is no capture: the last one stays, here and in the window's plot.
    if (failedAt >= 0) {
        log(tr("Capture download failed at sample %1 of %2: the drive's reply was lost or damaged. "
               "Nothing was plotted.")
                .arg(failedAt)
                .arg(JB_SCOPE_SAMPLES),
            QStringLiteral("error"), false);
        emit updateCaptureButtonText(tr("Start capture", "button"));
        return;
    }
    {
        QMutexLocker locker(&captureMutex);
        if (captureSetups == setupsBefore) {
            captureList = channels;
            scopeChannelCount =
                int(std::count_if(channels.cbegin(), channels.cend(), [](const CaptureData &c) { return c.selected; }));
        } else {
            for (qsizetype i = 0; i < captureList.size() && i < channels.size(); ++i) {
                captureList[i].samples = channels.at(i).samples;
                captureList[i].label = channels.at(i).label;
                captureList[i].scale = channels.at(i).scale;
            }
        }
    }
    if (ok)
        emit plotReady(channels);
    else
        emit error(QStringLiteral("No scope data available for download, perform a capture first"));
    emit updateCaptureButtonText(tr("Start capture", "button"));
}

// The velocity and position channels in the user's units: labels and scales from the unit texts
// and the feedback scaling of the parameter table (0 while AXS or FBR is 0).
void Connection::updateScopeSignalProperties(QList<CaptureData> &channels)
{
    const UnitTexts units = unitTexts();
    const QString perSecond = QStringLiteral(" [") + units.unitNamePlural + QStringLiteral("/s]");
    const QString position = QStringLiteral(" [") + units.unitName + QStringLiteral("]");
    const double velocityScale = convertRawVelocityToUserUnits(1.0);
    const double positionScale = convertRawPositionToUserUnits(1.0);
    const struct
    {
        int index;
        QString label;
        double scale;
    } rewrites[] = {
        {velMeasIndex, tr("Velocity achieved") + perSecond, velocityScale},
        {velRefIndex, tr("Velocity setpoint") + perSecond, velocityScale},
        {posRefIndex, tr("Position setpoint") + position, positionScale},
        {posMeasIndex, tr("Position achieved") + position, positionScale},
    };
    for (const auto &r : rewrites) {
        if (r.index < 0 || r.index >= channels.size())
            continue;
        channels[r.index].label = r.label;
        channels[r.index].scale = r.scale;
    }
}

// The signals and the sample period come from the drive's own settings, not from the last set-up.
// The download stops at the first exchange that fails, with failedAt the first sample it did not
// get: what follows a lost or late reply cannot be told apart from the answer to an earlier block.
bool Connection::downloadScope(QList<CaptureData> &channels, int sampleCount, int &failedAt)
{
    failedAt = -1;
    for (CaptureData &c : channels)
        c.samples.clear();
    int mask = 0;
    int divider = 0;
    readParameters(JBP_SCOPE_CHANNEL_MASK, mask, JBP_SCOPE_DIVIDER, divider);
    // Without the drive's settings there is no telling what was recorded, nor whether anything was.
    if (taskFailed()) {
        failedAt = 0;
        return false;
    }
    const double period = scopeSamplePeriod(scopeBaseRate, divider);
    if (selectScopeChannels(channels, unsigned(mask)) == 0)
        return false;

    // Every following value item goes to the sample index and is answered with that sample.
    qCDebug(lcWorker) << "SCOPE INIT SCOPE INIT SCOPE INIT SCOPE INIT SCOPE INIT ";
    busStatus |= exchange(Pass::Step, [&] {
        jbAppendJBCommandToQueue(busHandle, JB_ITEM_SETADDR, JBP_REPLY_PARAM_LEN);
        jbAppendJBCommandToQueue(busHandle, JB_ITEM_VALUE24, 0);
        jbAppendJBCommandToQueue(busHandle, JB_ITEM_SETADDR, JBP_REPLY_PARAM_ADDR);
        jbAppendJBCommandToQueue(busHandle, JB_ITEM_VALUE24, JBP_SCOPE_SAMPLE_DATA);
        jbAppendJBCommandToQueue(busHandle, JB_ITEM_SETADDR, JBP_SCOPE_SAMPLE_INDEX);
        jbExecuteCommandQueue(busHandle, uint8_t(taskNodeAddress));
        for (int i = 0; i < 5; ++i)
            jbGetQueuedJBCommandReturnValue(busHandle, nullptr);
    });
    if (taskFailed()) {
        failedAt = 0;
        return false;
    }

    qCDebug(lcWorker) << "SCOPE READ SCOPE READ SCOPE READ SCOPE READ SCOPE READ SCOPE READ ";
    for (int first = 0; first < sampleCount; first += downloadBlock) {
        const int count = std::min(downloadBlock, sampleCount - first);
        std::array<int32_t, downloadBlock> raw{};
        busStatus |= exchange(Pass::Step, [&] {
            for (int i = 0; i < count; ++i)
                jbAppendJBCommandToQueue(busHandle, JB_ITEM_VALUE24, uint32_t(first + i));
            jbExecuteCommandQueue(busHandle, uint8_t(taskNodeAddress));
            for (int i = 0; i < count; ++i)
                jbGetQueuedJBCommandReturnValue(busHandle, &raw[size_t(i)]);
        });
        if (taskFailed()) {
            failedAt = first;
            return false;
        }
        for (int i = 0; i < count; ++i)
            storeCaptureSample(channels, period, first + i, raw[size_t(i)]);
    }
    qCDebug(lcWorker) << "SCOPE DONE SCOPE DONE SCOPE DONE SCOPE DONE";
    return true;
}
