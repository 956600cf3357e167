#pragma once

#include "RouterSlots.h"

#include <system/network/ChangeRefusal.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsFileData.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

class LineClock;

// The router between the event's server and a group of stations: one
// ordinary client of the upstream server, whose initial data it keeps, and
// the server of the main line for its local stations, which it serves from
// that copy. Every change goes up under the router's own client number and
// reaches the stations only as the upstream server's echo. It holds no
// window; frmRouter shows what it reports.
class NetworkRouter : public QObject {
    Q_OBJECT
public:
    // What the router claims upstream: every bit from main data upward.
    static constexpr qint32 RouterDataType = -4096;
    static constexpr int KeepAliveMs = 60000;
    static constexpr int SilenceCheckMs = SlotTable::SilenceCheckMs;

    explicit NetworkRouter(QObject* parent = nullptr);
    ~NetworkRouter() override;

    // Starts the upstream connection with a host, optionally "," and the
    // password; nothing while connected or while a connection is made.
    void Connect(const QString& hostValue);
    // Closes the upstream link, every local link and the listener; nothing
    // unless connected.
    void DisConnect();
    // From the end of the upstream initial data until the link is closed or
    // lost.
    bool Connected() const { return m_connected; }
    // True from the start of a connection until it is connected or has
    // failed.
    bool isLinking() const { return !m_connected && m_upstream; }

    // The main-line port: upstream it is connected to, locally listened on.
    int MainPort() const { return m_mainPort; }
    void setMainPort(int port) { m_mainPort = port; }
    // Where the stations are listened for when it is not the main-line port
    // (tests run the upstream server on the same machine); -1 gives back
    // the main-line port, 0 any free port.
    void setListenPort(int port) { m_listenPort = port; }
    // The port the stations reach the router on; 0 while not listening.
    quint16 listenPort() const;

    qint32 UpstreamIndex() const { return m_upstreamIndex; }
    QString UpstreamHost() const { return m_upstreamHost; }
    const clsFileData& InitDataCache() const { return *m_initDataCache; }
    RouterSlots& localSlots() { return m_slots; }
    const RouterSlots& localSlots() const { return m_slots; }
    qint32 SlotCount() const { return m_slots.SlotCount(); }
    // The local slot a request key is routed to, 0 when none.
    qint32 requestRoute(const QString& key) const;

    // Acts on one message from the upstream server.
    void DispatchUpstream(const QString& command, const QString& body);
    // Acts on one message from a local station.
    void DispatchDownstream(qint32 slot, const QString& command, const QString& body);
    // Frames the text and sends it to the upstream server.
    void SendUpstream(const QString& text);
    // One slot, or every matching slot for a data-type mask above 100.
    void SendDownstream(qint32 target, const QString& text) { m_slots.SendDownstream(target, text); }
    // Empties one local slot; its locks on the upstream server are released.
    void DropLocalClient(qint32 slot) { m_slots.DropLocalClient(slot); }

    // What the timers run; tests call them after stepping the clock.
    void KeepAlive();
    void CheckSilence() { m_slots.CheckSilence(); }
    // The steady time local silence is measured with.
    void setLineClock(LineClock* clock) { m_slots.setLineClock(clock); }

signals:
    // A line for the router's log, without its time.
    void logLine(const QString& text);
    // The upstream handshake has finished.
    void showConnected();
    // Everything is closed; the operator may connect again.
    void showDisconnected();

private:
    // Which local station asked an open request, and what it asked.
    struct Route {
        qint32 slot = 0;
        quint64 connection = 0;
        QString command;
        bool answered = false;
    };

    void ResetUpstream();
    bool startUpstream();
    void closeUpstreamSocket();
    // Closes the upstream link, the local links and the listener, and goes
    // back to idle.
    void closeEverything();
    void upstreamConnected();
    void readUpstream();
    void upstreamClosed();
    void upstreamFailed();
    void StartListener();

    void upstreamInitDataSize(const QString& body);
    void upstreamInitDataFinish();
    void upstreamAnswer(const QString& body);
    void upstreamChangeData(const QString& body);
    void upstreamOperationLog(const QString& body);
    void upstreamChangeRefused(const QString& body);

    void localClientType(qint32 slot, const QString& body);
    void localRequest(qint32 slot, const QString& body);
    void localChangeData(qint32 slot, const QString& body);
    void localOperationLog(qint32 slot, const QString& body);
    void localSendData(qint32 slot, const QString& body);
    void localLockMessage(qint32 slot, const QString& command, const QString& body);
    void answerLocally(qint32 slot, const QString& key, const QString& answer);
    void slotDropped(qint32 slot, quint64 connection, const QSet<qint32>& handles);
    QString networkTable(qint32 joiningSlot) const;
    QString slotEntry(qint32 slot) const;

    bool m_connected = false;
    qint32 m_upstreamIndex = 0;
    QString m_upstreamHost;
    QString m_upstreamPassword;
    int m_mainPort = MainLine::DefaultPort;
    int m_listenPort = -1;
    std::unique_ptr<clsFileData> m_initDataCache;
    QHash<QString, Route> m_requestRoutes;
    // The stations whose changes went up and are not answered yet.
    ChangeRefusal::ChangeSenders m_changeSenders;
    QPointer<QTcpSocket> m_upstream;
    MainLine::ReceiveBuffer m_upstreamBuffer;
    quint64 m_upstreamConnection = 0; // tells a message of an old link from the present one
    bool m_starting = false;
    bool m_startFailed = false;
    RouterSlots m_slots;
    QTimer m_timClient;
    QTimer m_timServer;
};
