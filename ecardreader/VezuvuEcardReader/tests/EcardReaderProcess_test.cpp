#include <tests/support/ConfigDirScope.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

// One namespace a file: a unity build compiles several test files as one.
namespace EcardReaderProcessTests {

namespace {

// The station as the program runs, with a runtime folder of its own (its
// one-copy lock).
class StationProcess {
public:
    ~StationProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    bool start(const QString& host)
    {
        const QDir built(QCoreApplication::applicationDirPath());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(built.filePath(QStringLiteral("VezuvuEcardReader")), {host});
        return m_process.waitForStarted(30000);
    }
    pid_t pid() const { return pid_t(m_process.processId()); }
    QProcess& process() { return m_process; }

private:
    TestFiles::TempFolder m_runtime;
    QProcess m_process;
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A logout, a shutdown or a terminal's Ctrl+C or hang-up ends the station as
// closing its window does: by its own close, which lets go of the reader and
// writes the books of its terminals, not killed by the signal. A further end
// signal during that close changes nothing.
TEST(EcardReaderProcess, AStationToldToEndClosesAsItsWindowDoes)
{
    ConfigDirScope config;
    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    const struct Row {
        const char* name;
        int signalNumber;
        // Sent again and again until the station is gone; 0 for none.
        int again;
    } rows[] = {{"SIGTERM: a logout or shutdown", SIGTERM, 0},
                {"SIGINT: Ctrl+C in its terminal", SIGINT, 0},
                {"SIGHUP: its terminal gone", SIGHUP, 0},
                {"SIGTERM, then SIGTERM again and again", SIGTERM, SIGTERM}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype joinedBefore = contents(server.file(QStringLiteral("Network.log"))).count("Connected,");
        StationProcess station;
        ASSERT_TRUE(station.start(QStringLiteral("127.0.0.1")));
        // A program built with the sanitisers takes its time to start.
        ASSERT_TRUE(ServerProcess::waitFor(
            [&] { return contents(server.file(QStringLiteral("Network.log"))).count("Connected,") > joinedBefore; },
            30000))
            << "the station joined the server";
        ASSERT_EQ(::kill(station.pid(), row.signalNumber), 0);
        const QDeadlineTimer limit(30000);
        while (row.again != 0 && station.process().state() == QProcess::Running && !limit.hasExpired()) {
            ::kill(station.pid(), row.again);
            station.process().waitForFinished(1);
        }
        ASSERT_TRUE(
            ServerProcess::waitFor([&] { return station.process().state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(station.process().exitStatus(), QProcess::NormalExit)
            << "killed by the signal, not ended by its own close";
        EXPECT_EQ(station.process().exitCode(), 0);
    }
}

} // namespace EcardReaderProcessTests
