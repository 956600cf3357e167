#pragma once

#include "Emit250Frames.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <random>
#include <string>
#include <vector>

// Cards laid one after another on an Emit 250 reading unit, as the line
// bytes the unit sends: each card's frame two or more times back to back,
// and, when asked, random bytes before it (a unit switched on, a cable
// plugged in), copies cut short (a card lifted mid-copy) and copies with a
// byte changed on the way. Built with Emit250FrameBuilder
// from the frame table alone, so a reader's framing can be held against the
// cards that were really laid. A seed gives the same lays every run.
class Emit250Lays {
public:
    struct Lay {
        int card = 0;
        int copies = 2;
        QByteArray noise;
        Emit250FrameBuilder frame;
        // The card lifted during its first copy and laid again: that copy
        // cut after this many bytes goes before the whole copies (0: none).
        int cutFirst = 0;
        // The card lifted mid-copy: a last copy cut after this many bytes
        // (0: none).
        int cutLast = 0;
        // Copies (by index) with one byte changed: the byte (0-216) and the
        // XOR that changes it.
        std::map<int, std::pair<int, int>> damaged;

        QByteArray wire() const
        {
            QByteArray bytes = noise;
            const QByteArray copy = frame.wire();
            bytes += copy.first(cutFirst);
            for (int i = 0; i < copies; ++i) {
                QByteArray one = copy;
                if (const auto hit = damaged.find(i); hit != damaged.end())
                    one[hit->second.first] = char(uchar(one[hit->second.first]) ^ hit->second.second);
                bytes += one;
            }
            bytes += copy.first(cutLast);
            return bytes;
        }

        bool whole(int copy) const { return copy >= 0 && copy < copies && !damaged.count(copy); }
        // Two whole copies back to back somewhere in the lay.
        bool pairBackToBack() const
        {
            for (int i = 0; i + 1 < copies; ++i)
                if (whole(i) && whole(i + 1))
                    return true;
            return false;
        }
        int wholeCopies() const
        {
            int count = 0;
            for (int i = 0; i < copies; ++i)
                count += whole(i) ? 1 : 0;
            return count;
        }
        // Some copy carries its header unharmed, or a cut copy at least its
        // card number, which the bytes after it may complete to a header.
        bool showsHeader() const
        {
            if (cutFirst >= 5 || cutLast >= 5)
                return true;
            for (int i = 0; i < copies; ++i)
                if (!damaged.count(i) || damaged.at(i).first >= 10)
                    return true;
            return false;
        }
    };

    // What may go wrong on the line around and inside the lays.
    struct Mishaps {
        // Random bytes before a lay.
        bool noise = false;
        // Copies cut short: the first one of a lay, or one after its last.
        bool cuts = false;
        // A byte changed inside a copy.
        bool damage = false;
    };

    explicit Emit250Lays(unsigned seed) : m_random(seed) {}

    // Two lays seen going wrong in trials, each rebuilt with its start in
    // slot 1: card 100072 (laid three times) gave phantom numbers between
    // its copies, card 335103 (laid twice) was never taken.
    static Emit250FrameBuilder seenWithPhantoms()
    {
        return Emit250FrameBuilder()
            .card(100072).week(27).year(14)
            .slot(1, 0, 0).slot(2, 205, 90).slot(3, 241, 150).slot(4, 145, 210)
            .slot(5, 103, 270).slot(6, 214, 330).slot(7, 129, 390);
    }
    static Emit250FrameBuilder seenMissed()
    {
        return Emit250FrameBuilder()
            .card(335103)
            .slot(1, 0, 0).slot(2, 68, 546).slot(3, 151, 886).slot(4, 118, 1423).slot(5, 58, 1603)
            .slot(6, 192, 1765).slot(7, 45, 2031).slot(8, 84, 2376).slot(9, 207, 2865)
            .slot(10, 86, 3054).slot(11, 55, 3319);
    }

    // The sum modulo 256 of count decoded bytes from index from.
    static int sumOf(const QByteArray& decoded, int from, int count)
    {
        int sum = 0;
        for (int i = from; i < from + count; ++i)
            sum += uchar(decoded[i]);
        return sum % 256;
    }

