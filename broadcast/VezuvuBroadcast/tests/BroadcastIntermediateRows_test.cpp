/*
 * Checks the list of times at an intermediate point, first as plain rows, then in its window, then
 * as printed text. The tests share one small event whose passing times contain a tie, a gap of
 * more than an hour and a runner without a passing. Records sent later through the world's live
 * call must reach an open view without any action by the user.
 */
#include "BroadcastReportWorld.h"

#include <broadcast/VezuvuBroadcast/BroadcastIntermediateRows.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastIntermediate.h>
#include <common/Cp932.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace BroadcastIntermediateRowsTests {

namespace {

using BroadcastIntermediateRows::Column;

// Picks an entry as a user would: setCurrentIndex alone does not emit activated, so the signal
// follows by hand. A missing text fails the test, but the assertion leaves only this function.
void choose(QComboBox* list, const QString& text)
{
    const int entry = list->findText(text);
    ASSERT_GE(entry, 0) << text.toStdString();
    list->setCurrentIndex(entry);
    emit list->activated(entry);
}

class BroadcastIntermediateTest : public ::testing::Test {
protected:
    // Times at A1 are passing minus start: 0:20:00 for 11, 0:21:05 for 12, the same for 13, who
    // started a minute later, and 1:21:05 for 14. Runner 15 has no passing, and 21 is alone in the
    // other class.
    void SetUp() override
    {
        world.joinWithPoints({"A1", "B2"}, {"M21,1", "W21,2"},
                             {
                                 "11,M21,10:00:00,0,山田 一郎,,34,東京ＯＬＣ",
                                 "12,M21,10:00:00,0,佐藤 二郎,,30,大阪ＯＬＣ",
                                 "13,M21,10:01:00,0,鈴木 三郎,,40,京都ＯＬＣ",
                                 "14,M21,10:00:00,0,高橋 四郎,,40,京都ＯＬＣ",
                                 "15,M21,10:00:00,0,田中 五郎,,40,京都ＯＬＣ",
                                 "21,W21,10:00:00,0,伊藤 花子,,28,大阪ＯＬＣ",
                             },
                             {
                                 "中間情報,11,A1,10:20:00",
                                 "中間情報,12,A1,10:21:05",
                                 "中間情報,13,A1,10:22:05",
                                 "中間情報,14,A1,11:21:05",
                             });
    }
    // Built anew for each test. Views get raw pointers into it, so a view must end first, as the
    // locals in the tests do.
    BroadcastReportWorld world;
};

TEST_F(BroadcastIntermediateTest, TiesShareARankAndGapsCountInMinutes)
{
    const BroadcastRows rows = BroadcastIntermediateRows::Build(world.mainData(), *world.intermediate, "M21", "A1");

    EXPECT_EQ(rows.headers, (QStringList{"順位", "ＩＤ", "記録", "名前", "所属", "差"}));
    ASSERT_EQ(rows.rows.size(), 4) << "runner 15 has not passed";
    QStringList ranks;
    for (const auto& row : rows.rows)
        ranks << row.cells[Column::Rank];
    // The tie takes ranks 2 and 2, and the next runner gets 4, not 3.
    EXPECT_EQ(ranks, (QStringList{"1", "2", "2", "4"}));
    EXPECT_EQ(rows.rowMap.value(1), 11);
    EXPECT_EQ(rows.rowMap.value(4), 14);
    EXPECT_EQ(rows.cell(1, Column::ID), "(011)");
    EXPECT_EQ(rows.cell(1, Column::Record), "0:20:00");
    EXPECT_EQ(rows.cell(1, Column::Name), "山田 一郎       ");
    EXPECT_EQ(rows.cell(1, Column::Gap), "") << "no gap for the leader";
    EXPECT_EQ(rows.cell(2, Column::Record), "0:21:05");
    // The first figure is the gap to the leader, the one in brackets the gap to the row above. Row
    // 4 shows both: 1:21:05 less 0:20:00 is 61:05, and less 0:21:05 is 60:00, with no change to
    // hours.
    EXPECT_EQ(rows.cell(2, Column::Gap), " +1:05  [1:05]");
    EXPECT_EQ(rows.cell(3, Column::Gap), " +1:05  [0:00]") << "the second of a tie";
    EXPECT_EQ(rows.cell(4, Column::Record), "1:21:05");
    EXPECT_EQ(rows.cell(4, Column::Gap), "+61:05 [60:00]");

    // A point nobody has passed and an unknown class both give the header alone, which rowCount
    // includes.
    EXPECT_EQ(BroadcastIntermediateRows::Build(world.mainData(), *world.intermediate, "M21", "B2").rowCount(), 1);
    EXPECT_EQ(BroadcastIntermediateRows::Build(world.mainData(), *world.intermediate, "M99", "A1").rowCount(), 1);
}

TEST_F(BroadcastIntermediateTest, TheCaptionFollowsClassAndPointAndAnyRecordRefreshes)
{
    frmBroadcastIntermediate view(world.context());
    auto* classes = view.findChild<QComboBox*>("cboClass");
    auto* points = view.findChild<QComboBox*>("cboPoint");
    EXPECT_EQ(classes->count(), 2);
    EXPECT_EQ(classes->currentIndex(), -1);
    EXPECT_EQ(points->currentText(), "A1") << "the first point is chosen";
    EXPECT_EQ(view.windowTitle(), " - A1 - 中間情報");
    EXPECT_FALSE(view.GridShown());

    choose(classes, "M21");
    EXPECT_EQ(view.windowTitle(), "M21 - A1 - 中間情報");
    EXPECT_TRUE(view.GridShown());
    EXPECT_EQ(view.Rows().rows.size(), 4);

    choose(points, "B2");
    EXPECT_EQ(view.windowTitle(), "M21 - B2 - 中間情報");
    EXPECT_EQ(view.Rows().rowCount(), 1);
    choose(points, "A1");

    int rebuilt = 0;
    // Counts the resets of the grid's model, which shows a rebuild even when the visible rows stay
    // the same.
    QObject::connect(view.findChild<QTableView*>("grdBroadcast")->model(), &QAbstractItemModel::modelReset,
                     [&rebuilt] { ++rebuilt; });
    world.live("中間情報,21,A1,10:30:00");
    EXPECT_GE(rebuilt, 1) << "a record of another class refreshes the list too";
    // Drops the events of the record before, so that the comparison below sees only those of
    // runner 15.
    world.raised.clear();
    world.live("中間情報,15,A1,10:20:00");
    EXPECT_EQ(world.raised, QStringList{"INTERMEDIATE=15,A1,10:20:00"});
    // Runner 15 also needs 0:20:00, so the list grows to five rows and the lead is shared.
    ASSERT_EQ(view.Rows().rows.size(), 5);
    EXPECT_EQ(view.Rows().cell(1, Column::Rank), "1");
    EXPECT_EQ(view.Rows().cell(2, Column::Rank), "1");
}

TEST_F(BroadcastIntermediateTest, ThePrintedListIsSixtyTwoColumnsWithoutGaps)
{
    frmBroadcastIntermediate view(world.context());
    choose(view.findChild<QComboBox*>("cboClass"), "M21");
    QTest::mouseClick(view.findChild<QToolButton*>("cmdPrint"), Qt::LeftButton);
    ASSERT_EQ(world.printed.size(), 1);
    // The closing line break is cut off first, or the split would give an empty seventh line after
    // the caption, the header and four runners.
    const QStringList lines = world.printed.first().chopped(2).split("\r\n");
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "M21 - A1 - 中間情報");
    for (int i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        // The width is counted in Cp932 bytes, where a full-width character takes two:
        // 6+2+8+2+10+2+14+2+16 makes 62.
        EXPECT_EQ(Cp932::encode(lines[i]).size(), 62);
    }
    EXPECT_EQ(lines[1], "  順位" + QString("  ") + "    ＩＤ" + "  " + "      記録" + "  " + "名前" + QString(10, ' ')
                            + "  " + "所属" + QString(12, ' '));
    EXPECT_EQ(lines[2], "     1" + QString("  ") + "   (011)" + "  " + "   0:20:00" + "  " + "山田一郎      " + "  "
                            + "東京ＯＬＣ      ");
}

} // namespace

} // namespace BroadcastIntermediateRowsTests
