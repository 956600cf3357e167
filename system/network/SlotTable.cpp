#include "SlotTable.h"

#include "LineSocket.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <utility>

#include <sys/resource.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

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
{
    connect(&m_listener, &LinkListener::linkTaken, this, &SlotTable::takeConnection);
    connect(&m_listener, &LinkListener::acceptFailed, this, &SlotTable::acceptFailed);
}

SlotTable::~SlotTable()
{
    closeAll();
}

void SlotTable::setLoginReading(LoginReading reading)
{
    m_reading = std::move(reading);
}

Status SlotTable::listen(quint16 port)
{
    return listen(port, QHostAddress(QHostAddress::Any));
}

Status SlotTable::listen(quint16 port, const QHostAddress& address)
{
    m_slotCount = 0;
    if (Status listening = m_listener.listen(address, port); !listening)
        return listening;
    // Links that have not logged in stay below what the process may open,
    // whatever their addresses: a station that logs in, the journal and the
    // listener always find a descriptor.
    rlimit limit{};
    int budget = 0; // no cap
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        budget = std::max(int(std::min<rlim_t>(limit.rlim_cur, 1 << 20)) - DescriptorReserve, MinLinkBudget);
    m_admission.setLinkBudget(budget);
    return Status::success();
}

void SlotTable::pauseAccepting()
{
    m_listener.pause();
}

void SlotTable::resumeAccepting()
{
    m_listener.resume();
}

bool SlotTable::isListening() const
{
    return m_listener.isListening();
}

quint16 SlotTable::port() const
{
    return m_listener.port();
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
    for (auto& [link, waiting] : std::exchange(m_waiting, {})) {
        if (!waiting.socket)
            continue;
        disconnect(waiting.socket, nullptr, this, nullptr);
        waiting.socket->abort();
        waiting.socket->deleteLater();
    }
    m_admission.clear();
    m_deferred = {};
    m_listener.close();
    giveBackMemory();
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

Admission::Standing SlotTable::standing(qint32 number) const
{
    return validSlot(number) ? m_admission.standing(m_slots[number].connection) : Admission::Standing::Silent;
}

void SlotTable::acceptPassword(qint32 number)
{
    if (!validSlot(number))
        return;
    m_slots[number].passwordAccepted = true;
    m_slots[number].buffer.setLimit(ReceiveBuffer::StationLimit);
    // A station reads its event in large pieces.
    if (m_slots[number].socket)
        m_slots[number].socket->setReadBufferSize(0);
    // The link no longer counts against its address, and never gives way.
    apply(m_admission.raise(m_slots[number].connection, Admission::Standing::LoggedIn, now()));
}

void SlotTable::loginJudged(qint32 number)
{
    if (isOccupied(number))
        m_admission.judged(m_slots[number].connection, now());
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

void SlotTable::takeConnection(QTcpSocket* socket)
{
    const quint64 link = ++m_connections;
    const QString address = dotted(socket->peerAddress());
    socket->setParent(this);
    // Until it has logged in, a link's bytes wait in the system's buffers
    // rather than this end's: what it may hold here is bounded.
    socket->setReadBufferSize(ReceiveBuffer::LoginLimit);
    WaitingLink& waiting = m_waiting[link];
    waiting.socket = socket;
    waiting.address = address;
    // A link is read from the start, with or without a slot: what it sent
    // decides its turn.
    connect(socket, &QTcpSocket::readyRead, this, [this, link] { readWaiting(link); });
    connect(socket, &QTcpSocket::disconnected, this, [this, link] { leaveWaiting(link); });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this, link](QAbstractSocket::SocketError) { leaveWaiting(link); });
    apply(m_admission.arrive(link, address, now()));
    m_crowdPeak = std::max(m_crowdPeak, m_admission.notLoggedIn());
}

