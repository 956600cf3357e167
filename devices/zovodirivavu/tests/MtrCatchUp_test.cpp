/*
 * Plays scripted status and data messages of MTR terminals into a catch-up and compares the log of
 * its calls, as plain strings in order, with an expected list. A Line owns the catch-up, gives it
 * hooks that write that log, and keeps the reader's own state: the terminal on the line, its
 * status, the newest message and the newest number. Each script feeds messages through the Line,
 * which updates that state around every call, and moves a manual clock, so no test waits in real
 * time. Most cases are rows of one table; the longer stories that need loops or remembered books
 * are tests of their own.
 */
#include "MtrCatchUp_p.h"

#include <system/network/LineClock.h>
#include <tests/support/MtrMessages.h>

#include <gtest/gtest.h>
#include <tests/support/QtPrinters.h>

#include <QStringList>

#include <functional>
#include <optional>
#include <memory>
#include <algorithm>
#include <vector>

namespace {

// A read of card 800000 + package (or of card) at a terminal; real-time as
// the terminal sends it when the card comes, else an answer from memory.
EmitMtrDataPtr readOf(quint32 package, bool realTime = true, int terminal = 77, int card = 0)
{
    // The card and the value in slot 2 are both derived from the package, so two calls with the
    // same arguments build separate objects with the same content. Package 6 gives card 800006 and
    // slot value 106; passing another card, such as 999999, makes a different read under the same
    // number.
    MtrMessages::DataMessage message;
    message.package = package;
    message.terminal = terminal;
    message.card = card != 0 ? card : int(800000 + package);
    message.headSum = realTime ? 1 : 0;
    message.slot(1, 0, 0).slot(2, 31, int(100 + package));
    auto data = std::make_shared<clsEmitMtrData>();
    data->SetMessageData(message.build());
    return data;
}

// An answer from memory of the read at package, stamped at hour:00 by the
// terminal's clock (readOf stamps 10:15).
EmitMtrDataPtr readAt(quint32 package, int hour)
{
    MtrMessages::DataMessage message;
    message.package = package;
    message.card = int(800000 + package);
    // A head sum of 0 marks an answer from memory, as in readOf. The terminal is left at the
    // message's default, so this helper takes no terminal argument.
    message.headSum = 0;
    message.stamp.hour = hour;
    message.stamp.minute = 0;
    message.slot(1, 0, 0).slot(2, 31, int(100 + package));
    auto data = std::make_shared<clsEmitMtrData>();
    data->SetMessageData(message.build());
    return data;
}

std::shared_ptr<clsEmitMtrStatus> statusOf(quint32 recent, quint32 oldest, int terminal)
{
    MtrMessages::StatusMessage message;
    message.recent = recent;
    message.oldest = oldest;
    message.terminal = terminal;
    auto status = std::make_shared<clsEmitMtrStatus>();
    status->SetMessageData(message.build());
    return status;
}

// The catch-up of one reader, with the reader played here as it plays it:
// what the reader knows of the terminal on the line, and every request the
// catch-up queues or sends and every call it makes written down in order
// ("queue 7", "ask 6", "status?", "keep asking", "forget", "read 8",
// "quiet status?", "lost 7 8 gone", "lost 7 unanswered").
struct Line {
    Line()
    {
        // The clock is made manual before the catch-up gets it, so time moves only when pass()
        // advances it and a wait can be tested to the millisecond. connected() comes last, once
        // the clock is in place.
        clock.setManual(true);
        catchUp.setLineClock(&clock);
        catchUp.connected();
    }

    MtrCatchUp::Hooks hooks()
    {
        // The hooks capture this, so they belong to the one Line they were made for; a copied Line
        // would hold hooks that still write to the first one.
        MtrCatchUp::Hooks h;
        // The numbers of a status that tells the oldest package here.
        h.numbering = [this] {
            // The catch-up gets a raw pointer to this status, so it is kept in a member and stays
            // valid until the hook is called again. The oldest number is read at call time, which
            // lets a script change it halfway.
            numbers = statusOf(status ? status->RecentPackageNumber() : recent, oldest, terminal);
            return MtrNumbering{numbers.get(), recent};
        };
        h.line.send = [this](quint32 package) {
            // Whatever was queued before this request went out is written first, so the log keeps
            // the true order of queue and ask. The queue is then looked at afresh, and a number
            // that has left it and is queued again later is logged as new.
            noteQueued();
            log << QStringLiteral("ask %1").arg(package);
            waiting = catchUp.waitingRequests();
            return true;
        };
        h.line.askStatus = [this](MtrRequests::StatusAsk how) {
            // This kind of ask writes two entries, "keep asking" and then "status?", so expected
            // lists must carry both. Repeating it is left to the asker; the log shows the ask just
            // once.
            if (how == MtrRequests::StatusAsk::UntilItComes)
                log << "keep asking";
            log << (how == MtrRequests::StatusAsk::IfQuiet ? "quiet status?" : "status?");
            return true;
        };
        h.memoryGone = [this] {
            log << "forget";
            // The read known from the old memory is dropped and the newest number falls back to
            // the one the status tells, for instance from 6 to 3. The status is dereferenced here,
            // so it has to be set already; statusCame() sets it before it calls the catch-up.
            newest.reset();
            recent = status->RecentPackageNumber();
        };
        h.registerRead = [this](const EmitMtrDataPtr& read) {
            // Returning true reports the read as registered. The log entry has the package number
            // only, so a read of another terminal or card under the same number looks alike here.
            log << QStringLiteral("read %1").arg(read->PackageNumber());
            return true;
        };
        h.cameAfterAll = [this](qint32, quint32 package) { log << QStringLiteral("came %1").arg(package); };
        // All packages lost in one call go into one entry, such as "lost 7 8 gone", so the log
        // also shows whether they were told together or one by one.
        h.lost = [this](qint32, const std::vector<quint32>& packages, MtrCatchUp::Lost why) {
            QStringList told{"lost"};
            for (const quint32 package : packages)
                told << QString::number(package);
            told << (why == MtrCatchUp::Lost::Gone ? "gone" : "unanswered");
            log << told.join(u' ');
        };
        return h;
    }

