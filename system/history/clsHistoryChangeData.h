#pragma once

#include "HistoryObjects.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// The operation history of the current connection: one line per item of
// every operation-log notice the station hears, with the runner IDs the item
// concerns, each announced to the program as a private event.
class clsHistoryChangeData : public QObject {
    Q_OBJECT
public:
    explicit clsHistoryChangeData(HistoryObjects objects, QObject* parent = nullptr);

    // The live lists, kept in step (the same position is the same item):
    // they grow while they are current, and a reader that keeps one after
    // InitHistory keeps the earlier connection's record.
    std::shared_ptr<const QStringList> HistoryID() const { return m_historyID; }
    std::shared_ptr<const QStringList> HistoryExpression() const { return m_historyExpression; }

    // Starts the record afresh; the history server calls it at each connect.
    void InitHistory();

private:
    void statusChange(const QString& item, const QString& value);
    void networkDisconnect();
    void recordNotice(const QString& body);

    HistoryObjects m_objects;
    std::shared_ptr<QStringList> m_historyID = std::make_shared<QStringList>();
    std::shared_ptr<QStringList> m_historyExpression = std::make_shared<QStringList>();
};
