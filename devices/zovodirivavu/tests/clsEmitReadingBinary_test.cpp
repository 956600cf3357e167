#include "clsEmitReadingBinary_p.h"

#include <data/ecard/EcardText.h>
#include <data/ecard/Ecard250FrameAssembler.h>
#include <tests/support/Emit250Frames.h>
#include <tests/support/Emit250Lays.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSignalBlocker>

#include <algorithm>

#include <vector>

namespace {

struct Event {
    QString kind;
    qint32 card = 0;
    // Byte of the stream (from 1) during which the event was raised.
    int at = 0;
    // For ReadFinish: the read start time, in ms after the stream began.
    qint64 startMs = -1;

    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e)
{
    return os << e.kind.toStdString() << "(" << e.card << ") at " << e.at << " start " << e.startMs;
}

// A piece of a stream: time passes, then the bytes arrive. The program
// clock may also be set (forward or back) on top of the time that passed.
struct Step {
    qint64 advanceMs = 0;
    QByteArray wire;
    qint64 clockSetMs = 0;
};

const QDateTime Begin(QDate(2026, 5, 3), QTime(10, 0, 0));

// The framer on a fake program clock and a steady clock that only the
// passing time moves, recording every event with the byte that raised it.
class Recorder {
public:
    Recorder()
        : framer([this] { return Begin.addMSecs(m_clockMs); })
    {
        m_steady.setManual(true);
        framer.setLineClock(&m_steady);
        QObject::connect(&framer, &clsEmitReadingBinary::ReadStart,
                         [this](qint32 card) { events.push_back({"ReadStart", card, m_at}); });
        QObject::connect(&framer, &clsEmitReadingBinary::ReadFinish,
                         [this](qint32 card, const QByteArray& frame, TimeValue start) {
                             events.push_back({"ReadFinish", card, m_at,
                                               (start - EcardText::fromDateTime(Begin)).milliseconds()});
                             frames.push_back(frame);
                         });
        QObject::connect(&framer, &clsEmitReadingBinary::GotOverStartData,
                         [this](qint32 card) { events.push_back({"GotOverStartData", card, m_at}); });
        QObject::connect(&framer, &clsEmitReadingBinary::GotOverFinishData,
                         [this](qint32 card) { events.push_back({"GotOverFinishData", card, m_at}); });
    }

    // The reading loop's turn at nowMs on the steady clock (never earlier
    // than the turn before): the bytes it finds waiting, read as the port
    // hands them over, or a look that finds the line empty.
    void turn(qint64 nowMs, const QByteArray& waiting, int chunk = 1024)
    {
        {
            // The reader reads what waits before it looks.
            const QSignalBlocker quiet(&m_steady);
            m_steady.advance(nowMs - m_steady.msecs());
        }
        m_clockMs = nowMs;
        if (waiting.isEmpty()) {
            framer.LookedEmpty();
            return;
        }
        for (qsizetype at = 0; at < waiting.size(); at += chunk)
            for (char c : QByteArrayView(waiting).sliced(at, std::min<qsizetype>(chunk, waiting.size() - at))) {
                ++m_at;
                framer.Read(uchar(c));
            }
    }

    void play(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) {
            m_clockMs += step.advanceMs + step.clockSetMs;
            m_steady.advance(step.advanceMs);
            for (char c : step.wire) {
                ++m_at;
                framer.Read(uchar(c));
            }
        }
    }

    clsEmitReadingBinary framer;
    std::vector<Event> events;
    std::vector<QByteArray> frames;

private:
    LineClock m_steady;
    qint64 m_clockMs = 0;
    int m_at = 0;
};

// Real cards differ in their punches, not only in their number: two frames
// that differ only in the card number would let the repeat run carry over.
Emit250FrameBuilder cardA()
{
    return Emit250FrameBuilder().card(1234).week(12).year(3).slot(1, 31, 100).slot(2, 32, 200).slot(3, 250, 300);
}