    // The requests queued since the last look, written down.
    void noteQueued()
    {
        // Compares with the previous look, so a number queued and taken out again between two
        // looks leaves no trace. The entries come in the order of the queue, not in the order of
        // the queue() calls.
        const std::vector<quint32> now = catchUp.waitingRequests();
        for (const quint32 package : now)
            if (std::find(waiting.begin(), waiting.end(), package) == waiting.end())
                log << QStringLiteral("queue %1").arg(package);
        waiting = now;
    }

    MtrCatchUp::Known known() const
    {
        // A status with newest and oldest both 0 means a terminal with nothing in memory. It
        // counts as empty only while no message has been taken, since a message proves there was a
        // read.
        const bool empty = status && status->RecentPackageNumber() == 0 && status->OldestPackageNumber() == 0;
        return {!status && !newest, recent, newest, !newest && empty};
    }
    // A status of the terminal at id, as the reader takes it; askedAt: the
    // newest package known when it was asked, else the newest known now.
    void statusCame(quint32 newestPackage, int id = 77, std::optional<quint32> askedAt = {})
    {
        const auto next = statusOf(newestPackage, oldest, id);
        // A change of terminal is told in two cases: another id while one is on the line, or a
        // first id that the catch-up remembers from its books. The catch-up must see known() of
        // the terminal that leaves, so the reset of newest and status comes after the call.
        if ((terminal >= 0 && id != terminal) || (terminal < 0 && catchUp.remembers(id))) {
            ASSERT_TRUE(catchUp.terminalChanged(terminal, known(), id));
            newest.reset();
            status.reset();
        }
        terminal = id;
        // What was known is taken before the new status is stored, because the catch-up reckons
        // what is owed from the difference between the two.
        const MtrCatchUp::Known before = known();
        const bool knownBefore = status != nullptr;
        status = next;
        // The signed difference keeps the order right when numbers wrap: from 0xFFFFFFFF to 1 it
        // is 2, so 1 is newer. A status of 3 after 6 gives -3 and leaves recent at 6; only the
        // memoryGone hook lowers it. With no status before, the new number is taken as it is.
        if (!knownBefore || qint32(newestPackage - recent) > 0)
            recent = newestPackage;
        catchUp.statusCame(status, knownBefore, before, askedAt.value_or(before.recent));
        // Messages that waited are judged against the new status first and held reads released
        // after that, so a message that has just become a read can still go in its place. The
        // queue is looked at last, which puts "queue" entries of this step behind its reads,
        // unless a send looked earlier.
        judged();
        catchUp.releaseHeld();
        noteQueued();
    }
    // A data message: an answer when the catch-up asked for its package.
    void messageCame(const EmitMtrDataPtr& message)
    {
        // The verdict is reached with known() as it was before this message; taking the message
        // first would make it its own newest read. A message that waits, or one of another
        // terminal, leaves the reader's state alone until judged() or a status settles it.
        const MtrCatchUp::Verdict verdict = catchUp.dataArrives(message, known(), status.get());
        if (status && message->MtrId() == terminal && verdict != MtrCatchUp::Verdict::Waits)
            take(message);
        if (verdict == MtrCatchUp::Verdict::Read)
            catchUp.registerRead(message);
        judged();
        catchUp.releaseHeld();
        noteQueued();
    }
    void take(const EmitMtrDataPtr& message)
    {
        // Owed reads come in after newer ones, so the newest message is chosen by number and not
        // by arrival: 7 coming after 9 leaves newest at 9. The signed difference holds across the
        // wrap here too.
        if (!newest || qint32(message->PackageNumber() - newest->PackageNumber()) > 0)
            newest = message;
        if (!status || qint32(message->PackageNumber() - recent) > 0)
            recent = message->PackageNumber();
    }
    // The messages that waited and are now told reads.
    void judged()
    {
        // The list is made once, from known() as it stands before the loop; the reads taken inside
        // it change newest and recent but not the judgement of those after them.
        for (const EmitMtrDataPtr& read : catchUp.judgeWaiting(known())) {
            take(read);
            catchUp.registerRead(read);
        }
    }
    // The terminal at 77 met with reads 1 to newestPackage in memory, read
    // newestPackage last; nothing written down of it.
    void met(quint32 newestPackage)
    {
        statusCame(newestPackage);
        // A terminal met for the first time has its newest package queued. Sending that request
        // and answering it from memory gives the catch-up its last known read, card 800006 for
        // package 6, which the later checks compare against.
        catchUp.sendNext();
        messageCame(readOf(newestPackage, false));
        log.clear();
    }
    void pass(int ms)
    {
        clock.advance(ms);
        // A timer that fires during the advance may queue requests without any message coming, so
        // the queue is looked at here as well.
        noteQueued();
    }
    // Package 7 (owed) asked for and passed over by the next answer, as
    // often as the bound allows.
    void sevenPassedOverToTheBound()
    {
        for (int i = 0; i < MtrCatchUp::AskBound; ++i) {
            // Each round sends two requests and answers the second: 7 and 8 go out and 8 comes,
            // then 7 and 9 go out and 9 comes. This relies on 7 going back to the front of the
            // queue each time, and on enough owed packages behind it: a bound of 5 uses 8 to 12.
            catchUp.sendNext();
            catchUp.sendNext();
            messageCame(readOf(quint32(8 + i), false));
        }
    }

