#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class clsNetwork;
class clsNetworkEventReceiver;
class clsVezuvuEventSystem;

// What the history classes use of their process: the main line, the
// receiver their sinks listen on, the private events they raise and the
// clock their lines are stamped with. All borrowed; they outlive the
// history objects.
struct HistoryObjects {
    clsNetwork* network = nullptr;
    clsNetworkEventReceiver* networkReceiver = nullptr;
    clsVezuvuEventSystem* eventSystem = nullptr;
    // The local time; empty means the program clock.
    std::function<QDateTime()> clock;

    QDateTime now() const;
    // "yyyy/MM/dd HH:mm:ss", the stamp that begins every history line.
    QString stamp() const;
    void raise(const QString& key, const QString& value) const;
};
