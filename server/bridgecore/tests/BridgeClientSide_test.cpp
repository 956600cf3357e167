#include "BridgeTestSupport.h"

#include <server/bridgecore/BridgeClientSide.h>

#include <tests/support/FakeMainLine.h>

#include <gtest/gtest.h>

namespace {

using BridgeTest::Middle;
using BridgeTest::RawEnd;

const QString Tag = QStringLiteral("ブリッジ同期タグ");

// A client-side bridge whose target main line only records what it is given,
// linked through a real middle bridge to a server side spoken in bytes.
class BridgeClientSideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(middle.start());
        target.connected = true;
        end.setNetwork(&target);
        end.setBridgePort(middle.port(MiddleBridge::ClientSide));
        end.setHostName(QStringLiteral("target"));
        end.setSecretSource([] { return BridgeTest::Secret; });
        QObject::connect(&end, &BridgeEnd::problem, [this](const QString& text) { problems << text; });
        end.NetworkConnect(QStringLiteral("Tgt"));
    }

    // The replay of the target journal at connection.
    void replayTags(const QList<int>& tags)
    {
        for (int tag : tags) {
            end.ExtraChangeDataArrival(QStringLiteral("リレー"), QStringLiteral("x"));
            end.ExtraChangeDataArrival(Tag, QString::number(tag));
        }
    }

    void linkBoth()
    {
        ASSERT_TRUE(end.ConnectBridge(QStringLiteral("127.0.0.1")).ok());
        ASSERT_TRUE(LineTest::waitUntil(
            [&] { return middle.bridge.state(MiddleBridge::ClientSide) == MiddleBridge::Announced; }));
        ASSERT_TRUE(server.join(middle, QStringLiteral("source")));
        ASSERT_TRUE(server.waitForTraffic(2));
    }

    // Hands a message to the end as if the middle bridge had passed it on.
    void deliver(const QString& message)
    {
        const qsizetype colon = message.indexOf(u':');
        end.DispatchBridgeCommand(message.left(colon), message.mid(colon + 1));
    }

    // Everything the end has sent so far has reached the server side: a
    // keep-alive sent now arrives after it.
    void flush()
    {
        const QString keepAlive = QStringLiteral("Connect:target");
        const qsizetype before = server.traffic().count(keepAlive);
        end.KeepAliveTick();
        ASSERT_TRUE(LineTest::waitUntil([&] { return server.traffic().count(keepAlive) > before; }));
    }

    QStringList written() const
    {
        QStringList texts;
        for (const auto& [targetIndex, text] : target.sent)
            texts << QString::number(targetIndex) + u'>' + text;
        return texts;
    }

    Middle middle;
    FakeMainLine target;
    BridgeClientSide end;
    RawEnd server{MiddleBridge::ServerSide};
    QStringList problems;
};

TEST_F(BridgeClientSideTest, AsksAfterTheLastTagOfTheTargetAsSoonAsTheServerSideIsOn)
{
    replayTags({40, 80, 120});
    EXPECT_EQ(end.SyncTag(), 120);
    EXPECT_EQ(end.syncTagText(), QStringLiteral("120"));
    linkBoth();
    EXPECT_EQ(server.traffic(), QStringList({QStringLiteral("ClientConnected:Target"), QStringLiteral("RequestChangeData:120")}));
    EXPECT_TRUE(end.CatchingUp());
    EXPECT_EQ(end.otherEnd(), BridgeEnd::OtherEndCatchingUp);
    EXPECT_EQ(end.otherHost(), QStringLiteral("Source"));
}

TEST_F(BridgeClientSideTest, ATargetWithoutTagsAsksForTheWholeSourceJournal)
{
    linkBoth();
    EXPECT_EQ(server.traffic().at(1), QStringLiteral("RequestChangeData:0"));
}

