#include <system/network/Admission.h>

#include <QRandomGenerator>

#ifdef VEZUVU_TEST_BASE_ADMISSION
#include "AdmissionBase.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <utility>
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

// Every slot is held, by stations that logged in and by links that have not
// given the password. A right password of an address that waits for nothing
// is not turned away before it has spoken, and goes in: in the slot of a
// link that sent less than a login, the longest held; else of a login that
// waits for its address's turn, of the address that holds the most of them
// (more waiting behind them among equals), the one it would answer last, a
// hurried one first. Only a table of stations past their password turns
// the newcomer away, at once.
TEST(Admission, ARightPasswordAtAFullTableTakesTheSlotOfWhoWaitsMost)
{
    struct Held {
        const char* address;
        Standing standing;
        bool placed = true; // false: waits for a slot behind the others
    };
    struct Row {
        const char* name;
        std::vector<Held> held; // in the order they came, filling 6 slots
        int gives;              // which of them gives its slot; -1: the newcomer is refused
    } const rows[] = {
        {"three addresses of waiting logins, one with more behind",
         {{"10.0.0.1", Standing::Waiting},
          {"10.0.0.1", Standing::Waiting},
          {"10.0.0.2", Standing::Waiting},
          {"10.0.0.2", Standing::Waiting},
          {"10.0.0.3", Standing::Waiting},
          {"10.0.0.3", Standing::Waiting},
          {"10.0.0.2", Standing::Waiting, false}},
         3},
        {"the address that holds the most",
         {{"10.0.0.1", Standing::Waiting},
          {"10.0.0.2", Standing::Waiting},
          {"10.0.0.2", Standing::Waiting},
          {"10.0.0.3", Standing::LoggedIn},
          {"10.0.0.3", Standing::LoggedIn},
          {"10.0.0.1", Standing::LoggedIn},
          {"10.0.0.1", Standing::Waiting, false}},
         2},
        {"a greeting before any waiting login",
         {{"10.0.0.1", Standing::Waiting},
          {"10.0.0.1", Standing::Waiting},
          {"10.0.0.2", Standing::Talking},
          {"10.0.0.2", Standing::Waiting},
          {"10.0.0.3", Standing::Waiting},
          {"10.0.0.3", Standing::Waiting}},
         2},
        {"a hurried login before a station's",
         {{"10.0.0.1", Standing::Hurried},
          {"10.0.0.1", Standing::Waiting},
          {"10.0.0.2", Standing::LoggedIn},
          {"10.0.0.2", Standing::LoggedIn},
          {"10.0.0.3", Standing::LoggedIn},
          {"10.0.0.3", Standing::LoggedIn}},
         0},
        {"stations only",
         {{"10.0.0.1", Standing::LoggedIn},
          {"10.0.0.1", Standing::LoggedIn},
          {"10.0.0.2", Standing::LoggedIn},
          {"10.0.0.2", Standing::LoggedIn},
          {"10.0.0.3", Standing::LoggedIn},
          {"10.0.0.3", Standing::LoggedIn}},
         -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Listener table(6, 2);
        QList<Admission::Link> links;
        for (const Held& held : row.held) {
            links << table.arrive(QString::fromLatin1(held.address));
            if (held.standing == Standing::LoggedIn)
                table.raise(links.back(), Standing::Credentialed);
            table.raise(links.back(), Standing::Talking);
            table.raise(links.back(), held.standing);
            EXPECT_EQ(table.placed(links.back()), held.placed) << links.size() - 1;
        }
        ASSERT_TRUE(table.admission.isFull());
        const Admission::Link station = table.arrive(QStringLiteral("10.0.0.9"));
        if (row.gives < 0) {
            EXPECT_TRUE(table.wasRefused(station, Reason::AllSlotsInUse));
            continue;
        }
        EXPECT_TRUE(table.admission.isWaiting(station)) << "turned away before it spoke";
        table.raise(station, Standing::Talking);
        EXPECT_TRUE(table.evicted.empty());
        table.raise(station, Standing::Credentialed);
        EXPECT_TRUE(table.placed(station));
        EXPECT_EQ(table.evicted, std::set<Admission::Link>{links[size_t(row.gives)]});
    }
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
            const std::set<Admission::Link> slotsBefore = table.inSlots;
            const std::set<Admission::Link> evictedBefore = table.evicted;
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
                if (standing[in] < Standing::Credentialed)
                    someGivesWay = true;
            }
            for (const auto& [address, links] : withoutLogin)
                EXPECT_LE(links, Share) << address.toStdString();
            for (const Admission::Link out : table.evicted)
                EXPECT_LT(standing[out], Standing::Credentialed) << "a link past its password never gives way";
            // A login that waits its turn gave way while a link that sent
            // less held a slot all along.
            for (const Admission::Link out : table.evicted) {
                if (evictedBefore.count(out) || standing[out] < Standing::Hurried)
                    continue;
                for (const Admission::Link in : slotsBefore)
                    EXPECT_FALSE(table.placed(in) && standing[in] < Standing::Hurried)
                        << "a waiting login gave way before a link that sent less";
            }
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

// One generator of arrival sequences for the admission of this tree and the
// one before waiting logins kept their slots at a full table (built in as
// AdmissionBase): links of four addresses come, greet, guess, wait their
// address's turn, give the right password, log in, are judged and go, on
// a small table, with time passing. Every step of every sequence is
// compared, to its end: a newcomer the earlier rule kept is never turned
// away because every slot is in use, and past its address's share or the
// budget goes only where a waiting login the earlier rule let go stays
// instead; wherever the earlier rule let a right password into a full
// table this one does too; and all along this one lets a right password
// in whenever a slot is free or held by a link without one. Where the
// rules part (they differ in which waiting link gives way), the links they
// disagree on leave both tables, as programs that close them, and the
// sequence goes on from tables that stand alike.
struct Step {
    enum Kind { Arrive, Raise, Leave, Judge, Tick } kind = Arrive;
    int address = 0;
    Admission::Link link = 0;
    int standing = 0; // 0 Talking, 1 Guessing, 2 Waiting, 3 Credentialed, 4 LoggedIn
    qint64 ms = 0;
};

[[maybe_unused]] std::vector<Step> arrivalSequence(QRandomGenerator& random)
{
    std::vector<Step> steps;
    Admission::Link links = 0;
    for (int i = 0; i < 120; ++i) {
        const int what = int(random.bounded(100));
        Step step;
        if (what < 30 || links == 0) {
            step.kind = Step::Arrive;
            step.address = int(random.bounded(4));
            ++links;
        } else if (what < 80) {
            step.kind = Step::Raise;
            step.link = 1 + random.bounded(quint32(links));
            // Most logins come while their address is slowed down.
            const int roll = int(random.bounded(100));
            step.standing = roll < 25 ? 0 : roll < 35 ? 1 : roll < 75 ? 2 : roll < 90 ? 3 : 4;
        } else if (what < 88) {
            step.kind = Step::Leave;
            step.link = 1 + random.bounded(quint32(links));
        } else if (what < 94) {
            step.kind = Step::Judge;
            step.link = 1 + random.bounded(quint32(links));
        } else {
            step.kind = Step::Tick;
            step.ms = 1000 + random.bounded(20000);
        }
        steps.push_back(step);
    }
    return steps;
}

// Where one table's links are after every step of a sequence.
template <class Table>
struct Replay {
    Table table{6};
    std::set<Admission::Link> inSlots;
    std::set<Admission::Link> present; // placed or waiting
    std::map<Admission::Link, int> standing;
    std::map<Admission::Link, typename Table::Reason> refusedFor;
    qint64 now = 0;

    Replay()
    {
        table.setLoginLinksPerAddress(2);
        table.setLinkBudget(16);
    }

    void carryOut(const typename Table::Moves& moves)
    {
        for (const auto link : moves.evict) {
            inSlots.erase(link);
            present.erase(link);
            table.leave(link);
        }
        for (const auto& refusal : moves.refuse) {
            present.erase(refusal.link);
            refusedFor[refusal.link] = refusal.reason;
        }
        for (const auto link : moves.place)
            inSlots.insert(link);
    }

    static typename Table::Standing standingOf(int standing)
    {
        using S = typename Table::Standing;
        const S standings[] = {S::Talking, S::Guessing, S::Waiting, S::Credentialed, S::LoggedIn};
        return standings[standing];
    }

    void run(const Step& step, Admission::Link arriving)
    {
        switch (step.kind) {
        case Step::Arrive:
            present.insert(arriving);
            carryOut(table.arrive(arriving, QStringLiteral("10.0.0.%1").arg(step.address + 1), now));
            return;
        case Step::Raise: {
            if (!present.count(step.link))
                return;
            int next = step.standing;
            // Only its owner logs in a link, and only one in a slot that gave
            // the password.
            if (next == 4 && !(inSlots.count(step.link) && standing[step.link] == 3))
                next = 3;
            standing[step.link] = std::max(standing[step.link], next);
            carryOut(table.raise(step.link, standingOf(next), now));
            return;
        }
        case Step::Leave:
            present.erase(step.link);
            inSlots.erase(step.link);
            carryOut(table.leave(step.link));
            return;
        case Step::Judge:
            if (!inSlots.count(step.link))
                return;
            table.judged(step.link, now);
            // A wrong password is answered and let go.
            if (standing[step.link] < 3) {
                present.erase(step.link);
                inSlots.erase(step.link);
                carryOut(table.leave(step.link));
            }
            return;
        case Step::Tick:
            now += step.ms;
            carryOut(table.expire(now, 30 * 1000));
            return;
        }
    }

    // The link goes, as a program that closes it would.
    void drop(Admission::Link link)
    {
        inSlots.erase(link);
        if (present.erase(link))
            carryOut(table.leave(link));
    }

    bool someSlotWithoutPassword() const
    {
        return std::any_of(inSlots.cbegin(), inSlots.cend(), [&](Admission::Link link) {
            const auto it = standing.find(link);
            return it == standing.cend() || it->second < 3;
        });
    }
};

TEST(AdmissionRuleChange, ARightPasswordAtAFullTableGetsInAsItDidBefore)
{
#ifndef VEZUVU_TEST_BASE_ADMISSION
    GTEST_SKIP() << VEZUVU_TEST_BASE_ADMISSION_MISSING;
#else
    QRandomGenerator random(154);
    int fullTableEntries = 0; // right passwords the earlier rule let into a full table
    int arrivalsAtAFullTable = 0;
    int refusedOnlyNow = 0; // newcomers this rule let go at once and the earlier rule kept
    for (int sequence = 0; sequence < 400; ++sequence) {
        SCOPED_TRACE(sequence);
        const std::vector<Step> steps = arrivalSequence(random);
        Replay<AdmissionBase> before;
        Replay<Admission> now;
        Admission::Link arriving = 0;
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = steps[i];
            if (step.kind == Step::Arrive)
                ++arriving;
            const bool credential = step.kind == Step::Raise && step.standing == 3;
            const bool beforeFull = before.table.isFull() && before.table.isWaiting(step.link);
            const bool nowWaits = now.table.isWaiting(step.link);
            const bool nowRoom = !now.table.isFull() || now.someSlotWithoutPassword();
            arrivalsAtAFullTable += step.kind == Step::Arrive && now.table.isFull();
            before.run(step, arriving);
            now.run(step, arriving);
            // A refusal on arrival is compared as any other step is.
            if (step.kind == Step::Arrive && !now.present.count(arriving)) {
                if (before.present.count(arriving)) {
                    ++refusedOnlyNow;
                    EXPECT_NE(now.refusedFor[arriving], Reason::AllSlotsInUse)
                        << "turned away at a full table before it could speak, where the earlier rule kept it";
                    // Past its address's share or the budget the newcomer
                    // goes only in the place of a login that waits its turn,
                    // which the earlier rule let go and this one keeps.
                    EXPECT_TRUE(std::any_of(now.present.cbegin(), now.present.cend(), [&](Admission::Link link) {
                        return !before.present.count(link) && now.table.standing(link) == Standing::Waiting;
                    })) << "turned away where the earlier rule kept it, and no waiting login stays instead";
                }
            }
            if (credential && beforeFull && before.inSlots.count(step.link)) {
                ++fullTableEntries;
                EXPECT_TRUE(now.inSlots.count(step.link)) << "the earlier rule let this right password in";
            }
            if (credential && nowWaits && nowRoom) {
                EXPECT_TRUE(now.inSlots.count(step.link)) << "a right password waits beside a slot it could take";
            }
            // Until the tables stand alike, every link that one holds
            // otherwise than the other leaves both.
            while (before.inSlots != now.inSlots || before.present != now.present) {
                std::set<Admission::Link> parted;
                for (const auto& [one, other] : {std::pair(&before.present, &now.present),
                                                 std::pair(&now.present, &before.present),
                                                 std::pair(&before.inSlots, &now.inSlots),
                                                 std::pair(&now.inSlots, &before.inSlots)})
                    std::set_difference(one->cbegin(), one->cend(), other->cbegin(), other->cend(),
                                        std::inserter(parted, parted.end()));
                for (const Admission::Link link : parted) {
                    before.drop(link);
                    now.drop(link);
                }
            }
        }
    }
    EXPECT_GT(fullTableEntries, 100) << "the sequences seldom bring a right password to a full table";
    EXPECT_GT(arrivalsAtAFullTable, 1000) << "the sequences seldom bring a newcomer to a full table";
    EXPECT_GT(refusedOnlyNow, 20) << "the sequences seldom bring a newcomer the rules let go otherwise";
#endif
}

} // namespace
