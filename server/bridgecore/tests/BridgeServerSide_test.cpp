#include "BridgeTestSupport.h"

#include <server/bridgecore/BridgeServerSide.h>

#include <gtest/gtest.h>

namespace {

using BridgeTest::Middle;
using BridgeTest::RawEnd;

QStringList records(const QString& key, int from, int to)
{
    QStringList list;
    for (int k = from; k <= to; ++k)
        list << key + u',' + QString::number(k);
    return list;
}

// A server-side bridge holding 120 source records, linked through a real
// middle bridge to a client side spoken in bytes.
class BridgeServerSideTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(middle.start());
        end.setBridgePort(middle.port(MiddleBridge::ServerSide));
        end.setHostName(QStringLiteral("SOURCE"));
        end.setSecretSource([] { return BridgeTest::Secret; });
        QObject::connect(&end, &BridgeEnd::problem, [this](const QString& text) { problems << text; });
        end.NetworkConnect(QStringLiteral("Srv"));
        end.ChangeDataArrival(records(QStringLiteral("R"), 1, 120), 0);
        ASSERT_TRUE(end.ConnectBridge(QStringLiteral("127.0.0.1")).ok());
        ASSERT_TRUE(LineTest::waitUntil(
            [&] { return middle.bridge.state(MiddleBridge::ServerSide) == MiddleBridge::Announced; }));
        ASSERT_TRUE(client.join(middle, QStringLiteral("target")));
        ASSERT_TRUE(LineTest::waitUntil([&] { return end.otherEnd() == BridgeEnd::OtherEndCatchingUp; }));
    }

    // Sends a request and waits for the next message to the client side.
    QString ask(const QString& body)
    {
        const qsizetype before = client.traffic().size();
        client.send(QStringLiteral("RequestChangeData:") + body);
        if (!client.waitForTraffic(before + 1))
            return QStringLiteral("<nothing>");
        return client.traffic().at(before);
    }

    Middle middle;
    BridgeServerSide end;
    RawEnd client{MiddleBridge::ClientSide};
    QStringList problems;
};

TEST_F(BridgeServerSideTest, KnowsTheClientSideByTheNameTheMiddleBridgeGave)
{
    EXPECT_EQ(end.otherHost(), QStringLiteral("Target"));
    EXPECT_EQ(end.syncTagText(), QStringLiteral("120"));
    EXPECT_EQ(end.statusText(), QStringLiteral("Srv に接続しました"));
    EXPECT_EQ(client.traffic().first(), QStringLiteral("ServerConnected:Source"));
}

TEST_F(BridgeServerSideTest, RequestsAreAnsweredInBlocksWithTheirTags)
{
    struct Row {
        const char* name;
        QString request;
        QString answer;
    };
    const Row rows[] = {
        {"after 100", QStringLiteral("100"),
         QStringLiteral("ChangeData:") + records(QStringLiteral("R"), 101, 120).join(u';') + QStringLiteral(";ブリッジ同期タグ,120")},
        {"after 119", QStringLiteral("119"), QStringLiteral("ChangeData:R,120;ブリッジ同期タグ,120")},
        {"after 0, the whole journal", QStringLiteral("0"),
         QStringLiteral("ChangeData:") + records(QStringLiteral("R"), 1, 120).join(u';') + QStringLiteral(";ブリッジ同期タグ,120")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ask(row.request), row.answer);
        EXPECT_FALSE(end.Live());
        EXPECT_EQ(end.otherEnd(), BridgeEnd::OtherEndCatchingUp);
    }
    EXPECT_EQ(ask(QStringLiteral("120")), QStringLiteral("NoNeedReceiptSignal:"));
    EXPECT_TRUE(end.Live());
    EXPECT_EQ(end.otherEnd(), BridgeEnd::OtherEndInStep);
    EXPECT_TRUE(problems.isEmpty());
}

TEST_F(BridgeServerSideTest, ARequestBeyondTheSourceJournalIsReportedNotSkipped)
{
    client.send(QStringLiteral("RequestChangeData:125"));
    ASSERT_TRUE(LineTest::waitUntil([&] { return !problems.isEmpty(); }));
    EXPECT_EQ(problems.first(), BridgeServerSide::journalShorterText(125, 120));
    EXPECT_FALSE(end.Live());
    EXPECT_EQ(end.otherEnd(), BridgeEnd::OtherEndCatchingUp);
    // Nothing went out for it: the next answer is that of the next request.
    EXPECT_EQ(ask(QStringLiteral("119")), QStringLiteral("ChangeData:R,120;ブリッジ同期タグ,120"));
}

TEST_F(BridgeServerSideTest, RequestsThatAreNoCountAreLeftUnanswered)
{
    for (const QString& body : {QStringLiteral("-1"), QStringLiteral("abc"), QString(), QStringLiteral("1.5")})
        client.send(QStringLiteral("RequestChangeData:") + body);
    EXPECT_EQ(ask(QStringLiteral("120")), QStringLiteral("NoNeedReceiptSignal:"));
    EXPECT_EQ(client.traffic().size(), 2);
    EXPECT_TRUE(problems.isEmpty());
}

