/*
 * Checks the cross-parameter warnings that paramSanityWarnings derives from one SanityInputs and
 * the HTML list that paramSanityMessage makes of them. The rows start from calm(), an input that
 * triggers nothing, and change just the fields one check looks at, so an unexpected warning stands
 * out. Expected results are check numbers from 1 to 4, which warnings() turns into a marker text
 * to look for in the message at the same position.
 */
#include "coretest.h"
#include "paramsanitychecks.h"

#include <QTest>

Q_DECLARE_METATYPE(SanityInputs)

namespace {

// Homing disabled, position control, CVL well below FEV, no home switch: nothing to warn about.
SanityInputs calm()
{
    SanityInputs in;
    in.hardStopThreshold = 1000;
    in.trackingErrorThreshold = 2000;
    in.velocityLimit = 100;
    in.overSpeedThreshold = 200;
    return in;
}

} // namespace

class TestParamSanityChecks : public QObject
{
    Q_OBJECT

private slots:
    void warnings_data()
    {
        QTest::addColumn<SanityInputs>("in");
        QTest::addColumn<QList<int>>("expected"); // numbers of the checks that warn, in order

        QTest::newRow("calm") << calm() << QList<int>{};
        auto homing = [](int hmh, int fpt) {
            SanityInputs in = calm();
            in.homingModeIndex = 1;
            in.hardStopThreshold = hmh;
            in.trackingErrorThreshold = fpt;
            return in;
        };
        // The limit is 4/3 of the hard stop threshold in integer arithmetic: 1000 * 4 / 3 = 1333,
        // and 1300 lies below it. For 1001 it is 1334.67 cut to 1334, so 1334 passes; for 1002 it
        // is 1336, so 1335 warns.
        QTest::newRow("HMH 1000 FPT 1300: 1333 above") << homing(1000, 1300) << QList<int>{1};
        QTest::newRow("HMH 1000 FPT 1333: at the limit") << homing(1000, 1333) << QList<int>{};
        QTest::newRow("HMH 1001 FPT 1334: truncated") << homing(1001, 1334) << QList<int>{};
        QTest::newRow("HMH 1002 FPT 1335") << homing(1002, 1335) << QList<int>{1};
        SanityInputs noHoming = homing(1000, 1300);
        noHoming.homingModeIndex = 0;
        QTest::newRow("hard stop ignored without homing") << noHoming << QList<int>{};
        // Large thresholds must not overflow the integer arithmetic.
        QTest::newRow("HMH near int max") << homing(2000000000, 2100000000) << QList<int>{1};

        auto speed = [](int cm, double cvl, double fev) {
            SanityInputs in = calm();
            in.controlModeIndex = cm;
            in.velocityLimit = cvl;
            in.overSpeedThreshold = fev;
            return in;
        };
        // The bound is 0.9 * 100 = 90 and belongs to the permitted side.
        QTest::newRow("CVL at 0.9 FEV") << speed(0, 90, 100) << QList<int>{};
        QTest::newRow("CVL above 0.9 FEV") << speed(0, 90.5, 100) << QList<int>{2};
        QTest::newRow("velocity control, no homing") << speed(1, 95, 100) << QList<int>{2};
        QTest::newRow("torque control never warns on speed") << speed(2, 500, 100) << QList<int>{};

        // The other inputs stay calm, with 100 below 0.9 * 200 = 180, so check 3 stands alone.
        SanityInputs velocityHoming = calm();
        velocityHoming.controlModeIndex = 1;
        velocityHoming.homingModeIndex = 2;
        QTest::newRow("homing in velocity control") << velocityHoming << QList<int>{3};

        auto switches = [](int hss, int lsf, bool cap) {
            SanityInputs in = calm();
            in.homeSwitchSourceIndex = hss;
            in.limitSwitchFunctionIndex = lsf;
            in.hasHomeSwitchSource = cap;
            return in;
        };
        // Takes three conditions at once: a nonzero switch source, a nonzero limit switch function
        // and a drive that has the source. Each of the three rows below lacks one.
        QTest::newRow("HSS limit switch, LSF fault stop") << switches(1, 1, true) << QList<int>{4};
        QTest::newRow("drive without home switch source") << switches(1, 1, false) << QList<int>{};
        QTest::newRow("LSF do nothing") << switches(1, 0, true) << QList<int>{};
        QTest::newRow("HSS 0") << switches(0, 2, true) << QList<int>{};

        SanityInputs all = homing(1000, 1300);
        all.controlModeIndex = 1;
        // 300 exceeds 0.9 * 200 = 180, the bound left over from calm().
        all.velocityLimit = 300;
        all.homeSwitchSourceIndex = 2;
        all.limitSwitchFunctionIndex = 1;
        all.hasHomeSwitchSource = true;
        QTest::newRow("all four in order") << all << QList<int>{1, 2, 3, 4};
    }

    void warnings()
    {
        QFETCH(SanityInputs, in);
        QFETCH(QList<int>, expected);
        static const char *const markers[] = {"[HMH]", "[FEV]", "homing function", "[HSS]"};
        const QStringList got = paramSanityWarnings(in);
        // Must come before the loop: QCOMPARE leaves the function on a mismatch, which keeps
        // expected[i] within its list.
        QCOMPARE(got.size(), expected.size());
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(got[i].contains(QLatin1String(markers[expected[i] - 1])), qPrintable(got[i]));
    }

    void messageListsEachWarning()
    {
        QCOMPARE(paramSanityMessage({}), QString());
        QCOMPARE(paramSanityMessage({QStringLiteral("a"), QStringLiteral("b")}),
                 QStringLiteral("Parameter sanity check warnings:<ul><li>a</li><li>b</li></ul>"));
    }
};

CORE_TEST(TestParamSanityChecks)
#include "tst_paramsanitychecks.moc"
