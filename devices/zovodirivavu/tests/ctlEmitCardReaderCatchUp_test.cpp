#include "MtrFinish.h"
#include "ctlEmitCardReader_p.h"

#include <platform/clock/ProgramClock.h>
#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#ifdef VEZUVU_MTR_READER_MAIN
#include "ctlEmitCardReader_pBase.h"
#endif

#include <algorithm>
#include <cctype>
#include <functional>
#include <iostream>
#include <random>
#include <vector>

namespace {

// One step of an event day at a finish with an MTR terminal A: runners read
// on the line, a quiet spell, A's cable out at its own end while runners are
// read off the line, the reader's own line lost meanwhile, a spare put in
// behind the open port long enough to be asked, and A back after it, or A
// back from a cable out (with or without the spare asked meanwhile) and at
// once out again, the answer the reader asked of it lost on the line; the
// operator's 切断 and, seconds later, 接続, with runners read meanwhile, or
// pressed while A is caught up from a cable out, after some of its answers;
// or A's cable out again while it is caught up, the answers asked of it
// lost, and a spare never met before read runners in its place.
struct DayStep {
    enum Kind {
        Runners,
        Quiet,
        CableOut,
        LineLost,
        SpareBetween,
        AnswerLost,
        Clicks,
        ClicksMidCatchUp,
        SpareAfterCut
    } kind = Runners;
    // Runners read at A (off the line for every kind but Runners).
    int count = 0;
    // Seconds the line clock moves while nothing comes or A is away.
    int seconds = 0;
    // A runner read at A as soon as it is back; for a lost answer, the spare
    // asked while A is away; for the spare after a cut, a second runner at
    // the spare.
    bool runnerAfter = false;
    // Answers A gives of a catch-up before the click or the cut.
    int answered = 0;
};

[[maybe_unused]] std::vector<DayStep> eventDay(std::mt19937& random)
{
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<DayStep> day;
    for (int n = pick(3, 8); n > 0; --n) {
        const auto kind = DayStep::Kind(pick(0, 8));
        const int count = kind == DayStep::Runners ? pick(1, 3) : pick(0, 3);
        // A lost answer leaves A away longer than a held read's wait.
        const int seconds = kind == DayStep::Runners ? 0 : kind == DayStep::AnswerLost ? pick(4, 12) : pick(0, 12);
        const bool runnerAfter = pick(0, 1) == 1;
        day.push_back({kind, count, seconds, runnerAfter, pick(0, 4)});
    }
    day.push_back({DayStep::Quiet, 0, 20, false});
    return day;
}

const QDateTime PcNow(QDate(2026, 5, 3), QTime(12, 0, 0));

} // namespace

