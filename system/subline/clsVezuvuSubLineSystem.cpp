/*
 * Gives a program one object for either end of the sub-line and passes its calls to a server or
 * client window chosen by the mode. A host sets port and mode, then starts or connects; the window
 * reads the port and password back from here when it needs them. What arrives runs the other way,
 * through the Raise methods, to the registered receivers. Their handlers run inside those calls
 * and may come back into this object, even to replace the window whose event they are handling.
 */
#include "clsVezuvuSubLineSystem.h"

#include "frmSubLineClient.h"
#include "frmSubLineServer.h"

#include <system/config/clsVezuvuConfigSystem.h>

namespace {

const QString NoWindow = QStringLiteral("サブラインの通信モードが設定されていません。");
const QString NoConfig = QStringLiteral("設定オブジェクトが設定されていません。");

} // namespace

clsVezuvuSubLineSystem::clsVezuvuSubLineSystem(QObject* parent)
    : QObject(parent)
{
}

clsVezuvuSubLineSystem::~clsVezuvuSubLineSystem()
{
    // Before the receivers go: the window's sockets must not raise into them.
    delete m_windowObject;
    m_windowObject = nullptr;
    m_window = nullptr;
}

// Null forgets the old configuration and keeps the port. The windows read the port when they start
// or connect, so a change here or in setSubLineChannel counts from the next start or connect, not
// for a line already up.
void clsVezuvuSubLineSystem::setConfigSystemObject(clsVezuvuConfigSystem* config)
{
    m_config = config;
    if (!config)
        return;
    const QString text = config->Value(SubLine::ConfigKey, SubLine::channelPortItem(1));
    if (!text.isEmpty())
        m_port = MainLine::readNumber(text);
    else
        config->setValue(SubLine::ConfigKey, SubLine::channelPortItem(1), QString::number(SubLine::DefaultPort));
}

Status clsVezuvuSubLineSystem::setSubLineChannel(qint32 channel)
{
    // A fallback of 0 marks a number that is no channel. It is tested before the configuration, so
    // such a number succeeds even with no configuration set.
    const qint32 fallback = SubLine::channelDefaultPort(channel);
    if (fallback == 0)
        return Status::success();
    if (!m_config)
        return Status::failure(NoConfig);
    const QString item = SubLine::channelPortItem(channel);
    const QString text = m_config->Value(SubLine::ConfigKey, item);
    if (!text.isEmpty()) {
        m_port = MainLine::readNumber(text);
    } else {
        m_port = fallback;
        m_config->setValue(SubLine::ConfigKey, item, QString::number(fallback));
    }
    return Status::success();
}

std::shared_ptr<clsSubLineEventReceiver> clsVezuvuSubLineSystem::NewReceiver(const QString& hostName)
{
    auto receiver = std::make_shared<clsSubLineEventReceiver>();
    AddReceiver(receiver, hostName);
    return receiver;
}

int clsVezuvuSubLineSystem::AddReceiver(const std::shared_ptr<clsSubLineEventReceiver>& receiver,
                                        const QString& hostName)
{
    m_receivers.add(receiver, hostName);
    return receiver->number();
}

void clsVezuvuSubLineSystem::RemoveReceiver(int number)
{
    m_receivers.remove(number);
}

void clsVezuvuSubLineSystem::setSubLineNetworkMode(qint32 mode)
{
    if (m_mode != 0)
        return;
    m_mode = mode;
    if (mode == VEZUVU_SUBLINE_SERVER) {
        auto* window = new frmSubLineServer(*this, this);
        // The same window is passed twice because it is kept under two base types: QObject for
        // ownership and casts, clsSubLineNetWork for the calls both ends share.
        replaceWindow(window, window);
    } else {
        auto* window = new frmSubLineClient(*this, this);
        replaceWindow(window, window);
    }
}

void clsVezuvuSubLineSystem::replaceWindow(QObject* window, clsSubLineNetWork* line)
{
    // The new window is in place before the old one is unloaded: unload raises
    // NetworkConstructionChange for the named slots it closes, and a handler that then asks
    // Connected or ClientCount gets the new window's answer.
    QObject* old = m_windowObject;
    m_windowObject = window;
    m_window = line;
    if (!old)
        return;
    // The old window may be the one whose socket event is being handled
    // right now (a handler that ends the server), so it goes later.
    if (auto* server = qobject_cast<frmSubLineServer*>(old))
        server->unload();
    old->deleteLater();
}

// Null when the window is of the other kind or not yet made; the methods here test m_mode first
// and use the result unchecked.
frmSubLineServer* clsVezuvuSubLineSystem::serverWindow() const
{
    return qobject_cast<frmSubLineServer*>(m_windowObject);
}

frmSubLineClient* clsVezuvuSubLineSystem::clientWindow() const
{
    return qobject_cast<frmSubLineClient*>(m_windowObject);
}

