/*
 * Exercises the lap data root: its classes, courses, event data, file control and output objects.
 * Each test gets a fresh root from SetUp and mostly builds its classes through addClass. Creating
 * a root also makes it the current one, and ClassAndCourseList and SortClass work on the current
 * root even when called on another. Tests that create a second root therefore change what m_root's
 * calls reach.
 */
#include <lapanalysis/Vantrel2/clsClassData.h>
#include <lapanalysis/Vantrel2/clsLapData.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <common/CbasGeneral.h>
#include <tests/support/ConfigDirScope.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vantrel2;

namespace {

class RootTest : public ::testing::Test {
protected:
    void SetUp() override { m_root = clsVantrel2::create(); }

    // A name that already exists in another case returns the existing class, so its course number
    // would be overwritten and the runners added to those it has.
    std::shared_ptr<_clsClassData> addClass(const QString& name, qint32 courseNum = 0, int runners = 0)
    {
        auto classData = m_root->AddClass(name);
        classData->SetCourseNum(courseNum);
        for (int i = 0; i < runners; ++i)
            classData->AddLap();
        return classData;
    }
    // Joins the names without a separator, so the order is only readable with one-letter names.
    // Positions count from 1.
    QString classOrder() const
    {
        QString names;
        for (int i = 1; i <= m_root->ClassCount(); ++i)
            names += m_root->ClassData(i)->ClassName();
        return names;
    }

