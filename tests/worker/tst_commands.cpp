// Drive command tasks against a simulated drive over TCP on 127.0.0.1, with instant waits.

#include "drivefunctionresults.h"
#include "makersite.h"
#include "sim_drivefunctions.h"
#include "sim_node.h"
#include "simdrivelink.h"
#include "stimulus.h"
#include "workerevents.h"
#include "workerprobe.h"
#include "workertest.h"

#include <QTest>

#include <cmath>

using Writes = QList<QPair<int, int>>;

namespace {

constexpr int node = 1;

// What a worker driven in the test thread reports: log lines as "class: text", busy changes, the
// setpoints shown and the unsaved mark, in order.
class CommandReports : public QObject
{
public:
    // The reports object lives in the test thread, where the worker's tasks are called directly,
    // so each slot runs during the emit and the lines keep the order of the signals. Create it
    // after the connect, or the connect's own reports end up in front of the expected lines.
    explicit CommandReports(Connection &worker)
    {
        connect(&worker, &Connection::logMessage, this, [this](QString text, QString cssclass, bool toLog) {
            lines << cssclass + ": " + text;
            // Once a message comes with toLog false this stays false, so one check at the end
            // covers all messages.
            allToLogView = allToLogView && toLog;
        });
        connect(&worker, &Connection::busy, this,
                [this](bool on, bool nonBlocking) { lines << QStringLiteral("busy %1 %2").arg(on).arg(nonBlocking); });
        // A whole number prints without a decimal point, so 900.0 becomes "setpoint 900" and can
        // be compared with text made from an int.
        connect(&worker, &Connection::setpointChanged, this,
                [this](double v) { lines << QStringLiteral("setpoint %1").arg(v); });
        connect(&worker, &Connection::setUnsavedState, this, [this] { lines << QStringLiteral("unsaved"); });
    }
    QStringList lines;
    bool allToLogView = true;
};

// Gives the tests the simulated drive's function engine, to set results and run times before the
// worker's command starts. The node must have been added first, as the pointer found under the bus
// lock is dereferenced without a check.
SimDriveFunctions &functions(SimDriveLink &drive)
{
    SimDriveFunctions *found = nullptr;
    drive.withNode(node, [&](SimNode &n) { found = n.engine<SimDriveFunctions>(); });
    return *found;
}

// The setpoint values of a buffered packet, and whether it carried the stream's set-up items.
struct Batch
{
    QList<int> setpoints;
    bool setUp = false;
};

// Picks the buffered packets out of the node's log, in the order sent, and splits their items: a
// set-address item marks the batch as carrying the set-up, and a 32-bit value counts as a
// setpoint.
QList<Batch> batches(const SimDriveLink &drive)
{
    QList<Batch> result;
    for (const SimTransaction &t : drive.transactions(node)) {
        if (t.id != JBCMD_BUFFERED_CMD)
            continue;
        Batch b;
        for (const SimItem &item : t.items) {
            if (item.type == JB_ITEM_SETADDR)
                b.setUp = true;
            else if (item.type == JB_ITEM_VALUE32)
                b.setpoints << item.value;
        }
        result << b;
    }
    return result;
}

int requestsWithId(const SimDriveLink &drive, int id)
{
    int count = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const SimTransaction &t : drive.transactions(node))
        count += t.id == id;
    return count;
}

// Reads the worker's queue without taking anything from it. Tasks that a test runs directly
// through driveCommandTask do not pass through the queue, so what is listed here was queued by the
// worker's own code.
QList<int> tasksOf(const WorkerProbe &probe)
{
    QList<int> queued;
    for (Connection::Task t : probe.access.tasks)
        queued << int(t);
    return queued;
}

} // namespace

