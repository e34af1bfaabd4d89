// The binding of the parameter widgets to the window's parameter set, against a simulated PEXA Pro
// drive served over TCP on 127.0.0.1.
#include "guitest.h"
#include "modalanswerer.h"

#include "int32conversion.h"
#include "mwtestaccess.h"
#include "sim_bus.h"
#include "sim_profiles.h"
#include "sim_tcp.h"
#include "ui_ZTSpecialFWDialog.h"
#include "ui_mw.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>

using Edit = std::function<void(MWTestAccess)>;
Q_DECLARE_METATYPE(Edit)

class ParamBindingTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiTest::ScratchSettings> settings;
    SimBus bus;
    SimTcpGateway gateway{bus};
    // A developer-mode window connected to the drive, and the set of its first full read.
    std::unique_ptr<MW> w;
    Parameters driveSet;
    QList<MessageCheckRequest> messageChecks;
    QList<MessageCheckRequest> checksOfTheFirstRead;

    // The drive's set with some values replaced, as a later read would deliver it.
    Parameters driveSetWith(std::initializer_list<std::pair<const char *, double>> values) const
    {
        Parameters set = driveSet;
        for (const auto &[name, value] : values)
            set.setParamValue(QString::fromLatin1(name), value);
        return set;
    }

    double held(const char *name) const { return inside(w).guiParams.getParam(QString::fromLatin1(name)).value; }

    // What the widget named after p holds, as setParams reads it; NaN for a parameter without one.
    double widgetValue(const SingleParam &p) const
    {
        if (const auto *box = w->findChild<QSpinBox *>(p.name))
            return box->value();
        if (const auto *box = w->findChild<QDoubleSpinBox *>(p.name))
            return box->value();
        if (const auto *box = w->findChild<QComboBox *>(p.name))
            return box->currentIndex();
        return std::nan("");
    }

