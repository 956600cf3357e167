#include "ServerLineFixture.h"

#include <system/network/PasswordBackoff.h>
#include <system/network/RefusalLog.h>
#include <tests/support/DelayingProxy.h>
#include <tests/support/DescriptorLimit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/RawLinks.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A program that holds links to the server without logging in: links that
// send nothing, links that guess the password, and more of either waiting
// behind them. Links the server lets go are opened again at once, as a
// program that means to keep the slots does.
class HostileProgram {
public:
    enum class Kind { Silent, Guessing, Greeting };

    struct Part {
        QString address;
        Kind kind;
        int links;
    };

    HostileProgram(quint16 port, std::vector<Part> parts)
        : m_port(port)
        , m_parts(std::move(parts))
    {
        for (size_t part = 0; part < m_parts.size(); ++part)
            for (int i = 0; i < m_parts[part].links; ++i)
                open(part);
    }

    // Opens a link again for every one the server let go.
    void refresh()
    {
        const size_t count = m_links.size();
        for (size_t i = 0; i < count; ++i) {
            if (!m_links[i].client || !m_links[i].client->closed())
                continue;
            const size_t part = m_links[i].part;
            m_links[i].client.reset();
            open(part);
        }
    }

    int open() const
    {
        return int(std::count_if(m_links.cbegin(), m_links.cend(),
                                 [](const Link& link) { return link.client && !link.client->closed(); }));
    }

    // The program closes its `links` oldest links and opens as many new
    // ones of the same kind.
    void churn(int links)
    {
        for (size_t i = 0; i < m_links.size() && links > 0; ++i) {
            if (!m_links[i].client || m_links[i].client->closed())
                continue;
            const size_t part = m_links[i].part;
            m_links[i].client->close();
            m_links[i].client.reset();
            open(part);
            --links;
        }
        m_links.erase(std::remove_if(m_links.begin(), m_links.end(), [](const Link& link) { return !link.client; }),
                      m_links.end());
    }

private:
    struct Link {
        std::unique_ptr<RawLineClient> client;
        size_t part = 0;
    };

    void open(size_t part)
    {
        auto client = std::make_unique<RawLineClient>();
        if (!client->connectTo(m_port, m_parts[part].address))
            return;
        if (m_parts[part].kind != Kind::Silent) {
            client->send("Connect:hostile");
            client->send("RequestInitDataSize:");
        }
        if (m_parts[part].kind == Kind::Guessing)
            client->send("ClientType:4096,Hostile,,,guess");
        m_links.push_back(Link{std::move(client), part});
    }

    quint16 m_port;
    std::vector<Part> m_parts;
    std::vector<Link> m_links;
};

// Every let-go a station of the real client library meets before it has
// joined, as its operator would see it: each close of its link to the
// server, whoever closed it (the program's own retry hides the close from
// its windows, not from its link), each notice that it connects again by
// itself, and each NetworkDisconnect.
class LetGos {
public:
    explicit LetGos(LoopbackClient& station)
        : m_station(station)
    {
        QTcpSocket* link = station.client().findChild<QTcpSocket*>();
        EXPECT_TRUE(link) << "the client library keeps its link as a socket of its own";
        if (link)
            QObject::connect(link, &QAbstractSocket::disconnected, &m_context, [this] {
                if (!m_joined)
                    ++m_closed;
            });
        QObject::connect(&station.events.receiver(), &clsNetworkEventReceiver::NetworkConnect, &m_context,
                         [this] { m_joined = true; });
    }

    // Zero when the station met no let-go of any kind.
    int count() const { return m_closed + retryNotices() + int(m_station.events.count("NetworkDisconnect")); }
    int linksClosed() const { return m_closed; }
    std::string what() const
    {
        return QStringLiteral("links closed %1, retry notices %2, NetworkDisconnect %3")
            .arg(m_closed)
            .arg(retryNotices())
            .arg(m_station.events.count("NetworkDisconnect"))
            .toStdString();
    }

    int retryNotices() const
    {
        // The notice that a login waits its turn says it connects when the
        // turn comes; those of a let-go say it connects again.
        return int(m_station.events.matching("StatusChange:LoginWait=")
                       .filter(QString::fromUtf8("接続し直"))
                       .size());
    }

private:
    LoopbackClient& m_station;
    QObject m_context;
    int m_closed = 0;
    bool m_joined = false;
};

class ServerAdmission : public ServerLine {
protected:
    // The real client library joins through the proxy, in its own order:
    // it greets and asks for the event's size at once, and sends its login
    // when the answer has come. The line's clock runs a tenth of a second
    // at a time, each step once the loop has done what the last one
    // brought, and every second `each` runs (a hostile program opening
    // again what was let go, say) and the server's periodic check; how
    // long the join took on the line's clock, nothing when the client was
    // cut or never joined within limitMs.
    std::optional<qint64> timeToJoinThrough(const DelayingProxy& proxy, const QString& password, qint64 limitMs,
                                            const std::function<void()>& each = {})
    {
        LoopbackClient station(proxy.port(), VEZUVU_MAINDATA | VEZUVU_NETWORKDATA, QStringLiteral("Station"));
        station.client().Connect(QStringLiteral("127.0.0.1,") + password);
        qint64 waited = 0;
        const auto over = [&] {
            return station.client().Connected() || station.events.count("NetworkDisconnect") > 0
                   || !station.errors.isEmpty();
        };
        for (settle(); !over(); settle()) {
            if (waited >= limitMs)
                return std::nullopt;
            LineTest::clock().advance(100);
            waited += 100;
            if (waited % 1000 == 0) {
                if (each)
                    each();
                server().CheckSilence();
            }
        }
        if (!station.client().Connected())
            return std::nullopt;
        return waited;
    }

    // Runs the line's clock on by ms, a second at a time.
    void stepClock(qint64 ms, const std::function<void()>& each = {})
    {
        for (qint64 done = 0; done < ms; done += 1000) {
            LineTest::clock().advance(1000);
            if (each)
                each();
            server().CheckSilence();
            QCoreApplication::processEvents();
        }
    }

