// Closing the program (destroying the worker) keeps what the user asked for: the stop commands
// queued before the close, the close prompts' write of the settings and store, and the disconnect's
// clearing write still reach the drive. Reads, polls and downloads do not, and on a line that fails,
// the first failed exchange after the close ends everything. Against a simulated drive over TCP.

#include "sim_packet.h"
#include "sim_pty.h"
#include "simdrivelink.h"
#include "workerevents.h"
#include "workertest.h"

#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <memory>

#include <unistd.h>

using Writes = QList<QPair<int, int>>;

namespace {

constexpr int node = 1;
constexpr int readTimeoutMs = 1000; // the connected worker's
constexpr long wireBaud = 460800;

enum class Stop { Disable, StopStimulus, AbortHoming };
enum class Busy { Idle, ReadAll, Download, Stimulus };

bool readsRange(const SimTransaction &t)
{
    return std::any_of(t.writes.cbegin(), t.writes.cend(),
                       [](const SimWrite &w) { return w.address == JBP_REPLY_PARAM_ADDR && w.value >= 0x4000; });
}

bool readsSamples(const SimTransaction &t)
{
    return std::any_of(t.writes.cbegin(), t.writes.cend(),
                       [](const SimWrite &w) { return w.address == JBP_SCOPE_SAMPLE_INDEX; });
}

bool streamsSetpoints(const SimTransaction &t)
{
    return t.id == JBCMD_BUFFERED_CMD;
}

// The register writes of the requests from `from` on, without the reply selection of reads and
// the setpoints that a running stream applies by itself.
Writes writesOf(const std::vector<SimTransaction> &log, size_t from)
{
    Writes writes;
    for (size_t i = from; i < log.size(); ++i)
        for (const SimWrite &w : log[i].writes)
            if (w.address != JBP_REPLY_PARAM_LEN && w.address != JBP_REPLY_PARAM_ADDR
                && w.address != JBP_ABSOLUTE_SETPOINT)
                writes.append({w.address, w.value});
    return writes;
}

bool isSubsequence(const Writes &wanted, const Writes &in)
{
    qsizetype at = 0;
    for (const auto &w : in)
        if (at < wanted.size() && w == wanted[at])
            ++at;
    return at == wanted.size();
}

// A worker connected to a Pexa Pro whose parameters it has read.
struct ClosingWorker
{
    bool connect()
    {
        drive.addNode(node, "pexa-pro");
        drive.scopeRecordsInstantly(node);
        worker->connectDevice(drive.portName(), node);
        if (!events.takeUntilDone(Connection::TaskConnect).contains("status 1 Connected"))
            return false;
        worker->getParams();
        events.takeUntilDone(Connection::TaskGetParams);
        return true;
    }

    // Waits until the drive has logged a request that passes `test` since `from`.
    bool waitFor(size_t from, bool (*test)(const SimTransaction &))
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            const std::vector<SimTransaction> log = drive.transactions(node);
            if (std::any_of(log.cbegin() + qsizetype(std::min(from, log.size())), log.cend(), test))
                return true;
            QTest::qWait(5);
        }
        return false;
    }

    bool start(Busy busy, bool stimulus)
    {
        if (stimulus)
            worker->setStimulus(100.0, 1.0, -100.0, 2.0, true);
        const size_t from = drive.transactions(node).size();
        switch (busy) {
        case Busy::Idle:
            QTest::qWait(300); // a few idle polls
            return true;
        case Busy::ReadAll:
            worker->getParams();
            return waitFor(from, readsRange);
        case Busy::Download:
            worker->setupCapture(1000.0, 0, QList<bool>(16, true), 0.0);
            worker->command(Connection::TaskStartCapture, true);
            return waitFor(from, readsSamples);
        case Busy::Stimulus:
            return waitFor(from, streamsSetpoints);
        }
        return false;
    }

    // What the window does for each of the user's stop commands.
    void stop(Stop command)
    {
        switch (command) {
        case Stop::Disable: // Esc
            worker->setDriveEnableStatus(false);
            worker->setDriveForceEnableStatus(false);
            worker->setStimulus(0.0, 1.0, 0.0, 1.0, false);
            worker->command(Connection::TaskSetDriveEnable, true);
            break;
        case Stop::StopStimulus:
            worker->setStimulus(0.0, 1.0, 0.0, 1.0, false);
            break;
        case Stop::AbortHoming:
            worker->command(Connection::TaskAbortHoming, true);
            break;
        }
    }

    qint64 close()
    {
        QElapsedTimer timer;
        timer.start();
        worker.reset();
        return timer.elapsed();
    }

    SimDriveLink drive;
    std::unique_ptr<Connection> worker = std::make_unique<Connection>();
    WorkerEvents events{*worker};
};

