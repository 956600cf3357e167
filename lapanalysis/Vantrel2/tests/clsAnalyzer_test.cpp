/*
 * Runs the lap analyser on small made-up classes whose figures can be worked out by hand.
 * AnalyzerTest starts each test with a new root and the class M21; addRunner writes laps into the
 * class, analyse loads it into the analyser and executes it, and runner finds an analysed runner
 * by name. ExtraAnalyze and Orlund build on the shares, ranks and misses that Execute leaves, so
 * they come after analyse. LegDifficultyTest recalculates the expected spreads from those misses,
 * and OrlundTest puts runners at known places first, so that untouched ones can be recognised.
 */
#include <lapanalysis/Vantrel2/clsAnalyzedGeneralData.h>
#include <lapanalysis/Vantrel2/clsAnalyzedRunnerData.h>
#include <lapanalysis/Vantrel2/clsAnalyzer.h>
#include <lapanalysis/Vantrel2/clsClassData.h>
#include <lapanalysis/Vantrel2/clsLapData.h>
#include <lapanalysis/Vantrel2/OrlundMap.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

using namespace Vantrel2;

namespace {

TimeValue minutes(int m, int s = 0)
{
    return TimeValue::fromSeconds(m * 60 + s);
}

// Values come back as fractions of a day. As a TimeValue they can be compared with minutes() and
// with marks such as Skip.
TimeValue timeOf(const std::shared_ptr<_clsTimeValue>& value)
{
    return TimeValue::fromDays(value->Value());
}

class AnalyzerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = clsVantrel2::create();
        m_class = m_root->AddClass("M21");
    }

    // An empty result is not set, so the analyser derives one from the splits; the rank is set
    // even when empty. The returned record lets a test check later what the analysis did to its
    // source.
    std::shared_ptr<_clsLapData> addRunner(const QString& name, const std::vector<TimeValue>& laps,
                                           const QString& result = QString(), const QString& rank = QString())
    {
        auto lap = m_class->AddLap();
        lap->SetRunnerName(name);
        for (size_t i = 0; i < laps.size(); ++i)
            lap->Lap(int(i) + 1)->SetValue(laps[i].days());
        if (!result.isEmpty())
            lap->SetResult(result);
        lap->SetRank(rank);
        return lap;
    }
    // Searches the full set, so a runner is found even when not selected. It gives the first of
    // that name, or null when there is none.
    std::shared_ptr<clsAnalyzedRunnerData> runner(const QString& name) const
    {
        for (int i = 1; i <= m_analyzer.FullSetCount(); ++i)
            if (m_analyzer.FullSetItem(i)->RunnerName() == name)
                return std::static_pointer_cast<clsAnalyzedRunnerData>(m_analyzer.FullSetItem(i));
        return nullptr;
    }
    // Reads the selection in its present order, so a runner selected twice appears twice.
    QStringList order() const
    {
        QStringList names;
        for (int i = 1; i <= m_analyzer.Count(); ++i)
            names << m_analyzer.Item(i)->RunnerName();
        return names;
    }
    // The count is of controls, one less than the legs. Clearing first lets a test analyse again
    // without holding the class twice.
    void analyse(int controls)
    {
        m_analyzer.Clear();
        m_analyzer.AddClass("M21");
        m_analyzer.SetControlCount(controls);
        m_analyzer.Execute();
    }

    // Declared first, so it is set up before the root and the analyser and outlives both.
    ConfigDirScope m_config;
    std::shared_ptr<clsVantrel2> m_root;
    std::shared_ptr<_clsClassData> m_class;
    clsAnalyzer m_analyzer;
};

