/*
 * Checks basCommonClient, through which a client program creates its client system, against a fake
 * line end instead of a real connection. The fixture passes in a factory that is given the address
 * of m_line, so a test can reach the fake end and drive it, for instance by finishing the
 * handshake. Each fixture test first starts the client system, then compares the module's objects
 * and settings or raises events and counts what reaches the connected lambdas. The last two tests
 * need no fixture, since they call static functions for the registration table and the command
 * line.
 */
#include "basCommonClient.h"

#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsVezuvuDataSystem.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>

#include <QWidget>

#include <gtest/gtest.h>

namespace {

class CommonClientTest : public ::testing::Test {
protected:
    ConfigDirScope m_config;
    FakeMainLine* m_line = nullptr;
    // Qt allows a QWidget only once a QApplication exists, so the test program has to create one
    // before this fixture is built.
    QWidget m_mainForm;
    // Stays below m_line: members are initialized in declaration order, and a later nullptr
    // initializer could wipe a pointer the factory had already stored. It is also destroyed first,
    // while the main form still exists.
    basCommonClient m_client{FakeMainLine::factory(&m_line)};
};

TEST_F(CommonClientTest, TellsTheClientSystemWhoTheProgramIs)
{
    m_client.setMainForm(&m_mainForm);
    ASSERT_TRUE(m_client.InitClientSystem(*basCommonClient::Registration(QStringLiteral("VezuvuHistory"))));
    clsVezuvuNetworkSystem* network = m_client.NetworkSystem();
    ASSERT_NE(network, nullptr);
    EXPECT_EQ(network->ProgramName(), QStringLiteral("History"));
    // The client system ORs a registered mask into its base mask of 45056 (32768 + 8192 + 4096).
    // 36864 is 32768 + 4096, both already in the base, so the result stays 45056.
    EXPECT_EQ(network->MainDataType(), 45056 | 36864);
    EXPECT_EQ(network->ProgramType(), QStringLiteral("<HISTORY>"));
    EXPECT_EQ(network->StockDataType(), QStringLiteral("<ALL>"));
    EXPECT_EQ(m_client.MainForm(), &m_mainForm);

    // The module's objects are the client system's, the same on every read.
    clsVezuvuClientSystem* system = m_client.ClientSystem();
    EXPECT_EQ(m_client.NetworkObject(), system->NetworkObject());
    EXPECT_EQ(m_client.NetworkObject(), m_line);
    EXPECT_EQ(m_client.MainDataObject(), system->MainDataObject());
    EXPECT_EQ(m_client.OpenDataObject(), system->OpenDataObject());
    EXPECT_EQ(m_client.EventSystem(), system->EventSystemObject());
    EXPECT_EQ(m_client.ErrorSystem(), system->ErrorSystemObject());
    EXPECT_EQ(m_client.DataSystem(), system->DataSystemObject());
    EXPECT_EQ(m_client.ConfigSystem(), system->ConfigSystemObject());
    // Starting twice would leave receivers on objects that are gone.
    EXPECT_FALSE(m_client.InitClientSystem(QStringLiteral("Other"), 0, QString(), QString()));
}

TEST_F(CommonClientTest, ProgramStartRegistersTheDeliverableAndHandsAFailureToRefuse)
{
    QStringList refused;
    const auto refuse = [&refused](const QString& text) { refused << text; };
    m_client.setMainForm(&m_mainForm);
    ASSERT_TRUE(m_client.StartClientProgram(QStringLiteral("VezuvuHistory"), QStringLiteral("caption"), refuse));
    EXPECT_EQ(m_client.NetworkSystem()->ProgramName(), QStringLiteral("History"));
    EXPECT_TRUE(refused.isEmpty());

    // A second start fails; the refusal carries the client system's text.
    EXPECT_FALSE(m_client.StartClientProgram(QStringLiteral("VezuvuHistory"), QStringLiteral("caption"), refuse));
    // The list was empty after the first start, so this also proves that refuse ran exactly once.
    EXPECT_EQ(refused, QStringList{QStringLiteral("クライアントシステムは既に初期化されています。")});
}

TEST_F(CommonClientTest, EmptyTextsAreSetAndTheMaskOnlyAdds)
{
    ASSERT_TRUE(m_client.InitClientSystem(QStringLiteral("Broadcast"), VEZUVU_MAINDATA, QString(), QString()));
    // Only VEZUVU_MAINDATA was passed; the other two flags come from the base mask, which a
    // program cannot narrow.
    EXPECT_EQ(m_client.NetworkSystem()->MainDataType(), VEZUVU_MAINDATA | VEZUVU_OPENDATA | VEZUVU_NETWORKDATA);
    EXPECT_TRUE(m_client.NetworkSystem()->ProgramType().isEmpty());
    EXPECT_TRUE(m_client.NetworkSystem()->StockDataType().isEmpty());
}

TEST_F(CommonClientTest, ReceiversCarryTheExecutableNameAndServeEverySink)
{
    ASSERT_TRUE(m_client.InitClientSystem(QStringLiteral("Broadcast"), VEZUVU_MAINDATA, QString(), QString()));
    const QString name = basCommonClient::ExecutableName();
    EXPECT_FALSE(name.isEmpty());
    // The status is a comma-separated list; splitting it makes the check match a whole receiver
    // name, not part of a longer one.
    EXPECT_TRUE(m_client.NetworkSystem()->GetStatus(QStringLiteral("イベントハンドラ名")).split(u',').contains(name));
    EXPECT_TRUE(m_client.DataSystem()->GetStatus(QStringLiteral("イベントハンドラ名")).split(u',').contains(name));
    EXPECT_TRUE(m_client.EventSystem()->GetStatus(QStringLiteral("イベントハンドラ名")).split(u',').contains(name));

    // Five sinks on the one network receiver each hear every event.
    QList<int> heard(5, 0);
    // Declared after heard, so it is destroyed first and takes the connections with it before the
    // list their lambdas refer to is gone.
    QObject context;
    for (int i = 0; i < 5; ++i)
        QObject::connect(m_client.NetworkEventReceiver(), &clsNetworkEventReceiver::StatusChange, &context,
                         [&heard, i](const QString&, const QString&) { ++heard[i]; });
    m_client.NetworkSystem()->RaiseStatusChange(QStringLiteral("Connected"), QStringLiteral("2,Pc2,Broadcast,x"));
    m_client.NetworkSystem()->RaiseStatusChange(QStringLiteral("Disconnected"), QStringLiteral("2,Pc2,Broadcast"));
    // Two events were raised, so each of the five counters must stand at 2.
    EXPECT_EQ(heard, QList<int>(5, 2));

    int privateEvents = 0;
    QObject::connect(m_client.PrivateEventReceiver(), &clsPrivateEventReceiver::PrivateEvent, &context,
                     [&privateEvents](const QString&, const QString&) { ++privateEvents; });
    m_client.EventSystem()->RaisePrivateEvent(QStringLiteral("KEY"), QStringLiteral("VALUE"));
    EXPECT_EQ(privateEvents, 1);

    int dataConnects = 0;
    QObject::connect(m_client.DataEventReceiver(), &clsMainDataEventReceiver::NetworkConnect, &context,
                     [&dataConnects] { ++dataConnects; });
    m_line->finishHandshake();
    EXPECT_EQ(dataConnects, 1);
}

TEST(CommonClientRegistration, TableAnswersByDeliverable)
{
    struct Case {
        const char* deliverable;
        std::optional<ClientRegistration> expected;
    };
    // VezuvuEmit maps to Emit250, so the program name cannot be derived by dropping the prefix.
    // The lower-case vezuvuhistory finds nothing although VezuvuHistory is registered: the lookup
    // is case-sensitive.
    const QList<Case> cases{
        {"VezuvuBackupAgent", ClientRegistration{QStringLiteral("BackupAgent"), 45056, QString(), QString()}},
        {"VezuvuEcardReader", ClientRegistration{QStringLiteral("EcardReader"), 12288, QString(), QString()}},
        {"VezuvuScreen", ClientRegistration{QStringLiteral("Screen"), 4096, QStringLiteral("<SCREEN>"), QString()}},
        {"VezuvuEmit", ClientRegistration{QStringLiteral("Emit250"), 4096, QString(), QString()}},
        {"VezuvuChat", std::nullopt},
        {"vezuvuhistory", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deliverable);
        EXPECT_EQ(basCommonClient::Registration(QString::fromLatin1(c.deliverable)), c.expected);
    }
    // Adding or removing a registration means changing this count too.
    EXPECT_EQ(basCommonClient::RegistrationTable().size(), 15);
}

TEST(CommonClientCommandLine, ArgumentsJoinIntoTheConnectionValue)
{
    EXPECT_EQ(basCommonClient::ConnectionValue({}), QString());
    EXPECT_EQ(basCommonClient::ConnectionValue({QStringLiteral("hq-main,pass-a")}), QStringLiteral("hq-main,pass-a"));
    // Arguments are joined with one space, so a value the shell split in two is whole again.
    EXPECT_EQ(basCommonClient::ConnectionValue({QStringLiteral("results"), QStringLiteral("pc")}),
              QStringLiteral("results pc"));
}

} // namespace
