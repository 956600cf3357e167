#include "MtrCatchUp_p.h"

#include "MtrBooks_p.h"

#include <algorithm>
#include <utility>

namespace {

// Far more reads than a line lost for minutes misses; a damaged status must
// not make the queue take billions of numbers.
constexpr size_t OwedBound = 4096;
// Messages of terminals whose status has not come: a terminal sends one a
// runner, and a spare answers one a request.
constexpr size_t WaitingBound = 1024;
// A runner's read at a terminal met afresh goes out as the card comes, and
// its status follows within seconds: a read stamped longer ago by the
// terminal's own clock is an answer from its memory.
constexpr TimeValue FreshRead = TimeValue::fromSeconds(60);

bool sameRead(const clsEmitMtrData& a, const clsEmitMtrData& b)
{
    return MtrHeldReads::sameRead(a, b);
}

bool contains(const std::vector<quint32>& list, quint32 package)
{
    return std::find(list.begin(), list.end(), package) != list.end();
}

// Whether package a comes after package b in a terminal's numbers, which
// may wrap from 2^32 - 1 to 0.
bool past(quint32 a, quint32 b)
{
    return qint32(a - b) > 0;
}

} // namespace

MtrCatchUp::MtrCatchUp(Hooks hooks)
    : m_hooks(std::move(hooks))
    , m_requests(m_hooks.line)
    , m_reads([this] { heldRanOut(); })
    , m_booksKept(std::make_unique<MtrBooks>())
{
}

MtrCatchUp::~MtrCatchUp() = default;

void MtrCatchUp::setLineClock(LineClock* clock)
{
    m_reads.setLineClock(clock);
    m_requests.setLineClock(clock);
}

// --- requests -----------------------------------------------------------------

bool MtrCatchUp::queue(quint32 package, quint64 search)
{
    return m_hooks.numbering().mayAsk(package) && m_requests.queue(package, search);
}

void MtrCatchUp::sendNext()
{
    // After a lost line nothing is asked until the status tells whether the
    // terminal that answers is the one that was lost.
    if (!m_pending.on)
        m_requests.sendNext();
}

void MtrCatchUp::ask(quint32 package)
{
    m_requests.ask(package);
}

qint64 MtrCatchUp::position(quint32 package) const
{
    return m_hooks.numbering().position(package);
}

void MtrCatchUp::countUnanswered(const std::vector<quint32>& packages)
{
    for (const quint32 package : packages)
        unanswered(package);
}

bool MtrCatchUp::answersSearch(quint64 search, quint32 package)
{
    return m_requests.answersSearch(search, package);
}

void MtrCatchUp::keepSearches(const std::function<bool(quint64)>& running)
{
    m_requests.keepSearches(running);
}

void MtrCatchUp::unanswered(quint32 package)
{
    if (m_pending.on && m_pending.checking && package == m_pending.lastKnown->PackageNumber()) {
        if (++m_pending.checkUnanswered < AskBound) {
            // Asked again at once: nothing else goes until it is in. The
            // request before stays open, as its answer may yet come late.
            ask(package);
            return;
        }
        // The read last known never comes back: its number tells nothing of
        // a clearing, and the reckoning counts on from it.
        m_pending.checking = false;
        m_pending.checked = true;
        if (m_status)
            reckon(*m_status);
        return;
    }
    if (!isOwed(package))
        return;
    if (++m_unanswered[package] >= AskBound) {
        dropOwed({package}, Lost::Unanswered);
        // Its answer may yet come late: it is taken then.
        m_givenUp.push_back(package);
        if (m_givenUp.size() > OwedBound) {
            m_quietAsks.erase(m_givenUp.front());
            m_givenUp.erase(m_givenUp.begin());
        }
        return;
    }
    // Asked again ahead of the rest.
    m_requests.queueFirst(package);
}

bool MtrCatchUp::isOwed(quint32 package) const
{
    return contains(m_owed, package);
}

