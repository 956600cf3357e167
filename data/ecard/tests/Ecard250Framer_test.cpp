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

// Every kind of lay, with the silences the line kept and with none: a card
// the framer before told is told, packs of runners lose no card, texts of
// letters name no other number, and texts that read as headers name no
// more numbers than they did through the framer before, which is built
// from git beside this one. VEZUVU_FRAMER_LAYS sets a longer run.
TEST(Ecard250Framer, NoLayIsToldWorseThanByTheFramerBefore)
{
#ifndef VEZUVU_FRAMER_BEFORE
    GTEST_SKIP() << VEZUVU_FRAMER_BEFORE_MISSING;
#else
    const char* asked = std::getenv("VEZUVU_FRAMER_LAYS");
    const int groups = asked ? std::atoi(asked) : 2400;
    const std::vector<Emit250Lays::Laid> run = Emit250Lays(155).everyKind(groups);
    for (const bool silences : {true, false}) {
        SCOPED_TRACE(silences ? "with silences" : "with no silence");
        const Tally before = tally<Ecard250FramerBase>(run, silences);
        const Tally now = tally<Ecard250Framer>(run, silences);
        std::string missed;
        std::string lostInPacks;
        std::string inventedOnLetters;
        int missedCount = 0;
        int lostCount = 0;
        int toldBefore = 0;
        int toldNow = 0;
        int inventedBefore = 0;
        int inventedNow = 0;
        int onceBefore = 0;
        int onceNow = 0;
        for (size_t i = 0; i < run.size(); ++i) {
            const Emit250Lays::Laid& laid = run[i];
            const std::string card = " card " + std::to_string(i + 1) + " (" + std::to_string(laid.card) + ", "
                + laid.how + ");";
            toldBefore += before.told[i] ? 1 : 0;
            toldNow += now.told[i] ? 1 : 0;
            if (before.told[i] && !now.told[i] && ++missedCount <= 5)
                missed += card;
            if (silences && laid.inPack && !now.told[i] && ++lostCount <= 5)
                lostInPacks += card;
            if (laid.texts == Emit250Lays::Laid::Printable && !now.others[i].empty())
                inventedOnLetters += card;
            if (laid.texts != Emit250Lays::Laid::Printable && laid.plantedOnce) {
                onceBefore += int(before.others[i].size());
                onceNow += int(now.others[i].size());
            } else if (laid.texts != Emit250Lays::Laid::Printable) {
                inventedBefore += int(before.others[i].size());
                inventedNow += int(now.others[i].size());
            }
        }
        std::cout << run.size() << " cards " << (silences ? "with silences" : "with no silence") << ": told "
                  << toldNow << " (before " << toldBefore << "), " << inventedNow
                  << " numbers invented on texts of any byte (before " << inventedBefore << "), and " << onceNow
                  << " where a planted header stood in one copy alone (before " << onceBefore << ")\n";
        EXPECT_EQ(missedCount, 0) << "told before, missed now:" << missed;
        EXPECT_EQ(lostCount, 0) << "lost in packs:" << lostInPacks;
        EXPECT_EQ(inventedOnLetters, "") << "other numbers told on texts of letters";
        EXPECT_LE(inventedNow, inventedBefore);
        if (silences) {
            EXPECT_LE(inventedNow + onceNow, inventedBefore + onceBefore);
        }
    }
#endif
}

} // namespace
