// The simulated drive's motion: the motor model on its own, and what the scope records of it and
// the live registers report, driven through the protocol library on a clock the test moves by hand.
#include <QTest>

#include <algorithm>
#include <bit>
#include <cmath>

#include "sim_fixture.h"
#include "sim_motormodel.h"
#include "sim_profiles.h"
#include "sim_scope.h"

namespace {

constexpr int64_t ms = 1000;
constexpr uint16_t kTrigger = 5011;
constexpr uint16_t kDivider = 5012;
constexpr uint16_t kChannelMask = 5020;
constexpr uint16_t kBufferPeriod = 8;
constexpr int kTorqueSetpoint = 0x2;
constexpr int kVelocitySetpoint = 0x8;
constexpr int kVelocity = 0x10;
// The velocity the Testing page's default stimulus target of 500 asks for with the velocity limit
// of 20000 (counts per cycle), and the torque current limit of 6 A in the scope's 560 per ampere.
constexpr int kTarget = 610;
constexpr int kLimitCounts = 3360;

struct MotionLine : SimLine
{
    int64_t nowUs = 0;
    MotionLine()
        : SimLine(std::vector<std::pair<uint8_t, const char *>>{})
    {
        bus.addNode(1, *simFindProfile("pexa"));
        bus.setTimeSource([this] { return nowUs; });
    }
    int value(uint16_t address)
    {
        int v = -99999;
        return read(1, int16_t(address), &v) == JB_OK ? v : -99999;
    }
    // Arms a capture that triggers at once, one round of the channels every millisecond.
    void capture(int mask)
    {
        QCOMPARE(write(1, kChannelMask, mask), JB_OK);
        QCOMPARE(write(1, kDivider, 19), JB_OK);
        QCOMPARE(write(1, kTrigger, 1), JB_OK);
    }
    // The samples of the last recording, one list per channel of the mask, in bit order.
    QList<QList<int>> recording(int mask)
    {
        QList<int> all;
        if (command(1, setAddrItem(JBP_REPLY_PARAM_LEN) + value24Item(0) + setAddrItem(JBP_REPLY_PARAM_ADDR)
                           + value24Item(JBP_SCOPE_SAMPLE_DATA) + setAddrItem(JBP_SCOPE_SAMPLE_INDEX))
            != JB_OK)
            return {};
        for (int first = 0; first < JB_SCOPE_SAMPLES; first += 30) {
            QByteArray items;
            for (int i = first; i < std::min(first + 30, JB_SCOPE_SAMPLES); ++i)
                items += value24Item(i);
            QList<int> block;
            if (command(1, items, &block) != JB_OK)
                return {};
            all += block;
        }
        const int channels = std::popcount(unsigned(mask));
        QList<QList<int>> perChannel(channels);
        for (int i = 0; i < all.size(); ++i)
            perChannel[i % channels] << all[i];
        return perChannel;
    }
};

} // namespace

class TestSimMotion : public QObject
{
    Q_OBJECT

private slots:
    void motorModel_data();
    void motorModel();
    void recordingFollowsTheSetpoint();
    void streamedSetpointsTakeEffectAtTheirPeriods();
    void restingDrive_data();
    void restingDrive();
};

void TestSimMotion::motorModel_data()
{
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("setpoint");
    QTest::addColumn<int>("velocityLimit");
    QTest::addColumn<int>("currentLimit");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<int>("divider");
    QTest::addColumn<double>("startVelocity");
    QTest::addColumn<int>("cycles");
    // What the state reaches; NaN: not looked at.
    QTest::addColumn<double>("velocity");
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("tolerance");

    const double any = qQNaN();
    // 2500 cycles a second; the velocity loop answers a step with a time constant of 10 ms (25
    // cycles); the motor gains 15 counts per cycle each second per mA and friction takes its speed
    // with a time constant of 0.5 s, so holding a velocity v takes v / 7.5 mA.
    QTest::newRow("velocity step, one time constant")
        << true << 2 << 500 << 20000 << 6000 << 1 << 1 << 0.0 << 25 << 610.35 * 0.632 << any << any << 12.0;
    QTest::newRow("velocity step, settled")
        << true << 2 << 500 << 20000 << 6000 << 1 << 1 << 0.0 << 500 << 610.35 << 610.35 / 7.5 << any << 0.05;
    // Decelerating at 15000 counts per cycle per second and by friction from 1220 down to 900.
    QTest::newRow("reversal held at the current limit")
        << true << 2 << -500 << 20000 << 1000 << 1 << 1 << 610.35 << 25 << 610.35 - 160.7 << -1000.0 << any << 1.0;
    QTest::newRow("velocity limit") << true << 2 << 32768 << 2000 << 25000 << 1 << 1 << 0.0 << 2500 << 2000.0
                                    << 2000 / 7.5 << any << 0.05;
    QTest::newRow("setpoint scaling 2/4, limit divided by 4")
        << true << 2 << 8192 << 20000 << 25000 << 2 << 4 << 0.0 << 2500 << 1250.0 << any << any << 0.05;
    // A quarter of the peak current; the velocity heads for 7500 with friction's time constant.
    QTest::newRow("torque control") << true << 3 << 4096 << 20000 << 4000 << 1 << 1 << 0.0 << 25
                                    << 7500 * (1 - std::exp(-0.01 / 0.5)) << 1000.0 << any << 1.0;
    QTest::newRow("torque control up to the velocity limit")
        << true << 3 << 4096 << 1000 << 4000 << 1 << 1 << 0.0 << 5000 << 1000.0 << 1000 / 7.5 << any << 0.05;
    QTest::newRow("position control reaches its target")
        << true << 1 << 10000 << 20000 << 6000 << 1 << 1 << 0.0 << 2500 << 0.0 << any << 10000.0 << 0.5;
    QTest::newRow("disabled: at rest where it was")
        << false << 2 << 500 << 20000 << 6000 << 1 << 1 << 610.35 << 1 << 0.0 << 0.0 << 0.0 << 0.0;
}

