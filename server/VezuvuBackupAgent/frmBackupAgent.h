#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QPlainTextEdit;
class BackupWriter;
class basCommonClient;

// The backup agent's window: where the backup of the current connection
// goes, the connection state, and the menu to connect and disconnect. It
// writes every event file that reaches the station into the backup.
class frmBackupAgent : public QMainWindow {
    Q_OBJECT
public:
    // The start-up objects are borrowed and outlive the window; the writer
    // is the window's.
    frmBackupAgent(basCommonClient& client, std::unique_ptr<BackupWriter> writer, QWidget* parent = nullptr);
    ~frmBackupAgent() override;

    BackupWriter& writer() const { return *m_writer; }

signals:
    void unloaded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void networkConnect();
    void networkDisconnect();
    void fitToTexts();
    void showFolder(const QString& folder);

    basCommonClient& m_client;
    std::unique_ptr<BackupWriter> m_writer;
    bool m_loaded = false;

    QWidget* m_picMain = nullptr;
    QPlainTextEdit* m_label1 = nullptr;
    QLabel* m_statusText = nullptr;
    QAction* m_mnuConnect = nullptr;
    QAction* m_mnuDisconnect = nullptr;
};
