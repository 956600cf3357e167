/*
 * Drives clsNetworkLog with a fake line and checks which connect and disconnect events it raises.
 * A test sets the station names, triggers a handshake, a change of the network or a drop, and
 * reads the events collected as key=value in m_raised. The value is the station's index in names,
 * except that index 0, the server, is given as -1.
 */
#include "clsNetworkLog.h"

#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/FakeMainLine.h>

#include <gtest/gtest.h>

namespace {

class NetworkLogTest : public ::testing::Test {
protected:
    NetworkLogTest()
    {
        m_line = FakeMainLine::install(m_system);
        m_line->names = QStringList{QStringLiteral("Server"), QString(), QStringLiteral("Pc2")};
        m_receiver = m_system.NewReceiver(QStringLiteral("test"));
        m_private = m_events.NewReceiver(QStringLiteral("test"));
        // Connected before the log is made, so that no event it raises can be missed.
        QObject::connect(m_private.get(), &clsPrivateEventReceiver::PrivateEvent, m_private.get(),
                         [this](const QString& key, const QString& value) { m_raised << key + u'=' + value; });
        HistoryObjects objects;
        objects.network = m_line;
        objects.networkReceiver = m_receiver.get();
        objects.eventSystem = &m_events;
        m_log = std::make_unique<clsNetworkLog>(objects);
    }
    ~NetworkLogTest() override
    {
        // The log works with a plain pointer to the network receiver, so it goes before the
        // receivers are released.
        m_log.reset();
        m_private->Release();
        m_receiver->Release();
    }

    clsVezuvuEventSystem m_events;
    clsVezuvuNetworkSystem m_system;
    FakeMainLine* m_line = nullptr;
    std::shared_ptr<clsNetworkEventReceiver> m_receiver;
    std::shared_ptr<clsPrivateEventReceiver> m_private;
    std::unique_ptr<clsNetworkLog> m_log;
    QStringList m_raised;
};

TEST_F(NetworkLogTest, AnnouncesStationsThatComeAndGo)
{
    m_line->finishHandshake();
    EXPECT_EQ(m_raised, (QStringList{QStringLiteral("NETWORKLOG_CONNECT=-1"), QStringLiteral("NETWORKLOG_CONNECT=2")}));

    m_raised.clear();
    // Index 1 turns from empty to Pc1 and is announced; index 2 only turns from Pc2 to Other.
    m_line->names = QStringList{QStringLiteral("Server"), QStringLiteral("Pc1"), QStringLiteral("Other")};
    m_system.RaiseNetworkConstructionChange();
    // A slot whose name changes to another name is no new station.
    EXPECT_EQ(m_raised, QStringList{QStringLiteral("NETWORKLOG_CONNECT=1")});

    m_raised.clear();
    // A list that has become shorter counts as a station gone: index 2 no longer exists.
    m_line->names = QStringList{QStringLiteral("Server"), QStringLiteral("Pc1")};
    m_system.RaiseNetworkConstructionChange();
    EXPECT_EQ(m_raised, QStringList{QStringLiteral("NETWORKLOG_DISCONNECT=2")});

    // After the line drops, every station present is announced again.
    m_raised.clear();
    m_line->dropLine();
    // The drop itself raises no disconnect for the stations that were present.
    EXPECT_TRUE(m_raised.isEmpty());
    m_line->finishHandshake();
    EXPECT_EQ(m_raised, (QStringList{QStringLiteral("NETWORKLOG_CONNECT=-1"), QStringLiteral("NETWORKLOG_CONNECT=1")}));
}

} // namespace
