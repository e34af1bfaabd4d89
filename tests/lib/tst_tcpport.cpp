// The TCP gateway driver against listeners on 127.0.0.1.
#include "debug_capture.h"
#include "loopbackpeer.h"
#include "portdrivers.h"
#include "readahead_cases.h"

#include <QtTest>

#include <chrono>

namespace {

// Holds one gateway connection for the length of a test. A failed QCOMPARE returns from the test
// early, and the destructor still closes the socket then.
struct OpenGateway
{
    OpenGateway(const QByteArray &name, int baud)
        : socket(tcpipPortOpen(name.constData(), baud, &ok))
    {
    }
    ~OpenGateway()
    {
        // After a refused open there is no connection to close.
        if (ok)
            tcpipPortClose(socket);
    }
    // Declared before `socket`, because members are initialised in this order and the open writes
    // its result through `&ok`. The 7 is neither 0 nor 1, so a test can tell that the open really
    // set it.
    uint8_t ok = 7;
    JbPortHandle socket;
};

// Sends back whatever arrives until read gives 0 (the client closed) or -1.
void echo(int fd)
{
    char buffer[256];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        write(fd, buffer, size_t(n));
}

// The steady clock does not jump when the system time is set, so the measured waits stay true.
int msSince(std::chrono::steady_clock::time_point start)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

} // namespace

class TestTcpPort : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test and data row, undoing the shorter or longer timeout that an earlier
    // one left behind.
    void init() { jbSetTimeout(500); }

    void exchangesWithGateway();
    void refusesSilently_data();
    void refusesSilently();
    void readTimeoutTakenAtEveryRead();
    void survivesGatewayGoingAway();
    void readAhead_data() { readAheadCases::addRows(); }
    void readAhead();
    void endlessSendingGateway_data();
    void endlessSendingGateway();
};

void TestTcpPort::exchangesWithGateway()
{
    // Declared before the gateway and so destroyed after it: the client closes first, which ends
    // the echo loop.
    LoopbackPeer peer(echo);
    OpenGateway gateway(peer.name(), 460800);
    QCOMPARE(gateway.ok, uint8_t(1));

    const uint8_t request[] = {0x50, 0x01, 0xFD, 0xC0};
    QCOMPARE(tcpipPortWrite(gateway.socket, request, 4), 4);
    uint8_t reply[4] = {};
    // TCP keeps no packet borders, so the four bytes may come in several reads. A timeout or close
    // gives n <= 0 and ends the test instead of looping on.
    for (int got = 0; got < 4;) {
        const int n = tcpipPortRead(gateway.socket, reply + got, 4 - got);
        QVERIFY(n > 0);
        got += n;
    }
    QCOMPARE(QByteArray(reinterpret_cast<char *>(reply), 4), QByteArray("\x50\x01\xFD\xC0", 4));
}

void TestTcpPort::refusesSilently_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("baud");
    QTest::newRow("nothing listens") << refusingLoopbackName() << 460800;
    QTest::newRow("not a gateway name") << QByteArray("127.0.0.1:80x") << 460800;
    QTest::newRow("serial name") << QByteArray("/dev/ttyUSB0") << 460800;
    QTest::newRow("other baud rate") << QByteArray() << 115200; // a listening gateway
}

void TestTcpPort::refusesSilently()
{
    QFETCH(QByteArray, name);
    QFETCH(int, baud);
    LoopbackPeer listening([](int) {});
    DebugCapture debug(4);
    // The row without a name gets the address of the live listener, so only its baud rate is left
    // as a reason to refuse.
    OpenGateway gateway(name.isEmpty() ? listening.name() : name, baud);
    QCOMPARE(gateway.ok, uint8_t(0));
    QCOMPARE(debug.text(), QByteArray());
    QVERIFY(!listening.accepted());
}

void TestTcpPort::readTimeoutTakenAtEveryRead()
{
    // Holding the connection open without sending makes the client's read run into its timeout
    // (-1) rather than an end of stream (0).
    LoopbackPeer peer([](int fd) {
        char c;
        read(fd, &c, 1);
    }); // silent until the client closes
    OpenGateway gateway(peer.name(), 460800);
    QCOMPARE(gateway.ok, uint8_t(1));
    uint8_t byte;

    jbSetTimeout(30);
    auto start = std::chrono::steady_clock::now();
    QCOMPARE(tcpipPortRead(gateway.socket, &byte, 1), -1);
    const int shortWait = msSince(start);

    jbSetTimeout(400);
    start = std::chrono::steady_clock::now();
    QCOMPARE(tcpipPortRead(gateway.socket, &byte, 1), -1);
    const int longWait = msSince(start);

    // The bounds tell the timeouts apart. Had the 500 ms in force at the open been kept, the first
    // wait would exceed 300; had the 30 ms stuck, the second would fall short of 390.
    QVERIFY2(shortWait >= 25 && shortWait < 300, qPrintable(QString::number(shortWait)));
    QVERIFY2(longWait >= 390, qPrintable(QString::number(longWait)));
}

