/*
 * Finds stretches of controls shared by several courses and cuts runners' records down to such a
 * stretch. The tests add courses and, where runners matter, classes on them; MakeSegmentSet then
 * compares the courses and leaves numbered segments in the root. A segment lists its target
 * classes with the leg on which each enters the stretch. MakeSegmentLap makes a new record from a
 * given leg on, and Analyzer and ResultsHolder gather such cuts from the classes, by sex. Point 0
 * is the start, so leg n runs from point n - 1 to point n.
 */
#include <lapanalysis/Vantrel2/clsAnalyzer.h>
#include <lapanalysis/Vantrel2/clsClassData.h>
#include <lapanalysis/Vantrel2/clsCourseData.h>
#include <lapanalysis/Vantrel2/clsLapData.h>
#include <lapanalysis/Vantrel2/clsSegmentData.h>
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

class SegmentTest : public ::testing::Test {
protected:
    void SetUp() override { m_root = clsVantrel2::create(); }

    void addCourse(qint32 index, const std::vector<qint32>& controls)
    {
        auto course = m_root->AddCourse(index);
        course->SetControlCount(qint32(controls.size()));
        // Controls count from 1, as point 0 is the start: controls[0] is the end of leg 1.
        for (size_t i = 0; i < controls.size(); ++i)
            course->SetControlNum(int(i) + 1, controls[i]);
    }
    std::shared_ptr<clsClassData> addClass(const QString& name, qint32 courseNum)
    {
        auto classData = std::static_pointer_cast<clsClassData>(m_root->AddClass(name));
        classData->SetCourseNum(courseNum);
        return classData;
    }
    QStringList segmentNames() const
    {
        QStringList names;
        for (int i = 1; i <= m_root->SegmentCount(); ++i)
            names << m_root->SegmentData(i)->SegmentName();
        return names;
    }

    ConfigDirScope m_config;
    std::shared_ptr<clsVantrel2> m_root;
};

