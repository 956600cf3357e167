#include "SlotTable.h"

#include "LineClock.h"
#include "LineSocket.h"

#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

using namespace MainLine;

QString dotted(const QHostAddress& address)
{
    bool ipv4 = false;
    const quint32 value = address.toIPv4Address(&ipv4);
    return ipv4 ? QHostAddress(value).toString() : address.toString();
}

} // namespace

SlotTable::SlotTable(Dispatch dispatch, QObject* parent)
    : QObject(parent)
    , m_dispatch(dispatch)
    , m_listener(new QTcpServer(this))
    , m_clock(LineClock::steady())
{
    connect(m_listener, &QTcpServer::newConnection, this, &SlotTable::acceptConnections);
    connect(m_listener, &QTcpServer::acceptError, this,
            [this](QAbstractSocket::SocketError) { emit acceptFailed(m_listener->errorString()); });
}

SlotTable::~SlotTable()
{
    closeAll();
}

void SlotTable::setLineClock(LineClock* clock)
{
    m_clock = clock ? clock : LineClock::steady();
}

qint64 SlotTable::now() const
{
    return m_clock ? m_clock->msecs() : LineClock::steady()->msecs();
}

Status SlotTable::listen(quint16 port)
{
    return listen(port, QHostAddress(QHostAddress::Any));
}

Status SlotTable::listen(quint16 port, const QHostAddress& address)
{
    m_slotCount = 0;
    if (m_listener->isListening())
        m_listener->close();
    if (!m_listener->listen(address, port))
        return Status::failure(m_listener->errorString());
    return Status::success();
}

void SlotTable::pauseAccepting()
{
    m_listener->pauseAccepting();
}

void SlotTable::resumeAccepting()
{
    m_listener->resumeAccepting();
}

bool SlotTable::isListening() const
{
    return m_listener->isListening();
}

quint16 SlotTable::port() const
{
    return m_listener->isListening() ? m_listener->serverPort() : 0;
}

void SlotTable::closeAll()
{
    // What was sent last goes with the links, as far as the system takes it.
    writeOutAll();
    for (qint32 i = m_slotCount; i >= 1; --i) {
        Slot& slot = m_slots[i];
        QTcpSocket* socket = slot.socket;
        slot = Slot();
        closeSocket(socket);
    }
    m_slotCount = 0;
    for (const WaitingLink& link : std::exchange(m_waiting, {})) {
        if (!link.socket)
            continue;
        disconnect(link.socket, nullptr, this, nullptr);
        link.socket->abort();
        link.socket->deleteLater();
    }
    m_listener->close();
}

bool SlotTable::isOccupied(qint32 number) const
{
    return validSlot(number) && m_slots[number].occupied();
}

SlotTable::Slot& SlotTable::slot(qint32 number)
{
    if (!validSlot(number)) {
        m_nowhere = Slot();
        return m_nowhere;
    }
    return m_slots[number];
}

const SlotTable::Slot& SlotTable::slot(qint32 number) const
{
    return validSlot(number) ? m_slots[number] : m_nowhere;
}

QString SlotTable::remoteAddress(qint32 number) const
{
    const QTcpSocket* socket = slot(number).socket;
    return socket ? dotted(socket->peerAddress()) : QString();
}

QString SlotTable::localAddress(qint32 number) const
{
    const QTcpSocket* socket = slot(number).socket;
    return socket ? dotted(socket->localAddress()) : QString();
}

void SlotTable::acceptPassword(qint32 number)
{
    if (!validSlot(number))
        return;
    m_slots[number].passwordAccepted = true;
    m_slots[number].buffer.setLimit(ReceiveBuffer::StationLimit);
    // The link no longer counts against its address.
    admitWaiting();
}

bool SlotTable::countRefusal(qint32 number)
{
    if (!isOccupied(number) || m_slots[number].passwordAccepted)
        return false;
    if (++m_slots[number].refusals <= LoginRefusalBudget)
        return false;
    drop(number);
    return true;
}

qint32 SlotTable::slotOf(const QTcpSocket* socket) const
{
    if (!socket)
        return 0;
    for (qint32 i = 1; i <= m_slotCount; ++i)
        if (m_slots[i].socket == socket)
            return i;
    return 0;
}

