/*
 * Builds the objects of the commentary program, hands them to the main window and starts the
 * connection. Main creates the window and the client first, then the function library, event log
 * and intermediate times, which take their receivers and data from the client. The window gets raw
 * pointers and callbacks in a BroadcastHost, while ownership stays with this class, so the
 * destructor has to take things down in a fixed order.
 */
#include "basBroadcastMain.h"

#include "BroadcastPrint.h"
#include "frmBroadcast.h"

#include <devices/functionstart/basCommonFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <function/grids/clsEventLog.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <system/client/clsVezuvuClientSystem.h>


namespace {

const QString Deliverable = QStringLiteral("VezuvuBroadcast");

} // namespace

basBroadcastMain::basBroadcastMain(Options options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
}

// The resets are explicit because members are otherwise destroyed in reverse order of declaration:
// the event log, the intermediate times and the function library would go before the window that
// still holds pointers to them.
basBroadcastMain::~basBroadcastMain()
{
    // Views first: they listen on the client's receivers.
    m_mainForm.reset();
    m_intermediate.reset();
    m_eventLog.reset();
    m_function.reset();
    m_client.reset();
}

bool basBroadcastMain::Main(const QStringList& arguments)
{
    m_mainForm = std::make_unique<frmBroadcast>();
    m_client = std::make_unique<basCommonClient>(m_options.networkEnd);
    m_client->setMainForm(m_mainForm.get());
    // After a refusal the window and the client exist until the destructor, but EventLog() and
    // IntermediateData() return null.
    if (!m_client->StartClientProgram(Deliverable, frmBroadcast::Caption(), m_options.refuse))
        return false;

    m_function = std::make_unique<basCommonFunction>(basCommonFunction::ClientHost(m_mainForm.get(), *m_client));
    m_function->InitStandardFunction();
    m_eventLog = std::make_unique<clsEventLog>(*m_client->DataEventReceiver(), *m_client->MainDataObject());
    m_intermediate = std::make_unique<clsIntermediateData>(*m_client->DataEventReceiver(),
                                                           *m_client->NetworkEventReceiver(),
                                                           *m_client->MainDataObject(), m_client->NetworkObject(),
                                                           m_client->EventSystem());

    clsVezuvuStandardFunction* facade = m_function->StandardFunction();
    clsVezuvuClientSystem* clientSystem = m_client->ClientSystem();
    BroadcastHost host;
    host.views.mainData = m_client->MainDataObject();
    host.views.dataEvent = m_client->DataEventReceiver();
    host.views.privateEvent = m_client->PrivateEventReceiver();
    host.views.eventLog = m_eventLog.get();
    host.views.intermediate = m_intermediate.get();
    host.views.errors = m_client->ErrorSystem();
    // The callbacks outlive this call, so they capture the facade and the client system as pointer
    // copies; a reference to the local variable would dangle once Main returns.
    host.views.showRunnerInformation = [facade](qint32 id) { facade->ShowRunnerInfomation(id); };
    host.network = m_client->NetworkObject();
    host.config = m_client->ConfigSystem();
    host.connectServer = [clientSystem](const QString& hostValue) { clientSystem->Connect(hostValue, true, QString()); };
    host.disconnectServer = [clientSystem] { clientSystem->Disconnect(); };
    host.showVezuvuStatus = [facade] { facade->ShowVezuvuStatus(); };
    m_mainForm->setHost(host);
    BroadcastPrint::SetProgramObjects(m_mainForm.get(), m_client->ErrorSystem());
    connect(m_mainForm.get(), &frmBroadcast::unloaded, this, &basBroadcastMain::finished);

    m_mainForm->Form_Load();
    m_mainForm->show();
    // The whole command line is the connection value. It may hold a
    // password, so it is never logged; starters hand the password over in
    // VEZUVU_PASSWORD instead.
    clientSystem->Connect(basCommonClient::ConnectionValue(arguments), true, QString());
    // True says that start-up went through, not that a server answered: the outcome of Connect is
    // not looked at here.
    return true;
}
