// A task that writes to the drive stops at its first failed exchange: against the simulated drive,
// each write of each such task is lost once (or executed with its reply spoiled), and nothing
// reaches the drive after it but the restore of a control mode that the task itself had sent.

#include "firmwarebuilder.h"
#include "sim_drivefunctions.h"
#include "sim_node.h"
#include "simdrivelink.h"
#include "workerprobe.h"
#include "workertest.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int node = 1;
constexpr int savedControlMode = 2; // the profiles' control mode before a drive function

// A connected worker on a drive of its own whose clock moves only by the worker's waits. In normal
// mode the worker has reported an error before, so every write is followed by a check of the
// drive's error register, as after any earlier failure in its life (a connect in firmware-upgrade
// mode forgets those).
struct FaultRun
{
    FaultRun(const QString &profileName, bool bootloaderMode, SimFaultKind fault = SimFaultKind::Silence)
    {
        SimProfile profile = SimDriveLink::profile(profileName);
        profile.bootloaderCompat = profile.bootloader = 1250;
        // A late reply leaves when its time has come, whatever the worker waits for.
        if (fault == SimFaultKind::Late)
            drive.useRunningClock();
        else
            drive.useManualClock();
        drive.addNode(node, profile, bootloaderMode);
        // Enabled, so that the motor measurement and the autodetection (three polls) run.
        drive.setRegister(node, CONTROL_BITS1, JB_CONTROL_SOFT_ENABLE);
        drive.withNode(node, [](SimNode &n) {
            if (auto *functions = n.engine<SimDriveFunctions>())
                functions->autodetectMs = 2500;
        });
        probe.setSleeper([this](int ms) { drive.advanceClock(ms); });
        QObject::connect(&probe, &Connection::error, &probe, [this](QString text) { reports << text; });
        QObject::connect(&probe, &Connection::firmwareUpgradeMsg, &probe, [this](QString text) { reports << text; });
    }

    // Runs the task as the worker loop does; with lostRequest >= 0 that request of the task is
    // spoiled by the fault: unanswered, or executed with its reply spoiled.
    bool run(Connection::Task task, int lostRequest, SimFaultKind fault = SimFaultKind::Silence)
    {
        if (!probe.connectTo(drive.portName(), node))
            return false;
        jbSetTimeout(100);
        probe.access.errorsReported = !probe.access.bootloaderMode;
        probe.setpointRequest = 500;
        const QString file = dir.filePath("fw.bvf");
        FirmwareBuilder firmware;
        firmware.io = FirmwareBuilder::words(33);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(firmware.bytes()) < 0)
            return false;
        out.close();
        probe.setFirmwareFileName(file, false);
        probe.setDriveEnableStatus(true);
        probe.setDriveForceEnableStatus(true);
        drive.clearLog();
        reports.clear();
        if (lostRequest >= 0) {
            SimFault rule;
            rule.kind = fault;
            rule.node = node;
            rule.nth = lostRequest + 1;
            rule.delayMs = 150; // past the read timeout, before the next exchange has settled the line
            rule.stray = {0x55, 0xAA, 0x01};
            drive.addFault(rule);
        }
        probe.access.executeTask(task);
        return true;
    }

    QTemporaryDir dir;
    SimDriveLink drive;
    WorkerProbe probe;
    QStringList reports;
};

// A request that changes something in the drive: a register write, a buffered setpoint batch or a
// fast update cycle.
bool writes(const SimTransaction &t)
{
    return !t.writes.empty() || t.id == JBCMD_BUFFERED_CMD || t.id == JBCMD_FAST_UPDATE_CYCLE;
}

bool writesTorqueMode(const SimTransaction &t)
{
    return std::any_of(t.writes.cbegin(), t.writes.cend(), [](const SimWrite &w) {
        return w.address == JBP_CONTROL_MODE && w.value == JB_CONTROL_MODE_TORQUE;
    });
}

QList<QPair<int, int>> writesOf(const SimTransaction &t)
{
    QList<QPair<int, int>> list;
    for (const SimWrite &w : t.writes)
        list.append({w.address, w.value});
    return list;
}

} // namespace