bool SlotTable::stillThere(qint32 number, quint64 connection) const
{
    return validSlot(number) && m_slots[number].connection == connection;
}

// Accepting -----------------------------------------------------------------

void SlotTable::acceptConnections()
{
    while (QTcpSocket* socket = m_listener->nextPendingConnection())
        takeConnection(socket);
}

void SlotTable::takeConnection(QTcpSocket* socket)
{
    const QString address = dotted(socket->peerAddress());
    if (m_loginLinksPerAddress > 0 && linksNotLoggedIn(address) >= m_loginLinksPerAddress) {
        // Stations behind one address come at once (programs of one
        // computer, a restart of the server): the link waits its turn
        // rather than being cut, and is read only once it has a slot.
        if (linksWaiting(address) >= WaitingLinksPerAddress) {
            socket->abort();
            socket->deleteLater();
            emit linkRefused(address);
            return;
        }
        socket->setParent(this);
        // What it sends meanwhile stays with the system past a login's worth.
        socket->setReadBufferSize(ReceiveBuffer::LoginLimit);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forgetWaiting(socket); });
        connect(socket, &QTcpSocket::errorOccurred, this,
                [this, socket](QAbstractSocket::SocketError) { forgetWaiting(socket); });
        m_waiting.append(WaitingLink{socket, address, now()});
        return;
    }
    placeConnection(socket, address);
}

void SlotTable::placeConnection(QTcpSocket* socket, const QString& address)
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
            qWarning().noquote() << "main line: connection from" << address << "refused, all slots in use";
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
    setLowDelay(socket);
    slot.socket = socket;
    slot.name = QStringLiteral(".");
    slot.lastSeen = slot.connectedAt = now();
    slot.connection = ++m_connections;
    slot.address = address;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readSlot(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { linkGone(socket, false); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        linkGone(socket, true);
    });
    // The system took what the socket held: the next piece goes.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { writeOut(slotOf(socket)); });
    emit linkAccepted(number);
    // A link that waited for its slot may have sent its login already.
    if (socket->bytesAvailable() > 0) {
        QPointer<QTcpSocket> link(socket);
        QMetaObject::invokeMethod(
            this, [this, link] { if (link) readSlot(link); }, Qt::QueuedConnection);
    }
}

void SlotTable::admitWaiting()
{
    if (m_admitting || m_waiting.isEmpty())
        return;
    m_admitting = true;
    for (qsizetype i = 0; i < m_waiting.size();) {
        const WaitingLink link = m_waiting.at(i);
        if (!link.socket) {
            m_waiting.removeAt(i);
            continue;
        }
        if (m_loginLinksPerAddress > 0 && linksNotLoggedIn(link.address) >= m_loginLinksPerAddress) {
            ++i;
            continue;
        }
        m_waiting.removeAt(i);
        disconnect(link.socket, nullptr, this, nullptr);
        link.socket->setReadBufferSize(0);
        placeConnection(link.socket, link.address);
    }
    m_admitting = false;
}

void SlotTable::forgetWaiting(QTcpSocket* socket)
{
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        if (m_waiting.at(i).socket != socket)
            continue;
        m_waiting.removeAt(i);
        disconnect(socket, nullptr, this, nullptr);
        socket->deleteLater();
        return;
    }
}

int SlotTable::linksWaiting(const QString& address) const
{
    const QString host = hostKey(address);
    return int(std::count_if(m_waiting.cbegin(), m_waiting.cend(),
                             [&](const WaitingLink& link) { return link.socket && hostKey(link.address) == host; }));
}

int SlotTable::linksNotLoggedIn(const QString& address) const
{
    const QString host = hostKey(address);
    int links = 0;
    for (qint32 i = 1; i <= m_slotCount; ++i) {
        const Slot& slot = m_slots[i];
        if (slot.occupied() && !slot.passwordAccepted && hostKey(slot.address) == host)
            ++links;
    }
    return links;
}

void SlotTable::setLoginHeld(qint32 number, bool held)
{
    if (validSlot(number))
        m_slots[number].loginHeld = held;
}

