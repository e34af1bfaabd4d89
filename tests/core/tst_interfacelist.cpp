/*
 * Checks how found adapters and serial ports become the list of connection choices, which row is
 * chosen at start, and which port name a chosen entry leads to. The helper functions make up the
 * records, so the expected lists depend on the rows here and not on the machine's own ports. For
 * each slot whose name ends in _data, Qt Test fills a table and then runs the slot of the same
 * base name once per row.
 */
#include "coretest.h"
#include "interfacelist.h"

#include <QTest>

// Makes the list type known to Qt's metatype system, through which addColumn and QFETCH store the
// column and check its type.
Q_DECLARE_METATYPE(QList<BusAdapterRecord>)
Q_DECLARE_METATYPE(QList<SerialPortRecord>)

namespace {

// The index goes into both strings: adapter(2, true) gives the name FTDI2 and the text "Jarnbus
// USB (JBV2USB 2)".
BusAdapterRecord adapter(int index, bool recognised)
{
    const QString name = QStringLiteral("FTDI%1").arg(index);
    return {recognised, name,
            recognised ? QStringLiteral("Jarnbus USB (JBV2USB %1)").arg(index)
                       : QStringLiteral("Unknown FTDI device (FT232R %1)").arg(index)};
}

// A Linux port: the enumerator gives the file name and the device path.
SerialPortRecord linuxPort(const QString &file)
{
    // Only the file name differs between such records and both USB ids are 0, so nothing else can
    // tell a Jarnbus port from a generic one.
    return {file, QStringLiteral("/dev/") + file, QStringLiteral("some device"), QString(), 0, 0};
}

// A port named after its device (Windows, macOS), with its USB ids.
SerialPortRecord namedPort(const QString &name, quint16 vendor, quint16 product)
{
    // The text FTDI is the same for every port, even for those expected to be generic, so the
    // result has to come from the two ids.
    return {name, QStringLiteral("\\\\.\\") + name, QString(), QStringLiteral("FTDI"), vendor, product};
}

} // namespace

class TestInterfaceList : public QObject
{
    Q_OBJECT

private slots:
    // The texts, names and types columns run in parallel: adapters first (type 0), then serial
    // ports (1), and the gateway last (2). The preselected column is a zero-based row in that
    // list.
    void rules_data()
    {
        QTest::addColumn<QList<BusAdapterRecord>>("adapters");
        QTest::addColumn<QList<SerialPortRecord>>("ports");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<int>("preselected");

        // With no hardware at all the gateway entry remains, so row 0 is still valid.
        QTest::newRow("nothing found") << QList<BusAdapterRecord>{} << QList<SerialPortRecord>{}
                                       << QStringList{"TCP/IP"} << QStringList{"TCP/IP"} << QList<int>{2} << 0;
        // Rows 0 and 2 are recognised and the later one wins; the unrecognised adapter in row 3
        // does not count.
        QTest::newRow("the last recognised adapter")
            << QList<BusAdapterRecord>{adapter(0, true), adapter(1, false), adapter(2, true), adapter(3, false)}
            << QList<SerialPortRecord>{}
            << QStringList{"Jarnbus USB (JBV2USB 0)", "Unknown FTDI device (FT232R 1)", "Jarnbus USB (JBV2USB 2)",
                           "Unknown FTDI device (FT232R 3)", "TCP/IP"}
            << QStringList{"FTDI0", "FTDI1", "FTDI2", "FTDI3", "TCP/IP"} << QList<int>{0, 0, 0, 0, 2} << 2;
        // Among serial ports the first Jarnbus one wins, the reverse of the adapter rule: ttyUSB0
        // in row 2 is taken, not ttyUSB1 in row 3.
        QTest::newRow("the first serial adapter when no adapter is recognised")
            << QList<BusAdapterRecord>{adapter(0, false)}
            << QList<SerialPortRecord>{linuxPort("ttyS0"), linuxPort("ttyUSB0"), linuxPort("ttyUSB1")}
            << QStringList{"Unknown FTDI device (FT232R 0)", "Generic serial port (/dev/ttyS0)",
                           "Jarnbus serial port (/dev/ttyUSB0)", "Jarnbus serial port (/dev/ttyUSB1)", "TCP/IP"}
            << QStringList{"FTDI0", "/dev/ttyS0", "/dev/ttyUSB0", "/dev/ttyUSB1", "TCP/IP"} << QList<int>{0, 1, 1, 1, 2}
            << 2;
        QTest::newRow("a recognised adapter beats a later serial adapter")
            << QList<BusAdapterRecord>{adapter(0, true)} << QList<SerialPortRecord>{linuxPort("ttyUSB0")}
            << QStringList{"Jarnbus USB (JBV2USB 0)", "Jarnbus serial port (/dev/ttyUSB0)", "TCP/IP"}
            << QStringList{"FTDI0", "/dev/ttyUSB0", "TCP/IP"} << QList<int>{0, 1, 2} << 0;
        // Without any Jarnbus device row 0 is preselected, here the generic port and not the
        // gateway.
        QTest::newRow("ports without a usable name are left out")
            << QList<BusAdapterRecord>{}
            << QList<SerialPortRecord>{linuxPort("rfcomm0"), linuxPort("ttyACM0"), linuxPort("com1")}
            << QStringList{"Generic serial port (/dev/ttyACM0)", "TCP/IP"} << QStringList{"/dev/ttyACM0", "TCP/IP"}
            << QList<int>{1, 2} << 0;
        // Both ids have to match: 0x0403 with 0x6010 stays generic, and so does 0x6001 under
        // vendor 0x067b. COM3 is the first match, hence row 1.
        QTest::newRow("ports named after their device, by USB ids")
            << QList<BusAdapterRecord>{} << QList<SerialPortRecord>{namedPort("COM1", 0, 0),
                                                                    namedPort("COM3", 0x0403, 0x6015),
                                                                    namedPort("COM4", 0x0403, 0x6001),
                                                                    namedPort("COM5", 0x0403, 0x6010),
                                                                    namedPort("COM6", 0x067b, 0x6001),
                                                                    namedPort("/dev/cu.usbserial-A1", 0x0403, 0x6001)}
            << QStringList{"Generic serial port (COM1)",
                           "Jarnbus serial port (COM3)",
                           "Jarnbus serial port (COM4)",
                           "Generic serial port (COM5)",
                           "Generic serial port (COM6)",
                           "Jarnbus serial port (/dev/cu.usbserial-A1)",
                           "TCP/IP"}
            << QStringList{"COM1", "COM3", "COM4", "COM5", "COM6", "/dev/cu.usbserial-A1", "TCP/IP"}
            << QList<int>{1, 1, 1, 1, 1, 1, 2} << 1;
    }
    void rules()
    {
        QFETCH(QList<BusAdapterRecord>, adapters);
        QFETCH(QList<SerialPortRecord>, ports);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, types);

