// The simulated drive's functions started by control registers and device commands, driven through
// the protocol library.
#include <QTest>

#include "sim_drivefunctions.h"
#include "sim_fixture.h"
#include "sim_node.h"

namespace {

struct FunctionsLine : SimLine
{
    SimDriveFunctions &functions()
    {
        SimDriveFunctions *found = nullptr;
        bus.withNode(1, [&](SimNode &n) { found = n.engine<SimDriveFunctions>(); });
        return *found;
    }
    int readValue(int16_t address)
    {
        int value = -1;
        if (read(1, address, &value) != JB_OK)
            return -1;
        return value;
    }
};

} // namespace

class TestSimDriveFunctions : public QObject
{
    Q_OBJECT

private slots:
    void incrementalSetpoint_data();
    void incrementalSetpoint();
    void measurement_data();
    void measurement();
    void commutationDetection();
    void resetAndForceEnable();
};

void TestSimDriveFunctions::incrementalSetpoint_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("result");

    QTest::newRow("inside the range") << 100 << -300 << -200;
    QTest::newRow("clamped at the maximum") << 900 << 500 << 1000;
    QTest::newRow("clamped at the minimum") << -900 << -500 << -1000;
}

void TestSimDriveFunctions::incrementalSetpoint()
{
    QFETCH(int, start);
    QFETCH(int, step);
    FunctionsLine line;
    line.bus.withNode(1, [](SimNode &n) { n.engine<SimDriveFunctions>()->setSetpointRange(n, -1000, 1000); });
    QCOMPARE(line.write(1, JBP_ABSOLUTE_SETPOINT, start), JB_OK);
    QCOMPARE(line.write(1, JBP_INCREMENTAL_SETPOINT, step), JB_OK);
    QTEST(line.readValue(JBP_ABSOLUTE_SETPOINT), "result");
}

void TestSimDriveFunctions::measurement_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("knob");
    QTest::addColumn<int>("result");

    QTest::newRow("torque control") << 3 << 800 << 800;
    QTest::newRow("torque control, scripted failure") << 3 << 17 << 17;
    QTest::newRow("velocity control") << 2 << 800 << 1;
}

void TestSimDriveFunctions::measurement()
{
    QFETCH(int, mode);
    QFETCH(int, knob);
    FunctionsLine line;
    line.functions().measureResult = knob;
    QCOMPARE(line.readValue(JBP_MEASURE_RESULT), 0);
    QCOMPARE(line.write(1, JBP_CONTROL_MODE, mode), JB_OK);
    QCOMPARE(line.write(1, JBP_DEVICE_COMMAND, JB_DEVCMD_MEASURE_MOTOR_RL), JB_OK);
    QTEST(line.readValue(JBP_MEASURE_RESULT), "result");
}

void TestSimDriveFunctions::commutationDetection()
{
    FunctionsLine line;
    line.functions().autodetectRunningPolls = 2;
    line.functions().autodetectResult = 400200;
    line.functions().autodetectTargetMa = 1500;
    line.functions().autodetectDrivenMa = 300;

    // Outside torque control it ends at once.
    QCOMPARE(line.write(1, JBP_DEVICE_COMMAND, JB_DEVCMD_DETECT_COMMUTATION), JB_OK);
    QCOMPARE(line.readValue(JBP_FUNCTION_STATE), 400100);

    QCOMPARE(line.write(1, JBP_CONTROL_MODE, 3), JB_OK);
    QCOMPARE(line.write(1, JBP_DEVICE_COMMAND, JB_DEVCMD_DETECT_COMMUTATION), JB_OK);
    // A request that returns 8100 for more than one item is one poll.
    QList<int> returns;
    QCOMPARE(line.command(1, readItems(JBP_FUNCTION_STATE) + readItems(JBP_FUNCTION_STATE), &returns), JB_OK);
    QCOMPARE(returns.last(), 400000);
    QCOMPARE(line.readValue(JBP_FUNCTION_STATE), 400000);
    int state = 0, target = 0, driven = 0;
    QCOMPARE(jbRead3Parameters(line.handle, 1, JBP_FUNCTION_STATE, &state, 8101, &target, 8102, &driven), JB_OK);
    QCOMPARE((QList<int>{state, target, driven}), (QList<int>{400200, 1500, 300}));
    QCOMPARE(line.functions().autodetectPolls(), 3);
}

void TestSimDriveFunctions::resetAndForceEnable()
{
    FunctionsLine line;
    line.setValue(1, JBP_POSITION, 1234);
    QCOMPARE(line.write(1, JBP_ABSOLUTE_SETPOINT, 555), JB_OK);
    QCOMPARE(line.write(1, JBP_DEVICE_COMMAND, JB_DEVCMD_RESET_POSITION), JB_OK);
    QCOMPARE(line.readValue(JBP_ABSOLUTE_SETPOINT), 0);
    QCOMPARE(line.readValue(JBP_POSITION), 0);

    // JBP_INPUT_CONTROL_BITS reads the input bits (physical enable on) and takes the force-enable write.
    QCOMPARE(line.readValue(JBP_INPUT_CONTROL_BITS), 1);
    QCOMPARE(line.write(1, JBP_INPUT_CONTROL_BITS, 1), JB_OK);
    QCOMPARE(line.write(1, JBP_HOMING_CONTROL, 1), JB_OK);
    QCOMPARE(line.reg(1, JBP_CUMULATIVE_STATUS).value, 0);
}

QTEST_APPLESS_MAIN(TestSimDriveFunctions)
#include "tst_drivefunctions.moc"
