#pragma once

#include "EventLoopWait.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>

// A browser reduced to bytes: it sends what the test gives it, in as many
// writes as the test likes, and keeps every byte the server answers until
// the server closes the connection. Written apart from the server's own
// parser so that tests see exactly what travels.
class RawHttpClient {
public:
    RawHttpClient()
    {
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_received += m_socket.readAll(); });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, [this] { m_closed = true; });
    }

    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return waitUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; });
    }
    // Writes and waits until the bytes have left.
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        waitUntil([this] { return m_socket.bytesToWrite() == 0; });
    }
    bool waitForClose(int timeoutMs = 5000)
    {
        return waitUntil([this] { return m_closed || m_socket.state() == QAbstractSocket::UnconnectedState; },
                         timeoutMs);
    }
    bool closed() const { return m_closed || m_socket.state() == QAbstractSocket::UnconnectedState; }
    void close() { m_socket.disconnectFromHost(); }
    const QByteArray& received() const { return m_received; }

    // One request in one write; the whole answer once the server closed.
    static QByteArray get(quint16 port, const QByteArray& request)
    {
        RawHttpClient client;
        if (!client.connectTo(port))
            return QByteArray();
        client.send(request);
        client.waitForClose();
        return client.received();
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
    bool m_closed = false;
};