    // The station's handshake as a station makes it, while the line's clock
    // runs a second at a time, each step once the loop has done what the
    // last one brought, and the hostile program opens again what the
    // server let go, until the station has joined; how long that took on
    // the line's clock.
    std::optional<qint64> timeToJoin(RawLineClient& station, const QString& password, HostileProgram& hostile,
                                     qint64 limitMs)
    {
        station.send("Connect:honest");
        station.send("RequestInitDataSize:");
        bool typed = false;
        qint64 waited = 0;
        const auto joined = [&] {
            if (!typed && has(station, "InitDataSize:")) {
                station.sendClientType(VEZUVU_MAINDATA, QStringLiteral("Honest"), password);
                typed = true;
            }
            return has(station, "InitDataFinish:") || station.closed();
        };
        for (settle(); !joined(); settle()) {
            if (waited >= limitMs)
                return std::nullopt;
            hostile.refresh();
            LineTest::clock().advance(1000);
            waited += 1000;
            server().CheckSilence();
        }
        if (station.closed())
            return std::nullopt;
        return waited;
    }
};

// A station's right password is let in within a few seconds whatever the
// other links of its address, or of five other addresses, do; guessers on
// its own computer make it wait its turn of their back-off, no more; no
// link of the hostile program logs in, and the station that did is served.
TEST_F(ServerAdmission, ARightPasswordJoinsAtOnceWhateverOtherLinksHold)
{
    using Kind = HostileProgram::Kind;
    struct Row {
        const char* name;
        std::vector<HostileProgram::Part> hostile;
        const char* station;
        int slotsHeld; // by the hostile links before the station comes
        qint64 withinMs = 2000;
    };
    const auto fiveAddresses = [](Kind kind, int links) {
        std::vector<HostileProgram::Part> parts;
        for (int host = 2; host <= 6; ++host)
            parts.push_back({QStringLiteral("127.0.0.%1").arg(host), kind, links});
        return parts;
    };
    // Guessers of its own address have their logins answered one a turn of
    // the back-off, each wrong answer bringing a guess again; they send
    // their logins with their greeting, as no station does, so the
    // station's login goes ahead of theirs: it is answered at the next
    // turn once it has a place.
    constexpr qint64 ownAddressGuessersMs = 2 * PasswordBackoff::MaxDelayMs + 2000;
    const Row rows[] = {
        {"silent and waiting links on the station's own address",
         {{QStringLiteral("127.0.0.1"), Kind::Silent, 60}},
         "127.0.0.1",
         SlotTable::LoginLinksPerAddress},
        {"twenty guessing links on the station's own address",
         {{QStringLiteral("127.0.0.1"), Kind::Guessing, 20}},
         "127.0.0.1",
         SlotTable::LoginLinksPerAddress,
         ownAddressGuessersMs},
        {"thirty guessing links on the station's own address",
         {{QStringLiteral("127.0.0.1"), Kind::Guessing, 30}},
         "127.0.0.1",
         SlotTable::LoginLinksPerAddress,
         ownAddressGuessersMs},
        {"silent and waiting links on five other addresses", fiveAddresses(Kind::Silent, 60), "127.0.0.7", MainLine::MaxClientSlots},
        {"guessing links on five other addresses", fiveAddresses(Kind::Guessing, 20), "127.0.0.7", MainLine::MaxClientSlots},
    };
    start("secret");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostileProgram hostile(line.port(), row.hostile);
        ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() >= row.slotsHeld; }));
        // The hostile links were there before the station came.
        stepClock(PasswordBackoff::MaxDelayMs, [&] { hostile.refresh(); });

        RawLineClient station;
        ASSERT_TRUE(station.connectTo(line.port(), QString::fromLatin1(row.station)));
        const std::optional<qint64> waited =
            timeToJoin(station, QStringLiteral("secret"), hostile, ownAddressGuessersMs + 60 * 1000);
        ASSERT_TRUE(waited.has_value()) << "the station never joined";
        EXPECT_LE(*waited, row.withinMs);
        hostile.refresh();
        EXPECT_GE(hostile.open(), row.slotsHeld) << "the hostile program still holds its links";
        station.send("ConnectingProcessFinished:");
        EXPECT_EQ(server().ClientProgram(station.machineNum()), "Honest");
        for (qint32 i = 1; i <= server().WinSockCount(); ++i)
            EXPECT_TRUE(i == station.machineNum() || !server().passwordAccepted(i)) << i;

        // The station stays while the hostile links go on, and is served.
        for (int round = 0; round < 3; ++round) {
            hostile.refresh();
            LineTest::clock().advance(SlotTable::HandshakeLimitMs + 1);
            server().CheckSilence();
        }
        station.send(QStringLiteral("Connect:honest"));
        const qsizetype seen = station.messages().size();
        station.send(QStringLiteral("SendData:%1;Marker:1").arg(station.machineNum()));
        EXPECT_TRUE(station.waitForMessage(QStringLiteral("SendData:%1;Marker:1").arg(station.machineNum()), seen));
        EXPECT_FALSE(station.closed());
        const qint32 slot = station.machineNum();
        station.close();
        ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientProgram(slot).isEmpty(); }));
        // The next row's guesses start a back-off of their own.
        LineTest::clock().advance(2 * PasswordBackoff::MaxDelayMs);
    }
}

