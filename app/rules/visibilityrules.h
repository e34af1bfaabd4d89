#pragma once

#include "capability.h"
#include "parameters.h"

#include <QList>
#include <QString>

#include <optional>

// Which settings of the main window are shown, enabled or reset, from the drive's capabilities and
// the current choices of other widgets. Pure rules: each returns the widget states to apply, in
// order, and the window applies them to its widgets by object name.

enum class WidgetRule {
    Visible,   // setVisible(on)
    Enabled,   // setEnabled(on)
    ZeroValue, // when on, the spin box is set to 0
};

struct WidgetState
{
    QString widget; // object name
    WidgetRule rule;
    bool on;

    bool operator==(const WidgetState &) const = default;
};
using WidgetStates = QList<WidgetState>;

// The widget choices and device facts the window-wide rules read.
struct VisibilityInputs
{
    QList<Capability> capabilities;
    bool advancedSettingsShown = false;
    int controlMode = 0;                   // CM
    int limitSwitchFunction = 0;           // LSF
    int scopeTrigger = 0;                  // ScopeTriggerChoice
    int electricalInterface = 0;           // CEI
    bool absoluteHomingOffsetUsed = false; // HAP checked
    int feedbackDevice = 0;                // FBD
    int commutationSensor = 0;             // FCS
};

// The window-wide rules up to the homing suffixes, in the order they are applied.
WidgetStates controlVisibilityRules(const VisibilityInputs &in);

// The feedback device item "Serial data encoder" is an absolute encoder.
bool isAbsoluteFeedbackDevice(int feedbackDevice);

// Rules of single selectors.
WidgetStates motorTypeRules(int motorType);                                  // MT
WidgetStates controlModeRules(int controlMode, bool homingInAnyControlMode); // CM
WidgetStates setpointInputRules(int setpointInput);                          // CRI
WidgetStates homingEnabledRules(int homingEnabled);                          // HME
WidgetStates secondFeedbackRules(int secondFeedbackDevice);                  // FB2D

// The guide link shown for the selected feedback device (rich text; empty for none).
QString feedbackDeviceHint(const QString &itemText, int feedbackDevice);

// The under-voltage warning for the drive model shown in the window; nothing for models without
// such a limit (the warning then stays as it was).
struct UnderVoltageWarning
{
    QString text;
    bool visible;
};
std::optional<UnderVoltageWarning> underVoltageWarning(const QString &modelText, double underVoltageLimit);

// Ripple compensation harmonics above 12X need firmware that supports them.
bool rippleHarmonicAllowed(int functionIndex, bool above12XSupported);

// The soft travel limits are off unless the low limit lies below the high limit.
bool travelLimitsDisabled(int low, int high);

// Shows or hides the frame of each parameter that has one, by whether the connected drive
// (HWTYPE of params), its capabilities and the chosen motor and control modes use the parameter.
struct GroupVisibility
{
    QString group;
    bool visible;

    bool operator==(const GroupVisibility &) const = default;
};
QList<GroupVisibility> parameterGroupVisibility(const Parameters &params, int motorType, int controlMode,
                                                const QList<Capability> &capabilities);
