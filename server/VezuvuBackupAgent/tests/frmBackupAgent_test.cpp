#include "BackupWriter.h"
#include "basBackupMain.h"
#include "frmBackupAgent.h"

#include <common/CbasGeneral.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FolderSyncs.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>
#include <tests/support/WindowFit.h>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

#include <signal.h>
#include <unistd.h>

// One namespace a file: a unity build compiles several test files as one.
namespace frmBackupAgentTests {

namespace {

const QDateTime FixedTime(QDate(2026, 10, 3), QTime(9, 15, 12));

// The lines of a file that hold something, as any reader of the event
// folder reads them.
QStringList filledLines(const QString& path, bool removeQuotes)
{
    const auto read = CbasGeneral::ReadTextLines(path, removeQuotes);
    if (!read.ok() || !read.value())
        return {QStringLiteral("<missing>")};
    QStringList lines;
    for (const QString& line : *read.value())
        if (!line.isEmpty())
            lines << line;
    return lines;
}

// The backup agent against the real server program, with a scripted
// station beside it.
class BackupAgentSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server.copySampleEvent();
        TestFiles::writeBytes(m_server.file(QStringLiteral("Option.dat")),
                              TestFiles::cp932(QStringLiteral("#Memo\r\nline1\r\nline2\r\n#EMPTY\r\n")));
    }
    void TearDown() override
    {
        m_program.reset();
        for (const QPointer<QWidget>& window : std::as_const(m_errorWindows))
            delete window.data();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool startServer(const QString& password = QString())
    {
        const bool up = m_server.start(password);
        EXPECT_TRUE(up) << m_server.why().toStdString();
        return up;
    }

    bool startAgent(const QStringList& arguments, bool fixedClock = false)
    {
        basBackupMain::Options options;
        options.lockFolder = m_locks.path();
        options.programFolder = m_programFolder.path();
        if (fixedClock)
            options.clock = [] { return FixedTime; };
        m_program = std::make_unique<basBackupMain>(options);
        if (!m_program->Main(arguments))
            return false;
        m_program->client()->ErrorSystem()->setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            m_errorWindows << window;
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            m_errors << (text ? text->toPlainText() : QString());
        });
        return true;
    }

    clsNetwork* line() const { return m_program->client()->NetworkObject(); }
    bool waitConnected()
    {
        return ServerProcess::waitFor([this] { return line()->Connected() || !m_errors.isEmpty(); })
               && line()->Connected();
    }
    QString folder() const { return m_program->mainForm()->writer().BackupFolderName(); }
    QString statusText() const
    {
        return m_program->mainForm()->findChild<QLabel*>(QStringLiteral("barBottomText"))->text();
    }

    ConfigDirScope m_config;
    ServerProcess m_server;
    TestFiles::TempFolder m_programFolder;
    TestFiles::TempFolder m_locks;
    std::unique_ptr<basBackupMain> m_program;
    QStringList m_errors;
    QList<QPointer<QWidget>> m_errorWindows;
};