// The reader whose catch-up was spread through it and the reader whose
// catch-up is decided in one class, each behind its own cable, through the
// same generated event days: both register the same reads in the same
// order, every runner of the day once. Apart are a read held as A comes
// back after a spare, whose wait the reader before lost (there it was
// registered only once A was back, and now within its wait; until then the
// day is the same), and the days the reader before lost runners on: a 切断
// while A still owed reads, and a spare whose runner took the number of a
// request left unanswered by A. Every runner is registered once on those
// days too.
TEST(CatchUpInOneClass, RegistersTheSameReadsInTheSameOrderAsTheReaderBefore)
{
#ifndef VEZUVU_MTR_READER_MAIN
    GTEST_SKIP() << VEZUVU_MTR_READER_MAIN_MISSING;
#else
    ConfigDirScope config;
    ProgramClock::setSystemTimeSource([] { return PcNow; });
    std::mt19937 random(20261218);
    int heldDays = 0;
    int mendDays = 0;
    int mendDaysLostBefore = 0;
    int lostBefore = 0;
    for (int round = 0; round < 32; ++round) {
        const std::vector<DayStep> day = eventDay(random);
        SCOPED_TRACE(QStringLiteral("round %1").arg(round).toStdString());
        // Stations of their own: the books a station keeps of its terminals
        // are those of its computer.
        ConfigDirScope stations;
        MtrFinishPair<ctlEmitCardReaderBase, ctlEmitCardReader> finishes(790001 + 100 * round);
        auto& before = finishes.before;
        auto& now = finishes.now;
        const QList<int>& punched = finishes.punched;
        bool heldPastItsWaitBefore = false;
        bool mendDay = false;
        const auto both = [&](const auto& act) { finishes.both(act); };
        const auto punch = [&](int count, bool atSpare = false) { finishes.punch(count, atSpare); };
        // A back from a cable out at its own end, answering only by hand: the
        // quiet line's status starts its catch-up, and it gives the first
        // answers asked of it.
        const auto caughtUpInPart = [&](const DayStep& step) {
            both([&](auto& finish) {
                finish.terminal.clearLog();
                finish.terminal.setAutoAnswer(false);
                finish.terminal.plugInto(&finish.cable.device());
                for (int second = 0; second < 2 * ctlEmitCardReader::QuietStatusMs / 1000; ++second) {
                    if (finish.terminal.commands().contains("ST"))
                        break;
                    finish.clock.advance(1000);
                    settle();
                }
                for (int i = 0; i < step.answered; ++i) {
                    if (!waitUntil([&] { return finish.terminal.waitingRequests() > 0; }, 300))
                        break;
                    finish.terminal.answerNext();
                }
                settle();
            });
        };
        const auto pass = [&](int seconds) {
            both([&](auto& finish) { finish.clock.advance(1000 * seconds); });
            settle();
        };
        // The operator's 接続 after a 切断, the terminal's cable in.
        const auto connectAgain = [&] {
            both([&](auto& finish) {
                finish.terminal.plugInto(&finish.cable.device());
                finish.reader.Connect();
                EXPECT_EQ(finish.reader.ConnectionStatus(), medsConnect);
            });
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
            case DayStep::Clicks:
                // Nobody listens on the line while the station is disconnected.
                both([&](auto& finish) {
                    finish.reader.Disconnect();
                    finish.terminal.plugInto(nullptr);
                });
                punch(step.count);
                pass(step.seconds);
                connectAgain();
                break;
            case DayStep::ClicksMidCatchUp:
                both([&](auto& finish) { finish.terminal.plugInto(nullptr); });
                punch(step.count);
                caughtUpInPart(step);
                if (now.registered().size() < punched.size())
                    mendDay = true;
                both([&](auto& finish) {
                    finish.reader.Disconnect();
                    finish.terminal.dropWaiting();
                    finish.terminal.plugInto(nullptr);
                    finish.terminal.setAutoAnswer(true);
                });
                pass(step.seconds);
                connectAgain();
                break;
            case DayStep::SpareAfterCut:
                both([&](auto& finish) { finish.terminal.plugInto(nullptr); });
                punch(step.count);
                caughtUpInPart(step);
                both([&](auto& finish) {
                    // What A was asked and had not answered when its cable came
                    // out: the spare's next read takes the first such number.
                    const QList<quint32> requested = finish.terminal.requestedPackages();
                    const QList<quint32> unanswered =
                        requested.mid(requested.size() - finish.terminal.waitingRequests());
                    finish.terminal.dropWaiting();
                    finish.terminal.plugInto(nullptr);
                    finish.terminal.setAutoAnswer(true);
                    // Another spare from the box, never met: one met before
                    // and erased since would owe what it holds.
                    finish.spare.setTerminalId(finish.spare.terminalId() + 1);
                    finish.spare.clearMemory();
                    if (!unanswered.isEmpty()) {
                        finish.spare.storeRange(1, unanswered.first() - 1, {25, 10, 12, 9, 0, 0, 0});
                        if (static_cast<const void*>(&finish) == static_cast<const void*>(&now))
                            mendDay = true;
                    }
                    finish.spare.plugInto(&finish.cable.device());
                });
                punch(step.runnerAfter ? 2 : 1, true);
                pass(ctlEmitCardReader::QuietStatusMs / 1000 + step.seconds);
                both([&](auto& finish) {
                    finish.settled();
                    finish.spare.plugInto(nullptr);
                    finish.terminal.plugInto(&finish.cable.device());
                });
                break;
            }
            if (step.runnerAfter && step.kind != DayStep::Runners && step.kind != DayStep::Quiet
                && step.kind != DayStep::AnswerLost && step.kind != DayStep::SpareAfterCut)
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
        if (mendDay) {
            ++mendDays;
            int lost = 0;
            for (const int card : punched)
                lost += before.registered().contains(card) ? 0 : 1;
            lostBefore += lost;
            mendDaysLostBefore += lost > 0 ? 1 : 0;
        }
        else if (heldPastItsWaitBefore)
            ++heldDays;
        else
            EXPECT_EQ(now.registered(), before.registered());
    }
    std::cout << heldDays << " of 32 days held a read past its wait before; " << mendDays
              << " met a mend, on " << mendDaysLostBefore << " of which the reader before lost " << lostBefore
              << " runners\n";
    ProgramClock::setSystemTimeSource({});
#endif
}

namespace {

constexpr int AnswerMs = PacedStation::AnswerMs;

// How many of the runners punched were never registered.
int lost(const QList<int>& punched, const QList<int>& registered)
{
    int count = 0;
    for (const int card : punched)
        count += registered.contains(card) ? 0 : 1;
    return count;
}

} // namespace

// Terminal A's cable out at its own end while runners finish, then back:
// the station asks for what it missed one answer at a time. The operator
// presses 切断 before the last answer and 接続 2 s later. Every runner is
// registered once, in the order read, in every cell: 3, 10 and 30 reads off
// the line, 切断 0.25, 1, 2 and 4 s after the cable is back.
TEST(CatchUpAcrossDisconnect, EveryReadOwedIsRegisteredOnceAfterDisconnectAndConnect)
{
    ConfigDirScope config;
    ProgramClock::setSystemTimeSource([] { return PcNow; });
    int card = 881001;
    for (const int offLine : {3, 10, 30}) {
        for (const int cutMs : {250, 1000, 2000, 4000}) {
            SCOPED_TRACE(QStringLiteral("%1 reads off the line, 切断 %2 ms after the cable is back")
                             .arg(offLine)
                             .arg(cutMs)
                             .toStdString());
            // Stations of their own: the books a station keeps of its terminals
            // are those of its computer.
            ConfigDirScope stations;
            PacedStation finish(5);
            ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
            finish.terminal.plugInto(nullptr);
            for (int i = 0; i < offLine; ++i)
                finish.punch(finish.terminal, card++);
            ASSERT_NO_FATAL_FAILURE(finish.cableBackAsTheStatusIsAsked());
            finish.runFor(cutMs);
            finish.reader->Disconnect();
            // Nobody listens on the line while the station is disconnected.
            finish.terminal.plugInto(nullptr);
            finish.runFor(2000);
            finish.terminal.plugInto(&finish.cable.device());
            finish.reader->Connect();
            EXPECT_EQ(finish.reader->ConnectionStatus(), medsConnect);
            finish.runFor(60000, [&] { return finish.allIn(); });
            finish.runFor(5000);
            EXPECT_EQ(finish.registered(), finish.punched);
            std::cout << offLine << " reads off the line, 切断 at " << cutMs << " ms: "
                      << lost(finish.punched, finish.registered()) << " lost\n";
        }
    }
    ProgramClock::setSystemTimeSource({});
}

