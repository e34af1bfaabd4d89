// The simulated drive's functions started by control registers and device commands, driven through
// the protocol library.
#include <QTest>

#include "sim_drivefunctions.h"
#include "sim_fixture.h"
#include "sim_node.h"

namespace {

// Gives the tests below a way past the protocol, to the engine object inside node 1, next to reads
// that go through the protocol like a master's.
struct FunctionsLine : SimLine
{
    SimDriveFunctions &functions()
    {
        // The pointer leaves the callback and is dereferenced unchecked, so node 1 must carry this
        // engine, and the reference is good only while the line lives.
        SimDriveFunctions *found = nullptr;
        bus.withNode(1, [&](SimNode &n) { found = n.engine<SimDriveFunctions>(); });
        return *found;
    }
    int readValue(int16_t address)
    {
        // A failed read and a register holding -1 look alike to the caller, so no row here expects
        // -1 as a result.
        int value = -1;
        if (read(1, address, &value) != JB_OK)
            return -1;
        return value;
    }
};

} // namespace

// QTest runs the private slots as tests and feeds a slot from the one with the same name plus
// _data. Each test builds its own line, so no register, knob or clock carries over from row to
// row.
class TestSimDriveFunctions : public QObject
{
    Q_OBJECT

private slots:
    void incrementalSetpoint_data();
    void incrementalSetpoint();
    void timedFunctions_data();
    void timedFunctions();
    void resetAndForceEnable();
};

void TestSimDriveFunctions::incrementalSetpoint_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("result");

    // The results assume the range of -1000 to 1000 that the test sets: 900 + 500 gives 1400 and
    // ends at 1000, while 100 - 300 stays at -200.
    QTest::newRow("inside the range") << 100 << -300 << -200;
    QTest::newRow("clamped at the maximum") << 900 << 500 << 1000;
    QTest::newRow("clamped at the minimum") << -900 << -500 << -1000;
}

void TestSimDriveFunctions::incrementalSetpoint()
{
    QFETCH(int, start);
    QFETCH(int, step);
    FunctionsLine line;
    // The range has to be in place before the writes, since the clamped rows depend on it. The
    // start values lie inside it, so just the step can run into a limit.
    line.bus.withNode(1, [](SimNode &n) { n.engine<SimDriveFunctions>()->setSetpointRange(n, -1000, 1000); });
    QCOMPARE(line.write(1, JBP_ABSOLUTE_SETPOINT, start), JB_OK);
    QCOMPARE(line.write(1, JBP_INCREMENTAL_SETPOINT, step), JB_OK);
    // The step goes to one register and shows in another: the sum is read back from the absolute
    // setpoint.
    QTEST(line.readValue(JBP_ABSOLUTE_SETPOINT), "result");
}

void TestSimDriveFunctions::timedFunctions_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("controlBits");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("knob");       // the result scripted for the end of the run; 0: the default
    QTest::addColumn<int>("resultAtMs"); // when the result shows; 0: at once
    QTest::addColumn<bool>("cutShort");  // the drive is disabled then, before the run's end
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("settingsFound"); // MR and ML, or COMMUTATIONCFG, take the profile's values

    const int measure = JB_DEVCMD_MEASURE_MOTOR_RL;
    const int detect = JB_DEVCMD_DETECT_COMMUTATION;
    const int enabled = JB_CONTROL_SOFT_ENABLE;
    // A measurement shows 0 while it runs and 800 on success. A refusal and a run cut short both
    // end in 1; the refusal shows at once, hence resultAtMs 0.
    QTest::newRow("measurement") << measure << enabled << 3 << 0 << 5000 << false << 800 << true;
    QTest::newRow("measurement, scripted failure") << measure << enabled << 3 << 17 << 5000 << false << 17 << false;
    QTest::newRow("measurement in velocity control") << measure << enabled << 2 << 0 << 0 << false << 1 << false;
    QTest::newRow("measurement, not enabled") << measure << 0 << 3 << 0 << 0 << false << 1 << false;
    QTest::newRow("measurement, disabled on the way") << measure << enabled << 3 << 0 << 2000 << true << 1 << false;
    // The autodetection reports through the function state: 400000 while running, 400999 on
    // success, 400100 when refused or cut short.
    QTest::newRow("autodetection") << detect << enabled << 3 << 0 << 8000 << false << 400999 << true;
    QTest::newRow("autodetection, scripted failure")
        << detect << enabled << 3 << 400200 << 8000 << false << 400200 << false;
    QTest::newRow("autodetection in velocity control") << detect << enabled << 2 << 0 << 0 << false << 400100 << false;
    QTest::newRow("autodetection, not enabled") << detect << 0 << 3 << 0 << 0 << false << 400100 << false;
    QTest::newRow("autodetection, disabled on the way")
        << detect << enabled << 3 << 0 << 3000 << true << 400100 << false;
}