void addCloseRows()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("busy");
    QTest::addColumn<int>("lateMs");
    QTest::addColumn<int>("closeAfterMs");

    const struct
    {
        const char *name;
        Stop command;
    } commands[] = {
        {"disable", Stop::Disable}, {"stimulus stop", Stop::StopStimulus}, {"homing abort", Stop::AbortHoming}};
    const struct
    {
        const char *name;
        Busy busy;
        int lateMs;
    } states[] = {
        {"idle", Busy::Idle, 0},
        {"read of all, replies 50 ms late", Busy::ReadAll, 50},
        {"read of all, replies 900 ms late", Busy::ReadAll, 900},
        {"scope download", Busy::Download, 20},
        {"stimulus", Busy::Stimulus, 20},
    };
    for (const auto &c : commands)
        for (const auto &s : states)
            for (int closeAfterMs : {0, 250})
                QTest::addRow("%s, %s, close %d ms later", c.name, s.name, closeAfterMs)
                    << int(c.command) << int(s.busy) << s.lateMs << closeAfterMs;
}

} // namespace

void WorkerTest::closeKeepsStopCommands_data()
{
    addCloseRows();
}

void WorkerTest::closeKeepsStopCommands()
{
    QFETCH(int, command);
    QFETCH(int, busy);
    QFETCH(int, lateMs);
    QFETCH(int, closeAfterMs);
    const auto stop = Stop(command);
    const bool stimulus = Busy(busy) == Busy::Stimulus || stop == Stop::StopStimulus;

    ClosingWorker run;
    QVERIFY(run.connect());
    run.drive.delayReplies(node, lateMs);
    QVERIFY(run.start(Busy(busy), stimulus));

    const size_t stopAt = run.drive.transactions(node).size();
    run.stop(stop);
    if (closeAfterMs > 0)
        QTest::qWait(closeAfterMs);
    const size_t closeAt = run.drive.transactions(node).size();
    run.close();

    Writes wanted;
    if (stop == Stop::Disable)
        wanted << qMakePair(CONTROL_BITS1, 0);
    if (stimulus && stop != Stop::AbortHoming)
        wanted << qMakePair(JBP_DEVICE_COMMAND, int(JB_DEVCMD_STOP_STREAM));
    if (stop == Stop::AbortHoming)
        wanted << qMakePair(JBP_HOMING_CONTROL, 0);
    const std::vector<SimTransaction> log = run.drive.transactions(node);
    const Writes afterStop = writesOf(log, stopAt);
    QVERIFY2(isSubsequence(wanted, afterStop), qPrintable(QString::number(afterStop.size()) + " writes"));
    QCOMPARE(afterStop.value(afterStop.size() - 1), qMakePair(JBP_CONNECT_CLEAR, 0));

    // After the close only what it keeps goes out, but for the exchange under way.
    Writes kept = wanted;
    kept << qMakePair(JBP_CONNECT_CLEAR, 0);
    for (size_t i = closeAt + 1; i < log.size(); ++i) {
        const Writes writes = writesOf({log[i]}, 0);
        QVERIFY2(
            !writes.isEmpty() && std::all_of(writes.cbegin(), writes.cend(), [&](auto w) { return kept.contains(w); }),
            qPrintable(QStringLiteral("request %1 of %2 after the close").arg(i - closeAt).arg(log.size() - closeAt)));
    }
}

// The line dies as the window closes: the first failed exchange ends the close, whatever is still
// kept, so the close takes at most the exchange under way and one more.
void WorkerTest::closeOnFailingLine_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("busy");
    QTest::newRow("disable, idle") << int(Stop::Disable) << int(Busy::Idle);
    QTest::newRow("disable, read of all") << int(Stop::Disable) << int(Busy::ReadAll);
    QTest::newRow("homing abort, scope download") << int(Stop::AbortHoming) << int(Busy::Download);
    QTest::newRow("stimulus stop, stimulus") << int(Stop::StopStimulus) << int(Busy::Stimulus);
}

void WorkerTest::closeOnFailingLine()
{
    QFETCH(int, command);
    QFETCH(int, busy);
    ClosingWorker run;
    QVERIFY(run.connect());
    QVERIFY(run.start(Busy(busy), Busy(busy) == Busy::Stimulus));
    run.stop(Stop(command));
    run.drive.silence(node, -1, -1);
    const qint64 took = run.close();

    QVERIFY2(took < 2 * readTimeoutMs + 100, qPrintable(QString::number(took)));
    const std::vector<SimTransaction> log = run.drive.transactions(node);
    const auto lost = std::find_if(log.cbegin(), log.cend(), [](const SimTransaction &t) { return !t.answered; });
    QVERIFY(lost != log.cend());
    QCOMPARE(lost + 1, log.cend());
}