TEST_F(BackupAgentSession, FolderHoldsTheServersJournalAndEventFiles)
{
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(startAgent({QStringLiteral("127.0.0.1")}));
    // The start-up folder exists before any connection and is the one the
    // first connection fills.
    const QString startFolder = folder();
    ASSERT_FALSE(startFolder.isEmpty());
    EXPECT_TRUE(QDir(startFolder).exists());
    ASSERT_TRUE(waitConnected()) << m_errors.join(u'\n').toStdString();
    EXPECT_EQ(folder(), startFolder);
    EXPECT_TRUE(statusText().endsWith(QStringLiteral(" に接続しました"))) << statusText().toStdString();
    EXPECT_FALSE(m_program->mainForm()->findChild<QAction*>(QStringLiteral("mnuConnect"))->isEnabled());
    EXPECT_TRUE(m_program->mainForm()->findChild<QPlainTextEdit*>(QStringLiteral("Label1"))->toPlainText().endsWith(startFolder));

    // A station edits the event; the server journals and relays each batch.
    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    const QString sender = QString::number(station.machineNum());
    station.send(QStringLiteral("ChangeData:") + sender + QStringLiteral(";欠席,1001;参考記録,1002,True;"));
    station.send(QStringLiteral("ChangeData:") + sender + QStringLiteral(";欠席,1003;"));

    const QString backupJournal = startFolder + QStringLiteral("Change.dat");
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return filledLines(backupJournal, false).endsWith(QStringLiteral("欠席,1003"));
    })) << filledLines(backupJournal, false).join(u'\n').toStdString();
    EXPECT_EQ(filledLines(backupJournal, false), filledLines(m_server.file(QStringLiteral("Change.dat")), false));
    // A faithful copy, byte for byte: no empty line where a batch ended.
    QFile copy(backupJournal);
    QFile original(m_server.file(QStringLiteral("Change.dat")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());

    // The event's identity too: a server started on the copy serves the
    // same event.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return QFile::exists(startFolder + QStringLiteral("EventIdentity.dat")); }));
    for (const char* name : {"Class.dat", "Control.dat", "Startlist.dat", "Spare.dat", "Open.dat", "EventIdentity.dat"}) {
        SCOPED_TRACE(name);
        const QString file = QString::fromLatin1(name);
        EXPECT_EQ(filledLines(startFolder + file, false), filledLines(m_server.file(file), true));
    }
    EXPECT_EQ(filledLines(startFolder + QStringLiteral("Option.dat"), false),
              (QStringList{QStringLiteral("#MEMO"), QStringLiteral("line1"), QStringLiteral("line2"),
                           QStringLiteral("#EMPTY")}));
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

// The disk is full while the agent takes the event at connect: every copy
// it cannot write is named with its reason, none is left cut short in place
// of a whole one, and once there is room again every copy catches up by
// itself, and later records follow.
TEST_F(BackupAgentSession, AFullDiskAtConnectIsNamedAndEveryCopyCatchesUp)
{
    ASSERT_TRUE(startServer());
    const QStringList files{"Class.dat", "Control.dat", "Startlist.dat", "Spare.dat", "Open.dat", "Change.dat"};
    {
        // Room for no more than a few lines in any one file.
        TestFiles::FullDisk disk(100);
        ASSERT_TRUE(startAgent({QStringLiteral("127.0.0.1")}));
        ASSERT_TRUE(waitConnected()) << m_errors.join(u'\n').toStdString();
        m_program->mainForm()->writer().flush();
        for (const QString& file : files) {
            SCOPED_TRACE(file.toStdString());
            const QString path = QDir::toNativeSeparators(folder() + file);
            bool named = false;
            for (const QString& error : std::as_const(m_errors))
                named = named || (error.contains(path) && error.contains(QStringLiteral("ファイルが大きくなりすぎました")));
            EXPECT_TRUE(named) << m_errors.join(u'\n').toStdString();
            // Nothing, or the whole copy: never a part of it.
            EXPECT_FALSE(QFileInfo::exists(folder() + file)) << "a copy the disk could not take";
        }
        m_program->mainForm()->writer().setRetryInterval(0);
    }
    const auto copied = [&](const QString& file, bool removeQuotes) {
        return filledLines(folder() + file, false) == filledLines(m_server.file(file), removeQuotes);
    };
    // No record arrives: the copies are tried again all the same.
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        for (const QString& file : files)
            if (!copied(file, file != QStringLiteral("Change.dat")))
                return false;
        return true;
    }));
    m_program->mainForm()->writer().flush();
    EXPECT_EQ(m_program->mainForm()->writer().pendingCount(), 0);

    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    station.send(QStringLiteral("ChangeData:") + QString::number(station.machineNum()) + QStringLiteral(";欠席,1003;"));
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return filledLines(folder() + QStringLiteral("Change.dat"), false).endsWith(QStringLiteral("欠席,1003"));
    }));
    EXPECT_TRUE(copied(QStringLiteral("Change.dat"), false));
}