private slots:
    void initTestCase()
    {
        settings = std::make_unique<GuiTest::ScratchSettings>();
        bus.addNode(1, *simFindProfile("pexa-pro"));
        std::string error;
        QVERIFY2(gateway.start(0, &error), error.c_str());

        w = std::make_unique<MW>(nullptr, true);
        inside(w).sendMessageCheck = [this](const MessageCheckRequest &request) { messageChecks.append(request); };
        connect(&inside(w).connection, &Connection::parametersRetreived, this,
                [this](const Parameters &p, bool fromFile) {
                    if (!fromFile)
                        driveSet = p;
                });
        inside(w).connection.connectDevice(QStringLiteral("127.0.0.1:%1").arg(gateway.port()), 1);
        inside(w).connection.getParams();
        QTRY_VERIFY_WITH_TIMEOUT(driveSet.getParamCount() > 0, 15000);
        checksOfTheFirstRead = messageChecks;
    }

    void cleanupTestCase() { w.reset(); }

    // The four parameter pages after the read, kept as pictures beside the build.
    void parameterPagesShowTheDrive()
    {
        inside(w).paramsRetreived(driveSet, false);
        w->resize(1300, 730);
        w->show();
        const Ui_MW &ui = *inside(w).ui;
        for (QWidget *page : {ui.page_goals, ui.page_motor, ui.page_gains, ui.page_fault}) {
            inside(w).ui->pages->setCurrentWidget(page);
            QVERIFY(GuiTest::saveArtefact(w.get(), QStringLiteral("parameters-%1.png").arg(page->objectName())));
        }
        QCOMPARE(inside(w).ui->CVL->value(), truncateToInt32(held("CVL")));
        QCOMPARE(inside(w).ui->FOV->value(), held("FOV"));
        QVERIFY(held("CVL") > 0 && held("FOV") > 0); // the drive's values, not the catalogue's zeros
        w->hide();
    }

    // Every bound widget shows its parameter with the drive's range, and the set copied back from the
    // widgets is the drive's set as the widgets can hold it; a further copy changes nothing.
    void driveReadFillsTheWidgetsAndComesBack()
    {
        inside(w).paramsChanged = true;
        inside(w).paramsRetreived(driveSet, false);
        QVERIFY(!inside(w).paramsChanged);
        QCOMPARE(inside(w).guiParams.getParamCount(), driveSet.getParamCount());

        int spinBoxes = 0;
        for (int i = 0; i < driveSet.getParamCount(); ++i) {
            const SingleParam p = driveSet.getParam(i);
            const SingleParam back = inside(w).guiParams.getParam(i);
            QCOMPARE(back.name, p.name);
            if (auto *box = w->findChild<QSpinBox *>(p.name)) {
                ++spinBoxes;
                QCOMPARE(box->maximum(), truncateToInt32(p.max));
                QCOMPARE(box->minimum(), truncateToInt32(p.min));
            }
            if (auto *box = w->findChild<QDoubleSpinBox *>(p.name)) {
                const double step = std::pow(10.0, -box->decimals());
                QVERIFY2(std::abs(box->maximum() - p.max) <= step / 2, qPrintable(p.name));
                QVERIFY2(std::abs(box->minimum() - p.min) <= step / 2, qPrintable(p.name));
                if (p.value >= p.min && p.value <= p.max)
                    QVERIFY2(std::abs(box->value() - p.value) <= step / 2, qPrintable(p.name));
            }
            const double shown = widgetValue(p);
            if (!std::isnan(shown))
                QCOMPARE(back.value, shown);
            // Whole numbers in range come back from their widgets as they were read. A parameter the
            // drive lacks reads -1 with the range 0 to 0; a combo box holds only its item indexes.
            const auto *combo = w->findChild<QComboBox *>(p.name);
            if (combo && p.value >= combo->count())
                continue;
            if (!std::isnan(shown) && p.value == std::trunc(p.value) && p.value >= p.min && p.value <= p.max)
                QVERIFY2(back.value == p.value,
                         qPrintable(QStringLiteral("%1: %2 read, %3 back").arg(p.name).arg(p.value).arg(back.value)));
        }
        QVERIFY(spinBoxes > 40);

        const Parameters before = inside(w).guiParams;
        QVERIFY(!inside(w).areParamsChanged());
        for (int i = 0; i < before.getParamCount(); ++i)
            QCOMPARE(inside(w).guiParams.getParam(i).value, before.getParam(i).value);
    }

    void changeMark_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("marked");

        const auto bumpKVP = [](MWTestAccess m) { m.ui->KVP->setValue(m.ui->KVP->value() + 1); };
        QTest::newRow("gain") << Edit(bumpKVP) << true;
        QTest::newRow("check box of FLAGS") << Edit([](MWTestAccess m) { m.ui->CEN->toggle(); }) << true;
        QTest::newRow("combo box of HOMING") << Edit([](MWTestAccess m) { m.ui->HMS->setCurrentIndex(2); }) << true;
        QTest::newRow("notch filter") << Edit([](MWTestAccess m) { m.ui->NFQ->setValue(m.ui->NFQ->value() + 0.5); })
                                      << true;
        QTest::newRow("pre-trigger share") << Edit([](MWTestAccess m) {
            m.ui->TBT->setValue(m.ui->TBT->value() == m.ui->TBT->minimum() ? m.ui->TBT->maximum()
                                                                           : m.ui->TBT->minimum());
        }) << false;
        QTest::newRow("scope channel") << Edit([](MWTestAccess m) { m.ui->ScopeHVBus->toggle(); }) << false;
        QTest::newRow("sample rate") << Edit([](MWTestAccess m) { m.ui->ScopeSampleRate->setCurrentIndex(0); })
                                     << false;
        QTest::newRow("trigger") << Edit([](MWTestAccess m) { m.ui->ScopeTriggerChoice->setCurrentIndex(3); }) << false;
        QTest::newRow("parameter the drive lacks") << Edit([](MWTestAccess m) {
            m.specialFWUi->JBP_FORCE_P->setRange(0, 100);
            m.specialFWUi->JBP_FORCE_P->setValue(42);
        }) << false;
        QTest::newRow("changed and back within a tick") << Edit([bumpKVP](MWTestAccess m) {
            bumpKVP(m);
            m.ui->KVP->setValue(m.ui->KVP->value() - 1);
        }) << false;
        QTest::newRow("changed back after a tick") << Edit([bumpKVP](MWTestAccess m) {
            bumpKVP(m);
            m.setParams();
            m.ui->KVP->setValue(m.ui->KVP->value() - 1);
        }) << true;
    }
    void changeMark()
    {
        QFETCH(Edit, edit);
        inside(w).paramsRetreived(driveSet, false);
        QVERIFY(!inside(w).paramsChanged);
        edit(inside(w));
        inside(w).setParams();
        QTEST(inside(w).paramsChanged, "marked");
        QVERIFY(inside(w).areParamsChanged() == inside(w).paramsChanged); // a further tick keeps it as it is
    }

    void edgeValuesInTheWidgets()
    {
        inside(w).ui->FBD->setCurrentIndex(0);
        const Parameters set = driveSetWith({
            {"FLAGS", double(0x2000 | 0x2 | 0x40 | 0x40000 | 0x10000)},
            {"HOMING", double(0x100 | 0x80)},
            {"NOTCHFILT", double((500 << 16) | (10 << 8) | 15)},
            {"COMMUTATIONCFG", double(0x20000 | 32768)},
            {"KVP", 2.7},
        });
        inside(w).paramsRetreived(set, false);
        QCOMPARE(inside(w).ui->FBH->currentIndex(), 0);
        QCOMPARE(inside(w).ui->LSP->currentIndex(), 1);
        QCOMPARE(held("FLAGS"), double(0x10000)); // the drive has the polarity setting
        // Absolute homing needs a serial data encoder and a drive that can do it.
        QVERIFY(!inside(w).ui->HAP->isChecked());
        QCOMPARE(inside(w).ui->HME->currentIndex(), 1);
        QCOMPARE(held("HOMING"), double(0x80));
        QCOMPARE(inside(w).ui->NFF->value(), 50.0);
        QCOMPARE(inside(w).ui->NFQ->value(), 1.0);
        QCOMPARE(inside(w).ui->NFA->value(), -24.0);
        QCOMPARE(held("NOTCHFILT"), double((500 << 16) | (10 << 8) | 15));
        QCOMPARE(inside(w).ui->FCS->currentIndex(), 1);
        QCOMPARE(inside(w).ui->FCO->value(), 180.0);
        QCOMPARE(held("COMMUTATIONCFG"), double(0x20000 | 32767));
        QCOMPARE(inside(w).ui->KVP->value(), 2);
        QCOMPARE(held("KVP"), 2.0);
    }

    // With a serial data encoder the feedback resolution follows the single-turn bits; a drive without
    // the encoder reports -1, whose 255 bits are held to the widget's range.
    void serialEncoderSetsTheResolution_data()
    {
        QTest::addColumn<double>("encoderBits");
        QTest::addColumn<int>("singleTurn");
        QTest::addColumn<int>("resolution");
        QTest::newRow("16 bits") << double(16 | (12 << 8) | (2 << 16)) << 16 << 16384;
        QTest::newRow("no encoder") << -1.0 << 30 << (1 << 28);
    }
    void serialEncoderSetsTheResolution()
    {
        QFETCH(double, encoderBits);
        Parameters set = driveSetWith({{"SERIALENCBITS", encoderBits}, {"FBD", 5}, {"FBR", 1000}});
        SingleParam fbr = set.getParam(QStringLiteral("FBR"));
        fbr.max = 1 << 30;
        set.replaceParam(fbr);
        inside(w).ui->FBD->setCurrentIndex(0);
        inside(w).paramsRetreived(set, false);
        QCOMPARE(inside(w).ui->FBD->currentIndex(), 5);
        QTEST(inside(w).ui->FBST->value(), "singleTurn");
        QTEST(inside(w).ui->FBR->value(), "resolution");
        QFETCH(int, resolution);
        QCOMPARE(held("FBR"), double(resolution));
    }

    void informationLabelsAndMessageCheck()
    {
        // The read of initTestCase asked once; the start-up catalogue did not.
        QCOMPARE(checksOfTheFirstRead.size(), 1);
        // This drive has no firmware version of its own (-1: not read).
        QCOMPARE(checksOfTheFirstRead.first(),
                 (MessageCheckRequest{"1.14.0", 11001, qint32(held("HWSERIAL")), -1, 1104, quint32(held("UID"))}));
        QVERIFY(held("HWSERIAL") > 0 && held("UID") > 0);
        messageChecks.clear();

        inside(w).paramsRetreived(driveSetWith({{"FWVER", 11400}, {"BUILDREVISION", 255}}), false);
        QCOMPARE(messageChecks.size(), 1); // every read asks again
        QCOMPARE(inside(w).ui->FWVER->text(), QString("1.14.0"));
        QCOMPARE(inside(w).ui->BKFWVER->text(), QString("1104"));
        QCOMPARE(inside(w).ui->BUILDREVISION->text(), QString("FF"));
        QCOMPARE(inside(w).ui->HWMODEL->text(), Connection::deviceModelNameTranslated(11001, true));
        QCOMPARE(inside(w).ui->HWVER->text(), QString("11000"));

        // A settings file carries no identity; it counts as a change to apply.
        inside(w).paramsRetreived(
            driveSetWith({{"FWVER", -1}, {"BKFWVER", -1}, {"HWSERIAL", -1}, {"BUILDREVISION", -1}}), true);
        QCOMPARE(messageChecks.size(), 1);
        for (QLabel *label :
             {inside(w).ui->FWVER, inside(w).ui->BKFWVER, inside(w).ui->HWSERIAL, inside(w).ui->BUILDREVISION})
            QCOMPARE(label->text(), QString("This info updated only after Connect"));
        QVERIFY(inside(w).paramsChanged);

        inside(w).paramsRetreived(driveSetWith({{"HWTYPE", 0}}), false);
        QCOMPARE(inside(w).ui->HWMODEL->text(), QString("This info updated only after Connect"));
        QCOMPARE(inside(w).ui->HWVER->text(), QString("This info updated only after Connect"));
    }

    // The scope settings follow the drive, except in developer mode. Base rate 17500 Hz (no drive
    // connected): divider 6 is 2500 Hz; divider 2 (5833 Hz) is no item and keeps the choice.
    void scopeSettings_data()
    {
        QTest::addColumn<bool>("developerMode");
        QTest::addColumn<double>("divider");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("trigger");
        QTest::addColumn<bool>("channelsFollow");
        QTest::newRow("user") << false << 6.0 << "2500 Hz" << 3 << true;
        QTest::newRow("rate shown by no item") << false << 2.0 << "50 Hz" << 3 << true;
        QTest::newRow("developer") << true << 6.0 << "50 Hz" << 0 << false;
    }
    void scopeSettings()
    {
        QFETCH(bool, developerMode);
        QFETCH(double, divider);
        ModalAnswerer answerer(developerMode ? QStringList() : QStringList{"I Agree"});
        MW window(nullptr, developerMode);
        inside(window).ui->ScopeSampleRate->setCurrentIndex(0);
        inside(window).ui->ScopeTriggerChoice->setCurrentIndex(0);
        for (QCheckBox *box : inside(window).scopeChannelBoxes())
            box->setChecked(false);

        Parameters set = driveSetWith({{"TSR", divider}, {"TTR", 3}, {"TCH", double(0x2 | 0x40 | 0x1000000)}});
        inside(window).paramsRetreived(set, false);
        QTEST(inside(window).ui->ScopeSampleRate->currentText(), "rate");
        QTEST(inside(window).ui->ScopeTriggerChoice->currentIndex(), "trigger");
        QFETCH(bool, channelsFollow);
        QList<bool> expected(16, false);
        if (channelsFollow)
            expected[0] = expected[5] = expected[15] = true;
        QCOMPARE(inside(window).getListOfEnabledUIScopeChans(), expected);
    }
};

TUNELO_GUI_TEST_MAIN(ParamBindingTest)
#include "tst_parambinding.moc"
