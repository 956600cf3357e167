#pragma once

#include "HistoryLog.h"

#include <server/clientstart/basCommonClient.h>
#include <server/clientstart/ProgramInstance.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class clsHistoryChangeData;
class clsHistoryNetwork;
class clsHistoryServer;
class clsNetworkLog;
class frmHistory;

// The history agent's start: one copy per machine, the client start-up,
// the recorders and the history server, the window, then the connection.
class basHistoryMain : public QObject {
    Q_OBJECT
public:
    // What the program takes from its surroundings; each empty one means
    // the real thing.
    struct Options {
        // Where the one-copy lock lives: the user's runtime folder.
        QString lockFolder;
        // Where the "Log" folder goes: the program's own folder.
        QString programFolder;
        // The local time of the logs and histories: the program clock.
        HistoryLog::Clock clock;
        // The end of the main line: the TCP client.
        clsVezuvuNetworkSystem::NetworkEndFactory networkEnd;
        // How a second copy or a failed start is told: a critical message box
        // titled with the program's description.
        std::function<void(const QString& text)> refuse;
    };

    explicit basHistoryMain(Options options = {}, QObject* parent = nullptr);
    ~basHistoryMain() override;

    // Runs the start with the arguments after the program's name. False when
    // the program is to end at once.
    bool Main(const QStringList& arguments);

    basCommonClient* client() const { return m_client.get(); }
    frmHistory* mainForm() const { return m_mainForm.get(); }
    clsHistoryNetwork* networkHistory() const { return m_networkHistory.get(); }
    clsHistoryChangeData* changeDataHistory() const { return m_changeDataHistory.get(); }

signals:
    // The window has closed: the program ends.
    void finished();

private:
    void refuse(const QString& text) const;

    Options m_options;
    ProgramInstance m_instance;
    std::unique_ptr<basCommonClient> m_client;
    std::unique_ptr<clsNetworkLog> m_networkLog;
    std::unique_ptr<clsHistoryNetwork> m_networkHistory;
    std::unique_ptr<clsHistoryChangeData> m_changeDataHistory;
    std::unique_ptr<clsHistoryServer> m_historyServer;
    // Last, so that it goes first: it listens to everything above.
    std::unique_ptr<frmHistory> m_mainForm;
};
