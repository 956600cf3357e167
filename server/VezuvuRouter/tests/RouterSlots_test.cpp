/*
 * Checks how the router numbers its stations and when it lets a link go. A link takes a slot as
 * soon as it connects, before any login, and a freed number is given out again. Time moves only
 * through clock.advance, and the tests then call CheckSilence themselves, so each limit can be
 * tried to the millisecond. Closing a link is seen by the router only when events are processed,
 * hence the waits before a slot is looked at.
 */
#include "RouterFixture.h"

#include <QCoreApplication>

#include <vector>

// Slots are handed out, reused and dropped here; the router behind them is
// connected to a fake server so that stations can join.

TEST_F(RouterFixture, AFreedSlotIsTakenByTheNextStation)
{
    ASSERT_TRUE(connectRouter());
    auto one = station(VEZUVU_MAINDATA);
    auto two = station(VEZUVU_MAINDATA);
    auto three = station(VEZUVU_MAINDATA);
    EXPECT_EQ(three->machineNum(), 3);
    EXPECT_EQ(router.SlotCount(), 3);

    two->close();
    ASSERT_TRUE(LineTest::waitUntil([this] { return !router.localSlots().isOccupied(2); }));
    // SlotCount reaches up to the highest slot in use and is not the number of stations: slot 2 is
    // empty, but slot 3 still holds the count at 3.
    EXPECT_EQ(router.SlotCount(), 3);
    auto four = station(VEZUVU_MAINDATA);
    EXPECT_EQ(four->machineNum(), 2);

    three->close();
    ASSERT_TRUE(LineTest::waitUntil([this] { return !router.localSlots().isOccupied(3); }));
    // Slots 1 and 2 remain, the second taken by four, so the count drops with the highest slot.
    EXPECT_EQ(router.SlotCount(), 2);
}

TEST_F(RouterFixture, FiftyStationsAtMostAndAFreedSlotIsReused)
{
    ASSERT_TRUE(connectRouter());
    std::vector<std::unique_ptr<RawLineClient>> stations;
    for (int i = 1; i <= MainLine::MaxClientSlots; ++i) {
        stations.push_back(std::make_unique<RawLineClient>());
        ASSERT_TRUE(stations.back()->connectTo(router.listenPort()));
    }
    ASSERT_TRUE(LineTest::waitUntil([this] { return router.SlotCount() == MainLine::MaxClientSlots; }));

    // A further link waits without a slot for what it will say; it goes.
    RawLineClient extra;
    ASSERT_TRUE(extra.connectTo(router.listenPort()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(extra.closed());
    EXPECT_EQ(router.SlotCount(), MainLine::MaxClientSlots);
    // Closed before slot 7 is freed, so that next is the only link asking for it.
    extra.close();

    // The vector counts from 0 and the slots from 1, so stations[6] sits in slot 7.
    stations[6]->close();
    ASSERT_TRUE(LineTest::waitUntil([this] { return !router.localSlots().isOccupied(7); }));
    auto next = station(VEZUVU_MAINDATA);
    EXPECT_EQ(next->machineNum(), 7);
}

TEST_F(RouterFixture, AStationSilentForTenMinutesIsDropped)
{
    ASSERT_TRUE(connectRouter());
    auto silent = station(VEZUVU_MAINDATA);
    auto alive = station(VEZUVU_MAINDATA);
    // Both stations must have been heard before the clock moves, so that their silence is measured
    // from the same moment.
    settle(*silent);
    settle(*alive);

    clock.advance(9 * 60 * 1000);
    alive->send(QStringLiteral("Connect:rawstation"));
    // Makes sure the router has read the message at minute nine; read after the next advance, it
    // would count as sent at minute ten.
    settle(*alive);
    clock.advance(60 * 1000);
    router.CheckSilence();
    // Ten minutes to the millisecond is not yet too long.
    EXPECT_TRUE(router.localSlots().isOccupied(1));

    // The silent station is now at 600,001 ms and goes, while the other is at 60,001 ms and stays.
    clock.advance(1);
    router.CheckSilence();
    EXPECT_TRUE(silent->waitForClose());
    EXPECT_FALSE(router.localSlots().isOccupied(1));
    EXPECT_TRUE(router.localSlots().isOccupied(2));
    EXPECT_FALSE(alive->closed());
}

TEST_F(RouterFixture, ALinkThatDoesNotLogInGoesAtTheHandshakeLimit)
{
    ASSERT_TRUE(connectRouter());
    RawLineClient mute;
    ASSERT_TRUE(mute.connectTo(router.listenPort()));
    // The slot has to be taken before the clock is moved, or the link's time would start after the
    // advance.
    ASSERT_TRUE(LineTest::waitUntil([this] { return router.localSlots().isOccupied(1); }));
    clock.advance(RouterSlots::HandshakeLimitMs);
    router.CheckSilence();
    // Exactly at the limit the link is still kept; one millisecond more ends it.
    EXPECT_TRUE(router.localSlots().isOccupied(1));
    clock.advance(1);
    router.CheckSilence();
    EXPECT_TRUE(mute.waitForClose());
    EXPECT_FALSE(router.localSlots().isOccupied(1));
}

TEST_F(RouterFixture, AStationThatOnlyConnectedIsDroppedWhenSilentToo)
{
    ASSERT_TRUE(connectRouter());
    RawLineClient mute;
    ASSERT_TRUE(mute.connectTo(router.listenPort()));
    ASSERT_TRUE(LineTest::waitUntil([this] { return router.localSlots().isOccupied(1); }));
    // A link that has not yet given a name is listed as ".".
    EXPECT_EQ(router.localSlots().slot(1).name, QStringLiteral("."));
    clock.advance(RouterSlots::SilenceLimitMs + 1);
    router.CheckSilence();
    EXPECT_TRUE(mute.waitForClose());
    EXPECT_EQ(router.SlotCount(), 0);
}

TEST_F(RouterFixture, AStrangerThatKeepsSendingIsLetGo)
{
    ASSERT_TRUE(connectRouter());
    struct Row {
        const char* name;
        QString repeated;
    } const rows[] = {
        {"messages before the login", QStringLiteral("ChangeData:1;r,1")},
        {"wrong passwords", QStringLiteral("ClientType:4096,Bad,,,guess")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype upBefore = upstream.messages().size();
        // Each link sends one greeting and 60 equal messages and never closes by itself; the
        // router has to end it.
        for (int link = 0; link < 40; ++link) {
            RawLineClient stranger;
            ASSERT_TRUE(stranger.connectTo(router.listenPort()));
            stranger.send(QStringLiteral("Connect:stranger"));
            for (int i = 0; i < 60; ++i)
                stranger.send(row.repeated);
            ASSERT_TRUE(stranger.waitForClose());
            // Of 60 wrong logins only the budget, plus at most one more, may be answered. The
            // first row sends no login, so there the list is expected to be empty anyway.
            EXPECT_LE(stranger.messages().filter(QStringLiteral("WrongPassword:")).size(),
                      SlotTable::LoginRefusalBudget + 1);
        }
        // Nothing the strangers sent may have been passed on to the server.
        EXPECT_EQ(upstream.messages().size(), upBefore);
    }
    // After all those links a station with the right password must still get in.
    auto member = station(VEZUVU_MAINDATA);
    EXPECT_TRUE(router.localSlots().slot(member->machineNum()).passwordAccepted);
}
