#include <common/ConfigStore.h>

#include <tests/support/ConfigDirScope.h>
#include <tests/support/TestFiles.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Option = QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu\\Option");
const QString Product = QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu");
const char* const HoldLock = "VEZUVU_TEST_HOLD_LOCK";
const char* const RacingWriter = "VEZUVU_TEST_RACING_WRITER";
const char* const RacingStore = "VEZUVU_TEST_RACING_STORE";

// A lock file in the lines Qt's lock files have: process number, program,
// computer, then the ids of the machine and of the boot it was written in.
QByteArray lockNaming(qint64 pid, const QByteArray& boot)
{
    return QByteArray::number(pid) + '\n' + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8()
           + '\n' + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + boot + '\n';
}

ino_t inodeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The settings of a computer that never had any: not even the folder of
// the store is there. The first value written makes it, as a key created
// first would.
TEST(ConfigStore, AFirstSettingGoesIntoAFolderNotMadeYet)
{
    ConfigDirScope config;
    for (const QString& folder : {config.path() + QStringLiteral("/new"), config.path() + QStringLiteral("/a/b/c")}) {
        SCOPED_TRACE(folder.toStdString());
        config.point(folder);
        const Status written =
            ConfigStore::writeValue(Product, QStringLiteral("PDF_FOLDER"), QStringLiteral("/home/org/大会"));
        ASSERT_TRUE(written) << written.error().toStdString();
        EXPECT_EQ(ConfigStore::readValue(Product, QStringLiteral("PDF_FOLDER")), QStringLiteral("/home/org/大会"));
        EXPECT_TRUE(QFileInfo(ConfigStore::filePath(Product)).isFile());
    }
}

// A value written as the store holds it already leaves the file alone; a
// changed one replaces it, and every reader sees it at once.
TEST(ConfigStore, OnlyAChangedValueIsWritten)
{
    ConfigDirScope config;
    ASSERT_TRUE(ConfigStore::writeValue(Option, QStringLiteral("MAIN_GRID_ACTIVE"), QStringLiteral("0")));
    const QString path = ConfigStore::filePath(Option);
    const ino_t first = inodeOf(path);
    ASSERT_TRUE(ConfigStore::writeValue(Option, QStringLiteral("main_grid_active"), QStringLiteral("0")));
    EXPECT_EQ(inodeOf(path), first);
    ASSERT_TRUE(ConfigStore::writeValue(Option, QStringLiteral("MAIN_GRID_ACTIVE"), QStringLiteral("1")));
    EXPECT_NE(inodeOf(path), first);
    EXPECT_EQ(ConfigStore::readValue(Option, QStringLiteral("MAIN_GRID_ACTIVE")), QStringLiteral("1"));

    // An empty value is still a value: written where none was.
    ASSERT_TRUE(ConfigStore::writeValue(Option, QStringLiteral("PRINT_RESULT_EACHCLASS"), QString()));
    QSettings file(path, QSettings::IniFormat);
    EXPECT_TRUE(file.contains(QStringLiteral("Option/PRINT_RESULT_EACHCLASS")));
}

