// The Connect page: the interface list as the window shows it, and connecting through the window to
// simulated drives served over TCP on 127.0.0.1.
#include "../lib/loopbackpeer.h"
#include "guitest.h"
#include "nodedialoganswerer.h"

#include "mw.h"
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
    SimDrive(std::initializer_list<std::pair<int, const char*>> nodes)
    {
        for (const auto& [address, profile] : nodes)
            bus.addNode(uint8_t(address), *simFindProfile(profile));
        std::string error;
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
    SimBus bus;
    SimTcpGateway gateway{bus};
};

const QString kalderAt3 = QStringLiteral("Brenvik Devices KALDER at bus address 3");
const QString pexaAt7 = QStringLiteral("Brenvik Devices PEXA at bus address 7");

} // namespace

class ConnectPageTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiTest::ScratchSettings> settings;

    // A developer-mode window (no start-up notice) whose interface list holds only the gateway,
    // pointed at port.
    static std::unique_ptr<MW> windowOnGateway(int port)
    {
        auto w = std::make_unique<MW>(nullptr, true);
        w->detectInterfaces = [] { return DetectedInterfaces{}; };
        w->populateConnectionPortList(false);
        w->ui->TCPIP->setText("127.0.0.1");
        w->ui->TCPport->setValue(port);
        return w;
    }

    // Presses Connect; true once the answerer has answered the node dialog.
    static bool scanAndAnswer(MW& w, NodeDialogAnswerer& answerer)
    {
        w.ui->connect_button->click();
        if (w.ui->connect_button->text() != "Searching devices...")
            return false;
        return QTest::qWaitFor([&] { return answerer.seen.has_value(); }, 15000);
    }

    // The window's shortcut of those keys, as when it is pressed while the window is active (a worker
    // error raising the error dialog would take the keys away from the window).
    static void pressShortcut(MW& w, const char* keys)
    {
        for (QShortcut* shortcut : w.findChildren<QShortcut*>()) {
            if (shortcut->key() == QKeySequence(QString::fromLatin1(keys))) {
                emit shortcut->activated();
                return;
            }
        }
        QFAIL(keys);
    }

    // Both sides of every control that follows the connection.
    static void verifyControls(MW& w, bool connected)
    {
        const QList<QWidget*> needDrive = {w.ui->driveControlsGroup, w.ui->disconnect_button, w.ui->applyGroup,
                                           w.ui->start_homing,       w.ui->abort_homing,      w.ui->ScopeCaptureNow,
                                           w.ui->setAbs1,            w.ui->setAbs2,           w.ui->setInc1,
                                           w.ui->setInc2,            w.ui->clear_faults_2,    w.ui->measureRLbutton};
        for (QWidget* widget : needDrive)
            QVERIFY2(widget->isEnabled() == connected, qPrintable(widget->objectName()));
        QCOMPARE(w.ui->connect_button->isEnabled(), !connected);
        QCOMPARE(w.ui->communicationInterface->isEnabled(), !connected);
    }

