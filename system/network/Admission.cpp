#include "Admission.h"

#include "LineSocket.h"

#include <algorithm>

void Admission::Moves::add(const Moves& more)
{
    evict += more.evict;
    refuse += more.refuse;
    place += more.place;
}

Admission::Admission(int slotCount)
    : m_slots(slotCount)
{
}

const Admission::Record* Admission::find(Link link) const
{
    const auto it = std::find_if(m_links.cbegin(), m_links.cend(), [link](const Record& r) { return r.link == link; });
    return it == m_links.cend() ? nullptr : &*it;
}

Admission::Record* Admission::find(Link link)
{
    const auto it = std::find_if(m_links.begin(), m_links.end(), [link](const Record& r) { return r.link == link; });
    return it == m_links.end() ? nullptr : &*it;
}

bool Admission::isPlaced(Link link) const
{
    const Record* record = find(link);
    return record && record->placed;
}

bool Admission::isWaiting(Link link) const
{
    const Record* record = find(link);
    return record && !record->placed;
}

Admission::Standing Admission::standing(Link link) const
{
    const Record* record = find(link);
    return record ? record->standing : Standing::Silent;
}

int Admission::placed() const
{
    return int(std::count_if(m_links.cbegin(), m_links.cend(), [](const Record& r) { return r.placed; }));
}

int Admission::notLoggedInHost(const QString& host) const
{
    return int(std::count_if(m_links.cbegin(), m_links.cend(), [&](const Record& r) {
        return r.placed && r.standing < Standing::Credentialed && r.host == host;
    }));
}

int Admission::notLoggedIn(const QString& address) const
{
    return notLoggedInHost(MainLine::hostKey(address));
}

int Admission::waiting(const QString& address) const
{
    return waitingHost(MainLine::hostKey(address));
}

bool Admission::mayPlace(const Record& record) const
{
    // A passed login is not held back by its neighbours' links: whatever
    // another program of its computer opens, the station is let in.
    if (record.standing >= Standing::Credentialed)
        return true;
    return m_loginLinksPerAddress <= 0 || notLoggedInHost(record.host) < m_loginLinksPerAddress;
}

bool Admission::anyGivesWay() const
{
    return std::any_of(m_links.cbegin(), m_links.cend(),
                       [](const Record& r) { return r.placed && r.standing < Standing::Credentialed; });
}

Admission::Record* Admission::giveWay()
{
    Record* chosen = nullptr;
    for (Record& record : m_links) {
        if (!record.placed || record.standing >= Standing::Credentialed)
            continue;
        // The links are in the order they came: the first of the lowest
        // standing has held its slot longest.
        if (!chosen || record.standing < chosen->standing)
            chosen = &record;
    }
    return chosen;
}

Admission::Moves Admission::settle()
{
    Moves moves;
    for (;;) {
        // The best standing first, and within one standing the first come.
        Record* next = nullptr;
        bool full = isFull();
        for (Record& record : m_links) {
            if (record.placed || (next && record.standing <= next->standing))
                continue;
            if (full && record.standing < Standing::Credentialed)
                continue;
            if (!full && !mayPlace(record))
                continue;
            next = &record;
        }
        if (!next)
            return moves;
        if (full) {
            const Record* former = giveWay();
            if (!former)
                return moves;
            const Link gone = former->link;
            const Link link = next->link;
            moves.evict << gone;
            m_links.removeIf([gone](const Record& r) { return r.link == gone; });
            // The list moved: find the link again.
            next = find(link);
        }
        next->placed = true;
        moves.place << next->link;
    }
}

Admission::Moves Admission::arrive(Link link, const QString& address, qint64 now)
{
    m_links.append(Record{link, MainLine::hostKey(address), now, Standing::Silent, false});
    Moves moves = settle();
    // Nothing would ever give way: the link is let go at once.
    if (!isPlaced(link) && isFull() && !anyGivesWay()) {
        m_links.removeIf([link](const Record& r) { return r.link == link; });
        moves.refuse << Refusal{link, Reason::AllSlotsInUse};
    }
    return moves;
}

bool Admission::mustKnock(Link link) const
{
    const Record* record = find(link);
    return record && !record->placed && (isFull() || waitingHost(record->host) > WaitingLinksPerAddress);
}

int Admission::waitingHost(const QString& host) const
{
    return int(std::count_if(m_links.cbegin(), m_links.cend(),
                             [&](const Record& r) { return !r.placed && r.host == host; }));
}

Admission::Moves Admission::raise(Link link, Standing standing)
{
    Record* record = find(link);
    if (!record || standing <= record->standing)
        return {};
    record->standing = standing;
    const QString host = record->host;
    Moves moves = settle();
    // A link that came past its address's waiting links and has spoken
    // takes the place of the longest waiting one that has said no more, so
    // that links which say nothing, or only who they are, cannot keep a
    // station out; with none, it goes itself.
    record = find(link);
    if (!record || record->placed || waitingHost(host) <= WaitingLinksPerAddress)
        return moves;
    const auto it = std::find_if(m_links.cbegin(), m_links.cend(), [&](const Record& r) {
        return !r.placed && r.host == host && r.link != link && r.standing <= standing;
    });
    const Link gone = it == m_links.cend() ? link : it->link;
    m_links.removeIf([gone](const Record& r) { return r.link == gone; });
    moves.refuse << Refusal{gone, Reason::LoginLinks};
    return moves;
}

Admission::Moves Admission::leave(Link link)
{
    const bool wasPlaced = isPlaced(link);
    m_links.removeIf([link](const Record& r) { return r.link == link; });
    return wasPlaced ? settle() : Moves();
}

Admission::Moves Admission::expire(qint64 now, qint64 limitMs)
{
    // Links ahead of them have had their time first: what the slots allow
    // now is handed out before anyone is let go.
    Moves moves = settle();
    const bool full = isFull();
    for (qsizetype i = 0; i < m_links.size();) {
        const Record& record = m_links.at(i);
        if (record.placed || now - record.since <= limitMs) {
            ++i;
            continue;
        }
        moves.refuse << Refusal{record.link, full ? Reason::AllSlotsInUse : Reason::LoginLinks};
        m_links.removeAt(i);
    }
    return moves;
}

Admission::Moves Admission::knockOver(Link link)
{
    const Record* record = find(link);
    if (!record || record->standing != Standing::Silent || !mustKnock(link))
        return {};
    const Reason reason = isFull() ? Reason::AllSlotsInUse : Reason::LoginLinks;
    m_links.removeIf([link](const Record& r) { return r.link == link; });
    Moves moves;
    moves.refuse << Refusal{link, reason};
    return moves;
}
