#include <server/bridgecore/BridgeLine.h>
#include <server/bridgecore/basBridgeEnd.h>
#include <server/clientstart/ProgramInstance.h>
#include <server/clientstart/basCommonClient.h>

#include <system/config/clsVezuvuConfigSystem.h>

#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

namespace {

// The start-ups that end before the window's event loop runs.
TEST(basBridgeEnd, ASecondCopyEndsAtOnceWithoutAWord)
{
    TestFiles::TempFolder locks;
    ProgramInstance first(basCommonClient::ExecutableName(), locks.path());
    ASSERT_TRUE(first.takeLock());
    QStringList told;
    basBridgeEnd::Options options;
    options.lockFolder = locks.path();
    options.refuse = [&](const QString& text) { told << text; };
    for (BridgeEnd::Role role : {BridgeEnd::ServerSideRole, BridgeEnd::ClientSideRole}) {
        EXPECT_EQ(basBridgeEnd::Main(role, {}, options), 0);
    }
    EXPECT_TRUE(told.isEmpty());
}

TEST(basBridgeEnd, APortSettingThatIsNoPortIsToldAndEndsTheStart)
{
    ConfigDirScope scope;
    clsVezuvuConfigSystem config;
    ASSERT_TRUE(config.setValue(BridgeLine::SettingsKey, BridgeLine::ClientSidePortItem, QStringLiteral("port")).ok());
    TestFiles::TempFolder locks;
    QStringList told;
    FakeMainLine* line = nullptr;
    basBridgeEnd::Options options;
    options.lockFolder = locks.path();
    options.networkEnd = FakeMainLine::factory(&line);
    options.refuse = [&](const QString& text) { told << text; };
    EXPECT_EQ(basBridgeEnd::Main(BridgeEnd::ClientSideRole, {QStringLiteral("host")}, options), 1);
    EXPECT_EQ(told, QStringList({BridgeLine::badPortText(BridgeLine::ClientSidePortItem, QStringLiteral("port"))}));
    // The client system was made (and has gone with the start-up).
    EXPECT_NE(line, nullptr);
}

} // namespace
