#include "LineSocket.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QString>
#include <QVariant>

namespace MainLine {

void setLowDelay(QAbstractSocket* socket)
{
    if (socket)
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void setLowDelayOnConnect(QAbstractSocket* socket)
{
    if (!socket)
        return;
    QObject::connect(socket, &QAbstractSocket::connected, socket, [socket] { setLowDelay(socket); });
    if (socket->state() == QAbstractSocket::ConnectedState)
        setLowDelay(socket);
}

QString hostKey(const QString& address)
{
    const QHostAddress parsed(address);
    if (parsed.protocol() != QAbstractSocket::IPv6Protocol)
        return address;
    bool mapped = false;
    const quint32 ipv4 = parsed.toIPv4Address(&mapped);
    if (mapped)
        return QHostAddress(ipv4).toString();
    Q_IPV6ADDR bytes = parsed.toIPv6Address();
    for (int i = 8; i < 16; ++i)
        bytes[i] = 0;
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

} // namespace MainLine
