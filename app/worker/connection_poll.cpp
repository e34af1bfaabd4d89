// The status poll: the drive's live state read while the worker is idle, and its five panels.

#include "connection.h"

#include <QMutexLocker>

#include <cmath>

namespace {

// Stored in hundredths of a degree like a real reading, so updateStatusTask turns it into -1.0 for
// these drives.
constexpr int kalderTemperatureCode = -100; // Kalder drives have no temperature reading

// The factor is 10/16384, so a raw count of 16384 gives 10.0 and -8192 gives -5.0. The product is
// taken in double and narrowed to float only at the end.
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

// Returns a copy made under the lock, so the caller's texts all come from one setUnitTexts call
// and can be used without holding the mutex.
Connection::UnitTexts Connection::unitTexts() const
{
    QMutexLocker locker(&unitMutex);
    return units;
}

// FBR and AXS are read under one lock, so the scaling never mixes values from two states of the
// parameter table.
double Connection::convertRawVelocityToUserUnits(double raw)
{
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
    return faultRegisterPanel(*this, faultLocationPage, inactivityMarkerShown);
}

// Velocity and position are converted anew on each call, so a changed FBR, AXS or unit text shows
// at the next poll without touching the raw readings.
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

// Reads the drive in small groups into members and locals, then builds the panels from those
// members. Conversions run even after a failed read; the taskFailed() test further down decides
// whether live data or the no-data texts go out.
void Connection::updateStatusTask()
{
    // Once an exchange has failed the door sends nothing more: the poll's readings are lost anyway,
    // and a drive that has gone silent would cost a read time-out per exchange.
    readParameters(JBP_STATUS_BITS, statusBits, JBP_FAULT_BITS, faultBits, JBP_INPUT_CONTROL_BITS, inputControlBits);
    readParameters(JBP_FAULT_LOCATION1, faultLocation1, JBP_FAULT_LOCATION2, faultLocation2, JBP_ABSOLUTE_SETPOINT,
                   setpointValue);
    int triggerState = 0;
    readParameters(JBP_SCOPE_TRIGGER, triggerState, JBP_DIGITAL_INPUTS, digitalInputs, CONTROL_BITS1, controlBits1);

    // Copied once so that the zero test and the read use the same address; 0 means nothing is
    // watched.
    const int watched = watchedParamAddress;
    if (watched != 0)
        readParameters(short(watched), watchedParamValue);

    int raw1 = 0;
    int raw2 = 0;
    int reason = 0;
    readParameters(JBP_ANALOG_IN1, raw1, JBP_ANALOG_IN2, raw2, JBP_LIMIT_REASON, reason);
    analogIn1 = analogVolts(raw1);
    analogIn2 = analogVolts(raw2);
    // The slots form a ring whose oldest entry is overwritten. getAutozeroedCAOValueInPercents
    // sums every slot, so their order doesn't matter, but its factor 0.125 gives an average only
    // with eight slots.
    setpointHistory[setpointHistoryIndex].store(float(setpointValue), std::memory_order_relaxed);
    setpointHistoryIndex = (setpointHistoryIndex + 1) % int(setpointHistory.size());
    lastLimitReason = limitReasonText(reason);

    int limit = 0;
    readParameters(JBP_ANALOG_ENC_A, raw1, JBP_ANALOG_ENC_B, raw2, JBP_CURRENT_LIMIT, limit);
    analogEncA = analogVolts(raw1);
    analogEncB = analogVolts(raw2);
    currentLimit = float(limit / 1000.0);

    int busVoltage = 0;
    int current = 0;
    // Preset because the Kalder branch doesn't read a temperature; the preset then passes through
    // the division by 100 below.
    int temperature = kalderTemperatureCode;
    if (deviceModelName(hwType, false).contains(QLatin1String("Kalder"), Qt::CaseInsensitive))
        readParameters(JBP_BUS_VOLTAGE, busVoltage, JBP_OUTPUT_CURRENT, current);
    else
        readParameters(JBP_BUS_VOLTAGE, busVoltage, JBP_OUTPUT_CURRENT, current, JBP_TEMPERATURE, temperature);
    // Only the low 16 bits count. The voltage is unsigned, so 40000 gives 400.0, while the current
    // is signed, so 65036 becomes -500 before scaling.
    hvBusVoltage = float(quint16(busVoltage) / 100.0);
    outputCurrent = float(qint16(current) / currentScale);

    readParameters(JBP_VELOCITY, velocityRaw, JBP_POSITION, positionRaw);
    positionFeedback = positionRaw;
    // Sign-extends the low 16 bits, so 65535 becomes -1. This must precede getReadingsString,
    // which converts velocityRaw; the position keeps its full width.
    velocityRaw = qint16(velocityRaw);
    deviceTemperature = float(temperature / 100.0);

    if (showDebugValues) {
        readParameters(JBP_DEBUG_VALUE1, debugValues[0], short(JBP_DEBUG_VALUE1 + 1), debugValues[1],
                       short(JBP_DEBUG_VALUE1 + 2), debugValues[2]);
        readParameters(short(JBP_DEBUG_VALUE1 + 3), debugValues[3], short(JBP_DEBUG_VALUE1 + 4), debugValues[4],
                       short(JBP_DEBUG_VALUE1 + 5), debugValues[5]);
    }

    {
        QMutexLocker locker(&paramMutex);
        // restartSuggested limits the suggestion to one while the stop bit stays set over many
        // polls; restartToDFUMode clears it again.
        if ((statusBits & JB_STATUS_PERMANENT_STOP) && !restartSuggested
            && params.getParam(QStringLiteral("MT")).value != 0.0) {
            restartSuggested = true;
            emit suggestDeviceRestart();
        }
    }

    // Stays -1 on drives without the capability, because downloadIfRecordingEnded takes 0 as the
    // end of a recording.
    int captureState = -1;
    if (deviceHasCapability(CapScopeTriggerDelay))
        readParameters(JBP_SCOPE_STATE, captureState);
    if (deviceHasCapability(CapForceControl))
        readParameters(JBP_FORCE_STATUS, forceStatusBits, JBP_FORCE_MODE, forceMode);

    // Cleared before the panels are built, so a marker from the previous poll doesn't affect this
    // poll's fault legend.
    inactivityMarkerShown = false;
    if (!taskFailed()) {
        // The fault panel's legend depends on the markers of the two panels built before it.
        emit physInputsUpdated(getDigitalInsString());
        emit statusRegisterUpdated(getStatusRegString());
        emit faultRegisterUpdated(getFaultRegString());
        emit readings1Updated(getReadingsString(0));
        emit readings2Updated(getReadingsString(1));
        emit deviceStatusBitsUpdated(statusBits, faultBits);
        emit setpointChanged(setpointValue);
        emit deviceSoftEnableStateUpdate((controlBits1 & 1) != 0);
        // Reached only when the reads succeeded, so the initial 0 of triggerState can't pass for
        // an ended recording after a lost reply.
        downloadIfRecordingEnded(triggerState, captureState);
    } else {
        const QString noData = tr("No connection, no data", "devicestatus");
        emit physInputsUpdated(noData);
        emit statusRegisterUpdated(noData);
        emit faultRegisterUpdated(noData);
        emit readings1Updated(noData);
        emit readings2Updated(QString());
        // Zeros replace the last live values, so receivers don't go on showing a setpoint or
        // status bits from before the failure.
        emit setpointChanged(0.0);
        emit deviceStatusBitsUpdated(0, 0);
    }

    // Copied under the lock and emitted after its release, so a directly connected receiver
    // doesn't run with taskMutex held by this block. It is sent whether or not the poll succeeded.
    bool forceEnable;
    {
        QMutexLocker locker(&taskMutex);
        forceEnable = forceEnableRequested;
    }
    emit devicePhysEnableOverrideUpdate(forceEnable);
    checkErrors();
}
