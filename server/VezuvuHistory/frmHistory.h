#pragma once

#include "HistoryLog.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QListWidget;
class basCommonClient;
class clsHistoryChangeData;
class clsHistoryNetwork;

// The history agent's window: the connection history above the operation
// history, the connection state in the status bar, and the two logs that
// it keeps beside the program: every history entry, and every message the
// station sends or receives.
class frmHistory : public QMainWindow {
    Q_OBJECT
public:
    // The program's start-up objects are borrowed and outlive the window;
    // the logs go in "Log" under programFolder.
    frmHistory(basCommonClient& client, const QString& programFolder, HistoryLog::Clock clock = {},
               QWidget* parent = nullptr);
    ~frmHistory() override;

    // The recorders whose lists the window refills at each restart; set
    // before the window shows.
    void setHistories(const clsHistoryNetwork* networkHistory, const clsHistoryChangeData* changeDataHistory);

    // Full paths, fixed when the window loads.
    QString historyLogName() const { return m_historyLogName; }
    QString commandLogName() const { return m_commandLogName; }

signals:
    // The window has closed, and with it every other window of the program.
    void unloaded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void prepareLogs();
    void RefreshStatus();
    void commandReceived(qint32 clientIndex, const QString& dataType, const QString& dataContents);
    void commandSent(qint32 clientIndex, const QString& dataContents);
    void privateEvent(const QString& key, const QString& value);
    // Adds a line at the end of a list, selected and scrolled to the top.
    void widenLists(const QString& line);
    void addListLine(QListWidget* list, const QString& line);
    void refill(QListWidget* list, const QStringList& lines, const QString& logHead);
    void writeLog(const QString& path, const QStringList& lines, bool& failed);
    QDateTime now() const;

    basCommonClient& m_client;
    QString m_programFolder;
    HistoryLog::Clock m_clock;
    const clsHistoryNetwork* m_networkHistory = nullptr;
    const clsHistoryChangeData* m_changeDataHistory = nullptr;
    bool m_loaded = false;

    QListWidget* m_lstNetwork = nullptr;
    QListWidget* m_lstChangeData = nullptr;
    QLabel* m_panel1 = nullptr;
    QLabel* m_panel2 = nullptr;
    QAction* m_mnuNetworkConnect = nullptr;
    QAction* m_mnuNetworkDisconnect = nullptr;

    QString m_historyLogName;
    QString m_commandLogName;
    // A log that cannot be written is reported once, until it works again.
    bool m_historyLogFailed = false;
    bool m_commandLogFailed = false;
};
