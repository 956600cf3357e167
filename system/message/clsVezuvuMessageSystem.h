#pragma once

#include <QObject>

class clsVezuvuEventSystem;
class clsVezuvuNetworkSystem;

// Short text messages between the stations of an event: keeps what arrived
// since the connection began, pops up a small window when a message comes,
// and opens the message window that lists them and sends new ones. The list,
// the windows and the objects set here are the process's; the instance made
// last is the current one, and destroying it ends the library's part (its
// windows close and the list is emptied).
class clsVezuvuMessageSystem : public QObject {
    Q_OBJECT
public:
    explicit clsVezuvuMessageSystem(QObject* parent = nullptr);
    ~clsVezuvuMessageSystem() override;

    // The main line the messages travel on (borrowed). Messages reach only a
    // program whose data-type mask holds the message data.
    void setNetworkSystemObject(clsVezuvuNetworkSystem* networkSystem);
    // Told when the message window closes (borrowed).
    void setEventSystemObject(clsVezuvuEventSystem* eventSystem);
    // The owner of the windows; something that is not a window is ignored.
    void setMainFormObject(QObject* mainForm);
    // Opens the message window, or gives it the focus when it is open;
    // nothing while the line is down.
    void ShowMessageWindow();
};