private slots:
    void init() { settings = std::make_unique<GuiTest::ScratchSettings>(); }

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
        QTEST(w.giveDeviceVersion(hwType), "version");
    }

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
        QSettings("Brenvik Devices", "Tunelo").setValue("DefaultCommunicationDevice", storedDefault);
        MW w(nullptr, true);
        DetectedInterfaces detected;
        detected.adapters = {{false, "FTDI0", "Unknown FTDI device (FT232R)"}, {true, "FTDI1", "Jarnbus USB (JBV2USB)"}};
        detected.serialPorts = {{"COM1", "COM1", {}, {}, 0, 0}, {"COM1", "COM1", {}, {}, 0, 0}};
        w.detectInterfaces = [&detected] { return detected; };
        w.populateConnectionPortList(true);

        QCOMPARE(w.ui->communicationInterface->count(), 5);
        QCOMPARE(w.commDevices.size(), 5);
        QCOMPARE(w.commDevices.at(1), (CommDevice{"FTDI1", CommDevice::CommDeviceBusAdapter}));
        QCOMPARE(w.ui->communicationInterface->currentIndex(), current);
        QCOMPARE(w.ui->TCPconn->isHidden(), current != 4);

        // The user's choice survives a refresh that finds one more adapter in front of it.
        w.ui->communicationInterface->setCurrentIndex(1);
        detected.adapters.prepend({false, "FTDI2", "Unknown FTDI device (FT230X)"});
        w.ui->refreshCommPortList->click();
        QCOMPARE(w.ui->communicationInterface->count(), 6);
        QCOMPARE(w.ui->communicationInterface->currentIndex(), 2);
        QCOMPARE(w.commDevices.at(2).name, QString("FTDI1"));
        QVERIFY(w.ui->TCPconn->isHidden());
        QCOMPARE(w.ui->statusBar->currentMessage(), QString("Communication interface list updated"));
        w.ui->communicationInterface->setCurrentText("TCP/IP");
        QVERIFY(!w.ui->TCPconn->isHidden());
    }

    void loopScanSwitch()
    {
        MW w(nullptr, true);
        w.ui->loopConnectAttempt->setChecked(true);
        QVERIFY(w.connection.loopBusScan);
        w.ui->loopConnectAttempt->setChecked(false);
        QVERIFY(!w.connection.loopBusScan);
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
        QCOMPARE(w->ui->statusBar->currentMessage(), QString());

        int driveReads = 0;
        QObject receiver;
        connect(&w->connection, &Connection::parametersRetreived, &receiver,
                [&driveReads](const Parameters&, bool loadedFromFile) { driveReads += !loadedFromFile; });

        NodeDialogAnswerer answerer(NodeDialogAnswerer::choose(1));
        w->ui->stimulusEnabled->setChecked(true);
        pressShortcut(*w, "Alt+O"); // the shortcut of Connect
        QVERIFY(!w->ui->stimulusEnabled->isChecked());
        QCOMPARE(w->ui->connect_button->text(), QString("Searching devices..."));
        QTRY_VERIFY_WITH_TIMEOUT(answerer.seen, 15000);
        QCOMPARE(answerer.seen->title, QString("Connect device"));
        QCOMPARE(answerer.seen->items, (QStringList{kalderAt3, pexaAt7}));
        QCOMPARE(answerer.seen->currentRow, 0); // nothing chosen yet since the start
        QCOMPARE(answerer.seen->selected, QStringList{kalderAt3});

        QTRY_COMPARE_WITH_TIMEOUT(w->connectionStatusLabel->text(), QString("Connected"), 10000);
        QCOMPARE(w->ui->connect_button->text(), QString("Connect to drive"));
        QCOMPARE(w->lastNodeAddress, 7);
        QTRY_COMPARE_WITH_TIMEOUT(driveReads, 1, 10000);
        QVERIFY(!w->paramsChanged);
        verifyControls(*w, true);
        QCOMPARE(w->ui->ScopeSampleRate->itemText(w->ui->ScopeSampleRate->count() - 1), QString("20000 Hz"));
        for (QWidget* offered : {static_cast<QWidget*>(w->ui->restartToDFUMode),
                                 static_cast<QWidget*>(w->ui->measureRLbutton),
                                 static_cast<QWidget*>(w->firmwareUpgradeUi->resetToFactoryState)})
            QVERIFY2(!offered->isHidden(), qPrintable(offered->objectName()));

        // Connected: Alt+O starts nothing, and the interface list stays as it is.
        w->detectInterfaces = [] { return DetectedInterfaces{{{true, "FTDI0", "Jarnbus USB (JBV2USB)"}}, {}}; };
        pressShortcut(*w, "Alt+O");
        QCOMPARE(w->ui->connect_button->text(), QString("Connect to drive"));
        w->ui->refreshCommPortList->click();
        QCOMPARE(w->ui->communicationInterface->count(), 1);
        QCOMPARE(w->commDevices.size(), 1);
        QCOMPARE(w->ui->statusBar->currentMessage(), QString("Communication interface list updated"));

        w->ui->HWMODEL->setText("PEXA");
        w->ui->FWVER->setText("1104");
        w->ui->stimulusEnabled->setChecked(true);
        pressShortcut(*w, "Alt+D");
        QCOMPARE(w->ui->statusBar->currentMessage(), QString("Device disconnected"));
        QVERIFY(!w->ui->stimulusEnabled->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(w->connectionStatusLabel->text(), QString("Disconnected"), 10000);
        verifyControls(*w, false);
        for (QLabel* info : {w->ui->HWMODEL, w->ui->HWVER, w->ui->HWSERIAL, w->ui->BKFWVER, w->ui->FWVER,
                             w->ui->BUILDREVISION})
            QVERIFY2(info->text().isEmpty(), qPrintable(info->objectName()));
        // The last drive's functions stay offered, inaccessible until the next connection.
        QVERIFY(!w->ui->restartToDFUMode->isHidden());
        QVERIFY(!w->ui->restartToDFUMode->isEnabled());

        // The next dialog preselects node 7; cancelling connects nothing.
        NodeDialogAnswerer cancelling(NodeDialogAnswerer::cancel);
        QVERIFY(scanAndAnswer(*w, cancelling));
        QCOMPARE(cancelling.seen->currentRow, 1);
        QCOMPARE(cancelling.seen->selected, QStringList{pexaAt7});
        QTRY_COMPARE_WITH_TIMEOUT(w->connectionStatusLabel->text(), QString("Search complete"), 10000);
        QTest::qWait(300);
        QVERIFY(!w->connection.isConnected());
        QCOMPARE(w->connectionStatusLabel->text(), QString("Search complete"));
    }

    // With the node chosen last gone, no row is preselected and Open without a choice connects
    // nothing; the connect uses the interface as it is when the node is chosen.
    void chosenNodeGoneAndInterfaceChangedDuringChoice()
    {
        SimDrive first({{7, "pexa"}});
        SimDrive onlyKalder({{3, "kalder"}});
        SimDrive secondGateway({{7, "pexa-pro"}});
        auto w = windowOnGateway(first.port());
        w->lastNodeAddress = 7;

        w->ui->TCPport->setValue(onlyKalder.port());
        NodeDialogAnswerer openWithoutChoice(NodeDialogAnswerer::open);
        QVERIFY(scanAndAnswer(*w, openWithoutChoice));
        QCOMPARE(openWithoutChoice.seen->items, QStringList{kalderAt3});
        QCOMPARE(openWithoutChoice.seen->selected, QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(w->connectionStatusLabel->text(), QString("Search complete"), 10000);
        QTest::qWait(300);
        QVERIFY(!w->connection.isConnected());
        QCOMPARE(w->lastNodeAddress, 7);

        // The scan runs on one gateway; the user switches to another before choosing.
        NodeDialogAnswerer switching([&](QListWidget* nodes, QDialogButtonBox* buttons) {
            w->ui->TCPport->setValue(secondGateway.port());
            NodeDialogAnswerer::choose(0)(nodes, buttons);
        });
        w->ui->TCPport->setValue(first.port());
        QVERIFY(scanAndAnswer(*w, switching));
        QCOMPARE(switching.seen->items, QStringList{"Brenvik Devices PEXA at bus address 7"});
        QTRY_COMPARE_WITH_TIMEOUT(w->connectionStatusLabel->text(), QString("Connected"), 10000);
        QCOMPARE(w->lastNodeAddress, 7);
        QCOMPARE(w->connection.deviceIdentity().hwType, 11001);
    }

    void kalderScopeRateAndCapabilities()
    {
        SimDrive drive({{3, "kalder"}});
        auto w = windowOnGateway(drive.port());
        NodeDialogAnswerer answerer(NodeDialogAnswerer::choose(0));
        QVERIFY(scanAndAnswer(*w, answerer));
        QTRY_COMPARE_WITH_TIMEOUT(w->connectionStatusLabel->text(), QString("Connected"), 10000);
        QCOMPARE(w->ui->ScopeSampleRate->itemText(w->ui->ScopeSampleRate->count() - 1), QString("17500 Hz"));
        QVERIFY(w->ui->restartToDFUMode->isHidden());
        QVERIFY(w->ui->measureRLbutton->isHidden());
        QVERIFY(w->firmwareUpgradeUi->resetToFactoryState->isHidden());
    }

    void droppedLinkEndsTheConnection()
    {
        SimDrive drive({{7, "pexa"}});
        auto w = windowOnGateway(drive.port());
        NodeDialogAnswerer answerer(NodeDialogAnswerer::choose(0));
        QVERIFY(scanAndAnswer(*w, answerer));
        QTRY_COMPARE_WITH_TIMEOUT(w->connectionStatusLabel->text(), QString("Connected"), 10000);
        w->ui->HWMODEL->setText("PEXA");
        w->restartNoticeLabel->show();

        drive.dropConnection(7);
        QTRY_VERIFY_WITH_TIMEOUT(!w->connection.isConnected(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(w->connectionStatusLabel->text(), QString("Disconnected"), 10000);
        verifyControls(*w, false);
        QVERIFY(w->ui->HWMODEL->text().isEmpty());
        QVERIFY(w->restartNoticeLabel->isHidden());
    }

    void nothingListening()
    {
        auto w = windowOnGateway(GuiTest::unusedPort());
        w->show();
        NodeDialogAnswerer answerer(NodeDialogAnswerer::cancel);
        w->ui->connect_button->click();
        QCOMPARE(w->ui->connect_button->text(), QString("Searching devices..."));
        QTRY_COMPARE_WITH_TIMEOUT(w->connectionStatusLabel->text(), QString("Connect failed"), 10000);
        QCOMPARE(w->ui->connect_button->text(), QString("Connect to drive"));
        QTRY_VERIFY(w->errorDialog->isVisible());
        QTest::qWait(300);
        QVERIFY(!answerer.seen);
        verifyControls(*w, false);
    }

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
        std::atomic<bool> stop = false;
        LoopbackPeer gateway(chatteringGateway(burst, intervalMs, std::chrono::seconds(15), &stop));
        auto w = windowOnGateway(gateway.name().mid(gateway.name().indexOf(':') + 1).toInt());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        NodeDialogAnswerer answerer(NodeDialogAnswerer::cancel);
        QTest::mouseClick(w->ui->connect_button, Qt::LeftButton);
        QCOMPARE(w->ui->connect_button->text(), QString("Searching devices..."));
        QTRY_VERIFY(gateway.accepted());
        QTest::qWait(1000);

        QElapsedTimer timer;
        timer.start();
        QVERIFY(w->close());
        w.reset();
        const qint64 took = timer.elapsed();
        stop = true;
        QVERIFY2(took < 5000, qPrintable(QString::number(took)));
    }
};

TUNELO_GUI_TEST_MAIN(ConnectPageTest)

#include "tst_connectpage.moc"
