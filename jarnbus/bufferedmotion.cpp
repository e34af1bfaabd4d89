/*
 * Streams setpoints through a drive's command buffer and sorts the values that come back. Init
 * stops the drive, notes its buffer size and settings and sets the sample period. The caller then
 * alternates jbBufferedGetFree, which refreshes the free space, with jbBufferedFillAndReceive,
 * which checks its count against that figure, and ends with jbBufferedDeinit. Until one packet has
 * been answered, each fill also carries the items that select the returned parameter, and the
 * values answering those items are skipped. What must last between calls is kept in the caller's
 * axis struct.
 */
#include "bufferedmotion.h"

#include <algorithm>

#include "jb_bus_state.h"

namespace {

constexpr int kFirstCapsProtocol = 28;

constexpr uint32_t kStopStream = 4; // device command
constexpr int32_t kSetupPeriod = 4;
constexpr uint32_t kStreamParam800 = 32767;
constexpr int kMaxRate = 2500;

// The items that select the returned parameter and its form and aim the values at the setpoint.
constexpr int kSelectionBytes = 12;
// One value for each item that queueSelection appends, so a change there must change this count
// and kSelectionBytes too.
constexpr int kSelectionReturnValues = 5;
constexpr int kSetpointBytes = 4;

JbStatus setParam(const JbBufferedAxis *axis, int16_t param, uint32_t value)
{
    return jbSetParameter(axis->bus, axis->deviceAddress, param, value);
}

// The setpoint address comes last so that the 32-bit values appended after it go to the setpoint.
// The statuses are combined with OR, so one refused item shows in the result even when later ones
// are accepted.
JbStatus queueSelection(const JbBufferedAxis *axis)
{
    JbStatus status = jbAppendJBCommandToQueue(axis->bus, JB_ITEM_SETADDR, JBP_REPLY_PARAM_ADDR);
    status |=
        jbAppendJBCommandToQueue(axis->bus, JB_ITEM_VALUE24, static_cast<uint32_t>(int32_t{axis->returnParamAddr}));
    status |= jbAppendJBCommandToQueue(axis->bus, JB_ITEM_SETADDR, JBP_REPLY_PARAM_LEN);
    status |= jbAppendJBCommandToQueue(axis->bus, JB_ITEM_VALUE24, axis->returnParamLength);
    status |= jbAppendJBCommandToQueue(axis->bus, JB_ITEM_SETADDR, JBP_ABSOLUTE_SETPOINT);
    return status;
}

} // namespace

