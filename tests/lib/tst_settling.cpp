// A node whose reply did not come owes it: before the node's next request of that kind the library
// settles it, with a packet that every node that answers commands answers, and an owed reply that
// nobody ever sends lapses after its stated lifetime. Each case runs over the simulated drive's
// transports at wire time, with drives that leave the buffer clock request, an empty command packet
// or both unanswered (firmware without the clock, a bootloader).
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <unistd.h>

#include <functional>

#include "devicedeployment.h"
#include "instant_sleep.h"
#include "jarnbus.h"
#include "sim_bootloader.h"
#include "sim_line.h"

namespace {

constexpr uint8_t node = 1;
constexpr int timeoutMs = 100;
constexpr int16_t firstRegister = 7000; // registers this test defines, each with a value of its own
constexpr int registers = 12;

// How long after its request an owed reply lapses, at this test's read timeout.
constexpr long lifetimeMs()
{
    return JB_OWED_REPLY_LIFETIME_TIMEOUTS * timeoutMs + (1 + 1 + 1 + JB_PAYLOAD_LIMIT + 2) * 10 * 1000 / kSimLineBaud
           + 1;
}

int valueOf(int index)
{
    return 1000 + index;
}

int16_t registerAt(int index)
{
    return static_cast<int16_t>(firstRegister + index);
}

enum class Loss { RequestLost, ReplySpoilt, ReplyLate };

const char *nameOf(Loss loss)
{
    switch (loss) {
    case Loss::RequestLost:
        return "request lost";
    case Loss::ReplySpoilt:
        return "reply spoilt";
    case Loss::ReplyLate:
        return "reply late";
    }
    return "";
}

SimProfile deafProfile(uint8_t ignoresClock, uint8_t ignoresEmptyCommand, const char *name = "pexa")
{
    SimProfile p = *simFindProfile(name);
    p.ignoresClock = ignoresClock;
    p.ignoresEmptyCommand = ignoresEmptyCommand;
    return p;
}

// Drives with the test registers at the given addresses.
class Line : public SimLine
{
public:
    Line(Transport transport, const SimProfile &profile, std::initializer_list<uint8_t> nodes = {node})
        : SimLine(transport, [&](SimBus &bus) {
              for (uint8_t n : nodes) {
                  bus.addNode(n, profile);
                  bus.withNode(n, [](SimNode &drive) {
                      for (int i = 0; i < registers; ++i)
                          drive.registers().define(uint16_t(registerAt(i)),
                                                   SimRegister{valueOf(i), -100000, 100000, false});
                  });
              }
          })
    {
    }

    // The first request to `address` of the node (any request when -1) suffers the loss.
    void lose(Loss loss, int address, uint8_t at = node, int delayMs = timeoutMs + timeoutMs / 2)
    {
        SimFault fault;
        fault.kind = loss == Loss::RequestLost   ? SimFaultKind::Silence
                     : loss == Loss::ReplySpoilt ? SimFaultKind::BadCrc
                                                 : SimFaultKind::Late;
        fault.node = at;
        fault.paramAddress = address;
        fault.delayMs = delayMs;
        bus().addFault(fault);
    }

    // Requests the drive got that only settle a node: buffer clock requests and empty command packets.
    int settlingRequests()
    {
        int count = 0;
        for (const SimTransaction &t : bus().log())
            count += t.id == JBCMD_GET_CLOCK || (t.id == JBCMD_INSTANT_CMD && t.items.empty());
        return count;
    }
};

// One read per register, from `from` on: '.' its own value, 'F' failed, 'W' another's value.
QString readOutcomes(JbBusHandle bus, int from, int to = registers, uint8_t at = node)
{
    QString outcomes;
    for (int i = from; i < to; ++i) {
        int value = -1;
        const bool ok = jbRead1Parameter(bus, at, registerAt(i), &value) == JB_OK;
        outcomes += !ok ? 'F' : value == valueOf(i) ? '.' : 'W';
    }
    return outcomes;
}

void transportRows()
{
    QTest::addColumn<Transport>("transport");
    for (const auto &[transport, name] : kSimTransports)
        QTest::newRow(name) << transport;
}

bool skipWithoutPty(Transport transport)
{
    return transport == Transport::Pty && geteuid() != 0;
}

} // namespace

