/*
 * Checks how raw drive values become label texts in the axis unit, such as "= 2 inches/s", and a
 * few small input rules beside them. A UnitScaling carries what the conversion needs: setpoint
 * factor, feedback resolution, axis scale, cycle rate and unit text. The helper functions build
 * one for a known axis, and the rows change single fields or pass other values. Whole strings are
 * compared, so number format and unit are checked together with the arithmetic.
 */
#include "coretest.h"
#include "machineunits.h"

#include <QTest>

// Lets a whole UnitScaling be a table column, which Qt Test stores through the metatype system.
Q_DECLARE_METATYPE(UnitScaling)

namespace {

// Inch axis, 0.2 inch per motor revolution, 1000 PPR: 20000 counts per inch; 2500 cycles per second.
UnitScaling inchAxis(int mul = 1, int div = 1, bool unscaledTravelLimits = false)
{
    UnitScaling s;
    s.mul = mul;
    s.div = div;
    // One revolution is 1000 * 4 = 4000 counts, and 4000 / 0.2 gives the 20000 counts per inch.
    s.feedbackPpr = 1000;
    s.axisScale = 0.2;
    s.cycleRate = 2500.0;
    s.unscaledTravelLimits = unscaledTravelLimits;
    s.unitPlural = axisUnitTexts(2).plural;
    return s;
}

// Millimetre axis of 4 counts per mm.
UnitScaling fourCountsPerMm()
{
    // Keeps the 1/1 setpoint factor, the cycle rate and the scaled travel limits of the inch axis;
    // 1 * 4 / 1.0 gives 4 counts per mm.
    UnitScaling s = inchAxis();
    s.feedbackPpr = 1;
    s.axisScale = 1.0;
    s.unitPlural = QStringLiteral("mm");
    return s;
}

// A zero argument stands for a value not yet read. Unit and setpoint factor stay valid, so a row
// shows the effect of these three values alone.
UnitScaling noDriveRead(int feedbackPpr, double axisScale, double cycleRate)
{
    UnitScaling s = fourCountsPerMm();
    s.feedbackPpr = feedbackPpr;
    s.axisScale = axisScale;
    s.cycleRate = cycleRate;
    return s;
}

} // namespace

class TestMachineUnits : public QObject
{
    Q_OBJECT

private slots:
    void axisUnits_data()
    {
        QTest::addColumn<int>("axisType");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("plural");
        QTest::newRow("mm") << 0 << "mm"
                            << "mm"
                            << "mm";
        QTest::newRow("micrometre") << 1 << "\u00b5m"
                                    << "\u00b5m"
                                    << "\u00b5m";
        QTest::newRow("inch") << 2 << "inch"
                              << "\""
                              << "inches";
        QTest::newRow("revolution") << 3 << "revolution"
                                    << "r"
                                    << "revs";
        // The symbol is U+00BA, not the similar-looking degree sign U+00B0; swapping them fails
        // this row.
        QTest::newRow("degrees, ordinal sign") << 4 << "deg"
                                               << "\u00ba"
                                               << "degs";
        // An axis type outside 0 to 4, on either side, gives "error" for all three texts.
        QTest::newRow("empty list") << -1 << "error"
                                    << "error"
                                    << "error";
        QTest::newRow("past the list") << 5 << "error"
                                       << "error"
                                       << "error";
    }
    void axisUnits()
    {
        QFETCH(int, axisType);
        const AxisUnitTexts texts = axisUnitTexts(axisType);
        QTEST(texts.name, "name");
        QTEST(texts.symbol, "symbol");
        QTEST(texts.plural, "plural");
    }

