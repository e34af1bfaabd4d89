// The Connect page: the interface list as the window shows it, and connecting through the window to
// simulated drives served over TCP on 127.0.0.1.
#include "../lib/loopbackpeer.h"
#include "guitest.h"
#include "nodedialoganswerer.h"

#include "mwtestaccess.h"
#include "sim_bus.h"
#include "sim_profiles.h"
#include "sim_tcp.h"
#include "ui_firmwareUpgradeDlg.h"
#include "ui_mw.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QErrorMessage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace {

// A simulated bus with the given nodes (address, profile), served on a free loopback port.
class SimDrive
{
public:
    // Adds the nodes, then opens the gateway, so a search finds the full set from its first
    // request. Each profile name must be one that simFindProfile knows, because its result is
    // dereferenced at once.
    SimDrive(std::initializer_list<std::pair<int, const char *>> nodes)
    {
        for (const auto &[address, profile] : nodes)
            bus.addNode(uint8_t(address), *simFindProfile(profile));
        std::string error;
        // Port 0 lets the system pick a free port, so port() is only useful after this call. A
        // failure ends the whole test run, since no test here could go on without its drive.
        if (!gateway.start(0, &error))
            qFatal("simulated drive gateway: %s", error.c_str());
    }
    int port() const { return gateway.port(); }
    void dropConnection(int node)
    {
        SimFault fault;
        fault.kind = SimFaultKind::Drop;
        fault.node = node;
        fault.times = -1;
        bus.addFault(fault);
    }

private:
    // Declared before gateway, which is built from it: members are constructed in this order and
    // destroyed in reverse, so the bus exists for as long as the gateway does.
    SimBus bus;
    SimTcpGateway gateway{bus};
};

const QString kalderAt3 = QStringLiteral("Brenvik Devices KALDER at bus address 3");
const QString pexaAt7 = QStringLiteral("Brenvik Devices PEXA at bus address 7");

} // namespace

// Each test builds its own window and its own drives as locals. The checks reach the window's
// controls, its worker connection and its remembered state through inside(w), and wait with the
// QTRY macros, which run the event loop so that results from the worker can arrive.
class ConnectPageTest : public QObject
{
    Q_OBJECT

private:
    // A member rather than a local of init(), so that it stays in place for the whole test body.
    // The windows are locals of the tests and are gone before the next init() replaces it.
    std::unique_ptr<GuiTest::ScratchSettings> settings;

    // A developer-mode window (no start-up notice) whose interface list holds only the gateway,
    // pointed at port.
    static std::unique_ptr<MW> windowOnGateway(int port)
    {
        auto w = std::make_unique<MW>(nullptr, true);
        // Set before the list is filled, so the adapters and ports of the machine running the test
        // don't appear in it.
        inside(w).detectInterfaces = [] { return DetectedInterfaces{}; };
        inside(w).populateConnectionPortList(false);
        inside(w).ui->TCPIP->setText("127.0.0.1");
        inside(w).ui->TCPport->setValue(port);
        return w;
    }

    // Presses Connect; true once the answerer has answered the node dialog.
    static bool scanAndAnswer(MW &w, NodeDialogAnswerer &answerer)
    {
        inside(w).ui->connect_button->click();
        // The caption changes within the click itself. If it didn't, no search has started, and
        // returning here saves waiting 15 seconds for a dialog that won't come.
        if (inside(w).ui->connect_button->text() != "Searching devices...")
            return false;
        // Waiting runs the event loop, which lets the node dialog open and the answerer act. The
        // answerer must therefore exist before this function is called.
        return QTest::qWaitFor([&] { return answerer.seen.has_value(); }, 15000);
    }