struct MtrCatchUp::AwaitedKept {
    MtrCatchUp& catchUp;
    ~AwaitedKept() { catchUp.syncAwaited(); }
};

void MtrCatchUp::syncAwaited()
{
    std::vector<quint32> awaited = m_owed;
    if (m_pending.on && m_pending.checking && m_pending.lastKnown)
        awaited.push_back(m_pending.lastKnown->PackageNumber());
    m_requests.setAwaited(std::move(awaited));
}

// --- the line ---------------------------------------------------------------

void MtrCatchUp::heard()
{
    m_requests.heard();
}

void MtrCatchUp::connected()
{
    const AwaitedKept kept{*this};
    // Nothing asked before went out on this line; what is owed is asked
    // again once the status tells the terminal is the one that owes it.
    m_requests.connected();
}

bool MtrCatchUp::disconnecting(const Known& known, bool hostTakes)
{
    const AwaitedKept kept{*this};
    // Reads held behind owed ones are reads all the same: the operator
    // letting go of the line must not lose them. Where the host cannot take
    // them, the terminal that holds them owes them on.
    if (!hostTakes) {
        for (const EmitMtrDataPtr& held : m_reads.takeHeld())
            oweAgain(*held);
    } else if (!m_reads.empty() && !hand(m_reads.releaseAll(owedNow()))) {
        return false;
    }
    if (!judgeUnmet())
        return false;
    // Nor the reads owed, nor those the terminal makes while nobody listens:
    // a 切断 is a line let go, and caught up as a lost one.
    letGo(known);
    return true;
}

void MtrCatchUp::oweAgain(const clsEmitMtrData& read)
{
    const quint32 package = read.PackageNumber();
    const auto owe = [package](Pending& pending, std::vector<quint32>& owed) {
        std::erase(pending.taken, package);
        if (!contains(owed, package))
            owed.push_back(package);
    };
    if (read.MtrId() == m_requests.terminal())
        owe(m_pending, m_owed);
    else if (const auto left = m_left.find(read.MtrId()); left != m_left.end())
        owe(left->second.pending, left->second.owed);
}

MtrCatchUp::Pending MtrCatchUp::fromNow(const Known& known)
{
    Pending pending;
    pending.on = true;
    pending.lastWhole = known.recent;
    pending.fromOldest = known.emptyMemory;
    pending.lastKnown = known.newest;
    return pending;
}

void MtrCatchUp::begin(const Known& known)
{
    // What was given up of the memory is taken late only while nothing
    // since may have changed that memory.
    m_givenUp.clear();
    m_quietAsks.clear();
    m_pending = fromNow(known);
    m_reads.keepOrder();
}

void MtrCatchUp::lineLost(const Known& known)
{
    const AwaitedKept kept{*this};
    // No answer comes for what went out; an owed read is asked again as
    // owed.
    m_requests.lineLost();
    letGo(known);
}

void MtrCatchUp::letGo(const Known& known)
{
    // A read the terminal was sending is cut off, and the reads it makes
    // until the line is back go nowhere; its memory keeps them all. A second
    // loss before the status keeps the first reckoning.
    if (!m_pending.on && !known.nothing)
        begin(known);
    // The check asked for went with the line, and the memory may be cleared
    // while the terminal is away: it is asked again.
    m_pending.checking = false;
    m_pending.checked = false;
    m_pending.cleared = false;
    m_pending.checkUnanswered = 0;
    m_pending.differing.reset();
    m_requests.letGo();
}

void MtrCatchUp::readOnLine(const clsEmitMtrData& read, const Known& known)
{
    // Past the next package expected: the terminal read the ones between
    // while its cable was out at its own end.
    if (!m_pending.on && qint32(read.PackageNumber() - known.recent) > 1) {
        begin(known);
        m_hooks.line.askStatus(MtrRequests::StatusAsk::UntilItComes);
    }
    if (m_pending.on)
        m_pending.taken.push_back(read.PackageNumber());
}