// The cable out at A's own end again while A is being caught up, an answer
// it was asked for lost with it, and a spare swapped in behind the open port
// whose runners get the very package numbers A was asked for: every runner
// of the spare is registered, and A's reads once A is back.
TEST(CatchUpAcrossDisconnect, ASpareSwappedInAfterACatchUpCutByTheCableGivesAllItsRunners)
{
    ConfigDirScope config;
    ProgramClock::setSystemTimeSource([] { return PcNow; });
    PacedStation finish(5);
    // The spare's next reads are numbered as the reads A owes.
    finish.spare.clearMemory();
    finish.spare.storeRange(1, 6, {25, 10, 12, 9, 0, 0, 0});
    ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(882001));
    finish.terminal.plugInto(nullptr);
    for (int card = 882002; card <= 882005; ++card)
        finish.punch(finish.terminal, card);
    ASSERT_NO_FATAL_FAILURE(finish.cableBackAsTheStatusIsAsked());
    // The read last known is checked, and the first owed read asked for.
    ASSERT_TRUE(finish.runFor(2000, [&] { return finish.terminal.requestedPackages().contains(7); }));
    finish.terminal.plugInto(nullptr);
    finish.spare.plugInto(&finish.cable.device());
    for (int card = 882101; card <= 882106; ++card) {
        finish.punch(finish.spare, card);
        finish.runFor(1000);
    }
    finish.runFor(2 * ctlEmitCardReader::QuietStatusMs);
    for (int card = 882101; card <= 882106; ++card)
        EXPECT_TRUE(finish.registered().contains(card)) << "the spare's runner " << card;
    finish.spare.plugInto(nullptr);
    finish.terminal.plugInto(&finish.cable.device());
    finish.runFor(30000, [&] { return finish.registered().size() >= finish.punched.size(); });
    QList<int> each = finish.registered();
    std::sort(each.begin(), each.end());
    QList<int> expected = finish.punched;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(each, expected) << "every runner once";
    ProgramClock::setSystemTimeSource({});
}

// Three answers in a row lost on the line while A is caught up: each owed
// read is asked again once its answer is overdue, not at the next message,
// so the last read off the line is registered within seconds of the line
// clock of the cable's return.
TEST(CatchUpAcrossDisconnect, AnOwedReadWhoseAnswerIsLostIsAskedAgainWithoutWaitingForAMessage)
{
    ConfigDirScope config;
    ProgramClock::setSystemTimeSource([] { return PcNow; });
    PacedStation finish(5);
    ASSERT_NO_FATAL_FAILURE(finish.owingOffTheLine(883001, 5));
    // The check of the read last known comes; the next three answers do not.
    ASSERT_TRUE(finish.runFor(1000, [&] { return finish.terminal.requestedPackages().contains(7); }));
    finish.terminal.loseAnswers(3);
    const qint64 back = finish.clock.msecs();
    EXPECT_TRUE(finish.runFor(10000, [&] { return finish.allIn(); }));
    std::cout << "the reads off the line all in " << finish.clock.msecs() - back << " ms after three lost answers\n";
    EXPECT_EQ(finish.registered(), finish.punched);
    ProgramClock::setSystemTimeSource({});
}

// An owed read the terminal withholds for longer than its requests are asked
// is told as not had; the terminal, quiet afterwards, is asked for it again,
// and gives it: it is registered once, and told as come after all.
TEST(CatchUpAcrossDisconnect, AnOwedReadWithheldForAWhileIsAskedAgainOnceTheLineIsQuiet)
{
    ConfigDirScope config;
    ProgramClock::setSystemTimeSource([] { return PcNow; });
    PacedStation finish(5);
    QList<quint32> cameAfterAll;
    // Runners 884002 to 884004 owed, 884003's package withheld.
    ASSERT_NO_FATAL_FAILURE(finish.owingOffTheLine(884001, 3));
    const quint32 withheld = finish.terminal.recentPackage() - 1;
    finish.terminal.withhold(withheld, 20000);
    QObject::connect(finish.reader.get(), &ctlEmitCardReader::OwedReadCameAfterAll, finish.reader.get(),
                     [&](qint32, quint32 package) { cameAfterAll << package; });
    finish.runFor(20000);
    ASSERT_TRUE(finish.told.contains(std::make_pair(qint32(77), withheld))) << "withheld longer than it is asked";
    EXPECT_TRUE(finish.runFor(3 * ctlEmitCardReader::QuietStatusMs, [&] { return finish.eachRunnerOnce(); }));
    finish.runFor(10000);
    EXPECT_TRUE(finish.eachRunnerOnce()) << finish.registered().size() << " registered";
    EXPECT_EQ(cameAfterAll, QList<quint32>{withheld});
    ProgramClock::setSystemTimeSource({});
}

