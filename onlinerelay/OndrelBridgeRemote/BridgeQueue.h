#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The remote bridge's queue: every read the relay server reports, as an
// 18-digit item (6-digit sequence number, 6-digit card number, read time
// "hhnnss"), and the batches that go to the relay web service.
class BridgeQueue {
public:
    // Items in one upload.
    static constexpr int BatchSize = 20;
    // The largest card number that fits the item (also the Emit protocol's).
    static constexpr qint64 LargestCard = 999999;

    // What one relay message did to the queue.
    struct Outcome {
        // False when a record without "," stopped the message.
        bool complete = true;
        // That record, for the log.
        QString broken;
        // Records whose card does not fit an item: logged, never queued.
        QStringList skipped;
    };

    // "InitData": the day's reads, ";"-separated; the queue is rebuilt and
    // numbered from 1.
    Outcome initData(const QString& value);
    // "NewData": one read appended (an empty value changes nothing).
    Outcome newData(const QString& value);

    const QStringList& items() const { return m_items; }
    int count() const { return int(m_items.size()); }

    // Items after the acknowledged ones, at most BatchSize, in queue order.
    QStringList batchAfter(int acceptedCount) const;

    // The item of a read record "hh:nn:ss,card" at the given position; a
    // time that is no time of day counts as 00:00:00. Nothing when the
    // record has no "," (noComma set) or the card does not fit.
    static std::optional<QString> item(int sequence, const QString& record, bool* noComma = nullptr);
    // A reply of the service: a whole number of 0 or more, blanks around
    // it allowed.
    static std::optional<int> replyCount(const QString& text);

private:
    // False when the record stops the message.
    bool append(const QString& record, Outcome& outcome);

    QStringList m_items;
};