MtrCatchUp::Verdict MtrCatchUp::dataArrives(const EmitMtrDataPtr& message, const Known& known,
                                            const clsEmitMtrStatus* status)
{
    const AwaitedKept kept{*this};
    const clsEmitMtrData& m = *message;
    const qint32 terminal = m.MtrId();
    const quint32 package = m.PackageNumber();
    const bool askedOfIt = m_requests.asked(terminal, package);
    const bool askedOfOther = m_requests.askedOfAnother(terminal, package);
    countUnanswered(m_requests.takeAnswer(terminal, package));

    // A terminal not met yet, or another one that speaks up: only its status
    // tells which of its numbers are new. It is asked for it until it comes.
    // Another on the line took the requests still open of the one known.
    if (!status || terminal != m_requests.terminal()) {
        if (m_requests.terminal() >= 0 && terminal != m_requests.terminal())
            m_requests.otherSpoke();
        waitForStatus({message, askedOfIt, askedOfOther, false});
        m_reads.watch(othersWait());
        m_requests.watchAnswers();
        return Verdict::Waits;
    }
    countUnanswered(m_requests.terminalHeard());
    if (askedOfIt && m_pending.on && m_pending.checking && package == m_pending.lastKnown->PackageNumber())
        answered(message);

    Verdict verdict = Verdict::History;
    const bool pendingBefore = m_pending.on;
    if (const auto owed = std::find(m_owed.begin(), m_owed.end(), package); owed != m_owed.end()) {
        // Only the terminal that owes a read can give it, and the first
        // answer for it is that read, whichever way the message comes.
        m_owed.erase(owed);
        m_unanswered.erase(package);
        if (m_pending.on)
            m_pending.taken.push_back(package);
        verdict = madeSince(m) ? Verdict::Read : Verdict::History;
    } else if (const auto late = std::find(m_givenUp.begin(), m_givenUp.end(), package);
               late != m_givenUp.end() && askedOfIt && !m_reads.alreadyRegistered(m)) {
        // A read given up as never answered is the terminal's all the same:
        // its answer came after all.
        m_givenUp.erase(late);
        m_quietAsks.erase(package);
        if (m_pending.on)
            m_pending.taken.push_back(package);
        if (m_hooks.cameAfterAll)
            m_hooks.cameAfterAll(terminal, package);
        verdict = Verdict::Read;
    } else if (past(package, known.recent)) {
        // A terminal reads a card under the number after its newest: a
        // request open for that number does not make it an answer.
        readOnLine(m, known);
        verdict = Verdict::Read;
    } else if (const EmitMtrDataPtr under = m_reads.registeredUnder(terminal, package); under && !sameRead(*under, m)) {
        // Another read under a number whose read was registered: the memory
        // was cleared and numbered again. The status tells what it holds.
        if (!m_pending.on)
            begin(known);
        m_pending.cleared = true;
        m_pending.checking = false;
        m_pending.checked = true;
        waitForStatus({message, askedOfIt, askedOfOther, false});
        verdict = Verdict::Waits;
    } else if (!askedOfIt && m.IsRealTime()) {
        // Under the newest package known and asked by nobody: a memory
        // cleared and numbered again gives such reads, a late answer whose
        // request was forgotten as well. The status tells which.
        waitForStatus({message, askedOfIt, askedOfOther, false});
        verdict = Verdict::Waits;
    }
    // A terminal that reads while it owes is asked for its state: the status
    // decides what it owes, and a request lost with the line must not hold
    // the catch-up for ever.
    if (pendingBefore && m_pending.on && verdict != Verdict::Waits)
        m_hooks.line.askStatus(MtrRequests::StatusAsk::Once);
    m_requests.watchAnswers();
    return verdict;
}