// Values of every kind written into stores that the settings object wrote
// beside them (other groups, lists, typed values, other letter cases,
// other line ends) read back, by a settings object, exactly as the same
// values set through a settings object on a copy of the store, and in one
// write for a batch; nothing else of the store changes.
TEST(ConfigStore, ValuesReadBackAsTheSettingsObjectWouldHaveStoredThem)
{
    QRandomGenerator random(143);
    const QString pieces[] = {QStringLiteral("a"),      QStringLiteral("大会"),   QStringLiteral(","),
                              QStringLiteral(";"),      QStringLiteral("="),      QStringLiteral(" "),
                              QStringLiteral("\""),     QStringLiteral("\\"),     QStringLiteral("@"),
                              QStringLiteral("\t"),     QStringLiteral("\r\n"),   QStringLiteral("%U"),
                              QStringLiteral("[x]"),    QStringLiteral("#"),      QStringLiteral("😀"),
                              QStringLiteral("0"),      QStringLiteral("\x01"),   QStringLiteral("@Variant(")};
    const auto text = [&] {
        QString made;
        const int count = int(random.bounded(6));
        for (int i = 0; i < count; ++i)
            made += pieces[random.bounded(int(std::size(pieces)))];
        return made;
    };
    struct Row {
        const char* name;
        QString subKey;
        QString group; // as the settings object names it
    } const rows[] = {
        {"the option group", Option, QStringLiteral("Option")},
        {"the product's top level", Product, QString()},
        {"a group in a group", Product + QStringLiteral("\\Relay\\Bridge"), QStringLiteral("Relay/Bridge")},
    };
    for (const Row& row : rows) {
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(std::string(row.name) + ", round " + std::to_string(round));
            ConfigDirScope config;
            const QString path = ConfigStore::filePath(row.subKey);
            const QString oracle = config.path() + QStringLiteral("/oracle.ini");
            {
                QSettings beside(path, QSettings::IniFormat);
                beside.setValue(QStringLiteral("Other/KEEP"), text());
                beside.setValue(QStringLiteral("Other/LIST"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
                beside.setValue(QStringLiteral("TOP_NUMBER"), 42);
                if (!row.group.isEmpty())
                    beside.setValue(row.group + QStringLiteral("/Version"), text());
                for (int i = 0; i < 3; ++i)
                    beside.setValue(row.group + (row.group.isEmpty() ? "" : "/") + QStringLiteral("V%1").arg(i), text());
            }
            if (round % 3 == 2) {
                // Edited on another computer: CR LF line ends.
                QByteArray bytes = TestFiles::readBytes(path);
                bytes.replace("\n", "\r\n");
                TestFiles::writeBytes(path, bytes);
            }
            ASSERT_TRUE(QFile::copy(path, oracle));

            QList<std::pair<QString, QString>> values;
            const int count = 1 + int(random.bounded(4));
            for (int i = 0; i < count; ++i) {
                const QString names[] = {QStringLiteral("VERSION"), QStringLiteral("V0"), QStringLiteral("v1"),
                                         QStringLiteral("NEW_%1").arg(i), QStringLiteral("PRINT_FONT")};
                values.append({names[random.bounded(int(std::size(names)))], text()});
            }
            {
                QSettings expected(oracle, QSettings::IniFormat);
                if (!row.group.isEmpty())
                    expected.beginGroup(row.group);
                for (const auto& [name, value] : values) {
                    for (const QString& key : expected.childKeys())
                        if (key.compare(name, Qt::CaseInsensitive) == 0)
                            expected.remove(key);
                    expected.setValue(name, value);
                }
            }
            const ino_t before = inodeOf(path);
            const Status written = round % 2 ? ConfigStore::writeValues(row.subKey, values) : [&] {
                Status each;
                for (const auto& [name, value] : values)
                    if (each)
                        each = ConfigStore::writeValue(row.subKey, name, value);
                return each;
            }();
            ASSERT_TRUE(written) << written.error().toStdString();
            const QSettings got(path, QSettings::IniFormat);
            const QSettings want(oracle, QSettings::IniFormat);
            QStringList gotKeys = got.allKeys();
            QStringList wantKeys = want.allKeys();
            gotKeys.sort();
            wantKeys.sort();
            EXPECT_EQ(gotKeys, wantKeys);
            for (const QString& key : want.allKeys())
                EXPECT_EQ(got.value(key), want.value(key)) << key.toStdString();
            const QString prefix = row.group.isEmpty() ? QString() : row.group + u'/';
            for (const auto& [name, value] : values)
                EXPECT_EQ(ConfigStore::readValue(row.subKey, name),
                          want.value(prefix + name).toString().section(QChar(0), 0, 0));
            if (round % 2)
                EXPECT_NE(inodeOf(path), before);
        }
    }
}

// Not a test of its own: the writer that another test starts and kills
// while it holds the store's lock.
TEST(ConfigStoreLockHolder, HoldsTheStoresLockUntilKilled)
{
    const QString path = qEnvironmentVariable(HoldLock);
    if (path.isEmpty())
        GTEST_SKIP() << "started by ConfigStore.ALockWhoseWriterIsGoneIsTakenOverAtOnce";
    QLockFile lock(path);
    ASSERT_TRUE(lock.lock());
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// A writer killed while it held the store's lock left it behind: with its
// name in it, or empty when it was killed before it wrote its name, or
// written before a power cut, naming a process number that the new boot
// gave to a live program, maybe the writer itself. No one holds it: the
// next writer takes it over at once, without a pause; a lock a live writer
// holds is waited for, even one that names no one yet.
TEST(ConfigStore, ALockWhoseWriterIsGoneIsTakenOverAtOnce)
{
    ConfigDirScope config;
    ASSERT_TRUE(ConfigStore::createKey(Option));
    const QString lockPath = ConfigStore::filePath(Option) + QStringLiteral(".lock");
    struct Row {
        const char* name;
        std::function<void()> leave; // leaves the lock as the row's writer did
        bool live;                   // a writer still holds it
    };
    int held = -1; // the descriptor of the row's live writer
    const Row rows[] = {
        {"a writer killed while it held the lock",
         [&] {
             QProcess writer;
             QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
             environment.insert(QString::fromLatin1(HoldLock), lockPath);
             writer.setProcessEnvironment(environment);
             writer.start(QCoreApplication::applicationFilePath(),
                          {QStringLiteral("--gtest_filter=ConfigStoreLockHolder.HoldsTheStoresLockUntilKilled")});
             QByteArray said;
             while (!said.contains("held\n") && writer.waitForReadyRead(30000))
                 said += writer.readAllStandardOutput();
             ASSERT_TRUE(said.contains("held\n")) << said.toStdString();
             writer.kill();
             writer.waitForFinished();
             ASSERT_TRUE(QFileInfo(lockPath).size() > 0);
         },
         false},
        {"an empty lock file", [&] { TestFiles::writeBytes(lockPath, QByteArray()); }, false},
        // Left by a power cut: the program started again in the new boot
        // got the process number its writer had, here this very process.
        {"a lock written in another boot naming this very process",
         [&] { TestFiles::writeBytes(lockPath, lockNaming(::getpid(), QSysInfo::bootUniqueId() + "-before")); }, false},
        {"a lock of this boot naming this very process, held by no one",
         [&] { TestFiles::writeBytes(lockPath, lockNaming(::getpid(), QSysInfo::bootUniqueId())); }, false},
        {"an empty lock file a live writer holds",
         [&] {
             TestFiles::writeBytes(lockPath, QByteArray());
             held = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CLOEXEC);
             ASSERT_GE(held, 0);
             ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
         },
         true},
    };
    int value = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.leave();
        ASSERT_TRUE(QFileInfo::exists(lockPath));
        int pauses = 0;
        ConfigStore::setLockPause([&](int) {
            ++pauses;
            // The live writer finishes, as Qt's writers do: its lock goes.
            if (held >= 0) {
                QFile::remove(lockPath);
                ::close(std::exchange(held, -1));
            }
            // A lock never taken over would keep the writer here for good.
            if (pauses > 100)
                QFile::remove(lockPath);
        });
        ++value;
        const Status written = ConfigStore::writeValue(Option, QStringLiteral("MAIN_GRID_ACTIVE"), QString::number(value));
        ConfigStore::setLockPause({});
        ASSERT_TRUE(written) << written.error().toStdString();
        EXPECT_EQ(ConfigStore::readValue(Option, QStringLiteral("MAIN_GRID_ACTIVE")), QString::number(value));
        EXPECT_EQ(pauses > 0, row.live) << pauses << " pauses";
        EXPECT_FALSE(QFileInfo::exists(lockPath)) << "the lock is let go";
    }
}

