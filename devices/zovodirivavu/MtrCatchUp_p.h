#pragma once

// Library-internal: the history requests on an MTR line, what a terminal
// owes the reader, and the reads that wait for it.

#include "EmitReadingTypes.h"

#include <system/network/LineClock.h>

#include <deque>
#include <functional>
#include <map>
#include <vector>

// Keeps the books of the history requests on one reader's MTR line and decides,
// for the terminals on it, which reads a terminal owes, what is asked of it for
// them and which of its real-time reads wait. Requests wait in one queue,
// opened empty at every connect, and go one at a time, one after each message
// that arrives (and one when a search starts), never a burst; a terminal met
// afresh is asked for its newest package. A request that went out belongs to
// the terminal it was asked of: only a message of that terminal answers it, so
// a terminal swapped in behind the line never has a read of its own taken for
// an answer meant for the one before. The unanswered are kept to a bound, as a
// terminal leaves a request for a package it no longer holds unanswered; a lost
// line answers nothing that went out, and a search's requests are asked again
// first. A terminal owes reads once it may have read cards the reader did not
// hear: its line was lost or let go (切断), it gave a real-time read past the
// next package expected, or a status whose newest package is past the newest
// one known. What it owes is reckoned at its next status, which is asked for
// until it comes (at once, at every message meanwhile and when a search
// starts), and until then the reader asks the terminal for nothing else. The
// reckoning counts from the newest package known when the terminal went, or
// from its oldest package when all that was known was an empty memory, up to
// the status's newest; a read taken on the line meanwhile is not owed again,
// and the owed reads whose answers had not come are asked for again. Before
// anything is owed, the package of the last read known is asked for alone: a
// read under it that differs means the memory was cleared, as does a status
// whose newest package lies before the last one known, and then every package
// in memory is owed and what was known of the memory is gone. Each owed read is
// asked for until it comes, and its first answer is taken as the read,
// whichever way the message comes: one whose answer has not come within
// AnswerWaitMs is asked for again at once, ahead of the rest, and a status that
// answers a quiet line asks again for the owed reads that no longer wait to be
// asked. What a terminal owes outlives the line: it stays through a lost line
// and through 切断 and 接続, and a terminal that leaves the line for another keeps
// it by its id and gives it when it comes back; the reads held for the one that
// leaves go at once, and another terminal that speaks is asked for its status.
// A real-time read waits while its terminal's status is pending or a read
// before it is owed, and goes in package order once they are in; a read of a
// terminal the reader never met goes at once. No read waits longer than
// HeldReadMs after the catch-up last moved on, across a change of terminal too:
// then every held read goes, and an owed read holds none back until the next
// catch-up begins. At disconnect every held read goes. A line quiet for
// QuietStatusMs asks for the terminal's status, so the last reads made off the
// line do not wait for a next runner.
class MtrCatchUp {
public:
    static constexpr int QuietStatusMs = 5000;
    static constexpr int HeldReadMs = 3000;
    // An answer from memory takes about 0.25 s at 9600 baud: one that has not
    // come after four such times was lost on the line.
    static constexpr int AnswerWaitMs = 1000;

    // What the reader knows of the terminal on the line.
    struct Known {
        // Nothing is known of it at all.
        bool nothing = true;
        quint32 recent = 0;
        EmitMtrDataPtr newest;
        // A status told an empty memory and no message came since.
        bool emptyMemory = false;
    };
    // What the reader does for the catch-up.
    struct Hooks {
        // Distance of a package from the oldest one in memory.
        std::function<qint64(quint32)> position;
        // Whether the package may be asked for at all.
        std::function<bool(quint32)> mayAsk;
        // Writes the request for the package to the line; false when it
        // could not go.
        std::function<bool(quint32)> send;
        // Asks for the terminal's status now; with keepAsking, again until
        // it comes.
        std::function<void(bool keepAsking)> askStatus;
        // What was known of the terminal's memory is gone.
        std::function<void()> forgetMemory;
        // The terminal whose memory the reader knows; -1 before any.
        std::function<qint32()> terminal;
        // Registers a read; false when the reader went with it.
        std::function<bool(const EmitMtrDataPtr&)> registerRead;
        // Asks for the status of a quiet line; false when none could go.
        std::function<bool()> askQuietStatus;
    };

    explicit MtrCatchUp(Hooks hooks);
    void setLineClock(LineClock* clock);

    // A status is owed that decides what the terminal owes: the requests
    // wait for it.
    bool isPending() const { return m_pending.on; }
    int heldReadCount() const { return int(m_held.size()); }
    // Reads owed by the terminal on the line and not in yet.
    int owedReadCount() const { return int(m_owed.size()); }
    // The packages whose requests wait to go, first to go first.
    std::vector<quint32> waitingRequests() const;