TEST_F(AnalyzerTest, ALapOverAMissingPunchIsSharedOutByLegShare)
{
    addRunner("Skip", {minutes(5), clsTimeValue::Skip, minutes(9), minutes(4)});
    // With the first runner's legs 1 and 4 the upper laps average 5:30, 4:00,
    // 6:00 and 4:30: legs 2 and 3 take shares 0.2 and 0.3 of 20:00.
    addRunner("Full", {minutes(6), minutes(4), minutes(6), minutes(5)});
    analyse(3);

    const auto skip = runner("Skip");
    ASSERT_NE(skip, nullptr);
    // The 9:00 on leg 3 runs from control 1, so the split there is 5:00 + 9:00 = 14:00, while the
    // split at control 2 keeps the skip mark.
    const std::vector<TimeValue> splits = {minutes(5), clsTimeValue::Skip, minutes(14), minutes(18)};
    const bool validLaps[] = {true, false, false, true};
    for (int leg = 1; leg <= 4; ++leg) {
        SCOPED_TRACE(leg);
        EXPECT_EQ(timeOf(skip->SplitTime(leg)), splits[size_t(leg - 1)]);
        EXPECT_EQ(skip->IsValidLapTime(leg), validLaps[leg - 1]);
        EXPECT_TRUE(skip->IsValidSplitTime(leg));
        // Both legs of the stretch name its ends, 2 and 3; a leg with a lap of its own gives 0.
        EXPECT_EQ(skip->TotalLapFrom(leg), leg == 2 || leg == 3 ? 2 : 0);
        EXPECT_EQ(skip->TotalLapTo(leg), leg == 2 || leg == 3 ? 3 : 0);
    }
    const auto general = m_analyzer.GeneralData();
    EXPECT_FLOAT_EQ(general->LegLength(2), 0.2f);
    EXPECT_FLOAT_EQ(general->LegLength(3), 0.3f);
    EXPECT_EQ(TimeValue::fromDays(general->UpperLapTotal()), minutes(20));
    // The 9:00 is divided in the ratio 0.2 to 0.3: 540 s x 0.4 = 216 s, or 3:36, and the other 324
    // s make 5:24. Added to the 5:00 of leg 1 they give the modified splits 8:36 and 14:00.
    EXPECT_EQ(timeOf(skip->ModifiedLapTime(2)), minutes(3, 36));
    EXPECT_EQ(timeOf(skip->ModifiedLapTime(3)), minutes(5, 24));
    EXPECT_EQ(timeOf(skip->ModifiedSplitTime(2)), minutes(8, 36));
    EXPECT_EQ(timeOf(skip->ModifiedSplitTime(3)), minutes(14));
    // The shares are no laps of his own: 3:36 and 5:24 are ranked and set
    // against nobody's 4:00 and 6:00.
    EXPECT_EQ(skip->ModifiedLapRank(2)->Value(), 0);
    EXPECT_EQ(skip->ModifiedLapRank(3)->Value(), 0);
    EXPECT_EQ(skip->LapRank(2)->Value(), 0);
    EXPECT_EQ(skip->LapRelative(2)->Value(), 0.0f);
    EXPECT_EQ(skip->LapRelative(3)->Value(), 0.0f);
    // The skip mark itself, read as days, and not a time gained. Code that adds up misses has to
    // leave it out.
    EXPECT_EQ(skip->MissTime(2)->Value(), -1.0);
    // No result was given, so it is the last split: 5:00 + 9:00 + 4:00.
    EXPECT_EQ(skip->Result(), "0:18:00");
    EXPECT_EQ(runner("Full")->Result(), "0:21:00");
}

// A ranked runner whose control 1 was not punched (a unit that failed), as
// an organiser meets him: his legs 1 and 4 are compared, the lap over the
// gap is not, and neither it nor its shares move his pace.
TEST_F(AnalyzerTest, ALegIsComparedOnlyWhereBothItsEndsWerePunched)
{
    addRunner("A", {minutes(5), minutes(4), minutes(6), minutes(5)});
    addRunner("B", {minutes(6), minutes(5), minutes(7), minutes(4)});
    addRunner("Gap", {minutes(5), clsTimeValue::Skip, minutes(9), minutes(4)}, "0:18:00", "1");
    analyse(3);
    const auto gap = runner("Gap");
    ASSERT_NE(gap, nullptr);
    // Worked out by hand: the upper laps of legs 1 and 4 are 5:20 and 4:20;
    // his 5:00 and 4:00 make up less than half the course, so both count:
    // 9:00 against 9:40.
    const double cruise = 540.0 / 580.0;
    EXPECT_NEAR(gap->CruiseSpeed()->Value(), cruise, 1e-6);
    EXPECT_NEAR(gap->LapRelative(1)->Value(), 300.0 / 320.0, 1e-6);
    EXPECT_NEAR(gap->LapRelative(4)->Value(), 240.0 / 260.0, 1e-6);
    EXPECT_EQ(gap->LapRelative(3)->Value(), 0.0f);
    // Reads the stored time and not Value(), so that the marks Skip and NotComputed can be told
    // apart from real misses.
    const auto missOf = [&](int leg) {
        return std::static_pointer_cast<clsMissTimeValue>(gap->MissTime(leg))->time();
    };
    // A miss is the lap less the pace times the upper lap: 300 - 0.931 x 320 is about 2.07 s lost
    // on leg 1, and 240 - 0.931 x 260 is about 2.07 s gained on leg 4.
    EXPECT_NEAR(double(missOf(1).milliseconds()), (300.0 - cruise * 320.0) * 1000.0, 1.0);
    EXPECT_NEAR(double(missOf(4).milliseconds()), (240.0 - cruise * 260.0) * 1000.0, 1.0);
    EXPECT_EQ(missOf(2), clsTimeValue::Skip);
    EXPECT_EQ(missOf(3), clsMissTimeValue::NotComputed);
    // The total takes the loss of leg 1 and does not set the gain of leg 4 against it.
    const double lost = (300.0 - cruise * 320.0) * 1000.0;
    EXPECT_NEAR(double(std::static_pointer_cast<clsMissTimeValue>(gap->MissTimeTotal())->time().milliseconds()), lost,
                1.0);
    // The rate divides by the 9:00 of compared laps, not by his whole 18:00.
    EXPECT_NEAR(gap->MissRate()->Value(), lost / 540000.0, 1e-5);
    // The split at the control he missed is ranked against nobody's.
    EXPECT_EQ(gap->ModifiedSplitRank(2)->Value(), 0);
    // The split at control 3 is a punched time: his 14:00 leads A's 15:00 and B's 18:00.
    EXPECT_EQ(gap->ModifiedSplitRank(3)->Value(), 1);
}