void WorkerTest::driveEnable_data()
{
    QTest::addColumn<bool>("soft");
    QTest::addColumn<bool>("force");
    QTest::addColumn<int>("protocol"); // above 26: the drive has the force-enable control bit
    QTest::addColumn<Writes>("writes");

    QTest::newRow("off") << false << false << 25 << Writes{{CONTROL_BITS1, 0}};
    QTest::newRow("soft") << true << false << 25 << Writes{{CONTROL_BITS1, JB_CONTROL_SOFT_ENABLE}};
    // Up to protocol 26 the force enable has no bit in CONTROL_BITS1 and goes out as a second
    // write to JBP_INPUT_CONTROL_BITS. Without force that second write must be absent, as the rows
    // "off" and "soft" show.
    QTest::newRow("soft, force, no force bit")
        << true << true << 25 << Writes{{CONTROL_BITS1, JB_CONTROL_SOFT_ENABLE}, {JBP_INPUT_CONTROL_BITS, 1}};
    QTest::newRow("force, no force bit") << false << true << 25
                                         << Writes{{CONTROL_BITS1, 0}, {JBP_INPUT_CONTROL_BITS, 1}};
    QTest::newRow("soft, force bit unused") << true << false << 27 << Writes{{CONTROL_BITS1, JB_CONTROL_SOFT_ENABLE}};
    // With the force bit both enables travel in one write, so the drive never sees one without the
    // other.
    QTest::newRow("soft, force with force bit")
        << true << true << 27 << Writes{{CONTROL_BITS1, JB_CONTROL_FORCE_ENABLE | JB_CONTROL_SOFT_ENABLE}};
    QTest::newRow("force with force bit") << false << true << 27 << Writes{{CONTROL_BITS1, JB_CONTROL_FORCE_ENABLE}};
}

void WorkerTest::driveEnable()
{
    QFETCH(bool, soft);
    QFETCH(bool, force);
    QFETCH(int, protocol);
    SimDriveLink drive;
    SimProfile p = SimDriveLink::profile("pexa");
    p.protocol = protocol;
    // The same compatibility value in every row leaves the protocol number as the only difference
    // between the simulated drives.
    p.protocolCompat = 25;
    drive.addNode(node, p);
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), node));
    // The connect makes writes of its own; without clearing the log they would stand before the
    // command's writes in the comparison.
    drive.clearLog();

    // The setters come first because the task sends the enable state they leave in the worker.
    probe.setDriveEnableStatus(soft);
    probe.setDriveForceEnableStatus(force);
    probe.access.driveCommandTask(Connection::TaskSetDriveEnable);
    QTEST(drive.parameterWrites(node), "writes");
    QCOMPARE(probe.access.busStatus, int(JB_OK));
}

void WorkerTest::singleCommands_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<Writes>("writes");

    // The numbers are written out, so a changed register or command constant fails here. Register
    // 554 takes three of these commands, told apart by the value alone, and 7532 starts homing
    // with 1 and aborts it with 0.
    QTest::newRow("store to flash") << int(Connection::TaskSaveToFlash) << Writes{{554, 1}};
    QTest::newRow("start homing") << int(Connection::TaskStartHoming) << Writes{{7532, 1}};
    QTest::newRow("abort homing") << int(Connection::TaskAbortHoming) << Writes{{7532, 0}};
    QTest::newRow("stop stimulus") << int(Connection::TaskStopStimulus) << Writes{{554, 4}};
    QTest::newRow("reset position") << int(Connection::TaskResetPosition) << Writes{{554, 0x200}};
}

void WorkerTest::singleCommands()
{
    QFETCH(int, task);
    SimDriveLink drive;
    drive.addNode(node, "pexa");
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), node));
    drive.clearLog();

    probe.access.driveCommandTask(Connection::Task(task));
    QTEST(drive.parameterWrites(node), "writes");
    QCOMPARE(probe.access.busStatus, int(JB_OK));
}

void WorkerTest::stimulusWaveform_data()
{
    QTest::addColumn<double>("time1");
    QTest::addColumn<double>("time2");
    QTest::addColumn<QList<int>>("changes"); // the setpoint numbers at which the value changes
    QTest::addColumn<double>("first");

    // Summed in double precision, the clock of the 300th setpoint falls just short of 6 s.
    QTest::newRow("defaults") << 1.0 << 2.0 << QList<int>{50, 150, 200, 301} << 100.0;
    // With both times zero there is no period to divide the clock by, and the value must still be
    // defined: target 2 from the first setpoint on.
    QTest::newRow("empty period: always target 2") << 0.0 << 0.0 << QList<int>{} << -100.0;
    QTest::newRow("no time at target 2") << 1.0 << 0.0 << QList<int>{} << 100.0;
}