void MtrCatchUp::answered(const EmitMtrDataPtr& message)
{
    // Another read under the number of the read known is a doubt, not yet a
    // clearing, which would owe the whole memory: the read known may have
    // been damaged since it was kept, or the answer on the line. The number
    // is asked again, and only a second answer that gives the same other
    // read tells a memory cleared and numbered again. Answers that never
    // agree tell nothing: the reckoning counts on from the read known.
    const bool differs = !sameRead(*message, *m_pending.lastKnown);
    const bool confirmed = m_pending.differing && sameRead(*message, *m_pending.differing);
    if (differs && !confirmed && ++m_pending.checkUnanswered < AskBound) {
        m_pending.differing = message;
        ask(message->PackageNumber());
        return;
    }
    // The answer itself is history here: after a cleared memory its package
    // is asked again among the rest, in order.
    m_pending.checking = false;
    m_pending.checked = true;
    m_pending.cleared = differs && confirmed;
    m_pending.differing.reset();
    if (m_status)
        reckon(*m_status);
}

bool MtrCatchUp::terminalChanged(qint32 leaving, const Known& known, qint32 coming)
{
    const AwaitedKept kept{*this};
    if (!hand(m_reads.letGoOf(coming, m_hooks.numbering())))
        return false;

    // A terminal that leaves with no loss reckoned (swapped behind a line
    // that stayed open) has given everything up to the newest package known.
    if (leaving >= 0 && (m_pending.on || !known.nothing)) {
        Left left;
        left.pending = m_pending.on ? m_pending : fromNow(known);
        // Whatever it held when it left, its memory may be cleared before it
        // comes back.
        left.pending.checking = false;
        left.pending.checked = false;
        left.pending.cleared = false;
        left.pending.checkUnanswered = 0;
        left.pending.differing.reset();
        left.owed = m_owed;
        left.unanswered = m_unanswered;
        left.owedAfter = m_owedAfter;
        m_left[leaving] = std::move(left);
    }
    // Nothing the leaving terminal owes is owed by the one that comes, unless
    // that one was on the line before; nothing asked for the other's memory
    // is asked of it. What was asked of the one that leaves stays its own.
    m_pending = Pending{};
    m_owed.clear();
    m_unanswered.clear();
    m_owedAfter.clear();
    m_statusDoubted = false;
    m_givenUp.clear();
    m_quietAsks.clear();
    m_status.reset();
    m_met = Met{};
    m_requests.otherTerminal();
    if (const auto back = m_left.find(coming); back != m_left.end()) {
        m_pending = back->second.pending;
        m_owed = back->second.owed;
        m_unanswered = back->second.unanswered;
        m_owedAfter = back->second.owedAfter;
        m_left.erase(back);
    }
    m_reads.watch(othersWait());
    return true;
}

std::vector<MtrCatchUp::Book> MtrCatchUp::books(const Known& known) const
{
    const auto book = [](qint32 terminal, const Pending& pending, const std::vector<quint32>& owed) {
        return Book{terminal, pending.lastWhole, pending.fromOldest, pending.lastKnown, pending.taken, owed};
    };
    std::vector<Book> all;
    const qint32 terminal = m_requests.terminal();
    if (terminal >= 0 && (m_pending.on || !known.nothing))
        all.push_back(book(terminal, m_pending.on ? m_pending : fromNow(known), m_owed));
    for (const auto& [left, books] : m_left)
        all.push_back(book(left, books.pending, books.owed));
    return all;
}

void MtrCatchUp::remember(const std::vector<Book>& books)
{
    for (const Book& kept : books) {
        if (kept.terminal < 0 || kept.terminal == m_requests.terminal() || m_left.count(kept.terminal) > 0)
            continue;
        Left left;
        left.pending.on = true;
        left.pending.lastWhole = kept.newest;
        left.pending.fromOldest = kept.emptyMemory;
        left.pending.lastKnown = kept.lastRead;
        left.pending.taken = kept.taken;
        left.owed = kept.owed;
        m_left[kept.terminal] = std::move(left);
    }
}