    // The card lifted during its first copy, after cut bytes, and laid
    // again for two whole copies; its punches are drawn until the cut copy
    // and the start of the next copy sum to 0 modulo 256, so that the 217
    // bytes from the cut copy's header pass as a frame.
    Lay cutCopyThatPasses(int card, int cut)
    {
        for (;;) {
            Lay lay = next(Mishaps{});
            lay.card = card;
            lay.frame.card(card);
            lay.copies = 2;
            lay.cutFirst = cut;
            m_lastCard = card;
            const QByteArray f = lay.frame.build();
            if ((sumOf(f, 0, cut) + sumOf(f, 0, 217 - cut)) % 256 == 0)
                return lay;
        }
    }

    // The lays seen missed or misnamed: cards 686068, 718539 and 831105,
    // each laid for two copies after a first copy cut at 164, 167 and 111
    // bytes where that copy passes its sum with the start of the next; card
    // 200136, whose check byte and last byte are 0xFF, after a stray 0x20.
    std::vector<Lay> seenAfterACutOrAStrayByte()
    {
        std::vector<Lay> out;
        for (const auto& [card, cut] : {std::pair{686068, 164}, {718539, 167}, {831105, 111}})
            out.push_back(cutCopyThatPasses(card, cut));
        Lay stray;
        stray.card = 200136;
        stray.noise = QByteArray("\x20");
        stray.frame = endsInFF(200136);
        out.push_back(stray);
        m_lastCard = stray.card;
        return out;
    }

    // A card whose header check byte (byte 10) and last byte are both
    // 0xFF: a lone 0xFF before its copies makes ten bytes that pass as a
    // header one byte early, and 217 that pass as a frame.
    static Emit250FrameBuilder endsInFF(int card, int spare = 0)
    {
        const int fixed = (card & 0xFF) + ((card >> 8) & 0xFF) + ((card >> 16) & 0xFF) + spare;
        // Bytes 3 to 9 sum to 1.
        const int weekAndYear = ((1 - fixed) % 256 + 256) % 256;
        const int week = std::clamp(weekAndYear - 14, 1, 53);
        Emit250FrameBuilder frame = Emit250FrameBuilder()
                                        .card(card)
                                        .spare(spare)
                                        .week(week)
                                        .year((weekAndYear - week + 256) % 256)
                                        .slot(1, 0, 0)
                                        .slot(2, 101, 300)
                                        .slot(3, 102, 610);
        for (int c = 0; c < 256; ++c) {
            frame.display(QByteArray("LAST FF ") + char(c));
            if (uchar(frame.build()[216]) == 0xFF)
                break;
        }
        return frame;
    }

    // A card with 8 to 50 controls after the start slot, laid 2 to 5 times;
    // its number differs from the card laid before it.
    Lay next(bool withNoise) { return next(Mishaps{withNoise, false, false}); }

    Lay next(const Mishaps& mishaps)
    {
        Lay lay;
        do
            lay.card = pick(1, 999999);
        while (lay.card == m_lastCard);
        m_lastCard = lay.card;
        lay.copies = pick(2, 5);
        lay.frame.card(lay.card).week(pick(1, 53)).year(pick(0, 99));
        // Slot 1 holds the start: code 0 at 0 seconds.
        lay.frame.slot(1, 0, 0);
        const int controls = pick(8, 49);
        int seconds = 0;
        for (int i = 0; i < controls; ++i) {
            seconds += pick(20, 600);
            lay.frame.slot(i + 2, pick(31, 250), seconds);
        }
        lay.frame.system(text(32)).display(text(24));
        if (mishaps.noise)
            for (int i = pick(1, 60); i > 0; --i)
                lay.noise += char(pick(0, 255));
        if (mishaps.cuts && pick(0, 2) == 0)
            lay.cutFirst = pick(1, 216);
        // A copy cut after its first byte leaves a lone 0xFF before the
        // next lay.
        if (mishaps.cuts && pick(0, 2) == 0)
            lay.cutLast = pick(0, 3) == 0 ? 1 : pick(1, 216);
        if (mishaps.damage)
            for (int i = 0; i < lay.copies; ++i)
                if (pick(0, 4) == 0)
                    lay.damaged[i] = {pick(0, 216), pick(1, 255)};
        return lay;
    }

