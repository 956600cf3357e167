#include "BridgeTestSupport.h"

#include <tests/support/DescriptorLimit.h>
#include <tests/support/RawLinks.h>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using BridgeTest::Middle;
using BridgeTest::RawEnd;

constexpr auto ServerSide = MiddleBridge::ServerSide;
constexpr auto ClientSide = MiddleBridge::ClientSide;

class MiddleBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(middle.start()); }

    Middle middle;
    RawEnd server{ServerSide};
    RawEnd client{ClientSide};
};

TEST_F(MiddleBridgeTest, AnnouncesTheEndsToEachOtherOnceBothAreOn)
{
    EXPECT_EQ(middle.bridge.serverLabel(), QStringLiteral("Server: "));
    ASSERT_TRUE(server.join(middle, QStringLiteral("SOURCE PC")));
    EXPECT_EQ(middle.bridge.serverLabel(), QStringLiteral("Server: Connected(Source Pc)"));
    // Nobody to tell yet: what the server side says meanwhile is lost.
    server.send(QStringLiteral("Connect:early"));

    ASSERT_TRUE(client.join(middle, QStringLiteral("target-pc")));
    ASSERT_TRUE(server.waitForTraffic(1));
    ASSERT_TRUE(client.waitForTraffic(1));
    EXPECT_EQ(server.traffic().first(), QStringLiteral("ClientConnected:Target-pc"));
    EXPECT_EQ(client.traffic().first(), QStringLiteral("ServerConnected:Source Pc"));
    EXPECT_EQ(middle.bridge.clientLabel(), QStringLiteral("Client: Connected(Target-pc)"));

    server.send(QStringLiteral("Connect:late"));
    ASSERT_TRUE(client.waitForTraffic(2));
    EXPECT_EQ(client.traffic(), QStringList({QStringLiteral("ServerConnected:Source Pc"), QStringLiteral("Connect:late")}));
}

TEST_F(MiddleBridgeTest, PassesMessagesBothWaysOnceBothAreAnnounced)
{
    ASSERT_TRUE(server.join(middle, QStringLiteral("a")));
    ASSERT_TRUE(client.join(middle, QStringLiteral("b")));
    client.send(QStringLiteral("RequestChangeData:100"));
    server.send(QStringLiteral("garbage without a colon|ChangeData:r1;ブリッジ同期タグ,1"));
    server.send(QStringLiteral("Connect:a"));
    ASSERT_TRUE(server.waitForTraffic(2));
    ASSERT_TRUE(client.waitForTraffic(3));
    EXPECT_EQ(server.traffic().at(1), QStringLiteral("RequestChangeData:100"));
    EXPECT_EQ(client.traffic().mid(1),
              QStringList({QStringLiteral("ChangeData:r1;ブリッジ同期タグ,1"), QStringLiteral("Connect:a")}));
}

TEST_F(MiddleBridgeTest, ARequestWhileTheServerSideIsNotAnnouncedIsDropped)
{
    ASSERT_TRUE(client.join(middle, QStringLiteral("b")));
    ASSERT_TRUE(server.link(middle.port(ServerSide)));
    client.send(QStringLiteral("RequestChangeData:5"));
    // The server side's link is up but it has not proved itself: it is not
    // on the line, and neither end hears of the other.
    server.send(QStringLiteral("Connect:unproved"));
    server.announce(QStringLiteral("a"));
    ASSERT_TRUE(client.waitForTraffic(1));
    client.send(QStringLiteral("RequestChangeData:6"));
    ASSERT_TRUE(server.waitForTraffic(2));
    EXPECT_EQ(server.traffic(), QStringList({QStringLiteral("ClientConnected:B"), QStringLiteral("RequestChangeData:6")}));
    EXPECT_EQ(client.traffic(), QStringList({QStringLiteral("ServerConnected:A")}));
}

TEST_F(MiddleBridgeTest, ALostLinkIsToldToTheOtherSideAndItsSideIsFreeAtOnce)
{
    ASSERT_TRUE(server.join(middle, QStringLiteral("a")));
    ASSERT_TRUE(client.join(middle, QStringLiteral("b")));
    ASSERT_TRUE(client.waitForTraffic(1));
    server.close();
    ASSERT_TRUE(client.waitForTraffic(2));
    EXPECT_EQ(client.traffic().at(1), QStringLiteral("ServerDisconnected:"));
    EXPECT_EQ(middle.bridge.state(ServerSide), MiddleBridge::NoLink);
    EXPECT_EQ(middle.bridge.serverLabel(), QStringLiteral("Server:"));

    RawEnd again(ServerSide);
    ASSERT_TRUE(again.join(middle, QStringLiteral("c")));
    ASSERT_TRUE(again.waitForTraffic(1));
    ASSERT_TRUE(client.waitForTraffic(3));
    EXPECT_EQ(again.traffic().first(), QStringLiteral("ClientConnected:B"));
    EXPECT_EQ(client.traffic().at(2), QStringLiteral("ServerConnected:C"));
}

TEST_F(MiddleBridgeTest, ASecondLinkOfASideIsTurnedAway)
{
    ASSERT_TRUE(server.join(middle, QStringLiteral("a")));
    RawEnd second(ServerSide);
    second.connectTo(middle.port(ServerSide));
    EXPECT_TRUE(second.waitForClose());
    EXPECT_EQ(middle.bridge.host(ServerSide), QStringLiteral("A"));
    ASSERT_TRUE(client.join(middle, QStringLiteral("b")));
    ASSERT_TRUE(server.waitForTraffic(1));
}

