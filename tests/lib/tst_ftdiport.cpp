// The FTDI port driver and the adapter listing, over the adapter layer's fake.
#include "fake_adapters.h"
#include "deadline_cases.h"
#include "debug_capture.h"
#include "fake_port.h"
#include "portdrivers.h"

#include <QtTest>

namespace {

// The adapter calls made after opening, in order, as the fake logs them. The first word of an
// entry is the name that failCall() takes. The baud rate matches the one the tests pass in, and
// the two 500s match the timeout set in init().
const QStringList kConfiguration = {
    "ResetDevice",      "SetBaudRate 460800",           "SetLatencyTimer 1",
    "SetFlowControl 0", "SetDataCharacteristics 8 0 0", "SetTimeouts 500 500",
    "Purge 3",
};

} // namespace

class TestFtdiPort : public QObject
{
    Q_OBJECT
private slots:
    // Qt runs this before every test and every data row. It restores the timeout that the deadline
    // test changes, and the adapters that other tests replace.
    void init()
    {
        jbSetTimeout(500);
        d2xxfake::setAdapters({{"USB-JBV2 bus adapter", {}}, {"FT232R USB UART", {}}});
    }

    void opensAndConfigures_data();
    void opensAndConfigures();
    void reportsFailedOpen_data();
    void reportsFailedOpen();
    void closesAfterConfigurationFailure_data();
    void closesAfterConfigurationFailure();
    void movesBytesThroughAdapter();
    void purgesReceiveSideBeforeEachRequest();
    // The rows and the check itself come from the shared deadline cases.
    void exchangeEndsByItsDeadline_data() { deadlineCases::addRows(); }
    void exchangeEndsByItsDeadline();
    void listsAdapters_data();
    void listsAdapters();
    void listingFailures();
};

void TestFtdiPort::opensAndConfigures_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("opened");
    // "FTDI" followed by nothing but digits opens by index, read as a decimal number, so 001 is 1.
    // Any other name is passed on whole as a description.
    QTest::newRow("by index") << QByteArray("FTDI1") << "Open 1";
    QTest::newRow("index with leading zeros") << QByteArray("FTDI001") << "Open 1";
    QTest::newRow("by description") << QByteArray("USB-JBV2 bus adapter") << "OpenEx USB-JBV2 bus adapter";
}

void TestFtdiPort::opensAndConfigures()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, opened);
    DebugCapture debug(4);
    // Preset to a value that is neither success nor failure, so the comparison fails if the driver
    // leaves it unwritten.
    uint8_t ok = 7;
    const JbPortHandle handle = d2xxPortOpen(name.constData(), 460800, &ok);
    QCOMPARE(ok, uint8_t(1));
    QCOMPARE(fakeLog(), QStringList{opened} + kConfiguration);
    QCOMPARE(debug.text(), QByteArray("JBLib: FTDI port opened\n"));
    QCOMPARE(d2xxfake::openHandles(), 1);
    QCOMPARE(d2xxPortClose(handle), 1);
    // The fake counts open handles; going from 1 back to 0 shows that closing really reached the
    // adapter.
    QCOMPARE(d2xxfake::openHandles(), 0);
}

void TestFtdiPort::reportsFailedOpen_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QByteArray>("messages");
    // The index is well formed but beyond the two adapters of init(), so the adapter layer is
    // asked and refuses.
    QTest::newRow("no such index") << QByteArray("FTDI7") << QStringList{"Open 7"}
                                   << QByteArray("JBLib: FTDI port error: FT_Open with name FTDI7 (index 7) failed\n");
    // An index too large for any adapter is refused without asking the adapter layer.
    QTest::newRow("index overflows")
        << QByteArray("FTDI99999999999") << QStringList{}
        << QByteArray("JBLib: FTDI port error: FT_Open with name FTDI99999999999 (index -1) failed\n");
    // Without digits, or with another character among them, the name is no index and is tried as a
    // description.
    QTest::newRow("FTDI alone") << QByteArray("FTDI") << QStringList{"OpenEx FTDI"} << descriptionOpenFailed("FTDI");
    QTest::newRow("FTDIx1") << QByteArray("FTDIx1") << QStringList{"OpenEx FTDIx1"} << descriptionOpenFailed("FTDIx1");
    // Opening wants the full description: this is the start of the first adapter's name and still
    // fails. The listing, by contrast, goes by prefixes.
    QTest::newRow("description prefix only")
        << QByteArray("USB-JBV2") << QStringList{"OpenEx USB-JBV2"} << descriptionOpenFailed("USB-JBV2");
}

