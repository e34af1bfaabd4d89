#pragma once

#include <QString>

#include <limits>

// What one status poll reads from the drive (raw or converted as noted). The connection worker
// holds these as its own members; the panel builders below read them.
struct StatusReadings
{
    int setpointValue = 0;   // position setpoint, raw (551)
    int velocityRaw = 0;     // velocity feedback, raw counts (902, low 16 bits sign-extended)
    int positionRaw = 0;     // position feedback, raw counts (903)
    float hvBusVoltage = 0;  // V
    float outputCurrent = 0; // A
    float deviceTemperature = std::numeric_limits<float>::quiet_NaN(); // °C; -1 on Kalder drives
    float currentLimit = 0;                                            // A
    QString lastLimitReason = QStringLiteral("Uninitialized");
    int statusBits = 0;
    int faultBits = 0;
    int faultLocation1 = 0;
    int faultLocation2 = 0;
    int digitalInputs = 0;
    int inputControlBits = 0; // physical enable, feed enables, home switch, clear-faults input
    int controlBits1 = 0;     // bit 0: soft enable
    float analogIn1 = 0;      // V
    float analogIn2 = 0;
    float analogEncA = 0;
    float analogEncB = 0;
    int debugValues[6] = {};
    int watchedParamValue = -1;
    int forceStatusBits = 0;
    int forceMode = 0;
};

// What the readings panel shows besides the readings themselves.
struct ReadingsContext
{
    int modelFamily = 0;     // no temperature line for family 1 (Kalder)
    double velocityUser = 0; // velocity feedback in the user's units per second
    double positionUser = 0; // position feedback in the user's units
    QString unitSymbol;
    int watchedParamAddress = 0; // 0: no watched parameter line
    bool showDebugValues = true;
};

// Text of a current-limit reason code (parameter 8009).
QString limitReasonText(int code);

// One panel line: a filled or empty circle, the name and, while the drive does not run (status
// bit 0x8 clear), a red "!" when checkExpected and the state differs from expectedState; a marked
// line sets inactivityMarkerShown.
QString formatDigitalStateAsString(const QString &name, int bits, int mask, bool checkExpected, bool expectedState,
                                   int statusBits, bool &inactivityMarkerShown);

// The digital inputs panel; feedEnablesChecked: the limit switch function (LSF) is not 0.
QString digitalInputsPanel(const StatusReadings &r, bool feedEnablesChecked, bool &inactivityMarkerShown);
// The status register panel, with the force section when the drive has force control.
QString statusRegisterPanel(const StatusReadings &r, bool forceControl, bool &inactivityMarkerShown);
// The fault register panel; it ends with the marker legend when an earlier panel of the same
// poll (or this one) carried a marker.
QString faultRegisterPanel(const StatusReadings &r, const QString &faultLocationPage, bool &inactivityMarkerShown);
// Readings panel 0; every other panel number is empty.
QString readingsPanel(int panel, const StatusReadings &r, const ReadingsContext &context);

// Raw feedback counts in the user's units: fbr is the feedback resolution (FBR), axs the axis
// scale (AXS); either at 0 gives 0.
double rawVelocityToUserUnits(double raw, double fbr, double axs);
double rawPositionToUserUnits(double raw, double fbr, double axs);