void MtrCatchUp::forgetTerminals()
{
    const AwaitedKept kept{*this};
    m_requests.setTerminal(-1);
    m_requests.otherTerminal();
    m_requests.letGo();
    m_pending = Pending{};
    m_status.reset();
    m_owed.clear();
    m_unanswered.clear();
    m_owedAfter.clear();
    m_statusDoubted = false;
    m_givenUp.clear();
    m_quietAsks.clear();
    m_left.clear();
    m_waiting.clear();
    m_met = Met{};
    m_reads.clear();
}

void MtrCatchUp::statusCame(const EmitMtrStatusPtr& status, bool knownBefore, const Known& known, quint32 askedAt)
{
    const AwaitedKept kept{*this};
    m_requests.setTerminal(status->MtrId());
    m_status = status;
    // Its newest package lies before the newest one known when it was asked:
    // the memory was cleared and numbered again, or the status is one the
    // terminal sent unasked before a read taken since, which took the place
    // of the answer. A doubt: the status is asked again, and only a second
    // one that lies before tells a clearing; until then it tells nothing of
    // the messages that wait. One asked before a read that came since is
    // merely older than that read.
    const bool before = qint32(status->RecentPackageNumber() - askedAt) < 0;
    const bool doubt = knownBefore && !m_pending.on && !known.emptyMemory && before && !m_statusDoubted;
    if (!doubt)
        tell();
    if (knownBefore)
        countUnanswered(m_requests.terminalHeard());
    if (doubt) {
        m_statusDoubted = true;
        m_hooks.line.askStatus(MtrRequests::StatusAsk::Once);
    } else if (knownBefore && !m_pending.on && !known.emptyMemory && before) {
        m_statusDoubted = false;
        begin(known);
        m_pending.cleared = true;
    } else if (knownBefore) {
        m_statusDoubted = false;
    }
    // The terminal holds packages past the newest one known, and none of
    // them came: it read them while its cable was out at its own end.
    if (knownBefore && !m_pending.on && past(status->RecentPackageNumber(), known.recent))
        begin(known);
    // Nothing came for a quiet period before this answer: an owed read asked
    // for then was lost on the line, and is asked for again.
    if (m_requests.takeQuietAnswer() && knownBefore && !m_pending.on) {
        for (const quint32 owed : m_owed)
            if (!m_requests.waiting(owed))
                queue(owed);
        // A read given up may only have been withheld for a while: the
        // terminal, quiet now, is asked for it again, a few quiet spells.
        for (const quint32 late : m_givenUp)
            if (++m_quietAsks[late] <= QuietAskBound && !m_requests.waiting(late))
                queue(late);
    }
    // A terminal met afresh is asked for its newest package, which tells
    // where its reads stand; one caught up is asked for what it owes.
    if (!knownBefore && !m_pending.on) {
        queue(status->RecentPackageNumber());
        m_met = {m_requests.terminal(), status->RecentPackageNumber(), status->CurrentTime()};
    }
    if (m_pending.on)
        reckon(*status);
    else
        dropBelowOldest();
    m_requests.watchAnswers();
}