    LineClock clock;
    QStringList log;
    // A value below 0 means that no terminal has been met. Scripts that start from remembered
    // books begin in this state, so they do not call met().
    qint32 terminal = -1;
    // Scripts set this directly; it takes effect with the next status or the next call of the
    // numbering hook.
    quint32 oldest = 1;
    quint32 recent = 0;
    EmitMtrDataPtr newest;
    EmitMtrStatusPtr status;
    std::shared_ptr<clsEmitMtrStatus> numbers;
    // The queue at the last look.
    std::vector<quint32> waiting;
    // Declared last on purpose of order: hooks() runs while the members are being initialised, so
    // all the members its lambdas use exist by then, and the catch-up is destroyed before the
    // clock and the log it points to.
    MtrCatchUp catchUp{hooks()};
};

struct Row {
    const char* name;
    std::function<void(Line&)> play;
    QStringList expected;
};

} // namespace

// One row for each sentence of the catch-up's rule (more where a sentence
// names several things), each played on a reader that met terminal 77 with
// packages 1 to 6; the calls the catch-up makes are the oracle.
TEST(MtrCatchUp, EachSentenceOfTheRuleHolds)
{
    const Row rows[] = {
        {"a lost line: what the terminal read meanwhile is owed",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             line.statusCame(8);
             line.messageCame(readOf(6, false));
         },
         {"ask 6", "queue 7", "queue 8"}},
        {"a real-time read past the next package expected",
         [](Line& line) {
             // Read 9 skips 7 and 8. It is not queued itself because it is already here, and no
             // "read 9" is logged because it is held until the two before it are in.
             line.messageCame(readOf(9));
             line.statusCame(9);
             line.messageCame(readOf(6, false));
         },
         {"keep asking", "status?", "ask 6", "queue 7", "queue 8"}},
        {"a status whose newest package is past the newest known",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
         },
         {"ask 6", "queue 7", "queue 8"}},
        {"nothing else asked until the status comes",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             EXPECT_TRUE(line.catchUp.isPending());
             // The start of the search and the message that follows each bring one "status?" and
             // nothing else. Read 2 does not settle the matter; the status and then the check of
             // read 6 do.
             line.catchUp.searchStarts();
             line.messageCame(readOf(2, false));
             line.statusCame(6);
             EXPECT_TRUE(line.catchUp.isPending()) << "until the last read known is in";
             line.messageCame(readOf(6, false));
             EXPECT_FALSE(line.catchUp.isPending());
         },
         {"status?", "status?", "ask 6"}},
        {"reckoned from the newest package known when the terminal went",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             line.statusCame(9);
             line.messageCame(readOf(6, false));
         },
         {"ask 6", "queue 7", "queue 8", "queue 9"}},
        {"from the oldest package when only an empty memory was known",
         [](Line& line) {
             // An MTR4 that numbers from near 2^32: the first package after
             // the empty memory's 0 is far below it.
             Line empty;
             empty.oldest = 0;
             empty.statusCame(0);
             empty.catchUp.lineLost(empty.known());
             empty.oldest = 0xFFFFFFFEu;
             // Seen from 0 the signed difference to 0xFFFFFFFF is -1, so recent stays 0 here. The
             // row expects both packages from the oldest on to be queued, with no "forget" and no
             // check of a last read, as there was none.
             empty.statusCame(0xFFFFFFFFu);
             line.log = empty.log;
         },
         {"queue 4294967294", "queue 4294967295"}},
        {"a read taken on the line meanwhile is not owed again",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             // Read 8 came by itself during the wait, so only 7 is queued once read 6 is
             // confirmed. Read 8 is held meanwhile and goes right after 7.
             line.messageCame(readOf(8));
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             line.messageCame(readOf(7, false));
         },
         {"status?", "ask 6", "queue 7", "read 7", "read 8"}},
        {"the last read known is asked for alone first",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             line.statusCame(8);
         },
         {"ask 6"}},
        {"a read under it that differs, twice: the memory was cleared",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             line.statusCame(8);
             // The stored read 6 has card 800006 and these have 999999. One mismatch only leads to
             // a second ask; the second mismatch settles it, and then everything from the oldest
             // package 1 to the newest 8 is queued, 6 included.
             line.messageCame(readOf(6, false, 77, 999999));
             line.messageCame(readOf(6, false, 77, 999999));
         },
         {"ask 6", "ask 6", "status?", "forget", "queue 1", "queue 2", "queue 3", "queue 4", "queue 5", "queue 6", "queue 7",
          "queue 8"}},
        {"a read under it that differs once and then is the read known: a doubt, nothing of memory owed",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             line.statusCame(8);
             line.messageCame(readOf(6, false, 77, 999999));
             line.messageCame(readOf(6, false));
         },
         {"ask 6", "ask 6", "status?", "queue 7", "queue 8"}},
        {"a status older than a read already taken is asked again before anything is owed",
         [](Line& line) {
             line.messageCame(readOf(7));
             // The third argument says that 7 was already known when this status was asked, so a 6
             // in it contradicts a registered read and the status is asked again. The next one
             // tells 7 and nothing is owed.
             line.statusCame(6, 77, 7);
             line.statusCame(7, 77, 7);
         },
         {"read 7", "status?"}},
        {"a memory taken as cleared registers only the reads made since the newest known",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             line.statusCame(3);
             // The last read known, 6, is stamped 10:15. Package 1 at 9:00 is older and is not
             // registered, while 2 and 3 at 11:00 are newer and are.
             line.messageCame(readAt(1, 9));
             line.messageCame(readAt(2, 11));
             line.messageCame(readAt(3, 11));
         },
         {"forget", "queue 1", "queue 2", "queue 3", "read 2", "read 3"}},
        {"a status whose newest package lies before the last known: the memory was cleared",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             line.statusCame(3);
         },
         {"forget", "queue 1", "queue 2", "queue 3"}},
        {"an owed read's answer is the read, and it is asked for once",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             line.statusCame(8);
             line.messageCame(readOf(7, false));
             // The second answer is a new object with the same content. It must leave no entry, or
             // the read would be registered twice.
             line.messageCame(readOf(7, false));
         },
         {"ask 6", "queue 7", "queue 8", "read 7"}},
        {"owed reads still waiting to be asked are not asked again after a lost line",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             line.catchUp.lineLost(line.known());
             line.statusCame(8);
             line.messageCame(readOf(6, false));
         },
         {"ask 6", "queue 7", "queue 8", "ask 6"}},
        {"nor by a quiet line's status",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             line.catchUp.heard();
             line.pass(MtrCatchUp::QuietStatusMs);
             line.statusCame(8);
         },
         {"ask 6", "queue 7", "queue 8", "quiet status?"}},
        {"a quiet line's status asks again for owed reads no longer waiting",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             // A new connect's queue is empty.
             line.catchUp.connected();
             // The Line's own copy of the queue still has 7 and 8 in it. Without clearing it, the
             // two would look as if they had waited all along and their second queueing would not
             // be logged.
             line.waiting.clear();
             line.catchUp.heard();
             line.pass(MtrCatchUp::QuietStatusMs);
             line.statusCame(8);
         },
         {"ask 6", "queue 7", "queue 8", "quiet status?", "queue 7", "queue 8"}},
        {"an owed read whose answer is overdue is asked again, ahead of the rest, with the status",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             line.catchUp.sendNext();
             // Stops one millisecond short, and the "-" marks that point in the log: any entry
             // before it would show a timer that fires early. Time alone brings the status
             // request; 7 is queued again once the status has come, ahead of 8.
             line.pass(MtrCatchUp::AnswerWaitMs - 1);
             line.log << "-";
             line.pass(1);
             line.statusCame(8);
             line.catchUp.sendNext();
         },
         {"ask 6", "queue 7", "queue 8", "ask 7", "-", "status?", "queue 7", "ask 7"}},
        {"a runner read meanwhile does not put off asking again",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             line.catchUp.sendNext();
             line.pass(MtrCatchUp::AnswerWaitMs - 1);
             // Read 9 is held behind 7 and 8, so it has no entry of its own. The overdue moment
             // still falls at the full wait after 7 was asked.
             line.messageCame(readOf(9));
             line.log << "-";
             line.pass(1);
         },
         {"ask 6", "queue 7", "queue 8", "ask 7", "-", "status?"}},
        {"the terminal answers in the order asked: a request passed over by a later answer went unanswered",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             line.catchUp.sendNext();
             line.catchUp.sendNext();
             // No clock is moved here: the answer to 8 alone shows that 7 was passed over, and 7
             // is queued again at once. Read 8 has no entry because it is held for 7.
             line.messageCame(readOf(8, false));
             line.catchUp.sendNext();
         },
         {"ask 6", "queue 7", "queue 8", "ask 7", "ask 8", "queue 7", "ask 7"}},
        {"and so is the read last known while it is checked",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             line.statusCame(8);
             line.pass(MtrCatchUp::AnswerWaitMs);
             line.statusCame(8);
         },
         {"ask 6", "status?", "ask 6"}},
        {"no request is asked more than the bound unanswered: what never comes is told",
         [](Line& line) {
             line.statusCame(20);
             line.messageCame(readOf(6, false));
             line.sevenPassedOverToTheBound();
             EXPECT_EQ(line.log.count("ask 7"), MtrCatchUp::AskBound);
             // Keeps the last six entries: the loss and the five reads it releases, 8 to 12. The
             // count and the list rest on a bound of 5, so a change of AskBound needs both
             // changed, and the final "ask 13" too.
             line.log = line.log.mid(line.log.size() - 6);
             line.catchUp.sendNext();
         },
         {"lost 7 unanswered", "read 8", "read 9", "read 10", "read 11", "read 12", "ask 13"}},
        {"a terminal away answers no status either: its silence counts once, and the wait grows",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             line.catchUp.sendNext();
             // Ten full waits pass but the list has three "status?" entries, which shows the
             // growing wait. Package 7 is asked again afterwards, so the long silence did not use
             // up its asks.
             for (int second = 0; second < 10; ++second)
                 line.pass(MtrCatchUp::AnswerWaitMs);
             line.statusCame(8);
             line.catchUp.sendNext();
         },
         {"ask 6", "queue 7", "queue 8", "ask 7", "status?", "status?", "status?", "queue 7", "ask 7"}},
        {"a package below the oldest stops being owed, is told and never asked again",
         [](Line& line) {
             line.statusCame(9);
             line.messageCame(readOf(6, false));
             line.oldest = 8;
             line.statusCame(9);
             line.catchUp.sendNext();
         },
         {"ask 6", "queue 7", "queue 8", "queue 9", "lost 7 gone", "ask 8"}},
        {"reads made while away that the terminal no longer holds when back are told gone",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             // With 9 as the oldest, read 6 is gone from the terminal as well, so it cannot be
             // checked and no "ask 6" is expected. Of 7 to 10 the first two are lost and the rest
             // queued.
             line.oldest = 9;
             line.statusCame(10);
         },
         {"lost 7 8 gone", "queue 9", "queue 10"}},
        {"what was owed of a memory since cleared is told gone",
         [](Line& line) {
             line.statusCame(9);
             line.messageCame(readOf(6, false));
             line.catchUp.lineLost(line.known());
             line.statusCame(2);
         },
         {"ask 6", "queue 7", "queue 8", "queue 9", "lost 7 8 9 gone", "forget", "queue 1", "queue 2"}},
        {"a terminal met afresh is asked for its newest package",
         [](Line& line) { line.statusCame(40, 90); },
         {"queue 40"}},
        {"a lost line answers nothing that went out: a search's requests are asked again first",
         [](Line& line) {
             line.catchUp.queue(3, 1);
             line.catchUp.queue(4);
             // The requests were queued on the catch-up directly, past the Line's own methods, so
             // the look at the queue has to be made by hand, here and after the lost line.
             line.noteQueued();
             line.catchUp.sendNext();
             line.catchUp.lineLost(line.known());
             line.noteQueued();
             EXPECT_EQ(line.catchUp.waitingRequests(), (std::vector<quint32>{3, 4}));
         },
         {"queue 3", "queue 4", "ask 3", "queue 3"}},
        {"a request belongs to the terminal it was asked of: another's read under its number is its own",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             line.catchUp.sendNext();
             line.messageCame(readOf(7, true, 90));
             // The status of 90 tells 7 as its newest package, so the read that waited is its
             // newest and is registered. The "queue 7" after it is the request for the newest
             // package of a terminal met afresh, not the one owed by 77.
             line.statusCame(7, 90);
         },
         {"ask 6", "queue 7", "queue 8", "ask 7", "keep asking", "status?", "read 7", "queue 7"}},
        {"a spare's answer from its memory to a request meant for the terminal that left is history",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             line.catchUp.sendNext();
             // Marked as real-time, yet the status of 90 tells 40 as the newest, so a read 7
             // cannot have just been made. It is dropped without an entry.
             line.messageCame(readOf(7, true, 90, 555555));
             line.statusCame(40, 90);
         },
         {"ask 6", "queue 7", "queue 8", "ask 7", "keep asking", "status?", "queue 40"}},
        {"a late answer is history, whichever way its head sum is written",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             line.catchUp.sendNext();
             line.messageCame(readOf(7));
             line.messageCame(readOf(7));
         },
         {"ask 6", "queue 7", "queue 8", "ask 7", "read 7"}},
        {"a request open for the number a runner's read takes does not take it",
         [](Line& line) {
             line.catchUp.ask(7);
             line.messageCame(readOf(7));
         },
         {"ask 7", "read 7"}},
        {"a real-time read under the newest known that nobody asked waits for the status: a cleared memory",
         [](Line& line) {
             line.messageCame(readOf(1, true, 77, 999999));
             // One status is not enough here: the first that tells 1 is asked again, and the
             // second with the same number makes the memory count as cleared. The read that waited
             // is then registered as the first of the new memory.
             line.statusCame(1, 77, 6);
             line.statusCame(1, 77, 6);
         },
         {"keep asking", "status?", "status?", "forget", "read 1", "queue 1"}},
        {"another read under a number whose read was registered: the memory was cleared",
         [](Line& line) {
             line.messageCame(readOf(7));
             line.messageCame(readOf(7, true, 77, 999999));
             line.statusCame(7);
             EXPECT_EQ(line.catchUp.heldReadCount(), 1) << "the new read 7 waits for 1 to 6";
         },
         {"read 7", "keep asking", "status?", "forget", "queue 1", "queue 2", "queue 3", "queue 4", "queue 5",
          "queue 6", "queue 7"}},
        {"a status asked before a read that came since is older than it",
         [](Line& line) {
             line.messageCame(readOf(7));
             // Asked when 6 was the newest known, so it says nothing against read 7 that came
             // since. No status is asked again, and read 8 is next in line and goes at once.
             line.statusCame(6, 77, 6);
             line.messageCame(readOf(8));
         },
         {"read 7", "read 8"}},
        {"the same read of a terminal is registered at most once",
         [](Line& line) {
             line.messageCame(readOf(7));
             // Goes past the verdict and straight to the registration with a fresh object, so the
             // duplicate has to be recognised by its content and not by its pointer.
             line.catchUp.registerRead(readOf(7));
         },
         {"read 7"}},
        {"what is owed outlives a 切断 and 接続, and what was asked is asked again",
         [](Line& line) {
             line.statusCame(9);
             line.messageCame(readOf(6, false));
             line.catchUp.sendNext();
             line.messageCame(readOf(7, false));
             line.catchUp.sendNext();
             EXPECT_TRUE(line.catchUp.disconnecting(line.known()));
             line.catchUp.connected();
             // The new connection starts with an empty queue, so the last look is emptied to
             // match. The check is then made on 7, the newest read by now, and 8 is queued again
             // although it had been asked before.
             line.waiting.clear();
             line.statusCame(9);
             line.messageCame(readOf(7, false));
         },
         {"ask 6", "queue 7", "queue 8", "queue 9", "ask 7", "read 7", "ask 8", "ask 7", "queue 8", "queue 9"}},
        {"a terminal that leaves keeps what it owes and gives it when back",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             line.statusCame(40, 90);
             line.messageCame(readOf(40, false, 90));
             line.log.clear();
             // The Line forgot its newest read when the terminal changed, so the "ask 6" can only
             // come from what the catch-up kept for terminal 77.
             line.statusCame(8, 77);
             line.messageCame(readOf(6, false));
         },
         {"ask 6", "queue 7", "queue 8"}},
        {"the reads held for the terminal that leaves go at once",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             line.messageCame(readOf(8));
             line.statusCame(40, 90);
         },
         {"status?", "read 8", "queue 40"}},
        {"a read waits while its terminal's status is pending",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             line.messageCame(readOf(7));
             EXPECT_EQ(line.catchUp.heldReadCount(), 1);
         },
         {"status?"}},
        {"a read waits for an owed read before it, and they go in package order",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             line.messageCame(readOf(9));
             // Answers 8 before 7 though neither request was sent, so nothing counts as passed
             // over and 7 is not queued again. All three reads go when 7 arrives.
             line.messageCame(readOf(8, false));
             line.messageCame(readOf(7, false));
         },
         {"ask 6", "queue 7", "queue 8", "read 7", "read 8", "read 9"}},
        {"a terminal not yet met is asked for its status before any of its messages counts",
         [](Line& line) {
             line.messageCame(readOf(3, true, 91));
             line.statusCame(3, 91);
         },
         {"keep asking", "status?", "read 3", "queue 3"}},
        {"a read of a terminal never met goes once the hold is over without its status",
         [](Line& line) {
             line.messageCame(readOf(3, true, 91));
             line.pass(MtrCatchUp::HeldReadMs - 1);
             line.log << "-";
             line.pass(1);
         },
         {"keep asking", "status?", "-", "read 3"}},
        {"no read waits longer than the hold after the catch-up last moved on",
         [](Line& line) {
             line.statusCame(9);
             line.messageCame(readOf(6, false));
             line.messageCame(readOf(10));
             line.pass(MtrCatchUp::HeldReadMs - 1);
             // Read 7 moves the catch-up on and starts the hold anew, so read 10 is still held
             // almost two holds after it came. When the second hold ends it goes, although 8 and 9
             // are still owed.
             line.messageCame(readOf(7, false));
             line.pass(MtrCatchUp::HeldReadMs - 1);
             EXPECT_EQ(line.catchUp.heldReadCount(), 1);
             line.pass(1);
         },
         {"ask 6", "queue 7", "queue 8", "queue 9", "read 7", "read 10"}},
        {"after the hold an owed read holds none back until the next catch-up",
         [](Line& line) {
             line.statusCame(8);
             line.messageCame(readOf(6, false));
             line.messageCame(readOf(9));
             line.pass(MtrCatchUp::HeldReadMs);
             // The hold is over, so read 10 goes straight away, and read 7 is registered when it
             // comes, behind later numbers. Package order is given up here rather than the read.
             line.messageCame(readOf(10));
             line.messageCame(readOf(7, false));
         },
         {"ask 6", "queue 7", "queue 8", "read 9", "read 10", "read 7"}},
        {"a read held as its terminal comes back keeps its wait",
         [](Line& line) {
             line.statusCame(40, 90);
             line.messageCame(readOf(7));
             line.statusCame(7, 77);
             // The two steps add up to exactly one hold. An overdue answer falls in between and
             // brings another "status?", which must not start the hold of read 7 anew.
             line.pass(MtrCatchUp::AnswerWaitMs);
             line.pass(MtrCatchUp::HeldReadMs - MtrCatchUp::AnswerWaitMs);
         },
         {"queue 40", "keep asking", "status?", "ask 6", "status?", "read 7", "status?"}},
        {"at disconnect every held read goes",
         [](Line& line) {
             line.catchUp.lineLost(line.known());
             line.messageCame(readOf(8));
             line.messageCame(readOf(9));
             line.catchUp.disconnecting(line.known());
         },
         {"status?", "status?", "read 8", "read 9"}},
        {"a quiet line asks for the status",
         [](Line& line) {
             line.catchUp.heard();
             line.pass(MtrCatchUp::QuietStatusMs - 1);
             line.log << "-";
             line.pass(1);
         },
         {"-", "quiet status?"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row gets a Line of its own, so no queue, clock or log carries over, and the log
        // starts empty after met().
        Line line;
        line.met(6);
        row.play(line);
        EXPECT_EQ(line.log, row.expected);
    }
}

