#include <lapanalysis/Vantrel2/clsAnalyzedGeneralData.h>
#include <lapanalysis/Vantrel2/clsAnalyzedRunnerData.h>
#include <lapanalysis/Vantrel2/clsAnalyzer.h>
#include <lapanalysis/Vantrel2/clsClassData.h>
#include <lapanalysis/Vantrel2/clsLapData.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Vantrel2;

namespace {

TimeValue minutes(int m, int s = 0)
{
    return TimeValue::fromSeconds(m * 60 + s);
}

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
    std::shared_ptr<clsAnalyzedRunnerData> runner(const QString& name) const
    {
        for (int i = 1; i <= m_analyzer.FullSetCount(); ++i)
            if (m_analyzer.FullSetItem(i)->RunnerName() == name)
                return std::static_pointer_cast<clsAnalyzedRunnerData>(m_analyzer.FullSetItem(i));
        return nullptr;
    }
    QStringList order() const
    {
        QStringList names;
        for (int i = 1; i <= m_analyzer.Count(); ++i)
            names << m_analyzer.Item(i)->RunnerName();
        return names;
    }
    void analyse(int controls)
    {
        m_analyzer.Clear();
        m_analyzer.AddClass("M21");
        m_analyzer.SetControlCount(controls);
        m_analyzer.Execute();
    }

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
    const std::vector<TimeValue> splits = {minutes(5), clsTimeValue::Skip, minutes(14), minutes(18)};
    const bool validLaps[] = {true, false, false, true};
    for (int leg = 1; leg <= 4; ++leg) {
        SCOPED_TRACE(leg);
        EXPECT_EQ(timeOf(skip->SplitTime(leg)), splits[size_t(leg - 1)]);
        EXPECT_EQ(skip->IsValidLapTime(leg), validLaps[leg - 1]);
        EXPECT_TRUE(skip->IsValidSplitTime(leg));
        EXPECT_EQ(skip->TotalLapFrom(leg), leg == 2 || leg == 3 ? 2 : 0);
        EXPECT_EQ(skip->TotalLapTo(leg), leg == 2 || leg == 3 ? 3 : 0);
    }
    const auto general = m_analyzer.GeneralData();
    EXPECT_FLOAT_EQ(general->LegLength(2), 0.2f);
    EXPECT_FLOAT_EQ(general->LegLength(3), 0.3f);
    EXPECT_EQ(TimeValue::fromDays(general->UpperLapTotal()), minutes(20));
    EXPECT_EQ(timeOf(skip->ModifiedLapTime(2)), minutes(3, 36));
    EXPECT_EQ(timeOf(skip->ModifiedLapTime(3)), minutes(5, 24));
    EXPECT_EQ(timeOf(skip->ModifiedSplitTime(2)), minutes(8, 36));
    EXPECT_EQ(timeOf(skip->ModifiedSplitTime(3)), minutes(14));
    // 3:36 beats 4:00 on leg 2; 5:24 beats 6:00 on leg 3.
    EXPECT_EQ(skip->ModifiedLapRank(2)->Value(), 1);
    EXPECT_EQ(skip->LapRank(2)->Value(), 0);
    EXPECT_EQ(skip->LapRelative(2)->Value(), 0.0f);
    EXPECT_FLOAT_EQ(skip->LapRelative(3)->Value(), 0.9f);
    EXPECT_EQ(skip->MissTime(2)->Value(), -1.0);
    EXPECT_EQ(skip->Result(), "0:18:00");
    EXPECT_EQ(runner("Full")->Result(), "0:21:00");
}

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
    EXPECT_EQ(order(), (QStringList{"E", "A", "B", "D", "C"}));
    QStringList ranks;
    for (int i = 1; i <= m_analyzer.Count(); ++i)
        ranks << m_analyzer.Item(i)->RankInDataSet();
    EXPECT_EQ(ranks, (QStringList{"1", "2", "", "", ""}));
    // Three of five came with a rank: the shown rank is theirs.
    EXPECT_EQ(runner("B")->Rank(), "DNF");
    EXPECT_EQ(m_analyzer.FullSetItem(1)->RunnerName(), "E");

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
    const std::vector<Row> rows = {{"5 of 10", 5, "r"}, {"4 of 10", 4, "1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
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
    EXPECT_EQ(TimeValue::fromDays(general->UpperLapAverage(1)), minutes(4, 30));
    EXPECT_TRUE(general->IsUpperLapExists(1, 2));
    EXPECT_FALSE(general->IsUpperLapExists(1, 3));
    EXPECT_FALSE(general->IsUpperLapExists(1, 0));
    EXPECT_EQ(general->UpperLapObject(1, 1), runner("A"));
    EXPECT_THROW(general->UpperLapObject(1, 7), std::out_of_range);
    EXPECT_THROW(runner("A")->LapRank(52), std::out_of_range);
    EXPECT_EQ(runner("A")->LapRank(0), nullptr);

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
    EXPECT_EQ(runner("C")->LapRank(1)->Value(), 3);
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
    EXPECT_FLOAT_EQ(a->CruiseSpeed()->Value(), 10.0f / 12.0f);
    EXPECT_EQ(std::static_pointer_cast<clsMissTimeValue>(a->MissTime(1))->time(), minutes(0, 50));
    EXPECT_EQ(std::static_pointer_cast<clsMissTimeValue>(a->MissTime(2))->time(), TimeValue());
    EXPECT_EQ(std::static_pointer_cast<clsMissTimeValue>(a->MissTimeTotal())->time(), minutes(0, 50));
    EXPECT_FLOAT_EQ(a->MissRate()->Value(), 50.0f / 1200.0f);
    EXPECT_EQ(timeOf(a->TotalTimeWithoutMiss()), minutes(19, 10));
    EXPECT_FLOAT_EQ(a->TotalTimeRelative()->Value(), 20.0f / 23.0f);

    // C needs both legs to reach half the course: 26:00 over 23:00; leg 1
    // is faster than that pace and stores its negative miss.
    const auto c = runner("C");
    EXPECT_FLOAT_EQ(c->CruiseSpeed()->Value(), 26.0f / 23.0f);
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

    m_analyzer.AddClass("nobody");
    m_analyzer.AddClass(0);
    m_analyzer.AddCourse(0);
    EXPECT_EQ(m_analyzer.DataSetName(), "");
    EXPECT_EQ(m_analyzer.FullSetCount(), 0);

    m_analyzer.AddClass(1);
    EXPECT_EQ(m_analyzer.CutOffRank(), 4);
    m_analyzer.AddClass("W21");
    EXPECT_EQ(m_analyzer.DataSetName(), "M21/W21");
    EXPECT_EQ(m_analyzer.DataSetFileName(), "m21_w21");
    EXPECT_TRUE(m_analyzer.DataSetIsMix());
    EXPECT_EQ(m_analyzer.CutOffRank(), 0);
    EXPECT_EQ(m_analyzer.ClassInfo(), "4500m");
    EXPECT_EQ(m_analyzer.Count(), 0);
    EXPECT_EQ(m_analyzer.FullSetCount(), 2);

    m_analyzer.SelectItem(first->SerialNum());
    m_analyzer.SelectItem(first->SerialNum());
    EXPECT_EQ(order(), (QStringList{"A", "A"}));
    m_analyzer.SelectAll();
    m_analyzer.SelectSort();
    EXPECT_EQ(m_analyzer.Count(), 2);
    EXPECT_EQ(m_analyzer.Item(1)->OtherData(), b->LapData(1));
    EXPECT_EQ(m_analyzer.Item(3), nullptr);
}

TEST_F(AnalyzerTest, AShortRecordIsReadToTheLastLegOfTheCourse)
{
    auto shortRecord = addRunner("Short", {minutes(3), minutes(4)});
    addRunner("Full", {minutes(3), minutes(4), minutes(5)}, "0:12:00");
    m_analyzer.AddClass("M21");
    EXPECT_EQ(runner("Short")->Result(), "0:07:00");
    m_analyzer.SetControlCount(2);
    m_analyzer.Execute();
    // Its order came from its split time; the leg it lacks is no data.
    EXPECT_EQ(order(), (QStringList{"Short", "Full"}));
    EXPECT_EQ(shortRecord->LegCount(), 3);
    EXPECT_EQ(runner("Short")->Result(), "");
    EXPECT_EQ(runner("Short")->MissTimeTotal()->Value(), 0.0);
}

TEST_F(AnalyzerTest, TooManyLegsAreRefused)
{
    addRunner("A", {minutes(4)});
    m_analyzer.AddClass("M21");
    m_analyzer.SetControlCount(50);
    EXPECT_THROW(m_analyzer.Execute(), std::out_of_range);
    EXPECT_FALSE(m_analyzer.IsExecuted());

    auto record = std::make_shared<clsLapData>();
    record->SetLegCount(51);
    EXPECT_THROW(m_analyzer.AddLap(record), std::out_of_range);
    EXPECT_EQ(m_analyzer.FullSetCount(), 1);
    record->SetLegCount(0);
    m_analyzer.AddLap(record);
    EXPECT_EQ(m_analyzer.FullSetCount(), 1);
}

} // namespace