void SlotTable::apply(const Admission::Moves& moves)
{
    m_deferred.add(moves);
    // A drop or a placing tells the owner, whose handlers may bring about
    // more moves: those are carried out after these, in turn.
    if (m_applying)
        return;
    m_applying = true;
    while (!m_deferred.isEmpty()) {
        const Admission::Moves next = std::exchange(m_deferred, {});
        for (const quint64 link : next.evict) {
            for (qint32 i = 1; i <= m_slotCount; ++i) {
                if (m_slots[i].occupied() && m_slots[i].connection == link) {
                    drop(i);
                    break;
                }
            }
        }
        for (const Admission::Refusal& refusal : next.refuse) {
            switch (refusal.reason) {
            case Admission::Reason::AllSlotsInUse:
                letGoWaiting(refusal.link, Refusal::AllSlotsInUse);
                break;
            case Admission::Reason::LinkBudget:
                letGoWaiting(refusal.link, Refusal::LinkBudget);
                break;
            case Admission::Reason::LoginLinks:
                letGoWaiting(refusal.link, Refusal::LoginLinks);
                break;
            }
        }
        for (const quint64 link : next.place)
            placeConnection(link);
    }
    m_applying = false;
}

void SlotTable::letGoWaiting(quint64 link, Refusal reason)
{
    const auto it = m_waiting.find(link);
    if (it == m_waiting.end())
        return;
    const WaitingLink waiting = std::move(it->second);
    m_waiting.erase(it);
    if (!waiting.socket)
        return;
    const QByteArray notice = reason == Refusal::AllSlotsInUse && m_reading.fullNotice ? m_reading.fullNotice()
                                                                                      : QByteArray();
    if (notice.isEmpty()) {
        disconnect(waiting.socket, nullptr, this, nullptr);
        waiting.socket->abort();
        waiting.socket->deleteLater();
    } else {
        // What the link sent is taken first: a link closed on bytes it
        // has not read is reset, and the notice with it.
        waiting.socket->readAll();
        waiting.socket->write(notice);
        waiting.socket->flush();
        closeSocket(waiting.socket);
    }
    emit linkRefused(waiting.address, reason);
}

void SlotTable::leaveWaiting(quint64 link)
{
    const auto it = m_waiting.find(link);
    if (it == m_waiting.end())
        return;
    QTcpSocket* socket = it->second.socket;
    m_waiting.erase(it);
    if (socket) {
        disconnect(socket, nullptr, this, nullptr);
        socket->deleteLater();
    }
    apply(m_admission.leave(link));
}

void SlotTable::raiseStanding(quint64 link, const QString& address, const QList<Message>& messages, int& logins,
                              bool spoke)
{
    Admission::Standing standing = Admission::Standing::Silent;
    for (const Message& message : messages)
        standing = std::max(standing, m_reading.standing ? m_reading.standing(address, message, logins)
                                                         : Admission::Standing::Talking);
    // A login in the link's first batch came with its greeting, before any
    // answer could reach it: a station sends its login only once the
    // answer to its question for the event's size has come.
    if (!spoke && standing == Admission::Standing::Waiting)
        standing = Admission::Standing::Hurried;
    apply(m_admission.raise(link, standing, now()));
}

