#pragma once

#include "BridgeLine.h"

#include <system/network/MainLineMessage.h>

#include <common/Result.h>

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

// What both bridge ends share: the link to the middle bridge (connect,
// prove the shared secret, announce, keep alive, frame and read), the state
// of the main line to the end's own server, and the view state that the
// end's window shows. BridgeServerSide and BridgeClientSide act on what the
// other end says.
class BridgeEnd : public QObject {
    Q_OBJECT
public:
    enum Role { ServerSideRole, ClientSideRole };
    // How the other end shows: not on the line, on the line but the ends
    // not yet in step (olive), in step (green).
    enum OtherEnd { OtherEndHidden, OtherEndCatchingUp, OtherEndInStep };

    // The texts the ends show the operator.
    static const QString ConnectFailedText;
    static const QString SendFailedText;
    static const QString RefusedText;
    static const QString NotConnectedText;

    ~BridgeEnd() override;

    Role role() const { return m_role; }
    // The announcement word of this end.
    QString announcement() const;
    // The middle bridge's port for this end (1115 or 1116 unless set).
    quint16 bridgePort() const { return m_bridgePort; }
    void setBridgePort(quint16 port) { m_bridgePort = port; }
    // This computer's name as the end announces it.
    QString hostName() const { return m_hostName; }
    void setHostName(const QString& name) { m_hostName = name; }
    // Asked each time a proof is made: the shared secret of the settings,
    // else the event password of the present main-line connection.
    void setSecretSource(std::function<QString()> source) { m_secretSource = std::move(source); }

    // Main line ----------------------------------------------------------

    // The end's own server connected (its initial data are in); serverName
    // is what the status bar shows.
    virtual void NetworkConnect(const QString& serverName);
    // The main line dropped: the bridge link ends too.
    virtual void NetworkDisconnect();
    bool mainLineUp() const { return m_mainLineUp; }
    QString statusText() const { return m_statusText; }

    // Bridge link --------------------------------------------------------

    // Starts linking to the middle bridge on the host; a failure that shows
    // at once is returned ("サーバに接続できません").
    Status ConnectBridge(const QString& host);
    // Ends the bridge link.
    void Disconnect();
    // Frames and sends one message; false (and the operator told) when it
    // could not be sent.
    bool SendBridgeData(const QString& text);
    // What the keep-alive timer runs; tests call it directly.
    void KeepAliveTick();
    bool linkUp() const { return m_keepAlive; }
    bool linking() const { return m_socket != nullptr && !m_keepAlive; }

    // Acts on one bridge-line message from the middle bridge.
    void DispatchBridgeCommand(const QString& command, const QString& body);

    // View ---------------------------------------------------------------

    OtherEnd otherEnd() const { return m_otherEnd; }
    QString otherHost() const { return m_otherHost; }
    // The number the window shows right-aligned; empty while the main line
    // is down.
    QString syncTagText() const { return m_syncTagText; }

signals:
    // Anything the window shows changed.
    void viewChanged();
    // A message for the operator (the programs show it in a message box).
    void problem(const QString& text);

protected:
    BridgeEnd(Role role, QObject* parent);

    // The role's own messages; the shared ones are handled before.
    virtual void dispatchOwn(const QString& command, const QString& body) = 0;
    // The role's part of returning to a link that is down.
    virtual void resetOwn() = 0;
    // Returns the window to the state of a bridge link that is down.
    void ResetBridgeView();
    void setOtherEnd(OtherEnd state, const QString& host);
    void setOtherEnd(OtherEnd state);
    void setSyncTagText(const QString& text);
    void report(const QString& text) { emit problem(text); }

private:
    void closeSocket();
    void socketConnected();
    void socketReadable();
    void socketClosed();
    void socketError(QAbstractSocket::SocketError error);
    void answerChallenge(const QString& nonce);

    Role m_role;
    quint16 m_bridgePort = 0;
    QString m_hostName;
    std::function<QString()> m_secretSource;
    bool m_mainLineUp = false;
    QString m_statusText;

    QPointer<QTcpSocket> m_socket;
    MainLine::ReceiveBuffer m_bridgeBuffer; // BridgeBuffer
    bool m_keepAlive = false;               // KeepAlive
    bool m_closing = false;                 // Closing
    QTimer m_keepAliveTimer;                // timBridge

    OtherEnd m_otherEnd = OtherEndHidden;
    QString m_otherHost;
    QString m_syncTagText;
};