// The copy is what the organiser restores when the server's disk is gone:
// each batch the server journals and relays is on the agent's disk when it
// counts as copied, and so are the names of the copy, of its folder and of
// BackupData, each synced into the folder that holds it.
TEST_F(BackupAgentSession, EveryBatchOfTheJournalCopyIsOnTheDiskWhenItCounts)
{
    ASSERT_TRUE(startServer());
    FolderSyncs::start();
    ASSERT_TRUE(startAgent({QStringLiteral("127.0.0.1")}));
    ASSERT_TRUE(waitConnected()) << m_errors.join(u'\n').toStdString();
    const QString copy = folder() + QStringLiteral("Change.dat");
    const BackupWriter& writer = m_program->mainForm()->writer();
    const qint64 atConnect = filledLines(m_server.file(QStringLiteral("Change.dat")), false).size();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return writer.copiedRecords() == atConnect; }));
    const auto lasting = [this] {
        EXPECT_EQ(FolderSyncs::unsyncedDataUnder(m_programFolder.path()), QStringList());
        EXPECT_EQ(FolderSyncs::unsyncedUnder(m_programFolder.path(), FolderSyncs::Names::GivenAndMade), QStringList());
    };
    {
        SCOPED_TRACE("the journal as it stood at connect");
        lasting();
    }

    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    const QString sender = QString::number(station.machineNum());
    for (int batch = 1; batch <= 8; ++batch) {
        SCOPED_TRACE(batch);
        const QString last = QStringLiteral("欠席,%1").arg(2000 + batch);
        station.send(QStringLiteral("ChangeData:") + sender + QStringLiteral(";参考記録,%1,True;").arg(1000 + batch)
                     + last + u';');
        ASSERT_TRUE(ServerProcess::waitFor([&] { return writer.copiedRecords() == atConnect + 2 * batch; }));
        EXPECT_TRUE(filledLines(copy, false).endsWith(last));
        lasting();
    }
    QFile copied(copy);
    QFile original(m_server.file(QStringLiteral("Change.dat")));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), original.readAll());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

// A burst (an entry import, a relay start) comes faster than a disk syncs:
// what arrives while the copy's sync is under way goes into the next write,
// under one sync for all of it, and no record counts as copied before the
// sync that took it returned.
TEST_F(BackupAgentSession, ABurstArrivingDuringASyncIsTakenByOneSync)
{
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(startAgent({QStringLiteral("127.0.0.1")}));
    ASSERT_TRUE(waitConnected()) << m_errors.join(u'\n').toStdString();
    BackupWriter& writer = m_program->mainForm()->writer();
    writer.flush();
    const qint64 atConnect = writer.copiedRecords();
    ASSERT_GT(atConnect, 0);
    int arrivals = 0;
    QObject::connect(m_program->client()->NetworkEventReceiver(), &clsNetworkEventReceiver::ChangeDataArrival,
                     m_program->mainForm(), [&arrivals] { ++arrivals; });
    const QString copy = folder() + QStringLiteral("Change.dat");
    FolderSyncs::holdSyncs(copy);
    const auto released = qScopeGuard([] {
        FolderSyncs::letSyncsGo();
        FolderSyncs::holdSyncs(QString());
    });

    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    const QString sender = QString::number(station.machineNum());
    const auto send = [&](int runner) {
        station.send(QStringLiteral("ChangeData:") + sender + QStringLiteral(";欠席,%1;").arg(runner));
    };
    send(5000);
    ASSERT_TRUE(ServerProcess::waitFor([] { return FolderSyncs::waitingSyncs() == 1; }));
    constexpr int Burst = 30;
    for (int runner = 5001; runner <= 5000 + Burst; ++runner)
        send(runner);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return arrivals == 1 + Burst; })) << arrivals;
    EXPECT_EQ(writer.copiedRecords(), atConnect) << "counted before its sync returned";

    FolderSyncs::letSyncsGo();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return writer.copiedRecords() == atConnect + 1 + Burst; }));
    EXPECT_EQ(FolderSyncs::syncsDone(), 2);
    QFile copied(copy);
    QFile original(m_server.file(QStringLiteral("Change.dat")));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), original.readAll());
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'\n').toStdString();
}

