#pragma once

#include "HttpRequestHead.h"

#include <system/network/LinkListener.h>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <unordered_map>

class QTcpSocket;
class clsHistoryChangeData;
class clsIntermediateData;
class clsMainData;
class clsMainDataEventReceiver;
class clsNetwork;
class clsPrivateEventReceiver;

// What the web server reads and listens to; all borrowed, and each may be
// null: without the data model or the line every page is the offline notice,
// without the history objects the history page is empty.
struct WebServerSources {
    const clsMainData* mainData = nullptr;
    const clsNetwork* network = nullptr;
    const clsIntermediateData* intermediate = nullptr;
    const clsHistoryChangeData* history = nullptr;
    clsMainDataEventReceiver* dataEvent = nullptr;
    clsPrivateEventReceiver* privateEvent = nullptr;
};

// A connection's idle timer: restarted at each arrival, it calls back once
// the connection has been quiet too long. Tests bring one they fire.
class WebIdleTimer {
public:
    virtual ~WebIdleTimer() = default;
    virtual void restart() = 0;
};
using WebIdleTimerFactory = std::function<std::unique_ptr<WebIdleTimer>(std::function<void()> expired)>;

// The built-in web server: live pages of the hosting program's data model
// for any browser on the event's network, over HTTP/1.0, one answer a
// connection. It also keeps the commentary lines (finishes and intermediate
// passes) its commentary page shows. Invisible; the facade's switch makes
// and drops it.
class frmWebServer : public QObject {
    Q_OBJECT
public:
    static constexpr int IdleTimeoutMs = 10000;
    // The most entries the history and commentary pages show.
    static constexpr int LatestRows = 51;

    explicit frmWebServer(const WebServerSources& sources, QObject* parent = nullptr);
    ~frmWebServer() override;

    // Listens on every address; false, with nothing listening, when the
    // port cannot be opened. Port 0 takes any free one.
    bool Listen(quint16 port);
    quint16 ServerPort() const { return m_listener.port(); }
    // The steady time the listener rests on when the system has no room for
    // a browser's link; tests move it by hand.
    void setLineClock(LineClock* clock) { m_listener.setLineClock(clock); }

    // The whole page for a request path (already in small letters).
    QString MakePage(const QString& path) const;
    // The bytes sent for a page: status, headers, the page in code page 932
    // and a closing CR LF that Content-Length does not count.
    static QByteArray Response(const QString& page);

    // Oldest first, each "hh:nn," and a description.
    const QStringList& SpeakerLines() const { return m_speakerLines; }
    // Open connections, answered or not.
    int ConnectionCount() const { return int(m_connections.size()); }
    void setIdleTimerFactory(WebIdleTimerFactory factory) { m_idleTimerFactory = std::move(factory); }

private:
    struct Connection {
        HttpRequestHead head;
        std::unique_ptr<WebIdleTimer> idleTimer;
        bool answered = false;
    };
    void acceptConnection(QTcpSocket* socket);
    void readRequest(QTcpSocket* socket);
    void forget(QTcpSocket* socket);
    void drop(QTcpSocket* socket);
    void mDataEvent_MainDataStatusChange(const QString& item, const QString& value);
    void mDataEvent_NetworkConnect();
    void mPrivateEvent_PrivateEvent(const QString& key, const QString& value);
    bool connected() const;

    // Page pieces (frmWebServerPages.cpp).
    void appendClassList(QString& page) const;
    void appendStartList(QString& page, const QString& status) const;
    void appendResultList(QString& page, const QString& status) const;
    void appendIntermediate(QString& page, const QString& status) const;
    void appendNoReturn(QString& page) const;
    void appendLatest(QString& page, const QString& title, const QStringList& lines, int textField) const;
    void appendCounts(QString& page) const;

    WebServerSources m_sources;
    LinkListener m_listener;
    std::unordered_map<QTcpSocket*, std::unique_ptr<Connection>> m_connections;
    WebIdleTimerFactory m_idleTimerFactory;
    QStringList m_speakerLines;
};
