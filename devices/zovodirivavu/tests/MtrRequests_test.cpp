/*
 * Checks when MtrRequests sends a request, when it asks for the status, and which requests it
 * reports as unanswered. Every scene runs on a fresh Line, where callbacks log what is sent and
 * the helpers log the packages that takeAnswer and terminalHeard hand back. Both report paths end
 * in the same log, so a request counted twice shows up as a second line. The manual clock lets a
 * scene stop one millisecond short of a limit and then reach it.
 */
#include "MtrRequests_p.h"

#include <system/network/LineClock.h>

#include <gtest/gtest.h>
#include <tests/support/QtPrinters.h>

#include <QStringList>

#include <functional>

namespace MtrRequestsTests {

namespace {

// The requests of one line to terminal 77, every package awaited, and every
// call they make written down ("send 7", "status?", "quiet status?",
// "unanswered 7").
struct Line {
    // The clock is set before terminal and connection, so that any waiting they start is already
    // measured on manual time.
    Line()
    {
        clock.setManual(true);
        requests.setLineClock(&clock);
        requests.setTerminal(77);
        requests.connected();
    }

    void ask(quint32 package)
    {
        awaited.push_back(package);
        // The awaited list has to name the package before the request is made. It only grows here:
        // answered packages stay in it.
        requests.setAwaited(awaited);
        requests.ask(package);
    }
    void queue(quint32 package)
    {
        awaited.push_back(package);
        requests.setAwaited(awaited);
        requests.queue(package);
    }
    void answer(qint32 terminal, quint32 package) { unanswered(requests.takeAnswer(terminal, package)); }
    void terminalHeard() { unanswered(requests.terminalHeard()); }
    void unanswered(const std::vector<quint32>& packages)
    {
        for (const quint32 package : packages)
            log << QStringLiteral("unanswered %1").arg(package);
    }

    LineClock clock;
    QStringList log;
    std::vector<quint32> awaited;
    // Both callbacks return true, so the scenes cover lines that accept every send. They write to
    // `log`, which is therefore declared earlier.
    MtrRequests requests{{[this](quint32 package) {
                              log << QStringLiteral("send %1").arg(package);
                              return true;
                          },
                          [this](MtrRequests::StatusAsk how) {
                              log << (how == MtrRequests::StatusAsk::IfQuiet ? "quiet status?" : "status?");
                              return true;
                          }}};
};

struct Row {
    const char* name;
    std::function<void(Line&)> play;
    QStringList expected;
};

} // namespace

TEST(MtrRequests, EachRuleOfTheRequestsHolds)
{
    const Row rows[] = {
        {"one request at a time, in the order queued",
         [](Line& line) {
             line.queue(3);
             line.queue(4);
             line.requests.sendNext();
             line.requests.sendNext();
             // Queueing alone logs nothing; each call sends one package, and this third one finds
             // the queue empty.
             line.requests.sendNext();
         },
         {"send 3", "send 4"}},
        {"a request passed over by a later answer went unanswered",
         [](Line& line) {
             line.ask(7);
             line.ask(8);
             line.answer(77, 8);
         },
         {"send 7", "send 8", "unanswered 7"}},
        {"an overdue request asks the status, and counts once the terminal is heard, once",
         [](Line& line) {
             line.ask(7);
             // Reaching the wait only brings the status question. The request is reported once the
             // terminal is heard, which shows that it is there and still did not answer.
             line.clock.advance(MtrRequests::AnswerWaitMs);
             line.terminalHeard();
             line.clock.advance(8 * MtrRequests::AnswerWaitMs);
             line.terminalHeard();
         },
         {"send 7", "status?", "unanswered 7"}},
        {"an overdue request passed over by a later answer counts once",
         [](Line& line) {
             line.ask(7);
             line.ask(8);
             // Two requests are overdue here, yet one "status?" is expected for both.
             line.clock.advance(MtrRequests::AnswerWaitMs);
             line.answer(77, 8);
             line.terminalHeard();
         },
         {"send 7", "send 8", "status?", "unanswered 7"}},
        {"an overdue request answered before the terminal is heard counts not at all",
         [](Line& line) {
             line.ask(7);
             line.clock.advance(MtrRequests::AnswerWaitMs);
             line.answer(77, 7);
             line.terminalHeard();
         },
         {"send 7", "status?"}},
        {"a terminal slow to answer is waited for twice its last answer's time",
         [](Line& line) {
             line.ask(7);
             // 900 ms must stay below AnswerWaitMs, or a status question would come before the
             // answer. The next wait is then 2 * 900 = 1800 ms: silent at 1799, asking at 1800.
             line.clock.advance(900);
             line.answer(77, 7);
             line.ask(8);
             line.clock.advance(2 * 900 - 1);
             line.log << "-";
             line.clock.advance(1);
         },
         {"send 7", "send 8", "-", "status?"}},
        {"once another terminal spoke, the requests open count against nobody",
         [](Line& line) {
             line.ask(7);
             // After this, package 7 neither brings a status question when its wait is over nor
             // counts as passed over when 8 is answered.
             line.requests.otherSpoke();
             line.clock.advance(MtrRequests::AnswerWaitMs);
             line.terminalHeard();
             line.ask(8);
             line.answer(77, 8);
         },
         {"send 7", "send 8"}},
        {"a quiet line asks for the status",
         [](Line& line) {
             line.requests.heard();
             line.clock.advance(MtrRequests::QuietStatusMs - 1);
             line.log << "-";
             line.clock.advance(1);
         },
         {"-", "quiet status?"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Line line;
        row.play(line);
        EXPECT_EQ(line.log, row.expected);
    }
}

} // namespace MtrRequestsTests
