#include <system/network/Admission.h>

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

using Standing = Admission::Standing;
using Reason = Admission::Reason;

// The links of one table as the listener sees them: where each one is after
// the moves it was told to make.
struct Listener {
    Admission admission;
    std::map<Admission::Link, QString> addresses;
    std::set<Admission::Link> inSlots;
    std::set<Admission::Link> evicted;
    QList<Admission::Refusal> refused;
    Admission::Link next = 0;
    qint64 now = 0; // the listener's clock

    explicit Listener(int slotCount = 50, int perAddress = 10)
        : admission(slotCount)
    {
        admission.setLoginLinksPerAddress(perAddress);
    }

    void carryOut(const Admission::Moves& moves)
    {
        for (const Admission::Link link : moves.evict) {
            EXPECT_EQ(inSlots.erase(link), 1u) << "only a link in a slot gives way";
            evicted.insert(link);
        }
        refused += moves.refuse;
        for (const Admission::Refusal& refusal : moves.refuse)
            EXPECT_EQ(inSlots.count(refusal.link), 0u) << "a link in a slot is never refused";
        for (const Admission::Link link : moves.place)
            EXPECT_TRUE(inSlots.insert(link).second);
    }

    Admission::Link arrive(const QString& address)
    {
        const Admission::Link link = ++next;
        addresses[link] = address;
        carryOut(admission.arrive(link, address, now));
        return link;
    }
    void raise(Admission::Link link, Standing standing) { carryOut(admission.raise(link, standing, now)); }
    void leave(Admission::Link link)
    {
        inSlots.erase(link);
        carryOut(admission.leave(link));
    }
    bool placed(Admission::Link link) const { return inSlots.count(link) > 0; }
    bool wasRefused(Admission::Link link, Reason reason) const
    {
        return std::any_of(refused.cbegin(), refused.cend(),
                           [&](const Admission::Refusal& r) { return r.link == link && r.reason == reason; });
    }
};

