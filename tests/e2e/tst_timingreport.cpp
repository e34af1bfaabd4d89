// The traffic log as the end-to-end suite follows it while the drive writes it, and the floor
// columns of its timing report.
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "timingreport.h"
#include "trafficlog.h"

// Two table-driven tests. One writes a log file piece by piece while a TrafficLog reads along, and
// checks what it takes and what it refuses with a warning. The other formats a single hand-made
// phase and reads the floor columns back out of the report's text.
class TestTimingReport : public QObject
{
    Q_OBJECT

private slots:
    void followsTheLog_data()
    {
        QTest::addColumn<QByteArrayList>("written"); // what the drive has written at each look
        QTest::addColumn<QByteArray>("unexpected");  // the line refused, if any
        QTest::addColumn<QByteArray>("request");     // of the one exchange taken, empty for none
        QTest::addColumn<int>("writes");             // writes taken, each at its request's time
        QTest::newRow("exchange and its write") << QByteArrayList{"exchange 100 1 36 3 5 0a0b0c\nwrite 1 202 2500 0\n"}
                                                << QByteArray() << QByteArray("0a0b0c") << 1;
        // The first look ends inside the hex bytes and the second inside the word "write", so an
        // unfinished line has to be kept until its newline arrives. The result must equal that of
        // the row above.
        QTest::newRow("line split between looks")
            << QByteArrayList{"exchange 100 1 36 3 5 0a", "0b0c\nwri", "te 1 202 2500 0\n"} << QByteArray()
            << QByteArray("0a0b0c") << 1;
        QTest::newRow("without the request's bytes")
            << QByteArrayList{"exchange 100 1 36 3 5\n"} << QByteArray("exchange 100 1 36 3 5") << QByteArray() << 0;
        // The line counts four bytes out but 0a0b0c holds three, so it is refused whole and no
        // exchange appears.
        QTest::newRow("request's bytes not as counted")
            << QByteArrayList{"exchange 100 1 36 4 5 0a0b0c\n"} << QByteArray("exchange 100 1 36 4 5 0a0b0c")
            << QByteArray() << 0;
        QTest::newRow("write before any exchange")
            << QByteArrayList{"write 1 202 2500 0\n"} << QByteArray("write 1 202 2500 0") << QByteArray() << 0;
    }
    void followsTheLog()
    {
        QFETCH(QByteArrayList, written);
        QFETCH(QByteArray, unexpected);
        QFETCH(QByteArray, request);
        QFETCH(int, writes);
        QTemporaryDir dir;
        QFile file(dir.filePath("traffic.log"));
        // Unbuffered, so that each part is in the file before update() looks for it.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        TrafficLog log(file.fileName());
        // Registered before the first update(), because the message must already be expected when
        // it comes. QtTest also fails the row if it never comes, so this checks the refusal as
        // well.
        if (!unexpected.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, "traffic log: unexpected line \"" + unexpected + '"');
        for (const QByteArray &part : written) {
            QCOMPARE(file.write(part), part.size());
            log.update();
        }
        QCOMPARE(log.exchanges.size(), request.isEmpty() ? 0 : 1);
        if (!request.isEmpty()) {
            const TrafficLog::Exchange &x = log.exchanges[0];
            QCOMPARE(QList<int>({int(x.timeUs), x.node, x.id, x.bytesOut, x.bytesIn}), QList<int>({100, 1, 36, 3, 5}));
            QCOMPARE(x.request.toHex(), request);
        }
        QCOMPARE(log.writes.size(), writes);
        // A write line carries no time of its own; 100 is the time of the exchange line before it.
        for (const TrafficLog::Write &w : log.writes)
            QCOMPARE(w.timeUs, 100);
    }

    // A phase of 100 ms with one answered exchange: its floor is the bus floor and the time off the
    // bus, and there is none without a bus floor.
    void floorColumns_data()
    {
        QTest::addColumn<qint64>("busFloorUs");
        QTest::addColumn<qint64>("offBusUs");
        QTest::addColumn<QString>("floor");
        QTest::addColumn<QString>("overFloor");
        QTest::newRow("not sent again") << qint64(-1) << qint64(0) << "-"
                                        << "-";
        QTest::newRow("not sent again, time off the bus known") << qint64(-1) << qint64(30000) << "-"
                                                                << "-";
        QTest::newRow("bus floor") << qint64(50000) << qint64(0) << "50.0"
                                   << "2.00";
        // 50000 + 30000 us make a floor of 80.0 ms, and 100 / 80 is 1.25.
        QTest::newRow("bus floor and time off the bus") << qint64(50000) << qint64(30000) << "80.0"
                                                        << "1.25";
    }
    void floorColumns()
    {
        QFETCH(qint64, busFloorUs);
        QFETCH(qint64, offBusUs);
        QFETCH(QString, floor);
        QFETCH(QString, overFloor);
        const TimedPhase phase{QStringLiteral("a phase"), 1000, 101000, offBusUs, busFloorUs};
        const QString report = timingReport({phase}, {{2000, 1, 36, 10, 8, QByteArray(10, 'x')}}, 460800);
        // The phase's name contains a space and splits into two cells, so the columns are counted
        // from the right end of the last line, where the name cannot shift them.
        const QStringList row = report.trimmed().split('\n').last().split(' ', Qt::SkipEmptyParts);
        QCOMPARE(row.mid(row.size() - 2), QStringList({floor, overFloor}));
        QCOMPARE(row.value(row.size() - 5), QStringLiteral("100.0")); // measured
    }
};

QTEST_GUILESS_MAIN(TestTimingReport)
#include "tst_timingreport.moc"
