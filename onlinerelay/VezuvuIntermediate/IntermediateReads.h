#pragma once

#include <common/TimeValue.h>

#include <QList>
#include <QString>

#include <optional>

class clsMainData;

// What the intermediate-time uploader makes of a read: the runner it
// belongs to, the reads of a relay record and of a poll reply, and the
// lines of the history list. Kept apart from the window so the rules can be
// checked on a data model alone.
namespace IntermediateReads {

// One e-card read: the card number and the time of day it was read.
struct Read {
    qint32 card = 0;
    TimeValue time;
    // False when the time text did not read as a time.
    bool timeRead = false;

    // A read that can become a time: a positive card and a real time. Any
    // other would record 00:00:00 or look up nobody.
    bool usable() const { return card > 0 && timeRead; }
};

// A relay record "hh:nn:ss,card".
Read relayRead(const QString& record);

// An item of a point's list that could not be read, and its place in the
// list (the reply's count plus the items before it).
struct Refusal {
    qint64 at = -1;
    QString item;

    bool operator==(const Refusal&) const = default;
};

// A poll reply of the relay web service: "count,info,info,item,item,...".
struct PollReply {
    // Field 1 is a whole number and nothing else, and the count with the
    // reply's items still fits the 32-bit COUNT. Anything else (an error
    // page, a proxy's notice, a number with text after it, a count near
    // 2^31) is no answer of the service, and its count must not move the
    // next COUNT.
    bool countRead = false;
    // The numeric value of field 1; 0 when it is not one.
    qint32 count = 0;
    QString terminalInfo1;
    QString terminalInfo2;
    // The reads of the items taken, in order: every item up to the first
    // one that cannot be read (not 18 digits, no card, no time of day).
    // That one and those after it are not taken, so the next COUNT asks
    // for them again.
    QList<Read> reads;
    // An item that could not be read and was passed over as asked, trimmed;
    // the items after it were read on.
    std::optional<QString> passedOver;
    // The first item that could not be read and was not passed over,
    // trimmed; none when every item was taken.
    std::optional<QString> refusedItem;
    // Its place in the point's list.
    qint64 refusedAt = -1;

    // The COUNT of the next poll: the reply's count and every item taken
    // or passed over.
    qint32 nextCount() const { return qint32(count + reads.size() + (passedOver ? 1 : 0)); }
};
// passOver names an item that is passed over when it is the first one that
// cannot be read, at its place.
PollReply pollReply(const QString& text, const std::optional<Refusal>& passOver = std::nullopt);

// Polls in a row that refused the same item at the same place. A damaged
// row the service keeps sending would otherwise hold back every later read
// of the point: asked for again, it is refused again.
struct RefusalStreak {
    static constexpr int PassOverAfter = 3;
    Refusal refusal;
    int polls = 0;
};
// The reply taken with the point's streak: the item refused in the poll
// before PassOverAfter - 1 times in a row and refused again is passed over.
// A reply that is no answer leaves the streak as it is.
PollReply takePollReply(const QString& text, RefusalStreak& streak);

// The non-empty comma fields of a terminal-list reply, trimmed, in order.
QStringList terminalList(const QString& text);

// The runner a read of the card at readTime belongs to; nothing when the
// card is filed under nobody or none of its runners can have made it. A
// card filed under one runner is that runner's whatever the start. A card
// shared by several runners (handed on within a team or a family) goes to
// the one who was out with it: runners whose finish is at or before the
// read have handed it on, and of the rest the earliest start before the
// read wins.
std::optional<qint32> runnerByEcard(const clsMainData& data, qint32 card, TimeValue readTime);

// The history lines.
QString sentLine(const QString& pointName, const QString& id, const QString& timeText);
QString unregisteredLine(qint32 card, const QString& timeText);
// A read time as the history shows it: the time of day alone.
QString timeText(TimeValue time);

} // namespace IntermediateReads
