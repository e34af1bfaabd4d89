/*
 * Checks the rules that decide which widgets are shown, enabled or zeroed, along with the hint,
 * warning, limit and parameter group helpers beside them. Most tests are tables: a data function
 * fills rows of inputs and expected results, and its partner runs once per row. Widget rules
 * return a list of states, which is flattened into a hash keyed by widget and kind and then
 * compared with just the keys a row names. The order of the window rules and the parameter groups
 * are compared exactly instead.
 */
#include "coretest.h"
#include "visibilityrules.h"

#include <QHash>
#include <QTest>

// QVariant must know this type, because test table columns are stored by metatype and QFETCH reads
// them back the same way.
Q_DECLARE_METATYPE(VisibilityInputs)

namespace {

using Expected = QHash<QString, bool>;

// The last state each rule gives a widget, keyed "<widget>.visible", ".enabled" or ".zeroed".
Expected statesOf(const WidgetStates &states)
{
    Expected result;
    // The kind is part of the key, so one widget can carry a visible, an enabled and a zeroed
    // state side by side without one replacing another.
    for (const WidgetState &s : states) {
        const char *kind = s.rule == WidgetRule::Visible   ? ".visible"
                           : s.rule == WidgetRule::Enabled ? ".enabled"
                                                           : ".zeroed";
        // QHash::insert replaces the value of an existing key, which is what makes the last rule
        // in the list win when two set the same state of the same widget.
        result.insert(s.widget + QLatin1String(kind), s.on);
    }
    return result;
}

// Looks up just the expected keys, so a row can name the few widgets it cares about and further
// states in actual are ignored. A failing QVERIFY2 returns from this helper but not from the test
// function that called it, so callers keep this call as their last statement.
void compareSubset(const Expected &actual, const Expected &expected)
{
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        // Presence is checked first because value() gives false for a missing key. Without this,
        // an expected false would pass even if the rule for that widget were gone or its name
        // misspelled.
        QVERIFY2(actual.contains(it.key()), qPrintable(it.key()));
        QVERIFY2(actual.value(it.key()) == it.value(), qPrintable(it.key()));
    }
}

// Builds the inputs for one row from the three fields that vary most. The other fields keep the
// values VisibilityInputs starts with, and rows that need them set assign them on the returned
// copy.
VisibilityInputs inputs(QList<Capability> caps, bool advanced = false, int cm = 0)
{
    VisibilityInputs in;
    in.capabilities = caps;
    in.advancedSettingsShown = advanced;
    in.controlMode = cm;
    return in;
}

} // namespace

