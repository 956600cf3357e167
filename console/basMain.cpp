/*
 * Starts the console: Main takes the one-copy lock, stamps the version, reads the command line and
 * either builds the system at once or waits for the mode window to report a choice.
 * InitConsoleSystem then creates the objects and wires them together through raw pointers and
 * small lambdas, so an object has to exist before it is handed on. It ends by connecting with the
 * given value or by showing the login dialog. The destructor takes the set apart explicitly,
 * because those pointers hold only while their owners live.
 */
#include "basMain.h"

#include "ConsoleCommandLine.h"
#include "frmMain.h"
#include "frmSelectMode.h"

#include <console/commands/ConsoleFunction.h>
#include <console/commands/ConsoleVersion.h>
#include <console/startup/frmStartUp.h>
#include <common/ui/CbasWinAPI.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <data/names/clsVezuvuNameDataSystem.h>
#include <devices/functionstart/basCommonFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/client/clsStandardNetwork.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/message/clsVezuvuMessageSystem.h>
#include <system/network/clsNetwork.h>

#include <QCoreApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

const QString Deliverable = QStringLiteral("VezuvuMain");
const QString ProductKey = QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu");
const QString ProgramTitle = QStringLiteral("Vezuvu for Windows");
// All four kinds of data: main, same-day entries, messages and network.
constexpr qint32 ConsoleDataType = 61440;

// The login flow and the message window, as the commands reach them.
class ConsoleConnectionOf : public ConsoleConnection {
public:
    // Keeps references only, so both objects must outlive this one; the destructor of basMain
    // drops m_connection before m_login and m_messageSystem.
    ConsoleConnectionOf(clsStandardNetwork& login, clsVezuvuMessageSystem& message)
        : m_login(login), m_message(message)
    {
    }
    void ShowLogin() override { m_login.ShowLogin(); }
    void NetworkDisconnect() override { m_login.NetworkDisconnect(); }
    void ShowMessageWindow() override { m_message.ShowMessageWindow(); }

private:
    clsStandardNetwork& m_login;
    clsVezuvuMessageSystem& m_message;
};

} // namespace

// The lock folder is read from m_options because the parameter has been moved from by then; this
// relies on m_options being declared before m_instance in the class.
basMain::basMain(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_instance(Deliverable, m_options.lockFolder)
{
}

basMain::~basMain()
{
    // Windows and users first, then what they use; the error and
    // configuration objects last, since the line reports to them until it
    // has stopped.
    m_selectMode.reset();
    m_startUp.reset();
    m_mainForm.reset();
    m_connection.reset();
    m_login.reset();
    m_consoleFunction.reset();
    m_function.reset();
    m_nameDataSystem.reset();
    m_messageSystem.reset();
    // The receivers are null when InitConsoleSystem never ran, as after a refused second copy or
    // when no mode was chosen.
    if (m_dataReceiver)
        m_dataReceiver->Release();
    if (m_networkReceiver)
        m_networkReceiver->Release();
    if (m_privateReceiver)
        m_privateReceiver->Release();
    if (m_network && m_network->Connected())
        m_network->DisConnect();
    m_dataSystem.reset();
    m_networkSystem.reset();
    m_eventSystem.reset();
    m_errorSystem.reset();
    m_configSystem.reset();
}

QString basMain::programFolder() const
{
    return m_options.programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_options.programFolder;
}

// Null until InitConsoleSystem has made m_function, so callers have to check.
clsVezuvuStandardFunction* basMain::standardFunction() const
{
    return m_function ? m_function->StandardFunction() : nullptr;
}

void basMain::refuse(const QString& text) const
{
    if (m_options.refuse) {
        // The callback replaces both the terminal text and the box, so a start with one set never
        // blocks on a dialog here.
        m_options.refuse(text);
        return;
    }
    // Also on the terminal, for a start from a script.
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Critical, ProgramTitle, text, QMessageBox::Ok);
    box.exec();
}

void basMain::WriteVersionInfo()
{
    // The stamp is a courtesy to the lap files; a failure stops nothing.
    CbasWinAPI::CreateRegKey(CbasWinAPI::HKEY_LOCAL_MACHINE, ProductKey);
    CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, ProductKey, QStringLiteral("Version"),
                             ConsoleVersion::versionText());
    CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, ProductKey, QStringLiteral("Build"),
                             QString::number(ConsoleVersion::build()));
}

