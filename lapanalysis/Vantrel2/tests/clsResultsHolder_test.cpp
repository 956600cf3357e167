/*
 * Builds classes of runners in a fresh root, gathers them into a results holder by class or
 * course, and checks order, ranks, selection and naming. The holder keeps a full set and a
 * selection drawn from it: adding a class fills both, while SelectNone empties only the selection.
 * Item and RankInDataSet read the selection by places counted from 1. Ranks are read after
 * CalcRank, which has to follow the adding.
 */
#include <lapanalysis/Vantrel2/clsClassData.h>
#include <lapanalysis/Vantrel2/clsLapData.h>
#include <lapanalysis/Vantrel2/clsResultsHolder.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <tests/support/ConfigDirScope.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Vantrel2;

namespace {

class ResultsHolderTest : public ::testing::Test {
protected:
    void SetUp() override { m_root = clsVantrel2::create(); }

    // One runner per result, named R1, R2, ... in that order, with the
    // stored ranks given.
    std::shared_ptr<_clsClassData> addClass(const QString& name, const QStringList& results,
                                            const QStringList& ranks = {})
    {
        auto classData = m_root->AddClass(name);
        for (int i = 0; i < results.size(); ++i) {
            auto lap = classData->AddLap();
            lap->SetRunnerName(name + QString::number(i + 1));
            lap->SetResult(results[i]);
            if (i < ranks.size())
                lap->SetRank(ranks[i]);
        }
        return classData;
    }
    QStringList selectedNames() const
    {
        QStringList names;
        for (int i = 1; i <= m_holder.Count(); ++i)
            names << m_holder.Item(i)->RunnerName();
        return names;
    }

