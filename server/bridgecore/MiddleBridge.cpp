#include "MiddleBridge.h"

#include <system/network/LineSocket.h>
#include <system/network/SlotTable.h>

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QtDebug>

namespace {

using MainLine::buildMessage;
namespace Command = BridgeLine::Command;

const QString PortInUseText = QStringLiteral("ポートが使用中のためリスナを開始できませんでした。");

QString sideName(MiddleBridge::Side side)
{
    return side == MiddleBridge::ServerSide ? QStringLiteral("Server:") : QStringLiteral("Client:");
}

} // namespace

MiddleBridge::MiddleBridge(QObject* parent)
    : QObject(parent)
{
    m_sides[ServerSide].port = BridgeLine::DefaultServerSidePort;
    m_sides[ClientSide].port = BridgeLine::DefaultClientSidePort;
    for (Side side : {ServerSide, ClientSide}) {
        m_sides[side].label = sideName(side) + u' ';
        connect(&m_sides[side].listener, &LinkListener::linkTaken, this,
                [this, side](QTcpSocket* socket) { acceptPending(side, socket); });
    }
}

MiddleBridge::~MiddleBridge()
{
    // Closing links here must not report back into a half-destroyed object.
    m_closing = true;
    for (SideData& data : m_sides)
        if (data.link)
            data.link->disconnect(this);
}

void MiddleBridge::setPorts(quint16 serverSidePort, quint16 clientSidePort)
{
    m_sides[ServerSide].port = serverSidePort;
    m_sides[ClientSide].port = clientSidePort;
}

QString MiddleBridge::announcementOf(Side side)
{
    return side == ServerSide ? QString(Command::ServerConnected) : QString(Command::ClientConnected);
}

Status MiddleBridge::Start()
{
    for (Side side : {ServerSide, ClientSide})
        if (Status listening = listen(side); !listening)
            return listening;
    m_checkTimer.startEvery(CheckIntervalMs);
    return Status::success();
}

Status MiddleBridge::listen(Side side)
{
    SideData& data = m_sides[side];
    if (data.listener.isListening())
        return Status::success();
    if (!data.listener.listen(QHostAddress::Any, data.port).ok())
        return Status::failure(PortInUseText);
    return Status::success();
}

quint16 MiddleBridge::serverSidePort() const
{
    return m_sides[ServerSide].listener.port();
}

quint16 MiddleBridge::clientSidePort() const
{
    return m_sides[ClientSide].listener.port();
}

