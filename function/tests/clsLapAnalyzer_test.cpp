/*
 * Checks the lap analysis of a class or a course: the state and rank of each leg, the expected leg
 * times, and each runner's pace and lost time. Each test has the fixture analyse the data of a
 * prepared world and then reads the finished result, by runner id and by leg numbers that start at
 * 1. When a class is analysed, the ids looked up begin with its number, as 501 in class 5. The
 * expected figures are worked out from the laps, so changing the world's laps means working them
 * out again.
 */
#include "LapWorld.h"

#include <data/main/clsLapData.h>
#include <data/main/clsRunnerData.h>
#include <function/grids/clsLapAnalyzer.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

constexpr TimeValue NoTime = clsLapData::MarkNoTime;
constexpr TimeValue Skipped = clsLapData::MarkSkipped;

TimeValue sec(qint64 s)
{
    return TimeValue::fromSeconds(s);
}

class clsLapAnalyzerTest : public ::testing::Test {
protected:
    // A positive argument picks a class, a negative one a course, and 0 picks nothing. The
    // analyzer comes back with its work done, so the tests only read from it.
    clsLapAnalyzer analyse(qint32 argument)
    {
        clsLapAnalyzer analyzer(world.mainData());
        analyzer.Analyze(argument);
        return analyzer;
    }
    // Lists one runner's ranks for legs 1 to LegCount, by running total or by single lap. A 0 in
    // the list is a leg without a rank.
    static std::vector<qint32> ranks(const clsLapAnalyzer& a, qint32 id, bool total)
    {
        std::vector<qint32> found;
        const auto r = a.AnalyzedData(id);
        for (int k = 1; k <= a.LegCount(); ++k)
            found.push_back(total ? r->TotalRank(k) : r->LapRank(k));
        return found;
    }

    LapWorld world;
};

} // namespace

TEST_F(clsLapAnalyzerTest, LapShapesGiveTheirStatesAndTotals)
{
    // Without this status the row for 506 would prove nothing: its laps are expected to come out
    // just like those of 505, who has the same gap.
    ASSERT_EQ(world.mainData().RunnerData(506)->Status(), rdsDISQ);
    struct Row {
        const char* name;
        qint32 id;
        std::vector<qint32> invalid;
        std::vector<TimeValue> totals;
        std::vector<bool> ranked;
    };
    // In the invalid column 0 is an ordinary leg, -1 a leg covered by a later one, -2 a leg
    // without data that nothing covers, and a positive number the first leg that this lap covers.
    // For 502, legs 1 and 2 are skipped, so leg 3 holds 1 and its total of 300 seconds spans all
    // three. A covering lap has a total but no lap rank.
    const Row rows[] = {
        {"a skip before a valid lap", 501, {0, -1, 2, 0}, {sec(60), NoTime, sec(240), sec(300)},
         {true, false, false, true}},
        {"two skips in a row", 502, {-1, -1, 1, 0}, {NoTime, NoTime, sec(300), sec(360)},
         {false, false, false, true}},
        {"a skip followed by the no-data mark", 503, {0, -1, -1, 2}, {sec(60), NoTime, NoTime, sec(120)},
         {true, false, false, false}},
        {"a skip followed by the finish", 504, {0, 0, 0, -2}, {sec(60), sec(180), sec(360), NoTime},
         {true, true, true, false}},
        // The reading station's mark of a missed control: the next lap was
        // timed from the last punch and covers it, whatever the status.
        {"no data in mid-course", 505, {0, -1, 2, 0}, {sec(60), NoTime, sec(240), sec(300)},
         {true, false, false, true}},
        {"no data in mid-course, disqualified", 506, {0, -1, 2, 0}, {sec(60), NoTime, sec(240), sec(300)},
         {true, false, false, true}},
    };
    const clsLapAnalyzer a = analyse(5);
    ASSERT_EQ(a.RunnerCount(), 6);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = a.AnalyzedData(row.id);
        for (int k = 1; k <= 4; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(r->InvalidLapTime(k), row.invalid[size_t(k - 1)]);
            EXPECT_EQ(r->TotalTime(k), row.totals[size_t(k - 1)]);
            // Checks only whether a rank was given, not which one.
            EXPECT_EQ(r->LapRank(k) != 0, row.ranked[size_t(k - 1)]);
        }
    }
    // A covered leg is skipped, whichever mark it had; one that nothing
    // covers becomes no data.
    EXPECT_EQ(a.AnalyzedData(501)->LapTime(2), Skipped);
    EXPECT_EQ(a.AnalyzedData(503)->LapTime(3), Skipped);
    EXPECT_EQ(a.AnalyzedData(505)->LapTime(2), Skipped);
    EXPECT_EQ(a.AnalyzedData(504)->LapTime(4), NoTime);
    // A finish total without a time leaves nothing to take the misses from.
    EXPECT_EQ(a.AnalyzedData(504)->NoMissTime(), TimeValue());
    EXPECT_EQ(a.AnalyzedData(505)->NoMissTime(), sec(300) - a.AnalyzedData(505)->MissTimeTotal());
}