TEST_F(BridgeServerSideTest, LiveBatchesCarryEachRecordAndTheTagEachEndedBySemicolon)
{
    ASSERT_EQ(ask(QStringLiteral("120")), QStringLiteral("NoNeedReceiptSignal:"));
    end.ChangeDataArrival(QStringList({QStringLiteral(" A,1 "), QStringLiteral(""), QStringLiteral("A,2")}), 3);
    ASSERT_TRUE(client.waitForTraffic(3));
    EXPECT_EQ(client.traffic().at(2), QStringLiteral("ChangeData:A,1;A,2;ブリッジ同期タグ,122;"));
    EXPECT_EQ(end.syncTagText(), QStringLiteral("122"));
    // A change without records sends nothing.
    end.ChangeDataArrival(QStringList({QStringLiteral(" ")}), 3);
    end.ChangeDataArrival(std::nullopt, 3);
    end.ChangeDataArrival(QStringList({QStringLiteral("A,3")}), 3);
    ASSERT_TRUE(client.waitForTraffic(4));
    EXPECT_EQ(client.traffic().at(3), QStringLiteral("ChangeData:A,3;ブリッジ同期タグ,123;"));
}

TEST_F(BridgeServerSideTest, WhileTheClientSideIsAwayRecordsAreCollectedNotSent)
{
    ASSERT_EQ(ask(QStringLiteral("120")), QStringLiteral("NoNeedReceiptSignal:"));
    client.close();
    ASSERT_TRUE(LineTest::waitUntil([&] { return end.otherEnd() == BridgeEnd::OtherEndHidden; }));
    EXPECT_FALSE(end.Live());
    EXPECT_TRUE(end.otherHost().isEmpty());
    end.ChangeDataArrival(QStringList({QStringLiteral("A,1")}), 3);
    EXPECT_EQ(end.recordCount(), 121);

    RawEnd back(MiddleBridge::ClientSide);
    ASSERT_TRUE(back.join(middle, QStringLiteral("target")));
    back.send(QStringLiteral("RequestChangeData:120"));
    ASSERT_TRUE(back.waitForTraffic(2));
    EXPECT_EQ(back.traffic().at(1), QStringLiteral("ChangeData:A,1;ブリッジ同期タグ,121"));
}

TEST_F(BridgeServerSideTest, TheMainLineDroppingEndsTheLinkAndEmptiesTheCopy)
{
    end.NetworkDisconnect();
    EXPECT_FALSE(end.linkUp());
    EXPECT_TRUE(end.JournalCopy().isEmpty());
    EXPECT_TRUE(end.syncTagText().isEmpty());
    EXPECT_EQ(end.statusText(), QStringLiteral("ネットワークに接続していません"));
    ASSERT_TRUE(client.waitForTraffic(2));
    EXPECT_EQ(client.traffic().at(1), QStringLiteral("ServerDisconnected:"));
    // No bridge link without the main line.
    EXPECT_EQ(end.ConnectBridge(QStringLiteral("127.0.0.1")).error(), BridgeEnd::ConnectFailedText);
}

TEST_F(BridgeServerSideTest, KeepAlivesGoOutOnlyWhileLinked)
{
    end.KeepAliveTick();
    ASSERT_TRUE(client.waitForTraffic(2));
    EXPECT_EQ(client.traffic().at(1), QStringLiteral("Connect:SOURCE"));
    // The client side's keep-alive is nothing to act on.
    client.send(QStringLiteral("Connect:target"));
    EXPECT_EQ(ask(QStringLiteral("120")), QStringLiteral("NoNeedReceiptSignal:"));

    end.Disconnect();
    end.KeepAliveTick();
    EXPECT_TRUE(problems.isEmpty());
}

TEST(BridgeServerSide, AWrongSecretIsReportedAndTheLinkReset)
{
    Middle middle;
    ASSERT_TRUE(middle.start());
    BridgeServerSide end;
    QStringList problems;
    QObject::connect(&end, &BridgeEnd::problem, [&](const QString& text) { problems << text; });
    end.setBridgePort(middle.port(MiddleBridge::ServerSide));
    end.setSecretSource([] { return QStringLiteral("wrong"); });
    end.NetworkConnect(QStringLiteral("Srv"));
    ASSERT_TRUE(end.ConnectBridge(QStringLiteral("127.0.0.1")).ok());
    ASSERT_TRUE(LineTest::waitUntil([&] { return !problems.isEmpty() && !end.linkUp() && !end.linking(); }));
    EXPECT_EQ(problems.first(), BridgeEnd::RefusedText);
    EXPECT_EQ(middle.bridge.state(MiddleBridge::ServerSide), MiddleBridge::NoLink);
}

TEST(BridgeServerSide, AMiddleBridgeThatIsNotThereIsReported)
{
    BridgeServerSide end;
    QStringList problems;
    QObject::connect(&end, &BridgeEnd::problem, [&](const QString& text) { problems << text; });
    end.NetworkConnect(QStringLiteral("Srv"));
    EXPECT_EQ(end.ConnectBridge(QStringLiteral("  ")).error(), QStringLiteral("サーバに接続できません"));

    quint16 closedPort = 0;
    {
        Middle gone;
        ASSERT_TRUE(gone.start());
        closedPort = gone.port(MiddleBridge::ServerSide);
    }
    end.setBridgePort(closedPort);
    ASSERT_TRUE(end.ConnectBridge(QStringLiteral("127.0.0.1")).ok());
    EXPECT_TRUE(end.linking());
    ASSERT_TRUE(LineTest::waitUntil([&] { return !problems.isEmpty(); }));
    EXPECT_FALSE(end.linking());
    EXPECT_FALSE(end.linkUp());
}

} // namespace