Emit250FrameBuilder cardB()
{
    return Emit250FrameBuilder().card(5678).week(20).year(5).slot(1, 41, 150).slot(2, 42, 260).slot(3, 43, 333).slot(
        4, 250, 400);
}

QByteArray times(const QByteArray& wire, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += wire;
    return out;
}

Event start(qint32 card, int at)
{
    return {"ReadStart", card, at};
}
Event finish(qint32 card, int at, qint64 startMs)
{
    return {"ReadFinish", card, at, startMs};
}
Event overStart(qint32 card, int at)
{
    return {"GotOverStartData", card, at};
}
Event overFinish(qint32 card, int at)
{
    return {"GotOverFinishData", card, at};
}

} // namespace

TEST(clsEmitReadingBinary, EventSequencesOfStreams)
{
    const QByteArray a = cardA().wire();
    const QByteArray b = cardB().wire();
    QByteArray aDamaged = cardA().build();
    aDamaged[19] = char(uchar(aDamaged[19]) ^ 0x10);
    aDamaged = Emit250FrameBuilder::lineCoded(aDamaged);
    // A byte that breaks the repeat run between two deliveries.
    const QByteArray other(1, '\0');

    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::vector<Event> expected;
    };
    const std::vector<Row> rows = {
        {"two copies", {{0, a}, {300, a}}, {start(1234, 10), start(1234, 227), finish(1234, 434, 0)}},
        {"three copies",
         {{0, times(a, 3)}},
         {start(1234, 10), start(1234, 227), finish(1234, 434, 0), overStart(1234, 444), overFinish(1234, 651)}},
        {"copies differing in one byte, then a third equal to the second",
         {{0, aDamaged}, {300, a}, {300, a}},
         {start(1234, 10), start(1234, 227), start(1234, 444), finish(1234, 651, 0)}},
        {"week 0", {{0, times(cardA().week(0).wire(), 2)}}, {}},
        {"week 54", {{0, times(cardA().week(54).wire(), 2)}}, {}},
        {"card 1000000", {{0, times(cardA().card(1000000).wire(), 2)}}, {}},
        {"card 999999 with week 53",
         {{0, times(cardA().card(999999).week(53).wire(), 2)}},
         {start(999999, 10), start(999999, 227), finish(999999, 434, 0)}},
        {"another card right after",
         {{0, times(a, 2)}, {500, times(b, 2)}},
         {start(1234, 10), start(1234, 227), finish(1234, 434, 0), start(5678, 444), start(5678, 661),
          finish(5678, 868, 500)}},
        // A card lifted and laid again: the silence between the lays ends
        // the repeat run, so only the 3-second rule decides.
        {"same card after 2 s, nothing between",
         {{0, times(a, 2)}, {2000, times(a, 2)}},
         {start(1234, 10), start(1234, 227), finish(1234, 434, 0)}},
        {"same card after 4 s, nothing between",
         {{0, times(a, 2)}, {4000, times(a, 2)}},
         {start(1234, 10), start(1234, 227), finish(1234, 434, 0), start(1234, 444), start(1234, 661),
          finish(1234, 868, 4000)}},
        {"same card laid a third time, 4 s after the second",
         {{0, times(a, 2)}, {4000, times(a, 2)}, {4000, times(a, 3)}},
         {start(1234, 10), start(1234, 227), finish(1234, 434, 0), start(1234, 444), start(1234, 661),
          finish(1234, 868, 4000), start(1234, 878), start(1234, 1095), finish(1234, 1302, 8000),
          overStart(1234, 1312), overFinish(1234, 1519)}},
        {"copies 300 ms apart keep their repeat run",
         {{0, a}, {300, a}, {300, a}},
         {start(1234, 10), start(1234, 227), finish(1234, 434, 0), overStart(1234, 444), overFinish(1234, 651)}},
        {"same card after 2 s, another byte between",
         {{0, times(a, 2)}, {2000, other + times(a, 2)}},
         {start(1234, 10), start(1234, 227), finish(1234, 434, 0)}},
        {"same card after 4 s, another byte between",
         {{0, times(a, 2)}, {4000, other + times(a, 2)}},
         {start(1234, 10), start(1234, 227), finish(1234, 434, 0), start(1234, 445), start(1234, 662),
          finish(1234, 869, 4000)}},
        // The program clock is set from the server and may jump at any
        // time; only the time that really passed counts.
        {"program clock set 2 s forward during a lay",
         {{0, a.left(100)}, {10, a.mid(100) + a, 2000}},
         {start(1234, 10), start(1234, 227), finish(1234, 434, 0)}},
        {"program clock set an hour back during a lay",
         {{0, a.left(100)}, {10, a.mid(100) + a, -3600000}},
         {start(1234, 10), start(1234, 227), finish(1234, 434, 0)}},
        {"same card after 4 s with the program clock set 10 s back between",
         {{0, times(a, 2)}, {4000, times(a, 2), -10000}},
         {start(1234, 10), start(1234, 227), finish(1234, 434, 0), start(1234, 444), start(1234, 661),
          finish(1234, 868, -6000)}},
        {"same card after 2 s with the program clock set 10 s forward between",
         {{0, times(a, 2)}, {2000, times(a, 2), 10000}},
         {start(1234, 10), start(1234, 227), finish(1234, 434, 0)}},
        {"fewer than 434 bytes", {{0, a + a.left(216)}}, {start(1234, 10), start(1234, 227)}},
        {"frames without the line coding", {{0, times(cardA().build(), 3)}}, {}},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recorder r;
        r.play(row.steps);
        EXPECT_EQ(r.events, row.expected);
    }
}

