/*
 * Pins down the layout functions of the commentary windows with plain values, without opening a
 * window. One part covers the text that stores window places and how it is read back; the other
 * covers tiling, where activation stamps give the order of the windows and a calculation gives
 * their cells. Most cases stand in tables, and a trace with the row's name tells which one failed.
 */
#include <broadcast/VezuvuBroadcast/BroadcastLayout.h>

#include <gtest/gtest.h>

#include <ostream>

namespace BroadcastLayout {
// Stands in the namespace of its type because GoogleTest finds PrintTo by argument-dependent
// lookup; a failed comparison then shows the fields instead of raw bytes.
inline void PrintTo(const WindowPlace& place, std::ostream* os)
{
    *os << place.kind.toStdString() << "@" << place.left << "," << place.top << "," << place.width << "x"
        << place.height;
}
inline void PrintTo(const Cell& cell, std::ostream* os)
{
    *os << cell.left << "," << cell.top << " " << cell.width << "x" << cell.height;
}
} // namespace BroadcastLayout

namespace {

using BroadcastLayout::Cell;
using BroadcastLayout::WindowPlace;

TEST(BroadcastLayoutText, SavedWindowsAreFiveFieldsEach)
{
    EXPECT_EQ(BroadcastLayout::SaveText({}), "");
    EXPECT_EQ(BroadcastLayout::SaveText({{"frmBroadcastResult", 0, 0, 4200, 3000},
                                         {"frmBroadcastClock", 4200, 0, 9000, 3000}}),
              "frmBroadcastResult,0,0,4200,3000,frmBroadcastClock,4200,0,9000,3000");
    // Fractions and negative places are written as they are, without rounding or clamping.
    EXPECT_EQ(BroadcastLayout::SaveText({{"frmBroadcastSeed", 1234.5, -15, 0, 1}}), "frmBroadcastSeed,1234.5,-15,0,1");
}

TEST(BroadcastLayoutText, RestoreTakesTheRestorableGroups)
{
    // Forty groups of more than 30 characters each, enough to pass 1024 bytes; the last one has
    // its left edge at 39 * 100 = 3900.
    const QString overLimit = [] {
        QStringList groups;
        for (int i = 0; i < 40; ++i)
            groups << QStringLiteral("frmBroadcastResult,%1,0,4200,3000").arg(i * 100);
        return groups.join(u',');
    }();
    ASSERT_GT(overLimit.toUtf8().size(), 1024);
    struct Row {
        const char* name;
        QString text;
        QList<WindowPlace> restored;
    };
    // The text is read five fields at a time. A kind that is not restorable drops its whole group
    // and reading goes on with the next, while an empty kind stops it, so the frmBroadcastSeed
    // behind one is lost.
    const Row rows[] = {
        {"the two-group example",
         "frmBroadcastResult,0,0,4200,3000,frmBroadcastSeed,4200,0,9000,3000",
         {{"frmBroadcastResult", 0, 0, 4200, 3000}, {"frmBroadcastSeed", 4200, 0, 9000, 3000}}},
        {"fork relay and clock are written but not restored",
         "frmBroadcastForkRelay,0,0,100,100,frmBroadcastClock,1,1,2,2,frmBroadcastStartlist,5,6,7,8",
         {{"frmBroadcastStartlist", 5, 6, 7, 8}}},
        {"an empty kind ends the list",
         "frmBroadcastResult,0,0,1,1,,0,0,0,0,frmBroadcastSeed,0,0,1,1",
         {{"frmBroadcastResult", 0, 0, 1, 1}}},
        {"blanks around the fields are trimmed", " frmBroadcastTeam , 10 , 20 , 30 , 40 ",
         {{"frmBroadcastTeam", 10, 20, 30, 40}}},
        {"fields that are not numbers count as 0", "frmBroadcastResult,abc,,1.5,x9",
         {{"frmBroadcastResult", 0, 0, 1.5, 0}}},
        {"a short last group takes 0 for what is missing", "frmBroadcastResult,10,20",
         {{"frmBroadcastResult", 10, 20, 0, 0}}},
        {"kinds compare exactly", "frmbroadcastresult,0,0,1,1,frmBroadcastResult2,0,0,1,1", {}},
        {"empty", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BroadcastLayout::RestoreList(row.text), row.restored);
    }
    EXPECT_EQ(BroadcastLayout::RestoreList(overLimit).size(), 40) << "no 1024-byte limit";
    EXPECT_EQ(BroadcastLayout::RestoreList(overLimit).last().left, 3900);
}

TEST(BroadcastLayoutTiling, CellsByRows)
{
    struct Row {
        const char* name;
        int n;
        int rows;
        double width;
        double height;
        QList<Cell> cells;
    };
    // The columns are the windows divided by the rows, rounded up, and a cell is its share of the
    // area less 15. Five windows in three rows of 9000 x 6000 give 2 columns, 9000 / 2 - 15 = 4485
    // wide and 6000 / 3 - 15 = 1985 high. The next cell starts where the last one ends, at 4485
    // and not at 4500. For the rounding, 9031 / 2 - 15 = 4500.5 becomes 4500, and 9033 gives
    // 4501.5, which becomes 4502.
    const Row rows[] = {
        {"one window, one row", 1, 1, 9000, 6000, {{0, 0, 8985, 5985}}},
        {"three windows in one row", 3, 1, 9000, 6000, {{0, 0, 2985, 5985}, {2985, 0, 2985, 5985}, {5970, 0, 2985, 5985}}},
        {"three in two rows: two on top, one below",
         3, 2, 9000, 6000,
         {{0, 0, 4485, 2985}, {4485, 0, 4485, 2985}, {0, 2985, 4485, 2985}}},
        {"five in three rows: 2, 2 and 1",
         5, 3, 9000, 6000,
         {{0, 0, 4485, 1985}, {4485, 0, 4485, 1985}, {0, 1985, 4485, 1985}, {4485, 1985, 4485, 1985},
          {0, 3970, 4485, 1985}}},
        {"halves go to the even twip", 2, 1, 9031, 6031, {{0, 0, 4500, 6016}, {4500, 0, 4500, 6016}}},
        {"halves go to the even twip upwards", 2, 1, 9033, 6000, {{0, 0, 4502, 5985}, {4502, 0, 4502, 5985}}},
        {"one window in three rows", 1, 3, 9000, 6000, {{0, 0, 8985, 1985}}},
        {"no windows", 0, 2, 9000, 6000, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BroadcastLayout::TileCells(row.n, row.rows, row.width, row.height), row.cells);
    }
}

TEST(BroadcastLayoutTiling, OrderByStamp)
{
    struct Row {
        const char* name;
        QStringList stamps;
        QList<int> order;
    };
    // The result lists positions in the stamps, not the stamps themselves: for 7, 3, 5 the lowest
    // is at position 1, then 2, then 0. Among equal stamps the later position comes first.
    const Row rows[] = {
        {"lowest stamp first", {"7", "3", "5"}, {1, 2, 0}},
        {"equal stamps latest found first", {"4", "4", "4"}, {2, 1, 0}},
        {"an empty stamp counts as 0", {"2", "", "1"}, {1, 2, 0}},
        {"after the wrap, 1 sorts before the stamps taken before it", {"99999", "100000", "1"}, {2, 0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BroadcastLayout::TileOrder(row.stamps), row.order);
    }
}

TEST(BroadcastLayoutTiling, TheStampWrapsAfter100000)
{
    // Next returns the present value and then advances, so setValue fixes what the following call
    // returns. The wrap goes to 1, so 0 comes only at the start.
    BroadcastLayout::ActivationCounter counter;
    EXPECT_EQ(counter.Next(), "0");
    EXPECT_EQ(counter.Next(), "1");
    counter.setValue(99999);
    EXPECT_EQ(counter.Next(), "99999");
    EXPECT_EQ(counter.Next(), "100000");
    EXPECT_EQ(counter.Next(), "1");
    EXPECT_EQ(counter.Next(), "2");
}

} // namespace