    // Queues a request behind the others, for a search (its number) or
    // none (0); false when it may not be asked, or no connect opened the
    // queue yet.
    bool queue(quint32 package, quint64 search = 0);
    // Sends the request that waits first, unless a status is pending.
    void sendNext();
    // Sends a request for the package now, ahead of those that wait.
    void ask(quint32 package);
    // True when the message answers a request of that search; it is then
    // answered, and a repeat of it is not taken again.
    bool answersSearch(quint64 search, quint32 package);
    // The requests of searches that no longer run are forgotten.
    void keepSearches(const std::function<bool(quint64)>& running);

    // A message came: the line is not quiet.
    void heard();
    // A connect opens an empty queue; what is owed stays.
    void connected();
    // The operator lets go of the line: every held read is registered
    // (false when the reader went with one), and what the terminal reads
    // until the next connect is owed, as after a lost line.
    bool disconnecting(const Known& known);
    // The line was lost: what the terminal reads meanwhile is owed, and the
    // requests that went out are answered nowhere.
    void lineLost(const Known& known);
    // A data message of the terminal on the line (own) or of another. True
    // when it is a read to register (an owed read, or a real-time read that
    // answers no request asked of its terminal), false when it is history.
    bool dataArrives(const clsEmitMtrData& message, bool own, const Known& known, const clsEmitMtrStatus* status);
    // A real-time read to register now or hold; false when the reader went.
    bool registerRead(const EmitMtrDataPtr& read);
    // A search's requests are queued: the first goes, unless they wait
    // behind a pending status, which is then asked for now rather than at
    // the next period.
    void searchStarts();
    // A message was handled: its read, if it was one, is registered or held,
    // the held reads nothing owed comes before are registered and the next
    // request goes. False when the reader went with a read.
    bool moveOn(const EmitMtrDataPtr& read = nullptr);
    // Registers the held reads nothing owed comes before.
    bool releaseHeld();

    // Another terminal's status: the reads held for the one that leaves go,
    // what it owes is kept, the one that comes gets what it owed when it
    // left, and the queue and the searches' requests go. False when the
    // reader went with a read.
    bool terminalChanged(qint32 leaving, const Known& known, qint32 coming);
    // A status of the terminal on the line, taken by the reader; known:
    // what the reader knew before it, knownBefore: a status of it came
    // before. A terminal met afresh is asked for its newest package; what is
    // owed is reckoned when the status was pending.
    void statusCame(const clsEmitMtrStatus& status, bool knownBefore, const Known& known);

private:
    struct Pending {
        bool on = false;
        bool fromOldest = false;
        quint32 lastWhole = 0;
        // Real-time reads taken since the catch-up began, before its status.
        std::vector<quint32> taken;
        // The newest message before the terminal went: its package read back
        // tells a cleared memory from the same one.
        EmitMtrDataPtr lastKnown;
        bool checking = false;
        bool checked = false;
        bool cleared = false;
    };
    struct Left {
        Pending pending;
        std::vector<quint32> owed;
    };
    struct Request {
        quint32 package = 0;
        quint64 search = 0;
    };
    // A request that went out: of which terminal (-1: before any was
    // known), and whether its answer came while a search still waits to
    // take it.
    struct Asked {
        qint32 terminal = -1;
        quint32 package = 0;
        quint64 search = 0;
        bool heard = false;
    };

    bool waiting(quint32 package) const;
    void sent(quint32 package, quint64 search);
    // Takes the answer to a request asked of the terminal, if the message
    // is one.
    bool takeAnswer(qint32 terminal, quint32 package);
    // Runs the answer wait while an owed read asked of the terminal on the
    // line has not come; justAsked: a request just went out.
    void watchAnswers(bool justAsked);
    void onAnswerOverdue();
    void letGo(const Known& known);
    // True when a real-time read of the terminal on the line began a
    // catch-up.
    bool readOnLine(const clsEmitMtrData& read, bool own, bool owed, const Known& known, bool statusKnown);
    void answered(const clsEmitMtrData& message, const clsEmitMtrStatus& status);
    static Pending fromNow(const Known& known);
    void begin(const Known& known);
    void reckon(const clsEmitMtrStatus& status);
    bool mustHold(const clsEmitMtrData& read) const;
    bool releaseAll();
    void giveUpOrder();
    void onQuiet();

    Hooks m_hooks;
    // None until the first connect.
    bool m_queueOpen = false;
    std::deque<Request> m_queue;
    // Requests that went out and await their answer, oldest first; kept to
    // a bound, as a terminal leaves a request for a package it no longer
    // holds unanswered.
    std::deque<Asked> m_asked;
    LineClock::Timer m_answerWait{[this] { onAnswerOverdue(); }};
    Pending m_pending;
    // Packages owed by the terminal on the line whose reads have not come.
    std::vector<quint32> m_owed;
    std::map<qint32, Left> m_left;
    std::vector<EmitMtrDataPtr> m_held;
    LineClock::Timer m_heldRelease{[this] { giveUpOrder(); }};
    // Not after a catch-up stalled, until the next one begins.
    bool m_keepOrder = true;
    LineClock::Timer m_quietWatch{[this] { onQuiet(); }};
    // The status asked for by a quiet line has not come yet.
    bool m_quietAsked = false;
};