TEST(clsEmitReadingBinary, TakenFrameIsTheDecodedFrame)
{
    const Emit250FrameBuilder card = cardB().display("LABEL 01");
    Recorder r;
    r.play({{0, times(card.wire(), 2)}});
    ASSERT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.frames[0], card.build());
}

// The reading station and every other reader of the unit take the same
// cards from the same bytes: each card laid once, with its own number, and
// no other number, whatever the cards hold and whatever stray bytes lie
// between the lays. Their rules for what to take differ, not their frames.
TEST(clsEmitReadingBinary, EveryCardLaidOnceAsTheOtherReadersTakeIt)
{
    Emit250Lays lays(45);
    for (const bool noise : {false, true}) {
        SCOPED_TRACE(noise ? "stray bytes between lays" : "lays back to back");
        const Emit250Lays::Run run = lays.run(2000, noise);
        Recorder station;
        station.play({{0, run.wire}});
        std::vector<int> taken;
        std::vector<int> started;
        for (const Event& e : station.events) {
            if (e.kind == "ReadFinish")
                taken.push_back(e.card);
            // A card's header is told on its first two copies.
            if (e.kind == "ReadStart" && (started.empty() || started.back() != e.card))
                started.push_back(e.card);
        }
        EXPECT_TRUE(Emit250Lays::sameCards(taken, run.cards)) << "reading station";
        EXPECT_TRUE(Emit250Lays::sameCards(started, run.cards)) << "reading station's headers";

        Ecard250FrameAssembler assembler([] { return TimeValue::fromSeconds(1); });
        std::vector<int> assembled;
        for (const QByteArray& frame : assembler.Feed(run.wire))
            assembled.push_back(uchar(frame[4]) * 65536 + uchar(frame[3]) * 256 + uchar(frame[2]));
        EXPECT_TRUE(Emit250Lays::sameCards(assembled, run.cards)) << "frame assembler";
    }
}

TEST(clsEmitReadingBinary, OnlyTheLowEightBitsOfAByteCount)
{
    const QByteArray a = cardA().wire();
    Recorder plain;
    plain.play({{0, times(a, 2)}});
    Recorder high;
    for (const char c : times(a, 2))
        high.framer.Read(uchar(c) | 0x100);
    ASSERT_EQ(plain.events.size(), 3u);
    EXPECT_EQ(high.frames, plain.frames);
}

