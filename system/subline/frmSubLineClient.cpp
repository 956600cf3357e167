/*
 * Runs a controller's connection to its server, with its state in m_loggedIn, m_closing and
 * m_generation. Connect opens the socket, socketConnected sends greeting and login, and the
 * server's reply, read by socketReadyRead and sorted by dispatch, decides whether the line counts
 * as connected. The paths that end a connection clear m_loggedIn first, then drop the buffer, and
 * raise their events last, so that a handler finds the old connection fully put away.
 */
#include "frmSubLineClient.h"

#include "clsVezuvuSubLineSystem.h"

#include <system/network/LineSocket.h>

#include <QSysInfo>

namespace {

const QString Receiving = QStringLiteral("データ受信");
const QString SendFailed = QStringLiteral("データ送信中にエラーが発生しました");

} // namespace

frmSubLineClient::frmSubLineClient(clsVezuvuSubLineSystem& system, QObject* parent)
    : QObject(parent)
    , m_system(system)
{
    setObjectName(QStringLiteral("クライアント"));
    MainLine::setLowDelayOnConnect(&sckClient);
    connect(&sckClient, &QTcpSocket::connected, this, &frmSubLineClient::socketConnected);
    connect(&sckClient, &QTcpSocket::readyRead, this, &frmSubLineClient::socketReadyRead);
    connect(&sckClient, &QTcpSocket::disconnected, this, &frmSubLineClient::socketDisconnected);
    connect(&sckClient, &QTcpSocket::errorOccurred, this, &frmSubLineClient::socketError);
    timNetwork.setInterval(SubLine::KeepAliveIntervalMs);
    connect(&timNetwork, &QTimer::timeout, this, &frmSubLineClient::timNetworkTimer);
    timNetwork.start();
    ClearBuffer();
}

frmSubLineClient::~frmSubLineClient()
{
    // The socket is a member: its last signals must not reach a window that
    // is being taken apart.
    timNetwork.stop();
    sckClient.disconnect(this);
    sckClient.abort();
}

// The limit follows m_loggedIn, so a caller that ends a login must clear that flag before coming
// here; otherwise the next connection would start with the session limit.
void frmSubLineClient::ClearBuffer()
{
    m_buffer.clear();
    m_buffer.setLimit(m_loggedIn ? MainLine::ReceiveBuffer::SessionLimit : MainLine::ReceiveBuffer::LoginLimit);
}

void frmSubLineClient::closeOwnSocket()
{
    // abort can raise disconnected before it returns; m_closing makes the handlers ignore it, and
    // the caller reports the end with its own events.
    m_closing = true;
    // What was written just before still goes out where it can.
    if (sckClient.state() == QAbstractSocket::ConnectedState)
        sckClient.flush();
    sckClient.abort();
    ++m_generation;
    ClearBuffer();
    m_closing = false;
}

void frmSubLineClient::Connect(const QString& HostValue, const QString& ProgramID, bool UniqueProgram)
{
    const MainLine::ConnectionValue value = MainLine::parseClientConnection(HostValue);
    m_system.setConnectionValue(value.host, value.password);
    m_programId = ProgramID;
    m_unique = UniqueProgram;

    // A new connection ends the one that stood: the host hears of it, and
    // nothing is sent on the old login while the new one is being made.
    const bool wasLoggedIn = m_loggedIn;
    m_loggedIn = false;
    closeOwnSocket();
    // An attempt that had not logged in yet is given up without an event.
    if (wasLoggedIn)
        m_system.RaiseNetworkDisconnect();

    const qint32 port = m_system.Port();
    if (!SubLine::isUsablePort(port) || value.host.isEmpty()) {
        m_system.RaiseNetworkCannotConnect();
        m_system.RaiseNetworkDisconnect();
        return;
    }
    sckClient.connectToHost(value.host, quint16(port));
}

void frmSubLineClient::Disconnect()
{
    if (!m_loggedIn)
        return;
    m_loggedIn = false;
    closeOwnSocket();
    m_system.RaiseNetworkDisconnect();
}

// The greeting goes first because the server names the slot from it: with the login first, a
// server host hearing NetworkConstructionChange would find a slot without a name. m_loggedIn stays
// false until the login is answered.
void frmSubLineClient::socketConnected()
{
    // A failure here shows as the socket's close or error that follows.
    SendData(SubLine::ServerIndex, SubLine::connectMessage(QSysInfo::machineHostName()));
    SendData(SubLine::ServerIndex, SubLine::loginMessage(m_system.password(), m_programId, m_unique));
}

Status frmSubLineClient::SendData(qint32 index, const QString& text)
{
    const QByteArray bytes = MainLine::encodeFrame(MainLine::clientOutgoingText(index, text));
    // The socket's state is tested and not m_loggedIn, because greeting and login go out before
    // the login is accepted. Success means the socket took the bytes, not that they arrived.
    if (sckClient.state() != QAbstractSocket::ConnectedState)
        return Status::failure(SendFailed);
    if (sckClient.write(bytes) != bytes.size())
        return Status::failure(SendFailed);
    return Status::success();
}

