#include <console/basMain.h>
#include <console/frmMain.h>
#include <console/frmSelectMode.h>

#include <common/CbasGeneral.h>
#include <common/ConfigStore.h>
#include <common/ui/CbasWinAPI.h>
#include <common/ui/frmListReading.h>
#include <console/commands/ConsoleVersion.h>
#include <console/screen/clsMainGridControl.h>
#include <console/screen/clsPanelControl.h>
#include <console/startup/frmStartUp.h>
#include <data/main/clsMainData.h>
#include <data/names/clsNameDatabase.h>
#include <data/names/clsVezuvuNameDataSystem.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <system/client/clsStandardNetwork.h>
#include <system/client/frmLogin.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <common/Cp932.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <platform/clock/ProgramClock.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/ModalSteps.h>
#include <tests/support/OrganiserFolders.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ScreenProcess.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/SourceTree.h>
#include <tests/support/TestFiles.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QHostAddress>
#include <QLabel>
#include <QMap>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QAbstractButton>
#include <QComboBox>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QSysInfo>

#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The console's parts as its main() builds them, in temporary folders: its
// lock, its program folder (with a name list) and a copy of the sample
// event. Error windows are only recorded.
class basMainTest : public ::testing::Test {
protected:
    basMainTest()
    {
        TestFiles::writeBytes(m_programFolder.file(QStringLiteral("Name.dat")),
                              TestFiles::cp932(QStringLiteral("名前,ふりがな,所属\r\n山田太郎,やまだたろう,OLC\r\n"
                                                              "阿部花子,あべはなこ,\r\n")));
    }
    ~basMainTest() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    basMain::Options options(quint16 port = 0)
    {
        basMain::Options made;
        made.lockFolder = m_lockFolder.path();
        made.programFolder = m_programFolder.path();
        if (port != 0)
            made.port = port;
        made.refuse = [this](const QString& text) { m_refusals << text; };
        return made;
    }
    QString copySampleEvent() { return copySampleEvent(m_event); }
    static QString copySampleEvent(const TestFiles::TempFolder& into)
    {
        const QDir sample(SourceTree::path(QStringLiteral(VEZUVU_SAMPLE_EVENT)));
        for (const QString& name : sample.entryList(QDir::Files))
            EXPECT_TRUE(QFile::copy(sample.filePath(name), into.file(name))) << name.toStdString();
        return into.path();
    }
    // On the line with the event loaded and the start-up window gone.
    static bool joined(basMain& program)
    {
        return ServerProcess::waitFor(
            [&] { return program.network()->Connected() && !program.startUpWindow()->isVisible(); });
    }
    // 切断, then 接続: the login dialog that opens, once shown; null when
    // the line stays or no dialog shows.
    static frmLogin* disconnectAndConnect(basMain& program)
    {
        program.mainForm()->menuEntry(QStringLiteral("ネットワーク(&N)/切断(&D)"))->trigger();
        if (!ServerProcess::waitFor([&] { return !program.network()->Connected(); }))
            return nullptr;
        program.mainForm()->menuEntry(QStringLiteral("ネットワーク(&N)/接続(&C)"))->trigger();
        frmLogin* login = program.login()->loginWindow();
        if (!login || !ServerProcess::waitFor([&] { return login->isVisible(); }))
            return nullptr;
        return login;
    }
    static void recordErrors(basMain& program, QStringList& shown)
    {
        program.errorSystem()->setWindowPresenter([&shown](QWidget* window, bool, QWidget*) {
            shown << QString::fromLatin1(window->metaObject()->className());
            delete window;
        });
    }
    // The texts of the error windows a console shows by the time its start
    // has run, and of those it shows later: what was raised while the start
    // ran is in error windows of its own. False when the start-up window
    // stays.
    static bool noticesOfTheStart(basMain& program, QStringList& shown)
    {
        program.errorSystem()->setWindowPresenter([&shown](QWidget* window, bool, QWidget*) {
            if (auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1")))
                shown << text->toPlainText();
            delete window;
        });
        if (!ServerProcess::waitFor([&] { return !program.startUpWindow()->isVisible(); }))
            return false;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->inherits("frmErrorView")) {
                if (auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1")))
                    shown << text->toPlainText();
                window->deleteLater();
            }
        return true;
    }
    // 読み込まない in the list reading window that opens next.
    static void declineReading(ModalSteps& steps)
    {
        steps.then<frmListReading>([](frmListReading* window) {
            auto* decline = window->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
            ASSERT_NE(decline, nullptr);
            decline->click();
        });
    }
    static QStringList namesOf(const clsNameDatabase& database, const QString& typed)
    {
        Collection<clsNameDatabaseItem> found;
        database.Find(typed, found);
        QStringList names;
        for (const clsNameDatabaseItem& item : found)
            names << item.Namae;
        return names;
    }

    ConfigDirScope m_config;
    TestFiles::TempFolder m_lockFolder;
    TestFiles::TempFolder m_programFolder;
    TestFiles::TempFolder m_event;
    QStringList m_refusals;
};

TEST_F(basMainTest, TheVersionStampIsWrittenAtEveryStart)
{
    basMain program(options());
    ASSERT_TRUE(program.Main({}));
    const QString key = QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu");
    const QString version = CbasWinAPI::GetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, key, QStringLiteral("Version"));
    EXPECT_EQ(version, ConsoleVersion::versionText());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d\\d$")).match(version).hasMatch()) << version.toStdString();
    EXPECT_EQ(CbasWinAPI::GetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, key, QStringLiteral("Build")),
              QString::number(ConsoleVersion::build()));
}

// The settings lock a power cut left behind, in the lines of Qt's lock
// files: its writer's process number, program and computer, the machine's
// id and that of the boot before.
QByteArray lockOfTheBootBefore(qint64 pid, const QString& program)
{
    return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
           + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + "-before\n";
}