// Qt Test pairs each slot with the slot of the same name ending in _data, calls that one first to
// fill the table, and then runs the test once per row. Slots without such a partner run once.
class TestVisibilityRules : public QObject
{
    Q_OBJECT

private slots:
    void windowRules_data()
    {
        QTest::addColumn<VisibilityInputs>("in");
        QTest::addColumn<Expected>("expected");

        // With the advanced settings shown but no capabilities, VFF appears while the notch filter
        // group stays hidden. The group therefore needs both conditions, and the next two rows add
        // the capability and then switch the advanced settings off.
        QTest::newRow("notch filter needs the drive")
            << inputs({}, true) << Expected{{"notchFilterGroup.visible", false}, {"VFF.visible", true}};
        QTest::newRow("notch filter follows advanced, shown")
            << inputs({CapNotchFilter}, true) << Expected{{"notchFilterGroup.visible", true}};
        QTest::newRow("notch filter follows advanced, hidden")
            << inputs({CapNotchFilter}, false)
            << Expected{{"notchFilterGroup.visible", false}, {"VFFlabel.visible", false}, {"AFF.visible", false}};
        // Three conditions must hold together: the capability, the advanced settings and control
        // mode 2. The next two rows each break one of them, first the mode with 1, then the
        // advanced flag, and both expect the group hidden.
        QTest::newRow("torque effects in torque control")
            << inputs({CapTorqueEffects}, true, 2) << Expected{{"torqueEffectGroup.visible", true}};
        QTest::newRow("torque effects not in velocity control")
            << inputs({CapTorqueEffects}, true, 1) << Expected{{"torqueEffectGroup.visible", false}};
        QTest::newRow("torque effects need advanced")
            << inputs({CapTorqueEffects}, false, 2) << Expected{{"torqueEffectGroup.visible", false}};
        QTest::newRow("ripple compensation")
            << inputs({CapRippleCompensation}, true) << Expected{{"torqueCompensationGroup.visible", true}};

        // One object is changed between rows. Streaming it into a row stores a copy, so the later
        // assignments do not reach the rows already added.
        VisibilityInputs polarity = inputs({CapLimitSwitchPolarity});
        QTest::newRow("limit switch doing nothing") << polarity << Expected{{"LSPframe.visible", false}};
        polarity.limitSwitchFunction = 2;
        QTest::newRow("limit switch fault stop") << polarity << Expected{{"LSPframe.visible", true}};
        // The limit switch function is still 2 here, so this row shows that the function alone
        // does not reveal the frame once the capability is gone.
        polarity.capabilities = {};
        QTest::newRow("limit switch without polarity") << polarity << Expected{{"LSPframe.visible", false}};

        VisibilityInputs trigger = inputs({CapScopeTriggerDelay});
        QTest::newRow("capture instantly") << trigger << Expected{{"captureTriggerDelayGroup.visible", false}};
        trigger.scopeTrigger = 3;
        QTest::newRow("triggered capture") << trigger << Expected{{"captureTriggerDelayGroup.visible", true}};

        // Zeroed runs opposite to the capability: without a second approach HSA is zeroed and the
        // note appears, and with it both turn false while the approach step becomes enabled.
        QTest::newRow("no second approach") << inputs({})
                                            << Expected{{"HSA.zeroed", true},
                                                        {"HSANotAvailNote.visible", true},
                                                        {"homingStep2SecondApproach.enabled", false}};
        QTest::newRow("second approach") << inputs({CapHomingSecondApproach})
                                         << Expected{{"HSA.zeroed", false},
                                                     {"HSANotAvailNote.visible", false},
                                                     {"homingStep2SecondApproach.enabled", true}};
        QTest::newRow("sensors, sounds, home switch") << inputs({CapHallSensors, CapStatusSounds, CapHomeSwitchSource})
                                                      << Expected{{"hallSensorGroup.visible", true},
                                                                  {"commutationSensorGroup.visible", false},
                                                                  {"SoundsGroup.enabled", true},
                                                                  {"homeSwitchSourceGroup.visible", true},
                                                                  {"commDeviceHelpLabel.visible", false}};
        // All four widgets named here have the opposite state in the row above, so the pair
        // catches a rule that ignores its capability and gives a constant.
        QTest::newRow("commutation sensor") << inputs({CapCommutationSensor})
                                            << Expected{{"hallSensorGroup.visible", false},
                                                        {"commutationSensorGroup.visible", true},
                                                        {"SoundsGroup.enabled", false},
                                                        {"homeSwitchSourceGroup.visible", false}};

        // Three inputs are set together, and the quadrature rows below set just the feedback
        // device. All five widget states differ between the two, with FBRframe and FSBframe
        // changing places.
        VisibilityInputs serial = inputs({});
        serial.feedbackDevice = 5;
        serial.commutationSensor = 1;
        serial.absoluteHomingOffsetUsed = true;
        QTest::newRow("serial data encoder") << serial
                                             << Expected{{"FBRframe.visible", false},
                                                         {"FSBframe.visible", true},
                                                         {"HomingStep5UseAbsoluteEnc.enabled", true},
                                                         {"HAO.enabled", true},
                                                         {"FCOGroup.visible", true}};
        VisibilityInputs quadrature = inputs({});
        quadrature.feedbackDevice = 1;
        QTest::newRow("quadrature encoder") << quadrature
                                            << Expected{{"FBRframe.visible", true},
                                                        {"FSBframe.visible", false},
                                                        {"HomingStep5UseAbsoluteEnc.enabled", false},
                                                        {"HAO.enabled", false},
                                                        {"FCOGroup.visible", false}};

        VisibilityInputs delvocube = inputs({});
        delvocube.electricalInterface = 2;
        QTest::newRow("Delvocube") << delvocube << Expected{{"CEPlabel.visible", false}, {"CEP.visible", false}};
        delvocube.electricalInterface = 1;
        QTest::newRow("PEXACUBE") << delvocube << Expected{{"CEPlabel.visible", true}, {"CEP.visible", true}};
    }
    void windowRules()
    {
        QFETCH(VisibilityInputs, in);
        QFETCH(Expected, expected);
        // The inputs pass through the rules to a list of states, then to the keyed hash, and just
        // the row's own keys are checked.
        compareSubset(statesOf(controlVisibilityRules(in)), expected);
    }

