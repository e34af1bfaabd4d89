// Machine units and the visibility rules as the window applies them: unit labels found by name,
// input rules on user edits only, and the widget sets of each simulated drive family.
#include "guitest.h"

#include "mwtestaccess.h"
#include "sim_bus.h"
#include "sim_node.h"
#include "sim_profiles.h"
#include "sim_tcp.h"
#include "ui_mw.h"

#include <QApplication>
#include <QErrorMessage>
#include <QDoubleSpinBox>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

#include <memory>

namespace {

// One simulated drive at address 1, served on a free loopback port.
class SimDrive
{
public:
    // The node joins the bus before the gateway starts, so address 1 answers from the first
    // connection. Port 0 asks for any free port, which portName() then reports. A gateway that
    // can't start ends the whole program through qFatal, since no test could go on without it.
    explicit SimDrive(const SimProfile &profile)
    {
        bus.addNode(1, profile);
        std::string error;
        if (!gateway.start(0, &error))
            qFatal("simulated drive gateway: %s", error.c_str());
    }
    QString portName() const { return QStringLiteral("127.0.0.1:%1").arg(gateway.port()); }

    // Public so that a test can add nodes or change registers after the gateway is up. It is
    // declared before the gateway, which is built from it, and so also outlives it on destruction.
    SimBus bus;

private:
    SimTcpGateway gateway{bus};
};

// Types text into a spin box as the user does and leaves the field with Enter.
void typeInto(QAbstractSpinBox *box, const QString &text)
{
    // The field needs the focus as a user's would have it, and selecting the old text makes the
    // typed text replace it instead of being added to it. Return then makes the spin box emit
    // editingFinished, which setValue() does not do; the tests of the input rules depend on that
    // difference.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

// Each test makes its own window and works on the real widgets through inside(), so no widget
// state passes from one test to the next. Most tests need no drive: they set boxes from code and
// read the labels or the hidden state that the window derives. The windows mostly stay unshown,
// which is why the checks ask isHidden(), a widget's own state, and not isVisible(), which would
// be false under an unshown parent.
class UnitsVisibilityTest : public QObject
{
    Q_OBJECT

private:
    // Replaced before each test and each data row, because QtTest calls init() for both. As a
    // member it outlives the windows, which are locals of the test functions.
    std::unique_ptr<GuiTest::ScratchSettings> settings;

    // Lets every spin box take any value, as once a drive's limits are bound (the worker's empty
    // catalogue limits each to 0).
    static void openRanges(MW &w)
    {
        // Without this, setValue() would clamp silently: in a box limited to 0..0, setValue(4000)
        // leaves 0, and the tests would then check labels worked out from 0.
        for (QSpinBox *box : w.findChildren<QSpinBox *>())
            box->setRange(-1000000, 1000000);
        for (QDoubleSpinBox *box : w.findChildren<QDoubleSpinBox *>())
            box->setRange(-1000000.0, 1000000.0);
    }

    // Returns a window that is neither shown nor connected. A test that needs particular limits,
    // such as rangeTip(), must set them after this call, since it has just widened them.
    static std::unique_ptr<MW> window()
    {
        auto w = std::make_unique<MW>(nullptr, true);
        openRanges(*w);
        return w;
    }

    // Returns the text of the error dialog while it is visible, and an empty string otherwise, so
    // isEmpty() on the result means that no error is on screen. The text is read from the
    // QTextEdit that QErrorMessage keeps as a child.
    static QString errorShown(MW &w)
    {
        auto *text = inside(w).errorDialog->findChild<QTextEdit *>();
        return inside(w).errorDialog->isVisible() && text ? text->toPlainText() : QString();
    }

private slots:
    void init() { settings = std::make_unique<GuiTest::ScratchSettings>(); }

    // The inch axis: 0.2 inch per revolution, 1000 PPR, 2500 cycles per second.
    void unitLabels()
    {
        auto w = window();
        Ui_MW &ui = *inside(w).ui;
        // The speed labels need the cycle rate, which here comes from no drive. With 1000 PPR a
        // revolution has 4000 counts, so CVL = 16 gives 16 * 2500 = 40000 counts per second, that
        // is 10 revolutions, or 2 inches, per second.
        inside(w).pifValue = 2500.0;
        ui.FBR->setValue(1000);
        ui.HMH->setValue(4000);
        ui.HSA->setValue(4000);
        ui.AXS->setValue(0.2);
        ui.AXT->setCurrentIndex(2);
        ui.MUL->setValue(1);
        ui.DIV->setValue(1);
        ui.CVL->setValue(16);

        QCOMPARE(ui.CVLrvel->text(), "= 2 inches/s");
        QCOMPARE(ui.AXSr->text(), "inches per motor revolution");
        // The connection keeps its own copy of the unit texts, so choosing the axis type has to
        // reach it as well as the labels.
        const Connection::UnitTexts worker = inside(w).connection.unitTexts();
        QCOMPARE(worker.unitName, "inch");
        QCOMPARE(worker.unitNamePlural, "inches");
        QCOMPARE(worker.unitSymbol, "\"");

        // The scaling applies to HSA but not to HMH, though both hold 4000 counts, or one
        // revolution: HSA becomes 0.2 * 3 / 2 = 0.3 inches while HMH stays at 0.2.
        ui.MUL->setValue(3);
        ui.DIV->setValue(2);
        QCOMPARE(ui.HSArpos->text(), "= 0.3 inches");
        QCOMPARE(ui.HMHhpos->text(), "= 0.2 inches");
        QCOMPARE(ui.SCALINGr->text(), "Setpoint scaling factor:\n3/2=150%");

        // Every unit label of the form follows the axis type, the hidden CSDracc included.
        ui.AXT->setCurrentIndex(4);
        QCOMPARE(ui.AXSr->text(), "degs per motor revolution");
        // The count guards the loop: if the name rule stopped matching, the loop would check
        // nothing and still pass. Adding or removing a unit label in the form means changing the
        // expected 14.
        int labels = 0;
        for (QLabel *label : w->findChildren<QLabel *>()) {
            if (!isUnitLabelName(label->objectName()))
                continue;
            ++labels;
            QVERIFY2(label->text().startsWith("= ") && label->text().contains(" degs"),
                     qPrintable(label->objectName() + ": " + label->text()));
        }
        QCOMPARE(labels, 14);
        QCOMPARE(ui.CALracc->text(), "= 0 degs/s\u00b2");

        // A change of the resolution alone waits for the next trigger.
        ui.FBR->setValue(2000);
        // The label still shows the value for 4000 counts per revolution. The edit of HMH below
        // works it out anew with 8000: 4001 / 8000 * 0.2 is 0.100025, shown as 0.1.
        QCOMPARE(ui.HMHhpos->text(), "= 0.2 degs");
        ui.HMH->setValue(4001);
        QCOMPARE(ui.HMHhpos->text(), "= 0.1 degs");
    }

    // The stimulus levels of the Testing page follow the axis unit like the unit labels do.
    void stimulusLevelLabels()
    {
        auto w = window();
        Ui_MW &ui = *inside(w).ui;
        ui.FBR->setValue(1000);
        ui.AXS->setValue(0.2);
        ui.MUL->setValue(1);
        ui.DIV->setValue(1);
        // With 4000 counts per revolution, 4000 is one turn, or 0.2 units, and -8000 is two turns
        // backwards, or -0.4. The number stays the same when the axis type changes and only the
        // unit name follows. No cycle rate is set because positions don't depend on it.
        ui.stimulusTarget1->setValue(4000);
        ui.stimulusTarget2->setValue(-8000);
        QCOMPARE(ui.TSR1r->text(), "= 0.2 mm");

        ui.AXT->setCurrentIndex(2);
        QCOMPARE(ui.TSR1r->text(), "= 0.2 inches");
        QCOMPARE(ui.TSR2r->text(), "= -0.4 inches");
        ui.AXT->setCurrentIndex(4);
        QCOMPARE(ui.TSR1r->text(), "= 0.2 degs");
        QCOMPARE(ui.TSR2r->text(), "= -0.4 degs");
    }

    // Before any drive has been read the labels show zeros, never "nan".
    void labelsBeforeFirstDrive()
    {
        auto w = window();
        for (QLabel *label : w->findChildren<QLabel *>()) {
            // The space after the zero matters: it rejects a text such as "= 0.5 mm", which also
            // starts with "= 0".
            if (isUnitLabelName(label->objectName()))
                QCOMPARE(label->text().left(4), "= 0 ");
        }
        // The scaling text has a form of its own and is checked apart from the loop. It divides
        // MUL by DIV, and 0 / 0 in floating point would print as "nan".
        QVERIFY(!inside(w).ui->SCALINGr->text().contains("nan"));
    }

    // The tip appears as soon as either CAL or CVL reaches 90 % of its box's maximum. With the
    // limits below, CAL = 899 of 1000 is still under the mark, while CVL = 90 of 100 and CAL = 900
    // are exactly on it and count as near. Lowering the value takes the tip away again.
    void rangeTip()
    {
        auto w = window();
        Ui_MW &ui = *inside(w).ui;
        // The wide limits from window() would put both values far below the mark, so narrow ones
        // are set first.
        ui.CAL->setRange(0, 1000);
        ui.CVL->setRange(0, 100);
        ui.CAL->setValue(899);
        QVERIFY(ui.CALCVLrangeTip->isHidden());
        ui.CVL->setValue(90);
        QVERIFY(!ui.CALCVLrangeTip->isHidden());
        ui.CVL->setValue(10);
        QVERIFY(ui.CALCVLrangeTip->isHidden());
        ui.CAL->setValue(900);
        QVERIFY(!ui.CALCVLrangeTip->isHidden());
    }

    // The input rules act when the user finishes an edit; values the program sets stay as set.
    void inputRulesOnUserEdits()
    {
        auto w = window();
        Ui_MW &ui = *inside(w).ui;
        // Unlike most tests here, this one types, so the window is shown and the page with the
        // boxes is made current before each group of edits. Motor type 3 is chosen because MPC is
        // hidden under the type set at start.
        w->show();
        ui.pages->setCurrentWidget(ui.page_motor);
        ui.MT->setCurrentIndex(3);
        typeInto(ui.MPC, "7");
        QCOMPARE(ui.MPC->value(), 6);

        // The box just edited wins and the other one moves, so that MCC never exceeds MMC after an
        // edit. Typing 12 into MCC raises MMC from 10 to 12, and typing 5 into MMC lowers MCC from
        // 8 to 5.
        ui.MMC->setValue(10.0);
        typeInto(ui.MCC, "12");
        QCOMPARE(ui.MMC->value(), 12.0);
        ui.MCC->setValue(8.0);
        typeInto(ui.MMC, "5");
        QCOMPARE(ui.MCC->value(), 5.0);
        ui.MCC->setValue(20.0); // the program's own write is not clamped
        QCOMPARE(ui.MMC->value(), 5.0);

        ui.pages->setCurrentWidget(ui.page_goals);
        ui.HME->setCurrentIndex(1);
        // The same rule holds for the pair HLL and HHL, with HLL as the lower one: 500 typed into
        // HLL lifts HHL from 100, and 50 typed into HHL pulls HLL down from 100.
        ui.HHL->setValue(100);
        typeInto(ui.HLL, "500");
        QCOMPARE(ui.HHL->value(), 500);
        ui.HLL->setValue(100);
        typeInto(ui.HHL, "50");
        QCOMPARE(ui.HLL->value(), 50);
        // A value set from code may leave the pair crossed, here 300 over 50. Nothing is
        // corrected, but both boxes then say that they are disabled, and the note goes once the
        // order is right again with 10 and 20.
        ui.HLL->setValue(300);
        QCOMPARE(ui.HHL->value(), 50);
        QCOMPARE(ui.HLL->suffix(), " (disabled)");
        QCOMPARE(ui.HHL->suffix(), " (disabled)");
        ui.HLL->setValue(10);
        ui.HHL->setValue(20);
        QCOMPARE(ui.HLL->suffix(), "");
        QCOMPARE(ui.HHL->suffix(), "");
    }

    // Index 25 is the highest harmonic accepted here. A higher choice is put back to index 0, not
    // to the previous one, and the reason is shown in the error dialog. The list still offers 102
    // entries, so the limit acts on the choice and not on the content of the box.
    void rippleHarmonicLimit()
    {
        auto w = window();
        Ui_MW &ui = *inside(w).ui;
        QCOMPARE(ui.TRF1->count(), 102);
        ui.TRF1->setCurrentIndex(25);
        // setCurrentIndex() emits no activated(), which Qt keeps for choices made by the user. The
        // test emits it by hand to stand for such a choice.
        emit ui.TRF1->activated(25);
        QCOMPARE(ui.TRF1->currentIndex(), 25);
        QVERIFY(errorShown(*w).isEmpty());

        ui.TRF2->setCurrentIndex(26);
        emit ui.TRF2->activated(26);
        QCOMPARE(ui.TRF2->currentIndex(), 0);
        QCOMPARE(
            errorShown(*w),
            "This firmware version supports ripple compensation only up to 12X. Update firmware for higher values.");
    }

    void underVoltageWarning_data()
    {
        // The rows sit on both sides of each threshold. For a Kalder the warning ends at exactly
        // 70.0; for a Pexa Pro it is shown at 19.9 but no longer at 69.9, and a Nuvik shows none
        // even at 1 V.
        QTest::addColumn<QString>("model");
        QTest::addColumn<double>("limit");
        QTest::addColumn<bool>("shown");
        QTest::newRow("Kalder 69.9") << "KALDER" << 69.9 << true;
        QTest::newRow("Kalder 70.0") << "KALDER" << 70.0 << false;
        QTest::newRow("Pexa Pro 19.9") << "PEXA Pro" << 19.9 << true;
        QTest::newRow("Pexa Pro 69.9") << "PEXA Pro" << 69.9 << false;
        QTest::newRow("Nuvik stays hidden") << "NUVIK" << 1.0 << false;
    }
    void underVoltageWarning()
    {
        QFETCH(QString, model);
        QFETCH(double, limit);
        auto w = window();
        // The model text goes in before the voltage, so that the change of FUV already meets the
        // model under test.
        inside(w).ui->HWMODEL->setText(model);
        inside(w).ui->FUV->setValue(limit);
        QTEST(!inside(w).ui->FUVwarning->isHidden(), "shown");
    }

    // The under-voltage warning and the range tip are worked out for each drive read, also where the
    // new drive's FUV, CVL and CAL equal the last one's: 50 V is fine for a Pexa, not for a Kalder,
    // and the same CVL lies near the Kalder's lower maximum.
    void safetyHintsFollowEachDriveRead()
    {
        // Both drives share one bus and one port, so the loop below switches between them by node
        // address alone.
        SimDrive sim(*simFindProfile("pexa"));
        sim.bus.addNode(2, *simFindProfile("kalder"));
        for (const uint8_t node : {1, 2}) {
            sim.bus.withNode(node, [node](SimNode &n) {
                // The register holds hundredths of a volt, so 5000 reads back as 50.0. For CVL
                // both nodes hold 20000 and differ only in the maximum: that is 95 % of 21000 but
                // 2 % of 1000000, so the range tip belongs to node 2 alone.
                n.registers().setValue(570, 5000);                                         // FUV 50 V
                n.registers().define(802, {20000, 0, node == 2 ? 21000 : 1000000, false}); // CVL
            });
        }
        // Made without window(), so the box limits are left to the drive reads, which matters
        // because the range tip depends on the maximum of CVL.
        MW w(nullptr, true);
        // The leading :: is needed because the test slot of the same name hides the free function
        // inside this class. At 0 V a Kalder certainly has a warning, so the result can be
        // dereferenced.
        const QString kalderWarning = ::underVoltageWarning(QStringLiteral("KALDER"), 0)->text;

        // The second visit to node 1 proves that the hints also disappear. Since FUV and CVL read
        // the same each time, their boxes emit no valueChanged after the first read, and hints
        // tied to that signal alone would stay as the previous drive left them.
        for (const int node : {1, 2, 1}) {
            // Set before the read so that the wait below can tell when this read has finished. If
            // it were still false from the previous pass, the wait could end at once with the
            // other drive's values on screen.
            inside(w).paramsChanged = true;
            inside(w).connection.connectDevice(sim.portName(), node);
            inside(w).connection.getParams();
            QTRY_VERIFY_WITH_TIMEOUT(inside(w).connection.isConnected() && !inside(w).paramsChanged, 15000);
            QCOMPARE(inside(w).ui->FUV->value(), 50.0);
            QCOMPARE(inside(w).ui->CVL->value(), 20000);
            const bool kalder = node == 2;
            QVERIFY2(inside(w).ui->HWMODEL->text().contains(kalder ? "KALDER" : "PEXA", Qt::CaseInsensitive),
                     qPrintable(inside(w).ui->HWMODEL->text()));
            QCOMPARE(!inside(w).ui->FUVwarning->isHidden(), kalder);
            if (kalder)
                QCOMPARE(inside(w).ui->FUVwarning->text(), kalderWarning);
            QCOMPARE(!inside(w).ui->CALCVLrangeTip->isHidden(), kalder);
        }
    }

    // Goes through the controls that show, hide or enable others, in one window from its start
    // state. The steps build on each other, so a new step has to respect the choices made above
    // it.
    void dependentWidgets()
    {
        auto w = window();
        Ui_MW &ui = *inside(w).ui;

        // At start: no second feedback fields, motor type "None", offset input and homing settings hidden.
        for (QWidget *widget : std::initializer_list<QWidget *>{ui.FB2I, ui.FB2Ru, ui.MPC, ui.FBH, ui.MThelp,
                                                                ui.absInSettingGroup, ui.homingSettingsGroup, ui.VFF,
                                                                ui.notchFilterGroup, ui.commDeviceHelpLabel})
            QVERIFY2(widget->isHidden(), qPrintable(widget->objectName()));
        QVERIFY(!ui.MTC->isHidden());
        QCOMPARE(ui.HSA->suffix(), " (disabled)");
        QVERIFY(!ui.HSANotAvailNote->isHidden());
        QVERIFY(!ui.homingStep2SecondApproach->isEnabled());

        ui.showAdvancedSettings->click();
        QCOMPARE(ui.showAdvancedSettings->text(), "Hide advanced settings");
        QVERIFY(!ui.VFF->isHidden());
        QVERIFY(ui.notchFilterGroup->isHidden()); // no drive with a notch filter
        ui.showAdvancedSettings->click();
        QCOMPARE(ui.showAdvancedSettings->text(), "Show advanced settings");
        QVERIFY(ui.AFFlabel->isHidden());

        // Hiding the offset input also clears it: 12.5 survives while index 4 shows the group, but
        // index 2 hides the group and sets CAO back to 0, so no unseen offset stays in effect.
        ui.CAO->setValue(12.5);
        ui.CRI->setCurrentIndex(4);
        QVERIFY(!ui.absInSettingGroup->isHidden());
        QCOMPARE(ui.CAO->value(), 12.5);
        ui.CRI->setCurrentIndex(2);
        QVERIFY(ui.absInSettingGroup->isHidden());
        QCOMPARE(ui.CAO->value(), 0.0);

        // Index 2 hides the motion settings and the position gains, index 1 shows the velocity
        // gains but neither homing nor position gains, and index 0 brings homing and position
        // gains back.
        ui.CM->setCurrentIndex(2);
        QVERIFY(ui.motionDynamicsGroup->isHidden());
        QVERIFY(ui.posgains->isHidden());
        ui.CM->setCurrentIndex(1);
        QVERIFY(ui.homingGroup->isHidden());
        QVERIFY(!ui.velgains->isHidden());
        QVERIFY(ui.posgains->isHidden());
        ui.CM->setCurrentIndex(0);
        QVERIFY(!ui.homingGroup->isHidden());
        QVERIFY(!ui.posgains->isHidden());

        // The serial encoder swaps the resolution frame for its own and makes absolute homing
        // available. Going back to index 1 must undo this and also empty the help text.
        ui.FBD->setCurrentIndex(5);
        QVERIFY(ui.FBRframe->isHidden());
        QVERIFY(!ui.FSBframe->isHidden());
        QVERIFY(ui.HomingStep5UseAbsoluteEnc->isEnabled());
        QVERIFY(ui.FBDhelp->text().contains("Using serial encoder"));
        ui.FBD->setCurrentIndex(1);
        QVERIFY(ui.FBDhelp->text().isEmpty());
        QVERIFY(!ui.HomingStep5UseAbsoluteEnc->isEnabled());

        ui.CEI->setCurrentIndex(2);
        QVERIFY(ui.CEP->isHidden());
        ui.HAP->setChecked(true);
        // The enclosing group is disabled by the feedback choice above, so isEnabled() would be
        // false whatever HAP says. isEnabledTo() leaves out the group's own state and shows what
        // HAP did.
        QVERIFY(ui.HAO->isEnabledTo(ui.HomingStep5UseAbsoluteEnc));
        // The filter fields are usable at 1.1 but not at 1.0, so 1.0 counts as switched off.
        ui.NFF->setValue(1.1);
        QVERIFY(ui.NFQ->isEnabled());
        ui.NFF->setValue(1.0);
        QVERIFY(!ui.NFA->isEnabled());
        ui.FB2D->setCurrentIndex(3);
        QVERIFY(!ui.FB2Rl->isHidden());
    }

    // The widget sets of each family, with advanced settings shown, torque control, a limit switch
    // function and a triggered capture chosen.
    // The Machine and Goals pages of a first-family drive and of a professional model after a read,
    // kept as pictures: the two show different widget sets.
    void familyPages()
    {
        // The key joins the two names without a separator, so the lookups at the end must join
        // them in the same order.
        QHash<QString, QSet<QString>> shown; // page and profile -> the widgets shown on that page
        const QStringList profiles = {"kalder", "pexa-pro"};
        const QList<int> rows = {3, 2}; // Machine, Goals
        QStringList pages;
        for (const QString &profile : profiles) {
            SimDrive sim(*simFindProfile(profile.toStdString()));
            // A control cycle rate as drives report it, so that the unit labels show speeds.
            sim.bus.withNode(1, [](SimNode &node) { node.registers().setValue(6055, 2500); });
            MW w(nullptr, true);
            inside(w).connection.connectDevice(sim.portName(), 1);
            inside(w).connection.getParams();
            QTRY_VERIFY_WITH_TIMEOUT(inside(w).connection.isConnected() && !inside(w).paramsChanged, 15000);
            w.resize(1300, 730);
            // isVisible() below also depends on the parents, so the window has to be on screen for
            // the sets to hold anything.
            w.show();
            for (int row : rows) {
                inside(w).ui->pageSelector->setCurrentRow(row);
                const QWidget *page = inside(w).ui->pages->currentWidget();
                const QString name = page->objectName();
                if (!pages.contains(name))
                    pages << name;
                QVERIFY(GuiTest::saveArtefact(&w, QStringLiteral("%1-%2.png").arg(name, profile)));
                QSet<QString> &widgets = shown[name + profile];
                for (const QWidget *widget : page->findChildren<QWidget *>()) {
                    // Widgets without an object name, such as the inner parts of Qt's own
                    // controls, can't be compared between two windows and are left out.
                    if (!widget->objectName().isEmpty() && widget->isVisible())
                        widgets << widget->objectName();
                }
            }
        }
        for (const QString &page : pages) {
            const QSet<QString> first = shown[page + profiles[0]];
            const QSet<QString> pro = shown[page + profiles[1]];
            // An empty set would differ from a filled one and let the comparison below pass for
            // the wrong reason.
            QVERIFY(!first.isEmpty());
            QVERIFY2(first != pro, qPrintable(page));
        }
    }

    void driveFamilies_data()
    {
        QTest::addColumn<QString>("profile");
        // Capability bits added to those the profile already has. The last row sets bits 7, 9, 10,
        // 11, 12 and 14, which makes 24192; the others add none and show the plain family.
        QTest::addColumn<int>("caps2");
        // The names listed must be shown or enabled, and a checked name that is missing here must
        // be hidden or disabled. So the last row also states that HSANotAvailNote goes away once
        // the second homing approach exists.
        QTest::addColumn<QStringList>("on");
        QTest::newRow("kalder") << "kalder" << 0 << QStringList{"hallSensorGroup", "HSANotAvailNote", "IOFWVERGROUP"};
        QTest::newRow("pexa") << "pexa" << 0
                              << QStringList{"LSPframe", "hallSensorGroup", "HSANotAvailNote", "BUILDREVGROUP",
                                             "ELMODE"};
        QTest::newRow("pexa-pro") << "pexa-pro" << 0 << QStringList{"torqueCompensationGroup",
                                                                    "notchFilterGroup",
                                                                    "torqueEffectGroup",
                                                                    "LSPframe",
                                                                    "captureTriggerDelayGroup",
                                                                    "commutationSensorGroup",
                                                                    "HSANotAvailNote",
                                                                    "BUILDREVGROUP",
                                                                    "ELMODE",
                                                                    "MPPframe"};
        QTest::newRow("nuvik") << "nuvik" << 0 << QStringList{"LSPframe", "HSANotAvailNote", "BUILDREVGROUP"};
        QTest::newRow("oem") << "oem" << 0
                             << QStringList{"torqueCompensationGroup", "hallSensorGroup", "HSANotAvailNote",
                                            "BUILDREVGROUP"};
        // Scope trigger delay, sounds, home switch, second approach, absolute homing, force control.
        QTest::newRow("pexa-pro, every option")
            << "pexa-pro" << (1 << 7 | 1 << 9 | 1 << 10 | 1 << 11 | 1 << 12 | 1 << 14)
            << QStringList{"torqueCompensationGroup",
                           "notchFilterGroup",
                           "torqueEffectGroup",
                           "LSPframe",
                           "captureTriggerDelayGroup",
                           "commutationSensorGroup",
                           "SoundsGroup",
                           "homeSwitchSourceGroup",
                           "homingStep2SecondApproach",
                           "BUILDREVGROUP",
                           "ELMODE",
                           "MPPframe",
                           "HomingStep5UseAbsoluteEnc",
                           "ZTSpecialFWDialog"};
    }
    void driveFamilies()
    {
        QFETCH(QString, profile);
        QFETCH(int, caps2);
        QFETCH(QStringList, on);

        // A copy, so that the extra bits stay within this row and don't reach the profile that
        // other rows look up.
        SimProfile drive = *simFindProfile(profile.toStdString());
        drive.caps2 |= caps2;
        SimDrive sim(drive);
        auto w = window();
        Ui_MW &ui = *inside(w).ui;

        // The window needs a catalogue that names the hardware type before it connects. The lambda
        // catches the one sent by emitParameters(), so it must be connected first, and the type is
        // written into it before it becomes the window's own.
        Parameters catalogue;
        connect(&inside(w).connection, &Connection::parametersRetreived, this,
                [&](Parameters params, bool) { catalogue = params; });
        inside(w).connection.emitParameters();
        catalogue.setParamValue("HWTYPE", drive.hwType);
        inside(w).guiParams = catalogue;
        // Needed a second time because the catalogue just sent limits the boxes again. Otherwise
        // HSA could not take the 500 set below.
        openRanges(*w);

        inside(w).connection.connectDevice(sim.portName(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(inside(w).connection.isConnected(), 10000);

        // These choices satisfy the conditions that don't depend on the drive, so that only its
        // family and capabilities decide what is hidden.
        ui.MT->setCurrentIndex(3);
        ui.CM->setCurrentIndex(2);
        ui.LSF->setCurrentIndex(1);
        ui.ScopeTriggerChoice->setCurrentIndex(1);
        ui.HSA->setValue(500);
        ui.showAdvancedSettings->click();

        const QStringList shownWidgets = {"torqueCompensationGroup",
                                          "notchFilterGroup",
                                          "torqueEffectGroup",
                                          "LSPframe",
                                          "captureTriggerDelayGroup",
                                          "hallSensorGroup",
                                          "commutationSensorGroup",
                                          "homeSwitchSourceGroup",
                                          "HSANotAvailNote",
                                          "IOFWVERGROUP",
                                          "BUILDREVGROUP",
                                          "ELMODE",
                                          "MPPframe",
                                          "HomingStep5UseAbsoluteEnc"};
        for (const QString &name : shownWidgets) {
            // A misspelt or removed name gives a null pointer, which fails here with the name in
            // the message before anything is read through it.
            QWidget *widget = w->findChild<QWidget *>(name);
            QVERIFY2(widget && widget->isHidden() != on.contains(name), qPrintable(name));
        }
        // These two stay in place and are only greyed out, so they are compared by isEnabled() and
        // not by isHidden().
        for (const QString &name : QStringList{"SoundsGroup", "homingStep2SecondApproach"})
            QVERIFY2(w->findChild<QWidget *>(name)->isEnabled() == on.contains(name), qPrintable(name));
        QCOMPARE(inside(w).specialFWDialog->isVisible(), on.contains("ZTSpecialFWDialog"));
        // HSA is usable only with the second homing approach; without it the 500 set above has
        // been put back to 0.
        QCOMPARE(ui.HSA->value(), on.contains("homingStep2SecondApproach") ? 500 : 0);

        // A closed force-control window comes back with the next update.
        inside(w).specialFWDialog->close();
        // Any change that makes the window update its widgets would do here. Without the
        // force-control capability the dialog must stay closed.
        ui.CEI->setCurrentIndex(1);
        QCOMPARE(inside(w).specialFWDialog->isVisible(), on.contains("ZTSpecialFWDialog"));
    }
};

TUNELO_GUI_TEST_MAIN(UnitsVisibilityTest)
#include "tst_unitsvisibility.moc"
