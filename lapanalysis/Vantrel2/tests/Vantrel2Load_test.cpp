// The library as programs meet it: only the interface header, the library
// loaded by name from the program folder, never linked.
#include <lapanalysis/Vantrel2/Vantrel2.h>

#include <tests/support/TestFiles.h>
#include <tests/support/SourceTree.h>

#include <QCoreApplication>
#include <QLibrary>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vantrel2;

namespace {

// Loaded once and never unloaded: the roots' code lives in the library.
QLibrary& library()
{
    // Built on the first call and then shared by the tests. The QLibrary destructor does not
    // unload, so objects made by the library keep valid code behind them until the program ends.
    static QLibrary loaded;
    return loaded;
}

TEST(Vantrel2Load, ARootMadeByNameWorksThroughTheInterfaces)
{
    QString error;
    auto root = CreateRootByName(library(), QCoreApplication::applicationDirPath(), &error);
    ASSERT_NE(root, nullptr) << error.toStdString();
    EXPECT_EQ(root->Version(false), "2.13");
    EXPECT_NE(root->FileControl(), nullptr);
    EXPECT_NE(root->ConfigControl(), nullptr);

    // Data goes in through one set of pointers and is read back through others looked up by name,
    // which shows that both reach the same stored class.
    auto classData = root->AddClass("M21E");
    classData->SetControlCount(1);
    auto lap = classData->AddLap();
    lap->SetRunnerName("Yamada Taro");
    lap->SetID(101);
    // Times cross the interface as fractions of a day: 10.0 / 24 is ten o'clock and 65.0 / 86400
    // is 1:05.
    lap->StartTime()->SetValue(10.0 / 24);
    lap->Lap(1)->SetValue(65.0 / 86400);
    // A mark is stored in place of a time. When printed, it gives the caller's text for a skipped
    // leg instead of digits.
    lap->Lap(2)->SetValue(VN_TIME_SKIP);
    lap->SetResult("12:34");

    // The lookup ignores case: the class was added as "M21E".
    auto found = root->ClassData("m21e");
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->LapCount(), 1);
    auto back = found->LapData(1);
    EXPECT_EQ(back->RunnerName(), "Yamada Taro");
    EXPECT_EQ(back->ClassName(), "M21E");
    // The result is normalised when it is stored: "12:34" reads back with an hour part.
    EXPECT_EQ(back->Result(), "0:12:34");
    EXPECT_EQ(back->LegCount(), 2);
    EXPECT_EQ(back->Lap(1)->ToString("n:ss", false, "", "", ""), "1:05");
    EXPECT_EQ(back->Lap(2)->ToString("n:ss", false, "", "skip", ""), "skip");
    EXPECT_EQ(back->StartTime()->ToString("hh:nn:ss", false, "", "", ""), "10:00:00");
    // The last field follows the number of lap records, 1 here and 0 for a class without runners.
    EXPECT_EQ(root->ClassAndCourseList(), QStringList{"1,,M21E,m21e,1"});

    // A failing member reaches a caller that does not link the library.
    EXPECT_THROW(back->Lap(51), std::out_of_range);
    // An index past the last class answers null, whereas the leg number above throws, so callers
    // have to handle both.
    EXPECT_EQ(root->ClassData(2), nullptr);
}

TEST(Vantrel2Load, TheCFunctionMakesTheCurrentRoot)
{
    QString error;
    auto first = CreateRootByName(library(), QCoreApplication::applicationDirPath(), &error);
    ASSERT_NE(first, nullptr) << error.toStdString();
    first->AddClass("A");
    auto create = reinterpret_cast<CreateRootFunction>(library().resolve(CreateRootSymbol));
    ASSERT_NE(create, nullptr);
    std::shared_ptr<_clsVantrel2> second;
    // The function returns nothing; it fills the caller's shared pointer through its address.
    create(&second);
    ASSERT_NE(second, nullptr);
    second->AddClass("B");
    // The list is asked of the first root yet shows B and not A: it follows the root made last.
    EXPECT_EQ(first->ClassAndCourseList(), QStringList{"1,,B,b,0"});
}

