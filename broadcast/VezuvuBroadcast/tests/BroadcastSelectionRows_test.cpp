/*
 * Checks how the runners of one club are picked out of a class or a course, ranked, coloured and
 * printed. The fixture joins a small event into a BroadcastWorld, and each test then calls
 * ClubList or Build on its main data and compares the cells by column. A positive pattern number
 * names a class by its place in the joined list, so 1 is M21A, and a negative one names a course,
 * so -3 is everyone on course 3. Build also takes the time of day, which decides the highlighting
 * of rows.
 */
#include "BroadcastWorld.h"

#include <broadcast/VezuvuBroadcast/BroadcastSelectionRows.h>
#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <data/main/clsClassData.h>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace BroadcastSelectionRowsTests {

namespace {

using namespace BroadcastSelectionRows;

// One club, 東京ＯＬＣ, over three classes of course 3, with a tie, a
// disqualified and a runner still out; the same club spelt in small letters
// in W21A.
class BroadcastSelectionRowsTest : public ::testing::Test {
protected:
    // Each finish is the start plus the running time, so 104 starts at 10:03, runs 0:44:00 and is
    // in at 10:47. Runners 102 and 104 share 0:44:00, 103 is the disqualified one, and 106 has no
    // record line and so is still out. Runner 105 of the other club is the fastest of M21A, which
    // makes the rank inside the club differ from the rank in the class.
    void SetUp() override
    {
        // The order of the classes matters: the tests address M21A as 1 and W21A as 2.
        world.join({"M21A,3", "W21A,3", "M21Elite,3"},
                   {
                       "101,M21A,10:00:00,0,山田 一郎,,30,東京ＯＬＣ",
                       "102,M21A,10:01:00,0,佐藤 二郎,,31,東京ＯＬＣ",
                       "103,M21A,10:02:00,0,鈴木 三郎,,0,東京ＯＬＣ",
                       "104,M21A,10:03:00,0,高橋 四郎,,33,東京ＯＬＣ",
                       "105,M21A,10:04:00,0,伊藤 五郎,,34,大阪ＯＬＣ",
                       "106,M21A,10:05:00,0,渡辺 六郎,,35,東京ＯＬＣ",
                       "201,W21A,10:06:00,0,中村 花子,,28,東京ｏｌｃ",
                       "301,M21Elite,10:07:00,0,小林 七郎,,25,東京ＯＬＣ",
                       "401,W21A,10:08:00,0,加藤 八子,,30,大阪ＯＬＣ2",
                   },
                   {
                       "自動計時データ,101,,0:45:00,10:45:00",
                       "自動計時データ,102,,0:44:00,10:45:00",
                       "計セン記録変更,103,DNF,*",
                       "自動計時データ,104,,0:44:00,10:47:00",
                       "自動計時データ,105,,0:40:00,10:44:00",
                       "自動計時データ,201,,0:42:00,10:48:00",
                       "自動計時データ,301,,0:43:00,10:50:00",
                       "自動計時データ,401,,0:59:00,11:07:00",
                   });
    }
    // The row map is keyed by row number from 1, so its values come out in the order of the rows.
    QList<qint32> ids(const BroadcastRows& rows) const { return rows.rowMap.values(); }
    QStringList column(const BroadcastRows& rows, int column) const
    {
        QStringList cells;
        for (const auto& row : rows.rows)
            cells << row.cells[column];
        return cells;
    }
    // Of two runners of equal time, the one later in the class's result order.
    QList<qint32> tieInListOrder()
    {
        const RunnerCollection& order = world.mainData().ClassData(1)->ResultOrder();
        QList<qint32> tie;
        // item() counts from 1, and walking down from count() puts the later runner of the tie
        // first, which is the order Build is expected to list them in.
        for (int i = order.count(); i >= 1; --i)
            if (order.item(i)->ID() == 102 || order.item(i)->ID() == 104)
                tie << order.item(i)->ID();
        return tie;
    }