Q_DECLARE_METATYPE(Loss)

class TestSettling : public QObject
{
    Q_OBJECT

private slots:
    void init() { QCOMPARE(jbSetTimeout(timeoutMs), JB_OK); }
    void cleanup() { jbSetTimeout(500); }
    void nodeDeafToTheClockIsSettled_data();
    void nodeDeafToTheClockIsSettled();
    void nodeDeafToBothIsReachedAfterTheLifetime_data();
    void nodeDeafToBothIsReachedAfterTheLifetime();
    void replyThatCameSettlesTheNode_data();
    void replyThatCameSettlesTheNode();
    void restartIntoBootloaderWithoutAReply_data();
    void restartIntoBootloaderWithoutAReply();
    void deafNodeHoldsUpFastUpdatesOnlyForTheLifetime_data();
    void deafNodeHoldsUpFastUpdatesOnlyForTheLifetime();
    void uploadRetriedAfterALostReplyFindsTheBootloader_data();
    void uploadRetriedAfterALostReplyFindsTheBootloader();
    void deploymentSkipsOnlyTheEntryItCouldNotRead_data();
    void deploymentSkipsOnlyTheEntryItCouldNotRead();
};

void TestSettling::nodeDeafToTheClockIsSettled_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<Loss>("loss");
    for (const auto &[transport, name] : kSimTransports)
        for (Loss loss : {Loss::RequestLost, Loss::ReplySpoilt, Loss::ReplyLate})
            QTest::addRow("%s, %s", name, nameOf(loss)) << transport << loss;
}

// A drive without the buffer clock loses one request or reply: every later read of it goes through,
// each with its own value.
void TestSettling::nodeDeafToTheClockIsSettled()
{
    QFETCH(Transport, transport);
    QFETCH(Loss, loss);
    if (skipWithoutPty(transport))
        QSKIP("the /dev/ttyJBSIM link needs root");
    Line line(transport, deafProfile(SimInEveryMode, 0));
    QVERIFY(line.handle() >= 0);
    line.lose(loss, registerAt(0));
    QCOMPARE(readOutcomes(line.handle(), 0, 1), QString("F"));
    QCOMPARE(readOutcomes(line.handle(), 1), QString(registers - 1, '.'));
}

void TestSettling::nodeDeafToBothIsReachedAfterTheLifetime_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<Loss>("loss");
    for (const auto &[transport, name] : kSimTransports)
        for (Loss loss : {Loss::RequestLost, Loss::ReplySpoilt})
            QTest::addRow("%s, %s", name, nameOf(loss)) << transport << loss;
}

// A drive that answers neither settling packet owes the lost reply for its lifetime, and then
// nothing: reads go out again, none of them taking a value that is not its own.
void TestSettling::nodeDeafToBothIsReachedAfterTheLifetime()
{
    QFETCH(Transport, transport);
    QFETCH(Loss, loss);
    if (skipWithoutPty(transport))
        QSKIP("the /dev/ttyJBSIM link needs root");
    Line line(transport, deafProfile(SimInEveryMode, SimInEveryMode));
    QVERIFY(line.handle() >= 0);
    line.lose(loss, registerAt(0));
    QElapsedTimer sinceLost;
    sinceLost.start();
    QCOMPARE(readOutcomes(line.handle(), 0, 1), QString("F"));

    QString outcomes;
    qint64 firstReadMs = -1;
    while (sinceLost.elapsed() < lifetimeMs() + 4 * timeoutMs) {
        const qint64 at = sinceLost.elapsed();
        outcomes += readOutcomes(line.handle(), 1 + int(outcomes.size()) % (registers - 1),
                                 2 + int(outcomes.size()) % (registers - 1));
        if (firstReadMs < 0 && outcomes.endsWith('.'))
            firstReadMs = at;
    }
    QVERIFY2(!outcomes.contains('W'), qPrintable(outcomes));
    QVERIFY2(firstReadMs >= 0, qPrintable(outcomes));
    // Reached once the lifetime has passed, at the latest within one exchange's bound after it.
    QVERIFY2(firstReadMs <= lifetimeMs() + 3 * timeoutMs, qPrintable(QString::number(firstReadMs)));
    QVERIFY2(outcomes.endsWith("...."), qPrintable(outcomes));
}