// The way the HTML analysis set drives the library: a class and a course,
// each cleared, added, analysed and read item by item.
TEST(Vantrel2Load, AClassAndACourseAreAnalysedThroughTheInterfaces)
{
    QString error;
    auto root = CreateRootByName(library(), QCoreApplication::applicationDirPath(), &error);
    ASSERT_NE(root, nullptr) << error.toStdString();
    // One minute as a fraction of a day, the unit the laps are set in.
    const double minute = 1.0 / 1440;
    struct Runner {
        const char* className;
        const char* name;
        // Three laps, since two controls make three legs.
        double laps[3];
        const char* result;
    };
    const Runner runners[] = {
        {"M21", "Sato", {5 * minute, 6 * minute, 4 * minute}, "0:15:00"},
        {"M21", "Ito", {4 * minute, VN_TIME_SKIP, 9 * minute}, "0:13:00"},
        {"W21", "Kato", {6 * minute, 7 * minute, 5 * minute}, "0:18:00"},
        {"W21", "Abe", {5 * minute, 5 * minute, 5 * minute}, "DNF"},
    };
    // Both classes have to exist before the runners are added, because the loop below uses the
    // looked-up class without a null check.
    for (const char* name : {"M21", "W21"}) {
        auto classData = root->AddClass(name);
        // Both classes run course 1, which is why adding that course to the analysis later brings
        // in all four runners.
        classData->SetCourseNum(1);
        classData->SetControlCount(2);
    }
    for (const Runner& r : runners) {
        auto lap = root->ClassData(r.className)->AddLap();
        lap->SetRunnerName(r.name);
        for (int leg = 1; leg <= 3; ++leg)
            lap->Lap(leg)->SetValue(r.laps[leg - 1]);
        lap->SetResult(r.result);
    }
    auto course = root->AddCourse(1);
    course->SetControlCount(2);
    course->SetControlNum(1, 101);
    course->SetControlNum(2, 102);

    auto analyzer = root->NewAnalyzer();
    ASSERT_NE(analyzer, nullptr);
    analyzer->Clear();
    analyzer->AddClass(1);
    analyzer->Execute();
    ASSERT_EQ(analyzer->Count(), 2);
    // Ito's 13:00 beats Sato's 15:00, although he has no time at control 2.
    EXPECT_EQ(analyzer->Item(1)->RunnerName(), "Ito");
    EXPECT_EQ(analyzer->Item(1)->RankInDataSet(), "1");
    // His 9:00 on leg 3 was measured from control 1, so the lap covers legs 2 and 3 and starts at
    // leg 2.
    EXPECT_EQ(analyzer->Item(1)->TotalLapFrom(2), 2);
    // Sato alone has a valid lap on leg 2, hence first place for him.
    EXPECT_EQ(analyzer->Item(2)->LapRank(2)->Value(), 1);
    EXPECT_EQ(analyzer->DataSetName(), "M21");

    // The analyser adds to what it holds, so it is emptied before the course goes in; otherwise
    // M21 would be there already.
    analyzer->Clear();
    analyzer->AddCourse(1);
    analyzer->Execute();
    ASSERT_EQ(analyzer->Count(), 4);
    EXPECT_EQ(analyzer->DataSetName(), "M21/W21");
    // Abe's laps also add up to 15:00, but a status result sorts behind the runners with a time.
    EXPECT_EQ(analyzer->Item(4)->RunnerName(), "Abe");
    EXPECT_EQ(analyzer->Item(4)->Result(), "DNF");
    // Ito's 4:00 is the fastest first leg of both classes together.
    EXPECT_EQ(analyzer->GeneralData()->UpperLapObject(1, 1)->RunnerName(), "Ito");
    // The caller's record keeps its skip mark after the analysis.
    EXPECT_EQ(root->ClassData("M21")->LapData(2)->Lap(2)->Value(), double(VN_TIME_SKIP));

    auto holder = root->NewResultsHolder();
    holder->AddCourse(1);
    holder->CalcRank();
    ASSERT_EQ(holder->Count(), 4);
    EXPECT_EQ(holder->Item(1)->RunnerName(), "Ito");
    EXPECT_EQ(holder->RankInDataSet(3), "3");
    // A runner without a time result gets an empty rank; the three timed runners take 1 to 3.
    EXPECT_EQ(holder->RankInDataSet(4), "");

    // One course against itself shares nothing; a second course that runs
    // the same points shares the whole of it.
    root->AddCourse(2)->SetControlCount(2);
    root->CourseData(2)->SetControlNum(1, 101);
    root->CourseData(2)->SetControlNum(2, 102);
    // Has to follow the control numbers above, since the segments come from comparing the courses'
    // points.
    root->MakeSegmentSet();
    ASSERT_EQ(root->SegmentCount(), 1);
    EXPECT_EQ(root->SegmentData(1)->SegmentName(), "S-101-102-F");
    auto segment = root->SegmentData(1)->Analyzer("");
    segment->Execute();
    // No class runs course 2, so the four runners are those of course 1.
    EXPECT_EQ(segment->Count(), 4);
}