// The real client sends its login only once the answer to its size
// request has come back: until then it has only greeted. Sixty links of
// its own address send a wrong password with their greeting, as no station
// does, and open again as soon as theirs is answered, without end: the
// station's login goes ahead of theirs, and it joins within two minutes on
// its one link, never cut meanwhile.
TEST_F(ServerAdmission, TheRealClientJoinsBesideSixtyWrongLoginsOnItsAddress)
{
    start("secret");
    HostileProgram guessers(line.port(), {{QStringLiteral("127.0.0.1"), HostileProgram::Kind::Guessing, 60}});
    ASSERT_TRUE(LineTest::waitUntil(
        [&] { return line.events.received.filter(":ClientType:").size() >= SlotTable::LoginLinksPerAddress; }));
    // The guesses answered at once are made again: sixty links stand, as
    // many waiting as an address may have.
    for (int round = 0; round < 3; ++round) {
        guessers.refresh();
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(guessers.open(), 60);
    // They went silent long ago.
    stepClock(Admission::SpeakChanceMs + 1000);
    for (const qint64 delayMs : {qint64(50), qint64(1500)}) {
        SCOPED_TRACE(delayMs);
        DelayingProxy proxy(line.port(), QStringLiteral("127.0.0.1"), delayMs, LineTest::clock(), 10);
        const std::optional<qint64> waited = timeToJoinThrough(proxy, QStringLiteral("secret"), 300 * 1000,
                                                               [&] { guessers.refresh(); });
        ASSERT_TRUE(waited.has_value()) << "the station was cut or never joined";
        EXPECT_LE(*waited, 120 * 1000);
        EXPECT_EQ(proxy.linksOpened(), 1) << "one try";
        EXPECT_GE(guessers.open(), 59) << "the guessers went on";
    }
}

// Links of the station's own address greet, stall and are closed and
// opened again, many a second; the station's slow link is not pushed out
// by them before its login has had time to come.
TEST_F(ServerAdmission, GreetingChurnDoesNotPushOutAStationOnASlowLink)
{
    start("secret");
    HostileProgram churn(line.port(), {{QStringLiteral("127.0.0.1"), HostileProgram::Kind::Greeting,
                                        SlotTable::LoginLinksPerAddress + SlotTable::WaitingLinksPerAddress + 10}});
    const auto churning = [&] {
        churn.refresh();
        churn.churn(30);
    };
    stepClock(Admission::SpeakChanceMs + 2000, churning);
    for (const qint64 delayMs : {qint64(50), qint64(1500)}) {
        SCOPED_TRACE(delayMs);
        DelayingProxy proxy(line.port(), QStringLiteral("127.0.0.1"), delayMs, LineTest::clock(), 10, quint32(delayMs));
        const std::optional<qint64> waited = timeToJoinThrough(proxy, QStringLiteral("secret"), 60 * 1000, churning);
        ASSERT_TRUE(waited.has_value()) << "the station was cut or never joined";
        EXPECT_LE(*waited, 6 * delayMs + 4 * DelayingProxy::RetransmitMs + 1000);
        EXPECT_EQ(proxy.linksOpened(), 1) << "one try";
    }
}

// The station's link comes first, on a slow link that brings its first
// bytes only later; its address's slots are held, so it waits. Before its
// bytes come, a burst of links of the same address greets at once, more
// than an address may have waiting: the station, which has said nothing
// yet, is not the one let go for them before it had its chance to speak.
TEST_F(ServerAdmission, ABurstOfGreetingsDoesNotPushOutAStationBeforeItsFirstBytes)
{
    start("secret");
    // As few links as a process with 1,024 descriptors holds: an address
    // has as many waiting as any may.
    server().setLinkBudget(4 * SlotTable::WaitingLinksPerAddress);
    HostileProgram silent(line.port(), {{QStringLiteral("127.0.0.1"), HostileProgram::Kind::Silent,
                                         SlotTable::LoginLinksPerAddress}});
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == SlotTable::LoginLinksPerAddress; }));
    constexpr qint64 delayMs = 2500;
    DelayingProxy proxy(line.port(), QStringLiteral("127.0.0.1"), delayMs, LineTest::clock());
    std::unique_ptr<HostileProgram> burst;
    const std::optional<qint64> waited = timeToJoinThrough(proxy, QStringLiteral("secret"), 60 * 1000, [&] {
        if (!burst)
            burst = std::make_unique<HostileProgram>(
                line.port(), std::vector<HostileProgram::Part>{{QStringLiteral("127.0.0.1"),
                                                                HostileProgram::Kind::Greeting,
                                                                2 * SlotTable::WaitingLinksPerAddress}});
        silent.refresh();
    });
    ASSERT_TRUE(burst) << "the burst came before the station's first bytes";
    ASSERT_TRUE(waited.has_value()) << "the station was cut or never joined";
    EXPECT_LE(*waited, 6 * delayMs + 1000);
    EXPECT_EQ(proxy.linksOpened(), 1) << "one try";
}

// Every slot is held by links that greeted and stalled, from five other
// addresses; a station whose first bytes come well after its link was
// accepted is judged by them, not by the time since the accept.
TEST_F(ServerAdmission, AStationWhoseFirstBytesComeLateJoinsAFullTable)
{
    start("secret");
    std::vector<HostileProgram::Part> parts;
    for (int host = 2; host <= 6; ++host)
        parts.push_back({QStringLiteral("127.0.0.%1").arg(host), HostileProgram::Kind::Greeting, 20});
    HostileProgram stalled(line.port(), parts);
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == MainLine::MaxClientSlots; }));
    for (const qint64 delayMs : {qint64(1200), qint64(2500)}) {
        SCOPED_TRACE(delayMs);
        DelayingProxy proxy(line.port(), QStringLiteral("127.0.0.7"), delayMs, LineTest::clock(), 10, quint32(delayMs));
        const std::optional<qint64> waited =
            timeToJoinThrough(proxy, QStringLiteral("secret"), 30 * 1000, [&] { stalled.refresh(); });
        ASSERT_TRUE(waited.has_value()) << "the station was cut or never joined";
        EXPECT_LE(*waited, 6 * delayMs + 4 * DelayingProxy::RetransmitMs);
        EXPECT_EQ(proxy.linksOpened(), 1) << "one try";
    }
}