TEST_F(clsLapAnalyzerTest, AClassRanksItsLegsAgainstTheBestThree)
{
    const clsLapAnalyzer a = analyse(1);
    ASSERT_EQ(a.RunnerCount(), 4);
    // Equal laps share a rank and the next rank is left out: on leg 1, 101 and 102 are both first
    // and 103 is third.
    EXPECT_EQ(ranks(a, 101, false), (std::vector<qint32>{1, 1, 2, 1}));
    EXPECT_EQ(ranks(a, 102, false), (std::vector<qint32>{1, 3, 1, 3}));
    EXPECT_EQ(ranks(a, 103, false), (std::vector<qint32>{3, 2, 3, 2}));
    EXPECT_EQ(ranks(a, 104, false), (std::vector<qint32>{4, 0, 0, 3}));
    // At control 3 runner 104 has a total rank again although his lap there has none: the running
    // total is complete once he punches, but the lap spans two legs.
    EXPECT_EQ(ranks(a, 104, true), (std::vector<qint32>{4, 0, 4, 4}));
    EXPECT_EQ(ranks(a, 102, true), (std::vector<qint32>{1, 2, 1, 2}));
    // 5:00, 5:00 and 6:00 expect 5:20.
    EXPECT_EQ(a.LapTimeUpperAverage(1), sec(320));
    // Only the best three laps count, so the 7:00 of 104 on leg 1 does not move that leg's
    // expectation. The four expectations add up to 320 + 270 + 360 + 150 = 1100 seconds, and a
    // leg's weight is its share of that sum.
    EXPECT_EQ(a.LapTimeUpperAverage(2), sec(270));
    EXPECT_EQ(a.LapTimeUpperAverage(3), sec(360));
    EXPECT_EQ(a.LapTimeUpperAverage(4), sec(150));
    EXPECT_EQ(a.UpperAverageTotal(), sec(1100));
    EXPECT_FLOAT_EQ(a.LegWeight(1), 320.0f / 1100.0f);
    EXPECT_EQ(a.ExistRankOrderID(), QStringList({"101", "102", "103", "104"}));

    const auto first = a.AnalyzedData(101);
    EXPECT_FLOAT_EQ(first->LapTimeRate(1), 0.9375f);
    // His laps of 300, 240, 360 and 120 seconds make 1020. For the cruising rate the legs are
    // taken from the best rate upwards: legs 4 and 2 expect 150 + 270 = 420, less than half of
    // 1100, so leg 1 is added for 740, against his own 120 + 240 + 300 = 660.
    EXPECT_FLOAT_EQ(first->LapTimeRateAverage(), 1020.0f / 1100.0f);
    // The best rates 0.8, 0.889 and 0.9375 pass half the course: 660 / 740.
    EXPECT_NEAR(first->CruisingRate(), 660.0 / 740.0, 1e-6);
    EXPECT_NEAR(double(first->MissTime(3).milliseconds()), (360 - 360 * 660.0 / 740.0) * 1000, 2);
    // Only legs slower than the cruising pace add to the total: leg 1 gives about 14.6 seconds and
    // leg 3 about 38.9, while legs 2 and 4 come out below zero and are left out.
    EXPECT_NEAR(double(first->MissTimeTotal().milliseconds()), 53513.5, 3);
    EXPECT_EQ(first->NoMissTime(), sec(1020) - first->MissTimeTotal());
    EXPECT_NEAR(first->MissRate(), 53.5135 / 1020, 1e-5);

}

