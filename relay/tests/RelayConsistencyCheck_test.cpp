/*
 * Feeds the relay consistency check small hand-made events and compares its findings, wording and
 * order, with a table. A row's class, team and runner lists are loaded into the relay model and
 * the main data first, as the check reads both. The findings are then taken twice: as the list
 * CheckLines returns, and as the texts Run leaves in errors. A separate test runs the check
 * repeatedly on one event, to show that nothing is carried over from run to run.
 */
#include <relay/VezuvuRelayConfig/RelayConsistencyCheck.h>

#include <data/relay/tests/RelayTestSupport.h>

namespace {

struct Runner {
    qint32 id;
    TimeValue start;
    // ID of the runner named to start next; 0 names nobody, which is right on a last leg only.
    qint32 next;
};

// One relay event: its RELAY_CLASS and RELAY_TEAM rows (after the headings
// below), its start list, and the lines the check must give.
struct CheckCase {
    const char* name;
    QStringList classes;
    QStringList teams;
    std::vector<Runner> runners;
    QStringList lines;
};

const QString ClassHeading = QStringLiteral("クラス,走者数,スタート時刻");
const QString TeamHeading = QStringLiteral("チームコード,クラス,チーム名,1走,2走,3走");
// Equals the 10:00:00 in the class rows, so a runner with this start is on time. The match is
// finer than a second: the row that adds 500 ms still expects a line.
const TimeValue Ten = TimeValue::fromHms(10, 0, 0);

// A full three-leg team 101 of MR whose runners chain 1101 > 1102 > 1103.
std::vector<Runner> chained()
{
    return {{1101, Ten, 1102}, {1102, Ten, 1103}, {1103, Ten, 0}};
}

class RelayConsistencyCheckTest : public RelayFixture {
protected:
    // Puts the headings before the rows. Teams refer to runners by ID only, so a runner left out
    // of the row's list is one the start list lacks.
    void load(const CheckCase& row)
    {
        model().LoadRelayClassSection(section(QStringList{ClassHeading} + row.classes));
        model().LoadRelayTeamSection(section(QStringList{TeamHeading} + row.teams));
        for (const Runner& r : row.runners) {
            auto& runner = addRunner(r.id);
            runner.SetStartListStartTime(r.start);
            runner.SetNextRunnerID(r.next);
        }
    }
    // Runs the check as the menu does; true when the all-clear box showed.
    bool run()
    {
        // Stays false unless Run calls the callback, which has to happen before Run returns to
        // count here.
        bool clear = false;
        RelayConsistencyCheck::Run(relay(), mainData, errorSystem, [&] { clear = true; });
        return clear;
    }
};

const QString Team101 = QStringLiteral("チームコード 101 青組 ");

// Each row on an event of its own.
const std::vector<CheckCase> CheckTable = {
        {"no relay classes", {}, {}, {}, {}},
        {"a sound class", {"MR,3,10:00:00"}, {"101,MR,青組,1101,1102,1103"}, chained(), {}},
        {"a class without legs is not looked into",
         {"MR,0,10:00:00"},
         {"101,MR,青組,1101,1102,1103"},
         {},
         {"MRの走者数が不正です"}},
        {"a class without a start time is not looked into",
         {"MR,3,"},
         {"101,MR,青組,1101,1102,1103"},
         {},
         {"MRのスタート時間が未設定です"}},
        {"a missing leg-1 runner gives no start-time line",
         {"MR,3,10:00:00"},
         {"101,MR,青組,1101,1102,1103"},
         {{1102, Ten, 1103}, {1103, Ten, 0}},
         {Team101 + "1走 (1101) のデータがスタートリストにありません"}},
        {"a first runner half a second late",
         {"MR,3,10:00:00"},
         {"101,MR,青組,1101,1102,1103"},
         {{1101, TimeValue::fromMilliseconds(Ten.milliseconds() + 500), 1102}, {1102, Ten, 1103}, {1103, Ten, 0}},
         {Team101 + "1走 (1101) のスタート時刻が不正です"}},
        {"the last leg hands over to nobody",
         {"MR,3,10:00:00"},
         {"101,MR,青組,1101,1102,1103"},
         {{1101, Ten, 1102}, {1102, Ten, 1103}, {1103, Ten, 1201}},
         {}},
        {"a missing leg 2 named by leg 1 gives its start-list line only",
         {"MR,3,10:00:00"},
         {"101,MR,青組,1101,1102,1103"},
         {{1101, Ten, 1102}, {1103, Ten, 0}},
         {Team101 + "2走 (1102) のデータがスタートリストにありません"}},
        {"start time then next runner, team by team, class by class",
         {"MR,3,10:00:00", "WR,1,10:00:00", "XR,2,"},
         {"101,MR,青組,1101,1102,1103", "102,MR,赤組,1201,1202,1203", "201,WR,白組,2101"},
         {{1101, TimeValue::fromHms(10, 1, 0), 1103},
          {1102, Ten, 0},
          {1103, Ten, 0},
          {1201, Ten, 1202},
          {1202, Ten, 1203},
          {2101, Ten, 9999}},
         {Team101 + "1走 (1101) のスタート時刻が不正です", Team101 + "1走 (1101) の次走者ＩＤが不正です",
          Team101 + "2走 (1102) の次走者ＩＤが不正です",
          "チームコード 102 赤組 3走 (1203) のデータがスタートリストにありません",
          "XRのスタート時間が未設定です"}},
};

class RelayConsistencyCheckTable : public RelayConsistencyCheckTest, public ::testing::WithParamInterface<CheckCase> {};

// The last row shows the order. Leg 1 of team 101 starts at 10:01 and names 1103 instead of 1102,
// giving two lines, time first; leg 2 names 0 instead of 1103, one line; team 102 lacks 1203, one
// line. Runner 2101 names 9999 but runs the only leg of WR, so nothing is said. XR has no start
// time and closes the list as line five.
TEST_P(RelayConsistencyCheckTable, FindsEachProblemInClassTeamLegOrder)
{
    const CheckCase& row = GetParam();
    SCOPED_TRACE(row.name);
    load(row);
    // Called before Run on the same event: anything it raised itself would add to errors and break
    // the last comparison.
    EXPECT_EQ(RelayConsistencyCheck::CheckLines(relay(), mainData), row.lines);
    EXPECT_EQ(run(), row.lines.isEmpty());
    EXPECT_EQ(errors, row.lines);
}

INSTANTIATE_TEST_SUITE_P(RelayConsistencyCheckCases, RelayConsistencyCheckTable, ::testing::ValuesIn(CheckTable));

TEST_F(RelayConsistencyCheckTest, ASecondRunShowsItsOwnFindingsOnly)
{
    // The name and the expected lines stay empty because load() does not read them.
    load({"", {"MR,3,10:00:00"}, {"101,MR,青組,1101,1102,1103"}, {{1102, Ten, 1103}, {1103, Ten, 0}}, {}});
    const QStringList once{"チームコード 101 青組 1走 (1101) のデータがスタートリストにありません"};
    EXPECT_FALSE(run());
    EXPECT_EQ(errors, once);
    // Without this the second run's line would be added to the first's and the comparison with a
    // single line would fail.
    errors.clear();
    EXPECT_FALSE(run());
    EXPECT_EQ(errors, once);

    // Fixed: the all-clear box, and the private errors show one by one
    // again, as the check left StockItem off.
    auto& runner = addRunner(1101);
    // Only the next runner is set. The all-clear below therefore relies on addRunner giving a
    // start time that fits the class's 10:00:00.
    runner.SetNextRunnerID(1102);
    errors.clear();
    EXPECT_TRUE(run());
    EXPECT_TRUE(errors.isEmpty());
    errorSystem.RaiseError("later", VEZUVU_ERROR_PRIVATE);
    EXPECT_EQ(errors, QStringList{"later"});
}

} // namespace
