#include "basRelayMonitor.h"

#include "frmRelayFile.h"
#include "frmRelayMonitor.h"
#include "frmRelayPrint.h"

#include <devices/functionstart/basCommonFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <relay/relaystart/CloseWatcher.h>
#include <relay/relaystart/basCommonRelay.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>

namespace {

const QString Deliverable = QStringLiteral("VezuvuRelayMonitor");

} // namespace

basRelayMonitor::basRelayMonitor(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_instance(Deliverable, m_options.lockFolder)
{
}

basRelayMonitor::~basRelayMonitor()
{
    m_mainForm.reset();
    m_intermediate.reset();
    m_relay.reset();
    m_function.reset();
    m_client.reset();
}

bool basRelayMonitor::Main(const QStringList& arguments)
{
    // 1. A second copy ends at once, without a word.
    if (!m_instance.takeLock())
        return false;

    // 2. and 3.
    m_client = std::make_unique<basCommonClient>(m_options.networkEnd);
    m_mainForm = std::make_unique<frmRelayMonitor>();
    m_client->setMainForm(m_mainForm.get());
    if (!m_client->StartClientProgram(Deliverable, QStringLiteral("リレーモニター"), m_options.refuse))
        return false;

    // 4.
    m_function = std::make_unique<basCommonFunction>(basCommonFunction::ClientHost(m_mainForm.get(), *m_client));
    m_function->InitStandardFunction();

    // 5.
    m_relay = std::make_unique<basCommonRelay>();
    m_relay->InitRelaySystem(*m_client, m_mainForm.get());

    // 6. The relay intermediate model and the speaker collector join here
    // with their windows.
    m_intermediate = std::make_unique<clsIntermediateData>(*m_client->DataEventReceiver(),
                                                           *m_client->NetworkEventReceiver(),
                                                           *m_client->MainDataObject(), m_client->NetworkObject(),
                                                           m_client->EventSystem());

    // 7.
    RelayMonitorObjects objects;
    objects.mainData = m_client->MainDataObject();
    objects.dataEvents = m_client->DataEventReceiver();
    objects.privateEvents = m_client->PrivateEventReceiver();
    objects.relayData = m_relay->RelayDataObject();
    {
        RelayResultContext results;
        results.mainData = objects.mainData;
        results.relayData = objects.relayData;
        results.config = m_client->ConfigSystem();
        results.network = m_client->NetworkObject();
        results.errors = m_client->ErrorSystem();
        // Without a class every class stays ticked.
        objects.fileWindow = [results](QWidget* owner, const QString& className) -> QWidget* {
            auto* made = new frmRelayFile(results, owner);
            if (!className.isEmpty())
                made->setClassName(className);
            return made;
        };
        objects.printWindow = [results](QWidget* owner, const QString& className) -> QWidget* {
            auto* made = new frmRelayPrint(results, owner);
            if (!className.isEmpty())
                made->setClassName(className);
            return made;
        };
    }
    if (m_options.showRunnerInformation) {
        objects.showRunnerInformation = m_options.showRunnerInformation;
    } else {
        clsVezuvuStandardFunction* facade = m_function->StandardFunction();
        objects.showRunnerInformation = [facade](qint32 id) {
            if (facade)
                facade->ShowRunnerInfomation(id);
        };
    }
    frmRelayMonitor& window = *m_mainForm;
    window.Form_Load(*m_client, std::move(objects));
    window.installEventFilter(new CloseWatcher(this, [this] { emit finished(); }));
    window.show();

    // 8. The whole command line is the connection value; a host given
    // without its password takes the one handed over in VEZUVU_PASSWORD.
    // The value is handed on and never shown, logged or kept.
    m_client->ClientSystem()->Connect(basCommonClient::ConnectionValue(arguments), true, QString());
    return true;
}

void basRelayMonitor::SaveWindowPositions()
{
    if (m_mainForm)
        m_mainForm->SaveWindowPositions();
}

void basRelayMonitor::RestoreWindowPositions()
{
    if (m_mainForm)
        m_mainForm->RestoreWindowPositions();
}
