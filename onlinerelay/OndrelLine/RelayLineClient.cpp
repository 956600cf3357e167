#include "RelayLineClient.h"

#include "RelayLine.h"

#include <QPointer>

RelayLineClient::RelayLineClient(QObject* parent) : QObject(parent)
{
    m_keepAliveTimer.setInterval(RelayLine::KeepAliveMs);
    connect(&m_keepAliveTimer, &QTimer::timeout, this, &RelayLineClient::keepAliveTick);
    m_keepAliveTimer.start();
}

RelayLineClient::~RelayLineClient()
{
    m_closing = true;
    delete m_socket;
}

void RelayLineClient::connectToHost(const QString& hostName, quint16 port)
{
    close();
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        send(RelayLine::Key::Connect + u':');
        emit Connected();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &RelayLineClient::readAll);
    connect(m_socket, &QTcpSocket::disconnected, this, &RelayLineClient::onDisconnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &RelayLineClient::onError);
    m_socket->connectToHost(hostName, port);
}

void RelayLineClient::close()
{
    if (!m_socket)
        return;
    drop();
}

void RelayLineClient::drop()
{
    m_closing = true;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    m_buffer.clear();
    m_closing = false;
}

bool RelayLineClient::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

bool RelayLineClient::send(const QString& message)
{
    if (!isOpen())
        return false;
    return m_socket->write(MainLine::encodeFrame(message)) >= 0;
}

void RelayLineClient::keepAliveTick()
{
    if (m_keepAlive)
        send(RelayLine::Key::Link + u':');
}

void RelayLineClient::readAll()
{
    if (!m_socket)
        return;
    if (!m_buffer.append(m_socket->readAll())) {
        // A server that never ends its message would have the client hold
        // memory without bound.
        drop();
        emit Failed(QStringLiteral("受信データが大きすぎます"));
        return;
    }
    if (!m_buffer.hasBatch())
        return;
    // A handler may close the line or delete this end; the rest of the
    // batch then goes nowhere.
    const QPointer<RelayLineClient> alive(this);
    const QTcpSocket* socket = m_socket;
    for (const MainLine::Message& message : m_buffer.takeBatch()) {
        emit MessageArrived(message.command, message.body);
        if (!alive || m_socket != socket)
            return;
    }
    emit BatchHandled();
}

void RelayLineClient::onDisconnected()
{
    if (m_closing || !m_socket)
        return;
    drop();
    emit ClosedByPeer();
}

void RelayLineClient::onError(QAbstractSocket::SocketError error)
{
    if (m_closing || !m_socket)
        return;
    // The server's close comes as its own event.
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    const QString reason = m_socket->errorString();
    drop();
    emit Failed(reason);
}