bool clsVezuvuSubLineSystem::StartServer(const QString& SubLinePassWord)
{
    if (m_mode != VEZUVU_SUBLINE_SERVER)
        return false;
    // Stored before listening starts, since the server compares a login with the password held
    // here when that login arrives.
    m_password = SubLinePassWord;
    return serverWindow()->StartServer();
}

void clsVezuvuSubLineSystem::EndServer()
{
    if (m_mode != VEZUVU_SUBLINE_SERVER)
        return;
    // An unloaded server window refuses to start again, so a restart needs a new one. Mode and
    // port stay as they were.
    auto* window = new frmSubLineServer(*this, this);
    replaceWindow(window, window);
}

void clsVezuvuSubLineSystem::Connect(const QString& HostValue, const QString& ProgramID, bool UniqueProgram)
{
    if (m_mode != VEZUVU_SUBLINE_CLIENT)
        return;
    clientWindow()->Connect(HostValue, ProgramID, UniqueProgram);
}

void clsVezuvuSubLineSystem::Disconnect()
{
    if (m_mode != VEZUVU_SUBLINE_CLIENT)
        return;
    clientWindow()->Disconnect();
}

bool clsVezuvuSubLineSystem::requireWindow(const char* member) const
{
    if (m_window)
        return true;
    qWarning("clsVezuvuSubLineSystem::%s called before a network mode was set", member);
    return false;
}

Status clsVezuvuSubLineSystem::Send(qint32 SubLineClientIndex, const QString& Expression)
{
    if (!requireWindow("Send"))
        return Status::failure(NoWindow);
    // A missing mode is an error but a line that is down is not, so success does not prove that
    // the text went out.
    if (!m_window->Connected())
        return Status::success();
    return m_window->SendData(SubLineClientIndex, Expression);
}

Result<QString> clsVezuvuSubLineSystem::Request(qint32 SubLineClientIndex, const QString& RequestCommand)
{
    if (!requireWindow("Request"))
        return Result<QString>::failure(NoWindow);
    if (!m_window->Connected())
        return Result<QString>::success(QString());
    return m_window->RequestData(SubLineClientIndex, RequestCommand);
}

bool clsVezuvuSubLineSystem::Connected() const
{
    return requireWindow("Connected") && m_window->Connected();
}

qint32 clsVezuvuSubLineSystem::WinSockCount() const
{
    return m_mode == VEZUVU_SUBLINE_SERVER ? serverWindow()->WinSockCount() : 0;
}

qint32 clsVezuvuSubLineSystem::ClientCount() const
{
    return m_mode == VEZUVU_SUBLINE_SERVER ? serverWindow()->ClientCount() : 0;
}

Result<QString> clsVezuvuSubLineSystem::ClientName(qint32 SubLineClientIndex) const
{
    if (m_mode == VEZUVU_SUBLINE_SERVER)
        return serverWindow()->ClientName(SubLineClientIndex);
    // A client knows no names of other controllers: -1 gives the host from the last Connect, and a
    // slot such as 3 gives the empty text without an error.
    return Result<QString>::success(SubLineClientIndex == SubLine::ServerIndex ? m_host : QString());
}

void clsVezuvuSubLineSystem::setConnectionValue(const QString& host, const QString& password)
{
    m_host = host;
    m_password = password;
}

void clsVezuvuSubLineSystem::RaiseNetworkConnect()
{
    m_receivers.raise([](clsSubLineEventReceiver& r) { emit r.NetworkConnect(); });
}

void clsVezuvuSubLineSystem::RaiseNetworkDisconnect()
{
    m_receivers.raise([](clsSubLineEventReceiver& r) { emit r.NetworkDisconnect(); });
}

void clsVezuvuSubLineSystem::RaiseNetworkCannotConnect()
{
    m_receivers.raise([](clsSubLineEventReceiver& r) { emit r.NetworkCannotConnect(); });
}

void clsVezuvuSubLineSystem::RaiseNetworkConstructionChange()
{
    m_receivers.raise([](clsSubLineEventReceiver& r) { emit r.NetworkConstructionChange(); });
}

// The receivers are called before raise returns, so the lambdas here and below can capture their
// arguments by reference.
void clsVezuvuSubLineSystem::RaiseStatusChange(const QString& item, const QString& value)
{
    m_receivers.raise([&](clsSubLineEventReceiver& r) { emit r.StatusChange(item, value); });
}

void clsVezuvuSubLineSystem::RaiseRequestArrival(qint32 index, const QString& command)
{
    m_receivers.raise([&](clsSubLineEventReceiver& r) { emit r.RequestArrival(index, command); });
}

void clsVezuvuSubLineSystem::RaiseDataArrival(qint32 index, const QString& key, const QString& value)
{
    m_receivers.raise([&](clsSubLineEventReceiver& r) { emit r.DataArrival(index, key, value); });
}
