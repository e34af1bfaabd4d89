// The Testing page, the drive controls and the window's shortcuts, against a simulated drive served
// over TCP on 127.0.0.1.
#include "filedialoganswerer.h"
#include "guitest.h"
#include "modalanswerer.h"

#include "mwtestaccess.h"
#include "sim_bus.h"
#include "sim_faults.h"
#include "sim_node.h"
#include "sim_profiles.h"
#include "sim_scope.h"
#include "sim_tcp.h"
#include "threadsignalspy.h"
#include "ui_mw.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QErrorMessage>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// One simulated drive at address 1 whose scope captures at once, served on a free loopback port.
class SimDrive
{
public:
    explicit SimDrive(const char *profile = "pexa")
    {
        bus.addNode(1, *simFindProfile(profile));
        bus.withNode(1, [](SimNode &node) { node.engine<SimScope>()->setInstant(true); });
        std::string error;
        if (!gateway.start(0, &error))
            qFatal("simulated drive gateway: %s", error.c_str());
    }
    QString portName() const { return QStringLiteral("127.0.0.1:%1").arg(gateway.port()); }

    // Values the drive took at one address, in order.
    QList<int> writesTo(int address) const
    {
        QList<int> values;
        for (const SimWrite &w : bus.writes()) {
            if (w.address == address)
                values << w.value;
        }
        return values;
    }

    SimBus bus;

private:
    SimTcpGateway gateway{bus};
};

// What a row of the real-input table finds after its key press or click.
struct InputOutcome
{
    MW &window;
    SimDrive &drive;
    const FileDialogAnswerer &fileDialog;
};

using InputStep = std::function<void(MW &, SimDrive &)>;
using InputEffect = std::function<bool(const InputOutcome &)>;

} // namespace

Q_DECLARE_METATYPE(InputStep)
Q_DECLARE_METATYPE(InputEffect)

class ControlsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiTest::ScratchSettings> settings;

    // A window connected to the drive with the drive's values read, as a user starts: no edit is
    // pending, so the drive commands run without asking.
    static std::unique_ptr<MW> connectedWindow(const SimDrive &sim)
    {
        auto w = std::make_unique<MW>(nullptr, true);
        inside(w).connection.connectDevice(sim.portName(), 1);
        inside(w).connection.getParams();
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(inside(w).ui->setAbs1->isEnabled() && !inside(w).paramsChanged, 10000);
            QVERIFY(!inside(w).areParamsChanged());
        }();
        return w;
    }

    // Changes KVP and applies it; the drive never gets its write, so the write of the settings fails
    // and the error report ends the connection.
    static void applyWithKVPLost(MW &w, SimDrive &sim)
    {
        SimFault lost;
        lost.node = 1;
        lost.paramAddress = inside(w).guiParams.getParam("KVP").addr;
        sim.bus.addFault(lost);
        inside(w).ui->KVP->setValue(inside(w).ui->KVP->value() == 50 ? 60 : 50);
        inside(w).ui->apply_button->click();
    }

    // A connected window whose drive stands far beyond one motor revolution (4000 counts) from zero.
    static std::unique_ptr<MW> windowFarFromZero(SimDrive &sim)
    {
        auto w = connectedWindow(sim);
        inside(w).ui->FBR->setRange(0, 1000000);
        inside(w).ui->FBR->setValue(1000);
        sim.bus.withNode(1, [](SimNode &node) { node.registers().setValue(903, -12345678); });
        [&] { QTRY_COMPARE_WITH_TIMEOUT(int(inside(w).connection.positionFeedback), -12345678, 5000); }();
        return w;
    }

    // The targets that the jogs send: 1500 for the first pair of buttons, -2500 for the second.
    static void setJogTargets(MW &w)
    {
        inside(w).ui->stimulusTarget1->setValue(1500);
        inside(w).ui->stimulusTarget2->setValue(-2500);
    }

    // The page that holds the widget chosen in the page list; a widget outside the pages leaves it.
    static void selectPageOf(MW &w, QWidget *widget)
    {
        QStackedWidget *pages = inside(w).ui->pages;
        for (QWidget *page = widget; page->parentWidget(); page = page->parentWidget()) {
            if (page->parentWidget() == pages) {
                inside(w).ui->pageSelector->setCurrentRow(pages->indexOf(page));
                return;
            }
        }
    }

    // What the status bar says: its message and the labels it shows.
    static QString statusBarText(MW &w)
    {
        QStringList texts{w.statusBar()->currentMessage()};
        for (const QLabel *label : w.statusBar()->findChildren<QLabel *>()) {
            if (label->isVisibleTo(&w))
                texts << label->text();
        }
        return texts.join(QLatin1Char('\n'));
    }

    // A left click where the button takes it.
    static void clickButton(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, GuiTest::clickPoint(button));
    }