    // A card of a pack: runners one after another at a unit, each card
    // touched (lifted within its first copy), laid for a single copy, or
    // laid for 2 to 5 copies, the last of them cut or not.
    struct PackCard {
        Lay lay;
        // The card lifted after this many bytes of its first copy (0: laid).
        int touched = 0;
        // Milliseconds after the card before it ended.
        int afterMs = 0;

        QByteArray wire() const { return touched ? lay.frame.wire().first(touched) : lay.wire(); }
    };

    // Two to six runners, each card 0 to 600 ms after the one before it;
    // half of them touch the unit. Every card of a pack shows a whole
    // header, so every one is a runner to tell.
    std::vector<PackCard> pack()
    {
        std::vector<PackCard> out;
        for (int n = pick(2, 6); n > 0; --n) {
            PackCard card{next(Mishaps{}), 0, pick(0, 600)};
            const int kind = pick(0, 3);
            if (kind <= 1)
                card.touched = pick(10, 216);
            else if (kind == 2)
                card.lay.copies = 1;
            else if (pick(0, 1) == 1)
                card.lay.cutLast = pick(1, 216);
            out.push_back(std::move(card));
        }
        return out;
    }

    // A card of a run of every lay kind, as its line bytes.
    struct Laid {
        int card = 0;
        QByteArray wire;
        // The line kept a silence before it: before each group of cards, and
        // inside a pack before a card that came 500 ms or more after the one
        // before it.
        bool silenceBefore = false;
        // Its system and display texts: letters and signs, any byte, or any
        // byte with another card's header in the display text.
        enum Texts { Printable, AnyByte, PlantedHeader };
        Texts texts = Printable;
        // A runner of a pack whose cards carry no planted header.
        bool inPack = false;
        // The planted header stands in one copy alone, whole or cut after
        // it: the same bytes as a card cut there and another card's touch.
        bool plantedOnce = false;
        // How it was laid, for a failure's message.
        std::string how;
    };

    // Groups of cards of every kind a unit meets, one after another: packs
    // of one to six runners (touches, single copies, lays whose last copy
    // is cut or not), touches of any length, lays of one to five copies,
    // copies cut short, stray bytes, copies with a byte changed, all of
    // these at once, and one copy changed outside its header after stray
    // bytes with the card lifted 3 to 9 bytes into the next copy. Half the
    // lays have texts of letters, a quarter any byte, a quarter another
    // card's header planted in any bytes; half the packs carry planted
    // headers in half their cards.
    std::vector<Laid> everyKind(int groups)
    {
        std::vector<Laid> out;
        for (int g = 0; g < groups; ++g) {
            const int kind = pick(0, 8);
            if (kind == 0) {
                std::vector<PackCard> cards = pack();
                if (pick(0, 5) == 0)
                    cards.resize(1);
                const bool planted = pick(0, 1) == 1;
                for (size_t i = 0; i < cards.size(); ++i) {
                    PackCard& card = cards[i];
                    const Laid::Texts texts = planted && pick(0, 1) == 1 ? Laid::PlantedHeader
                        : pick(0, 2) == 0                                ? Laid::AnyByte
                                                                         : Laid::Printable;
                    const int end = giveTexts(card.lay, texts);
                    out.push_back(Laid{card.lay.card, card.wire(), i == 0 || card.afterMs >= 500, texts, !planted,
                                       end && copiesUpTo(card.lay, card.touched, end) == 1,
                                       "pack of " + std::to_string(cards.size()) + ", "
                                           + (card.touched ? "touch of " + std::to_string(card.touched)
                                                           : describe(card.lay))});
                }
                continue;
            }
            Lay lay;
            int touched = 0;
            switch (kind) {
            case 1:
                lay = next(Mishaps{});
                touched = pick(1, 216);
                break;
            case 2:
                lay = next(Mishaps{});
                lay.copies = pick(1, 5);
                break;
            case 3:
                lay = next(Mishaps{});
                if (pick(0, 1) == 1)
                    lay.cutFirst = pick(1, 216);
                else
                    lay.cutLast = pick(1, 216);
                break;
            case 4:
                lay = next(Mishaps{true, false, false});
                break;
            case 5:
                lay = next(Mishaps{});
                lay.damaged[pick(0, lay.copies - 1)] = {pick(0, 216), pick(1, 255)};
                break;
            case 6:
            case 7:
                lay = next(Mishaps{true, true, true});
                break;
            default:
                lay = next(Mishaps{true, false, false});
                lay.copies = 1;
                lay.damaged[0] = {pick(10, 216), pick(1, 255)};
                lay.cutLast = pick(3, 9);
                break;
            }
            const int draw = pick(0, 3);
            const Laid::Texts texts = draw <= 1 ? Laid::Printable : draw == 2 ? Laid::AnyByte : Laid::PlantedHeader;
            const int end = giveTexts(lay, texts);
            out.push_back(Laid{lay.card, touched ? lay.frame.wire().first(touched) : lay.wire(), true, texts, false,
                               end && copiesUpTo(lay, touched, end) == 1,
                               touched ? "touch of " + std::to_string(touched) : describe(lay)});
        }
        return out;
    }

