/*
 * Checks the text a worker builds from its stored bus status and device error bits, and what
 * building it does to the worker's state. Each data row gives the two codes, the parameter being
 * accessed and the exact text expected. The test puts the codes straight into the probe, asks for
 * the report, then checks that both codes are back to 0 and that a non-empty report has queued a
 * disconnect. For connected rows it also calls the text function directly, to count the lookups of
 * the help page.
 */
#include "buserrorreport.h"
#include "makersite.h"
#include "workerprobe.h"
#include "workertest.h"

#include <QTest>

namespace {

QString troubleshooting()
{
    const QString page = makerWebPage(QStringLiteral("/wiki/Device_connection_troubleshooting"));
    return QStringLiteral("<br>Disconnected. See troubleshooting at <a href=\"%1\">%1</a>").arg(page);
}

} // namespace

void WorkerTest::errorReport_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<int>("busStatus");
    QTest::addColumn<int>("deviceErrors");
    QTest::addColumn<QString>("parameter"); // none, the CM entry, or an address alone
    QTest::addColumn<QString>("expected");

    const QString flags = QStringLiteral("Communication error flags: <br>");
    const QString plain = QStringLiteral("Communication error, disconnected.");
    const QString deviceHead = QStringLiteral("<br>Device errors: <br>");

    // Both codes hold errors, yet without a connection the report is empty; the codes must still
    // be reset to 0.
    QTest::newRow("not connected") << false << 8 << 8 << QString("CM") << QString();
    QTest::newRow("nothing happened") << true << 0 << 0 << QString("none") << QString();
    QTest::newRow("success alone") << true << 1 << 0 << QString("CM") << QString();
    QTest::newRow("communication") << true << 8 << 0 << "none"
                                   << flags + "* Communication (cheksum mismatch)<br>" + troubleshooting();
    QTest::newRow("value too high, bus fine")
        << true << 1 << 8 << "none" << plain + deviceHead + "* Parameter value too high<br>";
    // 63 sets the bits 1 to 32, but only five lines appear, as the success bit 1 has none. The
    // order is not bit order: the line for 32 comes before BusError.
    QTest::newRow("every host bit, in report order")
        << true << 63 << 0 << "none"
        << flags
               + "* NoDevice (interface)<br>* InvalidParameter (API)<br>* Communication (cheksum mismatch)<br>"
                 "* DataLegth (timeout or app error)<br>* BusError<br>"
               + troubleshooting();
    QTest::newRow("every device bit")
        << true << 0 << 31 << "none"
        << plain + deviceHead
               + "* Command fail (NACK)<br>* Invalid param address<br>* Invalid param value<br>"
                 "* Parameter value too high<br>* Parameter value too low<br>";
    // 64 has no line of its own, so the report falls back to the plain sentence, without the
    // troubleshooting link.
    QTest::newRow("unlisted host bit still reports") << true << 64 << 0 << "none" << plain;
    // 9 is 8 + 1: the communication line comes from 8, and the success bit adds nothing.
    QTest::newRow("both, naming the parameter")
        << true << 9 << 2 << "CM"
        << flags + "* Communication (cheksum mismatch)<br>" + troubleshooting() + deviceHead
               + "* Invalid param address<br>"
                 "Occurred while accessing parameter: name=CM, addr=559, GUI value=1.5, HW value=3";
    QTest::newRow("an address alone")
        << true << 32 << 0 << "address"
        << flags + "* DataLegth (timeout or app error)<br>" + troubleshooting()
               + "Occurred while accessing parameter: name=undefined, addr=5012, GUI value=-1, HW value=-1";
}

void WorkerTest::errorReport()
{
    QFETCH(bool, connected);
    QFETCH(int, busStatus);
    QFETCH(int, deviceErrors);
    QFETCH(QString, parameter);
    QFETCH(QString, expected);

    WorkerProbe worker;
    worker.access.connected = connected;
    worker.access.busStatus = busStatus;
    worker.access.deviceErrors = deviceErrors;
    SingleParam cm = worker.access.params.getParam(QStringLiteral("CM"));
    cm.value = 1.5; // offset -1: drive value 2.5, rounded away from zero

    // An address alone goes through the overload taking numbers; the other rows pass a pointer,
    // null when no parameter is involved.
    const QString report = parameter == "address"
                               ? worker.access.stringifyJBBusErrors(5012, -1)
                               : worker.access.stringifyJBBusErrors(parameter == "CM" ? &cm : nullptr);
    QCOMPARE(report, expected);
    QCOMPARE(worker.access.busStatus, 0);
    QCOMPARE(worker.access.deviceErrors, 0);
    // Every report ends the connection and keeps the worker checking the drive's errors.
    QCOMPARE(worker.access.tasks, expected.isEmpty() ? QList<Connection::Task>() : QList{Connection::TaskDisconnect});
    QCOMPARE(worker.access.errorsReported, !expected.isEmpty());

    // The troubleshooting address comes from the program's settings: looked up once per report,
    // and only for a report that lists failed bus calls.
    if (connected) {
        int lookups = 0;
        // The text function takes no connected flag, so the row without a connection, which
        // expects an empty text, is kept out of this block.
        const QString text = busErrorReportText(busStatus, deviceErrors, parameter == "CM" ? &cm : nullptr, [&] {
            ++lookups;
            return makerWebPage(QStringLiteral("/wiki/Device_connection_troubleshooting"));
        });
        QCOMPARE(lookups, expected.contains(troubleshooting()) ? 1 : 0);
        // In the address row the direct call got a null parameter, so its text cannot hold the
        // closing line about address 5012.
        if (parameter != "address")
            QCOMPARE(text, expected);
    }
}
