/*
 * Decides where a drive parameter applies and converts its value between display and drive scale.
 * Visibility builds on device support, and the drive limit check builds on the conversion, so a
 * change to either base reaches its caller.
 */
#include "singleparam.h"

#include <algorithm>
#include <cmath>

bool SingleParam::supportedInDevice(const QString &deviceModelName, const QList<Capability> &capabilities) const
{
    if (!capabilities.contains(requiredCapability))
        return false;
    // Pieces are prefixes compared without regard to case; they are not trimmed, and an empty
    // piece matches every model name.
    const QString model = deviceModelName.toUpper();
    // An empty list splits into one empty piece and so matches every model.
    const QStringList pieces = supportedDevices.split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        if (piece.isEmpty() || model.startsWith(piece.toUpper())) // apart: QString() does not start with ""
            return true;
    }
    return false;
}

bool SingleParam::visibleInUI(const QString &deviceModelName, MotorMode motorMode, ControlMode controlMode,
                              const QList<Capability> &capabilities) const
{
    return supportedInDevice(deviceModelName, capabilities) && !hiddenInControlModes.contains(controlMode)
           && !hiddenInMotorModes.contains(motorMode);
}

double SingleParam::convertToGUIScale(double deviceValue) const
{
    return (deviceValue + offset) / scaling;
}

double SingleParam::convertToDeviceScale(double guiValue) const
{
    // Because of the rounding this is not an exact inverse of convertToGUIScale().
    return std::round(guiValue * scaling - offset);
}

double SingleParam::valueWithinLimits() const
{
    return std::max(min, std::min(value, max));
}

bool SingleParam::withinDriveLimits() const
{
    const double v = convertToDeviceScale(value);
    // At scaling 100 and offset 0 a value of 3.004 passes a maximum of 3, since both become 300.
    return v >= convertToDeviceScale(min) && v <= convertToDeviceScale(max);
}

bool singleparamLessThan(const SingleParam &a, const SingleParam &b)
{
    return a.addr < b.addr;
}