    BroadcastWorld world;
    // The last finish is at 11:07, so at noon no row is recent and the tests that pass this time
    // are not touched by highlighting.
    const TimeValue noon = hms(12, 0, 0);
};

TEST_F(BroadcastSelectionRowsTest, TheClubListFollowsTheStartsAndMeetsSpellingsWithoutCase)
{
    // In M21A the first 東京ＯＬＣ runner starts at 10:00 and the first 大阪ＯＬＣ runner at 10:04, hence
    // this order.
    EXPECT_EQ(ClubList(world.mainData(), 1, true), (QStringList{"東京ＯＬＣ", "大阪ＯＬＣ"}));
    EXPECT_EQ(ClubList(world.mainData(), -3, true), (QStringList{"東京ＯＬＣ", "大阪ＯＬＣ"}))
        << "東京ｏｌｃ is the same club, listed as its first runner writes it";
    EXPECT_EQ(ClubList(world.mainData(), 2, true), (QStringList{"東京ｏｌｃ", "大阪ＯＬＣ"}));
    // With the digit kept, the half-width 2 of 大阪ＯＬＣ2 comes back full-width, so the list holds the
    // converted name and not the text as entered.
    EXPECT_EQ(ClubList(world.mainData(), 2, false), (QStringList{"東京ｏｌｃ", "大阪ＯＬＣ２"}));
}

// Runner 105 leads the class with 0:40:00, so the tied pair is 2nd overall but 1st in the club,
// and 101 is 4th overall and 3rd in the club: a tie uses up the places behind it. Runner 103 keeps
// a row without ranks, and 106 has none because he is still out.
TEST_F(BroadcastSelectionRowsTest, AClassRanksTheClubTiesAlikeAndTheDisqualifiedLast)
{
    const BroadcastRows rows = Build(world.mainData(), 1, "東京ＯＬＣ", true, noon);

    EXPECT_EQ(rows.headers, (QStringList{"確定", "内部順位", "全体順位", "記録", "名前", "年齢", "所属"}));
    const QList<qint32> tie = tieInListOrder();
    EXPECT_EQ(ids(rows), (QList<qint32>{tie[0], tie[1], 101, 103})) << "the later of a tie first; nobody out";
    EXPECT_EQ(column(rows, InnerRank), (QStringList{"1", "1", "3", ""}));
    EXPECT_EQ(column(rows, OverallRank), (QStringList{"2", "2", "4", ""}));
    EXPECT_EQ(column(rows, Record), (QStringList{"0:44:00", "0:44:00", "0:45:00", "   DNF"}));
    // The age was entered as 0, which is shown as two blanks.
    EXPECT_EQ(rows.rows[3].cells[Age], "  ");
    // Names and clubs are filled up to 16 columns, a Japanese character taking two: 9 columns of
    // name and 7 blanks here, 10 and 6 for the club below.
    EXPECT_EQ(rows.rows[2].cells[Name], "山田 一郎       ");
    EXPECT_EQ(rows.rows[2].cells[Club], "東京ＯＬＣ      ");
}

TEST_F(BroadcastSelectionRowsTest, ACourseShowsTheCourseRankAndTheClassCutToEight)
{
    const BroadcastRows rows = Build(world.mainData(), -3, "東京ＯＬＣ", true, noon);

    ASSERT_EQ(rows.rows.size(), 5) << "東京ｏｌｃ of W21A is another spelling";
    EXPECT_EQ(rows.rowMap.value(1), 301);
    // The text is the course rank in three columns, then the class name and class rank in
    // brackets, brought to eight characters. "(M21A2)" has seven and gets a blank in front, while
    // "(M21Elite1)" is cut to "(M21Elit" and loses its rank. The course order behind it is 105,
    // 201, 301, the tie at 4, then 101 at 6.
    EXPECT_EQ(column(rows, OverallRank),
              (QStringList{"  3(M21Elit", "  4 (M21A2)", "  4 (M21A2)", "  6 (M21A4)", ""}));
    EXPECT_EQ(column(rows, InnerRank), (QStringList{"1", "2", "2", "4", ""}));

    // ClubList folds the two spellings into one entry, but Build compares the case, so 201 appears
    // under his own spelling alone.
    EXPECT_EQ(Build(world.mainData(), -3, "東京ｏｌｃ", true, noon).rowMap.values(), QList<qint32>{201})
        << "only the exact spelling";
    EXPECT_TRUE(Build(world.mainData(), -3, "名古屋ＯＬＣ", true, noon).rows.isEmpty());
}

// Runner 104 is in at 10:47 and 301 at 10:50. A row is still coloured two minutes after the finish
// and no longer at three, and a finish time slightly ahead of the clock counts as recent too.
// Runners 101 and 102, in at 10:45, are already four minutes old in the first case.
TEST_F(BroadcastSelectionRowsTest, RecentFinishersAreHighlighted)
{
    struct Row {
        const char* name;
        TimeValue now;
        QList<qint32> highlighted;
    };
    const Row rows[] = {
        {"two minutes after 104, one before 301", hms(10, 49, 0), {104, 301}},
        {"three minutes after 104", hms(10, 50, 0), {301}},
        {"at noon nobody", hms(12, 0, 0), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const BroadcastRows built = Build(world.mainData(), -3, "東京ＯＬＣ", true, row.now);
        QList<qint32> highlighted;
        // Row numbers in the map start at 1 while the list of rows starts at 0, hence the r - 1.
        for (int r = 1; r <= built.rows.size(); ++r) {
            if (built.rows[r - 1].background.isValid()) {
                EXPECT_EQ(built.rows[r - 1].background, QColor(255, 221, 255));
                highlighted << built.rowMap.value(r);
            }
        }
        // The rows run by result, with 301 ahead of 104, so the ids are sorted before they are
        // compared with the ascending lists of the table.
        std::sort(highlighted.begin(), highlighted.end());
        EXPECT_EQ(highlighted, row.highlighted);
    }
}

// Dropping the trailing digit turns 大阪ＯＬＣ2 into 大阪ＯＬＣ, so 401 joins 105 and follows him with the
// slower time.
TEST_F(BroadcastSelectionRowsTest, TheBoxDecidesWhichRunnersHaveTheChosenKey)
{
    EXPECT_EQ(Build(world.mainData(), -3, "大阪ＯＬＣ", true, noon).rowMap.values(), (QList<qint32>{105, 401}));
    EXPECT_EQ(Build(world.mainData(), -3, "大阪ＯＬＣ", false, noon).rowMap.values(), QList<qint32>{105})
        << "with the box off the club 大阪ＯＬＣ2 has a key of its own";
}

TEST_F(BroadcastSelectionRowsTest, ThePrintBlockPrintsTheHeaderAndEveryRow)
{
    const BroadcastRows rows = Build(world.mainData(), 1, "東京ＯＬＣ", true, noon);
    const QString block = BroadcastText::PrintBlock("M21A - チーム内セレ", rows, PrintColumns());

    ASSERT_TRUE(block.endsWith("\r\n"));
    // The closing CR LF is cut off first, as split would otherwise return an empty last line.
    const QStringList lines = block.chopped(2).split("\r\n");
    ASSERT_EQ(lines.size(), 2 + 4);
    EXPECT_EQ(lines[0], "M21A - チーム内セレ");
    EXPECT_EQ(lines[1], "確定" + QString(2, ' ') + "内部順位" + QString(2, ' ') + QString(4, ' ') + "全体順位" + "  "
                            + "名前" + QString(10, ' ') + QString(6, ' ') + "記録" + "  " + "年齢" + "  " + "所属"
                            + QString(12, ' '));
    // The mark is read from the built row and aligned with the same helper, so this test fixes its
    // width of four columns and not its text.
    const QString mark = CbasGeneral::AlignByteWidth(rows.cell(3, Mark), 4, false, true);
    EXPECT_EQ(lines[4], mark + "  " + "       3" + "  " + "           4" + "  " + "山田一郎" + QString(6, ' ')
                            + "   0:45:00" + "  " + "  30" + "  " + "東京ＯＬＣ" + QString(6, ' '))
        << "the name without its blank";
    EXPECT_EQ(lines[5], CbasGeneral::AlignByteWidth(rows.cell(4, Mark), 4, false, true) + "  " + QString(8, ' ') + "  "
                            + QString(12, ' ') + "  " + "鈴木三郎" + QString(6, ' ') + "       DNF" + "  " + QString(4, ' ')
                            + "  " + "東京ＯＬＣ" + QString(6, ' '))
        << "the disqualified without ranks";
    for (int i = 1; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Cp932::encode(lines[i]).size(), 78);
    }
}

} // namespace

} // namespace BroadcastSelectionRowsTests
