/*
 * Turns drive facts and selector choices into lists of widget states, and touches no widget
 * itself. Small builders pair an object name with a rule and an on value; the rule functions chain
 * them into one list, in the order they are to be applied. Selector choices arrive as plain
 * numbers, so a selector whose numbering changes needs its rules changed too. Beside the lists
 * stand yes/no checks, two functions that supply texts, and a pass over the parameter set that
 * decides which frames show.
 */
#include "visibilityrules.h"

#include "devicemodelnames.h"
#include "makersite.h"

#include <QCoreApplication>

namespace {

// Gives several widgets one rule and value, in the order listed. The names must match the object
// names on the form exactly, because that is how the window finds the widgets.
WidgetStates sameRule(std::initializer_list<const char *> widgets, WidgetRule rule, bool on)
{
    WidgetStates states;
    for (const char *w : widgets)
        states.append({QString::fromLatin1(w), rule, on});
    return states;
}

WidgetState visible(const char *widget, bool on)
{
    return {QString::fromLatin1(widget), WidgetRule::Visible, on};
}

WidgetState enabled(const char *widget, bool on)
{
    return {QString::fromLatin1(widget), WidgetRule::Enabled, on};
}

// With `on` false the entry leaves the value alone, so it can be listed unconditionally and acts
// only when its condition holds.
WidgetState zeroed(const char *widget, bool on)
{
    return {QString::fromLatin1(widget), WidgetRule::ZeroValue, on};
}

// The absolute encoder check, the FBR and FSB frames and the guide hint all depend on this number.
constexpr int serialDataEncoder = 5;

// Address and text are both escaped, so an ampersand or quote in either cannot break the tag. The
// two-argument arg() fills both places in one pass, so a "%2" inside the address would not be
// taken for a placeholder.
QString guideLink(const char *path, const QString &text)
{
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(makerWebPage(QString::fromLatin1(path)).toHtmlEscaped(), text.toHtmlEscaped());
}

} // namespace

// Lists the same widgets on each call, whatever the inputs, so applying the result also undoes
// what an earlier choice showed, hid or disabled. A value that was zeroed is not brought back.
WidgetStates controlVisibilityRules(const VisibilityInputs &in)
{
    const auto has = [&](Capability c) { return in.capabilities.contains(c); };
    const bool advanced = in.advancedSettingsShown;
    const bool secondApproach = has(CapHomingSecondApproach);

    WidgetStates states;
    states << visible("torqueCompensationGroup", advanced && has(CapRippleCompensation));
    states << sameRule({"VFFlabel", "AFFlabel", "VFF", "AFF"}, WidgetRule::Visible, advanced);
    states << visible("notchFilterGroup", advanced && has(CapNotchFilter));
    // All three conditions must hold: in control mode 0 the group stays hidden even with the
    // capability present and the advanced settings shown.
    states << visible("torqueEffectGroup", advanced && has(CapTorqueEffects) && in.controlMode == 2);
    states << visible("LSPframe", in.limitSwitchFunction != 0 && has(CapLimitSwitchPolarity));
    states << visible("captureTriggerDelayGroup", has(CapScopeTriggerDelay) && in.scopeTrigger != 0);
    states << visible("hallSensorGroup", has(CapHallSensors));
    states << visible("commutationSensorGroup", has(CapCommutationSensor));
    states << enabled("SoundsGroup", has(CapStatusSounds));
    // Without the second approach HSA goes to 0, and the entries below show its note and disable
    // the step 2 widget. With it, HSA keeps its value.
    states << zeroed("HSA", !secondApproach);
    states << sameRule({"CEPlabel", "CEP"}, WidgetRule::Visible, in.electricalInterface != 2);
    states << visible("homeSwitchSourceGroup", has(CapHomeSwitchSource));
    states << visible("HSANotAvailNote", !secondApproach);
    states << enabled("homingStep2SecondApproach", secondApproach);
    states << enabled("HAO", in.absoluteHomingOffsetUsed);
    states << enabled("HomingStep5UseAbsoluteEnc", isAbsoluteFeedbackDevice(in.feedbackDevice));
    // Opposite conditions, so one of the two frames shows and the other hides for any device: 5
    // shows FSBframe, 0 shows FBRframe.
    states << visible("FBRframe", in.feedbackDevice != serialDataEncoder);
    states << visible("FSBframe", in.feedbackDevice == serialDataEncoder);
    states << visible("FCOGroup", in.commutationSensor != 0);
    states << visible("commDeviceHelpLabel", false);
    return states;
}

bool isAbsoluteFeedbackDevice(int feedbackDevice)
{
    return feedbackDevice == serialDataEncoder;
}

// Types 0 and 1 fail both tests: the MTC widgets show, the MPC and FBH ones and MThelp hide. Type
// 2 shows both sets of widgets, and type 4 leaves only MThelp.
WidgetStates motorTypeRules(int motorType)
{
    const bool phases = motorType > 1 && motorType != 4; // 2 or 3 phase AC / BLDC
    const bool stepper = motorType == 4;
    return sameRule({"MPC", "MPCl", "MPCu", "FBH", "FBHl"}, WidgetRule::Visible, phases)
           + sameRule({"MTC", "MTCu", "MTCl"}, WidgetRule::Visible, !stepper)
           + WidgetStates{visible("MThelp", stepper)};
}

