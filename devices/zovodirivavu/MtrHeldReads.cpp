#include "MtrHeldReads_p.h"

#include <algorithm>
#include <utility>

namespace {

// The reads registered that a repeat is held against: far more than a day's
// runners at one finish.
constexpr size_t RegisteredBound = 4096;

} // namespace

bool MtrHeldReads::sameRead(const clsEmitMtrData& a, const clsEmitMtrData& b)
{
    // A real-time message and a terminal's answer from memory both carry
    // these; the rest may differ between them, as an answer from memory may
    // leave the head sum 0 and, as the public description of the line gives
    // it, the production week and year 0 and the texts blank.
    if (a.PackageNumber() != b.PackageNumber() || a.CardId() != b.CardId())
        return false;
    for (int slot = 1; slot <= clsEmitMtrData::SlotCount; ++slot)
        if (a.UnitCode(slot) != b.UnitCode(slot) || a.UnitTime(slot) != b.UnitTime(slot))
            return false;
    return true;
}

MtrHeldReads::MtrHeldReads(std::function<void()> timedOut)
    : m_timedOut(std::move(timedOut))
{
}

void MtrHeldReads::setLineClock(LineClock* clock)
{
    m_release.setClock(clock);
}

bool MtrHeldReads::holds(qint32 terminal, quint32 package) const
{
    return std::any_of(m_held.begin(), m_held.end(), [&](const EmitMtrDataPtr& read) {
        return read->MtrId() == terminal && read->PackageNumber() == package;
    });
}

bool MtrHeldReads::alreadyRegistered(const clsEmitMtrData& read) const
{
    return std::any_of(m_registered.begin(), m_registered.end(), [&](const EmitMtrDataPtr& done) {
        return done->MtrId() == read.MtrId() && sameRead(*done, read);
    });
}

EmitMtrDataPtr MtrHeldReads::registeredUnder(qint32 terminal, quint32 package) const
{
    const auto it = std::find_if(m_registered.rbegin(), m_registered.rend(), [&](const EmitMtrDataPtr& done) {
        return done->MtrId() == terminal && done->PackageNumber() == package;
    });
    return it == m_registered.rend() ? nullptr : *it;
}

void MtrHeldReads::inTerminalOrder(Reads& reads, const MtrNumbering& numbers)
{
    std::stable_sort(reads.begin(), reads.end(), [&numbers](const EmitMtrDataPtr& a, const EmitMtrDataPtr& b) {
        return numbers.position(a->PackageNumber()) < numbers.position(b->PackageNumber());
    });
}

bool MtrHeldReads::admit(const EmitMtrDataPtr& read)
{
    if (alreadyRegistered(*read))
        return false;
    m_registered.push_back(read);
    if (m_registered.size() > RegisteredBound)
        m_registered.pop_front();
    return true;
}

bool MtrHeldReads::mustHold(const clsEmitMtrData& read, const Owed& owed) const
{
    // A terminal back on the line before its status came, or another than
    // the one on the line: what it owes is known once its status is in.
    if (!m_keepOrder)
        return false;
    if (owed.statusPending || read.MtrId() != owed.terminal)
        return true;
    const quint32 package = read.PackageNumber();
    return owed.packages
           && std::any_of(owed.packages->begin(), owed.packages->end(),
                          [&](quint32 before) { return qint32(before - package) < 0; });
}

MtrHeldReads::Reads MtrHeldReads::take(const EmitMtrDataPtr& read, const Owed& owed)
{
    if (mustHold(*read, owed)) {
        m_held.push_back(read);
        if (!m_release.isActive())
            m_release.start(HeldReadMs);
        return {};
    }
    if (m_held.empty())
        return admit(read) ? Reads{read} : Reads{};
    // An owed read came: the reads held behind it get their full wait again.
    // Reads held before it, whose owed read went untold, go first.
    m_release.start(HeldReadMs);
    m_held.push_back(read);
    return release(owed);
}

MtrHeldReads::Reads MtrHeldReads::release(const Owed& owed)
{
    return releaseFront(false, owed);
}

MtrHeldReads::Reads MtrHeldReads::releaseAll(const Owed& owed)
{
    return releaseFront(true, owed);
}

MtrHeldReads::Reads MtrHeldReads::releaseFront(bool all, const Owed& owed)
{
    inTerminalOrder(m_held, owed.numbers);
    Reads going;
    while (!m_held.empty() && (all || !mustHold(*m_held.front(), owed))) {
        const EmitMtrDataPtr next = m_held.front();
        m_held.erase(m_held.begin());
        if (admit(next))
            going.push_back(next);
    }
    watch(owed.othersWait);
    return going;
}

MtrHeldReads::Reads MtrHeldReads::takeHeld()
{
    m_release.stop();
    return std::exchange(m_held, {});
}

MtrHeldReads::Reads MtrHeldReads::letGoOf(qint32 coming, const MtrNumbering& numbers)
{
    // The reads held back are the leaving terminal's, and due now; a read of
    // the terminal that comes back keeps waiting for its catch-up.
    Reads going;
    Reads staying;
    for (const EmitMtrDataPtr& held : m_held)
        (held->MtrId() == coming ? staying : going).push_back(held);
    m_held = std::move(staying);
    inTerminalOrder(going, numbers);
    std::erase_if(going, [this](const EmitMtrDataPtr& read) { return !admit(read); });
    if (m_held.empty())
        m_release.stop();
    return going;
}

void MtrHeldReads::watch(bool othersWait)
{
    if (m_held.empty() && !othersWait)
        m_release.stop();
    else if (!m_release.isActive())
        m_release.start(HeldReadMs);
}

void MtrHeldReads::clear()
{
    m_held.clear();
    m_release.stop();
    m_keepOrder = true;
    m_registered.clear();
}

void MtrHeldReads::onRunOut()
{
    // What the stalled catch-up still owes is taken when it comes, and holds
    // no read back until a new catch-up begins.
    m_keepOrder = false;
    m_timedOut();
}