void MtrCatchUp::reckon(const clsEmitMtrStatus& status)
{
    // A status asked before a read taken meanwhile is older than that read:
    // the terminal holds at least up to the newest read taken.
    qint64 newest = position(status.RecentPackageNumber());
    for (const quint32 taken : m_pending.taken)
        newest = std::max(newest, position(taken));
    const bool wentBack =
        m_pending.cleared || (!m_pending.fromOldest && position(m_pending.lastWhole) > newest);
    // A memory cleared and then filled past where it was shows no number
    // gone back: the read now under the last known number tells. Nothing
    // else is asked until it is in; it is asked again as an owed read is,
    // and a status that comes meanwhile asks for it when no request for it
    // is open (the line was lost).
    if (!wentBack && !m_pending.fromOldest && !m_pending.checked && m_pending.lastKnown) {
        const qint64 known = position(m_pending.lastKnown->PackageNumber());
        if (known >= 0 && known <= newest) {
            m_pending.checking = true;
            const quint32 check = m_pending.lastKnown->PackageNumber();
            if (!m_requests.isOpen(m_requests.terminal(), check))
                ask(check);
            return;
        }
    }
    if (wentBack) {
        // What was owed of the memory before went with it, and what was given
        // up of it can no longer come.
        dropOwed(std::vector<quint32>(m_owed), Lost::Gone);
        m_givenUp.clear();
        m_quietAsks.clear();
        m_owedAfter.clear();
        m_hooks.memoryGone();
    }
    dropBelowOldest();
    // Owed reads asked for before a further loss whose answers never came,
    // and that no longer wait in the queue, are asked for again.
    for (const quint32 owed : m_owed)
        if (!m_requests.waiting(owed))
            queue(owed);
    const qint64 after = m_pending.fromOldest || wentBack ? 0 : position(m_pending.lastWhole) + 1;
    // Reads the terminal made while away and no longer holds (its memory
    // dropped its oldest, or was erased with its numbers going on): their
    // numbers lie between the last one known and its oldest.
    std::vector<quint32> gone;
    for (qint64 at = after; at < 0 && at <= newest && gone.size() < OwedBound; ++at) {
        const quint32 package = status.OldestPackageNumber() + quint32(at);
        if (!contains(m_pending.taken, package))
            gone.push_back(package);
    }
    if (!gone.empty() && m_hooks.lost)
        m_hooks.lost(m_requests.terminal(), gone, Lost::Gone);
    // A memory taken as cleared holds the reads made since, and they are
    // owed; a read in it older than the newest one known is one of before,
    // and is not registered again, whatever made the memory look cleared.
    const bool stamped = wentBack && m_pending.lastKnown;
    const TimeValue since = stamped ? m_pending.lastKnown->TimeStampTime() : TimeValue();
    const qint64 from = std::max<qint64>(after, 0);
    for (qint64 at = from; at <= newest && m_owed.size() < OwedBound; ++at) {
        const quint32 package = status.OldestPackageNumber() + quint32(at);
        if (contains(m_pending.taken, package) || contains(m_owed, package))
            continue;
        if (!queue(package))
            continue;
        m_owed.push_back(package);
        if (stamped)
            m_owedAfter[package] = since;
    }
    m_pending = Pending{};
    m_reads.keepOrder();
    tell();
}

void MtrCatchUp::tell()
{
    const qint32 terminal = m_requests.terminal();
    for (Waiting& w : m_waiting)
        if (w.message->MtrId() == terminal)
            w.told = true;
}

void MtrCatchUp::dropOwed(const std::vector<quint32>& packages, Lost why)
{
    if (packages.empty())
        return;
    std::vector<quint32> dropped;
    for (const quint32 package : packages) {
        const auto owed = std::find(m_owed.begin(), m_owed.end(), package);
        if (owed == m_owed.end())
            continue;
        m_owed.erase(owed);
        m_unanswered.erase(package);
        m_owedAfter.erase(package);
        m_requests.forget(package);
        dropped.push_back(package);
    }
    if (dropped.empty())
        return;
    std::stable_sort(dropped.begin(), dropped.end(),
                     [this](quint32 a, quint32 b) { return position(a) < position(b); });
    if (m_hooks.lost)
        m_hooks.lost(m_requests.terminal(), dropped, why);
}

void MtrCatchUp::dropBelowOldest()
{
    std::vector<quint32> gone;
    for (const quint32 owed : m_owed)
        if (position(owed) < 0)
            gone.push_back(owed);
    dropOwed(gone, Lost::Gone);
}

// --- what a message is ----------------------------------------------------------