// A writer that keeps the store and never lets it go (a program stopped in
// a debugger, a disk that hangs) holds the next one up for a bounded time
// only: the write then fails and says why, and the store is as it was.
TEST(ConfigStore, ALiveWriterThatKeepsTheStoreIsWaitedForNotWithoutEnd)
{
    ConfigDirScope config;
    ASSERT_TRUE(ConfigStore::writeValue(Option, QStringLiteral("MAIN_GRID_ACTIVE"), QStringLiteral("1")));
    const QString file = ConfigStore::filePath(Option);
    const QByteArray before = TestFiles::readBytes(file);
    const QString lockPath = file + QStringLiteral(".lock");
    TestFiles::writeBytes(lockPath, lockNaming(::getpid(), QSysInfo::bootUniqueId()));
    const int held = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    qint64 waited = 0;
    ConfigStore::setLockPause([&](int ms) {
        waited += ms;
        // A wait without end: the writer is let through at last, to tell.
        if (waited > 600000) {
            ::flock(held, LOCK_UN);
            QFile::remove(lockPath);
        }
    });
    const Status written = ConfigStore::writeValue(Option, QStringLiteral("MAIN_GRID_ACTIVE"), QStringLiteral("2"));
    ConfigStore::setLockPause({});
    ::close(held);
    ASSERT_FALSE(written) << "waited " << waited << " ms";
    EXPECT_EQ(written.error(), QStringLiteral("設定ファイルに書き込めません：%1\n"
                                              "他のプログラムが設定ファイルを使用中のため、10秒待っても書き込めませんでした。")
                                   .arg(file));
    EXPECT_GE(waited, 10000);
    EXPECT_LT(waited, 10100);
    EXPECT_EQ(TestFiles::readBytes(file), before);
    EXPECT_EQ(ConfigStore::readValue(Option, QStringLiteral("MAIN_GRID_ACTIVE")), QStringLiteral("1"));
}

