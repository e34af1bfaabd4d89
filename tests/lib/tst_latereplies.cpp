// Replies that come after their exchange gave up, over the simulated drive's real transports (the TCP
// gateway and the pseudo-terminal, at the bus's wire time) as well as in process. A gateway or a
// serial line takes the next request only once the late reply has gone out, so the following
// requests' own replies are still on their way when the next ones are sent: no request may take a
// reply that is not its own. And a spoilt reply, whose drain ends in silence, holds up no later
// request.
#include <QElapsedTimer>
#include <QTest>

#include <unistd.h>

#include "devicedeployment.h"
#include "jarnbus.h"
#include "sim_line.h"

namespace {

constexpr uint8_t node = 1;
constexpr int timeoutMs = 100;
constexpr int16_t firstRegister = 7000; // registers this test defines, each with a value of its own
constexpr int registers = 9;

int valueOf(int index)
{
    return 1000 + index;
}

int16_t registerAt(int index)
{
    return static_cast<int16_t>(firstRegister + index);
}

enum class Exchange { Reads, FastUpdates, DeploymentLoad };

// The drive with its test registers on one transport.
class Line : public SimLine
{
public:
    explicit Line(Transport transport)
        : SimLine(transport, [](SimBus &bus) {
              bus.addNode(node, *simFindProfile("pexa"));
              bus.withNode(node, [](SimNode &n) {
                  for (int i = 0; i < registers; ++i)
                      n.registers().define(uint16_t(registerAt(i)), SimRegister{valueOf(i), -100000, 100000, false});
              });
          })
    {
    }

    int32_t value(int index)
    {
        int32_t v = 0;
        bus().withNode(node, [&](SimNode &n) { v = n.registers().value(uint16_t(registerAt(index))); });
        return v;
    }
};

// The first request to register 0 (the first fast update, where no request names a register) is
// answered this late.
void delayFirstReply(SimBus &bus, int delayMs, bool ofRegister)
{
    SimFault late;
    late.kind = SimFaultKind::Late;
    late.node = node;
    late.paramAddress = ofRegister ? firstRegister : -1;
    late.delayMs = delayMs;
    bus.addFault(late);
}

QByteArray settingsText()
{
    QByteArray text;
    for (int i = 0; i < registers; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        text += n + "\\addr=" + QByteArray::number(registerAt(i)) + '\n' + n + "\\value=" + QByteArray::number(5000 + i)
                + '\n' + n + "\\offset=0\n" + n + "\\scaling=1\n" + n + "\\readonly=false\n";
    }
    return text;
}

} // namespace

Q_DECLARE_METATYPE(Exchange)

class TestLateReplies : public QObject
{
    Q_OBJECT

private slots:
    void init() { QCOMPARE(jbSetTimeout(timeoutMs), JB_OK); }
    void cleanup() { jbSetTimeout(500); }
    void noExchangeTakesAnotherReply_data();
    void noExchangeTakesAnotherReply();
    void silentDrainHoldsUpNoLaterRequest_data();
    void silentDrainHoldsUpNoLaterRequest();
    void oneExchangeEndsWithinItsBound_data();
    void oneExchangeEndsWithinItsBound();
};

void TestLateReplies::noExchangeTakesAnotherReply_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<Exchange>("exchange");
    QTest::addColumn<int>("delayMs"); // of the first reply, with a read timeout of 100 ms

    for (const auto &[transport, name] : kSimTransports) {
        auto row = [&](Exchange exchange, const char *what, int delayMs) {
            QTest::addRow("%s, %s %d ms late", name, what, delayMs) << transport << exchange << delayMs;
        };
        row(Exchange::Reads, "reads", 110);
        row(Exchange::Reads, "reads", 250);
        row(Exchange::Reads, "reads", 350);
        row(Exchange::FastUpdates, "fast updates", 150);
        row(Exchange::FastUpdates, "fast updates", 350);
        row(Exchange::DeploymentLoad, "deployment load", 250);
    }
}

