/*
 * Carries a folder choice from the login dialog to the network and decides whether the resulting
 * connection may stand. A choice shows a wait window, makes the error system collect errors and
 * connects. The connection comes back through the flow's own data receiver to dataConnected, which
 * disconnects again if errors were found.
 */
#include "clsStandardNetwork.h"

#include "clsVezuvuDataSystem.h"

#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/client/frmLogin.h>
#include <system/client/frmWait.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>

#include <QCoreApplication>
#include <QWidget>

namespace VezuvuServer {

clsStandardNetwork::clsStandardNetwork(const Objects& objects, QObject* parent)
    : QObject(parent), m_objects(objects)
{
    if (m_objects.data) {
        m_receiver = m_objects.data->NewReceiver(QStringLiteral("clsStandardNetwork"));
        connect(m_receiver.get(), &clsMainDataEventReceiver::NetworkConnect, this, &clsStandardNetwork::dataConnected);
    }
}

clsStandardNetwork::~clsStandardNetwork()
{
    if (m_receiver) {
        // The receiver is shared and may outlive this object, so the link is cut before it is
        // released.
        disconnect(m_receiver.get(), nullptr, this, nullptr);
        m_receiver->Release();
    }
    // The windows call back into this flow and its objects, which go now.
    for (const QPointer<QWidget>& window : std::as_const(m_windows))
        delete window.data();
}

void clsStandardNetwork::ShowLogin()
{
    auto* login = new frmLogin(m_objects.network, m_objects.config, m_mainForm);
    m_login = login;
    rememberWindow(login);
    connect(login, &frmLogin::ServerSelect, this, &clsStandardNetwork::serverSelect);
    basCommonGeneral::ShowForm(login, 0, m_mainForm);
}

frmLogin* clsStandardNetwork::loginWindow() const
{
    return m_login;
}

void clsStandardNetwork::rememberWindow(QWidget* window)
{
    // Windows already closed and deleted leave null pointers; dropping them here keeps the list
    // from growing with each login.
    m_windows.removeIf([](const QPointer<QWidget>& gone) { return gone.isNull(); });
    m_windows << window;
}

void clsStandardNetwork::serverSelect(const QString& value)
{
    if (!m_objects.network)
        return;
    auto* wait = new frmWait(m_objects.network, m_objects.dataReceiver, m_objects.networkReceiver, m_mainForm);
    rememberWindow(wait);
    basCommonGeneral::ShowForm(wait, 0, m_mainForm);
    // Collecting must be on before the connection starts, or errors raised while the folder opens
    // would be missed by the check in dataConnected.
    if (m_objects.error)
        m_objects.error->setStockItem(true);
    if (m_objects.network->Connected())
        m_objects.network->ReConnect(value);
    else
        m_objects.network->Connect(value);
}

void clsStandardNetwork::dataConnected()
{
    // Without an error system nothing can be checked and the connection stays.
    if (!m_objects.error || m_objects.error->ErrorCheck() != VEZUVU_ERROR_EXIST)
        return;
    if (m_objects.network && m_objects.network->Connected())
        m_objects.network->DisConnect();
    QCoreApplication::processEvents();
}

} // namespace VezuvuServer
