#include "basCommonClient.h"

#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/MainLineMessage.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QWidget>

namespace {

ClientRegistration row(const char* name, qint32 mask, const char* programType = "", const char* stockType = "")
{
    return {QString::fromUtf8(name), mask, QString::fromUtf8(programType), QString::fromUtf8(stockType)};
}

} // namespace

basCommonClient::basCommonClient(clsVezuvuNetworkSystem::NetworkEndFactory networkEnd)
    : m_networkEnd(std::move(networkEnd))
{
}

basCommonClient::~basCommonClient()
{
    // The receivers leave their sources before the sources go.
    if (m_privateEventReceiver)
        m_privateEventReceiver->Release();
    if (m_dataEventReceiver)
        m_dataEventReceiver->Release();
    if (m_networkEventReceiver)
        m_networkEventReceiver->Release();
    m_clientSystem.reset();
}

const QList<QPair<QString, ClientRegistration>>& basCommonClient::RegistrationTable()
{
    static const QList<QPair<QString, ClientRegistration>> table{
        {QStringLiteral("VezuvuBroadcast"), row("Broadcast", VEZUVU_MAINDATA)},
        {QStringLiteral("VezuvuRelayMonitor"), row("RelayMonitor", VEZUVU_MAINDATA)},
        {QStringLiteral("VezuvuEcardReader"), row("EcardReader", VEZUVU_MAINDATA | VEZUVU_OPENDATA)},
        {QStringLiteral("VezuvuRelayConfig"), row("RelayConfig", VEZUVU_MAINDATA)},
        {QStringLiteral("VezuvuResultBoard"), row("ResultBoard", VEZUVU_MAINDATA)},
        {QStringLiteral("VezuvuScoreMonitor"), row("ScoreMonitor", VEZUVU_MAINDATA)},
        {QStringLiteral("VezuvuScreen"), row("Screen", VEZUVU_MAINDATA, "<SCREEN>")},
        {QStringLiteral("VezuvuIntermediate"), row("Intermediate", VEZUVU_MAINDATA)},
        {QStringLiteral("VezuvuCategory"), row("Category", VEZUVU_MAINDATA)},
        {QStringLiteral("VezuvuRod2Azo"), row("Rod2Azo", VEZUVU_MAINDATA)},
        {QStringLiteral("VezuvuBridgeClientSide"), row("BridgeClientSide", VEZUVU_MAINDATA)},
        {QStringLiteral("VezuvuBridgeServerSide"), row("BridgeServerSide", VEZUVU_MAINDATA)},
        {QStringLiteral("VezuvuBackupAgent"),
         row("BackupAgent", VEZUVU_MAINDATA | VEZUVU_OPENDATA | VEZUVU_NETWORKDATA)},
        {QStringLiteral("VezuvuEmit"), row("Emit250", VEZUVU_MAINDATA)},
        {QStringLiteral("VezuvuHistory"), row("History", VEZUVU_MAINDATA | VEZUVU_NETWORKDATA, "<HISTORY>", "<ALL>")},
    };
    return table;
}

std::optional<ClientRegistration> basCommonClient::Registration(const QString& deliverable)
{
    for (const auto& [name, registration] : RegistrationTable())
        if (name == deliverable)
            return registration;
    return std::nullopt;
}

QString basCommonClient::ConnectionValue(const QStringList& arguments)
{
    return arguments.join(u' ');
}

QString basCommonClient::ExecutableName()
{
    return basCommonGeneral::ExecutableName();
}

Status basCommonClient::InitClientSystem(const ClientRegistration& registration)
{
    return InitClientSystem(registration.ProgramName, registration.MainDataType, registration.ProgramType,
                            registration.StockDataType);
}

bool basCommonClient::StartClientProgram(const QString& deliverable, const QString& caption,
                                         const std::function<void(const QString& text)>& refuse)
{
    const Status started = InitClientSystem(*Registration(deliverable));
    if (started)
        return true;
    if (refuse) {
        refuse(started.error());
    } else {
        QMessageBox box(QMessageBox::Critical, caption, started.error(), QMessageBox::Ok);
        box.exec();
    }
    return false;
}

Status basCommonClient::InitClientSystem(const QString& programName, qint32 mainDataType, const QString& programType,
                                         const QString& stockDataType)
{
    if (m_clientSystem)
        return Status::failure(QStringLiteral("クライアントシステムは既に初期化されています。"));
    m_clientSystem = m_networkEnd ? std::make_unique<clsVezuvuClientSystem>(m_networkEnd)
                                  : std::make_unique<clsVezuvuClientSystem>();
    m_clientSystem->setProgramName(programName);
    m_clientSystem->setMainDataType(mainDataType);
    m_clientSystem->setProgramType(programType);
    m_clientSystem->setStockDataType(stockDataType);
    m_clientSystem->setMainFormObject(m_mainForm.data());

    m_networkObject = m_clientSystem->NetworkObject();
    m_mainDataObject = m_clientSystem->MainDataObject();
    m_openDataObject = m_clientSystem->OpenDataObject();
    m_eventSystem = m_clientSystem->EventSystemObject();
    m_errorSystem = m_clientSystem->ErrorSystemObject();
    m_networkSystem = m_clientSystem->NetworkSystemObject();
    m_dataSystem = m_clientSystem->DataSystemObject();
    m_configSystem = m_clientSystem->ConfigSystemObject();
    if (!m_networkObject || !m_mainDataObject || !m_openDataObject || !m_eventSystem || !m_errorSystem
        || !m_networkSystem || !m_dataSystem || !m_configSystem)
        return Status::failure(QStringLiteral("クライアントシステムを作成できません。"));

    const QString hostName = ExecutableName();
    m_networkEventReceiver = m_networkSystem->NewReceiver(hostName);
    m_dataEventReceiver = m_dataSystem->NewReceiver(hostName);
    m_privateEventReceiver = m_eventSystem->NewReceiver(hostName);
    return Status::success();
}
