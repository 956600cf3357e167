/*
 * Answers HTTP requests on a loopback port from a table of points kept in memory. Bytes gather per
 * socket until the blank line that ends the headers; the request line is then recorded and gets
 * either the next scripted reply or one worked out from its path and query. A reply goes out at
 * once, waits for releaseHeld(), or is not sent. Each connection carries one reply and is then
 * closed.
 */
#include "FakeRelayWebService.h"

#include <common/Cp932.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

// Requests of the relay programs are a line and a few headers.
constexpr qsizetype HeaderLimit = 64 * 1024;

QHash<QString, QString> queryValues(const QByteArray& query)
{
    QHash<QString, QString> values;
    // Split before decoding, so an escaped & or = stays inside its value. Keys are not decoded, a
    // plus sign stays a plus, and a repeated key keeps its last value.
    for (const QByteArray& pair : query.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype equals = pair.indexOf('=');
        const QByteArray key = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        values.insert(QString::fromLatin1(key), Cp932::decode(QByteArray::fromPercentEncoding(value)));
    }
    return values;
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

FakeRelayWebService::FakeRelayWebService(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeRelayWebService::accept);
}

FakeRelayWebService::~FakeRelayWebService() = default;

bool FakeRelayWebService::listen()
{
    // Port 0 lets the system pick a free port, so port() and address() are of use only after this
    // succeeds.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 FakeRelayWebService::port() const
{
    return m_server->serverPort();
}

QString FakeRelayWebService::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

QByteArray FakeRelayWebService::target(int index) const
{
    const QList<QByteArray> parts = m_requestLines.value(index).split(' ');
    return parts.value(1);
}

void FakeRelayWebService::accept()
{
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_received.remove(socket);
            socket->deleteLater();
        });
    }
}

void FakeRelayWebService::read(QTcpSocket* socket)
{
    QByteArray& bytes = m_received[socket];
    bytes += socket->readAll();
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0) {
        // abort() can emit disconnected at once, which removes the entry that bytes refers to;
        // bytes must not be touched after it.
        if (bytes.size() > HeaderLimit)
            socket->abort();
        return;
    }
    const QByteArray requestLine = bytes.left(bytes.indexOf("\r\n"));
    bytes.clear();
    m_requestLines.append(requestLine);

    Reply reply;
    // A scripted reply bypasses answer(), so the request leaves the points unchanged.
    if (!m_script.isEmpty()) {
        reply = m_script.takeFirst();
    } else {
        const QList<QByteArray> parts = requestLine.split(' ');
        if (parts.size() != 3 || parts[0] != "GET")
            reply = Reply{QString(), 400};
        else
            reply = Reply{answer(parts[1])};
    }
    // Emitted after the line is recorded and before any reply is sent, so a slot can already read
    // it through target().
    emit requestArrived(requestLine);
    if (reply.when == When::Now)
        send(socket, reply);
    else if (reply.when == When::Held)
        m_held.append({socket, reply});
}

QString FakeRelayWebService::answer(const QByteArray& target)
{
    const qsizetype question = target.indexOf('?');
    const QByteArray path = question < 0 ? target : target.left(question);
    const QHash<QString, QString> values = queryValues(question < 0 ? QByteArray() : target.mid(question + 1));
    if (values.value(QStringLiteral("PASS")) != pass)
        return QStringLiteral("NG");
    const QString pointName = values.value(QStringLiteral("POINT"));
    if (path == "/ondrel/server.jsp") {
        // Checked before operator[] below creates the entry; m_order keeps the points in order of
        // first contact.
        if (!m_points.contains(pointName))
            m_order.append(pointName);
        Point& point = m_points[pointName];
        point.battery = values.value(QStringLiteral("BATTERY"));
        point.command = values.value(QStringLiteral("COMMAND"));
        if (point.command == QLatin1String("Add")) {
            const int count = values.value(QStringLiteral("COUNT")).toInt();
            // COUNT says how many items to keep before the new ones: with 3 held, COUNT=2 and
            // TAG=x,y leave 4. A COUNT above the number held changes nothing, and the returned
            // size tells the sender so.
            if (count >= 0 && count <= point.items.size()) {
                point.items = point.items.mid(0, count);
                point.items += values.value(QStringLiteral("TAG")).split(u',', Qt::SkipEmptyParts);
            }
        }
        return QString::number(point.items.size());
    }
    if (path == "/ondrel/client.jsp") {
        if (pointName.isEmpty())
            return m_order.join(u',');
        const Point point = m_points.value(pointName);
        // With 5 items held, COUNT=3 returns 3, the battery, the command and the last two items.
        const int count = qMax(0, values.value(QStringLiteral("COUNT")).toInt());
        QStringList fields{QString::number(count), point.battery, point.command};
        fields += point.items.mid(count);
        return fields.join(u',');
    }
    return QStringLiteral("NG");
}

void FakeRelayWebService::send(QTcpSocket* socket, const Reply& reply)
{
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;
    const QByteArray body = Cp932::encode(reply.body);
    socket->write("HTTP/1.1 " + QByteArray::number(reply.httpStatus) + ' ' + reason(reply.httpStatus) +
                  "\r\nContent-Type: text/plain; charset=Shift_JIS\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // Closes only after the pending bytes are written.
    socket->disconnectFromHost();
}

void FakeRelayWebService::releaseHeld()
{
    // Emptied first, so a reply held during the loop waits for the next release.
    const auto held = std::exchange(m_held, {});
    for (const auto& [socket, reply] : held)
        send(socket, reply);
}
