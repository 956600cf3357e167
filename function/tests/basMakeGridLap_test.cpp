/*
 * Fills the lap analysis grid from a prepared event and compares its texts, colours and size with
 * values worked out by hand. Each test goes through fill(), which lays the sheet out before
 * filling it; dump() then turns the whole sheet into one text for the snapshot. With n legs the
 * sheet has 4 * n + 15 rows: four blocks with a row for each leg, and 15 rows of headings,
 * captions and summaries. The row numbers in the tests are written in terms of n for that reason.
 */
#include "LapWorld.h"

#include <common/ui/GridSheet.h>
#include <function/grids/basMakeGrid.h>

#include <gtest/gtest.h>

namespace {

// Red sits in the lowest byte of a colour, so this is red at 0xC0 without green or blue.
constexpr qint32 DarkRed = 0x0000C0;

class basMakeGridLapSheet : public ::testing::Test {
protected:
    // The lap grid is filled from the main data alone; the other sources stay at their defaults.
    // The pointer leads into world, so the result must not outlive the fixture.
    GridSources sources()
    {
        GridSources made;
        made.mainData = &world.mainData();
        return made;
    }
    std::optional<QStringList> fill(const QString& option)
    {
        // The layout has to come first, as it sets up the caption column that the fill does not
        // size.
        basMakeGrid::SetGridLayout(sheet, VEZUVU_GRID_LAP);
        return basMakeGrid::FillDataGrid(sheet, VEZUVU_GRID_LAP, option, sources());
    }
    QString dump() const
    {
        // The fixed rows and the caption column are included, so one comparison covers the order
        // of rows and columns too.
        QString text;
        for (int r = 0; r < sheet.Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < sheet.Cols(); ++c)
                cells << sheet.TextMatrix(r, c);
            text += cells.join(u'|') + u'\n';
        }
        return text;
    }

    LapWorld world;
    GridSheet sheet;
};

} // namespace

