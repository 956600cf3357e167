#pragma once

#include "HistoryObjects.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

// The connection history of the current connection: its start, the
// stations present then, each station that joins or leaves, and its stop,
// one line each, announced to the program as private events.
class clsHistoryNetwork : public QObject {
    Q_OBJECT
public:
    explicit clsHistoryNetwork(HistoryObjects objects, QObject* parent = nullptr);

    // The live list: it grows while it is current, and a reader that keeps
    // it after InitHistory keeps the earlier connection's record.
    std::shared_ptr<const QStringList> HistoryData() const { return m_historyData; }

    // Starts the record afresh with the start line and a join line for each
    // station present; the history server calls it at each connect.
    void InitHistory();

private:
    void statusChange(const QString& item, const QString& value);
    void networkDisconnect();
    // The server's own entry is slot -1 of the client table but is written
    // as [0].
    QString joinLine(qint32 shownNumber, qint32 slot) const;
    void addLine(const QString& line);

    HistoryObjects m_objects;
    std::shared_ptr<QStringList> m_historyData = std::make_shared<QStringList>();
    bool m_ownJoinListed = false; // the start listed this station's own slot
};
