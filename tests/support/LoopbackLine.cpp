#include "LoopbackLine.h"

#include <system/network/frmNetworkClient.h>
#include <system/network/frmNetworkServer.h>

namespace {

QString listText(const std::optional<QStringList>& list)
{
    return list ? list->join(u';') : QStringLiteral("<none>");
}

} // namespace

LineRecorder::LineRecorder(clsVezuvuNetworkSystem& system, const QString& hostName)
    : m_receiver(std::make_shared<clsNetworkEventReceiver>())
{
    system.AddReceiver(m_receiver, hostName);
    auto* r = m_receiver.get();
    connect(r, &clsNetworkEventReceiver::NetworkConnect, this,
            [this](const QString& host) { events << QStringLiteral("NetworkConnect:") + host; });
    connect(r, &clsNetworkEventReceiver::NetworkDisconnect, this,
            [this] { events << QStringLiteral("NetworkDisconnect"); });
    connect(r, &clsNetworkEventReceiver::NetworkConstructionChange, this,
            [this] { events << QStringLiteral("NetworkConstructionChange"); });
    connect(r, &clsNetworkEventReceiver::StatusChange, this, [this](const QString& item, const QString& value) {
        events << QStringLiteral("StatusChange:%1=%2").arg(item, value);
    });
    connect(r, &clsNetworkEventReceiver::MessageArrival, this,
            [this](const QString& value) { events << QStringLiteral("MessageArrival:") + value; });
    connect(r, &clsNetworkEventReceiver::ChangeDataArrival, this,
            [this](const std::optional<QStringList>& value, qint32 index) {
                events << QStringLiteral("ChangeDataArrival:%1:%2").arg(index).arg(listText(value));
            });
    connect(r, &clsNetworkEventReceiver::OptionDataArrival, this, [this](const QString& key, const QStringList& value) {
        events << QStringLiteral("OptionDataArrival:%1=%2").arg(key, value.join(u';'));
    });
    connect(r, &clsNetworkEventReceiver::StartListArrival, this, [this](const std::optional<QStringList>& value) {
        events << QStringLiteral("StartListArrival:") + listText(value);
    });
    connect(r, &clsNetworkEventReceiver::ClassListArrival, this, [this](const std::optional<QStringList>& value) {
        events << QStringLiteral("ClassListArrival:") + listText(value);
    });
    connect(r, &clsNetworkEventReceiver::OpenDataArrival, this, [this](const std::optional<QStringList>& value) {
        events << QStringLiteral("OpenDataArrival:") + listText(value);
    });
    connect(r, &clsNetworkEventReceiver::EmitDataArrival, this, [this](const std::optional<QStringList>& value) {
        events << QStringLiteral("EmitDataArrival:") + listText(value);
    });
    connect(r, &clsNetworkEventReceiver::SpareCardDataArrival, this, [this](const std::optional<QStringList>& value) {
        events << QStringLiteral("SpareCardDataArrival:") + listText(value);
    });
    connect(r, &clsNetworkEventReceiver::RequestArrival, this, [this](qint32 index, const QString& body) {
        events << QStringLiteral("RequestArrival:%1:%2").arg(index).arg(body);
    });
    connect(r, &clsNetworkEventReceiver::ExtraDataArrival, this,
            [this](qint32 index, const QString& key, const QString& value) {
                events << QStringLiteral("ExtraDataArrival:%1:%2=%3").arg(index).arg(key, value);
            });
    connect(r, &clsNetworkEventReceiver::NetworkCommandSent, this, [this](qint32 index, const QString& text) {
        sent << QStringLiteral("%1:%2").arg(index).arg(text);
    });
    connect(r, &clsNetworkEventReceiver::NetworkCommandReceived, this,
            [this](qint32 index, const QString& command, const QString& body) {
                received << QStringLiteral("%1:%2:%3").arg(index).arg(command, body);
            });
}

QStringList LineRecorder::matching(const QString& prefix) const
{
    QStringList found;
    for (const QString& event : events)
        if (event.startsWith(prefix))
            found << event;
    return found;
}

LoopbackServer::LoopbackServer(qint32 mask, const QString& password)
    : m_password(password)
{
    system.setProgramName(QStringLiteral("ServerCore"));
    system.setMainDataType(mask);
    system.setPort(0);
    const auto raiseCounted = [this](const QString& kind, const QString& text) {
        ++counted[kind];
        if (m_openKinds.contains(kind)) {
            collected << text;
        } else {
            m_openKinds.insert(kind);
            errors << text;
        }
    };
    system.ErrorSystemObject({[this](const QString& text) { errors << text; }, {},
                              [this](const QString& text) { collected << text; }, raiseCounted, {}, {}, {},
                              [this, raiseCounted](const QString& kind, const QString& text) {
                                  fileKinds.insert(kind);
                                  raiseCounted(kind, text);
                              }});
    system.NetworkMode(VEZUVU_SERVER_MODE);
    m_server = static_cast<frmNetworkServer*>(system.NetworkObject());
    m_server->setLineClock(&LineTest::clock());
    m_server->setQuestion([](const QString&, const QString&) { return false; });
    m_server->setReadingChoice([](const EventFolder::ListQuestion&) { return std::nullopt; });
}

LoopbackServer::~LoopbackServer()
{
    // The recorder and the error list go before the system object does.
    m_server->DisConnect();
    system.ErrorSystemObject({});
}

bool LoopbackServer::start()
{
    m_server->Connect(folder.path() + (m_password.isEmpty() ? QString() : u',' + m_password));
    return m_server->Connected();
}

quint16 LoopbackServer::port() const
{
    return m_server->serverPort();
}

LoopbackClient::LoopbackClient(quint16 port, qint32 mask, const QString& programName, const QString& programType)
{
    system.setProgramName(programName);
    system.setProgramType(programType);
    system.setMainDataType(mask);
    system.setPort(port);
    system.ErrorSystemObject({[this](const QString& text) { errors << text; }, {}, {}, {}, {}});
    system.NetworkMode(VEZUVU_CLIENT_MODE);
    m_client = static_cast<frmNetworkClient*>(system.NetworkObject());
    m_client->setLineClock(&LineTest::clock());
}

LoopbackClient::~LoopbackClient()
{
    system.ErrorSystemObject({});
}

bool LoopbackClient::join(const QString& password)
{
    m_client->Connect(QStringLiteral("127.0.0.1") + (password.isEmpty() ? QString() : u',' + password));
    return LineTest::waitUntil([this] { return m_client->Connected() || !errors.isEmpty(); })
           && m_client->Connected();
}
