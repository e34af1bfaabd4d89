/*
 * Turns the detected adapters and serial ports into parallel lists of devices and display texts,
 * and suggests a row to preselect. Adapters come first, then the accepted serial ports, then a
 * fixed TCP/IP row, so the list is never empty. rowToSelect lets a remembered text override the
 * suggestion, and connectionPortName derives the connection's name from a device.
 */
#include "interfacelist.h"

#include "tracecategories.h"

namespace {

// Only the order of the ranks matters: a recognised bus adapter beats a serial one, and both beat
// the starting priority of 0.
constexpr int adapterPriority = 100;
constexpr int serialAdapterPriority = 50;

constexpr quint16 ftdiVendorId = 0x0403;
constexpr quint16 ftdiSerialProductIds[] = {0x6001, 0x6015};

bool isFtdiSerialAdapter(const SerialPortRecord &port)
{
    if (port.vendorId != ftdiVendorId)
        return false;
    for (quint16 id : ftdiSerialProductIds) {
        if (port.productId == id)
            return true;
    }
    return false;
}

QString hex(quint16 id)
{
    return QString::number(id, 16);
}

void traceSerialPort(const SerialPortRecord &port)
{
    qCDebug(lcWindow) << "port name:" << port.portName;
    qCDebug(lcWindow) << "friendly name:" << port.description;
    qCDebug(lcWindow) << "physical name:" << port.physicalName;
    qCDebug(lcWindow) << "manufacturer:" << port.manufacturer;
    qCDebug(lcWindow) << "vendor ID:" << hex(port.vendorId);
    qCDebug(lcWindow) << "product ID:" << hex(port.productId);
    qCDebug(lcWindow) << "===================================";
}

} // namespace

InterfaceList buildInterfaceList(const DetectedInterfaces &detected)
{
    InterfaceList list;
    int priority = 0;
    // Both lists grow together, so one index addresses a device and its text.
    auto append = [&list](const QString &name, int type, const QString &text) {
        list.devices.append({name, type});
        list.texts.append(text);
    };
    // Must follow append directly, since it picks the last row. On equal rank, replaceEqual
    // decides whether the later row takes over or the earlier one stays.
    auto prefer = [&list, &priority](int rank, bool replaceEqual) {
        if (priority < rank || (replaceEqual && priority == rank)) {
            priority = rank;
            list.preselected = int(list.devices.size()) - 1;
        }
    };

    for (const BusAdapterRecord &adapter : detected.adapters) {
        append(adapter.name, CommDevice::CommDeviceBusAdapter, adapter.description);
        if (adapter.isBusAdapter)
            prefer(adapterPriority, true); // the last recognised adapter wins
    }

    qCDebug(lcWindow) << "List of COM ports:";
    for (const SerialPortRecord &port : detected.serialPorts) {
        // Windows and macOS name the port after its device; Linux gives the file name, opened by path.
        const bool ownName =
            port.portName.contains(QLatin1String("COM")) || port.portName.contains(QLatin1String("/dev/cu."));
        // Ports matching none of the patterns are traced below but not listed.
        if (ownName || port.portName.contains(QLatin1String("tty"))) {
            const QString name = ownName ? port.portName : port.physicalName;
            // Ports with their own name are recognised by USB IDs, the others by name alone:
            // ttyUSB0 is preferred, ttyS0 is listed as generic.
            const bool adapter = ownName ? isFtdiSerialAdapter(port) : port.portName.contains(QLatin1String("ttyUSB"));
            append(name, CommDevice::CommDeviceSerialPort,
                   (adapter ? QStringLiteral("Jarnbus serial port (") : QStringLiteral("Generic serial port (")) + name
                       + QLatin1Char(')'));
            if (adapter)
                prefer(serialAdapterPriority, false); // the first one wins
        }
        traceSerialPort(port);
    }

    append(QStringLiteral("TCP/IP"), CommDevice::CommDeviceTcpIp, QStringLiteral("TCP/IP"));

    for (const CommDevice &device : list.devices)
        qCDebug(lcWindow) << "ports" << device.name;
    return list;
}

int rowToSelect(const QStringList &texts, const QString &remembered, int preselected)
{
    // Among identical texts the last row wins; -1 means the remembered text is absent.
    const qsizetype last = texts.lastIndexOf(remembered);
    return last >= 0 ? int(last) : preselected;
}

QString connectionPortName(const CommDevice &device, const QString &tcpAddress, int tcpPort)
{
    // The gateway is known by its name.
    if (device.name.contains(QLatin1String("TCP")))
        return QStringLiteral("%1:%2").arg(tcpAddress).arg(tcpPort);
    return device.name;
}