// Setpoints are taken at stimulus times 0.02, 0.04, ... seconds.
void WorkerTest::stimulusWaveform()
{
    QFETCH(double, time1);
    QFETCH(double, time2);
    QFETCH(QList<int>, changes);
    QFETCH(double, first);
    WorkerProbe probe;
    probe.setStimulus(100.0, time1, -100.0, time2, false);

    // Each call of getStimulus moves the waveform on by one setpoint, so the call before the loop
    // is setpoint 1 and the loop counts from 2. In the defaults row target 1 lasts for setpoints 1
    // to 49, the clock reaches 1.00 s at setpoint 50 and the value changes there; it changes back
    // at 150, which is 3.00 s.
    QList<int> changedAt;
    double previous = probe.access.getStimulus();
    QCOMPARE(previous, first);
    for (int n = 2; n <= 310; ++n) {
        const double v = probe.access.getStimulus();
        // The exact comparison shows that the waveform jumps between the targets and passes
        // through no value in between.
        QVERIFY(v == 100.0 || v == -100.0);
        if (v != previous)
            changedAt << n;
        previous = v;
    }
    QCOMPARE(changedAt, changes);
    // 310 calls at 0.02 s make 6.2 s. The clock is a running sum, which carries rounding errors,
    // hence the fuzzy comparison.
    QVERIFY(qFuzzyCompare(probe.access.stimulusClock, 310 * 0.02));
}

