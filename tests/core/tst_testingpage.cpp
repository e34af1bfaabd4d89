/*
 * Checks three helpers of the testing page against fixed inputs. Trigger delay cases come from a
 * table, one run per row, while the bit mark and position checks call their function directly.
 */
#include "coretest.h"
#include "testingpage.h"

#include <QTest>

#include <climits>

class TestingPageTest : public QObject
{
    Q_OBJECT

private slots:
    void triggerDelay_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QString>("expected");
        // 2048 samples shared by 4 channels leave 512 each. At 1250 Hz these last 409.6 ms, and
        // half of that before the trigger is -204.8, rounded to -205.
        QTest::newRow("half before, 1250 Hz, 4 channels") << 50 << 1250.0 << 4 << "-205 ms";
        QTest::newRow("tenth before, 17500 Hz, 1 channel") << 10 << 17500.0 << 1 << "-12 ms";
        QTest::newRow("no share") << 0 << 50.0 << 1 << "0 ms";
        QTest::newRow("after the trigger") << -100 << 1250.0 << 2 << "819 ms";
        QTest::newRow("no channel") << 50 << 1250.0 << 0 << "N/A";
        QTest::newRow("rate below 1 Hz") << 50 << 0.5 << 1 << "N/A";
        QTest::newRow("capture well after the trigger") << -1000 << 50.0 << 1 << "409600 ms";
    }
    void triggerDelay()
    {
        QFETCH(int, percent);
        QFETCH(double, rate);
        QFETCH(int, channels);
        QFETCH(QString, expected);
        QCOMPARE(effectiveTriggerDelayText(percent, rate, channels, 2048), expected);
    }

    void bitMarks()
    {
        QCOMPARE(markBitsAsText("&#9679;&nbsp;&nbsp;Enabled<br>&#9675;&nbsp;&nbsp;Fault"),
                 QString("[X]&nbsp;&nbsp;Enabled<br>[ ]&nbsp;&nbsp;Fault"));
    }

    void positionWithinOneRevolution()
    {
        QVERIFY(!positionBeyondOneRevolution(4000, 1000));
        QVERIFY(!positionBeyondOneRevolution(-4000, 1000));
        QVERIFY(positionBeyondOneRevolution(-4001, 1000));
        // The most negative position has no 32-bit absolute value.
        QVERIFY(positionBeyondOneRevolution(INT_MIN, 1000));
        // Four times 1 << 29 equals the magnitude of INT_MIN, so the limit is reached but not
        // passed. That product does not fit a 32-bit int either.
        QVERIFY(!positionBeyondOneRevolution(INT_MIN, 1 << 29));
    }
};

CORE_TEST(TestingPageTest)
#include "tst_testingpage.moc"