TEST_F(SegmentTest, SharedStretchesAreFoundOnceWithEveryClassAndItsFirstStartLeg)
{
    struct Class {
        QString name;
        qint32 course;
    };
    struct Row {
        const char* name;
        std::vector<std::vector<qint32>> courses;
        std::vector<Class> classes;
        QStringList segments;
        // Counts the controls strictly between the two ends: 101-102-103 has 1, S-101-102-103-F
        // has 3.
        qint32 controlCount;
        // Class name and the leg on which it enters the stretch. In the loop row B reaches 101 at
        // the end of leg 2, so its first run of the stretch begins on leg 3; the second run is not
        // listed.
        QStringList targets;
    };
    // Two points in common, such as 101-102, make no segment; three do. In the three-course row
    // the classes of courses 1 and 2 come first, in the order they were added, and C of course 3
    // follows them.
    const std::vector<Row> rows = {
        {"identical courses", {{101, 102, 103}, {101, 102, 103}}, {{"A", 1}, {"B", 2}}, {"S-101-102-103-F"}, 3,
         {"A;1", "B;1"}},
        {"only two shared points", {{101, 102, 201}, {301, 101, 102, 302}}, {{"A", 1}, {"B", 2}}, {}, 0, {}},
        {"three courses on one stretch",
         {{101, 102, 103, 111}, {101, 102, 103, 222}, {101, 102, 103, 333}},
         {{"A", 1}, {"C", 3}, {"B", 2}, {"D", 1}},
         {"S-101-102-103"},
         2,
         {"A;1", "B;1", "D;1", "C;1"}},
        {"a loop run twice", {{101, 102, 103, 104}, {201, 101, 102, 103, 101, 102, 103, 202}}, {{"A", 1}, {"B", 2}},
         {"101-102-103"}, 1, {"A;2", "B;3"}},
        {"a middle stretch", {{301, 101, 102, 103, 302}, {401, 101, 102, 103, 402}}, {{"B", 2}, {"A", 1}},
         {"101-102-103"}, 1, {"B;3", "A;3"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_root->Clear();
        for (size_t i = 0; i < row.courses.size(); ++i)
            addCourse(qint32(i) + 1, row.courses[i]);
        for (const Class& c : row.classes)
            addClass(c.name, c.course);
        m_root->MakeSegmentSet();
        EXPECT_EQ(segmentNames(), row.segments);
        if (m_root->SegmentCount() == 1) {
            EXPECT_EQ(m_root->SegmentData(1)->ControlCount(), row.controlCount);
            EXPECT_EQ(m_root->SegmentData(1)->TargetClassList(), row.targets);
        }
    }
}

TEST(clsCourseData, PointsRunFromTheStartToTheFinish)
{
    clsCourseData course;
    course.SetControlCount(2);
    course.SetControlNum(1, 101);
    course.SetControlNum(2, 102);
    EXPECT_EQ(course.ControlNum(0), clsCourseData::StartCode);
    EXPECT_EQ(course.ControlNum(2), 102);
    // With two controls, point 3 is the finish, and a number far past it such as 70 reads as the
    // finish too.
    EXPECT_EQ(course.ControlNum(3), clsCourseData::FinishCode);
    EXPECT_EQ(course.ControlNum(70), clsCourseData::FinishCode);
    EXPECT_THROW(course.ControlNum(-1), std::out_of_range);
    EXPECT_THROW(course.SetControlNum(51, 1), std::out_of_range);
    // Point 51 now lies within the count but past the 50 controls that can be set, so reading it
    // throws instead of giving the finish.
    course.SetControlCount(60);
    EXPECT_THROW(course.ControlNum(51), std::out_of_range);
}

TEST_F(SegmentTest, SegmentsGoWithTheCourses)
{
    addCourse(1, {101, 102, 103});
    addCourse(2, {101, 102, 103});
    m_root->MakeSegmentSet();
    ASSERT_EQ(m_root->SegmentCount(), 1);
    EXPECT_THROW(m_root->SegmentData(2), std::out_of_range);
    m_root->ClearCourse();
    EXPECT_EQ(m_root->SegmentCount(), 0);
}

TEST_F(SegmentTest, ACutRecordStartsAtTheStretchAndTimesOnlyIt)
{
    clsSegmentData segment;
    // One control means two legs, so a cut from leg 3 takes laps 3 and 4: 3 + 4 minutes make
    // 0:07:00, and a fifth lap stays out. The start moves by laps 1 and 2, from 10:00 to 10:03.
    segment.SetControlCount(1);
    struct Row {
        const char* name;
        std::vector<TimeValue> laps;
        TimeValue start;
        TimeValue expectedStart;
        QString expectedResult;
    };
    const TimeValue ten = TimeValue::fromHms(10, 0, 0);
    const std::vector<Row> rows = {
        {"moved by the laps before", {minutes(1), minutes(2), minutes(3), minutes(4), minutes(5)}, ten,
         ten + minutes(3), "0:07:00"},
        {"a missing leg before does not move it", {minutes(1), clsTimeValue::Skip, minutes(3), minutes(4)}, ten,
         ten + minutes(1), "0:07:00"},
        {"a missing leg inside disqualifies", {minutes(1), minutes(2), minutes(3), clsTimeValue::Skip}, ten,
         ten + minutes(3), "DISQ"},
        {"start 0 stays 0", {minutes(1), minutes(2), minutes(3), minutes(4)}, TimeValue(), TimeValue(), "0:07:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsLapData record;
        record.SetRunnerName("Yamada");
        record.SetSerialNum(42);
        record.SetClassName("M21");
        record.setStartTime(row.start);
        for (size_t i = 0; i < row.laps.size(); ++i)
            record.setLapTime(int(i) + 1, row.laps[i]);
        const int legsBefore = record.LegCount();

        const auto cut = segment.MakeSegmentLap(record, 3);
        EXPECT_EQ(cut->startTime(), row.expectedStart);
        EXPECT_EQ(cut->LegCount(), 2);
        EXPECT_EQ(cut->lapTime(1), row.laps[2]);
        EXPECT_EQ(cut->lapTime(2), row.laps[3]);
        EXPECT_EQ(cut->Result(), row.expectedResult);
        EXPECT_EQ(cut->SerialNum(), 42);
        EXPECT_EQ(cut->RunnerName(), "Yamada");
        EXPECT_EQ(cut->ClassName(), "");
        EXPECT_EQ(record.LegCount(), legsBefore);
    }
}

TEST_F(SegmentTest, AnAnalyzerTakesTheChosenSexAndIsNamedAfterTheSegment)
{
    addCourse(1, {101, 102, 103, 104});
    addCourse(2, {201, 101, 102, 103, 202});
    auto a = addClass("A", 1);
    auto b = addClass("B", 2);
    const char* sexes[] = {"M", "F", "M"};
    for (const char* sex : sexes) {
        auto lap = a->AddLap();
        lap->SetSex(sex);
        // Leg n takes n minutes, so a result tells which legs were cut out: legs 2 and 3 give 5
        // minutes for class A, legs 3 and 4 give 7 for class B.
        for (int leg = 1; leg <= 5; ++leg)
            lap->Lap(leg)->SetValue(minutes(leg).days());
    }
    auto other = b->AddLap();
    // Matching by sex is case-sensitive: this small m is not among the two records that "M"
    // selects below, but it is among the four of the call for everyone.
    other->SetSex("m");
    for (int leg = 1; leg <= 6; ++leg)
        other->Lap(leg)->SetValue(minutes(leg).days());
    m_root->MakeSegmentSet();
    ASSERT_EQ(segmentNames(), QStringList{"101-102-103"});
    const auto segment = m_root->SegmentData(1);

    const auto men = segment->Analyzer("M");
    EXPECT_EQ(men->FullSetCount(), 2);
    EXPECT_EQ(men->DataSetName(), "101-102-103 - M");
    EXPECT_EQ(men->ControlCount(), 1);
    EXPECT_FALSE(men->IsExecuted());
    // Class A enters the stretch on leg 2, class B on leg 3.
    EXPECT_EQ(men->FullSetItem(1)->OtherData()->Result(), "0:05:00");

    const auto everyone = segment->Analyzer("");
    EXPECT_EQ(everyone->FullSetCount(), 4);
    EXPECT_EQ(everyone->DataSetName(), "101-102-103");
    EXPECT_TRUE(everyone->DataSetIsMix());
    EXPECT_EQ(everyone->FullSetItem(4)->OtherData()->Result(), "0:07:00");

    const auto holder = segment->ResultsHolder("");
    EXPECT_EQ(holder->FullSetCount(), 4);
    EXPECT_EQ(holder->ControlCount(), 1);

    m_root->RemoveClass("B");
    // With B gone both calls throw instead of returning class A's runners alone, though the
    // segment object is still held here.
    EXPECT_THROW(segment->Analyzer(""), std::runtime_error);
    EXPECT_THROW(segment->ResultsHolder("M"), std::runtime_error);
}

} // namespace