namespace {

// The number of times the entry stands in the log before the first of
// another, or in the whole log when that never comes.
qsizetype countBefore(const QStringList& log, const QString& entry, const QString& until)
{
    // When the second entry never comes, indexOf gives -1 and the whole log is counted. Otherwise
    // the part before its first place is counted, so later asks do not add to the number.
    const qsizetype end = log.indexOf(until);
    return (end < 0 ? log : log.mid(0, end)).count(entry);
}

} // namespace

// Terminal 77 owes 7 to 20 when a spare of an earlier event takes its place
// behind the line, again and again: the request that goes out meanwhile goes
// to the spare, which answers it from its own memory. None of that is an ask
// of 77: back on the line it is asked for 7 and gives it.
TEST(MtrCatchUp, ASpareBehindTheLineCostsTheTerminalNoneOfItsAsks)
{
    Line line;
    line.met(6);
    line.statusCame(20);
    line.messageCame(readOf(6, false));
    // One round more than the bound: if the request answered by the spare counted against terminal
    // 77, package 7 would be given up before the loop ends.
    for (int round = 0; round < MtrCatchUp::AskBound + 1; ++round) {
        SCOPED_TRACE(round);
        line.catchUp.sendNext();
        line.messageCame(readOf(7, false, 90, 555007));
        line.statusCame(40, 90);
        line.statusCame(20, 77);
        // Each return of 77 starts with the check of its last read, so read 6 has to be answered
        // again before its owed packages can be asked.
        line.messageCame(readOf(6, false));
        line.pass(4 * MtrCatchUp::AnswerWaitMs);
        line.statusCame(20);
    }
    line.catchUp.sendNext();
    line.messageCame(readOf(7, false));
    EXPECT_FALSE(line.log.contains("lost 7 unanswered")) << line.log.join(", ").toStdString();
    EXPECT_TRUE(line.log.contains("read 7")) << line.log.join(", ").toStdString();
}

