#include "frmWebServer.h"

#include <common/CbasGeneral.h>
#include <common/CclsSplit.h>
#include <common/Cp932.h>
#include <common/NumberText.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <platform/clock/ProgramClock.h>
#include <platform/memory/HeapReuse.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/network/clsNetwork.h>

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

const QString FinishItem = QStringLiteral("ゴール");
const QString IntermediateKey = QStringLiteral("INTERMEDIATE");

class QtIdleTimer : public WebIdleTimer {
public:
    explicit QtIdleTimer(std::function<void()> expired)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(frmWebServer::IdleTimeoutMs);
        QObject::connect(&m_timer, &QTimer::timeout, [expired = std::move(expired)] { expired(); });
    }
    void restart() override { m_timer.start(); }

private:
    QTimer m_timer;
};

QString clockText()
{
    return ProgramClock::now().toString(QStringLiteral("hh:mm"));
}

} // namespace

frmWebServer::frmWebServer(const WebServerSources& sources, QObject* parent)
    : QObject(parent)
    , m_sources(sources)
    , m_idleTimerFactory([](std::function<void()> expired) -> std::unique_ptr<WebIdleTimer> {
        return std::make_unique<QtIdleTimer>(std::move(expired));
    })
{
    HeapReuse::KeepLargeFreedBlocks();
    if (m_sources.dataEvent) {
        connect(m_sources.dataEvent, &clsMainDataEventReceiver::MainDataStatusChange, this,
                &frmWebServer::mDataEvent_MainDataStatusChange);
        connect(m_sources.dataEvent, &clsMainDataEventReceiver::NetworkConnect, this,
                &frmWebServer::mDataEvent_NetworkConnect);
    }
    if (m_sources.privateEvent)
        connect(m_sources.privateEvent, &clsPrivateEventReceiver::PrivateEvent, this,
                &frmWebServer::mPrivateEvent_PrivateEvent);
    connect(&m_listener, &LinkListener::linkTaken, this, &frmWebServer::acceptConnection);
}

frmWebServer::~frmWebServer()
{
    m_listener.close();
    while (!m_connections.empty())
        drop(m_connections.begin()->first);
}

bool frmWebServer::Listen(quint16 port)
{
    return m_listener.listen(QHostAddress::Any, port).ok();
}

bool frmWebServer::connected() const
{
    return m_sources.network && m_sources.network->Connected();
}

QByteArray frmWebServer::Response(const QString& page)
{
    const QByteArray body = Cp932::encode(page);
    // Named charset: a browser outside a Japanese locale would otherwise
    // guess another code page and show the Japanese texts garbled.
    QByteArray response = "HTTP/1.0 200 OK\r\n"
                          "MIME-Version: 1.0\r\n"
                          "Content-Type: text/html; charset=Shift_JIS\r\n"
                          "Content-Length: ";
    response += QByteArray::number(body.size());
    response += "\r\n\r\n";
    response += body;
    response += "\r\n";
    return response;
}

void frmWebServer::acceptConnection(QTcpSocket* socket)
{
    socket->setParent(this);
    auto connection = std::make_unique<Connection>();
    // Dropped from the event loop, not inside the timer's own signal:
    // dropping deletes the timer.
    connection->idleTimer = m_idleTimerFactory([this, guarded = QPointer<QTcpSocket>(socket)] {
        QMetaObject::invokeMethod(
            this, [this, guarded] {
                if (guarded)
                    drop(guarded);
            },
            Qt::QueuedConnection);
    });
    connection->idleTimer->restart();
    m_connections.emplace(socket, std::move(connection));
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    // Bytes may have come with the connection itself.
    if (socket->bytesAvailable() > 0)
        readRequest(socket);
}

void frmWebServer::readRequest(QTcpSocket* socket)
{
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    Connection& connection = *found->second;
    const QByteArray bytes = socket->readAll();
    if (connection.answered)
        return;
    connection.idleTimer->restart();
    switch (connection.head.append(bytes)) {
    case HttpRequestHead::State::Incomplete:
        return;
    case HttpRequestHead::State::TooLarge:
        drop(socket);
        return;
    case HttpRequestHead::State::Complete:
        break;
    }
    connection.answered = true;
    socket->write(Response(MakePage(connection.head.path())));
    // Closes once everything written has gone; the disconnect then forgets it.
    socket->disconnectFromHost();
}

void frmWebServer::forget(QTcpSocket* socket)
{
    if (m_connections.erase(socket) == 0)
        return;
    socket->disconnect(this);
    socket->deleteLater();
}

void frmWebServer::drop(QTcpSocket* socket)
{
    if (m_connections.erase(socket) == 0)
        return;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void frmWebServer::mDataEvent_MainDataStatusChange(const QString& item, const QString& value)
{
    if (!connected() || item != FinishItem || !m_sources.mainData)
        return;
    const clsMainData& mainData = *m_sources.mainData;
    const qint32 id = NumberText::leadingWholeNumber(value);
    if (!mainData.IsIDExist(id))
        return;
    const auto runner = mainData.RunnerData(id);
    QString line = clockText() + QStringLiteral(",【フィニッシュ】  ") +
                   basCommonData::FormatRunnerField(mainData, *runner, 2) + u' ' + runner->ClassName() +
                   QStringLiteral("   ") + runner->Namae() + QStringLiteral("   ") + runner->Shozoku() +
                   QStringLiteral("   ") + runner->Result();
    if (!runner->Disquarify())
        line += QStringLiteral("   現在") + basCommonData::FormatRunnerField(mainData, *runner, 12) +
                QStringLiteral("位");
    m_speakerLines.append(line);
}

void frmWebServer::mDataEvent_NetworkConnect()
{
    m_speakerLines.clear();
}

void frmWebServer::mPrivateEvent_PrivateEvent(const QString& key, const QString& value)
{
    if (key != IntermediateKey || !connected() || !m_sources.mainData || !m_sources.intermediate)
        return;
    const clsMainData& mainData = *m_sources.mainData;
    CclsSplit fields;
    fields.setExpression(QStringLiteral(","), value);
    const qint32 id = NumberText::leadingWholeNumber(fields.Value(0));
    const QString point = fields.Value(1);
    if (!mainData.IsIDExist(id))
        return;
    const auto runner = mainData.RunnerData(id);
    const CclsSort list = m_sources.intermediate->IntermediateItemList(runner->ClassIndex(), point);
    for (int i = 1; i <= list.Count(); ++i) {
        if (list.ObjectItem(i) != runner.get())
            continue;
        const TimeValue elapsed = TimeValue::fromDays(list.SortKey(i).toDouble());
        m_speakerLines.append(clockText() + QStringLiteral(",【中間: ") + point + QStringLiteral("】  ") +
                              basCommonData::FormatRunnerField(mainData, *runner, 2) + u' ' +
                              runner->ClassName() + QStringLiteral("  ") + runner->Namae() +
                              QStringLiteral("   ") + runner->Shozoku() + QStringLiteral("  ") +
                              CbasGeneral::FormatTime(elapsed, QStringLiteral("h:nn:ss")) +
                              QStringLiteral("  現在") + QString::number(list.LineObject(i).RankOrder) +
                              QStringLiteral("位"));
        return;
    }
}
