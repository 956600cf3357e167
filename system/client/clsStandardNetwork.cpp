#include "clsStandardNetwork.h"

#include "frmLogin.h"
#include "frmWait.h"

#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QWidget>

namespace {

// The environment variable through which a program that starts this one
// hands over the event password, so that it never shows on a command line.
const char* const PasswordVariable = "VEZUVU_PASSWORD";

// The line's DisConnect acts only once the handshake has finished; until
// then the end's own socket is the connection, so closing it gives the
// connection up. A socket that was connected reports its closing as a lost
// line; one still looking for the server just stops.
void abortPendingLine(clsNetwork& network)
{
    auto* end = dynamic_cast<QObject*>(&network);
    if (!end)
        return;
    for (QAbstractSocket* socket : end->findChildren<QAbstractSocket*>(Qt::FindDirectChildrenOnly))
        socket->abort();
}

} // namespace

clsStandardNetwork::clsStandardNetwork(const Objects& objects, QObject* parent)
    : QObject(parent), m_objects(objects)
{
    if (const auto& receiver = m_objects.flowReceiver) {
        connect(receiver.get(), &clsMainDataEventReceiver::NetworkConnect, this, &clsStandardNetwork::dataConnected);
        connect(receiver.get(), &clsMainDataEventReceiver::NetworkDisconnect, this,
                &clsStandardNetwork::dataDisconnected);
    }
    if (m_objects.networkSystem)
        connect(m_objects.networkSystem, &clsVezuvuNetworkSystem::passwordRefused, this,
                &clsStandardNetwork::askPasswordAgain);
}

clsStandardNetwork::~clsStandardNetwork()
{
    if (const auto& receiver = m_objects.flowReceiver) {
        disconnect(receiver.get(), nullptr, this, nullptr);
        receiver->Release();
    }
    // The windows call back into this flow and its objects, which go now.
    for (const QPointer<QWidget>& window : std::as_const(m_windows))
        delete window.data();
}

void clsStandardNetwork::ShowLogin()
{
    auto* login = new frmLogin(m_objects.network, m_objects.config, m_mainForm);
    // A server line names the folder it serves (or served before 切断).
    if (m_objects.networkSystem && m_objects.network && m_objects.network->IsNetworkServer())
        login->setServedFolder(m_objects.networkSystem->GetStatus(QStringLiteral("サーバ名")));
    m_login = login;
    rememberWindow(login);
    connect(login, &frmLogin::ServerSelect, this, &clsStandardNetwork::serverSelected);
    basCommonGeneral::ShowForm(login, 0, m_mainForm);
}

frmLogin* clsStandardNetwork::loginWindow() const
{
    return m_login;
}

void clsStandardNetwork::askPasswordAgain()
{
    // A station started with the host alone (as the line a refused second
    // copy prints) joins an event with a password only through the login
    // window: it opens at once, on the host refused, ready for the password.
    if (m_login)
        return;
    ShowLogin();
    if (m_login)
        m_login->askPasswordFor(m_host);
}

void clsStandardNetwork::rememberWindow(QWidget* window)
{
    m_windows.removeIf([](const QPointer<QWidget>& gone) { return gone.isNull(); });
    m_windows << window;
}

void clsStandardNetwork::NetworkDisconnect()
{
    if (m_objects.network && m_objects.network->Connected())
        m_objects.network->DisConnect();
}

void clsStandardNetwork::serverSelected(const QString& value)
{
    startConnecting(value, true, QString(), true, true);
}

void clsStandardNetwork::startConnecting(const QString& hostValue, bool showWaitWindow, const QString& waitCaption,
                                         bool ownedByMainForm, bool reconnect)
{
    if (!m_objects.network)
        return;
    if (showWaitWindow)
        openWaitWindow(waitCaption, ownedByMainForm);
    if (m_objects.error)
        m_objects.error->setStockItem(true);
    m_connecting = true;
    m_host = hostValue.section(MainLine::FieldSeparator, 0, 0);
    const QString value = WithHandedPassword(hostValue);
    if (reconnect && m_objects.network->Connected())
        m_objects.network->ReConnect(value);
    else
        m_objects.network->Connect(value);
}

frmWait* clsStandardNetwork::openWaitWindow(const QString& caption, bool ownedByMainForm)
{
    QPointer<clsStandardNetwork> flow(this);
    auto* wait = new frmWait(m_objects.network, m_objects.dataReceiver, m_objects.networkReceiver, m_mainForm,
                             [flow] {
                                 if (flow)
                                     flow->abortConnecting();
                             });
    rememberWindow(wait);
    wait->setTitle(caption);
    basCommonGeneral::ShowForm(wait, 0, ownedByMainForm ? m_mainForm.data() : nullptr);
    return wait;
}

void clsStandardNetwork::abortConnecting()
{
    if (!m_objects.network)
        return;
    if (m_objects.network->Connected()) {
        m_objects.network->DisConnect();
        return;
    }
    if (!m_connecting)
        return;
    // A line the server let go to be tried again later waits on no socket:
    // the try is given up too.
    m_objects.network->DisConnect();
    abortPendingLine(*m_objects.network);
    // A line that never got as far as a socket reports nothing.
    if (m_connecting) {
        m_connecting = false;
        showCollectedErrors();
    }
}

void clsStandardNetwork::dataConnected()
{
    m_connecting = false;
    // Whatever went wrong while the event loaded is shown now, all in one
    // window.
    if (!m_objects.error || m_objects.error->ErrorCheck() != VEZUVU_ERROR_EXIST || !m_objects.closeOnLoadErrors)
        return;
    if (m_objects.network && m_objects.network->Connected())
        m_objects.network->DisConnect();
    QCoreApplication::processEvents();
}

void clsStandardNetwork::dataDisconnected()
{
    // A reconnection drops the line on its way; the load that follows is
    // still this connection's.
    if (!m_connecting || (m_objects.networkSystem && m_objects.networkSystem->GetStatus(QStringLiteral("再接続")) == u"True"))
        return;
    // The load will not complete: what was collected is shown now rather
    // than held back until some later check.
    m_connecting = false;
    showCollectedErrors();
}

void clsStandardNetwork::showCollectedErrors()
{
    if (m_objects.error)
        m_objects.error->ErrorCheck();
}

QString clsStandardNetwork::WithHandedPassword(const QString& hostValue)
{
    if (hostValue.contains(MainLine::FieldSeparator))
        return hostValue;
    const QString password = qEnvironmentVariable(PasswordVariable);
    if (password.isEmpty())
        return hostValue;
    return hostValue + MainLine::FieldSeparator + password;
}
