#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <tests/support/EventLoopWait.h>

// A relay server in raw bytes for the client's tests, written apart from the
// line codec: it takes one connection on a loopback port of its own choice,
// keeps what the client sends and sends exactly the bytes it is given.
class RelayLineTestServer {
public:
    RelayLineTestServer() { m_server.listen(QHostAddress::LocalHost, 0); }

    quint16 port() const { return m_server.serverPort(); }

    // The UTF-16LE bytes of the text, as the line carries them.
    static QByteArray utf16le(const QString& text)
    {
        QByteArray bytes;
        for (const QChar c : text) {
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        return bytes;
    }

    bool waitForClient()
    {
        if (!waitUntil([this] { return m_server.hasPendingConnections(); }))
            return false;
        m_client = m_server.nextPendingConnection();
        QObject::connect(m_client, &QTcpSocket::readyRead, [this] { m_received += m_client->readAll(); });
        return true;
    }

    void sendBytes(const QByteArray& bytes)
    {
        m_client->write(bytes);
        m_client->flush();
    }
    void send(const QString& text) { sendBytes(utf16le(text)); }
    void closeClient() { m_client->disconnectFromHost(); }

    // What the client sent, decoded from UTF-16LE.
    QString received() const
    {
        QString text;
        for (qsizetype i = 0; i + 1 < m_received.size(); i += 2)
            text.append(QChar(char16_t(uchar(m_received[i]) | (uchar(m_received[i + 1]) << 8))));
        return text;
    }
    bool waitForReceived(const QString& text)
    {
        return waitUntil([this, text] { return received().contains(text); });
    }

private:
    QTcpServer m_server;
    QTcpSocket* m_client = nullptr;
    QByteArray m_received;
};
