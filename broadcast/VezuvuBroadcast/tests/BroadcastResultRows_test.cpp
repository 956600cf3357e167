/*
 * Checks the result list from the built rows to the printed block and the CSV file. The row tests
 * share one event with two classes on a common course, and pass the time of day to Build
 * themselves, so highlighting does not depend on the real clock. The print and CSV tests feed
 * built rows to BroadcastText and compare whole lines. The file tests at the end need no event.
 */
#include "BroadcastWorld.h"

#include <broadcast/VezuvuBroadcast/BroadcastResultRows.h>
#include <common/CbasGeneral.h>
#include <common/Cp932.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace BroadcastResultRowsTests {

namespace {

using BroadcastResultRows::Column;

class BroadcastResultRowsTest : public ::testing::Test {
protected:
    // M21AE and W21A share course 3, M40 is on course 5. Runners 101 to 103 finish in 0:45:07,
    // 0:50:00 and 0:52:10, runner 201 is set to DNF, and 301 has no record.
    void SetUp() override
    {
        world.join({"M21AE,3", "W21A,3", "M40,5"},
                   {
                       "101,M21AE,10:00:00,0,山田 一郎,,30,東京ＯＬＣ",
                       "102,M21AE,10:01:00,0,佐藤 二郎,,30,大阪ＯＬＣ",
                       "103,M21AE,10:02:00,0,鈴木 三郎,,30,京都ＯＬＣ",
                       "201,W21A,10:03:00,0,伊藤 花子,,30,京都ＯＬＣ",
                       "301,M40,10:00:00,0,高橋 四郎,,40,東京ＯＬＣ",
                   },
                   {
                       "自動計時データ,101,,0:45:07,10:45:07",
                       "自動計時データ,102,,0:50:00,10:51:00",
                       "自動計時データ,103,,0:52:10,10:54:10",
                       "計セン記録変更,201,DNF,*",
                   });
    }
    BroadcastWorld world;
};

TEST_F(BroadcastResultRowsTest, AClassListsItsFinishersWithGaps)
{
    // A positive number chooses a class by its place in the list, counted from 1; a negative one
    // chooses a course, as -3 does in the next test.
    const BroadcastRows rows = BroadcastResultRows::Build(world.mainData(), 1, hms(12, 0, 0));

    EXPECT_EQ(rows.headers, (QStringList{"確定", "順位", "ＩＤ", "記録", "名前", "所属", "差"}));
    ASSERT_EQ(rows.rows.size(), 3);
    EXPECT_EQ(rows.rowMap, (QMap<int, qint32>{{1, 101}, {2, 102}, {3, 103}}));
    const QStringList first = rows.rows[0].cells;
    EXPECT_EQ(first[Column::Rank], "1");
    EXPECT_EQ(first[Column::ID], "(101)");
    EXPECT_EQ(first[Column::Record], "0:45:07");
    EXPECT_EQ(first[Column::Name], "山田 一郎       ");
    EXPECT_EQ(first[Column::Club], "東京ＯＬＣ      ");
    EXPECT_EQ(first[Column::Gap], "");
    // As 0:50:00 less 0:45:07 is 4:53, the runner in second place has the same gap to the leader
    // and to the row above. The third has 7:03 to the leader and 2:10 to the second.
    EXPECT_EQ(rows.rows[1].cells[Column::Gap], " +4:53  [4:53]");
    EXPECT_EQ(rows.rows[2].cells[Column::Gap], " +7:03  [2:10]");
    for (const auto& row : rows.rows)
        EXPECT_FALSE(row.background.isValid()) << "nobody finished near noon";
}

TEST_F(BroadcastResultRowsTest, ACourseShowsTheCourseRankAndTheClass)
{
    const BroadcastRows rows = BroadcastResultRows::Build(world.mainData(), -3, hms(12, 0, 0));

    // Three finishers of M21AE and the DNF of W21A, which sorts last; runner 301 runs another
    // course.
    ASSERT_EQ(rows.rows.size(), 4);
    // The number before the bracket is the rank on the course, the one behind the cut class name
    // the rank in the class.
    EXPECT_EQ(rows.rows[0].cells[Column::Rank], "  1 (M21A1)") << "the class name cut to 4 columns";
    EXPECT_EQ(rows.rows[2].cells[Column::Rank], "  3 (M21A3)");
    EXPECT_EQ(rows.rows[3].cells[Column::Rank], "    (W21A)") << "disqualified: no rank";
    EXPECT_EQ(rows.rows[3].cells[Column::Record], "   DNF");
    EXPECT_EQ(rows.rows[3].cells[Column::Gap], "") << "no time, no gap";
}

TEST_F(BroadcastResultRowsTest, RecentFinishersAreHighlightedForThreeMinutes)
{
    struct Row {
        const char* name;
        TimeValue now;
        bool highlighted;
    };
    // Runner 101 finished at 10:45:07. The distance counts in both directions and must stay below
    // 180 seconds: 10:48:06 and 10:42:08 are 179 away, 10:48:07 is exactly 180 and no longer
    // counts.
    const Row rows[] = {
        {"2:59 after the finish", hms(10, 48, 6), true},
        {"3:00 after the finish", hms(10, 48, 7), false},
        {"2:59 before the finish", hms(10, 42, 8), true},
        {"at the finish", hms(10, 45, 7), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const BroadcastRows built = BroadcastResultRows::Build(world.mainData(), 1, row.now);
        EXPECT_EQ(built.rows[0].background.isValid(), row.highlighted);
        if (row.highlighted) {
            EXPECT_EQ(built.rows[0].background, QColor(255, 221, 255));
        }
        // Runner 103 finished at 10:54:10, more than six minutes from the times in the table. The
        // row between is no use for this check: 102 finished at 10:51:00, only 2:54 after
        // 10:48:06.
        EXPECT_FALSE(built.rows[2].background.isValid()) << "finished six minutes later";
    }
}

TEST_F(BroadcastResultRowsTest, AnEmptyClassHasTheHeaderOnly)
{
    // Replaces the class list with one that has a fourth class without runners. Its list still has
    // all headers, so a grid built from it keeps its columns.
    world.classes({"M21AE,3", "W21A,3", "M40,5", "W10,0"});
    const BroadcastRows rows = BroadcastResultRows::Build(world.mainData(), 4, hms(12, 0, 0));
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_TRUE(rows.rowMap.isEmpty());
    EXPECT_EQ(rows.headers.size(), 7);
}

TEST_F(BroadcastResultRowsTest, ThePrintBlockIsTheCaptionAndSixtyFourColumnLines)
{
    const BroadcastRows rows = BroadcastResultRows::Build(world.mainData(), 1, hms(12, 0, 0));
    // The print columns have an order of their own: the name comes before the record, and the gap
    // is left out.
    const QString block = BroadcastText::PrintBlock("M21AE - 成績", rows, BroadcastResultRows::PrintColumns());

    ASSERT_TRUE(block.endsWith("\r\n"));
    const QStringList lines = block.chopped(2).split("\r\n");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "M21AE - 成績");
    for (int i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // Bytes in Cp932 equal printed columns, and the parts 4+6+2+8+2+14+10+2+16 add up to 64.
        EXPECT_EQ(Cp932::encode(lines[i]).size(), 64);
    }
    EXPECT_EQ(lines[1], QStringLiteral("確定") + "  順位" + "  " + "    ＩＤ" + "  " + "名前" + QString(10, ' ')
                            + "      記録" + "  " + "所属" + QString(12, ' '));
    // The name loses its blank, the gaps are not printed.
    EXPECT_EQ(lines[2], CbasGeneral::AlignByteWidth(rows.rows[0].cells[Column::Mark], 4, false, true) + "     1"
                            + "  " + "   (101)" + "  " + "山田一郎" + QString(6, ' ') + "   0:45:07" + "  "
                            + "東京ＯＬＣ" + QString(6, ' '));
}

TEST_F(BroadcastResultRowsTest, TheCsvHoldsEveryCellAsItStands)
{
    const BroadcastRows rows = BroadcastResultRows::Build(world.mainData(), 1, hms(12, 0, 0));
    const QByteArray bytes = BroadcastText::CsvBytes("M21AE - 成績", rows);

    // The cells go out with their padding blanks and without quotes, joined by plain commas, and
    // each line ends with a line break, the last one too.
    QStringList lines{"M21AE - 成績", "確定,順位,ＩＤ,記録,名前,所属,差"};
    for (const auto& row : rows.rows)
        lines << row.cells.join(',');
    EXPECT_EQ(bytes, Cp932::encode(lines.join("\r\n") + "\r\n"));
    EXPECT_TRUE(bytes.contains(Cp932::encode(",(102),0:50:00,佐藤 二郎       ,大阪ＯＬＣ      , +4:53  [4:53]\r\n")));
}

TEST(BroadcastCsvFile, NoCellIsReadAsAFormulaOrOpensAQuote)
{
    BroadcastRows rows;
    rows.headers = QStringList{"順位", "名前", "所属", "差"};
    rows.rows.append({QStringList{"1", "\"x\"", "=1+2", "+4:53"}, {}});
    rows.rows.append({QStringList{"2", "@SUM(A1)", "-Club", "-0:30"}, {}});
    // A text that begins with =, @ or - gets an apostrophe in front, the caption included, while
    // gaps such as +4:53 and -0:30 stay as they are. Quotation marks become full-width ones. The
    // empty last entry comes from the closing line break.
    const QStringList lines = Cp932::decode(BroadcastText::CsvBytes("=M21 - 成績", rows)).split("\r\n");
    EXPECT_EQ(lines, (QStringList{"'=M21 - 成績", "順位,名前,所属,差", "1,＂x＂,'=1+2,+4:53", "2,'@SUM(A1),'-Club,-0:30",
                                  ""}));
}

TEST(BroadcastCsvFile, TheProposedNameIsAValidFileName)
{
    struct Row {
        const char* name;
        QString caption;
        QString file;
    };
    // A slash turns into an underscore, so the classes of a group stay apart. Blanks, the leading
    // dots, the backslash, the colon and the angle brackets are dropped, which leaves xyz of the
    // third caption.
    const Row rows[] = {
        {"a course group", "M21A/W21A - 成績", "M21A_W21A-成績.csv"},
        {"full-width blanks go too", "M21A　W21A - 成績", "M21AW21A-成績.csv"},
        {"no way out of the chosen folder", "..\\x:y<z> - 成績", "xyz-成績.csv"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = BroadcastText::CsvFileName(row.caption);
        EXPECT_FALSE(name.contains('/') || name.contains('\\') || name.contains(':'));
        EXPECT_EQ(name, row.file);
    }
}

TEST(BroadcastCsvFile, WritingReplacesWholeOrReportsTheFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("M21A-成績.csv");
    {
        // The inner block closes the old file, and so flushes it, before WriteFile replaces it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older and much longer file that must not leave a tail");
    }
    EXPECT_TRUE(BroadcastText::WriteFile(path, "a,b\r\n"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Comparing the whole content shows that nothing of the longer old file remains behind the new
    // text.
    EXPECT_EQ(written.readAll(), "a,b\r\n");

    // The folder does not exist, and WriteFile must not create it: the failure comes back as a
    // Status with a message for the user.
    const Status failed = BroadcastText::WriteFile(dir.filePath("gone/x.csv"), "a\r\n");
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().contains("ファイルに書き込めませんでした")) << failed.error().toStdString();
    EXPECT_FALSE(QDir(dir.filePath("gone")).exists());
}

} // namespace

} // namespace BroadcastResultRowsTests
