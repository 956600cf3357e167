#include "ServerLineFixture.h"

#include <algorithm>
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
    enum class Kind { Silent, Guessing };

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
        if (m_parts[part].kind == Kind::Guessing) {
            client->send("Connect:hostile");
            client->send("RequestInitDataSize:");
            client->send("ClientType:4096,Hostile,,,guess");
        }
        m_links.push_back(Link{std::move(client), part});
    }

    quint16 m_port;
    std::vector<Part> m_parts;
    std::vector<Link> m_links;
};

class ServerAdmission : public ServerLine {
protected:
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
// other links of its address, or of five other addresses, do; no link of
// the hostile program logs in, and the station that did is served.
TEST_F(ServerAdmission, ARightPasswordJoinsAtOnceWhateverOtherLinksHold)
{
    using Kind = HostileProgram::Kind;
    struct Row {
        const char* name;
        std::vector<HostileProgram::Part> hostile;
        const char* station;
        int slotsHeld; // by the hostile links before the station comes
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
         SlotTable::LoginLinksPerAddress},
        {"thirty guessing links on the station's own address",
         {{QStringLiteral("127.0.0.1"), Kind::Guessing, 30}},
         "127.0.0.1",
         SlotTable::LoginLinksPerAddress},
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
        EXPECT_LE(*waited, 2000);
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
    }
}

} // namespace
