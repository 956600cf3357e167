#pragma once

#include "NetworkRouter.h"

#include <system/config/clsVezuvuConfigSystem.h>

#include <QString>
#include <QWidget>

class QCloseEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The router's window: where the operator names the upstream server and
// connects, and the log of what the router did. The router itself does the
// work; the window shows its state.
class frmRouter : public QWidget {
    Q_OBJECT
public:
    explicit frmRouter(QWidget* parent = nullptr);
    ~frmRouter() override;

    // Starts the upstream connection; nothing while connected.
    void Connect(const QString& hostValue);
    // Closes everything; nothing unless connected.
    void DisConnect();
    bool Connected() const { return m_router.Connected(); }

    // A log line: the time, a blank and the text, shown as the list's first
    // visible line.
    void AddLog(const QString& text);

    NetworkRouter& router() { return m_router; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void cmdConnect_Click();
    void ShowConnected();
    void ShowDisconnected();
    void showConnecting();
    // The connection value from the host and password boxes; a password
    // typed after the host moves into the password box, so it is not left
    // showing.
    QString takeConnectionValue();

    clsVezuvuConfigSystem m_configObject;
    NetworkRouter m_router;
    QLabel* m_lblInfo = nullptr;
    QLineEdit* m_txtRemoteHost = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QPushButton* m_cmdConnect = nullptr;
    QListWidget* m_lstHistory = nullptr;
};
