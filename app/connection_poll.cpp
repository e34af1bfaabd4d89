// The status poll: the drive's live state read while the worker is idle, and its five panels.

#include "connection.h"

#include "makersite.h"

#include <QMutexLocker>

#include <cmath>

namespace {

constexpr short paramSetpoint = 551;
constexpr short paramInputControlBits = 2534;
constexpr short paramControlBits = 2533;
constexpr short paramDigitalInputs = 128;
constexpr short paramFaultLocation1 = 8110;
constexpr short paramFaultLocation2 = 8111;
constexpr short paramScopeTrigger = 5011;
constexpr short paramScopeState = 5015;
constexpr short paramAnalogIn1 = 168;
constexpr short paramAnalogIn2 = 169;
constexpr short paramAnalogEncA = 170;
constexpr short paramAnalogEncB = 171;
constexpr short paramLimitReason = 8009;
constexpr short paramCurrentLimit = 8008;
constexpr short paramTemperature = 8007;
constexpr short paramBusVoltage = 900;
constexpr short paramOutputCurrent = 901;
constexpr short paramVelocity = 902;
constexpr short paramPosition = 903;
constexpr short paramDebugValue1 = 8100;
constexpr short paramForceStatus = 8142;
constexpr short paramForceMode = 8141;

constexpr int statusPermanentStop = 0x8000;
constexpr int kalderTemperatureCode = -100; // Kalder drives have no temperature reading

// The small factor is 1/16384, so a raw 16384 gives 10.0, 8192 gives 5.0 and negative readings
// keep their sign.
float analogVolts(int raw)
{
    return float(double(raw) * 10.0 * 6.103515625e-05);
}

} // namespace

void Connection::setUnitTexts(const UnitTexts &texts)
{
    QMutexLocker locker(&unitMutex);
    units = texts;
}

// Returns a copy that is complete before the locker releases the mutex, so the caller can use the
// texts without the lock.
Connection::UnitTexts Connection::unitTexts() const
{
    QMutexLocker locker(&unitMutex);
    return units;
}

double Connection::convertRawVelocityToUserUnits(double raw)
{
    // One lock covers both lookups, so FBR and AXS come from the same state of the table.
    QMutexLocker locker(&paramMutex);
    return rawVelocityToUserUnits(raw, params.getParam(QStringLiteral("FBR")).value,
                                  params.getParam(QStringLiteral("AXS")).value);
}

double Connection::convertRawPositionToUserUnits(double raw)
{
    QMutexLocker locker(&paramMutex);
    return rawPositionToUserUnits(raw, params.getParam(QStringLiteral("FBR")).value,
                                  params.getParam(QStringLiteral("AXS")).value);
}

QString Connection::getDigitalInsString()
{
    QMutexLocker locker(&paramMutex);
    const double lsf = params.getParam(QStringLiteral("LSF")).value;
    // A NaN limit switch function counts as not set.
    const bool feedEnablesChecked = lsf != 0 && !std::isnan(lsf);
    return digitalInputsPanel(*this, feedEnablesChecked, inactivityMarkerShown);
}

QString Connection::getStatusRegString()
{
    return statusRegisterPanel(*this, deviceHasCapability(CapForceControl), inactivityMarkerShown);
}

QString Connection::getFaultRegString()
{
    return faultRegisterPanel(*this, makerWebPage(QStringLiteral("/wiki/Fault_location")), inactivityMarkerShown);
}

// Gathers what the panel needs into one context first. The conversions and unitTexts each take and
// release their own lock, so this method holds none of them while readingsPanel builds the text.
QString Connection::getReadingsString(int panel)
{
    ReadingsContext context;
    context.modelFamily = modelFamily;
    context.velocityUser = convertRawVelocityToUserUnits(velocityRaw);
    context.positionUser = convertRawPositionToUserUnits(positionRaw);
    context.unitSymbol = unitTexts().unitSymbol;
    context.watchedParamAddress = watchedParamAddress;
    context.showDebugValues = showDebugValues;
    return readingsPanel(panel, *this, context);
}