// After a power cut during a settings write, the console started again got
// the process number that the write's lock names: it starts, stamps its
// version and shows its window without waiting for the lock.
TEST_F(basMainTest, ASettingsLockOfTheBootBeforeNamingTheConsoleHoldsNothingUp)
{
    const QString lockPath = ConfigStore::filePath(QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu")) + QStringLiteral(".lock");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lockPath).absolutePath()));
    TestFiles::writeBytes(lockPath,
                          lockOfTheBootBefore(QCoreApplication::applicationPid(),
                                              QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    int pauses = 0;
    ConfigStore::setLockPause([&](int) {
        // A lock waited for without end: let the start go on, to tell.
        if (++pauses > 100)
            QFile::remove(lockPath);
    });
    const auto resetPause = qScopeGuard([] { ConfigStore::setLockPause({}); });
    basMain program(options());
    ASSERT_TRUE(program.Main({QStringLiteral("-c")}));
    EXPECT_EQ(pauses, 0);
    ASSERT_NE(program.login()->loginWindow(), nullptr);
    EXPECT_TRUE(program.login()->loginWindow()->isVisible());
    EXPECT_EQ(CbasWinAPI::GetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu"),
                                       QStringLiteral("Version")),
              ConsoleVersion::versionText());
}

// The same with the real program, its own process number in the lock: the
// lock is written by the child process itself before it becomes the
// console, so the number is the one the console runs under.
TEST_F(basMainTest, TheRealConsoleStartsPastASettingsLockOfTheBootBeforeNamingItself)
{
    const QString executable = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VezuvuMain"));
    ASSERT_TRUE(QFileInfo::exists(executable));
    const QString key = QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu");
    const QByteArray lockPath = QFile::encodeName(ConfigStore::filePath(key) + QStringLiteral(".lock"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(QFile::decodeName(lockPath)).absolutePath()));
    // All but the process number, made before the fork.
    const QByteArray rest = lockOfTheBootBefore(1, QStringLiteral("VezuvuMain")).mid(1);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_lockFolder.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess console;
    console.setProcessEnvironment(environment);
    console.setChildProcessModifier([&lockPath, &rest] {
        char pid[32];
        const int n = std::snprintf(pid, sizeof pid, "%ld", long(::getpid()));
        const int fd = ::open(lockPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t a = ::write(fd, pid, size_t(n));
            [[maybe_unused]] const ssize_t b = ::write(fd, rest.constData(), size_t(rest.size()));
            ::close(fd);
        }
    });
    console.start(executable, {QStringLiteral("-c")});
    ASSERT_TRUE(console.waitForStarted(20000));
    const auto stop = qScopeGuard([&] {
        console.kill();
        console.waitForFinished(5000);
    });
    EXPECT_TRUE(ServerProcess::waitFor(
        [&] {
            return CbasWinAPI::GetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, key, QStringLiteral("Version"))
                   == ConsoleVersion::versionText();
        },
        20000))
        << "the console waits for its own lock: " << TestFiles::readBytes(QFile::decodeName(lockPath)).toStdString();
    EXPECT_EQ(console.state(), QProcess::Running) << console.readAllStandardError().toStdString();
}

TEST_F(basMainTest, WithoutAModeTheModeWindowAsksAndTheLoginFollows)
{
    basMain program(options());
    ASSERT_TRUE(program.Main({QStringLiteral("-sX")}));
    EXPECT_EQ(program.StartMode, 0);
    EXPECT_EQ(program.networkSystem(), nullptr) << "nothing built before the choice";
    frmSelectMode* modes = program.selectModeWindow();
    ASSERT_NE(modes, nullptr);
    EXPECT_TRUE(modes->isVisible());

    // The mouse over the client box highlights it; a click on its text
    // chooses it.
    auto* clientText = modes->findChild<QLabel*>(QStringLiteral("lblMode1"));
    QTest::mouseMove(clientText);
    QCoreApplication::processEvents();
    QTest::mouseClick(clientText, Qt::LeftButton);
    EXPECT_FALSE(modes->isVisible());
    EXPECT_EQ(program.StartMode, 2);
    ASSERT_NE(program.networkSystem(), nullptr);
    EXPECT_EQ(program.networkSystem()->ProgramName(), QStringLiteral("Client"));
    EXPECT_FALSE(program.network()->IsNetworkServer());
    EXPECT_EQ(program.mainForm()->windowTitle(), QStringLiteral("クライアント - Vezuvu for Windows"));
    ASSERT_NE(program.login()->loginWindow(), nullptr);
    EXPECT_TRUE(program.login()->loginWindow()->isVisible());
    EXPECT_FALSE(program.startUpWindow()->isVisible());
}

TEST_F(basMainTest, ASecondCopyIsRefusedAndTheFirstRunsOn)
{
    auto first = std::make_unique<basMain>(options());
    ASSERT_TRUE(first->Main({QStringLiteral("-c")}));
    ASSERT_NE(first->login()->loginWindow(), nullptr) << "-c alone asks for the server";
    EXPECT_TRUE(first->login()->loginWindow()->isVisible());
    {
        basMain second(options());
        EXPECT_FALSE(second.Main({QStringLiteral("-c")}));
        ASSERT_EQ(m_refusals.size(), 1);
        // The message of the rule first, then the lock that stopped the
        // start and the line that starts this console beside the first.
        EXPECT_EQ(m_refusals[0].section(u'\n', 0, 0), QStringLiteral("既に起動されています"));
        EXPECT_TRUE(m_refusals[0].contains(QDir(m_lockFolder.path()).filePath(QStringLiteral("VezuvuMain.lock"))))
            << m_refusals[0].toStdString();
        EXPECT_TRUE(m_refusals[0].endsWith(QStringLiteral(" XDG_RUNTIME_DIR=$(mktemp -d) VezuvuMain -c")))
            << m_refusals[0].toStdString();
        EXPECT_EQ(second.networkSystem(), nullptr) << "nothing else is made";
    }
    EXPECT_NE(first->mainForm(), nullptr);
    first.reset();
    basMain third(options());
    EXPECT_TRUE(third.Main({QStringLiteral("-c")})) << "the lock goes with the program";
}

TEST_F(basMainTest, InServerModeTheConsoleServesTheEventAndHoldsItItself)
{
    const quint16 port = ServerProcess::freePort();
    ASSERT_NE(port, 0);
    const QString folder = copySampleEvent();
    basMain program(options(port));
    ASSERT_TRUE(program.Main({QStringLiteral("-s"), folder}));
    QStringList errors;
    recordErrors(program, errors);

    // The objects the start-up builds, in their order.
    clsVezuvuNetworkSystem* line = program.networkSystem();
    EXPECT_EQ(line->ProgramName(), QStringLiteral("Server"));
    EXPECT_EQ(line->MainDataType(), 61440);
    EXPECT_EQ(line->StockDataType(), QStringLiteral("<LAP><EMIT>"));
    EXPECT_EQ(line->ProgramType(), QStringLiteral("<HISTORY>"));
    EXPECT_TRUE(program.network()->IsNetworkServer());
    EXPECT_EQ(program.mainForm()->windowTitle(), QStringLiteral("サーバ - Vezuvu for Windows"));
    EXPECT_TRUE(program.standardFunction()->HistoryService());

    // The folder opened while the start ran; the lists filled at the first
    // refresh, which closed the start-up window.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return program.network()->Connected(); })) << errors.join(u',').toStdString();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return !program.startUpWindow()->isVisible(); }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u',').toStdString();
    EXPECT_GT(program.mainData()->ClassCount(), 0);
    EXPECT_GT(program.mainData()->RunnerCount(mdrGenuinAll), 0);
    EXPECT_FALSE(program.mainForm()->mainArea()->isHidden());
    EXPECT_TRUE(program.mainForm()->gridControl()->rowKeys(2).has_value());
    EXPECT_FALSE(program.mainForm()->gridControl()->rowKeys(0)->isEmpty()) << "the class list";

    // The name database is the console's, and the facade holds that one.
    const std::shared_ptr<clsNameDatabase> names = program.nameDataSystem()->NameDataBaseObject();
    EXPECT_EQ(program.standardFunction()->references().nameDatabase, names);
    EXPECT_EQ(namesOf(*names, QStringLiteral("やまだ")), QStringList{QStringLiteral("山田太郎")});

    // A station joins on the console's port and receives the event.
    RawLineClient station;
    ASSERT_TRUE(station.connectTo(port));
    ASSERT_TRUE(station.join(4096, QStringLiteral("EcardReader")));
    EXPECT_FALSE(station.messages().filter(QRegularExpression(QStringLiteral("^StartList:."))).isEmpty());
    EXPECT_FALSE(station.messages().filter(QRegularExpression(QStringLiteral("^ClassData:."))).isEmpty());

    // The program itself, started now as a station of this console, finds
    // this one running and says how to start beside it; the line it gives,
    // run as it stands, joins the console's line.
    const QString executable = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("VezuvuMain"));
    ASSERT_TRUE(QFileInfo::exists(executable));
    clsVezuvuConfigSystem settings;
    ASSERT_TRUE(settings.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_MAIN"), QString::number(port)));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_lockFolder.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(executable, {QStringLiteral("-c"), QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(second.waitForStarted(20000));
    // The refusal's box waits for its OK; what it says is on the terminal too.
    QByteArray said;
    const bool refused = ServerProcess::waitFor(
        [&] {
            said += second.readAllStandardError();
            return said.contains("127.0.0.1\n");
        },
        20000);
    second.kill();
    second.waitForFinished(5000);
    ASSERT_TRUE(refused) << said.toStdString();
    const QString text = QString::fromUtf8(said);
    EXPECT_TRUE(text.contains(QStringLiteral("既に起動されています\n"))) << said.toStdString();
    EXPECT_TRUE(text.contains(QDir(m_lockFolder.path()).filePath(QStringLiteral("VezuvuMain.lock"))))
        << said.toStdString();
    const qsizetype at = text.indexOf(QStringLiteral("VEZUVU_CONFIG_DIR="));
    ASSERT_GE(at, 0) << said.toStdString();
    const QString command = text.mid(at, text.indexOf(u'\n', at) - at);

    // Run as from a new terminal: nothing of this environment but the
    // display (the runtime folder the line makes goes where the test
    // cleans up). The port is in the settings the line names.
    TestFiles::TempFolder temporary;
    QProcess beside;
    beside.start(QStringLiteral("/usr/bin/env"),
                 {QStringLiteral("-i"), QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                  QStringLiteral("TMPDIR=") + temporary.path(), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                  QStringLiteral("exec env ") + command});
    // The line's slots are numbered from 1; 0 is the console itself.
    auto stations = [&] {
        QStringList programs;
        for (qint32 index = 1; index <= MainLine::SlotTableSize; ++index)
            if (!program.network()->ClientProgram(index).isEmpty())
                programs << program.network()->ClientProgram(index);
        return programs;
    };
    auto stationJoined = [&] { return stations().contains(QStringLiteral("Client")); };
    const bool joinedBeside = ServerProcess::waitFor(stationJoined, 60000);
    const QByteArray besideSaid = beside.readAllStandardError();
    beside.kill();
    beside.waitForFinished(5000);
    EXPECT_TRUE(joinedBeside) << command.toStdString() << "\n" << stations().join(u',').toStdString() << "\n"
                              << besideSaid.toStdString();
    EXPECT_FALSE(besideSaid.contains("既に起動されています")) << besideSaid.toStdString();
}

TEST_F(basMainTest, InServerModeAFolderThatIsNotThereIsReportedAndNotServed)
{
    basMain program(options(ServerProcess::freePort()));
    ASSERT_TRUE(program.Main({QStringLiteral("-s"), m_event.file(QStringLiteral("missing"))}));
    QStringList errors;
    recordErrors(program, errors);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return !program.startUpWindow()->isVisible(); }));
    EXPECT_FALSE(program.network()->Connected());
    EXPECT_TRUE(program.mainForm()->mainArea()->isHidden());
}

