#pragma once

#include <server/clientstart/ProgramInstance.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ConsoleConnection;
class basCommonFunction;
class clsMainData;
class clsMainDataEventReceiver;
class clsNetwork;
class clsNetworkEventReceiver;
class clsOpenDatabase;
class clsPrivateEventReceiver;
class clsStandardNetwork;
class clsVezuvuConfigSystem;
class clsVezuvuDataSystem;
class clsVezuvuErrorSystem;
class clsVezuvuEventSystem;
class clsVezuvuMessageSystem;
class clsVezuvuNameDataSystem;
class clsVezuvuStandardFunction;
class StandardConsoleFunction;
class frmMain;
class frmSelectMode;
class frmStartUp;

// The operator console's start: one copy per machine, the version stamp,
// the mode from the command line (or the mode window), then the system
// objects built in a fixed order, the start-up window, the main window and
// the connection. In server mode the console itself serves the main line on
// the event folder; in client mode it joins a server.
class basMain : public QObject {
    Q_OBJECT
public:
    // What the program takes from its surroundings; each empty one means
    // the real thing.
    struct Options {
        // Where the one-copy lock lives: the user's runtime folder.
        QString lockFolder;
        // The program's folder: the event folder of "-s" alone and where
        // the name list is read. The executable's folder.
        QString programFolder;
        // The end of the main line: the TCP server or client.
        clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
        // The main-line port in place of the configured one.
        std::optional<qint32> port;
        // How a second copy is told: a critical message box.
        std::function<void(const QString& text)> refuse;
    };

    explicit basMain(Options options = {}, QObject* parent = nullptr);
    ~basMain() override;

    // Runs the start with the arguments after the program's name. False
    // when the program is to end at once (another copy runs).
    bool Main(const QStringList& arguments);
    // Builds the objects, opens the main window and connects with the value
    // (the login dialog when it is empty). Runs once.
    void InitConsoleSystem(const QString& connectionValue);
    // Writes the version and build under the product's key.
    static void WriteVersionInfo();

    // 1 server, 2 client, 0 not chosen yet.
    int StartMode = 0;

    clsVezuvuNetworkSystem* networkSystem() const { return m_networkSystem.get(); }
    clsNetwork* network() const { return m_network; }
    clsVezuvuConfigSystem* configSystem() const { return m_configSystem.get(); }
    clsVezuvuEventSystem* eventSystem() const { return m_eventSystem.get(); }
    clsVezuvuErrorSystem* errorSystem() const { return m_errorSystem.get(); }
    clsVezuvuDataSystem* dataSystem() const { return m_dataSystem.get(); }
    clsMainData* mainData() const { return m_mainData; }
    clsOpenDatabase* openData() const { return m_openData; }
    clsVezuvuNameDataSystem* nameDataSystem() const { return m_nameDataSystem.get(); }
    clsVezuvuMessageSystem* messageSystem() const { return m_messageSystem.get(); }
    clsVezuvuStandardFunction* standardFunction() const;
    clsStandardNetwork* login() const { return m_login.get(); }
    clsMainDataEventReceiver* dataReceiver() const { return m_dataReceiver.get(); }
    clsNetworkEventReceiver* networkReceiver() const { return m_networkReceiver.get(); }
    clsPrivateEventReceiver* privateReceiver() const { return m_privateReceiver.get(); }
    frmMain* mainForm() const { return m_mainForm.get(); }
    frmStartUp* startUpWindow() const { return m_startUp.get(); }
    frmSelectMode* selectModeWindow() const { return m_selectMode.get(); }

private:
    void refuse(const QString& text) const;
    QString programFolder() const;

    Options m_options;
    ProgramInstance m_instance;
    std::unique_ptr<frmSelectMode> m_selectMode;
    // The objects in the order they are made; they go in the reverse order,
    // users before what they use.
    std::unique_ptr<clsVezuvuNetworkSystem> m_networkSystem;
    std::unique_ptr<frmMain> m_mainForm;
    std::unique_ptr<clsVezuvuConfigSystem> m_configSystem;
    std::unique_ptr<clsVezuvuEventSystem> m_eventSystem;
    std::shared_ptr<clsPrivateEventReceiver> m_privateReceiver;
    std::unique_ptr<clsVezuvuErrorSystem> m_errorSystem;
    clsNetwork* m_network = nullptr;
    std::shared_ptr<clsNetworkEventReceiver> m_networkReceiver;
    std::unique_ptr<clsVezuvuDataSystem> m_dataSystem;
    clsMainData* m_mainData = nullptr;
    clsOpenDatabase* m_openData = nullptr;
    std::shared_ptr<clsMainDataEventReceiver> m_flowReceiver;
    std::shared_ptr<clsMainDataEventReceiver> m_dataReceiver;
    std::unique_ptr<clsVezuvuMessageSystem> m_messageSystem;
    std::unique_ptr<basCommonFunction> m_function;
    std::unique_ptr<StandardConsoleFunction> m_consoleFunction;
    std::unique_ptr<clsVezuvuNameDataSystem> m_nameDataSystem;
    std::unique_ptr<clsStandardNetwork> m_login;
    std::unique_ptr<ConsoleConnection> m_connection;
    std::unique_ptr<frmStartUp> m_startUp;
};