void SlotTable::readWaiting(quint64 link)
{
    const auto it = m_waiting.find(link);
    if (it == m_waiting.end() || !it->second.socket)
        return;
    WaitingLink& waiting = it->second;
    if (!waiting.buffer.readFrom(*waiting.socket)) {
        letGoWaiting(link, Refusal::Overflow);
        apply(m_admission.leave(link));
        return;
    }
    if (!waiting.buffer.hasBatch())
        return;
    const QList<Message> batch = waiting.buffer.takeBatch();
    // A crowd of waiting links keeps no room for bytes none of them sends.
    if (waiting.buffer.size() == 0)
        waiting.buffer.clear();
    for (const Message& message : batch) {
        // Its first question a link may have answered while it waits, so
        // that it goes on to its login; the rest wait for its slot.
        if (!waiting.answered && m_reading.answer) {
            const QByteArray answer = m_reading.answer(message);
            if (!answer.isEmpty()) {
                waiting.answered = true;
                waiting.socket->write(answer);
                continue;
            }
        }
        waiting.heldBytes += 2 * (message.command.size() + message.body.size() + 2);
        waiting.messages << message;
    }
    // More than a station says before it logs in is no station's doing,
    // in number or in size: a crowd of waiting links holds little each.
    if (waiting.messages.size() > LoginRefusalBudget || waiting.heldBytes > ReceiveBuffer::LoginLimit) {
        letGoWaiting(link, Refusal::Overflow);
        apply(m_admission.leave(link));
        return;
    }
    const QString address = waiting.address;
    const bool loginCame = std::any_of(batch.cbegin(), batch.cend(),
                                       [](const Message& message) { return message.command == Command::ClientType; });
    raiseStanding(link, address, batch, waiting.logins, std::exchange(waiting.spoke, true));
    const auto still = m_waiting.find(link);
    if (!loginCame || still == m_waiting.end() || !still->second.socket || !m_reading.waitNotice)
        return;
    const QByteArray notice = m_reading.waitNotice(address);
    if (!notice.isEmpty())
        still->second.socket->write(notice);
}

void SlotTable::placeConnection(quint64 link)
{
    const auto it = m_waiting.find(link);
    if (it == m_waiting.end())
        return;
    WaitingLink waiting = std::move(it->second);
    m_waiting.erase(it);
    QTcpSocket* socket = waiting.socket;
    if (!socket) {
        apply(m_admission.leave(link));
        return;
    }
    disconnect(socket, nullptr, this, nullptr);
    qint32 number = 0;
    for (qint32 i = 1; i <= m_slotCount; ++i) {
        if (!m_slots[i].occupied()) {
            number = i;
            break;
        }
    }
    if (number == 0) {
        if (m_slotCount >= MaxClientSlots) {
            // The admission never places more links than there are slots.
            qWarning() << "SlotTable: no slot for a placed link" << __FILE__ << __LINE__;
            socket->abort();
            socket->deleteLater();
            apply(m_admission.leave(link));
            return;
        }
        number = ++m_slotCount;
    }

    Slot& slot = m_slots[number];
    QTcpSocket* previous = slot.socket;
    slot = Slot();
    closeSocket(previous);

    setLowDelay(socket);
    slot.socket = socket;
    slot.name = QStringLiteral(".");
    slot.lastSeen = slot.connectedAt = now();
    slot.connection = link;
    slot.address = waiting.address;
    slot.logins = waiting.logins;
    slot.spoke = waiting.spoke;
    slot.buffer = std::move(waiting.buffer);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readSlot(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { linkGone(socket, false); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket](QAbstractSocket::SocketError) {
        linkGone(socket, true);
    });
    // The system took what the socket held: the next piece goes.
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { writeOut(slotOf(socket)); });
    emit linkAccepted(number);
    if (!stillThere(number, link))
        return;
    // What it said while it waited is handed out now, in order, and then
    // what came after it; from the event loop, since a slot may be given
    // in the middle of another link's turn.
    Slot& placed = m_slots[number];
    placed.pending = std::move(waiting.messages);
    placed.lastSeen = now();
    placed.dispatchQueued = true;
    QPointer<QTcpSocket> guard(socket);
    QMetaObject::invokeMethod(
        this,
        [this, number, link, guard] {
            dispatchPending(number, link);
            if (guard && stillThere(number, link) && guard->bytesAvailable() > 0)
                readSlot(guard);
        },
        Qt::QueuedConnection);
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
    if (!m_slots[number].passwordAccepted) {
        const QString address = m_slots[number].address;
        raiseStanding(connection, address, batch, m_slots[number].logins, std::exchange(m_slots[number].spoke, true));
        if (!stillThere(number, connection))
            return;
    }

    if (m_dispatch == Dispatch::Direct && !m_slots[number].dispatchQueued) {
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

void SlotTable::queue(qint32 number, SendQueue::Frame frame)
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
    slot.queue.push(std::move(frame));
    // A whole piece gains nothing by waiting; the rest waits for the next
    // write-out, so that a run of sends goes to the socket in few writes.
    if (slot.queue.unhandedBytes() >= WriteChunk)
        writeOut(number, true);
    if (!slot.queue.isEmpty())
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
        if (slot.queue.isEmpty() || (wholePieces && slot.queue.unhandedBytes() < WriteChunk))
            break;
        const char* data = nullptr;
        const qsizetype piece = slot.queue.nextPiece(m_piece, &data);
        if (piece == 0 || socket->write(data, piece) != piece)
            break;
        slot.queue.consume(piece);
        socket->flush();
    }
    --m_writing;
    m_slots[number].writing = false;
}

