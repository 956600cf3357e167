#include "MtrFinish.h"

#include <platform/clock/ProgramClock.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/LineClock.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/MtrSimulator.h>
#include <tests/support/SerialCable.h>

#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

// One namespace a file: a unity build compiles several test files as one.
namespace MtrEventDaysTests {

namespace {

const QDateTime PcNow(QDate(2026, 5, 3), QTime(12, 0, 0));

// One step of an event day at a finish with MTR terminal A, written from
// what happens at a finish, not from how the reader works.
struct Step {
    enum Kind {
        // Runners read at the terminal on the line, some apart.
        Runners,
        Quiet,
        // A's cable out at its own end while runners finish, then back.
        CableOut,
        // The station's own line lost (its adapter pulled) and back.
        LineLost,
        // The operator's 切断, runners meanwhile, and 接続.
        Clicks,
        // Answers from memory lost on the line, late, or sent twice.
        AnswersLost,
        AnswersLate,
        AnswersDoubled,
        // A spare of an earlier event swapped in while A is being caught up,
        // runners read at it, and A back.
        SpareMidCatchUp,
        // A's memory cleared at A while it owes reads: numbered again from
        // 1, erased with its numbers going on, or its oldest dropped.
        ClearedMidCatchUp,
        ErasedMidCatchUp,
        OldestDroppedMidCatchUp,
        // The station closed while A owes reads, and started again.
        Restart,
        // The kinds of the days with two events, kills and moved terminals:
        // the station cut (a power cut, kill -9) with reads on their way to
        // its server, some there untold; closed, A read at while it is, and
        // started again on the other port; closed after the morning's race
        // and started again for the afternoon's, runners between at A being
        // of neither.
        Killed,
        Moved,
        AnotherEvent,
        // The kinds of the days with lines half gone: the line carries A's
        // messages and loses the station's commands for a while, A's cable
        // out and back meanwhile or the station started again, runners
        // reading; a spare of an earlier event swapped in while A is caught
        // up with answers lost, and A back losing answers again; the
        // station's loop lagging, the line looked at seconds apart while A
        // is caught up.
        OneWay,
        SpareAnswersLost,
        Lagging,
        // The operator's 切断 while A is caught up, a runner read on the line
        // meanwhile; runners while it is let go, and 接続.
        ClicksMidCatchUp,
        // The kind of the days with copied folders: closed after a runner of
        // the race, and started again for the next event on a folder copied
        // from this one (its name with it, its results cleared), runners
        // between at A being of neither and put to the operator, who takes
        // none of them.
        CopiedFolder,
        KindCount
    } kind = Runners;
    int count = 0;
    int ms = 0;
};

// A day of steps of the kinds up to last, and 切断 and 接続 mid catch-up
// besides when clicksMidCatchUp.
std::vector<Step> eventDay(std::mt19937& random, Step::Kind last = Step::Restart, bool clicksMidCatchUp = false)
{
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<Step> day;
    for (int n = pick(4, 12); n > 0; --n) {
        Step step;
        const int kind = pick(0, last + (clicksMidCatchUp ? 1 : 0));
        step.kind = kind > last ? Step::ClicksMidCatchUp : Step::Kind(kind);
        switch (step.kind) {
        case Step::Runners:
            step.count = pick(1, 8);
            step.ms = pick(200, 2000);
            break;
        case Step::Quiet:
            step.ms = pick(1000, 20000);
            break;
        case Step::AnswersLost:
        case Step::AnswersDoubled:
            step.count = pick(1, 4);
            break;
        case Step::AnswersLate:
            step.count = pick(1, 3);
            step.ms = pick(500, 5000);
            break;
        default:
            step.count = pick(1, 25);
            step.ms = pick(0, 12000);
            break;
        }
        day.push_back(step);
    }
    return day;
}

// The finish of one event day: terminal A behind the station's cable with
// the morning's reads, a spare of an earlier event at hand, both answering
// at a real terminal's pace in one shape of answer, and the station's
// reader, which a restart makes anew. What the terminals made is the
// oracle; the reader is held to it and to nothing of its own.
class Finish : public PacedStation {
public:
    // answerMs: the terminals' pace from memory, a real terminal's unless
    // given.
    Finish(std::mt19937& random, int shape, bool statusInLine, int answerMs = 0)
        : PacedStation(5)
        , m_random(random)
    {
        for (MtrSimulator* each : {&terminal, &spare}) {
            each->setHistoryKeepsHeadSum(shape == 1);
            each->setHistoryBare(shape == 2);
            each->setStatusInLine(statusInLine);
            if (answerMs > 0)
                each->setPace(&clock, answerMs);
        }
        reader->Connect();
    }

