#include "LineSocket.h"

#include <QAbstractSocket>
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

} // namespace MainLine