// What the server finds in the event folder's files is told under a
// heading that says so, never as a network error with a firewall hint: a
// folder without any event file, and lists saved as UTF-8 (with and without
// the mark), which are refused by name with the line that converts them.
TEST_F(basMainTest, InServerModeFileNoticesSayTheyAreAboutTheEventFiles)
{
    const QByteArray mark("\xEF\xBB\xBF");
    struct Row {
        const char* name;
        const char* file; // replaced in a copy of the sample; none: an empty folder
        QByteArray bytes;
        QString said;
    } const rows[] = {
        {"an empty folder", nullptr, {}, QStringLiteral("大会のファイル（Change.dat、Class.dat、Startlist.dat など）が一つもありません")},
        {"Class.dat in UTF-8 with its mark", "Class.dat",
         mark + QStringLiteral("クラス名,ポスト数\r\nＭ２１Ａ,12\r\n").toUtf8(),
         QStringLiteral("Class.dat は UTF-8 で保存されているため、読み込みません。")},
        {"Startlist.dat in UTF-8 without it", "Startlist.dat",
         QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前\r\n1,M21A,10:00:00,1234,山田太郎\r\n").toUtf8(),
         QStringLiteral("Startlist.dat は UTF-8 で保存されているため、読み込みません。")},
        {"a journal whose last write was cut short", "Change.dat",
         TestFiles::utf16WithMark(QStringLiteral("Version,1\r\n大会データ,練習会,2026/12/16,\r\nメモ,途中")),
         QStringLiteral("Change.dat の末尾が壊れていたため、次のように修復しました。")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles::TempFolder empty;
        QString folder = empty.path();
        if (row.file) {
            folder = copySampleEvent(empty);
            TestFiles::writeBytes(QDir(folder).filePath(QString::fromLatin1(row.file)), row.bytes);
        }
        // A list saved as UTF-8 is asked about first; declined, it is
        // refused.
        ModalSteps steps;
        if (row.said.contains(QStringLiteral("UTF-8")))
            declineReading(steps);
        basMain program(options(ServerProcess::freePort()));
        QStringList shown;
        // The folder opens once the start has run.
        ASSERT_TRUE(program.Main({QStringLiteral("-s"), folder}));
        ASSERT_TRUE(noticesOfTheStart(program, shown));
        const QString all = shown.join(u'\n');
        const qsizetype heading = all.indexOf(QStringLiteral("大会フォルダのファイル："));
        EXPECT_GE(heading, 0) << all.toStdString();
        EXPECT_GT(all.indexOf(row.said), heading) << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("ネットワークエラー"))) << all.toStdString();
        EXPECT_FALSE(all.contains(QStringLiteral("ファイアウォール"))) << all.toStdString();
        if (row.file && row.said.contains(QStringLiteral("UTF-8"))) {
            // The line the notice gives converts the file as it stands.
            const qsizetype at = all.indexOf(QStringLiteral("    iconv -f UTF-8"));
            const qsizetype sedAt = all.indexOf(QStringLiteral("    sed "));
            const qsizetype from = sedAt >= 0 ? sedAt : at;
            ASSERT_GE(from, 0) << all.toStdString();
            const QString command = all.mid(from, all.indexOf(u'\n', from) - from).trimmed();
            QProcess shell;
            shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
            ASSERT_TRUE(shell.waitForFinished(10000));
            EXPECT_EQ(shell.exitCode(), 0) << command.toStdString() << shell.readAllStandardError().toStdString();
            QProcess back;
            back.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"),
                                                 QStringLiteral("UTF-8"), QDir(folder).filePath(QString::fromLatin1(row.file))});
            ASSERT_TRUE(back.waitForFinished(10000));
            EXPECT_EQ(mark + back.readAllStandardOutput(), row.bytes.startsWith(mark) ? row.bytes : mark + row.bytes);
        }
    }
}