bool MtrCatchUp::readAtTheTop(const Waiting& waiting, const std::vector<Waiting>& all) const
{
    const clsEmitMtrData& m = *waiting.message;
    if (!m.IsRealTime())
        return false;
    // Nobody asked for its number: a terminal sends such a message only as
    // it reads the card.
    if (!waiting.askedOfIt && !waiting.askedOfAnother)
        return true;
    // Its number was asked of the terminal that left: a spare answers that
    // from its memory. A read of its own tops its memory, every package after
    // it having come as read too, and is stamped by its clock just now.
    const quint32 distance = m_met.newest - m.PackageNumber();
    if (qint32(distance) < 0 || distance >= all.size())
        return false;
    for (quint32 step = 1; step <= distance; ++step) {
        const quint32 after = m.PackageNumber() + step;
        if (std::none_of(all.begin(), all.end(), [&](const Waiting& w) {
                return w.message->PackageNumber() == after && w.message->IsRealTime();
            }))
            return false;
    }
    const TimeValue age = m_met.clock - m.TimeStampTime();
    return age <= FreshRead && age >= -FreshRead;
}

std::vector<EmitMtrDataPtr> MtrCatchUp::judgeWaiting(const Known& known)
{
    const AwaitedKept kept{*this};
    const qint32 terminal = m_requests.terminal();
    if (terminal < 0 || !m_status)
        return {};
    std::vector<Waiting> mine;
    std::vector<Waiting> others;
    for (Waiting& w : m_waiting) {
        // While the reckoning is under way only a read past the newest
        // package known when the terminal went is told: it is a read
        // whatever the reckoning finds, and is not owed again.
        const bool now = w.message->MtrId() == terminal
                         && (m_pending.on ? past(w.message->PackageNumber(), m_pending.lastWhole) : w.told);
        (now ? mine : others).push_back(std::move(w));
    }
    m_waiting = std::move(others);
    if (m_pending.on) {
        std::vector<EmitMtrDataPtr> reads;
        for (const Waiting& w : mine) {
            m_pending.taken.push_back(w.message->PackageNumber());
            reads.push_back(w.message);
        }
        return reads;
    }
    const bool afresh = m_met.terminal == terminal;
    std::vector<EmitMtrDataPtr> reads;
    for (const Waiting& w : mine) {
        const clsEmitMtrData& m = *w.message;
        const quint32 package = m.PackageNumber();
        if (m_reads.alreadyRegistered(m))
            continue;
        if (const auto owed = std::find(m_owed.begin(), m_owed.end(), package); owed != m_owed.end()) {
            m_owed.erase(owed);
            m_unanswered.erase(package);
            if (madeSince(m))
                reads.push_back(w.message);
        } else if (afresh ? readAtTheTop(w, mine) : past(package, known.recent)) {
            reads.push_back(w.message);
        }
    }
    m_met = Met{};
    MtrHeldReads::inTerminalOrder(reads, m_hooks.numbering());
    // Two copies of one read waited: it goes once.
    reads.erase(std::unique(reads.begin(), reads.end(),
                            [](const EmitMtrDataPtr& a, const EmitMtrDataPtr& b) { return sameRead(*a, *b); }),
                reads.end());
    m_requests.watchAnswers();
    return reads;
}

bool MtrCatchUp::madeSince(const clsEmitMtrData& read)
{
    const auto after = m_owedAfter.find(read.PackageNumber());
    if (after == m_owedAfter.end())
        return true;
    const bool since = !(read.TimeStampTime() < after->second);
    m_owedAfter.erase(after);
    return since;
}

bool MtrCatchUp::pastBooks(const Left& left, quint32 package)
{
    const auto beyond = [package](const std::vector<quint32>& packages) {
        return std::all_of(packages.begin(), packages.end(), [package](quint32 each) { return past(package, each); });
    };
    // A memory known empty when the terminal left holds nothing but reads
    // made since.
    return (left.pending.fromOldest || past(package, left.pending.lastWhole)) && beyond(left.pending.taken)
           && beyond(left.owed);
}