extern "C" {

JbStatus jbBufferedInit(JbBufferedAxis *axis, JbBusHandle bus, uint8_t address, int sampleRate, int16_t returnParamAddr,
                        uint8_t returnParamLength)
{
    // Checked before the axis is touched, so a refused call leaves its state as it was. The lower
    // bound also keeps the period division below from dividing by zero.
    if (sampleRate < 1 || sampleRate > kMaxRate)
        return recordStatus(bus, JB_ERR_INVALIDPARAMETER);

    axis->initialized = 0;
    axis->bus = bus;
    axis->deviceAddress = address;
    axis->sampleRate = sampleRate;
    axis->returnParamAddr = returnParamAddr;
    axis->returnParamLength = returnParamLength;
    axis->returnDataConfigured = 0;
    axis->returnValuesToSkip = 0;
    axis->driveClock = 0;
    axis->bufferFillPercent = 0;
    axis->setpointsInFlight = 0;
    axis->flagsModified = 0;
    axis->deviceCaps1 = 0;
    axis->deviceCaps2 = 0;

    // The stop comes before the free space is read, because that figure is kept as the size of the
    // empty buffer.
    setParam(axis, JBP_DEVICE_COMMAND, kStopStream);
    int length = 0, protocol = 0;
    jbRead2Parameters(bus, address, JBP_BUFFER_FREE, &length, JBP_JB_VERSION, &protocol);
    axis->bufferLength = length;
    axis->bufferFreeBytes = length;
    axis->protocolVersion = protocol;

    int flags = 0;
    const JbStatus flagsRead = jbRead1Parameter(bus, address, JBP_FLAGS, &flags);
    axis->savedFlags = flags;
    // Without the drive's real flags there would be nothing correct to put back, so init ends here
    // before it changes a setting; initialized stays 0.
    if (flagsRead != JB_OK)
        return getCumulativeStatus(bus);

    // Older protocols are not asked for the capability words. These stay 0, so the choice below
    // falls to FLAGS.
    if (axis->protocolVersion >= kFirstCapsProtocol) {
        int caps1 = 0, caps2 = 0;
        jbRead2Parameters(bus, address, JBP_CAPS1, &caps1, JBP_CAPS2, &caps2);
        axis->deviceCaps1 = caps1;
        axis->deviceCaps2 = caps2;
    }

    if (axis->deviceCaps1 & JB_CAPS1_STREAM_MODE) {
        setParam(axis, JBP_STREAM_MODE, 1);
    } else if (sampleRate != kMaxRate) {
        // The bit is added to the flags just read, so the others keep their state; flagsModified
        // tells deinit to write the old value back.
        setParam(axis, JBP_FLAGS, static_cast<uint32_t>(axis->savedFlags | JB_FLAGS_CIS));
        axis->flagsModified = 1;
    }

    setParam(axis, JBP_BUFFER_PERIOD, kSetupPeriod);
    int param800 = 0;
    jbRead1Parameter(bus, address, JBP_ACCEL_LIMIT, &param800);
    axis->savedParam800 = param800;
    setParam(axis, JBP_ACCEL_LIMIT, kStreamParam800);
    // Integer division: a rate that does not divide the constant evenly gets a period rounded
    // down.
    setParam(axis, JBP_BUFFER_PERIOD, static_cast<uint32_t>(JB_BUFFER_PERIODS_PER_SECOND / sampleRate));

    // A failure still held in the cumulative status, even from before this call, keeps initialized
    // at 0. Deinit then only stops the stream and does not write back saved values that may never
    // have been read.
    if (getCumulativeStatus(bus) == JB_OK)
        axis->initialized = 1;
    return getCumulativeStatus(bus);
}

JbStatus jbBufferedDeinit(JbBufferedAxis *axis)
{
    setParam(axis, JBP_DEVICE_COMMAND, kStopStream);
    if (axis->initialized) {
        setParam(axis, JBP_ACCEL_LIMIT, static_cast<uint32_t>(axis->savedParam800));
        if (axis->flagsModified)
            setParam(axis, JBP_FLAGS, static_cast<uint32_t>(axis->savedFlags));
    }
    axis->initialized = 0;
    axis->returnDataConfigured = 0;
    return getCumulativeStatus(axis->bus);
}

JbStatus jbBufferedRunAndSyncClocks(JbBufferedAxis *axis)
{
    return jbGetBufferClock(axis->bus, axis->deviceAddress, &axis->driveClock);
}

JbStatus jbBufferedGetFree(JbBufferedAxis *axis, int *freeBytes)
{
    int free = 0;
    if (jbRead1Parameter(axis->bus, axis->deviceAddress, JBP_BUFFER_FREE, &free) == JB_OK) {
        // With a length of 1000 and 250 bytes free the fill is 75 percent. A failed read skips
        // this and keeps the older figures, against which the next fill is still checked.
        axis->bufferFreeBytes = free;
        // In 64 bits: the drive's figures may be as large as 30 bits.
        axis->bufferFillPercent =
            axis->bufferLength ? static_cast<int32_t>((int64_t{axis->bufferLength} - free) * 100 / axis->bufferLength)
                               : 0;
    } else {
        free = 0;
    }
    if (freeBytes)
        *freeBytes = free;
    return getCumulativeStatus(axis->bus);
}

int jbBufferedGetMaxFillSize(const JbBufferedAxis *axis, int freeBytes)
{
    // With 40 bytes free and a packet limit no smaller, 7 setpoints fit while the selection is
    // still to be sent, (40 - 12) / 4, and 10 afterwards. With 8 bytes free the first case gives
    // -1, and a fill then refuses even a count of 0.
    const int n = std::min(freeBytes, JB_PAYLOAD_LIMIT);
    return axis->returnDataConfigured ? n / kSetpointBytes : (n - kSelectionBytes) / kSetpointBytes;
}

int jbBufferedGetBytesConsumed(const JbBufferedAxis *axis, int setpoints)
{
    return kSetpointBytes * setpoints + (axis->returnDataConfigured ? 0 : kSelectionBytes);
}

JbStatus jbBufferedFillAndReceive(JbBufferedAxis *axis, int count, const int32_t *setpoints, int *receivedCount,
                                  int32_t *received, int *bytesQueued)
{
    *receivedCount = 0;
    *bytesQueued = 0;
    // A packet beyond the queue or the drive's free space would be dropped unsent while the axis
    // counted it as sent.
    if (count < 0 || count > jbBufferedGetMaxFillSize(axis, axis->bufferFreeBytes))
        return recordStatus(axis->bus, JB_ERR_INVALIDPARAMETER);

    const bool sendSelection = !axis->returnDataConfigured;
    // Worked out before returnDataConfigured is set below; afterwards the 12 selection bytes would
    // be missing from the result.
    const int bytes = jbBufferedGetBytesConsumed(axis, count);
    JbStatus queued = sendSelection ? queueSelection(axis) : JB_OK;
    for (int i = 0; i < count; ++i)
        queued |= jbAppendJBCommandToQueue(axis->bus, JB_ITEM_VALUE32, static_cast<uint32_t>(setpoints[i]));
    // Only a packet that went out and was answered changes what the axis expects back: after a
    // lost reply the selection is sent again and answered again. A queue that overflowed (it held
    // items before this fill) is dropped unsent although the upload reports success.
    const JbStatus uploaded = jbUploadCommandQueueToDeviceBuffer(axis->bus, axis->deviceAddress);
    if (queued != JB_OK || uploaded != JB_OK)
        return getCumulativeStatus(axis->bus);

    if (sendSelection) {
        axis->returnDataConfigured = 1;
        axis->returnValuesToSkip += kSelectionReturnValues;
    }
    // Raised before the reply is read, since the loop below takes one off for each value it
    // stores. What remains is owed by later replies.
    axis->setpointsInFlight += count;
    *bytesQueued = bytes;

    int stored = 0;
    int left = 0;
    jbBytesReceived(axis->bus, &left);
    // A single remaining byte ends the loop as well, so it is not taken for a value.
    while (left > 1) {
        int32_t value = 0;
        jbGetQueuedJBCommandReturnValue(axis->bus, &value);
        // The skip count lasts across calls: if the first reply brings only 3 values, the next 2
        // are dropped from the following reply before any is stored.
        if (axis->returnValuesToSkip > 0) {
            --axis->returnValuesToSkip;
        } else {
            received[stored++] = value;
            --axis->setpointsInFlight;
        }
        jbBytesReceived(axis->bus, &left);
    }
    *receivedCount = stored;
    return getCumulativeStatus(axis->bus);
}

JbStatus jbBufferedAbort(JbBufferedAxis *axis)
{
    // The axis keeps its state, so jbBufferedDeinit is still needed to restore the saved settings.
    return setParam(axis, JBP_DEVICE_COMMAND, kStopStream);
}

} // extern "C"
