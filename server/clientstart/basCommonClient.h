#pragma once

#include <common/Result.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class clsMainData;
class clsMainDataEventReceiver;
class clsNetwork;
class clsNetworkEventReceiver;
class clsOpenDatabase;
class clsPrivateEventReceiver;
class clsVezuvuClientSystem;
class clsVezuvuConfigSystem;
class clsVezuvuDataSystem;
class clsVezuvuErrorSystem;
class clsVezuvuEventSystem;

// What a client program tells the server about itself when it joins.
struct ClientRegistration {
    QString ProgramName;
    qint32 MainDataType = 0;
    QString ProgramType;
    QString StockDataType;

    bool operator==(const ClientRegistration&) const = default;
};

// The start of a client program that takes its event over the main line:
// InitClientSystem makes the client system object, tells it who the program
// is and which data it wants, and keeps the system objects and one receiver
// of each kind, which every window and object of the program listens on. It
// does not connect: the program connects once its own objects listen.
// A program makes one, keeps it for its whole run, and hands it to the
// parts that need the objects.
class basCommonClient {
public:
    // The end of the main line the client system makes; empty means the
    // TCP client (tests bring a fake one).
    explicit basCommonClient(clsVezuvuNetworkSystem::NetworkEndFactory networkEnd = {});
    ~basCommonClient();
    basCommonClient(const basCommonClient&) = delete;
    basCommonClient& operator=(const basCommonClient&) = delete;

    // Each deliverable that starts this way, by its executable name, and
    // what it registers as.
    static const QList<QPair<QString, ClientRegistration>>& RegistrationTable();
    static std::optional<ClientRegistration> Registration(const QString& deliverable);

    // The connection value on a command line made of arguments: the
    // arguments joined by one blank, so a host with blanks may come
    // unquoted.
    static QString ConnectionValue(const QStringList& arguments);

    // The program's main window, created (not yet shown) before the call.
    void setMainForm(QWidget* mainForm) { m_mainForm = mainForm; }
    QWidget* MainForm() const { return m_mainForm; }

    // Runs once, before any window shows and before any connection. Empty
    // texts are set as they are; the mask only adds to the client system's
    // own. A failure says which object could not be made.
    Status InitClientSystem(const QString& programName, qint32 mainDataType, const QString& programType,
                            const QString& stockDataType);
    Status InitClientSystem(const ClientRegistration& registration);

    // InitClientSystem with the deliverable's registration, for programs
    // that tell the operator why they cannot start: the failure goes to
    // refuse (tests), or when it is empty to a critical message box under
    // caption. False when the program is to end at once.
    bool StartClientProgram(const QString& deliverable, const QString& caption,
                            const std::function<void(const QString& text)>& refuse);

    // The objects, valid after a successful InitClientSystem, the same for
    // the life of this object.
    clsVezuvuClientSystem* ClientSystem() const { return m_clientSystem.get(); }
    clsNetwork* NetworkObject() const { return m_networkObject; }
    clsMainData* MainDataObject() const { return m_mainDataObject; }
    clsOpenDatabase* OpenDataObject() const { return m_openDataObject; }
    clsVezuvuEventSystem* EventSystem() const { return m_eventSystem; }
    clsVezuvuErrorSystem* ErrorSystem() const { return m_errorSystem; }
    clsVezuvuNetworkSystem* NetworkSystem() const { return m_networkSystem; }
    clsVezuvuDataSystem* DataSystem() const { return m_dataSystem; }
    clsVezuvuConfigSystem* ConfigSystem() const { return m_configSystem; }
    clsNetworkEventReceiver* NetworkEventReceiver() const { return m_networkEventReceiver.get(); }
    clsMainDataEventReceiver* DataEventReceiver() const { return m_dataEventReceiver.get(); }
    clsPrivateEventReceiver* PrivateEventReceiver() const { return m_privateEventReceiver.get(); }

    // The program's own file name without folder and extension, under which
    // its receivers are registered.
    static QString ExecutableName();

private:
    clsVezuvuNetworkSystem::NetworkEndFactory m_networkEnd;
    QPointer<QWidget> m_mainForm;
    std::unique_ptr<clsVezuvuClientSystem> m_clientSystem;
    clsNetwork* m_networkObject = nullptr;
    clsMainData* m_mainDataObject = nullptr;
    clsOpenDatabase* m_openDataObject = nullptr;
    clsVezuvuEventSystem* m_eventSystem = nullptr;
    clsVezuvuErrorSystem* m_errorSystem = nullptr;
    clsVezuvuNetworkSystem* m_networkSystem = nullptr;
    clsVezuvuDataSystem* m_dataSystem = nullptr;
    clsVezuvuConfigSystem* m_configSystem = nullptr;
    std::shared_ptr<clsNetworkEventReceiver> m_networkEventReceiver;
    std::shared_ptr<clsMainDataEventReceiver> m_dataEventReceiver;
    std::shared_ptr<clsPrivateEventReceiver> m_privateEventReceiver;
};
