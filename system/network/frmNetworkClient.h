#pragma once

#include "AskingLine.h"
#include "LineClock.h"
#include "MainLineMessage.h"
#include "RequestBook.h"
#include "clsNetwork.h"
#include "frmGetData.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>

class QTcpSocket;
class clsVezuvuNetworkSystem;

// The client end of the main line: connects to the server, carries out the
// client's side of the handshake, keeps a copy of the server's client table,
// turns every message from the server into events of the network system
// object, keeps the connection alive, follows the server's ReConnect and
// reports lost connections. It is never shown.
class frmNetworkClient : public QObject, public clsNetwork, public AskingLine {
    Q_OBJECT
public:
    static constexpr int KeepAliveMs = 60000;

    explicit frmNetworkClient(clsVezuvuNetworkSystem& system, QObject* parent = nullptr);
    ~frmNetworkClient() override;

    // clsNetwork
    void ReConnect(const QString& hostValue) override;
    bool IsNetworkServer() const override { return false; }
    qint32 ClientCount() const override;
    QString ClientName(qint32 clientIndex) const override;
    QString ClientProgram(qint32 clientIndex) const override;
    qint32 ClientDataType(qint32 clientIndex) const override;
    QString ClientProgramType(qint32 clientIndex) const override;
    QString ClientIP(qint32 clientIndex) const override;
    qint32 WinSockCount() const override { return m_tableCount; }
    bool Connected() const override { return m_connected; }
    void SendData(qint32 targetValue, const QString& expression) override;
    qint32 MyClientIndex() const override { return m_myClientIndex; }
    void DisConnect() override;
    void Connect(const QString& hostValue) override;
    QString RequestData(qint32 clientIndex, const QString& requestCommand) override;
    void AskData(qint32 clientIndex, const QString& requestCommand, const Answered& answered) override;
    void TakeArrived() override;

    // Handles one message: from the server (-1), or relayed from the station
    // whose index is given.
    void DispatchCommand(qint32 clientIndex, const QString& command, const QString& body);
    // Empties the buffer and the client table and forgets the requests of
    // the connection that ended.
    void ResetClientTable();
    bool TakeAnswer(const QString& key, QString& answer);

    // What the keep-alive timer runs every minute; tests call it directly.
    void KeepAlive();
    // The steady time of request waits.
    void setLineClock(LineClock* clock);

signals:
    // A request starts waiting in this window.
    void requestWaiting(frmGetData* window);

private:
    struct Entry {
        QString name;
        QString address;
        QString programName;
        qint32 dataType = 0;
        QString programType;
    };

    bool startConnection();
    // The server let this link go before the join: the program says why
    // and connects again by itself after afterMs, its windows still
    // waiting for the event.
    void tryAgain(const QString& why, qint64 afterMs);
    void retryNow();
    void closeOwnSocket();
    void socketConnected();
    void readSocket();
    void dispatchPending(quint64 connection);
    void socketClosed();
    void socketError(QAbstractSocket::SocketError error);
    void handleNetworkTable(const QString& body);
    const Entry* entryOf(qint32 clientIndex) const;

    clsVezuvuNetworkSystem& m_system;
    QPointer<LineClock> m_clock;
    QTcpSocket* m_socket = nullptr;
    QString m_host;
    QString m_password;
    bool m_connected = false;
    bool m_closing = false;
    // The server told this link that its login waits for its address's
    // turn: a close before the join is the wait cut off, tried again.
    bool m_loginWaits = false;
    qint32 m_myClientIndex = 0;
    MainLine::ReceiveBuffer m_buffer;
    QList<MainLine::Message> m_pending; // taken from the buffer, not yet handled
    bool m_dispatchQueued = false;
    quint64 m_connection = 0; // tells what is left of an old connection
    std::array<Entry, MainLine::SlotTableSize + 1> m_table;
    qint32 m_tableCount = 0;
    RequestBook m_requests;
    QTimer m_networkTimer;
    // The next try after a full table, on the line's clock.
    LineClock::Timer m_retry{[this] { retryNow(); }};
    // A try again is owed: DisConnect or a new connection gives it up.
    bool m_retryWanted = false;
};
