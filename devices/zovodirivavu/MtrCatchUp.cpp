#include "MtrCatchUp_p.h"

#include <algorithm>
#include <utility>

namespace {

// Far more reads than a line lost for minutes misses; a damaged status must
// not make the queue take billions of numbers.
constexpr size_t OwedBound = 4096;
// More requests than this left unanswered are forgotten, oldest first.
constexpr size_t AskedBound = 4096;

// One read, whichever way it came: the same package of the same card with
// the same punches. A real-time message and a terminal's answer from memory
// both carry these; the rest may differ between them, as an answer from
// memory may leave the head sum 0 and, as the public description of the line
// gives it, the production week and year 0 and the texts blank.
bool sameRead(const clsEmitMtrData& a, const clsEmitMtrData& b)
{
    if (a.PackageNumber() != b.PackageNumber() || a.CardId() != b.CardId())
        return false;
    for (int slot = 1; slot <= clsEmitMtrData::SlotCount; ++slot)
        if (a.UnitCode(slot) != b.UnitCode(slot) || a.UnitTime(slot) != b.UnitTime(slot))
            return false;
    return true;
}

bool contains(const std::vector<quint32>& list, quint32 package)
{
    return std::find(list.begin(), list.end(), package) != list.end();
}

} // namespace

MtrCatchUp::MtrCatchUp(Hooks hooks)
    : m_hooks(std::move(hooks))
{
}

void MtrCatchUp::setLineClock(LineClock* clock)
{
    m_heldRelease.setClock(clock);
    m_quietWatch.setClock(clock);
    m_answerWait.setClock(clock);
}

// --- requests -----------------------------------------------------------------

std::vector<quint32> MtrCatchUp::waitingRequests() const
{
    std::vector<quint32> packages;
    for (const Request& request : m_queue)
        packages.push_back(request.package);
    return packages;
}

bool MtrCatchUp::waiting(quint32 package) const
{
    return std::any_of(m_queue.begin(), m_queue.end(), [&](const Request& r) { return r.package == package; });
}

bool MtrCatchUp::queue(quint32 package, quint64 search)
{
    if (!m_queueOpen || !m_hooks.mayAsk(package))
        return false;
    m_queue.push_back({package, search});
    return true;
}

void MtrCatchUp::sendNext()
{
    // After a lost line nothing is asked until the status tells whether the
    // terminal that answers is the one that was lost.
    if (m_queue.empty() || m_pending.on)
        return;
    const Request next = m_queue.front();
    m_queue.pop_front();
    sent(next.package, next.search);
}

void MtrCatchUp::ask(quint32 package)
{
    sent(package, 0);
}

void MtrCatchUp::sent(quint32 package, quint64 search)
{
    if (!m_hooks.send(package))
        return;
    m_asked.push_back({m_hooks.terminal(), package, search, false});
    if (m_asked.size() > AskedBound)
        m_asked.pop_front();
    watchAnswers(true);
}

bool MtrCatchUp::takeAnswer(qint32 terminal, quint32 package)
{
    // A request belongs to the terminal it was asked of: a spare behind the
    // same line that reads a card under that number gives a read, not the
    // answer.
    const auto it = std::find_if(m_asked.begin(), m_asked.end(), [&](const Asked& a) {
        return !a.heard && a.package == package && (a.terminal < 0 || a.terminal == terminal);
    });
    if (it == m_asked.end())
        return false;
    if (it->search == 0)
        m_asked.erase(it);
    else
        it->heard = true;
    return true;
}

bool MtrCatchUp::answersSearch(quint64 search, quint32 package)
{
    const auto it = std::find_if(m_asked.begin(), m_asked.end(),
                                 [&](const Asked& a) { return a.search == search && a.package == package; });
    if (it == m_asked.end())
        return false;
    m_asked.erase(it);
    return true;
}

void MtrCatchUp::keepSearches(const std::function<bool(quint64)>& running)
{
    std::erase_if(m_asked, [&](const Asked& a) { return a.search != 0 && !running(a.search); });
}