bool basMain::Main(const QStringList& arguments)
{
    // The lock comes before the registry stamp and before any window, so a refused copy leaves
    // without having built or written anything here.
    if (!m_instance.takeLock()) {
        refuse(m_instance.refusal(QStringLiteral("既に起動されています"), arguments));
        return false;
    }
    WriteVersionInfo();
    const ConsoleCommandLine line = ConsoleCommandLine::parse(arguments, programFolder());
    StartMode = line.StartMode;
    // For "-c myhost" parse gives mode 2 and the value "myhost", and the system is built within
    // this call; mode 0 leaves the building to the mode window.
    if (StartMode != 0) {
        InitConsoleSystem(line.connectionValue);
        return true;
    }
    m_selectMode = std::make_unique<frmSelectMode>();
    // The slot runs inside the window's own signal, so m_selectMode is left alive here and goes in
    // the destructor; deleting it in the slot would destroy the sender in the middle of its
    // signal.
    connect(m_selectMode.get(), &frmSelectMode::modeChosen, this, [this](int mode) {
        StartMode = mode;
        InitConsoleSystem(QString());
    });
    m_selectMode->show();
    return true;
}

void basMain::InitConsoleSystem(const QString& connectionValue)
{
    // m_networkSystem is the first object made below and so doubles as the mark that the build has
    // begun: a second call returns without building. A mode other than 1 or 2 returns before
    // anything is made, so a later call with a valid mode can still build.
    if (m_networkSystem || (StartMode != 1 && StartMode != 2))
        return;
    const bool server = StartMode == 1;
    const QString hostName = basCommonGeneral::ExecutableName();

    // 1. Who the console is on the line; the mode makes the end of the line.
    m_networkSystem = std::make_unique<clsVezuvuNetworkSystem>();
    m_networkSystem->setProgramName(server ? QStringLiteral("Server") : QStringLiteral("Client"));
    m_networkSystem->setMainDataType(ConsoleDataType);
    m_networkSystem->setStockDataType(QStringLiteral("<LAP><EMIT>"));
    m_networkSystem->setProgramType(QStringLiteral("<HISTORY>"));
    const QString title =
        server ? QStringLiteral("サーバ - Vezuvu for Windows") : QStringLiteral("クライアント - Vezuvu for Windows");
    // Must precede NetworkMode, which makes the end of the line; a factory set afterwards would
    // miss it.
    if (m_options.networkEnd)
        m_networkSystem->setNetworkEndFactory(m_options.networkEnd);
    m_networkSystem->NetworkMode(server ? VEZUVU_SERVER_MODE : VEZUVU_CLIENT_MODE);

    // 2. to 5.
    m_mainForm = std::make_unique<frmMain>();
    m_configSystem = std::make_unique<clsVezuvuConfigSystem>();
    m_eventSystem = std::make_unique<clsVezuvuEventSystem>();
    m_privateReceiver = m_eventSystem->NewReceiver(hostName);
    m_errorSystem = std::make_unique<clsVezuvuErrorSystem>();
    m_errorSystem->setMainFormObject(m_mainForm.get());
    // Plain pointers for the lambdas below to capture by value. They hold because the destructor
    // drops m_networkSystem, which is given such lambdas, before the error and configuration
    // objects.
    clsVezuvuErrorSystem* errors = m_errorSystem.get();
    clsVezuvuConfigSystem* config = m_configSystem.get();
    // errors is the connection's context object, so Qt cuts the connection when m_errorSystem is
    // destroyed, which happens before m_configSystem goes.
    connect(config, &clsVezuvuConfigSystem::valueWriteFailed, errors,
            [errors](const QString& message) { errors->RaiseError(message, VEZUVU_ERROR_PRIVATE); });

    // 6. The line takes the configuration (its port) and reports to the
    // error object.
    m_networkSystem->ConfigSystemObject(
        {[config](const QString& key, const QString& item) { return config->Value(key, item); },
         [config](const QString& key, const QString& item, const QString& text) {
             config->setValue(key, item, text);
         }});
    // The handlers are matched by position, and several share one signature: swapping two of the
    // text-only ones would still compile but send, say, a main-data error out as a network error.
    m_networkSystem->ErrorSystemObject(
        {[errors](const QString& text) { errors->RaiseError(text, VEZUVU_ERROR_NETWORK); },
         [errors] { errors->ClearNote(); },
         [errors](const QString& text) { errors->RaiseError(text, VEZUVU_ERROR_MAINDATA); },
         [errors](const QString& kind, const QString& text) { errors->RaiseCountedError(kind, text); },
         [errors](const QString& kind, const QString& text) { errors->RaiseListedError(kind, text); },
         [errors](const QString& text) { errors->RaiseLocalNetworkError(text); },
         [errors](const QString& text) { errors->RaiseFileError(text); },
         [errors](const QString& kind, const QString& text) { errors->RaiseCountedFileError(kind, text); }});
    // Comes after the configuration has been handed over, so that this port replaces the
    // configured one. The test is for presence, so a port of 0 also counts as given.
    if (m_options.port)
        m_networkSystem->setPort(*m_options.port);
    m_network = m_networkSystem->NetworkObject();
    m_networkReceiver = m_networkSystem->NewReceiver(hostName);

    // 7. The data library's model; in server mode the line raises the
    // folder's files here as it reads them, so the model fills as a
    // client's does. The login flow's receiver comes first, so that the
    // errors of a load are checked before anything else hears that the
    // event is in.
    m_dataSystem = std::make_unique<clsVezuvuDataSystem>();
    m_dataSystem->setNetworkSystem(m_networkSystem.get());
    m_dataSystem->setErrorSystemObject(errors);
    m_mainData = &m_dataSystem->MainDataObject();
    m_openData = &m_dataSystem->OpenDataObject();
    m_flowReceiver = m_dataSystem->NewReceiver(QStringLiteral("clsStandardNetwork"));
    m_dataReceiver = m_dataSystem->NewReceiver(hostName);

    // 9. The message window between stations.
    m_messageSystem = std::make_unique<clsVezuvuMessageSystem>();
    m_messageSystem->setNetworkSystemObject(m_networkSystem.get());
    m_messageSystem->setEventSystemObject(m_eventSystem.get());
    m_messageSystem->setMainFormObject(m_mainForm.get());

    // 10. The function library.
    StandardFunctionHost host;
    host.mainForm = m_mainForm.get();
    host.config = config;
    host.data = m_dataSystem.get();
    host.errors = errors;
    host.events = m_eventSystem.get();
    host.network = m_networkSystem.get();
    m_function = std::make_unique<basCommonFunction>(host);
    m_function->InitStandardFunction();
    m_consoleFunction = std::make_unique<StandardConsoleFunction>(*m_function->StandardFunction());

    // 8. The name database, made after the facade: the facade's own name
    // object started an empty database, and ours starts the one that stays.
    m_nameDataSystem = std::make_unique<clsVezuvuNameDataSystem>();
    m_nameDataSystem->setEventSystemObject(m_eventSystem.get());
    m_nameDataSystem->setErrorSystemObject(errors);
    // 11.
    m_function->StandardFunction()->NameSystemObject(m_nameDataSystem.get());

    // 12. The login flow. A server closes a folder that did not load
    // cleanly, as the server program does; a client stays connected.
    clsStandardNetwork::Objects flow;
    flow.networkSystem = m_networkSystem.get();
    flow.network = m_network;
    flow.error = errors;
    flow.config = config;
    flow.flowReceiver = m_flowReceiver;
    // Passed as plain pointers, unlike the flow receiver, so m_dataReceiver and m_networkReceiver
    // have to outlast m_login; the destructor resets m_login first.
    flow.dataReceiver = m_dataReceiver.get();
    flow.networkReceiver = m_networkReceiver.get();
    flow.closeOnLoadErrors = server;
    m_login = std::make_unique<clsStandardNetwork>(flow);
    m_login->setMainForm(m_mainForm.get());
    m_connection = std::make_unique<ConsoleConnectionOf>(*m_login, *m_messageSystem);

    // 13. and 14.
    m_mainForm->setWindowTitle(title);
    frmStartUp::Sources splash;
    splash.dataReceiver = m_dataReceiver.get();
    splash.privateReceiver = m_privateReceiver.get();
    splash.networkReceiver = m_networkReceiver.get();
    splash.programName = m_networkSystem->ProgramName();
    splash.versionMajor = ConsoleVersion::major();
    splash.versionMinor = ConsoleVersion::minor();
    splash.mainForm = m_mainForm.get();
    m_startUp = std::make_unique<frmStartUp>(splash);
    // show alone leaves the painting to the event loop, and control has not returned there yet;
    // repaint draws the window before the name list is loaded.
    m_startUp->show();
    m_startUp->repaint();

    // 15. to 17.
    m_nameDataSystem->LoadData(programFolder());
    m_startUp->setInfo(QStringLiteral("メインウインドウを開いています"));
    frmMain::Objects objects;
    objects.function = m_consoleFunction.get();
    objects.connection = m_connection.get();
    objects.network = m_network;
    objects.programFolder = programFolder();
    objects.config = config;
    objects.events = m_eventSystem.get();
    objects.error = errors;
    objects.dataReceiver = m_dataReceiver.get();
    objects.networkReceiver = m_networkReceiver.get();
    objects.privateReceiver = m_privateReceiver.get();
    objects.mainData = m_mainData;
    objects.clientMode = !server;
    // Copied to a local so that the lambda holds the pointer itself and not basMain; Connected()
    // is asked anew at each call.
    clsNetwork* line = m_network;
    objects.connected = [line] { return line && line->Connected(); };
    m_mainForm->Load(objects);
    m_mainForm->show();
    m_mainForm->lower();
    m_mainForm->repaint();

    // 18.
    if (!connectionValue.isEmpty()) {
        // Both flags are set before startConnecting, so they already stand for whatever that call
        // sets off.
        m_startUp->CloseByConnected = false;
        m_startUp->CloseByMainFormInit = true;
        m_login->startConnecting(connectionValue, false, QString(), true, false);
    } else {
        // Taken with "-c" alone or after the mode window, which passes no value. The start-up
        // window is told to close before the login dialog is asked for.
        m_startUp->closeStartUp();
        m_login->ShowLogin();
    }
}
