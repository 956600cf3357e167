/*
 * Starts the relay monitor and owns its long-lived objects. Main takes the instance lock, builds
 * the client, the main form and the data models in order of dependence, gives the form its shared
 * objects and view factories, and connects last. Much of this is passed on as plain pointers and
 * references, so the objects have to outlive the windows and models that use them. liveObjects
 * completes the form's shared set for the three live views.
 */
#include "basRelayMonitor.h"

#include "clsRelaySpeakerData.h"
#include "frmRelayFile.h"
#include "frmRelayIntermediate.h"
#include "frmRelayMonitor.h"
#include "frmRelayPrint.h"
#include "frmRelayRankOrder.h"
#include "frmRelaySpeaker.h"

#include <broadcast/blockprint/frmBroadcastPrint.h>
#include <relay/relaylive/clsRelayIntermediData.h>

#include <devices/functionstart/basCommonFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <relay/relaystart/CloseWatcher.h>
#include <relay/relaystart/basCommonRelay.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/network/clsNetwork.h>

namespace {

const QString Deliverable = QStringLiteral("VezuvuRelayMonitor");

} // namespace

basRelayMonitor::basRelayMonitor(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_instance(Deliverable, m_options.lockFolder)
{
}

basRelayMonitor::~basRelayMonitor()
{
    // The form goes first although it was made second, because its windows hold pointers to
    // everything below. The rest goes in reverse order of creation: the speaker data refers to the
    // race order model, that one to the intermediate times, and the client, which most of them
    // draw on, is last.
    m_mainForm.reset();
    m_speakerData.reset();
    m_intermediModel.reset();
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
    // The form has to exist before StartClientProgram, since the client is given it as main form
    // first. If the start is refused, both stay until the destructor.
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

    // 6. The intermediate times, the race order model over them, and the
    // speaker lines; the print dialog of the live views learns its owner
    // and error object before it is first opened.
    m_intermediate = std::make_unique<clsIntermediateData>(*m_client->DataEventReceiver(),
                                                           *m_client->NetworkEventReceiver(),
                                                           *m_client->MainDataObject(), m_client->NetworkObject(),
                                                           m_client->EventSystem());
    m_intermediModel =
        std::make_unique<clsRelayIntermediData>(m_relay->RelayDataObject(), *m_client->MainDataObject());
    // The model gets its source of times before the speaker data is built on top of it.
    m_intermediModel->IntermediateData(m_intermediate.get());
    m_speakerData = std::make_unique<clsRelaySpeakerData>(
        *m_client->MainDataObject(), *m_client->DataEventReceiver(), *m_client->PrivateEventReceiver(),
        m_relay->RelayDataObject(), *m_intermediModel, m_intermediate.get());
    frmBroadcastPrint::setProgramObjects(m_mainForm.get(), m_client->ErrorSystem());

    // 7.
    RelayMonitorObjects objects;
    objects.mainData = m_client->MainDataObject();
    objects.dataEvents = m_client->DataEventReceiver();
    objects.privateEvents = m_client->PrivateEventReceiver();
    objects.relayData = m_relay->RelayDataObject();
    {
        // The lambdas below keep their own copies of this context, so it may end with the block.
        // The objects it points to belong to the client and relay members and must still be there
        // when a window is made.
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
    // A handler given in the options takes the place of the standard function; without one, and
    // without a facade, the call does nothing.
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
    // The three factories read the form's objects when they run, not here, so each view gets the
    // set as it is at that moment. Form_Load has to come first, as it hands the form that set.
    window.setViewWindow(QStringLiteral("frmRelaySpeaker"), [this](frmRelayMonitor& owner) -> QWidget* {
        return new frmRelaySpeaker(liveObjects(owner));
    });
    window.setViewWindow(QStringLiteral("frmRelayRankOrder"), [this](frmRelayMonitor& owner) -> QWidget* {
        return new frmRelayRankOrder(liveObjects(owner));
    });
    window.setViewWindow(QStringLiteral("frmRelayIntermediate"), [this](frmRelayMonitor& owner) -> QWidget* {
        return new frmRelayIntermediate(liveObjects(owner));
    });
    window.installEventFilter(new CloseWatcher(this, [this] { emit finished(); }));
    // Window, models and event receivers are all in place by now, so nothing that arrives after
    // the connection below finds them missing.
    window.show();

    // 8. The whole command line is the connection value; a host given
    // without its password takes the one handed over in VEZUVU_PASSWORD.
    // The value is handed on and never shown, logged or kept.
    m_client->ClientSystem()->Connect(basCommonClient::ConnectionValue(arguments), true, QString());
    return true;
}

void basRelayMonitor::SaveWindowPositions()
{
    // Before Main has made the form there is nothing to save, and the call does nothing.
    if (m_mainForm)
        m_mainForm->SaveWindowPositions();
}

void basRelayMonitor::RestoreWindowPositions()
{
    if (m_mainForm)
        m_mainForm->RestoreWindowPositions();
}

RelayMonitorObjects basRelayMonitor::liveObjects(const frmRelayMonitor& owner) const
{
    // A copy, so the additions below reach the new view and leave the form's own set as it was.
    RelayMonitorObjects objects = owner.objects();
    objects.intermediModel = m_intermediModel.get();
    objects.speakerData = m_speakerData.get();
    objects.networkEvents = m_client->NetworkEventReceiver();
    objects.errors = m_client->ErrorSystem();
    const clsNetwork* network = m_client->NetworkObject();
    // The state is asked for at each call, not stored, so a view sees a connection come and go.
    // Without a network object the answer is false.
    objects.connected = [network] { return network && network->Connected(); };
    return objects;
}
