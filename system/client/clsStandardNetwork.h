#pragma once

// Library-internal: how a client program gets connected.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class clsMainDataEventReceiver;
class clsNetwork;
class clsNetworkEventReceiver;
class clsVezuvuConfigSystem;
class clsVezuvuDataSystem;
class clsVezuvuErrorSystem;
class clsVezuvuNetworkSystem;
class frmLogin;
class frmWait;

// The connect flow of a client program: asks for the server in the login
// dialog, shows the wait window while the event loads, collects the errors
// raised meanwhile and shows them together once the event is in.
class clsStandardNetwork : public QObject {
    Q_OBJECT
public:
    // The objects of the client program (borrowed) and the library's own
    // receivers, which the wait windows listen to.
    struct Objects {
        clsVezuvuNetworkSystem* networkSystem = nullptr;
        clsNetwork* network = nullptr;
        clsVezuvuErrorSystem* error = nullptr;
        clsVezuvuConfigSystem* config = nullptr;
        clsVezuvuDataSystem* data = nullptr;
        clsMainDataEventReceiver* dataReceiver = nullptr;
        clsNetworkEventReceiver* networkReceiver = nullptr;
    };

    explicit clsStandardNetwork(const Objects& objects, QObject* parent = nullptr);
    // Closes the windows this flow opened.
    ~clsStandardNetwork() override;

    void setMainForm(QWidget* mainForm) { m_mainForm = mainForm; }

    // Opens the login dialog, modeless, owned by the main window.
    void ShowLogin();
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

private:
    void serverSelected(const QString& value);
    frmWait* openWaitWindow(const QString& caption, bool ownedByMainForm);
    void rememberWindow(QWidget* window);
    void dataConnected();
    void dataDisconnected();
    void showCollectedErrors();
    // The password handed over by the program that started this one joins a
    // host that came without one.
    QString withHandedPassword(const QString& hostValue) const;

    Objects m_objects;
    QPointer<QWidget> m_mainForm;
    std::shared_ptr<clsMainDataEventReceiver> m_receiver;
    QList<QPointer<QWidget>> m_windows;
    bool m_connecting = false;
};
