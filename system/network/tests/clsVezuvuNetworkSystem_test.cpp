/*
 * Checks the system object that stands between a network end and the receivers of its events. A
 * test chooses a mode, which makes the end, registers receivers and then calls the Raise methods;
 * the handlers add to a list of strings, so one comparison covers the content, the order and the
 * number of calls. Connection events also depend on the state of the end, which the fake end lets
 * a test set directly. Further tests cover settings read from the configuration and the status
 * texts asked for by name.
 */
#include <system/network/clsVezuvuNetworkSystem.h>

#include <QMap>
#include <QRegularExpression>
#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

// An end of the line that only answers what the system object asks.
class FakeEnd : public clsNetwork {
public:
    explicit FakeEnd(bool server) : m_server(server) {}

    bool connected = false;
    // Answered for index -1 only; AServerConnectsUnderItsOwnName expects this text in place of the
    // name given to setConnection.
    QString ownName = QStringLiteral("Server1");

    void ReConnect(const QString&) override {}
    bool IsNetworkServer() const override { return m_server; }
    qint32 ClientCount() const override { return 0; }
    QString ClientName(qint32 index) const override { return index == -1 ? ownName : QString(); }
    QString ClientProgram(qint32) const override { return {}; }
    qint32 ClientDataType(qint32) const override { return 0; }
    QString ClientProgramType(qint32) const override { return {}; }
    QString ClientIP(qint32) const override { return {}; }
    qint32 WinSockCount() const override { return 0; }
    bool Connected() const override { return connected; }
    void SendData(qint32, const QString&) override {}
    qint32 MyClientIndex() const override { return m_server ? -1 : 0; }
    void DisConnect() override { connected = false; }
    void Connect(const QString&) override { connected = true; }
    QString RequestData(qint32, const QString&) override { return {}; }

private:
    bool m_server;
};

class NetworkSystem : public ::testing::Test {
protected:
    clsVezuvuNetworkSystem system;
    FakeEnd* end = nullptr;

    void SetUp() override
    {
        system.setNetworkEndFactory([this](VezuvuNetworkConst mode, clsVezuvuNetworkSystem&) {
            auto made = std::make_unique<FakeEnd>(mode == VEZUVU_SERVER_MODE);
            // Ownership leaves with the returned pointer, so this is only a borrowed view; it
            // stays null until a test calls NetworkMode and must not be used after the system lets
            // the end go.
            end = made.get();
            return made;
        });
    }
};

TEST_F(NetworkSystem, StatusAnswers)
{
    EXPECT_EQ(system.GetStatus("Name"), "VezuvuNetwork");
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d{2}\\.\\d{4}$").match(system.GetStatus("Version")).hasMatch())
        << system.GetStatus("Version").toStdString();
    EXPECT_EQ(system.GetStatus(QString::fromUtf8("再接続")), "False");
    system.SetReconnecting(true);
    EXPECT_EQ(system.GetStatus(QString::fromUtf8("再接続")), "True");
    EXPECT_EQ(system.GetStatus(QString::fromUtf8("ローカルホスト名")), QSysInfo::machineHostName());
    system.setConnection("/events/cup/", "secret");
    EXPECT_EQ(system.GetStatus(QString::fromUtf8("サーバ名")), "/events/cup/");
    // Item names match by exact case, and an unknown item gives an empty string instead of an
    // error.
    EXPECT_EQ(system.GetStatus("name"), "");
    EXPECT_EQ(system.GetStatus("secret"), "");
}

TEST_F(NetworkSystem, ReceiversComeAndGo)
{
    const QString count = QString::fromUtf8("イベントハンドラ数");
    const QString names = QString::fromUtf8("イベントハンドラ名");
    EXPECT_EQ(system.GetStatus(names), "");
    EXPECT_EQ(system.GetStatus(count), "0");

    auto a = system.NewReceiver("A");
    auto b = system.NewReceiver("B");
    EXPECT_EQ(system.GetStatus(names), "A,B");
    EXPECT_EQ(system.GetStatus(count), "2");

    QStringList heard;
    QObject::connect(a.get(), &clsNetworkEventReceiver::StatusChange,
                     [&](const QString& item, const QString& value) { heard << "A:" + item + value; });
    QObject::connect(b.get(), &clsNetworkEventReceiver::StatusChange,
                     [&](const QString& item, const QString& value) { heard << "B:" + item + value; });
    system.RaiseStatusChange(QString::fromUtf8("データ受信"), "0");
    EXPECT_EQ(heard, QStringList({QString::fromUtf8("A:データ受信0"), QString::fromUtf8("B:データ受信0")}));

    // Kept to compare with C: numbers go on rising after a release, so a late RemoveReceiver
    // cannot hit a newer receiver that took over the number.
    const int numberOfB = b->number();
    a->Release();
    heard.clear();
    system.RaiseStatusChange("x", "");
    EXPECT_EQ(heard, QStringList({"B:x"}));
    EXPECT_EQ(system.GetStatus(count), "1");
    auto c = system.NewReceiver("C");
    EXPECT_GT(c->number(), numberOfB);
    system.RemoveReceiver(999);
    EXPECT_EQ(system.GetStatus(names), "B,C");
}

