#include "frmSubLineServer.h"

#include "clsVezuvuSubLineSystem.h"

#include <common/CbasGeneral.h>
#include <system/network/LineSocket.h>
#include <system/network/SlotTable.h>

#include <QSysInfo>
#include <QTcpSocket>

namespace {

const QString ServerReceiving = QStringLiteral("データ受信");
const QString OutOfRange = QStringLiteral("インデックスが有効範囲にありません。");

bool isSlotIndex(qint32 index)
{
    return index >= 1 && index <= SubLine::SlotTableSize;
}

} // namespace

frmSubLineServer::frmSubLineServer(clsVezuvuSubLineSystem& system, QObject* parent)
    : QObject(parent)
    , m_system(system)
{
    setObjectName(QStringLiteral("サーバ"));
    connect(&sckServer, &QTcpServer::newConnection, this, &frmSubLineServer::acceptConnections);
    timNetwork.setInterval(SubLine::SilenceCheckIntervalMs);
    connect(&timNetwork, &QTimer::timeout, this, &frmSubLineServer::timNetworkTimer);
    timNetwork.start();
}

frmSubLineServer::~frmSubLineServer()
{
    // Quietly: the system object may be half gone, and nobody is left to
    // hear of the closed slots.
    timNetwork.stop();
    sckServer.disconnect(this);
    for (Slot& slot : m_slots)
        if (slot.socket)
            closeSocket(slot);
    sckServer.close();
}

qint64 frmSubLineServer::now() const
{
    return m_system.environment().elapsedMs();
}

bool frmSubLineServer::StartServer()
{
    if (m_listening || m_unloaded)
        return false;
    m_slotCount = 0;
    const qint32 port = m_system.Port();
    // Port 0 would make the system choose one that no controller knows.
    if (!SubLine::isUsablePort(port))
        return false;
    if (!sckServer.listen(m_system.environment().listenAddress, quint16(port)))
        return false;
    m_listening = true;
    return true;
}

void frmSubLineServer::acceptConnections()
{
    while (QTcpSocket* socket = sckServer.nextPendingConnection()) {
        // A slot is in use from the moment it holds a connection, named or
        // not, so a second request never takes over a connection just made.
        qint32 index = 0;
        for (qint32 i = 1; i <= m_slotCount; ++i) {
            if (!m_slots[i].socket) {
                index = i;
                break;
            }
        }
        if (index == 0) {
            if (m_slotCount >= SubLine::MaxClientSlots) {
                qCInfo(lcSubLine) << "sub-line: all" << SubLine::MaxClientSlots << "slots in use; connection from"
                                  << socket->peerAddress().toString() << "refused";
                socket->abort();
                socket->deleteLater();
                continue;
            }
            index = ++m_slotCount;
        }
        Slot& slot = m_slots[index];
        slot.socket = socket;
        socket->setParent(this);
        MainLine::setLowDelay(socket);
        slot.name.clear();
        slot.programId.clear();
        slot.loggedIn = false;
        slot.buffer.clear();
        slot.buffer.setLimit(MainLine::ReceiveBuffer::LoginLimit);
        slot.lastHeardMs = slot.connectedMs = now();
        slot.address = socket->peerAddress().toString();
        slot.refusals = 0;
        ++slot.generation;
        connect(socket, &QTcpSocket::readyRead, this, [this, index, socket] {
            if (m_slots[index].socket == socket)
                slotReadyRead(index);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, index, socket] {
            if (m_slots[index].socket == socket)
                CloseClient(index);
        });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, index, socket] {
            if (m_slots[index].socket == socket)
                CloseClient(index);
        });
        // Bytes may have come with the connection already.
        if (socket->bytesAvailable() > 0)
            slotReadyRead(index);
    }
}

void frmSubLineServer::refuse(qint32 index, const QString& text)
{
    // Another end decides how often this happens: the log takes it at a
    // fixed rate, and a controller that has not logged in and goes on is
    // let go.
    if (!isSlotIndex(index)) {
        qCInfo(lcSubLine).noquote() << text;
        return;
    }
    Slot& slot = m_slots[index];
    for (const QString& line : m_refusals.admit(slot.address, text))
        qCInfo(lcSubLine).noquote() << line;
    if (!slot.loggedIn && ++slot.refusals > SlotTable::LoginRefusalBudget)
        CloseClient(index);
}

bool frmSubLineServer::holds(qint32 index, quint64 generation) const
{
    return !m_unloaded && m_slots[index].socket && m_slots[index].generation == generation;
}