void WorkerTest::noExchangeAfterFailedWrite_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("bootloaderMode");
    QTest::addColumn<int>("task");
    QTest::addColumn<SimFaultKind>("fault");

    const struct
    {
        const char *name;
        Connection::Task task;
    } normalMode[] = {
        {"motor measurement", Connection::TaskMeasureMotorRL},
        {"commutation sensor detection", Connection::TaskDetectCommutationSensor},
        {"homing start", Connection::TaskStartHoming},
        {"homing abort", Connection::TaskAbortHoming},
        {"stimulus step", Connection::TaskStimulusStep},
        {"stimulus stop", Connection::TaskStopStimulus},
        {"absolute setpoint", Connection::TaskSetAbsoluteSetpoint},
        {"incremental setpoint", Connection::TaskSetIncrementalSetpoint},
        {"reset position", Connection::TaskResetPosition},
        {"fast update test", Connection::TaskFastUpdateTest},
        {"restart", Connection::TaskRestartDrive},
        {"restart into firmware upgrade", Connection::TaskRestartToDFU},
        {"clear faults", Connection::TaskClearFaults},
        {"store", Connection::TaskSaveToFlash},
        {"enable with force, no force bit", Connection::TaskSetDriveEnable},
    };
    for (const auto &row : normalMode)
        QTest::newRow(row.name) << "pexa-pro" << false << int(row.task) << SimFaultKind::Silence;
    QTest::newRow("firmware flash") << "pexa" << true << int(Connection::TaskFlashFirmware) << SimFaultKind::Silence;

    // The drive executes these requests; only their replies are spoiled.
    const struct
    {
        const char *name;
        SimFaultKind kind;
    } spoiledReplies[] = {
        {"bad CRC", SimFaultKind::BadCrc},
        {"late", SimFaultKind::Late},
        {"garbled size", SimFaultKind::GarbledSize},
        {"stray bytes", SimFaultKind::Stray},
    };
    for (const auto &fault : spoiledReplies) {
        QTest::addRow("motor measurement, %s reply", fault.name)
            << "pexa-pro" << false << int(Connection::TaskMeasureMotorRL) << fault.kind;
        QTest::addRow("commutation sensor detection, %s reply", fault.name)
            << "pexa-pro" << false << int(Connection::TaskDetectCommutationSensor) << fault.kind;
    }
}

void WorkerTest::noExchangeAfterFailedWrite()
{
    QFETCH(QString, profile);
    QFETCH(bool, bootloaderMode);
    QFETCH(int, task);
    QFETCH(SimFaultKind, fault);
    const auto taskCode = Connection::Task(task);

    std::vector<SimTransaction> clean;
    {
        FaultRun run(profile, bootloaderMode);
        QVERIFY(run.run(taskCode, -1));
        clean = run.drive.transactions(node);
        QVERIFY2(run.reports.filter("Communication").isEmpty(), qPrintable(run.reports.join('\n')));
    }
    int writeRequests = 0;
    for (size_t lost = 0; lost < clean.size(); ++lost) {
        if (!writes(clean[lost]))
            continue;
        ++writeRequests;
        FaultRun run(profile, bootloaderMode, fault);
        QVERIFY(run.run(taskCode, int(lost), fault));

        // A control mode that this task sent, whatever became of its reply, is put back unless it is
        // back already.
        const auto upTo = clean.cbegin() + qsizetype(lost) + 1;
        const QList<QList<QPair<int, int>>> restore{{{JBP_CONTROL_MODE, savedControlMode}}};
        const bool restoring = std::any_of(clean.cbegin(), upTo, writesTorqueMode)
                               && std::none_of(clean.cbegin(), upTo,
                                               [&](const SimTransaction &t) { return writesOf(t) == restore.first(); });
        if (fault == SimFaultKind::Late) // the gateway takes the requests behind a late reply after it
            QTRY_VERIFY(run.drive.transactions(node).size() >= lost + 1 + (restoring ? 1 : 0));
        const std::vector<SimTransaction> log = run.drive.transactions(node);
        const QByteArray where = QByteArray("request ") + QByteArray::number(qsizetype(lost));
        QVERIFY2(log.size() > lost && log[lost].request == clean[lost].request, where);
        // The library first settles the drive, which still owes the lost request's reply, with an
        // empty command packet (or a clock request): that changes nothing and is not counted.
        QList<QList<QPair<int, int>>> later;
        for (size_t i = lost + 1; i < log.size(); ++i)
            if (log[i].id != JBCMD_GET_CLOCK && !log[i].items.empty())
                later << writesOf(log[i]);
        QVERIFY2(later == (restoring ? restore : QList<QList<QPair<int, int>>>{}),
                 where + ": " + QByteArray::number(later.size()) + " later requests");
        QVERIFY2(!run.reports.filter("Communication error flags").isEmpty(),
                 where + ": " + run.reports.join('\n').toUtf8());
    }
    QVERIFY(writeRequests > 0);
}

// A disable that the user asked for while a write of the settings failed still runs after the
// error report, and writes that alone: the soft enable off, not the force-enable request.
void WorkerTest::keptDisableWritesOnlyTheDisable()
{
    SimDriveLink drive;
    drive.addNode(node, "pexa");
    WorkerProbe probe;
    QVERIFY(probe.connectTo(drive.portName(), node));
    jbSetTimeout(100);
    probe.setDriveForceEnableStatus(true);
    probe.setDriveEnableStatus(false);
    probe.access.tasks = {Connection::TaskSetDriveEnable};

    drive.silence(node, 202, 1); // KVP, a middle entry of the write of all parameters
    probe.access.executeTask(Connection::TaskSetParams);
    QCOMPARE(probe.access.tasks, (QList<Connection::Task>{Connection::TaskSetDriveEnable, Connection::TaskDisconnect}));

    drive.clearLog();
    probe.access.executeTask(Connection::TaskSetDriveEnable);
    QCOMPARE(drive.parameterWrites(node), (QList<QPair<int, int>>{{CONTROL_BITS1, 0}}));
}