// A lap file goes into an archive and comes back whole, with the progress
// heard by a receiver the host made without linking the library.
TEST(Vantrel2Load, ALapFileTravelsThroughAnArchive)
{
    class ProgressHeard : public _clsFileControlEvents {
    public:
        void Progress(qint32 percent) override { last = percent; }
        // Starts below the valid percentages, so a load that reports nothing cannot be mistaken
        // for one that reports 0.
        int last = -1;
    };
    TestFiles::TempFolder folder;
    QString error;
    auto root = CreateRootByName(library(), QCoreApplication::applicationDirPath(), &error);
    ASSERT_NE(root, nullptr) << error.toStdString();
    auto heard = std::make_shared<ProgressHeard>();
    root->FileControl()->AddReceiver(heard);
    ASSERT_TRUE(root->FileControl()->LoadLapFile(SourceTree::path(QStringLiteral(VANTREL2_TESTDATA "/sample.lxm"))));
    EXPECT_EQ(heard->last, 100);
    const QString archive = folder.file("spring.lzh");
    ASSERT_TRUE(root->FileControl()->SaveLapFile(archive));

    // Read back by a new root, so what it shows comes from the archive and not from data left in
    // the first one.
    auto fresh = CreateRootByName(library(), QCoreApplication::applicationDirPath(), &error);
    ASSERT_NE(fresh, nullptr) << error.toStdString();
    ASSERT_TRUE(fresh->FileControl()->LoadLapFile(archive)) << fresh->ErrorComment().toStdString();
    // The lap file takes the archive's base name: sample.lxm was loaded, and spring.lzh gives back
    // spring.lxm.
    EXPECT_TRUE(fresh->FileName().endsWith("/spring.lxm"));
    EXPECT_EQ(fresh->EventData()->EventName(), "春季練習会");
    EXPECT_EQ(fresh->ClassAndCourseList(), (QStringList{"1,,M21A,m21a,2", "2,,W21A,w21a,1"}));
    ASSERT_EQ(fresh->ClassCount(), 2);
    auto m21 = fresh->ClassData("M21A");
    ASSERT_EQ(m21->LapCount(), 2);
    auto first = m21->LapData(1);
    EXPECT_EQ(first->RunnerName(), "山田 太郎");
    EXPECT_EQ(first->ClubName(), "東京OLクラブ");
    EXPECT_EQ(first->Ecard(), 501234);
    EXPECT_EQ(first->LegCount(), 4);
    EXPECT_EQ(first->Lap(3)->ToString("n:ss", false, "", "", ""), "12:02");
    auto second = m21->LapData(2);
    EXPECT_EQ(second->RunnerName(), "佐藤 花子");
    // The marks for a skipped, a disqualified and a missing time must survive as three different
    // values.
    EXPECT_EQ(second->Lap(2)->Value(), VN_TIME_SKIP);
    auto w21 = fresh->ClassData("W21A")->LapData(1);
    EXPECT_EQ(w21->Result(), "MP");
    EXPECT_EQ(w21->Lap(2)->Value(), VN_TIME_DISQ);
    EXPECT_EQ(w21->Lap(3)->Value(), VN_TIME_NODATA);
    ASSERT_EQ(fresh->CourseCount(), 2);
    EXPECT_EQ(fresh->CourseData("2")->ControlNum(2), 40);
}

