#include "SerialPortNumber.h"

#include <QPointer>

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

QString describe(int comNumber, const QString& device)
{
    const QString name = QStringLiteral("COM%1").arg(comNumber);
    return device.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, device);
}

QStringList describeOpenable(int count, const std::function<QString(int comNumber)>& configuredDevice)
{
    const QList<QSerialPortInfo> ports = orderedPorts();
    QStringList lines;
    for (int n = 1; n <= count; ++n) {
        const QString device = deviceFor(n, configuredDevice ? configuredDevice(n) : QString(), ports);
        if (!device.isEmpty())
            lines << describe(n, device);
    }
    return lines;
}

QStringList describeAll(int count, const std::function<QString(int comNumber)>& configuredDevice)
{
    // The system's ports are listed once for the whole list.
    const QList<QSerialPortInfo> ports = orderedPorts();
    QStringList lines;
    for (int n = 1; n <= count; ++n)
        lines << describe(n, deviceFor(n, configuredDevice ? configuredDevice(n) : QString(), ports));
    return lines;
}

bool openLine(QSerialPort& port, const QString& device, qint32 baudRate, QSerialPort::StopBits stopBits,
              QIODevice::OpenMode mode)
{
    if (device.isEmpty())
        return false;
    port.setPortName(device);
    const bool opened = port.open(mode) && port.setBaudRate(baudRate) && port.setParity(QSerialPort::NoParity)
                        && port.setDataBits(QSerialPort::Data8) && port.setStopBits(stopBits)
                        && port.setFlowControl(QSerialPort::NoFlowControl);
    if (!opened && port.isOpen())
        port.close();
    return opened;
}

bool fetchHeld(QSerialPort& port, const QObject* owner)
{
    const QPointer<const QObject> alive(owner);
    if (port.bytesAvailable() == 0)
        port.waitForReadyRead(0);
    return !alive.isNull();
}

} // namespace SerialPortNumber