void TestFtdiPort::reportsFailedOpen()
{
    QFETCH(QByteArray, name);
    QFETCH(QStringList, calls);
    QFETCH(QByteArray, messages);
    DebugCapture debug(4);
    uint8_t ok = 7;
    // The returned handle is not looked at; failure is told through `ok` alone.
    d2xxPortOpen(name.constData(), 460800, &ok);
    QCOMPARE(ok, uint8_t(0));
    QCOMPARE(fakeLog(), calls);
    QCOMPARE(debug.text(), messages);
    QCOMPARE(d2xxfake::openHandles(), 0);
}

void TestFtdiPort::closesAfterConfigurationFailure_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("message");
    // Runs parallel to kConfiguration: entry 2 is the message for "SetLatencyTimer 1". A call
    // added there needs its message at the same place here, or the loop below reads past the end.
    const char *messages[] = {
        "failed to reset USB chip\n",
        "failed to set baud rate\n",
        "failed to set latency\n",
        "failed to set flow control\n",
        "failed to set data characteristics\n",
        "failed to set timeout\n",
        "failed to set purge\n",
    };
    for (int step = 0; step < kConfiguration.size(); ++step)
        QTest::newRow(qPrintable(kConfiguration[step]))
            << step << QByteArray("JBLib: FTDI port error: ") + messages[step];
}

void TestFtdiPort::closesAfterConfigurationFailure()
{
    QFETCH(int, step);
    QFETCH(QByteArray, message);
    // Cuts the arguments off the log entry, so "SetBaudRate 460800" makes SetBaudRate fail.
    d2xxfake::failCall(kConfiguration[step].section(' ', 0, 0).toStdString());
    DebugCapture debug(1);
    uint8_t ok = 7;
    d2xxPortOpen("FTDI0", 460800, &ok);
    QCOMPARE(ok, uint8_t(0));
    // The failing call is logged too, hence step + 1. For step 1 the log is Open 0, ResetDevice,
    // SetBaudRate 460800, Close: nothing further is configured and the handle is given back.
    QCOMPARE(fakeLog(), QStringList{"Open 0"} + kConfiguration.mid(0, step + 1) + QStringList{"Close"});
    QCOMPARE(debug.text(), message);
    QCOMPARE(d2xxfake::openHandles(), 0);
}

void TestFtdiPort::movesBytesThroughAdapter()
{
    QByteArray written;
    // The adapter's answering function: it keeps what was written and queues three bytes in reply
    // to each write.
    d2xxfake::setAdapters({{"NUVIK", [&](const uint8_t *data, size_t size) {
                                written.append(reinterpret_cast<const char *>(data), qsizetype(size));
                                return std::vector<uint8_t>{0x53, 0x01, 0x10};
                            }}});
    uint8_t ok = 0;
    const JbPortHandle handle = d2xxPortOpen("FTDI0", 460800, &ok);
    QCOMPARE(ok, uint8_t(1));

    const uint8_t request[] = {0x50, 0x01, 0xFD, 0xC0};
    QCOMPARE(d2xxPortWrite(handle, request, 4), 4);
    QCOMPARE(written, QByteArray("\x50\x01\xFD\xC0", 4));
    uint8_t reply[8] = {};
    QCOMPARE(d2xxPortRead(handle, reply, 8), 3); // a short read is the timeout
    QCOMPARE(reply[2], uint8_t(0x10));
    // The three bytes are used up, so the next read times out with nothing.
    QCOMPARE(d2xxPortRead(handle, reply, 1), 0);

    DebugCapture debug(4);
    // A failing read returns 0 just like a timeout, so the caller cannot tell the two apart by the
    // result; the debug stream is where they differ.
    d2xxfake::failCall("Read");
    d2xxfake::failCall("Write");
    QCOMPARE(d2xxPortRead(handle, reply, 1), 0);
    QCOMPARE(d2xxPortWrite(handle, request, 4), 0);
    QCOMPARE(debug.text(), QByteArray("JBLib: FTDI port error: failed to receive data from port\n"
                                      "JBLib: FTDI port error: failed to write data to port\n"));
    d2xxfake::failCall("Close");
    QCOMPARE(d2xxPortClose(handle), 0);
    // The capture still holds the read and write messages from above, so only its end is compared.
    QVERIFY(debug.text().endsWith("JBLib: FTDI port error: failed to close port\n"));
}

