/*
 * Compares related settings and words a warning for each risky combination. The checks are
 * independent, so several warnings can come from one call; the second function then joins them
 * into one rich-text list.
 */
#include "paramsanitychecks.h"

#include <QCoreApplication>

QStringList paramSanityWarnings(const SanityInputs &in)
{
    QStringList warnings;
    // Gates the hard stop and the tuning check. An HMH of 750 becomes 1000 and passes an FPT of
    // 1000, while 751 becomes 1001 and warns. The 64-bit product keeps a large HMH from
    // overflowing.
    const bool homingEnabled = in.homingModeIndex != 0;
    // A third above HMH in integer arithmetic, as the drive's margin for hard stop detection.
    if (homingEnabled && (qint64(in.hardStopThreshold) * 4) / 3 > in.trackingErrorThreshold)
        warnings << QCoreApplication::translate(
            "MW", "Homing hard stop threshold [HMH] is near or above position tracking error threshold [FPT]. "
                  "This means that tracking error fault might occur before hard stop detection. "
                  "Recommendation: reduce HMH or increase FPT.");
    // Skipped in torque mode. With an FEV of 1000, a CVL above 900 warns.
    if (in.controlModeIndex != 2 && in.velocityLimit > 0.9 * in.overSpeedThreshold)
        warnings << QCoreApplication::translate(
            "MW", "Over speed fault threshold [FEV] is near or less than Velocity limit [CVL]. This means "
                  "that over speed fault might occur during normal operation. Recommendation: reduce CVL "
                  "or increase FEV.");
    if (in.controlModeIndex != 0 && homingEnabled)
        warnings << QCoreApplication::translate(
            "MW", "Stable operation of homing function requires proper tuning of Position control mode as "
                  "well. Make sure that position control mode is well behaving before attempt homing in "
                  "the selected control mode.");
    // Without the capability the warning stays away, whatever the two selectors hold.
    if (in.homeSwitchSourceIndex != 0 && in.limitSwitchFunctionIndex != 0 && in.hasHomeSwitchSource)
        warnings << QCoreApplication::translate(
            "MW", "Caution: when Home Switch Source [HSS] is set to one of the limit switches, the Limit "
                  "Switch Function [LSF] will not act on the same during homing procedure. In other words, "
                  "make sure that it is safe to operate without a limit switch working during homing.");
    return warnings;
}

QString paramSanityMessage(const QStringList &warnings)
{
    if (warnings.isEmpty())
        return QString();
    // The translated text itself opens the list that the last line closes, so a translation must
    // keep the tag.
    QString message = QCoreApplication::translate("MW", "Parameter sanity check warnings:<ul>");
    // Warnings go in unescaped, so markup characters in them act as rich text.
    for (const QString &w : warnings)
        message += QStringLiteral("<li>") + w + QStringLiteral("</li>");
    return message + QStringLiteral("</ul>");
}