    // Every lay of a run: each card's number in order and the line bytes.
    struct Run {
        std::vector<int> cards;
        QByteArray wire;
        std::vector<Lay> lays;
    };
    Run run(int count, bool withNoise) { return run(count, Mishaps{withNoise, false, false}); }
    Run run(int count, const Mishaps& mishaps)
    {
        Run out;
        for (int i = 0; i < count; ++i) {
            Lay lay = next(mishaps);
            out.cards.push_back(lay.card);
            out.wire += lay.wire();
            out.lays.push_back(std::move(lay));
        }
        return out;
    }

    // What each reader's rule must take from the lays, worked out from how
    // they were laid, not from their bytes.
    //
    // A reader that takes two whole copies back to back, and a card again
    // only when another was taken in between.
    static std::vector<int> pairsTaken(const std::vector<Lay>& lays)
    {
        std::vector<int> out;
        for (const Lay& lay : lays)
            if (lay.pairBackToBack() && (out.empty() || out.back() != lay.card))
                out.push_back(lay.card);
        return out;
    }
    // A reader that takes a whole copy equal to the whole copy before it,
    // whatever lay between, and the same contents again only after others.
    static std::vector<int> repeatsTaken(const std::vector<Lay>& lays)
    {
        std::vector<int> out;
        QByteArray previous;
        QByteArray lastTaken;
        for (const Lay& lay : lays) {
            const QByteArray copy = lay.frame.build();
            for (int i = 0; i < lay.copies; ++i) {
                if (!lay.whole(i))
                    continue;
                if (copy != previous) {
                    previous = copy;
                } else if (copy != lastTaken) {
                    lastTaken = copy;
                    out.push_back(lay.card);
                }
            }
        }
        return out;
    }

    // The numbers a reader told as cards went by (each other than the one
    // before it) against the lays: every lay with a whole copy is told, a
    // lay that only showed a header may be, and no other number is.
    template <typename List>
    static ::testing::AssertionResult toldInOrder(const List& got, const std::vector<Lay>& lays)
    {
        const std::vector<int> told(got.begin(), got.end());
        size_t next = 0;
        int last = 0;
        for (size_t n = 0; n < lays.size(); ++n) {
            const Lay& lay = lays[n];
            if (lay.card == last)
                continue;
            if (next < told.size() && told[next] == lay.card && lay.showsHeader()) {
                last = told[next++];
                continue;
            }
            if (lay.wholeCopies() > 0)
                return ::testing::AssertionFailure()
                    << "lay " << n + 1 << " (card " << lay.card << ", " << lay.wholeCopies()
                    << " whole copies) not told; told next: "
                    << (next < told.size() ? std::to_string(told[next]) : std::string("nothing"));
        }
        if (next < told.size())
            return ::testing::AssertionFailure() << told.size() - next << " numbers told beyond the lays, the first "
                                                 << told[next] << " (read " << next + 1 << ")";
        return ::testing::AssertionSuccess();
    }

