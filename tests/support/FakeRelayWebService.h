#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// The relay web service in a test: a small HTTP server on loopback, written
// on QTcpServer so that a test sees each raw request line and decides when
// (and whether) an answer comes.
//
// Pages, as the relay programs use them (bodies in code page 932):
// - "/ondrel/server.jsp?POINT=&BATTERY=&COMMAND=&PASS=[&COUNT=&TAG=]", the
//   upload page: with the right PASS, "Add" keeps the point's first COUNT
//   items and appends the TAG items after them (a COUNT above what is kept
//   takes nothing); "Add" and "Link" answer the number of items kept for
//   the point. A wrong PASS answers "NG".
// - "/ondrel/client.jsp?POINT=&COUNT=&PASS=", the poll page: with an empty
//   POINT, the points that uploaded, joined by ","; else COUNT, the point's
//   last BATTERY, its last COMMAND, then its items after the first COUNT,
//   all joined by ",".
// Query values are read percent-decoded as code page 932 bytes.
//
// A test may script the answers instead: each scripted reply answers the
// next request (of either page) in turn, and the pages' own answers resume
// when the script is used up. A scripted reply is sent at once, held until
// releaseHeld(), or never sent (the connection stays open until the service
// goes).
class FakeRelayWebService : public QObject {
    Q_OBJECT
public:
    enum class When { Now, Held, Never };
    struct Reply {
        QString body;
        int httpStatus = 200;
        When when = When::Now;
    };

    explicit FakeRelayWebService(QObject* parent = nullptr);
    ~FakeRelayWebService() override;

    // Listens on a free loopback port.
    bool listen();
    quint16 port() const;
    // "http://127.0.0.1:port", the value of the service address setting.
    QString address() const;

    void script(const Reply& reply) { m_script.append(reply); }
    void scriptBody(const QString& body) { script(Reply{body}); }
    // Sends the held replies.
    void releaseHeld();

    // Every request line as it arrived ("GET /ondrel/... HTTP/1.1").
    const QList<QByteArray>& requestLines() const { return m_requestLines; }
    // The path and query of the request line: "/ondrel/server.jsp?...".
    QByteArray target(int index) const;
    // The items the upload page keeps for a point.
    QStringList items(const QString& point) const { return m_points.value(point).items; }
    // Keeps these items for a point as if uploaded, damaged rows too (an
    // item the poll page then sends as it stands).
    void keepItems(const QString& point, const QStringList& items, const QString& battery = QStringLiteral("85"),
                   const QString& command = QStringLiteral("Add"))
    {
        if (!m_points.contains(point))
            m_order.append(point);
        m_points.insert(point, Point{items, battery, command});
    }

    QString pass = QStringLiteral("vintok");

signals:
    void requestArrived(const QByteArray& requestLine);

private:
    struct Point {
        QStringList items;
        QString battery;
        QString command;
    };
    void accept();
    void read(QTcpSocket* socket);
    QString answer(const QByteArray& target);
    static void send(QTcpSocket* socket, const Reply& reply);

    QTcpServer* m_server = nullptr;
    QList<QByteArray> m_requestLines;
    QList<Reply> m_script;
    QList<QPair<QPointer<QTcpSocket>, Reply>> m_held;
    QHash<QTcpSocket*, QByteArray> m_received;
    QHash<QString, Point> m_points;
    QStringList m_order;
};