void TestSettling::replyThatCameSettlesTheNode_data()
{
    transportRows();
}

// A late reply that has come by the time of the node's next request settles the node: it is taken
// from the line, not dropped with the line's waiting input, and no settling packet is needed, which
// this drive would not answer.
void TestSettling::replyThatCameSettlesTheNode()
{
    QFETCH(Transport, transport);
    if (skipWithoutPty(transport))
        QSKIP("the /dev/ttyJBSIM link needs root");
    Line line(transport, deafProfile(SimInEveryMode, SimInEveryMode));
    QVERIFY(line.handle() >= 0);
    // The read gives up after a read timeout of silence.
    constexpr int lateMs = timeoutMs + 30;
    line.lose(Loss::ReplyLate, registerAt(0), node, lateMs);
    QCOMPARE(readOutcomes(line.handle(), 0, 1), QString("F"));
    QThread::msleep(lateMs - timeoutMs + 50); // the late reply is on the line now
    QCOMPARE(readOutcomes(line.handle(), 1, 4), QString("..."));
    QCOMPARE(line.settlingRequests(), 0);
}

void TestSettling::restartIntoBootloaderWithoutAReply_data()
{
    transportRows();
}

// The drive restarts into its bootloader on the command, but its reply is lost; the bootloader
// knows no buffer clock. It is reached again at the next request.
void TestSettling::restartIntoBootloaderWithoutAReply()
{
    QFETCH(Transport, transport);
    if (skipWithoutPty(transport))
        QSKIP("the /dev/ttyJBSIM link needs root");
    Line line(transport, deafProfile(SimInBootloader, 0));
    QVERIFY(line.handle() >= 0);
    line.lose(Loss::ReplySpoilt, JBP_DEVICE_COMMAND);
    QVERIFY(jbSetParameter(line.handle(), node, JBP_DEVICE_COMMAND, JB_DEVCMD_ENTER_BOOTLOADER) & JB_ERR_COMMUNICATION);

    QString outcomes;
    for (int i = 0; i < 14; ++i) {
        int normalMode = -1;
        outcomes += jbRead1Parameter(line.handle(), node, JBP_NORMAL_MODE, &normalMode) != JB_OK ? 'F'
                    : normalMode == 0                                                            ? '.'
                                                                                                 : 'W';
    }
    QCOMPARE(outcomes, QString(14, '.'));
}

void TestSettling::deafNodeHoldsUpFastUpdatesOnlyForTheLifetime_data()
{
    transportRows();
}

// Node 2 loses a fast update reply and answers nothing from then on. A fast update reply names no
// node, so fast updates to node 1 wait until node 2 is settled, or owes nothing: its owed reply's
// lifetime ends the wait. None takes another's reply.
void TestSettling::deafNodeHoldsUpFastUpdatesOnlyForTheLifetime()
{
    QFETCH(Transport, transport);
    if (skipWithoutPty(transport))
        QSKIP("the /dev/ttyJBSIM link needs root");
    Line line(transport, *simFindProfile("pexa"), {1, 2});
    QVERIFY(line.handle() >= 0);
    SimFault deaf;
    deaf.kind = SimFaultKind::Silence;
    deaf.node = 2;
    deaf.times = -1;
    line.bus().addFault(deaf);
    QElapsedTimer sinceLost;
    sinceLost.start();
    QVERIFY(jbFastUpdateCycle(line.handle(), 2, 5, 0, nullptr, nullptr) != JB_OK);

    QString outcomes;
    qint64 firstUpdateMs = -1;
    for (uint16_t word = 100; sinceLost.elapsed() < lifetimeMs() + 4 * timeoutMs; ++word) {
        const qint64 at = sinceLost.elapsed();
        uint16_t answer = 0;
        const bool ok = jbFastUpdateCycle(line.handle(), 1, word, 0, &answer, nullptr) == JB_OK;
        outcomes += !ok ? 'F' : answer == word ? '.' : 'W';
        if (firstUpdateMs < 0 && ok)
            firstUpdateMs = at;
    }
    QVERIFY2(!outcomes.contains('W'), qPrintable(outcomes));
    QVERIFY2(firstUpdateMs >= 0 && firstUpdateMs <= lifetimeMs() + 3 * timeoutMs, qPrintable(outcomes));
    QVERIFY2(outcomes.endsWith("...."), qPrintable(outcomes));
}

