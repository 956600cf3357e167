/*
 * Checks the team grid's table model cell by cell: its row and column counts, what each of a
 * team's four rows holds, and how the option flags change the leg cells. The fixture loads one
 * class with its teams and runners, runs the ranking pass, and its tests then build the grid from
 * that shared data and read it back through the model interface. A model tester watches the grid
 * while it is rebuilt. The last test calls the cell formatters directly, with no race data behind
 * them.
 */
#include <relay/VezuvuRelayMonitor/RelayTeamGridModel.h>

#include <data/relay/tests/RelayTestSupport.h>

#include <QAbstractItemModelTester>

namespace {

// Class R4 (four legs) with three teams that have finished legs and one
// that has not, four team options; the leg runners sit in the pattern
// classes M21-A and W35.
class RelayTeamGridModelFixture : public RelayFixture {
protected:
    // The results have to be in place before RefreshRelayResults, because the grid lists teams
    // from the outcome of that pass; a class that has not been through it gives no rows.
    RelayTeamGridModelFixture()
    {
        mainData.AddClass("M21-A");
        mainData.AddClass("W35");
        model().LoadRelayClassSection(section({"クラス,走者数", "R4,4"}));
        // Team 13 names runner 999 on leg 4, whom nothing adds to the main data, so the grid meets
        // a leg without a runner.
        model().LoadRelayTeamSection(section({
            "チームコード,クラス,チーム名,資格,備考,1走,2走,3走,4走,色,地区,年代,賞",
            "11,R4,青組,正規,,111,112,113,114,青,東,40,",
            "12,R4,赤組,オープン,混成,121,122,123,124,赤,西,50,敢闘",
            "13,R4,緑組,正規,,131,132,133,999,緑,南,,",
            "14,R4,黒組,正規,,141,142,143,144,黒,北,,",
        }));
        runner(111, "M21-A", hms(0, 45, 12), 2);
        runner(112, "W35", hms(0, 50, 0), 1);
        runner(121, "M21-A", hms(0, 40, 0), 1);
        runner(122, "W35", hms(0, 55, 0), 3);
        runner(123, "M21-A", hms(0, 30, 0), 4);
        runner(131, "M21-A", hms(0, 50, 0), 3);
        // Leg 2 is disqualified while leg 3 below has a time, so team 13 has a leg result for
        // runner 133 but no split to go with it.
        addRunner(132, "W35").matrix().SetKsenResult("DISQ");
        addRunner(133, "M21-A").matrix().SetKsenRecordTime(hms(0, 20, 0));
        for (qint32 id : {113, 114, 124, 141, 142, 143, 144})
            addRunner(id, "W35");
        model().RefreshRelayResults();
    }

    // The rank is the one within the pattern class and is set by hand, so it may differ from the
    // leg rank. Runner 123 gets 4 here but is second on leg 3, behind 133 with 0:20:00.
    void runner(qint32 id, const QString& className, TimeValue time, qint32 rank)
    {
        auto& made = addRunner(id, className);
        made.matrix().SetKsenRecordTime(time);
        made.SetRank(rank);
    }

    QString cell(int row, int column) const { return grid.index(row, column).data().toString(); }
    void build(RelayTeamGridModel::Options options)
    {
        grid.build(relay().RelayClass("R4"), relay(), mainData, options);
    }

