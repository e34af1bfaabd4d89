// The status poll against a simulated drive over TCP on 127.0.0.1.

#include "simdrivelink.h"
#include "workerevents.h"
#include "workerprobe.h"
#include "workertest.h"

#include <QSignalSpy>
#include <QTest>

using Requests = QList<QList<int>>;

namespace {

// Panel text expected after a failed poll; idlePolling checks that it does not turn up while the
// drive answers.
const QString noData = QStringLiteral("No connection, no data");

} // namespace

// Each row holds the reads of one poll as nested lists. The inner lists must match the exchanges
// one for one, so moving a parameter to another exchange fails the test even if the same set is
// read.
void WorkerTest::pollSequence_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("caps2");
    QTest::addColumn<int>("watched");
    QTest::addColumn<Requests>("requests"); // parameters read, one list per bus exchange
    QTest::addColumn<float>("temperature");

    // Common to both rows: head opens the poll, and debug follows the {902, 903} exchange. Only
    // what lies between and after them depends on the drive and its settings.
    const Requests head{{553, 552, 2534}, {8110, 8111, 551}, {5011, 128, 2533}};
    const Requests debug{{8100, 8101, 8102}, {8103, 8104, 8105}};
    QTest::newRow("Kalder, no capabilities")
        << "kalder" << 0 << 0 << head + Requests{{168, 169, 8009}, {170, 171, 8008}, {900, 901}, {902, 903}} + debug
        << -1.0f;
    // Against the first row, the watched parameter adds the exchange {202}, 8007 joins {900, 901},
    // and {5015} and {8142, 8141} follow the debug reads. The two capability bits are set
    // together, so this row does not tell which extra read belongs to which bit.
    QTest::newRow("Pexa Pro with scope state, force control and a watched parameter")
        << "pexa-pro" << (JB_CAPS2_SCOPE_TRIGGER_DELAY | JB_CAPS2_FORCE_CONTROL) << 202
        << head + Requests{{202}, {168, 169, 8009}, {170, 171, 8008}, {900, 901, 8007}, {902, 903}} + debug
               + Requests{{5015}, {8142, 8141}}
        << 25.0f;
}

// Runs exactly one poll by calling the task directly, so the drive's log and the signal counts
// belong to that poll alone.
void WorkerTest::pollSequence()
{
    QFETCH(QString, profile);
    QFETCH(int, caps2);
    QFETCH(int, watched);
    SimDriveLink drive;
    drive.addNode(1, profile);
    // Set before connecting, so that the register already holds this value for whatever the worker
    // reads while it connects.
    drive.setRegister(1, JBP_CAPS2, caps2);
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), 1));
    probe.watchedParamAddress = watched;
    QSignalSpy readings(&probe, &Connection::readings1Updated);
    QSignalSpy status(&probe, &Connection::statusRegisterUpdated);
    QSignalSpy physOverride(&probe, &Connection::devicePhysEnableOverrideUpdate);

    // Drops the requests made while connecting; otherwise they would stand ahead of the poll's in
    // readsPerRequest.
    drive.clearLog();
    probe.access.updateStatusTask();

    QTEST(drive.readsPerRequest(1), "requests");
    QTEST(probe.access.deviceTemperature, "temperature");
    QCOMPARE(readings.count(), 1);
    const QString text = readings.at(0).at(0).toString();
    QVERIFY2(text.contains("HV bus voltage&nbsp;&nbsp;48.0 VDC<br>"), qPrintable(text));
    // Compared with a condition instead of plainly verified, so the line must also be absent when
    // watched is 0. The force status text below is checked both ways too.
    QCOMPARE(text.contains("Param 202&nbsp;&nbsp;2000<br>"), watched != 0);
    QCOMPARE(status.at(0).at(0).toString().contains("Force functions status"), (caps2 & JB_CAPS2_FORCE_CONTROL) != 0);
    QCOMPARE(physOverride.count(), 1);
    // The poll asks for an error check next.
    QCOMPARE(probe.access.tasks, QList<Connection::Task>{Connection::TaskCheckErrors});
    // Asked only after the queue was compared, because an error report rewrites the task list (see
    // errorReportClearsQueue).
    QCOMPARE(probe.access.stringifyJBBusErrors(), QString());
}