TEST_F(MiddleBridgeTest, AnEndWithoutTheRightProofIsRefused)
{
    struct Row {
        const char* name;
        QString body; // %1 is the nonce
        bool wrongSide;
    };
    const Row rows[] = {
        {"another secret", QStringLiteral("other-key"), false},
        {"an empty secret", QString(), false},
        {"no proof at all", QStringLiteral("<none>"), false},
        {"the other side's announcement", BridgeTest::Secret, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RawEnd stranger(ServerSide);
        ASSERT_TRUE(stranger.link(middle.port(ServerSide)));
        const QString word = row.wrongSide ? QStringLiteral("ClientConnected") : QStringLiteral("ServerConnected");
        if (row.body == QStringLiteral("<none>"))
            stranger.send(word + QStringLiteral(":pc"));
        else
            stranger.send(word + QStringLiteral(":pc,") + BridgeLine::proof(row.body, word, stranger.nonce()));
        ASSERT_TRUE(stranger.waitForClose());
        EXPECT_TRUE(stranger.traffic().contains(QStringLiteral("BridgeRefused:")));
        EXPECT_EQ(middle.bridge.state(ServerSide), MiddleBridge::NoLink);
        EXPECT_EQ(middle.bridge.serverLabel(), QStringLiteral("Server:"));
    }
    // The side was free again each time: the right end joins at once.
    ASSERT_TRUE(server.join(middle, QStringLiteral("a")));
}

TEST_F(MiddleBridgeTest, AProofIsGoodForItsOwnLinkOnly)
{
    ASSERT_TRUE(server.link(middle.port(ServerSide)));
    const QString replayed = server.announcement() + QStringLiteral(":a,")
                             + BridgeLine::proof(BridgeTest::Secret, server.announcement(), server.nonce());
    server.send(replayed);
    ASSERT_TRUE(LineTest::waitUntil([&] { return middle.bridge.state(ServerSide) == MiddleBridge::Announced; }));
    server.close();
    ASSERT_TRUE(LineTest::waitUntil([&] { return middle.bridge.state(ServerSide) == MiddleBridge::NoLink; }));

    RawEnd replay(ServerSide);
    ASSERT_TRUE(replay.link(middle.port(ServerSide)));
    replay.send(replayed);
    EXPECT_TRUE(replay.waitForClose());
    EXPECT_EQ(middle.bridge.state(ServerSide), MiddleBridge::NoLink);
}

TEST_F(MiddleBridgeTest, ALinkThatDoesNotAnnounceInTimeIsDropped)
{
    ASSERT_TRUE(server.link(middle.port(ServerSide)));
    EXPECT_EQ(middle.bridge.serverLabel(), QStringLiteral("Server: Connecting"));
    middle.clock.advance(MiddleBridge::AnnounceTimeoutMs - 1);
    middle.bridge.CheckLinks();
    EXPECT_EQ(middle.bridge.state(ServerSide), MiddleBridge::Accepted);
    middle.clock.advance(1);
    middle.bridge.CheckLinks();
    EXPECT_EQ(middle.bridge.state(ServerSide), MiddleBridge::NoLink);
    EXPECT_TRUE(server.waitForClose());
}

TEST_F(MiddleBridgeTest, ASilentLinkIsDroppedSoItsSideIsNotBlocked)
{
    ASSERT_TRUE(server.join(middle, QStringLiteral("a")));
    ASSERT_TRUE(client.join(middle, QStringLiteral("b")));
    ASSERT_TRUE(client.waitForTraffic(1));

    middle.clock.advance(MiddleBridge::SilenceTimeoutMs - 1000);
    // The client side keeps its link busy; the server side has gone quiet
    // (as a link whose far end vanished without a close does).
    client.send(QStringLiteral("Connect:b"));
    ASSERT_TRUE(server.waitForTraffic(2));
    middle.bridge.CheckLinks();
    EXPECT_EQ(middle.bridge.state(ServerSide), MiddleBridge::Announced);

    middle.clock.advance(1000);
    middle.bridge.CheckLinks();
    EXPECT_EQ(middle.bridge.state(ServerSide), MiddleBridge::NoLink);
    EXPECT_EQ(middle.bridge.state(ClientSide), MiddleBridge::Announced);
    ASSERT_TRUE(client.waitForTraffic(2));
    EXPECT_EQ(client.traffic().at(1), QStringLiteral("ServerDisconnected:"));

    RawEnd again(ServerSide);
    EXPECT_TRUE(again.join(middle, QStringLiteral("a")));
}

TEST(MiddleBridge, APortInUseStopsTheStart)
{
    Middle first;
    ASSERT_TRUE(first.start());
    MiddleBridge second;
    second.setPorts(first.bridge.serverSidePort(), 0);
    const Status started = second.Start();
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error(), QStringLiteral("ポートが使用中のためリスナを開始できませんでした。"));
}

// Out of descriptors the system refuses the bridge an end's link; the
// bridge rests on its clock and then takes it, rather than never listen
// again.
TEST_F(MiddleBridgeTest, ALinkRefusedForWantOfDescriptorsIsTakenAfterARest)
{
    const int end = RawLinks::open();
    ASSERT_GE(end, 0);
    {
        DescriptorLimit descriptors(64);
        ASSERT_TRUE(descriptors.fill());
        ASSERT_TRUE(RawLinks::connect(end, middle.port(ServerSide)));
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        EXPECT_EQ(middle.bridge.state(ServerSide), MiddleBridge::NoLink);
    }
    middle.clock.advance(LinkListener::RestMs);
    EXPECT_TRUE(LineTest::waitUntil([&] { return middle.bridge.state(ServerSide) == MiddleBridge::Accepted; }));
    ::close(end);
}

} // namespace
