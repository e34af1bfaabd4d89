// The firmware upgrade dialog: report sequences against the tasks the window queues and the
// dialog's controls, and an upgrade through the dialog against a simulated drive in its bootloader.
#include "guitest.h"
#include "nodedialoganswerer.h"

#include "firmwarebuilder.h"
#include "mwtestaccess.h"
#include "sim_bus.h"
#include "sim_node.h"
#include "sim_profiles.h"
#include "sim_tcp.h"
#include "ui_firmwareUpgradeDlg.h"
#include "ui_mw.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>

// Drives the firmware upgrade dialog in two ways: sequences() emits the worker's reports by hand
// and compares the finished tasks and the dialog's state, while upgradeThroughTheDialog() runs a
// whole upgrade against a simulated drive. Both rely on init() for the recorded tasks and the
// replaced file question.
class FirmwareDialogTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiTest::ScratchSettings> settings;
    std::unique_ptr<MW> w;
    // Task numbers in the order taskDone reported them. settle() strips its own marker, so
    // TaskCheckErrors can't appear in an expected list.
    QList<int> doneTasks;
    QTemporaryDir folder;
    QString fileAnswer; // the file the next open-file dialog returns; empty: cancelled
    // One entry per question, as parent|caption|folder|filter. sequences() takes each entry out as
    // it checks it.
    QStringList fileQuestions;

    // Waits until the worker has taken every task queued so far; the marker task is not recorded.
    void settle()
    {
        // A marker left from an earlier check would end the wait below at once.
        doneTasks.removeAll(int(Connection::TaskCheckErrors));
        const qsizetype before = doneTasks.size();
        // The marker queues up behind the tasks already waiting, so its report means that those
        // have been reported too.
        inside(w).connection.command(Connection::TaskCheckErrors, true);
        QTRY_VERIFY_WITH_TIMEOUT(doneTasks.contains(Connection::TaskCheckErrors), 15000);
        doneTasks.removeAll(int(Connection::TaskCheckErrors));
        // Nothing but markers may have left the list, so it is at least as long as before the
        // wait.
        QVERIFY(doneTasks.size() >= before);
    }

    Ui_firmwareUpgradeDlg &dialog() { return *inside(w).firmwareUpgradeUi; }

    // Overwrites the same file on each call and returns its path, so a path from an earlier call
    // then leads to the new bytes.
    QString writeFirmware(const QByteArray &bytes)
    {
        const QString name = folder.filePath("new.bvf");
        QFile file(name);
        // qFatal rather than QVERIFY, because QVERIFY returns without a value and this method has
        // to return one.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the firmware file");
        // The file object closes as it goes out of scope, so the bytes are written out before the
        // caller uses the path.
        return name;
    }

