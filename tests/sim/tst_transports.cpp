/*
 * Runs the simulated bus behind its outer connections: a TCP port, a pseudo-terminal and a
 * separate process. The in-process tests put nodes on a SimBus, start a transport on it and let
 * the protocol library open the transport's name like a real device. Reading register 6020 then
 * proves the path, since its value differs between the profiles used. Faults are added to the bus,
 * not to the transport, and take effect on the next exchange. The option parser is tested without
 * any connection, by turning its result into one line of text.
 */
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "sim_fixture.h"
#include "sim_options.h"
#include "sim_pty.h"
#include "sim_tcp.h"
#include "tst_simdrive.h"

namespace {

// Distinct from the link numbers other tests use, so parallel runs do not collide.

// The request that reads register 6020 of node 1.
const QByteArray kRead6020Request = QByteArray::fromHex("240a01800a40000080094017841c7d");

// A failed exchange becomes -1, which differs from the expected 11000 and 11001, so one comparison
// checks both the transfer and the value.
int read6020(JbBusHandle bus)
{
    int value = -1;
    return jbRead1Parameter(bus, 1, 6020, &value) == JB_OK ? value : -1;
}

} // namespace

void TestSimDrive::tcpGateway()
{
    SimBus bus;
    bus.addNode(1, *simFindProfile("pexa-pro"));
    SimTcpGateway gateway(bus);
    std::string error;
    // Port 0 lets the system pick a free one, so parallel runs do not compete; port() has the real
    // number only after the start.
    QVERIFY2(gateway.start(0, &error), error.c_str());
    QVERIFY(gateway.port() != 0);
    const QByteArray name = "127.0.0.1:" + QByteArray::number(gateway.port());

    // The gateway serves one client after another.
    for (int session = 0; session < 2; ++session) {
        // Inside the loop this handle hides the SimBus of the same name; after the loop, bus is
        // the simulated bus again.
        const JbBusHandle bus = jbOpenBus(name.constData());
        QVERIFY(bus >= 0);
        QCOMPARE(read6020(bus), 11001);
        jbCloseBus(bus);
    }
    const std::vector<SimTransaction> log = bus.log();
    // The first logged exchange is the first session's read. Comparing raw bytes shows that the
    // gateway changes nothing on the way; the reply carries 0x2af9, which is 11001, high byte
    // first.
    QCOMPARE(bytes(log.front().request), kRead6020Request);
    QCOMPARE(bytes(log.front().reply), QByteArray::fromHex("250601c0c0c0402af9c59c"));

    // A dropped connection: the exchange fails, the next client is served again.
    SimFault drop;
    drop.kind = SimFaultKind::Drop;
    bus.addFault(drop);
    JbBusHandle h = jbOpenBus(name.constData());
    QVERIFY(h >= 0);
    // The queue calls are used here instead of read6020 because they give the error code. The
    // fault is spent on this one exchange, and a new handle is opened for the next read.
    jbAppendGetParamCommandToQueue(h, 6020);
    QCOMPARE(jbExecuteCommandQueue(h, 1), JB_ERR_COMMUNICATION);
    jbCloseBus(h);
    h = jbOpenBus(name.constData());
    QVERIFY(h >= 0);
    QCOMPARE(read6020(h), 11001);
    jbCloseBus(h);
}

void TestSimDrive::ptyLink()
{
    if (geteuid() != 0)
        QSKIP("the /dev/ttyJBSIM link needs root");
    SimBus bus;
    bus.addNode(1, *simFindProfile("pexa-pro"));
    QString link;
    {
        // The inner block ends the link's life before the last check, so the destructor is what
        // has to remove the name from /dev.
        SimPtyLink pty(bus);
        std::string error;
        QVERIFY2(pty.start(&error), error.c_str());
        link = QString::fromStdString(pty.linkPath());
        QVERIFY(QFileInfo(link).isSymLink());
        const JbBusHandle h = jbOpenBus(link.toLatin1().constData());
        QVERIFY(h >= 0);
        QCOMPARE(read6020(h), 11001);
        SimFault badCrc;
        badCrc.kind = SimFaultKind::BadCrc;
        bus.addFault(badCrc);
        jbAppendGetParamCommandToQueue(h, 6020);
        QCOMPARE(jbExecuteCommandQueue(h, 1), JB_ERR_COMMUNICATION);
        // A damaged reply costs only its own exchange; the same handle goes on working, without
        // the reopening a dropped connection calls for.
        QCOMPARE(read6020(h), 11001);
        jbCloseBus(h);
    }
    // isSymLink also sees a link whose target is gone, which an existence check would miss.
    QVERIFY(!QFileInfo(link).isSymLink());
}