void MtrCatchUp::watchAnswers(bool justAsked)
{
    const qint32 terminal = m_hooks.terminal();
    const bool owedAsked = std::any_of(m_asked.begin(), m_asked.end(), [&](const Asked& a) {
        return !a.heard && a.terminal == terminal && contains(m_owed, a.package);
    });
    // The wait counts from the request: runners read meanwhile do not put
    // off asking again for an answer that was lost.
    if (!owedAsked)
        m_answerWait.stop();
    else if (justAsked || !m_answerWait.isActive())
        m_answerWait.start(AnswerWaitMs);
}

void MtrCatchUp::onAnswerOverdue()
{
    // The status decides first what is owed; its own retry asks for it.
    if (m_pending.on)
        return;
    // An owed read whose answer was lost is asked again now, ahead of the
    // rest, rather than when some other message happens to come.
    const qint32 terminal = m_hooks.terminal();
    std::vector<quint32> lost;
    std::erase_if(m_asked, [&](const Asked& a) {
        const bool owed = !a.heard && a.terminal == terminal && contains(m_owed, a.package);
        if (owed)
            lost.push_back(a.package);
        return owed;
    });
    for (auto it = lost.rbegin(); it != lost.rend(); ++it)
        if (!waiting(*it))
            m_queue.push_front({*it, 0});
    sendNext();
}

// --- the line ---------------------------------------------------------------

void MtrCatchUp::heard()
{
    m_quietWatch.startEvery(QuietStatusMs);
}

void MtrCatchUp::onQuiet()
{
    if (m_hooks.askQuietStatus())
        m_quietAsked = true;
}

void MtrCatchUp::connected()
{
    // Nothing asked before went out on this line; what is owed is asked
    // again once the status tells the terminal is the one that owes it.
    m_quietAsked = false;
    m_queueOpen = true;
    m_queue.clear();
    m_asked.clear();
    m_answerWait.stop();
}

bool MtrCatchUp::disconnecting(const Known& known)
{
    // Reads held behind owed ones are reads all the same: the operator
    // letting go of the line must not lose them.
    if (!m_held.empty() && !releaseAll())
        return false;
    // Nor the reads owed, nor those the terminal makes while nobody listens:
    // a 切断 is a line let go, and caught up as a lost one.
    letGo(known);
    return true;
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
    m_pending = fromNow(known);
    m_keepOrder = true;
}

void MtrCatchUp::lineLost(const Known& known)
{
    // No answer comes for what went out: a search's requests are asked again
    // first once the device is back, so a search does not wait for ever; an
    // owed read is asked again as owed.
    for (auto it = m_asked.rbegin(); it != m_asked.rend(); ++it)
        if (it->search != 0 && !it->heard)
            m_queue.push_front({it->package, it->search});
    m_asked.clear();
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
    m_quietWatch.stop();
    m_answerWait.stop();
}

bool MtrCatchUp::readOnLine(const clsEmitMtrData& read, bool own, bool owed, const Known& known, bool statusKnown)
{
    const quint32 package = read.PackageNumber();
    if (!own) {
        // A terminal back on the line reads before its status comes: the
        // read is registered now and not again by its catch-up.
        if (const auto left = m_left.find(read.MtrId()); left != m_left.end())
            left->second.pending.taken.push_back(package);
        return false;
    }
    // Past the next package expected: the terminal read the ones between
    // while its cable was out at its own end.
    const bool began = !owed && statusKnown && !m_pending.on && qint32(package - known.recent) > 1;
    if (began)
        begin(known);
    if (m_pending.on)
        m_pending.taken.push_back(package);
    return began;
}