// 104 ran with control 2 unpunched and no status given, as when a control
// unit failed: he is ranked, his legs 1 and 4 are compared, and his 12:00
// over the gap is not, neither alone nor in his pace. Worked out by hand
// from the laps of the class: legs 1 and 4 expect 5:20 and 2:30, his 7:00
// and 3:00 make 1.3125 and 1.2 and, weighing less than half the course
// (470 of 1100), both count: 10:00 against 7:50.
TEST_F(clsLapAnalyzerTest, ALegIsComparedOnlyWhereBothItsEndsWerePunched)
{
    const clsLapAnalyzer a = analyse(1);
    ASSERT_GT(world.mainData().RunnerData(104)->Rank(), 0);
    const auto r = a.AnalyzedData(104);
    // The lap to control 3 starts at leg 2, the first it covers. Its 720 seconds are kept as a lap
    // time, but the rates of legs 2 and 3 stay 0.
    EXPECT_EQ(r->InvalidLapTime(3), 2);
    EXPECT_EQ(r->LapTime(3), sec(720));
    EXPECT_FLOAT_EQ(r->LapTimeRate(1), 420.0f / 320.0f);
    EXPECT_FLOAT_EQ(r->LapTimeRate(4), 1.2f);
    EXPECT_FLOAT_EQ(r->LapTimeRate(2), 0.0f);
    EXPECT_FLOAT_EQ(r->LapTimeRate(3), 0.0f);
    EXPECT_EQ(r->MissTime(3), TimeValue());
    const double cruise = 600.0 / 470.0;
    EXPECT_NEAR(r->CruisingRate(), cruise, 1e-5);
    EXPECT_NEAR(r->LapTimeRateAverage(), cruise, 1e-5);
    EXPECT_NEAR(double(r->MissTime(1).milliseconds()), (420 - 320 * cruise) * 1000, 2);
    // This miss is negative, about -11.5 seconds, as leg 4 was faster than his pace. It is kept
    // for the leg but does not lower the total, which is that of leg 1 alone.
    EXPECT_NEAR(double(r->MissTime(4).milliseconds()), (180 - 150 * cruise) * 1000, 2);
    EXPECT_NEAR(double(r->MissTimeTotal().milliseconds()), (420 - 320 * cruise) * 1000, 2);
    EXPECT_EQ(r->NoMissTime(), sec(1320) - r->MissTimeTotal());
    // The divisor is 600 seconds, the two compared laps of 420 and 180, and not the 1320 of his
    // whole run.
    EXPECT_NEAR(r->MissRate(), (420 - 320 * cruise) / 600, 1e-5);
}

