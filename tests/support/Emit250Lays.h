#pragma once

#include "Emit250Frames.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <random>
#include <vector>

// Cards laid one after another on an Emit 250 reading unit, as the line
// bytes the unit sends: each card's frame two or more times back to back,
// and, when asked, random bytes before it (a unit switched on, a cable
// plugged in, a card pulled away mid-frame). Built with Emit250FrameBuilder
// from the frame table alone, so a reader's framing can be held against the
// cards that were really laid. A seed gives the same lays every run.
class Emit250Lays {
public:
    struct Lay {
        int card = 0;
        int copies = 2;
        QByteArray noise;
        Emit250FrameBuilder frame;

        QByteArray wire() const
        {
            QByteArray bytes = noise;
            const QByteArray copy = frame.wire();
            for (int i = 0; i < copies; ++i)
                bytes += copy;
            return bytes;
        }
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

    // A card with 8 to 50 controls after the start slot, laid 2 to 5 times;
    // its number differs from the card laid before it.
    Lay next(bool withNoise)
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
        if (withNoise)
            for (int i = pick(1, 60); i > 0; --i)
                lay.noise += char(pick(0, 255));
        return lay;
    }

    // Every lay of a run: each card's number in order and the line bytes.
    struct Run {
        std::vector<int> cards;
        QByteArray wire;
    };
    Run run(int count, bool withNoise)
    {
        Run out;
        for (int i = 0; i < count; ++i) {
            const Lay lay = next(withNoise);
            out.cards.push_back(lay.card);
            out.wire += lay.wire();
        }
        return out;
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