// The measurement and the autodetection run on the bus clock: a running state until their time is
// up, then the result, with the settings they find on success.
void TestSimDriveFunctions::timedFunctions()
{
    QFETCH(int, command);
    QFETCH(int, knob);
    QFETCH(int, resultAtMs);
    QFETCH(bool, cutShort);
    QFETCH(int, result);
    QFETCH(bool, settingsFound);
    FunctionsLine line;
    int64_t nowUs = 0;
    line.bus.setTimeSource([&nowUs] { return nowUs; });
    const bool measuring = command == JB_DEVCMD_MEASURE_MOTOR_RL;
    // The knobs are set before the command starts the run. With 0 the engine keeps its own default
    // result.
    if (knob && measuring)
        line.functions().measureResult = knob;
    else if (knob)
        line.functions().autodetectResult = knob;
    if (!measuring) {
        line.functions().autodetectTargetMa = 1500;
        line.functions().autodetectDrivenMa = 300;
    }
    const auto state = [&] { return line.readValue(measuring ? JBP_MEASURE_RESULT : JBP_FUNCTION_STATE); };
    QFETCH(int, controlBits);
    // Enable and mode go first because the command is judged against them: the rows with a wrong
    // mode or no enable expect their refusal without the clock moving.
    QCOMPARE(line.write(1, CONTROL_BITS1, controlBits), JB_OK);
    QFETCH(int, mode);
    QCOMPARE(line.write(1, JBP_CONTROL_MODE, mode), JB_OK);
    QCOMPARE(line.write(1, JBP_DEVICE_COMMAND, command), JB_OK);

    if (resultAtMs > 0) {
        // One millisecond before the end the run must still be going: for 5000 the clock stands at
        // 4,999,000 us and the result register still reads 0.
        nowUs = (resultAtMs - 1) * int64_t(1000);
        QCOMPARE(state(), measuring ? 0 : 400000);
    }
    nowUs = resultAtMs * int64_t(1000);
    // The disabling write and the read after it share one clock time, so the write itself has to
    // end the run; no later tick helps.
    if (cutShort)
        QCOMPARE(line.write(1, CONTROL_BITS1, 0), JB_OK);
    QCOMPARE(state(), result);
    // A minute is far beyond both run times, so a run that was merely paused by the disable, or
    // one that started over, would show here as a changed result.
    nowUs += 60'000'000; // nothing changes afterwards
    QCOMPARE(state(), result);
    if (measuring) {
        // A failed, refused or interrupted measurement must leave both motor settings at 1000, so
        // a partial result is not stored.
        QCOMPARE(line.readValue(405), settingsFound ? 1850 : 1000); // MR, mOhm
        QCOMPARE(line.readValue(406), settingsFound ? 2400 : 1000); // ML, uH
    } else {
        int target = 0, driven = 0;
        QCOMPARE(jbRead2Parameters(line.handle, 1, 8101, &target, 8102, &driven), JB_OK);
        // The scripted currents read back the same in the refused and failed rows too; they don't
        // depend on the outcome.
        QCOMPARE((QList<int>{target, driven}), (QList<int>{1500, 300}));
        // The bitwise or binds tighter than the conditional, so success expects 0x20000 | 5461 =
        // 136533 and the other rows 0.
        QCOMPARE(line.readValue(482), settingsFound ? 0x20000 | 5461 : 0); // COMMUTATIONCFG
    }
}

void TestSimDriveFunctions::resetAndForceEnable()
{
    FunctionsLine line;
    // Both registers start away from 0, otherwise the zeros after the reset would prove nothing.
    line.setValue(1, JBP_POSITION, 1234);
    QCOMPARE(line.write(1, JBP_ABSOLUTE_SETPOINT, 555), JB_OK);
    QCOMPARE(line.write(1, JBP_DEVICE_COMMAND, JB_DEVCMD_RESET_POSITION), JB_OK);
    QCOMPARE(line.readValue(JBP_ABSOLUTE_SETPOINT), 0);
    QCOMPARE(line.readValue(JBP_POSITION), 0);

    // JBP_INPUT_CONTROL_BITS reads the input bits (physical enable on) and takes the force-enable write.
    QCOMPARE(line.readValue(JBP_INPUT_CONTROL_BITS), 1);
    QCOMPARE(line.write(1, JBP_INPUT_CONTROL_BITS, 1), JB_OK);
    QCOMPARE(line.write(1, JBP_HOMING_CONTROL, 1), JB_OK);
    // Error bits collect in this register, so one look at the end covers all the writes above, the
    // force-enable and homing writes included.
    QCOMPARE(line.reg(1, JBP_CUMULATIVE_STATUS).value, 0);
}

QTEST_APPLESS_MAIN(TestSimDriveFunctions)
#include "tst_drivefunctions.moc"