void WorkerTest::pollOutcome_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("trigger");      // TTR
    QTest::addColumn<int>("captureState"); // 5015
    QTest::addColumn<bool>("failure");     // one read goes unanswered
    QTest::addColumn<bool>("download");    // the armed capture is seen to have ended

    // On "pexa" the trigger decides: 0 means the capture ended, even with capture state 1 in the
    // register. On "pexa-pro" the capture state decides: with the trigger at 1 in both rows, state
    // 0 queues the download and state 1 does not.
    QTest::newRow("trigger reads 0") << "pexa" << 0 << 1 << false << true;
    QTest::newRow("trigger armed, no capture state") << "pexa" << 1 << 0 << false << false;
    QTest::newRow("capture state 0") << "pexa-pro" << 1 << 0 << false << true;
    QTest::newRow("capture state 1") << "pexa-pro" << 1 << 1 << false << false;
    // Trigger 0 would count as an ended capture here, as in the first row. The lost reply must
    // keep the poll from drawing that conclusion.
    QTest::newRow("failed poll") << "pexa" << 0 << 0 << true << false;
}

// Checks what one poll reports and queues, once with all replies and once with a single reply
// missing.
void WorkerTest::pollOutcome()
{
    QFETCH(QString, profile);
    QFETCH(int, trigger);
    QFETCH(int, captureState);
    QFETCH(bool, failure);
    QFETCH(bool, download);
    SimDriveLink drive;
    drive.addNode(1, profile);
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), 1));
    drive.setRegister(1, JBP_SCOPE_TRIGGER, trigger);
    drive.setRegister(1, JBP_SCOPE_STATE, captureState);
    drive.setRegister(1, JBP_STATUS_BITS, 0x3010);
    drive.setRegister(1, JBP_FAULT_BITS, 0x4);
    drive.setRegister(1, JBP_ABSOLUTE_SETPOINT, -321);
    drive.setRegister(1, CONTROL_BITS1, JB_CONTROL_SOFT_ENABLE);
    // One read of parameter 900 goes unanswered. That is in the middle of the poll, after the
    // status and trigger reads and before the exchange with 902.
    if (failure)
        drive.silence(1, 900, 1);
    // Set by hand, as no capture is started here. The poll has to see it set to take an idle
    // trigger for the end of a capture.
    probe.access.captureArmed = true;
    QSignalSpy panels(&probe, &Connection::physInputsUpdated);
    QSignalSpy statusPanel(&probe, &Connection::statusRegisterUpdated);
    QSignalSpy faultPanel(&probe, &Connection::faultRegisterUpdated);
    QSignalSpy readings1(&probe, &Connection::readings1Updated);
    QSignalSpy readings2(&probe, &Connection::readings2Updated);
    QSignalSpy bits(&probe, &Connection::deviceStatusBitsUpdated);
    QSignalSpy setpoint(&probe, &Connection::setpointChanged);
    QSignalSpy softEnable(&probe, &Connection::deviceSoftEnableStateUpdate);

    probe.access.updateStatusTask();

    QCOMPARE(probe.access.tasks.contains(Connection::TaskDownloadCapture), download);
    // The flag falls in the same poll that queues the download, so a later poll cannot queue it a
    // second time.
    QCOMPARE(probe.access.captureArmed, !download);
    QCOMPARE(readings2.count(), 1);
    QCOMPARE(readings2.at(0).at(0).toString(), QString());
    // A failed poll must not leave old values standing: the four panels get the no-data text, and
    // status bits, fault bits and setpoint go to 0. The soft enable state is not reported at all,
    // since neither true nor false would be known.
    if (failure) {
        for (QSignalSpy *spy : {&panels, &statusPanel, &faultPanel, &readings1})
            QCOMPARE(spy->at(0).at(0).toString(), noData);
        QCOMPARE(bits.at(0), (QVariantList{0, 0}));
        QCOMPARE(setpoint.at(0).at(0).toDouble(), 0.0);
        QCOMPARE(softEnable.count(), 0);
        QCOMPARE(drive.readCount(1, 902), 0); // nothing more is asked of the drive
        QVERIFY(!probe.access.stringifyJBBusErrors().isEmpty());
    } else {
        QVERIFY(panels.at(0).at(0).toString().contains("&#9679;&nbsp;&nbsp;Soft enable<br>"));
        QVERIFY(faultPanel.at(0).at(0).toString().contains("&#9679;&nbsp;&nbsp;Over current"));
        // The raw register values set above must arrive unchanged, status first and faults second;
        // the setpoint below must keep its sign.
        QCOMPARE(bits.at(0), (QVariantList{0x3010, 0x4}));
        QCOMPARE(setpoint.at(0).at(0).toDouble(), -321.0);
        QCOMPARE(softEnable.at(0).at(0).toBool(), true);
        QCOMPARE(probe.access.stringifyJBBusErrors(), QString());
    }
}

