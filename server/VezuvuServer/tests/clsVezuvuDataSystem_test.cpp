/*
 * Drives the event data system from the network side and checks what it tells its receivers. In
 * the fixture a fake line plays a list of journal records on each opening; the last two tests let
 * a loopback server read real files instead. Records travel from the line through the network
 * system and one shared receiver into the data system, which takes the event name out of them and
 * passes the rest to its own receivers. A recorder turns those signals into strings such as
 * "Extra:Version=1", so the order of reports can be compared as a list.
 */
#include "DataEventRecorder.h"
#include "ServerTestSupport.h"

#include <server/VezuvuServer/clsVezuvuDataSystem.h>
#include <platform/clock/ProgramClock.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/frmNetworkServer.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

using VezuvuServer::clsVezuvuDataSystem;

namespace {

// The server's data system on a fake server end, listening to one shared
// network receiver as the program's does, with one data receiver recorded.
class ServerDataSystemTest : public ::testing::Test {
protected:
    ServerDataSystemTest()
    {
        // The data system is handed plain pointers to the network system and the shared receiver,
        // so the receiver has to be registered and kept in a member before that call.
        m_line = FakeServerLine::install(m_network);
        m_networkReceiver = std::make_shared<clsNetworkEventReceiver>();
        m_network.AddReceiver(m_networkReceiver, QStringLiteral("VezuvuServer"));
        m_data.setNetworkSystem(&m_network, m_networkReceiver.get());
        m_receiver = m_data.NewReceiver(QStringLiteral("VezuvuServer"));
        m_recorder = std::make_unique<DataEventRecorder>(*m_receiver);
    }

    // The journal has to be set before the line opens, because the opening plays it. A line that
    // is already running is reopened through ReConnect, so tests can call this repeatedly.
    void open(const QStringList& journal)
    {
        m_line->journal = journal;
        m_line->Connected() ? m_line->ReConnect(QStringLiteral("/events/a"))
                            : m_line->Connect(QStringLiteral("/events/a"));
    }

