#pragma once

#include <QString>

// The user's machine units: the drive keeps positions, velocities and accelerations in feedback
// counts, per control cycle and per cycle squared; the window shows them per machine unit and second.
// Pure functions over the few values they depend on, read afresh from the window each time.

// Texts of the unit of one axis type (the index of the axis type selector AXT).
struct AxisUnitTexts
{
    QString name;   // singular, e.g. "mm"
    QString symbol; // short sign, e.g. "\""
    QString plural; // shown beside the converted values, e.g. "inches"
};
// "error" in all three for an index outside the five axis types.
AxisUnitTexts axisUnitTexts(int axisType);

struct UnitScaling
{
    int mul = 1;                       // setpoint multiplier MUL
    int div = 1;                       // setpoint divider DIV
    int feedbackPpr = 0;               // feedback pulses per motor revolution FBR
    double axisScale = 1.0;            // machine units per motor revolution AXS
    double cycleRate = 0.0;            // control cycles per second (parameter PIF)
    bool unscaledTravelLimits = false; // the drive keeps HLL, HHL and HMF in raw counts
    QString unitPlural;                // unit text of the labels
};

// A drive velocity in machine units per second. isSetpoint applies MUL/DIV on top of the divider;
// rawHWscale replaces every DIV by 1.
double machineVelocity(const UnitScaling &s, double hwunits, bool isSetpoint, bool rawHWscale);
double machinePosition(const UnitScaling &s, double hwunits, bool rawHWscale);
double machineAcceleration(const UnitScaling &s, double hwunits);

// Label texts such as "= 12.5 mm/s".
QString velocityLabel(const UnitScaling &s, double hwunits, bool isSetpoint, bool rawHWscale);
QString positionLabel(const UnitScaling &s, double hwunits, bool rawHWscale);
QString accelerationLabel(const UnitScaling &s, double hwunits);

// Unit labels are named after their spin box plus one of these suffixes: "r" in the setpoint
// scale, "h" in the raw hardware scale.
bool isUnitLabelName(const QString &objectName);
QString unitLabelBaseName(const QString &labelName);
// The text of the unit label labelName for its spin box value; "ERROR" for a suffix without
// a conversion.
QString unitLabelText(const UnitScaling &s, double hwunits, const QString &labelName);

// A setpoint reference (full scale 16384) in the unit of the drive's control mode (0 position,
// 1 velocity at the velocity limit cvl, 2 torque at the peak current mmc); "no mode" otherwise.
QString referenceLabel(const UnitScaling &s, double ref, int controlMode, double cvl, double mmc);

// "Setpoint scaling factor:\n<MUL>/<DIV>=<percent>%".
QString setpointScalingText(int mul, int div);

// Pole counts come in pairs: an odd count is rounded down.
int evenPoleCount(int poles);

// The hint about extending the acceleration and velocity limits shows near the top of either range.
bool limitRangeTipShown(double cal, double calMax, double cvl, double cvlMax);