void SlotTable::writeOutAll()
{
    for (qint32 i = 1; i <= m_slotCount; ++i) {
        const Slot& slot = m_slots[i];
        if (slot.socket && (!slot.queue.isEmpty() || slot.socket->bytesToWrite() > 0))
            writeOut(i);
    }
}

void SlotTable::writeOutWholePieces()
{
    for (qint32 i = 1; i <= m_slotCount; ++i) {
        const Slot& slot = m_slots[i];
        if (slot.socket && (slot.queue.unhandedBytes() >= WriteChunk || slot.socket->bytesToWrite() > 0))
            writeOut(i, true);
    }
}

qint64 SlotTable::unreadBytes(qint32 number) const
{
    const Slot& slot = this->slot(number);
    const qint64 handed = slot.socket && !slot.queue.handedJoin() ? slot.socket->bytesToWrite() : 0;
    return slot.queue.heldBytes() + handed;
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
                queue(i, SendQueue::Frame{frame, QString(), 0, false});
        }
        return;
    }
    if (validSlot(target) && target <= m_slotCount)
        queue(target, SendQueue::Frame{frame, QString(), 0, false});
}

void SlotTable::sendJoin(qint32 number, const QByteArray& frame)
{
    if (validSlot(number) && number <= m_slotCount)
        queue(number, SendQueue::Frame{frame, QString(), 0, !m_slots[number].joinFinished});
}

void SlotTable::sendJoin(qint32 number, const QString& framedText)
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    if (validSlot(number) && number <= m_slotCount)
        queue(number, SendQueue::Frame{QByteArray(), framedText, 0, !m_slots[number].joinFinished});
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
    apply(m_admission.leave(former.connection));
}

void SlotTable::CheckSilence()
{
    // A link that waited as long as a link may take to log in is let go
    // first: the links ahead of it came earlier and have had their time,
    // and a slot freed below goes to a link still within it.
    const qint64 time = now();
    apply(m_admission.expire(time, HandshakeLimitMs));
    // Stations send Connect every minute; one silent for ten has gone
    // without a word. A link that never logs in would hold its slot as
    // long: fifty of them would lock every station out.
    const qint32 count = m_slotCount;
    for (qint32 i = 1; i <= count && i <= m_slotCount; ++i) {
        const Slot& slot = m_slots[i];
        if (!slot.occupied())
            continue;
        // A login held back by this end is waiting on it, not on the link;
        // the admission lets it go once its address's turns stop.
        if (time - slot.lastSeen > SilenceLimitMs
            || (!slot.passwordAccepted && !slot.loginHeld && time - slot.connectedAt > HandshakeLimitMs))
            drop(i);
    }
    giveBackMemory();
}

void SlotTable::giveBackMemory()
{
    // The many small blocks a crowd of links leaves freed stay with the
    // process otherwise, long after the crowd has gone.
    const int now = m_admission.notLoggedIn();
    if (m_crowdPeak < CrowdLinks || now > m_crowdPeak / 4)
        return;
    m_crowdPeak = now;
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}