TEST(Vantrel2Load, AMissingLibraryFailsCleanly)
{
    TestFiles::TempFolder empty;
    QLibrary missing;
    QString error;
    EXPECT_EQ(CreateRootByName(missing, empty.path(), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // The error text is optional; without a place to put it the call still answers null.
    EXPECT_EQ(CreateRootByName(missing, empty.path()), nullptr);

    // A library that is there but is not this one has no root to give.
    QLibrary other(QCoreApplication::applicationDirPath() + "/VezuvuCommon");
    // Loading succeeds here, so the null below comes from the missing symbol and not from a
    // library that failed to load.
    ASSERT_TRUE(other.load()) << other.errorString().toStdString();
    EXPECT_EQ(other.resolve(CreateRootSymbol), nullptr);
}

TEST(Vantrel2Load, ChartObjectsMadeByNameReportFailuresToTheCaller)
{
    auto root = CreateRootByName(library(), QCoreApplication::applicationDirPath());
    ASSERT_NE(root, nullptr);
    auto chart = root->NewChartObject();
    ASSERT_NE(chart, nullptr);
    // Each call makes a separate chart, so settings on one do not reach another.
    EXPECT_NE(chart, root->NewChartObject());
    ASSERT_NE(root->GraphicControl(), nullptr);
    EXPECT_EQ(chart->ChartMode(), VN_CHART_NORMAL);
    // An analysis without reference times cannot be charted over time.
    auto analyzer = root->NewAnalyzer();
    // The exception is caught by its exact type, which also shows that the type survives the way
    // out of the library.
    EXPECT_THROW(root->GraphicControl()->DrawChart(analyzer, chart, VN_CHART_NORMAL, 1, 1, 0, 0),
                 std::domain_error);
    // A runner outside the analysis is refused.
    EXPECT_THROW(chart->SetRunnerSetting(1, 0, 2, 0), std::out_of_range);
}

} // namespace

// The page and text outputs are reached through the root like every other
// working object.
TEST(Vantrel2Load, PagesAndTextsThroughTheInterfaces)
{
    QString error;
    auto root = CreateRootByName(library(), QCoreApplication::applicationDirPath(), &error);
    ASSERT_NE(root, nullptr) << error.toStdString();
    ASSERT_NE(root->HtmlControl(), nullptr);
    ASSERT_NE(root->TextControl(), nullptr);
    EXPECT_EQ(root->HtmlControl(), root->HtmlControl()) << "one object serves the data set";
    auto analyzer = root->NewAnalyzer();
    // Executed with nothing added: the page must still be a complete document that says no file
    // was read.
    analyzer->Execute();
    const QString page = root->HtmlControl()->OutputAnalysis(analyzer);
    // The page names its character set in the head, and its lines end in a carriage return and a
    // line feed.
    EXPECT_TRUE(page.startsWith("<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=x-sjis\">"));
    EXPECT_TRUE(page.contains("ファイルが読み込まれてません。<br>\r\n解析できません。<br>\r\n"));
    EXPECT_TRUE(page.endsWith("</body></html>"));
    EXPECT_TRUE(root->TextControl()->OutputTextMail(analyzer).startsWith("◎  \r\n"));
}