// Guesses however sent, on one link in a batch, on links that wait for a
// slot and are let go, or on many links at once, all count for the
// address: a right password from it afterwards is answered no sooner than
// a wrong one would be, and ten wrong ones take ten seconds at least.
TEST_F(ServerAdmission, GuessesCountHoweverTheyAreSent)
{
    start("secret");
    const QString wrong = QStringLiteral("ClientType:4096,Guess,,,guess");
    struct Row {
        const char* name;
        QString address;
        std::function<void(std::vector<std::unique_ptr<RawLineClient>>&)> guess;
    };
    const auto connectFrom = [this](const QString& address) {
        auto link = std::make_unique<RawLineClient>();
        EXPECT_TRUE(link->connectTo(line.port(), address));
        return link;
    };
    const Row rows[] = {
        {"ten logins in one batch on one link", QStringLiteral("127.0.0.2"),
         [&](auto& links) {
             links.push_back(connectFrom(QStringLiteral("127.0.0.2")));
             QStringList batch{QStringLiteral("Connect:guesser"), QStringLiteral("RequestInitDataSize:")};
             for (int i = 0; i < 10; ++i)
                 batch << wrong;
             links.back()->sendBytes(RawLineClient::encode(batch.join(u'|')));
         }},
        {"ten logins on links that wait for a slot and go", QStringLiteral("127.0.0.3"),
         [&](auto& links) {
             // The address's share of slots is held by silent links.
             for (int i = 0; i < SlotTable::LoginLinksPerAddress; ++i)
                 links.push_back(connectFrom(QStringLiteral("127.0.0.3")));
             ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == SlotTable::LoginLinksPerAddress; }));
             for (int i = 0; i < 10; ++i) {
                 // Its login comes with the question the server answers,
                 // so that the answer tells it was read.
                 auto link = connectFrom(QStringLiteral("127.0.0.3"));
                 link->sendBytes(RawLineClient::encode(
                     QStringList{QStringLiteral("Connect:guesser"), QStringLiteral("RequestInitDataSize:"), wrong}.join(u'|')));
                 ASSERT_TRUE(link->waitForMessage("InitDataSize:"));
                 link->close();
             }
             // The silent links go too, leaving the slots to the station.
             for (const auto& silent : links)
                 silent->close();
             ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 0; }));
         }},
        {"ten logins on ten links at once", QStringLiteral("127.0.0.4"),
         [&](auto& links) {
             for (int i = 0; i < 10; ++i) {
                 links.push_back(connectFrom(QStringLiteral("127.0.0.4")));
                 links.back()->send("Connect:guesser");
                 links.back()->send("RequestInitDataSize:");
                 links.back()->send(wrong);
             }
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::unique_ptr<RawLineClient>> links;
        row.guess(links);
        // Every guess was read: each link was answered its question.
        ASSERT_TRUE(LineTest::waitUntil([&] {
            return std::all_of(links.begin(), links.end(),
                               [](const auto& link) { return link->closed() || !link->messages().isEmpty(); });
        }));
        // The right password, from a link of the same address.
        RawLineClient& station = connectStation(row.address);
        station.send("Connect:station");
        station.send("RequestInitDataSize:");
        ASSERT_TRUE(station.waitForMessage("InitDataSize:"));
        station.sendClientType(VEZUVU_MAINDATA, QStringLiteral("Station"), QStringLiteral("secret"));
        qint64 waited = 0;
        // Behind the guesses that still wait, one answered a turn. The clock
        // moves on only once the server has done what its last step
        // brought: the wait is counted in turns, however busy the machine.
        const auto answered = [&] { return has(station, "InitDataFinish:") || station.closed(); };
        for (settle(); !answered(); settle()) {
            ASSERT_LT(waited, Admission::LoginWaitLimitMs + 2 * PasswordBackoff::MaxDelayMs);
            LineTest::clock().advance(500);
            waited += 500;
            server().CheckSilence();
        }
        EXPECT_TRUE(has(station, "InitDataFinish:"));
        EXPECT_GE(waited, 10 * 1000) << "the right password came after ten wrong ones";
        // None of the guesses got more than one answer a link.
        for (const auto& link : links)
            EXPECT_LE(link->messages().filter("WrongPassword:").size(), 1);
        station.close();
        LineTest::clock().advance(2 * PasswordBackoff::MaxDelayMs);
        server().CheckSilence();
    }
}

// However many links of one address guess at once, and open again as soon
// as they are let go, the address has few of its guesses judged (answered
// WrongPassword, or let in) in two minutes: one a turn of its back-off, not
// every waiting one at each turn.
TEST_F(ServerAdmission, AnAddressHasFewGuessesJudgedHoweverManyLinksItOpens)
{
    start("secret");
    constexpr qint64 WindowMs = 120 * 1000;
    constexpr int MostJudged = 20;
    struct Row {
        const char* name;
        QString address;
        int links;
    };
    const Row rows[] = {
        {"ten parallel links", QStringLiteral("127.0.0.2"), 10},
        {"two hundred parallel links", QStringLiteral("127.0.0.3"), 200},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::unique_ptr<RawLineClient>> links;
        qint64 judged = 0;
        const auto openGuess = [&] {
            auto link = std::make_unique<RawLineClient>();
            if (!link->connectTo(line.port(), row.address))
                return;
            link->send("Connect:guesser");
            link->send("RequestInitDataSize:");
            link->send(QStringLiteral("ClientType:4096,Guess,,,guess%1").arg(links.size()));
            links.push_back(std::move(link));
        };
        // The guesser keeps its links: one let go is opened again with a
        // new guess; a verdict is counted once, from the link's bytes.
        const auto keepGuessing = [&] {
            for (auto& link : links) {
                if (!link->closed())
                    continue;
                judged += link->messages().filter(QStringLiteral("WrongPassword:")).size()
                          + link->messages().filter(QStringLiteral("InitDataFinish:")).size();
                link.reset();
            }
            const auto gone = std::remove(links.begin(), links.end(), nullptr);
            const int missing = int(links.end() - gone);
            links.erase(gone, links.end());
            for (int i = 0; i < missing; ++i)
                openGuess();
        };
        for (int i = 0; i < row.links; ++i)
            openGuess();
        QCoreApplication::processEvents();
        for (qint64 done = 0; done < WindowMs; done += 1000) {
            LineTest::clock().advance(1000);
            server().CheckSilence();
            LineTest::waitUntil([] { return false; }, 20);
            keepGuessing();
        }
        for (const auto& link : links)
            judged += link->messages().filter(QStringLiteral("WrongPassword:")).size()
                      + link->messages().filter(QStringLiteral("InitDataFinish:")).size();
        EXPECT_GT(judged, 0) << "the guesses are judged, slowly";
        EXPECT_LE(judged, MostJudged);
        for (qint32 i = 1; i <= server().WinSockCount(); ++i)
            EXPECT_FALSE(server().passwordAccepted(i)) << i;
        links.clear();
        LineTest::clock().advance(Admission::LoginWaitLimitMs + 1000);
        server().CheckSilence();
        ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 0; }));
    }
}

