#include "SerialPortNumber.h"

#include <algorithm>

namespace SerialPortNumber {

QList<QSerialPortInfo> orderedPorts()
{
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    std::stable_sort(ports.begin(), ports.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        const bool usbA = a.hasVendorIdentifier();
        const bool usbB = b.hasVendorIdentifier();
        if (usbA != usbB)
            return usbA;
        return a.portName() < b.portName();
    });
    return ports;
}

QString deviceFor(int comNumber, const QString& configuredDevice)
{
    if (!configuredDevice.trimmed().isEmpty() || comNumber < 1)
        return deviceFor(comNumber, configuredDevice, {});
    return deviceFor(comNumber, configuredDevice, orderedPorts());
}

QString deviceFor(int comNumber, const QString& configuredDevice, const QList<QSerialPortInfo>& ports)
{
    if (!configuredDevice.trimmed().isEmpty())
        return configuredDevice.trimmed();
    if (comNumber < 1 || comNumber > ports.size())
        return QString();
    return ports.at(comNumber - 1).systemLocation();
}

} // namespace SerialPortNumber