TEST_F(NetworkSystem, ReceiversRegisterWithTheNewestSystem)
{
    clsVezuvuNetworkSystem newer;
    EXPECT_EQ(clsVezuvuNetworkSystem::current(), &newer);
    // Although asked of the older object, the receiver goes to the one that current() returns,
    // which is the system built last.
    auto r = system.NewReceiver("late");
    EXPECT_EQ(newer.GetStatus(QString::fromUtf8("イベントハンドラ名")), "late");
    EXPECT_EQ(system.GetStatus(QString::fromUtf8("イベントハンドラ数")), "0");
}

TEST_F(NetworkSystem, OptionDataArrivesBySection)
{
    auto a = system.NewReceiver("A");
    auto b = system.NewReceiver("B");
    QStringList heard;
    for (const auto& r : {a, b})
        QObject::connect(r.get(), &clsNetworkEventReceiver::OptionDataArrival,
                         [&heard, host = r->hostName()](const QString& key, const QStringList& value) {
                             heard << host + " " + key + "=[" + value.join('|') + "]" + QString::number(value.size());
                         });

    // Items before the first line starting with # belong to no section and are dropped. The key
    // loses its # and the comma and is put in capitals, so #opt,a becomes OPTA. The lines below it
    // are split at semicolons, with one more empty item at the end: "1;2" and "" give 1, 2, empty,
    // empty, hence 4. Both receivers get a section before the next one is sent.
    system.RaiseOptionDataArrival(QStringList{"x", "#opt,a", "1;2", "", "#B", "y"});
    EXPECT_EQ(heard, QStringList({"A OPTA=[1|2||]4", "B OPTA=[1|2||]4", "A B=[y|]2", "B B=[y|]2"}));

    heard.clear();
    // A section without lines gives a list of no items, without the extra empty one, and a space
    // in the key is kept.
    system.RaiseOptionDataArrival(QStringList{"#K", "#l ", "z"});
    EXPECT_EQ(heard, QStringList({"A K=[]0", "B K=[]0", "A L =[z|]2", "B L =[z|]2"}));

    heard.clear();
    system.RaiseOptionDataArrival(std::nullopt);
    system.RaiseOptionDataArrival(QStringList{"no section"});
    EXPECT_TRUE(heard.isEmpty());
}

TEST_F(NetworkSystem, TheModeIsSetOnce)
{
    EXPECT_EQ(system.NetworkObject(), nullptr);
    ASSERT_TRUE(system.NetworkMode(VEZUVU_CLIENT_MODE).ok());
    clsNetwork* first = system.NetworkObject();
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsNetworkServer());

    // A second call fails with an error text and leaves the first end in place, so a pointer taken
    // from NetworkObject before it stays valid.
    const Status again = system.NetworkMode(VEZUVU_SERVER_MODE);
    EXPECT_FALSE(again.ok());
    EXPECT_FALSE(again.error().isEmpty());
    EXPECT_EQ(system.NetworkObject(), first);

}

TEST(NetworkSystemEnds, WithoutAFactoryTheModeMakesTheTcpEnds)
{
    clsVezuvuNetworkSystem serverSide;
    ASSERT_TRUE(serverSide.NetworkMode(VEZUVU_SERVER_MODE).ok());
    EXPECT_TRUE(serverSide.NetworkObject()->IsNetworkServer());
    EXPECT_FALSE(serverSide.NetworkObject()->Connected());
    EXPECT_EQ(serverSide.NetworkObject()->MyClientIndex(), -1);

    clsVezuvuNetworkSystem clientSide;
    // Any mode but the server's makes a client.
    ASSERT_TRUE(clientSide.NetworkMode(VezuvuNetworkConst(7)).ok());
    EXPECT_FALSE(clientSide.NetworkObject()->IsNetworkServer());
    EXPECT_EQ(clientSide.NetworkObject()->MyClientIndex(), 0);
}