private slots:
    void init()
    {
        // The window reads stored settings while it is built, so the scratch settings have to be
        // in place first.
        settings = std::make_unique<GuiTest::ScratchSettings>();
        // Developer mode starts without the notice, which would otherwise wait for an answer here.
        w = std::make_unique<MW>(nullptr, true);
        inside(w).fileDialogFolder = folder.path();
        fileQuestions.clear();
        // Stands in for the real file dialog: it notes what was asked and returns fileAnswer at
        // once, so a click on "Open file" doesn't block the test.
        inside(w).askFirmwareFileName = [this](QWidget *parent, const QString &caption, const QString &dir,
                                               const QString &filter) {
            fileQuestions << QStringList{parent == w.get() ? "window" : "other", caption, dir, filter}.join('|');
            return fileAnswer;
        };
        doneTasks.clear();
        // With the test as context object, a report from the worker's thread is delivered on the
        // test's thread, so doneTasks needs no lock.
        connect(&inside(w).connection, &Connection::taskDone, this, [this](int task) { doneTasks << task; });
    }
    void cleanup()
    {
        // Reports delivered after this may still reach doneTasks; init() clears the list before
        // the next test counts.
        w.reset();
        QCoreApplication::sendPostedEvents(); // the worker's last reports, before the next window
    }

    // Steps: "report" (progress), "ok" / "failed" (the last report), "escape" (hide the dialog by the
    // key), "file" / "cancel" (answer the file dialog of "Open file"), "close" (the Close button).
    void sequences_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("tasks");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QList<bool>>("enabled"); // openFile, close, resetToFactoryState

        using L = QList<int>;
        const L flash{Connection::TaskFlashFirmware};
        const L disconnect{Connection::TaskDisconnect};
        const L scan{Connection::TaskScanBus};
        const QList<bool> all{true, true, true}, none{false, false, false}, closeOnly{false, true, false};

        QTest::newRow("greeting opens") << QStringList{"report"} << L{} << true << "step 1" << all;
        QTest::newRow("escape hides, log kept") << QStringList{"report", "escape"} << L{} << false << "step 1" << all;
        // Texts are numbered by their place in the steps, counted from 1. The escape is step 2, so
        // the second report reads "step 3", and "step 1" must be gone from the log.
        QTest::newRow("report after escape starts afresh")
            << QStringList{"report", "escape", "report"} << L{} << true << "step 3" << all;
        QTest::newRow("file cancelled") << QStringList{"report", "cancel"} << L{} << true << "step 1" << all;
        // Choosing the file is step 2 and adds no line of its own. While the flash runs, all three
        // buttons are disabled.
        QTest::newRow("flashing") << QStringList{"report", "file", "report"} << flash << true << "step 1\nstep 3"
                                  << none;
        // The last report of a success makes the window queue a disconnect and then a scan; a
        // failure, below, queues the disconnect alone.
        QTest::newRow("success") << QStringList{"report", "file", "ok"} << flash + disconnect + scan << true
                                 << "step 1\nstep 3" << closeOnly;
        QTest::newRow("success, close") << QStringList{"report", "file", "ok", "close"} << flash + disconnect + scan
                                        << false << "" << all;
        QTest::newRow("failure") << QStringList{"report", "file", "failed"} << flash + disconnect << true
                                 << "step 1\nstep 3" << closeOnly;
        // The first disconnect comes from the failed report, the second from the Close button.
        // After a success, Close adds none.
        QTest::newRow("failure, close") << QStringList{"report", "file", "failed", "close"}
                                        << flash + disconnect + disconnect << false << "" << all;
        QTest::newRow("close before a file") << QStringList{"report", "close"} << disconnect << false << "" << all;
        QTest::newRow("after a success a new sequence closes without disconnect")
            << QStringList{"report", "file", "ok", "close", "report", "close"} << flash + disconnect + scan << false
            << "" << all;
        // Traced: file gives flash, ok gives disconnect and scan, the first close gives nothing;
        // the second file gives flash, failed gives disconnect, and the last close gives
        // disconnect again because the earlier success no longer counts.
        QTest::newRow("a new file after a success forgets it")
            << QStringList{"report", "file", "ok", "close", "report", "file", "failed", "close"}
            << flash + disconnect + scan + flash + disconnect + disconnect << false << "" << all;
    }

    void sequences()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, tasks);
        QFETCH(bool, shown);
        QFETCH(QString, log);
        QFETCH(QList<bool>, enabled);

        const QString file = writeFirmware("not flashed: the worker has no drive");
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QString step = steps.at(i);
            // Sent as markup but compared as plain text, so the log has to take the report as rich
            // text.
            const QString text = QStringLiteral("<b>step %1</b>").arg(i + 1);
            if (step == "report" || step == "ok" || step == "failed") {
                // The two flags are "last report" and "failed": report sends false, false; ok
                // sends true, false; failed sends true, true.
                emit inside(w).connection.firmwareUpgradeMsg(text, step != "report", step == "failed");
                QTRY_VERIFY(dialog().log->toPlainText().endsWith(QStringLiteral("step %1").arg(i + 1)));
            } else if (step == "escape") {
                QTest::keyClick(inside(w).firmwareUpgradeDialog, Qt::Key_Escape);
            } else if (step == "close") {
                dialog().close->click();
            } else {
                // Set before the click, because the click asks for the file name before it
                // returns.
                fileAnswer = step == "file" ? file : QString();
                dialog().openFile->click();
                QCOMPARE(fileQuestions.takeFirst(),
                         "window|Open firmware file|" + folder.path() + "|Firmware file (*.bvf)");
            }
            // Settling after each step keeps the tasks of one step ahead of those of the next,
            // which makes the order in doneTasks predictable.
            settle();
        }

        QCOMPARE(doneTasks, tasks);
        QCOMPARE(inside(w).firmwareUpgradeDialog->isVisible(), shown);
        QCOMPARE(dialog().log->toPlainText(), log);
        // The extra parentheses keep the commas of the braced list from splitting the macro's
        // arguments.
        QCOMPARE((QList<bool>{dialog().openFile->isEnabled(), dialog().close->isEnabled(),
                              dialog().resetToFactoryState->isEnabled()}),
                 enabled);
        QVERIFY(inside(w).firmwareUpgradeDialog->isModal());
    }

    // Connecting to a drive in its bootloader opens the dialog with the greeting; the file chosen in
    // it is flashed, the scan finds the restarted drive at its one-time address, and choosing it
    // leaves the dialog without a disconnect and connects.
    void upgradeThroughTheDialog()
    {
        SimBus bus;
        // A copy, so the changes below stay out of the shared profile.
        SimProfile pexa = *simFindProfile("pexa");
        pexa.bootloader = 1250;
        pexa.bootloaderCompat = 1250;
        pexa.restartMs = 0;
        bus.addNode(1, pexa);
        // Done before the gateway starts, so the first connection already meets the bootloader.
        bus.withNode(1, [](SimNode &n) { n.setBootloaderMode(true); });
        SimTcpGateway gateway(bus);
        std::string error;
        // Port 0 lets the system pick a free port; gateway.port() gives the one chosen.
        QVERIFY2(gateway.start(0, &error), error.c_str());
        // Pauses that the worker makes through the sleeper take no time.
        inside(w).connection.setSleeper([](int) {});
        // The node choice connects through the interface the window shows: the gateway.
        inside(w).detectInterfaces = [] { return DetectedInterfaces{}; };
        // Filled again now that the detection finds nothing, so interfaces of the machine running
        // the test stay out of the list.
        inside(w).populateConnectionPortList(false);
        inside(w).ui->TCPIP->setText("127.0.0.1");
        inside(w).ui->TCPport->setValue(gateway.port());

        inside(w).connection.connectDevice(QStringLiteral("127.0.0.1:%1").arg(gateway.port()), 1);
        QTRY_VERIFY_WITH_TIMEOUT(inside(w).firmwareUpgradeDialog->isVisible(), 15000);
        QVERIFY(dialog().log->toPlainText().startsWith("Connected to device in firmware upgrade mode"));
        QVERIFY(dialog().openFile->isEnabled());

        FirmwareBuilder firmware;
        firmware.io = FirmwareBuilder::words(100);
        fileAnswer = writeFirmware(firmware.bytes());
        dialog().openFile->click();
        // In place before the waits below run events, since the node choice may open during either
        // of them.
        NodeDialogAnswerer nodes(NodeDialogAnswerer::chooseContaining("at bus address 16"));
        QTRY_VERIFY_WITH_TIMEOUT(dialog().log->toPlainText().contains("All done with success!"), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(nodes.seen, 30000);
        QVERIFY2(nodes.seen->items.filter("at bus address 16").size() == 1, qPrintable(nodes.seen->items.join('\n')));

        QTRY_VERIFY_WITH_TIMEOUT(doneTasks.contains(Connection::TaskConnect), 15000);
        settle();
        QVERIFY(!inside(w).firmwareUpgradeDialog->isVisible());
        QVERIFY(dialog().log->toPlainText().isEmpty());
        // The success itself queues a disconnect ahead of the scan, so only what follows the last
        // scan counts. From flash, disconnect, scan, connect just connect is left.
        const QList<int> afterScan = doneTasks.mid(doneTasks.lastIndexOf(Connection::TaskScanBus) + 1);
        QVERIFY2(!afterScan.contains(Connection::TaskDisconnect), qPrintable(QString::number(afterScan.size())));
        QTRY_VERIFY_WITH_TIMEOUT(inside(w).connection.isConnected(), 15000);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the moc output has to be included after it.
TUNELO_GUI_TEST_MAIN(FirmwareDialogTest)
#include "tst_firmwaredialog.moc"
