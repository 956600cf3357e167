#pragma once

// Library-internal: what a message of an MTR terminal is, what the terminal
// owes the reader, and the reads that wait for it.

#include "EmitReadingTypes.h"
#include "MtrHeldReads_p.h"
#include "MtrNumbering_p.h"
#include "MtrRequests_p.h"

#include <system/network/LineClock.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class MtrBooks;

// Decides, for the terminals on one reader's MTR line, which message is a
// read, which reads a terminal owes, what is asked of it for them and which of
// its real-time reads wait; the requests themselves are MtrRequests'.
// What a message is, the terminal's own numbers tell, whichever way its head
// sum is written and whoever asked what: a message is a new read only when its
// package is past the newest the reader knew that terminal held, or when it is
// a read the terminal owes; every other message is history (an answer, late or
// repeated, or one from a spare's memory). A terminal not yet met, or one that
// speaks while another is on the line, is asked for its status before any of
// its messages counts: a terminal met afresh owes nothing its status tells,
// save the reads at the top of its memory that came as they were read (never
// asked of another terminal, or read in the last minute of its clock); one met
// before owes what it read since it left. A real-time message under the newest
// package known that nobody asked for waits for the status too: a memory
// cleared and numbered again from 1 gives such reads. The same read of a
// terminal is registered at most once. A request goes after each message that
// arrives (and one when a search starts); a terminal met afresh is asked for
// its newest package. A terminal owes
// reads once it may have read cards the reader did not hear: its line was lost
// or let go (切断), it gave a real-time read past the next package expected, or a
// status whose newest package is past the newest one known. What it owes is
// reckoned at its next status, which is asked for until it comes (at once, at
// every message meanwhile and when a search starts), and until then the reader
// asks the terminal for nothing else. The reckoning counts from the newest
// package known when the terminal went, or from its oldest package when all
// that was known was an empty memory, up to the status's newest (or the newest
// read taken meanwhile, when the status is older than it); a read taken on the
// line meanwhile is not owed again, and the owed reads whose answers had not
// come are asked for again. Before anything is owed, the package of the last
// read known is asked for alone: a read under it that differs means the memory
// was cleared, as does another read under a number whose read was registered,
// and a status whose newest package lies before the newest known when it was
// asked, twice in a row (a status asked before a read that came since is older
// than that read, and tells nothing of it; one the terminal sent unasked is
// asked again before anything is owed), and then every package in memory is
// owed and what was known of the memory is gone; of those, a read stamped
// before the newest read known is one of before, and is not registered. Each
// owed read is asked for until it comes, and its first answer is taken as the
// read, whichever way the message comes. A
// terminal answers in the order asked: an owed read (or the read last known
// while it is checked) whose request a later answer passed over is asked for
// again at once, ahead of the rest; when the first request still open has had
// no answer for AnswerWaitMs, or for twice the time the terminal took for its
// last answer when it is slower (twice that, then four times, once it ran out
// before, as a late answer may still come), the terminal's status is asked, and
// once the terminal is heard the read is asked for again, the request counting
// unanswered once. A terminal away
// answers neither, and nothing is asked into its silence. A status that answers
// a quiet line asks again for the owed reads that no longer wait to be asked.
// No request is asked more than AskBound times unanswered on a line the
// terminal was on. What the terminal no longer holds stops being owed and is
// never asked again: a package below its oldest, every one owed from a memory
// since cleared, and one asked AskBound times without an answer; each is told
// as a read that could not be had, and none holds back the ones after it. The
// answer of one given up unanswered is taken should it come later, and told
// as come after all; it is asked again at the next QuietAskBound quiet
// spells of the line. What
// a terminal owes outlives the line: it stays through a lost line and through
// 切断 and 接続, and a terminal that leaves the line for another keeps it by its id
// and gives it when it comes back; the reads held for the one that leaves go at
// once, and another terminal that speaks is asked for its status. A real-time
// read waits while its terminal's status is pending or a read before it is
// owed, and goes in package order once they are in. No read waits longer than
// HeldReadMs after the catch-up last moved on, across a change of terminal too:
// then every held read goes, and an owed read holds none back until the next
// catch-up begins; a message of a terminal never met whose status has not come
// by then is a read when it came as read and nobody asked for its number, and
// one of a terminal met before when it lies past everything its books know. At
// disconnect every held read goes, and those messages are told as well. A line quiet for QuietStatusMs asks for the
// terminal's status, so the last reads made off the line do not wait for a next
// runner.
class MtrCatchUp {
public:
    static constexpr int QuietStatusMs = MtrRequests::QuietStatusMs;
    static constexpr int HeldReadMs = MtrHeldReads::HeldReadMs;
    static constexpr int AnswerWaitMs = MtrRequests::AnswerWaitMs;
    // A request unanswered this many times on an open line is for a package
    // the terminal no longer gives.
    static constexpr int AskBound = 5;
    // A request given up is asked again at this many quiet spells of the
    // line, as a terminal may withhold an answer for a while.
    static constexpr int QuietAskBound = 2;