private slots:
    void init()
    {
        settings = std::make_unique<GuiTest::ScratchSettings>();
        MWTestAccess::positionResetAnswer = MWTestAccess::NoAnswer; // each test starts with no answer remembered
    }

    void jogs_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("value");
        QTest::newRow("absolute 1") << "setAbs1" << JBP_ABSOLUTE_SETPOINT << 1500;
        QTest::newRow("absolute 2") << "setAbs2" << JBP_ABSOLUTE_SETPOINT << -2500;
        QTest::newRow("increment 1") << "setInc1" << JBP_INCREMENTAL_SETPOINT << 1500;
        QTest::newRow("increment 2") << "setInc2" << JBP_INCREMENTAL_SETPOINT << -2500;
    }
    void jogs()
    {
        QFETCH(QString, button);
        QFETCH(int, address);
        QFETCH(int, value);

        SimDrive sim;
        auto w = connectedWindow(sim);
        setJogTargets(*w);
        w->findChild<QPushButton *>(button)->click();
        QTRY_COMPARE_WITH_TIMEOUT(sim.writesTo(address), QList<int>{value}, 5000);
        // The setpoint read back is shown raw.
        QTRY_VERIFY_WITH_TIMEOUT(inside(w).ui->setpointNow->text().startsWith("Setpoint now: "), 5000);

        inside(w).ui->setZero->click();
        QTRY_VERIFY_WITH_TIMEOUT(sim.writesTo(JBP_ABSOLUTE_SETPOINT).endsWith(0), 5000);
        QCOMPARE(w->statusBar()->currentMessage(), QString("Setting zero setpoint"));
    }

    // While the stimulus runs the jogs do nothing; the zero button stops it and sets zero.
    void stimulus()
    {
        SimDrive sim;
        auto w = connectedWindow(sim);
        inside(w).ui->stimulusTarget1->setValue(1000);
        inside(w).ui->stimulusEnabled->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(!sim.writesTo(JBP_BUFFER_PERIOD).isEmpty(), 5000); // the setpoint stream is set up
        QVERIFY(!inside(w).ui->setAbs1->isEnabled());
        QVERIFY(inside(w).ui->setZero->isEnabled());
        inside(w).on_setAbs1_clicked(); // as Alt+1 does
        inside(w).on_setInc2_clicked();
        QTest::qWait(500);
        QVERIFY(sim.writesTo(JBP_INCREMENTAL_SETPOINT).isEmpty());

        inside(w).ui->setZero->click();
        QVERIFY(!inside(w).ui->stimulusEnabled->isChecked());
        QVERIFY(inside(w).ui->setAbs1->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(sim.writesTo(JBP_ABSOLUTE_SETPOINT).contains(0), 5000);
        QVERIFY(sim.writesTo(JBP_DEVICE_COMMAND).contains(JB_DEVCMD_STOP_STREAM)); // the stream stopped first
    }

    void captureDelayLabel()
    {
        MW w(nullptr, true);
        inside(w).ui->TBT->setRange(-1000, 99); // the form's range; the catalogue shown at start limits it to 0
        inside(w).ui->ScopeSampleRate->setCurrentIndex(4); // 1250 Hz
        inside(w).ui->TBT->setValue(50);
        QCOMPARE(inside(w).ui->TBTDelaySecs->text(), QString("[TBT] Effective delay N/A"));
        const Ui_MW &ui = *inside(w).ui;
        for (QCheckBox *box : {ui.ScopeTorqRef, ui.ScopeVelMeas, ui.scopePWM2, ui.scopeFluxVoltage})
            box->setChecked(true);
        inside(w).on_TBT_valueChanged(inside(w).ui->TBT->value());
        QCOMPARE(inside(w).ui->TBTDelaySecs->text(), QString("[TBT] Effective delay -205 ms"));
        QCOMPARE(inside(w).getListOfEnabledUIScopeChans(),
                 QList<bool>({true, false, false, true, false, false, false, false, false, false, true, false, false,
                              false, false, true}));

        // The user's trigger choice presets the share; a programmatic index change does not.
        inside(w).on_ScopeTriggerChoice_activated(2);
        QCOMPARE(inside(w).ui->TBT->value(), 90);
        inside(w).ui->ScopeTriggerChoice->setCurrentIndex(0);
        QCOMPARE(inside(w).ui->TBT->value(), 90);
        inside(w).on_ScopeTriggerChoice_activated(0);
        QCOMPARE(inside(w).ui->TBT->value(), 0);
        QVERIFY(inside(w).ui->captureTriggerDelayGroup->isHidden());
    }

    // One click: the scope is set up and armed, the capture ends and is plotted once.
    void capture()
    {
        SimDrive sim;
        auto w = connectedWindow(sim);
        ThreadSignalSpy plots(&inside(w).connection, &Connection::plotReady);
        inside(w).ui->ScopeVelMeas->setChecked(true);
        inside(w).ui->ScopeSampleRate->setCurrentIndex(4);
        inside(w).ui->ScopeCaptureNow->click();
        QTRY_COMPARE_WITH_TIMEOUT(plots.count(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).ui->ScopeCaptureNow->text(), QString("Start capture"), 5000);
        QTest::qWait(500);
        QCOMPARE(plots.count(), 1);
        QVERIFY(!inside(w).lastCapture.isEmpty());
    }

    // Esc while work is queued: the box unchecks at once and the disable reaches the drive first.
    void escapeOvertakesQueuedWork()
    {
        SimDrive sim;
        auto w = connectedWindow(sim);
        inside(w).ui->soft_enable_checkbox->setChecked(true);
        inside(w).ui->stimulusEnabled->setChecked(true);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        for (int i = 1; i <= 100; ++i) {
            inside(w).connection.setpointRequest = i;
            inside(w).connection.command(Connection::TaskSetIncrementalSetpoint, true);
        }
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!inside(w).ui->soft_enable_checkbox->isChecked());
        QVERIFY(!inside(w).ui->stimulusEnabled->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(sim.writesTo(JBP_INCREMENTAL_SETPOINT).size(), 100, 20000);
        QVERIFY(!sim.writesTo(CONTROL_BITS1).isEmpty());
        qsizetype disableAt = -1;
        qsizetype lastSetpointAt = -1;
        const std::vector<SimWrite> writes = sim.bus.writes();
        for (qsizetype i = 0; i < qsizetype(writes.size()); ++i) {
            if (writes[i].address == CONTROL_BITS1 && disableAt < 0)
                disableAt = i;
            if (writes[i].address == JBP_INCREMENTAL_SETPOINT)
                lastSetpointAt = i;
        }
        QVERIFY(disableAt < lastSetpointAt);
    }

    // Esc and at once closing the window: the program goes, the drive is left disabled with its
    // stimulus stopped, and the disconnect's clearing write is the last thing it received.
    void escapeThenCloseDisablesTheDrive()
    {
        SimDrive sim;
        auto w = connectedWindow(sim);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTest::mouseClick(inside(w).ui->soft_enable_checkbox, Qt::LeftButton);
        inside(w).ui->stimulusEnabled->setChecked(true);
        QTRY_VERIFY_WITH_TIMEOUT(!sim.writesTo(JBP_BUFFER_PERIOD).isEmpty(), 5000); // streaming
        QCOMPARE(sim.writesTo(CONTROL_BITS1).value(0), int(JB_CONTROL_SOFT_ENABLE));
        SimFault slow; // the worker is still inside an exchange when the window closes
        slow.kind = SimFaultKind::Late;
        slow.node = 1;
        slow.times = -1;
        slow.delayMs = 200;
        sim.bus.addFault(slow);
        QTest::qWait(100);

        QTest::keyClick(w.get(), Qt::Key_Escape);
        ModalAnswerer noQuestion({ModalAnswerer::Escape});
        QVERIFY(w->close());
        w.reset();
        QCOMPARE(noQuestion.seen.size(), 0);
        QCOMPARE(sim.writesTo(CONTROL_BITS1), QList<int>({int(JB_CONTROL_SOFT_ENABLE), 0}));
        QCOMPARE(sim.writesTo(JBP_DEVICE_COMMAND), QList<int>{int(JB_DEVCMD_STOP_STREAM)});
        const std::vector<SimWrite> writes = sim.bus.writes();
        QCOMPARE(writes.back().address, JBP_CONNECT_CLEAR);
    }

    // Alt+R while disconnected does nothing; the other drive buttons report in the status bar.
    void clearFaultsOnlyWhenConnected()
    {
        MW w(nullptr, true);
        QVERIFY(!inside(w).ui->clear_faults->isEnabled());
        inside(w).on_clear_faults_clicked();
        QCOMPARE(w.statusBar()->currentMessage(), QString());

        SimDrive sim;
        auto connected = connectedWindow(sim);
        QTRY_VERIFY_WITH_TIMEOUT(inside(connected).ui->clear_faults->isEnabled(), 5000);
        connected->show();
        connected->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(connected.get()));
        QTest::keyClick(connected.get(), Qt::Key_R, Qt::AltModifier);
        QCOMPARE(connected->statusBar()->currentMessage(), QString("Device fault reset attempt done"));
    }

    // The settings count as saved only once the drive has stored them: also when a disconnect follows
    // the store at once (as the Disconnect prompt's "Save to drive now" does), not when the drive was
    // gone before the store. The status bar says so only then, and otherwise that nothing was saved.
    void storeMarksSavedOnlyOnSuccess_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("disconnectBefore");
        QTest::addColumn<bool>("disconnectAfter");
        QTest::addColumn<bool>("saved");
        QTest::newRow("stored") << false << false << false << true;
        QTest::newRow("store lost") << true << false << false << false;
        QTest::newRow("stored, then disconnected") << false << false << true << true;
        QTest::newRow("disconnected, then store") << false << true << false << false;
    }
    void storeMarksSavedOnlyOnSuccess()
    {
        QFETCH(bool, refused);
        QFETCH(bool, disconnectBefore);
        QFETCH(bool, disconnectAfter);
        QFETCH(bool, saved);
        SimDrive sim;
        auto w = connectedWindow(sim);
        if (disconnectBefore) {
            inside(w).connection.command(Connection::TaskDisconnect);
            QTRY_VERIFY(!inside(w).connection.isConnected());
        }
        if (refused) {
            SimFault lost;
            lost.node = 1;
            lost.paramAddress = 554;
            lost.times = -1;
            sim.bus.addFault(lost);
        }
        ThreadSignalSpy done(&inside(w).connection, &Connection::taskDone);
        inside(w).paramsSaved = false;
        inside(w).on_saveToFlash_clicked(); // the button itself is disabled without a drive
        if (disconnectAfter)
            inside(w).connection.command(Connection::TaskDisconnect);
        const int last = disconnectAfter ? Connection::TaskDisconnect : Connection::TaskSaveToFlash;
        QTRY_VERIFY_WITH_TIMEOUT(done.contains(QVariantList{last}), 5000);
        QCoreApplication::processEvents();
        QCOMPARE(inside(w).paramsSaved, saved);
        const QString said = saved ? QString("Active parameters on device saved on device's memory")
                                   : QString("Settings not saved to the drive");
        QCOMPARE(w->statusBar()->currentMessage(), said);
    }

    // "Save to drive" answered with "Apply settings" queues the write of the settings, its error check
    // and the store. A reply lost during the write ends the connection: the store never reaches the
    // drive, and connected again the window still asks about settings not stored.
    void noStoreAfterAFailedWrite()
    {
        SimDrive sim;
        auto w = connectedWindow(sim);
        ThreadSignalSpy done(&inside(w).connection, &Connection::taskDone);
        ThreadSignalSpy errors(&inside(w).connection, &Connection::error);
        inside(w).ui->KVP->setValue(inside(w).ui->KVP->value() == 50 ? 60 : 50);
        SimFault lost;
        lost.node = 1;
        lost.paramAddress = inside(w).guiParams.getParam("KVP").addr;
        sim.bus.addFault(lost);
        sim.bus.clearLog();

        ModalAnswerer answerer({"Apply settings"});
        inside(w).ui->saveToFlash->click();
        QCOMPARE(answerer.seen.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(done.contains(QVariantList{int(Connection::TaskDisconnect)}), 10000);
        QTest::qWait(300);
        QVERIFY(!sim.writesTo(JBP_DEVICE_COMMAND).contains(JB_DEVCMD_STORE));
        QVERIFY(!errors.isEmpty());
        QVERIFY(!inside(w).connection.isConnected());
        QCOMPARE(w->statusBar()->currentMessage(), QString("Settings not saved to the drive"));

        inside(w).connection.connectDevice(sim.portName(), 1);
        inside(w).connection.getParams();
        QTRY_VERIFY_WITH_TIMEOUT(inside(w).ui->setAbs1->isEnabled() && !inside(w).paramsChanged, 10000);
        ModalAnswerer closing({"Abort"});
        QVERIFY(!w->close());
        QCOMPARE(closing.seen.size(), 1);
        QVERIFY(closing.seen[0].text.startsWith("Some paramets have been changed since last Save to drive."));
    }

    // After a failed write of the settings and a reconnect, a store that reaches the drive counts, with
    // or without an Apply before it: the window shows what the drive read back holds, and no longer
    // asks about settings not stored.
    void storeAfterAReconnectCounts_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::newRow("Apply, then store") << true;
        QTest::newRow("store alone") << false;
    }
    void storeAfterAReconnectCounts()
    {
        QFETCH(bool, apply);
        SimDrive sim;
        auto w = connectedWindow(sim);
        ThreadSignalSpy done(&inside(w).connection, &Connection::taskDone);
        applyWithKVPLost(*w, sim);
        QTRY_VERIFY_WITH_TIMEOUT(done.contains(QVariantList{int(Connection::TaskDisconnect)}), 10000);

        inside(w).connection.connectDevice(sim.portName(), 1);
        inside(w).connection.getParams();
        QTRY_VERIFY_WITH_TIMEOUT(inside(w).ui->setAbs1->isEnabled() && !inside(w).paramsChanged, 10000);
        if (apply) {
            inside(w).ui->KVP->setValue(inside(w).ui->KVP->value() == 50 ? 60 : 50);
            inside(w).ui->apply_button->click();
        }
        done.clear();
        inside(w).ui->saveToFlash->click();
        QTRY_VERIFY_WITH_TIMEOUT(done.contains(QVariantList{int(Connection::TaskSaveToFlash)}), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(sim.writesTo(JBP_DEVICE_COMMAND).contains(JB_DEVCMD_STORE), 5000);
        QCoreApplication::processEvents();
        QVERIFY(inside(w).paramsSaved);
        ModalAnswerer closing({"Abort"});
        QVERIFY(w->close());
        QCOMPARE(closing.seen.size(), 0);
    }

    // The window may hear of a disconnect only after the user has clicked store on the connection
    // that followed it: the store, which the worker ran on the new connection, still counts.
    void storeClickedBeforeTheWindowHearsOfTheReconnect()
    {
        SimDrive sim;
        auto w = connectedWindow(sim);
        std::atomic<int> lastDone = -1;
        QObject::connect(
            &inside(w).connection, &Connection::taskDone, w.get(), [&](int task) { lastDone = task; },
            Qt::DirectConnection);
        // Waits for the worker without letting the window hear of anything.
        const auto workerDid = [&](Connection::Task task) {
            for (int i = 0; i < 1000 && lastDone != task; ++i)
                QThread::msleep(10);
            return lastDone == task;
        };
        applyWithKVPLost(*w, sim);
        QVERIFY(workerDid(Connection::TaskDisconnect));
        inside(w).connection.connectDevice(sim.portName(), 1);
        inside(w).connection.getParams();
        QVERIFY(workerDid(Connection::TaskGetParams));

        ModalAnswerer noQuestion({ModalAnswerer::Escape});
        inside(w).ui->saveToFlash->click();
        QTRY_VERIFY_WITH_TIMEOUT(sim.writesTo(JBP_DEVICE_COMMAND).contains(JB_DEVCMD_STORE), 5000);
        QTRY_VERIFY(inside(w).paramsSaved);
        QCOMPARE(w->statusBar()->currentMessage(), "Active parameters on device saved on device's memory");
        QCOMPARE(noQuestion.seen.size(), 0);
    }

    // A request lost during a read of all parameters cuts the read short: the entries from there on
    // keep the values of the read before, which are not the drive's. The status bar says so and names
    // the entry the read stopped at, a save to a file asks first, and a complete read ends both.
    void readCutShort_data()
    {
        QTest::addColumn<int>("entry"); // the writable entry whose request is lost, counted from 1
        QTest::newRow("entry 5") << 5;
        QTest::newRow("entry 30") << 30;
        QTest::newRow("entry 60") << 60;
    }
    void readCutShort()
    {
        QFETCH(int, entry);
        SimDrive sim("pexa-pro");
        auto w = connectedWindow(sim);
        const Connection::DeviceIdentity device = inside(w).connection.deviceIdentity();
        const QString model = Connection::deviceModelName(device.hwType, false);
        QList<SingleParam> writable;
        for (int i = 0; i < inside(w).guiParams.getParamCount(); ++i) {
            const SingleParam p = inside(w).guiParams.getParam(i);
            if (!p.readonly && p.supportedInDevice(model, device.capabilities))
                writable << p;
        }
        QVERIFY(writable.size() > entry);
        const SingleParam stop = writable.at(entry - 1);
        SimFault lost;
        lost.node = 1;
        lost.paramAddress = int(stop.addr);
        sim.bus.addFault(lost);
        ThreadSignalSpy done(&inside(w).connection, &Connection::taskDone);
        inside(w).connection.getParams();
        QTRY_VERIFY_WITH_TIMEOUT(done.contains(QVariantList{int(Connection::TaskDisconnect)}), 10000);
        QCoreApplication::processEvents();
        const QString cutShort =
            QStringLiteral("Values not all read from the drive: the read stopped at %1 (address %2)")
                .arg(stop.name)
                .arg(stop.addr);
        QVERIFY2(statusBarText(*w).contains(cutShort), qPrintable(statusBarText(*w)));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("cut.drc"));
        int fileQuestions = 0;
        inside(w).askFileName = [&](const MWTestAccess::FileQuestion &) {
            ++fileQuestions;
            return path;
        };
        {
            ModalAnswerer answerer({"Cancel"});
            inside(w).on_save_settings_to_file_clicked();
            QCOMPARE(answerer.seen.size(), 1);
            QVERIFY2(answerer.seen[0].text.contains(stop.name), qPrintable(answerer.seen[0].text));
            QCOMPARE(answerer.seen[0].defaultButton, QString("Cancel"));
            QCOMPARE(fileQuestions, 0);
        }
        {
            ModalAnswerer answerer({"Save"});
            inside(w).on_save_settings_to_file_clicked();
            QCOMPARE(answerer.seen.size(), 1);
            QCOMPARE(fileQuestions, 1);
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 5000);
        }

        done.clear();
        inside(w).connection.connectDevice(sim.portName(), 1);
        inside(w).connection.getParams();
        QTRY_VERIFY_WITH_TIMEOUT(done.contains(QVariantList{int(Connection::TaskGetParams)}), 10000);
        QCoreApplication::processEvents();
        QVERIFY(inside(w).connection.isConnected());
        QVERIFY2(!statusBarText(*w).contains(QStringLiteral("not all read")), qPrintable(statusBarText(*w)));
        QVERIFY(QFile::remove(path));
        ModalAnswerer none({"Cancel"});
        inside(w).on_save_settings_to_file_clicked();
        QCOMPARE(none.seen.size(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 5000);
    }

    // A value the drive refuses ends the connection: the report names the parameter (also as the
    // first error of the worker's life), and the status bar no longer says the settings were applied.
    // An override slot's write is one of the settings' writes: its address is named.
    void refusedApply_data()
    {
        QTest::addColumn<bool>("override");
        QTest::addColumn<QString>("named");
        QTest::newRow("table entry") << false
                                     << "* Parameter value too high<br>Occurred while accessing parameter: "
                                        "name=KVP";
        QTest::newRow("override slot") << true
                                       << "* Parameter value too high<br>Occurred while accessing "
                                          "parameter: name=undefined, addr=7000, GUI value=20";
    }
    void refusedApply()
    {
        QFETCH(bool, override);
        QFETCH(QString, named);
        SimDrive sim;
        auto w = connectedWindow(sim);
        const SingleParam kvp = inside(w).guiParams.getParam("KVP");
        if (override) {
            // A register beyond the catalogue that takes 0 to 10, overridden with 20.
            sim.bus.withNode(1, [](SimNode &n) { n.registers().define(7000, {0, 0, 10, false}); });
            w->findChild<QSpinBox *>("overrideAddr1")->setValue(7000);
            w->findChild<QSpinBox *>("overrideVal1")->setValue(20);
        } else {
            // The drive's limit drops below the window's value after the window has read it.
            sim.bus.withNode(1, [&](SimNode &n) {
                n.registers().define(uint16_t(kvp.addr), {int32_t(kvp.value), 0, 10, false});
            });
            inside(w).ui->KVP->setValue(kvp.value == 50 ? 60 : 50);
        }
        ThreadSignalSpy errors(&inside(w).connection, &Connection::error);
        inside(w).ui->apply_button->click();
        QCOMPARE(w->statusBar()->currentMessage(), QString("Parameters applied on the connected device"));
        QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 10000);
        const QString report = errors.first().first().toString();
        QVERIFY2(report.contains(named), qPrintable(report));
        QTRY_COMPARE(w->statusBar()->currentMessage(), QString("Parameters not applied: see the error message"));
    }

    // Store, homing, capture and restart ask about unapplied edits first: Abort cancels the command
    // and writes nothing, "Apply settings" writes the edit before the command runs. A restart then
    // asks about settings not stored in the drive, and Abort there keeps the drive running too.
    void promptsBeforeDriveCommands_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("task");
        QTest::addColumn<bool>("runs");

        const QString apply = QStringLiteral("Apply settings");
        const struct
        {
            const char *name;
            const char *button;
            Connection::Task task;
        } commands[] = {
            {"store", "saveToFlash", Connection::TaskSaveToFlash},
            {"homing", "start_homing", Connection::TaskStartHoming},
            {"capture", "ScopeCaptureNow", Connection::TaskStartCapture},
            {"restart", "restartDrive", Connection::TaskRestartDrive},
        };
        for (const auto &c : commands) {
            const bool restart = c.task == Connection::TaskRestartDrive;
            QTest::addRow("%s, Abort", c.name) << c.button << true << QStringList{"Abort"} << int(c.task) << false;
            // Apply leaves the settings unsaved: the restart asks about them next.
            QTest::addRow("%s, Apply", c.name)
                << c.button << true << (restart ? QStringList{apply, "Discard changes"} : QStringList{apply})
                << int(c.task) << true;
        }
        QTest::newRow("restart, unsaved, Abort")
            << "restartDrive" << false << QStringList{"Abort"} << int(Connection::TaskRestartDrive) << false;
    }
    void promptsBeforeDriveCommands()
    {
        QFETCH(QString, button);
        QFETCH(bool, edited);
        QFETCH(QStringList, answers);
        QFETCH(int, task);
        QFETCH(bool, runs);

        SimDrive sim;
        auto w = connectedWindow(sim);
        inside(w).ui->ScopeVelMeas->setChecked(true);
        const int kvp = inside(w).guiParams.getParam("KVP").addr;
        if (edited)
            inside(w).ui->KVP->setValue(inside(w).ui->KVP->value() == 50 ? 60 : 50);
        else
            inside(w).paramsSaved = false;
        sim.bus.clearLog();
        ThreadSignalSpy done(&inside(w).connection, &Connection::taskDone);
        const auto doneAt = [&](int t) { return done.indexOf(QVariantList{t}); };

        ModalAnswerer answerer(answers);
        w->findChild<QPushButton *>(button)->click();
        QCOMPARE(answerer.seen.size(), answers.size());
        QVERIFY(answerer.unanswered().isEmpty());
        if (runs) {
            QTRY_VERIFY_WITH_TIMEOUT(doneAt(task) >= 0, 10000);
            QVERIFY(doneAt(Connection::TaskSetParams) >= 0);
            QVERIFY(doneAt(Connection::TaskSetParams) < doneAt(task));
            QVERIFY(!sim.writesTo(kvp).isEmpty());
        } else {
            QTest::qWait(500);
            QCOMPARE(doneAt(task), -1);
            QCOMPARE(doneAt(Connection::TaskSetParams), -1);
            QVERIFY(sim.writesTo(kvp).isEmpty());
            QVERIFY(inside(w).connection.isConnected());
            QCOMPARE(inside(w).paramsSaved, edited);
        }
    }

    void restartNotice()
    {
        MW w(nullptr, true);
        w.show();
        emit inside(w).connection.deviceStatusBitsUpdated(0x8001, 0);
        QCoreApplication::processEvents();
        QVERIFY(inside(w).restartNoticeLabel->isVisible());
        emit inside(w).connection.deviceStatusBitsUpdated(0x0001, 0xFF);
        QCoreApplication::processEvents();
        QVERIFY(!inside(w).restartNoticeLabel->isVisible());
    }

    // The answer "Always reset" is remembered for the rest of the run, so the branches run in order.
    void positionResetQuestion()
    {
        SimDrive sim;
        auto w = connectedWindow(sim);
        inside(w).ui->FBR->setRange(0, 1000000);
        inside(w).ui->FBR->setValue(1000);
        const auto resets = [&] { return sim.writesTo(JBP_DEVICE_COMMAND).count(JB_DEVCMD_RESET_POSITION); };
        const auto feedback = [&](int position) {
            sim.bus.withNode(1, [&](SimNode &node) { node.registers().setValue(903, position); });
            QTRY_COMPARE_WITH_TIMEOUT(int(inside(w).connection.positionFeedback), position, 5000);
        };

        {
            ModalAnswerer none({});
            feedback(-100000);
            inside(w).deviceControlModeChanged(1); // velocity control: no question
            feedback(4000);
            inside(w).deviceControlModeChanged(0); // within one revolution
            QVERIFY(none.seen.isEmpty());
        }
        feedback(-12345678);
        {
            ModalAnswerer answer({"Don't reset"});
            inside(w).deviceControlModeChanged(0);
            QCOMPARE(answer.seen.size(), 1);
            QCOMPARE(answer.seen[0].text, QString("Drive control mode changed to position control "));
            QVERIFY(answer.seen[0].informativeText.startsWith("Current position is -1.23457e+07, "));
            QCOMPARE(answer.seen[0].buttons.size(), 4);
            QCOMPARE(answer.seen[0].defaultButton, QString("Reset"));
        }
        {
            ModalAnswerer answer({"Reset"});
            inside(w).deviceControlModeChanged(0);
            QTRY_COMPARE_WITH_TIMEOUT(resets(), 1, 5000);
        }
        {
            ModalAnswerer answer({"Always reset"});
            inside(w).deviceControlModeChanged(0);
            QTRY_COMPARE_WITH_TIMEOUT(resets(), 2, 5000);
        }
        {
            ModalAnswerer none({});
            inside(w).deviceControlModeChanged(2); // remembered: reset without a question, whatever the mode
            QTRY_COMPARE_WITH_TIMEOUT(resets(), 3, 5000);
            QVERIFY(none.seen.isEmpty());
        }
    }

    // "Never reset" is remembered for the rest of the run: no later question, also for another drive.
    void neverResetQuestion()
    {
        SimDrive sim;
        auto w = windowFarFromZero(sim);
        {
            ModalAnswerer answer({"Never reset"});
            inside(w).deviceControlModeChanged(0);
            QCOMPARE(answer.seen.size(), 1);
        }
        SimDrive other;
        auto second = connectedWindow(other);
        ModalAnswerer none({"Don't reset"}); // answers a question that should not come
        inside(w).deviceControlModeChanged(0);
        inside(second).deviceControlModeChanged(0);
        QTest::qWait(300);
        QVERIFY(none.seen.isEmpty());
        QVERIFY(!sim.writesTo(JBP_DEVICE_COMMAND).contains(JB_DEVCMD_RESET_POSITION));
        QVERIFY(!other.writesTo(JBP_DEVICE_COMMAND).contains(JB_DEVCMD_RESET_POSITION));
    }

    // Dismissing the question, by Escape or by the close button, answers "Don't reset" and remembers
    // nothing: the next change to position control asks again.
    void positionResetQuestionDismissed_data()
    {
        QTest::addColumn<QString>("dismissal");
        QTest::newRow("Escape") << ModalAnswerer::Escape;
        QTest::newRow("close button") << ModalAnswerer::CloseBox;
    }
    void positionResetQuestionDismissed()
    {
        QFETCH(QString, dismissal);
        SimDrive sim;
        auto w = windowFarFromZero(sim);

        ModalAnswerer answer({dismissal, QStringLiteral("Don't reset")});
        inside(w).deviceControlModeChanged(0);
        QCOMPARE(answer.seen.size(), 1);
        QCOMPARE(MWTestAccess::positionResetAnswer, int(MWTestAccess::NoAnswer));
        inside(w).deviceControlModeChanged(0);
        QCOMPARE(answer.seen.size(), 2);
        QTest::qWait(300);
        QVERIFY(!sim.writesTo(JBP_DEVICE_COMMAND).contains(JB_DEVCMD_RESET_POSITION));
    }

    void restartSuggestion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("restart") << "Restart drive now" << true;
        QTest::newRow("don't") << "Don't restart" << false;
    }
    void restartSuggestion()
    {
        QFETCH(QString, answer);
        QFETCH(bool, restarted);
        SimDrive sim;
        auto w = connectedWindow(sim);
        ModalAnswerer answerer({answer});
        emit inside(w).connection.suggestDeviceRestart();
        QTRY_COMPARE_WITH_TIMEOUT(answerer.seen.size(), 1, 5000);
        QCOMPARE(answerer.seen[0].defaultButton, QString("Restart drive now"));
        QTRY_COMPARE_WITH_TIMEOUT(sim.writesTo(JBP_DEVICE_COMMAND).contains(JB_DEVCMD_RESTART), restarted, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).connection.isConnected(), !restarted, 5000);
    }

    // Set and clear bit marks become "[X]" and "[ ]"; the drive's parameters follow the panels.
    void deviceStateReport()
    {
        MW w(nullptr, true);
        inside(w).ui->statusRegister->setText("&#9679;&nbsp;&nbsp;Enabled<br>&#9675;&nbsp;&nbsp;Homing");
        inside(w).ui->faultRegister->setText("&#9675;&nbsp;&nbsp;Overcurrent");
        inside(w).ui->physInputStatus->setText("<br>Inputs");
        inside(w).ui->readings1->setText("Voltage 48");
        inside(w).ui->readings2->setText("Temperature 30");
        inside(w).ui->copyDeviceStateToClipboard->click();
        const QString report = QApplication::clipboard()->text();
        QVERIFY2(report.startsWith("[X]  Enabled\n[ ]  Homing\n\n[ ]  Overcurrent\nInputs\n\nVoltage 48\n\n"
                                   "Temperature 30Parameters"),
                 qPrintable(report));
        QCOMPARE(w.statusBar()->currentMessage(), QString("Status info copied to clipboard"));
    }

    // The drive functions report through the worker's log and hold the window busy meanwhile.
    void driveFunctions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("measurement") << "measureRLbutton"
                                     << "Measuring motor resistance and inductance";
        QTest::newRow("autodetection") << "AutodetectCommSensor"
                                       << "Detecting commutation sensor properties";
    }
    void driveFunctions()
    {
        QFETCH(QString, button);
        QFETCH(QString, firstLine);
        SimDrive sim("pexa-pro");
        auto w = connectedWindow(sim);
        inside(w).connection.setSleeper([](int) {});
        ThreadSignalSpy lines(&inside(w).connection, &Connection::logMessage);
        ThreadSignalSpy busy(&inside(w).connection, &Connection::busy);
        inside(w).ui->stimulusEnabled->setChecked(true);
        w->findChild<QPushButton *>(button)->click();
        QCOMPARE(inside(w).ui->stimulusEnabled->isChecked(), button == "AutodetectCommSensor"); // measuring stops it
        QTRY_VERIFY_WITH_TIMEOUT(busy.size() >= 2, 20000);
        QCOMPARE(lines.value(0).value(0).toString(), firstLine);
        QCOMPARE(busy.first(), QVariantList({true, false}));
        QCOMPARE(busy.last().value(0).toBool(), false);
    }

    // Each shortcut pressed and each control clicked as a person does it, on a window connected to a
    // drive: a key or click that reaches no action, or another action, fails its row. The row names
    // the first task the worker runs after the input (none: TaskNone), the status bar's text and
    // what else the input must have done.
    void realInput_data()
    {
        QTest::addColumn<QString>("keys");    // the key sequence pressed; empty for a click
        QTest::addColumn<QString>("control"); // the button clicked; empty for a key press
        QTest::addColumn<int>("task");
        QTest::addColumn<QString>("status");
        QTest::addColumn<InputEffect>("effect");
        QTest::addColumn<InputStep>("prepare"); // settings the input needs, made before it

        const auto press = [](const char *keys, Connection::Task task, const char *status, InputEffect effect,
                              InputStep prepare = {}) {
            QTest::newRow(keys) << QString::fromLatin1(keys) << QString() << int(task) << QString::fromLatin1(status)
                                << effect << prepare;
        };
        const auto click = [](const char *name, const char *control, Connection::Task task, const char *status,
                              InputEffect effect, InputStep prepare = {}) {
            QTest::newRow(name) << QString() << QString::fromLatin1(control) << int(task) << QString::fromLatin1(status)
                                << effect << prepare;
        };
        const InputEffect taskOnly = [](const InputOutcome &) { return true; };
        const auto driveTook = [](int address, QList<int> values) -> InputEffect {
            return [=](const InputOutcome &o) { return o.drive.writesTo(address) == values; };
        };
        const auto fileDialog = [](const QString &caption) -> InputEffect {
            return [=](const InputOutcome &o) { return o.fileDialog.answered && o.fileDialog.caption == caption; };
        };
        const char *applied = "Parameters applied on the connected device";
        using C = Connection;

        press("Ctrl+P", C::TaskNone, "",
              [](const InputOutcome &o) { return inside(o.window).overrideParamsDialog->isVisible(); });
        press("Alt+A", C::TaskSetParams, applied, taskOnly);
        press("Alt+1", C::TaskSetAbsoluteSetpoint, "", driveTook(JBP_ABSOLUTE_SETPOINT, {1500}));
        press("Alt+2", C::TaskSetAbsoluteSetpoint, "", driveTook(JBP_ABSOLUTE_SETPOINT, {-2500}));
        press("Alt+3", C::TaskSetIncrementalSetpoint, "", driveTook(JBP_INCREMENTAL_SETPOINT, {1500}));
        press("Alt+4", C::TaskSetIncrementalSetpoint, "", driveTook(JBP_INCREMENTAL_SETPOINT, {-2500}));
        press("Alt+0", C::TaskSetAbsoluteSetpoint, "Setting zero setpoint", driveTook(JBP_ABSOLUTE_SETPOINT, {0}));
        press(
            "Alt+S", C::TaskStartCapture, "",
            [](const InputOutcome &o) { return !inside(o.window).lastCapture.isEmpty(); },
            [](MW &w, SimDrive &) { inside(w).ui->ScopeVelMeas->setChecked(true); });
        press("Alt+W", C::TaskDownloadCapture, "", taskOnly);
        press("Ctrl+S", C::TaskNone, "", fileDialog("Save settings to file"));
        press("Ctrl+O", C::TaskNone, "", fileDialog("Open settings file"));

        click("software enable", "soft_enable_checkbox", C::TaskSetDriveEnable, "Device software enable set",
              driveTook(CONTROL_BITS1, {JB_CONTROL_SOFT_ENABLE}));
        // A drive of this protocol version takes the force enable in a register of its own.
        click("force enable", "ignore_phys_disable_checkbox", C::TaskSetDriveEnable,
              "Device force enable command performed", driveTook(JBP_INPUT_CONTROL_BITS, {1}));
        click("Abort homing", "abort_homing", C::TaskAbortHoming, "Abort homing command performed",
              driveTook(JBP_HOMING_CONTROL, {0}), [](MW &w, SimDrive &) {
                  // Homing in position control: the homing settings show.
                  inside(w).ui->CM->setCurrentIndex(0);
                  inside(w).ui->HME->setCurrentIndex(1);
              });
        click(
            "offset nulling", "calibrateCAOoffset", C::TaskNone, "",
            [](const InputOutcome &o) {
                // The offset the worker derives from those setpoints, well away from the 0 shown before.
                const double nulled = inside(o.window).connection.getAutozeroedCAOValueInPercents();
                return qAbs(nulled) > 1 && qAbs(inside(o.window).ui->CAO->value() - nulled) < 0.01;
            },
            [](MW &w, SimDrive &sim) {
                inside(w).ui->CRI->setCurrentIndex(4); // the analog setpoint input, whose offset shows
                ThreadSignalSpy polled(&inside(w).connection, &Connection::setpointChanged);
                sim.bus.withNode(1, [](SimNode &node) { node.registers().setValue(JBP_ABSOLUTE_SETPOINT, -1638); });
                // The nulling averages the setpoints of the worker's last eight polls.
                QTRY_VERIFY_WITH_TIMEOUT(polled.count(QVariantList{-1638.0}) >= 8, 10000);
            });
        click(
            "Apply with a sanity warning", "apply_button", C::TaskSetParams, applied,
            [](const InputOutcome &o) {
                QErrorMessage *dialog = inside(o.window).errorDialog;
                auto *text = dialog->findChild<QTextEdit *>();
                return dialog->isVisible() && text
                       && text->toPlainText().startsWith("Parameter sanity check warnings:");
            },
            [](MW &w, SimDrive &) {
                // Homing in velocity control warns.
                inside(w).ui->HME->setCurrentIndex(1);
                inside(w).ui->CM->setCurrentIndex(1);
                selectPageOf(w, inside(w).ui->HME); // a settings page, where Apply shows
            });
    }
    void realInput()
    {
        QFETCH(QString, keys);
        QFETCH(QString, control);
        QFETCH(int, task);
        QFETCH(QString, status);
        QFETCH(InputEffect, effect);
        QFETCH(InputStep, prepare);

        SimDrive sim;
        auto w = connectedWindow(sim);
        setJogTargets(*w);
        if (prepare)
            prepare(*w, sim);
        auto *button = control.isEmpty() ? nullptr : w->findChild<QAbstractButton *>(control);
        if (button) {
            selectPageOf(*w, button);
            QVERIFY(button->isEnabled());
        }
        GuiTest::bringIntoView(button ? static_cast<QWidget *>(button) : w.get());
        if (QTest::currentTestFailed())
            return;

        sim.bus.clearLog();
        w->statusBar()->clearMessage();
        ThreadSignalSpy done(&inside(w).connection, &Connection::taskDone);
        // The tasks the input queued, without the worker's own status polls and their error checks.
        const auto queued = [&done] {
            QList<int> tasks;
            for (const QVariantList &signal : done) {
                const int task = signal.first().toInt();
                if (task != Connection::TaskUpdateStatus && task != Connection::TaskCheckErrors)
                    tasks << task;
            }
            return tasks;
        };
        ModalAnswerer noQuestion({ModalAnswerer::Escape}); // none of these inputs asks anything
        FileDialogAnswerer fileDialog{QString()};          // a file dialog is cancelled
        if (button)
            clickButton(button);
        else
            QTest::keySequence(w.get(), QKeySequence(keys));

        QCOMPARE(w->statusBar()->currentMessage(), status);
        QTRY_VERIFY_WITH_TIMEOUT(effect({*w, sim, fileDialog}), 5000);
        if (task == Connection::TaskNone) {
            QTest::qWait(300);
            QCOMPARE(queued(), QList<int>());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!queued().isEmpty(), 5000);
            QCOMPARE(queued().first(), task);
        }
        QVERIFY(noQuestion.seen.isEmpty());
    }

    void captureAndJogsWhileDisconnected()
    {
        MW w(nullptr, true);
        ThreadSignalSpy states(&inside(w).connection, &Connection::statusChanged);
        inside(w).on_ScopeCaptureNow_clicked(); // Alt+S
        inside(w).forceDownloadScope();         // Alt+W
        inside(w).on_setAbs1_clicked();         // Alt+1
        QTest::qWait(300);
        QCOMPARE(states.count(), 0);
    }
};

TUNELO_GUI_TEST_MAIN(ControlsTest)
#include "tst_controls.moc"
