#pragma once

#include "SubLineEnvironment.h"
#include "SubLineMessage.h"
#include "clsSubLineEventReceiver.h"
#include "clsSubLineNetWork.h"

#include <common/EventReceiver.h>
#include <common/Result.h>

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class clsVezuvuConfigSystem;
class frmSubLineClient;
class frmSubLineServer;

// Which end of the sub-line a system object runs.
enum VezuvuSubLineNetworkConst : qint32 {
    VEZUVU_SUBLINE_SERVER = 1,
    VEZUVU_SUBLINE_CLIENT = 2,
};

// The public entry point of the sub-line: a program chooses the end it runs
// and the channel's port, then sends, requests and connects through it, and
// hears the line through the receivers it asks for. Every system object
// keeps its own state (port, host, password, window, receivers), so one
// process may run a server and several clients on different channels.
class clsVezuvuSubLineSystem : public QObject {
    Q_OBJECT
public:
    explicit clsVezuvuSubLineSystem(QObject* parent = nullptr);
    ~clsVezuvuSubLineSystem() override;

    // Keeps the configuration (borrowed) and reads channel 1's port from it;
    // a missing port is written back as 1002 and the port left as it was.
    void setConfigSystemObject(clsVezuvuConfigSystem* config);
    // A new receiver registered with this object, numbered from 1.
    std::shared_ptr<clsSubLineEventReceiver> NewReceiver(const QString& hostName = QString());
    // Takes effect only while no mode is set; 1 makes a server window, any
    // other value a client window.
    void setSubLineNetworkMode(qint32 mode);
    // The port of channel 1 to 4 from the configuration, its default written
    // back when missing; other numbers change nothing. Fails without a
    // configuration object.
    Status setSubLineChannel(qint32 channel);

    // Server mode: starts listening on the port; False when it cannot, or in
    // any other mode.
    bool StartServer(const QString& SubLinePassWord = QString());
    // Server mode: closes every client and puts a fresh, not listening
    // window in place.
    void EndServer();
    // Client mode: connects to "host[,password]" on the port; the outcome
    // arrives as NetworkConnect or NetworkCannotConnect.
    void Connect(const QString& HostValue, const QString& ProgramID = QString(), bool UniqueProgram = false);
    void Disconnect();
    // Drops the text silently while the line is not connected; -1 on the
    // server hands it to the server's own receivers.
    Status Send(qint32 SubLineClientIndex, const QString& Expression);
    // The answer, or the empty text (at once while not connected).
    Result<QString> Request(qint32 SubLineClientIndex, const QString& RequestCommand);
    // Server: listening; client: logged in.
    bool Connected() const;
    qint32 WinSockCount() const;
    qint32 ClientCount() const;
    // Server: the slot's name (-1: this machine); client: the host for -1.
    Result<QString> ClientName(qint32 SubLineClientIndex) const;

    // For the line's windows and tests -----------------------------------

    qint32 mode() const { return m_mode; }
    qint32 Port() const { return m_port; }
    // Client side: the host and password of the last HostValue; server
    // side: the password of the last StartServer. Never shown or logged.
    QString host() const { return m_host; }
    QString password() const { return m_password; }
    void setConnectionValue(const QString& host, const QString& password);

    const SubLineEnvironment& environment() const { return m_environment; }
    void setEnvironment(SubLineEnvironment environment) { m_environment = std::move(environment); }

    // The window made by setSubLineNetworkMode; nullptr before.
    clsSubLineNetWork* NetworkWindow() const { return m_window; }
    frmSubLineServer* serverWindow() const;
    frmSubLineClient* clientWindow() const;

    int AddReceiver(const std::shared_ptr<clsSubLineEventReceiver>& receiver, const QString& hostName);
    void RemoveReceiver(int number);
    int receiverCount() const { return m_receivers.count(); }

    void RaiseNetworkConnect();
    void RaiseNetworkDisconnect();
    void RaiseNetworkCannotConnect();
    void RaiseNetworkConstructionChange();
    void RaiseStatusChange(const QString& item, const QString& value);
    void RaiseRequestArrival(qint32 index, const QString& command);
    void RaiseDataArrival(qint32 index, const QString& key, const QString& value);

private:
    void replaceWindow(QObject* window, clsSubLineNetWork* line);
    bool requireWindow(const char* member) const;

    qint32 m_mode = 0;
    QPointer<clsVezuvuConfigSystem> m_config;
    qint32 m_port = SubLine::DefaultPort;
    QString m_host;
    QString m_password;
    QObject* m_windowObject = nullptr;
    clsSubLineNetWork* m_window = nullptr;
    SubLineEnvironment m_environment;
    ReceiverList<clsSubLineEventReceiver> m_receivers;
};