// Receiving -----------------------------------------------------------------

void SlotTable::readSlot(QTcpSocket* socket)
{
    const qint32 number = slotOf(socket);
    if (number == 0)
        return;
    const quint64 connection = m_slots[number].connection;
    // What waits for other stations goes out between reads.
    writeOutAll();
    emit receiving(number, 0);
    if (!stillThere(number, connection))
        return;
    if (!m_slots[number].buffer.readFrom(*socket)) {
        // Before its password a station gets room for a handshake line only;
        // afterwards for the largest event file. More is no station's doing.
        emit overflowed(number);
        if (stillThere(number, connection))
            drop(number);
        return;
    }
    emit receiving(number, m_slots[number].buffer.size());
    if (!stillThere(number, connection) || !m_slots[number].buffer.hasBatch())
        return;
    const QList<Message> batch = m_slots[number].buffer.takeBatch();
    m_slots[number].lastSeen = now();
    emit batchReceived(number);
    if (!stillThere(number, connection))
        return;

    if (m_dispatch == Dispatch::Direct) {
        for (const Message& message : batch) {
            emit messageArrived(number, message.command, message.body);
            writeOutAll();
            // A message may have dropped the station, and another may
            // already sit in its slot.
            if (!stillThere(number, connection))
                return;
        }
        return;
    }
    Slot& slot = m_slots[number];
    slot.pending.append(batch);
    if (slot.dispatchQueued)
        return;
    slot.dispatchQueued = true;
    QMetaObject::invokeMethod(
        this, [this, number, connection] { dispatchPending(number, connection); }, Qt::QueuedConnection);
}

void SlotTable::dispatchPending(qint32 number, quint64 connection)
{
    if (!stillThere(number, connection))
        return;
    m_slots[number].dispatchQueued = false;
    // A handler may wait with the event loop running; a later batch of the
    // same slot then carries on with the queue, so messages start in order.
    while (stillThere(number, connection) && !m_slots[number].pending.isEmpty()) {
        const Message message = m_slots[number].pending.takeFirst();
        emit messageArrived(number, message.command, message.body);
        // A long batch does not hold back what its messages sent.
        writeOutAll();
    }
}

void SlotTable::linkGone(QTcpSocket* socket, bool error)
{
    if (m_writing > 0) {
        QPointer<QTcpSocket> link(socket);
        QMetaObject::invokeMethod(
            this, [this, link, error] { if (link) linkGone(link, error); }, Qt::QueuedConnection);
        return;
    }
    if (error)
        linkError(socket);
    else
        linkClosed(socket);
}

void SlotTable::linkClosed(QTcpSocket* socket)
{
    if (const qint32 number = slotOf(socket))
        drop(number);
}

void SlotTable::linkError(QTcpSocket* socket)
{
    // A station that closes its end is a close, not an error; the socket
    // reports the close next.
    if (socket->error() == QAbstractSocket::RemoteHostClosedError)
        return;
    const qint32 number = slotOf(socket);
    if (number == 0)
        return;
    const quint64 connection = m_slots[number].connection;
    emit linkFailed(number, socket->errorString());
    if (stillThere(number, connection))
        drop(number);
}

// Sending and dropping ------------------------------------------------------

qsizetype SlotTable::Outgoing::size() const
{
    return bytes.isNull() ? text.size() * 2 : bytes.size();
}

const char* SlotTable::Outgoing::data() const
{
    return bytes.isNull() ? reinterpret_cast<const char*>(text.utf16()) : bytes.constData();
}

