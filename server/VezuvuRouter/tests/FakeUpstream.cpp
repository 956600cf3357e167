/*
 * Plays the server's end of the upstream link for the router tests. A new connection becomes
 * m_link and resets the decoding state; its bytes collect in m_received and are cut into
 * m_messages, which find and waitForMessage search. serveHandshake drives the server's half of the
 * joining exchange, sending each part only once the router has asked for it.
 */
#include "FakeUpstream.h"

#include <tests/support/LoopbackLine.h>

#include <QHostAddress>
#include <QTcpServer>

FakeUpstream::FakeUpstream()
    : m_server(new QTcpServer(this))
{
    // Port 0 lets the system pick a free port, so port() has a usable value only from here on.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &FakeUpstream::take);
}

FakeUpstream::~FakeUpstream()
{
    if (m_link)
        m_link->abort();
}

quint16 FakeUpstream::port() const
{
    return m_server->serverPort();
}

void FakeUpstream::take()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_link) {
            // One router at a time; a new link replaces the last.
            m_link->abort();
            m_link->deleteLater();
        }
        m_link = socket;
        // Left-over bytes or half a message from the old link would garble the first message of
        // the new one. m_messages is kept, so positions a test noted earlier stay valid.
        m_received.clear();
        m_decoded = 0;
        m_tail.clear();
        connect(socket, &QTcpSocket::readyRead, this, &FakeUpstream::readAll);
    }
}

bool FakeUpstream::waitForLink()
{
    return LineTest::waitUntil([this] { return linked(); });
}

bool FakeUpstream::linked() const
{
    return m_link && m_link->state() == QAbstractSocket::ConnectedState;
}

QByteArray FakeUpstream::encode(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        // Low byte first: U+3042 goes out as 42 30.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

void FakeUpstream::send(const QString& message)
{
    sendBytes(encode(message + u'|'));
}

void FakeUpstream::sendBytes(const QByteArray& bytes)
{
    if (!m_link)
        return;
    m_link->write(bytes);
    m_link->flush();
}

void FakeUpstream::closeLink()
{
    if (m_link)
        m_link->disconnectFromHost();
}

void FakeUpstream::stopListening()
{
    // Only the listener closes; a link already taken stays up.
    m_server->close();
}

void FakeUpstream::readAll()
{
    m_received.append(m_link->readAll());
    // An odd last byte is half a code unit and waits for the next read: with 5 bytes in, whole is
    // 4.
    const qsizetype whole = m_received.size() & ~qsizetype(1);
    for (; m_decoded < whole; m_decoded += 2) {
        const QChar c(char16_t(uchar(m_received[m_decoded]) | (uchar(m_received[m_decoded + 1]) << 8)));
        if (c == u'|') {
            m_messages << m_tail;
            m_tail.clear();
        } else {
            m_tail += c;
        }
    }
}

qsizetype FakeUpstream::find(const QString& prefix, qsizetype from) const
{
    for (qsizetype i = from; i < m_messages.size(); ++i)
        if (m_messages[i].startsWith(prefix))
            return i;
    return -1;
}

bool FakeUpstream::waitForMessage(const QString& prefix, qsizetype from)
{
    return LineTest::waitUntil([&] { return find(prefix, from) >= 0; });
}

bool FakeUpstream::serveHandshake(qint32 machineNum, const UpstreamFiles& files)
{
    if (!waitForMessage(QStringLiteral("RequestInitDataSize:")))
        return false;
    // The size counts bytes, two for each UTF-16 unit: the default journal "r1;r2" has 5 and is
    // announced as 10.
    send(QStringLiteral("InitDataSize:%1").arg(files.journal.size() * 2));
    if (!waitForMessage(QStringLiteral("ClientType:")))
        return false;
    send(QStringLiteral("MachineNum:%1").arg(machineNum));
    send(QStringLiteral("Network:-1,Server,10.0.0.1,ServerCore,36864;"));
    send(QStringLiteral("ClassData:") + files.classData);
    send(QStringLiteral("ControlData:") + files.controlData);
    send(QStringLiteral("StartList:") + files.startList);
    send(QStringLiteral("SpareData:") + files.spareData);
    send(QStringLiteral("OptionData:") + files.optionData);
    send(QStringLiteral("OpenData:") + files.openData);
    send(QStringLiteral("ChangeData:0;") + files.journal + u';');
    send(QStringLiteral("InitDataFinish:"));
    return waitForMessage(QStringLiteral("ConnectingProcessFinished:"));
}