namespace {

// The cards the station took and the cards its headers named (each other
// than the one before it).
struct Heard {
    std::vector<int> taken;
    std::vector<int> started;
};

Heard stationHears(const QByteArray& wire)
{
    Recorder station;
    station.play({{0, wire}});
    Heard heard;
    for (const Event& e : station.events) {
        if (e.kind == "ReadFinish")
            heard.taken.push_back(e.card);
        if (e.kind == "ReadStart" && (heard.started.empty() || heard.started.back() != e.card))
            heard.started.push_back(e.card);
    }
    return heard;
}

} // namespace

// Cards lifted mid-copy and bytes changed on the way: the station takes
// every card with two whole copies back to back, as the lays say, and its
// headers name no card nobody laid.
TEST(clsEmitReadingBinary, CutCopiesAndDamagedBytesTakeWhatWasLaid)
{
    Emit250Lays lays(132);
    const Emit250Lays::Run run = lays.run(2000, Emit250Lays::Mishaps{true, true, true});
    const Heard heard = stationHears(run.wire);
    EXPECT_TRUE(Emit250Lays::sameCards(heard.taken, Emit250Lays::pairsTaken(run.lays))) << "taken";
    EXPECT_TRUE(Emit250Lays::toldInOrder(heard.started, run.lays)) << "headers";
}

// The lays seen missed and misnamed: a first copy cut where it passes its
// sum with the start of the next copy; a lone 0xFF before a card whose
// check byte and last byte are 0xFF; a cut copy whose text holds another
// card's header.
TEST(clsEmitReadingBinary, NamedLaysAfterACutOrAStrayByte)
{
    Emit250Lays lays(8);
    const Emit250Lays::Lay before = lays.next(false);
    for (const auto& [card, cut] : {std::pair{686068, 164}, {718539, 167}, {831105, 111}}) {
        SCOPED_TRACE(card);
        const Heard heard = stationHears(before.wire() + lays.cutCopyThatPasses(card, cut).wire());
        EXPECT_EQ(heard.taken, (std::vector<int>{before.card, card}));
        EXPECT_EQ(heard.started, (std::vector<int>{before.card, card}));
    }
    for (const int spare : {0, 5}) {
        SCOPED_TRACE(spare);
        const QByteArray B = Emit250Lays::endsInFF(200136, spare).wire();
        const Heard heard = stationHears(cardA().wire().repeated(2) + QByteArray("\x20") + B + B);
        EXPECT_EQ(heard.taken, (std::vector<int>{1234, 200136}));
        EXPECT_EQ(heard.started, (std::vector<int>{1234, 200136}));
    }
    const QByteArray fakeHeader = Emit250FrameBuilder().card(122239).week(9).build().first(10);
    const QByteArray L = Emit250FrameBuilder(cardB()).card(774437).display(fakeHeader + "TEXT").wire();
    const Heard heard = stationHears(cardA().wire().repeated(2) + L.first(210) + L + L);
    EXPECT_EQ(heard.taken, (std::vector<int>{1234, 774437}));
    EXPECT_EQ(heard.started, (std::vector<int>{1234, 774437}));
}

namespace {

// A line that carries bytes as the unit does, one every 1.15 ms (9600 baud,
// 8 data bits, 2 stop bits), and a reading loop that takes what waits every
// 5 ms, except while it is held up: then the bytes wait, and come in the
// chunks the port hands over once the loop runs again.
class EventDay {
public:
    static constexpr double ByteMs = 11.0 / 9.6;

    // The unit sends these bytes, starting afterMs after the last ones.
    void send(const QByteArray& wire, qint64 afterMs = 0)
    {
        double t = std::max(m_lineMs, double(afterMs) + m_lineMs);
        for (const char c : wire) {
            t += ByteMs;
            m_line.push_back({qint64(t), c});
        }
        m_lineMs = t;
    }
    // The reading loop is held up from atMs for forMs.
    void holdUp(qint64 atMs, qint64 forMs) { m_holds.push_back({atMs, atMs + forMs}); }