// A runner held behind owed reads when the station's line to its server
// closes (the server restarted, the operator's ネットワーク → 切断) is not handed
// into the closed line at 切断: the terminal owes it on, and the catch-up the
// next 接続 resumes asks for it again with the rest, each registered once.
TEST(CatchUpAcrossDisconnect, ARunnerHeldWhenTheHostCannotTakeReadsIsAskedAgainAtTheNextConnect)
{
    ConfigDirScope config;
    ProgramClock::setSystemTimeSource([] { return PcNow; });
    PacedStation finish(5);
    ASSERT_NO_FATAL_FAILURE(finish.owingOffTheLine(885001, 4));
    finish.terminal.setAutoAnswer(false);
    finish.runFor(1000);
    finish.punch(finish.terminal, 885006);
    finish.runFor(1000);
    ASSERT_EQ(finish.reader->heldReadCount(), 1);
    finish.reader->setHostTakesReads(false);
    finish.reader->Disconnect();
    EXPECT_FALSE(finish.registered().contains(885006)) << "handed into a closed line";
    finish.terminal.dropWaiting();
    finish.terminal.setAutoAnswer(true);
    finish.runFor(2000);
    finish.reader->setHostTakesReads(true);
    finish.reader->Connect();
    EXPECT_TRUE(finish.runFor(20000, [&] { return finish.allIn(); }));
    finish.runFor(5000);
    EXPECT_EQ(finish.registered(), finish.punched);
    ProgramClock::setSystemTimeSource({});
}

namespace {

// The oracle is what the terminals made, as they keep it: every read a
// terminal made and still holds is registered once, one it no longer holds
// at most once, and then, when the station never got it, the station was
// told; nothing else is registered (none of the morning's reads, none of the
// spare's earlier event). No package is asked for more than asks times.
void expectWhatTheTerminalsMade(const PacedStation& finish, int asks)
{
    const WhatTheTerminalsMade outcome = judgeAgainstTheTerminals(finish, asks);
    const std::string wrong = outcome.wrong.join(u' ').toStdString();
    EXPECT_EQ(outcome.missing, 0) << "reads the terminal holds, never registered: " << wrong;
    EXPECT_EQ(outcome.twice, 0) << "reads registered twice: " << wrong;
    EXPECT_EQ(outcome.untold, 0) << "reads the station could not have and was not told of: " << wrong;
    EXPECT_EQ(outcome.overAsked, 0) << "packages asked for beyond the bound: " << wrong;
    EXPECT_EQ(outcome.foreign, 0) << "reads never made today registered: " << wrong;
}

// Terminal A's cable out at its own end while count runners finish, then
// back as the quiet line's status is asked: its catch-up starts.
void readOffTheLine(PacedStation& finish, int count, int& card)
{
    finish.terminal.plugInto(nullptr);
    for (int i = 0; i < count; ++i)
        finish.punch(finish.terminal, card++);
    finish.cableBackAsTheStatusIsAsked();
}

struct NumbersRow {
    const char* name;
    std::function<void(PacedStation&, int& card)> play;
};

} // namespace