// No punch follows the skipped controls, so there is no lap to share out and the legs count as
// missing data. The analysed splits change to zero, but the record must not be rewritten with
// them.
TEST_F(AnalyzerTest, ATrailingSkipReadsAsNoDataAndTheRecordKeepsItsMark)
{
    auto record = addRunner("Tail", {minutes(5), clsTimeValue::Skip, clsTimeValue::Skip});
    addRunner("Other", {minutes(6), minutes(3), minutes(4)});
    analyse(2);

    const auto tail = runner("Tail");
    for (int leg = 2; leg <= 3; ++leg) {
        SCOPED_TRACE(leg);
        EXPECT_EQ(timeOf(record->Lap(leg)), clsTimeValue::Skip);
        EXPECT_EQ(timeOf(tail->SplitTime(leg)), TimeValue());
        EXPECT_FALSE(tail->IsValidLapTime(leg));
        EXPECT_FALSE(tail->IsValidSplitTime(leg));
        EXPECT_EQ(tail->TotalLapFrom(leg), 0);
        EXPECT_EQ(tail->LapRelative(leg)->Value(), 0.0f);
        EXPECT_EQ(std::static_pointer_cast<clsMissTimeValue>(tail->MissTime(leg))->time(),
                  clsMissTimeValue::NotComputed);
    }
    // LapTime is the record's own object.
    EXPECT_EQ(tail->LapTime(1), record->Lap(1));
}

// Leg 3 starts at the disqualified control and has no valid lap, while leg 4 lies between two good
// controls and has one. Splits run from the start, so from leg 2 on none is valid again.
TEST_F(AnalyzerTest, ADisqualifiedLegEndsValidSplitsAndTheNextValidLap)
{
    addRunner("Disq", {minutes(3), clsTimeValue::Disq, minutes(4), minutes(5)});
    analyse(3);
    const auto disq = runner("Disq");
    const bool laps[] = {true, false, false, true};
    const bool splits[] = {true, false, false, false};
    for (int leg = 1; leg <= 4; ++leg) {
        SCOPED_TRACE(leg);
        EXPECT_EQ(disq->IsValidLapTime(leg), laps[leg - 1]);
        EXPECT_EQ(disq->IsValidSplitTime(leg), splits[leg - 1]);
    }
    EXPECT_EQ(disq->LapRank(4)->Value(), 1);
    EXPECT_EQ(disq->SplitRank(4)->Value(), 0);
    // Without a valid finish split there is nothing to relate to the upper laps, and the value is
    // zero.
    EXPECT_EQ(disq->TotalTimeRelative()->Value(), 0.0f);
}

TEST_F(AnalyzerTest, ResultOrderRanksTimesAndStatusRunnersKeepTheirShownRank)
{
    addRunner("A", {minutes(62)}, "1:02:00", "2");
    addRunner("B", {minutes(70)}, "DNF", "DNF");
    addRunner("C", {minutes(71)}, "DNS", "");
    addRunner("D", {TimeValue()}, "", "");
    addRunner("E", {minutes(58, 10)}, "0:58:10", "1");
    analyse(0);
    // Times come first, E before A. The others follow in the order of the codes ResultStatusCode
    // gives their results: 90 for DNF, 98 for the empty one and 99 for DNS.
    EXPECT_EQ(order(), (QStringList{"E", "A", "B", "D", "C"}));
    QStringList ranks;
    for (int i = 1; i <= m_analyzer.Count(); ++i)
        ranks << m_analyzer.Item(i)->RankInDataSet();
    EXPECT_EQ(ranks, (QStringList{"1", "2", "", "", ""}));
    // Three of five came with a rank: the shown rank is theirs.
    EXPECT_EQ(runner("B")->Rank(), "DNF");
    EXPECT_EQ(m_analyzer.FullSetItem(1)->RunnerName(), "E");

    // The first run left B's rank in the set empty. Run again, it shows the text he came with,
    // while A is still ranked by his time.
    m_analyzer.Execute();
    EXPECT_EQ(runner("B")->RankInDataSet(), "DNF");
    EXPECT_EQ(runner("A")->RankInDataSet(), "2");
}