void SlotTable::queue(qint32 number, Outgoing frame)
{
    Slot& slot = m_slots[number];
    QTcpSocket* socket = slot.socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState || slot.sendQueueFull || frame.size() == 0)
        return;
    // Only what the station has left unread counts: what waits only for
    // the next write-out is handed over first, and the system takes what
    // it can. Checked before the frame is queued, and only on what waits
    // beyond the station's own join: a join of a large event is itself far
    // above the limit, and the messages behind it must not find the
    // station stalled. It is the relays piling up behind the join that
    // tell a station stopped reading.
    if (!frame.join && unreadBytes(number) > m_sendQueueLimit) {
        writeOut(number);
        if (unreadBytes(number) > m_sendQueueLimit) {
            slot.sendQueueFull = true;
            // Dropped from the event loop: the drop tells the other stations,
            // which must not hear of it in the middle of this send.
            const quint64 connection = slot.connection;
            QMetaObject::invokeMethod(
                this, [this, number, connection] { dropForSendQueue(number, connection); },
                Qt::QueuedConnection);
            return;
        }
    }
    if (!frame.join)
        slot.heldBytes += frame.size();
    slot.waitingBytes += frame.size();
    slot.outgoing.push_back(std::move(frame));
    // A whole piece gains nothing by waiting; the rest waits for the next
    // write-out, so that a run of sends goes to the socket in few writes.
    if (slot.waitingBytes >= WriteChunk)
        writeOut(number, true);
    if (!slot.outgoing.empty())
        postWriteOut();
}

void SlotTable::postWriteOut()
{
    if (m_writeOutPosted)
        return;
    m_writeOutPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_writeOutPosted = false;
            writeOutAll();
        },
        Qt::QueuedConnection);
}

qsizetype SlotTable::nextPiece(const Slot& slot, const char** data)
{
    if (slot.outgoing.empty())
        return 0;
    const Outgoing& head = slot.outgoing.front();
    const qsizetype headLeft = head.size() - head.offset;
    // A frame's own bytes go as they are, without a copy, when the piece
    // lies within it.
    if (headLeft >= WriteChunk || qint64(headLeft) == slot.waitingBytes) {
        *data = head.data() + head.offset;
        return std::min(WriteChunk, headLeft);
    }
    // A piece never mixes the join with what follows it: the socket's
    // bytes then belong to the one or the other, and unreadBytes stays
    // exact.
    m_piece.resize(WriteChunk);
    qsizetype size = 0;
    for (const Outgoing& frame : slot.outgoing) {
        if (frame.join != head.join || size == WriteChunk)
            break;
        const qsizetype take = std::min(WriteChunk - size, frame.size() - frame.offset);
        std::memcpy(m_piece.data() + size, frame.data() + frame.offset, size_t(take));
        size += take;
    }
    *data = m_piece.constData();
    return size;
}

void SlotTable::consume(Slot& slot, qsizetype size)
{
    slot.handedJoin = slot.outgoing.front().join;
    slot.waitingBytes -= size;
    while (size > 0) {
        Outgoing& frame = slot.outgoing.front();
        const qsizetype take = std::min(size, frame.size() - frame.offset);
        frame.offset += take;
        if (!frame.join)
            slot.heldBytes -= take;
        if (frame.offset == frame.size())
            slot.outgoing.pop_front();
        size -= take;
    }
}

void SlotTable::writeOut(qint32 number, bool wholePieces)
{
    if (!validSlot(number) || m_slots[number].writing)
        return;
    QTcpSocket* socket = m_slots[number].socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    // The socket reports what it wrote, and may fail, inside its own
    // flush: those reports wait for the end of this write.
    m_slots[number].writing = true;
    ++m_writing;
    if (socket->bytesToWrite() > 0)
        socket->flush();
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() == 0) {
        Slot& slot = m_slots[number];
        if (slot.outgoing.empty() || (wholePieces && slot.waitingBytes < WriteChunk))
            break;
        const char* data = nullptr;
        const qsizetype piece = nextPiece(slot, &data);
        if (piece == 0 || socket->write(data, piece) != piece)
            break;
        consume(slot, piece);
        socket->flush();
    }
    --m_writing;
    m_slots[number].writing = false;
}

void SlotTable::writeOutAll()
{
    for (qint32 i = 1; i <= m_slotCount; ++i) {
        const Slot& slot = m_slots[i];
        if (slot.socket && (!slot.outgoing.empty() || slot.socket->bytesToWrite() > 0))
            writeOut(i);
    }
}

void SlotTable::writeOutWholePieces()
{
    for (qint32 i = 1; i <= m_slotCount; ++i) {
        const Slot& slot = m_slots[i];
        if (slot.socket && (slot.waitingBytes >= WriteChunk || slot.socket->bytesToWrite() > 0))
            writeOut(i, true);
    }
}

