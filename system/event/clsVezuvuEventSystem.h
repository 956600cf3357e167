#pragma once

#include "clsPrivateEventReceiver.h"

#include <common/EventReceiver.h>

#include <QString>

#include <memory>

// Private events between the windows and objects of one program: a key and a
// value raised here reach every registered receiver, oldest first, before
// RaisePrivateEvent returns. Receivers register with the event system created
// last in the process, whichever instance is asked for them.
class clsVezuvuEventSystem {
public:
    clsVezuvuEventSystem();
    ~clsVezuvuEventSystem();
    clsVezuvuEventSystem(const clsVezuvuEventSystem&) = delete;
    clsVezuvuEventSystem& operator=(const clsVezuvuEventSystem&) = delete;

    // "イベントハンドラ数": the number of registered receivers; "イベントハンドラ名":
    // their host names joined by ","; any other key: empty. Item is not used.
    QString GetStatus(const QString& key, const QString& item = QString()) const;
    // A new receiver, registered under the next number (never reused). By
    // convention the host name is the asking program's or library's file name.
    std::shared_ptr<clsPrivateEventReceiver> NewReceiver(const QString& hostName = QString());
    // Raises PrivateEvent on every receiver of this event system in order of
    // registration; neither key nor value is interpreted.
    void RaisePrivateEvent(const QString& key, const QString& value);

private:
    ReceiverList<clsPrivateEventReceiver> m_receivers;
};