// Follows one stream through filling, waiting, refilling, stopping, restarting and two
// reconnections. The parts build on each other: the free space in the drive's buffer and the
// worker's note that the stream is set up carry over from one step to the next, so the order
// cannot be changed.
void WorkerTest::stimulusStream()
{
    SimDriveLink drive;
    drive.useManualClock(); // the drive runs no setpoints until the test lets time pass
    drive.addNode(node, "pexa");
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), node));
    drive.clearLog();
    probe.setStimulus(100.0, 1.0, -100.0, 2.0, true);

    // The first step finds 2048 free bytes: the period goes with the read of the free space, then
    // nine batches, the first led by the five set-up items.
    probe.access.driveCommandTask(Connection::TaskStimulusStep);
    // 200 is the period for 50 setpoints a second, the same value that stimulusRules expects from
    // stimulusPeriod(50.0).
    QCOMPARE(drive.parameterWrites(node).value(0), qMakePair(8, 200));
    QList<Batch> sent = batches(drive);
    // At 30 items of four bytes a batch takes 120 bytes. Eight batches leave 2048 - 960 = 1088
    // bytes, still above the threshold of 1048, so a ninth follows and brings the free space below
    // it.
    QCOMPARE(sent.size(), 9);
    QVERIFY(sent[0].setUp);
    // The five set-up items take the place of five setpoints, so this batch is as long as the
    // others, at 30 items.
    QCOMPARE(sent[0].setpoints.size(), 25);
    for (int i = 1; i < sent.size(); ++i) {
        QVERIFY(!sent[i].setUp);
        QCOMPARE(sent[i].setpoints.size(), 30);
    }
    QCOMPARE(sent[0].setpoints.mid(0, 25), QList<int>(25, 100));
    // Batch 0 holds setpoints 1 to 25 and batch 1 holds 26 to 55. Setpoint 50 is therefore at
    // index 24, and the six from there to the end belong to target 2.
    QCOMPARE(sent[1].setpoints.mid(24), QList<int>(6, -100)); // from the 50th setpoint on
    QCOMPARE(drive.registerValue(node, 8), 200);
    QCOMPARE(requestsWithId(drive, JBCMD_GET_CLOCK), 1);
    QCOMPARE(probe.access.busStatus, int(JB_OK));

    // 988 bytes left free, below the threshold of 1048: only the free space and the clock.
    drive.clearLog();
    // The first step queued 25 + 8 * 30 = 265 setpoints; at four bytes each they fill 1060 of the
    // 2048 bytes, which gives the 988 left free.
    probe.access.driveCommandTask(Connection::TaskStimulusStep);
    QCOMPARE(batches(drive).size(), 0);
    QCOMPARE(drive.readsPerRequest(node).value(0), QList<int>{6});
    QCOMPARE(requestsWithId(drive, JBCMD_GET_CLOCK), 1);

    // A second of setpoints ran: two more batches, with no set-up and no new period.
    drive.advanceClock(1000);
    drive.clearLog();
    probe.access.driveCommandTask(Connection::TaskStimulusStep);
    sent = batches(drive);
    // One second runs 50 setpoints and frees 200 bytes: 988 + 200 = 1188. One batch leaves 1068,
    // still above 1048, and the second leaves 948.
    QCOMPARE(sent.size(), 2);
    QVERIFY(!sent[0].setUp);
    QVERIFY(!drive.wrote(node, 8));

    // Off stops the drive's stream and the waveform; on again continues the stream without a new
    // set-up, from target 1.
    probe.setStimulus(100.0, 1.0, -100.0, 2.0, false);
    QCOMPARE(tasksOf(probe), QList<int>{Connection::TaskStopStimulus});
    // The waveform's clock goes back to zero as the stimulus is switched off, which is why the
    // stream later starts again with target 1.
    QCOMPARE(probe.access.stimulusClock, 0.0);
    probe.access.driveCommandTask(Connection::TaskStopStimulus);
    probe.setStimulus(100.0, 1.0, -100.0, 2.0, true);
    // The one entry is still the stop queued above: the test ran that task directly, which leaves
    // the queue as it was.
    QCOMPARE(tasksOf(probe), QList<int>{Connection::TaskStopStimulus}); // switching on queues nothing
    drive.clearLog();
    probe.access.driveCommandTask(Connection::TaskStimulusStep);
    sent = batches(drive);
    // Before the stop only 948 bytes were free, too few for any batch. Nine batches now show that
    // stopping the stream also emptied the drive's buffer.
    QCOMPARE(sent.size(), 9);
    QVERIFY(!sent[0].setUp);
    QCOMPARE(sent[0].setpoints.value(0), 100);
    QVERIFY(!drive.wrote(node, 8));

    // A new connection sets the stream up again, and so does a disconnect (each time the drive
    // has run what it held).
    for (int round = 0; round < 2; ++round) {
        // Nine batches hold less than six seconds of setpoints, so after a minute the buffer is
        // empty and the next step again has room for nine.
        drive.advanceClock(60000);
        if (round == 0) {
            QVERIFY(probe.connectTo(drive.portName(), node));
        } else {
            // This round goes through disconnectTask and reopens the bus with openBus instead of
            // connectTo, to show that the disconnect too makes the worker set the stream up again.
            probe.access.disconnectTask();
            QVERIFY(probe.openBus(drive.portName(), node));
        }
        drive.clearLog();
        probe.access.driveCommandTask(Connection::TaskStimulusStep);
        QVERIFY(drive.wroteValue(node, 8, 200));
        sent = batches(drive);
        QCOMPARE(sent.size(), 9);
        QVERIFY(sent[0].setUp);
    }
}

void WorkerTest::stimulusRules_data()
{
    QTest::addColumn<int>("bufferSize");
    QTest::addColumn<int>("threshold");

    // The thresholds fit a reserve of five seconds of setpoints at four bytes each: 5 * 50 * 4 =
    // 1000 bytes, and 2048 - 1000 = 1048. Buffers of 1000 and 1001 bytes would leave 0 and 1, so
    // the lower limit of one batch, 120 bytes, applies.
    QTest::newRow("default buffer") << 2048 << 1048;
    QTest::newRow("small buffer: one batch at least") << 1000 << 120;
    QTest::newRow("truncated toward zero") << 1001 << 120;
    QTest::newRow("large buffer") << 4096 << 3096;
}

void WorkerTest::stimulusRules()
{
    QFETCH(int, bufferSize);
    QTEST(stimulusRefillThreshold(bufferSize, 5.0, 50.0), "threshold");
    // At 30 setpoints a second the reserve is 5 * 30 * 4 = 600 bytes, which leaves 1448. These
    // three checks do not depend on the row.
    QCOMPARE(stimulusRefillThreshold(2048, 5.0, 30.0), 1448);
    QCOMPARE(stimulusPeriod(50.0), 200);
    // 10000 / 30 is 333.3, and the fraction is dropped.
    QCOMPARE(stimulusPeriod(30.0), 333);
}