TEST_F(BridgeClientSideTest, WritesEachBatchAndAsksAgainWhenItsTagComesBack)
{
    replayTags({120});
    linkBoth();
    deliver(QStringLiteral("ChangeData:R,121;R,122;") + Tag + QStringLiteral(",122"));
    EXPECT_EQ(written(), QStringList({QStringLiteral("-1>ChangeData:2;R,121;R,122;") + Tag + QStringLiteral(",122")}));
    // Not applied here: only the target's echo moves the tag on.
    EXPECT_EQ(end.SyncTag(), 120);

    end.ExtraChangeDataArrival(Tag, QStringLiteral("122"));
    flush();
    EXPECT_EQ(server.traffic().mid(1), QStringList({QStringLiteral("RequestChangeData:120"),
                                                    QStringLiteral("RequestChangeData:122"), QStringLiteral("Connect:target")}));

    deliver(QStringLiteral("NoNeedReceiptSignal:"));
    EXPECT_FALSE(end.CatchingUp());
    EXPECT_EQ(end.otherEnd(), BridgeEnd::OtherEndInStep);

    // In step, batches are written as they come and tags only followed.
    deliver(QStringLiteral("ChangeData:A,1;") + Tag + QStringLiteral(",123;"));
    EXPECT_EQ(written().last(), QStringLiteral("-1>ChangeData:2;A,1;") + Tag + QStringLiteral(",123;"));
    end.ExtraChangeDataArrival(Tag, QStringLiteral("123"));
    EXPECT_EQ(end.SyncTag(), 123);
    deliver(QStringLiteral("Connect:source"));
    flush();
    EXPECT_FALSE(server.traffic().contains(QStringLiteral("RequestChangeData:123")));
    EXPECT_TRUE(problems.isEmpty());
}

TEST_F(BridgeClientSideTest, RecordsAlreadyOnTheirWayAreNotWrittenTwice)
{
    replayTags({120});
    linkBoth();
    const QString batch = QStringLiteral("ChangeData:R,121;R,122;") + Tag + QStringLiteral(",122");
    deliver(batch);
    // The same answer again, as when an end announced itself anew before the
    // first answer's tag came back through the target.
    deliver(batch);
    ASSERT_EQ(written().size(), 1);
    // An answer that overlaps brings only what is new.
    deliver(QStringLiteral("ChangeData:R,121;R,122;R,123;R,124;") + Tag + QStringLiteral(",124"));
    ASSERT_EQ(written().size(), 2);
    EXPECT_EQ(written().last(), QStringLiteral("-1>ChangeData:2;R,123;R,124;") + Tag + QStringLiteral(",124"));
    EXPECT_EQ(end.writtenTag(), 124);
    // Once the target has journaled them the echo says so too.
    end.ExtraChangeDataArrival(Tag, QStringLiteral("124"));
    deliver(batch);
    EXPECT_EQ(written().size(), 2);
    EXPECT_TRUE(problems.isEmpty());
}

TEST_F(BridgeClientSideTest, ABatchThatLeavesAGapIsNotWrittenButAskedForAgain)
{
    replayTags({120});
    linkBoth();
    deliver(QStringLiteral("ChangeData:R,130;") + Tag + QStringLiteral(",130;"));
    EXPECT_TRUE(written().isEmpty());
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems.first(), BridgeClientSide::gapText(121, 130));
    flush();
    EXPECT_EQ(server.traffic().count(QStringLiteral("RequestChangeData:120")), 2);
}

TEST_F(BridgeClientSideTest, ABatchWithoutItsTagIsNotWritten)
{
    linkBoth();
    deliver(QStringLiteral("ChangeData:R,1;R,2"));
    deliver(QStringLiteral("ChangeData:"));
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(problems, QStringList({BridgeClientSide::MalformedBatchText, BridgeClientSide::MalformedBatchText}));
}

TEST_F(BridgeClientSideTest, NothingCountsAsWrittenWhileTheTargetLineIsDown)
{
    linkBoth();
    target.connected = false;
    deliver(QStringLiteral("ChangeData:R,1;") + Tag + QStringLiteral(",1"));
    EXPECT_TRUE(written().isEmpty());
    EXPECT_EQ(end.writtenTag(), 0);
    target.connected = true;
    deliver(QStringLiteral("ChangeData:R,1;") + Tag + QStringLiteral(",1"));
    EXPECT_EQ(written().size(), 1);
}

TEST_F(BridgeClientSideTest, TheServerSideLeavingStopsTheAsking)
{
    linkBoth();
    server.close();
    ASSERT_TRUE(LineTest::waitUntil([&] { return end.otherEnd() == BridgeEnd::OtherEndHidden; }));
    EXPECT_FALSE(end.CatchingUp());
    EXPECT_TRUE(end.otherHost().isEmpty());
    EXPECT_TRUE(end.linkUp());
}

TEST_F(BridgeClientSideTest, TheMainLineDroppingForgetsTheTagUntilTheReplay)
{
    replayTags({120});
    linkBoth();
    end.NetworkDisconnect();
    EXPECT_EQ(end.SyncTag(), 0);
    EXPECT_FALSE(end.linkUp());
    EXPECT_FALSE(end.CatchingUp());
    EXPECT_TRUE(end.syncTagText().isEmpty());
    ASSERT_TRUE(server.waitForTraffic(3));
    EXPECT_EQ(server.traffic().last(), QStringLiteral("ClientDisconnected:"));
}

} // namespace
