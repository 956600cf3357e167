#include "BridgeTestSupport.h"

#include <server/bridgecore/BridgeClientSide.h>
#include <server/bridgecore/BridgeServerSide.h>

#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/network/basFileControl.h>
#include <system/network/frmNetworkClient.h>
#include <system/network/frmNetworkServer.h>
#include <system/send/clsNetworkSend.h>

#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

#include <memory>

// Two real event servers in temporary folders, the middle bridge and both
// ends, all on loopback in this process, each end on its own main line as
// the programs are.
// One namespace a file: a unity build compiles several test files as one.
namespace BridgeSyncTests {

namespace {

const QString Password = QStringLiteral("pw");
const QString Tag = QStringLiteral("ブリッジ同期タグ");

QStringList journalOf(const LoopbackServer& server)
{
    const basFileControl::Lines lines = basFileControl::ReadChangeData(server.folder.path());
    QStringList records;
    if (!lines.ok() || !lines.value())
        return records;
    for (const QString& line : *lines.value())
        if (!line.trimmed().isEmpty())
            records << line.trimmed();
    return records;
}

QStringList withoutTags(const QStringList& records)
{
    QStringList kept;
    for (const QString& record : records)
        if (!record.startsWith(Tag + u','))
            kept << record;
    return kept;
}

QStringList tagsOf(const QStringList& records)
{
    QStringList tags;
    for (const QString& record : records)
        if (record.startsWith(Tag + u','))
            tags << record.mid(Tag.size() + 1);
    return tags;
}

QString numbered(const QString& key, int from, int to)
{
    QString text;
    for (int k = from; k <= to; ++k)
        text += key + u',' + QString::number(k) + QStringLiteral("\r\n");
    return text;
}

// The server-side bridge program: a client of the source server.
struct SourceEnd {
    LoopbackClient line;
    BridgeServerSide end;
    QStringList problems;

    SourceEnd(quint16 serverPort, quint16 bridgePort)
        : line(serverPort, VEZUVU_MAINDATA, QStringLiteral("BridgeServerSide"))
    {
        end.setBridgePort(bridgePort);
        end.setHostName(QStringLiteral("source-pc"));
        clsVezuvuNetworkSystem* system = &line.system;
        end.setSecretSource([system] { return system->password(); });
        auto& r = line.events.receiver();
        QObject::connect(&r, &clsNetworkEventReceiver::ChangeDataArrival, &end, &BridgeServerSide::ChangeDataArrival);
        QObject::connect(&r, &clsNetworkEventReceiver::NetworkConnect, &end,
                         [this] { end.NetworkConnect(line.client().ClientName(-1)); });
        QObject::connect(&r, &clsNetworkEventReceiver::NetworkDisconnect, &end, [this] { end.NetworkDisconnect(); });
        QObject::connect(&end, &BridgeEnd::problem, [this](const QString& text) { problems << text; });
    }
    bool start()
    {
        return line.join(Password) && end.ConnectBridge(QStringLiteral("127.0.0.1")).ok()
               && LineTest::waitUntil([this] { return end.linkUp() || !problems.isEmpty(); }) && end.linkUp();
    }
};

// The client-side bridge program: a client of the target server, whose data
// model reports the sync tags that come back.
struct TargetEnd {
    LoopbackClient line;
    clsVezuvuDataSystem data;
    std::shared_ptr<clsMainDataEventReceiver> dataEvents;
    BridgeClientSide end;
    QStringList problems;

