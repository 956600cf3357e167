#pragma once

#include <system/history/HistoryObjects.h>

#include <QObject>
#include <QString>
#include <QStringList>

// Tells the program, through the private events "NETWORKLOG_CONNECT" and
// "NETWORKLOG_DISCONNECT" with the slot number ("-1" for the server), when
// a station appears in or leaves the client table.
class clsNetworkLog : public QObject {
    Q_OBJECT
public:
    explicit clsNetworkLog(HistoryObjects objects, QObject* parent = nullptr);

private:
    void scan();
    void networkConstructionChange();
    void networkDisconnect();

    HistoryObjects m_objects;
    // Position 0 the server's entry (slot -1), 1 to 100 the slots.
    QStringList m_names = QStringList(101);
};
