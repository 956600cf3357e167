#pragma once

// Library-internal: the history requests on one reader's MTR line.

#include <system/network/LineClock.h>

#include <QtGlobal>

#include <deque>
#include <functional>
#include <vector>

// Keeps the books of the history requests on one reader's MTR line: which
// wait, which went out and to which terminal, which were answered, and when
// an answer is overdue. Requests wait in one queue, opened empty at every
// connect, and go one at a time, never a burst. A request that went out
// belongs to the terminal it was asked of, and counts against it only while
// that terminal is on the line to answer it: once another terminal speaks, the
// requests still open went to that one, and count against nobody. The asked
// are kept to a bound. A terminal answers in the order asked: a request a later
// answer passed over went unanswered; when the first request still open has
// had no answer for AnswerWaitMs, or twice the time the terminal took for its
// last answer when that is longer (twice that, then four times, once the
// package's request ran out before, as a late answer may still come) the
// terminal's status is asked, and once the terminal is heard the request
// counts unanswered, unless it was answered or counted as passed over
// meanwhile. Each request that went out counts at most once: one held
// back in the queue is no ask. A lost line answers nothing
// that went out, and a search's requests are asked again first. A line quiet
// for QuietStatusMs asks for the terminal's status. Which requests are awaited
// (an owed read, or the read last known while it is checked) and what an
// unanswered one costs are the catch-up's.
class MtrRequests {
public:
    static constexpr int QuietStatusMs = 5000;
    // An answer from memory takes about 0.25 s at 9600 baud: one that has not
    // come after four such times was lost on the line.
    static constexpr int AnswerWaitMs = 1000;
    // A terminal slower than this to answer is taken for one whose answer
    // went astray, not for its pace.
    static constexpr int PaceBoundMs = 4000;

    // How a status is asked for.
    enum class StatusAsk {
        // Now.
        Once,
        // Now, and again until it comes.
        UntilItComes,
        // For a quiet line, unless one is owed already or nobody is there
        // to ask.
        IfQuiet,
    };
    // What the line does for the requests.
    struct Line {
        // Writes the request for the package to the line; false when it
        // could not go.
        std::function<bool(quint32)> send;
        // Asks for the terminal's status; false when none could go.
        std::function<bool(StatusAsk)> askStatus;
    };

    explicit MtrRequests(Line line);
    void setLineClock(LineClock* clock);

    const Line& line() const { return m_line; }
    // The terminal whose memory the reader knows; -1 before any.
    qint32 terminal() const { return m_terminal; }
    void setTerminal(qint32 terminal) { m_terminal = terminal; }
    // The packages whose answers someone waits for from the terminal on the
    // line (owed reads, or the read last known while it is checked): their
    // requests' waits running out count.
    void setAwaited(std::vector<quint32> packages) { m_awaited = std::move(packages); }

    // The packages whose requests wait to go, first to go first.
    std::vector<quint32> waitingRequests() const;
    bool waiting(quint32 package) const;
    // Queues a request behind the others, for a search (its number) or none
    // (0); false when no connect opened the queue yet.
    bool queue(quint32 package, quint64 search = 0);
    // Queues a request ahead of the others, unless it waits already.
    void queueFirst(quint32 package);
    // Sends the request that waits first.
    void sendNext();
    // Sends a request for the package now, ahead of those that wait.
    void ask(quint32 package);
    // The package was asked of that terminal (or before any was known).
    bool asked(qint32 terminal, quint32 package) const;
    bool askedOfAnother(qint32 terminal, quint32 package) const;
    // A request of the terminal for the package is open.
    bool isOpen(qint32 terminal, quint32 package) const;
    // A request for the package, of no search, waits or is open with the
    // terminal.
    bool requested(qint32 terminal, quint32 package) const;
    // The open request the message answers, if any, is answered; the
    // awaited ones of the terminal on the line asked before it went
    // unanswered, and are returned.
    std::vector<quint32> takeAnswer(qint32 terminal, quint32 package);
    // True when the message answers a request of that search; it is then
    // answered, and a repeat of it is not taken again.
    bool answersSearch(quint64 search, quint32 package);
    // The requests of searches that no longer run are no one's.
    void keepSearches(const std::function<bool(quint64)>& running);
    // The package is no longer asked for: its waiting request goes, and its
    // overdue wait counts for nothing.
    void forget(quint32 package);

    // Runs the answer wait while a request of the terminal on the line is
    // open: the first of them is the one its answers are stuck at.
    void watchAnswers();
    // The terminal on the line spoke: the awaited requests whose waits ran
    // out went unanswered, and are returned.
    std::vector<quint32> terminalHeard();

    // A message came: the line is not quiet.
    void heard();
    // The status a quiet line asked for came (true once).
    bool takeQuietAnswer();
    // A connect opens an empty queue; nothing asked before went out on it.
    void connected();
    // The line was lost: nothing that went out is answered, and a search's
    // requests wait to be asked again first.
    void lineLost();
    // The line was let go or lost: no wait runs until it is back.
    void letGo();
    // Another terminal spoke on the line: the requests still open went to it,
    // and count against nobody.
    void otherSpoke();
    // Another terminal is on the line: what was asked of the one that leaves
    // stays asked of it, though none is open, and the queue and the
    // searches' requests go.
    void otherTerminal();

private:
    struct Request {
        quint32 package = 0;
        quint64 search = 0;
    };
    // A request that went out: of which terminal (-1: before any was
    // known), for a search or none; open until its answer comes or the line
    // goes, and taken once by its search.
    struct Asked {
        qint32 terminal = -1;
        quint32 package = 0;
        quint64 search = 0;
        // When it went, when its wait for the answer began, and how often
        // it ran out.
        qint64 sentAt = 0;
        qint64 waitFrom = 0;
        int waits = 0;
        bool open = true;
        bool searchTook = false;
        // It went unanswered, and was counted so.
        bool counted = false;
    };

    void sent(quint32 package, quint64 search);
    bool awaited(const Asked& asked) const;
    // The requests of the terminal on the line for the package that are
    // still open went unanswered; false when none of them counted before.
    bool count(quint32 package);
    void closeAsked();
    void onAnswerOverdue();
    void onQuiet();

    Line m_line;
    qint32 m_terminal = -1;
    std::vector<quint32> m_awaited;
    // None until the first connect.
    bool m_queueOpen = false;
    std::deque<Request> m_queue;
    // Requests that went out, oldest first; kept to a bound.
    std::deque<Asked> m_asked;
    LineClock::Timer m_answerWait{[this] { onAnswerOverdue(); }};
    // Packages whose waits ran out, counted unanswered once the terminal is
    // heard.
    std::vector<quint32> m_overdue;
    // When the terminal on the line last answered a request, and how long
    // that answer took (0: not known yet).
    qint64 m_answeredAt = 0;
    qint64 m_paceMs = 0;
    LineClock::Timer m_quietWatch{[this] { onQuiet(); }};
    // The status asked for by a quiet line has not come yet.
    bool m_quietAsked = false;
};
