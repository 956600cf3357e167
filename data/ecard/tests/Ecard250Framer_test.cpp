#include <data/ecard/Ecard250Framer.h>
#include <tests/support/Emit250Frames.h>
#include <tests/support/Emit250Lays.h>

#ifdef VEZUVU_FRAMER_BEFORE
#include "Ecard250FramerBase.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A unit watch as the relay server keeps one: the framer's headers, each
// card told when it differs from the card told before it, and the
// silences of the line handed to the framer where the test puts them.
template <class Framer = Ecard250Framer>
class Watch {
public:
    void bytes(const QByteArray& wire)
    {
        for (const char c : wire)
            m_framer.Read(uchar(c), m_found);
        tell();
    }
    void silence()
    {
        m_framer.Quiet(m_found);
        tell();
    }
    const std::vector<int>& told() const { return m_told; }

private:
    void tell()
    {
        for (const typename Framer::Piece& piece : std::as_const(m_found))
            if (piece.kind == Framer::Piece::Header && piece.cardNumber != m_last)
                m_told.push_back(m_last = piece.cardNumber);
        m_found.clear();
    }

    Framer m_framer;
    QList<typename Framer::Piece> m_found;
    std::vector<int> m_told;
    int m_last = 0;
};

// The first place where what was told parts from what was laid, or an
// empty text.
std::string firstDifference(const std::vector<int>& told, const std::vector<int>& laid)
{
    size_t i = 0;
    while (i < told.size() && i < laid.size() && told[i] == laid[i])
        ++i;
    if (i == told.size() && i == laid.size())
        return {};
    auto at = [i](const std::vector<int>& list) {
        return i < list.size() ? std::to_string(list[i]) : std::string("nothing");
    };
    return "card " + std::to_string(i + 1) + ": laid " + at(laid) + ", told " + at(told);
}

// A card's bytes cut after count bytes: a touch, the card lifted at once.
QByteArray touchOf(const Emit250Lays::Lay& lay, int count)
{
    return lay.frame.wire().first(count);
}