    RelayTeamGridModel grid;
    // Declared after the grid it points to, so it is destroyed first. In Fatal mode a broken model
    // rule ends the run at once.
    QAbstractItemModelTester tester{&grid, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(RelayTeamGridModelFixture, ThreeListedTeamsOfFourLegsMakeThirteenRowsAndSevenOrElevenColumns)
{
    build({});
    // The header row is the view's; the rows below it are the model's.
    EXPECT_EQ(grid.rowCount() + 1, 13);
    // Rank, name and code plus one column per leg: 3 + 4 = 7. The detail option adds the four team
    // options, which makes 11.
    EXPECT_EQ(grid.columnCount(), 7);
    EXPECT_EQ(grid.headerData(3, Qt::Horizontal).toString(), "1走");
    EXPECT_EQ(grid.headerData(6, Qt::Horizontal).toString(), "4走");

    RelayTeamGridModel::Options detail;
    detail.detail = true;
    build(detail);
    EXPECT_EQ(grid.rowCount() + 1, 13);
    ASSERT_EQ(grid.columnCount(), 11);
    const QStringList headers{"順位", "チーム名", "コード", "1走", "2走", "3走", "4走", "色", "地区", "年代", "賞"};
    for (int column = 0; column < 11; ++column)
        EXPECT_EQ(grid.headerData(column, Qt::Horizontal).toString(), headers[column]);
    // 赤組 (two legs) leads; its options fill its first row only.
    EXPECT_EQ(cell(0, 7), "赤");
    EXPECT_EQ(cell(0, 10), "敢闘");
    EXPECT_EQ(cell(1, 7), "");
    EXPECT_EQ(cell(4, 10), "");
}

TEST_F(RelayTeamGridModelFixture, TeamRowsHoldRankNameCodeResultQualificationAndASpacer)
{
    build({});
    // 赤組 has three legs, 青組 two, 緑組 one and a disqualification; 黒組
    // has finished nothing and is not listed.
    EXPECT_EQ(grid.teamCodeAt(0), "12");
    // The spacer row still belongs to its team: row 7 is the fourth row of the second team, row 11
    // that of the third, and row 12 is past the end.
    EXPECT_EQ(grid.teamCodeAt(7), "11");
    EXPECT_EQ(grid.teamCodeAt(11), "13");
    EXPECT_EQ(grid.teamCodeAt(12), "");
    // An open team gets no rank; the qualified ones rank among themselves.
    EXPECT_EQ(cell(0, 0), "");
    EXPECT_EQ(cell(0, 1), "赤組");
    EXPECT_EQ(cell(0, 2), "12");
    EXPECT_EQ(cell(1, 1), "2:05:00");
    EXPECT_EQ(cell(2, 1), "　　オープン 混成");
    EXPECT_EQ(cell(4, 0), "1");
    // The qualification and the memo are joined by a blank, which stays when the memo is empty.
    EXPECT_EQ(cell(6, 1), "　　正規 ");
    EXPECT_EQ(cell(8, 0), "");
    EXPECT_EQ(cell(9, 1), "DISQ");
    for (int column = 0; column < grid.columnCount(); ++column)
        EXPECT_EQ(cell(3, column), "") << column;
    EXPECT_EQ(grid.index(0, 2).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_EQ(grid.index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
}

TEST_F(RelayTeamGridModelFixture, LegCellsFollowThePatternNameAndRankChoices)
{
    struct Row {
        const char* name;
        RelayTeamGridModel::Options options;
        int row;
        int column;
        QString text;
    };
    // The flags are filled by position: the second adds the pattern name, the third chooses the
    // pattern rank over the leg rank.
    const RelayTeamGridModel::Options plain{false, false, true};
    const RelayTeamGridModel::Options named{false, true, true};
    const RelayTeamGridModel::Options byLeg{false, true, false};
    // A row is four times the team's place plus the line within the team, so row 6 is the split
    // line of 青組. Its leg 2 split is 0:45:12 + 0:50:00 = 1:35:12, second to the 1:35:00 of 赤組.
    const Row rows[] = {
        {"runner name", named, 4, 3, "名前111"},
        {"time with pattern rank and pattern name", named, 5, 3, "  0:45:12 (2) A"},
        {"time with pattern rank, no pattern name", plain, 5, 3, "  0:45:12 (2) "},
        {"time with leg rank", byLeg, 5, 3, "  0:45:12 (2) A"},
        {"leg rank replaces the pattern rank", byLeg, 1, 5, "  0:30:00 (2) A"},
        {"pattern rank of the same runner", named, 1, 5, "  0:30:00 (4) A"},
        {"class without a dash is its own pattern", named, 5, 4, "  0:50:00 (1) W35"},
        {"status text with pattern name", named, 9, 4, "  DISQ    W35"},
        {"status text without pattern name", plain, 9, 4, "  DISQ    "},
        {"no result yet", named, 1, 6, ""},
        {"split with its rank", named, 6, 4, "  1:35:12 (2)"},
        {"first leg split", named, 2, 3, "  0:40:00 (1)"},
        {"split of 0 after a broken chain", named, 10, 5, ""},
        {"runner not in the main data", named, 8, 6, ""},
        {"no result cell for a runner not in the main data", named, 9, 6, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        build(row.options);
        EXPECT_EQ(cell(row.row, row.column), row.text);
    }
}

TEST_F(RelayTeamGridModelFixture, NoRankingPassYetOrNoClassGivesNoRows)
{
    // NEW is loaded without a ranking pass after it. The columns still follow from its three legs,
    // 3 + 3 = 6, while a null class gives no columns either.
    model().LoadRelayClassSection(section({"クラス,走者数", "R4,4", "NEW,3"}));
    grid.build(relay().RelayClass("NEW"), relay(), mainData, {});
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.columnCount(), 6);
    grid.build(nullptr, relay(), mainData, {});
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(grid.columnCount(), 0);
}

TEST(RelayTeamGridModelCells, ResultAndSplitCellsOnTheirOwn)
{
    EXPECT_EQ(RelayTeamGridModel::resultCell("0:45:12", 0, "M21-A", true), "  0:45:12 (0) A");
    EXPECT_EQ(RelayTeamGridModel::resultCell("", 3, "M21-A", true), "");
    // Only the piece between the first and the second dash counts.
    EXPECT_EQ(RelayTeamGridModel::patternNameOf("M21-A-B"), "A");
    EXPECT_EQ(RelayTeamGridModel::splitCell(TimeValue(), 1), "");
    EXPECT_EQ(RelayTeamGridModel::splitCell(TimeValue::fromSeconds(-5), 1), "");
    EXPECT_EQ(RelayTeamGridModel::splitCell(hms(1, 2, 3), 0), "  1:02:03 (0)");
}

} // namespace