// The counts cover two polls, so 1 means that the first poll suggests a restart and the second
// does not repeat it.
void WorkerTest::pollRestartSuggestion_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<double>("motorType"); // MT in the worker's table
    QTest::addColumn<int>("suggestions");  // over two polls
    QTest::newRow("permanent stop with a motor") << JB_STATUS_PERMANENT_STOP << 3.0 << 1;
    QTest::newRow("permanent stop without a motor") << JB_STATUS_PERMANENT_STOP << 0.0 << 0;
    QTest::newRow("no permanent stop") << 0x3010 << 3.0 << 0;
}

void WorkerTest::pollRestartSuggestion()
{
    QFETCH(int, status);
    QFETCH(double, motorType);
    SimDriveLink drive;
    drive.addNode(1, "pexa");
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), 1));
    drive.setRegister(1, JBP_STATUS_BITS, status);
    // Written to the worker's own table and not to the drive, after connecting, so that connecting
    // cannot replace it.
    probe.access.params.setParamValue("MT", motorType);
    QSignalSpy suggested(&probe, &Connection::suggestDeviceRestart);
    probe.access.updateStatusTask();
    probe.access.updateStatusTask();
    // The cast is needed because QTEST compares only values of the column's own type, and count()
    // returns a wider integer.
    QTEST(int(suggested.count()), "suggestions");

    // A new connection may suggest it again.
    probe.access.disconnectTask();
    QVERIFY(!probe.access.restartSuggested);
}

// An idle connected worker polls about every 200 ms, each poll followed by an error check, and the
// simulated drive holds everything the poll reads.
void WorkerTest::idlePolling()
{
    SimDriveLink drive;
    drive.addNode(1, "pexa-pro");
    drive.setRegister(1, JBP_CAPS2, JB_CAPS2_SCOPE_TRIGGER_DELAY | JB_CAPS2_FORCE_CONTROL);
    Connection worker;
    worker.watchedParamAddress = 202;
    WorkerEvents events(worker);
    QObject receiver;
    QStringList panels;
    // The signal is emitted on the worker's thread, while receiver lives on the test's. The lambda
    // is therefore queued and runs during the waits below, so panels needs no lock.
    QObject::connect(&worker, &Connection::statusRegisterUpdated, &receiver, [&](QString text) { panels << text; });

    worker.connectDevice(drive.portName(), 1);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));
    QTest::qWait(2500);

    QVERIFY2(events.events.filter("error").isEmpty(), qPrintable(events.events.join('\n')));
    QVERIFY(worker.isConnected());
    // 5 is the number of TaskUpdateStatus and 9 that of TaskCheckErrors. At one poll in about 200
    // ms, 2500 ms would give some 12; the wide range from 6 to 20 allows for a slow or uneven
    // machine.
    const int polls = int(events.events.count("done 5"));
    QVERIFY2(polls >= 6 && polls <= 20, qPrintable(QString::number(polls)));
    // One check may be missing, because the wait can end between a poll and the error check that
    // follows it.
    QVERIFY(events.events.count("done 9") >= polls - 1);
    QVERIFY(!panels.isEmpty());
    QVERIFY(!panels.contains(noData));
}