// What a message of the terminal is, a read to register or history, is told
// by the terminal's own numbers, whoever asked what: a late answer, a spare's
// answer from its memory to a request meant for the terminal that left, a
// status made before a read that overtook it, a request still open for the
// number a runner's read takes, and a memory cleared at the terminal and
// numbered again from 1. What the terminal no longer holds stops being owed
// and holds back none of the reads after it: its memory erased with its
// numbers going on, or dropping its oldest, while reads are owed. A lost
// answer to the catch-up's first request is asked again after the answer
// wait, as every other. Each plan runs at a real terminal's pace, and is
// held to what the terminals made.
TEST(CatchUpByTheTerminalsNumbers, EveryReadTheTerminalMadeAndHoldsIsRegisteredOnce)
{
    ProgramClock::setSystemTimeSource([] { return PcNow; });
    const NumbersRow rows[] = {
        {"an answer 3 s late from a terminal that keeps the head sum, runners finishing meanwhile",
         [](PacedStation& finish, int& card) {
             finish.terminal.setHistoryKeepsHeadSum(true);
             ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
             ASSERT_NO_FATAL_FAILURE(readOffTheLine(finish, 20, card));
             finish.runFor(1000);
             finish.terminal.delayAnswers(1, 3000);
             for (int i = 0; i < 8; ++i) {
                 finish.punch(finish.terminal, card++);
                 finish.runFor(AnswerMs);
             }
         }},
        {"three answers 1.5 s late from a terminal that keeps the head sum",
         [](PacedStation& finish, int& card) {
             finish.terminal.setHistoryKeepsHeadSum(true);
             ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
             ASSERT_NO_FATAL_FAILURE(readOffTheLine(finish, 10, card));
             finish.runFor(500);
             finish.terminal.delayAnswers(3, 1500);
             finish.runFor(6000);
             finish.punch(finish.terminal, card++);
         }},
        {"a spare of an earlier event swapped in while requests go out, its answers keeping the head sum",
         [](PacedStation& finish, int& card) {
             finish.terminal.setHistoryKeepsHeadSum(true);
             finish.spare.setHistoryKeepsHeadSum(true);
             ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
             ASSERT_NO_FATAL_FAILURE(readOffTheLine(finish, 10, card));
             finish.runFor(1500);
             finish.terminal.plugInto(nullptr);
             finish.spare.plugInto(&finish.cable.device());
             finish.runFor(2 * ctlEmitCardReader::QuietStatusMs);
             finish.spare.plugInto(nullptr);
             finish.terminal.plugInto(&finish.cable.device());
         }},
        {"a memory cleared at the terminal, numbered again from 1, then 切断 and 接続",
         [](PacedStation& finish, int& card) {
             ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
             finish.punch(finish.terminal, card++);
             finish.runFor(1000);
             finish.terminal.clearMemory();
             for (int i = 0; i < 3; ++i) {
                 finish.punch(finish.terminal, card++);
                 finish.runFor(1000);
             }
             finish.reader->Disconnect();
             finish.terminal.plugInto(nullptr);
             finish.punch(finish.terminal, card++);
             finish.terminal.plugInto(&finish.cable.device());
             finish.reader->Connect();
         }},
        {"a status made before a runner's read that went out ahead of it",
         [](PacedStation& finish, int& card) {
             finish.terminal.setStatusInLine(true);
             ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
             ASSERT_NO_FATAL_FAILURE(readOffTheLine(finish, 10, card));
             ASSERT_TRUE(finish.runFor(3000, [&] { return finish.terminal.waitingRequests() > 0; }));
             finish.reader->RequestStatus();
             ASSERT_TRUE(waitUntil([&] { return finish.terminal.waitingRequests() > 1; }));
             finish.punch(finish.terminal, card++);
             finish.runFor(2000);
             finish.punch(finish.terminal, card++);
         }},
        {"a request open for the next package when a runner's read takes that number",
         [](PacedStation& finish, int& card) {
             ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
             finish.reader->RequestHistoryMessage(finish.terminal.recentPackage() + 1);
             finish.runFor(500);
             finish.punch(finish.terminal, card++);
         }},
        {"the memory erased at the terminal with its numbers going on while reads are owed",
         [](PacedStation& finish, int& card) {
             ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
             ASSERT_NO_FATAL_FAILURE(readOffTheLine(finish, 12, card));
             finish.runFor(2000);
             finish.terminal.eraseKeepingNumbers();
             for (int i = 0; i < 3; ++i) {
                 finish.punch(finish.terminal, card++);
                 finish.runFor(500);
             }
             finish.runFor(10000);
             EXPECT_EQ(finish.reader->owedReadCount(), 0) << "nothing gone is owed";
         }},
        {"the memory erased with its numbers going on while its cable is out, reads owed",
         [](PacedStation& finish, int& card) {
             ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
             ASSERT_NO_FATAL_FAILURE(readOffTheLine(finish, 12, card));
             finish.runFor(2000);
             finish.terminal.plugInto(nullptr);
             finish.terminal.eraseKeepingNumbers();
             finish.punch(finish.terminal, card++);
             finish.runFor(3000);
             finish.terminal.plugInto(&finish.cable.device());
             finish.punch(finish.terminal, card++);
         }},
        {"the memory dropping its oldest while reads are owed",
         [](PacedStation& finish, int& card) {
             ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
             ASSERT_NO_FATAL_FAILURE(readOffTheLine(finish, 20, card));
             finish.runFor(1500);
             finish.terminal.forgetBelow(finish.terminal.recentPackage() - 8);
             finish.punch(finish.terminal, card++);
         }},
        {"the answer to the catch-up's first request lost",
         [](PacedStation& finish, int& card) {
             ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
             finish.terminal.plugInto(nullptr);
             for (int i = 0; i < 3; ++i)
                 finish.punch(finish.terminal, card++);
             finish.terminal.loseAnswers(1);
             ASSERT_NO_FATAL_FAILURE(finish.cableBackAsTheStatusIsAsked());
             EXPECT_TRUE(finish.runFor(ctlEmitCardReader::QuietStatusMs - AnswerMs, [&] { return finish.allIn(); }))
                 << "asked again after the answer wait, not at the next status";
         }},
    };
    for (const NumbersRow& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigDirScope config;
        PacedStation finish(5);
        int card = 884001;
        row.play(finish, card);
        if (::testing::Test::HasFatalFailure())
            return;
        finish.runFor(90000, [&] { return finish.registered().size() >= finish.punched.size(); });
        finish.runFor(20000);
        expectWhatTheTerminalsMade(finish, MtrCatchUp::AskBound + 1);
        EXPECT_EQ(finish.reader->heldReadCount(), 0);
    }
    ProgramClock::setSystemTimeSource({});
}

namespace {

struct RestartRow {
    const char* name;
    std::function<void(PacedStation&, int& card)> play;
    // The runners after the first that the station started again need not
    // register: another event's.
    bool anotherEvent = false;
    // The event each run of the station serves, as its server names it;
    // none: the computer's day stands for it.
    QString before;
    QString after;
    // The COM number the station started again reads the terminal on.
    int comAfter = 5;
    // The journal of the server the station started again joins: null, the
    // one of the event named after (a folder copied from another carries
    // its name and starts a journal of its own).
    QString journalAfter;
};

// The terminal's reads while the station is closed, its cable out.
void whileClosed(PacedStation& finish, int& card)
{
    finish.close();
    finish.terminal.plugInto(nullptr);
    for (int i = 0; i < 3; ++i)
        finish.punch(finish.terminal, card++);
    finish.terminal.plugInto(&finish.cable.device());
}

// The terminal's reads while the station is closed, by a station of the
// earlier revision that kept a file a port, dated, its lines unchecked.
void keptAsAPortFile(PacedStation& finish, int& card)
{
    whileClosed(finish, card);
    QStringList lines = QString::fromUtf8(TestFiles::readBytes(MtrBooksFile::path())).split(QStringLiteral("\r\n"));
    lines.first() = QStringLiteral("date=20260503");
    for (QString& line : lines) {
        line = line.section(QStringLiteral(";check="), 0, 0);
        line.remove(QRegularExpression(QStringLiteral(";handed=[0-9 ]*")));
        line.remove(QRegularExpression(QStringLiteral(";held=[0-9a-f]*")));
    }
    ASSERT_TRUE(QFile::remove(MtrBooksFile::path()));
    TestFiles::writeBytes(MtrBooksFile::portPath(5), lines.join(QStringLiteral("\r\n")).toUtf8());
}

// Every runner after the first comes to the operator once the terminal
// has been met, and none of them is registered untold.
void expectEveryRunnerAfterTheFirstOffered(PacedStation& finish)
{
    EXPECT_TRUE(finish.runFor(60000, [&] { return !finish.offered.isEmpty(); }));
    finish.runFor(5000);
    QList<int> offered;
    for (const EmitMtrDataPtr& read : finish.offered)
        offered << read->CardId();
    EXPECT_EQ(offered, finish.punched.mid(1));
    EXPECT_EQ(finish.registered(), finish.punched.mid(0, 1)) << "none registered untold";
}

} // namespace