void WorkerTest::setpoints_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("shown"); // the drive starts at 900 within -1000 .. 1000

    QTest::newRow("absolute") << int(Connection::TaskSetAbsoluteSetpoint) << -300 << -300;
    // The drive refuses an absolute setpoint outside its range and keeps 900, while an incremental
    // one is cut to the limit: 900 + 500 = 1400 becomes 1000. The worker must show what the drive
    // holds, not what was asked for.
    QTest::newRow("absolute beyond the range") << int(Connection::TaskSetAbsoluteSetpoint) << 5000 << 900;
    QTest::newRow("incremental") << int(Connection::TaskSetIncrementalSetpoint) << -300 << 600;
    QTest::newRow("incremental, clamped") << int(Connection::TaskSetIncrementalSetpoint) << 500 << 1000;
}

void WorkerTest::setpoints()
{
    QFETCH(int, task);
    QFETCH(int, request);
    SimDriveLink drive;
    drive.addNode(node, "pexa");
    drive.withNode(node, [](SimNode &n) {
        n.engine<SimDriveFunctions>()->setSetpointRange(n, -1000, 1000);
        n.registers().setValue(JBP_ABSOLUTE_SETPOINT, 900);
    });
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), node));
    CommandReports reports(probe);

    // The task takes its value from setpointRequest, so this has to be set before it runs.
    probe.setpointRequest = request;
    probe.access.driveCommandTask(Connection::Task(task));
    QFETCH(int, shown);
    QCOMPARE(reports.lines, QStringList{QStringLiteral("setpoint %1").arg(shown)});
    QCOMPARE(probe.access.setpointValue, shown);
}

void WorkerTest::measureMotor_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("coreFirmware"); // 0: the profile's (the drive connects with it)
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("controlModeLost"); // the read of the control mode fails
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Writes>("writes");
    QTest::addColumn<QList<int>>("queued");

    const QStringList start{"task: Measuring motor resistance and inductance",
                            "logline: This will take up to 10 seconds", "busy 1 0"};
    // The control mode goes to 3 for the measurement, 0x100 starts it, and the mode found before,
    // 2, is written back. The failure row expects the same writes: a failed measurement must not
    // leave the drive in another mode.
    const Writes measured{{559, 3}, {554, 0x100}, {559, 2}};
    QTest::newRow("success") << "pexa" << 0 << 800 << false
                             << start
                                    + QStringList{"busy 0 0",
                                                  "finish: Measurement complete, ML and MR have been set and activated",
                                                  "unsaved"}
                             << measured << QList<int>{Connection::TaskGetParams};
    QTest::newRow("failure code")
        << "pexa" << 0 << 5 << false
        << start
               + QStringList{"busy 0 0",
                             "error: Measurement failed. Ensure that all required conditions are met. See <i>"
                                 + makerWebPage("/wiki/Measuring_motor_resistance_and_inductance") + "</i>"}
        << measured << QList<int>{};
    // A refused measurement ends before the busy report and before any write, so the error is the
    // only line. The same holds for the firmware row below.
    QTest::newRow("no capability") << "kalder" << 0 << 800 << false
                                   << QStringList{"error: Measure function is not available in this drive model"}
                                   << Writes{} << QList<int>{};
    QTest::newRow("core firmware 1059") << "pexa" << 1059 << 800 << false
                                        << QStringList{"error: Measure function requires newer firmware version"}
                                        << Writes{} << QList<int>{};
    // Without the old control mode the worker could not put it back, so it must stop before
    // changing it. The busy state still has to be cleared, or the window would stay blocked.
    QTest::newRow("control mode not read: nothing changed")
        << "pexa" << 0 << 800 << true << start + QStringList{"busy 0 0"} << Writes{} << QList<int>{};
}