// Runners in a pack: a lay (ending whole or with a cut copy), then one
// touch and another under 500 ms apart, so that no silence falls between
// the two touches; before the first touch the line is silent or not.
// Every card laid or touched is told, in order, and no other.
TEST(Ecard250Framer, EveryTouchInAPackIsTold)
{
    struct Row {
        const char* name;
        bool silenceBeforeTouches;
        bool layCut;
    };
    const Row rows[] = {
        {"after a whole lay, silence before", true, false},
        {"after a whole lay, no silence", false, false},
        {"after a cut copy, silence before", true, true},
        {"after a cut copy, no silence", false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Emit250Lays lays(150);
        Watch watch;
        std::vector<int> laid;
        std::vector<std::string> how;
        for (int i = 0; i < 1000; ++i) {
            Emit250Lays::Lay lay = lays.next(Emit250Lays::Mishaps{});
            lay.cutLast = row.layCut ? lays.pick(1, 216) : 0;
            const Emit250Lays::Lay first = lays.next(Emit250Lays::Mishaps{});
            const Emit250Lays::Lay second = lays.next(Emit250Lays::Mishaps{});
            const int firstBytes = lays.pick(10, 216);
            const int secondBytes = lays.pick(10, 216);
            laid.insert(laid.end(), {lay.card, first.card, second.card});
            how.push_back("lay cut after " + std::to_string(lay.cutLast) + ", touches of " + std::to_string(firstBytes)
                          + " and " + std::to_string(secondBytes) + " bytes");
            watch.bytes(lay.wire());
            if (row.silenceBeforeTouches)
                watch.silence();
            watch.bytes(touchOf(first, firstBytes) + touchOf(second, secondBytes));
            watch.silence();
        }
        const std::string difference = firstDifference(watch.told(), laid);
        EXPECT_EQ(difference, "") << how[std::stoul(difference.empty() ? "1" : difference.substr(5)) / 3];
    }
}

// Packs of two to six runners: touches, single copies and lays of two to
// five copies (the last cut or not), 0 to 600 ms apart; a reader keeps a
// silence where a card came 500 ms or more after the one before it, and
// the line is silent before and after each pack. Every card is told once,
// in order, and no other number.
TEST(Ecard250Framer, EveryCardOfAPackIsToldOnce)
{
    constexpr int SilenceMs = 500;
    Emit250Lays lays(154);
    int packs = 0;
    int failed = 0;
    std::string first;
    Watch watch;
    for (; packs < 2500; ++packs) {
        const std::vector<Emit250Lays::PackCard> pack = lays.pack();
        const size_t before = watch.told().size();
        std::vector<int> laid;
        std::string how;
        for (const Emit250Lays::PackCard& card : pack) {
            if (card.afterMs >= SilenceMs)
                watch.silence();
            watch.bytes(card.wire());
            laid.push_back(card.lay.card);
            how += (card.afterMs >= SilenceMs ? " | " : " ")
                + (card.touched ? "touch of " + std::to_string(card.touched)
                                : std::to_string(card.lay.copies) + " copies cut after "
                                      + std::to_string(card.lay.cutLast));
        }
        watch.silence();
        const std::vector<int> told(watch.told().begin() + qsizetype(before), watch.told().end());
        if (const std::string difference = firstDifference(told, laid); !difference.empty()) {
            if (++failed == 1)
                first = "pack " + std::to_string(packs + 1) + ":" + how + "; " + difference;
        }
    }
    EXPECT_EQ(failed, 0) << "packs told wrong of " << packs << "; the first, " << first;
}

// A card lifted mid-copy and the next runner's card touched at once: the
// cut copy and the touch's first bytes pass the frame sum together (drawn
// until they do), which hands on no frame of the first card and hides no
// touch; with a silence after the touch and without one before the next.
TEST(Ecard250Framer, ACutCopyThatPassesItsSumWithATouchHidesNoTouch)
{
    Emit250Lays lays(151);
    for (const int cut : {1, 9, 10, 60, 150, 161, 200, 216}) {
        for (const bool silenceAfter : {true, false}) {
            SCOPED_TRACE(std::to_string(cut) + (silenceAfter ? ", silence after the touch" : ", a lay after it"));
            Emit250Lays::Lay lay;
            Emit250Lays::Lay touched;
            do {
                lay = lays.next(Emit250Lays::Mishaps{});
                lay.cutLast = cut;
                touched = lays.next(Emit250Lays::Mishaps{});
            } while ((Emit250Lays::sumOf(lay.frame.build(), 0, cut)
                      + Emit250Lays::sumOf(touched.frame.build(), 0, 217 - cut))
                         % 256
                     != 0);
            const Emit250Lays::Lay after = lays.next(Emit250Lays::Mishaps{});
            Watch watch;
            watch.bytes(lay.wire() + touchOf(touched, std::clamp(217 - cut + 5, 30, 216)));
            if (silenceAfter)
                watch.silence();
            watch.bytes(after.wire());
            watch.silence();
            EXPECT_EQ(firstDifference(watch.told(), {lay.card, touched.card, after.card}), "");
        }
    }
}

// Lays whose only whole header sits in a copy damaged further on, the other
// copies' headers damaged too, after stray bytes or a first copy cut short,
// with a silence around each lay: that whole, undamaged header still names
// the card.
TEST(Ecard250Framer, ALayWhoseOnlyWholeHeaderIsInADamagedCopyIsTold)
{
    Emit250Lays lays(152);
    Watch watch;
    std::vector<int> laid;
    for (int i = 0; i < 1000; ++i) {
        Emit250Lays::Lay lay = lays.next(Emit250Lays::Mishaps{i % 2 == 0, false, false});
        if (i % 2 == 1)
            lay.cutFirst = lays.pick(1, 216);
        const int whole = lays.pick(0, lay.copies - 1);
        for (int copy = 0; copy < lay.copies; ++copy)
            lay.damaged[copy] = {copy == whole ? lays.pick(10, 216) : lays.pick(0, 9), lays.pick(1, 255)};
        laid.push_back(lay.card);
        watch.silence();
        watch.bytes(lay.wire());
    }
    watch.silence();
    EXPECT_EQ(firstDifference(watch.told(), laid), "");
}

// Hand-built line bytes for the framer's rule, rows for each of its
// sentences: a row's bytes come out as laid only through the part of the
// rule its name ends with, so the row fails when that part's code goes.
// Frames are built from their fields; a step of a row is line bytes, or a
// silence the line kept (a null step).
namespace rule {

// A card with eleven punches after its start and a display text.
Emit250FrameBuilder card(int number, const QByteArray& display = "SATO HANAKO")
{
    Emit250FrameBuilder frame;
    frame.card(number).week(12).year(19).slot(1, 0, 0);
    for (int i = 2; i <= 12; ++i)
        frame.slot(i, 30 + 7 * i, 95 * i);
    return frame.display(display);
}

// A display text that holds another card's whole header at a place.
QByteArray textHolding(int otherCard, int at = 4)
{
    QByteArray text(24, 'x');
    text.replace(at, 10, Emit250FrameBuilder().card(otherCard).week(30).build().first(10));
    return text;
}

QByteArray copies(const Emit250FrameBuilder& frame, int count)
{
    return frame.wire().repeated(count);
}

QByteArray cut(const Emit250FrameBuilder& frame, int bytes)
{
    return frame.wire().first(bytes);
}

// One copy with byte (1 to 217) changed on the way.
QByteArray changed(const Emit250FrameBuilder& frame, int byte)
{
    QByteArray copy = frame.wire();
    copy[byte - 1] = char(uchar(copy[byte - 1]) ^ 0x11);
    return copy;
}

// Bytes that read as no header: a unit switched on, a cable plugged in.
QByteArray stray(int count)
{
    return Emit250FrameBuilder::lineCoded(QByteArray(count, '\x33'));
}

// The card with the seconds of one of its punches chosen so that the 217
// bytes made of its decoded copy pass the frame sum: bytes from a cut copy
// and the copy after it that pass as a frame.
template <class Made>
Emit250FrameBuilder passingSum(Emit250FrameBuilder card, int punch, Made made)
{
    for (int seconds = 0; seconds < 256; ++seconds) {
        Emit250FrameBuilder tried = card;
        tried.slot(punch, 44, seconds);
        if (Emit250Lays::sumOf(made(tried.build()), 0, 217) == 0)
            return tried;
    }
    ADD_FAILURE() << "no seconds pass the sum";
    return card;
}

const QByteArray silence;

// What the framer made of the steps: the headers told, each with whether
// it was told as it passed (before the last byte of its frame came) or
// waited, and the frames handed on, in order.
constexpr bool passing = true;
constexpr bool waited = false;
struct Out {
    std::vector<std::pair<int, bool>> told;
    std::vector<int> frames;
};

Out through(const std::vector<QByteArray>& steps)
{
    Ecard250Framer framer;
    QList<Ecard250Framer::Piece> found;
    Out out;
    qint64 read = 0;
    auto take = [&] {
        for (const Ecard250Framer::Piece& piece : std::as_const(found)) {
            if (piece.kind == Ecard250Framer::Piece::Header)
                out.told.emplace_back(piece.cardNumber, read < piece.start + Ecard250Framer::FrameSize - 1);
            else
                out.frames.push_back(piece.cardNumber);
        }
        found.clear();
    };
    for (const QByteArray& step : steps) {
        if (step.isNull())
            framer.Quiet(found);
        take();
        for (const char c : step) {
            framer.Read(uchar(c), found);
            ++read;
            take();
        }
    }
    framer.Quiet(found);
    take();
    return out;
}

struct Row {
    const char* name;
    std::vector<QByteArray> steps;
    std::vector<std::pair<int, bool>> told;
    std::vector<int> frames;
};

std::vector<Row> rows()
{
    const int a = 100201;
    const int b = 100302;
    const int c = 100403;
    const int d = 200136;
    const Emit250FrameBuilder cardA = card(a);
    const Emit250FrameBuilder cardB = card(b, "ITO JIRO");
    const Emit250FrameBuilder cardC = card(c, "KATO SABURO");
    // A lone 0xFF and the first nine bytes of its copy read as a header.
    const Emit250FrameBuilder cardD = Emit250Lays::endsInFF(d, 9);
    // Its header's check byte is 0xFF: with the next card's first nine
    // bytes after it, it reads as a header that shares bytes with both.
    const Emit250FrameBuilder aEndingInFF = Emit250Lays::endsInFF(a);
    const Emit250FrameBuilder aWithHeader = card(a, textHolding(654321));
    // Cards whose copies pass the frame sum with bytes before them: after a
    // copy of the first card cut after 180 bytes, after its own copy cut
    // there, and after the last 21 bytes of a copy whose texts hold a
    // header (of another card, or its own) at 196.
    const Emit250FrameBuilder bPassing
        = passingSum(cardB, 2, [&cardA](const QByteArray& b) { return cardA.build().first(180) + b.first(37); });
    const Emit250FrameBuilder aLapping
        = passingSum(cardA, 20, [](const QByteArray& a) { return a.first(180) + a.first(37); });
    const Emit250FrameBuilder aWithOwn = card(a, textHolding(a));
    const Emit250FrameBuilder bAfterOwn
        = passingSum(cardB, 2, [&aWithOwn](const QByteArray& b) { return aWithOwn.build().mid(196) + b.first(196); });
    const Emit250FrameBuilder bAfterText
        = passingSum(cardB, 2, [&aWithHeader](const QByteArray& b) {
              return aWithHeader.build().mid(196) + b.first(196);
          });
    return {
        {"a touch, then a lone changed copy lifted 3 bytes into its next: a cut copy shows no header again",
         {silence, cut(cardA, 50) + changed(cardB, 100) + cut(cardB, 3)},
         {{a, passing}, {b, waited}},
         {}},
        {"stray bytes, two copies changed past their headers, texts holding a header: the stretch tells the "
         "card's own repeated header",
         {silence, stray(5) + changed(aWithHeader, 215) + changed(aWithHeader, 18)},
         {{a, waited}},
         {}},
        {"a changed copy whose texts hold a header, lifted 5 bytes into its next: the header stands among its texts",
         {silence, changed(aWithHeader, 100) + cut(aWithHeader, 5)},
         {{a, passing}},
         {}},
        {"a copy changed inside the header its texts hold, then one changed further on: the header shown with a "
         "byte changed is a text",
         {silence, changed(aWithHeader, 200) + changed(aWithHeader, 100)},
         {{a, passing}, {a, passing}},
         {}},
        {"a lone copy whose texts hold a header, the next card at once: the copy is handed on",
         {silence, copies(aWithHeader, 1) + copies(cardB, 2)},
         {{a, passing}, {b, passing}, {b, passing}},
         {a, b, b}},
        {"a lone copy whose texts hold a header, then a silence: the copy is handed on",
         {silence, copies(aWithHeader, 1)},
         {{a, passing}},
         {a}},
        {"a lone copy whose texts hold a header, lifted 5 bytes into its next, the next card at once: the copy is "
         "handed on",
         {silence, copies(aWithHeader, 1) + cut(aWithHeader, 5) + copies(cardB, 2)},
         {{a, passing}, {b, passing}, {b, passing}},
         {a, b, b}},
        {"a lone copy whose texts hold a header, then one changed in its header, then a silence: the copy is handed "
         "on",
         {silence, copies(aWithHeader, 1) + changed(aWithHeader, 3)},
         {{a, passing}},
         {a}},
        {"a lay cut in its third copy and laid again, that copy changed: the header in its texts names no card",
         {silence, copies(aWithHeader, 2) + cut(aWithHeader, 100) + changed(aWithHeader, 50)},
         {{a, passing}, {a, passing}, {a, passing}, {a, passing}},
         {a, a}},
        {"a changed copy, a whole one lifted 2 bytes into the next, the next card at once: the copy before shows "
         "the texts",
         {silence, changed(aWithHeader, 100) + copies(aWithHeader, 1) + cut(aWithHeader, 2) + copies(cardB, 2)},
         {{a, passing}, {a, waited}, {b, passing}, {b, passing}},
         {a, b, b}},
        {"stray bytes, a whole copy, one with its header changed, one changed further on: the frame handed on "
         "shows the last header again",
         {silence, stray(5) + copies(aWithHeader, 1) + changed(aWithHeader, 7) + changed(aWithHeader, 189)},
         {{a, waited}},
         {a}},
        {"a lay lifted in its third copy where the next card's first bytes pass the sum with it: the header past "
         "the cut is the next card's",
         {silence, copies(cardA, 2) + cut(cardA, 180) + copies(bPassing, 2)},
         {{a, passing}, {a, passing}, {a, passing}, {b, passing}, {b, passing}},
         {a, a, b, b}},
        {"a touch and the next card's touch pass the sum together, a third card at once: the frame was two pieces",
         {silence, cut(cardA, 180) + cut(bPassing, 100) + copies(cardC, 2)},
         {{a, passing}, {b, waited}, {c, waited}, {c, passing}},
         {c, c}},
        {"stray bytes, copies changed in the header, past it and further on, texts holding a header: the stretch "
         "tells the card's own header, not the text",
         {silence, stray(5) + changed(aWithHeader, 5) + changed(aWithHeader, 215) + changed(aWithHeader, 18)},
         {{a, waited}},
         {}},
        {"a copy with its own header among its texts, a silence, a card whose first bytes pass the sum with that "
         "header's: no frame runs across the silence",
         {silence, copies(aWithOwn, 1), silence, copies(bAfterOwn, 2)},
         {{a, passing}, {b, passing}, {b, passing}},
         {a, b, b}},
        {"a touch, a copy cut after its first byte, a card whose check bytes are 0xFF: the later of two headers "
         "that share bytes stands",
         {silence, cut(cardA, 60) + cut(cardC, 1) + copies(cardD, 2)},
         {{a, passing}, {d, waited}, {d, passing}},
         {d, d}},
        {"a card lifted after its header, whose check byte is 0xFF, then a card whose check bytes are 0xFF: the "
         "first header stands",
         {silence, cut(aEndingInFF, 10) + copies(cardD, 2)},
         {{a, passing}, {d, waited}, {d, passing}},
         {d, d}},
        {"a touch, then the same two cards: the first header stands",
         {silence, cut(cardC, 60) + cut(aEndingInFF, 10) + copies(cardD, 2)},
         {{c, passing}, {a, waited}, {d, waited}, {d, passing}},
         {d, d}},
        {"a first copy cut where it passes the sum with the start of the next, two copies after: the copy that "
         "begins inside the frame handed on is handed on",
         {silence, cut(aLapping, 180) + copies(aLapping, 2)},
         {{a, passing}, {a, waited}, {a, waited}},
         {a, a, a}},
        {"a lone copy whose texts hold a header, then a card whose first bytes pass the sum with that header's: "
         "the copy's texts are no frame",
         {silence, copies(aWithHeader, 1) + copies(bAfterText, 2)},
         {{a, passing}, {b, passing}, {b, passing}},
         {a, b, b}},
        {"two copies whose texts hold a header, then a card whose first bytes pass the sum with that header's: "
         "the repeat's texts are no frame",
         {silence, copies(aWithHeader, 2) + copies(bAfterText, 2)},
         {{a, passing}, {a, passing}, {b, passing}, {b, passing}},
         {a, a, b, b}},
        {"a copy cut after its first byte, a silence, a card whose check bytes are 0xFF: no header runs across "
         "the silence",
         {silence, copies(cardC, 2) + cut(cardC, 1), silence, copies(cardD, 2)},
         {{c, passing}, {c, passing}, {d, passing}, {d, passing}},
         {c, c, d, d}},
    };
}

} // namespace rule

// Each row's bytes come out as they were laid only through one rule of the
// framer's head comment: its headers told, as they passed or having
// waited, and its frames handed on.
TEST(Ecard250Framer, EachRuleHasBytesThatNeedIt)
{
    for (const rule::Row& row : rule::rows()) {
        SCOPED_TRACE(row.name);
        const rule::Out out = rule::through(row.steps);
        EXPECT_EQ(out.told, row.told);
        EXPECT_EQ(out.frames, row.frames);
    }
}

// Random lays with stray bytes, cut copies and damaged bytes, whose display
// texts hold a header of another card in half the lays and any byte in the
// rest: what the watch misses and invents with a silence before each lay is
// no worse than with none, and no worse than through the framer before
// (built from git beside this one) on the same bytes, with silences and
// without. Texts that read as headers remain a limit of the line (real
// texts hold no FF FF); the figures are printed.
struct Count {
    int missed = 0;
    int invented = 0;
};

template <class Framer>
Count countOnHeaderTexts(bool silences)
{
    Emit250Lays lays(153);
    Watch<Framer> watch;
    std::vector<Emit250Lays::Lay> laid;
    for (int i = 0; i < 3000; ++i) {
        Emit250Lays::Lay lay = lays.next(Emit250Lays::Mishaps{true, true, true});
        QByteArray text;
        for (int b = 0; b < 24; ++b)
            text += char(lays.pick(0, 255));
        if (i % 2 == 0) {
            const QByteArray header
                = Emit250FrameBuilder().card(lays.pick(1, 999999)).week(lays.pick(1, 53)).build().first(10);
            text.replace(lays.pick(0, 14), 10, header);
        }
        lay.frame.display(text);
        if (silences)
            watch.silence();
        watch.bytes(lay.wire());
        laid.push_back(lay);
    }
    watch.silence();
    Count out;
    std::set<int> cards;
    for (const Emit250Lays::Lay& lay : laid)
        cards.insert(lay.card);
    const std::set<int> told(watch.told().begin(), watch.told().end());
    for (const Emit250Lays::Lay& lay : laid)
        out.missed += lay.wholeCopies() > 0 && !told.count(lay.card) ? 1 : 0;
    for (const int number : watch.told())
        out.invented += cards.count(number) ? 0 : 1;
    return out;
}

TEST(Ecard250Framer, TextsThatReadAsHeadersAreNoWorseWithSilences)
{
    const Count with = countOnHeaderTexts<Ecard250Framer>(true);
    const Count without = countOnHeaderTexts<Ecard250Framer>(false);
    std::cout << "3,000 lays, texts reading as headers: with silences " << with.missed << " missed, " << with.invented
              << " invented; without " << without.missed << " missed, " << without.invented << " invented\n";
    EXPECT_LE(with.missed, without.missed);
    EXPECT_LE(with.invented, without.invented);
#ifdef VEZUVU_FRAMER_BEFORE
    const Count withBefore = countOnHeaderTexts<Ecard250FramerBase>(true);
    const Count withoutBefore = countOnHeaderTexts<Ecard250FramerBase>(false);
    std::cout << "  the framer before: with silences " << withBefore.missed << " missed, " << withBefore.invented
              << " invented; without " << withoutBefore.missed << " missed, " << withoutBefore.invented
              << " invented\n";
    EXPECT_LE(with.missed, withBefore.missed);
    EXPECT_LE(with.invented, withBefore.invented);
    EXPECT_LE(without.missed, withoutBefore.missed);
    EXPECT_LE(without.invented, withoutBefore.invented);
#else
    GTEST_SKIP() << VEZUVU_FRAMER_BEFORE_MISSING;
#endif
}

// What a framer told of a run of cards laid one after another: for each
// card whether its number was told among its bytes, and the other numbers
// told among them. With silences the framer is told of each the line kept.
struct Tally {
    std::vector<bool> told;
    std::vector<std::set<int>> others;
};

template <class Framer>
Tally tally(const std::vector<Emit250Lays::Laid>& run, bool silences)
{
    Framer framer;
    QList<typename Framer::Piece> found;
    std::vector<std::pair<qint64, int>> headers;
    auto take = [&found, &headers] {
        for (const typename Framer::Piece& piece : std::as_const(found))
            if (piece.kind == Framer::Piece::Header)
                headers.emplace_back(piece.start, piece.cardNumber);
        found.clear();
    };
    // Where each card's first byte came, counting the first byte read as 1.
    std::vector<qint64> firstBytes;
    qint64 read = 0;
    for (const Emit250Lays::Laid& laid : run) {
        if (silences && laid.silenceBefore) {
            framer.Quiet(found);
            take();
        }
        firstBytes.push_back(read + 1);
        for (const char c : laid.wire)
            framer.Read(uchar(c), found);
        read += laid.wire.size();
        take();
    }
    framer.Quiet(found);
    take();
    Tally out{std::vector<bool>(run.size(), false), std::vector<std::set<int>>(run.size())};
    for (const auto& [start, number] : headers) {
        const size_t card = size_t(std::upper_bound(firstBytes.begin(), firstBytes.end(), start) - firstBytes.begin()) - 1;
        if (number == run[card].card)
            out.told[card] = true;
        else
            out.others[card].insert(number);
    }
    return out;
}

// Every kind of lay, with the silences the line kept and with none: packs
// of runners lose no card, texts of letters name no other number, and on
// the default run the cards told, the numbers invented on texts of any
// byte and those where a planted header stood in one copy alone hold to
// this framer's own figures, so that no rule of it can go unnoticed. Beside
// it, the framer before, built from git: a card it told is told, and texts
// that read as headers name no more numbers than through it.
// VEZUVU_FRAMER_LAYS sets a longer run.
struct Figures {
    int told = 0;
    int invented = 0;
    int once = 0;
};

Figures figuresOf(const Tally& tally, const std::vector<Emit250Lays::Laid>& run)
{
    Figures out;
    for (size_t i = 0; i < run.size(); ++i) {
        out.told += tally.told[i] ? 1 : 0;
        if (run[i].texts == Emit250Lays::Laid::Printable)
            continue;
        (run[i].plantedOnce ? out.once : out.invented) += int(tally.others[i].size());
    }
    return out;
}

TEST(Ecard250Framer, NoLayIsToldWorseThanByTheFramerBefore)
{
    const char* asked = std::getenv("VEZUVU_FRAMER_LAYS");
    const int groups = asked ? std::atoi(asked) : 2400;
    const std::vector<Emit250Lays::Laid> run = Emit250Lays(155).everyKind(groups);
    for (const bool silences : {true, false}) {
        SCOPED_TRACE(silences ? "with silences" : "with no silence");
        const Tally now = tally<Ecard250Framer>(run, silences);
        const Figures nowFigures = figuresOf(now, run);
        std::string lostInPacks;
        std::string inventedOnLetters;
        int lostCount = 0;
        for (size_t i = 0; i < run.size(); ++i) {
            const Emit250Lays::Laid& laid = run[i];
            const std::string card = " card " + std::to_string(i + 1) + " (" + std::to_string(laid.card) + ", "
                + laid.how + ");";
            if (silences && laid.inPack && !now.told[i] && ++lostCount <= 5)
                lostInPacks += card;
            if (laid.texts == Emit250Lays::Laid::Printable && !now.others[i].empty())
                inventedOnLetters += card;
        }
        std::cout << run.size() << " cards " << (silences ? "with silences" : "with no silence") << ": told "
                  << nowFigures.told << ", " << nowFigures.invented << " numbers invented on texts of any byte, and "
                  << nowFigures.once << " where a planted header stood in one copy alone\n";
        EXPECT_EQ(lostCount, 0) << "lost in packs:" << lostInPacks;
        EXPECT_EQ(inventedOnLetters, "") << "other numbers told on texts of letters";
        if (!asked) {
            const Figures today = silences ? Figures{3129, 0, 5} : Figures{3128, 1, 18};
            EXPECT_GE(nowFigures.told, today.told);
            EXPECT_LE(nowFigures.invented, today.invented);
            EXPECT_LE(nowFigures.once, today.once);
        }
#ifdef VEZUVU_FRAMER_BEFORE
        const Tally before = tally<Ecard250FramerBase>(run, silences);
        const Figures beforeFigures = figuresOf(before, run);
        std::string missed;
        int missedCount = 0;
        for (size_t i = 0; i < run.size(); ++i)
            if (before.told[i] && !now.told[i] && ++missedCount <= 5)
                missed += " card " + std::to_string(i + 1) + " (" + std::to_string(run[i].card) + ", " + run[i].how
                    + ");";
        std::cout << "  the framer before: told " << beforeFigures.told << ", " << beforeFigures.invented
                  << " invented on texts of any byte, and " << beforeFigures.once << " in one copy alone\n";
        EXPECT_EQ(missedCount, 0) << "told before, missed now:" << missed;
        EXPECT_LE(nowFigures.invented, beforeFigures.invented);
        if (silences) {
            EXPECT_LE(nowFigures.invented + nowFigures.once, beforeFigures.invented + beforeFigures.once);
        }
#endif
    }
#ifndef VEZUVU_FRAMER_BEFORE
    GTEST_SKIP() << VEZUVU_FRAMER_BEFORE_MISSING;
#endif
}

} // namespace
