/*
 * Checks the text form of the score lists on three levels: one runner's line, the bytes of whole
 * classes, and the file on disk. EntryLine fits a row into fixed columns, Bytes puts headings and
 * line ends around such lines in code page 932, and Write stores the same bytes under a path.
 * Widths are counted in bytes, where a full-width character takes two. A failed write must leave
 * an existing file untouched.
 */
#include <displays/VezuvuScoreMonitor/ScoreTextFile.h>

#include <common/Cp932.h>
#include <tests/support/TestFiles.h>

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Sets only the texts that make up a line; the row's id stays as ScoreRow leaves it, since the ID
// column is filled from idText.
ScoreRow row(const QString& rank, const QString& idText, const QString& name, const QString& club,
             const QString& result, const QString& goalTime)
{
    ScoreRow made;
    made.rank = rank;
    made.idText = idText;
    made.name = name;
    made.club = club;
    made.result = result;
    made.goalTime = goalTime;
    return made;
}

QString sp(int count)
{
    return QString(count, u' ');
}

TEST(ScoreTextFile, EntryLinesFillTheirColumnsByteForByte)
{
    // The expected line is spelt out column by column, so each group of blanks shows the padding
    // of one field. The columns add up to 5 + 9 + 1 + 16 + 20 + 6 + 2 + 8 = 67. In the case of the
    // halved character, the name has 1 + 8 * 2 = 17 bytes; byte 16 is the first half of the last
    // character, so a blank takes its place and the width still holds.
    struct Case {
        const char* name;
        ScoreRow row;
        QString line;
    };
    // Columns: rank 5 right, ID 9 right, a blank, name 16, club 20, result
    // 6 right, two blanks, finish time 8.
    const QList<Case> cases{
        {"a ranked runner", row("1", "(001)", "山田　太郎", "東京ＯＬクラブ", "12", "10:45:07"),
         sp(4) + "1" + sp(4) + "(001)" + sp(1) + "山田　太郎" + sp(6) + "東京ＯＬクラブ" + sp(6) + sp(4) + "12" + sp(2)
             + "10:45:07"},
        {"no rank gives five blanks, no finish eight", row("", "(012)", "Ann", "OK", "LATE", sp(8)),
         sp(5) + sp(4) + "(012)" + sp(1) + "Ann" + sp(13) + "OK" + sp(18) + sp(2) + "LATE" + sp(2) + sp(8)},
        {"a reference record", row("参考", "(1234)", "Bo", "", "7.5", "09:00:00"),
         sp(1) + "参考" + sp(3) + "(1234)" + sp(1) + "Bo" + sp(14) + sp(20) + sp(3) + "7.5" + sp(2) + "09:00:00"},
        {"a long name is cut at 16 columns", row("3", "(003)", "あいうえおかきくけこ", "C", "-3", "11:00:00"),
         sp(4) + "3" + sp(4) + "(003)" + sp(1) + "あいうえおかきく" + "C" + sp(19) + sp(4) + "-3" + sp(2) + "11:00:00"},
        {"a full-width character cut in half becomes a blank",
         row("4", "(004)", "Aあいうえおかきく", "ＡＢＣＤＥＦＧＨＩＪＫ", "DISQ", "11:30:00"),
         sp(4) + "4" + sp(4) + "(004)" + sp(1) + "Aあいうえおかき" + sp(1) + "ＡＢＣＤＥＦＧＨＩＪ" + sp(2) + "DISQ" + sp(2)
             + "11:30:00"},
        {"fields are trimmed before they are fitted", row(" 2 ", " (005) ", "  Cy  ", " D ", " 10 ", "12:00:00"),
         sp(4) + "2" + sp(4) + "(005)" + sp(1) + "Cy" + sp(14) + "D" + sp(19) + sp(4) + "10" + sp(2) + "12:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString line = ScoreTextFile::EntryLine(c.row);
        EXPECT_EQ(line.toStdString(), c.line.toStdString());
        // Measured in code page 932 bytes, because the number of characters differs from line to
        // line with the full-width ones.
        EXPECT_EQ(Cp932::byteLength(line), ScoreTextFile::LineWidth);
    }
}

TEST(ScoreTextFile, EachClassHasItsHeadingItsLinesAndAnEmptyLineInCodePage932)
{
    // The three classes differ in their lists: one row, no list yet, and a list with no rows. The
    // last two come out alike, as a heading and an empty line.
    ScoreClassRows listed{1, QStringLiteral("Ｍ２１"), QList<ScoreRow>{row("", "(001)", "山", "", "0", "        ")}};
    ScoreClassRows notYet{2, QStringLiteral("W21"), std::nullopt};
    ScoreClassRows empty{3, QStringLiteral("M12"), QList<ScoreRow>{}};
    const QByteArray bytes = ScoreTextFile::Bytes({listed, notYet, empty});

    // "山" is 0x8E 0x52 and "Ｍ２１" 0x82 0x6C 0x82 0x51 0x82 0x50 in code page 932.
    const QByteArray expected = QByteArray("* \x82\x6C\x82\x51\x82\x50\r\n")
                                + "         (001) \x8E\x52              " + QByteArray(20, ' ') + "     0  "
                                + QByteArray(8, ' ') + "\r\n"
                                + "\r\n"
                                + "* W21\r\n\r\n"
                                + "* M12\r\n\r\n";
    EXPECT_EQ(bytes, expected);
}

TEST(ScoreTextFile, TheFileIsReplacedWholeOrLeftAsItWas)
{
    TestFiles::TempFolder folder;
    const QString path = folder.file(QStringLiteral("Result.txt"));
    TestFiles::writeBytes(path, "old contents");
    QList<ScoreRow> rows;
    // Each line takes 67 bytes and a line end of 2, so 200 rows make 13,800 bytes, far more than
    // the 1000 the full disk is given below.
    for (int i = 0; i < 200; ++i)
        rows << row(QString::number(i + 1), QStringLiteral("(%1)").arg(i + 1, 3, 10, QLatin1Char('0')),
                    QStringLiteral("選手"), QStringLiteral("所属"), QStringLiteral("10"), QStringLiteral("10:00:00"));
    const QList<ScoreClassRows> classes{{1, QStringLiteral("M21"), rows}};

    {
        // The disk fills up part way: the old file stays and the failure
        // names the file.
        TestFiles::FullDisk disk(1000);
        const Status written = ScoreTextFile::Write(path, classes);
        disk.freeSpace();
        ASSERT_FALSE(written);
        EXPECT_TRUE(written.error().startsWith(path)) << written.error().toStdString();
    }
    // Shows that a write which broke off part way did not touch the earlier contents.
    EXPECT_EQ(TestFiles::readBytes(path), "old contents");

    ASSERT_TRUE(ScoreTextFile::Write(path, classes));
    EXPECT_EQ(TestFiles::readBytes(path), ScoreTextFile::Bytes(classes));

    // The folder of this path does not exist; Write reports that as a failure and does not create
    // it.
    const Status nowhere = ScoreTextFile::Write(folder.file(QStringLiteral("missing/Result.txt")), classes);
    EXPECT_FALSE(nowhere);
}

} // namespace
