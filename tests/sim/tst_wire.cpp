/*
 * Checks the simulated drive byte by byte and register by register. Most tests go through a
 * SimLine, where the protocol library's calls reach the simulated bus in-process and the bus log
 * keeps the raw request and reply for comparison. Others feed bytes straight to the bus, or build
 * a node alone and look at its registers. A replaced time source makes clock values and idle gaps
 * exact, while the wire time test measures real time. The library's timeout is shared by all
 * tests, so it is set again around each one.
 */
#include <QElapsedTimer>
#include <QTest>

#include "jb_bus_state.h"
#include "sim_catalogue.h"
#include "sim_crc.h"
#include "sim_fixture.h"
#include "tst_simdrive.h"

// Qt Test calls this before every test function and data row. The timeout belongs to no handle, so
// a value set by one test would otherwise reach the next.
void TestSimDrive::init()
{
    jbSetTimeout(500);
}

void TestSimDrive::cleanup()
{
    jbSetTimeout(500);
}

void TestSimDrive::checksums()
{
    const QByteArray digits("123456789");
    const auto *d = reinterpret_cast<const uint8_t *>(digits.constData());
    // 0xBB3D is the well-known CRC-16/ARC check value for these nine digits.
    QCOMPARE(simCrc16(d, 9), uint16_t(0xBB3D));
    QCOMPARE(simCrc8(d, 9, kSimFastUpdateCrcInit), uint8_t(0x99));
}

void TestSimDrive::goldenExchange_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("param");
    QTest::addColumn<int>("value");        // read: expected; write: written; clock: expected
    QTest::addColumn<int>("registerNine"); // return address left by an earlier packet
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");

    QTest::newRow("read 6020") << "read" << 6020 << 11001 << 0 << QByteArray::fromHex("240a01800a40000080094017841c7d")
                               << QByteArray::fromHex("250601c0c0c0402af9c59c");
    // Adding 0x4000 to an address asks for the register's minimum, and 0x8000 for its maximum.
    QTest::newRow("minimum of 202") << "read" << (202 | 0x4000) << 0 << 0
                                    << QByteArray::fromHex("240a01800a40000080094040caa279")
                                    << QByteArray::fromHex("250401c0c0c0c024ea");
    // The library takes addresses as signed 16-bit numbers, so 202 | 0x8000 = 32970 is passed as
    // -32566; the bits stay the same.
    QTest::newRow("maximum of 202") << "read" << int(int16_t(202 | 0x8000)) << 32767 << 0
                                    << QByteArray::fromHex("240a01800a40000080097f80cac275")
                                    << QByteArray::fromHex("250601c0c0c0407fff7ace");
    // A read names its return address within the request (6020 is the 0x1784 in the first row),
    // but this write relies on what register 9 holds, so 202 has to be there beforehand.
    QTest::newRow("write 202") << "write" << 202 << 3000 << 202 << QByteArray::fromHex("24060180ca00000bb8bb79")
                               << QByteArray::fromHex("25040187d08bb80749");
    QTest::newRow("clock") << "clock" << 0 << 0xD687 << 0 << QByteArray::fromHex("5001fdc0")
                           << QByteArray::fromHex("530187d6a2ea");
}

void TestSimDrive::goldenExchange()
{
    QFETCH(QString, call);
    QFETCH(int, param);
    QFETCH(int, value);
    QFETCH(int, registerNine);
    SimLine line;
    // 123456789 us are 1234567 ticks of 100 us, 0xD687 in 16 bits.
    line.bus.setTimeSource([] { return int64_t(123456789); });
    // Set directly in the node rather than over the wire, so that the last logged exchange is the
    // one under test.
    line.setValue(1, JBP_REPLY_PARAM_ADDR, registerNine);

    if (call == "read") {
        int read = -1;
        QCOMPARE(jbRead1Parameter(line.handle, 1, int16_t(param), &read), JB_OK);
        QCOMPARE(read, value);
    } else if (call == "write") {
        QCOMPARE(jbSetParameter(line.handle, 1, int16_t(param), uint32_t(value)), JB_OK);
        QCOMPARE(line.reg(1, uint16_t(param)).value, value);
    } else {
        uint16_t clock = 0;
        QCOMPARE(jbGetBufferClock(line.handle, 1, &clock), JB_OK);
        QCOMPARE(int(clock), value);
    }
    QTEST(bytes(line.last().request), "request");
    QTEST(bytes(line.last().reply), "reply");
}

