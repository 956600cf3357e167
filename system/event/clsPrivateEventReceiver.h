#pragma once

#include <common/EventReceiver.h>

#include <QString>

// One listener's source of private events: a key and a value raised anywhere
// in the program. It stays registered, and keeps raising, until Release.
class clsPrivateEventReceiver : public EventReceiver {
    Q_OBJECT
public:
    clsPrivateEventReceiver() = default;

signals:
    void PrivateEvent(const QString& key, const QString& value);
};
