#pragma once

#include "MainLineMessage.h"

#include <QList>
#include <QString>

// Who of a listener's links holds one of its station slots and who waits,
// decided apart from the sockets so that the rules can be read and tested as
// they stand. What a link sent decides its turn, never only when it came: a
// link whose right password has arrived is let in at once, ahead of every
// link that has sent less, and takes the slot of a link that has not logged
// in when none is free; a link that said who it is goes ahead of one whose
// login was judged wrong, and that one ahead of a link that sent nothing. A
// station that has logged in keeps its slot whatever other links do. A link
// is never let go for what it has had no chance to send yet: one that waits
// gives its place to another only once it has had SpeakChanceMs since its
// last step (a station asks for the event's size, and sends its login only
// when the answer has come back over a link that may be slow).
class Admission {
public:
    // One link, named by the listener; never reused while the listener lives.
    using Link = quint64;

    // How far a link has come toward its login, from what it sent.
    enum class Standing {
        Silent,       // nothing whole yet
        Guessing,     // sent a login that was judged wrong, or more than one
        Talking,      // said who it is, or asked for the event's size
        // Sent its login while its address was slowed down, before its
        // question for the event's size had its answer, as no station does
        // (a station sends it only once the answer came): it waits for the
        // address's turn behind every login of the address that waits as a
        // station's does.
        Hurried,
        // Sent its login while its address was slowed down: it waits for
        // the address's turn, whatever its password, ahead of links that
        // have not sent theirs yet, so that a later link never puts it off.
        // At a full table it gives its slot only to a right password of an
        // address that waits for nothing, and only when no link that sent
        // less holds one.
        Waiting,
        Credentialed, // sent a login with the event's password
        LoggedIn,     // its owner accepted the password
    };

    enum class Reason {
        // Its address had as many links logging in as it may, and more
        // waiting, or the link waited longer than a link may take to log in.
        LoginLinks,
        // Every slot is held and none gave way.
        AllSlotsInUse,
        // The links of all addresses that have not logged in were as many
        // as the listener may hold.
        LinkBudget,
    };

    struct Refusal {
        Link link = 0;
        Reason reason = Reason::LoginLinks;
    };

    // What the listener is to do, in this order: empty the slots of evict,
    // let go of refuse, and give place slots.
    struct Moves {
        QList<Link> evict;
        QList<Refusal> refuse;
        QList<Link> place;

        bool isEmpty() const { return evict.isEmpty() && refuse.isEmpty() && place.isEmpty(); }
        void add(const Moves& more);
    };

    static constexpr int DefaultSlots = MainLine::MaxClientSlots;
    // Links of one address that may wait for a slot: more than could ever
    // join. One more may come, and stays if it speaks at once, in the place
    // of the longest waiting one that has said no more.
    static constexpr int WaitingLinksPerAddress = MainLine::MaxClientSlots;
    // The links of one address that may wait: WaitingLinksPerAddress, or a
    // quarter of the budget when that is more, so that links of a station's
    // own computer that greet and go rarely crowd it out.
    int waitingLinksPerAddress() const;
    // What a waiting link has, from its last step on, to take its next one
    // before another link may take its place: a round trip over the
    // slowest, lossiest link a station is on, and some.
    static constexpr qint64 SpeakChanceMs = 10 * 1000;
    // How long a login that waits for its address's turn stays once
    // nothing of its address was judged: it waits on this end, and while
    // the turns move it stays however long the logins ahead of it take
    // (neighbours that guess wrong put the turn off, and the station is
    // told so); a login is let go only when this end stopped answering
    // its address, so that nothing waits for ever.
    static constexpr qint64 LoginWaitLimitMs = 100 * 1000;

    explicit Admission(int slotCount = DefaultSlots);

    // Links from one address (an IPv6 one by its /64) that may hold a slot
    // at once without a login that passed; 0: no cap. Further links of the
    // address wait until one of these has logged in or gone.
    void setLoginLinksPerAddress(int links) { m_loginLinksPerAddress = links; }
    // Links that have not logged in, of all addresses together, that may be
    // held at once (placed or waiting); 0: no cap. Kept below what the
    // process may open, so that a crowd of links never takes the last
    // descriptors from a station that logs in, nor the listener's.
    void setLinkBudget(int links) { m_linkBudget = links; }
    int linkBudget() const { return m_linkBudget; }

    // A link came; `now` is when, on the listener's steady clock.
    Moves arrive(Link link, const QString& address, qint64 now);
    // What the link sent at `now` takes it to standing; a standing never
    // goes back.
    Moves raise(Link link, Standing standing, qint64 now);
    // The link is gone, from its slot or from the queue.
    Moves leave(Link link);
    // A login of the link's address was judged at `now` (answered, right
    // or wrong): the address's turns move, and the logins behind it wait
    // on them.
    void judged(Link link, qint64 now);
    // Lets go of links that have waited longer than limitMs; those with a
    // slot are to be evicted. A login that waits for its address's turn
    // stays while the turns move, and goes only once nothing of its
    // address was judged for LoginWaitLimitMs.
    Moves expire(qint64 now, qint64 limitMs);
    void clear() { m_links.clear(); }

    bool isPlaced(Link link) const;
    bool isWaiting(Link link) const;
    Standing standing(Link link) const;
    // Slots held.
    int placed() const;
    // Links of every address that have not logged in, placed or waiting.
    int notLoggedIn() const;
    // Links of the address that wait for a slot.
    int waiting(const QString& address) const;
    // True when every slot is held.
    bool isFull() const { return placed() >= m_slots; }

private:
    struct Record {
        Link link = 0;
        QString host;
        qint64 since = 0;
        qint64 steppedAt = 0; // when it came, or last raised its standing
        qint64 turnAt = 0;    // when a login of its address was last judged
        Standing standing = Standing::Silent;
        bool placed = false;
    };

    // Whether the link's login came and waits for its address's turn.
    static bool waitsForTurn(Standing standing)
    {
        return standing == Standing::Hurried || standing == Standing::Waiting;
    }
    const Record* find(Link link) const;
    Record* find(Link link);
    // Hands out what the slots allow now.
    Moves settle();
    // The slot a credentialed link takes when none is free: the lowest
    // standing below a login, the longest held among them; else a login
    // that waits its turn, of the address that holds the most of them.
    static bool givesWay(const Record& record);
    Record* giveWay();
    bool mayPlace(const Record& record) const;
    int notLoggedInHost(const QString& host) const;
    int waitingHost(const QString& host) const;
    bool anyGivesWay() const;
    // Lets a waiting link go so that `newcomer` may stay, among the links of
    // host: the lowest standing that has had its chance to speak, the
    // longest waiting first, never a login that waits as a station's does;
    // the newcomer itself when none has. With no host given, from the
    // address that holds the most waiting links.
    Moves makeRoom(Link newcomer, const QString& host, Reason reason, qint64 now);

    int m_slots;
    int m_loginLinksPerAddress = 0;
    int m_linkBudget = 0;
    QList<Record> m_links; // in the order they came
};