void TestSimMotion::motorModel()
{
    QFETCH(int, cycles);
    QFETCH(double, tolerance);
    SimMotorInputs in;
    QFETCH(bool, running);
    in.running = running;
    QFETCH(int, mode);
    in.controlMode = mode;
    QFETCH(int, setpoint);
    in.setpoint = setpoint;
    QFETCH(int, velocityLimit);
    in.velocityLimit = velocityLimit;
    QFETCH(int, currentLimit);
    in.currentLimitMa = currentLimit;
    QFETCH(int, multiplier);
    in.multiplier = multiplier;
    QFETCH(int, divider);
    in.divider = divider;
    SimMotorState state;
    QFETCH(double, startVelocity);
    state.velocity = startVelocity;

    double integral = 0;
    for (int i = 0; i < cycles; ++i) {
        simMotorStep(state, in);
        integral += state.velocity;
        // Whatever the setpoint, the demands stay within the drive's limits.
        QVERIFY2(std::abs(state.currentMa) <= currentLimit + 1e-9, qPrintable(QString::number(state.currentMa)));
        QVERIFY(std::abs(state.velocity) <= double(velocityLimit) / divider + 1e-9);
    }
    QCOMPARE(state.position, integral);
    const auto near = [&](double actual, double expected) {
        return qIsNaN(expected) || std::abs(actual - expected) <= tolerance;
    };
    QFETCH(double, velocity);
    QFETCH(double, current);
    QFETCH(double, position);
    QVERIFY2(near(state.velocity, velocity), qPrintable(QString::number(state.velocity)));
    QVERIFY2(near(state.currentMa, current), qPrintable(QString::number(state.currentMa)));
    QVERIFY2(near(state.position, position), qPrintable(QString::number(state.position)));
    if (mode != 1 || !running)
        QCOMPARE(state.positionSetpoint, state.position); // no tracking error outside position control
}

// A velocity step and its reversal, recorded at 1 kHz: the setpoint channel takes each write at the
// control cycle after it, the achieved velocity follows with its time constant, the torque stays
// within the current limit, and the status registers read at the end tell what the last samples do.
void TestSimMotion::recordingFollowsTheSetpoint()
{
    MotionLine line;
    const int mask = kTorqueSetpoint | kVelocitySetpoint | kVelocity;
    QCOMPARE(line.write(1, CONTROL_BITS1, JB_CONTROL_SOFT_ENABLE), JB_OK);
    line.capture(mask);
    line.nowUs = 10 * ms;
    QCOMPARE(line.write(1, JBP_ABSOLUTE_SETPOINT, 500), JB_OK);
    line.nowUs = 110 * ms;
    QCOMPARE(line.write(1, JBP_ABSOLUTE_SETPOINT, -500), JB_OK);
    line.nowUs = 682 * ms; // 683 rounds of three channels
    QCOMPARE(line.value(kTrigger), 1);
    line.nowUs = 683 * ms;
    QCOMPARE(line.value(kTrigger), 0);

    const QList<QList<int>> channels = line.recording(mask);
    QCOMPARE(channels.size(), 3);
    const QList<int> &torque = channels[0];
    const QList<int> &setpoint = channels[1];
    const QList<int> &velocity = channels[2];
    QCOMPARE(velocity.size(), 682); // and one sample more of the first channel
    for (int round = 0; round < velocity.size(); ++round) {
        const int expected = round <= 10 ? 0 : round <= 110 ? kTarget : -kTarget;
        QCOMPARE(setpoint[round], expected);
        QVERIFY2(std::abs(torque[round]) <= kLimitCounts, qPrintable(QString::number(round)));
    }
    QCOMPARE(velocity[10], 0);
    QVERIFY2(std::abs(velocity[20] - 0.632 * kTarget) < 15, qPrintable(QString::number(velocity[20])));
    QCOMPARE(velocity[110], kTarget);
    QCOMPARE(torque[111], -kLimitCounts); // the reversal asks for more than the limit
    QVERIFY(velocity[111] > 0 && velocity[111] < kTarget);
    QVERIFY(velocity[125] > -kTarget && velocity[125] < 0);
    QCOMPARE(velocity.last(), -kTarget);

    // What the status poll reads: current (560 per ampere), velocity and the current limit in mA.
    QCOMPARE(line.value(JBP_VELOCITY), velocity.last());
    QCOMPARE(line.value(JBP_OUTPUT_CURRENT), torque.last());
    QCOMPARE(line.value(JBP_CURRENT_LIMIT), 6000);
    QVERIFY(line.value(JBP_POSITION) < 0);
}

