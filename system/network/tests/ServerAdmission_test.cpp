#include "ServerLineFixture.h"

#include <system/network/PasswordBackoff.h>
#include <system/network/RefusalLog.h>
#include <tests/support/DelayingProxy.h>

#include <QCoreApplication>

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

class ServerAdmission : public ServerLine {
protected:
    // The real client library joins through the proxy, in its own order:
    // it greets and asks for the event's size at once, and sends its login
    // when the answer has come. The line's clock runs a tenth of a second
    // at a time, and every second `each` runs (a hostile program opening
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
        while (!LineTest::waitUntil(over, 50)) {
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
    // runs a second at a time and the hostile program opens again what the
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
        while (!LineTest::waitUntil(joined, 200)) {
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
// its own computer make it wait their back-off, no more; no link of the
// hostile program logs in, and the station that did is served.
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
    const Row rows[] = {
        {"silent and waiting links on the station's own address",
         {{QStringLiteral("127.0.0.1"), Kind::Silent, 60}},
         "127.0.0.1",
         SlotTable::LoginLinksPerAddress},
        {"twenty guessing links on the station's own address",
         {{QStringLiteral("127.0.0.1"), Kind::Guessing, 20}},
         "127.0.0.1",
         SlotTable::LoginLinksPerAddress,
         PasswordBackoff::MaxDelayMs + 2000},
        {"thirty guessing links on the station's own address",
         {{QStringLiteral("127.0.0.1"), Kind::Guessing, 30}},
         "127.0.0.1",
         SlotTable::LoginLinksPerAddress,
         PasswordBackoff::MaxDelayMs + 2000},
        {"silent and waiting links on five other addresses", fiveAddresses(Kind::Silent, 60), "127.0.0.7", MainLine::MaxClientSlots},
        {"guessing links on five other addresses", fiveAddresses(Kind::Guessing, 20), "127.0.0.7", MainLine::MaxClientSlots},
    };
    start("secret");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HostileProgram hostile(line.port(), row.hostile);
        ASSERT_TRUE(LineTest::waitUntil([&] { return server().ClientCount() >= row.slotsHeld; }));

        RawLineClient station;
        ASSERT_TRUE(station.connectTo(line.port(), QString::fromLatin1(row.station)));
        const std::optional<qint64> waited = timeToJoin(station, QStringLiteral("secret"), hostile, 60 * 1000);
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
// its own address that sent a wrong password and went silent keep it out
// no longer than their back-off.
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
        const std::optional<qint64> waited = timeToJoinThrough(proxy, QStringLiteral("secret"), 120 * 1000);
        ASSERT_TRUE(waited.has_value()) << "the station was cut or never joined";
        EXPECT_LE(*waited, PasswordBackoff::MaxDelayMs + 6 * delayMs + 4 * DelayingProxy::RetransmitMs);
        EXPECT_EQ(proxy.linksOpened(), 1) << "one try";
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
        while (!LineTest::waitUntil([&] { return has(station, "InitDataFinish:") || station.closed(); }, 100)) {
            ASSERT_LT(waited, 2 * PasswordBackoff::MaxDelayMs);
            LineTest::clock().advance(500);
            waited += 500;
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
