#pragma once

#include "RelayMonitorObjects.h"

#include <server/clientstart/ProgramInstance.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class basCommonClient;
class basCommonFunction;
class basCommonRelay;
class clsIntermediateData;
class clsRelayIntermediData;
class clsRelaySpeakerData;
class frmRelayMonitor;

// The relay monitor's start: one copy per machine (a second one ends
// without a word), the client, function library and relay start-ups, the
// program's one intermediate data object, the main window, then the
// connection with the whole command line.
class basRelayMonitor : public QObject {
    Q_OBJECT
public:
    // What the program takes from its surroundings; each empty one means
    // the real thing.
    struct Options {
        // Where the one-copy lock lives: the user's runtime folder.
        QString lockFolder;
        // The end of the main line: the TCP client.
        clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
        // How a failed start is told: a critical message box.
        std::function<void(const QString& text)> refuse;
        // The runner information window: the function library's.
        std::function<void(qint32 id)> showRunnerInformation;
    };

    explicit basRelayMonitor(Options options = {}, QObject* parent = nullptr);
    ~basRelayMonitor() override;

    // Runs the start with the arguments after the program's name (the
    // connection value). False when the program is to end at once.
    bool Main(const QStringList& arguments);

    // The layout of the main window's children under RELAY_MONITOR/POSITION.
    void SaveWindowPositions();
    void RestoreWindowPositions();

    basCommonClient* client() const { return m_client.get(); }
    basCommonRelay* relay() const { return m_relay.get(); }
    basCommonFunction* function() const { return m_function.get(); }
    clsIntermediateData* intermediateData() const { return m_intermediate.get(); }
    clsRelayIntermediData* intermediModel() const { return m_intermediModel.get(); }
    clsRelaySpeakerData* speakerData() const { return m_speakerData.get(); }
    frmRelayMonitor* mainForm() const { return m_mainForm.get(); }

signals:
    // The main window has closed: the program ends.
    void finished();

private:
    // What the live views take: the main window's objects and the race
    // order model, speaker lines, line state and error object.
    RelayMonitorObjects liveObjects(const frmRelayMonitor& owner) const;

    Options m_options;
    ProgramInstance m_instance;
    std::unique_ptr<basCommonClient> m_client;
    std::unique_ptr<basCommonFunction> m_function;
    std::unique_ptr<basCommonRelay> m_relay;
    std::unique_ptr<clsIntermediateData> m_intermediate;
    std::unique_ptr<clsRelayIntermediData> m_intermediModel;
    std::unique_ptr<clsRelaySpeakerData> m_speakerData;
    // Last, so that it goes first: it listens to everything above.
    std::unique_ptr<frmRelayMonitor> m_mainForm;
};