void frmSubLineServer::slotReadyRead(qint32 index)
{
    Slot& slot = m_slots[index];
    const quint64 generation = slot.generation;
    m_system.RaiseStatusChange(ServerReceiving, QStringLiteral("0"));
    if (!holds(index, generation))
        return;
    if (!slot.buffer.append(slot.socket->readAll())) {
        for (const QString& line : m_refusals.admit(
                 slot.address, QStringLiteral("sub-line slot %1 sent more than %2 bytes without ending a message; "
                                              "connection dropped")
                                   .arg(index)
                                   .arg(slot.buffer.limit())))
            qCWarning(lcSubLine).noquote() << line;
        CloseClient(index);
        return;
    }
    m_system.RaiseStatusChange(ServerReceiving, QString::number(slot.buffer.size()));
    if (!holds(index, generation) || !slot.buffer.hasBatch())
        return;
    const QList<MainLine::Message> batch = slot.buffer.takeBatch();
    for (const MainLine::Message& message : batch) {
        if (!holds(index, generation))
            return;
        DispatchMessage(index, message.command, message.body);
    }
    if (holds(index, generation))
        slot.lastHeardMs = now();
}

void frmSubLineServer::DispatchMessage(qint32 index, const QString& key, const QString& value)
{
    using namespace SubLine;
    if (m_unloaded)
        return;
    // Until a slot has given the password it may only introduce itself and
    // log in: nothing it says reaches the display or another controller.
    if (index != ServerIndex) {
        if (!isSlotIndex(index))
            return;
        if (!m_slots[index].loggedIn && key != Key::Connect && key != Key::Login) {
            refuse(index, QStringLiteral("sub-line slot %1 sent %2 before logging in; dropped").arg(index).arg(key));
            return;
        }
    }

    if (key == Key::RequestAnswer) {
        m_requests.AnswerArrived(value);
    } else if (key == Key::Connect) {
        if (index != ServerIndex && m_slots[index].name.isEmpty())
            m_slots[index].name = MainLine::properCase(value);
    } else if (key == Key::RequestData) {
        m_system.RaiseRequestArrival(index, value);
    } else if (key == Key::SendData) {
        relay(index, value);
    } else if (key != Key::Login) {
        m_system.RaiseDataArrival(index, key, value);
    } else if (index != ServerIndex) {
        login(index, value);
    }
}

void frmSubLineServer::login(qint32 index, const QString& value)
{
    const QString delimiter(MainLine::FieldSeparator);
    const QString password = CbasGeneral::GetField(value, 1, delimiter);
    const QString programId = CbasGeneral::GetField(value, 2, delimiter);
    const bool unique = CbasGeneral::GetField(value, 3, delimiter) == u"True";
    if (password != m_system.password()) {
        SendData(index, MainLine::buildMessage(SubLine::Key::WrongPassword, QString()));
        refuse(index, QStringLiteral("sub-line slot %1 gave a wrong password").arg(index));
        return;
    }
    if (unique) {
        for (const Slot& slot : m_slots) {
            if (slot.programId == programId) {
                SendData(index, MainLine::buildMessage(SubLine::Key::Forbidden, QString()));
                return;
            }
        }
    }
    Slot& slot = m_slots[index];
    slot.programId = programId;
    slot.loggedIn = true;
    slot.buffer.setLimit(MainLine::ReceiveBuffer::StationLimit);
    SendData(index, MainLine::buildMessage(SubLine::Key::Login, QString()));
    m_system.RaiseNetworkConstructionChange();
}

void frmSubLineServer::relay(qint32 index, const QString& value)
{
    const MainLine::IndexedBody body = MainLine::splitIndexedBody(value);
    if (!body.hasSeparator)
        return;
    // A relay goes from one controller to another that has logged in; a
    // target of -1 would bounce the message back as if the display sent it.
    const qint32 target = body.index;
    if (target < 1 || target > m_slotCount || !m_slots[target].loggedIn) {
        refuse(index, QStringLiteral("sub-line relay from %1 to %2 has no logged-in target; dropped")
                          .arg(index)
                          .arg(target));
        return;
    }
    SendData(target, SubLine::relayMessage(index, body.rest));
}

