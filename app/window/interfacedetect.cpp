/*
 * Asks the bus library and then Qt for what is plugged in, and copies the answers into one plain
 * result.
 */
#include "interfacedetect.h"

#include "jarnbus.h"

#include <QSerialPortInfo>

DetectedInterfaces detectSystemInterfaces()
{
    DetectedInterfaces detected;

    const int adapters = jbGetNumberOfDetectedBuses();
    for (int i = 0; i < adapters; ++i) {
        JbBusDeviceInfo info;
        if (jbGetBusDeviceDetails(i, &info) != JB_OK)
            continue; // an adapter that cannot describe itself is not offered
        // A skipped adapter leaves no gap: if index 1 of three fails, index 2 lands at position 1,
        // so list positions are not library indexes.
        detected.adapters.append(
            {info.isBusAdapter == 1, QString::fromLatin1(info.name), QString::fromLatin1(info.description)});
    }

    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts()) {
        detected.serialPorts.append({port.portName(), port.systemLocation(), port.description(), port.manufacturer(),
                                     port.vendorIdentifier(), port.productIdentifier()});
    }
    return detected;
}
