#include "RouterSlots.h"

#include <system/network/LineClock.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

using namespace MainLine;

QString dotted(const QHostAddress& address)
{
    bool ipv4 = false;
    const quint32 value = address.toIPv4Address(&ipv4);
    return ipv4 ? QHostAddress(value).toString() : address.toString();
}

} // namespace

RouterSlots::RouterSlots(QObject* parent)
    : QObject(parent)
    , m_listener(new QTcpServer(this))
    , m_clock(LineClock::steady())
{
    connect(m_listener, &QTcpServer::newConnection, this, &RouterSlots::acceptConnections);
}

RouterSlots::~RouterSlots()
{
    closeAll();
}

void RouterSlots::setLineClock(LineClock* clock)
{
    m_clock = clock ? clock : LineClock::steady();
}

qint64 RouterSlots::now() const
{
    return m_clock ? m_clock->msecs() : LineClock::steady()->msecs();
}

Status RouterSlots::listen(quint16 port)
{
    m_slotCount = 0;
    if (m_listener->isListening())
        m_listener->close();
    if (!m_listener->listen(QHostAddress::Any, port))
        return Status::failure(m_listener->errorString());
    return Status::success();
}

bool RouterSlots::isListening() const
{
    return m_listener->isListening();
}

quint16 RouterSlots::port() const
{
    return m_listener->serverPort();
}

void RouterSlots::closeAll()
{
    for (qint32 i = m_slotCount; i >= 1; --i) {
        Slot& slot = m_slots[i];
        QTcpSocket* socket = slot.socket;
        slot = Slot();
        closeSocket(socket);
    }
    m_slotCount = 0;
    m_listener->close();
}

bool RouterSlots::isOccupied(qint32 number) const
{
    return validSlot(number) && m_slots[number].occupied();
}

RouterSlots::Slot& RouterSlots::slot(qint32 number)
{
    if (!validSlot(number)) {
        m_nowhere = Slot();
        return m_nowhere;
    }
    return m_slots[number];
}

const RouterSlots::Slot& RouterSlots::slot(qint32 number) const
{
    return validSlot(number) ? m_slots[number] : m_nowhere;
}

QString RouterSlots::remoteAddress(qint32 number) const
{
    const QTcpSocket* socket = slot(number).socket;
    return socket ? dotted(socket->peerAddress()) : QString();
}

QString RouterSlots::localAddress(qint32 number) const
{
    const QTcpSocket* socket = slot(number).socket;
    return socket ? dotted(socket->localAddress()) : QString();
}

void RouterSlots::acceptPassword(qint32 number)
{
    if (!validSlot(number))
        return;
    m_slots[number].passwordAccepted = true;
    m_slots[number].buffer.setLimit(ReceiveBuffer::SessionLimit);
}

qint32 RouterSlots::slotOf(const QTcpSocket* socket) const
{
    if (!socket)
        return 0;
    for (qint32 i = 1; i <= m_slotCount; ++i)
        if (m_slots[i].socket == socket)
            return i;
    return 0;
}

// Accepting -----------------------------------------------------------------

void RouterSlots::acceptConnections()
{
    while (QTcpSocket* socket = m_listener->nextPendingConnection())
        takeConnection(socket);
}

void RouterSlots::takeConnection(QTcpSocket* socket)
{
    qint32 number = 0;
    for (qint32 i = 1; i <= m_slotCount; ++i) {
        if (!m_slots[i].occupied()) {
            number = i;
            break;
        }
    }
    if (number == 0) {
        if (m_slotCount >= MaxClientSlots) {
            socket->abort();
            socket->deleteLater();
            return;
        }
        number = ++m_slotCount;
    }

    Slot& slot = m_slots[number];
    QTcpSocket* previous = slot.socket;
    slot = Slot();
    closeSocket(previous);

    socket->setParent(this);
    slot.socket = socket;
    slot.name = QStringLiteral(".");
    slot.lastSeen = now();
    slot.connection = ++m_connections;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readSlot(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { linkClosed(socket); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        linkFailed(socket);
    });
}

