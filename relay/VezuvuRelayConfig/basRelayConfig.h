#pragma once

#include <relay/relaystart/basCommonRelay.h>
#include <server/clientstart/ProgramInstance.h>
#include <server/clientstart/basCommonClient.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class clsEntryCodeList;
class clsNameDatabase;
class clsVezuvuNameDataSystem;
class frmRelayConfig;
class frmStartUp;

// The relay configuration program's start: one copy per machine (a second
// one ends without a word), the window, the client and relay start-ups, the
// splash while the name database loads, the entry-code table, then the
// connection.
class basRelayConfig : public QObject {
    Q_OBJECT
public:
    // What the program takes from its surroundings; each empty one means
    // the real thing.
    struct Options {
        // Where the one-copy lock lives: the user's runtime folder.
        QString lockFolder;
        // The end of the main line: the TCP client.
        clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
        // The folder of Name.dat: the program's own.
        QString nameFolder;
        // How a failed start is told: a critical message box.
        std::function<void(const QString& text)> refuse;
        // Sees the splash before it shows.
        std::function<void(frmStartUp& splash)> splashShown;
    };

    explicit basRelayConfig(Options options = {}, QObject* parent = nullptr);
    ~basRelayConfig() override;

    // Runs the start with the arguments after the program's name (the
    // connection value). False when the program is to end at once.
    bool Main(const QStringList& arguments);

    basCommonClient* client() const { return m_client.get(); }
    basCommonRelay* relay() const { return m_relay.get(); }
    frmRelayConfig* mainForm() const { return m_mainForm.get(); }
    clsEntryCodeList* entryCodes() const { return m_entryCodes.get(); }
    std::shared_ptr<clsNameDatabase> nameDatabase() const { return m_nameDatabase; }

signals:
    // The main window has closed: the program ends.
    void finished();

private:
    Options m_options;
    ProgramInstance m_instance;
    std::unique_ptr<basCommonClient> m_client;
    std::unique_ptr<basCommonRelay> m_relay;
    std::unique_ptr<clsVezuvuNameDataSystem> m_nameDataSystem;
    std::shared_ptr<clsNameDatabase> m_nameDatabase;
    std::unique_ptr<clsEntryCodeList> m_entryCodes;
    // Last, so that it goes first: it listens to everything above.
    std::unique_ptr<frmRelayConfig> m_mainForm;
};