    // Until every read the terminals made and hold is in and the reader
    // owes and holds nothing (for at most three minutes of the line clock,
    // as a slow terminal gives a read every 3 s), then the hold's wait:
    // every read held has gone by then.
    void settled()
    {
        runFor(2 * ctlEmitCardReader::QuietStatusMs);
        runFor(180000, [&] { return everyHeldReadIn(); });
        runFor(ctlEmitCardReader::HeldReadMs);
        EXPECT_EQ(reader->heldReadCount(), 0) << "a read held past the hold's wait";
    }
    bool everyHeldReadIn() const
    {
        if (reader->owedReadCount() > 0 || reader->heldReadCount() > 0)
            return false;
        const QList<int> cards = registered();
        for (const MtrSimulator* each : {&terminal, &spare})
            for (const MtrSimulator::Made& read : each->made())
                if (each->holds(read) && !cards.contains(read.card) && !ofNoEvent.contains(read.card))
                    return false;
        return true;
    }

    // Runners read at a terminal, gapMs of the line clock apart.
    void runners(MtrSimulator& at, int count, int gapMs = 0)
    {
        for (int i = 0; i < count; ++i) {
            punch(at, m_card++);
            runFor(gapMs);
        }
    }
    // A back on the line as the quiet line's status is asked; some answers
    // of its catch-up come.
    void backAndCaughtUpInPart()
    {
        cableBackAsTheStatusIsAsked();
        runFor(std::uniform_int_distribution<int>(0, 3000)(m_random));
    }
    // The station closed, and runners read at A while it is, its cable out;
    // their cards.
    QList<int> closedWhile(int count)
    {
        close();
        terminal.plugInto(nullptr);
        const qsizetype before = punched.size();
        runners(terminal, count);
        return punched.mid(before);
    }
    // The station started again (on the other port com, unless 0), A back
    // on its cable.
    void startedAgain(int com = 0)
    {
        open();
        if (com != 0)
            moveTo(com);
        reader->Connect();
        terminal.plugInto(&cable.device());
        ++interruptions;
    }
    // The reads A holds now are gone by a clearing that numbers again: the
    // station cannot know their numbers.
    void clearedAway()
    {
        for (const MtrSimulator::Made& read : terminal.made())
            if (terminal.holds(read))
                renumberedAway.insert(read.card);
    }