    TargetEnd(quint16 serverPort, quint16 bridgePort)
        : line(serverPort, 45056, QStringLiteral("BridgeClientSide"))
    {
        data.setNetworkSystem(&line.system);
        dataEvents = data.NewReceiver(QStringLiteral("BridgeClientSide"));
        end.setNetwork(&line.client());
        end.setBridgePort(bridgePort);
        end.setHostName(QStringLiteral("target-pc"));
        clsVezuvuNetworkSystem* system = &line.system;
        end.setSecretSource([system] { return system->password(); });
        auto* r = dataEvents.get();
        QObject::connect(r, &clsMainDataEventReceiver::ExtraChangeDataArrival, &end,
                         &BridgeClientSide::ExtraChangeDataArrival);
        QObject::connect(r, &clsMainDataEventReceiver::NetworkConnect, &end,
                         [this] { end.NetworkConnect(line.client().ClientName(-1)); });
        QObject::connect(r, &clsMainDataEventReceiver::NetworkDisconnect, &end, [this] { end.NetworkDisconnect(); });
        QObject::connect(&end, &BridgeEnd::problem, [this](const QString& text) { problems << text; });
    }
    ~TargetEnd()
    {
        dataEvents->Release();
        data.setNetworkSystem(nullptr);
    }
    bool start()
    {
        return line.join(Password) && LineTest::waitUntil([this] { return end.mainLineUp(); })
               && end.ConnectBridge(QStringLiteral("127.0.0.1")).ok()
               && LineTest::waitUntil([this] { return end.linkUp() || !problems.isEmpty(); }) && end.linkUp();
    }
};

class BridgeSync : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFiles::writeBytes(source.file(QStringLiteral("Change.dat")),
                              TestFiles::utf16WithMark(numbered(QStringLiteral("記録"), 1, 30)));
        TestFiles::writeBytes(target.file(QStringLiteral("Change.dat")),
                              TestFiles::utf16WithMark(QStringLiteral("大会データ,試験大会,2026/12/13,,,\r\n")));
        ASSERT_TRUE(source.start());
        ASSERT_TRUE(target.start());
        station = std::make_unique<LoopbackClient>(source.port(), 45056, QStringLiteral("Station"));
        ASSERT_TRUE(station->join(Password));
        startMiddle(0, 0);
        ASSERT_TRUE(middle->start());
        serverSidePort = middle->port(MiddleBridge::ServerSide);
        clientSidePort = middle->port(MiddleBridge::ClientSide);
    }

    void startMiddle(quint16 serverPort, quint16 clientPort)
    {
        middle = std::make_unique<BridgeTest::Middle>(Password);
        middle->bridge.setPorts(serverPort, clientPort);
    }
    void startSourceEnd()
    {
        sourceEnd = std::make_unique<SourceEnd>(source.port(), serverSidePort);
        ASSERT_TRUE(sourceEnd->start());
    }
    void startTargetEnd()
    {
        targetEnd = std::make_unique<TargetEnd>(target.port(), clientSidePort);
        ASSERT_TRUE(targetEnd->start());
    }
    // Both ends have met and the target holds every source record.
    bool inStep()
    {
        return LineTest::waitUntil([this] {
            return sourceEnd && targetEnd && sourceEnd->end.Live()
                   && targetEnd->end.otherEnd() == BridgeEnd::OtherEndInStep
                   && targetEnd->end.SyncTag() == sourceEnd->end.recordCount();
        });
    }
    // A change made on the source server by one of its stations.
    void change(const QString& records) { clsNetworkSend(&station->client()).SendChangeData(records); }
    QStringList sourceRecords() const { return journalOf(source); }
    QStringList targetRecords() const
    {
        QStringList records = journalOf(target);
        records.removeFirst(); // the target's own first record
        return records;
    }
    void expectTargetHoldsTheSource()
    {
        const QStringList copied = targetRecords();
        EXPECT_EQ(withoutTags(copied), sourceRecords());
        // Every tag counts the source records before it, so tags only grow.
        const QStringList tags = tagsOf(copied);
        ASSERT_FALSE(tags.isEmpty());
        EXPECT_EQ(tags.last().toInt(), sourceRecords().size());
        qsizetype before = 0;
        for (const QString& record : copied) {
            if (record.startsWith(Tag + u',')) {
                EXPECT_EQ(record.mid(Tag.size() + 1).toInt(), before);
            } else {
                ++before;
            }
        }
    }

    LoopbackServer source{36864, Password};
    LoopbackServer target{36864, Password};
    std::unique_ptr<LoopbackClient> station;
    std::unique_ptr<BridgeTest::Middle> middle;
    quint16 serverSidePort = 0;
    quint16 clientSidePort = 0;
    std::unique_ptr<SourceEnd> sourceEnd;
    std::unique_ptr<TargetEnd> targetEnd;
};

TEST_F(BridgeSync, TheTargetJournalHoldsTheSourceRecordsInOrder)
{
    startSourceEnd();
    startTargetEnd();
    ASSERT_TRUE(inStep());
    expectTargetHoldsTheSource();
    EXPECT_EQ(targetEnd->end.otherHost(), QStringLiteral("Source-pc"));
    EXPECT_EQ(sourceEnd->end.otherHost(), QStringLiteral("Target-pc"));

    // Live: each change of the source goes across as it happens.
    change(QStringLiteral("欠席,7;記録,31"));
    change(QStringLiteral("記録,32"));
    ASSERT_TRUE(LineTest::waitUntil([this] { return targetEnd->end.SyncTag() == 33; }));
    expectTargetHoldsTheSource();
    EXPECT_EQ(tagsOf(targetRecords()), QStringList({QStringLiteral("30"), QStringLiteral("32"), QStringLiteral("33")}));
    EXPECT_TRUE(sourceEnd->problems.isEmpty());
    EXPECT_TRUE(targetEnd->problems.isEmpty());
}