// A start list of two exports joined as cat joins them, code page 932 and
// then UTF-8: the operator is told once, under the file notices, which
// lines are UTF-8; no runner is loaded with a garbled name and no notice
// blames separators or control characters.
TEST_F(basMainTest, InServerModeAStartListJoiningTwoEncodingsIsNamedAndNoNameIsGarbled)
{
    const QString folder = copySampleEvent();
    const QString ours = QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前\r\n"
                                        "1,M21A,10:00:00,1234,山田太郎\r\n2,M21A,10:01:00,1235,鈴木一郎\r\n");
    const QString theirs = QStringLiteral("3,M21A,10:02:00,1236,髙橋翔\r\n4,M21A,10:03:00,1237,José Müller\r\n");
    TestFiles::writeBytes(QDir(folder).filePath(QStringLiteral("Startlist.dat")), TestFiles::cp932(ours) + theirs.toUtf8());
    ModalSteps steps;
    declineReading(steps);
    basMain program(options(ServerProcess::freePort()));
    QStringList shown;
    ASSERT_TRUE(program.Main({QStringLiteral("-s"), folder}));
    ASSERT_TRUE(noticesOfTheStart(program, shown));
    const QString all = shown.join(u'\n');
    EXPECT_EQ(all.count(QStringLiteral("Startlist.dat にはシフトJIS（コードページ 932）の行と UTF-8 の行が混ざっている")), 1)
        << all.toStdString();
    EXPECT_EQ(all.count(QStringLiteral("UTF-8 の行：4, 5 行目")), 1) << all.toStdString();
    EXPECT_GT(all.indexOf(QStringLiteral("Startlist.dat に")), all.indexOf(QStringLiteral("大会フォルダのファイル："))) << all.toStdString();
    EXPECT_EQ(all.count(QStringLiteral("制御文字")), 0) << all.toStdString();
    // The list's runners, by the IDs it gives them (the sample's own are
    // numbered from 1001), each under the name written or not at all.
    const QMap<qint32, QString> written{{1, QStringLiteral("山田太郎")}, {2, QStringLiteral("鈴木一郎")},
                                        {3, QStringLiteral("髙橋翔")}, {4, QStringLiteral("José Müller")}};
    QStringList garbled;
    for (const std::shared_ptr<clsRunnerData>& runner : program.mainData()->Runners())
        if (written.contains(runner->ID()) && runner->EntryNamae() != written.value(runner->ID()))
            garbled << runner->EntryNamae();
    EXPECT_EQ(garbled.size(), 0) << garbled.join(u',').toStdString();
}