void WorkerTest::measureMotor()
{
    QFETCH(QString, profile);
    QFETCH(int, coreFirmware);
    QFETCH(bool, controlModeLost);
    SimDriveLink drive;
    drive.useManualClock();
    drive.addNode(node, profile);
    drive.setRegister(node, CONTROL_BITS1, JB_CONTROL_SOFT_ENABLE); // the user has enabled the drive
    QFETCH(int, result);
    functions(drive).measureResult = result;
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), node));
    if (coreFirmware)
        probe.access.bkFirmwareVersion = coreFirmware;
    drive.clearLog();
    // The worker's waits pass on the drive's clock at once.
    QList<int> sleeps;
    probe.setSleeper([&](int ms) {
        sleeps << ms;
        drive.advanceClock(ms);
    });
    CommandReports reports(probe);

    jbSetTimeout(100);
    if (controlModeLost)
        drive.silence(node, 559, 1);
    probe.access.driveCommandTask(Connection::TaskMeasureMotorRL);
    QTEST(reports.lines, "lines");
    QVERIFY(reports.allToLogView);
    QTEST(drive.parameterWrites(node), "writes");
    QTEST(tasksOf(probe), "queued");
    QCOMPARE(probe.access.busStatus == int(JB_OK) || probe.access.busStatus == 0, !controlModeLost);
    // One wait of 8000 ms belongs to a measurement that was started with the write to 554; the
    // refused rows and the lost read must not wait at all.
    QCOMPARE(sleeps, drive.wrote(node, 554) ? QList<int>{8000} : QList<int>{});
}

// Runs the translation of result codes into log lines without a drive. The texts are compared
// letter for letter, so a change of wording has to be made in both places.
void WorkerTest::commutationResults_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QStringList>("lines");

    const QString disabled = "logline: Commutation sensor feature has been disabled";
    QTest::newRow("not running")
        << 400100
        << QStringList{"error: Configuration failed beceause drive is not in Initialized & running state",
                       "logline: Commutation sensor parameters are intact"};
    // The arguments 2000 and 120 of the call below appear in this row only, as the target and the
    // current that was reached. From this row on, the listed failures also say that the sensor
    // feature was disabled, whereas "not running" leaves the parameters intact.
    QTest::newRow("current")
        << 400200
        << QStringList{"error: Configuration failed beceause drive was unable to drive sufficient curren to coils. "
                       "Check device status (drive must have Run status flag on) & motor wiring. Current of 120 mA "
                       "were driven while target was 2000 mA.",
                       disabled};
    QTest::newRow("missing states")
        << 400210
        << QStringList{"error: Missing Hall sensor states detected. Possibly noisy Hall sensor signal or one or more "
                       "Hall sensor wires disconnected.",
                       disabled};
    QTest::newRow("invalid sequence")
        << 400220
        << QStringList{"error: Invalid Hall sensor sequence occurred (all Hall U,V,W phases either 000 or 111). Is "
                       "Hall sensor connected? If not, then this is expected behavior.",
                       disabled};
    QTest::newRow("step sizes")
        << 400400
        << QStringList{"error: Too high variation in Hall sensor step sizes detected. Try increasing motor "
                       "continuous current & Apply and try again.",
                       disabled};
    QTest::newRow("complete") << 400999
                              << QStringList{"finish: Configuration complete, FCS and FCO have been set and activated"};
    // A code outside the list is reported with its number.
    QTest::newRow("unknown") << 123 << QStringList{"finish: Unknown state occurred (code 123)."};
}

void WorkerTest::commutationResults()
{
    QFETCH(int, state);
    QStringList lines;
    for (const LogLine &line : commutationDetectionResult(state, 2000, 120))
        lines << line.cssclass + ": " + line.text;
    QTEST(lines, "lines");
}

