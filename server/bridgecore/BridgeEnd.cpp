#include "BridgeEnd.h"

#include <common/CbasGeneral.h>
#include <system/network/LineSocket.h>

#include <QHostInfo>
#include <QTcpSocket>

namespace Command = BridgeLine::Command;
using MainLine::buildMessage;

const QString BridgeEnd::ConnectFailedText = QStringLiteral("サーバに接続できません");
const QString BridgeEnd::SendFailedText = QStringLiteral("データ送信中にエラーが発生しました");
const QString BridgeEnd::RefusedText =
    QStringLiteral("ネットワークブリッジ（中間）に接続を拒否されました。共有キーの設定を確認してください。");
const QString BridgeEnd::NotConnectedText = QStringLiteral("ネットワークに接続していません");

BridgeEnd::BridgeEnd(Role role, QObject* parent)
    : QObject(parent)
    , m_role(role)
    , m_bridgePort(role == ServerSideRole ? BridgeLine::DefaultServerSidePort : BridgeLine::DefaultClientSidePort)
    , m_hostName(QHostInfo::localHostName())
    , m_statusText(NotConnectedText)
{
    m_keepAliveTimer.setInterval(BridgeLine::KeepAliveMs);
    connect(&m_keepAliveTimer, &QTimer::timeout, this, &BridgeEnd::KeepAliveTick);
}

BridgeEnd::~BridgeEnd()
{
    m_closing = true;
    if (m_socket)
        m_socket->disconnect(this);
}

QString BridgeEnd::announcement() const
{
    return m_role == ServerSideRole ? QString(Command::ServerConnected) : QString(Command::ClientConnected);
}

void BridgeEnd::NetworkConnect(const QString& serverName)
{
    m_mainLineUp = true;
    m_statusText = serverName + QStringLiteral(" に接続しました");
    emit viewChanged();
}

void BridgeEnd::NetworkDisconnect()
{
    m_mainLineUp = false;
    m_statusText = NotConnectedText;
    Disconnect();
    m_syncTagText.clear();
    emit viewChanged();
}

Status BridgeEnd::ConnectBridge(const QString& host)
{
    if (m_socket)
        Disconnect();
    const QString target = CbasGeneral::Trim(host);
    if (!m_mainLineUp || target.isEmpty() || m_bridgePort == 0) {
        emit viewChanged();
        return Status::failure(ConnectFailedText);
    }
    auto* socket = new QTcpSocket(this);
    m_socket = socket;
    MainLine::setLowDelayOnConnect(socket);
    connect(socket, &QTcpSocket::connected, this, &BridgeEnd::socketConnected);
    connect(socket, &QTcpSocket::readyRead, this, &BridgeEnd::socketReadable);
    connect(socket, &QTcpSocket::disconnected, this, &BridgeEnd::socketClosed);
    connect(socket, &QTcpSocket::errorOccurred, this, &BridgeEnd::socketError);
    m_bridgeBuffer.clear();
    socket->connectToHost(target, m_bridgePort);
    emit viewChanged();
    return Status::success();
}

void BridgeEnd::socketConnected()
{
    // The announcement waits for the middle bridge's challenge, which it
    // must carry the proof of.
    m_keepAlive = true;
    m_keepAliveTimer.start();
    emit viewChanged();
}

void BridgeEnd::answerChallenge(const QString& nonce)
{
    const QString secret = m_secretSource ? m_secretSource() : QString();
    SendBridgeData(buildMessage(announcement(),
                                BridgeLine::announcementBody(m_hostName, BridgeLine::proof(secret, announcement(), nonce))));
}

void BridgeEnd::socketReadable()
{
    QTcpSocket* socket = m_socket;
    if (!socket)
        return;
    if (!m_bridgeBuffer.append(socket->readAll())) {
        Disconnect();
        return;
    }
    for (const MainLine::Message& message : m_bridgeBuffer.takeBatch()) {
        DispatchBridgeCommand(message.command, message.body);
        if (m_socket != socket)
            return;
    }
}

void BridgeEnd::DispatchBridgeCommand(const QString& command, const QString& body)
{
    if (command == Command::BridgeChallenge)
        answerChallenge(CbasGeneral::Trim(body));
    else if (command == Command::BridgeRefused)
        report(RefusedText);
    else
        dispatchOwn(command, body);
}

bool BridgeEnd::SendBridgeData(const QString& text)
{
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState
        || m_socket->write(MainLine::encodeFrame(text)) < 0) {
        report(SendFailedText);
        return false;
    }
    return true;
}

void BridgeEnd::KeepAliveTick()
{
    if (m_keepAlive)
        SendBridgeData(buildMessage(Command::Connect, m_hostName));
}

void BridgeEnd::Disconnect()
{
    m_closing = true;
    closeSocket();
    m_closing = false;
    ResetBridgeView();
}

void BridgeEnd::closeSocket()
{
    if (QTcpSocket* socket = m_socket) {
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_socket = nullptr;
}

void BridgeEnd::socketClosed()
{
    if (m_closing)
        return;
    closeSocket();
    ResetBridgeView();
}

void BridgeEnd::socketError(QAbstractSocket::SocketError error)
{
    if (m_closing || !m_socket)
        return;
    // The other end closing is an ordinary end of the link, not an error.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        socketClosed();
        return;
    }
    const QString description = m_socket->errorString();
    m_closing = true;
    closeSocket();
    m_closing = false;
    ResetBridgeView();
    report(description);
}

void BridgeEnd::ResetBridgeView()
{
    m_keepAlive = false;
    m_keepAliveTimer.stop();
    m_bridgeBuffer.clear();
    m_otherEnd = OtherEndHidden;
    m_otherHost.clear();
    resetOwn();
    emit viewChanged();
}

void BridgeEnd::setOtherEnd(OtherEnd state, const QString& host)
{
    m_otherEnd = state;
    m_otherHost = host;
    emit viewChanged();
}

void BridgeEnd::setOtherEnd(OtherEnd state)
{
    m_otherEnd = state;
    emit viewChanged();
}

void BridgeEnd::setSyncTagText(const QString& text)
{
    m_syncTagText = text;
    emit viewChanged();
}