    // The label name selects the conversion: an r before pos, vel or acc applies the setpoint
    // scaling, an h takes the raw value.
    void labels_data()
    {
        QTest::addColumn<UnitScaling>("scaling");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");

        // 16 * 2500 cycles per second / 20000 counts per inch = 2 inches/s.
        QTest::newRow("velocity limit") << inchAxis() << "CVLrvel" << 16.0 << "= 2 inches/s";
        // A velocity limit uses the divider but not the multiplier: with 3/2 the 2 inches/s become
        // 1, not 3.
        QTest::newRow("velocity, setpoint divider") << inchAxis(3, 2) << "CVLrvel" << 16.0 << "= 1 inches/s";
        QTest::newRow("velocity, raw ignores divider") << inchAxis(3, 2) << "FEVhvel" << 16.0 << "= 2 inches/s";
        // 4 * 2500 * 2500 / 20000 = 1250, halved by the divider to 625.
        QTest::newRow("acceleration") << inchAxis(1, 2) << "CALracc" << 4.0 << "= 625 inches/s\u00b2";
        // Positions use the full factor: 4000 * 3 / 2 / 20000 = 0.3, against 0.2 for the raw label
        // below.
        QTest::newRow("setpoint position") << inchAxis(3, 2) << "HSArpos" << 4000.0 << "= 0.3 inches";
        QTest::newRow("raw position") << inchAxis(3, 2) << "HMHhpos" << 4000.0 << "= 0.2 inches";
        QTest::newRow("low limit, scaled") << inchAxis(3, 2) << "HLLrpos" << 4000.0 << "= 0.3 inches";
        // With unscaled travel limits this label drops the 3/2 factor although its name has the r.
        // The same holds for HHL and HMF, but not for HSA.
        QTest::newRow("low limit, unscaled") << inchAxis(3, 2, true) << "HLLrpos" << 4000.0 << "= 0.2 inches";
        QTest::newRow("high limit, unscaled") << inchAxis(3, 2, true) << "HHLrpos" << 4000.0 << "= 0.2 inches";
        QTest::newRow("offset move, unscaled") << inchAxis(3, 2, true) << "HMFrpos" << 4000.0 << "= 0.2 inches";
        QTest::newRow("second approach stays scaled") << inchAxis(3, 2, true) << "HSArpos" << 4000.0 << "= 0.3 inches";
        // 4938 / 4 = 1234.5, shown with three significant digits and therefore with an exponent.
        QTest::newRow("exponent from 1000") << fourCountsPerMm() << "FPThpos" << 4938.0 << "= 1.23e+03 mm";
        QTest::newRow("negative") << fourCountsPerMm() << "FPThpos" << -2.0 << "= -0.5 mm";
        // The name is a valid label name, but this combination has no conversion and gives ERROR
        // without the equals sign.
        QTest::newRow("no acceleration in raw scale") << inchAxis() << "CALhacc" << 4.0 << "ERROR";

        // Before a drive has been read (resolution, cycle rate or divider 0).
        QTest::newRow("nothing read, zero") << noDriveRead(0, 0.0, 0.0) << "CVLrvel" << 0.0 << "= 0 mm/s";
        QTest::newRow("nothing read, zero position") << noDriveRead(0, 1.0, 0.0) << "FPThpos" << 0.0 << "= 0 mm";
        // A nonzero value over zero counts per unit is shown as inf; where the division is 0 / 0,
        // as in the next two rows, a question mark appears. A value of 0 stays 0 in any case.
        QTest::newRow("no resolution") << noDriveRead(0, 1.0, 2500.0) << "FVThvel" << 5.0 << "= inf mm/s";
        QTest::newRow("no resolution, no scale") << noDriveRead(0, 0.0, 2500.0) << "FPThpos" << 5.0 << "= ? mm";
        QTest::newRow("no cycle rate, no resolution") << noDriveRead(0, 1.0, 0.0) << "FVThvel" << 5.0 << "= ? mm/s";
        UnitScaling noDivider = fourCountsPerMm();
        noDivider.div = 0;
        QTest::newRow("divider 0, setpoint") << noDivider << "HSArpos" << 4.0 << "= inf mm";
        QTest::newRow("divider 0, raw") << noDivider << "HMHhpos" << 4.0 << "= 1 mm";
        // Earlier rows hold their own copies, so changing the object now does not affect them. A
        // factor of 0/0 counts as 0 and not as undefined.
        noDivider.mul = 0;
        QTest::newRow("zero factor") << noDivider << "HSArpos" << 4.0 << "= 0 mm";
    }
    void labels()
    {
        QFETCH(UnitScaling, scaling);
        QFETCH(QString, label);
        QFETCH(double, value);
        QVERIFY(isUnitLabelName(label));
        QTEST(unitLabelText(scaling, value, label), "text");
    }