bool MtrCatchUp::judgeUnmet()
{
    // A terminal never met whose status did not come: a message nobody
    // asked for that came as read is a runner's read; anything else may be
    // an answer from memory, and goes. A terminal met before whose status
    // did not come (a line that carries its messages and not the station's
    // commands): a message past everything its books know is a read it made
    // since, whatever its status will tell, and is not owed again; the rest
    // wait on.
    std::vector<Waiting> unmet;
    std::vector<Waiting> kept;
    std::vector<EmitMtrDataPtr> since;
    for (Waiting& w : m_waiting) {
        const qint32 terminal = w.message->MtrId();
        const auto left = m_left.find(terminal);
        if (terminal != m_requests.terminal() && left == m_left.end())
            unmet.push_back(std::move(w));
        else if (left != m_left.end() && pastBooks(left->second, w.message->PackageNumber()))
            since.push_back(w.message);
        else
            kept.push_back(std::move(w));
    }
    m_waiting = std::move(kept);
    MtrHeldReads::inTerminalOrder(since, m_hooks.numbering());
    for (const EmitMtrDataPtr& read : since)
        m_left[read->MtrId()].pending.taken.push_back(read->PackageNumber());
    for (const EmitMtrDataPtr& read : since)
        if (!deliver(read))
            return false;
    for (const Waiting& w : unmet)
        if (w.message->IsRealTime() && !w.askedOfIt && !w.askedOfAnother && !deliver(w.message))
            return false;
    return true;
}

// --- the reads ----------------------------------------------------------------

MtrHeldReads::Owed MtrCatchUp::owedNow() const
{
    // A terminal back on the line before its status came: what it owes is
    // known once the status is in.
    return {m_requests.terminal(), m_pending.on, &m_owed, m_hooks.numbering(), othersWait()};
}

bool MtrCatchUp::hand(const MtrHeldReads::Reads& reads)
{
    for (const EmitMtrDataPtr& read : reads)
        if (!m_hooks.registerRead(read))
            return false;
    return true;
}

bool MtrCatchUp::deliver(const EmitMtrDataPtr& read)
{
    return !m_reads.admit(read) || m_hooks.registerRead(read);
}

bool MtrCatchUp::registerRead(const EmitMtrDataPtr& read)
{
    const AwaitedKept kept{*this};
    // A terminal the reader never met owes nothing it could wait for.
    if (read->MtrId() != m_requests.terminal() && m_left.count(read->MtrId()) == 0)
        return deliver(read);
    return hand(m_reads.take(read, owedNow()));
}

void MtrCatchUp::searchStarts()
{
    const AwaitedKept kept{*this};
    if (m_pending.on)
        m_hooks.line.askStatus(MtrRequests::StatusAsk::Once);
    sendNext();
}

void MtrCatchUp::waitForStatus(const Waiting& waiting)
{
    // Beyond the bound a message is let go: the terminal's status and its
    // books still tell what it owes, and it is asked for again.
    if (m_waiting.size() < WaitingBound)
        m_waiting.push_back(waiting);
    m_hooks.line.askStatus(MtrRequests::StatusAsk::UntilItComes);
}

bool MtrCatchUp::moveOn()
{
    const AwaitedKept kept{*this};
    if (!releaseHeld())
        return false;
    sendNext();
    return true;
}

bool MtrCatchUp::releaseHeld()
{
    const AwaitedKept kept{*this};
    return hand(m_reads.release(owedNow()));
}

void MtrCatchUp::heldRanOut()
{
    const AwaitedKept kept{*this};
    // Every held read goes, and the messages that wait are told.
    if (!hand(m_reads.releaseAll(owedNow())) || !judgeUnmet())
        return;
    m_reads.watch(othersWait());
}

bool MtrCatchUp::othersWait() const
{
    // A message of another terminal than the one on the line waits for a
    // status that may never come.
    const qint32 terminal = m_requests.terminal();
    return std::any_of(m_waiting.begin(), m_waiting.end(),
                       [&](const Waiting& w) { return w.message->MtrId() != terminal; });
}
