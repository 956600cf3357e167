#pragma once

#include <QList>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QString>
#include <QStringList>

#include <functional>

// Serial ports stay numbers (COM1, COM2, ...) in the settings, the port lists
// and the devices' own controls, as the stations have always stored them.
// Linux names its devices instead, so a number is turned into a device here,
// in one place for every serial link of the suite.
namespace SerialPortNumber {

// The ports the system lists, in the order COM numbers count them: USB
// adapters (the usual reader cable) first, then the rest, each group by name.
QList<QSerialPortInfo> orderedPorts();

// The device COM comNumber opens: configuredDevice when the station named one
// for that number (the setting SERIAL/COM<n>), else the comNumber-th port of
// orderedPorts(); empty when there is none.
QString deviceFor(int comNumber, const QString& configuredDevice);
// The same against a list taken once, for a port list that shows many numbers
// (listing the system's ports takes a while).
QString deviceFor(int comNumber, const QString& configuredDevice, const QList<QSerialPortInfo>& ports);

// "COMn (device)", or "COMn" alone when the number opens nothing: how a port
// list or prompt shows a number, so the operator can tell the reader's cable
// from the other adapters.
QString describe(int comNumber, const QString& device);
// The numbers 1 to count that open a device, each described, for a prompt
// that asks for a number; configuredDevice gives the setting of a number.
QStringList describeOpenable(int count, const std::function<QString(int comNumber)>& configuredDevice);
// The numbers 1 to count, each described whether it opens a device or not,
// for a control's port list; configuredDevice gives the setting of a number.
QStringList describeAll(int count, const std::function<QString(int comNumber)>& configuredDevice);

// Opens device as a reading device's line: the speed and stop bits given, 8
// data bits, no parity, no flow control. False for an empty device or when
// a step fails; a port that opened before a later step failed is closed
// again, or it would stay busy and every later attempt would fail.
bool openLine(QSerialPort& port, const QString& device, qint32 baudRate, QSerialPort::StopBits stopBits,
              QIODevice::OpenMode mode = QIODevice::ReadWrite);

// Fetches into port the bytes the system holds for it that its notifier has
// not fetched yet: they are waiting all the same, and a look at the line
// must find them whether their notice was handled or not. The port's
// readyRead may be handled meanwhile and end owner: false when it did.
bool fetchHeld(QSerialPort& port, const QObject* owner);

} // namespace SerialPortNumber