    // The cards a reader gave against the cards laid, in order; on a
    // difference, the numbers no card was laid with, the lays missed and
    // where the two first part.
    template <typename List>
    static ::testing::AssertionResult sameCards(const List& got, const std::vector<int>& laid)
    {
        const std::vector<int> given(got.begin(), got.end());
        if (given == laid)
            return ::testing::AssertionSuccess();
        const std::set<int> laidSet(laid.begin(), laid.end());
        const std::set<int> givenSet(given.begin(), given.end());
        std::vector<int> phantoms;
        std::vector<int> missed;
        std::set_difference(givenSet.begin(), givenSet.end(), laidSet.begin(), laidSet.end(),
                            std::back_inserter(phantoms));
        std::set_difference(laidSet.begin(), laidSet.end(), givenSet.begin(), givenSet.end(),
                            std::back_inserter(missed));
        size_t first = 0;
        while (first < given.size() && first < laid.size() && given[first] == laid[first])
            ++first;
        auto some = [](const std::vector<int>& numbers) {
            std::string out;
            for (size_t i = 0; i < numbers.size() && i < 8; ++i)
                out += (i ? ", " : "") + std::to_string(numbers[i]);
            return out;
        };
        return ::testing::AssertionFailure()
            << given.size() << " cards given for " << laid.size() << " laid; " << phantoms.size()
            << " numbers never laid (" << some(phantoms) << "); " << missed.size() << " cards missed ("
            << some(missed) << "); first difference at read " << first + 1;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

private:
    static std::string describe(const Lay& lay)
    {
        std::string out = std::to_string(lay.noise.size()) + " stray bytes, " + std::to_string(lay.copies)
            + " copies, first cut after " + std::to_string(lay.cutFirst) + ", last after "
            + std::to_string(lay.cutLast);
        for (const auto& [copy, change] : lay.damaged)
            out += ", copy " + std::to_string(copy + 1) + " byte " + std::to_string(change.first + 1) + " changed";
        return out;
    }

    // Where the planted header ends in the frame (0: none planted).
    int giveTexts(Lay& lay, Laid::Texts texts)
    {
        auto draw = [this, texts](int length) {
            QByteArray out;
            for (int i = 0; i < length; ++i)
                out += char(texts == Laid::Printable ? pick(0x20, 0x7E) : pick(0, 255));
            return out;
        };
        QByteArray display = draw(24);
        const QByteArray system = draw(32);
        int end = 0;
        if (texts == Laid::PlantedHeader) {
            const QByteArray header = Emit250FrameBuilder().card(pick(1, 999999)).week(pick(1, 53)).build().first(10);
            const int at = pick(0, 14);
            display.replace(at, 10, header);
            end = 192 + at + 10;
        }
        lay.frame.system(system).display(display);
        return end;
    }

    // How many copies on the line hold the planted header that ends there
    // unchanged.
    static int copiesUpTo(const Lay& lay, int touched, int end)
    {
        if (touched)
            return touched >= end ? 1 : 0;
        int count = (lay.cutFirst >= end ? 1 : 0) + (lay.cutLast >= end ? 1 : 0);
        for (int i = 0; i < lay.copies; ++i) {
            const auto hit = lay.damaged.find(i);
            count += hit == lay.damaged.end() || hit->second.first < end - 10 || hit->second.first >= end ? 1 : 0;
        }
        return count;
    }

    // Card texts are mostly letters, but any byte may stand in them.
    QByteArray text(int length)
    {
        QByteArray out;
        const bool anyByte = pick(0, 3) == 0;
        for (int i = 0; i < length; ++i)
            out += char(anyByte ? pick(0, 255) : pick(0x20, 0x7E));
        return out;
    }

    std::mt19937 m_random;
    int m_lastCard = 0;
};
