/*
 * Checks that the relay model follows what arrives on a client's line. A client is started on a
 * fake main line and the relay system is attached to it; the test then raises the lists and one
 * journal record by hand, and looks for them in the model and for the refresh at an event
 * receiver. The client has to be initialised before the relay system, which is given a reference
 * to it.
 */
#include <relay/relaystart/basCommonRelay.h>

#include <data/main/clsMainData.h>
#include <data/relay/basRelay.h>
#include <data/relay/clsRelayData.h>
#include <data/relay/clsVezuvuRelaySystem.h>
#include <server/clientstart/basCommonClient.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>

#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A client started as a relay program starts, on a fake main line.
class basCommonRelayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_client = std::make_unique<basCommonClient>(FakeMainLine::factory(&m_line));
        m_client->setMainForm(&m_window);
        ASSERT_TRUE(m_client->InitClientSystem(*basCommonClient::Registration("VezuvuRelayConfig")).ok());
    }
    // The relay part goes first, because it was set up with a reference to the client.
    void TearDown() override
    {
        m_relay.reset();
        m_client.reset();
    }

    ConfigDirScope m_config;
    QWidget m_window;
    // Not owned here. It starts as null and is filled in through the factory, so it can be used
    // only once the client has made its line.
    FakeMainLine* m_line = nullptr;
    std::unique_ptr<basCommonClient> m_client;
    std::unique_ptr<basCommonRelay> m_relay = std::make_unique<basCommonRelay>();
};

TEST_F(basCommonRelayTest, TheModelFollowsTheProgramsLineAndTellsItsReceivers)
{
    EXPECT_EQ(m_relay->RelayDataObject(), nullptr);
    m_relay->InitRelaySystem(*m_client, &m_window);
    ASSERT_NE(m_relay->RelaySystem(), nullptr);
    const auto relay = m_relay->RelayDataObject();
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay, m_relay->RelaySystem()->RelayDataObject());

    // The receiver is connected before the first arrival, so the list collects the refreshes from
    // the start of the data on.
    QStringList refreshes;
    QObject::connect(m_client->PrivateEventReceiver(), &clsPrivateEventReceiver::PrivateEvent,
                     [&](const QString& key, const QString& value) {
                         if (key == RelayRefreshEvent)
                             refreshes << value;
                     });
    // The lists come in order of dependence: the starters name the class MR, and the team record
    // names the starters 1101 and 1102.
    clsVezuvuNetworkSystem& line = *m_client->NetworkSystem();
    line.RaiseClassListArrival(QStringList{"クラス名,コース番号", "MR,1"});
    line.RaiseStartListArrival(QStringList{"ＩＤ,クラス,スタート時間,名前", "1101,MR,10:00:00,青木　一郎",
                                           "1102,MR,11:30:00,青木　二郎"});
    line.RaiseOptionDataArrival(QStringList{"#RELAY_CLASS", "クラス,走者数,スタート時刻", "MR,2,10:00:00",
                                            "#RELAY_TEAM", "チームコード,クラス,チーム名,1走,2走",
                                            "101,MR,青組,1101,1102"});
    // The model is read only after the handshake has ended.
    m_line->finishHandshake();
    ASSERT_EQ(relay->RelayClassCount(), 1);
    EXPECT_EQ(relay->RelayClass(1)->TeamData(1)->RunnerID(2), 1102);

    // A relay record of the journal reaches the model through the
    // program's data system, and the refresh through its event system.
    line.RaiseChangeDataArrival(QStringList{"リレー,ＩＤ変更,101,1102,1101"}, 3);
    // The record gives the team code and then its runners by leg, so 1102 moves from leg 2 to leg
    // 1.
    EXPECT_EQ(relay->RelayClass(1)->TeamData(1)->RunnerID(1), 1102);
    EXPECT_TRUE(refreshes.contains("DATA")) << refreshes.join(u' ').toStdString();
}

} // namespace