qint64 SlotTable::unreadBytes(qint32 number) const
{
    const Slot& slot = this->slot(number);
    const qint64 handed = slot.socket && !slot.handedJoin ? slot.socket->bytesToWrite() : 0;
    return slot.heldBytes + handed;
}

void SlotTable::dropForSendQueue(qint32 number, quint64 connection)
{
    if (!stillThere(number, connection))
        return;
    // What waits for it is thrown away with the link, at once.
    if (QTcpSocket* socket = m_slots[number].socket) {
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
    }
    emit sendQueueOverflowed(number);
    if (stillThere(number, connection))
        drop(number);
}

void SlotTable::send(qint32 target, const QByteArray& frame)
{
    if (target > SlotTableSize) {
        const qint32 count = m_slotCount;
        for (qint32 i = 1; i <= count; ++i) {
            const Slot& slot = m_slots[i];
            if (slot.occupied() && maskMatches(slot.dataType, target))
                queue(i, Outgoing{frame, QString(), 0, false});
        }
        return;
    }
    if (validSlot(target) && target <= m_slotCount)
        queue(target, Outgoing{frame, QString(), 0, false});
}

void SlotTable::sendJoin(qint32 number, const QByteArray& frame)
{
    if (validSlot(number) && number <= m_slotCount)
        queue(number, Outgoing{frame, QString(), 0, !m_slots[number].joinFinished});
}

void SlotTable::sendJoin(qint32 number, const QString& framedText)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    if (validSlot(number) && number <= m_slotCount)
        queue(number, Outgoing{QByteArray(), framedText, 0, !m_slots[number].joinFinished});
#else
    sendJoin(number, encodeFrame(framedText));
#endif
}

void SlotTable::finishJoin(qint32 number)
{
    if (validSlot(number))
        m_slots[number].joinFinished = true;
}

void SlotTable::closeSocket(QTcpSocket* socket)
{
    if (!socket)
        return;
    disconnect(socket, nullptr, this, nullptr);
    // Let what was written last (a WrongPassword) leave before the close; a
    // peer that never reads gets cut off a little later.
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

void SlotTable::drop(qint32 number)
{
    if (!validSlot(number) || number > m_slotCount)
        return;
    Slot& slot = m_slots[number];
    if (!slot.occupied() && !slot.socket)
        return;
    // What was sent to it last (a refusal, say) goes before the close.
    writeOut(number);
    const Slot former = std::exchange(slot, Slot());
    closeSocket(former.socket);
    if (number == m_slotCount)
        --m_slotCount;
    emit dropped(number, former);
    admitWaiting();
}

void SlotTable::CheckSilence()
{
    // Stations send Connect every minute; one silent for ten has gone
    // without a word. A link that never logs in would hold its slot as
    // long: fifty of them would lock every station out.
    const qint64 time = now();
    const qint32 count = m_slotCount;
    for (qint32 i = 1; i <= count && i <= m_slotCount; ++i) {
        const Slot& slot = m_slots[i];
        if (!slot.occupied())
            continue;
        // A login held back by this end is waiting on it, not on the link.
        if (time - slot.lastSeen > SilenceLimitMs
            || (!slot.passwordAccepted && !slot.loginHeld && time - slot.connectedAt > HandshakeLimitMs))
            drop(i);
    }
    // A link that waited as long as a link may take to log in is let go:
    // the links ahead of it came earlier and have had their time.
    admitWaiting();
    QStringList refused;
    for (qsizetype i = 0; i < m_waiting.size();) {
        const WaitingLink link = m_waiting.at(i);
        if (link.socket && time - link.since <= HandshakeLimitMs) {
            ++i;
            continue;
        }
        m_waiting.removeAt(i);
        if (!link.socket)
            continue;
        disconnect(link.socket, nullptr, this, nullptr);
        link.socket->abort();
        link.socket->deleteLater();
        refused << link.address;
    }
    for (const QString& address : std::as_const(refused))
        emit linkRefused(address);
}
