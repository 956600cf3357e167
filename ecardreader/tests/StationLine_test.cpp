/*
 * Joins a reading station to a loopback server and checks what travels over the line in both
 * directions. Setup writes the event's files, starts the server, wires the listener and counters
 * to the station, and only then connects. One test looks at the logs rebuilt from the server's
 * journal and at a read sent by a second client. The other takes a read through runner selection,
 * checking and sending, then waits for the records to show in the station's own main data.
 * Arrivals are asynchronous, so the tests wait on a condition before they compare.
 */
#include "clsEcardDataListener.h"
#include "clsEcardIDSelector.h"
#include "clsEcardRegister.h"

#include <data/ecard/clsEcardPenaChecker.h>
#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/frmNetworkClient.h>
#include <system/send/clsNetworkSend.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/TestFiles.h>

#include <common/CbasGeneral.h>

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace StationLineTests {

namespace {

// Activated at 10:00:00: positions 1 and 2 at 10:05:00 and 10:12:30,
// position 3 missing, the finish unit at 10:20:00, the reading unit at
// 10:22:00.
const QString FinishRead = QStringLiteral(
    "26/11/15 10:22:00, Card No. (600), (2019,Week 12), 0, 00:00:00, 31, 00:05:00, 32, 00:12:30, 200, 00:20:00, "
    "250, 00:22:00");
// Read at 09:40:00 with 00:40:00 elapsed, so this card was activated at 09:00:00.
const QString EarlierRead = QStringLiteral(
    "26/11/15 09:40:00, Card No. (777), (2019,Week 12), 0, 00:00:00, 31, 00:10:00, 250, 00:40:00");

// A reading station joining a server of a small event on loopback, wired as
// the program wires it: its listener on the receivers of its client start.
class EcardStationLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFiles::writeBytes(m_server.file("Class.dat"),
                              TestFiles::cp932("クラス名,ポスト数,表彰人数,規定分,パンチ方式,コース番号\r\n"
                                               "M21A,3,6,120,Ｅカード,1\r\n"));
        TestFiles::writeBytes(m_server.file("Startlist.dat"),
                              TestFiles::utf16WithMark("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属\r\n"
                                                       "1001,M21A,10:00:00,600,池田　太郎,いけだ　たろう,30,ＯＬＣ\r\n"));
        // Positions 1 to 3 expect units 31 to 33, and 99 stands for the finish unit 200.
        // FinishRead holds 31, 32 and 200 but no 33, hence its missing position.
        TestFiles::writeBytes(m_server.file("Control.dat"),
                              TestFiles::cp932("**:1\r\n01:31\r\n02:32\r\n03:33\r\n99:200\r\n"));
        // The same read stands in the journal twice, so that the first test can show it being kept
        // once.
        TestFiles::writeBytes(m_server.file("Change.dat"),
                              TestFiles::utf16WithMark("Version,1\r\nＥカードリーダー,ログ," + EarlierRead
                                                       + "\r\nＥカードリーダー,ログ," + EarlierRead + "\r\n"));
        ASSERT_TRUE(m_server.start());

        m_station.setMainForm(&m_mainForm);
        ASSERT_TRUE(m_station.InitClientSystem(*basCommonClient::Registration("VezuvuEcardReader")));
        m_station.NetworkSystem()->setPort(m_server.port());
        static_cast<frmNetworkClient*>(m_station.NetworkObject())->setLineClock(&LineTest::clock());
        // Error windows are counted instead of shown. With deleteLater the window stays valid
        // until the caller has returned.
        m_station.ErrorSystem()->setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            m_errorWindows++;
            window->deleteLater();
        });
        // The listener and both connections below must exist before Connect, or the journal and
        // the join signal could pass unheard.
        m_listener = std::make_unique<clsEcardDataListener>(clsEcardDataListener::Sources{
            m_station.NetworkEventReceiver(), m_station.DataEventReceiver(), m_station.MainDataObject(),
            m_station.ErrorSystem(), m_station.EventSystem()});
        QObject::connect(m_station.PrivateEventReceiver(), &clsPrivateEventReceiver::PrivateEvent, &m_context,
                         [this](const QString& key, const QString&) {
                             if (key == u"ECARD_REFRESH")
                                 ++m_refreshes;
                         });
        QObject::connect(m_station.DataEventReceiver(), &clsMainDataEventReceiver::NetworkConnect, &m_context,
                         [this] { m_joined = true; });
        m_station.ClientSystem()->Connect("127.0.0.1", false);
        ASSERT_TRUE(LineTest::waitUntil([this] { return m_joined; }));
    }
    void TearDown() override
    {
        // The listener goes first because it was built on objects the station owns; the last call
        // then carries out deletions still pending, such as those of error windows.
        m_listener.reset();
        m_station.ClientSystem()->Disconnect();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ConfigDirScope m_config;
    LoopbackServer m_server;
    QWidget m_mainForm;
    basCommonClient m_station;
    std::unique_ptr<clsEcardDataListener> m_listener;
    // Context of the lambda connections. Declared after the station, it is destroyed before it,
    // which cuts the connections before the station goes.
    QObject m_context;
    bool m_joined = false;
    int m_refreshes = 0;
    int m_errorWindows = 0;
};

