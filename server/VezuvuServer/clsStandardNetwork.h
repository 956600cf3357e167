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
class frmLogin;

namespace VezuvuServer {

class clsVezuvuDataSystem;

// The server's login flow: asks for the event folder in the login dialog,
// shows the wait window while the folder opens, and when it has opened shows
// the errors collected meanwhile and closes the server again if there were
// any, so that it does not serve a folder that did not read cleanly. Its own
// class rather than the client library's, whose flow keeps a client
// connected after such errors.
class clsStandardNetwork : public QObject {
    Q_OBJECT
public:
    // The program's objects, all borrowed. The flow takes a receiver of its
    // own from the data system; the wait window listens to the program's.
    struct Objects {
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
    // The receiver the wait windows listen to: the program's, registered
    // after the flow's own.
    void setDataReceiver(clsMainDataEventReceiver* receiver) { m_objects.dataReceiver = receiver; }

    // Opens the login dialog, modeless, owned by the main window.
    void ShowLogin();

    // The last login dialog opened, while it is open (tests).
    frmLogin* loginWindow() const;

private:
    void serverSelect(const QString& value);
    void dataConnected();
    void rememberWindow(QWidget* window);

    Objects m_objects;
    QPointer<QWidget> m_mainForm;
    std::shared_ptr<clsMainDataEventReceiver> m_receiver;
    QList<QPointer<QWidget>> m_windows;
    QPointer<frmLogin> m_login;
};

} // namespace VezuvuServer
