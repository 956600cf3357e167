#pragma once

#include <common/EventReceiver.h>

#include <QString>

// A host's view of the sub-line's events. A host takes one from
// clsVezuvuSubLineSystem::NewReceiver, connects to the signals it needs and
// calls Release when done; events arrive synchronously, in the order the
// receivers were registered with that system object.
class clsSubLineEventReceiver : public EventReceiver {
    Q_OBJECT
public:
    clsSubLineEventReceiver() = default;

signals:
    // Client: the server accepted the login.
    void NetworkConnect();
    // Client: the connection ended or failed.
    void NetworkDisconnect();
    // Client: a connect failed, or the server refused the login.
    void NetworkCannotConnect();
    // Both ends, at every data arrival, with Item "データ受信".
    void StatusChange(const QString& Item, const QString& Value);
    // Server: a login was accepted, or a named slot was closed.
    void NetworkConstructionChange();
    // RequestCommand is the request key, ";" and the command; a handler
    // answers with Send(SubClientIndex, "RequestAnswer:" key ";" answer).
    void RequestArrival(qint32 SubClientIndex, const QString& RequestCommand);
    // Any message whose key the line does not handle itself.
    void DataArrival(qint32 SubClientIndex, const QString& Key, const QString& Value);
};
