// The simulated drive's scope: arming, triggers, the length of a recording and reading it back.

#include <QTest>

#include "jb_consts.h"
#include "sim_fixture.h"
#include "sim_scope.h"
#include "tst_simdrive.h"

namespace {

constexpr uint16_t kTrigger = 5011;
constexpr uint16_t kDivider = 5012;
constexpr uint16_t kChannelMask = 5020;

int readValue(SimLine &line, uint16_t address)
{
    int value = -99;
    if (line.read(1, int16_t(address), &value) != JB_OK)
        return -99;
    return value;
}

} // namespace

void TestSimDrive::scopeRecording_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("trigger");
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("divider");
    QTest::addColumn<qint64>("durationUs");
    // 2048 samples over n signals take ceil(2048 / n) rounds of (divider + 1) / base rate.
    QTest::newRow("one signal at the base rate") << "pexa" << 1 << 0x2 << 0 << qint64(102400);
    QTest::newRow("three signals, 17500 Hz base, every second period") << "kalder" << 1 << 0x38 << 1 << qint64(78057);
    QTest::newRow("armed through the state register") << "pexa-pro" << 1 << 0x200 << 19 << qint64(2048000);
    QTest::newRow("no signal: over at once") << "pexa" << 1 << 0 << 5 << qint64(0);
    QTest::newRow("trigger on fault waits for it") << "pexa" << 2 << 0x2 << 0 << qint64(102400);
    QTest::newRow("external input, state register") << "pexa-pro" << 5 << 0x6 << 0 << qint64(51200);
}

void TestSimDrive::scopeRecording()
{
    QFETCH(QString, profile);
    QFETCH(int, trigger);
    QFETCH(int, mask);
    QFETCH(int, divider);
    QFETCH(qint64, durationUs);
    const QByteArray name = profile.toLatin1();
    SimLine line({{1, name.constData()}});
    int64_t now = 0;
    line.bus.setTimeSource([&now] { return now; });

    QCOMPARE(line.write(1, kChannelMask, mask), JB_OK);
    QCOMPARE(line.write(1, kDivider, divider), JB_OK);
    QCOMPARE(line.write(1, kTrigger, trigger), JB_OK);
    if (profile == "pexa-pro") {
        // The trigger alone does not arm this drive: the parameter writes of an Apply send it too.
        QCOMPARE(readValue(line, JBP_SCOPE_STATE), 0);
        QCOMPARE(line.write(1, JBP_SCOPE_STATE, 1), JB_OK);
    }
    QCOMPARE(readValue(line, JBP_SCOPE_STATE), durationUs > 0 ? 1 : 0);

    int64_t start = 0;
    if (trigger > 1) {
        now = 10'000'000;
        QCOMPARE(readValue(line, kTrigger), trigger);
        line.bus.withNode(1, [&](SimNode &n) { n.engine<SimScope>()->fireTrigger(trigger == 2 ? 3 : 2); });
        now = 11'000'000;
        QCOMPARE(readValue(line, kTrigger), trigger); // another event does not trigger it
        line.bus.withNode(1, [&](SimNode &n) { n.engine<SimScope>()->fireTrigger(trigger); });
        start = now = 20'000'000;
        QCOMPARE(readValue(line, kTrigger), trigger);
    }
    if (durationUs > 0) {
        now = start + durationUs - 1;
        QCOMPARE(readValue(line, kTrigger), trigger);
        QCOMPARE(readValue(line, JBP_SCOPE_STATE), 1);
    }
    now = start + durationUs;
    QCOMPARE(readValue(line, kTrigger), 0);
    QCOMPARE(readValue(line, JBP_SCOPE_STATE), 0);
}

void TestSimDrive::scopeReadBack()
{
    SimLine line({{1, "pexa"}});
    // Nothing recorded yet: every sample reads 0.
    QCOMPARE(line.write(1, JBP_SCOPE_SAMPLE_INDEX, 7), JB_OK);
    QCOMPARE(readValue(line, JBP_SCOPE_SAMPLE_DATA), 0);

    line.bus.withNode(1, [](SimNode &n) {
        n.engine<SimScope>()->setInstant(true);
        n.engine<SimScope>()->setTestPattern(true);
    });
    QCOMPARE(line.write(1, kChannelMask, 0x202), JB_OK);
    QCOMPARE(line.write(1, kTrigger, 1), JB_OK);
    QCOMPARE(readValue(line, kTrigger), 0);

    // Return form 0 naming the sample data, then value items to the sample index; registers 9 and
    // 10 and the address set keep their values into the next packet.
    QList<int> returns;
    QCOMPARE(line.command(1,
                          setAddrItem(JBP_REPLY_PARAM_LEN) + value24Item(0) + setAddrItem(JBP_REPLY_PARAM_ADDR)
                              + value24Item(JBP_SCOPE_SAMPLE_DATA) + setAddrItem(JBP_SCOPE_SAMPLE_INDEX),
                          &returns),
             JB_OK);
    QCOMPARE(line.command(1, value24Item(0) + value24Item(1) + value24Item(2) + value24Item(2047), &returns), JB_OK);
    QCOMPARE(returns, (QList<int>{-10000, -1, -10001, -1}));
    QCOMPARE(line.command(1, value24Item(4) + value24Item(2048), &returns), JB_OK);
    QCOMPARE(returns, (QList<int>{-10002, -10002})); // 2048 is refused and the index stays
    QCOMPARE(line.reg(1, JBP_CUMULATIVE_STATUS).value, JB_DEVERR_VALUE_TOO_HIGH);

    // A new capture armed but not finished leaves the last recording readable.
    line.bus.withNode(1, [](SimNode &n) { n.engine<SimScope>()->setInstant(false); });
    QCOMPARE(line.write(1, kChannelMask, 0x10), JB_OK);
    QCOMPARE(line.write(1, kTrigger, 2), JB_OK);
    QCOMPARE(line.write(1, JBP_SCOPE_SAMPLE_INDEX, 3), JB_OK);
    QCOMPARE(readValue(line, JBP_SCOPE_SAMPLE_DATA), -1);
}