void WorkerTest::detectCommutation_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("durationMs"); // the drive's run, polled once a second
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("pollLost");
    QTest::addColumn<QStringList>("ending"); // the lines after the start
    QTest::addColumn<int>("polls");

    // These two lines end every run that was started, whether it succeeded, failed, timed out or
    // lost a poll.
    const QStringList restored{"unsaved", "busy 0 0"};
    // The worker waits 1000 ms before each poll, so a run of 9500 ms is still going at the ninth
    // poll, at 9000 ms, and is over at the tenth. In the same way 500 ms needs one poll and 29500
    // ms needs 30.
    QTest::newRow("complete at the tenth poll")
        << "pexa-pro" << 9500 << 400999 << false
        << QStringList{"finish: Configuration complete, FCS and FCO have been set and activated"} + restored << 10;
    QTest::newRow("failure at the first poll")
        << "pexa-pro" << 500 << 400210 << false
        << QStringList{"error: Missing Hall sensor states detected. Possibly noisy Hall sensor signal or one or more "
                       "Hall sensor wires disconnected.",
                       "logline: Commutation sensor feature has been disabled"}
               + restored
        << 1;
    QTest::newRow("result at the thirtieth poll, then the time-out")
        << "pexa-pro" << 29500 << 400999 << false
        << QStringList{"finish: Configuration complete, FCS and FCO have been set and activated",
                       "error: Function timeouted"}
               + restored
        << 30;
    QTest::newRow("still running after 30 polls")
        << "pexa-pro" << 100000 << 400999 << false << QStringList{"error: Function timeouted"} + restored << 30;
    // A failed read carries no result code, so neither a result nor a time-out is reported, and
    // polling stops at once instead of going on to the tenth poll.
    QTest::newRow("a poll lost on the bus is no drive state") << "pexa-pro" << 9500 << 400999 << true << restored << 1;
}

void WorkerTest::detectCommutation()
{
    QFETCH(QString, profile);
    QFETCH(int, durationMs);
    QFETCH(int, result);
    QFETCH(bool, pollLost);
    QFETCH(int, polls);
    SimDriveLink drive;
    drive.useManualClock();
    drive.addNode(node, profile);
    drive.setRegister(node, CONTROL_BITS1, JB_CONTROL_SOFT_ENABLE);
    functions(drive).autodetectMs = durationMs;
    functions(drive).autodetectResult = result;
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), node));
    drive.clearLog();
    QList<int> sleeps;
    probe.setSleeper([&](int ms) {
        sleeps << ms;
        // The simulated run ends by the bus time, which stands still otherwise; without this step
        // every row would poll until the time-out.
        drive.advanceClock(ms);
    });
    CommandReports reports(probe);

    jbSetTimeout(100);
    if (pollLost)
        drive.silence(node, 8100, 1);
    probe.access.driveCommandTask(Connection::TaskDetectCommutationSensor);
    QFETCH(QStringList, ending);
    QCOMPARE(reports.lines, QStringList({"task: Detecting commutation sensor properties",
                                         "logline: This will take up to 30 seconds", "busy 1 0"})
                                + ending);
    // There is one wait for each poll, so the number of waits gives the number of polls.
    QCOMPARE(sleeps, QList<int>(polls, 1000));
    // The control mode is back as it was, the parameters are read again.
    QCOMPARE(drive.parameterWrites(node), (Writes{{559, 3}, {554, 0x1000}, {559, 2}}));
    QCOMPARE(drive.registerValue(node, 559), 2);
    QCOMPARE(tasksOf(probe), QList<int>{Connection::TaskGetParams});
    QCOMPARE(probe.access.busStatus == int(JB_OK), !pollLost);
    if (pollLost)
        QVERIFY(probe.access.busStatus & JB_ERR_COMMUNICATION);
}

void WorkerTest::detectCommutationUnavailable()
{
    SimDriveLink drive;
    drive.addNode(node, "pexa");
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), node));
    drive.clearLog();
    CommandReports reports(probe);
    probe.access.driveCommandTask(Connection::TaskDetectCommutationSensor);
    // The refusal is the only line: no task announcement, no busy state and, as checked next, no
    // write to the drive.
    QCOMPARE(reports.lines,
             QStringList{"error: Commutation sensor function is not available in this drive model/firmware"});
    QVERIFY(drive.parameterWrites(node).isEmpty());
}