// A disk whose syncs fail (the data's, or a folder's) takes no copy for
// made: the agent says which copy and why, once, as it says a full disk,
// keeps what it could not make, and once the disk syncs again every copy
// catches up by itself, the journal's without a line twice.
TEST_F(BackupAgentSession, ACopyTheDiskCannotSyncIsToldOnceAndMadeOnceItCan)
{
    const struct Row {
        const char* name;
        FolderSyncs::Kind kind;
    } rows[] = {{"the files' syncs fail", FolderSyncs::Kind::Files},
                {"the folders' syncs fail", FolderSyncs::Kind::Folders}};
    ASSERT_TRUE(startServer());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_program.reset();
        m_errors.clear();
        FolderSyncs::failSyncs(m_programFolder.path(), row.kind, EIO);
        const auto healed = qScopeGuard([&] { FolderSyncs::failSyncs(m_programFolder.path(), row.kind, 0); });
        ASSERT_TRUE(startAgent({QStringLiteral("127.0.0.1")}));
        ASSERT_TRUE(waitConnected()) << m_errors.join(u'\n').toStdString();
        m_program->mainForm()->writer().flush();
        const QString copy = folder() + QStringLiteral("Change.dat");
        const QString told = QStringLiteral("バックアップファイルに書き込めません：") + QDir::toNativeSeparators(copy)
                             + QStringLiteral("（ディスクの読み書きに失敗しました。）");
        const auto timesTold = [&] {
            return std::count_if(m_errors.cbegin(), m_errors.cend(), [&](const QString& error) { return error.contains(told); });
        };
        EXPECT_EQ(timesTold(), 1) << m_errors.join(u'\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(copy)) << "a copy the disk could not sync";

        // Records go on arriving while the disk fails: nothing more is told.
        RawLineClient station;
        ASSERT_TRUE(station.connectTo(m_server.port()));
        ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
        const QString sender = QString::number(station.machineNum());
        const long tried = FolderSyncs::refusedSyncs();
        station.send(QStringLiteral("ChangeData:") + sender + QStringLiteral(";欠席,3001;"));
        ASSERT_TRUE(ServerProcess::waitFor([&] { return FolderSyncs::refusedSyncs() > tried; }));
        EXPECT_EQ(timesTold(), 1) << m_errors.join(u'\n').toStdString();

        FolderSyncs::failSyncs(m_programFolder.path(), row.kind, 0);
        m_program->mainForm()->writer().setRetryInterval(0);
        ASSERT_TRUE(ServerProcess::waitFor([&] { return m_program->mainForm()->writer().pendingCount() == 0; }));
        station.send(QStringLiteral("ChangeData:") + sender + QStringLiteral(";欠席,3002;"));
        ASSERT_TRUE(ServerProcess::waitFor([&] { return filledLines(copy, false).endsWith(QStringLiteral("欠席,3002")); }));
        QFile copied(copy);
        QFile original(m_server.file(QStringLiteral("Change.dat")));
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), original.readAll());
        EXPECT_EQ(timesTold(), 1) << m_errors.join(u'\n').toStdString();
    }
}

