// The Testing page and the drive controls of the window, against a simulated drive served over TCP
// on 127.0.0.1.
#include "guitest.h"
#include "modalanswerer.h"

#include "mw.h"
#include "sim_bus.h"
#include "sim_node.h"
#include "sim_profiles.h"
#include "sim_scope.h"
#include "sim_tcp.h"
#include "ui_mw.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <memory>

namespace {

// One simulated drive at address 1 whose scope captures at once, served on a free loopback port.
class SimDrive
{
public:
    explicit SimDrive(const char* profile = "pexa")
    {
        bus.addNode(1, *simFindProfile(profile));
        bus.withNode(1, [](SimNode& node) { node.engine<SimScope>()->setInstant(true); });
        std::string error;
        if (!gateway.start(0, &error))
            qFatal("simulated drive gateway: %s", error.c_str());
    }
    QString portName() const { return QStringLiteral("127.0.0.1:%1").arg(gateway.port()); }

    // Values the drive took at one address, in order.
    QList<int> writesTo(int address) const
    {
        QList<int> values;
        for (const SimWrite& w : bus.writes()) {
            if (w.address == address)
                values << w.value;
        }
        return values;
    }

    SimBus bus;

private:
    SimTcpGateway gateway{bus};
};

} // namespace

class ControlsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiTest::ScratchSettings> settings;

    static std::unique_ptr<MW> connectedWindow(const SimDrive& sim)
    {
        auto w = std::make_unique<MW>(nullptr, true);
        w->connection.connectDevice(sim.portName(), 1);
        [&] { QTRY_VERIFY_WITH_TIMEOUT(w->ui->setAbs1->isEnabled(), 10000); }();
        return w;
    }

private slots:
    void init() { settings = std::make_unique<GuiTest::ScratchSettings>(); }

    void jogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("value");
        QTest::newRow("absolute 1") << "setAbs1" << 551 << 1500;
        QTest::newRow("absolute 2") << "setAbs2" << 551 << -2500;
        QTest::newRow("increment 1") << "setInc1" << 550 << 1500;
        QTest::newRow("increment 2") << "setInc2" << 550 << -2500;
    }
    void jogs()
    {
        QFETCH(QString, button);
        QFETCH(int, address);
        QFETCH(int, value);

        SimDrive sim;
        auto w = connectedWindow(sim);
        w->ui->stimulusTarget1->setValue(1500);
        w->ui->stimulusTarget2->setValue(-2500);
        w->findChild<QPushButton*>(button)->click();
        QTRY_COMPARE_WITH_TIMEOUT(sim.writesTo(address), QList<int>{value}, 5000);
        // The setpoint read back is shown raw.
        QTRY_VERIFY_WITH_TIMEOUT(w->ui->setpointNow->text().startsWith("Setpoint now: "), 5000);

        w->ui->setZero->click();
        QTRY_VERIFY_WITH_TIMEOUT(sim.writesTo(551).endsWith(0), 5000);
        QCOMPARE(w->statusBar()->currentMessage(), QString("Setting zero setpoint"));
    }

    // While the stimulus runs the jogs do nothing; the zero button stops it and sets zero.
    void stimulus()
    {
        SimDrive sim;
        auto w = connectedWindow(sim);
        w->ui->stimulusTarget1->setValue(1000);
        w->ui->stimulusEnabled->setChecked(true);
        QVERIFY(!w->ui->setAbs1->isEnabled());
        QVERIFY(w->ui->setZero->isEnabled());
        w->on_setAbs1_clicked(); // as Alt+1 does
        w->on_setInc2_clicked();
        QTest::qWait(500);
        QVERIFY(sim.writesTo(550).isEmpty());

        w->ui->setZero->click();
        QVERIFY(!w->ui->stimulusEnabled->isChecked());
        QVERIFY(w->ui->setAbs1->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(sim.writesTo(551).contains(0), 5000);
    }

    void captureDelayLabel()
    {
        MW w(nullptr, true);
        w.ui->TBT->setRange(-1000, 99); // the form's range; the catalogue shown at start limits it to 0
        w.ui->ScopeSampleRate->setCurrentIndex(4); // 1250 Hz
        w.ui->TBT->setValue(50);
        QCOMPARE(w.ui->TBTDelaySecs->text(), QString("[TBT] Effective delay N/A"));
        for (QCheckBox* box : {w.ui->ScopeTorqRef, w.ui->ScopeVelMeas, w.ui->scopePWM2, w.ui->scopeFluxVoltage})
            box->setChecked(true);
        w.on_TBT_valueChanged(w.ui->TBT->value());
        QCOMPARE(w.ui->TBTDelaySecs->text(), QString("[TBT] Effective delay -205 ms"));
        QCOMPARE(w.getListOfEnabledUIScopeChans(),
                 QList<bool>({true, false, false, true, false, false, false, false, false, false, true, false,
                              false, false, false, true}));

        // The user's trigger choice presets the share; a programmatic index change does not.
        w.on_ScopeTriggerChoice_activated(2);
        QCOMPARE(w.ui->TBT->value(), 90);
        w.ui->ScopeTriggerChoice->setCurrentIndex(0);
        QCOMPARE(w.ui->TBT->value(), 90);
        w.on_ScopeTriggerChoice_activated(0);
        QCOMPARE(w.ui->TBT->value(), 0);
        QVERIFY(w.ui->captureTriggerDelayGroup->isHidden());
    }

    // One click: the scope is set up and armed, the capture ends and is plotted once.
    void capture()
    {
        SimDrive sim;
        auto w = connectedWindow(sim);
        QSignalSpy plots(&w->connection, &Connection::plotReady);
        w->ui->ScopeVelMeas->setChecked(true);
        w->ui->ScopeSampleRate->setCurrentIndex(4);
        w->ui->ScopeCaptureNow->click();
        QTRY_COMPARE_WITH_TIMEOUT(plots.count(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(w->ui->ScopeCaptureNow->text(), QString("Start capture"), 5000);
        QTest::qWait(500);
        QCOMPARE(plots.count(), 1);
        QVERIFY(!w->lastCapture.isEmpty());
    }

    void captureAndJogsWhileDisconnected()
    {
        MW w(nullptr, true);
        QSignalSpy states(&w.connection, &Connection::statusChanged);
        w.on_ScopeCaptureNow_clicked(); // Alt+S
        w.forceDownloadScope();         // Alt+W
        w.on_setAbs1_clicked();         // Alt+1
        QTest::qWait(300);
        QCOMPARE(states.count(), 0);
    }
};

TUNELO_GUI_TEST_MAIN(ControlsTest)
#include "tst_controls.moc"