// A station closed and started again reckons what its terminal owes as
// after a lost line, from the books it kept of the terminal: closed while
// the terminal is caught up, or while the terminal reads with its cable out,
// or with the terminal's memory erased and numbered again from 1 while it is
// closed, it registers every runner once when it is started again, on the
// port where the terminal is plugged in now. Books kept for another event
// (or, where the server names no event, on another day) are not taken: the
// reads the terminal made before the station started for this event are not
// its runners. The same event the next day goes on.
TEST(CatchUpAcrossRestart, AStationStartedAgainRegistersEveryRunnerItsTerminalOwesOnce)
{
    const RestartRow rows[] = {
        {"closed while its terminal is caught up",
         [](PacedStation& finish, int& card) {
             finish.terminal.plugInto(nullptr);
             for (int i = 0; i < 10; ++i)
                 finish.punch(finish.terminal, card++);
             finish.terminal.plugInto(&finish.cable.device());
             finish.runFor(2 * ctlEmitCardReader::QuietStatusMs,
                           [&] { return finish.terminal.requestedPackages().contains(8); });
             finish.runFor(1000);
             finish.close();
             finish.terminal.plugInto(nullptr);
             for (int i = 0; i < 3; ++i)
                 finish.punch(finish.terminal, card++);
             finish.terminal.plugInto(&finish.cable.device());
         }},
        {"closed while the terminal reads with its cable out",
         [](PacedStation& finish, int& card) {
             finish.terminal.plugInto(nullptr);
             for (int i = 0; i < 5; ++i)
                 finish.punch(finish.terminal, card++);
             finish.close();
             for (int i = 0; i < 3; ++i)
                 finish.punch(finish.terminal, card++);
             finish.terminal.plugInto(&finish.cable.device());
         }},
        {"closed, and the terminal's memory erased and numbered again from 1 meanwhile",
         [](PacedStation& finish, int& card) {
             finish.punch(finish.terminal, card++);
             finish.runFor(1000);
             finish.close();
             finish.terminal.plugInto(nullptr);
             finish.terminal.clearMemory();
             for (int i = 0; i < 3; ++i)
                 finish.punch(finish.terminal, card++);
             finish.terminal.plugInto(&finish.cable.device());
         }},
        // A server that names no event, on the folder whose journal holds the
        // station's reads: the event goes on.
        {"closed overnight",
         [](PacedStation& finish, int& card) {
             finish.close();
             finish.terminal.plugInto(nullptr);
             ProgramClock::setSystemTimeSource([] { return PcNow.addDays(1); });
             for (int i = 0; i < 3; ++i)
                 finish.punch(finish.terminal, card++);
             finish.terminal.plugInto(&finish.cable.device());
         }},
        // A folder copied from the event's (a template, its results cleared)
        // carries its name: the journal tells the copy from the event.
        {"closed, and started again on a copy of the event's folder the same afternoon", whileClosed, true,
         QStringLiteral("20260503-morning"), QStringLiteral("20260503-morning"), 5, QStringLiteral("copy")},
        {"closed, and started again on a copy of the event's folder thirty days later",
         [](PacedStation& finish, int& card) {
             whileClosed(finish, card);
             ProgramClock::setSystemTimeSource([] { return PcNow.addDays(30); });
         },
         true, QStringLiteral("20260503-morning"), QStringLiteral("20260503-morning"), 5, QStringLiteral("copy")},
        // The server lost its stamp and made another: its journal still
        // holds what the station counted held.
        {"closed, and the event's stamp lost and made anew", whileClosed, false, QStringLiteral("20260503-morning"),
         QStringLiteral("20260503-morning-again"), 5, QStringLiteral("20260503-morning")},
        // The head line naming the event damaged: each terminal's line still
        // names the read its server held last.
        {"closed, and one bit of its books' head line flipped on the disk",
         [](PacedStation& finish, int& card) {
             whileClosed(finish, card);
             QByteArray books = TestFiles::readBytes(MtrBooksFile::path());
             books[8] = char(books[8] ^ 1);
             TestFiles::writeBytes(MtrBooksFile::path(), books);
         },
         false, QStringLiteral("20260503-morning"), QStringLiteral("20260503-morning")},
        {"closed, and started again for another event the same day", whileClosed, true,
         QStringLiteral("20260503-morning"), QStringLiteral("20260503-afternoon")},
        {"closed, and started again for the same event folder made afresh", whileClosed, true,
         QStringLiteral("20260503-morning"), QStringLiteral("20260503-morning-2")},
        {"closed overnight, and started again for the same event",
         [](PacedStation& finish, int& card) {
             whileClosed(finish, card);
             ProgramClock::setSystemTimeSource([] { return PcNow.addDays(1); });
         },
         false, QStringLiteral("20260503-two-days"), QStringLiteral("20260503-two-days")},
        {"closed, and the terminal moved to another port", whileClosed, false, {}, {}, 6},
        // A station of the earlier revision kept a file a port, dated, its
        // lines unchecked: the station's first start after it reads them.
        {"closed by a station that kept its books in a file of the port", keptAsAPortFile},
        // Upgraded between the morning's event and the afternoon's: the
        // morning's books of the port are not the afternoon's.
        {"closed by a station that kept its books in a file of the port, for the morning's event",
         keptAsAPortFile, true, {}, {}, 5, QStringLiteral("afternoon")},
        // A read known that is not the terminal's would take its whole memory
        // for reads cleared and made anew: the line is refused, and the
        // terminal met afresh registers nothing of its memory.
        {"closed, and one bit of the read its books keep flipped on the disk",
         [](PacedStation& finish, int& card) {
             whileClosed(finish, card);
             QByteArray books = TestFiles::readBytes(MtrBooksFile::path());
             const qsizetype read = books.indexOf("read=");
             ASSERT_GT(read, 0);
             // A nibble of the first punch slot's time, one bit off.
             char& digit = books[read + 5 + 2 * 28];
             digit = char(digit ^ 1);
             ASSERT_TRUE(std::isxdigit(uchar(digit)));
             TestFiles::writeBytes(MtrBooksFile::path(), books);
         },
         true},
        {"killed with reads on their way to the server, some of them there untold",
         [](PacedStation& finish, int& card) {
             finish.holdingBack = true;
             finish.punch(finish.terminal, card++);
             ASSERT_TRUE(finish.runFor(2000, [&] { return finish.inFlight().size() == 1; }));
             finish.serverTakes();
             for (int i = 0; i < 4; ++i)
                 finish.punch(finish.terminal, card++);
             ASSERT_TRUE(finish.runFor(3000, [&] { return finish.inFlight().size() == 4; }));
             finish.runFor(1000);
             // The server wrote two down, and the station was cut before it
             // heard so; the other two never left it.
             finish.serverTakes(2, false);
             finish.kill();
             finish.holdingBack = false;
         }},
        {"killed with a read held behind the reads its terminal owes",
         [](PacedStation& finish, int& card) {
             finish.terminal.plugInto(nullptr);
             for (int i = 0; i < 4; ++i)
                 finish.punch(finish.terminal, card++);
             finish.terminal.plugInto(&finish.cable.device());
             finish.terminal.loseAnswers(8);
             finish.punch(finish.terminal, card++);
             ASSERT_TRUE(finish.runFor(3000, [&] { return finish.reader->heldReadCount() > 0; }));
             finish.kill();
         }},
    };
    for (const RestartRow& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigDirScope station;
        ProgramClock::setSystemTimeSource([] { return PcNow; });
        PacedStation finish(5);
        finish.journal = row.before;
        finish.reader->setEventIdentity(row.before);
        int card = 885001;
        ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
        row.play(finish, card);
        finish.journal = row.journalAfter.isNull() ? row.after : row.journalAfter;
        finish.open();
        finish.reader->setEventIdentity(row.after);
        finish.reader->setComPort(row.comAfter);
        ASSERT_TRUE(clsVezuvuConfigSystem()
                        .setValue("SERIAL", QStringLiteral("COM%1").arg(row.comAfter), finish.cable.path())
                        .ok());
        finish.reader->Connect();
        finish.runFor(90000, [&] { return finish.registered().size() >= finish.punched.size(); });
        finish.runFor(10000);
        QList<int> each = finish.registered();
        std::sort(each.begin(), each.end());
        const QList<int> expected = row.anotherEvent ? finish.punched.mid(0, 1) : finish.punched;
        EXPECT_EQ(each, expected) << "every runner once";
    }
    ProgramClock::setSystemTimeSource({});
}

