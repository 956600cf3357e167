#include "basServerMain.h"

#include "clsVezuvuDataSystem.h"
#include "frmServerMain.h"

#include <data/main/clsMainDataEventReceiver.h>
#include <system/client/clsStandardNetwork.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <common/ui/basCommonGeneral.h>
#include <common/ui/WindowFront.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/error/frmErrorView.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>
#include <QtDebug>

namespace {

const QString ProgramName = QStringLiteral("ServerCore");
// Main data, so that the server hears every batch it relays (the event
// name), and network data, so that it hears clients join.
constexpr qint32 ServerDataType = VEZUVU_MAINDATA | VEZUVU_NETWORKDATA;

QString executableName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void showRefusal(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Vezuvu for Windows"), text, QMessageBox::Ok);
    box.exec();
}

} // namespace

basServerMain::basServerMain(Options options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
}

basServerMain::~basServerMain()
{
    // Listeners first, the objects they listen to after them.
    m_mainForm.reset();
    m_login.reset();
    if (m_dataReceiver)
        m_dataReceiver->Release();
    if (m_networkReceiver)
        m_networkReceiver->Release();
    m_dataSystem.reset();
    m_networkSystem.reset();
}

bool basServerMain::takeInstanceLock()
{
    QString folder = m_options.lockFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    m_instanceLock = std::make_unique<QLockFile>(QDir(folder).filePath(executableName() + QStringLiteral(".lock")));
    // A lock is never stale by age: the server runs for days. A lock left by
    // a process that died is taken over.
    m_instanceLock->setStaleLockTime(0);
    if (m_instanceLock->tryLock(0))
        return true;
    if (m_instanceLock->error() == QLockFile::LockFailedError)
        return false;
    // A folder where no lock can be made says nothing about another server;
    // the port check still stops a second one from serving.
    qWarning().noquote() << "The one-instance lock cannot be made in" << folder;
    return true;
}

bool basServerMain::Main(const QStringList& arguments)
{
    if (!takeInstanceLock()) {
        const QString text = QStringLiteral("既に起動されています");
        if (m_options.refuse)
            m_options.refuse(text);
        else
            showRefusal(text);
        return false;
    }
    InitServerSystem();
    if (!m_network) {
        qCritical("The server end of the main line could not be made.");
        return false;
    }

    const ServerCommandLine line = ServerCommandLine::parse(arguments);
    m_mainForm->setCommandLine(line);
    if (line.AutoStartMode)
        m_mainForm->showMinimized();
    else
        m_mainForm->show();
    // The window paints before the folder is read, which blocks for a while.
    QCoreApplication::processEvents();

    // A folder given on the command line opens with the password handed
    // over as the login's choice would.
    if (!line.connectionValue.isEmpty())
        m_network->Connect(clsStandardNetwork::WithHandedPassword(line.connectionValue));
    else
        m_login->ShowLogin();
    return true;
}

void basServerMain::InitServerSystem()
{
    m_networkSystem = std::make_unique<clsVezuvuNetworkSystem>();
    m_dataSystem = std::make_unique<VezuvuServer::clsVezuvuDataSystem>();
    m_errorSystem = std::make_unique<clsVezuvuErrorSystem>();
    m_configSystem = std::make_unique<clsVezuvuConfigSystem>();
    clsVezuvuErrorSystem* errors = m_errorSystem.get();
    clsVezuvuConfigSystem* config = m_configSystem.get();
    QObject::connect(config, &clsVezuvuConfigSystem::valueWriteFailed, errors,
                     [errors](const QString& message) { errors->RaiseError(message, VEZUVU_ERROR_PRIVATE); });
    // An error the organiser must act on (a start list the folder's opening
    // refused) stays in front: the console an automatic start opens after
    // it, and any window that comes later, would cover it under a window
    // manager, and the event would seem to have opened with no runners.
    // A modal window alone stands before it (a list's question, until whose
    // answer the folder is not served; a confirmation; a folder choice).
    errors->setWindowPresenter([](QWidget* window, bool modal, QWidget* mainForm) {
        if (qobject_cast<frmErrorView*>(window))
            WindowFront::KeepInFront(window);
        basCommonGeneral::ShowForm(window, modal ? 1 : 0, mainForm);
        WindowFront::RaiseFrontModal();
    });

    m_networkSystem->setProgramName(ProgramName);
    if (m_options.networkEnd)
        m_networkSystem->setNetworkEndFactory(m_options.networkEnd);
    m_networkSystem->NetworkMode(VEZUVU_SERVER_MODE);
    m_networkSystem->setMainDataType(ServerDataType);
    m_networkSystem->ErrorSystemObject(
        {[errors](const QString& text) { errors->RaiseError(text, VEZUVU_ERROR_NETWORK); },
         [errors] { errors->ClearNote(); },
         [errors](const QString& text) { errors->RaiseError(text, VEZUVU_ERROR_MAINDATA); },
         [errors](const QString& kind, const QString& text) { errors->RaiseCountedError(kind, text); },
         [errors](const QString& kind, const QString& text) { errors->RaiseListedError(kind, text); },
         [errors](const QString& text) { errors->RaiseLocalNetworkError(text); },
         [errors](const QString& text) { errors->RaiseFileError(text); },
         [errors](const QString& kind, const QString& text) { errors->RaiseCountedFileError(kind, text); }});
    m_networkSystem->ConfigSystemObject(
        {[config](const QString &key, const QString &item) { return config->Value(key, item); },
         [config](const QString &key, const QString &item, const QString &text) {
             config->setValue(key, item, text);
         }});
    m_network = m_networkSystem->NetworkObject();

    m_networkReceiver = m_networkSystem->NewReceiver(executableName());
    m_dataSystem->setNetworkSystem(m_networkSystem.get(), m_networkReceiver.get());
    m_dataSystem->setErrorSystemObject(errors);

    // The login flow's data receiver is registered before the program's, so
    // that it checks the collected errors before the wait window closes.
    clsStandardNetwork::Objects flow;
    flow.networkSystem = m_networkSystem.get();
    flow.network = m_network;
    flow.error = errors;
    flow.config = config;
    flow.flowReceiver = m_dataSystem->NewReceiver(QStringLiteral("clsStandardNetwork"));
    flow.networkReceiver = m_networkReceiver.get();
    flow.closeOnLoadErrors = true;
    m_login = std::make_unique<clsStandardNetwork>(flow);
    m_dataReceiver = m_dataSystem->NewReceiver(executableName());
    m_login->setDataReceiver(m_dataReceiver.get());

    frmServerMain::Objects objects;
    objects.networkSystem = m_networkSystem.get();
    objects.network = m_network;
    objects.networkReceiver = m_networkReceiver.get();
    objects.data = m_dataSystem.get();
    objects.login = m_login.get();
    objects.error = errors;
    m_mainForm = std::make_unique<frmServerMain>(objects);
    if (!m_options.programFolder.isEmpty())
        m_mainForm->setProgramFolder(m_options.programFolder);
    if (m_options.starter)
        m_mainForm->setProgramStarter(m_options.starter);
    m_login->setMainForm(m_mainForm.get());
    errors->setMainFormObject(m_mainForm.get());
}

void basServerMain::shutdown()
{
    if (m_network && m_network->Connected())
        m_network->DisConnect();
}
