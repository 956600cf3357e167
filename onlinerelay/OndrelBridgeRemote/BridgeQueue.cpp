/*
 * Turns relay messages into fixed-width upload items and cuts batches from them. initData and
 * newData pass trimmed records to append, which has item build the digits and then queues, skips
 * or refuses the record. Position in the list is what counts: batchAfter leaves out as many
 * leading items as the service has acknowledged.
 */
#include "BridgeQueue.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

namespace {

QString padded(qint64 value)
{
    return QStringLiteral("%1").arg(value, 6, 10, QLatin1Char('0'));
}

} // namespace

std::optional<QString> BridgeQueue::item(int sequence, const QString& record, bool* noComma)
{
    const QStringList fields = record.split(u',');
    if (noComma)
        *noComma = fields.size() < 2;
    if (fields.size() < 2)
        return std::nullopt;
    const qint64 card = NumberText::leadingWholeNumber(fields[1]);
    // A longer item would shift every field after it, and the poll side
    // would read another card.
    if (card < 0 || card > LargestCard || sequence < 1 || sequence > 999999)
        return std::nullopt;
    const TimeValue time = CbasGeneral::TextToDate(fields[0], TimeValue());
    // "09:05:07,123" as the first read gives 000001, 000123 and 090507, joined to
    // "000001000123090507".
    return padded(sequence) + padded(card) + CbasGeneral::FormatTime(time, QStringLiteral("hhnnss"));
}

bool BridgeQueue::append(const QString& record, Outcome& outcome)
{
    bool noComma = false;
    // The number is the next free position, so a skipped record uses none up and the following
    // read gets it.
    const std::optional<QString> made = item(count() + 1, record, &noComma);
    if (noComma) {
        outcome.complete = false;
        outcome.broken = record;
        return false;
    }
    if (made)
        m_items.append(*made);
    else
        outcome.skipped << record;
    return true;
}

BridgeQueue::Outcome BridgeQueue::initData(const QString& value)
{
    Outcome outcome;
    m_items.clear();
    for (const QString& piece : value.split(u';')) {
        const QString record = piece.trimmed();
        if (record.isEmpty())
            continue;
        // Items queued before the broken record stay in the list; the records after it are not
        // looked at.
        if (!append(record, outcome))
            break;
    }
    return outcome;
}

BridgeQueue::Outcome BridgeQueue::newData(const QString& value)
{
    Outcome outcome;
    const QString record = value.trimmed();
    if (!record.isEmpty())
        append(record, outcome);
    return outcome;
}

QStringList BridgeQueue::batchAfter(int acceptedCount) const
{
    if (acceptedCount < 0)
        acceptedCount = 0;
    // With 45 items and 40 acknowledged this gives the last 5; at 45 or more acknowledged it gives
    // an empty list.
    return m_items.mid(acceptedCount, BatchSize);
}

std::optional<int> BridgeQueue::replyCount(const QString& text)
{
    const std::optional<qint32> number = NumberText::toWholeNumber(text.trimmed());
    if (!number || *number < 0)
        return std::nullopt;
    return *number;
}