// A station started again on a line that carries its terminal's reads and
// loses every command the station sends: the terminal's status never comes,
// and each runner read at it is registered within the hold all the same,
// once. Then the line carries the commands again, and nothing more comes in.
TEST(CatchUpAcrossRestart, ARunnerOnALineThatLosesTheStationsCommandsIsRegisteredWithinTheHold)
{
    ConfigDirScope station;
    ProgramClock::setSystemTimeSource([] { return PcNow; });
    PacedStation finish(5);
    int card = 886001;
    ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
    finish.close();
    finish.terminal.setDeaf(true);
    finish.open();
    finish.reader->Connect();
    finish.runFor(1000);
    for (int i = 0; i < 3; ++i) {
        finish.punch(finish.terminal, card++);
        EXPECT_TRUE(finish.runFor(ctlEmitCardReader::HeldReadMs + AnswerMs, [&] { return finish.allIn(); }))
            << "runner " << i + 1 << " held past the hold";
        finish.runFor(1000);
    }
    finish.terminal.setDeaf(false);
    finish.runFor(20000);
    EXPECT_EQ(finish.registered(), finish.punched);
    ProgramClock::setSystemTimeSource({});
}

// A terminal met with an empty memory, then the station started again or a
// spare on the line meanwhile, and then a line that carries the terminal's
// reads and loses every command: its status never comes, and each runner
// read at it is registered within the hold all the same, once.
TEST(CatchUpAcrossRestart, ARunnerOfATerminalMetEmptyOnALineThatLosesTheCommandsIsRegisteredWithinTheHold)
{
    enum class Between { Restart, Spare };
    const struct {
        const char* name;
        Between between;
    } rows[] = {{"station started again", Between::Restart}, {"spare on the line", Between::Spare}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigDirScope station;
        ProgramClock::setSystemTimeSource([] { return PcNow; });
        PacedStation finish(5);
        finish.terminal.clearMemory();
        finish.reader->Connect();
        finish.runFor(3000);
        ASSERT_NE(finish.reader->LatestStatusMessage(), nullptr);
        ASSERT_EQ(finish.reader->LatestStatusMessage()->RecentPackageNumber(), 0u);
        if (row.between == Between::Restart) {
            finish.close();
            finish.open();
            finish.reader->Connect();
        } else {
            finish.terminal.plugInto(nullptr);
            finish.spare.plugInto(&finish.cable.device());
            finish.runFor(6000);
            finish.spare.plugInto(nullptr);
            finish.terminal.plugInto(&finish.cable.device());
        }
        finish.terminal.setDeaf(true);
        finish.runFor(1000);
        int card = 887001;
        for (int i = 0; i < 3; ++i) {
            finish.punch(finish.terminal, card++);
            EXPECT_TRUE(finish.runFor(ctlEmitCardReader::HeldReadMs + AnswerMs, [&] { return finish.allIn(); }))
                << "runner " << i + 1 << " held past the hold";
            finish.runFor(1000);
        }
        finish.terminal.setDeaf(false);
        finish.runFor(20000);
        EXPECT_EQ(finish.registered(), finish.punched);
        finish.close();
        ProgramClock::setSystemTimeSource({});
    }
}

