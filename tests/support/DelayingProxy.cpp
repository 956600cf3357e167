#include "DelayingProxy.h"

#include <system/network/LineSocket.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

DelayingProxy::DelayingProxy(quint16 serverPort, const QString& fromAddress, qint64 delayMs, LineClock& clock,
                             int lossPercent, quint32 seed)
    : m_serverPort(serverPort)
    , m_from(fromAddress)
    , m_delayMs(delayMs)
    , m_clock(clock)
    , m_lossPercent(lossPercent)
    , m_random(seed)
    , m_listener(new QTcpServer(this))
{
    m_listener->listen(QHostAddress::LocalHost, 0);
    connect(m_listener, &QTcpServer::newConnection, this, &DelayingProxy::accept);
    connect(&m_clock, &LineClock::advanced, this, &DelayingProxy::pump);
}

DelayingProxy::~DelayingProxy()
{
    for (const auto& pipe : m_pipes) {
        for (QTcpSocket* socket : {pipe->station.data(), pipe->server.data()}) {
            if (socket) {
                socket->disconnect(this);
                socket->abort();
            }
        }
    }
}

quint16 DelayingProxy::port() const
{
    return m_listener->serverPort();
}

void DelayingProxy::accept()
{
    while (QTcpSocket* station = m_listener->nextPendingConnection()) {
        auto pipe = std::make_unique<Pipe>();
        Pipe* p = pipe.get();
        p->station = station;
        station->setParent(this);
        // The delay is the test clock's alone: a piece goes on at once when
        // due, never held back until the system's delayed acknowledgement.
        MainLine::setLowDelay(station);
        auto* server = new QTcpSocket(this);
        MainLine::setLowDelayOnConnect(server);
        p->server = server;
        server->bind(QHostAddress(m_from));
        server->connectToHost(QHostAddress::LocalHost, m_serverPort);
        ++m_opened;
        connect(station, &QTcpSocket::readyRead, this, [this, p] { take(*p, p->station, p->toServer); });
        connect(server, &QTcpSocket::readyRead, this, [this, p] { take(*p, p->server, p->toStation); });
        connect(server, &QTcpSocket::connected, this, &DelayingProxy::pump);
        connect(station, &QTcpSocket::disconnected, this, [this, p] {
            p->toServer.closed = true;
            pump();
        });
        connect(server, &QTcpSocket::disconnected, this, [this, p] {
            p->toStation.closed = true;
            pump();
        });
        m_pipes.push_back(std::move(pipe));
    }
}

void DelayingProxy::take(Pipe&, QTcpSocket* from, Direction& direction)
{
    if (!from)
        return;
    const QByteArray bytes = from->readAll();
    if (bytes.isEmpty())
        return;
    qint64 due = m_clock.msecs() + m_delayMs;
    if (m_lossPercent > 0 && int(m_random.bounded(100)) < m_lossPercent)
        due += RetransmitMs;
    // A stream keeps its order: nothing overtakes a piece sent again.
    due = std::max(due, direction.lastDue);
    direction.lastDue = due;
    direction.pieces.push_back(Piece{due, bytes});
    pump();
}

void DelayingProxy::deliver(Direction& direction, QTcpSocket* to)
{
    if (!to || to->state() != QAbstractSocket::ConnectedState)
        return;
    const qint64 now = m_clock.msecs();
    while (!direction.pieces.empty() && direction.pieces.front().due <= now) {
        to->write(direction.pieces.front().bytes);
        direction.pieces.pop_front();
    }
    if (direction.closed && direction.pieces.empty())
        to->disconnectFromHost();
}

void DelayingProxy::pump()
{
    for (const auto& pipe : m_pipes) {
        deliver(pipe->toServer, pipe->server);
        deliver(pipe->toStation, pipe->station);
    }
}
