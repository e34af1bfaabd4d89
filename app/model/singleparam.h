#pragma once

#include "capability.h"

#include <QList>
#include <QString>

// One drive parameter as the program knows it. Value and limits are held in display scale:
// display value = (drive value + offset) / scaling.
class SingleParam
{
public:
    // Index of the window's motor type selector MT, equal to the display value of parameter MT.
    enum MotorMode {
        MotorModeNone = 0,
        MotorModeDC = 1,
        MotorModeTwoPhaseAC = 2,
        MotorModeThreePhaseAC = 3,
        MotorModeStepper = 4,
    };

    // Index of the window's control mode selector CM, equal to the display value of parameter CM.
    enum ControlMode {
        ControlModePosition = 0,
        ControlModeVelocity = 1,
        ControlModeTorque = 2,
    };

    static constexpr const char *DefaultSupportedDevices =
        "Kalder,Pexa,Pexa Pro,Nuvik,Nuvik Advanced,Nuvik Velorin,Nuvik Pro,OEM Drive";

    // Whether the parameter exists on a device of this model name with these capabilities.
    bool supportedInDevice(const QString &deviceModelName, const QList<Capability> &capabilities) const;
    // Whether the window shows the parameter's frame (uiGroupName) in these modes.
    bool visibleInUI(const QString &deviceModelName, MotorMode motorMode, ControlMode controlMode,
                     const QList<Capability> &capabilities) const;

    double convertToGUIScale(double deviceValue) const;
    // The whole number nearest to the device-scale value, halves rounded away from zero.
    double convertToDeviceScale(double guiValue) const;
    // The value as a widget with the record's range holds it: the maximum applies first, then the
    // minimum (which wins where the two cross).
    double valueWithinLimits() const;
    // Whether the drive takes the value as lying within the record's limits: compared as the whole
    // numbers the drive holds, so that a limit read back in display scale (100 / (50/3) gives
    // 5.999999999999999) holds the value the file wrote for it (6).
    bool withinDriveLimits() const;

    double value = 0;
    double min = 0;
    double max = 0;
    int addr = 0;
    double scaling = 1.0;
    double offset = 0.0;
    QString name;
    bool boundToWidget = true; // false: the window does not fill a widget of the same name
    bool readonly = true;
    QString supportedDevices = QString::fromLatin1(DefaultSupportedDevices); // model name prefixes
    QString uiGroupName; // object name of the frame shown or hidden with the parameter
    QList<ControlMode> hiddenInControlModes;
    QList<MotorMode> hiddenInMotorModes;
    Capability requiredCapability = CapBase;
};

// Orders records by drive address.
bool singleparamLessThan(const SingleParam &a, const SingleParam &b);
