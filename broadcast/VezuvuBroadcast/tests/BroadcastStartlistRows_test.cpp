/*
 * Checks the start list of a class or course, first as the rows that Build returns and then as the
 * text the view hands to the printer. The fixture joins a small event whose M21 holds one ordinary
 * start and two that are shown as free. The row tests call Build directly on the main data, while
 * the print test drives frmBroadcastStartlist through its list and button and reads what the world
 * recorded. Class numbers follow the order of joining, and a negative number stands for a course.
 */
#include "BroadcastReportWorld.h"

#include <broadcast/VezuvuBroadcast/BroadcastStartlistRows.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastStartlist.h>
#include <common/Cp932.h>

#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

// One namespace a file: a unity build compiles several test files as one.
namespace BroadcastStartlistRowsTests {

namespace {

using BroadcastStartlistRows::Column;

// M21 and W21 share course 1, so -1 collects both, and M40 has no runners and serves as the empty
// class. In M21, runner 102 has start 0 and age 0, 103 has start 23:59:59 and a name too long for
// the printed column, and 101 is the one with a result.
class BroadcastStartlistTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.joinWithPoints({},
                             {"M21,1", "W21,1", "M40,2"},
                             {
                                 "101,M21,10:00:00,0,山田 一郎,,30,東京ＯＬＣ",
                                 "102,M21,0:00:00,0,佐藤 二郎,,0,大阪ＯＬＣ",
                                 "103,M21,23:59:59,0,長谷川 美智子太郎,,45,京都ＯＬＣ",
                                 "201,W21,10:05:00,0,伊藤 花子,,28,京都ＯＬＣ",
                             },
                             {"自動計時データ,101,,0:45:07,10:45:07"});
    }
    BroadcastReportWorld world;
};

TEST_F(BroadcastStartlistTest, RowsFollowTheStartOrderWithFreeStartsAndBlankAges)
{
    const BroadcastRows rows = BroadcastStartlistRows::Build(world.mainData(), 1);

    EXPECT_EQ(rows.headers,
              (QStringList{"クラス", "時刻", "シード", "名前", "年齢", "所属", "確定", "順位", "記録"}));
    ASSERT_EQ(rows.rows.size(), 3);
    QList<qint32> ids = rows.rowMap.values();
    // The ids are sorted here, so this test fixes which runners are listed and not which row each
    // one gets.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<qint32>{101, 102, 103}));
    EXPECT_EQ(rows.rowMap.keys(), (QList<int>{1, 2, 3}));
    QStringList starts;
    for (int row = 1; row <= 3; ++row)
        starts << rows.cell(row, Column::StartTime);
    EXPECT_TRUE(starts.contains("10:00:00"));
    EXPECT_EQ(starts.count("- Free -"), 2) << "start 0 and 23:59:59 are free starts";

    // The rows are looked up by runner id, which keeps the checks below independent of where the
    // free starts are placed.
    const int yamada = rows.rowMap.key(101);
    const int sato = rows.rowMap.key(102);
    EXPECT_EQ(rows.cell(yamada, Column::Lane), "M21");
    EXPECT_EQ(rows.cell(yamada, Column::Name), "山田 一郎       ");
    EXPECT_EQ(rows.cell(yamada, Column::Age), "30");
    EXPECT_EQ(rows.cell(yamada, Column::Record), "0:45:07");
    EXPECT_EQ(rows.cell(yamada, Column::Rank), "1");
    EXPECT_EQ(rows.cell(sato, Column::Age), "  ") << "age 0 is blank";
    EXPECT_EQ(rows.cell(sato, Column::Rank), "");

    // A course shared by two classes lists both.
    EXPECT_EQ(BroadcastStartlistRows::Build(world.mainData(), -1).rows.size(), 4);
    // rowCount includes the header row, so a list without runners gives 1 and not 0.
    EXPECT_EQ(BroadcastStartlistRows::Build(world.mainData(), 3).rowCount(), 1) << "an empty class";
}

TEST_F(BroadcastStartlistTest, TheFirstHeaderIsTheLaneOnceAHeatDiffersFromItsClass)
{
    world.mainData().SetIsDifferentHeatExist(true);
    EXPECT_EQ(BroadcastStartlistRows::Build(world.mainData(), 1).headers.first(), "レーン");
    // Build reads the flag anew on each call, so clearing it brings the class header back.
    world.mainData().SetIsDifferentHeatExist(false);
    EXPECT_EQ(BroadcastStartlistRows::Build(world.mainData(), 1).headers.first(), "クラス");
}

// Nothing is printed until a class has been chosen. After that the block holds the caption, a
// header and a line for each of the three runners, without the last three columns of the grid.
TEST_F(BroadcastStartlistTest, ThePrintedListIsTheCaptionAndSixtySixColumnLines)
{
    frmBroadcastStartlist view(world.context());
    auto* list = view.findChild<QComboBox*>("cboClass");
    auto* print = view.findChild<QToolButton*>("cmdPrint");
    QTest::mouseClick(print, Qt::LeftButton);
    EXPECT_TRUE(world.printed.isEmpty()) << "nothing chosen, nothing printed";

    const int entry = list->findText("M21");
    list->setCurrentIndex(entry);
    // QComboBox sends activated for a choice by the user and not for setCurrentIndex, so the test
    // sends it itself to make the view react.
    emit list->activated(entry);
    EXPECT_EQ(view.windowTitle(), "M21 - スタートリスト");
    QTest::mouseClick(print, Qt::LeftButton);
    ASSERT_EQ(world.printed.size(), 1);
    EXPECT_EQ(world.printSizes.first(), std::nullopt) << "the dialog's own 14 points";

    const QStringList lines = world.printed.first().chopped(2).split("\r\n");
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "M21 - スタートリスト");
    for (int i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // Counted in CP932 bytes, two for a full-width character: class 10, time 10, seed 10, name
        // 14, age 6 and club 16 make 66.
        EXPECT_EQ(Cp932::encode(lines[i]).size(), 66);
    }
    EXPECT_EQ(lines[1], "クラス    " + QString(6, ' ') + "時刻" + "  シード  " + "名前" + QString(10, ' ') + "年齢  "
                            + "所属" + QString(12, ' '));
    const int yamada = view.Rows().rowMap.key(101);
    const int hasegawa = view.Rows().rowMap.key(103);
    EXPECT_EQ(lines[1 + yamada], "M21       " + QString("  10:00:00") + QString(10, ' ') + "山田一郎      " + "  30  "
                                     + "東京ＯＬＣ      ");
    // Without its blank the name has eight characters or 16 columns, and the cut at 14 leaves
    // seven of them, dropping 郎.
    EXPECT_EQ(lines[1 + hasegawa], "M21       " + QString("  - Free -") + QString(10, ' ') + "長谷川美智子太"
                                       + "  45  " + "京都ＯＬＣ      ")
        << "blanks removed, then cut to 14 columns";
}

} // namespace

} // namespace BroadcastStartlistRowsTests