    // The window's shortcut of those keys, as when it is pressed while the window is active (a worker
    // error raising the error dialog would take the keys away from the window).
    static void pressShortcut(MW &w, const char *keys)
    {
        for (QShortcut *shortcut : w.findChildren<QShortcut *>()) {
            if (shortcut->key() == QKeySequence(QString::fromLatin1(keys))) {
                // Emitting the signal goes past Qt's own focus and enabled checks, so whatever is
                // connected to it has to decide by itself whether the command applies in the
                // present state.
                emit shortcut->activated();
                return;
            }
        }
        // QFAIL marks the test as failed but returns only from this helper; the calling test runs
        // on. The keys serve as the failure message.
        QFAIL(keys);
    }

    // Both sides of every control that follows the connection.
    static void verifyControls(MW &w, bool connected)
    {
        Ui_MW &ui = *inside(w).ui;
        const QList<QWidget *> needDrive = {
            ui.driveControlsGroup, ui.disconnect_button, ui.applyGroup, ui.start_homing, ui.abort_homing,
            ui.ScopeCaptureNow,    ui.setAbs1,           ui.setAbs2,    ui.setInc1,      ui.setInc2,
            ui.clear_faults_2,     ui.measureRLbutton};
        // isEnabled() is also false when a parent is disabled, so a control counts as off whether
        // it or its group was switched off. The first mismatch leaves the helper and names the
        // widget.
        for (QWidget *widget : needDrive)
            QVERIFY2(widget->isEnabled() == connected, qPrintable(widget->objectName()));
        QCOMPARE(ui.connect_button->isEnabled(), !connected);
        QCOMPARE(ui.communicationInterface->isEnabled(), !connected);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the settings stored by the one before.
    void init() { settings = std::make_unique<GuiTest::ScratchSettings>(); }

    // The version is the hardware type with its last decimal digit cut off toward zero: 129 gives
    // 120 rather than 130, and -15 gives -10, where rounding down would give -20.
    void deviceVersion_data()
    {
        QTest::addColumn<int>("hwType");
        QTest::addColumn<QString>("version");
        QTest::newRow("125") << 125 << "120";
        QTest::newRow("129") << 129 << "120";
        QTest::newRow("7") << 7 << "0";
        QTest::newRow("0") << 0 << "0";
        QTest::newRow("-15") << -15 << "-10";
        QTest::newRow("-129") << -129 << "-120";
    }
    void deviceVersion()
    {
        QFETCH(int, hwType);
        MW w(nullptr, true);
        QTEST(inside(w).giveDeviceVersion(hwType), "version");
    }

    // The expected index counts the list built below: 0 and 1 are the two adapters, 2 and 3 the
    // two serial ports, 4 the gateway. A stored text that matches no item falls back to the
    // recognised adapter at 1.
    void interfaceListInTheWindow_data()
    {
        QTest::addColumn<QString>("storedDefault");
        QTest::addColumn<int>("current");
        QTest::newRow("first start: the recognised adapter") << "none" << 1;
        QTest::newRow("stored gateway") << "TCP/IP" << 4;
        QTest::newRow("stored text of two items: the later") << "Generic serial port (COM1)" << 3;
        QTest::newRow("stored interface gone") << "Jarnbus serial port (COM9)" << 1;
    }
    void interfaceListInTheWindow()
    {
        QFETCH(QString, storedDefault);
        QFETCH(int, current);
        // Written before the list is filled, which is when the stored default has to be found.
        QSettings("Brenvik Devices", "Tunelo").setValue("DefaultCommunicationDevice", storedDefault);
        MW w(nullptr, true);
        DetectedInterfaces detected;
        // The recognised adapter comes second on purpose: a window that simply took the first item
        // would show index 0 and fail.
        detected.adapters = {{false, "FTDI0", "Unknown FTDI device (FT232R)"},
                             {true, "FTDI1", "Jarnbus USB (JBV2USB)"}};
        // Two equal ports give two items with the same text, so looking up the stored text has to
        // choose between index 2 and index 3.
        detected.serialPorts = {{"COM1", "COM1", {}, {}, 0, 0}, {"COM1", "COM1", {}, {}, 0, 0}};
        // Captured by reference, so the adapter added to detected further down shows up in the
        // next detection without setting this again.
        inside(w).detectInterfaces = [&detected] { return detected; };
        inside(w).populateConnectionPortList(true);

        QCOMPARE(inside(w).ui->communicationInterface->count(), 5);
        // The device list runs parallel to the combo box: the same row number must give the
        // matching device in both, or Connect would open another interface than the one shown.
        QCOMPARE(inside(w).commDevices.size(), 5);
        QCOMPARE(inside(w).commDevices.at(1), (CommDevice{"FTDI1", CommDevice::CommDeviceBusAdapter}));
        QCOMPARE(inside(w).ui->communicationInterface->currentIndex(), current);
        // The window is never shown here, so isVisible() would be false in every case. isHidden()
        // tells whether the address fields themselves were hidden.
        QCOMPARE(inside(w).ui->TCPconn->isHidden(), current != 4);

        // The user's choice survives a refresh that finds one more adapter in front of it.
        inside(w).ui->communicationInterface->setCurrentIndex(1);
        // The new adapter pushes FTDI1 from row 1 to row 2. Index 2 after the refresh shows that
        // the selection followed the device; a kept row number would now point to FTDI0.
        detected.adapters.prepend({false, "FTDI2", "Unknown FTDI device (FT230X)"});
        inside(w).ui->refreshCommPortList->click();
        QCOMPARE(inside(w).ui->communicationInterface->count(), 6);
        QCOMPARE(inside(w).ui->communicationInterface->currentIndex(), 2);
        QCOMPARE(inside(w).commDevices.at(2).name, QString("FTDI1"));
        QVERIFY(inside(w).ui->TCPconn->isHidden());
        QCOMPARE(inside(w).ui->statusBar->currentMessage(), QString("Communication interface list updated"));
        inside(w).ui->communicationInterface->setCurrentText("TCP/IP");
        QVERIFY(!inside(w).ui->TCPconn->isHidden());
    }

    // No event loop runs between the click state and the check, so the flag has to change within
    // setChecked() itself, in both directions.
    void loopScanSwitch()
    {
        MW w(nullptr, true);
        inside(w).ui->loopConnectAttempt->setChecked(true);
        QVERIFY(inside(w).connection.loopBusScan);
        inside(w).ui->loopConnectAttempt->setChecked(false);
        QVERIFY(!inside(w).connection.loopBusScan);
    }

    // Connect lists the nodes, the choice connects, Disconnect returns; the next dialog preselects
    // the node chosen last.
    void connectChooseAndDisconnect()
    {
        SimDrive drive({{3, "kalder"}, {7, "pexa"}});
        auto w = windowOnGateway(drive.port());
        w->show();
        verifyControls(*w, false);

        // Alt+D without a drive does nothing.
        pressShortcut(*w, "Alt+D");
        // An empty message shows that the shortcut stopped before reporting "Device disconnected".
        QCOMPARE(inside(w).ui->statusBar->currentMessage(), QString());

        int driveReads = 0;
        // Serves as the context of the connection below: a signal emitted by the worker is
        // delivered in this thread, so the counter needs no lock. Being declared after driveReads,
        // it is destroyed first, which ends the connection before the counter goes.
        QObject receiver;
        // Only reads from the drive count: loadedFromFile false adds 1, true adds 0.
        connect(&inside(w).connection, &Connection::parametersRetreived, &receiver,
                [&driveReads](const Parameters &, bool loadedFromFile) { driveReads += !loadedFromFile; });

        // Row 1 is the second node, address 7. Choosing a row other than the preselected row 0
        // shows that the user's choice is what gets connected.
        NodeDialogAnswerer answerer(NodeDialogAnswerer::choose(1));
        // Switched on beforehand so that the check after the shortcut can see Connect switch it
        // off.
        inside(w).ui->stimulusEnabled->setChecked(true);
        pressShortcut(*w, "Alt+O"); // the shortcut of Connect
        QVERIFY(!inside(w).ui->stimulusEnabled->isChecked());
        QCOMPARE(inside(w).ui->connect_button->text(), QString("Searching devices..."));
        QTRY_VERIFY_WITH_TIMEOUT(answerer.seen, 15000);
        QCOMPARE(answerer.seen->title, QString("Connect device"));
        QCOMPARE(answerer.seen->items, (QStringList{kalderAt3, pexaAt7}));
        QCOMPARE(answerer.seen->currentRow, 0); // nothing chosen yet since the start
        QCOMPARE(answerer.seen->selected, QStringList{kalderAt3});

        QTRY_COMPARE_WITH_TIMEOUT(inside(w).connectionStatusLabel->text(), QString("Connected"), 10000);
        QCOMPARE(inside(w).ui->connect_button->text(), QString("Connect to drive"));
        QCOMPARE(inside(w).lastNodeAddress, 7);
        QTRY_COMPARE_WITH_TIMEOUT(driveReads, 1, 10000);
        // Filling the controls with the drive's values must not count as an edit by the user.
        QVERIFY(!inside(w).paramsChanged);
        verifyControls(*w, true);
        QCOMPARE(inside(w).ui->ScopeSampleRate->itemText(inside(w).ui->ScopeSampleRate->count() - 1),
                 QString("20000 Hz"));
        // These widgets may sit on a page or dialog that isn't open, so the test asks for
        // isHidden() instead of isVisible(). The casts give the list one common element type.
        for (QWidget *offered : {static_cast<QWidget *>(inside(w).ui->restartToDFUMode),
                                 static_cast<QWidget *>(inside(w).ui->measureRLbutton),
                                 static_cast<QWidget *>(inside(w).firmwareUpgradeUi->resetToFactoryState)})
            QVERIFY2(!offered->isHidden(), qPrintable(offered->objectName()));

        // Connected: Alt+O starts nothing, and the interface list stays as it is.
        inside(w).detectInterfaces = [] { return DetectedInterfaces{{{true, "FTDI0", "Jarnbus USB (JBV2USB)"}}, {}}; };
        pressShortcut(*w, "Alt+O");
        QCOMPARE(inside(w).ui->connect_button->text(), QString("Connect to drive"));
        inside(w).ui->refreshCommPortList->click();
        // A rebuilt list would hold the new adapter and the gateway, two items. One item shows
        // that the refresh left the list alone, although it still reports an update.
        QCOMPARE(inside(w).ui->communicationInterface->count(), 1);
        QCOMPARE(inside(w).commDevices.size(), 1);
        QCOMPARE(inside(w).ui->statusBar->currentMessage(), QString("Communication interface list updated"));

        // Texts put in by hand, so that finding the labels empty after the disconnect proves they
        // were cleared, whatever the simulated drive had reported.
        inside(w).ui->HWMODEL->setText("PEXA");
        inside(w).ui->FWVER->setText("1104");
        inside(w).ui->stimulusEnabled->setChecked(true);
        pressShortcut(*w, "Alt+D");
        QCOMPARE(inside(w).ui->statusBar->currentMessage(), QString("Device disconnected"));
        QVERIFY(!inside(w).ui->stimulusEnabled->isChecked());
        // The status bar message comes with the shortcut, but this label follows the worker, so it
        // has to be waited for.
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).connectionStatusLabel->text(), QString("Disconnected"), 10000);
        verifyControls(*w, false);
        const Ui_MW &ui = *inside(w).ui;
        for (QLabel *info : {ui.HWMODEL, ui.HWVER, ui.HWSERIAL, ui.BKFWVER, ui.FWVER, ui.BUILDREVISION})
            QVERIFY2(info->text().isEmpty(), qPrintable(info->objectName()));
        // The last drive's functions stay offered, inaccessible until the next connection.
        QVERIFY(!inside(w).ui->restartToDFUMode->isHidden());
        QVERIFY(!inside(w).ui->restartToDFUMode->isEnabled());