// Setpoints streamed into the command buffer run one per period; a request that comes long after
// them still has the drive move as they ran, each at its period's time.
void TestSimMotion::streamedSetpointsTakeEffectAtTheirPeriods()
{
    MotionLine line;
    QCOMPARE(line.write(1, kBufferPeriod, 200), JB_OK); // 20 ms
    QCOMPARE(line.write(1, CONTROL_BITS1, JB_CONTROL_SOFT_ENABLE), JB_OK);
    line.capture(kVelocitySetpoint);
    QByteArray stream = setAddrItem(JBP_REPLY_PARAM_ADDR) + value24Item(JBP_BUFFER_FREE)
                        + setAddrItem(JBP_REPLY_PARAM_LEN) + value24Item(0) + setAddrItem(JBP_ABSOLUTE_SETPOINT);
    for (int i = 0; i < 30; ++i)
        stream += value24Item(i / 10 == 1 ? -500 : 500);
    QCOMPARE(line.command(1, stream, nullptr, JBCMD_BUFFERED_CMD), JB_OK);

    line.nowUs = 2100 * ms; // the recording of 2048 rounds ended at 2048 ms
    QCOMPARE(line.value(kTrigger), 0);
    const QList<int> setpoint = line.recording(kVelocitySetpoint).value(0);
    QCOMPARE(setpoint.size(), 2048);
    for (int round = 0; round < setpoint.size(); ++round) {
        const int expected = round <= 20 ? 0 : round <= 220 ? kTarget : round <= 420 ? -kTarget : kTarget;
        QCOMPARE(setpoint[round], expected);
    }
}

void TestSimMotion::restingDrive_data()
{
    QTest::addColumn<int>("controlBits");
    QTest::addColumn<int>("inputBits");
    QTest::addColumn<int>("faults");
    QTest::addColumn<bool>("runs");

    QTest::newRow("not enabled") << 0 << 1 << 0 << false;
    QTest::newRow("enabled") << int(JB_CONTROL_SOFT_ENABLE) << 1 << 0 << true;
    QTest::newRow("faulted") << int(JB_CONTROL_SOFT_ENABLE) << 1 << 0x4 << false;
    QTest::newRow("physical enable off") << int(JB_CONTROL_SOFT_ENABLE) << 0 << 0 << false;
    QTest::newRow("physical enable off, forced")
        << int(JB_CONTROL_SOFT_ENABLE | JB_CONTROL_FORCE_ENABLE) << 0 << 0 << true;
}

// An instant recording holds the state of its moment in every round: torque and velocity zero
// unless the drive runs, the bus voltage of register 900, and a sawtooth for what the model does not
// cover (output voltage, bit 8, and PWM 1, bit 16).
void TestSimMotion::restingDrive()
{
    QFETCH(int, controlBits);
    QFETCH(int, inputBits);
    QFETCH(int, faults);
    QFETCH(bool, runs);
    MotionLine line;
    line.setValue(1, JBP_INPUT_CONTROL_BITS, inputBits);
    line.setValue(1, JBP_FAULT_BITS, faults);
    QCOMPARE(line.write(1, CONTROL_BITS1, controlBits), JB_OK);
    QCOMPARE(line.write(1, JBP_ABSOLUTE_SETPOINT, 500), JB_OK);
    line.nowUs = 200 * ms;
    line.bus.withNode(1, [](SimNode &n) { n.engine<SimScope>()->setInstant(true); });
    const int mask = kTorqueSetpoint | kVelocity | 0x100 | 0x200 | 0x10000;
    line.capture(mask);
    QCOMPARE(line.value(kTrigger), 0);

    const QList<QList<int>> channels = line.recording(mask);
    QCOMPARE(channels.size(), 5);
    const int velocity = runs ? kTarget : 0;
    const int current = runs ? qRound(kTarget / 7.5 * 0.56) : 0;
    for (int k = 0; k < channels[4].size(); ++k) {
        QCOMPARE(channels[0][k], current);
        QCOMPARE(channels[1][k], velocity);
        QCOMPARE(channels[2][k], (k % 100) * 8);
        QCOMPARE(channels[3][k], 4800);
        QCOMPARE(channels[4][k], (k % 100) * 16);
    }
    QCOMPARE(line.value(JBP_VELOCITY), velocity);
    QCOMPARE(line.value(JBP_OUTPUT_CURRENT), current);
}

QTEST_APPLESS_MAIN(TestSimMotion)
#include "tst_motion.moc"
