/*
 * Runs the real server program on a journal with mixed line ends and checks what joining stations
 * receive. One station sends records and another notes what is relayed; then the server is killed
 * and started again, and a new station must be given the old records followed by the relayed ones.
 */
#include <system/network/MainLineMessage.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Stations of the real server program, speaking the line in bytes.
class JournalLineEnds : public ::testing::Test {
protected:
    ConfigDirScope config;
    ServerProcess server;
    // Declared after the server, so the stations are destroyed before it.
    std::vector<std::unique_ptr<RawLineClient>> stations;

    RawLineClient& join()
    {
        // The vector holds pointers, so a reference returned earlier stays valid when a later join
        // makes the vector grow.
        stations.push_back(std::make_unique<RawLineClient>());
        RawLineClient& station = *stations.back();
        EXPECT_TRUE(station.connectTo(server.port()));
        EXPECT_TRUE(station.join(VEZUVU_MAINDATA, QStringLiteral("Raw")));
        return station;
    }
};

TEST_F(JournalLineEnds, AStationJoiningAfterARestartHoldsWhatWasRelayed)
{
    // The sample event's journal as an editor saved it with LF line ends,
    // then continued by an earlier version with CR LF.
    server.copySampleEvent();
    const QStringList before{QStringLiteral("欠席,1001"), QStringLiteral("欠席,1002"), QStringLiteral("欠席,1003")};
    // The version line and the first record end in LF, the other two in CR LF. Only the three
    // records are expected back, not the version line.
    TestFiles::writeBytes(server.file(QStringLiteral("Change.dat")),
                          TestFiles::utf16WithMark(QStringLiteral("Version,1\n") + before[0] + u'\n' + before[1]
                                                   + QStringLiteral("\r\n") + before[2] + QStringLiteral("\r\n")));
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    RawLineClient& sender = join();
    RawLineClient& watcher = join();
    EXPECT_EQ(watcher.joinedJournal(), before);

    QStringList relayed;
    for (const QString& record : {QStringLiteral("欠席,1004"), QStringLiteral("欠席,1005")}) {
        // The count is taken before sending, so the wait and the loop below look only at messages
        // that came after it.
        const qsizetype seen = watcher.messages().size();
        sender.send(QStringLiteral("ChangeData:%1;%2").arg(sender.machineNum()).arg(record));
        ASSERT_TRUE(watcher.waitForMessage(QStringLiteral("ChangeData:"), seen));
        for (const QString& message : watcher.messagesFrom(seen))
            if (message.startsWith(QStringLiteral("ChangeData:")))
                relayed << message.section(u';', 1);
    }
    EXPECT_EQ(relayed, QStringList({QStringLiteral("欠席,1004"), QStringLiteral("欠席,1005")}));

    // A crash, and the server started again on the same folder.
    server.kill();
    stations.clear();
    QFile::remove(server.file(QStringLiteral("Network.log")));
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    // Five records are expected in order, 1001 to 1005, each on its own and without leftover line
    // ends.
    EXPECT_EQ(join().joinedJournal(), before + relayed);
}

} // namespace