// Receiving -----------------------------------------------------------------

void RouterSlots::readSlot(QTcpSocket* socket)
{
    const qint32 number = slotOf(socket);
    if (number == 0)
        return;
    Slot& slot = m_slots[number];
    if (!slot.buffer.append(socket->readAll())) {
        // Before its password a station gets room for a handshake line only;
        // afterwards for the largest event file. More is no station's doing.
        emit logLine(QStringLiteral("%1 (%2) から受信したデータが大きすぎるため切断しました")
                         .arg(slot.name)
                         .arg(number));
        DropLocalClient(number);
        return;
    }
    if (!slot.buffer.hasBatch())
        return;
    const quint64 connection = slot.connection;
    const QList<Message> messages = slot.buffer.takeBatch();
    for (const Message& message : messages) {
        emit messageArrived(number, message.command, message.body);
        // A message may have dropped the station, and another may already
        // sit in its slot.
        if (m_slots[number].connection != connection)
            return;
    }
    m_slots[number].lastSeen = now();
}

void RouterSlots::linkClosed(QTcpSocket* socket)
{
    if (const qint32 number = slotOf(socket))
        DropLocalClient(number);
}

void RouterSlots::linkFailed(QTcpSocket* socket)
{
    // A station that closes its end is a close, not an error; the socket
    // reports the close next.
    if (socket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    const qint32 number = slotOf(socket);
    if (number == 0)
        return;
    emit logLine(QStringLiteral("%1 (%2) との間でネットワークエラーが発生しました   %3")
                     .arg(m_slots[number].name)
                     .arg(number)
                     .arg(socket->errorString()));
    DropLocalClient(number);
}

// Sending and dropping ------------------------------------------------------

void RouterSlots::sendBytes(qint32 number, const QByteArray& bytes)
{
    QTcpSocket* socket = m_slots[number].socket;
    if (socket && socket->state() == QAbstractSocket::ConnectedState)
        socket->write(bytes);
}

void RouterSlots::SendDownstream(qint32 target, const QString& text)
{
    const QByteArray bytes = encodeFrame(text);
    if (target > SlotTableSize) {
        const qint32 count = m_slotCount;
        for (qint32 i = 1; i <= count; ++i) {
            const Slot& slot = m_slots[i];
            if (slot.occupied() && maskMatches(slot.dataType, target))
                sendBytes(i, bytes);
        }
        return;
    }
    if (validSlot(target))
        sendBytes(target, bytes);
}

void RouterSlots::closeSocket(QTcpSocket* socket)
{
    if (!socket)
        return;
    socket->disconnect();
    // Let what was written last leave before the close; a peer that never
    // reads gets cut off a little later.
    socket->disconnectFromHost();
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(5000, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
}

void RouterSlots::DropLocalClient(qint32 number)
{
    if (!validSlot(number) || number > m_slotCount)
        return;
    Slot& slot = m_slots[number];
    if (!slot.occupied() && !slot.socket)
        return;
    const quint64 connection = slot.connection;
    const QSet<qint32> handles = slot.lockHandles;
    const bool wasOccupied = slot.occupied();
    QTcpSocket* socket = slot.socket;
    slot = Slot();
    closeSocket(socket);
    if (number == m_slotCount)
        --m_slotCount;
    if (wasOccupied)
        emit slotDropped(number, connection, handles);
}

void RouterSlots::CheckSilence()
{
    // Stations send Connect every minute; one silent for ten has gone
    // without a word.
    const qint64 time = now();
    const qint32 count = m_slotCount;
    for (qint32 i = 1; i <= count && i <= m_slotCount; ++i) {
        const Slot& slot = m_slots[i];
        if (slot.occupied() && time - slot.lastSeen > SilenceLimitMs)
            DropLocalClient(i);
    }
}