void MiddleBridge::acceptPending(Side side, QTcpSocket* socket)
{
    SideData& data = m_sides[side];
    // One link per side: a second one is turned away at once, so that
    // the end that made it learns so instead of waiting.
    if (data.state != NoLink) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->setParent(this);
    MainLine::setLowDelay(socket);
    data.link = socket;
    data.state = Accepted;
    data.host.clear();
    data.buffer.clear();
    data.buffer.setLimit(MainLine::ReceiveBuffer::LoginLimit);
    data.acceptedAt = data.lastHeard = m_checkTimer.msecs();
    data.nonce = BridgeLine::newNonce();
    connect(socket, &QTcpSocket::readyRead, this, [this, side, socket] { readLink(side, socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, side, socket] {
        if (!m_closing && m_sides[side].link == socket)
            drop(side);
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, side, socket] {
        if (!m_closing && m_sides[side].link == socket)
            drop(side);
    });
    setLabel(side, sideName(side) + QStringLiteral(" Connecting"));
    sendTo(side, buildMessage(Command::BridgeChallenge, data.nonce));
}

void MiddleBridge::readLink(Side side, QTcpSocket* link)
{
    SideData& data = m_sides[side];
    if (data.link != link)
        return;
    data.lastHeard = m_checkTimer.msecs();
    if (!data.buffer.append(link->readAll())) {
        drop(side);
        return;
    }
    for (const MainLine::Message& message : data.buffer.takeBatch()) {
        forward(side, message.command, message.body);
        // A message may have dropped the link; what followed it goes too.
        if (data.link != link)
            return;
    }
}

void MiddleBridge::forward(Side side, const QString& command, const QString& body)
{
    SideData& data = m_sides[side];
    if (command == announcementOf(side)) {
        announce(side, body);
        return;
    }
    if (data.state != Announced) {
        // Until it has proved itself a link speaks to nobody; announcing
        // the other side's part is taken as a failed proof.
        if (command == announcementOf(other(side)))
            refuse(side);
        return;
    }
    if (m_sides[other(side)].state == Announced)
        sendTo(other(side), buildMessage(command, body));
}

void MiddleBridge::announce(Side side, const QString& body)
{
    SideData& data = m_sides[side];
    const BridgeLine::Announcement announcement = BridgeLine::parseAnnouncement(body);
    if (data.state == Accepted) {
        const QString expected = BridgeLine::proof(m_secret, announcementOf(side), data.nonce);
        if (!BridgeLine::proofMatches(expected, announcement.proof)) {
            refuse(side);
            return;
        }
        // A nonce proves one announcement only.
        data.nonce.clear();
        // The server side carries whole journals; the client side only
        // requests and what its stations send.
        data.buffer.setLimit(side == ServerSide ? MainLine::ReceiveBuffer::SessionLimit
                                                : MainLine::ReceiveBuffer::StationLimit);
    }
    data.host = MainLine::properCase(announcement.host);
    data.state = Announced;
    setLabel(side, sideName(side) + QStringLiteral(" Connected(") + data.host + u')');
    if (m_sides[other(side)].state == Announced) {
        // Always the server side first, whichever end came last.
        sendTo(ServerSide, buildMessage(Command::ClientConnected, m_sides[ClientSide].host));
        sendTo(ClientSide, buildMessage(Command::ServerConnected, m_sides[ServerSide].host));
    }
}

void MiddleBridge::refuse(Side side)
{
    SideData& data = m_sides[side];
    QTcpSocket* link = data.link;
    if (!link)
        return;
    sendTo(side, buildMessage(Command::BridgeRefused, QString()));
    // Taken from the side first, so that it is free at once; the socket
    // lingers only until the refusal has left.
    link->disconnect(this);
    data.link = nullptr;
    connect(link, &QTcpSocket::disconnected, link, &QObject::deleteLater);
    QTimer::singleShot(AnnounceTimeoutMs, link, [link] {
        link->abort();
        link->deleteLater();
    });
    link->disconnectFromHost();
    drop(side);
}

void MiddleBridge::sendTo(Side side, const QString& text)
{
    SideData& data = m_sides[side];
    if (data.state == NoLink || !data.link)
        return;
    // An end that stops reading is let go rather than have the bridge keep
    // everything meant for it; it reconnects and resumes from its last tag.
    if (data.link->bytesToWrite() > SlotTable::SendQueueLimit) {
        if (!data.overflowing) {
            data.overflowing = true;
            qWarning().noquote() << "bridge: Overflow:" << sideName(side) << "does not read what it is sent";
            QPointer<QTcpSocket> link = data.link;
            QMetaObject::invokeMethod(
                this, [this, side, link] {
                    if (link && m_sides[side].link == link)
                        drop(side);
                }, Qt::QueuedConnection);
        }
        return;
    }
    // A failed write shows up as the link's own error or close.
    data.link->write(MainLine::encodeFrame(text));
}

void MiddleBridge::drop(Side side)
{
    SideData& data = m_sides[side];
    const bool wasAnnounced = data.state == Announced;
    m_closing = true;
    if (QTcpSocket* link = data.link) {
        link->disconnect(this);
        link->abort();
        link->deleteLater();
    }
    data.link = nullptr;
    m_closing = false;
    data.buffer.clear();
    data.buffer.setLimit(MainLine::ReceiveBuffer::LoginLimit);
    data.overflowing = false;
    data.host.clear();
    data.nonce.clear();
    data.state = NoLink;
    // An end that never proved itself was never announced to the other.
    if (wasAnnounced && m_sides[other(side)].state == Announced)
        sendTo(other(side),
               buildMessage(side == ServerSide ? Command::ServerDisconnected : Command::ClientDisconnected, QString()));
    setLabel(side, sideName(side));
}

void MiddleBridge::CheckLinks()
{
    const qint64 time = m_checkTimer.msecs();
    for (Side side : {ServerSide, ClientSide}) {
        const SideData& data = m_sides[side];
        if (data.state == Accepted && time - data.acceptedAt >= AnnounceTimeoutMs)
            drop(side);
        else if (data.state != NoLink && time - data.lastHeard >= SilenceTimeoutMs)
            drop(side);
    }
}

void MiddleBridge::setLabel(Side side, const QString& text)
{
    if (m_sides[side].label == text)
        return;
    m_sides[side].label = text;
    emit viewChanged();
}