// The course shared by M21 and W21, worked out by hand: the runners in
// result order, the club cells with their class, a three-way tie for the
// first leg, the skipped leg of 104 and its covering lap without a rank or
// any rate or miss time (his pace, 158, from his legs 1 and 4 alone: 10:00
// against 5:00 and 1:20), the
// 0.625 rate of 201's last leg going to 62, 101's cruising rate of 0.952 and
// 203's miss rate of 0.0458, and 202 without any usable lap.
TEST_F(basMakeGridLapSheet, TheSharedCourseSnapshot)
{
    // The option joins two classes of one course, which is why the club cells start with the
    // class, and why ranks in the 順位 row are counted by class while the columns follow the time.
    const std::optional<QStringList> keys = fill(QStringLiteral("M21/W21"));
    ASSERT_TRUE(keys.has_value());
    EXPECT_TRUE(keys->isEmpty()) << "the lap grid has no row keys";
    // A leg is measured against the mean of its three fastest laps: for 3→◎ that is (50 + 70 +
    // 120) / 3 = 80 seconds. Halves round to the even number, so 150 / 80 = 187.5% shows as 188
    // and 62.5% as 62. Miss time is the lap less cruising rate times that mean: 101 has 120 -
    // 0.952 * 80 = 44 seconds on this leg.
    const QString expected = QString::fromUtf8(
        "名前|山田一郎|佐藤二郎|伊藤花子|鈴木三郎|高橋四郎|中村葵|渡辺桜\n"
        "所属|M21)東京ＯＬＣ|M21)大阪ＯＬＣ|W21)大阪ＯＬＣ|M21)京都ＯＬＣ|M21)東京ＯＬＣ|W21)東京ＯＬＣ|W21)京都ＯＬＣ\n"
        "記録|   17'00\"|   18'00\"|   19'40\"|   20'00\"|   22'00\"|   22'30\"|   DNF   \n"
        "順位|   1 ◆|   2 ◆|   1 ◆|   3 ◆|   4 ◆|   2 ◆|     ◆\n"
        "ラップタイム|||||||\n"
        "△→１|  1)   5'00\"|  1)   5'00\"|  1)   5'00\"|  4)   6'00\"|  5)   7'00\"|  5)   7'00\"|        n/a \n"
        "１→２|  1)   4'00\"|  3)   5'00\"|  4)   5'30\"|  2)   4'30\"|         ↓ |  5)   6'00\"|        n/a \n"
        "２→３|  2)   6'00\"|  1)   5'00\"|  4)   8'20\"|  3)   7'00\"|      12'00\"|  4)   8'20\"|        n/a \n"
        "３→◎|  3)   2'00\"|  5)   3'00\"|  1)   0'50\"|  4)   2'30\"|  5)   3'00\"|  2)   1'10\"|        n/a \n"
        "累積タイム|||||||\n"
        "  →１|  1)   5'00\"|  1)   5'00\"|  1)   5'00\"|  4)   6'00\"|  5)   7'00\"|  5)   7'00\"|        n/a \n"
        "  →２|  1)   9'00\"|  2)  10'00\"|  3)  10'30\"|  3)  10'30\"|        n/a |  5)  13'00\"|        n/a \n"
        "  →３|  1)  15'00\"|  1)  15'00\"|  4)  18'50\"|  3)  17'30\"|  5)  19'00\"|  6)  21'20\"|        n/a \n"
        "  →◎|  1)  17'00\"|  2)  18'00\"|  3)  19'40\"|  4)  20'00\"|  5)  22'00\"|  6)  22'30\"|        n/a \n"
        "解析結果(%)|||||||\n"
        "巡航速度| 95| 91| 105| 110| 158| 131|n/a \n"
        "ミス率| 7.4| 17.5| 14.5| 10.0| 8.9| 4.6|n/a \n"
        "相対時間(%)|||||||\n"
        "△→１| 100| 100| 100| 120| 140| 140|n/a \n"
        "１→２| 89| 111| 122| 100| ↓ | 133|n/a \n"
        "２→３| 100| 83| 139| 117|n/a | 139|n/a \n"
        "３→◎| 150| 225| 62| 188| 225| 88|n/a \n"
        "平均| 101| 107| 117| 119| 158| 134|n/a \n"
        "ミスタイム|||||||\n"
        "△→１|   0'14\"|   0'27\"|  -0'14\"|   0'31\"|  -0'54\"|   0'27\"|n/a \n"
        "１→２|  -0'17\"|   0'55\"|   0'48\"|  -0'26\"| ↓ |   0'06\"|n/a \n"
        "２→３|   0'17\"|  -0'27\"|   2'03\"|   0'26\"|n/a |   0'28\"|n/a \n"
        "３→◎|   0'44\"|   1'47\"|  -0'34\"|   1'02\"|   0'54\"|  -0'35\"|n/a \n"
        "合計|   1'15\"|   3'09\"|   2'51\"|   2'00\"|   0'54\"|   1'02\"|n/a \n"
        "ミスなし|||||||\n"
        "タイム|  15'45\"|  14'51\"|  16'49\"|  18'00\"|  21'06\"|  21'28\"|-:--'--\"\n");
    // The miss total adds up only the losses: for 101, 14 + 17 + 44 = 75 seconds, without the -17
    // of the second leg. It gives the miss rate, 75 / 1020 = 7.4%, and the time without misses,
    // 17'00" - 1'15" = 15'45".
    EXPECT_EQ(dump(), expected);
    EXPECT_EQ(sheet.Rows(), 4 * 4 + 15);
    EXPECT_EQ(sheet.FixedRows(), 2);
    EXPECT_EQ(sheet.FixedCols(), 1);
    EXPECT_EQ(sheet.ColWidth(0), 1350);
    EXPECT_EQ(sheet.ColWidth(7), 1200);
    // The current cell is the first one past the two fixed rows and the fixed column.
    EXPECT_EQ(sheet.Row(), 2);
    EXPECT_EQ(sheet.Col(), 1);
}

