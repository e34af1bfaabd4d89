// The simulated drive's command buffer, driven by buffered command packets on a test clock.
#include <QTest>

#include "jb_bus_state.h"
#include "sim_fixture.h"
#include "sim_profiles.h"

namespace {

// Selects the value or the status (form 3) of `param` as the stream's return value and aims the
// following value items at the setpoint.
QByteArray selection(uint16_t param, int form)
{
    return setAddrItem(JBP_REPLY_PARAM_ADDR) + value24Item(param) + setAddrItem(JBP_REPLY_PARAM_LEN) + value24Item(form)
           + setAddrItem(JBP_ABSOLUTE_SETPOINT);
}

QByteArray setpoints(int count, int32_t value)
{
    QByteArray items;
    for (int i = 0; i < count; ++i)
        items += value32Item(value);
    return items;
}

// Size of the last return value of a reply payload.
int lastValueBytes(const uint8_t *payload, int size)
{
    static const int sizes[4] = {4, 3, 2, 1};
    int pos = 0, last = 0;
    while (pos < size) {
        last = sizes[payload[pos] >> 6];
        pos += last;
    }
    return last;
}

} // namespace

class TestCommandBuffer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void executesOnePerPeriodByElapsedTime();
    void stopEmptiesTheBuffer();
    void setpointsReturnTheFreeSpace();
    void replyCarriesAtMostOnePacket_data();
    void replyCarriesAtMostOnePacket();
    void fullBufferRefusesSetpoints();

private:
    JbStatus buffered(SimLine &line, const QByteArray &items, QList<int> *returns = nullptr);
    int clock(SimLine &line);

    int64_t now = 0;
};

void TestCommandBuffer::init()
{
    now = 0;
}

JbStatus TestCommandBuffer::buffered(SimLine &line, const QByteArray &items, QList<int> *returns)
{
    return line.command(1, items, returns, JBCMD_BUFFERED_CMD);
}

int TestCommandBuffer::clock(SimLine &line)
{
    uint16_t value = 0;
    if (jbGetBufferClock(line.handle, 1, &value) != JB_OK)
        return -1;
    return value;
}

void TestCommandBuffer::executesOnePerPeriodByElapsedTime()
{
    SimLine line;
    line.bus.setTimeSource([this] { return now; });
    QCOMPARE(line.write(1, JBP_BUFFER_PERIOD, 10), JB_OK); // 1 ms

    QList<int> returns;
    QCOMPARE(buffered(line, selection(JBP_ABSOLUTE_SETPOINT, 0) + value32Item(11) + value32Item(-22) + value24Item(33),
                      &returns),
             JB_OK);
    QCOMPARE(returns.size(), 5); // only the selecting items answer at once
    QCOMPARE(line.last().items.size(), size_t(8));
    QCOMPARE(line.last().returns.size(), size_t(5));
    QCOMPARE(line.reg(1, JBP_BUFFER_FREE).value, 2048 - 11);

    now += 1500;
    int free = 0;
    QCOMPARE(line.read(1, JBP_BUFFER_FREE, &free), JB_OK);
    QCOMPARE(free, 2048 - 7);
    QCOMPARE(line.reg(1, JBP_ABSOLUTE_SETPOINT).value, 11);
    QCOMPARE(clock(line), 1);

    // The instant read above selected register 6 for itself; the stream still returns the setpoint.
    now += 5000;
    QCOMPARE(buffered(line, QByteArray(), &returns), JB_OK);
    QCOMPARE(returns, (QList<int>{11, -22, 33}));
    QCOMPARE(line.last().returns, (std::vector<int32_t>{11, -22, 33}));
    QCOMPARE(line.reg(1, JBP_BUFFER_FREE).value, 2048);
    QCOMPARE(clock(line), 6);

    // The periods before a change of period ran at the old length.
    QCOMPARE(line.write(1, JBP_BUFFER_PERIOD, 50), JB_OK);
    now += 10000;
    QCOMPARE(clock(line), 8);
    QCOMPARE(line.reg(1, JBP_CUMULATIVE_STATUS).value, 0);
}