TEST_F(clsLapAnalyzerTest, SpecialClasses)
{
    {
        SCOPED_TRACE("a single runner is every leg's measure");
        const clsLapAnalyzer a = analyse(4);
        ASSERT_EQ(a.RunnerCount(), 1);
        const auto r = a.AnalyzedData(401);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_FLOAT_EQ(r->LapTimeRate(k), 1.0f);
            EXPECT_EQ(r->MissTime(k), TimeValue());
        }
        EXPECT_FLOAT_EQ(r->LapTimeRateAverage(), 1.0f);
        EXPECT_FLOAT_EQ(r->CruisingRate(), 1.0f);
        EXPECT_EQ(r->MissTimeTotal(), TimeValue());
        EXPECT_FLOAT_EQ(r->MissRate(), 0.0f);
        EXPECT_EQ(r->NoMissTime(), sec(13 * 60));
    }
    {
        SCOPED_TRACE("a runner without a counted lap");
        const clsLapAnalyzer a = analyse(-1);
        ASSERT_EQ(a.RunnerCount(), 7);
        const auto r = a.AnalyzedData(202);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_FLOAT_EQ(r->LapTimeRate(k), 0.0f);
            EXPECT_EQ(r->MissTime(k), TimeValue());
            // With no leg covered or timed there is nothing to divide by, and every rate must come
            // out as a plain 0.
            EXPECT_EQ(r->InvalidLapTime(k), -2);
        }
        EXPECT_FLOAT_EQ(r->LapTimeRateAverage(), 0.0f);
        EXPECT_FLOAT_EQ(r->CruisingRate(), 0.0f);
        EXPECT_EQ(r->MissTimeTotal(), TimeValue());
        EXPECT_EQ(r->NoMissTime(), TimeValue());
        EXPECT_FLOAT_EQ(r->MissRate(), 0.0f);
    }
    {
        SCOPED_TRACE("no lap data at all");
        const clsLapAnalyzer a = analyse(8);
        EXPECT_EQ(a.RunnerCount(), 0);
        for (int k = 1; k <= 4; ++k) {
            EXPECT_EQ(a.LapTimeUpperAverage(k), TimeValue());
            // Without any expected time the legs share the course equally, a quarter each for
            // four.
            EXPECT_FLOAT_EQ(a.LegWeight(k), 0.25f);
        }
    }
    {
        SCOPED_TRACE("the cruising walk passes half the course at the third of four equal legs");
        // Two legs weigh exactly half, which does not end the walk yet; the third is taken in, and
        // (0.6 + 0.8 + 1.0) / 3 is 0.8.
        const clsLapAnalyzer a = analyse(9);
        for (int k = 1; k <= 4; ++k)
            EXPECT_FLOAT_EQ(a.LegWeight(k), 0.25f);
        // Rates 0.6, 0.8, 1.0 and 1.2: two legs would give 0.7, four 0.9.
        EXPECT_FLOAT_EQ(a.AnalyzedData(901)->CruisingRate(), 0.8f);
    }
    {
        SCOPED_TRACE("a total past a day keeps its days");
        // With its day dropped, 25:30:00 would read as 1:30:00 and the order against 702 could
        // turn round.
        const clsLapAnalyzer a = analyse(7);
        const auto r = a.AnalyzedData(701);
        EXPECT_EQ(r->TotalTime(6), TimeValue::fromHms(25, 30, 0));
        EXPECT_EQ(r->TotalRank(6), 2);
        EXPECT_EQ(a.AnalyzedData(702)->TotalRank(6), 1);
    }
}

TEST_F(clsLapAnalyzerTest, ResultsOrderTimesThenPenaltiesThenOtherCodes)
{
    for (int id = 601; id <= 607; ++id)
        ASSERT_FALSE(world.mainData().RunnerData(id)->Result().isEmpty()) << id;
    ASSERT_EQ(world.mainData().RunnerData(602)->Result(), QStringLiteral("P3"));
    const clsLapAnalyzer a = analyse(6);
    // 0:25:00, 0:30:00, "P" as P0, "P3", "P120", then DNF and DNS, which
    // tie and stand in the reverse of their collection order.
    EXPECT_EQ(a.ExistRankOrderID(), QStringList({"604", "601", "605", "602", "606", "607", "603"}));
}

TEST_F(clsLapAnalyzerTest, ArgumentsThatTakeNoRunner)
{
    // Negative arguments stand for courses, and the lowest qint32 has no positive counterpart, so
    // turning it round by plain negation would overflow.
    const struct {
        const char* name;
        qint32 argument;
    } rows[] = {
        {"no choice", 0},
        {"above the class count", 11},
        {"an unknown course", -99},
        {"a class without controls", 3},
        {"more controls than the tables hold", 10},
        {"the lowest argument", std::numeric_limits<qint32>::min()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const clsLapAnalyzer a = analyse(row.argument);
        EXPECT_EQ(a.RunnerCount(), 0);
        EXPECT_TRUE(a.ExistRankOrderID().isEmpty());
        EXPECT_FALSE(a.IsAnalyzedDataExist(1001));
    }
    const clsLapAnalyzer a = analyse(1);
    EXPECT_TRUE(a.IsAnalyzedDataExist(101));
    EXPECT_FALSE(a.IsAnalyzedDataExist(201));
    // The returned pointer can be followed even for a runner who is not held; IsAnalyzedDataExist
    // is what tells the two cases apart.
    EXPECT_EQ(a.AnalyzedData(201)->ID(), 0) << "an empty result for a runner not held";
    EXPECT_THROW(a.LapTimeUpperAverage(52), std::out_of_range);
    // Legs count from 1, so 0 is out of range and throws.
    EXPECT_THROW(a.AnalyzedData(101)->LapTime(0), std::out_of_range);
}
