#include "BackupWriter.h"

#include <common/CbasGeneral.h>
#include <tests/support/FolderSyncs.h>
#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

namespace {

const QDateTime FixedTime(QDate(2026, 10, 3), QTime(9, 15, 12));

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of a backup file, which is UTF-16LE behind its mark.
QString textOf(const QString& path)
{
    const QByteArray bytes = bytesOf(path);
    if (!bytes.startsWith(QByteArray("\xFF\xFE", 2)))
        return QStringLiteral("<no mark>");
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
}

class BackupWriterTest : public ::testing::Test {
protected:
    TestFiles::TempFolder m_program;
    QStringList m_reports;
    BackupWriter m_writer{m_program.path(), [] { return FixedTime; },
                          [this](const QString& message) { m_reports << message; }};

    QString backupFile(const QString& name) const { return m_writer.BackupFolderName() + name; }
};

TEST_F(BackupWriterTest, FoldersAreNamedByTheTimeAndNeverShared)
{
    m_writer.PrepareBackupFolder();
    const QString first = m_writer.BackupFolderName();
    EXPECT_EQ(first, QDir(m_program.path()).filePath(QStringLiteral("BackupData/20261003_091512/")));
    m_writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1001")});

    // A second connection in the same second gets a folder of its own, and
    // the first backup keeps its journal.
    m_writer.closeBackup();
    EXPECT_TRUE(m_writer.BackupFolderName().isEmpty());
    m_writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1002")});
    EXPECT_EQ(m_writer.BackupFolderName(), QDir(m_program.path()).filePath(QStringLiteral("BackupData/20261003_091512_1/")));
    m_writer.closeBackup();
    m_writer.PrepareBackupFolder();
    EXPECT_TRUE(m_writer.BackupFolderName().endsWith(QStringLiteral("20261003_091512_2/")));

    EXPECT_EQ(textOf(first + QStringLiteral("Change.dat")), QStringLiteral("欠席,1001\r\n"));
    EXPECT_TRUE(m_reports.isEmpty());
}

TEST_F(BackupWriterTest, JournalBatchesBecomeLines)
{
    struct Case {
        const char* name;
        std::optional<QStringList> records;
        QString expected;
    };
    const QString a = QStringLiteral("欠席,1001");
    const QString b = QStringLiteral("参考記録,1002,True");
    const QList<Case> cases{
        {"two records", QStringList{a, b}, a + "\r\n" + b + "\r\n"},
        {"empty record between is dropped", QStringList{a, QString(), b}, a + "\r\n" + b + "\r\n"},
        // The ";" that ends a batch is no line of the journal.
        {"trailing empty record leaves nothing", QStringList{a, b, QString()}, a + "\r\n" + b + "\r\n"},
        {"two empty records leave nothing", QStringList{a, QString(), QString(), b}, a + "\r\n" + b + "\r\n"},
        {"no records write nothing", std::nullopt, QStringLiteral("<no mark>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_writer.closeBackup();
        m_writer.ChangeDataArrival(c.records);
        m_writer.flush();
        EXPECT_EQ(textOf(backupFile(QStringLiteral("Change.dat"))), c.expected);
    }
}

TEST_F(BackupWriterTest, LaterBatchesAreAppended)
{
    m_writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1001"), QString()});
    m_writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1002"), QString()});
    m_writer.flush();
    EXPECT_EQ(textOf(backupFile(QStringLiteral("Change.dat"))), QStringLiteral("欠席,1001\r\n欠席,1002\r\n"));
}

// The program may end in the very turn a batch arrived: the batch is in
// the copy all the same.
TEST(BackupWriterEnd, ABatchTakenJustBeforeTheEndIsWritten)
{
    TestFiles::TempFolder program;
    QString folder;
    {
        BackupWriter writer(program.path(), [] { return FixedTime; });
        writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1001")});
        folder = writer.BackupFolderName();
    }
    EXPECT_EQ(textOf(folder + QStringLiteral("Change.dat")), QStringLiteral("欠席,1001\r\n"));
}

// The program ends while a disk that refused the syncs of a copy has healed
// and the copy waits for its retry: the journal's batch, a whole event file,
// or the journal of a folder the last connection left. The copy is made as
// the writer goes, not lost with the retry that never comes.
TEST(BackupWriterEnd, WhatWaitsForItsRetryIsWrittenAtTheEnd)
{
    const struct Row {
        const char* name;
        std::function<void(BackupWriter&)> arrive;
        QString file;
        QString expected;
    } rows[] = {
        {"the journal's batch",
         [](BackupWriter& writer) { writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1001")}); },
         QStringLiteral("Change.dat"), QStringLiteral("欠席,1001\r\n")},
        {"an event file",
         [](BackupWriter& writer) {
             writer.writeEventFile(QStringLiteral("Class.dat"), QStringList{QStringLiteral("クラス名,コース番号")});
         },
         QStringLiteral("Class.dat"), QStringLiteral("クラス名,コース番号\r\n")},
        {"the journal of a folder left",
         [](BackupWriter& writer) {
             writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1002")});
             writer.flush();
             writer.closeBackup();
         },
         QStringLiteral("Change.dat"), QStringLiteral("欠席,1002\r\n")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles::TempFolder program;
        QString folder;
        {
            BackupWriter writer(program.path(), [] { return FixedTime; });
            writer.PrepareBackupFolder();
            folder = writer.BackupFolderName();
            FolderSyncs::failSyncs(program.path(), FolderSyncs::Kind::Files, EIO);
            row.arrive(writer);
            writer.flush();
            FolderSyncs::failSyncs(program.path(), FolderSyncs::Kind::Files, 0);
            EXPECT_EQ(writer.pendingCount(), 1);
        }
        EXPECT_EQ(textOf(folder + row.file), row.expected);
    }
}

TEST(BackupFolder, AnInstalledProgramKeepsItsBackupsInTheConfigurationFolder)
{
    TestFiles::TempFolder program;
    TestFiles::TempFolder config;
    EXPECT_EQ(BackupWriter::writableFolder(program.path(), config.path()), program.path());
    // A program folder in which nothing can be made, even by root.
    TestFiles::writeBytes(program.file("plain-file"), "x");
    EXPECT_EQ(BackupWriter::writableFolder(program.file("plain-file"), config.path()), config.path());
}

TEST_F(BackupWriterTest, OptionSectionsAreKeptEachUnderItsKey)
{
    m_writer.OptionDataArrival(QStringLiteral("RELAY_CLASS"), {QStringLiteral("M21A,3"), QString()});
    m_writer.OptionDataArrival(QStringLiteral("CLUB_MEMBER"), {});
    EXPECT_EQ(textOf(backupFile(QStringLiteral("Option.dat"))),
              QStringLiteral("#RELAY_CLASS\r\nM21A,3\r\n\r\n\r\n#CLUB_MEMBER\r\n\r\n\r\n"));
}

TEST_F(BackupWriterTest, EventFilesAreReplacedWholeAndKeepEveryCharacter)
{
    m_writer.writeEventFile(QStringLiteral("Startlist.dat"), QStringList{QStringLiteral("old")});
    // Characters that code page 932 cannot hold survive the backup.
    const QStringList lines{QStringLiteral("1001,M21A,10:00:00,100001,Müller 𠮷田"), QStringLiteral("1002")};
    m_writer.writeEventFile(QStringLiteral("Startlist.dat"), lines);
    EXPECT_EQ(textOf(backupFile(QStringLiteral("Startlist.dat"))), lines.join(QStringLiteral("\r\n")) + "\r\n");
    const auto read = CbasGeneral::ReadTextLines(backupFile(QStringLiteral("Startlist.dat")), false);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->value().first(), lines.first());
}

TEST_F(BackupWriterTest, FailedWritesAreReportedOnceAndWrittenLater)
{
    m_writer.PrepareBackupFolder();
    // A folder standing where the files belong makes every write fail.
    const QString change = backupFile(QStringLiteral("Change.dat"));
    const QString classes = backupFile(QStringLiteral("Class.dat"));
    ASSERT_TRUE(QDir().mkdir(change));
    ASSERT_TRUE(QDir().mkdir(classes));

    m_writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1001")});
    m_writer.flush();
    m_writer.writeEventFile(QStringLiteral("Class.dat"), QStringList{QStringLiteral("M21A")});
    m_writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1002")});
    m_writer.flush();
    ASSERT_EQ(m_reports.size(), 2);
    EXPECT_TRUE(m_reports.at(0).startsWith(QStringLiteral("バックアップファイルに書き込めません：")));
    EXPECT_TRUE(m_reports.at(0).contains(QStringLiteral("Change.dat")));
    EXPECT_TRUE(m_reports.at(1).contains(QStringLiteral("Class.dat")));
    EXPECT_EQ(m_writer.pendingCount(), 2);

    ASSERT_TRUE(QDir().rmdir(change));
    ASSERT_TRUE(QDir().rmdir(classes));
    m_writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1003")});
    m_writer.flush();
    EXPECT_EQ(textOf(change), QStringLiteral("欠席,1001\r\n欠席,1002\r\n欠席,1003\r\n"));
    EXPECT_EQ(textOf(classes), QStringLiteral("M21A\r\n"));
    EXPECT_EQ(m_writer.pendingCount(), 0);
    EXPECT_EQ(m_reports.size(), 2);
}

// A new copy of the journal lasts a power cut only once its name is synced
// into its folder as well as its lines onto the disk: a disk that refuses
// either sync leaves no copy and nothing counted, is told once, and the
// next try makes the copy whole.
TEST_F(BackupWriterTest, ARefusedSyncOfANewCopyIsToldAndTriedAgain)
{
    const struct Row {
        const char* name;
        FolderSyncs::Kind kind;
    } rows[] = {{"the lines' sync", FolderSyncs::Kind::Files},
                {"the sync of the copy's name into its folder", FolderSyncs::Kind::Folders}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_writer.closeBackup();
        m_reports.clear();
        // The folder is named while the disk syncs.
        m_writer.PrepareBackupFolder();
        const QString change = backupFile(QStringLiteral("Change.dat"));
        const qint64 copied = m_writer.copiedRecords();
        const long refused = FolderSyncs::refusedSyncs();
        FolderSyncs::failSyncs(m_program.path(), row.kind, EIO);
        m_writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1001")});
        m_writer.flush();
        FolderSyncs::failSyncs(m_program.path(), row.kind, 0);
        EXPECT_GT(FolderSyncs::refusedSyncs(), refused);
        EXPECT_FALSE(QFileInfo::exists(change)) << "a copy the disk could not sync";
        EXPECT_EQ(m_writer.copiedRecords(), copied);
        EXPECT_EQ(m_writer.pendingCount(), 1);
        EXPECT_EQ(m_reports, QStringList{QStringLiteral("バックアップファイルに書き込めません：") + QDir::toNativeSeparators(change)
                                         + QStringLiteral("（ディスクの読み書きに失敗しました。）")});

        FolderSyncs::start();
        m_writer.retryPending();
        m_writer.flush();
        EXPECT_EQ(textOf(change), QStringLiteral("欠席,1001\r\n"));
        EXPECT_EQ(m_writer.copiedRecords(), copied + 1);
        EXPECT_EQ(m_writer.pendingCount(), 0);
        EXPECT_EQ(FolderSyncs::unsyncedDataUnder(m_program.path()), QStringList());
        EXPECT_EQ(FolderSyncs::unsyncedUnder(m_program.path(), FolderSyncs::Names::GivenAndMade), QStringList());
        EXPECT_EQ(m_reports.size(), 1);
    }
}

// The copy of the journal is appended to as the server's journal is: a
// batch that the disk took only in part leaves nothing of itself, and is
// written whole at the next try; lines left unended at the copy's end (a
// crash, a script) are ended first, so every batch stays lines of its own.
TEST_F(BackupWriterTest, TheJournalCopyKeepsWholeLinesWhateverHappenedToIt)
{
    m_writer.PrepareBackupFolder();
    const QString change = backupFile(QStringLiteral("Change.dat"));
    m_writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1001")});
    m_writer.flush();
    const QByteArray before = bytesOf(change);
    {
        TestFiles::FullDisk disk(before.size() + 7);
        m_writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1002"), QStringLiteral("棄権,1003")});
        m_writer.flush();
        EXPECT_EQ(bytesOf(change), before) << "nothing of the batch is left";
        EXPECT_EQ(m_writer.pendingCount(), 1);
    }
    m_writer.ChangeDataArrival(QStringList{QStringLiteral("欠席,1004")});
    m_writer.flush();
    EXPECT_EQ(textOf(change), QStringLiteral("欠席,1001\r\n欠席,1002\r\n棄権,1003\r\n欠席,1004\r\n"));

    struct Row {
        const char* name;
        QString end; // what stands at the copy's end
        QString after;
    } const rows[] = {
        {"an unended last line", QStringLiteral("r1,a"), QStringLiteral("r1,a\r\nr2,b\r\n")},
        {"LF lines behind the last CR LF", QStringLiteral("r1,a\nr3,c\n"), QStringLiteral("r1,a\r\nr3,c\r\nr2,b\r\n")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestFiles::writeBytes(change, TestFiles::utf16WithMark(QStringLiteral("欠席,1001\r\n") + row.end));
        m_writer.ChangeDataArrival(QStringList{QStringLiteral("r2,b")});
        m_writer.flush();
        EXPECT_EQ(textOf(change), QStringLiteral("欠席,1001\r\n") + row.after);
    }
}

} // namespace