// Not a test of its own: one of the writers another test starts at once.
// At each round number read from its input it stores a value of its own
// for the round, then tells the round and how often it found the lock held.
// Its pause waits on the lock itself until its holder lets it go, so that no
// clock runs, and the writers that wait for one holder all try again at the
// same moment, as programs that gave up at once would.
TEST(ConfigStoreRacingWriter, WritesAValueARound)
{
    const QString writer = qEnvironmentVariable(RacingWriter);
    if (writer.isEmpty())
        GTEST_SKIP() << "started by ConfigStore.WritersStartingAtOnceTakeTheLockInTurn";
    // The store of the test that started it, not the one of its own.
    qputenv("VEZUVU_CONFIG_DIR", qgetenv(RacingStore));
    const QByteArray lockPath = QFile::encodeName(ConfigStore::filePath(Option) + QStringLiteral(".lock"));
    int pauses = 0;
    ConfigStore::setLockPause([&](int) {
        ++pauses;
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX);
            ::close(fd);
        }
    });
    std::string round;
    while (std::getline(std::cin, round)) {
        pauses = 0;
        const QString name = QStringLiteral("RACE_%1_%2").arg(writer, QString::fromStdString(round));
        const Status written = ConfigStore::writeValue(Option, name, writer + QString::fromStdString(round));
        // One line, the reason of a failure included.
        const QString said = written ? QStringLiteral("ok") : QString(written.error()).replace(u'\n', u' ');
        std::printf("wrote %s %d %s\n", round.c_str(), pauses, qPrintable(said));
        std::fflush(stdout);
    }
}

// Programs that store a setting at the same moment, round after round: each
// takes the lock in its turn, so every value any of them wrote is in the
// store afterwards, and none waits for more than the others' one write each.
TEST(ConfigStore, WritersStartingAtOnceTakeTheLockInTurn)
{
    ConfigDirScope config;
    ASSERT_TRUE(ConfigStore::writeValue(Option, QStringLiteral("MAIN_GRID_ACTIVE"), QStringLiteral("0")));
    const QStringList writers{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QString& writer : writers) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(RacingWriter), writer);
        environment.insert(QString::fromLatin1(RacingStore), config.path());
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=ConfigStoreRacingWriter.WritesAValueARound")});
        ASSERT_TRUE(process->waitForStarted(30000));
        processes.push_back(std::move(process));
    }
    constexpr int Rounds = 100;
    int mostPauses = 0;
    for (int round = 1; round <= Rounds; ++round) {
        const QByteArray go = QByteArray::number(round) + '\n';
        for (auto& process : processes)
            process->write(go);
        for (auto& process : processes)
            process->waitForBytesWritten(30000);
        for (std::size_t i = 0; i < processes.size(); ++i) {
            QProcess& process = *processes[i];
            // The test framework's own lines come before the writer's.
            QByteArray line;
            while (!line.startsWith("wrote ")) {
                while (!process.canReadLine() && process.waitForReadyRead(30000)) {
                }
                if (!process.canReadLine())
                    break;
                line = process.readLine();
            }
            const QList<QByteArray> said = line.trimmed().split(' ').mid(1);
            SCOPED_TRACE(QStringLiteral("writer %1, round %2").arg(writers[int(i)]).arg(round).toStdString());
            ASSERT_EQ(said.value(0), QByteArray::number(round)) << said.join(' ').toStdString();
            ASSERT_EQ(said.value(2), "ok") << line.toStdString();
            mostPauses = std::max(mostPauses, said.value(1).toInt());
        }
    }
    // Each of the others' one write a round is the longest wait there is.
    EXPECT_LE(mostPauses, writers.size() - 1) << "pauses before one write";
    for (auto& process : processes) {
        process->closeWriteChannel();
        ASSERT_TRUE(process->waitForFinished(30000));
    }
    // What each wrote, read back once all are done.
    int lost = 0;
    for (const QString& writer : writers)
        for (int round = 1; round <= Rounds; ++round)
            if (ConfigStore::readValue(Option, QStringLiteral("RACE_%1_%2").arg(writer).arg(round))
                != writer + QString::number(round))
                ++lost;
    EXPECT_EQ(lost, 0) << "values lost of " << writers.size() * Rounds;
    EXPECT_EQ(ConfigStore::readValue(Option, QStringLiteral("MAIN_GRID_ACTIVE")), QStringLiteral("0"));
    // The lock is let go, and nothing made on the way to it is left.
    EXPECT_EQ(QDir(config.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QFileInfo(ConfigStore::filePath(Option)).fileName()});
}

} // namespace