// Runs on one machine (several clones' tests at once) never take each other's link, and a link
// left by a run that was killed is no obstacle, wherever it points now.
void TestSimDrive::ptyLinkNamesPerRun()
{
    if (geteuid() != 0)
        QSKIP("the /dev/ttyJBSIM link needs root");
    SimBus bus;
    bus.addNode(1, *simFindProfile("pexa"));
    SimPtyLink first(bus), second(bus);
    std::string error;
    QVERIFY2(first.start(&error), error.c_str());
    QVERIFY2(second.start(&error), error.c_str());
    QVERIFY(first.linkPath() != second.linkPath());
    const std::string held = first.linkPath();
    // The number behind the fixed prefix is the index that start() accepts: a path ending in
    // ttyJBSIM7 would give 7.
    const int heldIndex = std::stoi(held.substr(std::string("/dev/ttyJBSIM").size()));
    SimPtyLink third(bus);
    QVERIFY(!third.start(heldIndex, &error));
    QVERIFY2(QString::fromStdString(error).contains("holds"), error.c_str());

    // symlink() does not replace an existing name, so the 0 expected next also proves that stop()
    // removed the link.
    first.stop();
    QVERIFY(::symlink("/dev/null", held.c_str()) == 0); // a killed run's link, its terminal long reused
    QVERIFY2(third.start(heldIndex, &error), error.c_str());
    // The name pointed to /dev/null a moment ago, so an answer of 11000 shows that it now leads to
    // the third link's terminal.
    const JbBusHandle h = jbOpenBus(held.c_str());
    QVERIFY(h >= 0);
    QCOMPARE(read6020(h), 11000);
    jbCloseBus(h);
}

void TestSimDrive::options_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("error");   // empty: accepted
    QTest::addColumn<QString>("summary"); // of what was accepted
    // The error is a fragment that the message must contain, and rows that expect one leave the
    // summary empty.
    auto row = [](const char *tag, QStringList args, QString error, QString summary = {}) {
        QTest::newRow(tag) << args << error << summary;
    };
    row("tcp, two nodes, baud",
        {"--tcp", "127.0.0.1:4001", "--node", "1:pexa", "--node", "244:oem", "--baud", "115200"}, {},
        "tcp 4001 pty 0 nodes 1:pexa 244:oem baud 115200");
    // Port 0 appears in the summary both for a requested free port and for a missing --tcp, and
    // baud 0 means not given, although an explicit --baud 0 is refused below.
    row("free port and pty", {"--tcp", "127.0.0.1:0", "--pty", "--node", "255:kalder"}, {},
        "tcp 0 pty 1 nodes 255:kalder baud 0");
    row("traffic log", {"--pty", "--node", "1:pexa", "--log", "/tmp/x y.log"}, {},
        "tcp 0 pty 1 nodes 1:pexa baud 0 log /tmp/x y.log");
    row("traffic log without a name", {"--pty", "--node", "1:pexa", "--log", ""}, "--log needs a file name");
    row("other host", {"--tcp", "192.168.1.100:4001", "--node", "1:pexa"}, "only 127.0.0.1");
    // 65536 is one more than 16 bits hold, just as node 256 below is one past the accepted 255.
    row("port too large", {"--tcp", "127.0.0.1:65536", "--node", "1:pexa"}, "bad TCP port");
    row("port not a number", {"--tcp", "127.0.0.1:40x", "--node", "1:pexa"}, "bad TCP port");
    row("unknown profile", {"--pty", "--node", "1:zeta"}, "unknown profile zeta");
    row("address 0", {"--pty", "--node", "0:pexa"}, "bad node");
    row("address 256", {"--pty", "--node", "256:pexa"}, "bad node");
    row("address twice", {"--pty", "--node", "1:pexa", "--node", "1:oem"}, "given twice");
    row("no node", {"--pty"}, "no --node");
    row("no transport", {"--node", "1:pexa"}, "--tcp, --pty");
    row("value missing", {"--pty", "--node"}, "needs a value");
    row("bad baud", {"--pty", "--node", "1:pexa", "--baud", "0"}, "bad baud");
    row("unknown option", {"--serial"}, "unknown option --serial");
}

