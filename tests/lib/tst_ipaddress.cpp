// Gateway port names: which names are TCP addresses, and how they split into address and port.
#include "ipaddress.h"

#include <QtTest>

class TestIpAddress : public QObject
{
    Q_OBJECT
private slots:
    void splitsGatewayNames_data();
    void splitsGatewayNames();
    void refusesAddressThatDoesNotFit();
};

void TestIpAddress::splitsGatewayNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("addressEnd");
    QTest::addColumn<int>("portStart");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<int>("port"); // the split starts from a preset 4001

    QTest::newRow("default port") << QByteArray("192.168.1.10") << true << 12 << -1 << QByteArray("192.168.1.10")
                                  << 4001;
    QTest::newRow("given port") << QByteArray("192.168.1.10:5000") << true << 12 << 13 << QByteArray("192.168.1.10")
                                << 5000;
    // The colon alone replaces the preset port: no digits count as 0.
    QTest::newRow("colon, no digits") << QByteArray("192.168.1.10:") << true << 12 << 13 << QByteArray("192.168.1.10")
                                      << 0;
    // The port is kept in 16 bits and not refused when larger: 65537 - 65536 is 1, and 70000 in
    // the next row gives 4464.
    QTest::newRow("port wraps") << QByteArray("10.0.0.1:65537") << true << 8 << 9 << QByteArray("10.0.0.1") << 1;
    QTest::newRow("long port wraps") << QByteArray("10.0.0.1:0000070000") << true << 8 << 9 << QByteArray("10.0.0.1")
                                     << 4464;
    // A group is judged by its number of digits, one to three, and not by its value.
    QTest::newRow("no range limit") << QByteArray("999.1.1.1") << true << 9 << -1 << QByteArray("999.1.1.1") << 4001;
    QTest::newRow("three digits a group")
        << QByteArray("127.000.000.001") << true << 15 << -1 << QByteArray("127.000.000.001") << 4001;

    const char *invalid[] = {
        "",                // empty
        "192.168.1.10:5x", // port digits only
        "1.2.3",           // three groups
        "1.2.3.",          // trailing dot, fourth group missing
        "1.2.3.4.5",       // five groups
        "1..3.4",          // empty group
        ".1.2.3",          // leading dot
        "1234.1.1.1",      // four digits
        "1.2.3.4:5:6",     // second colon
        "1.2.3:4",         // colon before the fourth group
        "1.2.3.:4",        // colon after a dot
        " 1.2.3.4",        // stray space
        "1.2.3.4 ",
        "a.b.c.d",
        "/dev/ttyUSB0",
        "FTDI0",
    };
    // The zeros for the two positions are not compared for refused names; the port is, and has to
    // keep its preset 4001.
    for (const char *name : invalid)
        QTest::newRow(qPrintable(QStringLiteral("invalid '%1'").arg(name)))
            << QByteArray(name) << false << 0 << 0 << QByteArray() << 4001;
}

void TestIpAddress::splitsGatewayNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, valid);
    QFETCH(int, addressEnd);
    QFETCH(int, portStart);
    QFETCH(QByteArray, address);
    QFETCH(int, port);

    // Preset to a value that no row expects, so a position left unwritten is noticed.
    int end = -7;
    int start = -7;
    QCOMPARE(validateIpAddress(name.constData(), &end, &start), valid ? 0 : -1);
    // Both positions are optional, and leaving them out must not change the verdict.
    QCOMPARE(validateIpAddress(name.constData(), nullptr, nullptr), valid ? 0 : -1);
    if (valid) {
        QCOMPARE(end, addressEnd);
        QCOMPARE(start, portStart);
    }

    char buffer[128];
    // Without this fill, a terminator that was not written could go unnoticed because a zero
    // happened to follow the address.
    std::memset(buffer, 'x', sizeof buffer);
    uint16_t splitPort = 4001;
    QCOMPARE(parseIpAddress(name.constData(), buffer, sizeof buffer, &splitPort), valid ? 0 : -1);
    QCOMPARE(int(splitPort), port);
    if (valid)
        QCOMPARE(QByteArray(buffer), address);
}

void TestIpAddress::refusesAddressThatDoesNotFit()
{
    char buffer[16];
    uint16_t port = 4001;
    // 15 characters and the terminator fit exactly; one byte less does not.
    QCOMPARE(parseIpAddress("127.000.000.001:80", buffer, 16, &port), 0);
    QCOMPARE(QByteArray(buffer), QByteArray("127.000.000.001"));
    QCOMPARE(int(port), 80);
    // Set again because the first call left 80 here; the refused call must leave it alone,
    // although the port itself was readable.
    port = 4001;
    QCOMPARE(parseIpAddress("127.000.000.001:80", buffer, 15, &port), -1);
    QCOMPARE(int(port), 4001);
}

QTEST_GUILESS_MAIN(TestIpAddress)
#include "tst_ipaddress.moc"