// The close prompts' write of the settings and store run after the close's request, and arm no
// capture even when captures start on Apply: the first thing written is the settings.
void WorkerTest::closeKeepsPromptWrites()
{
    ClosingWorker run;
    QVERIFY(run.connect());
    run.worker->setupCapture(1000.0, 1, QList<bool>(16, true), 0.0); // "Capture on Apply"
    run.drive.delayReplies(node, 50);
    QVERIFY(run.start(Busy::ReadAll, false));
    run.worker->command(Connection::TaskSetParams, true);
    run.worker->command(Connection::TaskSaveToFlash, true);
    const size_t closeAt = run.drive.transactions(node).size();
    run.close();

    const std::vector<SimTransaction> log = run.drive.transactions(node);
    const Writes afterClose = writesOf(log, closeAt);
    QVERIFY(!afterClose.contains(qMakePair(JBP_SCOPE_STATE, 1)));
    QVERIFY(!afterClose.contains(qMakePair(int(JBP_SCOPE_TRIGGER), 1)));
    QVERIFY(afterClose.contains(qMakePair(202, run.drive.registerValue(node, 202)))); // KVP
    const Writes ending{{JBP_DEVICE_COMMAND, int(JB_DEVCMD_STORE)}, {JBP_CONNECT_CLEAR, 0}};
    QCOMPARE(afterClose.mid(afterClose.size() - 2), ending);
}

// The worst a failing line can do to a close, on a gateway and on a serial line: the line answers a
// request with a damaged reply whose last byte comes just before the reply's deadline, or trickles a
// byte just under each read timeout, and the window closes just after that request went out, or
// just after the failure was reported (when the disconnect that the report queued is under way).
// The close takes no longer than the bus library may take for one exchange.
void WorkerTest::closeWithinOneExchange_data()
{
    QTest::addColumn<bool>("pty");
    QTest::addColumn<int>("replies"); // requests answered before the line fails
    QTest::addColumn<int>("delayMs"); // between the bytes the line sends then
    QTest::addColumn<bool>("damagedReply");
    QTest::addColumn<bool>("closeAtReport");

    // The connect takes 17 requests; the read of all parameters follows.
    for (bool pty : {false, true}) {
        const char *transport = pty ? "pty" : "tcp";
        for (int replies : {0, 5, 15, 22}) {
            const bool atReport = replies > 17;
            const char *when = atReport ? "at the report" : "as it is sent";
            QTest::addRow("%s, damaged reply ending at its deadline after %d replies, close %s", transport, replies,
                          when)
                << pty << replies << 330 << true << atReport;
            QTest::addRow("%s, a byte every 990 ms after %d replies, close %s", transport, replies, when)
                << pty << replies << 990 << false << atReport;
        }
    }
}

void WorkerTest::closeWithinOneExchange()
{
    QFETCH(bool, pty);
    QFETCH(int, replies);
    QFETCH(int, delayMs);
    QFETCH(bool, damagedReply);
    QFETCH(bool, closeAtReport);
    if (pty && geteuid() != 0)
        QSKIP("the pseudo-terminal link needs root");

    SimBus bus;
    bus.addNode(node, *simFindProfile("pexa"));
    bus.setWireTime(wireBaud);
    SimFault fault;
    fault.kind = SimFaultKind::Trickle;
    fault.node = node;
    fault.after = replies;
    fault.times = -1;
    fault.delayMs = delayMs;
    if (damagedReply) {
        // An answer to a command packet, six bytes, its checksum wrong.
        fault.stray = simEncodePacket(SimPacket{JBCMD_INSTANT_CMD_RET, uint8_t(node), {0x01}});
        fault.stray.back() ^= 0x5A;
    } else {
        fault.stray = std::vector<uint8_t>(60, 0x55);
    }
    bus.addFault(fault);
    SimTcpGateway gateway(bus);
    SimPtyLink link(bus);
    std::string error;
    QVERIFY2(pty ? link.start(&error) : gateway.start(0, &error), error.c_str());
    const QString port =
        pty ? QString::fromStdString(link.linkPath()) : QStringLiteral("127.0.0.1:%1").arg(gateway.port());

    auto worker = std::make_unique<Connection>();
    std::atomic<bool> reported = false;
    QObject::connect(
        worker.get(), &Connection::error, worker.get(), [&] { reported = true; }, Qt::DirectConnection);
    worker->connectDevice(port, node);
    worker->getParams();
    if (closeAtReport)
        QTRY_VERIFY_WITH_TIMEOUT(reported, 10000);
    else
        QTRY_VERIFY_WITH_TIMEOUT(bus.log().size() > size_t(replies), 10000);
    QElapsedTimer timer;
    timer.start();
    worker.reset();
    const qint64 took = timer.elapsed();

    const double longestReplyMs = (1 + 1 + 1 + JB_PAYLOAD_LIMIT + 2) * 10 * 1000.0 / wireBaud;
    const double oneExchangeMs = 3 * readTimeoutMs + 2 * longestReplyMs;
    QVERIFY2(took < oneExchangeMs + 100, qPrintable(QString::number(took)));
    QVERIFY(bus.log().size() <= size_t(replies) + (closeAtReport ? 2 : 1));
}
