#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsNetwork;
class clsVezuvuConfigSystem;

// Asks where to connect: a client program for the server host, a program
// whose line runs as the server for the event folder to open. It remembers
// the last answer in the configuration and reports the choice with
// ServerSelect after it has closed. Modeless; it deletes itself once it has
// been answered.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    // Shows the file dialog preset with startFile and returns the chosen
    // file, or empty when the operator cancelled.
    using FileChooser = std::function<QString(const QString& startFile, const QString& title, const QString& filter)>;

    frmLogin(clsNetwork* network, clsVezuvuConfigSystem* config, QWidget* mainForm, QWidget* parent = nullptr);

    // The folder relative settings are read against; the program's own
    // folder unless set. Set it before the dialog is first shown.
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    // Server mode: the folder the line serves or served last, offered
    // first, ahead of the one stored in the configuration: a server started
    // on another folder reopens its own event.
    void setServedFolder(const QString& folder) { m_servedFolder = folder; }
    // Client mode: shows the host (the one a server refused for its
    // password) in place of the last one stored, the password box focused.
    void askPasswordFor(const QString& host);
    // Replaces the file dialog (tests).
    void setFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

signals:
    // The host typed, with "," and the password when the operator gave one
    // (in its own box, or after the host), or the event folder chosen.
    void ServerSelect(const QString& value);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void loadClient();
    void fitToText();
    void loadServer();
    void showSearching();
    void showChoice(int selected);
    void listOpening();
    void listActivated(int index);
    void connectClicked();
    void finish();
    // The last folder: the one served, else the configured one read against
    // the program folder; empty when neither is there.
    QString lastFolder() const;
    // Where the sibling event folders are searched.
    QString parentFolder() const;
    QString chooseChangeFile();
    void addFolder(int position, const QString& folder);

    clsNetwork* m_network = nullptr;
    clsVezuvuConfigSystem* m_config = nullptr;
    QPointer<QWidget> m_mainForm;
    QString m_programFolder;
    FileChooser m_chooseFile;
    bool m_loaded = false;
    bool m_serverMode = false;
    QLabel* m_label1 = nullptr;
    QLineEdit* m_text1 = nullptr;
    // Client mode: the event password, sent after the host and never kept.
    QLabel* m_lblPassword = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QComboBox* m_cboDataFolder = nullptr;
    QPushButton* m_command1 = nullptr;
    QPushButton* m_command2 = nullptr;
    QString m_refusedHost;
    QString m_servedFolder;
};
