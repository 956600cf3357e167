/*
 * Plays the screen's side of the line on a loopback server. accept() gives each socket its own
 * Connection, read() turns that socket's bytes into whole messages, and handle() checks the login,
 * then records commands and answers through send(). The lists of commands, logins and greetings
 * are shared by all connections, and the two wait methods watch them grow; password and the list
 * texts must be set before a controller needs them.
 */
#include "FakeScreen.h"

#include "EventLoopWait.h"

#include <QTcpSocket>

FakeScreen::FakeScreen(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeScreen::accept);
}

FakeScreen::~FakeScreen()
{
    // Cutting the signals first keeps abort() from calling back into an object being destroyed.
    // The sockets are its children and go later, in ~QObject.
    for (const auto& connection : m_connections) {
        connection->socket->disconnect(this);
        connection->socket->abort();
    }
}

bool FakeScreen::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

int FakeScreen::loggedInCount() const
{
    int count = 0;
    for (const auto& connection : m_connections)
        if (connection->loggedIn && connection->socket->state() == QAbstractSocket::ConnectedState)
            ++count;
    return count;
}

void FakeScreen::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_connections.push_back(std::make_unique<Connection>());
        // The lambda below keeps this pointer; it stays good as the vector grows, since each
        // Connection is allocated on its own.
        Connection* connection = m_connections.back().get();
        connection->socket = socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, connection] { read(*connection); });
    }
}

void FakeScreen::read(Connection& connection)
{
    connection.bytes.append(connection.socket->readAll());
    // Rounds down to whole code units: of 5 bytes 4 are decoded, and the odd one waits for the
    // next read.
    const qsizetype whole = connection.bytes.size() & ~qsizetype(1);
    for (; connection.decoded < whole; connection.decoded += 2) {
        const auto low = uchar(connection.bytes[connection.decoded]);
        const auto high = uchar(connection.bytes[connection.decoded + 1]);
        const QChar c(char16_t(low | (high << 8)));
        if (c == u'|') {
            const QString message = connection.tail;
            connection.tail.clear();
            handle(connection, message);
        } else {
            connection.tail += c;
        }
    }
}

void FakeScreen::handle(Connection& connection, const QString& message)
{
    const qsizetype colon = message.indexOf(u':');
    const QString key = colon < 0 ? message : message.left(colon);
    const QString value = colon < 0 ? QString() : message.mid(colon + 1);
    if (!connection.loggedIn) {
        if (key == u"Connect") {
            m_greetings << value;
        } else if (key == u"Login") {
            m_logins << value;
            const QString given = value.section(u',', 0, 0);
            connection.loggedIn = given == password;
            send(connection, connection.loggedIn ? QStringLiteral("Login:") : QStringLiteral("WrongPassword:"));
        }
        // Before a right login other messages are dropped unrecorded; after a wrong one the
        // connection may try again.
        return;
    }
    if (key == u"Connect")
        return; // the keep-alive
    m_commands << message;
    if (key == u"RequestContentsList")
        send(connection, QStringLiteral("ContentsList:") + contentsList);
    else if (key == u"RequestHtmlList")
        send(connection, QStringLiteral("HtmlList:") + htmlList);
}

void FakeScreen::send(Connection& connection, const QString& message)
{
    const QString text = message + u'|';
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    connection.socket->write(bytes);
    connection.socket->flush();
}

bool FakeScreen::waitForCommands(qsizetype count)
{
    return waitUntil([&] { return m_commands.size() >= count; });
}

bool FakeScreen::waitForLogins(qsizetype count)
{
    return waitUntil([&] { return m_logins.size() >= count; });
}

void FakeScreen::closeAll()
{
    // The entries stay in m_connections, so connectionCount() still counts them, while
    // loggedInCount() goes by the socket's state.
    for (const auto& connection : m_connections)
        connection->socket->disconnectFromHost();
}