void TestSimDrive::options()
{
    QFETCH(QStringList, args);
    QFETCH(QString, error);
    std::vector<std::string> argv;
    for (const QString &a : args)
        argv.push_back(a.toStdString());
    SimOptions options;
    std::string message;
    const bool ok = simParseOptions(argv, options, message);
    // Success and an empty error column must agree, so a wrongly accepted line fails here as well
    // as a wrongly refused one.
    QCOMPARE(ok, error.isEmpty());
    if (!ok) {
        QVERIFY2(QString::fromStdString(message).contains(error), message.c_str());
        return;
    }
    QString summary = QStringLiteral("tcp %1 pty %2 nodes").arg(options.tcpPort).arg(int(options.pty));
    for (const SimNodeOption &n : options.nodes)
        summary += QStringLiteral(" %1:%2").arg(n.address).arg(QString::fromStdString(n.profile));
    summary += QStringLiteral(" baud %1").arg(options.baud);
    if (!options.logFile.empty())
        summary += QStringLiteral(" log ") + QString::fromStdString(options.logFile);
    QTEST(summary, "summary");
}

// The program serves the drive and writes its traffic log: each request, then the writes it made.
void TestSimDrive::program()
{
    QTemporaryDir dir;
    const QString logFile = dir.filePath("traffic.log");
    QProcess simdrive;
    simdrive.start(QStringLiteral(SIMDRIVE_PROGRAM),
                   {"--tcp", "127.0.0.1:0", "--node", "1:pexa-pro", "--log", logFile});
    QVERIFY(simdrive.waitForStarted());
    QVERIFY(simdrive.waitForReadyRead(5000));
    const QString line = QString::fromLatin1(simdrive.readLine()).trimmed();
    const QRegularExpressionMatch m = QRegularExpression("^listening on tcp (127\\.0\\.0\\.1:\\d+)$").match(line);
    QVERIFY2(m.hasMatch(), qPrintable(line));
    const JbBusHandle h = jbOpenBus(m.captured(1).toLatin1().constData());
    QVERIFY(h >= 0);
    QCOMPARE(read6020(h), 11001);
    QCOMPARE(jbSetParameter(h, 1, 551, 1234), JB_OK);
    // JB_OK only means that the drive answered; the refusal is seen in the log, where this write
    // ends in 4 and the one before in 0.
    QCOMPARE(jbSetParameter(h, 1, 6020, 1), JB_OK); // read-only: refused with bit 4
    jbCloseBus(h);

    // Read while the drive still runs: the lines are there as soon as the requests are answered.
    QFile file(logFile);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
    const QStringList writes = lines.filter(QRegularExpression("^write "));
    // Only the last two are compared, so write lines from the earlier read do not matter.
    QCOMPARE(writes.mid(writes.size() - 2), QStringList({"write 1 551 1234 0", "write 1 6020 1 4"}));
    // The fixed fields are node 1 and 36, which is 0x24, the first byte of the request; the byte
    // count and the bytes themselves are checked below.
    const QRegularExpression exchange("^exchange (\\d+) 1 36 (\\d+) (\\d+) ([0-9a-f]+)$");
    qint64 lastTime = 0;
    QList<QByteArray> requests;
    for (const QString &l : lines) {
        if (l.startsWith("write "))
            continue;
        const QRegularExpressionMatch x = exchange.match(l);
        QVERIFY2(x.hasMatch(), qPrintable(l));
        QVERIFY(x.captured(1).toLongLong() >= lastTime);
        lastTime = x.captured(1).toLongLong();
        QVERIFY(x.captured(2).toInt() > 4 && x.captured(3).toInt() > 4);
        // The request's bytes, as many as the line counts.
        requests.append(QByteArray::fromHex(x.captured(4).toLatin1()));
        QCOMPARE(requests.last().size(), x.captured(2).toInt());
    }
    // One read and two writes make three; opening and closing the bus add no exchange.
    QCOMPARE(requests.size(), 3);
    QCOMPARE(requests.first(), kRead6020Request);

    // On Unix this sends SIGTERM, and a process killed by it would count as crashed, so the
    // program has to catch it and exit with 0.
    simdrive.terminate();
    QVERIFY(simdrive.waitForFinished(5000));
    QCOMPARE(simdrive.exitStatus(), QProcess::NormalExit);
    QCOMPARE(simdrive.exitCode(), 0);
}
