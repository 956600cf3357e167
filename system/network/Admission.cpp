#include "Admission.h"

#include "LineSocket.h"

#include <QHash>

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

int Admission::notLoggedIn() const
{
    return int(std::count_if(m_links.cbegin(), m_links.cend(),
                             [](const Record& r) { return r.standing < Standing::LoggedIn; }));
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

bool Admission::givesWay(const Record& record)
{
    // A link in a slot without the event's password gives it up to one that
    // has it, a login that waits its address's turn too: the table is no
    // lock a crowd of guesses may hold against the stations.
    return record.placed && record.standing < Standing::Credentialed;
}

bool Admission::anyGivesWay() const
{
    return std::any_of(m_links.cbegin(), m_links.cend(), givesWay);
}

Admission::Record* Admission::giveWay()
{
    // A link that has sent no login, or one judged wrong, goes first: the
    // lowest standing, and the first of it, which has held its slot
    // longest.
    Record* chosen = nullptr;
    for (Record& record : m_links) {
        if (!record.placed || record.standing >= Standing::Hurried)
            continue;
        if (!chosen || record.standing < chosen->standing)
            chosen = &record;
    }
    if (chosen)
        return chosen;
    // Only logins that wait for their address's turn hold the slots: the
    // address that holds the most of them gives one up, which it would
    // have answered last, so that a neighbourhood of guesses pays for the
    // station and the addresses that wait little wait no more. Among equal
    // holdings, the address with more logins waiting behind them.
    QHash<QString, int> held;
    QHash<QString, int> waitingAll;
    for (const Record& record : std::as_const(m_links)) {
        if (!waitsForTurn(record.standing))
            continue;
        ++waitingAll[record.host];
        if (record.placed)
            ++held[record.host];
    }
    const auto more = [&](const QString& a, const QString& b) {
        return held.value(a) != held.value(b) ? held.value(a) > held.value(b)
                                              : waitingAll.value(a) > waitingAll.value(b);
    };
    QString host;
    for (const Record& record : std::as_const(m_links)) {
        if (!record.placed || !waitsForTurn(record.standing))
            continue;
        if (host.isEmpty() || more(record.host, host))
            host = record.host;
    }
    for (Record& record : m_links) {
        if (!record.placed || !waitsForTurn(record.standing) || record.host != host)
            continue;
        // A hurried login before one sent as a station's is; among equals
        // the one that came last.
        if (!chosen || record.standing <= chosen->standing)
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
    m_links.append(Record{link, MainLine::hostKey(address), now, now, now, Standing::Silent, false});
    Moves moves;
    // Past the budget a link that has had its chance gives way, or the
    // newcomer goes before it takes a slot.
    if (m_linkBudget > 0 && notLoggedIn() > m_linkBudget) {
        moves.add(makeRoom(link, QString(), Reason::LinkBudget, now));
        if (!find(link))
            return moves;
    }
    moves.add(settle());
    // Every slot holds a station past its password: nothing would give
    // way, and the link is let go at once.
    if (!isPlaced(link) && isFull() && !anyGivesWay()) {
        m_links.removeIf([link](const Record& r) { return r.link == link; });
        moves.refuse << Refusal{link, Reason::AllSlotsInUse};
        return moves;
    }
    const Record* record = find(link);
    if (record && !record->placed && waitingHost(record->host) > waitingLinksPerAddress())
        moves.add(makeRoom(link, record->host, Reason::LoginLinks, now));
    return moves;
}

int Admission::waitingLinksPerAddress() const
{
    return std::max(WaitingLinksPerAddress, m_linkBudget / 4);
}

Admission::Moves Admission::makeRoom(Link newcomer, const QString& host, Reason reason, qint64 now)
{
    const Record* arriving = find(newcomer);
    QString from = host;
    bool anyLink = false; // the victim need not have had its chance
    if (from.isEmpty() && arriving) {
        // Past the budget the address that holds the most links gives way,
        // unless it is the newcomer's own: an address of hundreds of links
        // is no station waiting on a slow link.
        QHash<QString, int> waitingOf;
        for (const Record& record : std::as_const(m_links))
            if (!record.placed && record.standing < Standing::Credentialed)
                ++waitingOf[record.host];
        QString largest = arriving->host;
        for (auto it = waitingOf.cbegin(); it != waitingOf.cend(); ++it)
            if (it.value() > waitingOf.value(largest))
                largest = it.key();
        from = largest;
        anyLink = largest != arriving->host;
    }
    const Record* chosen = nullptr;
    const Record* newest = nullptr;
    for (const Record& record : std::as_const(m_links)) {
        // A login that waits as a station's does waits on this end: it is
        // kept, and the newcomer, which has said nothing yet, goes instead.
        if (record.placed || record.link == newcomer || record.standing >= Standing::Waiting || record.host != from)
            continue;
        newest = &record;
        if (now - record.steppedAt < SpeakChanceMs)
            continue;
        // The lowest standing first; among equals the longest waiting,
        // which came first.
        if (!chosen || record.standing < chosen->standing)
            chosen = &record;
    }
    if (!chosen && anyLink)
        chosen = newest;
    const Link gone = chosen ? chosen->link : newcomer;
    m_links.removeIf([gone](const Record& r) { return r.link == gone; });
    Moves moves;
    moves.refuse << Refusal{gone, reason};
    return moves;
}

int Admission::waitingHost(const QString& host) const
{
    return int(std::count_if(m_links.cbegin(), m_links.cend(),
                             [&](const Record& r) { return !r.placed && r.host == host; }));
}

Admission::Moves Admission::raise(Link link, Standing standing, qint64 now)
{
    Record* record = find(link);
    if (!record || standing <= record->standing)
        return {};
    record->standing = standing;
    record->steppedAt = now;
    return settle();
}

Admission::Moves Admission::leave(Link link)
{
    const bool wasPlaced = isPlaced(link);
    m_links.removeIf([link](const Record& r) { return r.link == link; });
    return wasPlaced ? settle() : Moves();
}

void Admission::judged(Link link, qint64 now)
{
    const Record* record = find(link);
    if (!record)
        return;
    const QString host = record->host;
    for (Record& other : m_links)
        if (other.host == host)
            other.turnAt = std::max(other.turnAt, now);
}

Admission::Moves Admission::expire(qint64 now, qint64 limitMs)
{
    // Links ahead of them have had their time first: what the slots allow
    // now is handed out before anyone is let go.
    Moves moves = settle();
    const bool full = isFull();
    const qint64 loginLimit = std::max(limitMs, LoginWaitLimitMs);
    for (qsizetype i = 0; i < m_links.size();) {
        const Record& record = m_links.at(i);
        bool keep = false;
        if (waitsForTurn(record.standing)) {
            // A link that sent its login waits on this end, not on itself,
            // however many logins of its address wait ahead of it or come
            // behind it: no turn is gained by letting an honest one go. It
            // goes only when this end has stopped answering its address.
            keep = now - std::max(record.since, record.turnAt) <= loginLimit;
        } else {
            // One with a slot waits only for that.
            keep = record.placed || now - record.since <= limitMs;
        }
        if (keep) {
            ++i;
            continue;
        }
        if (record.placed) {
            // Dropped from its slot by the owner; it leaves the list then.
            moves.evict << record.link;
            ++i;
            continue;
        }
        moves.refuse << Refusal{record.link, full ? Reason::AllSlotsInUse : Reason::LoginLinks};
        m_links.removeAt(i);
    }
    return moves;
}
