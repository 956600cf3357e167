#pragma once

#include "HistoryObjects.h"

#include <QObject>
#include <QString>

class clsHistoryChangeData;
class clsHistoryNetwork;

// Restarts both histories whenever the station connects, and answers the
// history requests that other stations send it over the main line:
// "HistoryNetwork", "HistoryChangeDataID" and "HistoryChangeDataExpression".
class clsHistoryServer : public QObject {
    Q_OBJECT
public:
    // The recorders are borrowed and outlive the server.
    clsHistoryServer(HistoryObjects objects, clsHistoryNetwork& networkHistory,
                     clsHistoryChangeData& changeDataHistory, QObject* parent = nullptr);

private:
    // The answer to one history command; empty for a command it does not
    // know.
    QString Answer(const QString& command) const;
    void networkConnect();
    void requestArrival(qint32 clientIndex, const QString& requestCommand);

    HistoryObjects m_objects;
    clsHistoryNetwork& m_networkHistory;
    clsHistoryChangeData& m_changeDataHistory;
};