TEST_F(NetworkSystem, PortComesFromTheConfiguration)
{
    // Each case gives the stored text, the port read from it and the text expected in the store
    // afterwards. Only the empty entry is replaced, by the default 1001; 1002.6x is read up to the
    // x and rounded to 1003 but stays as written, and text without a leading number gives port 0.
    struct Case {
        const char* name;
        QString stored;
        qint32 port;
        QString after;
    } const cases[] = {
        {"missing is written back", "", 1001, "1001"},
        {"a port", "2001", 2001, "2001"},
        {"its leading number", "1002.6x", 1003, "1002.6x"},
        {"no number", "abc", 0, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMap<QString, QString> store{{"NETWORK_PORT_MAIN", c.stored}};
        clsVezuvuNetworkSystem::ConfigAccess config;
        config.value = [&store](const QString& key, const QString& item) { return store.value(key + "_" + item); };
        config.setValue = [&store](const QString& key, const QString& item, const QString& text) {
            store[key + "_" + item] = text;
        };
        clsVezuvuNetworkSystem fresh;
        EXPECT_EQ(fresh.Port(), 1001);
        fresh.ConfigSystemObject(config);
        EXPECT_EQ(fresh.Port(), c.port);
        EXPECT_EQ(store.value("NETWORK_PORT_MAIN"), c.after);
    }
}

TEST_F(NetworkSystem, TheComputersClockIsSetOnlyWhenTheConfigurationSaysSo)
{
    EXPECT_FALSE(system.mayChangeSystemClock()); // no configuration at all
    struct Case {
        const char* name;
        QString stored;
        bool may;
    } const cases[] = {{"missing", "", false}, {"one", "1", true}, {"true", "True", true}, {"zero", "0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsVezuvuNetworkSystem fresh;
        // Every item but the clock setting answers 1001, so the port is found and needs no writing
        // back; that matters because the setter is left empty here.
        fresh.ConfigSystemObject({[&](const QString& key, const QString& item) {
                                      return key + "_" + item == "NETWORK_SET_SYSTEM_CLOCK" ? c.stored : QString("1001");
                                  },
                                  {}});
        EXPECT_EQ(fresh.mayChangeSystemClock(), c.may);
    }
}

TEST_F(NetworkSystem, ConnectCarriesThePasswordOnlyWhenThereIsOne)
{
    ASSERT_TRUE(system.NetworkMode(VEZUVU_CLIENT_MODE).ok());
    auto r = system.NewReceiver("A");
    QStringList heard;
    QObject::connect(r.get(), &clsNetworkEventReceiver::NetworkConnect, [&](const QString& v) { heard << v; });

    system.setConnection("server1", "pw");
    system.RaiseNetworkConnect();
    // With the end not connected the event is dropped rather than queued: the final list has no
    // extra entry for it.
    EXPECT_TRUE(heard.isEmpty()) << "not connected yet";

    end->connected = true;
    system.RaiseNetworkConnect();
    // An empty password leaves out the comma as well, giving server1 and not "server1,".
    system.setConnection("server1", "");
    system.RaiseNetworkConnect();
    EXPECT_EQ(heard, QStringList({"server1,pw", "server1"}));
}

TEST_F(NetworkSystem, AServerConnectsUnderItsOwnName)
{
    ASSERT_TRUE(system.NetworkMode(VEZUVU_SERVER_MODE).ok());
    auto r = system.NewReceiver("A");
    QStringList heard;
    QObject::connect(r.get(), &clsNetworkEventReceiver::NetworkConnect, [&](const QString& v) { heard << v; });
    end->connected = true;
    // The path given here is not what receivers hear: in server mode the name comes from the end's
    // ClientName(-1), while the password still comes from this call.
    system.setConnection("/events/cup/", "pw");
    system.RaiseNetworkConnect();
    EXPECT_EQ(heard, QStringList({"Server1,pw"}));
}

TEST_F(NetworkSystem, AHandlerThatDisconnectsStopsLaterReceivers)
{
    ASSERT_TRUE(system.NetworkMode(VEZUVU_CLIENT_MODE).ok());
    end->connected = true;
    auto a = system.NewReceiver("A");
    auto b = system.NewReceiver("B");
    QStringList heard;
    QObject::connect(a.get(), &clsNetworkEventReceiver::NetworkConstructionChange, [&] {
        heard << "A";
        // Receivers are called in the order they registered, and the connection is looked at again
        // before the next one; once A has disconnected, B is not called.
        system.NetworkObject()->DisConnect();
    });
    QObject::connect(b.get(), &clsNetworkEventReceiver::NetworkConstructionChange, [&] { heard << "B"; });
    system.RaiseNetworkConstructionChange();
    EXPECT_EQ(heard, QStringList({"A"}));
}

TEST_F(NetworkSystem, DisconnectClearsTheNotesFirst)
{
    QStringList order;
    clsVezuvuNetworkSystem::ErrorAccess errors;
    // One shared list records the callbacks and the receiver's event, which makes their order
    // visible: clearNote has to run before receivers learn of the disconnect.
    errors.clearNote = [&] { order << "clear"; };
    errors.raiseNetworkError = [&](const QString& text) { order << text; };
    system.ErrorSystemObject(errors);
    auto r = system.NewReceiver("A");
    QObject::connect(r.get(), &clsNetworkEventReceiver::NetworkDisconnect, [&] { order << "disconnect"; });
    system.RaiseNetworkDisconnect();
    system.raiseNetworkError(QString::fromUtf8("サーバに接続できません"));
    EXPECT_EQ(order, QStringList({"clear", "disconnect", QString::fromUtf8("サーバに接続できません")}));
}

TEST_F(NetworkSystem, TrafficEventsNeverShowThePassword)
{
    auto r = system.NewReceiver("history");
    QStringList heard;
    QObject::connect(r.get(), &clsNetworkEventReceiver::NetworkCommandSent,
                     [&](qint32 index, const QString& text) { heard << QString::number(index) + " " + text; });
    QObject::connect(r.get(), &clsNetworkEventReceiver::NetworkCommandReceived,
                     [&](qint32 index, const QString& command, const QString& body) {
                         heard << QString::number(index) + " " + command + " " + body;
                     });
    // In these ClientType bodies the password is the fifth field, and in ReConnect it follows the
    // server name. The test asks only that it is absent, not what the receivers get instead, so
    // the form of the altered text is left open.
    system.RaiseNetworkCommandSent(-1, "ClientType:45056,VezuvuChat,,<CHAT>,secret|");
    system.RaiseNetworkCommandReceived(3, "ClientType", "45056,VezuvuChat,,<CHAT>,secret");
    system.RaiseNetworkCommandReceived(-1, "ReConnect", "Server1,secret");
    system.RaiseNetworkCommandReceived(-1, "Refresh", "12:00:00");
    for (const QString& line : heard)
        EXPECT_FALSE(line.contains("secret")) << line.toStdString();
    // A command without a password must pass unchanged; this also shows that the handlers ran,
    // since the loop above would pass on an empty list.
    EXPECT_EQ(heard.last(), "-1 Refresh 12:00:00");
}

TEST_F(NetworkSystem, ArrivalsReachEveryReceiverWithTheirArguments)
{
    auto r = system.NewReceiver("A");
    QStringList heard;
    QObject::connect(r.get(), &clsNetworkEventReceiver::ChangeDataArrival,
                     [&](const std::optional<QStringList>& v, qint32 index) {
                         // An absent list is told apart from an empty one, which would give an
                         // empty text instead of none; the index arrives either way.
                         heard << (v ? v->join(';') : QString("none")) + "/" + QString::number(index);
                     });
    QObject::connect(r.get(), &clsNetworkEventReceiver::ClassListArrival,
                     [&](const std::optional<QStringList>& v) { heard << (v ? "class " + v->join(';') : "no class"); });
    QObject::connect(r.get(), &clsNetworkEventReceiver::RequestArrival,
                     [&](qint32 index, const QString& body) { heard << QString::number(index) + " " + body; });
    QObject::connect(r.get(), &clsNetworkEventReceiver::ExtraDataArrival,
                     [&](qint32 index, const QString& key, const QString& value) {
                         heard << QString::number(index) + " " + key + ":" + value;
                     });
    system.RaiseChangeDataArrival(QStringList{"a,1", "b,2"}, 3);
    system.RaiseChangeDataArrival(std::nullopt, 7);
    system.RaiseClassListArrival(std::nullopt);
    system.RaiseRequestArrival(4, "123;Ask;x");
    system.RaiseExtraDataArrival(-1, "Unknown", "v");
    EXPECT_EQ(heard, QStringList({"a,1;b,2/3", "none/7", "no class", "4 123;Ask;x", "-1 Unknown:v"}));
}

} // namespace