// Behind one router, fifteen programs join while an operator there types a
// wrong password again and again for fifty seconds. Every program's login
// waits its address's turn like a wrong one; each is told so, stays on its
// one link, and joins by itself within two minutes of the last wrong
// password.
TEST_F(ServerAdmission, StationsBesideAMistypingNeighbourAreToldTheyWaitAndJoin)
{
    start("secret");
    constexpr int Stations = 15;
    constexpr qint64 RetryMs = 5000;
    constexpr qint64 MistypingMs = 50 * 1000;
    constexpr qint64 StationsComeMs = 20 * 1000;
    constexpr qint64 JoinWithinMs = 120 * 1000;
    // The operator's console, started again for every try.
    std::vector<std::unique_ptr<LoopbackClient>> tries;
    std::vector<std::unique_ptr<LoopbackClient>> stations;
    std::vector<std::unique_ptr<LetGos>> letGos;
    std::vector<qint64> joinedAt(Stations, -1);
    qint64 time = 0;
    const auto allJoined = [&] {
        for (int i = 0; i < int(stations.size()); ++i)
            if (joinedAt[size_t(i)] < 0 && stations[size_t(i)]->client().Connected())
                joinedAt[size_t(i)] = time;
        return stations.size() == size_t(Stations)
               && std::none_of(joinedAt.cbegin(), joinedAt.cend(), [](qint64 at) { return at < 0; });
    };
    while (!allJoined() && time <= MistypingMs + JoinWithinMs) {
        if (time % RetryMs == 0 && time <= MistypingMs) {
            tries.push_back(std::make_unique<LoopbackClient>(line.port(), VEZUVU_MAINDATA | VEZUVU_NETWORKDATA,
                                                             QStringLiteral("Console")));
            tries.back()->client().Connect(QStringLiteral("127.0.0.1,secrte"));
        }
        if (time == StationsComeMs) {
            for (int i = 0; i < Stations; ++i) {
                stations.push_back(std::make_unique<LoopbackClient>(
                    line.port(), VEZUVU_MAINDATA | VEZUVU_NETWORKDATA, QStringLiteral("Station%1").arg(i)));
                letGos.push_back(std::make_unique<LetGos>(*stations.back()));
                stations.back()->client().Connect(QStringLiteral("127.0.0.1,secret"));
            }
        }
        LineTest::waitUntil(allJoined, 30);
        time += 1000;
        LineTest::clock().advance(1000);
        server().CheckSilence();
    }
    ASSERT_EQ(stations.size(), size_t(Stations));
    for (int i = 0; i < Stations; ++i) {
        SCOPED_TRACE(i);
        const LoopbackClient& station = *stations[size_t(i)];
        EXPECT_GE(joinedAt[size_t(i)], 0) << "never joined";
        EXPECT_LE(joinedAt[size_t(i)], MistypingMs + JoinWithinMs);
        EXPECT_EQ(letGos[size_t(i)]->count(), 0) << "let go while it waited: " << letGos[size_t(i)]->what();
        EXPECT_TRUE(station.errors.isEmpty()) << station.errors.join("\n").toStdString();
        // Its login came while the address was slowed down: it was told why
        // it waits, before it joined.
        EXPECT_GT(station.events.count("StatusChange:LoginWait="), 0);
    }
    for (const auto& mistake : tries)
        EXPECT_FALSE(mistake->client().Connected());
}

// Behind one router, consoles started with the event's old password (their
// shortcuts kept it after it was changed) and then programs with the right
// one, all through the real client library: every login waits its
// address's turn, the stale ones are answered one a turn, and every right
// one joins by itself within a turn of the last stale console's answer,
// told that it waits and never cut meanwhile, however many turns the stale
// ones take.
TEST_F(ServerAdmission, EveryRightLoginBehindStaleOnesJoinsWithinATurnOfTheLastStaleAnswer)
{
    start("secret");
    constexpr int Stations = 15;
    constexpr qint64 StationsComeMs = 3000;
    for (const int staleConsoles : {10, 20}) {
        SCOPED_TRACE(staleConsoles);
        std::vector<std::unique_ptr<LoopbackClient>> stale;
        std::vector<std::unique_ptr<LoopbackClient>> stations;
        std::vector<std::unique_ptr<LetGos>> letGos;
        for (int i = 0; i < staleConsoles; ++i) {
            stale.push_back(std::make_unique<LoopbackClient>(line.port(), VEZUVU_MAINDATA | VEZUVU_NETWORKDATA,
                                                             QStringLiteral("Console%1").arg(i)));
            stale.back()->client().Connect(QStringLiteral("127.0.0.1,old-secret"));
        }
        const auto answered = [](const auto& console) { return console->events.count("NetworkDisconnect") > 0; };
        qint64 time = 0;
        qint64 lastStaleAnswer = -1;
        std::vector<qint64> joinedAt(Stations, -1);
        const auto allJoined = [&] {
            return stations.size() == size_t(Stations)
                   && std::none_of(joinedAt.cbegin(), joinedAt.cend(), [](qint64 at) { return at < 0; });
        };
        const qint64 limitMs = staleConsoles * PasswordBackoff::MaxDelayMs + 60 * 1000;
        for (settle(); !allJoined() && time <= limitMs; settle()) {
            if (lastStaleAnswer < 0 && std::all_of(stale.cbegin(), stale.cend(), answered))
                lastStaleAnswer = time;
            for (int i = 0; i < int(stations.size()); ++i)
                if (joinedAt[size_t(i)] < 0 && stations[size_t(i)]->client().Connected())
                    joinedAt[size_t(i)] = time;
            // The programs are started one after another.
            if (time >= StationsComeMs && stations.size() < size_t(Stations)) {
                stations.push_back(std::make_unique<LoopbackClient>(line.port(), VEZUVU_MAINDATA | VEZUVU_NETWORKDATA,
                                                                    QStringLiteral("Station%1").arg(stations.size())));
                letGos.push_back(std::make_unique<LetGos>(*stations.back()));
                stations.back()->client().Connect(QStringLiteral("127.0.0.1,secret"));
            }
            time += 1000;
            LineTest::clock().advance(1000);
            server().CheckSilence();
        }
        if (lastStaleAnswer < 0 && std::all_of(stale.cbegin(), stale.cend(), answered))
            lastStaleAnswer = time;
        ASSERT_GE(lastStaleAnswer, 0) << "a stale console was never answered";
        for (const auto& console : stale)
            EXPECT_FALSE(console->client().Connected());
        ASSERT_EQ(stations.size(), size_t(Stations));
        for (int i = 0; i < Stations; ++i) {
            SCOPED_TRACE(i);
            const LoopbackClient& station = *stations[size_t(i)];
            EXPECT_GE(joinedAt[size_t(i)], 0) << "never joined";
            EXPECT_LE(joinedAt[size_t(i)], lastStaleAnswer + PasswordBackoff::MaxDelayMs);
            EXPECT_EQ(letGos[size_t(i)]->count(), 0) << "let go while it waited: " << letGos[size_t(i)]->what();
            EXPECT_TRUE(station.errors.isEmpty()) << station.errors.join("\n").toStdString();
            EXPECT_GT(station.events.count("StatusChange:LoginWait="), 0);
        }
        // The next row starts on an address nobody is slowing.
        letGos.clear();
        stations.clear();
        stale.clear();
        ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 0; }));
        LineTest::clock().advance(2 * PasswordBackoff::MaxDelayMs);
    }
}