    // Members are destroyed in reverse order: the recorder goes before the receiver it watches,
    // and the data system before the network objects it was given pointers to.
    clsVezuvuNetworkSystem m_network;
    FakeServerLine* m_line = nullptr;
    std::shared_ptr<clsNetworkEventReceiver> m_networkReceiver;
    clsVezuvuDataSystem m_data;
    std::shared_ptr<clsMainDataEventReceiver> m_receiver;
    std::unique_ptr<DataEventRecorder> m_recorder;
};

TEST_F(ServerDataSystemTest, NamesTheEventAfterTheLastEventRecordAndPassesOtherRecordsOn)
{
    // The six records cover each case: two event records, of which the later wins, a blank one
    // that yields nothing, one with outer spaces that are trimmed, and one without a comma that
    // arrives with an empty value.
    open({QStringLiteral("Version,1"), QStringLiteral("大会データ,春の大会,2026/04/01,北の森,,spring"),
          QStringLiteral("  "), QStringLiteral(" 欠席,1001 "),
          QStringLiteral("大会データ,秋の大会,2026/10/01,南の森,,autumn"), QStringLiteral("NoComma")});
    EXPECT_EQ(m_data.EventName(), QStringLiteral("秋の大会"));
    const QStringList expected{QStringLiteral("Status:セーブデータ読込=0%"), QStringLiteral("Extra:Version=1"),
                               QStringLiteral("Extra:欠席=1001"), QStringLiteral("Extra:NoComma="),
                               QStringLiteral("Status:セーブデータ読込=100%")};
    // The opening may report other things first, so the comparison starts at the 0% report. A
    // missing report gives -1, and the assertion stops the test before that is used as a position.
    const qsizetype start = m_recorder->events.indexOf(expected.first());
    ASSERT_GE(start, 0) << m_recorder->events.join(u'\n').toStdString();
    EXPECT_EQ(m_recorder->events.mid(start, expected.size()), expected);
}

TEST_F(ServerDataSystemTest, TheEventNameOutlivesAReopeningWithoutEventRecord)
{
    // Three openings follow: the first names the event, the second has no event record and keeps
    // the name, and the third has a record whose name field is empty and so replaces it.
    open({QStringLiteral("Version,1"), QStringLiteral("大会データ,春の大会,2026/04/01,,,")});
    m_line->DisConnect();
    EXPECT_EQ(m_data.EventName(), QStringLiteral("春の大会")) << "a disconnection clears nothing";
    open({QStringLiteral("Version,1")});
    EXPECT_EQ(m_data.EventName(), QStringLiteral("春の大会"));
    open({QStringLiteral("Version,1"), QStringLiteral("大会データ,,2026/04/01,,,")});
    EXPECT_EQ(m_data.EventName(), QString()) << "an empty name is a name too";
}

TEST_F(ServerDataSystemTest, ARelayedBatchRenamesTheEventAtOnce)
{
    open({QStringLiteral("Version,1")});
    m_network.RaiseChangeDataArrival(QStringList{QStringLiteral("大会データ,新しい名前,2026/05/05,,,")}, 3);
    EXPECT_EQ(m_data.EventName(), QStringLiteral("新しい名前"));
    // Cleared so that the check below sees only what the call without a list causes.
    m_recorder->events.clear();
    m_network.RaiseChangeDataArrival(std::nullopt, 3);
    EXPECT_TRUE(m_recorder->events.isEmpty()) << "no list: not even a progress report";
}

TEST_F(ServerDataSystemTest, ConnectReachesOnlyReceiversThatFindTheServerStillRunning)
{
    // The login flow's receiver stands first and closes the server, as it
    // does after collected errors.
    clsVezuvuDataSystem data;
    // Registration order matters here: the first receiver must get NetworkConnect, and close the
    // server, before the second one's turn comes.
    auto first = data.NewReceiver(QStringLiteral("clsStandardNetwork"));
    auto second = data.NewReceiver(QStringLiteral("VezuvuServer"));
    data.setNetworkSystem(&m_network, m_networkReceiver.get());
    DataEventRecorder firstEvents(*first);
    DataEventRecorder secondEvents(*second);
    // Connected after the recorder, so NetworkConnect is noted before the lambda closes the line.
    // The closing runs inside the signal, which lets NetworkDisconnect reach both receivers while
    // the connection is still being announced.
    QObject::connect(first.get(), &clsMainDataEventReceiver::NetworkConnect, [this] { m_line->DisConnect(); });

    open({QStringLiteral("Version,1")});
    // The filter matches by substring and would also keep NetworkConstructionChange, so these
    // exact lists rule that report out as well.
    EXPECT_EQ(firstEvents.events.filter(QStringLiteral("Network")),
              (QStringList{QStringLiteral("NetworkConnect"), QStringLiteral("NetworkDisconnect")}));
    EXPECT_EQ(secondEvents.events.filter(QStringLiteral("Network")), QStringList{QStringLiteral("NetworkDisconnect")});
    EXPECT_FALSE(secondEvents.events.contains(QStringLiteral("MainDataRefresh"))) << "no refresh while stopped";
}

TEST_F(ServerDataSystemTest, ReceiversAreListedInRegistrationOrderUntilReleased)
{
    // This data system has no network system set; registering, listing and releasing receivers
    // work without one.
    clsVezuvuDataSystem data;
    auto login = data.NewReceiver(QStringLiteral("clsStandardNetwork"));
    auto program = data.NewReceiver(QStringLiteral("VezuvuServer"));
    EXPECT_EQ(data.GetStatus(QStringLiteral("イベントハンドラ数")), QStringLiteral("2"));
    EXPECT_EQ(data.GetStatus(QStringLiteral("イベントハンドラ名")), QStringLiteral("clsStandardNetwork,VezuvuServer"));
    EXPECT_EQ(data.GetStatus(QStringLiteral("Version")), QString());

    // A second release and the removal of an unknown number must leave the other registration
    // alone. The shared pointer keeps the released receiver alive, so a recorder can still show
    // that it hears nothing.
    login->Release();
    login->Release();
    data.RemoveReceiver(99);
    EXPECT_EQ(data.GetStatus(QStringLiteral("イベントハンドラ名")), QStringLiteral("VezuvuServer"));
    DataEventRecorder released(*login);
    data.RaiseMainDataStatusChange(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_TRUE(released.events.isEmpty());
}

TEST_F(ServerDataSystemTest, ResetIsPassedOnAndOtherStatusItemsAreNot)
{
    // The reset goes out with an empty value whatever text came with it, and the Connected item
    // produces no report.
    m_network.RaiseStatusChange(QStringLiteral("リセット"), QStringLiteral("ignored"));
    m_network.RaiseStatusChange(QStringLiteral("Connected"), QStringLiteral("1,Pc1,Tool,10.0.0.2"));
    EXPECT_EQ(m_recorder->events, QStringList{QStringLiteral("Status:リセット=")});
}

// The real server end opening a real folder: the reports come in the order
// the wait window shows them.
TEST(ServerDataSystemOnTheLine, OpeningAFolderReportsEachFileInOrderThenConnects)
{
    LoopbackServer server;
    // The files have to be in the folder before the server starts, since starting it reads them.
    // The journal is written as UTF-16 with its mark, the class file in code page 932.
    TestFiles::writeBytes(
        server.file(QStringLiteral("Change.dat")),
        TestFiles::utf16WithMark(QStringLiteral("Version,1\r\n大会データ,テスト大会,2026/11/15,,,\r\n")));
    TestFiles::writeBytes(server.file(QStringLiteral("Class.dat")), TestFiles::cp932(QStringLiteral("M21,5\r\n")));
    auto shared = std::make_shared<clsNetworkEventReceiver>();
    server.system.AddReceiver(shared, QStringLiteral("VezuvuServer"));
    clsVezuvuDataSystem data;
    data.setNetworkSystem(&server.system, shared.get());
    auto receiver = data.NewReceiver(QStringLiteral("VezuvuServer"));
    DataEventRecorder recorder(*receiver);

    ASSERT_TRUE(server.start()) << server.errors.join(u'\n').toStdString();
    // Files that do not exist still report 0% and 100%. The event record is missing from the Extra
    // reports because the data system uses it for the name.
    const QStringList expected{
        QStringLiteral("Status:リセット="),
        QStringLiteral("Status:クラスデータ読込=0%"),
        QStringLiteral("Status:クラスデータ読込=100%"),
        QStringLiteral("Status:Ｅカードデータ読込=0%"),
        QStringLiteral("Status:Ｅカードデータ読込=100%"),
        QStringLiteral("Status:スタートリスト読込=0%"),
        QStringLiteral("Status:スタートリスト読込=100%"),
        QStringLiteral("Status:Ｅカード予備データ読込=0%"),
        QStringLiteral("Status:Ｅカード予備データ読込=100%"),
        QStringLiteral("Status:オープンデータ読込=0%"),
        QStringLiteral("Status:オープンデータ読込=100%"),
        QStringLiteral("Status:セーブデータ読込=0%"),
        QStringLiteral("Extra:Version=1"),
        QStringLiteral("Status:セーブデータ読込=100%"),
        QStringLiteral("NetworkConnect"),
        QStringLiteral("MainDataRefresh"),
        QStringLiteral("NetworkConstructionChange"),
    };
    EXPECT_EQ(recorder.events, expected);
    EXPECT_EQ(data.EventName(), QStringLiteral("テスト大会"));
}

// Real-time confirmation set in the journal runs the refresh clock from the
// opening; a station changing it later is followed at once.
TEST(ServerDataSystemOnTheLine, TheRefreshTypeOfTheJournalAndOfLaterChangesRunsTheRefreshClock)
{
    LoopbackServer server;
    TestFiles::writeBytes(server.file(QStringLiteral("Change.dat")),
                          TestFiles::utf16WithMark(QStringLiteral("Version,1\r\n確定方式,リアルタイム,00:00:20,00:00:10\r\n")));
    auto shared = std::make_shared<clsNetworkEventReceiver>();
    server.system.AddReceiver(shared, QStringLiteral("VezuvuServer"));
    clsVezuvuDataSystem data;
    data.setNetworkSystem(&server.system, shared.get());
    auto receiver = data.NewReceiver(QStringLiteral("VezuvuServer"));
    DataEventRecorder recorder(*receiver);

    ASSERT_TRUE(server.start()) << server.errors.join(u'\n').toStdString();
    frmNetworkServer& line = server.server();
    EXPECT_TRUE(line.refreshClockActive());
    // The first time in the record is the interval, 00:00:20 or 20000 ms; the second, 00:00:10, is
    // the delay used in the tick below.
    EXPECT_EQ(line.refreshIntervalMs(), 20 * 1000);
    EXPECT_EQ(line.RefreshType(), QStringLiteral("リアルタイム,00:00:20,00:00:10"));
    EXPECT_TRUE(recorder.events.contains(QStringLiteral("Extra:確定方式=リアルタイム,00:00:20,00:00:10")));

    RawLineClient station;
    ASSERT_TRUE(station.connectTo(server.port()));
    ASSERT_TRUE(station.join(VEZUVU_MAINDATA, QStringLiteral("Raw")));
    // One tick of the clock: the present less the delay, to every station.
    ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 5, 3), QTime(10, 0, 30)); });
    // With the clock fixed at 10:00:30 and a delay of 10 seconds, the stations are sent 10:00:20.
    line.RefreshClockTick();
    // An empty source ends the fixed time, so it does not reach into later code.
    ProgramClock::setSystemTimeSource({});
    EXPECT_TRUE(station.waitForMessage(QStringLiteral("Refresh:10:00:20")));

    struct Row {
        const char* name;
        const char* type;
        bool running;
        int intervalMs;
    } const rows[] = {
        {"back to normal stops it", "通常", false, 0},
        {"real time again starts it", "リアルタイム,00:00:45,00:00:00", true, 45 * 1000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString type = QString::fromUtf8(row.type);
        // Counting the messages first makes the waits look only at replies to this change, not at
        // a Refresh or ChangeData from an earlier step.
        const qsizetype seen = station.messages().size();
        station.send(QStringLiteral("ChangeData:%1;確定方式,%2").arg(station.machineNum()).arg(type));
        // The server sends the change back to the station that made it. Waiting for that shows the
        // change has been handled before the line's state is read.
        ASSERT_TRUE(station.waitForMessage(QStringLiteral("ChangeData:%1;確定方式,").arg(station.machineNum()), seen));
        EXPECT_EQ(line.RefreshType(), type);
        EXPECT_EQ(line.refreshClockActive(), row.running);
        if (row.running)
            EXPECT_EQ(line.refreshIntervalMs(), row.intervalMs);
        else
            EXPECT_TRUE(station.waitForMessage(QStringLiteral("Refresh:00:00:00"), seen));
    }
}

} // namespace
