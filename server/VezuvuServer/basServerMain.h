#pragma once

#include "ServerCommandLine.h"
#include "ServerPrograms.h"

#include <system/network/clsVezuvuNetworkSystem.h>

#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class clsMainDataEventReceiver;
class clsNetwork;
class clsNetworkEventReceiver;
class clsVezuvuConfigSystem;
class clsVezuvuErrorSystem;
class frmServerMain;
class clsStandardNetwork;

namespace VezuvuServer {
class clsVezuvuDataSystem;
} // namespace VezuvuServer

// The server program: refuses a second instance, builds and wires its
// system objects and main window, and opens the event folder named on the
// command line or asks for it.
class basServerMain : public QObject {
    Q_OBJECT
public:
    // What the program takes from its surroundings; each empty one means the
    // real thing.
    struct Options {
        // Where the one-instance lock lives: the user's runtime folder.
        QString lockFolder;
        // Where started programs are looked for: the server's own folder.
        QString programFolder;
        // The server end of the main line: the TCP server.
        clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
        // How programs are started: detached processes.
        ProgramStarter starter;
        // How the second instance is told: a critical message box.
        std::function<void(const QString& text)> refuse;
    };

    explicit basServerMain(Options options = {}, QObject* parent = nullptr);
    ~basServerMain() override;

    // Runs the start-up with the arguments after the program's name. False
    // when the program is to end at once (another instance runs).
    bool Main(const QStringList& arguments);
    // Builds the objects and wires them, in the order the events rely on.
    void InitServerSystem();
    // Closes the event folder, so that the stop is logged; for the end of
    // the program.
    void shutdown();

    clsVezuvuNetworkSystem* networkSystem() const { return m_networkSystem.get(); }
    clsNetwork* network() const { return m_network; }
    clsNetworkEventReceiver* networkReceiver() const { return m_networkReceiver.get(); }
    clsMainDataEventReceiver* dataReceiver() const { return m_dataReceiver.get(); }
    VezuvuServer::clsVezuvuDataSystem* dataSystem() const { return m_dataSystem.get(); }
    clsStandardNetwork* login() const { return m_login.get(); }
    clsVezuvuErrorSystem* errorSystem() const { return m_errorSystem.get(); }
    clsVezuvuConfigSystem* configSystem() const { return m_configSystem.get(); }
    frmServerMain* mainForm() const { return m_mainForm.get(); }

private:
    bool takeInstanceLock();

    Options m_options;
    std::unique_ptr<QLockFile> m_instanceLock;
    // The error and configuration objects outlive the line, which reports to
    // them until it has stopped.
    std::unique_ptr<clsVezuvuErrorSystem> m_errorSystem;
    std::unique_ptr<clsVezuvuConfigSystem> m_configSystem;
    std::unique_ptr<clsVezuvuNetworkSystem> m_networkSystem;
    std::unique_ptr<VezuvuServer::clsVezuvuDataSystem> m_dataSystem;
    clsNetwork* m_network = nullptr;
    std::shared_ptr<clsNetworkEventReceiver> m_networkReceiver;
    std::shared_ptr<clsMainDataEventReceiver> m_dataReceiver;
    std::unique_ptr<clsStandardNetwork> m_login;
    // Last, so that it goes first: it listens to everything above.
    std::unique_ptr<frmServerMain> m_mainForm;
};