// Mode 1, for example, shows the motion and velocity widgets, hides the position ones, and shows
// homing only when homingInAnyControlMode is set.
WidgetStates controlModeRules(int controlMode, bool homingInAnyControlMode)
{
    // Torque control has no motion limits or velocity loop; only position control has a position loop.
    const bool position = controlMode == 0;
    return sameRule({"motionDynamicsGroup", "velgains", "FVTl", "FVT", "FVThvel"}, WidgetRule::Visible,
                    controlMode != 2)
           + sameRule({"errorrec_posonly", "posgains", "FPTl", "FPT", "FPThpos"}, WidgetRule::Visible, position)
           + WidgetStates{visible("homingGroup", homingInAnyControlMode || position)};
}

// Input 3 shows the group and keeps CAO; input 0 hides the group and sets CAO to 0, so no offset
// stays in force unseen.
WidgetStates setpointInputRules(int setpointInput)
{
    // Pulse width modulation and analog inputs have an adjustable offset.
    const bool offsetInput = setpointInput == 3 || setpointInput == 4;
    return {visible("absInSettingGroup", offsetInput), zeroed("CAO", !offsetInput)};
}

WidgetStates homingEnabledRules(int homingEnabled)
{
    return {visible("homingSettingsGroup", homingEnabled != 0)};
}

WidgetStates secondFeedbackRules(int secondFeedbackDevice)
{
    return sameRule({"FB2I", "FB2R", "FB2Il", "FB2Rl", "FB2Ru"}, WidgetRule::Visible, secondFeedbackDevice != 0);
}

// The item's text is tested before its number, so an item naming SinCos or Resolver gets that
// guide even if its number is 5. Both text tests are case-sensitive.
QString feedbackDeviceHint(const QString &itemText, int feedbackDevice)
{
    if (itemText.contains(QLatin1String("SinCos")))
        return QCoreApplication::translate("MW", "See guide ")
               + guideLink("/wiki/Using_SinCos_encoder", QCoreApplication::translate("MW", "Using SinCos encoder"));
    if (itemText.contains(QLatin1String("Resolver")))
        return QCoreApplication::translate("MW", "See guide ")
               + guideLink("/wiki/Using_resolver_feedback_device", QCoreApplication::translate("MW", "Using resolver"));
    if (feedbackDevice == serialDataEncoder)
        return QCoreApplication::translate("MW", "See ")
               + guideLink("/wiki/Using_serial_data_feedback_device",
                           QCoreApplication::translate("MW", "Using serial encoder"));
    return QString();
}

std::optional<UnderVoltageWarning> underVoltageWarning(const QString &modelText, double underVoltageLimit)
{
    struct ModelLimit
    {
        const char *word; // in the model's name
        const char *warning;
        double volts;
    };
    // A name holding both model words gets the Pexa warning, the rule the window applies last.
    static constexpr ModelLimit limits[] = {
        {"PEXA",
         QT_TRANSLATE_NOOP("MW",
                           "<html><head/><body><p><b>Warning:</b> operating Pexa under 20 VDC may reduce it's short "
                           "circuit protection sensitivity making it vulnerable to permanent hardware damage in the "
                           "case of short circuit.</p></body></html>"),
         20.0},
        {"KALDER",
         QT_TRANSLATE_NOOP("MW",
                           "<html><head/><body><p><b>Warning:</b> operating Kalder under 70 VDC may reduce it's short "
                           "circuit protection sensitivity making it vulnerable to permanent hardware damage in the "
                           "case of short circuit.</p></body></html>"),
         70.0},
    };
    // The first matching row decides. With "Pexa" in the name, a limit of 18 gives a visible
    // warning (18 < 20), while exactly 20 gives the same text with visible false. Texts are
    // translated here at each call, so they follow the current language.
    for (const ModelLimit &limit : limits) {
        if (modelText.contains(QLatin1String(limit.word), Qt::CaseInsensitive))
            return UnderVoltageWarning{QCoreApplication::translate("MW", limit.warning),
                                       underVoltageLimit < limit.volts};
    }
    return std::nullopt;
}

// Entries alternate sine and cosine after two fixed ones: 24 is Sin(12x), 25 is Cos(12x) and still
// allowed, 26 is refused without support.
bool rippleHarmonicAllowed(int functionIndex, bool above12XSupported)
{
    // Index 26 is Sin(13x), the first harmonic above 12X.
    return above12XSupported || functionIndex < 26;
}

// Equal limits count as disabled too: 0 and 0, or 5 and 5, give true, while -5 and 5 give false.
bool travelLimitsDisabled(int low, int high)
{
    return !(low < high);
}

// The model name comes from the HWTYPE held in `params`, so the result is right only when the set
// passed in carries the connected drive's value.
QList<GroupVisibility> parameterGroupVisibility(const Parameters &params, int motorType, int controlMode,
                                                const QList<Capability> &capabilities)
{
    const QString model =
        DeviceModelNames::deviceModelNameTranslated(int(params.getParam(QStringLiteral("HWTYPE")).value), false);
    QList<GroupVisibility> groups;
    for (int i = 0; i < params.getParamCount(); ++i) {
        const SingleParam p = params.getParam(i);
        // A parameter without a group name has no frame to show. Parameters that share a group
        // each add an entry, so a name can occur twice, and the later entry wins when they are
        // applied in order.
        if (p.uiGroupName.isEmpty())
            continue;
        groups.append({p.uiGroupName, p.visibleInUI(model, SingleParam::MotorMode(motorType),
                                                    SingleParam::ControlMode(controlMode), capabilities)});
    }
    return groups;
}
