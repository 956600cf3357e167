#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QWidget;
class clsMainDataEventReceiver;
class clsNetwork;
class clsNetworkEventReceiver;
class clsVezuvuConfigSystem;
class clsVezuvuErrorSystem;
class clsVezuvuNetworkSystem;
class frmLogin;
class frmWait;

// The connect flow of a program on the main line, client or server: asks
// for the server (or the event folder) in the login dialog, shows the wait
// window while the event loads, collects the errors raised meanwhile and
// shows them together once the event is in.
class clsStandardNetwork : public QObject {
    Q_OBJECT
public:
    // The objects of the program (borrowed) and the receivers the wait
    // windows listen to.
    struct Objects {
        clsVezuvuNetworkSystem* networkSystem = nullptr;
        clsNetwork* network = nullptr;
        clsVezuvuErrorSystem* error = nullptr;
        clsVezuvuConfigSystem* config = nullptr;
        // The flow's own receiver of the data system's events; it must be
        // registered before the program's, so that the collected errors are
        // checked before the wait window closes.
        std::shared_ptr<clsMainDataEventReceiver> flowReceiver;
        clsMainDataEventReceiver* dataReceiver = nullptr;
        clsNetworkEventReceiver* networkReceiver = nullptr;
        // The server's flow: a folder that did not read cleanly is closed
        // again rather than served. A client stays connected, since a record
        // that cannot be applied is in the journal for good and dropping the
        // line would lock every station out of the event.
        bool closeOnLoadErrors = false;
    };

    explicit clsStandardNetwork(const Objects& objects, QObject* parent = nullptr);
    // Closes the windows this flow opened.
    ~clsStandardNetwork() override;

    void setMainForm(QWidget* mainForm) { m_mainForm = mainForm; }
    // The receiver the wait windows listen to, when it is made after the
    // flow.
    void setDataReceiver(clsMainDataEventReceiver* receiver) { m_objects.dataReceiver = receiver; }

    // Opens the login dialog, modeless, owned by the main window.
    void ShowLogin();
    // The last login dialog opened, while it is open.
    frmLogin* loginWindow() const;
    // Drops the line when it is connected.
    void NetworkDisconnect();

    // Starts a connection with a host value: errors are collected from now
    // until the event has loaded; a wait window shows unless told not to,
    // owned by the main window or by nobody. A line that is up already is
    // connected again with the value when reconnect is set.
    void startConnecting(const QString& hostValue, bool showWaitWindow, const QString& waitCaption,
                         bool ownedByMainForm, bool reconnect);
    // What "中止" does: drops a connected line, and gives up one whose
    // handshake is still running.
    void abortConnecting();

    // The connection value with the password handed over in VEZUVU_PASSWORD
    // by the program that started this one, when it came without one; in
    // server mode the value is the event folder and the password the
    // event's.
    static QString WithHandedPassword(const QString& hostValue);

private:
    void serverSelected(const QString& value);
    void askPasswordAgain();
    frmWait* openWaitWindow(const QString& caption, bool ownedByMainForm);
    void rememberWindow(QWidget* window);
    void dataConnected();
    void dataDisconnected();
    void showCollectedErrors();

    Objects m_objects;
    QPointer<QWidget> m_mainForm;
    QList<QPointer<QWidget>> m_windows;
    QPointer<frmLogin> m_login;
    bool m_connecting = false;
    // The host of the last connection started, without its password.
    QString m_host;
};