    // What the reader knows of the terminal on the line.
    struct Known {
        // Nothing is known of it at all.
        bool nothing = true;
        quint32 recent = 0;
        EmitMtrDataPtr newest;
        // A status told an empty memory and no message came since.
        bool emptyMemory = false;
    };
    // What the reader knew of one terminal, as a station started again
    // needs it: the newest package known when it went (or now), whether all
    // that was known was an empty memory, the read under that number, the
    // reads taken since and those it owes.
    struct Book {
        qint32 terminal = -1;
        quint32 newest = 0;
        bool emptyMemory = false;
        EmitMtrDataPtr lastRead;
        std::vector<quint32> taken;
        std::vector<quint32> owed;
    };
    // What a message is.
    enum class Verdict {
        // An answer from memory, or a message already taken.
        History,
        // A read to register now, or to hold until the reads before it are in.
        Read,
        // Judged once the terminal's status is in.
        Waits,
    };
    // Why a read the terminal owed cannot be had.
    enum class Lost {
        // The terminal no longer holds it.
        Gone,
        // It was asked for AskBound times and never came.
        Unanswered,
    };
    // What the reader does for the catch-up.
    struct Hooks {
        // The requests and status requests on the line.
        MtrRequests::Line line;
        // The terminal's numbers as the reader knows them now.
        std::function<MtrNumbering()> numbering;
        // What was known of the terminal's memory is gone.
        std::function<void()> memoryGone;
        // Registers a read; false when the reader went with it.
        std::function<bool(const EmitMtrDataPtr&)> registerRead;
        // A read told as never answered came after all, and is registered.
        std::function<void(qint32 terminal, quint32 package)> cameAfterAll;
        // Reads the terminal owed that cannot be had, in package order.
        std::function<void(qint32 terminal, const std::vector<quint32>& packages, Lost why)> lost;
    };

    explicit MtrCatchUp(Hooks hooks);
    ~MtrCatchUp();
    // The station's books of the terminals, kept for the next start.
    MtrBooks& booksKept() { return *m_booksKept; }
    const MtrBooks& booksKept() const { return *m_booksKept; }
    void setLineClock(LineClock* clock);

    // A status is owed that decides what the terminal owes: the requests
    // wait for it.
    bool isPending() const { return m_pending.on; }
    int heldReadCount() const { return m_reads.count(); }
    // The terminal's read under the package is held behind owed reads.
    bool holds(qint32 terminal, quint32 package) const { return m_reads.holds(terminal, package); }
    // Reads owed by the terminal on the line and not in yet.
    int owedReadCount() const { return int(m_owed.size()); }
    // Messages that wait for their terminal's status to tell what they are.
    int waitingMessageCount() const { return int(m_waiting.size()); }
    // A request for the package, of no search, waits or is open with the
    // terminal on the line.
    bool requested(quint32 package) const { return m_requests.requested(m_requests.terminal(), package); }
    // The packages whose requests wait to go, first to go first.
    std::vector<quint32> waitingRequests() const { return m_requests.waitingRequests(); }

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
    // The requests of searches that no longer run are no one's.
    void keepSearches(const std::function<bool(quint64)>& running);

    // A message came: the line is not quiet.
    void heard();
    // A connect opens an empty queue; what is owed stays.
    void connected();
    // The operator lets go of the line: every held read is registered
    // (false when the reader went with one), and what the terminal reads
    // until the next connect is owed, as after a lost line. Unless the host
    // can take no read now (its line to the server closed): then each read
    // held behind owed ones stays owed by its terminal, and is asked for
    // again once a connect resumes the catch-up.
    bool disconnecting(const Known& known, bool hostTakes = true);
    // The line was lost: what the terminal reads meanwhile is owed, and the
    // requests that went out are answered nowhere.
    void lineLost(const Known& known);
    // A data message; status: the latest of the terminal on the line, none
    // before one came.
    Verdict dataArrives(const EmitMtrDataPtr& message, const Known& known, const clsEmitMtrStatus* status);
    // A real-time read to register now or hold; false when the reader went.
    bool registerRead(const EmitMtrDataPtr& read);
    // The messages of the terminal on the line that waited for its status
    // and are now told reads, in package order; those told history go.
    std::vector<EmitMtrDataPtr> judgeWaiting(const Known& known);
    // A search's requests are queued: the first goes, unless they wait
    // behind a pending status, which is then asked for now rather than at
    // the next period.
    void searchStarts();
    // A message was handled: the held reads nothing owed comes before are
    // registered and the next request goes. False when the reader went with
    // a read.
    bool moveOn();
    // Registers the held reads nothing owed comes before.
    bool releaseHeld();

