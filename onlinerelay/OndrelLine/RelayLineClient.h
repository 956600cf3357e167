#pragma once

#include <system/network/MainLineMessage.h>

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

// The client's end of the relay line, shared by every program that takes
// reads from a relay server: it connects, says "Connect:" as soon as the
// connection stands, hands on every whole message received and, while its
// owner keeps the link, sends "Link:" every 20 seconds. What the messages
// mean is the owner's business.
class RelayLineClient : public QObject {
    Q_OBJECT
public:
    // What a server may send in one message: the day's reads in one InitData
    // are a few hundred kilobytes at most.
    static constexpr qsizetype ReceiveLimit = qsizetype(16) * 1024 * 1024;

    explicit RelayLineClient(QObject* parent = nullptr);
    ~RelayLineClient() override;

    // Starts connecting; Connected or Failed follows.
    void connectToHost(const QString& hostName, quint16 port);
    // Closes the line without raising ClosedByPeer or Failed; the unread
    // tail is dropped.
    void close();
    bool isOpen() const;
    // Drops the received bytes that do not yet end a message.
    void clearReceived() { m_buffer.clear(); }

    // Sends one message; a trailing "|" of its own is not doubled. False
    // when the line is not open.
    bool send(const QString& message);

    // While on, each tick of the keep-alive timer sends "Link:".
    void setKeepAlive(bool on) { m_keepAlive = on; }
    bool keepAlive() const { return m_keepAlive; }
    // One tick of the 20-second timer; tests call it instead of waiting.
    void keepAliveTick();

signals:
    // The connection stands and "Connect:" went out.
    void Connected();
    // One whole message, in the order received.
    void MessageArrived(const QString& key, const QString& value);
    // Every message of one arrival was handed on.
    void BatchHandled();
    // The server closed the line.
    void ClosedByPeer();
    // The connection could not be made or broke.
    void Failed(const QString& reason);

private:
    void readAll();
    void onDisconnected();
    void onError(QAbstractSocket::SocketError error);
    void drop();

    QTcpSocket* m_socket = nullptr;
    MainLine::ReceiveBuffer m_buffer{ReceiveLimit};
    QTimer m_keepAliveTimer;
    bool m_keepAlive = false;
    // On while this end closes the socket itself, so its own close is not
    // taken for the server's.
    bool m_closing = false;
};
