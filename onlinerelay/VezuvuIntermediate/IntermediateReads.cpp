/*
 * Turns the texts of the two relay sources into reads and decides which runner a read belongs to.
 * Both sources end in makeRead(), so a relay record and a poll item follow the same rules for card
 * and time. A poll reply is parsed by pollReply(), which stops at the first unreadable item;
 * takePollReply() wraps it with the streak kept by the caller and parses the same text again when
 * an item is to be passed over. The functions hold no state of their own.
 */
#include "IntermediateReads.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>

#include <QStringList>

#include <algorithm>
#include <limits>

namespace IntermediateReads {

namespace {

// The reads carry no date: only the time of day counts.
Read makeRead(qint32 card, const QString& timeText)
{
    Read read;
    read.card = card;
    if (const auto time = CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(timeText))) {
        // The remainder drops whole days: a value of one day and 10:00:00 becomes 10:00:00.
        read.time = TimeValue::fromMilliseconds(time->milliseconds() % TimeValue::MsPerDay);
        read.timeRead = true;
    }
    return read;
}

bool isQueueItem(const QString& item)
{
    if (item.size() != 18)
        return false;
    for (const QChar c : item) {
        // Compared with the plain digits, because QChar::isDigit() would also accept the digits of
        // other scripts.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

Read relayRead(const QString& record)
{
    const QString comma = QStringLiteral(",");
    return makeRead(NumberText::leadingWholeNumber(CbasGeneral::GetField(record, 2, comma)),
                    CbasGeneral::GetField(record, 1, comma));
}

PollReply pollReply(const QString& text, const std::optional<Refusal>& passOver)
{
    PollReply reply;
    const QStringList fields = text.split(u',');
    const QString countField = fields.value(0).trimmed();
    // all_of is true for an empty text, hence the separate check for one.
    const bool digitsOnly = !countField.isEmpty() && std::all_of(countField.cbegin(), countField.cend(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    std::optional<qint32> count = digitsOnly ? NumberText::toWholeNumber(countField) : std::nullopt;
    // The next COUNT is this count plus the items taken: where that sum
    // would not fit 32 bits the reply is no answer the service could give.
    const qint64 items = std::max<qint64>(fields.size() - 3, 0);
    // Added in 64 bits so that the sum itself cannot wrap. A count of 2147483647 with one item
    // gives 2147483648 and is refused.
    if (count && qint64(*count) + items > std::numeric_limits<qint32>::max())
        count.reset();
    reply.countRead = count.has_value();
    reply.count = count.value_or(0);
    reply.terminalInfo1 = fields.value(1).trimmed();
    reply.terminalInfo2 = fields.value(2).trimmed();
    for (qsizetype i = 3; i < fields.size(); ++i) {
        const QString item = fields.at(i).trimmed();
        // Characters 6 to 11 are the card and 12 to 17 the time; the first six are not used.
        // "000000000012100500" is card 12 at 10:05:00.
        const Read read = isQueueItem(item) ? makeRead(item.mid(6, 6).toInt(),
                                                       item.mid(12, 2) + u':' + item.mid(14, 2) + u':'
                                                           + item.mid(16, 2))
                                            : Read();
        // A read counted without being taken would never be fetched again,
        // unless it is passed over on purpose.
        if (!read.usable()) {
            // Items start at field 3, so with a count of 40 the second item (i = 4) stands at
            // place 41.
            const Refusal here{qint64(reply.count) + (i - 3), item};
            // At most one item per reply is passed over; the next unreadable one ends the loop.
            if (!reply.passedOver && passOver && *passOver == here) {
                reply.passedOver = item;
                continue;
            }
            reply.refusedItem = item;
            reply.refusedAt = here.at;
            break;
        }
        reply.reads << read;
    }
    return reply;
}

PollReply takePollReply(const QString& text, RefusalStreak& streak)
{
    PollReply reply = pollReply(text);
    if (!reply.countRead)
        return reply;
    if (!reply.refusedItem) {
        streak = {};
        return reply;
    }
    const Refusal refusal{reply.refusedAt, *reply.refusedItem};
    // The same item at another place starts a new streak, since it is then another row of the
    // list.
    if (streak.polls > 0 && streak.refusal == refusal)
        ++streak.polls;
    else
        streak = {refusal, 1};
    if (streak.polls < RefusalStreak::PassOverAfter)
        return reply;
    // With a limit of 3, two polls refuse the item and the third parses its text again with leave
    // to pass over it. An unreadable item further on then begins a streak of its own at 1.
    reply = pollReply(text, refusal);
    streak = {};
    if (reply.refusedItem)
        streak = {{reply.refusedAt, *reply.refusedItem}, 1};
    return reply;
}

QStringList terminalList(const QString& text)
{
    QStringList out;
    for (const QString& field : text.split(u',')) {
        const QString name = field.trimmed();
        if (!name.isEmpty())
            out << name;
    }
    return out;
}

std::optional<qint32> runnerByEcard(const clsMainData& data, qint32 card, TimeValue readTime)
{
    const auto ids = data.SearchIDSetFromEcard(card);
    if (!ids)
        return std::nullopt;
    if (ids->count() == 1) {
        const qint32 id = ids->item(1);
        if (data.IsIDExist(id))
            return id;
        return std::nullopt;
    }
    const qint64 read = readTime.roundedSeconds();
    std::optional<qint32> best;
    qint64 bestStart = 0;
    for (const qint32 id : *ids) {
        if (!data.IsIDExist(id))
            continue;
        const auto runner = data.RunnerData(id);
        const qint64 goal = runner->GoalTime().roundedSeconds();
        // A finish of zero counts as none, so a runner still out stays in the choice.
        if (goal > 0 && goal <= read)
            continue;
        const qint64 start = runner->StartTime().roundedSeconds();
        if (start <= 0 || start >= read)
            continue;
        // The first in the set's order keeps the place on an equal start.
        if (!best || start < bestStart) {
            // For a read at 10:30, a runner out from 9:00 to 10:00 is already dropped. Of two
            // others who started at 10:00 and 10:20 without a finish, the one from 10:00 is kept.
            best = id;
            bestStart = start;
        }
    }
    return best;
}

QString sentLine(const QString& pointName, const QString& id, const QString& timeText)
{
    return pointName + u' ' + id + u' ' + timeText;
}

QString unregisteredLine(qint32 card, const QString& timeText)
{
    return QStringLiteral("未登録Ｅカード ") + QString::number(card) + u' ' + timeText;
}

QString timeText(TimeValue time)
{
    return CbasGeneral::FormatTime(time, QStringLiteral("h:nn:ss"));
}

} // namespace IntermediateReads
