#include <broadcast/VezuvuBroadcast/BroadcastRows.h>
#include <common/ConfigStore.h>
#include <common/Cp932.h>
#include <common/WholeFile.h>
#include <common/print/PrintDevice.h>
#include <data/names/NameDataFile.h>
#include <ecardreader/station/clsEntryCodeList.h>
#include <function/printing/LabelPaper.h>
#include <launcher/ClassSettingFolder.h>
#include <function/publishing/HtmlPageFiles.h>
#include <onlinerelay/Ondrel/OndrelFiles.h>
#include <onlinerelay/OndrelBridgeRemote/BridgeFiles.h>
#include <platform/lha/LhaArchive.h>
#include <relay/VezuvuRelayMonitor/RelayResultFiles.h>
#include <relay/VezuvuRelayMonitor/RelayViewText.h>
#include <server/VezuvuBackupAgent/BackupWriter.h>
#include <server/VezuvuHistory/HistoryLog.h>
#include <system/network/basFileControl.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FolderSyncs.h>
#include <tests/support/TestFiles.h>

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

const QDateTime At(QDate(2026, 5, 17), QTime(10, 42, 7));
// What the disk says when a file may grow no further (the stand-in for a
// full disk here), in the operator's words.
const QString Refused = QStringLiteral("ファイルが大きくなりすぎました");

// One writer of the suite as its program calls it, writing into a folder.
// The value: nothing when it reported success, else what the operator is
// told (empty for a writer whose caller words the failure).
using Run = std::function<std::optional<QString>(const QString& folder)>;
struct Writer {
    const char* name;
    QString file;      // the file it writes, inside the folder
    QByteArray before; // what the file held before
    Run run;
    // Whether its own words name the file (its caller, which knows the
    // file, puts them after the name otherwise), and the reason they give.
    bool names = true;
    QString reason = Refused;
    // What of it lasts a power cut once it returns: its bytes and a new
    // file's name; a log is flushed line by line instead.
    enum class Lasts { Flushed, BytesAndName };
    Lasts lasts = Lasts::BytesAndName;
};

std::optional<QString> told(const Status& status)
{
    return status ? std::nullopt : std::optional<QString>(status.error());
}

std::optional<QString> told(bool done, const QString& words = {})
{
    return done ? std::nullopt : std::optional<QString>(words);
}

QString in(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}

QByteArray lines(int count, const char* stem)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += QByteArray(stem) + QByteArray::number(i) + ",山田太郎,ＯＬクラブ\r\n";
    return bytes;
}