    // Declared before m_root, so it is built first and destroyed last, and the root lives wholly
    // inside its scope.
    ConfigDirScope m_config;
    std::shared_ptr<clsVantrel2> m_root;
};

TEST_F(RootTest, ClassKeysIgnoreCaseButRenameMatchesExactly)
{
    // Two runners, so that the rename below can be checked on every lap and not just the first.
    auto first = addClass("M21E", 0, 2);
    EXPECT_EQ(m_root->AddClass("m21e"), first);
    EXPECT_EQ(m_root->ClassCount(), 1);
    EXPECT_EQ(first->ClassName(), "M21E");
    EXPECT_TRUE(m_root->IsClassExists("m21E"));

    // Rename needs the exact spelling, unlike the lookups. "m21e" matches nothing, and the call
    // passes silently without a change.
    m_root->RenameClass("m21e", "X");
    EXPECT_EQ(first->ClassName(), "M21E");
    EXPECT_EQ(m_root->ClassData("m21e"), first);

    // A rename moves the lookup key and reaches the file name, in lower case, and the class name
    // held by each lap.
    m_root->RenameClass("M21E", "W21");
    EXPECT_EQ(m_root->ClassData("w21"), first);
    EXPECT_EQ(m_root->ClassData("M21E"), nullptr);
    EXPECT_EQ(first->FileName(), "w21");
    EXPECT_EQ(first->LapData(1)->ClassName(), "W21");
    EXPECT_EQ(first->LapData(2)->ClassName(), "W21");

    // Another case of its own name is no clash.
    m_root->RenameClass("W21", "w21");
    EXPECT_EQ(first->ClassName(), "w21");
}

TEST_F(RootTest, RenameToATakenNameFailsAndChangesNothing)
{
    auto a = addClass("A", 0, 1);
    auto b = addClass("B");
    // "b" clashes with "B" because keys ignore case. The throw has to come before any step of the
    // rename, or the class, its laps and its key would disagree.
    EXPECT_THROW(m_root->RenameClass("A", "b"), std::invalid_argument);
    EXPECT_EQ(a->ClassName(), "A");
    EXPECT_EQ(a->LapData(1)->ClassName(), "A");
    EXPECT_EQ(m_root->ClassData("A"), a);
    EXPECT_EQ(m_root->ClassData("B"), b);
    EXPECT_EQ(classOrder(), "AB");
}

TEST_F(RootTest, RemoveClassAndLookups)
{
    addClass("A");
    addClass("B");
    // An unknown name is ignored, and a known one is found in any case.
    m_root->RemoveClass("missing");
    m_root->RemoveClass("a");
    EXPECT_EQ(classOrder(), "B");
    // Numbers are positions from 1 to the count, with null outside. Text is a name, so "1" does
    // not find the first class.
    EXPECT_EQ(m_root->ClassData(0), nullptr);
    EXPECT_EQ(m_root->ClassData(2), nullptr);
    EXPECT_EQ(m_root->ClassData("1"), nullptr);
}

TEST_F(RootTest, SortClass)
{
    // The text lists current positions, counted from 1. Those classes come first and the rest
    // follow in their old order: "3,1" over ABCDE takes C and A, then B, D and E.
    struct Row {
        const char* name;
        const char* order;
        const char* expected;
    } const rows[] = {
        {"named first", "3,1", "CABDE"},
        {"zero, negative and blank skipped", "0,-1, ,2", "BACDE"},
        {"a position named twice is placed once", "2,2,1,2", "BACDE"},
        {"empty", "", "ABCDE"},
        {"all reversed", "5,4,3,2,1", "EDCBA"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts again from ABCDE, since the positions refer to the order before the
        // sort.
        m_root->Clear();
        for (const char* name : {"A", "B", "C", "D", "E"})
            addClass(name);
        m_root->SortClass(row.order);
        EXPECT_EQ(classOrder(), row.expected);
        // Lookup by name must still work after the classes have moved.
        for (const char* name : {"a", "b", "c", "d", "e"})
            EXPECT_NE(m_root->ClassData(name), nullptr);
    }
    m_root->Clear();
    for (const char* name : {"A", "B", "C"})
        addClass(name);
    // Position 4 of three classes throws, and the valid 2 before it must not have moved anything.
    EXPECT_THROW(m_root->SortClass("2,4"), std::out_of_range);
    EXPECT_EQ(classOrder(), "ABC");
}

TEST_F(RootTest, ClassAndCourseList)
{
    addClass("A", 1, 2);
    addClass("B", 2, 1);
    addClass("C", 1, 3);
    // A single class of a course gets no course entry, whatever its names hold.
    addClass("H/D", 3, 1)->SetFileName("h_d");
    // The fields are class position, course number, name, file name and runners. A class entry
    // leaves the course blank and a course entry leaves the position blank. A and C share course
    // 1, so their names are joined and their runners add up to 2 + 3 = 5.
    const QStringList expected{"1,,A,a,2", "2,,B,b,1", "3,,C,c,3", "4,,H/D,h_d,1", ",1,A/C,a_c,5"};
    EXPECT_EQ(m_root->ClassAndCourseList(), expected);

    QString name, file;
    // Starting from -1 shows that a blank field is really written as 0 and not just left alone.
    qint32 classIndex = -1, courseNum = -1, runners = -1;
    m_root->SeparateClassAndCourseValue(expected[2], name, classIndex, courseNum, file, runners);
    EXPECT_EQ(name, "C");
    EXPECT_EQ(file, "c");
    EXPECT_EQ(classIndex, 3);
    EXPECT_EQ(courseNum, 0);
    EXPECT_EQ(runners, 3);
    m_root->SeparateClassAndCourseValue(expected[4], name, classIndex, courseNum, file, runners);
    EXPECT_EQ(name, "A/C");
    EXPECT_EQ(classIndex, 0);
    EXPECT_EQ(courseNum, 1);
    EXPECT_EQ(runners, 5);
    // Blanks around a number are dropped, and fields that are absent come out as an empty name and
    // 0 runners.
    m_root->SeparateClassAndCourseValue(" 7 , ", name, classIndex, courseNum, file, runners);
    EXPECT_EQ(classIndex, 7);
    EXPECT_EQ(name, "");
    EXPECT_EQ(runners, 0);
}

TEST_F(RootTest, CourseEntriesFollowTheirLastClass)
{
    addClass("A", 1, 1);
    addClass("B", 2, 1);
    addClass("C", 2, 1);
    addClass("D", 1, 1);
    // The four class entries come first. Course 2 ends with C at position 3 and course 1 with D at
    // position 4, so course 2 is listed first although course 1 begins earlier.
    const QStringList list = m_root->ClassAndCourseList();
    ASSERT_EQ(list.size(), 6);
    EXPECT_EQ(list[4], ",2,B/C,b_c,2");
    EXPECT_EQ(list[5], ",1,A/D,a_d,2");
}

TEST_F(RootTest, CoursesByNumberAndByText)
{
    // Courses keep the order they were added in: 2, 7, 1. An integer passed to CourseData is a
    // position, so 2 finds course 7, while text is matched against the course number as written,
    // so "02" finds nothing.
    auto two = m_root->AddCourse(2);
    auto seven = m_root->AddCourse(7);
    m_root->AddCourse(1);
    EXPECT_EQ(m_root->AddCourse(7), seven);
    EXPECT_EQ(m_root->CourseCount(), 3);
    EXPECT_EQ(m_root->CourseData(2), seven);
    EXPECT_EQ(m_root->CourseData(QStringLiteral("2")), two);
    EXPECT_EQ(m_root->CourseData(QStringLiteral("02")), nullptr);
    EXPECT_EQ(m_root->CourseData(4), nullptr);
    EXPECT_EQ(m_root->CourseData(QStringLiteral("9")), nullptr);
    EXPECT_TRUE(m_root->IsCourseExists(1));
    // RemoveCourse takes the course number, not the position, and ignores one that does not exist.
    m_root->RemoveCourse(1);
    m_root->RemoveCourse(99);
    EXPECT_FALSE(m_root->IsCourseExists(1));

    // Control 0 reads as 0, and an index past the control count reads as 9999, even 60. The count
    // is tested before the storage limit: once it is raised to 60, index 51 is no longer past the
    // end and throws instead.
    seven->SetControlCount(3);
    seven->SetControlNum(1, 101);
    EXPECT_EQ(seven->ControlNum(0), 0);
    EXPECT_EQ(seven->ControlNum(1), 101);
    EXPECT_EQ(seven->ControlNum(4), 9999);
    EXPECT_EQ(seven->ControlNum(60), 9999);
    EXPECT_THROW(seven->ControlNum(-1), std::out_of_range);
    EXPECT_THROW(seven->SetControlNum(51, 1), std::out_of_range);
    seven->SetControlCount(60);
    EXPECT_THROW(seven->ControlNum(51), std::out_of_range);

    m_root->ClearCourse();
    EXPECT_EQ(m_root->CourseCount(), 0);
    EXPECT_EQ(m_root->SegmentCount(), 0);
    // Unlike CourseData, a segment index outside the list throws and does not give null.
    EXPECT_THROW(m_root->SegmentData(1), std::out_of_range);
}

TEST_F(RootTest, ClearKeepsTheWorkingObjects)
{
    // These three are held across Clear to tell objects that are kept from those that are
    // replaced. The controls stay the same, while the event data is a new object and the old one
    // keeps its name for whoever still holds it.
    auto fileControl = m_root->FileControl();
    auto config = m_root->ConfigControl();
    auto event = m_root->EventData();
    event->SetEventName("Cup");
    addClass("A", 1, 2);
    m_root->AddCourse(1);
    m_root->SetFileName("/tmp/a.lxm");
    m_root->SetFileDate(46000.5);
    EXPECT_EQ(m_root->ClassData(1)->LapData(2)->SerialNum(), 2);

    m_root->Clear();
    EXPECT_EQ(m_root->FileControl(), fileControl);
    EXPECT_EQ(m_root->ConfigControl(), config);
    EXPECT_EQ(fileControl->FileSaveMode(5), VN_FILETYPE_VANTREL2);
    EXPECT_NE(m_root->EventData(), event);
    EXPECT_EQ(event->EventName(), "Cup");
    EXPECT_EQ(m_root->EventData()->EventName(), "");
    EXPECT_EQ(m_root->ClassCount(), 0);
    EXPECT_EQ(m_root->CourseCount(), 0);
    EXPECT_EQ(m_root->FileName(), "");
    EXPECT_EQ(m_root->FileDate(), 0.0);
    // Clear also restarts the serial numbers.
    EXPECT_EQ(m_root->AddClass("B")->AddLap()->SerialNum(), 1);
}

TEST_F(RootTest, SerialNumbersGrowAcrossClasses)
{
    // Both classes draw from one counter. Removing lap 1 does not free its number, so the next lap
    // gets 3, and the removed lap keeps its number and class name while it is held.
    auto a = m_root->AddClass("A");
    auto b = m_root->AddClass("B");
    EXPECT_EQ(a->AddLap()->SerialNum(), 1);
    EXPECT_EQ(b->AddLap()->SerialNum(), 2);
    auto taken = a->LapData(1);
    a->RemoveLap(1);
    EXPECT_EQ(taken->SerialNum(), 1);
    EXPECT_EQ(taken->ClassName(), "A");
    EXPECT_EQ(a->AddLap()->SerialNum(), 3);
}

TEST_F(RootTest, TheRootMadeLastIsCurrent)
{
    // The second root takes over as current, so calls on m_root list and sort the second root's
    // classes while its own order stays "A".
    addClass("A");
    auto second = clsVantrel2::create();
    second->AddClass("B");
    EXPECT_EQ(m_root->ClassAndCourseList(), QStringList{"1,,B,b,0"});
    second->AddClass("C");
    m_root->SortClass("2");
    EXPECT_EQ(second->ClassData(1)->ClassName(), "C");
    EXPECT_EQ(classOrder(), "A");

    // With the current root released, nothing reaches classes through it.
    second.reset();
    // m_root does not become current again: the list is empty although it still holds A, and
    // SortClass does nothing.
    EXPECT_TRUE(m_root->ClassAndCourseList().isEmpty());
    EXPECT_NO_THROW(m_root->SortClass("1"));
    EXPECT_EQ(classOrder(), "A");
}

TEST_F(RootTest, VersionAndOutputObjects)
{
    EXPECT_EQ(m_root->Version(false), "2.13");
    EXPECT_TRUE(QRegularExpression("^2\\.13 \\( Build \\d+ \\)$").match(m_root->Version(true)).hasMatch())
        << m_root->Version(true).toStdString();
    // The default argument includes the build.
    EXPECT_EQ(m_root->Version(), m_root->Version(true));
    // The one graphic control of the data set.
    ASSERT_NE(m_root->GraphicControl(), nullptr);
    EXPECT_EQ(m_root->GraphicControl(), m_root->GraphicControl());
    // Null is ruled out first, because two null results would also compare equal.
    ASSERT_NE(m_root->HtmlControl(), nullptr);
    EXPECT_EQ(m_root->HtmlControl(), m_root->HtmlControl());
    ASSERT_NE(m_root->TextControl(), nullptr);
    EXPECT_EQ(m_root->TextControl(), m_root->TextControl());
}

TEST_F(RootTest, SaveFilterEntriesMapToFileTypes)
{
    auto files = m_root->FileControl();
    // Filter entries count from 1 to 5. Index 0 and those outside the range give autodetection.
    struct Row {
        int index;
        VnLapFileTypeConst type;
    } const rows[] = {
        {0, VN_FILETYPE_AUTODETECT}, {1, VN_FILETYPE_VANTREL2},          {2, VN_FILETYPE_VANTREL1},
        {3, VN_FILETYPE_IOF_XML_20_RESULT}, {4, VN_FILETYPE_VANTREL2}, {5, VN_FILETYPE_VANTREL2},
        {6, VN_FILETYPE_AUTODETECT}, {-1, VN_FILETYPE_AUTODETECT},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(files->FileSaveMode(row.index), row.type);
    }
    // One filter entry per save type: a caption and a pattern each.
    EXPECT_EQ(files->FileSaveFilter().split(u'|').size(), 10);
    // Four load entries of two parts each.
    EXPECT_EQ(files->FileLoadFilter().split(u'|').size(), 8);
    EXPECT_FALSE(files->ProgressVisible());
    // Set through one pointer and read through a fresh call, which shows that both reach the same
    // object.
    files->SetProgressVisible(true);
    EXPECT_TRUE(m_root->FileControl()->ProgressVisible());
}

TEST_F(RootTest, EventDataText)
{
    // The text grows with what is set: the name alone, then the terrain in brackets, then the
    // date. Two blanks precede the date after a terrain, and one without.
    auto event = m_root->EventData();
    event->SetEventName("Cup");
    EXPECT_EQ(event->ToString(), "Cup");
    event->SetTerrain("Forest");
    event->EventDate()->SetValue(::CbasGeneral::ReadDateTime("2026/05/03")->days());
    EXPECT_EQ(event->ToString(), "Cup [Forest]  2026年05月03日");
    event->SetTerrain("");
    EXPECT_EQ(event->ToString(), "Cup 2026年05月03日");
    // After a null date EventDate() still returns an object, which reads as 0.0, so callers can go
    // on using it.
    event->SetEventDate(nullptr);
    EXPECT_EQ(event->EventDate()->Value(), 0.0);
}

} // namespace
