/*
 * Converts the drive's counts into machine units and words the results for labels. Three functions
 * do the arithmetic for velocity, position and acceleration, and a label function over each adds
 * the number format and the unit. unitLabelText picks the conversion from a label's name,
 * referenceLabel from the control mode. The functions keep no state between calls, so a caller
 * passes a current UnitScaling each time. Zero quantities are settled before any division, and a
 * result that is still undefined shows as a question mark.
 */
#include "machineunits.h"

#include <QStringList>

#include <cmath>

namespace {

// A quantity of zero is zero in every unit, even before the drive's scaling is known (a zero
// feedback resolution or cycle rate would otherwise make it 0/0).
double ratio(double numerator, double denominator)
{
    // A nonzero numerator over a zero denominator still gives infinity, which formatValue passes
    // on.
    return numerator == 0 ? 0.0 : numerator / denominator;
}

// Feedback counts (four per encoder pulse) per machine unit.
double countsPerUnit(const UnitScaling &s)
{
    // With 500 pulses and 5 mm per revolution this is 4 * 500 / 5 = 400 counts per mm.
    return double(4 * s.feedbackPpr) / s.axisScale;
}

// Values whose scale is undefined (for example 0/0 with no drive read yet) read "?", not "nan";
// infinite values stay as the number formatting writes them.
QString formatValue(double v, int digits)
{
    // The 'g' format counts significant digits, not decimals: with 3 digits 12.3456 reads "12.3".
    return std::isnan(v) ? QStringLiteral("?") : QString::number(v, 'g', digits);
}

QString unitText(const UnitScaling &s, double v, const QString &per)
{
    return QStringLiteral("= ") + formatValue(v, 3) + QLatin1Char(' ') + s.unitPlural + per;
}

bool endsWithAny(const QString &name, std::initializer_list<const char *> suffixes)
{
    for (const char *suffix : suffixes)
        if (name.endsWith(QLatin1String(suffix)))
            return true;
    return false;
}

} // namespace

AxisUnitTexts axisUnitTexts(int axisType)
{
    switch (axisType) {
    case 0:
        return {QStringLiteral("mm"), QStringLiteral("mm"), QStringLiteral("mm")};
    case 1:
        return {QStringLiteral("µm"), QStringLiteral("µm"), QStringLiteral("µm")};
    case 2:
        return {QStringLiteral("inch"), QStringLiteral("\""), QStringLiteral("inches")};
    case 3:
        return {QStringLiteral("revolution"), QStringLiteral("r"), QStringLiteral("revs")};
    case 4:
        return {QStringLiteral("deg"), QStringLiteral("º"), QStringLiteral("degs")};
    default:
        return {QStringLiteral("error"), QStringLiteral("error"), QStringLiteral("error")};
    }
}

double machineVelocity(const UnitScaling &s, double hwunits, bool isSetpoint, bool rawHWscale)
{
    // With DIV 50, 2500 cycles per second and 400 counts per mm, 800 drive units give 800 * 2500 /
    // 50 / 400 = 100 mm/s. As a setpoint with MUL 2 the result is multiplied by a further 2/50,
    // giving 4 mm/s.
    const double d = rawHWscale ? 1.0 : double(s.div);
    const double m = isSetpoint ? ratio(s.mul, d) : 1.0;
    // Returning here keeps a standstill at 0 when the feedback resolution or DIV is still 0; the
    // division below would give NaN.
    if (hwunits == 0 || m == 0)
        return 0.0;
    return hwunits * s.cycleRate / d / countsPerUnit(s) * m;
}

double machinePosition(const UnitScaling &s, double hwunits, bool rawHWscale)
{
    // With MUL 1, DIV 2 and 400 counts per mm, 2000 units are 1000 counts or 2.5 mm; in the raw
    // scale the same 2000 are 5 mm.
    const double scale = rawHWscale ? 1.0 : ratio(s.mul, s.div);
    return ratio(scale * hwunits, countsPerUnit(s));
}

