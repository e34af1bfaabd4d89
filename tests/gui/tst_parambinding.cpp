// The binding of the parameter widgets to the window's parameter set, against a simulated PEXA Pro
// drive served over TCP on 127.0.0.1.
#include "guitest.h"
#include "modalanswerer.h"

#include "int32conversion.h"
#include "mw.h"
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

using Edit = std::function<void(MW&)>;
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
    Parameters driveSetWith(std::initializer_list<std::pair<const char*, double>> values) const
    {
        Parameters set = driveSet;
        for (const auto& [name, value] : values)
            set.setParamValue(QString::fromLatin1(name), value);
        return set;
    }

    double held(const char* name) const { return w->guiParams.getParam(QString::fromLatin1(name)).value; }

    // What the widget named after p holds, as setParams reads it; NaN for a parameter without one.
    double widgetValue(const SingleParam& p) const
    {
        if (const auto* box = w->findChild<QSpinBox*>(p.name))
            return box->value();
        if (const auto* box = w->findChild<QDoubleSpinBox*>(p.name))
            return box->value();
        if (const auto* box = w->findChild<QComboBox*>(p.name))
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
        w->sendMessageCheck = [this](const MessageCheckRequest& request) { messageChecks.append(request); };
        connect(&w->connection, &Connection::parametersRetreived, this, [this](const Parameters& p, bool fromFile) {
            if (!fromFile)
                driveSet = p;
        });
        w->connection.connectDevice(QStringLiteral("127.0.0.1:%1").arg(gateway.port()), 1);
        w->connection.getParams();
        QTRY_VERIFY_WITH_TIMEOUT(driveSet.getParamCount() > 0, 15000);
        checksOfTheFirstRead = messageChecks;
    }

    void cleanupTestCase() { w.reset(); }

    // The four parameter pages after the read, kept as pictures beside the build.
    void parameterPagesShowTheDrive()
    {
        w->paramsRetreived(driveSet, false);
        w->resize(1300, 730);
        w->show();
        for (QWidget* page : {w->ui->page_goals, w->ui->page_motor, w->ui->page_gains, w->ui->page_fault}) {
            w->ui->pages->setCurrentWidget(page);
            QVERIFY(GuiTest::saveArtefact(w.get(), QStringLiteral("parameters-%1.png").arg(page->objectName())));
        }
        QCOMPARE(w->ui->CVL->value(), truncateToInt32(held("CVL")));
        QCOMPARE(w->ui->FOV->value(), held("FOV"));
        QVERIFY(held("CVL") > 0 && held("FOV") > 0); // the drive's values, not the catalogue's zeros
        w->hide();
    }

    // Every bound widget shows its parameter with the drive's range, and the set copied back from the
    // widgets is the drive's set as the widgets can hold it; a further copy changes nothing.
    void driveReadFillsTheWidgetsAndComesBack()
    {
        w->paramsChanged = true;
        w->paramsRetreived(driveSet, false);
        QVERIFY(!w->paramsChanged);
        QCOMPARE(w->guiParams.getParamCount(), driveSet.getParamCount());

        int spinBoxes = 0;
        for (int i = 0; i < driveSet.getParamCount(); ++i) {
            const SingleParam p = driveSet.getParam(i);
            const SingleParam back = w->guiParams.getParam(i);
            QCOMPARE(back.name, p.name);
            if (auto* box = w->findChild<QSpinBox*>(p.name)) {
                ++spinBoxes;
                QCOMPARE(box->maximum(), truncateToInt32(p.max));
                QCOMPARE(box->minimum(), truncateToInt32(p.min));
            }
            if (auto* box = w->findChild<QDoubleSpinBox*>(p.name)) {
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
            const auto* combo = w->findChild<QComboBox*>(p.name);
            if (combo && p.value >= combo->count())
                continue;
            if (!std::isnan(shown) && p.value == std::trunc(p.value) && p.value >= p.min && p.value <= p.max)
                QVERIFY2(back.value == p.value, qPrintable(QStringLiteral("%1: %2 read, %3 back").arg(p.name).arg(p.value).arg(back.value)));
        }
        QVERIFY(spinBoxes > 40);

        const Parameters before = w->guiParams;
        QVERIFY(!w->areParamsChanged());
        for (int i = 0; i < before.getParamCount(); ++i)
            QCOMPARE(w->guiParams.getParam(i).value, before.getParam(i).value);
    }

    void changeMark_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<bool>("marked");

        const auto bumpKVP = [](MW& m) { m.ui->KVP->setValue(m.ui->KVP->value() + 1); };
        QTest::newRow("gain") << Edit(bumpKVP) << true;
        QTest::newRow("check box of FLAGS") << Edit([](MW& m) { m.ui->CEN->toggle(); }) << true;
        QTest::newRow("combo box of HOMING") << Edit([](MW& m) { m.ui->HMS->setCurrentIndex(2); }) << true;
        QTest::newRow("notch filter") << Edit([](MW& m) { m.ui->NFQ->setValue(m.ui->NFQ->value() + 0.5); }) << true;
        QTest::newRow("pre-trigger share")
            << Edit([](MW& m) { m.ui->TBT->setValue(m.ui->TBT->value() == m.ui->TBT->minimum() ? m.ui->TBT->maximum() : m.ui->TBT->minimum()); })
            << false;
        QTest::newRow("scope channel") << Edit([](MW& m) { m.ui->ScopeHVBus->toggle(); }) << false;
        QTest::newRow("sample rate") << Edit([](MW& m) { m.ui->ScopeSampleRate->setCurrentIndex(0); }) << false;
        QTest::newRow("trigger") << Edit([](MW& m) { m.ui->ScopeTriggerChoice->setCurrentIndex(3); }) << false;
        QTest::newRow("parameter the drive lacks") << Edit([](MW& m) {
            m.specialFWUi->JBP_FORCE_P->setRange(0, 100);
            m.specialFWUi->JBP_FORCE_P->setValue(42);
        }) << false;
        QTest::newRow("changed and back within a tick") << Edit([bumpKVP](MW& m) {
            bumpKVP(m);
            m.ui->KVP->setValue(m.ui->KVP->value() - 1);
        }) << false;
        QTest::newRow("changed back after a tick") << Edit([bumpKVP](MW& m) {
            bumpKVP(m);
            m.setParams();
            m.ui->KVP->setValue(m.ui->KVP->value() - 1);
        }) << true;
    }
    void changeMark()
    {
        QFETCH(Edit, edit);
        w->paramsRetreived(driveSet, false);
        QVERIFY(!w->paramsChanged);
        edit(*w);
        w->setParams();
        QTEST(w->paramsChanged, "marked");
        QVERIFY(w->areParamsChanged() == w->paramsChanged); // a further tick keeps it as it is
    }

    void edgeValuesInTheWidgets()
    {
        w->ui->FBD->setCurrentIndex(0);
        const Parameters set = driveSetWith({
            {"FLAGS", double(0x2000 | 0x2 | 0x40 | 0x40000 | 0x10000)},
            {"HOMING", double(0x100 | 0x80)},
            {"NOTCHFILT", double((500 << 16) | (10 << 8) | 15)},
            {"COMMUTATIONCFG", double(0x20000 | 32768)},
            {"KVP", 2.7},
        });
        w->paramsRetreived(set, false);
        QCOMPARE(w->ui->FBH->currentIndex(), 0);
        QCOMPARE(w->ui->LSP->currentIndex(), 1);
        QCOMPARE(held("FLAGS"), double(0x10000)); // the drive has the polarity setting
        // Absolute homing needs a serial data encoder and a drive that can do it.
        QVERIFY(!w->ui->HAP->isChecked());
        QCOMPARE(w->ui->HME->currentIndex(), 1);
        QCOMPARE(held("HOMING"), double(0x80));
        QCOMPARE(w->ui->NFF->value(), 50.0);
        QCOMPARE(w->ui->NFQ->value(), 1.0);
        QCOMPARE(w->ui->NFA->value(), -24.0);
        QCOMPARE(held("NOTCHFILT"), double((500 << 16) | (10 << 8) | 15));
        QCOMPARE(w->ui->FCS->currentIndex(), 1);
        QCOMPARE(w->ui->FCO->value(), 180.0);
        QCOMPARE(held("COMMUTATIONCFG"), double(0x20000 | 32767));
        QCOMPARE(w->ui->KVP->value(), 2);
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
        w->ui->FBD->setCurrentIndex(0);
        w->paramsRetreived(set, false);
        QCOMPARE(w->ui->FBD->currentIndex(), 5);
        QTEST(w->ui->FBST->value(), "singleTurn");
        QTEST(w->ui->FBR->value(), "resolution");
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

        w->paramsRetreived(driveSetWith({{"FWVER", 11400}, {"BUILDREVISION", 255}}), false);
        QCOMPARE(messageChecks.size(), 1); // every read asks again
        QCOMPARE(w->ui->FWVER->text(), QString("1.14.0"));
        QCOMPARE(w->ui->BKFWVER->text(), QString("1104"));
        QCOMPARE(w->ui->BUILDREVISION->text(), QString("FF"));
        QCOMPARE(w->ui->HWMODEL->text(), Connection::deviceModelNameTranslated(11001, true));
        QCOMPARE(w->ui->HWVER->text(), QString("11000"));

        // A settings file carries no identity; it counts as a change to apply.
        w->paramsRetreived(driveSetWith({{"FWVER", -1}, {"BKFWVER", -1}, {"HWSERIAL", -1}, {"BUILDREVISION", -1}}), true);
        QCOMPARE(messageChecks.size(), 1);
        for (QLabel* label : {w->ui->FWVER, w->ui->BKFWVER, w->ui->HWSERIAL, w->ui->BUILDREVISION})
            QCOMPARE(label->text(), QString("This info updated only after Connect"));
        QVERIFY(w->paramsChanged);

        w->paramsRetreived(driveSetWith({{"HWTYPE", 0}}), false);
        QCOMPARE(w->ui->HWMODEL->text(), QString("This info updated only after Connect"));
        QCOMPARE(w->ui->HWVER->text(), QString("This info updated only after Connect"));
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
        window.ui->ScopeSampleRate->setCurrentIndex(0);
        window.ui->ScopeTriggerChoice->setCurrentIndex(0);
        for (QCheckBox* box : window.scopeChannelBoxes())
            box->setChecked(false);

        Parameters set = driveSetWith({{"TSR", divider}, {"TTR", 3}, {"TCH", double(0x2 | 0x40 | 0x1000000)}});
        window.paramsRetreived(set, false);
        QTEST(window.ui->ScopeSampleRate->currentText(), "rate");
        QTEST(window.ui->ScopeTriggerChoice->currentIndex(), "trigger");
        QFETCH(bool, channelsFollow);
        QList<bool> expected(16, false);
        if (channelsFollow)
            expected[0] = expected[5] = expected[15] = true;
        QCOMPARE(window.getListOfEnabledUIScopeChans(), expected);
    }
};

TUNELO_GUI_TEST_MAIN(ParamBindingTest)
#include "tst_parambinding.moc"