std::vector<Writer> writers()
{
    const QByteArray oldLines = Cp932::encode(QStringLiteral("古い行,1\r\n"));
    const QByteArray oldJournal = TestFiles::utf16WithMark(QStringLiteral("Version,1\r\n欠席,1001\r\n"));
    std::vector<Writer> rows = {
        {"the change journal", "Change.dat", oldJournal,
         [](const QString& folder) {
             return told(basFileControl::AppendChangeData(folder, QString::fromUtf8(lines(20, "参考記録,")).replace(QStringLiteral("\r\n"), QStringLiteral(";"))).status);
         },
         true, Refused},
        {"the server's network log", "Network.log", oldLines,
         [](const QString& folder) {
             return told(basFileControl::WriteNetworkLog(folder, QString(300, u'接'), [] { return At; }));
         },
         true, Refused, Writer::Lasts::Flushed},
        {"the server's operation log", "Operation.log", oldLines,
         [](const QString& folder) {
             return told(basFileControl::WriteOperationLog(folder, QStringLiteral("0;") + QString(300, u'操'),
                                                           [](qint32) { return QStringLiteral("Server"); },
                                                           [] { return At; }));
         },
         true, Refused, Writer::Lasts::Flushed},
        {"the relay server's day file", "20260517.dat", "09:00:00,41\r\n",
         [](const QString& folder) {
             return told(OndrelFiles(folder).appendRead(At, QStringLiteral("10:42:07,") + QString(300, u'9')).written);
         },
         false},
        {"the relay server's log", "20260517.log", oldLines,
         [](const QString& folder) { return told(OndrelFiles(folder).appendLog(At, QString(300, u'記'))); }, false,
         Refused, Writer::Lasts::Flushed},
        {"the bridge's log", "BridgeRemote260517.log", oldLines,
         [](const QString& folder) { return told(BridgeFiles(folder).writeLog(At, QString(300, u'橋'))); }, false,
         Refused, Writer::Lasts::Flushed},
        {"the history log", "History.log", oldLines,
         [](const QString& folder) {
             return told(HistoryLog::appendLines(in(folder, "History.log"), QStringList(20, QString(30, u'歴'))));
         },
         true, Refused, Writer::Lasts::Flushed},
        {"an export written whole", "Result.csv", oldLines,
         [](const QString& folder) { return told(WholeFile::Write(in(folder, "Result.csv"), lines(40, "1,"))); }},
        {"a relay result file", "リレー.txt", oldLines,
         [](const QString& folder) {
             return told(RelayResultFiles::WriteFile(in(folder, "リレー.txt"), QString::fromUtf8(lines(40, "1,"))));
         }},
        {"a relay view export", "順位.csv", oldLines,
         [](const QString& folder) { return told(RelayViewText::WriteCsvFile(in(folder, "順位.csv"), lines(40, "1,"))); }},
        {"a commentary export", "速報.csv", oldLines,
         [](const QString& folder) { return told(BroadcastText::WriteFile(in(folder, "速報.csv"), lines(40, "1,"))); }},
        {"the label paper presets", "Label.dat", oldLines,
         [](const QString& folder) {
             return told(LabelPresetFile::Rewrite(in(folder, "Label.dat"), {}, QStringList(40, QString(30, u'札'))));
         }},
        {"the station's entry codes", "EntryCode.csv", oldLines,
         [](const QString& folder) {
             const clsEntryCodeList codes(nullptr, nullptr, nullptr);
             return told(codes.OutputEntryCodeList(in(folder, "EntryCode.csv")));
         }},
        {"the class settings", "Class.dat", oldLines,
         [](const QString& folder) {
             ClassSettingTable table;
             table.fieldNames = ClassSettingFiles::FixedFieldNames();
             for (int i = 1; i <= 20; ++i) {
                 QStringList record(table.fieldNames.size());
                 record[0] = QStringLiteral("M%1A").arg(i);
                 table.records << record;
             }
             return told(ClassSettingFiles::Save(folder, table, {}));
         },
         // Saved as the platform saves a file, with the system's own reason.
         true, QString()},
        {"the name cache", "NameCache.dat", oldLines,
         [](const QString& folder) {
             NameLists lists;
             for (int i = 0; i < 40; ++i)
                 lists.byKeyKanji.push_back({QStringLiteral("ヤマダ"), QStringLiteral("山田%1").arg(i),
                                             QStringLiteral("ＯＬクラブ"), QStringLiteral("ヤマダ"),
                                             QStringLiteral("山田%1").arg(i)});
             return told(NameDataFile::SaveNameCache(in(folder, "NameCache.dat"), QStringLiteral("stamp"), lists));
         }},
        {"the HTML pages", "成績.htm", oldLines,
         [](const QString& folder) {
             HtmlPageFiles pages(folder);
             pages.open(0, QStringLiteral("成績.htm"));
             for (int i = 0; i < 40; ++i)
                 pages.write(0, QStringLiteral("<tr><td>山田太郎</td><td>ＯＬクラブ</td></tr>"));
             pages.closeAll();
             return told(pages.failureCount() == 0, pages.lastFailure());
         }},
        {"an archive", "laps.lzh", "old archive",
         [](const QString& folder) {
             QString error;
             std::vector<LhaArchive::Member> members(1);
             members[0].rawName = "laps.xml";
             members[0].data = lines(40, "<lap>");
             const bool written = LhaArchive::writeArchive(in(folder, "laps.lzh"), members, &error);
             return told(written, error);
         },
         // The platform layer gives the system's own reason.
         true, QString()},
        {"the settings", "Vezuvu.ini", QByteArray(),
         [](const QString& folder) {
             qputenv("VEZUVU_CONFIG_DIR", QFile::encodeName(folder));
             const Status written = ConfigStore::writeValue(QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu\\Option"),
                                                            QStringLiteral("PRINT_RESULT_PRINTER"), QString(300, u'印'));
             return told(written);
         }},
        {"the first settings of a computer", ".config/Dadevadi/Vezuvu.ini", QByteArray(),
         [](const QString& folder) {
             // The store's folder is not there yet: it and the one above it
             // are made for the value.
             qputenv("VEZUVU_CONFIG_DIR", QFile::encodeName(in(folder, ".config/Dadevadi")));
             return told(ConfigStore::writeValue(QStringLiteral("SOFTWARE\\Dadevadi\\Vezuvu\\Option"),
                                                 QStringLiteral("NETWORK_SERVERNAME"), QString(300, u'鯖')));
         }},
        {"a PDF print", "成績速報.pdf", "%PDF-1.4 old print\n%%EOF\n",
         [](const QString& folder) {
             PrintDevice device;
             device.printer().setOutputFormat(QPrinter::PdfFormat);
             device.printer().setOutputFileName(in(folder, "成績速報.pdf"));
             device.setDocumentName(QStringLiteral("成績速報"));
             if (Status s = device.startDocument(); !s)
                 return told(s);
             for (int line = 0; line < 30; ++line) {
                 device.setCurrentX(10);
                 device.setCurrentY(10 + line * 6);
                 device.Print(QStringLiteral("山田太郎 ＯＬクラブ 1:02:03"));
             }
             return told(device.EndDoc());
         }},
    };
    // The backup agent's copies, rewritten and appended, are its own rows.
    for (const char* file : {"Open.dat", "Change.dat"}) {
        rows.push_back({file == QLatin1String("Open.dat") ? "the backup of Open.dat" : "the backup of Change.dat",
                        QStringLiteral("BackupData/20260517_104207/") + QLatin1String(file), QByteArray(),
                        [file](const QString& folder) -> std::optional<QString> {
                            QString words;
                            BackupWriter writer(folder, [] { return At; },
                                                [&words](const QString& message) { words = message; });
                            const QStringList records = QString::fromUtf8(lines(20, "欠席,")).split(QStringLiteral("\r\n"));
                            if (file == QLatin1String("Open.dat"))
                                writer.writeEventFile(QStringLiteral("Open.dat"), records);
                            else
                                writer.ChangeDataArrival(records);
                            writer.flush();
                            return writer.pendingCount() == 0 ? std::nullopt : std::optional<QString>(words);
                        }});
    }
    return rows;
}

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (info.isDir()) {
            for (const QString& inner : filesUnder(info.filePath()))
                files << info.fileName() + u'/' + inner;
        } else {
            files << info.fileName();
        }
    }
    files.sort();
    return files;
}