// A console serving its folder, whose class list is read nothing while the
// start list asks next: the class list's refusal, closed by its 閉じる while
// the question is open, gives the keyboard back to the question, which holds
// its place in front, not to the console's main window, which would cover it.
TEST_F(basMainTest, InServerModeARefusalClosedBesideTheQuestionLeavesTheQuestionInFront)
{
    const QString folder = copySampleEvent();
    for (const QString name : {QStringLiteral("Class.dat"), QStringLiteral("Startlist.dat")}) {
        const QString list = QDir(folder).filePath(name);
        TestFiles::writeBytes(list, Cp932::decode(TestFiles::readBytes(list)).toUtf8());
    }
    ModalSteps steps;
    declineReading(steps);
    bool refusalClosed = false;
    bool questionHasTheKeys = false;
    bool questionInFront = false;
    steps.then<frmListReading>([&](frmListReading* question) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(question));
        QPointer<QWidget> refusal;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->inherits("frmErrorView") && window->isVisible())
                refusal = window;
        ASSERT_NE(refusal, nullptr);
        auto* close = refusal->findChild<QPushButton*>(QStringLiteral("Command1"));
        ASSERT_NE(close, nullptr);
        QTest::mouseClick(refusal->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          close->mapTo(refusal, close->rect().center()));
        QCoreApplication::processEvents();
        refusalClosed = !refusal || !refusal->isVisible();
        questionHasTheKeys = QApplication::activeWindow() == question;
        questionInFront = question->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        question->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    });
    basMain program(options(ServerProcess::freePort()));
    ASSERT_TRUE(program.Main({QStringLiteral("-s"), folder}));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return steps.left() == 0 && !program.startUpWindow()->isVisible(); }, 30000));
    EXPECT_TRUE(refusalClosed);
    EXPECT_TRUE(questionHasTheKeys) << "the keyboard went to "
                                    << (QApplication::activeWindow()
                                            ? QApplication::activeWindow()->windowTitle().toStdString()
                                            : std::string("no window"));
    EXPECT_TRUE(questionInFront) << "the question holds its place in front of the console";
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->inherits("frmErrorView"))
            window->deleteLater();
}

// A console started on a folder of its command line, with nothing stored:
// after 切断, 接続 offers that folder first, and OK on it serves it again.
TEST_F(basMainTest, InServerModeConnectAfterDisconnectOffersTheFolderOfTheCommandLine)
{
    const QString folder = copySampleEvent() + u'/';
    basMain program(options(ServerProcess::freePort()));
    ASSERT_TRUE(program.Main({QStringLiteral("-s"), folder}));
    QStringList errors;
    recordErrors(program, errors);
    ASSERT_TRUE(joined(program)) << errors.join(u',').toStdString();

    frmLogin* login = disconnectAndConnect(program);
    ASSERT_NE(login, nullptr);
    auto* folders = login->findChild<QComboBox*>(QStringLiteral("cboDataFolder"));
    ASSERT_NE(folders, nullptr);
    // "その他 ..." alone would open a file dialog on 接続.
    ASSERT_EQ(folders->currentData().toString(), folder);
    login->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(joined(program)) << errors.join(u',').toStdString();
    EXPECT_EQ(program.networkSystem()->GetStatus(QStringLiteral("サーバ名")), folder);
}

// A console serving a copy of the sample while the organiser's own event is
// stored: 切断 → 接続 on the copy leaves the organiser's event stored, so the
// next start still offers it first; another lasting event takes its place.
TEST_F(basMainTest, InServerModeConnectStoresNoFolderTheSystemEmptiesInPlaceOfTheOrganisersEvent)
{
    OrganiserFolders folders;
    basMain program(options(ServerProcess::freePort()));
    ASSERT_TRUE(program.Main({QStringLiteral("-s"), folders.copy}));
    QStringList errors;
    recordErrors(program, errors);
    ASSERT_TRUE(joined(program)) << errors.join(u',').toStdString();
    for (const OrganiserFolders::Choice& row : folders.choices()) {
        SCOPED_TRACE(row.name);
        frmLogin* login = disconnectAndConnect(program);
        ASSERT_NE(login, nullptr);
        ConnectLoginTo(*login, row.chosen);
        ASSERT_TRUE(joined(program)) << errors.join(u',').toStdString();
        EXPECT_EQ(program.networkSystem()->GetStatus(QStringLiteral("サーバ名")), row.chosen);
        EXPECT_EQ(folders.stored().toStdString(), row.stored.toStdString());
    }
}