bool MtrCatchUp::dataArrives(const clsEmitMtrData& message, bool own, const Known& known,
                             const clsEmitMtrStatus* status)
{
    // An answer to the reader's own request is history even when it keeps
    // its head sum: otherwise every connect would register again the cards
    // the terminal read days ago.
    const bool asked = takeAnswer(message.MtrId(), message.PackageNumber());
    // Only the terminal that owes a read can give it, and the first answer
    // for it is that read, whichever way the message comes.
    const auto owedAt = own ? std::find(m_owed.begin(), m_owed.end(), message.PackageNumber()) : m_owed.end();
    const bool owed = owedAt != m_owed.end();
    if (owed)
        m_owed.erase(owedAt);
    if (asked && own && status)
        answered(message, *status);
    const bool read = owed || (!asked && message.IsRealTime());
    // A terminal that reads while it owes, or another one that speaks up, is
    // asked for its state: the status decides what it owes, and a request
    // lost with the line must not hold the catch-up for ever. A catch-up the
    // read began asks until the status comes.
    if (read && readOnLine(message, own, owed, known, status != nullptr))
        m_hooks.askStatus(true);
    else if (m_pending.on || !own)
        m_hooks.askStatus(false);
    watchAnswers(false);
    return read;
}

void MtrCatchUp::answered(const clsEmitMtrData& message, const clsEmitMtrStatus& status)
{
    if (!m_pending.on || !m_pending.checking || message.PackageNumber() != m_pending.lastKnown->PackageNumber())
        return;
    // The answer itself is history here: after a cleared memory its package
    // is asked again among the rest, in order.
    m_pending.checking = false;
    m_pending.checked = true;
    m_pending.cleared = !sameRead(message, *m_pending.lastKnown);
    reckon(status);
}

bool MtrCatchUp::terminalChanged(qint32 leaving, const Known& known, qint32 coming)
{
    // The reads held back are the leaving terminal's, and due now; a read of
    // the terminal that comes back keeps waiting for its catch-up.
    std::vector<EmitMtrDataPtr> going;
    std::vector<EmitMtrDataPtr> staying;
    for (const EmitMtrDataPtr& held : m_held)
        (held->MtrId() == coming ? staying : going).push_back(held);
    m_held = std::move(staying);
    std::stable_sort(going.begin(), going.end(), [this](const EmitMtrDataPtr& a, const EmitMtrDataPtr& b) {
        return m_hooks.position(a->PackageNumber()) < m_hooks.position(b->PackageNumber());
    });
    for (const EmitMtrDataPtr& read : going)
        if (!m_hooks.registerRead(read))
            return false;
    if (m_held.empty())
        m_heldRelease.stop();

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
        left.owed = m_owed;
        m_left[leaving] = std::move(left);
    }
    // Nothing the leaving terminal owes is owed by the one that comes, unless
    // that one was on the line before; nothing asked for the other's memory
    // is asked of it. What was asked of the one that leaves stays its own.
    m_pending = Pending{};
    m_owed.clear();
    m_queue.clear();
    std::erase_if(m_asked, [](const Asked& a) { return a.search != 0; });
    m_answerWait.stop();
    if (const auto back = m_left.find(coming); back != m_left.end()) {
        m_pending = back->second.pending;
        m_owed = back->second.owed;
        m_left.erase(back);
    }
    return true;
}

void MtrCatchUp::statusCame(const clsEmitMtrStatus& status, bool knownBefore, const Known& known)
{
    // The terminal holds packages past the newest one known, and none of
    // them came: it read them while its cable was out at its own end.
    if (knownBefore && !m_pending.on && qint32(status.RecentPackageNumber() - known.recent) > 0)
        begin(known);
    // Nothing came for a quiet period before this answer: an owed read asked
    // for then was lost on the line, and is asked for again.
    if (std::exchange(m_quietAsked, false) && knownBefore && !m_pending.on) {
        for (const quint32 owed : m_owed)
            if (!waiting(owed))
                queue(owed);
    }
    // A terminal met afresh is asked for its newest package, which tells
    // where its reads stand; one caught up is asked for what it owes.
    if (!knownBefore && !m_pending.on)
        queue(status.RecentPackageNumber());
    if (m_pending.on)
        reckon(status);
}

