#include "basResultBoard.h"

#include "frmResultBoard.h"

#include <function/publishing/intermediate/clsIntermediateData.h>
#include <relay/relaylive/clsRelayIntermediData.h>
#include <relay/relaystart/CloseWatcher.h>
#include <relay/relaystart/basCommonRelay.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>

namespace {

const QString Deliverable = QStringLiteral("VezuvuResultBoard");

} // namespace

basResultBoard::basResultBoard() : basResultBoard(Options()) {}

basResultBoard::basResultBoard(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_instance(Deliverable, m_options.lockFolder)
{
}

basResultBoard::~basResultBoard()
{
    m_mainForm.reset();
    m_relayIntermediate.reset();
    m_intermediate.reset();
    m_relay.reset();
    m_client.reset();
}

bool basResultBoard::Main(const QStringList& arguments)
{
    if (!m_instance.takeLock())
        return false;

    m_client = std::make_unique<basCommonClient>(m_options.networkEnd);
    m_mainForm = std::make_unique<frmResultBoard>();
    m_client->setMainForm(m_mainForm.get());
    if (!m_client->StartClientProgram(Deliverable, QStringLiteral("速報ボード印刷"), m_options.refuse))
        return false;

    m_relay = std::make_unique<basCommonRelay>();
    m_relay->InitRelaySystem(*m_client, m_mainForm.get());

    m_intermediate = std::make_unique<clsIntermediateData>(*m_client->DataEventReceiver(),
                                                           *m_client->NetworkEventReceiver(),
                                                           *m_client->MainDataObject(), m_client->NetworkObject(),
                                                           m_client->EventSystem());
    m_relayIntermediate =
        std::make_unique<clsRelayIntermediData>(m_relay->RelayDataObject(), *m_client->MainDataObject());
    m_relayIntermediate->IntermediateData(m_intermediate.get());

    ResultBoardObjects objects;
    objects.client = m_client.get();
    objects.relayData = m_relay->RelayDataObject();
    objects.intermediate = m_intermediate.get();
    objects.relayIntermediate = m_relayIntermediate.get();
    objects.printDevice = m_options.printDevice;
    objects.deliver = m_options.deliver;
    objects.beep = m_options.beep;
    frmResultBoard& window = *m_mainForm;
    window.Form_Load(std::move(objects));
    window.installEventFilter(new CloseWatcher(this, [this] { emit finished(); }));
    window.show();

    // The whole command line is the connection value; a host given without
    // its password takes the one handed over in VEZUVU_PASSWORD. The value
    // is handed on and never shown, logged or kept.
    m_client->ClientSystem()->Connect(basCommonClient::ConnectionValue(arguments), true, QString());
    return true;
}