TEST_F(BackupAgentSession, EachConnectionGetsAFolderOfItsOwn)
{
    ASSERT_TRUE(startServer());
    // Both connections fall in the same second.
    ASSERT_TRUE(startAgent({QStringLiteral("127.0.0.1")}, true));
    ASSERT_TRUE(waitConnected()) << m_errors.join(u'\n').toStdString();
    const QString first = folder();
    m_program->mainForm()->writer().flush();
    const QByteArray firstJournal = [&] {
        QFile file(first + QStringLiteral("Change.dat"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(firstJournal.isEmpty());

    m_program->client()->ClientSystem()->Disconnect();
    EXPECT_TRUE(folder().isEmpty());
    EXPECT_EQ(statusText(), QStringLiteral("ネットワークに接続していません"));
    m_program->client()->ClientSystem()->Connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitConnected()) << m_errors.join(u'\n').toStdString();

    EXPECT_EQ(folder(), first.chopped(1) + QStringLiteral("_1/"));
    m_program->mainForm()->writer().flush();
    QFile again(first + QStringLiteral("Change.dat"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), firstJournal);
    EXPECT_EQ(filledLines(folder() + QStringLiteral("Change.dat"), false),
              filledLines(first + QStringLiteral("Change.dat"), false));
}

TEST_F(BackupAgentSession, RefusedConnectionWritesNothing)
{
    ASSERT_TRUE(startServer(QStringLiteral("secret")));
    ASSERT_TRUE(startAgent({QStringLiteral("127.0.0.1,wrong")}));
    const QString startFolder = folder();
    ASSERT_TRUE(ServerProcess::waitFor([this] { return !m_errors.isEmpty(); }));
    EXPECT_TRUE(m_errors.first().contains(QStringLiteral("パスワードが違います"))) << m_errors.first().toStdString();
    EXPECT_FALSE(line()->Connected());
    EXPECT_TRUE(QDir(startFolder).entryList(QDir::Files).isEmpty());
}

TEST(BackupAgentStart, SecondCopyEndsWithoutAWord)
{
    ConfigDirScope config;
    TestFiles::TempFolder locks;
    TestFiles::TempFolder programFolder;
    QStringList told;
    basBackupMain::Options options;
    options.lockFolder = locks.path();
    options.programFolder = programFolder.path();
    options.refuse = [&told](const QString& text) { told << text; };
    basBackupMain first(options);
    ASSERT_TRUE(first.Main({}));
    basBackupMain second(options);
    EXPECT_FALSE(second.Main({}));
    EXPECT_EQ(second.mainForm(), nullptr);
    EXPECT_TRUE(told.isEmpty());
}

// The agent as the program runs, in a folder of its own (its backups go
// beside it) and with a runtime folder of its own (its one-copy lock).
class AgentProcess {
public:
    ~AgentProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGCONT);
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    bool start(const QString& host)
    {
        const QDir built(QCoreApplication::applicationDirPath());
        const QString program = m_folder.file(QStringLiteral("VezuvuBackupAgent"));
        // The program's folder is where it runs from: a link of its own name
        // there, or else a copy, finding its libraries where they were built.
        const QByteArray from = QFile::encodeName(built.filePath(QStringLiteral("VezuvuBackupAgent")));
        if (::link(from.constData(), QFile::encodeName(program).constData()) != 0
            && !QFile::copy(QString::fromLocal8Bit(from), program))
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), built.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(program, {host});
        return m_process.waitForStarted(30000);
    }
    pid_t pid() const { return pid_t(m_process.processId()); }
    // Whether the process stands stopped (SIGSTOP) now.
    bool stopped() const
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid()));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray line = stat.readAll();
        const qsizetype after = line.lastIndexOf(')');
        return after > 0 && line.mid(after + 2, 1) == "T";
    }
    // Bytes that reached the agent's connection to the port and that it has
    // not read yet; -1 when it has no such connection.
    qint64 unread(quint16 port) const
    {
        QSet<QByteArray> sockets;
        const QDir descriptors(QStringLiteral("/proc/%1/fd").arg(pid()));
        for (const QFileInfo& descriptor : descriptors.entryInfoList(QDir::System)) {
            const QString target = descriptor.symLinkTarget();
            if (target.contains(QStringLiteral("socket:[")))
                sockets << target.section(u'[', 1).section(u']', 0, 0).toLatin1();
        }
        for (const char* table : {"tcp", "tcp6"}) {
            QFile connections(QStringLiteral("/proc/%1/net/%2").arg(pid()).arg(QLatin1String(table)));
            if (!connections.open(QIODevice::ReadOnly))
                continue;
            connections.readLine();
            while (!connections.atEnd()) {
                const QList<QByteArray> fields = connections.readLine().simplified().split(' ');
                if (fields.size() < 10 || !sockets.contains(fields[9]))
                    continue;
                // "address:port" of the far end; "tx_queue:rx_queue" in hex.
                if (fields[2].split(':').value(1).toUInt(nullptr, 16) == port)
                    return fields[4].split(':').value(1).toLongLong(nullptr, 16);
            }
        }
        return -1;
    }
    // The copy of the journal, from the one backup folder of the agent.
    QByteArray journal() const
    {
        const QDir base(m_folder.file(QStringLiteral("BackupData")));
        const QStringList folders = base.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (folders.size() != 1)
            return {};
        QFile copy(base.filePath(folders.first() + QStringLiteral("/Change.dat")));
        return copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray();
    }
    QProcess& process() { return m_process; }