void WorkerTest::fastUpdateTest()
{
    SimDriveLink drive;
    drive.addNode(node, "pexa");
    drive.setRegister(node, JBP_STATUS_BITS, 0x1234);
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), node));
    drive.clearLog();

    probe.access.driveCommandTask(Connection::TaskFastUpdateTest);
    probe.access.driveCommandTask(Connection::TaskFastUpdateTest);
    // Two runs of the task make 40 cycles, 20 for each.
    QCOMPARE(requestsWithId(drive, JBCMD_FAST_UPDATE_CYCLE), 40);
    // The drive answers the setpoint word back as its position.
    QCOMPARE(probe.access.actpos, quint16(int(std::sin(0.2) * 4000.0)));
    QCOMPARE(probe.access.sw, quint16(0x1234));
    QCOMPARE(probe.access.cw, quint16(1000));
    QCOMPARE(probe.access.busStatus, int(JB_OK));
}

// The window queues a restart and then a disconnect; the drive is silent for a while after the
// restart and comes back with its stored settings.
void WorkerTest::restartDrive_data()
{
    QTest::addColumn<bool>("store");
    QTest::addColumn<int>("controlMode");

    // The simulated drive starts with control mode 2 and the test changes it to 1. A restart
    // brings back the stored value: 2 if nothing was saved, 1 if the change was saved first.
    QTest::newRow("unsaved change lost") << false << 2;
    QTest::newRow("stored change kept") << true << 1;
}

void WorkerTest::restartDrive()
{
    QFETCH(bool, store);
    SimDriveLink drive;
    drive.useManualClock();
    SimProfile p = SimDriveLink::profile("pexa");
    // Shorter than the 2500 ms that the worker waits after a restart, so the drive answers again
    // by the time of the second connect.
    p.restartMs = 2000;
    drive.addNode(node, p);
    // Unlike the probe, this worker runs its tasks from its own queue, so the test waits for
    // reports through WorkerEvents before it looks at any result.
    Connection worker;
    // The worker's waits pass on the drive's clock at once.
    QList<int> sleeps;
    worker.setSleeper([&](int ms) {
        sleeps << ms;
        drive.advanceClock(ms);
    });
    WorkerEvents events(worker);

    worker.connectDevice(drive.portName(), node);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));
    // Set directly in the simulated drive, so the change is active but not yet stored.
    drive.setRegister(node, JBP_CONTROL_MODE, 1);
    if (store) {
        worker.command(Connection::TaskSaveToFlash, true);
        // The save has to be complete before the restart is queued and its reports taken away, or
        // they would show up among those of the restart.
        events.takeUntilDone(Connection::TaskSaveToFlash);
    }

    worker.command(Connection::TaskRestartDrive, true);
    // Queued right behind the restart, without waiting for it; the worker must finish the restart,
    // including its wait, before it disconnects.
    worker.command(Connection::TaskDisconnect, true);
    QStringList report = events.takeUntilDone(Connection::TaskRestartDrive);
    // Tasks 5 and 9 can run in between and report a number of times that depends on timing, so
    // their lines are removed before the exact comparison.
    report.removeAll("done 5");
    report.removeAll("done 9");
    QCOMPARE(report, (QStringList{"busy 1 1", "busy 0 1", "done 25"}));
    QCOMPARE(events.takeUntilDone(Connection::TaskDisconnect), (QStringList{"status 0 Disconnected", "done 2"}));
    QCOMPARE(sleeps, QList<int>{2500});
    QVERIFY(drive.wroteValue(node, 554, 2));

    worker.connectDevice(drive.portName(), node);
    QVERIFY(events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"));
    QFETCH(int, controlMode);
    // Read only after the new connect has succeeded, which shows that the drive is back with its
    // stored settings.
    QCOMPARE(drive.registerValue(node, 559), controlMode);
}

void WorkerTest::restartClearsFlags()
{
    SimDriveLink drive;
    drive.addNode(node, "pexa");
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), node));
    // A wait that returns at once keeps the restart from delaying the test.
    probe.setSleeper([](int) {});
    // Both flags are set by hand, so that finding them false afterwards proves that the restart
    // task cleared them.
    probe.access.restartSuggested = true;
    probe.access.dfuRestartIssued = true;
    probe.access.driveCommandTask(Connection::TaskRestartDrive);
    QVERIFY(!probe.access.restartSuggested);
    QVERIFY(!probe.access.dfuRestartIssued);
}
