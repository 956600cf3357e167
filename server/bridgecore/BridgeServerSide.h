#pragma once

#include "BridgeEnd.h"

#include <QStringList>

#include <optional>

// The server-side bridge: a main-line client of the source server that
// keeps every record of the source journal in order, numbered from 1, and
// hands the client side what it lacks, then every new change as it comes.
class BridgeServerSide : public BridgeEnd {
    Q_OBJECT
public:
    // When a request asks for more than the source journal holds.
    static QString journalShorterText(qint32 requested, qint32 held);

    explicit BridgeServerSide(QObject* parent = nullptr);

    // Every change of the source server, the whole journal at connection
    // included; the user is not looked at.
    void ChangeDataArrival(const std::optional<QStringList>& records, qint32 changeUserIndex);
    void NetworkDisconnect() override;

    const QStringList& JournalCopy() const { return m_journalCopy; }
    qint32 recordCount() const { return qint32(m_journalCopy.size()); }
    bool Live() const { return m_live; }

protected:
    void dispatchOwn(const QString& command, const QString& body) override;
    void resetOwn() override;

private:
    void answerRequest(const QString& body);

    QStringList m_journalCopy;
    bool m_live = false;
};