// An owed read asked once whose answer does not come, while the terminal's
// status is owed and nothing else is asked: the one request counts once
// against the read, however many statuses come meanwhile. A read is given up
// only after AskBound requests went out for it.
TEST(MtrCatchUp, ARequestHeldBackIsNoAsk)
{
    Line line;
    line.met(6);
    line.statusCame(8);
    line.messageCame(readOf(6, false));
    line.catchUp.sendNext();
    // Package 10 lies past the next one expected, 9, which makes the catch-up want a status again
    // while the request for 7 is still open.
    line.messageCame(readOf(10));
    for (int round = 0; round < 3 * MtrCatchUp::AskBound; ++round) {
        line.pass(4 * MtrCatchUp::AnswerWaitMs);
        line.statusCame(10);
        line.catchUp.sendNext();
    }
    const qsizetype asks = countBefore(line.log, "ask 7", "lost 7 unanswered");
    // Giving the read up is allowed but not demanded; the count is checked only when it happened,
    // and only over the asks that went out before it.
    if (line.log.contains("lost 7 unanswered"))
        EXPECT_GE(asks, MtrCatchUp::AskBound) << line.log.join(", ").toStdString();
}

// A read given up after AskBound requests without an answer, whose answer
// comes later all the same: it is registered, and told as come after all.
TEST(MtrCatchUp, AReadGivenUpAsNeverAnsweredIsRegisteredWhenItComesAfterAll)
{
    Line line;
    line.met(6);
    line.statusCame(20);
    line.messageCame(readOf(6, false));
    line.sevenPassedOverToTheBound();
    ASSERT_TRUE(line.log.contains("lost 7 unanswered")) << line.log.join(", ").toStdString();
    line.log.clear();
    line.messageCame(readOf(7, false));
    // The second copy must add nothing: a read that came after all is told and registered once.
    line.messageCame(readOf(7, false));
    EXPECT_EQ(line.log, (QStringList{"came 7", "read 7"}));
}