TEST_F(BridgeSync, AnEndThatDoesNotKnowTheSecretGetsNothing)
{
    startSourceEnd();
    targetEnd = std::make_unique<TargetEnd>(target.port(), clientSidePort);
    targetEnd->end.setSecretSource([] { return QStringLiteral("guess"); });
    ASSERT_TRUE(targetEnd->line.join(Password));
    ASSERT_TRUE(LineTest::waitUntil([this] { return targetEnd->end.mainLineUp(); }));
    ASSERT_TRUE(targetEnd->end.ConnectBridge(QStringLiteral("127.0.0.1")).ok());
    ASSERT_TRUE(LineTest::waitUntil([this] { return !targetEnd->problems.isEmpty(); }));
    EXPECT_EQ(targetEnd->problems.first(), BridgeEnd::RefusedText);
    EXPECT_EQ(sourceEnd->end.otherEnd(), BridgeEnd::OtherEndHidden);
    EXPECT_TRUE(targetRecords().isEmpty());
}

// Each program stops while records are on their way, the source goes on
// changing while it is away, and after its restart the target has every
// record once, in order.
class BridgeRestart : public BridgeSync, public ::testing::WithParamInterface<const char*> {};

TEST_P(BridgeRestart, ResumesFromTheLastTagAfterARestartMidStream)
{
    const QString who = QString::fromLatin1(GetParam());
    startSourceEnd();
    startTargetEnd();
    ASSERT_TRUE(inStep());

    change(QStringLiteral("記録,31;記録,32"));
    if (who == QStringLiteral("client side")) {
        targetEnd.reset();
    } else if (who == QStringLiteral("server side")) {
        sourceEnd.reset();
    } else if (who == QStringLiteral("middle bridge")) {
        middle.reset();
    } else if (who == QStringLiteral("target server")) {
        // Back on the same port, where the client side looks for it.
        target.system.setPort(target.port());
        target.server().DisConnect();
    }
    change(QStringLiteral("記録,33"));
    change(QStringLiteral("記録,34;記録,35"));
    ASSERT_TRUE(LineTest::waitUntil([this] { return sourceRecords().size() == 35; }));

    if (who == QStringLiteral("client side")) {
        startTargetEnd();
    } else if (who == QStringLiteral("server side")) {
        startSourceEnd();
    } else if (who == QStringLiteral("middle bridge")) {
        ASSERT_TRUE(LineTest::waitUntil([this] { return !sourceEnd->end.linkUp() && !targetEnd->end.linkUp(); }));
        startMiddle(serverSidePort, clientSidePort);
        ASSERT_TRUE(middle->start());
        ASSERT_TRUE(sourceEnd->start());
        ASSERT_TRUE(targetEnd->start());
    } else if (who == QStringLiteral("target server")) {
        ASSERT_TRUE(LineTest::waitUntil([this] { return !targetEnd->end.mainLineUp(); }));
        ASSERT_TRUE(target.start());
        ASSERT_TRUE(targetEnd->start());
    }
    ASSERT_TRUE(inStep());
    EXPECT_EQ(sourceEnd->end.recordCount(), 35);
    expectTargetHoldsTheSource();
    EXPECT_TRUE(sourceEnd->problems.isEmpty());
    EXPECT_TRUE(targetEnd->problems.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachProgram, BridgeRestart,
                         ::testing::Values("client side", "server side", "middle bridge", "target server"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

TEST_F(BridgeSync, ASourceReopenedOnAShorterJournalIsReportedNotSkipped)
{
    startSourceEnd();
    startTargetEnd();
    ASSERT_TRUE(inStep());
    const QStringList before = targetRecords();

    sourceEnd.reset();
    source.system.setPort(source.port());
    source.server().DisConnect();
    TestFiles::writeBytes(source.file(QStringLiteral("Change.dat")),
                          TestFiles::utf16WithMark(numbered(QStringLiteral("別"), 1, 10)));
    ASSERT_TRUE(source.start());
    startSourceEnd();
    ASSERT_TRUE(LineTest::waitUntil([this] { return !sourceEnd->problems.isEmpty(); }));
    EXPECT_EQ(sourceEnd->problems.first(), BridgeServerSide::journalShorterText(30, 10));
    EXPECT_FALSE(sourceEnd->end.Live());
    EXPECT_EQ(targetEnd->end.otherEnd(), BridgeEnd::OtherEndCatchingUp);
    EXPECT_EQ(targetRecords(), before);
}

} // namespace

} // namespace BridgeSyncTests