// Every writer of the suite meets a disk that takes no more than part of
// what it writes: the file it had stays as it was, byte for byte, no
// fragment or temporary file is left beside it, and the operator is told
// which file and why. Once there is room the same writer writes its file
// whole.
TEST(EveryWriter, AFullDiskKeepsTheFileItHadAndSaysWhichAndWhy)
{
    ConfigDirScope config;
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        // What the writer makes with room enough: the whole file.
        TestFiles::TempFolder roomy;
        if (!writer.before.isEmpty())
            TestFiles::writeBytes(in(roomy.path(), writer.file), writer.before);
        const std::optional<QString> roomyTold = writer.run(roomy.path());
        ASSERT_FALSE(roomyTold) << roomyTold->toStdString();
        const qint64 whole = QFileInfo(in(roomy.path(), writer.file)).size();
        ASSERT_GT(whole, writer.before.size() + 16);

        for (const qint64 room : {qint64(0), (whole - writer.before.size()) / 2}) {
            SCOPED_TRACE(room);
            TestFiles::TempFolder folder;
            if (!writer.before.isEmpty())
                TestFiles::writeBytes(in(folder.path(), writer.file), writer.before);
            const QStringList filesBefore = filesUnder(folder.path());
            std::optional<QString> failure;
            {
                TestFiles::FullDisk disk(writer.before.size() + room);
                failure = writer.run(folder.path());
            }
            if (!failure) {
                ADD_FAILURE() << "reported as written";
                continue;
            }
            EXPECT_TRUE(failure->contains(writer.reason)) << failure->toStdString();
            if (writer.names) {
                EXPECT_TRUE(failure->contains(QFileInfo(writer.file).fileName())) << failure->toStdString();
                EXPECT_FALSE(failure->section(QFileInfo(writer.file).fileName(), 1).trimmed().isEmpty())
                    << "no reason after the file's name: " << failure->toStdString();
            }
            const QString path = in(folder.path(), writer.file);
            EXPECT_EQ(QFileInfo::exists(path), !writer.before.isEmpty());
            EXPECT_EQ(TestFiles::readBytes(path), writer.before);
            QStringList filesAfter = filesUnder(folder.path());
            // A backup folder is made before anything is written into it.
            if (writer.file.startsWith(QStringLiteral("BackupData/")))
                filesAfter.removeAll(QStringLiteral("BackupData/20260517_104207"));
            EXPECT_EQ(filesAfter, filesBefore);
        }
    }
}