// A station started again meets terminal 77 by its books (read 6 the newest,
// 5 owed) on a line that carries the terminal's messages and not the
// station's requests: its status never comes. Its reads past everything the
// books know go within the hold, in package order, and are not owed again;
// a message under them waits on for the status. 切断 lets them go at once.
TEST(MtrCatchUp, AReadPastEverythingTheBooksKnowWaitsForTheStatusNoLongerThanTheHold)
{
    MtrCatchUp::Book book;
    book.terminal = 77;
    book.newest = 6;
    book.lastRead = readOf(6, false);
    book.owed = {5};
    for (const bool clicked : {false, true}) {
        SCOPED_TRACE(clicked ? "切断" : "the hold");
        Line line;
        // The Line is not met first: it has no terminal and no status, so what the catch-up knows
        // of 77 comes from the book alone.
        line.catchUp.remember({book});
        line.messageCame(readOf(4, false));
        line.messageCame(readOf(9));
        // Sent in the order 9, 8 so that the expected "read 8", "read 9" proves sorting by package
        // and not by arrival.
        line.messageCame(readOf(8));
        line.log.clear();
        if (clicked) {
            EXPECT_TRUE(line.catchUp.disconnecting(line.known()));
        } else {
            line.pass(MtrCatchUp::HeldReadMs - 1);
            line.log << "-";
            line.pass(1);
        }
        const QStringList expected = clicked ? QStringList{"read 8", "read 9"} : QStringList{"-", "read 8", "read 9"};
        EXPECT_EQ(line.log, expected);
        EXPECT_EQ(line.catchUp.waitingMessageCount(), 1) << "read 4 waits for the status";
        const std::vector<MtrCatchUp::Book> books = line.catchUp.books(line.known());
        ASSERT_EQ(books.size(), 1u);
        // The book now lists the two registered reads as taken, so a later reckoning from newest 6
        // can tell them from the packages still owed.
        EXPECT_EQ(books.front().taken, (std::vector<quint32>{8, 9}));
    }
}

