#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The interface list of the Connect page, built from what the system reports: USB bus adapters
// found by the protocol library and serial ports found by the serial-port enumerator. Pure logic;
// the window gathers the records and shows the result.

// One USB adapter as the library describes it.
struct BusAdapterRecord
{
    bool isBusAdapter = false; // one of the maker's bus adapters
    QString name;              // port name under which the library opens it ("FTDI0")
    QString description;       // text for the user
};

// One serial port as the enumerator describes it.
struct SerialPortRecord
{
    QString portName;     // "COM3" on Windows, "ttyUSB0" on Linux
    QString physicalName; // the device path ("/dev/ttyUSB0")
    QString description;
    QString manufacturer;
    quint16 vendorId = 0; // 0 when the port has none
    quint16 productId = 0;
};

struct DetectedInterfaces
{
    QList<BusAdapterRecord> adapters;
    QList<SerialPortRecord> serialPorts;
};

// One entry of the interface list: the port name handed to the worker and the kind of interface.
struct CommDevice
{
    enum Type { CommDeviceBusAdapter = 0, CommDeviceSerialPort = 1, CommDeviceTcpIp = 2 };

    QString name;
    int type = CommDeviceBusAdapter;

    bool operator==(const CommDevice &) const = default;
};

struct InterfaceList
{
    QList<CommDevice> devices;
    QStringList texts; // item texts, one per device, same order
    int preselected = 0;
};

// The entries in list order (adapters, serial ports, then the TCP/IP gateway, always last) and the
// entry to choose when the user's choice is not in the list: the last recognised bus adapter, else
// the first serial port of a bus adapter, else the first entry.
InterfaceList buildInterfaceList(const DetectedInterfaces &detected);

// The row to make current: the last row whose text equals remembered, else preselected.
int rowToSelect(const QStringList &texts, const QString &remembered, int preselected);

// The port name under which the worker opens the interface: the gateway as "address:port" from the
// TCP/IP fields, any other interface under its own name.
QString connectionPortName(const CommDevice &device, const QString &tcpAddress, int tcpPort);
