#pragma once

#include <system/network/MainLineMessage.h>
#include <system/subline/clsSubLineEventReceiver.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

// Loopback peers that speak the sub-line's bytes directly, so each end is
// tested against the wire rather than against the other end.
namespace SubLineTest {

// Runs the event loop until the condition holds; false when it never did.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Lets pending socket traffic arrive; for checking that something did not.
inline void settle(int rounds = 20)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A port that nothing listens on right now.
inline quint16 freeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The UTF-16LE bytes of a text, with no terminator added.
inline QByteArray wire(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

inline QString text(const MainLine::Message& message)
{
    return message.command + u':' + message.body;
}

// A connection speaking raw bytes, collecting every message it receives.
class Connection : public QObject {
public:
    explicit Connection(QTcpSocket* socket, QObject* parent = nullptr)
        : QObject(parent)
        , m_socket(socket)
    {
        m_socket->setParent(this);
        QObject::connect(m_socket, &QTcpSocket::readyRead, this, [this] {
            const QByteArray bytes = m_socket->readAll();
            rawBytes += bytes;
            m_buffer.append(bytes);
            for (const MainLine::Message& message : m_buffer.takeBatch()) {
                received << text(message);
                if (onMessage)
                    onMessage(message);
            }
        });
        QObject::connect(m_socket, &QTcpSocket::disconnected, this, [this] { closed = true; });
    }

    void send(const QString& raw) { m_socket->write(wire(raw)); }
    void sendBytes(const QByteArray& bytes) { m_socket->write(bytes); }
    bool waitForCount(int count, int timeoutMs = 5000)
    {
        return waitUntil([&] { return received.size() >= count; }, timeoutMs);
    }
    bool waitForClose(int timeoutMs = 5000)
    {
        return waitUntil([&] { return closed; }, timeoutMs);
    }
    QTcpSocket* socket() const { return m_socket; }

    QStringList received;
    QByteArray rawBytes;
    bool closed = false;
    std::function<void(const MainLine::Message&)> onMessage;

private:
    QTcpSocket* m_socket;
    MainLine::ReceiveBuffer m_buffer;
};

// A controller made of raw bytes, for testing the server.
class RawClient : public Connection {
public:
    RawClient()
        : Connection(new QTcpSocket)
    {
    }
    bool connectTo(quint16 port)
    {
        socket()->connectToHost(QHostAddress::LocalHost, port);
        return waitUntil([&] { return socket()->state() == QAbstractSocket::ConnectedState; });
    }
    // Greets and logs in; true when the server answered "Login:".
    bool login(const QString& host, const QString& loginValue)
    {
        const int before = int(received.size());
        send(QStringLiteral("Connect:%1|Login:%2|").arg(host, loginValue));
        return waitForCount(before + 1) && received.last() == u"Login:";
    }
};

// A display screen made of raw bytes, for testing the client.
class RawServer : public QObject {
public:
    RawServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connections.push_back(std::make_unique<Connection>(socket));
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    bool waitForConnection(int count = 1)
    {
        return waitUntil([&] { return int(connections.size()) >= count; });
    }
    Connection& last() { return *connections.back(); }

    std::vector<std::unique_ptr<Connection>> connections;

private:
    QTcpServer m_server;
};

// Every event of a receiver as a line of text, in the order raised.
class EventLog {
public:
    explicit EventLog(clsSubLineEventReceiver& receiver, bool withStatus = false)
    {
        QObject::connect(&receiver, &clsSubLineEventReceiver::NetworkConnect, [this] { lines << "NetworkConnect"; });
        QObject::connect(&receiver, &clsSubLineEventReceiver::NetworkDisconnect,
                         [this] { lines << "NetworkDisconnect"; });
        QObject::connect(&receiver, &clsSubLineEventReceiver::NetworkCannotConnect,
                         [this] { lines << "NetworkCannotConnect"; });
        QObject::connect(&receiver, &clsSubLineEventReceiver::NetworkConstructionChange,
                         [this] { lines << "NetworkConstructionChange"; });
        QObject::connect(&receiver, &clsSubLineEventReceiver::RequestArrival,
                         [this](qint32 index, const QString& command) {
                             lines << QStringLiteral("RequestArrival(%1,%2)").arg(index).arg(command);
                         });
        QObject::connect(&receiver, &clsSubLineEventReceiver::DataArrival,
                         [this](qint32 index, const QString& key, const QString& value) {
                             lines << QStringLiteral("DataArrival(%1,%2,%3)").arg(index).arg(key, value);
                         });
        if (withStatus)
            QObject::connect(&receiver, &clsSubLineEventReceiver::StatusChange,
                             [this](const QString& item, const QString& value) {
                                 lines << QStringLiteral("StatusChange(%1,%2)").arg(item, value);
                             });
    }
    bool waitFor(const QString& line, int timeoutMs = 5000)
    {
        return waitUntil([&] { return lines.contains(line); }, timeoutMs);
    }

    QStringList lines;
};

} // namespace SubLineTest