    // Compares widget names alone, leaving out their states, but over the whole list. Adding,
    // dropping, repeating or moving a rule makes this fail, which the subset comparison in
    // windowRules would not notice.
    void windowRuleOrder()
    {
        QStringList order;
        for (const WidgetState &s : controlVisibilityRules(inputs({})))
            order << s.widget;
        QCOMPARE(order, QStringList({"torqueCompensationGroup",
                                     "VFFlabel",
                                     "AFFlabel",
                                     "VFF",
                                     "AFF",
                                     "notchFilterGroup",
                                     "torqueEffectGroup",
                                     "LSPframe",
                                     "captureTriggerDelayGroup",
                                     "hallSensorGroup",
                                     "commutationSensorGroup",
                                     "SoundsGroup",
                                     "HSA",
                                     "CEPlabel",
                                     "CEP",
                                     "homeSwitchSourceGroup",
                                     "HSANotAvailNote",
                                     "homingStep2SecondApproach",
                                     "HAO",
                                     "HomingStep5UseAbsoluteEnc",
                                     "FBRframe",
                                     "FSBframe",
                                     "FCOGroup",
                                     "commDeviceHelpLabel"}));
    }

    // Unlike windowRules, the rule functions are called here while the table is filled, so one
    // column of finished states can serve five functions with different parameters.
    void selectorRules_data()
    {
        QTest::addColumn<WidgetStates>("states");
        QTest::addColumn<Expected>("expected");
        // The motor rows cover types 0, 1, 3 and 4. Types 0 and 1 expect MTC widgets without the
        // MPC ones, 3 expects both, and 4 expects neither and shows MThelp instead.
        QTest::newRow("motor none") << motorTypeRules(0)
                                    << Expected{{"MPC.visible", false},
                                                {"FBHl.visible", false},
                                                {"MTC.visible", true},
                                                {"MThelp.visible", false}};
        QTest::newRow("motor brush DC") << motorTypeRules(1)
                                        << Expected{{"MPCu.visible", false}, {"MTCl.visible", true}};
        QTest::newRow("motor 3 phase") << motorTypeRules(3)
                                       << Expected{{"MPCl.visible", true},
                                                   {"FBH.visible", true},
                                                   {"MTCu.visible", true},
                                                   {"MThelp.visible", false}};
        QTest::newRow("motor stepper") << motorTypeRules(4)
                                       << Expected{{"MPC.visible", false},
                                                   {"FBH.visible", false},
                                                   {"MTC.visible", false},
                                                   {"MThelp.visible", true}};
        // Modes 0, 1 and 2 are position, velocity and torque control. With the second argument
        // false, the homing group is visible in mode 0 and hidden in the other two.
        QTest::newRow("position control") << controlModeRules(0, false)
                                          << Expected{{"motionDynamicsGroup.visible", true},
                                                      {"FVThvel.visible", true},
                                                      {"posgains.visible", true},
                                                      {"FPThpos.visible", true},
                                                      {"homingGroup.visible", true}};
        QTest::newRow("velocity control") << controlModeRules(1, false)
                                          << Expected{{"velgains.visible", true},
                                                      {"posgains.visible", false},
                                                      {"FPThpos.visible", false},
                                                      {"homingGroup.visible", false}};
        QTest::newRow("torque control") << controlModeRules(2, false)
                                        << Expected{{"motionDynamicsGroup.visible", false},
                                                    {"FVT.visible", false},
                                                    {"errorrec_posonly.visible", false},
                                                    {"homingGroup.visible", false}};
        // The second argument overrides the mode for the homing group: these two rows repeat modes
        // 1 and 2 with true and expect it visible.
        QTest::newRow("velocity control, homing anywhere")
            << controlModeRules(1, true) << Expected{{"homingGroup.visible", true}};
        QTest::newRow("torque control, homing anywhere")
            << controlModeRules(2, true) << Expected{{"homingGroup.visible", true}};
        // Showing the analog settings and zeroing CAO are opposites: input 4 shows the group and
        // leaves CAO alone, while input 2 hides the group and zeroes CAO.
        QTest::newRow("analog input") << setpointInputRules(4)
                                      << Expected{{"absInSettingGroup.visible", true}, {"CAO.zeroed", false}};
        QTest::newRow("quadrature input")
            << setpointInputRules(2) << Expected{{"absInSettingGroup.visible", false}, {"CAO.zeroed", true}};
        QTest::newRow("homing disabled") << homingEnabledRules(0) << Expected{{"homingSettingsGroup.visible", false}};
        QTest::newRow("homing on power-on") << homingEnabledRules(2) << Expected{{"homingSettingsGroup.visible", true}};
        QTest::newRow("second feedback same")
            << secondFeedbackRules(0) << Expected{{"FB2I.visible", false}, {"FB2Ru.visible", false}};
        QTest::newRow("second feedback resolver")
            << secondFeedbackRules(3) << Expected{{"FB2R.visible", true}, {"FB2Il.visible", true}};
    }
    void selectorRules()
    {
        QFETCH(WidgetStates, states);
        QFETCH(Expected, expected);
        compareSubset(statesOf(states), expected);
    }