// A wrong password, answered by the real server: the splash and the
// waiting texts go, the console says 未接続 and that the password was
// wrong, without the firewall hint (the server did answer); the right one
// given in the connect dialog's own box then joins.
TEST_F(basMainTest, AWrongPasswordIsToldAndNothingIsLeftWaiting)
{
    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start(QStringLiteral("Sesame9"))) << server.why().toStdString();
    basMain program(options(server.port()));
    QStringList shown;
    // The line is joined once the start has run.
    ASSERT_TRUE(program.Main({QStringLiteral("-c"), QStringLiteral("127.0.0.1,wrong")}));
    program.errorSystem()->setWindowPresenter([&shown](QWidget* window, bool, QWidget*) {
        if (auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1")))
            shown << text->toPlainText();
        delete window;
    });
    ASSERT_TRUE(ServerProcess::waitFor([&] { return !shown.isEmpty(); })) << "nothing was said";
    const QString all = shown.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("パスワードが違います"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("ファイアウォール"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("wrong"))) << all.toStdString();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return !program.startUpWindow()->isVisible(); })) << "the splash stays";
    EXPECT_EQ(program.mainForm()->statusPanel(1), QStringLiteral("未接続"));
    EXPECT_EQ(program.mainForm()->statusPanel(3), QString());
    EXPECT_FALSE(program.network()->Connected());

    // ネットワーク → 接続 asks for the host and the password.
    program.login()->ShowLogin();
    frmLogin* login = program.login()->loginWindow();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return login->isVisible(); }));
    login->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("127.0.0.1"));
    auto* password = login->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    ASSERT_NE(password, nullptr);
    ASSERT_TRUE(password->isVisible());
    password->setText(QStringLiteral("Sesame9"));
    login->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(ServerProcess::waitFor([&] { return program.network()->Connected(); }, 20000));
}

// The line a refused second console prints, run as it stands beside the
// first on an event with a password: it names no password, so the server
// refuses it, and the console opens its login window at once on the host,
// where the password joins.
TEST_F(basMainTest, TheRefusalLineOnAnEventWithAPasswordOpensTheLoginAtOnce)
{
    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start(QStringLiteral("Sesame9"))) << server.why().toStdString();
    const QStringList given{QStringLiteral("-c"), QStringLiteral("127.0.0.1,Sesame9")};
    auto first = std::make_unique<basMain>(options(server.port()));
    ASSERT_TRUE(first->Main(given));
    ASSERT_TRUE(joined(*first));
    {
        basMain second(options(server.port()));
        EXPECT_FALSE(second.Main(given));
    }
    // One console to a process: the first has done its part.
    first.reset();
    ASSERT_EQ(m_refusals.size(), 1);
    const QString refusal = m_refusals[0];
    EXPECT_FALSE(refusal.contains(QStringLiteral("Sesame9"))) << refusal.toStdString();
    const qsizetype at = refusal.indexOf(QStringLiteral("    VEZUVU_CONFIG_DIR="));
    ASSERT_GE(at, 0) << refusal.toStdString();
    const QStringList words = QProcess::splitCommand(refusal.mid(at, refusal.indexOf(u'\n', at) - at));
    const qsizetype program = words.indexOf(QStringLiteral("-d)")) + 1;
    ASSERT_GT(program, 0) << refusal.toStdString();
    const QStringList printed = words.mid(program + 1);
    EXPECT_EQ(printed, (QStringList{QStringLiteral("-c"), QStringLiteral("127.0.0.1")}));

    // A runtime folder of its own, as the line gives it.
    TestFiles::TempFolder runtime;
    basMain::Options own = options(server.port());
    own.lockFolder = runtime.path();
    basMain beside(own);
    QStringList shown;
    ASSERT_TRUE(beside.Main(printed));
    beside.errorSystem()->setWindowPresenter([&shown](QWidget* window, bool, QWidget*) {
        if (auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1")))
            shown << text->toPlainText();
        delete window;
    });
    ASSERT_TRUE(ServerProcess::waitFor([&] { return beside.login()->loginWindow() != nullptr; }))
        << "no login window: " << shown.join(u'\n').toStdString();
    frmLogin* login = beside.login()->loginWindow();
    ASSERT_TRUE(ServerProcess::waitFor([&] { return login->isVisible(); }));
    EXPECT_TRUE(shown.join(u'\n').contains(QStringLiteral("パスワードが違います"))) << shown.join(u'\n').toStdString();
    EXPECT_EQ(login->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("127.0.0.1"));
    auto* password = login->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    ASSERT_NE(password, nullptr);
    EXPECT_TRUE(password->isVisible());
    password->setText(QStringLiteral("Sesame9"));
    login->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(joined(beside));
}

TEST_F(basMainTest, InServerModeAHandedOverPasswordBecomesTheEvents)
{
    const quint16 port = ServerProcess::freePort();
    const QString folder = copySampleEvent();
    const bool had = qEnvironmentVariableIsSet("VEZUVU_PASSWORD");
    const QByteArray old = qgetenv("VEZUVU_PASSWORD");
    qputenv("VEZUVU_PASSWORD", "handed");
    basMain program(options(port));
    const bool started = program.Main({QStringLiteral("-s"), folder});
    if (had)
        qputenv("VEZUVU_PASSWORD", old);
    else
        qunsetenv("VEZUVU_PASSWORD");
    ASSERT_TRUE(started);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return program.network()->Connected(); }));
    EXPECT_EQ(program.networkSystem()->serverName(), CbasGeneral::AddPathDelimiter(folder));
    EXPECT_EQ(program.networkSystem()->password(), QStringLiteral("handed"));
    EXPECT_FALSE(program.mainForm()->windowTitle().contains(QStringLiteral("handed")));

    RawLineClient station;
    ASSERT_TRUE(station.connectTo(port));
    EXPECT_TRUE(station.join(4096, QStringLiteral("EcardReader"), QStringLiteral("handed")));
}

