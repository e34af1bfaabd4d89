// The drive's scope: the capture settings, arming a capture and downloading its samples into the
// capture channels.

#include "connection.h"

#include "int32conversion.h"
#include "scopechannels.h"
#include "scopeconversions.h"

#include <QDebug>
#include <QMutexLocker>

#include <algorithm>
#include <vector>

namespace {

constexpr short paramTrigger = 5011;     // TTR
constexpr short paramDivider = 5012;     // TSR
constexpr short paramPreTrigger = 5014;  // TBT
constexpr short paramChannelMask = 5020; // TCH

struct QueuedWrite
{
    short addr;
    int value;
};

// One transaction writing each value in turn; the OR of the calls' statuses.
JbStatus writeTransaction(JbBusHandle bus, int node, const std::vector<QueuedWrite> &writes)
{
    JbStatus status = 0;
    for (const QueuedWrite &w : writes)
        status |= jbAppendSetParamCommandToQueue(bus, w.addr, uint32_t(w.value));
    status |= jbExecuteCommandQueue(bus, uint8_t(node));
    for (size_t i = 0; i < writes.size(); ++i)
        status |= jbGetQueuedSetParamReturnValue(bus, nullptr);
    return status;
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
    {
        QMutexLocker locker(&captureMutex);
        for (const CaptureData &c : std::as_const(captureList))
            if (c.selected)
                mask |= c.channelMask;
    }
    const int divider = scopeDividerForRate(scopeBaseRate, scopeSampleRate);
    qDebug() << "Samplerate value" << divider;

    std::vector<QueuedWrite> writes;
    if (deviceHasCapability(CapScopeArmParameter))
        writes.push_back({paramTrigger, scopeTrigger});
    if (deviceHasCapability(CapScopeTriggerDelay))
        writes.push_back({paramPreTrigger, scopeTriggerDelay});
    writes.push_back({paramChannelMask, mask});
    writes.push_back({paramDivider, divider});
    busStatus |= writeTransaction(busHandle, taskNodeAddress, writes);

    if (!captureOnApply && !noArm)
        startWaitingScopeTrigger();
}

void Connection::startWaitingScopeTrigger()
{
    std::vector<QueuedWrite> writes{{paramTrigger, scopeTrigger}};
    if (deviceHasCapability(CapScopeArmParameter))
        writes.push_back({JBP_SCOPE_STATE, 1});
    busStatus |= writeTransaction(busHandle, taskNodeAddress, writes);
    captureArmed = true;
    // "Capture on Apply" arms once, at the first write of all parameters after its set-up.
    captureOnApply = false;
}
