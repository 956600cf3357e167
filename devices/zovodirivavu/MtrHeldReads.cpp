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

MtrHeldReads::MtrHeldReads(Hooks hooks)
    : m_hooks(std::move(hooks))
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

void MtrHeldReads::inTerminalOrder(std::vector<EmitMtrDataPtr>& reads) const
{
    std::stable_sort(reads.begin(), reads.end(), [this](const EmitMtrDataPtr& a, const EmitMtrDataPtr& b) {
        return m_hooks.position(a->PackageNumber()) < m_hooks.position(b->PackageNumber());
    });
}

bool MtrHeldReads::deliver(const EmitMtrDataPtr& read)
{
    if (alreadyRegistered(*read))
        return true;
    m_registered.push_back(read);
    if (m_registered.size() > RegisteredBound)
        m_registered.pop_front();
    return m_hooks.registerRead(read);
}

bool MtrHeldReads::mustHold(const clsEmitMtrData& read) const
{
    return m_keepOrder && m_hooks.behindOwed(read);
}

bool MtrHeldReads::take(const EmitMtrDataPtr& read)
{
    if (mustHold(*read)) {
        m_held.push_back(read);
        if (!m_release.isActive())
            m_release.start(HeldReadMs);
        return true;
    }
    if (m_held.empty())
        return deliver(read);
    // An owed read came: the reads held behind it get their full wait again.
    // Reads held before it, whose owed read went untold, go first.
    m_release.start(HeldReadMs);
    m_held.push_back(read);
    return release();
}

bool MtrHeldReads::release()
{
    return releaseFront(false);
}

bool MtrHeldReads::releaseAll()
{
    return releaseFront(true);
}

bool MtrHeldReads::releaseFront(bool all)
{
    inTerminalOrder(m_held);
    while (!m_held.empty() && (all || !mustHold(*m_held.front()))) {
        const EmitMtrDataPtr next = m_held.front();
        m_held.erase(m_held.begin());
        if (!deliver(next))
            return false;
    }
    watch();
    return true;
}

std::vector<EmitMtrDataPtr> MtrHeldReads::takeHeld()
{
    m_release.stop();
    return std::exchange(m_held, {});
}

bool MtrHeldReads::letGoOf(qint32 coming)
{
    // The reads held back are the leaving terminal's, and due now; a read of
    // the terminal that comes back keeps waiting for its catch-up.
    std::vector<EmitMtrDataPtr> going;
    std::vector<EmitMtrDataPtr> staying;
    for (const EmitMtrDataPtr& held : m_held)
        (held->MtrId() == coming ? staying : going).push_back(held);
    m_held = std::move(staying);
    inTerminalOrder(going);
    for (const EmitMtrDataPtr& read : going)
        if (!deliver(read))
            return false;
    if (m_held.empty())
        m_release.stop();
    return true;
}

void MtrHeldReads::watch()
{
    if (m_held.empty() && !m_hooks.othersWait())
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
    if (!releaseAll() || !m_hooks.ranOut())
        return;
    watch();
}