// Writing to a gateway that has closed must fail, not raise SIGPIPE and end the program.
void TestTcpPort::survivesGatewayGoingAway()
{
    LoopbackPeer peer([](int) {});
    OpenGateway gateway(peer.name(), 460800);
    QCOMPARE(gateway.ok, uint8_t(1));
    QTRY_VERIFY(peer.accepted());

    uint8_t byte = 0;
    QCOMPARE(tcpipPortRead(gateway.socket, &byte, 1), 0); // the orderly close
    const uint8_t packet[5] = {0x24, 0x00, 0x01, 0x81, 0xCB};
    int result = 0;
    // The first writes may succeed, since the kernel takes the bytes before the peer's reset comes
    // back. The pauses give the reset time to arrive, and a later write then fails.
    for (int i = 0; i < 10 && result >= 0; ++i) {
        result = tcpipPortWrite(gateway.socket, packet, 5);
        QTest::qWait(10);
    }
    QCOMPARE(result, -1);
}

// Each connection of the bus gets its own gateway; the second serves the answers after a reopen.
void TestTcpPort::readAhead()
{
    QFETCH(QList<QByteArray>, answers);
    QFETCH(int, splitAt);
    QFETCH(QList<uint>, statuses);
    QFETCH(QList<int>, clocks);
    QFETCH(int, reopenBefore);
    QFETCH(int, settleMs);
    jbSetTimeout(100);
    // With five answers and reopenBefore 2, the first gateway plays answers 0 and 1 and the second
    // plays 2 to 4. A negative value leaves all of them to the first.
    const QList<QByteArray> first = reopenBefore < 0 ? answers : answers.first(reopenBefore);
    const QList<QByteArray> second = reopenBefore < 0 ? QList<QByteArray>() : answers.sliced(reopenBefore);
    auto playUntilClosed = [splitAt](const QList<QByteArray> &script) {
        return [script, splitAt](int fd) {
            readAheadCases::playAnswers(fd, script, splitAt);
            char c;
            // Keeps the connection open after the last answer, so that the client does not see a
            // close in the middle of the script.
            while (read(fd, &c, 1) > 0) {}
        };
    };
    LoopbackPeer gateway(playUntilClosed(first));
    LoopbackPeer after(playUntilClosed(second));
    readAheadCases::runExchanges(jbOpenBus(gateway.name().constData()), statuses, clocks, reopenBefore, settleMs,
                                 [&after](JbBusHandle bus) {
                                     jbCloseBus(bus);
                                     return jbOpenBus(after.name().constData());
                                 });
}

void TestTcpPort::endlessSendingGateway_data()
{
    QTest::addColumn<int>("burst");      // random bytes sent at a time
    QTest::addColumn<int>("intervalMs"); // between bursts
    QTest::newRow("random bytes at full speed") << 4096 << 0;
    QTest::newRow("random bytes at 10 kB/s") << 10 << 1;
    // At 70 ms apart, each byte beats the 100 ms timeout, so a limit on single reads alone would
    // never end the exchange.
    QTest::newRow("a byte just under each read timeout") << 1 << 70;
}

// A gateway that sends without end: the exchange must still end soon, with a communication error.
void TestTcpPort::endlessSendingGateway()
{
    QFETCH(int, burst);
    QFETCH(int, intervalMs);
    constexpr int timeoutMs = 100;
    jbSetTimeout(timeoutMs);
    // The four seconds given here outlast the 1000 ms allowed below, so a pass cannot come from
    // the gateway falling silent.
    LoopbackPeer gateway(chatteringGateway(burst, intervalMs, std::chrono::seconds(4)));
    const JbBusHandle bus = jbOpenBus(gateway.name().constData());
    QVERIFY(bus >= 0);
    int value = 0;
    const auto start = std::chrono::steady_clock::now();
    const JbStatus status = jbRead1Parameter(bus, 1, 7, &value);
    const int took = msSince(start);
    // Closed before the checks, because a failing check returns at once and would leave the bus
    // open.
    jbCloseBus(bus);
    QVERIFY(status & JB_ERR_COMMUNICATION);
    QVERIFY2(took < 10 * timeoutMs, qPrintable(QString::number(took)));
}

QTEST_GUILESS_MAIN(TestTcpPort)
#include "tst_tcpport.moc"