// Behind one router sixty programs guess the password as a station joins,
// and open again as soon as a guess is answered, for two and a half
// minutes; a real station that starts among them, early or late, is told
// that it waits, is never let go, and joins by itself within two minutes
// of their stopping, on its one link.
TEST_F(ServerAdmission, AStationAmongSixtyReopeningGuessersIsNeverLetGoAndJoinsOnceTheyStop)
{
    start("secret");
    constexpr int Guessers = 60;
    constexpr qint64 GuessingMs = 150 * 1000;
    constexpr qint64 JoinWithinMs = 120 * 1000;
    int guesses = 0;
    const auto guess = [&] {
        auto guesser = std::make_unique<LoopbackClient>(line.port(), VEZUVU_MAINDATA | VEZUVU_NETWORKDATA,
                                                        QStringLiteral("Guesser%1").arg(guesses));
        guesser->client().Connect(QStringLiteral("127.0.0.1,guess%1").arg(guesses++));
        return guesser;
    };
    for (const qint64 stationComesMs : {qint64(5000), qint64(20 * 1000), qint64(45 * 1000)}) {
        SCOPED_TRACE(stationComesMs);
        std::vector<std::unique_ptr<LoopbackClient>> guessers;
        for (int i = 0; i < Guessers; ++i)
            guessers.push_back(guess());
        const int guessesBefore = guesses;
        std::unique_ptr<LoopbackClient> station;
        std::unique_ptr<LetGos> letGos;
        qint64 time = 0;
        qint64 joinedAt = -1;
        bool guesserJoined = false;
        for (settle(); joinedAt < 0 && time <= GuessingMs + JoinWithinMs; settle()) {
            if (station && station->client().Connected())
                joinedAt = time;
            for (auto& guesser : guessers) {
                guesserJoined = guesserJoined || guesser->client().Connected();
                if (guesser->events.count("NetworkDisconnect") > 0)
                    guesser = guess();
            }
            if (time == stationComesMs) {
                station = std::make_unique<LoopbackClient>(line.port(), VEZUVU_MAINDATA | VEZUVU_NETWORKDATA,
                                                           QStringLiteral("Station"));
                letGos = std::make_unique<LetGos>(*station);
                station->client().Connect(QStringLiteral("127.0.0.1,secret"));
            }
            // The guessing program ends: its links close.
            if (time == GuessingMs)
                guessers.clear();
            time += 1000;
            LineTest::clock().advance(1000);
            server().CheckSilence();
        }
        ASSERT_TRUE(station);
        EXPECT_FALSE(guesserJoined);
        EXPECT_GT(guesses, guessesBefore) << "the guessers were answered and opened again";
        EXPECT_GE(joinedAt, 0) << "never joined";
        EXPECT_LE(joinedAt, GuessingMs + JoinWithinMs);
        EXPECT_EQ(letGos->count(), 0) << "let go while it waited: " << letGos->what();
        EXPECT_TRUE(station->errors.isEmpty()) << station->errors.join("\n").toStdString();
        EXPECT_GT(station->events.count("StatusChange:LoginWait="), 0);
        guessers.clear();
        letGos.reset();
        station.reset();
        ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 0; }));
        LineTest::clock().advance(2 * PasswordBackoff::MaxDelayMs);
    }
}

// Five addresses behind as many routers were slowed down by wrong passwords
// a moment ago, and each runs ten programs of the real client library that
// give a wrong password, bar the last behind the first router, an honest
// one: every slot is held by a login that waits for its address's turn. A
// program with the right password on another address, where nothing
// waits, is not turned away before it speaks and joins at once, in the
// slot of a waiting login of the address that has the most; so does one on
// a second such address. Neither is told of a wait nor let go, the guesses
// go on being answered a turn at a time, and none of them joins. The
// honest program may give its slot to a station, once for each at most,
// and says each time that it connects again; it joins within its
// address's turns, never told that the line went down.
TEST_F(ServerAdmission, ARightPasswordOfAnAddressThatWaitsForNothingJoinsATableFullOfWaitingGuesses)
{
    start("secret");
    constexpr int Addresses = 5;
    constexpr int GuessersEach = SlotTable::LoginLinksPerAddress;
    std::vector<std::unique_ptr<DelayingProxy>> routers;
    for (int a = 0; a < Addresses; ++a) {
        const QString address = QStringLiteral("127.0.0.%1").arg(2 + a);
        for (int i = 0; i < 6; ++i) {
            RawLineClient mistake;
            ASSERT_TRUE(mistake.connectTo(line.port(), address));
            mistake.send("Connect:neighbour");
            mistake.send("RequestInitDataSize:");
            mistake.send("ClientType:4096,Neighbour,,,secrte");
            mistake.send("RequestInitDataSize:");
            // Its answer, or the answer to its second question, tells that
            // its login was read.
            ASSERT_TRUE(LineTest::waitUntil([&] {
                return mistake.messages().filter("InitDataSize:").size() >= 2 || has(mistake, "WrongPassword:");
            }));
        }
        routers.push_back(std::make_unique<DelayingProxy>(line.port(), address, 0, LineTest::clock()));
    }
    std::vector<std::unique_ptr<LoopbackClient>> guessers;
    for (int a = 0; a < Addresses; ++a) {
        for (int i = 0; i < GuessersEach; ++i) {
            guessers.push_back(std::make_unique<LoopbackClient>(routers[size_t(a)]->port(),
                                                                VEZUVU_MAINDATA | VEZUVU_NETWORKDATA,
                                                                QStringLiteral("Guesser%1").arg(guessers.size())));
            const bool honest = a == 0 && i == GuessersEach - 1;
            guessers.back()->client().Connect(honest ? QStringLiteral("127.0.0.1,secret")
                                                     : QStringLiteral("127.0.0.1,guess%1").arg(guessers.size()));
        }
    }
    LoopbackClient& honest = *guessers[GuessersEach - 1];
    LetGos honestLetGos(honest);
    const auto answered = [&] {
        return int(std::count_if(guessers.cbegin(), guessers.cend(),
                                 [](const auto& guesser) { return guesser->events.count("NetworkDisconnect") > 0; }));
    };
    ASSERT_TRUE(LineTest::waitUntil([&] {
        return server().ClientCount() == MainLine::MaxClientSlots
               && std::all_of(guessers.cbegin(), guessers.cend(), [](const auto& guesser) {
                      return guesser->events.count("StatusChange:LoginWait=") > 0;
                  });
    })) << server().ClientCount() << " slots held";
    ASSERT_EQ(answered(), 0);

    std::vector<std::unique_ptr<DelayingProxy>> stationRouters;
    std::vector<std::unique_ptr<LoopbackClient>> stations;
    for (const char* address : {"127.0.0.8", "127.0.0.9"}) {
        SCOPED_TRACE(address);
        stationRouters.push_back(
            std::make_unique<DelayingProxy>(line.port(), QString::fromLatin1(address), 0, LineTest::clock()));
        stations.push_back(std::make_unique<LoopbackClient>(stationRouters.back()->port(),
                                                            VEZUVU_MAINDATA | VEZUVU_NETWORKDATA,
                                                            QStringLiteral("Chat")));
        LoopbackClient& station = *stations.back();
        LetGos letGos(station);
        station.client().Connect(QStringLiteral("127.0.0.1,secret"));
        qint64 waited = 0;
        for (settle(); !station.client().Connected() && letGos.count() == 0 && waited < 10 * 1000; settle()) {
            LineTest::clock().advance(100);
            waited += 100;
        }
        EXPECT_TRUE(station.client().Connected()) << "never joined; " << letGos.what();
        EXPECT_LE(waited, 500);
        EXPECT_EQ(letGos.count(), 0) << letGos.what();
        EXPECT_EQ(station.events.count("StatusChange:LoginWait="), 0) << "its address waits for nothing";
        EXPECT_TRUE(station.errors.isEmpty()) << station.errors.join("\n").toStdString();
        EXPECT_EQ(server().ClientCount(), MainLine::MaxClientSlots);
    }
    // The guesses are answered a turn at a time, the ones let go for the
    // stations among them when they come again.
    constexpr qint64 TurnsMs = (GuessersEach + 1) * PasswordBackoff::MaxDelayMs;
    qint64 time = 0;
    qint64 honestJoinedAt = -1;
    for (settle(); time < TurnsMs + PasswordBackoff::MaxDelayMs; settle()) {
        if (honestJoinedAt < 0 && honest.client().Connected())
            honestJoinedAt = time;
        LineTest::clock().advance(1000);
        time += 1000;
        server().CheckSilence();
    }
    EXPECT_GE(answered(), 2 * Addresses);
    EXPECT_EQ(std::count_if(guessers.cbegin(), guessers.cend(),
                            [](const auto& guesser) { return guesser->client().Connected(); }),
              honest.client().Connected() ? 1 : 0)
        << "a guess joined";
    EXPECT_GE(honestJoinedAt, 0) << "the honest program never joined; " << honestLetGos.what();
    EXPECT_LE(honestJoinedAt, TurnsMs);
    EXPECT_TRUE(honest.errors.isEmpty()) << honest.errors.join("\n").toStdString();
    EXPECT_EQ(honest.events.count("NetworkDisconnect"), 0);
    // What it may meet on the way, not what it must: its slot taken by a
    // station, told each time.
    EXPECT_LE(honestLetGos.linksClosed(), int(stations.size())) << honestLetGos.what();
    EXPECT_EQ(honestLetGos.retryNotices(), honestLetGos.linksClosed()) << honestLetGos.what();
    for (const auto& station : stations)
        EXPECT_TRUE(station->client().Connected());
}

