// jbOpenBus end to end: which built-in driver takes a port name, and packets through each of them.
#include "fake_adapters.h"
#include "debug_capture.h"
#include "fake_port.h"
#include "loopbackpeer.h"
#include "sim_bus.h"
#include "sim_profiles.h"

#include <QtTest>

namespace {

// Reads one request of `size` bytes from the socket; returns it, or less when the client went away.
QByteArray readRequest(int fd, int size)
{
    QByteArray request;
    char buffer[128];
    while (request.size() < size) {
        const ssize_t n = read(fd, buffer, size_t(size - request.size()));
        if (n <= 0)
            break;
        request.append(buffer, qsizetype(n));
    }
    return request;
}

const QByteArray kClockRequest = QByteArray::fromHex("5001fdc0");

} // namespace

class TestPortChoice : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        jbSetTimeout(200);
        jbSetBaudrate(460800);
        d2xxfake::setAdapters({});
    }
    void cleanup()
    {
        closeEverything();
        jbSetBaudrate(460800);
    }

    void choosesDriverByName_data();
    void choosesDriverByName();
    void gatewayOnlyAtItsBaudRate();
    void packetsThroughGateway();
    void gatewayClosingMidReply();
    void readsParameterThroughAdapter();
};

void TestPortChoice::choosesDriverByName_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("messages");

    QTest::newRow("serial device missing")
        << QByteArray("/dev/ttyJBNOSUCH")
        << "JBLib: Serial port error: port open failed" + descriptionOpenFailed("/dev/ttyJBNOSUCH");
    QTest::newRow("too short for serial") << QByteArray("/dev/tt") << descriptionOpenFailed("/dev/tt");
    QTest::newRow("three groups") << QByteArray("1.2.3") << descriptionOpenFailed("1.2.3");
    QTest::newRow("five groups") << QByteArray("1.2.3.4.5") << descriptionOpenFailed("1.2.3.4.5");
    QTest::newRow("port with letters") << QByteArray("127.0.0.1:5x") << descriptionOpenFailed("127.0.0.1:5x");
    const QByteArray refused = refusingLoopbackName();
    QTest::newRow("nothing listens") << refused << descriptionOpenFailed(refused);
    QTest::newRow("FTDIx1") << QByteArray("FTDIx1") << descriptionOpenFailed("FTDIx1");
    QTest::newRow("no such adapter") << QByteArray(
        "FTDI3") << QByteArray("JBLib: FTDI port error: FT_Open with name FTDI3 (index 3) failed\n");
}

// Every failed name ends in the FTDI driver, after the serial driver's message for a serial name.
void TestPortChoice::choosesDriverByName()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, messages);
    DebugCapture debug(4);
    QCOMPARE(jbOpenBus(name.constData()), JbBusHandle(-1));
    QCOMPARE(debug.text(), messages);
}

void TestPortChoice::gatewayOnlyAtItsBaudRate()
{
    LoopbackPeer gateway([](int) {});
    jbSetBaudrate(115200);
    QCOMPARE(jbOpenBus(gateway.name().constData()), JbBusHandle(-1));
    QCOMPARE(fakeLog(), QStringList{"OpenEx " + QString(gateway.name())});

    jbSetBaudrate(460800);
    d2xxfake::setAdapters({});
    const JbBusHandle bus = jbOpenBus(gateway.name().constData());
    QCOMPARE(bus, JbBusHandle(0));
    QVERIFY(fakeLog().isEmpty());
    QCOMPARE(jbCloseBus(bus), JB_OK);
}

void TestPortChoice::packetsThroughGateway()
{
    LoopbackPeer gateway([](int fd) {
        if (readRequest(fd, 4) == kClockRequest) {
            const QByteArray reply = jbPacket(JBCMD_GET_CLOCK_RET, 1, QByteArray::fromHex("3412"));
            write(fd, reply.constData(), size_t(reply.size()));
        }
        readRequest(fd, 1); // until the client closes
    });
    const JbBusHandle bus = jbOpenBus(gateway.name().constData());
    QVERIFY(bus >= 0);
    QCOMPARE(jbSendJBCMD(bus, JBCMD_GET_CLOCK, 1, 0, nullptr), JB_OK);
    QCOMPARE(jbReceiveReturnPacket(bus), JB_OK);
    QCOMPARE(jbCloseBus(bus), JB_OK);
}

// The gateway drops the connection halfway through its reply: the receive fails with a
// communication error, the next sends fail (the first may end in a communication error, while the
// node that still owes the reply is settled) until the closed connection shows as a bus error, and
// the program carries on.
void TestPortChoice::gatewayClosingMidReply()
{
    LoopbackPeer gateway([](int fd) {
        readRequest(fd, 4);
        const QByteArray reply = jbPacket(JBCMD_GET_CLOCK_RET, 1, QByteArray::fromHex("3412"));
        write(fd, reply.constData(), 3);
    });
    const JbBusHandle bus = jbOpenBus(gateway.name().constData());
    QVERIFY(bus >= 0);
    QCOMPARE(jbSendJBCMD(bus, JBCMD_GET_CLOCK, 1, 0, nullptr), JB_OK);
    QCOMPARE(jbReceiveReturnPacket(bus), JB_ERR_COMMUNICATION);
    JbStatus sent = JB_OK;
    for (int i = 0; i < 10 && (sent == JB_OK || sent == JB_ERR_COMMUNICATION); ++i) {
        sent = jbSendJBCMD(bus, JBCMD_GET_CLOCK, 1, 0, nullptr);
        QTest::qWait(10);
    }
    QCOMPARE(sent, JB_ERR_BUSERROR);
    QCOMPARE(jbCloseBus(bus), JB_OK);
}

void TestPortChoice::readsParameterThroughAdapter()
{
    SimBus drive;
    drive.addNode(1, *simFindProfile("pexa-pro"));
    d2xxfake::setAdapters({{"USB-JBV2", [&](const uint8_t *data, size_t size) {
                                std::vector<uint8_t> answer;
                                for (const SimOutput &out : drive.receive(data, size))
                                    answer.insert(answer.end(), out.bytes.begin(), out.bytes.end());
                                return answer;
                            }}});
    for (const char *name : {"FTDI0", "USB-JBV2"}) {
        const JbBusHandle bus = jbOpenBus(name);
        QCOMPARE(bus, JbBusHandle(0));
        int hardwareType = 0;
        QCOMPARE(jbRead1Parameter(bus, 1, 6020, &hardwareType), JB_OK);
        QCOMPARE(hardwareType, 11001);
        QCOMPARE(jbCloseBus(bus), JB_OK);
        QCOMPARE(d2xxfake::openHandles(), 0);
    }
}

QTEST_GUILESS_MAIN(TestPortChoice)
#include "tst_portchoice.moc"
