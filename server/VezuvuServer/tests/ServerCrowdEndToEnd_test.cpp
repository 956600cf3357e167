#include <system/network/MainLineMessage.h>
#include <system/network/frmNetworkClient.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/LoopbackLine.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>

#include <QDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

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
    const qsizetype descriptors =
        QDir(QStringLiteral("/proc/%1/fd").arg(server.processId())).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size();
    EXPECT_GT(descriptors, 0);
    EXPECT_LT(descriptors, 1024);
}

} // namespace
