#pragma once

#include "ScoreMonitorObjects.h"

#include <server/clientstart/ProgramInstance.h>
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class basCommonClient;
class basCommonFunction;
class clsScoreData;
class frmScoreMonitor;

// The score monitor's start: one copy per machine (a second one ends
// without a word), the client and function library start-ups, the score
// engine, the main window, then the connection with the whole command line.
class basScoreMonitor : public QObject {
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
        // The function library's runner information window.
        std::function<void(qint32 id)> showRunnerInformation;
        // The save dialog of the score text.
        ScoreMonitorObjects::ChooseFileFunction chooseFile;
        // The printer of the printed list.
        PrintDevice* printDevice = nullptr;
    };

    basScoreMonitor();
    explicit basScoreMonitor(Options options, QObject* parent = nullptr);
    ~basScoreMonitor() override;

    // Runs the start with the arguments after the program's name (the
    // connection value). False when the program is to end at once.
    bool Main(const QStringList& arguments);

    basCommonClient* client() const { return m_client.get(); }
    basCommonFunction* function() const { return m_function.get(); }
    clsScoreData* scoreData() const { return m_scoreData.get(); }
    frmScoreMonitor* mainForm() const { return m_mainForm.get(); }

signals:
    // The main window has closed: the program ends.
    void finished();

private:
    Options m_options;
    ProgramInstance m_instance;
    std::unique_ptr<basCommonClient> m_client;
    std::unique_ptr<basCommonFunction> m_function;
    std::unique_ptr<clsScoreData> m_scoreData;
    // Last, so that it goes first: it listens to everything above.
    std::unique_ptr<frmScoreMonitor> m_mainForm;
};