    void labelNames()
    {
        for (const char *name : {"CVLrvel", "CALracc", "HMHhpos", "FVThvel", "CALhacc", "HSArpos"})
            QVERIFY2(isUnitLabelName(QString::fromLatin1(name)), name);
        // Near misses: no ending, an r without a quantity, wrong letter case, or more text after
        // the ending.
        for (const char *name : {"CVL", "CALCVLrangeTip", "AXSr", "SCALINGr", "HSArPOS", "rpos1"})
            QVERIFY2(!isUnitLabelName(QString::fromLatin1(name)), name);
        QCOMPARE(unitLabelBaseName(QStringLiteral("HSArpos")), QStringLiteral("HSA"));
    }

    void referenceLabels_data()
    {
        QTest::addColumn<UnitScaling>("scaling");
        QTest::addColumn<int>("mode");
        QTest::addColumn<double>("ref");
        QTest::addColumn<QString>("text");
        // 16384 is full scale: in torque mode it stands for the peak current, in velocity mode for
        // the velocity limit.
        QTest::newRow("torque, full scale") << inchAxis() << 2 << 16384.0 << "= 10 A";
        QTest::newRow("torque, half") << inchAxis() << 2 << 8192.0 << "= 5 A";
        // 10 / 3 is shown with six significant digits, where the unit labels above use three.
        QTest::newRow("torque, one third") << inchAxis(1, 3) << 2 << 16384.0 << "= 3.33333 A";
        QTest::newRow("velocity at the limit") << inchAxis() << 1 << 16384.0 << "= 2 inches/s";
        // With 3/2 the limit of 16 reads 1 inches/s, as in the labels table, and 1 * 3 / 2 gives
        // 1.5.
        QTest::newRow("velocity, setpoint factor") << inchAxis(3, 2) << 1 << 16384.0 << "= 1.5 inches/s";
        QTest::newRow("position") << inchAxis(3, 2) << 0 << 4000.0 << "= 0.3 inches";
        QTest::newRow("unknown mode") << inchAxis() << 3 << 16384.0 << "no mode";
    }
    void referenceLabels()
    {
        QFETCH(UnitScaling, scaling);
        QFETCH(int, mode);
        QFETCH(double, ref);
        // Velocity limit 16, peak current 10 A.
        QTEST(referenceLabel(scaling, ref, mode, 16.0, 10.0), "text");
    }

    void scalingFactor_data()
    {
        QTest::addColumn<int>("mul");
        QTest::addColumn<int>("div");
        QTest::addColumn<QString>("text");
        QTest::newRow("one third") << 1 << 3 << "Setpoint scaling factor:\n1/3=33.3333%";
        QTest::newRow("unity") << 1 << 1 << "Setpoint scaling factor:\n1/1=100%";
        QTest::newRow("divider 0") << 1 << 0 << "Setpoint scaling factor:\n1/0=inf%";
        // 0/0 gives 0%, while any other factor over 0 gives inf.
        QTest::newRow("nothing read") << 0 << 0 << "Setpoint scaling factor:\n0/0=0%";
    }
    void scalingFactor()
    {
        QFETCH(int, mul);
        QFETCH(int, div);
        QTEST(setpointScalingText(mul, div), "text");
    }

    void inputRules()
    {
        // Odd counts go down to the next even number, so 1 ends at 0.
        QCOMPARE(evenPoleCount(1), 0);
        QCOMPARE(evenPoleCount(7), 6);
        QCOMPARE(evenPoleCount(8), 8);

        // The tip appears once either value reaches 90% of its own limit, the boundary included:
        // 90 of 100 or 900 of 1000 is enough, 89 and 899 together are not.
        QVERIFY(limitRangeTipShown(90, 100, 0, 1000));
        QVERIFY(limitRangeTipShown(0, 100, 900, 1000));
        QVERIFY(!limitRangeTipShown(89, 100, 899, 1000));
    }
};

CORE_TEST(TestMachineUnits)
#include "tst_machineunits.moc"