// Statuses asked one after another as the station connects (each message
// waiting on the line asks for one): the terminal's newest package and its
// session start are each asked for once, not once a status.
TEST(CatchUpAcrossRestart, StatusesOneAfterAnotherAskForEachPackageOnce)
{
    ConfigDirScope station;
    ProgramClock::setSystemTimeSource([] { return PcNow; });
    PacedStation finish(5);
    finish.reader->Connect();
    for (int i = 0; i < 6; ++i)
        finish.reader->RequestStatus();
    finish.runFor(10000);
    QMap<quint32, int> asks;
    for (const quint32 package : finish.terminal.requestedPackages())
        ++asks[package];
    EXPECT_FALSE(asks.isEmpty());
    for (auto ask = asks.cbegin(); ask != asks.cend(); ++ask)
        EXPECT_EQ(ask.value(), 1) << "package " << ask.key();
    ProgramClock::setSystemTimeSource({});
}

// Reads a station cannot place are neither registered nor dropped: started
// again on a copy of its event's folder (the event's name with it, its
// journal cleared), or for the next event after it was closed for good, the
// station offers what its terminal read while it was closed, and registers
// none of it; the operator takes them in one step, as the MTR manager's
// reads.
TEST(CatchUpAcrossRestart, ReadsTheStationCannotPlaceAreOfferedAndRegisteredOnlyWhenTaken)
{
    const struct Row {
        const char* name;
        QString after;
        QString journalAfter;
    } rows[] = {
        {"a copy of the event's folder", QStringLiteral("morning"), QStringLiteral("copy")},
        {"the next event", QStringLiteral("afternoon"), QStringLiteral("afternoon")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ConfigDirScope station;
        ProgramClock::setSystemTimeSource([] { return PcNow; });
        PacedStation finish(5);
        finish.journal = QStringLiteral("morning");
        finish.reader->setEventIdentity(QStringLiteral("morning"));
        int card = 887001;
        ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
        whileClosed(finish, card);
        finish.journal = row.journalAfter;
        finish.offerUnplaced = true;
        finish.open();
        finish.reader->setEventIdentity(row.after);
        finish.reader->Connect();
        expectEveryRunnerAfterTheFirstOffered(finish);
        for (const EmitMtrDataPtr& read : finish.offered)
            finish.reader->ReadAsReadCardData(read);
        EXPECT_EQ(finish.registered(), finish.punched);
    }
    ProgramClock::setSystemTimeSource({});
}

// A terminal plugged into the station only after it read the event's first
// finishers (a spare brought from the start, its cable in at 12:10): the
// reads it made since the station opened the event's books are neither
// registered nor dropped, they are offered; the spare's reads of an earlier
// event are not.
TEST(CatchUpAcrossRestart, ATerminalPluggedInLateOffersWhatItReadSinceTheEventsBooksOpened)
{
    ConfigDirScope station;
    QDateTime pc = PcNow;
    ProgramClock::setSystemTimeSource([&pc] { return pc; });
    PacedStation finish(5);
    finish.offerUnplaced = true;
    finish.open();
    int card = 888001;
    ASSERT_NO_FATAL_FAILURE(finish.connectAndRead(card++));
    EXPECT_TRUE(finish.offered.isEmpty()) << "the terminal met at the start offers nothing";

    finish.spare.setClock({26, 5, 3, 12, 5, 0, 0});
    for (int i = 0; i < 3; ++i)
        finish.punch(finish.spare, card++);
    pc = PcNow.addSecs(600);
    finish.spare.setClock({26, 5, 3, 12, 10, 0, 0});
    finish.terminal.plugInto(nullptr);
    finish.spare.plugInto(&finish.cable.device());
    expectEveryRunnerAfterTheFirstOffered(finish);
    ProgramClock::setSystemTimeSource({});
}