        // The next dialog preselects node 7; cancelling connects nothing.
        NodeDialogAnswerer cancelling(NodeDialogAnswerer::cancel);
        QVERIFY(scanAndAnswer(*w, cancelling));
        QCOMPARE(cancelling.seen->currentRow, 1);
        QCOMPARE(cancelling.seen->selected, QStringList{pexaAt7});
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).connectionStatusLabel->text(), QString("Search complete"), 10000);
        // Leaves time for an unwanted connection to start before the next two checks rule it out.
        QTest::qWait(300);
        QVERIFY(!inside(w).connection.isConnected());
        QCOMPARE(inside(w).connectionStatusLabel->text(), QString("Search complete"));
    }

    // With the node chosen last gone, no row is preselected and Open without a choice connects
    // nothing; the connect uses the interface as it is when the node is chosen.
    void chosenNodeGoneAndInterfaceChangedDuringChoice()
    {
        SimDrive first({{7, "pexa"}});
        SimDrive onlyKalder({{3, "kalder"}});
        SimDrive secondGateway({{7, "pexa-pro"}});
        auto w = windowOnGateway(first.port());
        // Stands in for an earlier connection to node 7, which the next search won't find.
        inside(w).lastNodeAddress = 7;

        inside(w).ui->TCPport->setValue(onlyKalder.port());
        NodeDialogAnswerer openWithoutChoice(NodeDialogAnswerer::open);
        QVERIFY(scanAndAnswer(*w, openWithoutChoice));
        QCOMPARE(openWithoutChoice.seen->items, QStringList{kalderAt3});
        QCOMPARE(openWithoutChoice.seen->selected, QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).connectionStatusLabel->text(), QString("Search complete"), 10000);
        QTest::qWait(300);
        QVERIFY(!inside(w).connection.isConnected());
        // Opening without a choice must not overwrite the remembered address; only choosing a node
        // may.
        QCOMPARE(inside(w).lastNodeAddress, 7);

        // The scan runs on one gateway; the user switches to another before choosing.
        NodeDialogAnswerer switching([&](QListWidget *nodes, QDialogButtonBox *buttons) {
            // Runs while the dialog is open, after the scan has finished on the first gateway and
            // before the node is opened.
            inside(w).ui->TCPport->setValue(secondGateway.port());
            NodeDialogAnswerer::choose(0)(nodes, buttons);
        });
        inside(w).ui->TCPport->setValue(first.port());
        QVERIFY(scanAndAnswer(*w, switching));
        QCOMPARE(switching.seen->items, QStringList{"Brenvik Devices PEXA at bus address 7"});
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).connectionStatusLabel->text(), QString("Connected"), 10000);
        QCOMPARE(inside(w).lastNodeAddress, 7);
        // Both gateways have a node at address 7, and the dialog listed the first one's. Only the
        // hardware type tells that the connection went to the second gateway.
        QCOMPARE(inside(w).connection.deviceIdentity().hwType, 11001);
    }

    // The counterpart of the checks made with the pexa drive: the highest scope rate offered is
    // 17500 Hz instead of 20000 Hz, and the three optional functions are hidden.
    void kalderScopeRateAndCapabilities()
    {
        SimDrive drive({{3, "kalder"}});
        auto w = windowOnGateway(drive.port());
        NodeDialogAnswerer answerer(NodeDialogAnswerer::choose(0));
        QVERIFY(scanAndAnswer(*w, answerer));
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).connectionStatusLabel->text(), QString("Connected"), 10000);
        QCOMPARE(inside(w).ui->ScopeSampleRate->itemText(inside(w).ui->ScopeSampleRate->count() - 1),
                 QString("17500 Hz"));
        QVERIFY(inside(w).ui->restartToDFUMode->isHidden());
        QVERIFY(inside(w).ui->measureRLbutton->isHidden());
        QVERIFY(inside(w).firmwareUpgradeUi->resetToFactoryState->isHidden());
    }

    void droppedLinkEndsTheConnection()
    {
        SimDrive drive({{7, "pexa"}});
        auto w = windowOnGateway(drive.port());
        NodeDialogAnswerer answerer(NodeDialogAnswerer::choose(0));
        QVERIFY(scanAndAnswer(*w, answerer));
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).connectionStatusLabel->text(), QString("Connected"), 10000);
        inside(w).ui->HWMODEL->setText("PEXA");
        // Shown by hand, like the model text above, so that both checks at the end see a change
        // made by the lost link.
        inside(w).restartNoticeLabel->show();

        // The test sends no command after this; the window's own traffic with the drive has to run
        // into the fault and end the connection.
        drive.dropConnection(7);
        QTRY_VERIFY_WITH_TIMEOUT(!inside(w).connection.isConnected(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).connectionStatusLabel->text(), QString("Disconnected"), 10000);
        verifyControls(*w, false);
        QVERIFY(inside(w).ui->HWMODEL->text().isEmpty());
        QVERIFY(inside(w).restartNoticeLabel->isHidden());
    }

    void nothingListening()
    {
        auto w = windowOnGateway(GuiTest::unusedPort());
        w->show();
        // No dialog is expected. The answerer is there to record one that comes anyway and to
        // close it, so it can't block the test.
        NodeDialogAnswerer answerer(NodeDialogAnswerer::cancel);
        inside(w).ui->connect_button->click();
        QCOMPARE(inside(w).ui->connect_button->text(), QString("Searching devices..."));
        QTRY_COMPARE_WITH_TIMEOUT(inside(w).connectionStatusLabel->text(), QString("Connect failed"), 10000);
        QCOMPARE(inside(w).ui->connect_button->text(), QString("Connect to drive"));
        QTRY_VERIFY(inside(w).errorDialog->isVisible());
        QTest::qWait(300);
        QVERIFY(!answerer.seen);
        verifyControls(*w, false);
    }

    // The rows vary the pace: 10 bytes each millisecond make 10 kB/s, while 1 byte each 20 ms is
    // only about 50 bytes per second but keeps arriving before a read gives up.
    void closingWhileGatewayChatters_data()
    {
        QTest::addColumn<int>("burst");      // random bytes the gateway sends at a time
        QTest::addColumn<int>("intervalMs"); // between bursts
        QTest::newRow("random bytes at full speed") << 4096 << 0;
        QTest::newRow("random bytes at 10 kB/s") << 10 << 1;
        QTest::newRow("a byte just under each read timeout of the search") << 1 << 20;
    }
    // The search runs on a gateway that sends bytes without end: the window still closes, and its
    // worker ends, within a few seconds.
    void closingWhileGatewayChatters()
    {
        QFETCH(int, burst);
        QFETCH(int, intervalMs);
        // Declared before the gateway that gets its address, so it outlives it; atomic so that it
        // can be set here while the gateway is still sending.
        std::atomic<bool> stop = false;
        LoopbackPeer gateway(chatteringGateway(burst, intervalMs, std::chrono::seconds(15), &stop));
        auto w = windowOnGateway(gateway.name().mid(gateway.name().indexOf(':') + 1).toInt());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        NodeDialogAnswerer answerer(NodeDialogAnswerer::cancel);
        QTest::mouseClick(inside(w).ui->connect_button, Qt::LeftButton);
        QCOMPARE(inside(w).ui->connect_button->text(), QString("Searching devices..."));
        QTRY_VERIFY(gateway.accepted());
        // Lets the search get well into reading the stream, so that the close below interrupts it
        // at work.
        QTest::qWait(1000);

        QElapsedTimer timer;
        timer.start();
        QVERIFY(w->close());
        // Destroying the window is part of the measured time, so a worker that is slow to end
        // counts as well as a slow close.
        w.reset();
        const qint64 took = timer.elapsed();
        // Set only after the time is taken: the gateway must still be sending during the whole
        // shutdown, or the test would measure the easy case.
        stop = true;
        QVERIFY2(took < 5000, qPrintable(QString::number(took)));
    }
};

// The .moc include has to follow because a class with Q_OBJECT is defined in this .cpp file and
// not in a header.
TUNELO_GUI_TEST_MAIN(ConnectPageTest)

#include "tst_connectpage.moc"