void TestCommandBuffer::stopEmptiesTheBuffer()
{
    SimLine line;
    line.bus.setTimeSource([this] { return now; });
    QCOMPARE(line.write(1, JBP_BUFFER_PERIOD, 10), JB_OK);
    QCOMPARE(buffered(line, selection(JBP_ABSOLUTE_SETPOINT, 0) + setpoints(4, 500)), JB_OK);
    now += 1000; // one runs, its value not yet collected
    QCOMPARE(line.write(1, JBP_DEVICE_COMMAND, 4), JB_OK);
    QCOMPARE(line.reg(1, JBP_BUFFER_FREE).value, 2048);

    now += 10000;
    QList<int> returns;
    QCOMPARE(buffered(line, QByteArray(), &returns), JB_OK);
    QVERIFY(returns.isEmpty());
    QCOMPARE(line.reg(1, JBP_ABSOLUTE_SETPOINT).value, 500);

    // A stream resumed after the stop keeps its selection and target.
    QCOMPARE(buffered(line, value32Item(-7)), JB_OK);
    now += 1000;
    QCOMPARE(buffered(line, QByteArray(), &returns), JB_OK);
    QCOMPARE(returns, QList<int>{-7});
}

// The worker's stimulus has each setpoint return register 6, which must show the space that
// setpoint left behind.
void TestCommandBuffer::setpointsReturnTheFreeSpace()
{
    SimLine line;
    line.bus.setTimeSource([this] { return now; });
    QCOMPARE(line.write(1, JBP_BUFFER_PERIOD, 200), JB_OK); // 50 per second
    QCOMPARE(buffered(line, selection(JBP_BUFFER_FREE, 2) + setpoints(25, 100)), JB_OK);
    now += 3 * 20000;
    QList<int> returns;
    QCOMPARE(buffered(line, setpoints(1, -100), &returns), JB_OK);
    QCOMPARE(returns, (QList<int>{2048 - 96, 2048 - 92, 2048 - 88}));
    QCOMPARE(line.reg(1, JBP_BUFFER_FREE).value, 2048 - 92);
}

void TestCommandBuffer::replyCarriesAtMostOnePacket_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("form");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("returned"); // the value each executed setpoint returns
    QTest::addColumn<QList<int>>("perReply");
    // Command status 0 travels in one byte: 119 of them and a last one in two bytes fill a reply.
    QTest::newRow("one-byte values") << 150 << 3 << 5 << 0 << QList<int>{119, 31};
    QTest::newRow("four-byte values") << 35 << 0 << 100000000 << 100000000 << QList<int>{30, 5};
    QTest::newRow("a single one-byte value") << 1 << 0 << 7 << 7 << QList<int>{1};
}

void TestCommandBuffer::replyCarriesAtMostOnePacket()
{
    QFETCH(int, count);
    QFETCH(int, form);
    QFETCH(int, value);
    QFETCH(int, returned);
    QFETCH(QList<int>, perReply);
    SimLine line;
    line.bus.setTimeSource([this] { return now; });
    QCOMPARE(buffered(line, selection(JBP_ABSOLUTE_SETPOINT, form)), JB_OK);
    for (int sent = 0; sent < count; sent += 30)
        QCOMPARE(buffered(line, setpoints(std::min(30, count - sent), value)), JB_OK);
    now += count * 100; // one period of 100 us each

    for (int expected : perReply) {
        QList<int> returns;
        QCOMPARE(buffered(line, QByteArray(), &returns), JB_OK);
        QCOMPARE(returns, QList<int>(expected, returned));
        const JbBusState &b = jbBus[line.handle];
        QVERIFY(b.rxPayloadSize <= 120);
        // The master stops decoding at a lone last byte: the last value never travels in one.
        QVERIFY(lastValueBytes(b.payload, b.rxPayloadSize) > 1);
    }
    QList<int> rest;
    QCOMPARE(buffered(line, QByteArray(), &rest), JB_OK);
    QVERIFY(rest.isEmpty());
}

void TestCommandBuffer::fullBufferRefusesSetpoints()
{
    SimProfile small = *simFindProfile("pexa");
    small.commandBufferBytes = 8;
    SimLine line;
    line.bus.addNode(1, small);
    line.bus.setTimeSource([this] { return now; });
    QList<int> returns;
    QCOMPARE(buffered(line, selection(JBP_ABSOLUTE_SETPOINT, 3) + setpoints(3, 9), &returns), JB_OK);
    // The third setpoint finds no room: it is dropped and answers at once with its error.
    QCOMPARE(returns, (QList<int>{0, 0, 0, 0, 0, JB_DEVERR_NACK}));
    QCOMPARE(line.reg(1, JBP_BUFFER_FREE).value, 0);
    QCOMPARE(line.reg(1, JBP_CUMULATIVE_STATUS).value, JB_DEVERR_NACK);
}

QTEST_GUILESS_MAIN(TestCommandBuffer)
#include "tst_cmdbuffer.moc"