    ConfigDirScope m_config;
    std::shared_ptr<clsVantrel2> m_root;
    clsResultsHolder m_holder;
};

TEST_F(ResultsHolderTest, SortsByResultAndSharesRanksOfEqualTimes)
{
    addClass("M", {"11:00", "DNF", "", "10:00", "10:00"});
    m_holder.AddClass("M");
    EXPECT_EQ(m_holder.FullSetCount(), 4);
    // The two runners at 10:00 share rank 1, the next at 11:00 takes 3 rather than 2, and the DNF
    // line stands last without a rank.
    m_holder.CalcRank();
    // Equal results stand latest first.
    EXPECT_EQ(selectedNames(), (QStringList{"M5", "M4", "M1", "M2"}));
    QStringList ranks;
    for (int i = 1; i <= m_holder.Count(); ++i)
        ranks << m_holder.RankInDataSet(i);
    EXPECT_EQ(ranks, (QStringList{"1", "1", "3", ""}));
    EXPECT_THROW(m_holder.RankInDataSet(5), std::out_of_range);
    EXPECT_EQ(m_holder.Item(5), nullptr);
    EXPECT_EQ(m_holder.FullSetItem(0), nullptr);
}

TEST_F(ResultsHolderTest, StoredRanksAreShownWhenHalfTheSelectionHasThem)
{
    struct Row {
        const char* name;
        QStringList ranks;
        bool expected;
    };
    const std::vector<Row> rows = {
        {"2 of 4", {"1", "", "3", ""}, true},
        {"1 of 4", {"", "", "", "4"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both are cleared so that this row's class is number 1 again, which AddClass(1) below
        // relies on.
        m_root->Clear();
        m_holder.Clear();
        addClass("M", {"10:00", "11:00", "12:00", "13:00"}, row.ranks);
        m_holder.AddClass(1);
        m_holder.CalcRank();
        EXPECT_EQ(m_holder.RankIsAvalilable(), row.expected);
    }
    // An empty selection leaves the flag as the last ranking set it.
    m_holder.SelectNone();
    m_holder.CalcRank();
    EXPECT_FALSE(m_holder.RankIsAvalilable());
}

TEST_F(ResultsHolderTest, SelectionsFollowTheFullSet)
{
    addClass("M", {"10:00", "10:00", "9:00"});
    m_holder.AddClass("m");
    ASSERT_EQ(selectedNames(), (QStringList{"M3", "M2", "M1"}));

    // Re-added lines go before equal ones: SelectAll turns the order of equal
    // results round.
    m_holder.SelectAll();
    // The full set M3, M2, M1 is added back in that order: M1 ties with M2 and goes before it,
    // while M3 at 9:00 stays in front.
    EXPECT_EQ(m_holder.Count(), m_holder.FullSetCount());
    EXPECT_EQ(selectedNames(), (QStringList{"M3", "M1", "M2"}));

    m_holder.SelectNone();
    const qint32 serial = m_holder.FullSetItem(2)->SerialNum();
    // Selecting a serial number that is already in the selection adds its line a second time, so
    // the count becomes 2.
    m_holder.SelectItem(serial);
    m_holder.SelectItem(serial);
    EXPECT_EQ(m_holder.Count(), 2);
    EXPECT_EQ(m_holder.Item(1), m_holder.FullSetItem(2));
}

TEST_F(ResultsHolderTest, ClassesNameTheSetAndClearKeepsTheCutOff)
{
    auto a = addClass("A", {"10:00"});
    a->SetCutOffRank(3);
    a->SetLength(3200);
    a->SetClimb(150);
    a->SetControlCount(12);
    auto b = addClass("B", {"11:00"});
    // B sits on course 0, so AddCourse(0) below would add its runner again if 0 counted as a
    // course.
    b->SetCourseNum(0);

    m_holder.AddClass("A");
    EXPECT_EQ(m_holder.CutOffRank(), 3);
    EXPECT_FALSE(m_holder.DataSetIsMix());
    m_holder.AddClass("B");
    // An unknown name, class 0 and course 0 are passed over without an error and leave the set and
    // its name alone.
    m_holder.AddClass("nobody");
    m_holder.AddClass(0);
    m_holder.AddCourse(0);
    EXPECT_EQ(m_holder.DataSetName(), "A/B");
    EXPECT_EQ(m_holder.DataSetFileName(), "a_b");
    EXPECT_TRUE(m_holder.DataSetIsMix());
    // The cut-off of 3 held while A stood alone; a second class brings it to 0. Length, climb and
    // control count still come from A.
    EXPECT_EQ(m_holder.CutOffRank(), 0);
    EXPECT_EQ(m_holder.ClassInfo(), "3200m ↑150m");
    EXPECT_EQ(m_holder.ControlCount(), 12);
    EXPECT_EQ(m_holder.FullSetCount(), 2);

    m_holder.SetCutOffRank(5);
    m_holder.Clear();
    EXPECT_EQ(m_holder.CutOffRank(), 5);
    EXPECT_EQ(m_holder.FullSetCount(), 0);
    EXPECT_EQ(m_holder.DataSetName(), "");
    EXPECT_EQ(m_holder.ClassInfo(), "");

    // A name given by the caller is one bare file name.
    m_holder.SetDataSetName("../Ｍ21/E");
    // The dots and slashes drop out and the full-width Ｍ becomes a plain small m, whereas the
    // slash between the class names above became an underscore.
    EXPECT_EQ(m_holder.DataSetFileName(), "m21e");
    EXPECT_TRUE(m_holder.DataSetIsMix());
}

TEST_F(ResultsHolderTest, ACourseGathersItsClassesInClassOrder)
{
    addClass("A", {"12:00"})->SetCourseNum(2);
    addClass("B", {"11:00"})->SetCourseNum(1);
    addClass("C", {"10:00"})->SetCourseNum(2);
    m_holder.AddCourse(2);
    // The name follows the class order, A then C, while the selection is sorted by result, so C1
    // at 10:00 stands before A1 at 12:00.
    EXPECT_EQ(m_holder.DataSetName(), "A/C");
    EXPECT_EQ(selectedNames(), (QStringList{"C1", "A1"}));
}

} // namespace