Result<QString> frmSubLineClient::RequestData(qint32 index, const QString& command)
{
    return m_requests.RequestData(index, command, m_system.environment(),
                                  [this, index](const QString& text) { return SendData(index, text); });
}

void frmSubLineClient::socketReadyRead()
{
    // A handler of the events raised below may call Connect or Disconnect, which changes
    // m_generation. If the second of three messages in a batch leads to a Disconnect, the number
    // goes from 4 to 5, say, and the third is not dispatched.
    const quint64 generation = m_generation;
    m_system.RaiseStatusChange(Receiving, QStringLiteral("0"));
    if (generation != m_generation)
        return;
    if (!m_buffer.append(sckClient.readAll())) {
        qCWarning(lcSubLine) << "sub-line server" << m_system.host() << "sent more than" << m_buffer.limit()
                             << "bytes without ending a message; connection dropped";
        connectionLost();
        return;
    }
    m_system.RaiseStatusChange(Receiving, QString::number(m_buffer.size()));
    if (generation != m_generation || !m_buffer.hasBatch())
        return;
    const QList<MainLine::Message> batch = m_buffer.takeBatch();
    for (const MainLine::Message& message : batch) {
        if (generation != m_generation)
            return;
        dispatch(SubLine::ServerIndex, message.command, message.body, false);
    }
}

void frmSubLineClient::DispatchMessage(qint32 index, const QString& key, const QString& value)
{
    dispatch(index, key, value, false);
}

void frmSubLineClient::dispatch(qint32 index, const QString& key, const QString& value, bool relayed)
{
    using namespace SubLine;
    // Only the server may answer a login or wrap a relay: another controller
    // must not log this one in, throw it out, or speak under a third's number.
    if (relayed && (key == Key::WrongPassword || key == Key::Forbidden || key == Key::Login || key == Key::SendData)) {
        qCInfo(lcSubLine) << "sub-line: relayed" << key << "from slot" << index << "dropped";
        return;
    }
    if (key == Key::WrongPassword || key == Key::Forbidden) {
        // The server leaves the link open after Forbidden, so this end closes it. Closing also
        // stops the batch the refusal came in.
        m_loggedIn = false;
        closeOwnSocket();
        m_system.RaiseNetworkCannotConnect();
        m_system.RaiseNetworkDisconnect();
    } else if (key == Key::Login) {
        m_loggedIn = true;
        // Only the limit changes here; ClearBuffer would also throw away the start of a message
        // that came right behind the login reply.
        m_buffer.setLimit(MainLine::ReceiveBuffer::SessionLimit);
        m_system.RaiseNetworkConnect();
    } else if (key == Key::SendData) {
        // The body carries the sender's number in front: a message from slot 3 is dispatched again
        // with index 3, and an answer sent to 3 goes back through the relay. A SendData inside a
        // relay is dropped, so unpacking goes one level deep at most.
        const MainLine::IndexedBody body = MainLine::splitIndexedBody(value);
        if (!body.hasSeparator)
            return;
        if (const auto inner = SubLine::splitMessage(body.rest))
            dispatch(body.index, inner->command, inner->body, true);
    } else if (key == Key::RequestData) {
        m_system.RaiseRequestArrival(index, value);
    } else if (key == Key::RequestAnswer) {
        m_requests.AnswerArrived(value);
    } else {
        m_system.RaiseDataArrival(index, key, value);
    }
}

void frmSubLineClient::socketDisconnected()
{
    if (m_closing)
        return;
    m_loggedIn = false;
    ++m_generation;
    ClearBuffer();
    m_system.RaiseNetworkDisconnect();
}

void frmSubLineClient::socketError(QAbstractSocket::SocketError error)
{
    // A close by the server is reported as an error first; the close itself
    // follows and is handled as such.
    if (error == QAbstractSocket::RemoteHostClosedError || m_closing)
        return;
    connectionLost();
}

void frmSubLineClient::connectionLost()
{
    // Kept aside because the flag is cleared before closeOwnSocket yet decides the events: a
    // refused connect gives NetworkCannotConnect and then NetworkDisconnect, a break after login
    // NetworkDisconnect alone.
    const bool wasLoggedIn = m_loggedIn;
    m_loggedIn = false;
    closeOwnSocket();
    if (!wasLoggedIn)
        m_system.RaiseNetworkCannotConnect();
    m_system.RaiseNetworkDisconnect();
}

void frmSubLineClient::timNetworkTimer()
{
    // The server names a slot by its first greeting, so repeats rename nothing. The result is
    // ignored because the socket's own signals report a broken connection.
    if (m_loggedIn)
        SendData(SubLine::ServerIndex, SubLine::connectMessage(QSysInfo::machineHostName()));
}