    void run(Recorder& reader, qint64 untilMs) const
    {
        size_t next = 0;
        for (qint64 now = 5; now <= untilMs; now += 5) {
            for (const auto& [from, to] : m_holds)
                if (now > from && now < to)
                    now = to;
            QByteArray waiting;
            while (next < m_line.size() && m_line[next].first <= now)
                waiting += m_line[next++].second;
            reader.turn(now, waiting);
        }
    }
    qint64 lineMs() const { return qint64(m_lineMs); }

private:
    std::vector<std::pair<qint64, char>> m_line;
    double m_lineMs = 0;
    std::vector<std::pair<qint64, qint64>> m_holds;
};

std::vector<int> takenBy(const Recorder& reader)
{
    std::vector<int> taken;
    for (const Event& e : reader.events)
        if (e.kind == "ReadFinish")
            taken.push_back(e.card);
    return taken;
}

} // namespace

// The reading loop held up for 0.3 to 3 seconds at bytes all through a lay
// (and through a card left lying on the unit, its copies sent for 10
// seconds): the lay is taken once, and so is the next card laid after a
// pause. Bytes that come while the loop is busy are no silence of the line.
TEST(clsEmitReadingBinary, AReadingLoopHeldUpAnywhereInALayTakesItOnce)
{
    Emit250Lays lays(160);
    struct Row {
        const char* name;
        int copies;
    };
    const Row rows[] = {{"two copies", 2}, {"three copies", 3}, {"a card lying 10 s", 44}};
    for (const Row& row : rows) {
        for (const qint64 holdMs : {300, 1200, 2000, 3000}) {
            SCOPED_TRACE(std::string(row.name) + ", held up " + std::to_string(holdMs) + " ms");
            Emit250Lays::Lay lay = lays.next(Emit250Lays::Mishaps{});
            lay.copies = row.copies;
            const Emit250Lays::Lay nextLay = lays.next(Emit250Lays::Mishaps{});
            const int layBytes = int(lay.wire().size());
            for (int at = 0; at < layBytes; at += layBytes / 40 + 1) {
                EventDay day;
                day.send(lay.wire(), 100);
                const qint64 heldAt = 100 + qint64(at * EventDay::ByteMs);
                day.send(nextLay.wire(), 2500);
                day.holdUp(heldAt, holdMs);
                Recorder reader;
                day.run(reader, day.lineMs() + holdMs + 2000);
                const std::vector<int> taken = takenBy(reader);
                if (taken != std::vector<int>{lay.card, nextLay.card}) {
                    ADD_FAILURE() << "held up at byte " << at << ": " << ::testing::PrintToString(taken)
                                  << " taken for " << lay.card << ", " << nextLay.card;
                    break;
                }
            }
        }
    }
}

// The same card laid again 4 seconds after its lay, and after 2: the loop
// held up across the pause between the lays changes nothing.
TEST(clsEmitReadingBinary, ACardLaidAgainIsJudgedByTheLineNotByTheLoop)
{
    const QByteArray a = cardA().wire();
    for (const qint64 pauseMs : {2000, 4000}) {
        for (const qint64 holdMs : {0, 300, 1500}) {
            SCOPED_TRACE(std::to_string(pauseMs) + " ms apart, held up " + std::to_string(holdMs) + " ms");
            EventDay day;
            day.send(a + a, 100);
            const qint64 relaid = day.lineMs() + pauseMs;
            day.send(a + a, pauseMs);
            day.holdUp(relaid - holdMs / 2, holdMs);
            Recorder reader;
            day.run(reader, day.lineMs() + holdMs + 2000);
            EXPECT_EQ(takenBy(reader).size(), pauseMs >= 3000 ? 2u : 1u);
        }
    }
}