// Every slot holds a station that logged in. A program of the real client
// library that comes then, from another address, is told that the server
// is full and why it does not join, tries again by itself every few
// seconds while the table stays full, and joins once a station leaves;
// it never hears that the line went down, nor is an error shown.
TEST_F(ServerAdmission, AProgramRefusedAtATableOfStationsIsToldWhyAndJoinsOnceOneLeaves)
{
    start("secret");
    for (int i = 0; i < MainLine::MaxClientSlots; ++i)
        joinStation(VEZUVU_MAINDATA, QStringLiteral("Station%1").arg(i), QString(), QStringLiteral("secret"));
    ASSERT_EQ(server().ClientCount(), MainLine::MaxClientSlots);
    DelayingProxy router(line.port(), QStringLiteral("127.0.0.2"), 0, LineTest::clock());
    LoopbackClient latecomer(router.port(), VEZUVU_MAINDATA | VEZUVU_NETWORKDATA, QStringLiteral("Chat"));
    latecomer.client().Connect(QStringLiteral("127.0.0.1,secret"));
    constexpr qint64 FullForMs = 4 * MainLine::FullTableRetrySeconds * 1000;
    for (qint64 time = 0; time < FullForMs; time += 1000) {
        settle();
        LineTest::clock().advance(1000);
        server().CheckSilence();
    }
    settle();
    EXPECT_FALSE(latecomer.client().Connected());
    const QStringList notices = latecomer.events.matching("StatusChange:LoginWait=");
    ASSERT_FALSE(notices.isEmpty()) << "it was not told why it does not join";
    EXPECT_TRUE(notices.front().contains(QString::fromUtf8("上限"))) << notices.front().toStdString();
    EXPECT_GE(router.linksOpened(), 4) << "it did not try again by itself";
    EXPECT_LE(router.linksOpened(), 6) << "it tried again faster than it was told";

    stations.front()->close();
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == MainLine::MaxClientSlots - 1; }));
    const int triesBefore = router.linksOpened();
    qint64 waited = 0;
    for (settle(); !latecomer.client().Connected() && waited < 30 * 1000; settle()) {
        LineTest::clock().advance(100);
        waited += 100;
    }
    EXPECT_TRUE(latecomer.client().Connected()) << "never joined";
    EXPECT_LE(waited, MainLine::FullTableRetrySeconds * 1000);
    EXPECT_EQ(router.linksOpened(), triesBefore + 1);
    EXPECT_EQ(latecomer.events.count("NetworkDisconnect"), 0);
    EXPECT_TRUE(latecomer.errors.isEmpty()) << latecomer.errors.join("\n").toStdString();
}

// A neighbour on the station's computer typed a wrong password six times
// and gave up: the station's login waits for its address's turn, a few
// seconds. Another address holds sixty links that never log in, opened
// again as soon as they go; they hold no more than their share of the
// slots, so the station waits for its turn only, never for one of them to
// be let go.
TEST_F(ServerAdmission, AStationWaitingItsTurnIsNotKeptOutByAnotherAddressesLinks)
{
    start("secret");
    for (int i = 0; i < 6; ++i)
        login(QStringLiteral("secrte")).close();
    HostileProgram silent(line.port(), {{QStringLiteral("127.0.0.2"), HostileProgram::Kind::Silent, 60}});
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() >= SlotTable::LoginLinksPerAddress; }));
    settle();
    DelayingProxy proxy(line.port(), QStringLiteral("127.0.0.1"), 50, LineTest::clock());
    const std::optional<qint64> waited = timeToJoinThrough(proxy, QStringLiteral("secret"),
                                                           3 * SlotTable::HandshakeLimitMs, [&] { silent.refresh(); });
    ASSERT_TRUE(waited.has_value()) << "the station was cut or never joined";
    EXPECT_LE(*waited, PasswordBackoff::MaxDelayMs + 1000) << "it waited for a slot, not for its turn";
    EXPECT_EQ(proxy.linksOpened(), 1) << "one try";
}

