#include "MtrBooks_p.h"

#include "MtrBooksFile_p.h"
#include "clsEmitCardData.h"
#include "clsEmitMtrStatus.h"

#include <data/ecard/EcardText.h>
#include <platform/clock/ProgramClock.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

EmitCardDataPtr cardOf(const clsEmitMtrData& read)
{
    auto card = std::make_shared<clsEmitCardData>();
    card->SetBinaryData(read.CardBinary(), read.TimeStampTime());
    return card;
}

// The first package of a book's terminal the station cannot place: the
// lowest it owed, else the one after the newest it knew.
quint32 unplacedFrom(const MtrCatchUp::Book& book)
{
    quint32 from = book.newest + 1;
    for (const quint32 package : book.owed)
        if (qint32(package - from) < 0)
            from = package;
    return from;
}

} // namespace

void MtrBooks::setEventIdentity(const QString& event)
{
    // Books opened before the server named its event (it answers after the
    // join) are this server's all the same: they take its name.
    if (isOpen() && m_identity.isEmpty() && !event.isEmpty() && m_event == eventKey(QString()))
        m_event = eventKey(event);
    m_identity = event;
}

QString MtrBooks::eventKey(const QString& identity)
{
    if (!identity.isEmpty())
        return QStringLiteral("event:") + identity;
    return QStringLiteral("day:") + ProgramClock::now().date().toString(Qt::ISODate);
}

QString MtrBooks::path() const
{
    return m_path.isEmpty() ? MtrBooksFile::path() : m_path;
}

bool MtrBooks::hostHolds(const EmitMtrDataPtr& read) const
{
    return read && m_heldByHost && m_heldByHost(*cardOf(*read));
}

MtrBooks::Opened MtrBooks::open()
{
    const QString event = eventKey(m_identity);
    Opened opened;
    if (m_event == event)
        return opened;
    opened.anotherEvent = !m_event.isNull();
    m_event = event;
    m_written.clear();
    m_unheld.clear();
    m_held.clear();
    m_met.clear();
    m_unplacedFrom.clear();
    m_fetching.reset();
    m_late.reset();
    m_openedAt = ProgramClock::now();

    std::set<qint32> read;
    const auto take = [&](MtrCatchUp::Book& book, bool bornOut) {
        read.insert(book.terminal);
        if (bornOut) {
            m_met.insert(book.terminal);
            opened.books.push_back(std::move(book));
        } else {
            m_unplacedFrom[book.terminal] = unplacedFrom(book);
        }
    };
    const QString file = path();
    if (!QFileInfo::exists(file)) {
        // A station of an earlier revision kept a file a port, for the day:
        // read until the station's own file is written. Its books name no
        // event: with a server they hold only where its journal holds the
        // last read they knew.
        const QDir folder = QFileInfo(file).dir();
        for (const QString& name : folder.entryList({QStringLiteral("MtrTerminalsCOM*.txt")}, QDir::Files, QDir::Name))
            for (MtrCatchUp::Book& book : MtrBooksFile::readPortFile(folder.filePath(name), ProgramClock::now().date()))
                if (!read.count(book.terminal))
                    take(book, !m_heldByHost || hostHolds(book.lastRead));
        return opened;
    }
    MtrBooksFile::Kept kept = MtrBooksFile::read(file);
    opened.damaged = kept.damaged();
    if (kept.event == event && kept.opened.isValid())
        m_openedAt = kept.opened;
    for (MtrCatchUp::Book& book : kept.books) {
        const qint32 terminal = book.terminal;
        const auto held = kept.held.find(terminal);
        // The read the server held last decides whose books they are; books
        // of a terminal none of whose reads the server held yet are the
        // event's the stamp names, unless the journal holds their last read.
        const bool bornOut = held != kept.held.end()
            ? (!m_heldByHost || hostHolds(held->second))
            : (kept.event == event || hostHolds(book.lastRead));
        if (bornOut) {
            if (held != kept.held.end())
                m_held[terminal] = held->second;
            for (const quint32 package : kept.unheld[terminal])
                m_unheld.push_back({terminal, package, nullptr, nullptr, true});
        }
        take(book, bornOut);
    }
    return opened;
}

std::vector<MtrBooks::Unheld>::iterator MtrBooks::find(qint32 terminal, quint32 package)
{
    return std::find_if(m_unheld.begin(), m_unheld.end(),
                        [&](const Unheld& u) { return u.terminal == terminal && u.package == package; });
}

void MtrBooks::taken(const EmitMtrDataPtr& read)
{
    const qint32 terminal = read->MtrId();
    const quint32 package = read->PackageNumber();
    if (std::find(m_recent.begin(), m_recent.end(), std::make_tuple(terminal, package, read->CardId())) != m_recent.end())
        return;
    if (find(terminal, package) == m_unheld.end())
        m_unheld.push_back({terminal, package, read, nullptr, false});
}

bool MtrBooks::heldAlready(const EmitMtrDataPtr& read, const clsEmitCardData& card)
{
    // Handed over before the station last ended, and perhaps written down
    // by the host's server before the end, whichever way the catch-up comes
    // to it again: then it is not handed over again. (A runner's card read
    // again is handed over: the host shows it as read already.)
    const auto unheld = find(read->MtrId(), read->PackageNumber());
    if (unheld == m_unheld.end() || !unheld->before)
        return false;
    unheld->before = false;
    if (!m_heldByHost || !m_heldByHost(card))
        return false;
    m_held[read->MtrId()] = read;
    m_unheld.erase(unheld);
    return true;
}