private:
    TestFiles::TempFolder m_folder;
    TestFiles::TempFolder m_runtime;
    QProcess m_process;
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A logout, a shutdown or a terminal's Ctrl+C or hang-up ends the agent as
// closing its window does: in the middle of a burst, with the records the
// server relayed to it still to be copied, it ends without a fault, and its
// copy of the journal holds every record the server relayed. The agent
// stands stopped while the burst is relayed, so the signal meets it with
// the whole burst taken and none of it written. A further end signal, sent
// again and again at every moment of its end, changes nothing.
TEST_F(BackupAgentSession, AnAgentToldToEndCopiesEveryRecordTheServerRelayed)
{
    ASSERT_TRUE(startServer());
    const QString serverJournal = m_server.file(QStringLiteral("Change.dat"));
    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    const QString sender = QString::number(station.machineNum());
    // A station beside the agent sees what the server relays to every one.
    RawLineClient beside;
    ASSERT_TRUE(beside.connectTo(m_server.port()));
    ASSERT_TRUE(beside.join(4096, QStringLiteral("Beside")));

    struct Row {
        const char* name;
        int signalNumber;
        // Sent again and again until the agent is gone; 0 for none.
        int again;
    } const rows[] = {{"SIGTERM: a logout or shutdown", SIGTERM, 0},
                      {"SIGINT: Ctrl+C in its terminal", SIGINT, 0},
                      {"SIGHUP: its terminal gone", SIGHUP, 0},
                      {"SIGTERM, then SIGTERM again and again", SIGTERM, SIGTERM},
                      {"SIGINT, then SIGHUP again and again", SIGINT, SIGHUP}};
    int runner = 6000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AgentProcess agent;
        ASSERT_TRUE(agent.start(QStringLiteral("127.0.0.1")));
        // A program built with the sanitisers takes its time to start.
        ASSERT_TRUE(ServerProcess::waitFor([&] { return agent.journal() == contents(serverJournal); }, 30000))
            << "the agent took the event at connect";
        ASSERT_TRUE(ServerProcess::waitFor([&] { return agent.unread(m_server.port()) == 0; }));
        ASSERT_EQ(::kill(agent.pid(), SIGSTOP), 0);
        ASSERT_TRUE(ServerProcess::waitFor([&] { return agent.stopped(); }));

        constexpr int Burst = 200;
        const qsizetype seen = beside.messages().size();
        for (int i = 0; i < Burst; ++i, ++runner)
            station.send(QStringLiteral("ChangeData:") + sender + QStringLiteral(";欠席,%1;").arg(runner));
        const auto relayedBytes = [&] {
            qint64 bytes = 0;
            for (const QString& message : beside.messagesFrom(seen))
                bytes += RawLineClient::encode(message).size();
            return bytes;
        };
        ASSERT_TRUE(ServerProcess::waitFor([&] {
            return beside.messages().size() >= seen + Burst && agent.unread(m_server.port()) >= relayedBytes();
        })) << "relayed " << beside.messages().size() - seen << ", unread " << agent.unread(m_server.port());

        ASSERT_EQ(::kill(agent.pid(), row.signalNumber), 0);
        ASSERT_EQ(::kill(agent.pid(), SIGCONT), 0);
        // The process is reaped on this thread only, so a pid still running
        // here is the agent's.
        const QDeadlineTimer limit(30000);
        while (row.again != 0 && agent.process().state() == QProcess::Running && !limit.hasExpired()) {
            ::kill(agent.pid(), row.again);
            agent.process().waitForFinished(1);
        }
        ASSERT_TRUE(ServerProcess::waitFor([&] { return agent.process().state() == QProcess::NotRunning; }, 30000));
        EXPECT_EQ(agent.process().exitStatus(), QProcess::NormalExit) << "killed by the signal, not ended by its own close";
        EXPECT_EQ(agent.process().exitCode(), 0);
        const QByteArray copied = agent.journal();
        const QByteArray relayed = contents(serverJournal);
        EXPECT_EQ(copied.size(), relayed.size()) << "bytes of the copy and of the server's journal";
        EXPECT_TRUE(copied == relayed);
    }
}

// The agent's window at both screen densities, on the line and off it.
class BackupAgentFit : public WindowFit::AtParamDpi, public BackupAgentSession, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, BackupAgentFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(BackupAgentFit, EveryTextOfTheWindowShowsWhole)
{
    ASSERT_TRUE(startServer());
    ASSERT_TRUE(startAgent({QStringLiteral("127.0.0.1")}));
    m_program->mainForm()->show();
    ASSERT_TRUE(waitConnected());
    EXPECT_EQ(WindowFit::Faults(*m_program->mainForm()).join(u'\n').toStdString(), "");
    // Its design is 4470 by 2115 twips.
    EXPECT_EQ(WindowFit::FloorFaults(*m_program->mainForm(), QSize(4470, 2115)).join(u'\n').toStdString(), "");
}

} // namespace

} // namespace frmBackupAgentTests
