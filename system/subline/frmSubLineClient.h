#pragma once

#include "SubLineMessage.h"
#include "SubLineRequests.h"
#include "clsSubLineNetWork.h"

#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

class clsVezuvuSubLineSystem;

// A controller's end of the sub-line: connects to one display screen, logs
// in, keeps the connection alive, hands every complete message on at once
// while holding back an unfinished tail, and unpacks messages relayed from
// other controllers. Invisible.
class frmSubLineClient : public QObject, public clsSubLineNetWork {
    Q_OBJECT
public:
    explicit frmSubLineClient(clsVezuvuSubLineSystem& system, QObject* parent = nullptr);
    ~frmSubLineClient() override;

    // "host[,password]"; the outcome arrives as an event.
    void Connect(const QString& HostValue, const QString& ProgramID, bool UniqueProgram);
    // Ends a logged-in connection; one still waiting for its login stays.
    void Disconnect();
    // -1 and 0: the server; any other number: that slot, through the relay.
    Status SendData(qint32 index, const QString& text) override;
    Result<QString> RequestData(qint32 index, const QString& command) override;
    bool Connected() const override { return m_loggedIn; }

    void DispatchMessage(qint32 index, const QString& key, const QString& value);
    void ClearBuffer();
    QString TakeAnswer(const QString& key, bool* found = nullptr) { return m_requests.TakeAnswer(key, found); }
    // The keep-alive that timNetwork sends every 20 seconds.
    void timNetworkTimer();

    // For tests.
    int keepAliveInterval() const { return timNetwork.interval(); }
    QAbstractSocket::SocketState socketState() const { return sckClient.state(); }

private:
    void socketConnected();
    void socketReadyRead();
    void socketDisconnected();
    void socketError(QAbstractSocket::SocketError error);
    void dispatch(qint32 index, const QString& key, const QString& value, bool relayed);
    // Closes the socket without taking the close for one by the server.
    void closeOwnSocket();
    // A connection that failed or broke: NetworkCannotConnect first when it
    // never got logged in, then NetworkDisconnect.
    void connectionLost();

    clsVezuvuSubLineSystem& m_system;
    QTcpSocket sckClient;
    QTimer timNetwork;
    bool m_loggedIn = false;
    bool m_closing = false;
    MainLine::ReceiveBuffer m_buffer{MainLine::ReceiveBuffer::LoginLimit};
    QString m_programId;
    bool m_unique = false;
    // Counts the connections made, so that a batch stops when a handler
    // ends the connection it came on.
    quint64 m_generation = 0;
    SubLineRequests m_requests;
};