// The first exchange's reply comes after it gave up; eight more follow back to back, each of which
// either fails or brings its own value, and the line settles: the last exchanges succeed. A
// deployment load whose first entry could not be read says so in its result, and applies the
// entries it could read.
void TestLateReplies::noExchangeTakesAnotherReply()
{
    QFETCH(Transport, transport);
    QFETCH(Exchange, exchange);
    QFETCH(int, delayMs);
    if (transport == Transport::Pty && geteuid() != 0)
        QSKIP("the /dev/ttyJBSIM link needs root");
    Line line(transport);
    QVERIFY(line.handle() >= 0);
    delayFirstReply(line.bus(), delayMs, exchange != Exchange::FastUpdates);
    const JbBusHandle bus = line.handle();

    if (exchange == Exchange::DeploymentLoad) {
        const QByteArray text = settingsText();
        int skipped = 0, failed = 0;
        const int result =
            jbLoadConfigurationFromBuffer(bus, node, text.constData(), uint32_t(text.size()), 0, &skipped, &failed);
        // Every entry is either written or counted as skipped: none is passed over for a value read
        // from another entry's reply.
        QCOMPARE(result, JB_DEPLOY_ERR_DEVICE);
        QCOMPARE(failed, 0);
        int written = 0;
        for (int i = 0; i < registers; ++i)
            written += line.value(i) == 5000 + i;
        QCOMPARE(line.value(0), valueOf(0));
        QCOMPARE(written + skipped, registers);
        QCOMPARE(line.value(registers - 1), 5000 + registers - 1);
        return;
    }

    QString outcomes; // per exchange: '.' its own value, 'F' failed, 'W' another exchange's value
    for (int i = 0; i < registers; ++i) {
        bool ok = false;
        bool own = false;
        if (exchange == Exchange::Reads) {
            int value = -1;
            ok = jbRead1Parameter(bus, node, registerAt(i), &value) == JB_OK;
            own = value == valueOf(i);
        } else {
            // The drive answers a fast update with the setpoint word it was sent.
            uint16_t answer = 0;
            ok = jbFastUpdateCycle(bus, node, uint16_t(valueOf(i)), 0, &answer, nullptr) == JB_OK;
            own = answer == valueOf(i);
        }
        outcomes += !ok ? 'F' : own ? '.' : 'W';
    }
    QVERIFY2(!outcomes.contains('W'), qPrintable(outcomes));
    QVERIFY2(outcomes.endsWith(".."), qPrintable(outcomes));
}

void TestLateReplies::silentDrainHoldsUpNoLaterRequest_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::newRow("tcp") << Transport::Tcp;
    QTest::newRow("pty") << Transport::Pty;
}

// The drive's reply is spoilt: the read fails and the line is drained until it has been silent for
// a read timeout. Nothing is left to drain then, so the node's next read does not wait another one.
void TestLateReplies::silentDrainHoldsUpNoLaterRequest()
{
    QFETCH(Transport, transport);
    if (transport == Transport::Pty && geteuid() != 0)
        QSKIP("the /dev/ttyJBSIM link needs root");
    constexpr int drainMs = 300;
    QCOMPARE(jbSetTimeout(drainMs), JB_OK);
    Line line(transport);
    QVERIFY(line.handle() >= 0);
    SimFault spoilt;
    spoilt.kind = SimFaultKind::BadCrc;
    spoilt.node = node;
    line.bus().addFault(spoilt);
    int value = 0;
    QVERIFY(jbRead1Parameter(line.handle(), node, registerAt(0), &value) & JB_ERR_COMMUNICATION);

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(jbRead1Parameter(line.handle(), node, registerAt(1), &value), JB_OK);
    const qint64 tookMs = clock.elapsed();
    QCOMPARE(value, valueOf(1));
    QVERIFY2(tookMs < drainMs / 2, qPrintable(QString::number(tookMs)));
}

void TestLateReplies::oneExchangeEndsWithinItsBound_data()
{
    QTest::addColumn<Transport>("transport");
    QTest::addColumn<int>("delayMs"); // of the owed reply
    for (const auto &[transport, name] : {std::pair{Transport::Tcp, "tcp"}, std::pair{Transport::Pty, "pty"}}) {
        QTest::addRow("%s, owed reply just in time", name) << transport << 2 * timeoutMs - 5;
        QTest::addRow("%s, owed reply after the settling's deadline", name) << transport << 3 * timeoutMs - 10;
    }
}

// The longest one exchange may take: its node still owes a reply, which comes, with the answer to
// the request that settles the node, by the settling's deadline (one read timeout and the wire time
// of the longest reply); then its own reply keeps coming until its deadline (two read timeouts and
// that wire time). Three read timeouts and twice the wire time in all, on any line. An owed reply
// that comes later ends the exchange at the settling's deadline, with nothing sent.
void TestLateReplies::oneExchangeEndsWithinItsBound()
{
    QFETCH(Transport, transport);
    QFETCH(int, delayMs);
    if (transport == Transport::Pty && geteuid() != 0)
        QSKIP("the /dev/ttyJBSIM link needs root");
    Line line(transport);
    QVERIFY(line.handle() >= 0);
    delayFirstReply(line.bus(), delayMs, true);
    SimFault trickle;
    trickle.kind = SimFaultKind::Trickle;
    trickle.node = node;
    trickle.paramAddress = registerAt(1);
    trickle.delayMs = timeoutMs - 10;
    trickle.stray = {JBCMD_INSTANT_CMD_RET, JB_PAYLOAD_LIMIT, node, 0, 0, 0, 0, 0, 0, 0, 0};
    line.bus().addFault(trickle);
    int value = 0;
    QVERIFY(jbRead1Parameter(line.handle(), node, registerAt(0), &value) & JB_ERR_COMMUNICATION);

    QElapsedTimer clock;
    clock.start();
    QVERIFY(jbRead1Parameter(line.handle(), node, registerAt(1), &value) & JB_ERR_COMMUNICATION);
    const qint64 tookMs = clock.elapsed();
    const long wireMs = (1 + 1 + 1 + JB_PAYLOAD_LIMIT + 2) * 10 * 1000 / kSimLineBaud + 1;
    QVERIFY2(tookMs <= 3 * timeoutMs + 2 * wireMs + 50, qPrintable(QString::number(tookMs)));
}

QTEST_GUILESS_MAIN(TestLateReplies)
#include "tst_latereplies.moc"