TEST(Admission, TheFirstLinksTakeTheSlotsUpToTheirAddressesShare)
{
    Listener table;
    QList<Admission::Link> links;
    for (int i = 0; i < 12; ++i)
        links << table.arrive(QStringLiteral("10.0.0.1"));
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(table.placed(links[i])) << i;
    EXPECT_TRUE(table.admission.isWaiting(links[10]));
    const Admission::Link other = table.arrive(QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(table.placed(other));
    // One of the address's links logs in: the first that waited goes in.
    table.raise(links[0], Standing::LoggedIn);
    EXPECT_TRUE(table.placed(links[10]));
    EXPECT_FALSE(table.placed(links[11]));
}

// Who goes in when a slot is freed, or when a waiting link speaks.
TEST(Admission, WhatALinkSentDecidesItsTurn)
{
    struct Row {
        const char* name;
        QList<Standing> waiting; // of links that came in this order behind a full share
        int first;               // the one let in when the share has room again
    } const rows[] = {
        {"first come among equals", {Standing::Silent, Standing::Silent}, 0},
        {"a login ahead of silence", {Standing::Silent, Standing::Guessing}, 1},
        {"a greeting ahead of silence", {Standing::Silent, Standing::Talking}, 1},
        // A station greets and sends its login only once the answer came:
        // a login judged wrong has nothing more to come, the greeting has.
        {"a greeting ahead of a wrong login", {Standing::Guessing, Standing::Talking, Standing::Silent}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Listener table;
        QList<Admission::Link> share;
        for (int i = 0; i < 10; ++i)
            share << table.arrive(QStringLiteral("10.0.0.1"));
        QList<Admission::Link> behind;
        for (const Standing standing : row.waiting) {
            behind << table.arrive(QStringLiteral("10.0.0.1"));
            table.raise(behind.back(), standing);
        }
        for (const Admission::Link link : behind)
            EXPECT_FALSE(table.placed(link));
        table.leave(share.front());
        for (int i = 0; i < behind.size(); ++i)
            EXPECT_EQ(table.placed(behind[i]), i == row.first) << i;
    }
}

TEST(Admission, ARightPasswordGoesPastItsAddressesShareAndTakesTheSlotOfALinkThatSaidLeast)
{
    // Five addresses hold every slot, half of them with a greeting.
    Listener table;
    QList<Admission::Link> held;
    for (int host = 1; host <= 5; ++host) {
        for (int i = 0; i < 10; ++i) {
            held << table.arrive(QStringLiteral("10.0.0.%1").arg(host));
            if (i % 2 == 1)
                table.raise(held.back(), Standing::Talking);
        }
    }
    ASSERT_TRUE(table.admission.isFull());
    const Admission::Link guess = table.arrive(QStringLiteral("10.0.0.6"));
    table.raise(guess, Standing::Guessing);
    EXPECT_FALSE(table.placed(guess)) << "a wrong password takes no slot from anyone";
    EXPECT_TRUE(table.evicted.empty());

    const Admission::Link station = table.arrive(QStringLiteral("10.0.0.6"));
    table.raise(station, Standing::Credentialed);
    EXPECT_TRUE(table.placed(station));
    EXPECT_EQ(table.evicted, std::set<Admission::Link>{held.front()}) << "the silent link that held its slot longest";

    // On the station's own address, with its share full: it goes past it.
    Listener own;
    for (int i = 0; i < 10; ++i)
        own.arrive(QStringLiteral("10.0.0.1"));
    const Admission::Link neighbour = own.arrive(QStringLiteral("10.0.0.1"));
    own.raise(neighbour, Standing::Credentialed);
    EXPECT_TRUE(own.placed(neighbour));
    EXPECT_TRUE(own.evicted.empty()) << "a free slot is taken before anyone gives way";
}

// Every slot but one is held by a station that logged in, the last by a
// login that waits for its address's turn: a right password of another
// address that comes then waits for a slot, or is let go, and the waiting
// login keeps its slot until its turn.
TEST(Admission, ALoginThatWaitsItsTurnKeepsItsSlotAtAFullTable)
{
    Listener table(2);
    const Admission::Link station = table.arrive(QStringLiteral("10.0.0.1"));
    table.raise(station, Standing::Credentialed);
    table.raise(station, Standing::LoggedIn);
    const Admission::Link waiting = table.arrive(QStringLiteral("10.0.0.2"));
    table.raise(waiting, Standing::Talking);
    table.raise(waiting, Standing::Waiting);
    ASSERT_TRUE(table.placed(waiting));
    const Admission::Link later = table.arrive(QStringLiteral("10.0.0.3"));
    table.raise(later, Standing::Credentialed);
    EXPECT_TRUE(table.placed(waiting));
    EXPECT_TRUE(table.evicted.empty());
    EXPECT_FALSE(table.placed(later));
}

TEST(Admission, AtAFullTableALinkWaitsForWhatItSendsHoweverLateItsBytesCome)
{
    Listener table(4, 0);
    QList<Admission::Link> held;
    for (int i = 0; i < 4; ++i) {
        held << table.arrive(QStringLiteral("10.0.0.%1").arg(i + 1));
        table.raise(held.back(), Standing::LoggedIn);
    }
    // Nothing would give way: refused at once.
    const Admission::Link late = table.arrive(QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(table.wasRefused(late, Reason::AllSlotsInUse));
    table.leave(held[3]);
    const Admission::Link silent = table.arrive(QStringLiteral("10.0.0.8"));
    EXPECT_TRUE(table.placed(silent));

    // A station over a slow link: its first bytes come long after its
    // link, and it is judged by them.
    const Admission::Link slow = table.arrive(QStringLiteral("10.0.0.9"));
    table.now += 5 * 1000;
    EXPECT_TRUE(table.admission.isWaiting(slow));
    table.raise(slow, Standing::Talking);
    table.now += 5 * 1000;
    table.raise(slow, Standing::Credentialed);
    EXPECT_TRUE(table.placed(slow));
    EXPECT_EQ(table.evicted, std::set<Admission::Link>{silent});
}

// Past its address's waiting links, or past the links all addresses may
// hold, a link stays only in the place of one that has had its chance to
// speak: the lowest standing first, the longest waiting among equals, from
// the address that holds the most; the newcomer goes when none has.
TEST(Admission, ALinkGivesItsPlaceOnlyOnceItHadItsChanceToSpeak)
{
    const QString address = QStringLiteral("10.0.0.1");
    struct Row {
        const char* name;
        QList<Standing> waiting; // of the links that wait, in the order they came
        QList<qint64> steppedAgo; // how long ago each took its last step
        int gone;                 // which one goes for a newcomer; -1: the newcomer
    } const rows[] = {
        {"all fresh: the newcomer", {Standing::Talking, Standing::Silent}, {0, 0}, -1},
        {"a silent link that had its chance",
         {Standing::Talking, Standing::Silent},
         {Admission::SpeakChanceMs, Admission::SpeakChanceMs},
         1},
        {"silence before a wrong login",
         {Standing::Guessing, Standing::Silent},
         {Admission::SpeakChanceMs, Admission::SpeakChanceMs},
         1},
        {"a wrong login before a greeting",
         {Standing::Talking, Standing::Guessing},
         {Admission::SpeakChanceMs, Admission::SpeakChanceMs},
         1},
        {"a greeting answered just now stays",
         {Standing::Talking, Standing::Talking},
         {Admission::SpeakChanceMs - 1, Admission::SpeakChanceMs},
         1},
        {"the longest waiting among equals",
         {Standing::Talking, Standing::Talking},
         {Admission::SpeakChanceMs + 5, Admission::SpeakChanceMs},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Listener queue(50, 1);
        queue.arrive(address); // holds the address's one slot
        // Fill the address's waiting links with greetings answered just
        // now, the row's links last.
        const int filler = Admission::WaitingLinksPerAddress - int(row.waiting.size());
        queue.now = 100 * 1000;
        for (int i = 0; i < filler; ++i)
            queue.raise(queue.arrive(address), Standing::Talking);
        QList<Admission::Link> links;
        for (qsizetype i = 0; i < row.waiting.size(); ++i) {
            queue.now = 100 * 1000 - row.steppedAgo[i];
            links << queue.arrive(address);
            queue.raise(links.back(), row.waiting[i]);
        }
        queue.now = 100 * 1000;
        const Admission::Link newcomer = queue.arrive(address);
        const Admission::Link expected = row.gone < 0 ? newcomer : links[row.gone];
        EXPECT_TRUE(queue.wasRefused(expected, Reason::LoginLinks));
        EXPECT_EQ(queue.refused.size(), 1);
    }
}

TEST(Admission, LinksNotLoggedInOfAllAddressesStayWithinTheBudget)
{
    Listener table(4, 1);
    table.admission.setLinkBudget(12);
    // Three links of each of four addresses, then a fifth address's.
    std::map<QString, QList<Admission::Link>> of;
    for (int host = 1; host <= 4; ++host)
        for (int i = 0; i < 3; ++i)
            of[QStringLiteral("10.0.0.%1").arg(host)] << table.arrive(QStringLiteral("10.0.0.%1").arg(host));
    EXPECT_EQ(table.admission.notLoggedIn(), 12);
    // Nobody has had a chance to speak yet, but an address holding more
    // than the newcomer's gives way: its newest link.
    const Admission::Link fresh = table.arrive(QStringLiteral("10.0.0.5"));
    EXPECT_TRUE(table.admission.isWaiting(fresh));
    ASSERT_EQ(table.refused.size(), 1);
    EXPECT_EQ(table.refused.front().reason, Reason::LinkBudget);
    EXPECT_TRUE(std::any_of(of.cbegin(), of.cend(),
                            [&](const auto& entry) { return entry.second.back() == table.refused.front().link; }));

    // A crowd of one address: once it holds the most, its own newcomers go.
    QList<Admission::Link> crowd;
    for (int i = 0; i < 10; ++i)
        crowd << table.arrive(QStringLiteral("10.0.0.5"));
    EXPECT_EQ(table.admission.notLoggedIn(), 12);
    EXPECT_TRUE(table.wasRefused(crowd.back(), Reason::LinkBudget));
    // Another address's station goes in past the crowd.
    const Admission::Link station = table.arrive(QStringLiteral("10.0.0.6"));
    EXPECT_TRUE(table.admission.isWaiting(station));
    table.raise(station, Standing::Talking);
    table.raise(station, Standing::Credentialed);
    EXPECT_TRUE(table.placed(station));
    EXPECT_LE(table.admission.notLoggedIn(), 12);
}

// Logins of one address that came while it was slowed down wait for its
// turns, answered one a turn in the order they came, the first of them
// dropped when its wrong password is answered. The last login came in the
// same turn as the rest, or later, and more may come behind it; the turns
// go on, or stop. A login is kept while its address's turns move, however
// long those ahead of it take and whatever waits behind it; once nothing
// of the address was judged for the wait limit, every one of them goes,
// the first too: nothing waits for ever.
TEST(Admission, AWaitingLoginStaysWhileItsAddressesTurnsMove)
{
    constexpr qint64 TurnMs = 16 * 1000;
    constexpr int Crowd = 9;
    struct Row {
        const char* name;
        qint64 lastComesAtMs;  // the other logins come at 0
        int turns;             // judged one every TurnMs, then none
        bool lastJudged;       // the last login has its turn
        qint64 lastGoneAtMs;   // when it is let go otherwise; -1: never
        bool laterBehind = false; // another login comes every turn after it
    } const rows[] = {
        {"in the same turn as the crowd, turns moving", 0, Crowd + 1, true, -1},
        {"a turn after the crowd, turns moving", TurnMs, Crowd + 1, true, -1},
        {"with later logins behind it, turns moving", 0, Crowd + 1, true, -1, true},
        {"in the same turn, turns stopping", 0, 3, false, 3 * TurnMs + Admission::LoginWaitLimitMs + 1000},
        {"no turn ever", 0, 0, false, Admission::LoginWaitLimitMs + 1000},
    };
    const QString address = QStringLiteral("10.0.0.1");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Listener table(50, Crowd + 1);
        QList<Admission::Link> queue; // waiting for their turn, in order
        const auto login = [&] {
            queue << table.arrive(address);
            table.raise(queue.back(), Standing::Talking);
            table.raise(queue.back(), Standing::Waiting);
        };
        for (int i = 0; i < Crowd; ++i)
            login();
        Admission::Link last = 0;
        int turns = 0;
        qint64 lastGoneAt = -1;
        bool lastWasJudged = false;
        const qint64 endMs = 3 * Admission::LoginWaitLimitMs + (Crowd + 2) * TurnMs;
        for (table.now = 0; table.now <= endMs && lastGoneAt < 0 && !lastWasJudged; table.now += 1000) {
            if (table.now == row.lastComesAtMs) {
                login();
                last = queue.back();
            } else if (row.laterBehind && last != 0 && table.now % TurnMs == TurnMs / 2) {
                login();
            }
            if (table.now > 0 && table.now % TurnMs == 0 && turns < row.turns && !queue.isEmpty()) {
                ++turns;
                const Admission::Link front = queue.takeFirst();
                table.admission.judged(front, table.now);
                lastWasJudged = front == last;
                table.leave(front); // a wrong password is answered and let go
            }
            const QList<Admission::Link> evictedBefore(table.evicted.cbegin(), table.evicted.cend());
            table.carryOut(table.admission.expire(table.now, 30 * 1000));
            for (const Admission::Link link : table.evicted)
                if (!evictedBefore.contains(link)) {
                    queue.removeOne(link);
                    table.leave(link);
                }
            for (const Admission::Refusal& refusal : std::as_const(table.refused))
                queue.removeOne(refusal.link);
            if (last != 0 && !lastWasJudged && !queue.contains(last))
                lastGoneAt = table.now;
        }
        EXPECT_EQ(lastWasJudged, row.lastJudged);
        EXPECT_EQ(lastGoneAt, row.lastGoneAtMs);
        if (!row.lastJudged) {
            EXPECT_TRUE(queue.isEmpty()) << "a login of an address whose turns stopped still waits";
        }
    }
}

// Random links come, speak, log in and go on a small table; after every
// step the table is checked against the rules as they read, apart from how
// the admission keeps them: no more links in slots than slots, a logged-in
// link never gives way, no address holds more than its share without a
// passed login, no right password waits while a slot is free or held by a
// link without one, and no link waits that its address's share and a free
// slot would take.
TEST(Admission, RandomTrafficKeepsEveryRule)
{
    constexpr int Slots = 6;
    constexpr int Share = 2;
    QRandomGenerator random(132);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        Listener table(Slots, Share);
        constexpr int Budget = 14;
        table.admission.setLinkBudget(Budget);
        std::map<Admission::Link, Standing> standing;
        std::set<Admission::Link> gone;
        for (int step = 0; step < 60; ++step) {
            table.now += random.bounded(4000);
            const int what = int(random.bounded(10));
            std::vector<Admission::Link> live;
            for (const auto& [link, address] : table.addresses)
                if (!gone.count(link) && !table.evicted.count(link)
                    && !std::any_of(table.refused.cbegin(), table.refused.cend(),
                                    [link = link](const Admission::Refusal& r) { return r.link == link; }))
                    live.push_back(link);
            if (what < 4 || live.empty()) {
                const Admission::Link link = table.arrive(QStringLiteral("10.0.0.%1").arg(1 + random.bounded(3)));
                standing[link] = Standing::Silent;
                continue;
            }
            const Admission::Link link = live[random.bounded(quint32(live.size()))];
            if (what < 8) {
                Standing next = Standing(random.bounded(int(Standing::Credentialed) + 1));
                // Only a link in a slot is logged in by its owner.
                if (table.placed(link) && standing[link] == Standing::Credentialed)
                    next = Standing::LoggedIn;
                if (next > standing[link])
                    standing[link] = next;
                table.raise(link, next);
            } else {
                gone.insert(link);
                table.leave(link);
            }

            // The oracle.
            EXPECT_LE(int(table.inSlots.size()), Slots);
            int notLoggedIn = 0;
            for (const Admission::Link link : live)
                if (link != 0 && !gone.count(link) && (table.placed(link) || table.admission.isWaiting(link))
                    && standing[link] < Standing::LoggedIn)
                    ++notLoggedIn;
            EXPECT_LE(notLoggedIn, Budget);
            std::map<QString, int> withoutLogin;
            bool someGivesWay = false;
            for (const Admission::Link in : table.inSlots) {
                if (standing[in] < Standing::Credentialed)
                    ++withoutLogin[table.addresses[in]];
                // A login that waits its address's turn keeps its slot.
                if (standing[in] < Standing::Waiting)
                    someGivesWay = true;
            }
            for (const auto& [address, links] : withoutLogin)
                EXPECT_LE(links, Share) << address.toStdString();
            for (const Admission::Link out : table.evicted)
                EXPECT_LT(standing[out], Standing::Waiting) << "a link past its login never gives way";
            const bool free = int(table.inSlots.size()) < Slots;
            for (const auto& [link, address] : table.addresses) {
                if (!table.admission.isWaiting(link))
                    continue;
                if (standing[link] == Standing::Credentialed) {
                    EXPECT_FALSE(free || someGivesWay) << "a right password waits";
                }
                const QString& host = address;
                EXPECT_FALSE(free && withoutLogin[host] < Share) << "a link waits for a slot its share allows";
            }
        }
    }
}

} // namespace