// Behind one router a program holds its address's share of the slots with
// links that never log in, and opens twenty more; a neighbour there has
// just mistyped the password six times, so the station that comes next has
// its login wait for the address's turn, without a slot. When the silent
// links are let go at the handshake limit, the first freed place goes to
// the station, whose login came, ahead of the links that came before it
// and have said nothing.
TEST_F(ServerAdmission, AFreedPlaceGoesToALoginAheadOfSilentLinksThatCameBefore)
{
    start("secret");
    const QString address = QStringLiteral("127.0.0.1");
    HostileProgram holders(line.port(), {{address, HostileProgram::Kind::Silent, SlotTable::LoginLinksPerAddress}});
    ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == SlotTable::LoginLinksPerAddress; }));
    stepClock(SlotTable::HandshakeLimitMs - 10 * 1000);
    HostileProgram later(line.port(), {{address, HostileProgram::Kind::Silent, 2 * SlotTable::LoginLinksPerAddress}});
    for (int i = 0; i < 6; ++i) {
        RawLineClient mistake;
        ASSERT_TRUE(mistake.connectTo(line.port(), address));
        mistake.send("Connect:neighbour");
        mistake.send("ClientType:4096,Neighbour,,,secrte");
        mistake.send("RequestInitDataSize:");
        // The answer to its question tells that its login was read.
        ASSERT_TRUE(mistake.waitForMessage("InitDataSize:"));
    }
    DelayingProxy proxy(line.port(), address, 50, LineTest::clock());
    const std::optional<qint64> waited = timeToJoinThrough(proxy, QStringLiteral("secret"), 3 * SlotTable::HandshakeLimitMs);
    ASSERT_TRUE(waited.has_value()) << "the station was cut or never joined";
    EXPECT_LT(*waited, SlotTable::HandshakeLimitMs) << "silent links that came before it took the freed places";
    EXPECT_EQ(proxy.linksOpened(), 1) << "one try";
}

// A crowd of links from many addresses that never log in stands still:
// the listener holds no more of them than its budget, which stays below
// what the process may open, so a station that comes finds a descriptor
// for its link and for the event files it is sent, and joins.
TEST_F(ServerAdmission, ACrowdWithinTheLinkBudgetLeavesDescriptorsForAStation)
{
    start("secret");
    constexpr int Budget = 64;
    constexpr int Crowd = Budget + 100;
    server().setLinkBudget(Budget);
    DelayingProxy proxy(line.port(), QStringLiteral("127.0.0.1"), 50, LineTest::clock());
    // The crowd's own ends are opened first: they take nothing of what the
    // process has left.
    std::vector<int> crowd;
    const auto closeCrowd = qScopeGuard([&] {
        for (const int fd : crowd)
            ::close(fd);
    });
    for (int i = 0; i < Crowd; ++i) {
        crowd.push_back(RawLinks::open(QStringLiteral("127.0.1.%1").arg(1 + i / SlotTable::LoginLinksPerAddress)));
        ASSERT_GE(crowd.back(), 0);
    }
    std::optional<qint64> waited;
    {
        DescriptorLimit descriptors(Budget + 64);
        ASSERT_TRUE(descriptors.lowered());
        for (size_t i = 0; i < crowd.size(); ++i) {
            RawLinks::connect(crowd[i], line.port());
            if (i % 16 == 15)
                settle();
        }
        settle();
        waited = timeToJoinThrough(proxy, QStringLiteral("secret"), 10 * 1000);
    }
    ASSERT_TRUE(waited.has_value()) << "the station was cut or never joined";
    EXPECT_LE(*waited, 2000);
}

// A crowd of links of one address that never log in uses up what the log
// takes from it; a station of the same address that logs in has its lines
// written whole all the same, not summed up as refused.
TEST_F(ServerAdmission, AStationThatLogsInIsLoggedWholeBesideACrowdOfItsAddress)
{
    start("secret");
    for (int i = 0; i < 2 * RefusalLog::TotalLinesPerWindow; ++i) {
        RawLineClient link;
        ASSERT_TRUE(link.connectTo(line.port(), QStringLiteral("127.0.0.1")));
        ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 1; }));
        link.close();
        ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 0; }));
    }
    RawLineClient& station = connectStation(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(station.join(VEZUVU_MAINDATA, QStringLiteral("Station"), QStringLiteral("secret")));
    station.send("ConnectingProcessFinished:");
    roundTrip(station);
    const QString log = networkLog();
    for (const char* line : {"Connecting,%1,", "Connected,%1,"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(log.contains(QString::fromLatin1(line).arg(station.machineNum()))) << log.right(600).toStdString();
    }
}

// A link has one login: a station that joined and sends another, to take
// other names or another mask (shed "<NOCHANGE>", say), keeps what it
// joined with and is answered nothing.
TEST_F(ServerAdmission, ALinkHasOneLogin)
{
    start("secret");
    RawLineClient& station = connectStation();
    ASSERT_TRUE(station.join(VEZUVU_MESSAGEDATA, QStringLiteral("Reader"), QStringLiteral("secret"),
                             QString(MainLine::NoChangeMarker)));
    station.send("ConnectingProcessFinished:");
    roundTrip(station);
    station.sendClientType(VEZUVU_MAINDATA | VEZUVU_NETWORKDATA, QStringLiteral("Console"), QStringLiteral("secret"));
    const QStringList since = roundTrip(station);
    EXPECT_TRUE(since.filter(QRegularExpression(QStringLiteral("^(MachineNum|InitDataFinish|ClassData):"))).isEmpty())
        << since.join(" | ").toStdString();
    EXPECT_EQ(server().ClientProgram(station.machineNum()), "Reader");
    EXPECT_EQ(server().ClientDataType(station.machineNum()), VEZUVU_MESSAGEDATA);
    EXPECT_TRUE(server().ClientProgramType(station.machineNum()).contains(MainLine::NoChangeMarker));
}

// Links that connect and close at once, from two hundred addresses, leave
// the log no more lines than the log's window takes from all of them.
TEST_F(ServerAdmission, LinksThatNeverLoggedInLeaveFewLogLines)
{
    start("secret");
    for (int round = 0; round < 2; ++round) {
        for (int host = 0; host < 200; ++host) {
            RawLineClient link;
            ASSERT_TRUE(link.connectTo(line.port(), QStringLiteral("127.0.%1.%2").arg(1 + host / 100).arg(2 + host % 100)));
            ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 1; }));
            link.close();
            ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() == 0; }));
        }
    }
    const QStringList lines = networkLog().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    EXPECT_LE(lines.filter(QStringLiteral("Disconnected,")).size(), RefusalLog::TotalLinesPerWindow);
    // The rest are counted once the window is over.
    LineTest::clock().advance(RefusalLog::WindowMs);
    server().CheckSilence();
    EXPECT_TRUE(networkLog().contains(QStringLiteral(" more refused from ")));
}

} // namespace