void MtrBooks::handed(const EmitMtrDataPtr& read, const EmitCardDataPtr& card)
{
    const qint32 terminal = read->MtrId();
    const quint32 package = read->PackageNumber();
    const auto unheld = find(terminal, package);
    if (unheld != m_unheld.end()) {
        if (m_heldByHost) {
            unheld->read = read;
            unheld->card = card;
        } else {
            m_held[terminal] = read;
            m_unheld.erase(unheld);
        }
    }
    // Far more than a day's runners at one finish.
    m_recent.emplace_back(terminal, package, read->CardId());
    if (m_recent.size() > 4096)
        m_recent.pop_front();
}

bool MtrBooks::heldChanged()
{
    if (!m_heldByHost)
        return false;
    bool changed = false;
    for (auto u = m_unheld.begin(); u != m_unheld.end();) {
        if (u->card && m_heldByHost(*u->card)) {
            m_held[u->terminal] = u->read;
            u = m_unheld.erase(u);
            changed = true;
        } else {
            ++u;
        }
    }
    return changed;
}

std::vector<EmitCardDataPtr> MtrBooks::handedNotHeld() const
{
    std::vector<EmitCardDataPtr> cards;
    for (const Unheld& u : m_unheld)
        if (u.card && !(m_heldByHost && m_heldByHost(*u.card)))
            cards.push_back(u.card);
    return cards;
}

void MtrBooks::keep(const std::vector<MtrCatchUp::Book>& books, const std::function<bool(qint32, quint32)>& owed)
{
    if (!isOpen())
        return;
    // A read handed before the station last ended is owed while the
    // catch-up owes it or holds it behind owed reads: once neither, it came
    // or cannot be had (and was told). Should it come all the same, it is
    // still known as handed before.
    MtrBooksFile::Unheld unheld;
    for (const Unheld& u : m_unheld) {
        if (u.before && !owed(u.terminal, u.package))
            continue;
        std::vector<quint32>& packages = unheld[u.terminal];
        if (std::find(packages.begin(), packages.end(), u.package) == packages.end())
            packages.push_back(u.package);
    }
    const QByteArray text = MtrBooksFile::text(books, m_event, unheld, m_held, m_openedAt);
    if (text == m_written)
        return;
    // A station that cannot keep its books still reads; started again, it
    // meets its terminal afresh.
    if (const Status written = MtrBooksFile::write(path(), text); !written) {
        qWarning("MTR terminal books not kept: %s", qPrintable(written.error()));
        return;
    }
    m_written = text;
}

std::optional<MtrBooks::Unplaced> MtrBooks::met(const clsEmitMtrStatus& status)
{
    const qint32 terminal = status.MtrId();
    if (!isOpen() || !m_met.insert(terminal).second)
        return std::nullopt;
    const auto from = m_unplacedFrom.find(terminal);
    if (from == m_unplacedFrom.end()) {
        if (status.RecentPackageNumber() == 0 && status.OldestPackageNumber() == 0)
            return std::nullopt;
        // Met only now: whatever it read since the station opened the
        // event's books may be this event's. The catch-up registers the
        // reads of its last minute that came as they were read.
        const TimeValue clockDifference = status.CurrentTime() - EcardText::fromDateTime(ProgramClock::now());
        Unplaced late{terminal, 0, status.RecentPackageNumber(), true, {}, {}};
        late.since = EcardText::fromDateTime(m_openedAt) + clockDifference;
        late.until = status.CurrentTime() - TimeValue::fromSeconds(60);
        if (!(late.since < late.until))
            return std::nullopt;
        m_late = late;
        return late;
    }
    Unplaced unplaced{terminal, from->second, status.RecentPackageNumber(), false, {}, {}};
    m_unplacedFrom.erase(from);
    // Only what the memory holds can be fetched.
    const quint32 oldest = status.OldestPackageNumber();
    if (qint32(unplaced.from - oldest) < 0)
        unplaced.from = oldest;
    if (status.RecentPackageNumber() == 0 || qint32(unplaced.to - unplaced.from) < 0)
        return std::nullopt;
    return unplaced;
}

std::optional<MtrBooks::Unplaced> MtrBooks::lateFetch(qint32 terminal, const EmitMtrDataPtr& newest)
{
    if (!m_late || m_late->terminal != terminal || !newest || m_fetching)
        return std::nullopt;
    const Unplaced late = *m_late;
    m_late.reset();
    // Its newest read is older than the event's books: nothing to fetch.
    if (newest->TimeStampTime() < late.since)
        return std::nullopt;
    return late;
}

std::optional<MtrBooks::Unplaced> MtrBooks::fetched(bool stopped)
{
    const std::optional<Unplaced> fetching = std::exchange(m_fetching, std::nullopt);
    if (!fetching || !stopped)
        return fetching;
    m_met.erase(fetching->terminal);
    if (!fetching->late)
        m_unplacedFrom[fetching->terminal] = fetching->from;
    return std::nullopt;
}

EmitMtrDataList MtrBooks::unplaced(const EmitMtrDataList& fetched, const Unplaced& unplaced) const
{
    EmitMtrDataList reads;
    for (const EmitMtrDataPtr& read : fetched) {
        if (unplaced.late && (read->TimeStampTime() < unplaced.since || !(read->TimeStampTime() < unplaced.until)))
            continue;
        const auto key = std::make_tuple(read->MtrId(), read->PackageNumber(), read->CardId());
        if (std::find(m_recent.begin(), m_recent.end(), key) != m_recent.end() || hostHolds(read)
            || std::any_of(m_unheld.begin(), m_unheld.end(), [&](const Unheld& u) {
                   return u.terminal == read->MtrId() && u.package == read->PackageNumber();
               }))
            continue;
        reads.push_back(read);
    }
    return reads;
}