double machineAcceleration(const UnitScaling &s, double hwunits)
{
    // The cycle rate enters twice because the drive counts per cycle squared. DIV applies here,
    // MUL does not.
    return hwunits == 0 ? 0.0 : hwunits * s.cycleRate * s.cycleRate / double(s.div) / countsPerUnit(s);
}

QString velocityLabel(const UnitScaling &s, double hwunits, bool isSetpoint, bool rawHWscale)
{
    return unitText(s, machineVelocity(s, hwunits, isSetpoint, rawHWscale), QStringLiteral("/s"));
}

QString positionLabel(const UnitScaling &s, double hwunits, bool rawHWscale)
{
    return unitText(s, machinePosition(s, hwunits, rawHWscale), QString());
}

QString accelerationLabel(const UnitScaling &s, double hwunits)
{
    return unitText(s, machineAcceleration(s, hwunits), QStringLiteral("/s²"));
}

bool isUnitLabelName(const QString &objectName)
{
    return endsWithAny(objectName, {"rpos", "racc", "rvel", "hpos", "hacc", "hvel"});
}

QString unitLabelBaseName(const QString &labelName)
{
    // Relies on every suffix in isUnitLabelName being four characters long, so "CVLrvel" gives
    // "CVL". A suffix of another length would break this, and the name must have at least four
    // characters.
    return labelName.chopped(4);
}

QString unitLabelText(const UnitScaling &s, double hwunits, const QString &labelName)
{
    if (labelName.endsWith(QLatin1String("rpos"))) {
        // The travel limits and the offset move are raw counts on drives that say so.
        static const QStringList travelLimitLabels{QStringLiteral("HHLrpos"), QStringLiteral("HLLrpos"),
                                                   QStringLiteral("HMFrpos")};
        return positionLabel(s, hwunits, s.unscaledTravelLimits && travelLimitLabels.contains(labelName));
    }
    if (labelName.endsWith(QLatin1String("rvel")))
        return velocityLabel(s, hwunits, false, false);
    if (labelName.endsWith(QLatin1String("racc")))
        return accelerationLabel(s, hwunits);
    if (labelName.endsWith(QLatin1String("hpos")))
        return positionLabel(s, hwunits, true);
    if (labelName.endsWith(QLatin1String("hvel")))
        return velocityLabel(s, hwunits, false, true);
    return QStringLiteral("ERROR");
}

QString referenceLabel(const UnitScaling &s, double ref, int controlMode, double cvl, double mmc)
{
    // A reference of 8192 is half of full scale: with a cvl of 1000 it becomes 500 drive units,
    // which velocityLabel then converts as a setpoint.
    constexpr double fullScale = 1.0 / 16384;
    switch (controlMode) {
    case 0:
        return positionLabel(s, ref, false);
    case 1:
        return velocityLabel(s, cvl * ref * fullScale, true, false);
    case 2: {
        // With an mmc of 10, MUL 1 and DIV 1, a reference of 8192 gives 5 A.
        const double current = ratio(mmc * ref * fullScale * s.mul, s.div);
        return QStringLiteral("= ") + formatValue(current, 6) + QStringLiteral(" A");
    }
    default:
        return QStringLiteral("no mode");
    }
}

QString setpointScalingText(int mul, int div)
{
    // Multiplying by 100.0 makes the quotient a floating-point one, so 1/50 reads "1/50=2%" and
    // fractions of a percent survive.
    return QStringLiteral("Setpoint scaling factor:\n%1/%2=%3%")
        .arg(mul)
        .arg(div)
        .arg(formatValue(ratio(mul * 100.0, div), 6));
}

int evenPoleCount(int poles)
{
    // Integer division drops the odd pole: 7 / 2 * 2 = 6.
    return poles / 2 * 2;
}

bool limitRangeTipShown(double cal, double calMax, double cvl, double cvlMax)
{
    return cal >= 0.9 * calMax || cvl >= 0.9 * cvlMax;
}