        const InterfaceList list = buildInterfaceList({adapters, ports});
        QTEST(list.texts, "texts");
        // Splitting the devices into two plain lists compares name and type row by row, and also
        // shows that the devices stand in the same order as the texts.
        QStringList listedNames;
        QList<int> listedTypes;
        for (const CommDevice &device : list.devices) {
            listedNames << device.name;
            listedTypes << device.type;
        }
        QCOMPARE(listedNames, names);
        QCOMPARE(listedTypes, types);
        QTEST(list.preselected, "preselected");
    }

    void rowToSelect_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<int>("row");
        // This text stands in rows 0 and 2 of the list used below, and the last match is expected.
        QTest::newRow("the later of two equal items") << QString("Generic serial port (COM1)") << 2;
        QTest::newRow("a single match") << QString("TCP/IP") << 3;
        // A text that matches no row gives the fallback row, which the test passes as 1.
        QTest::newRow("stored default of a first start") << QString("none") << 1;
        QTest::newRow("letter case counts") << QString("tcp/ip") << 1;
    }
    void rowToSelect()
    {
        QFETCH(QString, remembered);
        const QStringList texts = {"Generic serial port (COM1)", "Jarnbus serial port (COM3)",
                                   "Generic serial port (COM1)", "TCP/IP"};
        // The leading colons are needed: inside the class, the slot of the same name hides the
        // free function.
        QTEST(::rowToSelect(texts, remembered, 1), "row");
    }

    void portName_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("portName");
        // Only the gateway entry is replaced by address and port; the other entries come back
        // unchanged.
        QTest::newRow("gateway") << QString("TCP/IP") << QString("10.0.0.7:4001");
        QTest::newRow("adapter") << QString("FTDI0") << QString("FTDI0");
        QTest::newRow("serial device") << QString("/dev/ttyUSB0") << QString("/dev/ttyUSB0");
        QTest::newRow("serial port name") << QString("COM3") << QString("COM3");
    }
    void portName()
    {
        QFETCH(QString, entry);
        // The type is a serial port in every row, even for the gateway, so the entry's name alone
        // has to lead to the address.
        QTEST(connectionPortName({entry, CommDevice::CommDeviceSerialPort}, "10.0.0.7", 4001), "portName");
    }
};

CORE_TEST(TestInterfaceList)

#include "tst_interfacelist.moc"