TEST_F(basMainTest, InServerModeErrorsWhileTheFolderOpensCloseItAgain)
{
    basMain program(options(ServerProcess::freePort()));
    ASSERT_TRUE(program.Main({}));
    program.selectModeWindow()->choose(1);
    QStringList errors;
    recordErrors(program, errors);
    frmLogin* login = program.login()->loginWindow();
    ASSERT_NE(login, nullptr) << "the folder is asked for";
    program.errorSystem()->RaiseError(QStringLiteral("クラスデータが壊れています"), VEZUVU_ERROR_MAINDATA);
    emit login->ServerSelect(copySampleEvent());
    EXPECT_FALSE(program.network()->Connected());
    EXPECT_EQ(errors, QStringList{QStringLiteral("frmErrorView")});
}

TEST_F(basMainTest, InClientModeTheConsoleJoinsTheServer)
{
    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    basMain program(options());
    ASSERT_TRUE(program.Main({QStringLiteral("-c"), QStringLiteral("127.0.0.1")}));
    EXPECT_EQ(program.mainForm()->windowTitle(), QStringLiteral("クライアント - Vezuvu for Windows"));
    QStringList errors;
    recordErrors(program, errors);
    EXPECT_FALSE(program.network()->IsNetworkServer());
    // An error collected while the event loads is shown, and a client stays
    // on the line.
    program.errorSystem()->RaiseError(QStringLiteral("クラスデータが壊れています"), VEZUVU_ERROR_MAINDATA);
    ASSERT_TRUE(joined(program)) << errors.join(u',').toStdString();
    EXPECT_GT(program.mainData()->RunnerCount(mdrGenuinAll), 0);
    EXPECT_FALSE(program.mainForm()->mainArea()->isHidden());
    EXPECT_EQ(errors, QStringList{QStringLiteral("frmErrorView")});
    settle();
    EXPECT_TRUE(program.network()->Connected());
}

// The settings folder stops taking values while the operator works (the
// disk fills, the folder cannot be made): each click on another grid
// stores the grid that has the focus, and each is refused. The operator
// sees one window for the run; a click once the store takes values again
// is stored and tells nothing, and a refusal after it is told again.
TEST_F(basMainTest, AStoreThatRefusesClickAfterClickIsToldOnceForTheRun)
{
    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    std::optional<TestFiles::FullDisk> disk;
    const QString blocker = m_config.path() + QStringLiteral("/blocker");
    TestFiles::writeBytes(blocker, "x");
    const struct Row {
        const char* name;
        std::function<void()> refuse;
        std::function<void()> take;
    } rows[] = {
        {"a full disk", [&] { disk.emplace(0); }, [&] { disk.reset(); }},
        {"a store that cannot be made", [&] { m_config.point(blocker + QStringLiteral("/config")); },
         [&] { m_config.point(m_config.path()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        basMain program(options());
        ASSERT_TRUE(program.Main({QStringLiteral("-c"), QStringLiteral("127.0.0.1")}));
        QStringList shown;
        program.errorSystem()->setWindowPresenter([&shown](QWidget* window, bool, QWidget*) {
            const auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            shown << (text ? text->toPlainText() : QString::fromLatin1(window->metaObject()->className()));
            delete window;
        });
        ASSERT_TRUE(joined(program)) << shown.join(u',').toStdString();
        ASSERT_TRUE(shown.isEmpty()) << shown.join(u',').toStdString();
        int view = 0;
        const auto click = [&] {
            view = 1 - view;
            QTest::mousePress(program.mainForm()->grid(view)->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        };
        const auto stored = [] {
            return ConfigStore::readValue(QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu\\Option"),
                                          QStringLiteral("MAIN_GRID_ACTIVE"));
        };
        click();
        ASSERT_EQ(stored(), QStringLiteral("1")) << "a click stores the grid that has the focus";

        row.refuse();
        for (int i = 0; i < 10; ++i)
            click();
        row.take();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown[0].contains(QStringLiteral("MAIN_GRID_ACTIVE"))) << shown[0].toStdString();

        click();
        EXPECT_EQ(stored(), QString::number(view));
        EXPECT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();

        row.refuse();
        click();
        click();
        row.take();
        EXPECT_EQ(shown.size(), 2) << shown.join(u'\n').toStdString();
    }
}

TEST_F(basMainTest, InClientModeTheInformationPanelCountsTheEventAndFollowsAFinish)
{
    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    basMain program(options());
    ASSERT_TRUE(program.Main({QStringLiteral("-c"), QStringLiteral("127.0.0.1")}));
    QStringList errors;
    recordErrors(program, errors);
    ASSERT_TRUE(joined(program)) << errors.join(u',').toStdString();
    frmMain* window = program.mainForm();
    const clsMainData& data = *program.mainData();
    const auto shown = [window](int row) { return window->infoValue(row)->text(); };
    ASSERT_TRUE(window->infoPanel()->isVisible());
    EXPECT_EQ(shown(clsPanelControl::ClassCountRow), QString::number(data.ClassCount()));
    EXPECT_EQ(shown(clsPanelControl::RunnerRow), QString::number(data.RunnerCount(mdrGenuinAll)));
    EXPECT_GT(data.RunnerCount(mdrGenuinAll), 100) << "the sample event's runners";
    const int returned = data.RunnerCount(mdrReturn);
    const int out = data.RunnerCount(mdrNoRet);
    EXPECT_EQ(shown(clsPanelControl::ReturnRow), QString::number(returned));
    EXPECT_EQ(shown(clsPanelControl::NoRetRow), QString::number(out));
    ASSERT_GT(out, 0);

    // A runner still out finishes at a raw station.
    qint32 id = 0;
    TimeValue start;
    for (const std::shared_ptr<clsRunnerData>& runner : data.Runners()) {
        if (runner->ResultMatrix().Status() == rdsNoRet && !runner->StartTime().isZero()) {
            id = runner->ID();
            start = runner->StartTime();
            break;
        }
    }
    ASSERT_NE(id, 0);
    RawLineClient station;
    ASSERT_TRUE(station.connectTo(server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("EcardReader")));
    const QString goal = CbasGeneral::FormatTime(start + TimeValue::fromHms(0, 55, 0), QStringLiteral("h:nn:ss"));
    station.send(QStringLiteral("ChangeData:%1;自動計時データ,%2,,0:55:00,%3;")
                     .arg(station.machineNum())
                     .arg(id)
                     .arg(goal));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return shown(clsPanelControl::ReturnRow) == QString::number(returned + 1); }))
        << shown(clsPanelControl::ReturnRow).toStdString();
    EXPECT_EQ(shown(clsPanelControl::NoRetRow), QString::number(out - 1));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u',').toStdString();
}