void TestSimDrive::fastUpdate()
{
    SimLine line;
    line.bus.withNode(1, [](SimNode &n) { n.registers().define(JBP_STATUS_BITS, {0x4321, 0, 0, true}); });
    uint16_t r1 = 0, r2 = 0;
    QCOMPARE(jbFastUpdateCycle(line.handle, 1, 0x1234, 0x5678, &r1, &r2), JB_OK);
    // Both values travel high byte first and a single check byte ends the packet.
    QCOMPARE(bytes(line.last().request), QByteArray::fromHex("1001341278566c"));
    QCOMPARE(r1, uint16_t(0x1234));
    QCOMPARE(r2, uint16_t(0x4321));
    // No answer to another node's address.
    QCOMPARE(jbFastUpdateCycle(line.handle, 2, 1, 2, &r1, &r2), JB_ERR_DATALENGTH | JB_ERR_BUSERROR);
}

void TestSimDrive::silence_data()
{
    QTest::addColumn<QByteArray>("wire");
    const QByteArray read = QByteArray::fromHex("240a01800a40000080094017841c7d");
    QByteArray badCrc = read;
    // Flipping one bit of the last byte spoils only the checksum; the rest remains a good request.
    badCrc[badCrc.size() - 1] = char(badCrc.back() ^ 1);
    // The two zero bytes at the end hold the place of the checksum, which silence() fills in.
    QTest::newRow("another node") << QByteArray::fromHex("240a02800a40000080094017840000");
    QTest::newRow("bad checksum") << badCrc;
    QTest::newRow("unknown id") << QByteArray::fromHex("48010000");
    QTest::newRow("buffered command, no command buffer") << QByteArray::fromHex("3400010000");
}

void TestSimDrive::silence()
{
    QFETCH(QByteArray, wire);
    SimLine line;
    // Rows are recognised by their tag, so a tag renamed in the table must be renamed here and in
    // the checksum test below.
    if (QByteArray(QTest::currentDataTag()) == "buffered command, no command buffer") {
        SimProfile bufferless = *simFindProfile("pexa-pro");
        bufferless.commandBufferBytes = 0;
        line.bus.addNode(1, bufferless);
    }
    // Give the packets of the table their correct checksum, except the one meant to be bad.
    if (QByteArray(QTest::currentDataTag()) != "bad checksum") {
        const auto *d = reinterpret_cast<const uint8_t *>(wire.constData());
        // The checksum covers all but the last two bytes and is stored low byte first: 0x7d1c ends
        // a packet as 1c 7d. It is computed before the bytes are changed, because writing to a
        // shared QByteArray may move its data and leave d pointing at the old copy.
        const uint16_t crc = simCrc16(d, size_t(wire.size() - 2));
        wire[wire.size() - 2] = char(crc);
        wire[wire.size() - 1] = char(crc >> 8);
    }
    for (char c : wire)
        QCOMPARE(jbWriteByte(line.handle, uint8_t(c), nullptr), JB_OK);
    QCOMPARE(jbTransmitBuffer(line.handle), JB_OK);
    // With no reply the library waits out its 500 ms timeout and reports a communication error.
    QCOMPARE(jbReceiveReturnPacket(line.handle), JB_ERR_COMMUNICATION);
    for (const SimTransaction &t : line.bus.log())
        QVERIFY(!t.answered);
    // The node still answers the next good request.
    int value = 0;
    QCOMPARE(line.read(1, JBP_DEVICE_TYPE, &value), JB_OK);
    QCOMPARE(value, 11001);
}

void TestSimDrive::framerResynchronisesAfterIdleGap()
{
    SimBus bus;
    bus.addNode(1, *simFindProfile("pexa"));
    int64_t now = 0;
    bus.setTimeSource([&now] { return now; });
    const QByteArray request = QByteArray::fromHex("240a01800a40000080094017841c7d");
    const auto *d = reinterpret_cast<const uint8_t *>(request.constData());
    // A cut-off request, then the whole request after a gap: only the gap lets the second count.
    QVERIFY(bus.receive(d, 5).empty());
    // One microsecond short of the reset time, so the 15 bytes that follow are still joined to the
    // 5 before them and give no reply.
    now += SimBus::kIdleResetUs - 1;
    QVERIFY(bus.receive(d, size_t(request.size())).empty());
    // The gap counts from the last bytes received, so a full one is needed again after the failed
    // attempt.
    now += SimBus::kIdleResetUs;
    QCOMPARE(bus.receive(d, size_t(request.size())).size(), size_t(1));
}

