/*
 * Checks how Name.dat lines become name lists, how those lists are saved as a cache and loaded
 * back, and how the stamp that ties a cache to its Name.dat is built. The parse tests pass lists
 * of lines straight in and collect the percentages in a Recorder, so no database or event object
 * takes part. The cache tests share a temporary folder: they save lists, read the lines back,
 * change them where a case needs it and load them again under a given stamp. The expected
 * percentages rest on exact line counts, the empty last line included.
 */
#include "NameTesting.h"

#include <data/names/NameDataFile.h>

#include <tests/support/TestFiles.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using NameTesting::namesOf;

// Keeps the percentages in the order they are reported. The callback from progress() holds a
// pointer to its Recorder, so the Recorder has to stay in place until the call that uses the
// callback has returned.
struct Recorder {
    QStringList heard;
    NameDataFile::Progress progress()
    {
        return [this](const QString& percent) { heard << percent; };
    }
};

// A text that ends with CR LF yields an empty last element: header, 200 persons and a line end
// give 202 lines. The percentages count that element too.
QStringList linesOf(const QString& text)
{
    return text.split(QStringLiteral("\r\n"));
}

// arg() fills both %1 marks with the same five-digit number, so 7 gives 人00007,ひと00007,クラブ. The
// padding makes text order equal to number order.
QStringList persons(int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QStringLiteral("人%1,ひと%1,クラブ").arg(i, 5, 10, QLatin1Char('0'));
    return out;
}