void TestSettling::uploadRetriedAfterALostReplyFindsTheBootloader_data()
{
    transportRows();
}

// The drive takes the command into its bootloader, but the reply is lost: the upload fails there.
// The user tries again; the new upload finds the drive in its bootloader, which knows no buffer
// clock, and writes the image.
void TestSettling::uploadRetriedAfterALostReplyFindsTheBootloader()
{
    QFETCH(Transport, transport);
    if (skipWithoutPty(transport))
        QSKIP("the /dev/ttyJBSIM link needs root");
    Line line(transport, deafProfile(SimInBootloader, 0));
    QVERIFY(line.handle() >= 0);
    QByteArray image(16, '\0');
    image.replace(0, 4, "BVFW");
    image[4] = char(300 & 0xFF), image[5] = char(300 >> 8);
    image[6] = char(11000 & 0xFF), image[7] = char(11000 >> 8);
    image[8] = 64; // 32 words
    for (int i = 0; i < 64; ++i)
        image.append(char(i));
    uint32_t sum = 0;
    for (char c : std::as_const(image))
        sum += uint8_t(c);
    for (int i = 0; i < 4; ++i)
        image.append(char(sum >> (8 * i)));
    auto upload = [&] {
        int result = 0;
        for (int step = 0; step < 100 && result >= 0 && result < 100; ++step)
            result = jbFirmwareUploadFromBuffer(
                line.handle(), node, reinterpret_cast<const uint8_t *>(image.constData()), uint32_t(image.size()));
        return result;
    };

    line.lose(Loss::ReplySpoilt, JBP_DEVICE_COMMAND);
    QCOMPARE(upload(), JB_DEPLOY_ERR_DEVICE);
    QCOMPARE(jbGetDeploymentToolErrroDetail(), JB_UPLOAD_DETAIL_ENTER_FAILED);
    QCOMPARE(upload(), JB_DEPLOY_DONE);
    std::vector<uint16_t> written;
    line.bus().withNode(node, [&](SimNode &n) { written = n.engine<SimBootloader>()->image(); });
    QCOMPARE(written.size(), size_t(32));
    QCOMPARE(written[31], uint16_t(62 | 63 << 8));
}

void TestSettling::deploymentSkipsOnlyTheEntryItCouldNotRead_data()
{
    transportRows();
}

// Entry 3's read is lost on a drive without the buffer clock: that entry is skipped, every other one
// is applied, and the load says it was not all done.
void TestSettling::deploymentSkipsOnlyTheEntryItCouldNotRead()
{
    QFETCH(Transport, transport);
    if (skipWithoutPty(transport))
        QSKIP("the /dev/ttyJBSIM link needs root");
    Line line(transport, deafProfile(SimInEveryMode, 0));
    QVERIFY(line.handle() >= 0);
    QByteArray text = "[BVT3Params]\n";
    for (int i = 0; i < registers; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        text += n + "\\addr=" + QByteArray::number(registerAt(i)) + '\n' + n + "\\value=" + QByteArray::number(5000 + i)
                + '\n' + n + "\\offset=0\n" + n + "\\scaling=1\n" + n + "\\readonly=false\n";
    }
    line.lose(Loss::RequestLost, registerAt(2));
    int skipped = 0, failed = 0;
    QCOMPARE(jbLoadConfigurationFromBuffer(line.handle(), node, text.constData(), uint32_t(text.size()), 0, &skipped,
                                           &failed),
             JB_DEPLOY_ERR_DEVICE);
    QCOMPARE(skipped, 1);
    QCOMPARE(failed, 0);
    for (int i = 0; i < registers; ++i) {
        int32_t v = 0;
        line.bus().withNode(node, [&](SimNode &n) { v = n.registers().value(uint16_t(registerAt(i))); });
        QCOMPARE(v, i == 2 ? valueOf(i) : 5000 + i);
    }
}

QTEST_GUILESS_MAIN(TestSettling)
#include "tst_settling.moc"