void MtrCatchUp::reckon(const clsEmitMtrStatus& status)
{
    const qint64 newest = m_hooks.position(status.RecentPackageNumber());
    const bool wentBack =
        m_pending.cleared || (!m_pending.fromOldest && m_hooks.position(m_pending.lastWhole) > newest);
    // A memory cleared and then filled past where it was shows no number
    // gone back: the read now under the last known number tells. Nothing
    // else is asked until it is in; a status that comes meanwhile asks for it
    // again, in case the answer was lost.
    if (!wentBack && !m_pending.fromOldest && !m_pending.checked && m_pending.lastKnown) {
        const qint64 known = m_hooks.position(m_pending.lastKnown->PackageNumber());
        if (known >= 0 && known <= newest) {
            m_pending.checking = true;
            ask(m_pending.lastKnown->PackageNumber());
            return;
        }
    }
    if (wentBack) {
        m_owed.clear();
        m_hooks.forgetMemory();
    }
    // Owed reads asked for before a further loss whose answers never came,
    // and that no longer wait in the queue, are asked for again.
    for (const quint32 owed : m_owed)
        if (!waiting(owed))
            queue(owed);
    const qint64 from =
        std::max<qint64>(m_pending.fromOldest || wentBack ? 0 : m_hooks.position(m_pending.lastWhole) + 1, 0);
    for (qint64 at = from; at <= newest && m_owed.size() < OwedBound; ++at) {
        const quint32 package = status.OldestPackageNumber() + quint32(at);
        if (contains(m_pending.taken, package) || contains(m_owed, package))
            continue;
        if (queue(package))
            m_owed.push_back(package);
    }
    m_pending = Pending{};
    m_keepOrder = true;
}

bool MtrCatchUp::mustHold(const clsEmitMtrData& read) const
{
    if (!m_keepOrder)
        return false;
    // A terminal back on the line before its status came: what it owes is
    // known once the status is in.
    if (m_pending.on || read.MtrId() != m_hooks.terminal())
        return true;
    const quint32 package = read.PackageNumber();
    return std::any_of(m_owed.begin(), m_owed.end(), [&](quint32 owed) { return qint32(owed - package) < 0; });
}

bool MtrCatchUp::registerRead(const EmitMtrDataPtr& read)
{
    // A terminal the reader never met owes nothing it could wait for.
    if (read->MtrId() != m_hooks.terminal() && m_left.count(read->MtrId()) == 0)
        return m_hooks.registerRead(read);
    if (mustHold(*read)) {
        m_held.push_back(read);
        if (!m_heldRelease.isActive())
            m_heldRelease.start(HeldReadMs);
        return true;
    }
    // An owed read came: the reads held behind it get their full wait again.
    if (!m_held.empty())
        m_heldRelease.start(HeldReadMs);
    return m_hooks.registerRead(read);
}

void MtrCatchUp::searchStarts()
{
    if (m_pending.on)
        m_hooks.askStatus(false);
    sendNext();
}

bool MtrCatchUp::moveOn(const EmitMtrDataPtr& read)
{
    if (read && !registerRead(read))
        return false;
    if (!releaseHeld())
        return false;
    sendNext();
    return true;
}

bool MtrCatchUp::releaseHeld()
{
    std::stable_sort(m_held.begin(), m_held.end(), [this](const EmitMtrDataPtr& a, const EmitMtrDataPtr& b) {
        return m_hooks.position(a->PackageNumber()) < m_hooks.position(b->PackageNumber());
    });
    while (!m_held.empty() && !mustHold(*m_held.front())) {
        const EmitMtrDataPtr next = m_held.front();
        m_held.erase(m_held.begin());
        if (!m_hooks.registerRead(next))
            return false;
    }
    if (m_held.empty())
        m_heldRelease.stop();
    return true;
}

bool MtrCatchUp::releaseAll()
{
    std::stable_sort(m_held.begin(), m_held.end(), [this](const EmitMtrDataPtr& a, const EmitMtrDataPtr& b) {
        return m_hooks.position(a->PackageNumber()) < m_hooks.position(b->PackageNumber());
    });
    while (!m_held.empty()) {
        const EmitMtrDataPtr next = m_held.front();
        m_held.erase(m_held.begin());
        if (!m_hooks.registerRead(next))
            return false;
    }
    m_heldRelease.stop();
    return true;
}

void MtrCatchUp::giveUpOrder()
{
    // What the stalled catch-up still owes is taken when it comes, and holds
    // no read back until a new catch-up begins.
    m_keepOrder = false;
    releaseAll();
}
