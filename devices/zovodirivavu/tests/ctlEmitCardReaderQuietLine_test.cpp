#include "MtrFinish.h"
#include "ctlEmitCardReader_p.h"

#include <platform/clock/ProgramClock.h>
#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

#ifdef VEZUVU_MTR_READER_BEFORE
#include "ctlEmitCardReader_pBase.h"
#endif

#include <memory>
#include <random>
#include <vector>

namespace {

// One step of an event day at a finish with an MTR terminal behind an open
// port: runners read on the line, a quiet spell, or the cable out at the
// terminal's own end while some runners are read off the line.
struct DayStep {
    enum Kind { Runners, Quiet, CableOut } kind = Runners;
    int count = 0;
    // Seconds the line clock moves while nothing comes (Quiet), or while
    // the cable is out (CableOut).
    int seconds = 0;
};

// Steps of one day, drawn from the seed: always ending with a quiet spell
// long enough for the station to hear from the terminal.
[[maybe_unused]] std::vector<DayStep> eventDay(std::mt19937& random, bool offLine)
{
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<DayStep> day;
    for (int n = pick(3, 7); n > 0; --n) {
        switch (pick(0, offLine ? 2 : 1)) {
        case 0:
            day.push_back({DayStep::Runners, pick(1, 3), 0});
            break;
        case 1:
            day.push_back({DayStep::Quiet, 0, pick(1, 12)});
            break;
        default:
            day.push_back({DayStep::CableOut, pick(0, 3), pick(0, 12)});
            break;
        }
    }
    day.push_back({DayStep::Quiet, 0, 20});
    return day;
}

const QDateTime QuietPcNow(QDate(2026, 5, 3), QTime(12, 0, 0));

// Whether every card of part comes in whole, in the same order.
[[maybe_unused]] bool inOrderWithin(const QList<int>& part, const QList<int>& whole)
{
    qsizetype at = 0;
    for (const int card : part) {
        at = whole.indexOf(card, at);
        if (at < 0)
            return false;
        ++at;
    }
    return true;
}

} // namespace

// The reader before a quiet line asked for the terminal's status, and the
// reader now, each on its own terminal, run through the same event days.
// Now every read of the day is registered once in package order, those
// made while the cable was out at the terminal's end too; before, what was
// registered was right but those were lost. On a day with no read off the
// line both register the same reads, and the reader now asks for a status
// no more often than the old one did plus once for each quiet spell.
TEST(QuietLineStatusRule, EveryReadTheOldRuleRegisteredIsRegisteredAndNothingIsLost)
{
#ifndef VEZUVU_MTR_READER_BEFORE
    GTEST_SKIP() << VEZUVU_MTR_READER_BEFORE_MISSING;
#else
    ConfigDirScope config;
    ProgramClock::setSystemTimeSource([] { return QuietPcNow; });
    std::mt19937 random(20261217);
    int oldLost = 0;
    for (int round = 0; round < 16; ++round) {
        const bool offLine = round % 4 != 0;
        const std::vector<DayStep> day = eventDay(random, offLine);
        SCOPED_TRACE(QStringLiteral("round %1").arg(round).toStdString());

        // Stations of their own: the books a station keeps of its terminals
        // are those of its computer.
        ConfigDirScope stations;
        MtrFinishPair<ctlEmitCardReaderBase, ctlEmitCardReader> finishes(750001 + 100 * round);
        auto& before = finishes.before;
        auto& now = finishes.now;
        const QList<int>& punched = finishes.punched;
        int spells = 0;
        const auto both = [&](const auto& act) { finishes.both(act); };
        const auto settled = [](auto& finish) { finish.settled(); };
        const auto punch = [&](int count) { finishes.punch(count); };
        // The line clock moves only once a catch-up under way has taken
        // the reads it held back, as it would in the time a clock takes.
        const auto pass = [&](int seconds) {
            if (seconds == 0)
                return;
            EXPECT_TRUE(waitUntil([&] { return now.reader.heldReadCount() == 0; }));
            ++spells;
            both([&](auto& finish) { finish.clock.advance(1000 * seconds); });
            settle();
        };

        both([&](auto& finish) { finish.reader.Connect(); });
        both([&](auto& finish) {
            EXPECT_TRUE(waitUntil([&] { return finish.reader.LatestStatusMessage() != nullptr; }));
        });
        both(settled);

        for (const DayStep& step : day) {
            switch (step.kind) {
            case DayStep::Runners: {
                const qsizetype oldBefore = before.events.cards.size();
                punch(step.count);
                EXPECT_TRUE(waitUntil([&] { return before.events.cards.size() == oldBefore + step.count; }));
                settle();
                break;
            }
            case DayStep::Quiet:
                pass(step.seconds);
                break;
            case DayStep::CableOut:
                // A catch-up under way ends before the cable comes out, as
                // it would in the seconds a runner takes to come by.
                settled(now);
                both([&](auto& finish) { finish.terminal.plugInto(nullptr); });
                punch(step.count);
                pass(step.seconds);
                both([&](auto& finish) { finish.terminal.plugInto(&finish.cable.device()); });
                break;
            }
        }
        EXPECT_TRUE(waitUntil([&] { return now.events.cards.size() == punched.size(); }));
        const qsizetype askedBefore = before.terminal.commands().count("ST");
        const qsizetype askedNow = now.terminal.commands().count("ST");
        both(settled);

        const QList<int> old = before.registered();
        EXPECT_EQ(now.registered(), punched);
        EXPECT_TRUE(inOrderWithin(old, now.registered())) << "a read the old rule registered is missing now";
        oldLost += int(punched.size() - old.size());
        if (!offLine) {
            EXPECT_EQ(old, now.registered());
            EXPECT_GE(askedNow, askedBefore);
            EXPECT_LE(askedNow - askedBefore, spells) << "a status asked on a busy line";
        }
    }
    ProgramClock::setSystemTimeSource({});
    // The days with reads off the line are the fault the new rule mends.
    EXPECT_GT(oldLost, 0);
#endif
}
