#pragma once

// Library-internal: a station's books of its MTR terminals, as far as its
// server's journal bears them out.

#include "EmitReadingTypes.h"
#include "MtrCatchUp_p.h"

#include <common/TimeValue.h>

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

class clsEmitMtrStatus;

// What a station knew of the terminals it met, kept in a file from one run of
// the program to the next (MtrBooksFile), and the reads it handed to its host
// that the host does not hold yet: an unheld read stays owed in the books
// until the host's server holds it, so a station cut meanwhile asks for it
// again, and one asked again that the server holds by then is not handed
// again. A stamp naming the event, which a folder copied from another carries
// and a lost file changes, does not tell alone whose books they are: each
// terminal's books name the read its server held last, and they apply to a
// server only while that server's journal holds it. Books of another event,
// books whose read the journal lacks and damaged lines are not taken: their
// terminal's reads from where they stood are put to the operator when the
// terminal is met, never registered or dropped in silence; so are the reads
// a terminal met only later in the event made since the station opened the
// event's books, which may be the event's first finishers.
class MtrBooks {
public:
    // Whether the host's server holds the read (its journal has it).
    using HeldByHost = std::function<bool(const clsEmitCardData&)>;
    // The reads of a terminal from a package on that the station cannot
    // place: the operator is asked about them.
    struct Unplaced {
        qint32 terminal = -1;
        quint32 from = 0;
        quint32 to = 0;
        // A terminal the station met only now in the event: its reads from
        // when the station opened the event's books (on its clock) until a
        // minute before it was met, which the catch-up leaves alone.
        bool late = false;
        TimeValue since;
        TimeValue until;
    };
    // What a connect found in the kept books.
    struct Opened {
        // The books were another event's: whatever the reader knew of the
        // terminals is that event's.
        bool anotherEvent = false;
        // The books the journal bears out, to be remembered.
        std::vector<MtrCatchUp::Book> books;
        // Lines of the file that could not be taken, the head line too.
        int damaged = 0;
    };

    // The event as the server names it; empty: the computer's day stands
    // for it.
    QString eventIdentity() const { return m_identity; }
    void setEventIdentity(const QString& event);
    // The file; empty (at first): the station's (MtrBooksFile::path).
    void setPath(const QString& path) { m_path = path; }
    QString path() const;
    // Unset: a read counts as held once handed over, and the stamp alone
    // tells the event's books.
    void setHeldByHost(HeldByHost held) { m_heldByHost = std::move(held); }
    bool hasHost() const { return bool(m_heldByHost); }

    // At a connect: takes the kept books the journal bears out, once an
    // event; those of another event are met afresh and put to the operator.
    Opened open();
    bool isOpen() const { return !m_event.isNull(); }

    // A read of the terminal's to be registered: owed until the host holds
    // it. A repeat of one handed lately is no read.
    void taken(const EmitMtrDataPtr& read);
    // Whether the read was handed before the station last ended and the
    // host holds it: it is not handed again.
    bool heldAlready(const EmitMtrDataPtr& read, const clsEmitCardData& card);
    void handed(const EmitMtrDataPtr& read, const EmitCardDataPtr& card);
    // The host holds more of the unheld reads: true when the books changed.
    bool heldChanged();
    // Reads taken that the host does not hold yet, handed over or waiting.
    int unheldCount() const { return int(m_unheld.size()); }
    // The cards handed over that the host's server does not hold: a server
    // joined again that lacks them gets them again.
    std::vector<EmitCardDataPtr> handedNotHeld() const;

    // The books of the terminals, to be written when they changed; owed:
    // whether the catch-up still owes or holds back a read.
    void keep(const std::vector<MtrCatchUp::Book>& books, const std::function<bool(qint32, quint32)>& owed);

    // A status of a terminal: at its first in this event, the reads the
    // station cannot place, when there are any.
    std::optional<Unplaced> met(const clsEmitMtrStatus& status);
    // Of the reads fetched for the operator, those not registered already.
    EmitMtrDataList unplaced(const EmitMtrDataList& fetched, const Unplaced& unplaced) const;
    // The reads of the terminal met late wait to be fetched until its newest
    // read is known: taken out when it is.
    std::optional<Unplaced> lateFetch(qint32 terminal, const EmitMtrDataPtr& newest);
    // The unplaced reads are being fetched; their fetch ended (stopped: the
    // terminal left before all came, and they are fetched at its next
    // status): what was fetched, none when nothing was.
    void fetching(const Unplaced& unplaced) { m_fetching = unplaced; }
    std::optional<Unplaced> fetched(bool stopped);

private:
    // A read handed, or to be handed, that the host does not hold yet;
    // before: handed before the station last ended.
    struct Unheld {
        qint32 terminal = -1;
        quint32 package = 0;
        EmitMtrDataPtr read;
        EmitCardDataPtr card;
        bool before = false;
    };
    static QString eventKey(const QString& identity);
    bool hostHolds(const EmitMtrDataPtr& read) const;
    std::vector<Unheld>::iterator find(qint32 terminal, quint32 package);

    QString m_identity;
    QString m_path;
    HeldByHost m_heldByHost;
    // The event the books are kept for (null: none yet), and what was last
    // written.
    QString m_event;
    QByteArray m_written;
    std::vector<Unheld> m_unheld;
    // The reads handed over lately, by terminal, package and card.
    std::deque<std::tuple<qint32, quint32, qint32>> m_recent;
    // Of each terminal, the read its server held last.
    std::map<qint32, EmitMtrDataPtr> m_held;
    // The terminals met in this event, their books taken or their first
    // status come.
    std::set<qint32> m_met;
    // Of terminals whose books were not taken, the package their reads are
    // unplaced from.
    std::map<qint32, quint32> m_unplacedFrom;
    std::optional<Unplaced> m_fetching;
    std::optional<Unplaced> m_late;
    // When the station first opened the event's books.
    QDateTime m_openedAt;
};