TEST_F(basMakeGridLapSheet, TopThreeInDarkRedAndTheBlocks)
{
    ASSERT_TRUE(fill(QStringLiteral("M21/W21")).has_value());
    // The legs of the course, one more than its controls. Laps start at row 5, running totals at n
    // + 6, relative times at 2 * n + 10.
    const int n = 4;
    // The running totals at control 2 tie for third (10:30, columns 3 and
    // 4); rank 5 stays plain.
    const int totalRow = n + 5 + 2;
    // The ranks in this row are 1, 2, 3, 3, none and 5, so the tie colours two cells for third
    // place and leaves no fourth.
    EXPECT_EQ(sheet.Format(totalRow, 1).foreColor, DarkRed);
    EXPECT_EQ(sheet.Format(totalRow, 3).foreColor, DarkRed);
    EXPECT_EQ(sheet.Format(totalRow, 4).foreColor, DarkRed);
    EXPECT_EQ(sheet.Format(totalRow, 6).foreColor, GridSheet::NoColor);
    // The first leg's three-way tie for first, and 103's fourth place.
    for (int c : {1, 2, 3})
        EXPECT_EQ(sheet.Format(5, c).foreColor, DarkRed);
    EXPECT_EQ(sheet.Format(5, 4).foreColor, GridSheet::NoColor);
    // Rates are never coloured.
    EXPECT_EQ(sheet.Format(2 * n + 10, 1).foreColor, GridSheet::NoColor);

    // Column 7 is the runner whose cells read n/a; they get the same colours and alignment as
    // cells with a value. The captions and the name expect -1, while the centring of column 0 is a
    // property of the column, checked after the loop.
    const struct {
        const char* name;
        int row;
        int col;
        bool bold;
        qint32 back;
        int alignment;
    } cells[] = {
        {"name caption", 0, 0, true, 0xFFC0FF, -1},
        {"club caption", 1, 0, false, 0xFFC0FF, -1},
        {"result caption", 2, 0, false, 0xFFC0C0, -1},
        {"lap caption", 4, 0, true, 0xD0FFFF, -1},
        {"total caption", n + 5, 0, true, 0xE0FFF0, -1},
        {"no-miss caption", 4 * n + 13, 0, false, 0xFFC0C0, -1},
        {"runner name", 0, 1, false, 0xFFD0FF, -1},
        {"runner result", 2, 1, false, 0xFFEFE0, GridSheet::AlignRightCenter},
        {"runner lap", 5, 1, false, 0xFFFFFF, GridSheet::AlignRightCenter},
        {"runner cruising rate", 2 * n + 7, 7, false, 0xFFEFE0, GridSheet::AlignRightCenter},
        {"runner no-miss time", 4 * n + 14, 7, false, 0xFFEFE0, GridSheet::AlignRightCenter},
    };
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.name);
        const GridSheet::CellFormat format = sheet.Format(cell.row, cell.col);
        EXPECT_EQ(format.bold, cell.bold);
        EXPECT_EQ(format.backColor, cell.back);
        EXPECT_EQ(format.alignment, cell.alignment);
    }
    EXPECT_EQ(sheet.ColAlignment(0), GridSheet::AlignCenterCenter);
}

TEST_F(basMakeGridLapSheet, OptionsThatNameNothingLeaveNoRows)
{
    // A class without controls still has the one leg from start to goal, hence 4 * 1 + 15 rows. X
    // has 61 legs: its rows are laid out in full, but no runner column follows the captions. A
    // cols of -1 means the count is not checked.
    const struct {
        const char* name;
        const char* option;
        int rows;
        int cols;
    } rows[] = {
        {"a text not in the list", "M99", 0, -1},
        {"no option", "", 0, -1},
        {"a class without controls", "M35", 4 * 1 + 15, 1},
        {"more controls than the analysis holds", "X", 4 * 61 + 15, 1},
        {"one class", "M21", 4 * 4 + 15, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The lap layout keeps the column count it finds, so each row needs a new sheet to be
        // independent of the one before.
        sheet = GridSheet();
        const std::optional<QStringList> keys = fill(QString::fromUtf8(row.option));
        ASSERT_TRUE(keys.has_value());
        EXPECT_TRUE(keys->isEmpty());
        EXPECT_EQ(sheet.Rows(), row.rows);
        if (row.cols >= 0) {
            EXPECT_EQ(sheet.Cols(), row.cols);
        }
        if (row.rows == 0) {
            // Without rows there can be no fixed ones either; the fixed column goes with them.
            EXPECT_EQ(sheet.FixedRows(), 0);
            EXPECT_EQ(sheet.FixedCols(), 0);
        }
    }
    // A class's club cell has no class in it.
    ASSERT_TRUE(fill(QStringLiteral("M21")).has_value());
    // The prefix is needed only where classes are mixed, as in the M21/W21 snapshot.
    EXPECT_EQ(sheet.TextMatrix(1, 1), QStringLiteral("東京ＯＬＣ"));
}