    QSet<int> renumberedAway;
    // Runners read at A between two events: of neither.
    QSet<int> ofNoEvent;
    // Of those, the runners the station cannot place: it must offer them.
    QSet<int> putToTheOperator;
    // Line cuts, swaps, restarts: each may cost a request asked again.
    int interruptions = 0;

private:
    std::mt19937& m_random;
    int m_card = 600001;
};

// The day as its steps, for a trace.
QString described(const std::vector<Step>& day)
{
    static const char* const names[] = {"runners", "quiet", "cable out", "line lost", "切断/接続", "answers lost",
                                        "answers late", "answers doubled", "spare mid catch-up", "cleared mid catch-up",
                                        "erased mid catch-up", "oldest dropped mid catch-up", "restart", "killed",
                                        "moved", "another event", "one-way line", "spare, answers lost",
                                        "lagging loop", "切断/接続 mid catch-up", "copied folder"};
    QStringList steps;
    for (const Step& step : day)
        steps << QStringLiteral("%1 %2/%3").arg(QString::fromUtf8(names[step.kind])).arg(step.count).arg(step.ms);
    return steps.join(QStringLiteral(", "));
}

// One step of the day at the finish.
void play(Finish& finish, const Step& step, std::mt19937& random)
{
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    switch (step.kind) {
    case Step::Runners:
        finish.runners(finish.terminal, step.count, step.ms);
        break;
    case Step::Quiet:
        finish.runFor(step.ms);
        break;
    case Step::CableOut:
        finish.terminal.plugInto(nullptr);
        finish.runners(finish.terminal, step.count);
        finish.runFor(step.ms);
        finish.backAndCaughtUpInPart();
        finish.runners(finish.terminal, pick(0, 3), pick(200, 1000));
        ++finish.interruptions;
        break;
    case Step::LineLost:
        finish.cable.pull();
        waitUntil([&] { return finish.reader->lineKeeper().isLost(); });
        finish.runners(finish.terminal, step.count);
        finish.runFor(step.ms);
        finish.cable.plugIn();
        finish.terminal.plugInto(&finish.cable.device());
        finish.reader->lineKeeper().retryNow();
        ++finish.interruptions;
        break;
    case Step::Clicks:
        finish.reader->Disconnect();
        finish.terminal.plugInto(nullptr);
        finish.runners(finish.terminal, step.count);
        finish.runFor(step.ms);
        finish.terminal.plugInto(&finish.cable.device());
        finish.reader->Connect();
        ++finish.interruptions;
        break;
    case Step::AnswersLost:
        finish.terminal.loseAnswers(step.count);
        break;
    case Step::ClicksMidCatchUp: {
        finish.terminal.plugInto(nullptr);
        finish.runners(finish.terminal, step.count);
        finish.backAndCaughtUpInPart();
        finish.runners(finish.terminal, pick(0, 2), pick(200, 1000));
        finish.reader->Disconnect();
        finish.terminal.plugInto(nullptr);
        finish.runners(finish.terminal, pick(0, 3));
        finish.runFor(step.ms);
        finish.terminal.plugInto(&finish.cable.device());
        finish.reader->Connect();
        ++finish.interruptions;
        break;
    }
    case Step::AnswersLate:
        finish.terminal.delayAnswers(step.count, step.ms);
        break;
    case Step::AnswersDoubled:
        finish.terminal.doubleAnswers(step.count);
        break;
    case Step::SpareMidCatchUp:
        finish.terminal.plugInto(nullptr);
        finish.runners(finish.terminal, step.count);
        finish.backAndCaughtUpInPart();
        finish.terminal.plugInto(nullptr);
        finish.spare.plugInto(&finish.cable.device());
        finish.runners(finish.spare, pick(0, 3), pick(200, 1000));
        finish.runFor(step.ms);
        finish.spare.plugInto(nullptr);
        finish.terminal.plugInto(&finish.cable.device());
        finish.interruptions += 2;
        break;
    case Step::ClearedMidCatchUp:
    case Step::ErasedMidCatchUp:
    case Step::OldestDroppedMidCatchUp:
        finish.terminal.plugInto(nullptr);
        finish.runners(finish.terminal, step.count);
        finish.backAndCaughtUpInPart();
        if (step.kind == Step::ClearedMidCatchUp) {
            finish.clearedAway();
            finish.terminal.clearMemory();
        } else if (step.kind == Step::ErasedMidCatchUp) {
            finish.terminal.eraseKeepingNumbers();
        } else {
            finish.terminal.forgetBelow(finish.terminal.recentPackage() - quint32(pick(0, step.count)));
        }
        finish.runners(finish.terminal, pick(0, 3), pick(200, 1000));
        ++finish.interruptions;
        break;
    case Step::Restart:
        if (pick(0, 1) == 1) {
            finish.terminal.plugInto(nullptr);
            finish.runners(finish.terminal, step.count);
            finish.backAndCaughtUpInPart();
        }
        finish.closedWhile(pick(0, 3));
        finish.startedAgain();
        break;
    case Step::Killed:
        if (pick(0, 1) == 1)
            finish.terminal.plugInto(nullptr);
        finish.holdingBack = true;
        finish.runners(finish.terminal, step.count, pick(0, 1000));
        finish.runFor(step.ms);
        finish.serverTakes(pick(0, int(finish.inFlight().size())), pick(0, 1) == 1);
        finish.kill();
        finish.holdingBack = false;
        finish.runners(finish.terminal, pick(0, 3));
        finish.startedAgain();
        break;
    case Step::Moved:
        finish.closedWhile(step.count);
        finish.startedAgain(finish.com() == 5 ? 6 : 5);
        break;
    case Step::AnotherEvent:
        for (const int card : finish.closedWhile(step.count))
            finish.ofNoEvent.insert(card);
        finish.event += QStringLiteral("-next");
        finish.startedAgain();
        break;
    case Step::OneWay:
        finish.terminal.setDeaf(true);
        if (pick(0, 1) == 1) {
            finish.terminal.plugInto(nullptr);
            finish.runners(finish.terminal, step.count);
            finish.terminal.plugInto(&finish.cable.device());
        } else {
            finish.closedWhile(0);
            finish.startedAgain();
        }
        finish.runners(finish.terminal, pick(1, 4), pick(200, 2000));
        finish.runFor(step.ms);
        finish.terminal.setDeaf(false);
        ++finish.interruptions;
        break;
    case Step::SpareAnswersLost:
        finish.terminal.plugInto(nullptr);
        finish.runners(finish.terminal, step.count);
        finish.terminal.loseAnswers(pick(1, 3));
        finish.backAndCaughtUpInPart();
        finish.terminal.plugInto(nullptr);
        finish.spare.plugInto(&finish.cable.device());
        finish.spare.loseAnswers(pick(0, 2));
        finish.runners(finish.spare, pick(0, 2), pick(200, 1000));
        finish.runFor(pick(500, 4000));
        finish.spare.plugInto(nullptr);
        finish.terminal.loseAnswers(pick(1, 2));
        finish.terminal.plugInto(&finish.cable.device());
        finish.interruptions += 2;
        break;
    case Step::Lagging:
        finish.terminal.plugInto(nullptr);
        finish.runners(finish.terminal, step.count);
        finish.terminal.plugInto(&finish.cable.device());
        for (int lag = pick(2, 6); lag > 0; --lag)
            finish.lag(pick(1000, 4000));
        ++finish.interruptions;
        break;
    case Step::CopiedFolder:
        // The event copied had its race: a runner of it is in its journal.
        finish.runners(finish.terminal, 1);
        finish.settled();
        for (const int card : finish.closedWhile(step.count)) {
            finish.ofNoEvent.insert(card);
            finish.putToTheOperator.insert(card);
        }
        finish.journal = finish.journalName() + QStringLiteral("-copy");
        finish.offerUnplaced = true;
        // The organiser knows which runners ran the event, and takes those.
        finish.operatorTakes = [&finish](int card) { return !finish.ofNoEvent.contains(card); };
        finish.startedAgain();
        break;
    case Step::KindCount:
        break;
    }
}

} // namespace

namespace {

// The days numbered from 0 to days - 1 and those of also, each from its own
// seed (one is played again alone by its number, VEZUVU_MTR_DAY), of the
// kinds of step up to last, judged against what the terminals made.
// slow: the terminals answer from memory at 1.5 to 3 s an answer.
void playDays(int days, unsigned seed, Step::Kind last, const QList<int>& also = {}, bool slow = false)
{
    QList<int> numbers;
    for (int dayNumber = 0; dayNumber < days; ++dayNumber)
        numbers << dayNumber;
    for (const int dayNumber : also)
        if (!numbers.contains(dayNumber))
            numbers << dayNumber;
    WhatTheTerminalsMade total;
    for (const int dayNumber : std::as_const(numbers)) {
        std::mt19937 random(seed + unsigned(dayNumber));
        const std::vector<Step> day = eventDay(random, last, slow);
        const int shape = std::uniform_int_distribution<int>(0, 2)(random);
        const bool statusInLine = std::uniform_int_distribution<int>(0, 1)(random) == 1;
        const int answerMs = slow ? std::uniform_int_distribution<int>(6, 12)(random) * 250 : 0;
        SCOPED_TRACE(QStringLiteral("day %1 (answers %2%3%4): %5")
                         .arg(dayNumber)
                         .arg(shape == 0 ? "head sum 0" : shape == 1 ? "head sum kept" : "bare")
                         .arg(statusInLine ? ", status in line" : "")
                         .arg(slow ? QStringLiteral(", %1 ms an answer").arg(answerMs) : QString())
                         .arg(described(day))
                         .toStdString());
        if (qEnvironmentVariableIsSet("VEZUVU_MTR_DAY") && qEnvironmentVariableIntValue("VEZUVU_MTR_DAY") != dayNumber)
            continue;
        ConfigDirScope station;
        ProgramClock::setSystemTimeSource([] { return PcNow; });
        Finish finish(random, shape, statusInLine, answerMs);
        finish.runFor(3000);
        finish.runners(finish.terminal, 1);
        finish.settled();
        for (const Step& step : day) {
            play(finish, step, random);
            finish.settled();
        }
        // The check of the read last known and the newest at a meeting may
        // ask a number again at each interruption, as may an owed read.
        const WhatTheTerminalsMade outcome = judgeAgainstTheTerminals(
            finish, (MtrCatchUp::AskBound + 2) * (1 + finish.interruptions), finish.renumberedAway, finish.ofNoEvent);
        EXPECT_EQ(outcome.missing, 0) << "reads the terminal holds, never registered: " << outcome.wrong.join(u' ').toStdString();
        EXPECT_EQ(outcome.twice, 0) << "reads registered twice: " << outcome.wrong.join(u' ').toStdString();
        EXPECT_EQ(outcome.foreign, 0) << "reads of another event or of the morning registered: " << outcome.wrong.join(u' ').toStdString();
        EXPECT_EQ(outcome.untold, 0) << "reads the station could not have and was not told of";
        QSet<int> offered;
        for (const EmitMtrDataPtr& read : finish.offered)
            offered.insert(read->CardId());
        for (const int card : std::as_const(finish.putToTheOperator))
            EXPECT_TRUE(offered.contains(card)) << "read between two events, dropped without a word: " << card;
        EXPECT_EQ(outcome.overAsked, 0) << "packages asked for beyond the bound";
        EXPECT_EQ(outcome.heldLong, 0) << "reads held past the hold, not behind an owed read: "
                                       << outcome.wrong.join(u' ').toStdString();
        // A slow terminal's answer is waited for: none is named lost and then
        // comes.
        if (slow) {
            EXPECT_EQ(outcome.toldThenCame, 0) << outcome.wrong.join(u' ').toStdString();
        }
        total.made += outcome.made;
        total.missing += outcome.missing;
        total.twice += outcome.twice;
        total.foreign += outcome.foreign;
        total.untold += outcome.untold;
        total.overAsked += outcome.overAsked;
        total.heldLong += outcome.heldLong;
    }
    ProgramClock::setSystemTimeSource({});
    std::cout << numbers.size() << " days, " << total.made << " reads made: " << total.missing << " missing, " << total.twice
              << " twice, " << total.foreign << " foreign, " << total.untold << " untold, " << total.overAsked
              << " packages asked beyond the bound, " << total.heldLong << " held past the hold\n";
}

int daysOr(int days)
{
    return qEnvironmentVariableIsSet("VEZUVU_MTR_DAYS") ? qEnvironmentVariableIntValue("VEZUVU_MTR_DAYS") : days;
}

} // namespace

// Generated event days at a finish whose MTR terminal answers from memory
// with the head sum 0, kept, or bare, its status made as asked or queued
// behind its answers: runners while it is caught up, answers lost, late
// and doubled, the cable out at its end, the station's own line lost, the
// operator's 切断 and 接続, a spare of an earlier event swapped in while
// requests go out, the terminal's memory cleared, erased or dropping its
// oldest while it owes reads, and the station closed and started again.
// The oracle is what the terminals made and still hold: each such read is
// registered once, one no longer held at most once and told when never had,
// none of the morning's nor of the spare's earlier event; no read is held
// past the hold's wait, and no package asked for beyond a bound. More days:
// VEZUVU_MTR_DAYS.
TEST(MtrEventDays, EveryReadTheTerminalMadeAndHoldsIsRegisteredOnce)
{
    playDays(daysOr(100), 20261219u, Step::Restart);
}

// The same days with two events a day, the station cut (a power cut, kill
// -9) while its reads are on their way to its server, some of them there
// but the station not told, and the terminal moved to the station's other
// port while the station is closed. Held to the same oracle, and besides:
// what the server holds is what the station registered, and no runner read
// at the terminal between two events is of either. Besides the first days,
// days that once registered a read the server held untold twice, when the
// catch-up came to it again after it no longer owed it. More days:
// VEZUVU_MTR_DAYS.
TEST(MtrEventDays, TwoEventsADayKillsAndATerminalMovedRegisterEachReadOnceForItsEvent)
{
    playDays(daysOr(6), 20261227u, Step::AnotherEvent, {128, 146, 267});
}

// The same days with lines half gone besides: a line that carries the
// terminal's reads and loses the station's commands (after a restart, or
// with the terminal's cable out and back), a spare swapped in while the
// terminal is caught up with answers lost on both, and the station's loop
// lagging seconds at a time. Held to the same oracle. More days:
// VEZUVU_MTR_DAYS.
TEST(MtrEventDays, LinesHalfGoneAndALaggingLoopRegisterEachReadOnceWithinTheHold)
{
    playDays(daysOr(8), 20261228u, Step::Lagging);
}

// The same days with terminals slow to answer from memory (1.5 to 3 s an
// answer), the operator's 切断 and 接続 in the middle of a catch-up among their
// steps. Held to the same oracle, and no read is named as never answered and
// then comes.
// More days: VEZUVU_MTR_DAYS.
TEST(MtrEventDays, ASlowTerminalsReadsAreEachRegisteredOnce)
{
    playDays(daysOr(6), 20261230u, Step::Restart, {}, true);
}

// The same days with folders copied from the event's for the next event, its
// name with them and their results cleared: no read between the two events
// is registered, and each is put to the operator. More days:
// VEZUVU_MTR_DAYS.
TEST(MtrEventDays, CopiedFoldersRegisterNoReadOfTheEventCopiedAndPutEachToTheOperator)
{
    playDays(daysOr(6), 20261229u, Step::CopiedFolder);
}

} // namespace MtrEventDaysTests