TEST(NameFileParse, ColumnsAreFoundByTheirNamesInAnyOrder)
{
    struct Row {
        const char* name;
        const char* header;
        const char* line;
        const char* namae;
        const char* furigana;
        const char* shozoku;
    };
    // The header decides which field is which: under 番号,所属,性別,名前,ふりがな the name is the field at
    // index 3. Without a 所属 column the OLC in the line belongs to no column and is dropped. A line
    // holding only 山田 still makes a person, with empty reading and club. Trimming takes full-width
    // blanks as well, while quotes are ordinary characters of the value.
    const Row rows[] = {
        {"usual order", "名前,ふりがな,所属", "山田,やまだ,OLC", "山田", "やまだ", "OLC"},
        {"other order", "ふりがな,名前,所属", "やまだ,山田,OLC", "山田", "やまだ", "OLC"},
        {"extra columns are ignored", "番号,所属,性別,名前,ふりがな", "1,OLC,M,山田,やまだ", "山田", "やまだ", "OLC"},
        {"no club column", "名前,ふりがな", "山田,やまだ,OLC", "山田", "やまだ", ""},
        {"a column named twice counts later", "名前,名前,ふりがな", "旧,山田,やまだ", "山田", "やまだ", ""},
        {"header trimmed as a whole", "  名前,ふりがな,所属  ", "山田,やまだ,OLC", "山田", "やまだ", "OLC"},
        {"short line gives empty values", "名前,ふりがな,所属", "山田", "山田", "", ""},
        {"values trimmed, quotes kept", "名前,ふりがな,所属", " \"山田\" ,　やまだ　, OLC ", "\"山田\"", "やまだ", "OLC"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recorder recorder;
        // The empty third line is what splitting a file with a final line end leaves. It must not
        // become a second person.
        const NameLists lists = NameDataFile::ParseNameData(
            {QString::fromUtf8(row.header), QString::fromUtf8(row.line), QString()}, recorder.progress());
        // This has to stop the row on failure, because the checks below index the first item.
        ASSERT_EQ(lists.byKey.size(), 1u);
        EXPECT_EQ(lists.byKey[0].Namae, QString::fromUtf8(row.namae));
        EXPECT_EQ(lists.byKey[0].Furigana, QString::fromUtf8(row.furigana));
        EXPECT_EQ(lists.byKey[0].Shozoku, QString::fromUtf8(row.shozoku));
    }
}

TEST(NameFileParse, BlankLinesAreSkippedAndTheListsSorted)
{
    Recorder recorder;
    const NameLists lists = NameDataFile::ParseNameData(
        {QStringLiteral("名前,ふりがな"), QStringLiteral("山田,やまだ"), QString(), QStringLiteral("   "),
         QStringLiteral("阿部,あべ"), QStringLiteral("山田,やまだ")},
        recorder.progress());
    ASSERT_EQ(lists.byKey.size(), 3u);
    // The reading keys put アベ before ヤマダ, while the name list puts 山 (U+5C71) before 阿 (U+963F),
    // so the two lists differ in order. The repeated 山田 line stays as a second person.
    EXPECT_EQ(namesOf(lists.byKey), QStringList({QStringLiteral("阿部"), QStringLiteral("山田"), QStringLiteral("山田")}));
    EXPECT_EQ(namesOf(lists.byKeyKanji),
              QStringList({QStringLiteral("山田"), QStringLiteral("山田"), QStringLiteral("阿部")}));
}

TEST(NameFileParse, ProgressComesEveryEightiethLineAndAtTheLast)
{
    struct Row {
        const char* name;
        QStringList lines;
        QStringList expected;
    };
    const QString header = QStringLiteral("名前,ふりがな,所属");
    // After the opening 0%, a percentage is the line's index times 100 over the last index,
    // rounded down. With 202 lines the last index is 201, so index 80 gives 39, index 160 gives 79
    // and index 201 gives 100. With 161 lines index 160 is both a multiple of 80 and the last, and
    // 100% must be heard once only.
    const Row rows[] = {
        {"empty file", {}, {"0%"}},
        {"header without line end", {header}, {"0%"}},
        {"header with line end: the empty last line counts", {header, QString()}, {"0%", "100%"}},
        {"200 persons and a line end", linesOf(NameTesting::nameFile(header, persons(200))),
         {"0%", "39%", "79%", "100%"}},
        {"160 persons without a line end: the last is a multiple once",
         QStringList{header} + persons(160), {"0%", "50%", "100%"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recorder recorder;
        NameDataFile::ParseNameData(row.lines, recorder.progress());
        EXPECT_EQ(recorder.heard, row.expected);
    }
}

class NameCacheFile : public ::testing::Test {
protected:
    // Saving and loading take the stamp as plain text, so these tests need no Name.dat with that
    // time and length.
    const QString m_stamp = QStringLiteral("2026-05-03T00:30:15.250Z,1234");
    // Has to be declared before m_path, whose initializer asks it for the path.
    TestFiles::TempFolder m_folder;
    QString m_path = m_folder.file(QStringLiteral("NameCache.dat"));

    // Three persons in an order that is neither list's: by reading they come out as 阿部, 山田, 𠮷田, by
    // name as 山田, 阿部, 𠮷田. A mix-up of the two lists therefore shows. One has characters beyond
    // code page 932 and another has an empty club.
    NameLists sample()
    {
        Recorder ignored;
        return NameDataFile::ParseNameData(
            {QStringLiteral("名前,ふりがな,所属"), QStringLiteral("山田,やまだ,OLC"), QStringLiteral("𠮷田 한,よしだ はん,서울OC"),
             QStringLiteral("阿部,あべ,")},
            ignored.progress());
    }
    // The lines of the written cache; each ends with CR LF.
    QStringList savedLines()
    {
        const auto text = NameDataFile::ReadNameCache(m_path);
        // An ASSERT cannot be used in a function that returns a value, so a failed read is
        // recorded here and the caller goes on with an empty list.
        EXPECT_TRUE(text.has_value());
        return text ? text->split(QStringLiteral("\r\n")) : QStringList();
    }
    // Joins the lines back into one text. The empty last element of savedLines() puts the final
    // line end back, so unchanged lines give the saved text again.
    static std::optional<NameLists> load(const QStringList& lines, const QString& stamp, Recorder& recorder,
                                         const QString& lineEnd = QStringLiteral("\r\n"))
    {
        return NameDataFile::LoadNameCache(lines.join(lineEnd), stamp, recorder.progress());
    }
};

TEST_F(NameCacheFile, IsWrittenInUtf16WithItsMarkAndReadBackWhole)
{
    const NameLists lists = sample();
    ASSERT_TRUE(NameDataFile::SaveNameCache(m_path, m_stamp, lists).ok());

    // The raw bytes are read here because ReadNameCache returns the text without its mark.
    QFile file(m_path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
    // The length 4 is given because the UTF-16LE line end contains zero bytes, at which a plain C
    // string would stop.
    EXPECT_TRUE(bytes.endsWith(QByteArray("\r\0\n\0", 4)));

    const QStringList lines = savedLines();
    // The fields are reading, name, club, reading key and name key. An empty club leaves two
    // commas side by side, so a line still has five fields.
    const QString abe = QStringLiteral("あべ,阿部,,アベ,阿部");
    const QString yamada = QStringLiteral("やまだ,山田,OLC,ヤマダ,山田");
    const QString yoshida = QStringLiteral("よしだ はん,𠮷田 한,서울OC,ヨシダハン,𠮷田한");
    EXPECT_EQ(lines, QStringList({m_stamp, abe, yamada, yoshida, QStringLiteral("#"), yamada, abe, yoshida, QString()}))
        << "names outside code page 932 are kept";

    Recorder recorder;
    const auto read = load(lines, m_stamp, recorder);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(namesOf(read->byKey), namesOf(lists.byKey));
    EXPECT_EQ(namesOf(read->byKeyKanji), namesOf(lists.byKeyKanji));
    EXPECT_EQ(read->byKey[2].Shozoku, QStringLiteral("서울OC"));
    // The keys come back as saved: the blank of 𠮷田 한 is gone, and 𠮷, which takes two UTF-16 code
    // units, is whole.
    EXPECT_EQ(read->byKey[2].KeyKanji, QStringLiteral("𠮷田한"));
    EXPECT_EQ(recorder.heard, QStringList({QStringLiteral("0%"), QStringLiteral("100%")}));
}

TEST_F(NameCacheFile, OnlyAFileInUtf16WithItsMarkIsReadAsACache)
{
    const QString text = m_stamp + QStringLiteral("\r\n#\r\n");
    TestFiles::writeBytes(m_path, TestFiles::utf16WithMark(text));
    EXPECT_EQ(NameDataFile::ReadNameCache(m_path), std::optional<QString>(text));
    // The same text without the UTF-16 mark gives no text at all, rather than a wrongly decoded
    // one. A file that does not exist gives the same answer.
    TestFiles::writeBytes(m_path, TestFiles::cp932(text));
    EXPECT_FALSE(NameDataFile::ReadNameCache(m_path).has_value()) << "an older cache in code page 932";
    QFile::remove(m_path);
    EXPECT_FALSE(NameDataFile::ReadNameCache(m_path).has_value());
}

TEST_F(NameCacheFile, AnEmptyListIsTheStampAndTheSeparatorOnly)
{
    ASSERT_TRUE(NameDataFile::SaveNameCache(m_path, m_stamp, NameLists()).ok());
    EXPECT_EQ(savedLines(), QStringList({m_stamp, QStringLiteral("#"), QString()}));
}

TEST_F(NameCacheFile, AStaleOrDamagedCacheIsRefused)
{
    ASSERT_TRUE(NameDataFile::SaveNameCache(m_path, m_stamp, sample()).ok());
    const QStringList good = savedLines();
    // The changes below use fixed positions: stamp at 0, three persons at 1 to 3, separator at 4,
    // three persons at 5 to 7, and the empty last line at 8.
    ASSERT_EQ(good.size(), 9);
    const int separator = int(good.indexOf(QStringLiteral("#")));

    struct Row {
        const char* name;
        QStringList lines;
    };
    QStringList otherStamp = good;
    // Differs from the expected stamp by a single millisecond, which is enough to refuse the
    // cache.
    otherStamp[0] = QStringLiteral("2026-05-03T00:30:15.251Z,1234");
    QStringList otherLength = good;
    otherLength[0] = QStringLiteral("2026-05-03T00:30:15.250Z,1235");
    QStringList olderForm = good;
    olderForm[0] = QStringLiteral("2026/05/03 9:30:15,1234");
    QStringList noSeparator = good;
    noSeparator.removeAt(separator);
    QStringList shortLine = good;
    shortLine[1] = QStringLiteral("あべ,阿部,,アベ");
    QStringList longLine = good;
    longLine[1] += QStringLiteral(",余分");
    QStringList unsorted = good;
    // Swaps アベ and ヤマダ in the reading list. Each line is still well formed, so only a check of the
    // order can notice it.
    unsorted.swapItemsAt(1, 2);
    QStringList missingItem = good;
    // Drops the first person of the name list, which leaves three persons before the separator and
    // two after it.
    missingItem.removeAt(separator + 1);
    const Row rows[] = {
        {"another modification time", otherStamp},
        {"another length", otherLength},
        {"the stamp form of an older version", olderForm},
        {"no separator line", noSeparator},
        {"a line of four fields", shortLine},
        {"a line of six fields", longLine},
        {"a list out of key order", unsorted},
        {"lists of different lengths", missingItem},
        {"nothing at all", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Recorder recorder;
        EXPECT_FALSE(load(row.lines, m_stamp, recorder).has_value());
    }
    Recorder recorder;
    EXPECT_FALSE(load(good, QString(), recorder).has_value())
        << "a Name.dat without a usable time has no valid cache";
    // The unchanged lines do load, so each refusal above comes from the one thing its row changed.
    EXPECT_TRUE(load(good, m_stamp, recorder).has_value());
    EXPECT_TRUE(load(good, m_stamp, recorder, QStringLiteral("\n")).has_value()) << "bare line feeds are read too";
}

TEST_F(NameCacheFile, ProgressComesEveryFourHundredthLineAndAtTheEnd)
{
    Recorder ignored;
    const NameLists lists = NameDataFile::ParseNameData(
        linesOf(NameTesting::nameFile(QStringLiteral("名前,ふりがな,所属"), persons(200))), ignored.progress());
    ASSERT_TRUE(NameDataFile::SaveNameCache(m_path, m_stamp, lists).ok());
    const QStringList lines = savedLines();
    ASSERT_EQ(lines.size(), 403) << "stamp, 200, separator, 200, the empty last line";

    Recorder recorder;
    ASSERT_TRUE(load(lines, m_stamp, recorder).has_value());
    // The last index is 402, so the report at index 400 gives 99 (99.5 rounded down), and the end
    // gives 100.
    EXPECT_EQ(recorder.heard, QStringList({QStringLiteral("0%"), QStringLiteral("99%"), QStringLiteral("100%")}));
}

TEST_F(NameCacheFile, AWriteThatCannotBeDoneIsAFailureWithItsReason)
{
    // Writing a file below NameCache.dat makes that path a folder with something in it, so no
    // cache file can take its place.
    TestFiles::writeBytes(m_folder.file(QStringLiteral("NameCache.dat/keep")), QByteArray("x"));
    const Status status = NameDataFile::SaveNameCache(m_path, m_stamp, sample());
    ASSERT_FALSE(status.ok());
    // The error is a fixed message, then the path, then the reason. The reason's wording is left
    // open because it comes from the system.
    EXPECT_TRUE(status.error().startsWith(QStringLiteral("ファイルに書き込めませんでした。\n") + m_path + u'\n'))
        << status.error().toStdString();
    EXPECT_TRUE(QFileInfo(m_path).isDir()) << "what stood there is left alone";
}

TEST(NameFileStamp, IsTheUtcTimeWithMillisecondsAndTheLengthWhateverTheLocale)
{
    TestFiles::TempFolder folder;
    const QString path = folder.file(QStringLiteral("Name.dat"));
    TestFiles::writeBytes(path, QByteArray(1234, 'x'));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Set after the content is written, since writing would move the time. The 250 milliseconds
    // and the 1234 bytes must both turn up in the stamp.
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 5, 3), QTime(0, 30, 15, 250), QTimeZone::utc()),
                                 QFileDevice::FileModificationTime));
    file.close();

    const QLocale before;
    // The default locale belongs to the whole process, so it is put back below before anything is
    // checked.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = NameDataFile::NameFileStamp(QFileInfo(path));
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const QString japanese = NameDataFile::NameFileStamp(QFileInfo(path));
    QLocale::setDefault(before);

    EXPECT_EQ(german, QStringLiteral("2026-05-03T00:30:15.250Z,1234"));
    EXPECT_EQ(japanese, german);
}

} // namespace