// One round of the poll: reads the drive in small groups, scales the raw values, then sends out
// either the five panels or the no-data texts. The values must be scaled before the panels are
// built, since the panels read them from this object.
void Connection::updateStatusTask()
{
    // Once an exchange has failed the drive is not asked again: the poll's readings are lost
    // anyway, and a drive that has gone silent would cost a read time-out per exchange.
    const auto exchange = [this](auto &&...reads) {
        // JB_OK is itself a status bit and is masked out, so a status of 0 or of JB_OK alone lets
        // the read go ahead, while any other bit skips this and the later exchanges.
        if ((busStatus & ~int(JB_OK)) == 0)
            readParameters(reads...);
    };

    exchange(JBP_STATUS_BITS, statusBits, JBP_FAULT_BITS, faultBits, paramInputControlBits, inputControlBits);
    exchange(paramFaultLocation1, faultLocation1, paramFaultLocation2, faultLocation2, paramSetpoint, setpointValue);
    int triggerState = 0;
    exchange(paramScopeTrigger, triggerState, paramDigitalInputs, digitalInputs, paramControlBits, controlBits1);

    // One copy serves both the test and the read, so the address tested is the address read even
    // if the member changes in between. 0 means that nothing is watched.
    const int watched = watchedParamAddress;
    if (watched != 0)
        exchange(short(watched), watchedParamValue);

    int raw1 = 0;
    int raw2 = 0;
    int reason = 0;
    exchange(paramAnalogIn1, raw1, paramAnalogIn2, raw2, paramLimitReason, reason);
    analogIn1 = analogVolts(raw1);
    analogIn2 = analogVolts(raw2);
    setpointHistory[setpointHistoryIndex].store(float(setpointValue), std::memory_order_relaxed);
    // Wraps to 0 after the last slot, so the index names the slot to be written next, which holds
    // the oldest value once the history is full. A poll whose reads were skipped still stores an
    // entry, repeating the last setpoint.
    setpointHistoryIndex = (setpointHistoryIndex + 1) % int(setpointHistory.size());
    lastLimitReason = limitReasonText(reason);

    int limit = 0;
    exchange(paramAnalogEncA, raw1, paramAnalogEncB, raw2, paramCurrentLimit, limit);
    analogEncA = analogVolts(raw1);
    analogEncB = analogVolts(raw2);
    currentLimit = float(limit / 1000.0);

    int busVoltage = 0;
    int current = 0;
    // Stays at this code when the temperature is not read, and then becomes -1.0 in
    // deviceTemperature; a real reading of 4250 becomes 42.5.
    int temperature = kalderTemperatureCode;
    if (deviceModelName(hwType, false).contains(QLatin1String("Kalder"), Qt::CaseInsensitive))
        exchange(paramBusVoltage, busVoltage, paramOutputCurrent, current);
    else
        exchange(paramBusVoltage, busVoltage, paramOutputCurrent, current, paramTemperature, temperature);
    // The low 16 bits count as unsigned here, so 40000 gives 400.0. The current below is signed:
    // 65036 is taken as -500 before it is divided by currentScale.
    hvBusVoltage = float(quint16(busVoltage) / 100.0);
    outputCurrent = float(qint16(current) / currentScale);

    exchange(paramVelocity, velocityRaw, paramPosition, positionRaw);
    positionFeedback = positionRaw;
    // Restores the sign of a 16-bit velocity, so 65535 becomes -1. It has to happen before
    // getReadingsString converts velocityRaw; the position keeps its full width.
    velocityRaw = qint16(velocityRaw);
    deviceTemperature = float(temperature / 100.0);

    if (showDebugValues) {
        exchange(paramDebugValue1, debugValues[0], short(paramDebugValue1 + 1), debugValues[1],
                 short(paramDebugValue1 + 2), debugValues[2]);
        exchange(short(paramDebugValue1 + 3), debugValues[3], short(paramDebugValue1 + 4), debugValues[4],
                 short(paramDebugValue1 + 5), debugValues[5]);
    }

    {
        QMutexLocker locker(&paramMutex);
        // restartSuggested keeps the suggestion from being repeated at each poll while the status
        // bit stays set. An MT value of 0 holds it back.
        if ((statusBits & statusPermanentStop) && !restartSuggested
            && params.getParam(QStringLiteral("MT")).value != 0.0) {
            restartSuggested = true;
            emit suggestDeviceRestart();
        }
    }

    // -1 can never pass for a finished capture, so on drives without this feature the trigger
    // state alone decides below.
    int captureState = -1;
    if (deviceHasCapability(CapScopeTriggerDelay))
        exchange(paramScopeState, captureState);
    if (deviceHasCapability(CapForceControl))
        exchange(paramForceStatus, forceStatusBits, paramForceMode, forceMode);

    // Cleared for each poll, or a marker from an earlier one would still affect the fault panel's
    // legend.
    inactivityMarkerShown = false;
    // Stricter than the test in exchange: a status of 0, with no exchange confirmed, counts as no
    // data.
    if (busStatus == int(JB_OK)) {
        // The fault panel's legend depends on the markers of the two panels built before it.
        emit physInputsUpdated(getDigitalInsString());
        emit statusRegisterUpdated(getStatusRegString());
        emit faultRegisterUpdated(getFaultRegString());
        emit readings1Updated(getReadingsString(0));
        emit readings2Updated(getReadingsString(1));
        emit deviceStatusBitsUpdated(statusBits, faultBits);
        emit setpointChanged(setpointValue);
        emit deviceSoftEnableStateUpdate((controlBits1 & 1) != 0);
        if (captureArmed && (triggerState == 0 || captureState == 0)) {
            // Cleared before the download is queued, so the next poll does not queue it again for
            // the same capture.
            captureArmed = false;
            command(TaskDownloadCapture, true);
        }
    } else {
        const QString noData = tr("No connection, no data", "devicestatus");
        emit physInputsUpdated(noData);
        emit statusRegisterUpdated(noData);
        emit faultRegisterUpdated(noData);
        emit readings1Updated(noData);
        emit readings2Updated(QString());
        emit setpointChanged(0.0);
        emit deviceStatusBitsUpdated(0, 0);
    }

    bool forceEnable;
    {
        QMutexLocker locker(&taskMutex);
        // Copied under the lock so that the signal is emitted after its release.
        forceEnable = forceEnableRequested;
    }
    emit devicePhysEnableOverrideUpdate(forceEnable);
    checkErrors();
}
