#include <system/network/LinkListener.h>
#include <system/network/MainLineMessage.h>
#include <system/network/frmNetworkClient.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/RawLinks.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/VirtualDisplay.h>

#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include <unistd.h>

namespace {

// The real server program under the descriptor limit of a desktop session,
// with crowds of links from twenty addresses that greet and stall, and go
// on opening links as long as the server takes them.
TEST(ServerCrowd, ARightPasswordGetsInPastCrowdsOfTwentyAddressesUnderADescriptorLimit)
{
    ConfigDirScope config;
    ServerProcess server;
    server.copySampleEvent();
    server.setDescriptorLimit(1024);
    ASSERT_TRUE(server.start(QStringLiteral("secret"))) << server.why().toStdString();

    // More links than the server may open, each greeting as a station does;
    // a link the server lets go is opened again.
    constexpr int Addresses = 20;
    constexpr int LinksEach = 60;
    std::vector<std::unique_ptr<RawLineClient>> crowd(Addresses * LinksEach);
    const auto open = [&](size_t i) {
        auto link = std::make_unique<RawLineClient>();
        if (!link->connectTo(server.port(), QStringLiteral("127.0.0.%1").arg(2 + int(i) % Addresses)))
            return false;
        link->send(QStringLiteral("Connect:crowd"));
        link->send(QStringLiteral("RequestInitDataSize:"));
        crowd[i] = std::move(link);
        return true;
    };
    for (size_t i = 0; i < crowd.size(); ++i)
        open(i);
    const auto reopen = [&] {
        int opened = 0;
        for (size_t i = 0; i < crowd.size() && opened < 20; ++i)
            if (!crowd[i] || crowd[i]->closed())
                opened += open(i) ? 1 : 0;
    };
    // Every link was answered or let go: the server took in the whole crowd.
    ASSERT_TRUE(ServerProcess::waitFor(
        [&] {
            return std::all_of(crowd.begin(), crowd.end(), [](const auto& link) {
                return !link || link->closed() || !link->messages().isEmpty();
            });
        },
        60000));
    const auto standing = std::count_if(crowd.begin(), crowd.end(), [](const auto& link) { return link && !link->closed(); });
    EXPECT_LT(standing, 1024 - 50) << "links not logged in stay below the descriptors";
    EXPECT_GT(standing, 500) << "the crowd is let in as far as the descriptors go";

    // A station of another address joins with the real client library,
    // well within the time a link may take to log in, while the crowd
    // opens again what the server lets go.
    LoopbackClient station(server.port(), VEZUVU_MAINDATA, QStringLiteral("Station"));
    station.client().Connect(QStringLiteral("127.0.0.1,secret"));
    EXPECT_TRUE(ServerProcess::waitFor(
        [&] {
            reopen();
            return station.client().Connected() || station.events.count("NetworkDisconnect") > 0;
        },
        15000));
    EXPECT_TRUE(station.client().Connected());

    // The server is whole, and holds no more descriptors than it may.
    const int descriptors = server.openDescriptors();
    EXPECT_GT(descriptors, 0);
    EXPECT_LT(descriptors, 1024);
}

// Whether a window of this title is mapped on the X display, as the
// display's own tool lists them; nullopt when the tool is not there.
std::optional<bool> windowShown(const QString& display, const QString& title)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xwininfo"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess list;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    list.setProcessEnvironment(environment);
    list.start(tool, {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!list.waitForFinished(10000))
        return false;
    return QString::fromUtf8(list.readAllStandardOutput()).contains(u'"' + title + u'"');
}

// Where the server draws its windows: offscreen, or on an X display of the
// test's own.
struct Platform {
    const char* name;
    bool x;
};

void PrintTo(const Platform& platform, std::ostream* out)
{
    *out << platform.name;
}

class ServerCrowdWindows : public ::testing::TestWithParam<Platform> {};

INSTANTIATE_TEST_SUITE_P(Platforms, ServerCrowdWindows,
                         ::testing::Values(Platform{"Offscreen", false}, Platform{"XDisplay", true}),
                         [](const ::testing::TestParamInfo<Platform>& info) { return std::string(info.param.name); });

// The real server program, its limit lowered while it runs and every
// descriptor it may open taken by a crowd of links that greet and stall:
// it tells the operator it cannot take new links, in a window drawn
// offscreen or on an X display, and goes on serving the stations it has;
// once the crowd is gone it takes a new station again.
TEST_P(ServerCrowdWindows, TheServerServesOnWhileACrowdHoldsEveryDescriptorItMayOpen)
{
    std::unique_ptr<VirtualDisplay> display;
    if (GetParam().x) {
        display = std::make_unique<VirtualDisplay>();
        if (display->display().isEmpty())
            GTEST_SKIP() << "no X display: " << display->why().toStdString();
    }
    ConfigDirScope config;
    ServerProcess server;
    server.copySampleEvent();
    if (display)
        server.setDisplay(display->display());
    ASSERT_TRUE(server.start(QStringLiteral("secret"))) << server.why().toStdString();
    // Stations that hear every kind of data, messages among them.
    LoopbackClient speaker(server.port(), 61440, QStringLiteral("Speaker"));
    LoopbackClient listener(server.port(), 61440, QStringLiteral("Listener"));
    ASSERT_TRUE(speaker.join(QStringLiteral("secret")));
    ASSERT_TRUE(listener.join(QStringLiteral("secret")));
    int said = 0;
    // One message from one station heard by the other: the server serves.
    const auto served = [&] {
        const QString text = QStringLiteral("Message:crowd %1").arg(++said);
        speaker.client().SendData(VEZUVU_MESSAGEDATA, text);
        return ServerProcess::waitFor(
            [&] { return listener.events.events.contains(QStringLiteral("MessageArrival:") + text.mid(8)); }, 15000);
    };

    ASSERT_TRUE(served()) << "before the crowd";

    constexpr int Headroom = 48;
    const int limit = server.lowerDescriptorLimit(Headroom);
    ASSERT_GT(limit, 0) << "the server's limit could not be lowered";
    // Far more links than the server may open, from ten addresses so
    // that none is refused for its address's share.
    std::vector<int> crowd;
    const auto leave = qScopeGuard([&] {
        for (const int fd : crowd)
            ::close(fd);
        crowd.clear();
    });
    for (int i = 0; i < 4 * Headroom; ++i) {
        const int fd = RawLinks::open(QStringLiteral("127.0.0.%1").arg(2 + i % 10));
        ASSERT_GE(fd, 0);
        crowd.push_back(fd);
        ASSERT_TRUE(RawLinks::connect(fd, server.port()));
        const QByteArray greeting = RawLineClient::encode(QStringLiteral("Connect:crowd"));
        // A link the server has not taken yet may refuse it: it stalls.
        RawLinks::send(fd, greeting);
    }
    // The crowd takes what the server may open, short of the spares its
    // listener keeps for telling the operator.
    ASSERT_TRUE(ServerProcess::waitFor(
        [&] { return server.openDescriptors() >= limit - LinkListener::SpareDescriptors; }, 30000))
        << "the server holds " << server.openDescriptors() << " of " << limit;
    if (display) {
        const auto shown = windowShown(display->display(), QStringLiteral("エラー"));
        if (shown) {
            EXPECT_TRUE(ServerProcess::waitFor(
                [&] { return *windowShown(display->display(), QStringLiteral("エラー")); }, 30000))
                << "the operator was not told";
        }
    }
    for (int round = 0; round < 5; ++round)
        ASSERT_TRUE(served()) << "round " << round << " while the crowd holds the descriptors";

    // The crowd goes; a new station joins with the real client library.
    for (const int fd : crowd)
        ::close(fd);
    crowd.clear();
    LoopbackClient newcomer(server.port(), 45056, QStringLiteral("Newcomer"));
    newcomer.client().Connect(QStringLiteral("127.0.0.1,secret"));
    EXPECT_TRUE(ServerProcess::waitFor([&] { return newcomer.client().Connected(); }, 30000))
        << "no station joins after the crowd";
    EXPECT_TRUE(served());
    EXPECT_TRUE(speaker.client().Connected());
    EXPECT_TRUE(listener.client().Connected());
}

} // namespace