Status frmSubLineServer::SendData(qint32 index, const QString& text)
{
    const QString framed = MainLine::frameText(text);
    if (index == SubLine::ServerIndex) {
        // Delivered to the display's own receivers, as if it had arrived.
        if (const auto message = SubLine::splitMessage(framed.chopped(1)))
            DispatchMessage(SubLine::ServerIndex, message->command, message->body);
        return Status::success();
    }
    if (index < 1 || index > m_slotCount)
        return Status::success();
    QTcpSocket* socket = m_slots[index].socket;
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return Status::success();
    // A controller that stops reading is let go rather than have the
    // display keep everything sent to it; it logs in again.
    if (socket->bytesToWrite() > SlotTable::SendQueueLimit) {
        qCInfo(lcSubLine) << "sub-line: Overflow: slot" << index << "does not read what it is sent; closed";
        const quint64 generation = m_slots[index].generation;
        QMetaObject::invokeMethod(
            this, [this, index, generation] {
                if (holds(index, generation))
                    CloseClient(index);
            }, Qt::QueuedConnection);
        return Status::failure(QStringLiteral("Overflow"));
    }
    socket->write(MainLine::encodeFrame(framed));
    return Status::success();
}

Result<QString> frmSubLineServer::RequestData(qint32 index, const QString& command)
{
    return m_requests.RequestData(index, command, m_system.environment(),
                                  [this, index](const QString& text) { return SendData(index, text); });
}

Result<QString> frmSubLineServer::ClientName(qint32 ClientIndex) const
{
    if (ClientIndex == SubLine::ServerIndex) {
        const QString own = m_slots[0].name.isEmpty() ? QSysInfo::machineHostName() : m_slots[0].name;
        return Result<QString>::success(MainLine::properCase(own));
    }
    if (ClientIndex < 0 || ClientIndex > SubLine::SlotTableSize)
        return Result<QString>::failure(OutOfRange);
    return Result<QString>::success(MainLine::properCase(m_slots[ClientIndex].name));
}

qint32 frmSubLineServer::ClientCount() const
{
    qint32 count = 0;
    for (qint32 i = 1; i <= m_slotCount; ++i)
        if (!m_slots[i].name.isEmpty())
            ++count;
    return count;
}

void frmSubLineServer::CloseClient(qint32 slotIndex)
{
    if (!isSlotIndex(slotIndex))
        return;
    Slot& slot = m_slots[slotIndex];
    if (!slot.socket && slot.name.isEmpty())
        return;
    const bool named = !slot.name.isEmpty();
    slot.name.clear();
    slot.programId.clear();
    slot.loggedIn = false;
    slot.lastHeardMs = 0;
    // Whatever the connection left unfinished must not precede the next
    // connection's first message on this slot.
    slot.buffer.clear();
    slot.buffer.setLimit(MainLine::ReceiveBuffer::LoginLimit);
    ++slot.generation;
    if (slot.socket)
        closeSocket(slot);
    if (named && !m_unloaded)
        m_system.RaiseNetworkConstructionChange();
}

void frmSubLineServer::closeSocket(Slot& slot)
{
    QTcpSocket* socket = slot.socket;
    slot.socket = nullptr;
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->flush();
    socket->abort();
    // The socket may be the one whose signal is being handled.
    socket->deleteLater();
}

void frmSubLineServer::timNetworkTimer()
{
    if (m_unloaded)
        return;
    for (const QString& line : m_refusals.flush())
        qCInfo(lcSubLine).noquote() << line;
    const qint64 present = now();
    for (qint32 i = 1; i <= m_slotCount; ++i) {
        const Slot& slot = m_slots[i];
        const bool used = slot.socket || !slot.name.isEmpty();
        // A link that never logs in would hold its slot as long as a silent
        // controller: a few of them would lock every controller out.
        const bool handshakeOver = !slot.loggedIn && slot.connectedMs + SubLine::HandshakeLimitMs < present;
        if (used && (slot.lastHeardMs + SubLine::SilenceLimitMs < present || handshakeOver))
            CloseClient(i);
    }
}

void frmSubLineServer::unload()
{
    if (m_unloaded)
        return;
    timNetwork.stop();
    for (qint32 i = m_slotCount; i >= 1; --i)
        CloseClient(i);
    sckServer.close();
    m_listening = false;
    m_unloaded = true;
    m_requests.clear();
}

bool frmSubLineServer::isSlotUsed(qint32 slot) const
{
    return isSlotIndex(slot) && m_slots[slot].socket != nullptr;
}

bool frmSubLineServer::isSlotLoggedIn(qint32 slot) const
{
    return isSlotIndex(slot) && m_slots[slot].loggedIn;
}