// What a writer put in place whole lasts a power cut: the folder that took
// the new file's name (and a folder made for it, in the folder that took
// that) is synced after the name was given and before the writer returns.
// A writer whose files last when it returns has synced their bytes too,
// and the name of a file it made to append to. A log that appends to a
// file it had changes no folder's entries.
TEST(EveryWriter, AFileWrittenWholeHasItsFolderSyncedAfterItsNameIsGiven)
{
    ConfigDirScope config;
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        for (const bool had : {false, true}) {
            SCOPED_TRACE(had ? "replacing the file it had" : "a new file");
            TestFiles::TempFolder folder;
            if (had && !writer.before.isEmpty())
                TestFiles::writeBytes(in(folder.path(), writer.file), writer.before);
            FolderSyncs::start();
            const std::optional<QString> failure = writer.run(folder.path());
            ASSERT_FALSE(failure) << failure->toStdString();
            const auto names = writer.lasts == Writer::Lasts::BytesAndName ? FolderSyncs::Names::GivenAndMade
                                                                            : FolderSyncs::Names::Given;
            EXPECT_EQ(FolderSyncs::unsyncedUnder(folder.path(), names), QStringList());
            if (writer.lasts != Writer::Lasts::Flushed) {
                EXPECT_EQ(FolderSyncs::unsyncedDataUnder(folder.path()), QStringList());
            }
        }
    }
    EXPECT_TRUE(FolderSyncs::anySync()) << "the calls are not caught";
}

// The server starts a journal itself when the event folder has none; a
// journal whose name its folder would not keep is no journal: the append is
// refused, nothing is left behind, and the next append, once the disk syncs
// again, starts it whole.
TEST(EveryWriter, AJournalWhoseNameItsFolderCannotKeepIsRefusedAndLeftUnmade)
{
    TestFiles::TempFolder folder;
    const QString journal = in(folder.path(), QStringLiteral("Change.dat"));
    FolderSyncs::start();
    FolderSyncs::failSyncs(folder.path(), FolderSyncs::Kind::Folders, EIO);
    const basFileControl::ChangeAppend refused = basFileControl::AppendChangeData(folder.path(), QStringLiteral("欠席,1001"));
    FolderSyncs::failSyncs(folder.path(), FolderSyncs::Kind::Folders, 0);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.status.error().contains(QStringLiteral("Change.dat"))) << refused.status.error().toStdString();
    EXPECT_GT(FolderSyncs::refusedSyncs(), 0);
    EXPECT_FALSE(QFileInfo::exists(journal));

    const basFileControl::ChangeAppend taken = basFileControl::AppendChangeData(folder.path(), QStringLiteral("欠席,1001"));
    ASSERT_TRUE(taken.ok()) << taken.status.error().toStdString();
    EXPECT_EQ(FolderSyncs::unsyncedUnder(folder.path(), FolderSyncs::Names::GivenAndMade), QStringList());
}
} // namespace
