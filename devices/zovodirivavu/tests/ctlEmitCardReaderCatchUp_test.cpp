#include "MtrFinish.h"
#include "ctlEmitCardReader_p.h"

#include <platform/clock/ProgramClock.h>
#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

#ifdef VEZUVU_MTR_READER_MAIN
#include "ctlEmitCardReader_pBase.h"
#endif

#include <algorithm>
#include <iostream>
#include <random>
#include <vector>

namespace {

// One step of an event day at a finish with an MTR terminal A: runners read
// on the line, a quiet spell, A's cable out at its own end while runners are
// read off the line, the reader's own line lost meanwhile, a spare put in
// behind the open port long enough to be asked, and A back after it, or A
// back from a cable out (with or without the spare asked meanwhile) and at
// once out again, the answer the reader asked of it lost on the line.
struct DayStep {
    enum Kind { Runners, Quiet, CableOut, LineLost, SpareBetween, AnswerLost } kind = Runners;
    // Runners read at A (off the line for every kind but Runners).
    int count = 0;
    // Seconds the line clock moves while nothing comes or A is away.
    int seconds = 0;
    // A runner read at A as soon as it is back; for a lost answer, the spare
    // asked while A is away.
    bool runnerAfter = false;
};

[[maybe_unused]] std::vector<DayStep> eventDay(std::mt19937& random)
{
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<DayStep> day;
    for (int n = pick(3, 8); n > 0; --n) {
        const auto kind = DayStep::Kind(pick(0, 5));
        const int count = kind == DayStep::Runners ? pick(1, 3) : pick(0, 3);
        // A lost answer leaves A away longer than a held read's wait.
        const int seconds = kind == DayStep::Runners ? 0 : kind == DayStep::AnswerLost ? pick(4, 12) : pick(0, 12);
        day.push_back({kind, count, seconds, pick(0, 1) == 1});
    }
    day.push_back({DayStep::Quiet, 0, 20, false});
    return day;
}

const QDateTime PcNow(QDate(2026, 5, 3), QTime(12, 0, 0));

} // namespace

// The reader whose catch-up was spread through it and the reader whose
// catch-up is decided in one class, each behind its own cable, through the
// same generated event days: both register the same reads in the same
// order, every runner of the day once. The one thing apart is a read held
// as A comes back after a spare, whose wait the reader before lost: there it
// was registered only once A was back, and now within its wait; until then
// the day is the same.
TEST(CatchUpInOneClass, RegistersTheSameReadsInTheSameOrderAsTheReaderBefore)
{
#ifndef VEZUVU_MTR_READER_MAIN
    GTEST_SKIP() << VEZUVU_MTR_READER_MAIN_MISSING;
#else
    ConfigDirScope config;
    ProgramClock::setSystemTimeSource([] { return PcNow; });
    std::mt19937 random(20261218);
    int heldDays = 0;
    for (int round = 0; round < 24; ++round) {
        const std::vector<DayStep> day = eventDay(random);
        SCOPED_TRACE(QStringLiteral("round %1").arg(round).toStdString());
        MtrFinishPair<ctlEmitCardReaderBase, ctlEmitCardReader> finishes(790001 + 100 * round);
        auto& before = finishes.before;
        auto& now = finishes.now;
        const QList<int>& punched = finishes.punched;
        bool heldPastItsWaitBefore = false;
        const auto both = [&](const auto& act) { finishes.both(act); };
        const auto punch = [&](int count) { finishes.punch(count); };
        const auto pass = [&](int seconds) {
            both([&](auto& finish) { finish.clock.advance(1000 * seconds); });
            settle();
        };

        both([&](auto& finish) {
            finish.reader.Connect();
            EXPECT_TRUE(waitUntil([&] { return finish.reader.LatestStatusMessage() != nullptr; }));
            finish.settled();
        });
        for (const DayStep& step : day) {
            switch (step.kind) {
            case DayStep::Runners:
                punch(step.count);
                break;
            case DayStep::Quiet:
                pass(step.seconds);
                break;
            case DayStep::CableOut:
                both([&](auto& finish) { finish.terminal.plugInto(nullptr); });
                punch(step.count);
                pass(step.seconds);
                both([&](auto& finish) { finish.terminal.plugInto(&finish.cable.device()); });
                break;
            case DayStep::LineLost:
                both([&](auto& finish) {
                    finish.cable.pull();
                    EXPECT_TRUE(waitUntil([&] { return finish.reader.lineKeeper().isLost(); }));
                });
                punch(step.count);
                pass(step.seconds);
                both([&](auto& finish) {
                    finish.cable.plugIn();
                    finish.terminal.plugInto(&finish.cable.device());
                    finish.reader.lineKeeper().retryNow();
                });
                break;
            case DayStep::SpareBetween:
                both([&](auto& finish) {
                    finish.terminal.plugInto(nullptr);
                    finish.spare.plugInto(&finish.cable.device());
                });
                punch(step.count);
                pass(ctlEmitCardReader::QuietStatusMs / 1000 + step.seconds);
                both([&](auto& finish) {
                    finish.settled();
                    finish.spare.plugInto(nullptr);
                    finish.terminal.plugInto(&finish.cable.device());
                });
                break;
            case DayStep::AnswerLost:
                both([&](auto& finish) { finish.terminal.plugInto(nullptr); });
                if (step.runnerAfter) {
                    both([&](auto& finish) { finish.spare.plugInto(&finish.cable.device()); });
                    pass(ctlEmitCardReader::QuietStatusMs / 1000);
                    both([&](auto& finish) {
                        finish.settled();
                        finish.spare.plugInto(nullptr);
                    });
                }
                punch(step.count);
                both([&](auto& finish) {
                    finish.terminal.plugInto(&finish.cable.device());
                    finish.terminal.setAutoAnswer(false);
                });
                punch(1);
                both([&](auto& finish) {
                    waitUntil([&] { return finish.terminal.waitingRequests() > 0; }, 300);
                    settle();
                    finish.terminal.dropWaiting();
                    finish.terminal.plugInto(nullptr);
                    finish.terminal.setAutoAnswer(true);
                });
                pass(step.seconds);
                EXPECT_EQ(now.reader.heldReadCount(), 0) << "a read held past its wait";
                if (!heldPastItsWaitBefore && before.reader.heldReadCount() > 0) {
                    // The same reads in the same order up to there.
                    heldPastItsWaitBefore = true;
                    EXPECT_EQ(now.registered().mid(0, before.registered().size()), before.registered());
                }
                both([&](auto& finish) { finish.terminal.plugInto(&finish.cable.device()); });
                break;
            }
            if (step.runnerAfter && step.kind != DayStep::Runners && step.kind != DayStep::Quiet
                && step.kind != DayStep::AnswerLost)
                punch(1);
            both([&](auto& finish) {
                // A catch-up under way takes a few seconds of line clock at
                // most; then every request has its answer.
                for (int second = 0; second < 15; ++second) {
                    finish.settled();
                    if (finish.registered().size() >= punched.size())
                        break;
                    finish.clock.advance(1000);
                }
            });
        }
        QList<int> each = now.registered();
        std::sort(each.begin(), each.end());
        EXPECT_EQ(each, punched) << "every runner once";
        if (heldPastItsWaitBefore)
            ++heldDays;
        else
            EXPECT_EQ(now.registered(), before.registered());
    }
    std::cout << heldDays << " of 24 days held a read past its wait before\n";
    ProgramClock::setSystemTimeSource({});
#endif
}