    // Whether the terminal left the line with what it owed kept.
    bool remembers(qint32 terminal) const { return m_left.count(terminal) > 0; }
    // The books of every terminal met: the one on the line as if it left
    // now (known: what the reader knows of it), then those that left.
    std::vector<Book> books(const Known& known) const;
    // Books kept from before the reader started: each terminal not met
    // since owes what it read after them, as after a lost line.
    void remember(const std::vector<Book>& books);
    // Another event: nothing known of any terminal holds, and nothing is
    // owed, held or asked. Only while the line is let go.
    void forgetTerminals();
    // Another terminal's status: the reads held for the one that leaves go,
    // what it owes is kept, the one that comes gets what it owed when it
    // left, and the queue and the searches' requests go. False when the
    // reader went with a read.
    bool terminalChanged(qint32 leaving, const Known& known, qint32 coming);
    // A status of the terminal on the line, taken by the reader; known:
    // what the reader knew before it, knownBefore: a status of it came
    // before, askedAt: the newest package known when the status was asked.
    // A terminal met afresh is asked for its newest package; what is owed
    // is reckoned when the status was pending.
    void statusCame(const EmitMtrStatusPtr& status, bool knownBefore, const Known& known, quint32 askedAt);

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
        // Times the read last known was asked for and did not come, or
        // came as another read.
        int checkUnanswered = 0;
        // The other read the terminal gave under the number of the read
        // known, which one more answer must give again to tell a clearing.
        EmitMtrDataPtr differing;
    };
    // What a terminal that left the line owes.
    struct Left {
        Pending pending;
        std::vector<quint32> owed;
        std::map<quint32, int> unanswered;
        std::map<quint32, TimeValue> owedAfter;
    };
    // A message waiting for its terminal's status, with who was asked for
    // its number when it came.
    struct Waiting {
        EmitMtrDataPtr message;
        bool askedOfIt = false;
        bool askedOfAnother = false;
        // A status of its terminal came since, or its reckoning ended: what
        // the message is can be told.
        bool told = false;
    };
    // The terminal met afresh by the status just taken.
    struct Met {
        qint32 terminal = -1;
        quint32 newest = 0;
        TimeValue clock;
    };

    // An owed package (or the read last known) asked for and not given.
    void unanswered(quint32 package);
    void countUnanswered(const std::vector<quint32>& packages);
    // Distance of a package from the oldest one in memory.
    qint64 position(quint32 package) const;
    bool isOwed(quint32 package) const;
    // The requests learn which answers are awaited: owed reads, and the read
    // last known while it is checked. Done as each call that may change
    // them ends, by an AwaitedKept made as it begins.
    void syncAwaited();
    struct AwaitedKept;
    void letGo(const Known& known);
    // A read held and not registered is owed by its terminal again.
    void oweAgain(const clsEmitMtrData& read);
    void readOnLine(const clsEmitMtrData& read, const Known& known);
    void answered(const EmitMtrDataPtr& message);
    static Pending fromNow(const Known& known);
    void begin(const Known& known);
    void reckon(const clsEmitMtrStatus& status);
    // Owed packages the terminal no longer holds, told and no longer asked.
    void dropOwed(const std::vector<quint32>& packages, Lost why);
    void dropBelowOldest();
    // A message of a terminal met afresh that is a read all the same.
    bool readAtTheTop(const Waiting& waiting, const std::vector<Waiting>& all) const;
    // The messages of the terminal on the line that wait can now be told.
    void tell();
    // What comes before a read now: a status, or reads owed.
    MtrHeldReads::Owed owedNow() const;
    // Registers the reads, in order; false when the reader went.
    bool hand(const MtrHeldReads::Reads& reads);
    // Registers the read unless the same read went before; false when the
    // reader went.
    bool deliver(const EmitMtrDataPtr& read);
    // The hold ran out: every held read goes, and the messages that wait
    // are told.
    void heldRanOut();
    // A message of another terminal than the one on the line waits for a
    // status.
    bool othersWait() const;
    // The message waits for its terminal's status, which is asked for now.
    void waitForStatus(const Waiting& waiting);
    // Messages of other terminals whose status never came: of one with no
    // books, or past everything its books know.
    bool judgeUnmet();
    static bool pastBooks(const Left& left, quint32 package);
    // An owed read's answer is a read made since the newest one known when
    // the memory was taken as cleared (or one owed otherwise); it is then
    // no longer owed on that condition.
    bool madeSince(const clsEmitMtrData& read);

    Hooks m_hooks;
    MtrRequests m_requests;
    Pending m_pending;
    // The latest status of the terminal on the line.
    EmitMtrStatusPtr m_status;
    // Packages owed by the terminal on the line whose reads have not come,
    // with the times each was asked for and did not come.
    std::vector<quint32> m_owed;
    std::map<quint32, int> m_unanswered;
    // Owed packages of a memory taken as cleared, with the time stamp of the
    // newest read known before it.
    std::map<quint32, TimeValue> m_owedAfter;
    // A status lay before the newest package known when it was asked: it is
    // asked again before anything is owed.
    bool m_statusDoubted = false;
    // Packages given up as never answered, whose answer is taken should it
    // come late, until a catch-up begins again or another terminal comes;
    // with the quiet spells each was asked again at.
    std::vector<quint32> m_givenUp;
    std::map<quint32, int> m_quietAsks;
    std::map<qint32, Left> m_left;
    std::vector<Waiting> m_waiting;
    Met m_met;
    MtrHeldReads m_reads;
    std::unique_ptr<MtrBooks> m_booksKept;
};
