#include "ServerCommandLine.h"
#include "ServerPrograms.h"

#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using ServerPrograms::ClientProgram;

void makeProgram(const QString& path, const QByteArray& script = QByteArrayLiteral("#!/bin/sh\n"))
{
    TestFiles::writeBytes(path, script);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

TEST(ServerProgramsTest, ListsThePresentProgramsInTheTableOrderWithoutGaps)
{
    TestFiles::TempFolder folder;
    const QString base = folder.path() + u'/';
    makeProgram(base + QStringLiteral("VezuvuRelayConfig"));
    makeProgram(base + QStringLiteral("VezuvuProducer"));
    makeProgram(base + QStringLiteral("VezuvuBroadcast"));
    QDir(folder.path()).mkdir(QStringLiteral("VezuvuMain")); // a folder is no program
    makeProgram(base + QStringLiteral("VezuvuMain.exe"));    // nor is a Windows name

    const QList<ClientProgram> expected{
        {QStringLiteral("実況情報ウインドウ"), base + QStringLiteral("VezuvuBroadcast"), {}},
        {QStringLiteral("電光速報制御ツール"), base + QStringLiteral("VezuvuProducer"), {QStringLiteral(",")}},
        {QStringLiteral("リレー設定ツール"), base + QStringLiteral("VezuvuRelayConfig"), {}},
    };
    EXPECT_EQ(ServerPrograms::MakeProgramList(folder.path()), expected);
    EXPECT_EQ(ServerPrograms::MakeProgramList(base), expected) << "a folder given with its separator";

    TestFiles::TempFolder empty;
    EXPECT_TRUE(ServerPrograms::MakeProgramList(empty.path()).isEmpty());
}

TEST(ServerProgramsTest, ListedProgramsGetTheirOptionAndTheHostButNeverThePassword)
{
    struct Row {
        const char* name;
        ClientProgram program;
        QStringList arguments;
    };
    const Row rows[] = {
        {"the operator console in client mode",
         {QStringLiteral("メインプログラム"), QStringLiteral("/opt/v/VezuvuMain"), {QStringLiteral("-c")}},
         {QStringLiteral("-c"), QStringLiteral("Timing-pc")}},
        {"the control tool behind a comma",
         {QStringLiteral("電光速報制御ツール"), QStringLiteral("/opt/v/VezuvuProducer"), {QStringLiteral(",")}},
         {QStringLiteral(","), QStringLiteral("Timing-pc")}},
        {"any other program with the host alone",
         {QStringLiteral("スコアモニタ"), QStringLiteral("/opt/v/VezuvuScoreMonitor"), {}},
         {QStringLiteral("Timing-pc")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ProgramLaunch launch
            = ServerPrograms::clientLaunch(row.program, QStringLiteral("Timing-pc"), QStringLiteral("s3cret"));
        EXPECT_EQ(launch.program, row.program.program);
        EXPECT_EQ(launch.arguments, row.arguments);
        EXPECT_EQ(launch.windowStyle, ServerPrograms::NormalWindow);
        EXPECT_EQ(launch.password, QStringLiteral("s3cret"));
    }
}

TEST(ServerProgramsTest, AnAutomaticStartLaunchesTheHistoryAgentFirstThenTheConsole)
{
    const ProgramLaunch history{QStringLiteral("/opt/v/VezuvuHistory"),
                                {QStringLiteral("-a"), QStringLiteral("Timing-pc")},
                                ServerPrograms::MinimisedNoActivate,
                                QStringLiteral("pw")};
    const ProgramLaunch console{QStringLiteral("/opt/v/VezuvuMain"),
                                {QStringLiteral("-c"), QStringLiteral("Timing-pc")},
                                ServerPrograms::NormalWindow,
                                QStringLiteral("pw")};
    struct Row {
        const char* name;
        QStringList arguments;
        QList<ProgramLaunch> launches;
    };
    const Row rows[] = {
        {"-a alone starts nothing", {QStringLiteral("-a"), QStringLiteral("/ev")}, {}},
        {"-a -m starts the console", {QStringLiteral("-a"), QStringLiteral("-m"), QStringLiteral("/ev")}, {console}},
        {"-a -h -m starts both, history first",
         {QStringLiteral("-a"), QStringLiteral("-m"), QStringLiteral("-h"), QStringLiteral("/ev")},
         {history, console}},
        {"-m without -a starts nothing", {QStringLiteral("-m"), QStringLiteral("/ev")}, {}},
        {"-h -m inside the folder name start nothing", {QStringLiteral("-a"), QStringLiteral("/ev/x-h-m")}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ServerPrograms::autoStartLaunches(ServerCommandLine::parse(row.arguments), QStringLiteral("/opt/v"),
                                                    QStringLiteral("Timing-pc"), QStringLiteral("pw")),
                  row.launches);
    }
}

// A real start: the arguments arrive as they were given, with no shell in
// between, and the password arrives in the environment only.
TEST(ServerProgramsTest, StartsDetachedWithTheArgumentsAsGivenAndThePasswordInTheEnvironment)
{
    TestFiles::TempFolder folder;
    const QString program = folder.file(QStringLiteral("Probe tool"));
    const QString out = folder.file(QStringLiteral("out.txt"));
    makeProgram(program, QStringLiteral("#!/bin/sh\n{ for a in \"$@\"; do printf '[%s]' \"$a\"; done; "
                                        "printf '\\n%s\\n' \"$VEZUVU_PASSWORD\"; } > '%1.tmp' && mv '%1.tmp' '%1'\n")
                             .arg(out)
                             .toUtf8());
    qputenv("VEZUVU_PASSWORD", "inherited");
    const Status started = ServerPrograms::startDetached(
        {program, {QStringLiteral("-c"), QStringLiteral("Host;$(touch x) \"q\"")}, 1, QStringLiteral("pa ss")});
    qunsetenv("VEZUVU_PASSWORD");
    ASSERT_TRUE(started) << started.error().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(out); }, 10000));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("[-c][Host;$(touch x) \"q\"]\npa ss\n"));
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("x"))));
}

TEST(ServerProgramsTest, AProgramThatCannotStartSaysWhy)
{
    TestFiles::TempFolder folder;
    const Status started = ServerPrograms::startDetached({folder.file(QStringLiteral("VezuvuMain")), {}, 1, {}});
    EXPECT_FALSE(started);
    EXPECT_FALSE(started.error().isEmpty());
}

} // namespace