// A reply still in the adapter when the next request goes out is not that request's reply; an
// adapter whose receive side cannot be purged gets no request.
void TestFtdiPort::purgesReceiveSideBeforeEachRequest()
{
    QByteArray written;
    int answered = 0;
    d2xxfake::setAdapters({{"USB-JBV2", [&](const uint8_t *data, size_t size) {
                                written.append(reinterpret_cast<const char *>(data), qsizetype(size));
                                ++answered;
                                // The clock in the reply is the number of the request, which shows
                                // whose reply was taken.
                                QByteArray answer =
                                    jbPacket(JBCMD_GET_CLOCK_RET, 1, QByteArray(1, char(answered)) + '\0');
                                // The first request gets a second packet with clock 0x63, which
                                // stays in the adapter. If it were not dropped, the next call
                                // would return 99 and not 2.
                                if (answered == 1)
                                    answer += jbPacket(JBCMD_GET_CLOCK_RET, 1, QByteArray("\x63\x00", 2));
                                return std::vector<uint8_t>(answer.begin(), answer.end());
                            }}});
    const JbBusHandle bus = jbOpenBus("FTDI0");
    QVERIFY(bus >= 0);
    uint16_t clock = 0;
    QCOMPARE(jbGetBufferClock(bus, 1, &clock), JB_OK);
    QCOMPARE(clock, uint16_t(1));
    QCOMPARE(jbGetBufferClock(bus, 1, &clock), JB_OK);
    QCOMPARE(clock, uint16_t(2));
    // Opening purges once with 3; after that, each of the two requests is preceded by one purge
    // with 1.
    QCOMPARE(fakeLog(), QStringList({"Open 0"}) + kConfiguration + QStringList({"Purge 1", "Purge 1"}));

    d2xxfake::failCall("Purge");
    // Emptied so that the comparison below shows whether the third request put any byte on the
    // wire.
    written.clear();
    DebugCapture debug(1);
    QCOMPARE(jbGetBufferClock(bus, 1, &clock), JB_ERR_BUSERROR);
    QCOMPARE(written, QByteArray());
    QCOMPARE(debug.text(), QByteArray("JBLib: FTDI port error: failed to set purge\n"));
    jbCloseBus(bus);
}

// The adapter's answer trickles in: FT_Read is given no more than the time left to the deadline.
void TestFtdiPort::exchangeEndsByItsDeadline()
{
    QFETCH(bool, fastUpdate);
    QFETCH(QByteArray, start);
    QFETCH(int, deadlineMs);
    // The filler keeps bytes arriving long after the start of the packet, so the exchange cannot
    // count on silence to end it.
    const QByteArray answer = start + QByteArray(200, 'x');
    d2xxfake::setAdapters(
        {{"USB-JBV2", [&](const uint8_t *, size_t) { return std::vector<uint8_t>(answer.begin(), answer.end()); },
          deadlineCases::kByteEveryMs}});
    // Set before the bus is opened, because the driver hands the timeout to the adapter while
    // opening.
    jbSetTimeout(deadlineCases::kTimeoutMs);
    const JbBusHandle bus = jbOpenBus("FTDI0");
    QVERIFY(bus >= 0);
    deadlineCases::checkExchange(bus, fastUpdate, deadlineMs);
    jbCloseBus(bus);
}