// A station started again whose books say terminal 77 owes 3 and 4 (read 5
// the newest), with reads 6 and 7 waiting on the line as it starts: its
// status comes, the owed reads are caught up by request, and all four are
// registered in package order.
TEST(MtrCatchUp, ReadsWaitingOnTheLineAtAStartGoBehindTheOwedReadsInPackageOrder)
{
    MtrCatchUp::Book book;
    book.terminal = 77;
    book.newest = 5;
    book.lastRead = readOf(5, false);
    book.owed = {3, 4};
    Line line;
    line.catchUp.remember({book});
    line.messageCame(readOf(6));
    line.messageCame(readOf(7));
    // No terminal is on the line yet but the catch-up remembers 77, so this status goes through
    // terminalChanged() first and the owed 3 and 4 come back with it.
    line.statusCame(7);
    // Read 5 is the last one the book knows and has to be confirmed before 3 and 4 are sent for.
    line.messageCame(readOf(5, false));
    for (const quint32 owed : {3u, 4u}) {
        line.catchUp.sendNext();
        line.messageCame(readOf(owed, false));
    }
    QStringList reads;
    // Only the registrations matter for the order, so the queue and ask entries are left out. The
    // check of read 5 is bounded apart, at one ask.
    for (const QString& entry : line.log)
        if (entry.startsWith("read "))
            reads << entry;
    EXPECT_EQ(reads, (QStringList{"read 3", "read 4", "read 6", "read 7"})) << line.log.join(", ").toStdString();
    EXPECT_LE(line.log.count("ask 5"), 1);
}