    void feedbackHint_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("link");
        // The link fragment runs from the page path over the closing quote of the href to the
        // start of the closing tag, so one search checks both the target and the whole link text.
        QTest::newRow("SinCos") << "SinCos Encoder 64X" << 7 << "/wiki/Using_SinCos_encoder\">Using SinCos encoder<";
        QTest::newRow("resolver") << "Resolver" << 3 << "/wiki/Using_resolver_feedback_device\">Using resolver<";
        QTest::newRow("serial") << "Serial data encoder" << 5
                                << "/wiki/Using_serial_data_feedback_device\">Using serial encoder<";
        // An empty link marks an item for which no hint at all is expected.
        QTest::newRow("quadrature") << "Quadrature encoder 1" << 1 << "";
    }
    void feedbackHint()
    {
        QFETCH(QString, item);
        QFETCH(int, index);
        QFETCH(QString, link);
        const QString hint = feedbackDeviceHint(item, index);
        if (link.isEmpty()) {
            QVERIFY(hint.isEmpty());
            return;
        }
        QVERIFY2(hint.contains(link), qPrintable(hint));
        // The serial encoder at index 5 has its own opening words; the other hints in the table
        // start with "See guide".
        QVERIFY(hint.startsWith(index == 5 ? QLatin1String("See <a href=") : QLatin1String("See guide <a href=")));
    }

    void underVoltage_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<double>("limit");
        QTest::addColumn<QString>("voltage"); // empty: no rule for the model
        QTest::addColumn<bool>("visible");
        // The limit is exclusive: 69.9 shows the warning and 70.0 does not. The Pexa rows test the
        // same edge at 20 with 19.9 and 20.0, and also vary the case of the model name.
        QTest::newRow("Kalder below 70") << "KALDER R" << 69.9 << "Kalder under 70 VDC" << true;
        QTest::newRow("Kalder at 70") << "KALDER R" << 70.0 << "Kalder under 70 VDC" << false;
        QTest::newRow("Pexa Pro below 20") << "PEXA Pro" << 19.9 << "Pexa under 20 VDC" << true;
        QTest::newRow("Pexa Pro at 20") << "Pexa Pro" << 20.0 << "Pexa under 20 VDC" << false;
        // 30 V lies under Kalder's 70 but over Pexa's 20, so this row fails if the two models
        // share one limit.
        QTest::newRow("Pexa above Kalder's limit") << "PEXA" << 30.0 << "Pexa under 20 VDC" << false;
        QTest::newRow("Nuvik") << "NUVIK" << 5.0 << "" << false;
    }
    void underVoltage()
    {
        QFETCH(QString, model);
        QFETCH(double, limit);
        QFETCH(QString, voltage);
        const auto warning = underVoltageWarning(model, limit);
        // A model without a rule yields an empty optional, which differs from a warning that
        // exists but is not visible, as in the "Kalder at 70" row.
        QCOMPARE(warning.has_value(), !voltage.isEmpty());
        // Leaves before the optional is dereferenced, which would be undefined behaviour when it
        // is empty.
        if (!warning)
            return;
        QVERIFY2(warning->text.contains(voltage), qPrintable(warning->text));
        QTEST(warning->visible, "visible");
    }

    void limits()
    {
        // Without the flag the cut falls between harmonic 12 and harmonic 13: index 25 passes and
        // 26 does not. With the flag set, 101 is accepted too.
        QVERIFY(rippleHarmonicAllowed(25, false));  // Cos(12x)
        QVERIFY(!rippleHarmonicAllowed(26, false)); // Sin(13x)
        QVERIFY(rippleHarmonicAllowed(101, true));

        // Limits count as disabled when both are zero or when the first exceeds the second, as 30
        // does 20. An ordered pair such as 10 and 20 keeps them active.
        QVERIFY(travelLimitsDisabled(0, 0));
        QVERIFY(travelLimitsDisabled(30, 20));
        QVERIFY(!travelLimitsDisabled(10, 20));
    }

    void parameterGroups_data()
    {
        QTest::addColumn<int>("hwType");
        QTest::addColumn<int>("motor");
        QTest::addColumn<QList<Capability>>("caps");
        QTest::addColumn<QList<GroupVisibility>>("groups");
        QTest::newRow("no drive yet") << 0 << 0 << QList<Capability>{}
                                      << QList<GroupVisibility>{{"MPPframe", false},
                                                                {"HomingStep5UseAbsoluteEnc", false}};
        // Hardware type 11001 matches the device that MPP supports, so its frame shows. The offset
        // stays hidden because the capability it requires is not in the list.
        QTest::newRow("PEXA Pro") << 11001 << 3 << QList<Capability>{CapBase}
                                  << QList<GroupVisibility>{{"MPPframe", true}, {"HomingStep5UseAbsoluteEnc", false}};
        // Same hardware, but motor 4 is the stepper mode that MPP is hidden in, so its frame
        // disappears. The added capability brings the homing group back, independently of the
        // motor.
        QTest::newRow("PEXA Pro, stepper")
            << 11001 << 4 << QList<Capability>{CapBase, CapAbsoluteEncoderHoming}
            << QList<GroupVisibility>{{"MPPframe", false}, {"HomingStep5UseAbsoluteEnc", true}};
        // Motor 3 does not hide MPP, so here it is the hardware type 11000 that keeps the frame
        // hidden.
        QTest::newRow("PEXA") << 11000 << 3 << QList<Capability>{CapBase, CapAbsoluteEncoderHoming}
                              << QList<GroupVisibility>{{"MPPframe", false}, {"HomingStep5UseAbsoluteEnc", true}};
    }
    void parameterGroups()
    {
        QFETCH(int, hwType);
        QFETCH(int, motor);
        QFETCH(QList<Capability>, caps);

        // Builds a small parameter set for each row. The hardware type is added before its value
        // is set, since the value is assigned by parameter name.
        Parameters params;
        params.addParameter(6020, QStringLiteral("HWTYPE"));
        params.setParamValue(QStringLiteral("HWTYPE"), hwType);
        SingleParam poles;
        poles.name = QStringLiteral("MPP");
        poles.supportedDevices = QStringLiteral("Pexa Pro");
        poles.uiGroupName = QStringLiteral("MPPframe");
        poles.hiddenInMotorModes = {SingleParam::MotorModeStepper};
        params.addParameter(poles);
        // CVL is added without a group name. The expected lists hold just the two named groups, so
        // parameters without one must not produce an entry.
        params.addParameter(1, QStringLiteral("CVL"));
        SingleParam offset;
        offset.name = QStringLiteral("HAO");
        offset.uiGroupName = QStringLiteral("HomingStep5UseAbsoluteEnc");
        offset.requiredCapability = CapAbsoluteEncoderHoming;
        params.addParameter(offset);

        // QTEST compares the complete list with the groups column, so the number of entries and
        // their order count as well. The expected order is the one in which the grouped parameters
        // were added above.
        QTEST(parameterGroupVisibility(params, motor, 0, caps), "groups");
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source file
// and not in a header.
CORE_TEST(TestVisibilityRules)
#include "tst_visibilityrules.moc"