void TestFtdiPort::listsAdapters_data()
{
    QTest::addColumn<QByteArray>("usbDescription");
    QTest::addColumn<bool>("busAdapter");
    QTest::addColumn<QByteArray>("description");
    // The description is matched by its beginning, with regard to case: text may follow a known
    // prefix, but "NUVI" is too short and "nuvik" is not recognised.
    QTest::newRow("USB-JBV2 and more") << QByteArray("USB-JBV2 Jarnbus 2") << true
                                       << QByteArray("Jarnbus USB (USB-JBV2 Jarnbus 2)");
    QTest::newRow("TTL232R") << QByteArray("TTL232R-3V3") << true << QByteArray("Jarnbus USB (TTL232R-3V3)");
    QTest::newRow("JBV2USB") << QByteArray("JBV2USB") << true << QByteArray("Jarnbus USB (JBV2USB)");
    QTest::newRow("FT230X") << QByteArray("FT230X Basic UART") << true << QByteArray("Jarnbus USB (FT230X Basic UART)");
    QTest::newRow("PEXACUBE") << QByteArray("PEXACUBE") << true << QByteArray("Jarnbus USB (PEXACUBE)");
    QTest::newRow("NUVIK") << QByteArray("NUVIK") << true << QByteArray("Jarnbus USB (NUVIK)");
    QTest::newRow("prefix cut short") << QByteArray("NUVI") << false << QByteArray("Unknown FTDI device (NUVI)");
    QTest::newRow("FT232R") << QByteArray("FT232R USB UART") << false
                            << QByteArray("Unknown FTDI device (FT232R USB UART)");
    QTest::newRow("lower case") << QByteArray("nuvik") << false << QByteArray("Unknown FTDI device (nuvik)");
    const QByteArray longest(63, 'x');
    QTest::newRow("63 characters") << longest << false << "Unknown FTDI device (" + longest + ")";
    // Of these 65 characters the last two are dropped, so the row expects the same text as the one
    // before.
    QTest::newRow("cut at 63") << longest + "yz" << false << "Unknown FTDI device (" + longest + ")";
}

void TestFtdiPort::listsAdapters()
{
    QFETCH(QByteArray, usbDescription);
    QFETCH(bool, busAdapter);
    QFETCH(QByteArray, description);
    // The adapter under test is the third, so its index is 2 and the name reported for it, FTDI2,
    // is one that opens by index.
    d2xxfake::setAdapters({{"first", {}}, {"second", {}}, {usbDescription.toStdString(), {}}});
    QCOMPARE(jbGetNumberOfDetectedBuses(), 3);

    JbBusDeviceInfo info;
    // Filled with a non-zero pattern so that a field left unwritten, or a string without its
    // terminator, does not pass by luck.
    std::memset(&info, 0x55, sizeof info);
    QCOMPARE(jbGetBusDeviceDetails(2, &info), JB_OK);
    QCOMPARE(info.isBusAdapter, uint8_t(busAdapter));
    QCOMPARE(QByteArray(info.name), QByteArray("FTDI2"));
    QCOMPARE(QByteArray(info.description), description);
    QVERIFY(d2xxfake::log().empty()); // listing opens nothing
}

void TestFtdiPort::listingFailures()
{
    JbBusDeviceInfo info{};
    // init() sets up two adapters, so 2 is the first index past the end.
    QCOMPARE(jbGetBusDeviceDetails(2, &info), JB_ERR_NODEVICE);
    QCOMPARE(jbGetBusDeviceDetails(-1, &info), JB_ERR_NODEVICE);
    // When the listing call fails, the count is 0 and even index 0, which exists, is reported as
    // no device.
    d2xxfake::failCall("ListDevices");
    QCOMPARE(jbGetNumberOfDetectedBuses(), 0);
    QCOMPARE(jbGetBusDeviceDetails(0, &info), JB_ERR_NODEVICE);
}

QTEST_GUILESS_MAIN(TestFtdiPort)
#include "tst_ftdiport.moc"
