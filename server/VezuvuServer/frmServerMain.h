#pragma once

#include "ServerCommandLine.h"
#include "ServerPrograms.h"
#include <common/ui/CbasWinAPI.h>

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <functional>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class clsNetwork;
class clsNetworkEventReceiver;
class clsVezuvuErrorSystem;
class clsVezuvuNetworkSystem;
class clsStandardNetwork;

namespace VezuvuServer {
class clsVezuvuDataSystem;
} // namespace VezuvuServer

// The server program's one permanent window: the event name, whether the
// server runs and how many clients are connected; the client programs found
// beside the server, started with the server's connection value; the start
// queue of an automatic start; the login dialog to open or reopen a folder,
// the network information window and the event folder in the file manager.
// Closing it ends the program.
class frmServerMain : public QMainWindow {
    Q_OBJECT
public:
    // The program's objects, all borrowed.
    struct Objects {
        clsVezuvuNetworkSystem* networkSystem = nullptr;
        clsNetwork* network = nullptr;
        clsNetworkEventReceiver* networkReceiver = nullptr;
        VezuvuServer::clsVezuvuDataSystem* data = nullptr;
        clsStandardNetwork* login = nullptr;
        clsVezuvuErrorSystem* error = nullptr;
    };
    // Shows a short message with an OK button.
    using MessageBox = std::function<void(const QString& text)>;

    static constexpr int StartQueueIntervalMs = 200;

    explicit frmServerMain(const Objects& objects, QWidget* parent = nullptr);

    // Where the client programs are looked for and started from; the
    // server's own folder unless set. Set it before the window is shown.
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    // How programs are started; detached processes unless set.
    void setProgramStarter(ProgramStarter starter) { m_starter = std::move(starter); }
    // How the event folder is handed to the desktop; the desktop's own
    // unless set.
    void setUrlOpener(CbasWinAPI::UrlOpener opener) { m_openUrl = std::move(opener); }
    void setMessageBox(MessageBox box) { m_messageBox = std::move(box); }

    // The command line the program was started with; automatic mode starts
    // its programs after the first opening of a folder.
    void setCommandLine(const ServerCommandLine& commandLine);
    bool AutoStartMode() const { return m_autoStartMode; }
    // The password of the folder opened last; it reaches started programs
    // only through their environment.
    QString ServerPassword() const { return m_serverPassword; }

    // What the start queue's timer runs: starts the next queued program, or
    // stops the timer when none is left. Tests call it instead of waiting.
    void timExecuteTick();
    bool startQueueActive() const { return m_timExecute.isActive(); }
    int queuedCount() const { return int(m_startQueue.size()); }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void layoutWindow();
    void applyHeight();
    void MakeProgramList();
    void RefreshStatus();
    void ExecuteProgram();
    void networkConnect(const QString& hostValue);
    void networkDisconnect();
    void chkClientClicked();
    void showNetworkInfo();
    void openFolder();
    void start(const ProgramLaunch& launch);
    QString serverHost() const;

    Objects m_objects;
    QString m_programFolder;
    ProgramStarter m_starter;
    CbasWinAPI::UrlOpener m_openUrl;
    MessageBox m_messageBox;
    ServerCommandLine m_commandLine;
    bool m_autoStartMode = false;
    QString m_serverPassword;
    bool m_loaded = false;
    int m_width = 0;
    // The event name the window was last laid out for.
    QString m_laidOutEvent;
    int m_compactCentral = 0;
    int m_fullCentral = 0;

    QList<ServerPrograms::ClientProgram> m_programCommands;
    QList<ProgramLaunch> m_startQueue;
    QTimer m_timExecute;

    QFrame* m_shape1 = nullptr;
    QLabel* m_lblEvent = nullptr;
    QLabel* m_lblServerStart = nullptr;
    QCheckBox* m_chkClient = nullptr;
    QListWidget* m_cboProgramList = nullptr;
    QPushButton* m_cmdExecute = nullptr;
    QLabel* m_statusPanel1 = nullptr;
    QLabel* m_statusPanel2 = nullptr;
    QAction* m_mnuConnect = nullptr;
    QAction* m_mnuReConnect = nullptr;
    QAction* m_mnuNetworkInfo = nullptr;
    QAction* m_mnuOpenFolder = nullptr;
};