TEST_F(EcardStationLineTest, TheJournalRebuildsTheTagLogAndEachBatchRefreshesOnce)
{
    EXPECT_EQ(m_listener->EcardReaderLog().count(), 1);
    EXPECT_EQ(*m_listener->EcardTagLog().EcardDataSet(777), QStringList{EarlierRead});
    // Two journal lines but one refresh: the count follows batches, not records.
    EXPECT_EQ(m_refreshes, 1);
    const qint32 m21a = m_station.MainDataObject()->ClassIndex("M21A");
    EXPECT_EQ(m_listener->EcardControlCount(m21a), 3) << "Control.dat arrived";
    EXPECT_TRUE(m_listener->IsPunchingFinish(m21a));

    // Another station's read reaches this one in a batch of its own.
    LoopbackClient other(m_server.port(), 45056, "Other");
    ASSERT_TRUE(other.join());
    clsNetworkSend(&other.client()).SendKeyData("Ｅカードリーダー", "ログ," + FinishRead);
    ASSERT_TRUE(LineTest::waitUntil([this] { return m_refreshes == 2; }));
    // One read from the journal plus the one just sent by the other client.
    EXPECT_EQ(m_listener->EcardReaderLog().count(), 2);
    EXPECT_EQ(m_errorWindows, 0);
}

TEST_F(EcardStationLineTest, TheRecordsOfARegisteredReadGiveTheRunnersResult)
{
    clsMainData& mainData = *m_station.MainDataObject();
    clsEcardIDSelector selector(mainData, *m_listener);
    clsEcardRegister registrar(m_station.NetworkObject(), *m_listener);

    clsEcardTagData read;
    read.SetRegnlyFormat(FinishRead);
    // Preset to true so that the assertion below passes only if the call itself clears it.
    bool isDouble = true;
    read = m_listener->EcardTagLog().GetFirstTagData(read, isDouble);
    ASSERT_FALSE(isDouble);
    std::shared_ptr<clsRunnerData> runner;
    // Card 600 in the read matches the start list's single entry, runner 1001.
    selector.SelectByEcardDatabase(read, runner);
    ASSERT_TRUE(runner);
    clsEcardPenaChecker checker(*m_listener);
    // Execute works on the tag data and the runner's class, so the read is set first; the error
    // check then follows on its outcome.
    checker.TagData = read;
    checker.Execute(runner->ClassIndex());
    checker.ErrorCheck();
    // Both registrar calls fill this one sender before SendStock, so the records arrive as one
    // batch and the refresh count rises only from 1 to 2.
    clsNetworkSend sender(m_station.NetworkObject());
    registrar.SendReaderLog(read, &sender);
    registrar.SendNormalData(checker, *runner, &sender);
    sender.SendStock();

    ASSERT_TRUE(LineTest::waitUntil([&] { return !mainData.RunnerData(1001)->EcardLog().isEmpty(); }));
    const auto applied = mainData.RunnerData(1001);
    EXPECT_EQ(applied->EcardLog(), FinishRead);
    EXPECT_EQ(applied->EcardLogType(), "REGNLY");
    // The finish was punched, but position 3 was not, so there is no valid finish.
    EXPECT_EQ(applied->Result(), "DNF");
    // Activation is 10:22:00 less 00:22:00, that is 10:00:00; the finish unit's 00:20:00 added to
    // it gives 10:20:00.
    EXPECT_EQ(CbasGeneral::FormatTime(applied->GoalTime(), "hh:nn:ss"), "10:20:00");
    const auto laps = mainData.LapData(1001);
    ASSERT_TRUE(laps);
    EXPECT_EQ(CbasGeneral::FormatTime(laps->LapTime(1), "h:nn:ss"), "0:05:00");
    // Laps are differences between punches: 00:12:30 less 00:05:00 is 0:07:30.
    EXPECT_EQ(CbasGeneral::FormatTime(laps->LapTime(2), "h:nn:ss"), "0:07:30");
    EXPECT_EQ(laps->LapTime(3), clsLapData::MarkNoTime);
    // Lap 4 is the leg to the finish. With no time at position 3 it counts from position 2:
    // 00:20:00 less 00:12:30 is 0:07:30.
    EXPECT_EQ(CbasGeneral::FormatTime(laps->LapTime(4), "h:nn:ss"), "0:07:30");
    // The station's own read came back in the reader log and stays one read.
    EXPECT_EQ(m_listener->EcardReaderLog().count(), 2);
    EXPECT_EQ(m_refreshes, 2);
}

} // namespace

} // namespace StationLineTests