TEST_F(basMainTest, InClientModeOneConsolesCheckListConfirmationReachesTheOther)
{
    // The sample event's day.
    ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 11, 15), QTime(8, 0)); });
    const auto restoreClock = qScopeGuard([] { ProgramClock::setSystemTimeSource({}); });
    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    TestFiles::TempFolder otherLock;
    basMain::Options otherOptions = options();
    otherOptions.lockFolder = otherLock.path();
    basMain first(options());
    basMain second(otherOptions);
    QStringList errors;
    for (basMain* program : {&first, &second}) {
        ASSERT_TRUE(program->Main({QStringLiteral("-c"), QStringLiteral("127.0.0.1")}));
        recordErrors(*program, errors);
    }
    const auto shown = [](basMain& program) { return !program.mainForm()->checkList()->isHidden(); };
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return first.network()->Connected() && second.network()->Connected() && shown(first) && shown(second);
    })) << errors.join(u',').toStdString();
    EXPECT_EQ(first.mainForm()->statusPanel(1), QStringLiteral("クライアント"));

    static_cast<QAbstractButton*>(first.mainForm()->checkListConfirm())->click();
    EXPECT_FALSE(shown(first));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return !shown(second); }));
    EXPECT_TRUE(second.mainData()->CheckListChecked());
    QFile journal(server.file(QStringLiteral("Change.dat")));
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray bytes = journal.readAll();
    const QString text = bytes.startsWith("\xFF\xFE") ? QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2))
                                                       : QStringDecoder("windows-31j")(bytes);
    EXPECT_TRUE(text.contains(QStringLiteral("確認事項確認"))) << text.right(200).toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u',').toStdString();
}

// ツール → 電光速報制御ツール offers the live screens running on the line: the
// screen program itself, beside a console started as an operator starts it.
class ScreenChoiceInConsole : public basMainTest {
protected:
    // The console's list after choosing the menu entry, as it shows it.
    static QStringList offered(basMain& program)
    {
        QAction* entry = program.mainForm()->menuEntry(QStringLiteral("ツール(&T)/電光速報制御ツール(&S)"));
        if (!entry)
            return {QStringLiteral("(no menu entry)")};
        entry->trigger();
        QStringList names;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != u"frmScreenSelect" || !window->isVisible()
                || window->parentWidget() != program.mainForm())
                continue;
            if (auto* list = window->findChild<QListWidget*>(QStringLiteral("lstScreen"))) {
                for (int i = 0; i < list->count(); ++i)
                    names << list->item(i)->text();
            }
        }
        return names;
    }
    ScreenProcess m_screen;
};

TEST_F(ScreenChoiceInConsole, AClientConsoleOffersTheScreenWhetherItJoinedBeforeOrAfter)
{
    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    basMain program(options());
    ASSERT_TRUE(program.Main({QStringLiteral("-c"), QStringLiteral("127.0.0.1")}));
    QStringList errors;
    recordErrors(program, errors);
    ASSERT_TRUE(joined(program)) << errors.join(u',').toStdString();
    EXPECT_TRUE(offered(program).isEmpty());

    ASSERT_TRUE(m_screen.start());
    EXPECT_TRUE(ServerProcess::waitFor([&] { return offered(program) == QStringList{ScreenProcess::name()}; }))
        << offered(program).join(u',').toStdString();

    // A console started while the screen already runs offers it too.
    TestFiles::TempFolder otherLock;
    basMain::Options otherOptions = options();
    otherOptions.lockFolder = otherLock.path();
    basMain second(otherOptions);
    ASSERT_TRUE(second.Main({QStringLiteral("-c"), QStringLiteral("127.0.0.1")}));
    recordErrors(second, errors);
    ASSERT_TRUE(joined(second)) << errors.join(u',').toStdString();
    EXPECT_TRUE(ServerProcess::waitFor([&] { return offered(second) == QStringList{ScreenProcess::name()}; }))
        << offered(second).join(u',').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u',').toStdString();
}

// 通常モード: the console serves the event itself and the screen joins it.
TEST_F(ScreenChoiceInConsole, AServingConsoleOffersTheScreenThatJoinedIt)
{
    const quint16 port = ServerProcess::freePort();
    ASSERT_NE(port, 0);
    clsVezuvuConfigSystem config;
    ASSERT_TRUE(config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_MAIN"), QString::number(port)));
    basMain program(options(port));
    ASSERT_TRUE(program.Main({QStringLiteral("-s"), copySampleEvent()}));
    QStringList errors;
    recordErrors(program, errors);
    ASSERT_TRUE(joined(program)) << errors.join(u',').toStdString();
    EXPECT_TRUE(offered(program).isEmpty());

    ASSERT_TRUE(m_screen.start());
    EXPECT_TRUE(ServerProcess::waitFor([&] { return offered(program) == QStringList{ScreenProcess::name()}; }))
        << offered(program).join(u',').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u',').toStdString();
}

} // namespace
