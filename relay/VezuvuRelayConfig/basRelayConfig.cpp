/*
 * Starts the program in a fixed order and owns the long-lived objects the windows work with. Main
 * takes the one-copy lock, starts client and relay around a main form that exists but is not yet
 * shown, loads the names behind a splash, then gives the form factories for its child windows. The
 * connection is requested last, when the window and the entry-code table are in place. A false
 * return ends the program, and the destructor copes with whatever had been built by then.
 */
#include "basRelayConfig.h"

#include "frmEntryCode.h"
#include "frmEntryCodeCheck.h"
#include "frmRelayConfig.h"
#include "frmTeamConfig.h"
#include "frmTeamOrder.h"
#include "frmRestart.h"

#include <console/startup/frmStartUp.h>
#include <data/names/clsVezuvuNameDataSystem.h>
#include <ecardreader/station/clsEntryCodeList.h>
#include <relay/relaystart/CloseWatcher.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QCoreApplication>

namespace {

// Serves both as the name of the one-copy lock and as the program name given to the client start.
const QString Deliverable = QStringLiteral("VezuvuRelayConfig");
// The name library shows a Name.dat it cannot read itself; its failure
// then begins with this text.
const QString NameFileUnreadable = QStringLiteral("オリエンティア名前データベースが読み込めません");

} // namespace

// The lock reads m_options after the argument has been moved into it, which works only because
// m_options is declared before m_instance.
basRelayConfig::basRelayConfig(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_instance(Deliverable, m_options.lockFolder)
{
}

basRelayConfig::~basRelayConfig()
{
    // Users go before what they use: the form first, the client, whose receivers and error object
    // the others were given, last. Resetting a pointer that is still null does nothing, so an
    // early exit from Main needs no special case.
    m_mainForm.reset();
    m_entryCodes.reset();
    m_nameDatabase.reset();
    m_nameDataSystem.reset();
    m_relay.reset();
    m_client.reset();
}

bool basRelayConfig::Main(const QStringList& arguments)
{
    // 1. A second copy ends at once, without a word.
    if (!m_instance.takeLock())
        return false;

    // 2. and 3.
    m_client = std::make_unique<basCommonClient>(m_options.networkEnd);
    m_mainForm = std::make_unique<frmRelayConfig>();
    // The client is given the form before it starts, so the form has to be constructed by now,
    // though it loads and shows much later.
    m_client->setMainForm(m_mainForm.get());
    if (!m_client->StartClientProgram(Deliverable, QStringLiteral("リレー設定"), m_options.refuse))
        return false;

    // 4.
    m_relay = std::make_unique<basCommonRelay>();
    m_relay->InitRelaySystem(*m_client, m_mainForm.get());

    // 5. The splash, as a plain one: it shows the name database's progress.
    frmStartUp::Sources splashSources;
    splashSources.dataReceiver = m_client->DataEventReceiver();
    splashSources.privateReceiver = m_client->PrivateEventReceiver();
    splashSources.networkReceiver = m_client->NetworkEventReceiver();
    splashSources.programName = m_client->NetworkSystem()->ProgramName();
    splashSources.mainForm = m_mainForm.get();
    frmStartUp splash(splashSources);
    splash.setVersionVisible(false);
    if (m_options.splashShown)
        m_options.splashShown(splash);
    splash.show();
    // Paints at once, without waiting for the event loop, which does not get control back before
    // the load below begins.
    splash.repaint();

    // 6. A name database that fails to load leaves the program without name
    // search; it goes on all the same.
    clsVezuvuErrorSystem* errors = m_client->ErrorSystem();
    m_nameDataSystem = std::make_unique<clsVezuvuNameDataSystem>();
    m_nameDataSystem->setErrorSystemObject(errors);
    m_nameDataSystem->setEventSystemObject(m_client->EventSystem());
    // An explicit folder wins. Otherwise the program's own folder is used, but only when an
    // application object exists, as Qt needs one to work out that path.
    const QString nameFolder = !m_options.nameFolder.isEmpty() ? m_options.nameFolder
                               : QCoreApplication::instance()  ? QCoreApplication::applicationDirPath()
                                                               : QString();
    const Status loaded = m_nameDataSystem->LoadData(nameFolder);
    // An unreadable Name.dat has already been shown, so only other failures are raised here.
    // Neither kind stops the start.
    if (!loaded && !loaded.error().startsWith(NameFileUnreadable))
        errors->RaiseError(loaded.error(), VEZUVU_ERROR_PRIVATE);
    m_nameDatabase = m_nameDataSystem->NameDataBaseObject();

    // 7.
    m_entryCodes = std::make_unique<clsEntryCodeList>(m_client->NetworkEventReceiver(), m_client->DataEventReceiver(),
                                                      errors);

    // 8. and 9.
    splash.closeStartUp();
    frmRelayConfig& window = *m_mainForm;
    window.Form_Load(*m_client, m_relay->RelayDataObject());
    frmRelayConfig::Windows windows;
    // Each factory captures its Objects struct by value, because these locals are gone once Main
    // returns while the factories are called later.
    frmTeamConfig::Objects teamObjects{m_client->MainDataObject(), m_client->NetworkObject(), errors};
    windows.teamConfig = [teamObjects](QWidget* owner, const std::shared_ptr<clsRelayTeamData>& team) {
        auto* made = new frmTeamConfig(teamObjects, owner);
        made->SetTeam(team);
        return made;
    };
    frmEntryCode::Objects entryObjects{m_client->MainDataObject(), m_relay->RelayDataObject(), m_entryCodes.get(),
                                       m_client->NetworkObject(), errors};
    windows.entryCode = [entryObjects](QWidget* owner) { return new frmEntryCode(entryObjects, owner); };
    frmEntryCodeCheck::Objects checkObjects{m_client->MainDataObject(), m_entryCodes.get()};
    windows.entryCodeCheck = [checkObjects](QWidget* owner) { return new frmEntryCodeCheck(checkObjects, owner); };
    frmTeamOrder::Objects orderObjects{m_client->MainDataObject(), m_client->NetworkObject(), errors,
                                       m_relay->RelayDataObject(), m_nameDatabase};
    windows.teamOrder = [orderObjects](QWidget* owner, const std::shared_ptr<clsRelayTeamData>& team) {
        auto* made = new frmTeamOrder(orderObjects, owner);
        made->SetTeam(team);
        return made;
    };
    frmRestart::Objects restartObjects{m_client->MainDataObject(), m_client->NetworkObject(), errors,
                                       m_relay->RelayDataObject(), m_client->PrivateEventReceiver(), {}};
    windows.restart = [restartObjects](QWidget* owner) { return new frmRestart(restartObjects, owner); };
    window.setWindows(std::move(windows));
    // The watcher turns the closing of the main window into finished().
    window.installEventFilter(new CloseWatcher(this, [this] { emit finished(); }));
    window.show();

    // 10. The whole command line is the connection value; a host given
    // without its password takes the one handed over in VEZUVU_PASSWORD.
    m_client->ClientSystem()->Connect(basCommonClient::ConnectionValue(arguments), true, QString());
    return true;
}