void TestSimDrive::wireTimeEmulation()
{
    SimLine line;
    line.bus.setWireTime(9600, 1000);
    int value = 0;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(line.read(1, 202, &value), JB_OK);
    // 15 request and 10 reply bytes of 10 bits at 9600 baud take 26 ms, plus 1 ms turnaround.
    QVERIFY2(timer.elapsed() >= 27, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(value, 2000);
}

void TestSimDrive::profiles_data()
{
    QTest::addColumn<int>("node");
    QTest::addColumn<QList<int>>("identity"); // 6020, 6010, 6011, 6014, 6015, 3, 4, 6006, 6007
    // The values follow the order of the address list in profiles(), and the node number is the
    // profile's place on the bus there; change them together.
    QTest::newRow("kalder") << 1 << QList<int>{4000, 1090, 1090, 1090, 1090, 25, 25, 0, 0};
    QTest::newRow("pexa") << 2 << QList<int>{11000, 1104, 1104, 1104, 1104, 25, 25, 0, 0};
    QTest::newRow("pexa-pro") << 3 << QList<int>{11001, 1104, 1104, 1104, 1104, 25, 25, 0x98000, 0x80};
    QTest::newRow("nuvik") << 4 << QList<int>{14100, 1104, 1104, 1104, 1104, 25, 25, 0, 0};
    QTest::newRow("oem") << 5 << QList<int>{30100, 1104, 1104, 1104, 1104, 25, 25, 0, 0};
}

void TestSimDrive::profiles()
{
    QFETCH(int, node);
    QFETCH(QList<int>, identity);
    // Every profile on one bus, each node at its own address.
    SimLine line({{1, "kalder"}, {2, "pexa"}, {3, "pexa-pro"}, {4, "nuvik"}, {5, "oem"}});
    const int16_t addresses[] = {6020, 6010, 6011, 6014, 6015, 3, 4, 6006, 6007};
    QList<int> read;
    for (int16_t a : addresses) {
        int value = -1;
        QCOMPARE(line.read(uint8_t(node), a, &value), JB_OK);
        read.append(value);
    }
    // The whole list is compared at once, after every read has succeeded.
    QCOMPARE(read, identity);
    int normal = -1;
    QCOMPARE(line.read(uint8_t(node), 2, &normal), JB_OK);
    QCOMPARE(normal, 1);
    int serial = 0;
    QCOMPARE(line.read(uint8_t(node), 6002, &serial), JB_OK);
    QVERIFY(serial > 0);
}

void TestSimDrive::bootloaderMode()
{
    SimLine line({{1, "pexa"}});
    line.bus.withNode(1, [](SimNode &n) { n.setBootloaderMode(true); });
    int mode = -1, version = 0;
    QCOMPARE(line.read(1, JBP_NORMAL_MODE, &mode), JB_OK);
    QCOMPARE(line.read(1, JBP_FIRMWARE_VERSION, &version), JB_OK);
    QCOMPARE(mode, 0);
    // In bootloader mode the firmware version register gives the profile's bootloader version, and
    // the firmware's 1104 returns on leaving.
    QCOMPARE(version, simFindProfile("pexa")->bootloader);
    line.bus.withNode(1, [](SimNode &n) { n.setBootloaderMode(false); });
    QCOMPARE(line.read(1, JBP_FIRMWARE_VERSION, &version), JB_OK);
    QCOMPARE(version, 1104);
}

void TestSimDrive::catalogueRegistersPresent()
{
    // Every address the program's parameter catalogue reads and writes, plus the registers of
    // identification and the connection.
    const int addresses[] = {
        6014, 6010, 6020, 6002, 6016, 573, 6003, 14,  424,  426,  425,  427,  571,  240,  241,  242,  243,  574,  482,
        575,  565,  493,  494,  490,  202, 200,  201, 220,  221,  222,  559,  558,  230,  567,  411,  410,  421,  569,
        570,  555,  556,  496,  568,  498, 491,  492, 495,  5012, 5020, 5011, 5014, 562,  561,  6055, 560,  800,  801,
        802,  557,  405,  406,  430,  566, 572,  563, 806,  804,  803,  808,  415,  835,  836,  823,  807,  100,  8120,
        8121, 8122, 8125, 8126, 8127, 911, 910,  912, 6006, 6007, 8133, 8134, 8135, 8132, 8137, 8136, 8138, 8130, 8148,
        8149, 8143, 8144, 8145, 8146, 2,   3,    4,   9,    10,   13,   15,   16,   552,  553,  2533, 6011, 6015};
    // Guards the list against lost or extra entries: 100 for the catalogue and the 13 from address
    // 2 onward for identification and connection. Adding an address means raising the count.
    QCOMPARE(int(std::size(addresses)), 100 + 13);
    for (const char *profile : {"kalder", "pexa", "pexa-pro", "nuvik", "oem"}) {
        SimNode node(1, *simFindProfile(profile));
        for (int a : addresses) {
            const SimRegister *r = node.registers().find(uint16_t(a));
            // A missing register gives null, so this check has to come before the limits are read.
            QVERIFY2(r, qPrintable(QStringLiteral("%1 lacks %2").arg(profile).arg(a)));
            // The starting value must lie within its own limits; those limits in turn must fit
            // -2^29 to 2^29 - 1, the range of a signed 30-bit number.
            QVERIFY2(r->min <= r->value && r->value <= r->max, qPrintable(QString::number(a)));
            // A 30-bit return value must carry every value the register can hold.
            QVERIFY(r->min >= -536870912 && r->max <= 536870911);
        }
    }
}