TEST_F(AnalyzerTest, ShownRankFollowsHowManyRunnersCameWithOne)
{
    struct Row {
        const char* name;
        int withRank;
        QString expected;
    };
    // Half of the runners is the border: with 5 of 10 the given ranks are shown, with 4 the
    // calculated rank "1" is.
    const std::vector<Row> rows = {{"5 of 10", 5, "r"}, {"4 of 10", 4, "1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Empties the class for the next row; without it the ten runners of the row before would
        // count as well.
        m_class->ClearLap();
        for (int i = 0; i < 10; ++i)
            addRunner(QString::number(i), {minutes(10 + i)}, QString(), i < row.withRank ? "r" : "");
        analyse(0);
        EXPECT_EQ(m_analyzer.Item(1)->Rank(), row.expected);
    }
}

TEST_F(AnalyzerTest, UpperLapsAverageTheBestThreeAndSharesSplitEvenlyWithout)
{
    addRunner("A", {minutes(4), minutes(6)});
    addRunner("B", {minutes(5), clsTimeValue::Disq});
    analyse(1);
    const auto general = m_analyzer.GeneralData();
    // Fewer than three laps are averaged over those there are: 4:00 and 5:00 give 4:30.
    EXPECT_EQ(TimeValue::fromDays(general->UpperLapAverage(1)), minutes(4, 30));
    EXPECT_TRUE(general->IsUpperLapExists(1, 2));
    EXPECT_FALSE(general->IsUpperLapExists(1, 3));
    // Places count from 1, so place 0 does not exist, just like the third place that two runners
    // leave open.
    EXPECT_FALSE(general->IsUpperLapExists(1, 0));
    EXPECT_EQ(general->UpperLapObject(1, 1), runner("A"));
    EXPECT_THROW(general->UpperLapObject(1, 7), std::out_of_range);
    // A leg beyond the range throws, but leg 0 answers null.
    EXPECT_THROW(runner("A")->LapRank(52), std::out_of_range);
    EXPECT_EQ(runner("A")->LapRank(0), nullptr);

    // With no runners the upper laps add up to zero and no share can be divided out of them, so
    // each of the four legs gets a quarter.
    m_analyzer.Clear();
    m_analyzer.SetControlCount(3);
    m_analyzer.Execute();
    EXPECT_TRUE(m_analyzer.IsExecuted());
    EXPECT_EQ(m_analyzer.Count(), 0);
    for (int leg = 1; leg <= 4; ++leg)
        EXPECT_FLOAT_EQ(m_analyzer.GeneralData()->LegLength(leg), 0.25f);
    EXPECT_EQ(m_analyzer.GeneralData()->UpperLapTotal(), 0.0);
}

TEST_F(AnalyzerTest, EqualLapsShareARankAndTheLaterInResultOrderLeadsTheUpperLaps)
{
    addRunner("A", {minutes(3), minutes(5)}, "0:08:00");
    addRunner("B", {minutes(3), minutes(6)}, "0:09:00");
    addRunner("C", {minutes(4), minutes(6)}, "0:10:00");
    analyse(1);
    EXPECT_EQ(runner("A")->LapRank(1)->Value(), 1);
    EXPECT_EQ(runner("B")->LapRank(1)->Value(), 1);
    // Two runners share first place, so second place is left out and C is third.
    EXPECT_EQ(runner("C")->LapRank(1)->Value(), 3);
    // A and B both ran 3:00. B stands later in the result order, 9:00 against 8:00, and takes the
    // first upper place.
    EXPECT_EQ(m_analyzer.GeneralData()->UpperLapObject(1, 1), runner("B"));
}

TEST_F(AnalyzerTest, CruiseSpeedMissesAndTimeWithoutThem)
{
    addRunner("A", {minutes(10), minutes(10)}, "0:20:00");
    addRunner("B", {minutes(12), minutes(11)}, "0:23:00");
    addRunner("C", {minutes(11), minutes(15)}, "0:26:00");
    analyse(1);
    // Upper laps 11:00 and 12:00: A's better half is leg 2 (10:00 of 12:00).
    const auto a = runner("A");
    // Leg 2 has 12:00 of the 23:00 in upper laps, more than half the course, so this one leg
    // settles his pace.
    EXPECT_FLOAT_EQ(a->CruiseSpeed()->Value(), 10.0f / 12.0f);
    // 600 s - 10/12 x 660 s = 50 s.
    EXPECT_EQ(std::static_pointer_cast<clsMissTimeValue>(a->MissTime(1))->time(), minutes(0, 50));
    EXPECT_EQ(std::static_pointer_cast<clsMissTimeValue>(a->MissTime(2))->time(), TimeValue());
    EXPECT_EQ(std::static_pointer_cast<clsMissTimeValue>(a->MissTimeTotal())->time(), minutes(0, 50));
    EXPECT_FLOAT_EQ(a->MissRate()->Value(), 50.0f / 1200.0f);
    // The finish time less the total miss: 20:00 - 0:50.
    EXPECT_EQ(timeOf(a->TotalTimeWithoutMiss()), minutes(19, 10));
    // The finish time over the sum of the upper laps, 11:00 + 12:00 = 23:00.
    EXPECT_FLOAT_EQ(a->TotalTimeRelative()->Value(), 20.0f / 23.0f);

    // C needs both legs to reach half the course: 26:00 over 23:00; leg 1
    // is faster than that pace and stores its negative miss.
    const auto c = runner("C");
    EXPECT_FLOAT_EQ(c->CruiseSpeed()->Value(), 26.0f / 23.0f);
    // 660 s - 26/23 x 660 s is about -86.1 s on leg 1, and leg 2 loses the same amount. The total
    // keeps the loss alone and is not brought down to zero.
    EXPECT_LT(c->MissTime(1)->Value(), 0.0);
    EXPECT_NEAR(c->MissTimeTotal()->Value() * 86400.0, 86.087, 0.002);
}

TEST_F(AnalyzerTest, ClassesNameTheSetAndSelectionsRepeat)
{
    auto a = m_class;
    a->SetCutOffRank(4);
    a->SetLength(4500);
    auto b = m_root->AddClass("W21");
    b->AddLap()->Lap(1)->SetValue(minutes(3).days());
    auto first = addRunner("A", {minutes(4)});

    // An unknown class name and the index 0 are passed over without an exception, and nothing is
    // added.
    m_analyzer.AddClass("nobody");
    m_analyzer.AddClass(0);
    m_analyzer.AddCourse(0);
    EXPECT_EQ(m_analyzer.DataSetName(), "");
    EXPECT_EQ(m_analyzer.FullSetCount(), 0);

    m_analyzer.AddClass(1);
    // A single class hands on its cut-off rank. Once a second class joins, the set is a mix and
    // the rank goes back to 0.
    EXPECT_EQ(m_analyzer.CutOffRank(), 4);
    m_analyzer.AddClass("W21");
    EXPECT_EQ(m_analyzer.DataSetName(), "M21/W21");
    EXPECT_EQ(m_analyzer.DataSetFileName(), "m21_w21");
    EXPECT_TRUE(m_analyzer.DataSetIsMix());
    EXPECT_EQ(m_analyzer.CutOffRank(), 0);
    EXPECT_EQ(m_analyzer.ClassInfo(), "4500m");
    // Adding fills the full set, but the selection stays empty until Execute or one of the Select
    // calls fills it.
    EXPECT_EQ(m_analyzer.Count(), 0);
    EXPECT_EQ(m_analyzer.FullSetCount(), 2);

    m_analyzer.SelectItem(first->SerialNum());
    // Selecting adds without looking for duplicates, so the same runner is then listed twice.
    m_analyzer.SelectItem(first->SerialNum());
    EXPECT_EQ(order(), (QStringList{"A", "A"}));
    // Replaces the selection and does not add to it, which is why the count below is 2 and not 4.
    m_analyzer.SelectAll();
    m_analyzer.SelectSort();
    EXPECT_EQ(m_analyzer.Count(), 2);
    // W21's 3:00 sorts before A's 4:00, and OtherData is the class's own record, not a copy.
    EXPECT_EQ(m_analyzer.Item(1)->OtherData(), b->LapData(1));
    EXPECT_EQ(m_analyzer.Item(3), nullptr);
}

TEST_F(AnalyzerTest, AShortRecordIsReadToTheLastLegOfTheCourse)
{
    auto shortRecord = addRunner("Short", {minutes(3), minutes(4)});
    addRunner("Full", {minutes(3), minutes(4), minutes(5)}, "0:12:00");
    m_analyzer.AddClass("M21");
    // Before the control count is set, the record's last split stands as the result: 3:00 + 4:00.
    EXPECT_EQ(runner("Short")->Result(), "0:07:00");
    m_analyzer.SetControlCount(2);
    m_analyzer.Execute();
    // Its order came from its split time; the leg it lacks is no data.
    EXPECT_EQ(order(), (QStringList{"Short", "Full"}));
    // Execute lengthens the caller's record to the three legs of the course, unlike the skip
    // marks, which it leaves as they were.
    EXPECT_EQ(shortRecord->LegCount(), 3);
    // The finish split is missing once the course has three legs, so the derived 7:00 is
    // withdrawn.
    EXPECT_EQ(runner("Short")->Result(), "");
    EXPECT_EQ(runner("Short")->MissTimeTotal()->Value(), 0.0);
}

TEST_F(AnalyzerTest, TooManyLegsAreRefused)
{
    addRunner("A", {minutes(4)});
    m_analyzer.AddClass("M21");
    // 50 controls make 51 legs, which Execute refuses before it marks the analysis as done.
    m_analyzer.SetControlCount(50);
    EXPECT_THROW(m_analyzer.Execute(), std::out_of_range);
    EXPECT_FALSE(m_analyzer.IsExecuted());

    auto record = std::make_shared<clsLapData>();
    record->SetLegCount(51);
    EXPECT_THROW(m_analyzer.AddLap(record), std::out_of_range);
    // The count is still that of runner A: the refused record left nothing behind.
    EXPECT_EQ(m_analyzer.FullSetCount(), 1);
    // A record without legs is skipped quietly, with neither an exception nor an entry.
    record->SetLegCount(0);
    m_analyzer.AddLap(record);
    EXPECT_EQ(m_analyzer.FullSetCount(), 1);
}

TEST_F(AnalyzerTest, PartCruiseSpeedsTakeTheBestFifthOfEachPart)
{
    // Three runners at 5:00 on every leg make ten legs of share 0.1: the
    // first part is legs 1 to 4, the last legs 5 to 10, two legs a fifth.
    for (const char* name : {"U1", "U2", "U3"})
        addRunner(name, std::vector<TimeValue>(10, minutes(5)));
    // Best in the first part: leg 4 (5:30) and leg 1 (6:00); in the last:
    // leg 5 (5:10) and leg 10 (6:00). A part one leg longer or shorter at
    // either end would pick other legs.
    addRunner("S", {minutes(6), minutes(7), minutes(8), minutes(5, 30), minutes(5, 10), minutes(9), minutes(10),
                    minutes(7, 30), minutes(8), minutes(6)});
    // Six legs without a time leave nothing to measure in the last part, so that pace is 0 while
    // the first is 6:00 over 5:00, or 1.2.
    addRunner("Early", {minutes(6), minutes(6), minutes(6), minutes(6), TimeValue(), TimeValue(), TimeValue(),
                        TimeValue(), TimeValue(), TimeValue()});
    addRunner("None", std::vector<TimeValue>(10, TimeValue()));
    analyse(9);
    // The selection is emptied on purpose, to show that ExtraAnalyze selects the full set again.
    m_analyzer.SelectNone();
    m_analyzer.ExtraAnalyze();
    EXPECT_EQ(m_analyzer.Count(), m_analyzer.FullSetCount());

    struct Row {
        const char* name;
        float first;
        float second;
    };
    const std::vector<Row> rows = {
        {"S", 690.0f / 600.0f, 670.0f / 600.0f},
        {"Early", 1.2f, 0.0f},
        {"None", 0.0f, 0.0f},
        {"U1", 1.0f, 1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = runner(row.name);
        EXPECT_FLOAT_EQ(r->FirstHalfCruiseSpeed()->Value(), row.first);
        EXPECT_FLOAT_EQ(r->SecondHalfCruiseSpeed()->Value(), row.second);
    }

    // Before Execute no leg has a share: nothing to measure, and the
    // selection is still the full set.
    m_analyzer.Clear();
    m_analyzer.AddClass("M21");
    m_analyzer.SetControlCount(9);
    m_analyzer.ExtraAnalyze();
    EXPECT_EQ(m_analyzer.Count(), 6);
    EXPECT_EQ(runner("S")->FirstHalfCruiseSpeed()->Value(), 0.0f);
    EXPECT_EQ(runner("S")->SecondHalfCruiseSpeed()->Value(), 0.0f);
}

TEST_F(AnalyzerTest, AFirstLegOfMostOfTheCourseStartsTheLastPartAtLegOne)
{
    // Shares 0.7 and 0.3.
    for (const char* name : {"U1", "U2", "U3"})
        addRunner(name, {minutes(7), minutes(3)});
    // 7:42 is 1.1 times the upper 7:00 and 3:36 is 1.2 times the upper 3:00, so a last part
    // without leg 1 would give 1.2.
    addRunner("S", {minutes(7, 42), minutes(3, 36)});
    analyse(1);
    m_analyzer.ExtraAnalyze();
    // Leg 1 (1.1) is S's best leg and belongs to both parts.
    EXPECT_FLOAT_EQ(runner("S")->FirstHalfCruiseSpeed()->Value(), 1.1f);
    EXPECT_FLOAT_EQ(runner("S")->SecondHalfCruiseSpeed()->Value(), 1.1f);
}

class LegDifficultyTest : public AnalyzerTest {
protected:
    // The spread of the named runners' misses on a leg, each as a fraction of
    // the runner's finish time; 1 for fewer than two runners.
    double spread(const QStringList& names, int leg, int legs) const
    {
        std::vector<double> x;
        for (const QString& name : names) {
            const auto r = runner(name);
            // Dividing by the finish time makes the misses of fast and slow runners comparable.
            // The names passed in must have a finish time, or this divides by zero or by a mark.
            x.push_back(r->MissTime(leg)->Value() / r->SplitTime(legs)->Value());
        }
        if (x.size() < 2)
            return 1.0;
        double mean = 0.0;
        for (double v : x)
            mean += v / double(x.size());
        double variance = 0.0;
        // The variance of the whole group, divided by the number of runners and not by one less.
        for (double v : x)
            variance += (v - mean) * (v - mean) / double(x.size());
        return std::sqrt(variance);
    }
    // A leg's difficulty is its spread over the mean spread of all legs, so the difficulties
    // average 1. Spreads of 0.02 and 0.04 have the mean 0.03 and give about 0.67 and 1.33. Pass
    // one spread for every leg of the course, or the mean is wrong.
    void expectDifficulties(const std::vector<double>& spreads)
    {
        double mean = 0.0;
        for (double d : spreads)
            mean += d / double(spreads.size());
        for (size_t b = 0; b < spreads.size(); ++b) {
            SCOPED_TRACE(b + 1);
            const double expected = spreads[b] / mean;
            EXPECT_NEAR(m_analyzer.GeneralData()->LegDifficulty(int(b) + 1)->Value(), expected, expected * 1e-4);
        }
    }
};

TEST_F(LegDifficultyTest, TheSlowestFifthAndRunnersWithoutAFinishTimeAreLeftOut)
{
    // Ten runners: a lap rank below 8 takes part. NoFinish and Disq have the
    // best laps of leg 1 but no finish time to divide by.
    addRunner("NoFinish", {minutes(4), TimeValue()});
    addRunner("Disq", {minutes(4, 10), clsTimeValue::Disq});
    const std::vector<std::pair<QString, std::vector<TimeValue>>> runners = {
        {"A", {minutes(4, 20), minutes(6)}},     {"B", {minutes(4, 30), minutes(7, 30)}},
        {"C", {minutes(4, 40), minutes(5, 10)}}, {"D", {minutes(4, 50), minutes(8)}},
        {"E", {minutes(5), minutes(6, 40)}},     {"F", {minutes(5, 10), minutes(9)}},
        {"G", {minutes(5, 20), minutes(5, 50)}}, {"H", {minutes(5, 30), minutes(7)}},
    };
    for (const auto& [name, laps] : runners)
        addRunner(name, laps);
    analyse(1);
    m_analyzer.ExtraAnalyze();
    // These check the set-up: E and F must stand on either side of the limit, or the names listed
    // below would not be the runners who count.
    ASSERT_EQ(runner("E")->LapRank(1)->Value(), 7);
    ASSERT_EQ(runner("F")->LapRank(1)->Value(), 8);
    ASSERT_EQ(runner("F")->LapRank(2)->Value(), 8);
    ASSERT_EQ(timeOf(runner("Disq")->SplitTime(2)), clsTimeValue::Disq);

    // Leg 2: every valid lap but F's, ranked 8th there too.
    const double leg1 = spread({"A", "B", "C", "D", "E"}, 1, 2);
    // G and H were too slow on leg 1 but count here, because the limit is applied to each leg by
    // itself.
    const double leg2 = spread({"A", "B", "C", "D", "E", "G", "H"}, 2, 2);
    EXPECT_GT(leg1, 0.0);
    EXPECT_GT(leg2, 0.0);
    expectDifficulties({leg1, leg2});
}

TEST_F(LegDifficultyTest, ALegWithFewerThanTwoRunnersHasTheSpreadOne)
{
    // Only Full has a valid lap on legs 2 and 3; of four runners the lap
    // ranks 1 to 3 count on leg 1.
    addRunner("Full", {minutes(5), minutes(6), minutes(4)});
    addRunner("P", {minutes(5, 20), clsTimeValue::Skip, minutes(10, 30)});
    addRunner("Q", {minutes(5, 40), clsTimeValue::Skip, minutes(11)});
    addRunner("R", {minutes(6), clsTimeValue::Skip, minutes(9)});
    analyse(2);
    m_analyzer.ExtraAnalyze();
    // R's 6:00 is the fourth lap of leg 1 and falls outside the three that count.
    const double leg1 = spread({"Full", "P", "Q"}, 1, 3);
    EXPECT_GT(leg1, 0.0);
    expectDifficulties({leg1, 1.0, 1.0});
}

class OrlundTest : public AnalyzerTest {
protected:
    // Gives all runners a known position, so that afterwards a runner left alone differs from one
    // moved or set to zero.
    void place(double x, double y)
    {
        for (int i = 1; i <= m_analyzer.FullSetCount(); ++i) {
            m_analyzer.FullSetItem(i)->SetOrlundX(x);
            m_analyzer.FullSetItem(i)->SetOrlundY(y);
        }
    }
    static bool at(const std::shared_ptr<clsAnalyzedRunnerData>& r, double x, double y)
    {
        // Exact comparison is right here, because these coordinates are stored and read back, not
        // calculated.
        return r->OrlundX() == x && r->OrlundY() == y;
    }
};

TEST_F(OrlundTest, FourTimedRunnersAreTooFewAndStatusRunnersGoToTheOrigin)
{
    addRunner("A", {minutes(5), minutes(6)});
    addRunner("B", {minutes(5, 30), minutes(6, 20)});
    addRunner("C", {minutes(6), minutes(5, 50)});
    addRunner("D", {minutes(7), minutes(6)});
    addRunner("Out", {minutes(5), minutes(9)}, "DNF");
    analyse(1);
    place(7.0, -7.0);
    // Four runners with a time are not enough for a plot, so they keep their places; the runner
    // with a status is still moved to the origin.
    m_analyzer.Orlund();
    for (const char* name : {"A", "B", "C", "D"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(at(runner(name), 7.0, -7.0));
    }
    EXPECT_TRUE(at(runner("Out"), 0.0, 0.0));
}

TEST_F(OrlundTest, RunnersArePlacedByTheLegsWhereTheyLostTime)
{
    // U1 to U3 are the upper laps on every leg and run them evenly: U1 has
    // no miss; U2 and U3 have no time result.
    addRunner("U1", {minutes(5), minutes(6), minutes(4), minutes(3)});
    addRunner("U2", {minutes(5), minutes(6), minutes(4), minutes(3)}, "DNF");
    addRunner("U3", {minutes(5), minutes(6), minutes(4), minutes(3)}, "MP");
    addRunner("B", {minutes(5, 30), minutes(8), minutes(4, 10), minutes(3, 5)});
    // Has the same laps as B and must land beside him, which is checked below.
    addRunner("Twin", {minutes(5, 30), minutes(8), minutes(4, 10), minutes(3, 5)});
    addRunner("C", {minutes(7), minutes(6, 10), minutes(4, 5), minutes(3, 10)});
    addRunner("D", {minutes(5, 10), minutes(6, 20), minutes(6), minutes(3)});
    // A leg without a time: its total miss shared out by the leg's share.
    addRunner("E", {minutes(5, 40), TimeValue(), minutes(4, 30), minutes(3, 20)}, "0:20:00");
    // A missing punch: the stretch is measured nowhere.
    addRunner("F", {minutes(6), clsTimeValue::Skip, minutes(11), minutes(3, 30)});
    analyse(3);
    place(5.0, 5.0);
    // The mark -1.0 would read as a whole day gained, so the loop below puts 0 in its place for
    // this leg.
    ASSERT_EQ(runner("F")->MissTime(2)->Value(), -1.0);

    // The profiles as the plot reads them, in full-set order.
    std::vector<double> profiles;
    std::vector<std::shared_ptr<clsAnalyzedRunnerData>> timed;
    const auto general = m_analyzer.GeneralData();
    for (int i = 1; i <= m_analyzer.FullSetCount(); ++i) {
        const auto r = std::static_pointer_cast<clsAnalyzedRunnerData>(m_analyzer.FullSetItem(i));
        // The plot leaves out runners without a time result, which leaves seven of the nine.
        if (r->RunnerName() == "U2" || r->RunnerName() == "U3")
            continue;
        timed.push_back(r);
        for (int leg = 1; leg <= 4; ++leg) {
            // E's leg 2 has no time, so it is given the leg's share of his total miss. Without
            // that the leg would look like one run with no loss.
            if (r->ModifiedLapTime(leg)->Value() == 0.0)
                profiles.push_back(double(general->LegLength(leg)) * r->MissTimeTotal()->Value());
            else if (r->RunnerName() == "F" && leg == 2)
                profiles.push_back(0.0);
            else
                profiles.push_back(r->MissTime(leg)->Value());
        }
    }
    ASSERT_EQ(timed.size(), 7u);
    EXPECT_GT(runner("E")->MissTimeTotal()->Value(), 0.0);
    // The flat list holds four values per runner, one runner after the other. That order has to
    // match the 7 and the 4 passed here.
    const OrlundMap expected = OrlundMap::compute(profiles, 7, 4);

    m_analyzer.Orlund();
    double farthest = 0.0;
    for (size_t i = 0; i < timed.size(); ++i) {
        SCOPED_TRACE(timed[i]->RunnerName().toStdString());
        // Compared exactly, because the same profiles in the same order must go through the same
        // calculation.
        EXPECT_EQ(timed[i]->OrlundX(), expected.x[i]);
        EXPECT_EQ(timed[i]->OrlundY(), expected.y[i]);
        farthest = std::max({farthest, std::fabs(timed[i]->OrlundX()), std::fabs(timed[i]->OrlundY())});
    }
    // The plot is scaled so that the largest coordinate, on either axis and of either sign, is
    // exactly 100.
    EXPECT_EQ(farthest, 100.0);
    EXPECT_TRUE(at(runner("U2"), 0.0, 0.0));
    EXPECT_TRUE(at(runner("U3"), 0.0, 0.0));
    // As close as the Jacobi threshold takes the axes to the exact ones: a
    // fifth of a point of the 100 the farthest runner stands at.
    EXPECT_NEAR(runner("U1")->OrlundX(), 0.0, 0.2);
    EXPECT_NEAR(runner("U1")->OrlundY(), 0.0, 0.2);
    EXPECT_NEAR(runner("Twin")->OrlundX(), runner("B")->OrlundX(), 0.2);
    EXPECT_NEAR(runner("Twin")->OrlundY(), runner("B")->OrlundY(), 0.2);
    // Keeps the twin check meaningful: if everyone stood at the origin, the twins would agree as
    // well.
    EXPECT_GT(std::hypot(runner("B")->OrlundX(), runner("B")->OrlundY()), 1.0);

    // Kept to show that a second run starts from the misses and not from the positions the first
    // run stored.
    std::vector<std::pair<double, double>> first;
    for (const auto& r : timed)
        first.emplace_back(r->OrlundX(), r->OrlundY());
    m_analyzer.Orlund();
    for (size_t i = 0; i < timed.size(); ++i) {
        EXPECT_EQ(timed[i]->OrlundX(), first[i].first);
        EXPECT_EQ(timed[i]->OrlundY(), first[i].second);
    }
}

TEST_F(OrlundTest, NobodyLosingTimeRaisesAndKeepsTheZerosOfTheStatusRunners)
{
    // Equal laps make every runner's miss zero, so the profiles hold no difference from which axes
    // could be drawn.
    for (const char* name : {"A", "B", "C", "D", "E"})
        addRunner(name, {minutes(5), minutes(6), minutes(4)});
    addRunner("Out", {minutes(5), minutes(6), minutes(4)}, "DNS");
    analyse(2);
    place(3.0, 4.0);
    // The runners with a status are set to zero before the exception leaves, while the timed
    // runners are not touched.
    EXPECT_THROW(m_analyzer.Orlund(), std::runtime_error);
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(at(runner(name), 3.0, 4.0));
    }
    EXPECT_TRUE(at(runner("Out"), 0.0, 0.0));
}

} // namespace
