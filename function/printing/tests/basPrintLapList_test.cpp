/*
 * Prints lap lists and lap analyses of small made-up events and judges them by the texts the
 * recording printer notes with sheet, place and font, by the PDF read back and by the error
 * messages shown. A case builds an event, loads it, and runs the print. The layout cases hand in
 * analyses of their own through a factory, so that positions can be worked out beforehand; later
 * cases leave the factory out and print what the data model analyses. A case that prints twice
 * clears the recorded texts between the runs, because lookups take the first match.
 */
#include "LapPrintWorld.h"

#include <common/CbasGeneral.h>
#include <common/print/PrintDevice.h>
#include <data/main/clsLapData.h>
#include <data/text/basCommonData.h>

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using PrintTest::DrawnText;

const QString PrintFailed = QStringLiteral("印刷時にエラーが発生しました");

// Widths of the lap list at zoom 1: caption column, runner column with its
// gap, gap after a band, class band.
constexpr double CW = 22;
// A runner takes 21 mm and the 2 mm gap behind him, so nine runners side by side take 207 mm.
constexpr double Column = 21 + 2;
constexpr double CG = 10;
constexpr double CB = 15;

// An edge of 5 mm on each side leaves 200 by 287 mm of the 210 by 297 mm sheet.
DeviceMetrics a4Portrait()
{
    return PrintTest::exactMetrics(210, 297, 5, 5, 200, 287);
}
// The long side lies across: 420 mm less two edges of 5 mm leaves 410 mm for the columns.
DeviceMetrics a3Landscape()
{
    return PrintTest::exactMetrics(420, 297, 5, 5, 410, 287);
}

class basPrintLapListLayout : public ::testing::Test {
protected:
    void load(const LapEvent& e) { world.event(e.classes, e.starts, e.records); }
    // The defaults stand for A4 upright at full size with all pages printed; both margins are 10
    // mm. The printer's measures are not taken from these arguments, so a case that checks places
    // sets fakeMetrics to suit its paper.
    qint32 run(bool analysis, const QString& eachClass, bool countOnly, int paper = 9, int orientation = 1,
               float zoom = 1, qint32 start = 0, qint32 end = 0)
    {
        return basPrintLap::PrintLapList(world.sources(), analysis, eachClass, QString(), paper, orientation, zoom,
                                         10, 10, countOnly, start, end, fixed.factory());
    }
    // The drawn texts equal to a text, in drawing order.
    QList<DrawnText> all(const QString& text) const
    {
        // Copies are returned, so the list stays valid when the printer's texts are cleared for
        // another run.
        QList<DrawnText> out;
        for (const DrawnText& t : world.printer.texts)
            if (t.text == text)
                out << t;
        return out;
    }
    const DrawnText& one(const QString& text) const
    {
        // A text that was not drawn records a failure and yields this empty text, so the caller
        // can go on without a null check. A found text is a reference into the printer's list and
        // must not be used after that list changes.
        static const DrawnText none;
        for (const DrawnText& t : world.printer.texts)
            if (t.text == text)
                return t;
        ADD_FAILURE() << text.toStdString() << " was not drawn";
        return none;
    }
    // Runner names of the IDs from firstId on, counted by the band (the top
    // of the band) they stand in, bands from the top.
    std::vector<int> perBand(int firstId, int count) const
    {
        // The keys are heights in whole hundredths of a millimetre, so rounding noise does not
        // split a band. The map keeps them in rising order, which gives the counts from the top
        // band down.
        std::map<long, int> bands;
        for (int id = firstId; id < firstId + count; ++id)
            ++bands[std::lround(one(QStringLiteral("走者%1").arg(id)).topLeft.y() * 100)];
        std::vector<int> out;
        for (const auto& band : bands)
            out.push_back(band.second);
        return out;
    }

    PrintWorld world;
    FixedLapAnalyses fixed;
};

TEST_F(basPrintLapListLayout, RunnersSpreadEvenlyOverTheBandsAndTheNextClassStartsRightOfTheWidest)
{
    // Three bands of 13 legs fit a landscape A3; 25 runners leave columns
    // to spare.
    LapEvent e;
    e.addClass(QStringLiteral("A"), 12, 1);
    e.addClass(QStringLiteral("B"), 3, 2);
    e.addRunners(QStringLiteral("A"), 101, 25);
    e.addRunners(QStringLiteral("B"), 201, 3);
    load(e);
    // The arguments are the item, the first runner's ID, the number of runners and the number of
    // legs. Twelve controls make 13 legs, because the way to the finish is a leg too.
    fixed.item(1, 101, 25, 13);
    fixed.item(2, 201, 3, 4);
    world.printer.fakeMetrics = a3Landscape();

    ASSERT_EQ(run(false, QStringLiteral("False"), false, 8, 2), 1);
    EXPECT_TRUE(world.shownErrors.isEmpty());
    // 25 runners over three bands are 9 a band when rounded up, which leaves 7 for the last.
    EXPECT_EQ(perBand(101, 25), (std::vector<int>{9, 9, 7}));

    // Each band opens with a caption column that holds this word, so its places show where the
    // bands begin.
    const QList<DrawnText> captions = all(QStringLiteral("名前"));
    // A's three bands start at one x; B, spread over bands of its own,
    // begins on the top band, right of A's widest band after the gap.
    ASSERT_EQ(captions.size(), 3 + 3);
    EXPECT_DOUBLE_EQ(captions.at(1).topLeft.x(), captions.at(0).topLeft.x());
    EXPECT_DOUBLE_EQ(captions.at(2).topLeft.x(), captions.at(0).topLeft.x());
    EXPECT_NEAR(captions.at(3).topLeft.y(), captions.at(0).topLeft.y(), 1e-9);
    // From A's caption column to B's lie the column itself, nine runners, the gap and B's class
    // band: 22 + 207 + 10 + 15 = 254 mm.
    EXPECT_NEAR(captions.at(3).topLeft.x() - captions.at(0).topLeft.x(), CW + 9 * Column + CG + CB, 1e-3);
}

TEST_F(basPrintLapListLayout, AClassThatFitsBesideTheOneBeforeGoesThereAfterTheGap)
{
    // 29 legs: one band a page on A4, so A takes its three runners in one.
    LapEvent e;
    e.addClass(QStringLiteral("A"), 28, 1);
    e.addClass(QStringLiteral("B"), 3, 2);
    e.addRunners(QStringLiteral("A"), 101, 3);
    e.addRunners(QStringLiteral("B"), 201, 2);
    load(e);
    fixed.item(1, 101, 3, 29);
    fixed.item(2, 201, 2, 4);
    world.printer.fakeMetrics = a4Portrait();

    ASSERT_EQ(run(false, QStringLiteral("False"), false), 1);
    const QList<DrawnText> captions = all(QStringLiteral("名前"));
    // B's two runners are spread over two bands, the first on top.
    ASSERT_EQ(captions.size(), 1 + 2);
    EXPECT_NEAR(captions.at(1).topLeft.y(), captions.at(0).topLeft.y(), 1e-9);
    // The same sum with three runners in the band before: 22 + 69 + 10 + 15 = 116 mm.
    EXPECT_NEAR(captions.at(1).topLeft.x() - captions.at(0).topLeft.x(), CW + 3 * Column + CG + CB, 1e-3);
    EXPECT_EQ(one(QStringLiteral("Ｂ")).sheet, 1);
    // B stands beside A on the same sheet, right of A's last runner, and not below or on a new
    // page.
    EXPECT_GT(one(QStringLiteral("Ｂ")).topLeft.x(), one(QStringLiteral("走者103")).topLeft.x());
}

TEST_F(basPrintLapListLayout, EachClassStartsEveryItemWithRunnersOnANewPageAndLeavesNoBlankLast)
{
    LapEvent e;
    // All classes carry course 0, and the three pages expected below are those of A, B and D; no
    // page of a shared course is added.
    for (const char* name : {"A", "B", "C"})
        e.addClass(QString::fromLatin1(name), 3, 0);
    e.addClass(QStringLiteral("D"), 28, 0);
    e.addRunners(QStringLiteral("A"), 101, 3);
    e.addRunners(QStringLiteral("B"), 201, 30);
    // Class band, caption column and six runners take 15 + 22 + 138 = 175 mm. A seventh runner
    // would make 198 mm, which with the 10 mm margin is more than the 200 mm that can be printed
    // on.
    e.addRunners(QStringLiteral("D"), 401, 6);
    load(e);
    // C is analysed without runners: it takes no page. D's six runners fill
    // its one band to the page's right edge, and the break there is not
    // taken.
    fixed.item(1, 101, 3, 4);
    fixed.item(2, 201, 30, 4);
    fixed.item(4, 401, 6, 29);
    world.printer.fakeMetrics = a4Portrait();

    // The count comes first and has to foresee both the skipped C and the page break not taken
    // after D.
    EXPECT_EQ(run(false, QStringLiteral("True"), true), 3);
    ASSERT_EQ(run(false, QStringLiteral("True"), false), 3);
    EXPECT_EQ(PrintTest::readPdf(world.pdfPath()).size(), 3);
    EXPECT_EQ(one(QStringLiteral("Ａ")).sheet, 1);
    EXPECT_EQ(one(QStringLiteral("Ｂ")).sheet, 2);
    EXPECT_EQ(one(QStringLiteral("Ｄ")).sheet, 3);
    // The last of B's thirty runners is still on B's first sheet, so B does not run over onto D's.
    EXPECT_EQ(one(QStringLiteral("走者230")).sheet, 2);
    EXPECT_TRUE(all(QStringLiteral("Ｃ")).isEmpty());
}

TEST_F(basPrintLapListLayout, AClassContinuedOnANewPageHasNoClassBand)
{
    LapEvent e;
    e.addClass(QStringLiteral("A"), 28, 1);
    e.addRunners(QStringLiteral("A"), 101, 15);
    load(e);
    // With 29 legs a page holds one band, so fifteen runners cannot share a page and the class has
    // to be continued.
    fixed.item(1, 101, 15, 29);
    world.printer.fakeMetrics = a4Portrait();

    ASSERT_EQ(run(false, QStringLiteral("True"), false), 3);
    const QList<DrawnText> captions = all(QStringLiteral("名前"));
    ASSERT_EQ(captions.size(), 3);
    EXPECT_EQ(captions.at(1).sheet, 2);
    // The caption column starts at the left origin, where the band stood.
    EXPECT_NEAR(captions.at(0).topLeft.x() - captions.at(1).topLeft.x(), CB, 1e-3);
    // The class name is drawn once for all three pages, on the first.
    EXPECT_EQ(all(QStringLiteral("Ａ")).size(), 1);
    EXPECT_EQ(one(QStringLiteral("Ａ")).sheet, 1);
}

TEST_F(basPrintLapListLayout, AClassTooTallForThePageShrinksInWholeHundredthsUntilOneBlockFits)
{
    LapEvent e;
    e.addClass(QStringLiteral("A"), 50, 1);
    e.addRunners(QStringLiteral("A"), 101, 2);
    load(e);
    fixed.item(1, 101, 2, 51);
    world.printer.fakeMetrics = a4Portrait();

    ASSERT_EQ(run(true, QStringLiteral("False"), false), 1);
    // A runner's name is drawn at 12 points at full size, so its size divided by 12 is the factor
    // the whole block was shrunk by.
    const double shrink = one(QStringLiteral("走者101")).font.size / 12;
    EXPECT_LT(shrink, 0.98);
    EXPECT_GT(shrink, 0.3);
    // A factor such as 0.57 gives 57 here. The small tolerance allows for sizes kept in single
    // precision.
    EXPECT_NEAR(shrink * 100, std::round(shrink * 100), 1e-4);
    // Every leg is drawn: the block fits the page.
    for (int k = 1; k <= 51; ++k)
        EXPECT_EQ(all(basCommonData::LegCaption(50, k, 4)).size(), 1) << k;
    // The caption font shrank with it; the class band did not.
    EXPECT_NEAR(one(QStringLiteral("記録")).font.size, 12 * shrink, 1e-4);
    EXPECT_DOUBLE_EQ(one(QStringLiteral("Ａ")).font.size, 35);
}

// Each way of printing is a case of its own: every one prints and reads
// back a PDF, and together they outlast one test's time limit on a small
// machine.
struct LapListCountCase {
    // Prints the lap analysis when set, otherwise the plain lap list.
    bool analysis;
    // Passed on as the text "True" or "False", the form in which the print takes this setting.
    const char* eachClass;
    float zoom;
    int orientation;
};

// The layout fixture supplies the event and the given analyses; the parameter supplies the way of
// printing.
class basPrintLapListCount : public basPrintLapListLayout,
                             public ::testing::WithParamInterface<LapListCountCase> {};

TEST_P(basPrintLapListCount, TheCountEqualsThePagesPrinted)
{
    LapEvent e;
    e.addClass(QStringLiteral("A"), 3, 1);
    e.addClass(QStringLiteral("B"), 10, 2);
    e.addClass(QStringLiteral("C"), 20, 3);
    e.addClass(QStringLiteral("D"), 3, 4);
    e.addRunners(QStringLiteral("A"), 101, 5);
    e.addRunners(QStringLiteral("B"), 201, 30);
    e.addRunners(QStringLiteral("C"), 301, 2);
    e.addRunners(QStringLiteral("D"), 401, 45);
    load(e);
    fixed.item(1, 101, 5, 4);
    fixed.item(2, 201, 30, 11);
    fixed.item(3, 301, 2, 21);
    fixed.item(4, 401, 45, 4);

    const LapListCountCase c = GetParam();
    QTemporaryDir dir;
    // Each case prints into a folder of its own on a printer of its own, and the sources are
    // turned to it. No measures are faked here, so count and print both work with what this
    // printer reports.
    PrintTest::TestPrinter printer(dir.filePath(QStringLiteral("lap.pdf")));
    PrintSources sources = world.sources();
    sources.printer = &printer;
    auto call = [&](bool countOnly) {
        return basPrintLap::PrintLapList(sources, c.analysis, QString::fromLatin1(c.eachClass), QString(), 9,
                                         c.orientation, c.zoom, 10, 10, countOnly, 0, 0, fixed.factory());
    };
    const qint32 counted = call(true);
    // More than one page is demanded, since a comparison of single pages would say nothing about
    // where the breaks fall.
    EXPECT_GT(counted, 1);
    EXPECT_EQ(call(false), counted);
    EXPECT_EQ(PrintTest::readPdf(dir.filePath(QStringLiteral("lap.pdf"))).size(), counted);
    EXPECT_TRUE(world.shownErrors.isEmpty());
}

std::vector<LapListCountCase> lapListCountCases()
{
    // Two kinds of print, two ways of paging, two zooms and two orientations make 16 cases.
    std::vector<LapListCountCase> cases;
    for (const bool analysis : {false, true})
        for (const char* eachClass : {"True", "False"})
            for (const float zoom : {1.0f, 0.7f})
                for (const int orientation : {1, 2})
                    cases.push_back({analysis, eachClass, zoom, orientation});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryWay, basPrintLapListCount, ::testing::ValuesIn(lapListCountCases()),
                         [](const ::testing::TestParamInfo<LapListCountCase>& info) {
                             const LapListCountCase& c = info.param;
                             // The test framework wants names that are unique and free of blanks
                             // and signs. A list with a page for each class at zoom 0.7 and
                             // orientation 2 becomes ListEachClassZoomedLandscape. The text is
                             // wrapped in a QByteArray so that its contents are compared and not
                             // two addresses.
                             return std::string(c.analysis ? "Analysis" : "List")
                                    + (QByteArray(c.eachClass) == "True" ? "EachClass" : "Together")
                                    + (c.zoom == 1.0f ? "Full" : "Zoomed")
                                    + (c.orientation == 1 ? "Portrait" : "Landscape");
                         });

TEST_F(basPrintLapListLayout, APageRangePrintsOnlyItsPagesAndReturnsThemAll)
{
    LapEvent e;
    for (const char* name : {"A", "B", "C"})
        e.addClass(QString::fromLatin1(name), 3, 0);
    e.addRunners(QStringLiteral("A"), 101, 3);
    e.addRunners(QStringLiteral("B"), 201, 3);
    e.addRunners(QStringLiteral("C"), 301, 3);
    load(e);
    fixed.item(1, 101, 3, 4);
    fixed.item(2, 201, 3, 4);
    fixed.item(3, 301, 3, 4);

    // Each class has a page of its own, and the range runs from page 2 to page 2. The result is
    // still 3, the pages of the whole job, while the PDF holds the one page of B.
    ASSERT_EQ(run(false, QStringLiteral("True"), false, 9, 1, 1, 2, 2), 3);
    EXPECT_EQ(PrintTest::readPdf(world.pdfPath()).size(), 1);
    EXPECT_TRUE(all(QStringLiteral("Ａ")).isEmpty());
    EXPECT_EQ(all(QStringLiteral("Ｂ")).size(), 1);
    EXPECT_TRUE(all(QStringLiteral("Ｃ")).isEmpty());
}

TEST_F(basPrintLapListLayout, AResultThatIsNoTimePrintsAsItStandsInsteadOfFailing)
{
    LapEvent e;
    e.addClass(QStringLiteral("A"), 3, 1);
    e.addRunners(QStringLiteral("A"), 101, 2);
    // 103 has not returned: neither disqualified nor absent, and no time.
    e.starts << QStringLiteral("103,A,10:00:00,0,走者103,そうしゃ,30,クラブ103");
    load(e);
    ASSERT_EQ(world.mainData().RunnerData(103)->Status(), rdsNoRet);
    // Runner 102 gets a question mark as his result. It cannot be read as a time, so the print has
    // to show the character itself.
    world.line.RaiseChangeDataArrival(QStringList{QStringLiteral("計セン記録変更,102,?,*")}, 3);
    // The given analysis covers 103 as well, so the print meets a runner without a result and
    // still has to draw his column.
    fixed.item(1, 101, 3, 4);

    ASSERT_EQ(run(true, QStringLiteral("False"), false), 1);
    EXPECT_TRUE(world.shownErrors.isEmpty());
    EXPECT_EQ(all(QStringLiteral("?")).size(), 1);
    EXPECT_FALSE(all(QStringLiteral("走者103")).isEmpty());
}

TEST_F(basPrintLapListLayout, ACellShowsItsLegTimeAndOnlyATopThreeTimeIsFilledAndFramed)
{
    world.setItem(QStringLiteral("LapListLine2"), QStringLiteral("3"));
    LapEvent e;
    load(e);
    // This count run is made for its side effect: it fills the colour and border items that the
    // cells below read. LapListLine2 was set beforehand and keeps its 3. An event without classes
    // still counts as one page.
    ASSERT_EQ(run(false, QStringLiteral("False"), true), 1);
    struct Row {
        const char* name;
        bool analysis;
        TimeValue time;
        qint32 rank;
        const char* text;
        bool filled;
        qint32 fill;
        int border;
    };
    const TimeValue lap = TimeValue::fromSeconds(65);
    // The rank picks the colour and border items, from one set for the list and another for the
    // analysis. Rank 0 and ranks from 4 on get neither fill nor border. A negative time is a mark:
    // two of them have signs of their own, others print nothing, and none is filled whatever its
    // rank. Zero is a real time and is treated like one.
    const Row rows[] = {
        {"list, first", false, lap, 1, "1:05", true, 0xDDDDDD, 1},
        {"list, second, its own border", false, lap, 2, "1:05", true, 0xFFFFFF, 3},
        {"list, third", false, lap, 3, "1:05", true, 0xFFFFFF, 1},
        {"list, fourth", false, lap, 4, "1:05", false, 0, 0},
        {"list, not ranked", false, lap, 0, "1:05", false, 0, 0},
        {"analysis, first, no border", true, lap, 1, "1:05", true, 0xCCCCCC, 0},
        {"analysis, third", true, lap, 3, "1:05", true, 0xEEEEEE, 0},
        {"no time of its own, ranked", false, clsLapData::MarkSkipped, 1, "↓", false, 0, 0},
        {"no time", false, clsLapData::MarkNoTime, 2, "-:--", false, 0, 0},
        {"another mark", false, TimeValue::fromSeconds(-3 * 86400), 1, "", false, 0, 0},
        {"a zero time", false, TimeValue(), 1, "0:00", true, 0xDDDDDD, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const basPrintLap::LapCellLook cell = basPrintLap::LapCell(row.time, row.rank, row.analysis, world.config);
        EXPECT_EQ(cell.text, QString::fromUtf8(row.text));
        EXPECT_EQ(cell.filled, row.filled);
        // The fill colour is compared for filled cells alone; in the other rows the 0 is not an
        // expectation.
        if (row.filled) {
            EXPECT_EQ(cell.fill, row.fill);
        }
        EXPECT_EQ(cell.border, row.border);
    }
}

TEST(basPrintLapListTexts, NumbersReadAsThePrintShowsThem)
{
    struct Row {
        const char* name;
        QString text;
        const char* expected;
    };
    // Ratios are drawn in whole percent and stop at 999, so 12.5 does not become 1250%. A ratio of
    // 0 leaves a bare percent sign, which later cases look for. The miss rate keeps one decimal:
    // 0.1234 gives 12.3%. Hours appear when they are needed, as 3725 seconds are 1:02:05.
    const Row rows[] = {
        {"ratio above 999 %", basPrintLap::LapRateText(12.5f), "999%"},
        {"ratio of nothing", basPrintLap::LapRateText(0), "%"},
        {"ratio", basPrintLap::LapRateText(1.234f), "123%"},
        {"ratio of exactly 999 %", basPrintLap::LapRateText(9.99f), "999%"},
        {"cruising rate", basPrintLap::CruisingRateText(1.05f), "105%"},
        {"miss rate", basPrintLap::MissRateText(0.1234f), "12.3%"},
        {"no miss", basPrintLap::MissRateText(0), "0.0%"},
        {"time lost", basPrintLap::LapTimeText(TimeValue::fromSeconds(65)), "1:05"},
        {"time won", basPrintLap::LapTimeText(TimeValue::fromSeconds(-65)), "-1:05"},
        {"over an hour", basPrintLap::LapTimeText(TimeValue::fromSeconds(3725)), "1:02:05"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.text, QString::fromUtf8(row.expected));
    }
}

TEST_F(basPrintLapListLayout, FailuresEndTheJobWithTheOneMessageAndNeverHang)
{
    LapEvent e;
    e.addClass(QStringLiteral("A"), 3, 1);
    e.addRunners(QStringLiteral("A"), 101, 3);
    load(e);
    fixed.item(1, 101, 3, 4);
    struct Row {
        const char* name;
        float marginX;
        float marginY;
        QString marginItem;
        int paper;
    };
    // A margin of 0 sends the print to the margin item, so the rows with 0 test that item: once
    // empty, once with text that is no number. The other rows pass their margins directly; 400 mm
    // lies beyond the 297 mm of an upright A4 sheet.
    const Row rows[] = {
        {"a top margin below the paper's foot", 10, 400, QString(), 9},
        {"a top margin that leaves no band", 10, 150, QString(), 9},
        {"a margin item never written", 0, 10, QString(), 9},
        {"a margin item without a number", 0, 10, QStringLiteral("abc"), 9},
        {"a paper the printer does not take", 10, 10, QString(), 4242},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.shownErrors.clear();
        // The item is written anew for each row, so a row without a margin text does not inherit
        // the one before it.
        world.setItem(QStringLiteral("LAP_LIST_MARGIN_X"), row.marginItem);
        // Counting has to fail in the same way as printing, with 0 pages, because both need the
        // same layout.
        for (const bool countOnly : {true, false}) {
            EXPECT_EQ(basPrintLap::PrintLapList(world.sources(), false, QStringLiteral("False"), QString(), row.paper,
                                                1, 1, row.marginX, row.marginY, countOnly, 0, 0, fixed.factory()),
                      0);
        }
        // One message for each of the two runs; more would mean that a failure was reported twice
        // on its way out.
        ASSERT_EQ(world.shownErrors.size(), 2);
        EXPECT_TRUE(world.shownErrors.at(0).contains(PrintFailed));
        EXPECT_TRUE(world.shownErrors.at(1).contains(PrintFailed));
        // A failed run must not leave a PDF behind.
        EXPECT_FALSE(QFile::exists(world.pdfPath()));
    }
}

TEST_F(basPrintLapListLayout, AFailedSheetFeedCancelsTheDocument)
{
    LapEvent e;
    e.addClass(QStringLiteral("A"), 3, 1);
    e.addClass(QStringLiteral("B"), 3, 2);
    e.addRunners(QStringLiteral("A"), 101, 3);
    e.addRunners(QStringLiteral("B"), 201, 3);
    load(e);
    fixed.item(1, 101, 3, 4);
    fixed.item(2, 201, 3, 4);
    // Each class starts a page, so the job needs one sheet feed between A and B. That feed fails
    // when the first sheet is already under way, which makes it different from a failure in the
    // layout.
    world.printer.failingNewPage = 1;

    EXPECT_EQ(run(false, QStringLiteral("True"), false), 0);
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.first().contains(PrintFailed));
    EXPECT_FALSE(QFile::exists(world.pdfPath()));
    // The document must have been ended as well; a printer still in its job could not take the
    // next one.
    EXPECT_FALSE(world.printer.isPrinting());
}

TEST_F(basPrintLapListLayout, ARunTakesItsSettingsFromThePrintItemsAndLeavesThemOnThePrinter)
{
    LapEvent e;
    e.addClass(QStringLiteral("A"), 3, 1);
    e.addRunners(QStringLiteral("A"), 101, 3);
    load(e);
    fixed.item(1, 101, 3, 4);
    world.setItem(QStringLiteral("LAP_ANALYSIS_MARGIN_X"), QStringLiteral("12"));
    world.setItem(QStringLiteral("LAP_ANALYSIS_MARGIN_Y"), QStringLiteral("10mm"));
    // The two margins read as 12 and 10, the second by its leading number. The zoom has no number
    // in it, which unlike a margin is not an error.
    world.setItem(QStringLiteral("LAP_ANALYSIS_ZOOM"), QStringLiteral("abc"));
    world.setItem(QStringLiteral("LapListColor1"), QStringLiteral("FF"));

    // Empty texts, -1 for paper and orientation and 0 for zoom and margins all mean that the
    // caller leaves the setting to the items.
    ASSERT_EQ(basPrintLap::PrintLapList(world.sources(), true, QString(), QString(), -1, -1, 0, 0, 0, true, 0, 0,
                                        fixed.factory()),
              1);
    EXPECT_TRUE(world.shownErrors.isEmpty());
    EXPECT_EQ(world.item(QStringLiteral("LAP_ANALYSIS_PAPER")), QStringLiteral("9"));
    EXPECT_EQ(world.item(QStringLiteral("LAP_ANALYSIS_ORIENTATION")), QStringLiteral("1"));
    // The analysis keeps its settings under names of its own, so the items of the lap list are not
    // touched by this run.
    EXPECT_TRUE(world.item(QStringLiteral("LAP_LIST_PAPER")).isEmpty());
    // The colour and border items: an item already set keeps its value.
    const char* const defaults[][2] = {
        {"LapClassColor", "DDDDDD"},     {"LapClassLine", "1"},       {"LapKakuteiColor", "000000"},
        {"LapListColor1", "FF"},         {"LapListLine1", "1"},       {"LapListColor2", "FFFFFF"},
        {"LapListLine2", "1"},           {"LapListColor3", "FFFFFF"}, {"LapListLine3", "1"},
        {"LapAnalysisColor1", "CCCCCC"}, {"LapAnalysisLine1", "0"},   {"LapAnalysisColor2", "DDDDDD"},
        {"LapAnalysisLine2", "0"},       {"LapAnalysisColor3", "EEEEEE"}, {"LapAnalysisLine3", "0"},
    };
    // Although the run above was a count, it has filled these items. LapListColor1 was set to FF
    // before it and has to keep that.
    for (const auto& d : defaults)
        EXPECT_EQ(world.item(QLatin1String(d[0])), QLatin1String(d[1])) << d[0];

    // A zoom item without a number prints at 100 %; a stored zoom is used.
    world.setItem(QStringLiteral("LAP_ANALYSIS_PAPER"), QStringLiteral("8"));
    world.setItem(QStringLiteral("LAP_ANALYSIS_ORIENTATION"), QStringLiteral("2"));
    ASSERT_EQ(basPrintLap::PrintLapList(world.sources(), true, QString(), QString(), -1, -1, 0, 0, 0, false, 0, 0,
                                        fixed.factory()),
              1);
    // 12 points is the size of a name at full scale.
    EXPECT_DOUBLE_EQ(one(QStringLiteral("走者101")).font.size, 12);
    // The run changes the printer it was given, and the paper and orientation are still set on it
    // after the job.
    EXPECT_EQ(world.printer.PaperSize(), 8);
    EXPECT_EQ(world.printer.Orientation(), 2);
    // Without this the lookup below would find the name drawn at full size by the run before.
    world.printer.texts.clear();
    world.setItem(QStringLiteral("LAP_ANALYSIS_ZOOM"), QStringLiteral("0.7"));
    QFile::remove(world.pdfPath());
    ASSERT_EQ(basPrintLap::PrintLapList(world.sources(), true, QString(), QString(), -1, -1, 0, 0, 0, false, 0, 0,
                                        fixed.factory()),
              1);
    // 70 % of 12 points is 8.4.
    EXPECT_NEAR(one(QStringLiteral("走者101")).font.size, 12 * 0.7, 1e-5);
}

TEST_F(basPrintLapListLayout, ThePrinterItemChoosesThePrinter)
{
    LapEvent e;
    e.addClass(QStringLiteral("A"), 3, 1);
    e.addRunners(QStringLiteral("A"), 101, 3);
    load(e);
    fixed.item(1, 101, 3, 4);
    QTemporaryDir dir;
    InstalledPrinterCatalogue catalogue;
    catalogue->addPdfPrinter(QStringLiteral("Office"), dir.filePath(QStringLiteral("office.pdf")));
    catalogue->addPdfPrinter(QStringLiteral("Laps"), dir.filePath(QStringLiteral("laps.pdf")));
    world.setItem(QStringLiteral("LAP_LIST_PRINTER"), QStringLiteral("Laps"));

    // The run is given the world's own printer. The item makes it take on the catalogue's printer
    // "Laps", so the page arrives in that printer's file and the other file is not created.
    ASSERT_EQ(run(false, QStringLiteral("False"), false), 1);
    EXPECT_EQ(world.printer.DeviceName(), QStringLiteral("Laps"));
    EXPECT_EQ(PrintTest::readPdf(dir.filePath(QStringLiteral("laps.pdf"))).size(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("office.pdf"))));
}

// The item list and the prints on the data model's own analyses.
class basPrintLapListItems : public ::testing::Test {
protected:
    // X1 and X2 run course 4, A, B and C course 3 (C without laps), Y course
    // 6 alone.
    void SetUp() override
    {
        // The classes sharing a course are set apart in the list on purpose, so that the order of
        // the shared items can be told from the order of the course numbers.
        LapEvent e;
        e.addClass(QStringLiteral("X1"), 3, 4);
        e.addClass(QStringLiteral("A"), 3, 3);
        e.addClass(QStringLiteral("B"), 3, 3);
        e.addClass(QStringLiteral("C"), 3, 3);
        e.addClass(QStringLiteral("Y"), 3, 6);
        e.addClass(QStringLiteral("X2"), 3, 4);
        e.addRunners(QStringLiteral("X1"), 101, 2, 4);
        e.addRunners(QStringLiteral("A"), 201, 2, 4);
        e.addRunners(QStringLiteral("B"), 301, 3, 4);
        // The last argument is the number of laps written for each runner. Four suit three
        // controls and the finish; 0 leaves C's runners without any.
        e.addRunners(QStringLiteral("C"), 401, 2, 0);
        e.addRunners(QStringLiteral("Y"), 501, 2, 4);
        e.addRunners(QStringLiteral("X2"), 601, 1, 4);
        world.event(e.classes, e.starts, e.records);
    }

    PrintWorld world;
};

TEST_F(basPrintLapListItems, SharedCoursesFollowTheClassesInTheOrderOfTheirFirstClass)
{
    const QList<basPrintLap::LapPrintItem> items = basPrintLap::LapPrintItems(world.mainData());
    QStringList listed;
    for (const basPrintLap::LapPrintItem& item : items)
        listed << QStringLiteral("%1 %2").arg(item.code).arg(item.title);
    // A positive code is the place of a class in the list, a negative one the number of a course.
    // Course 4 comes before course 3 because X1 stands before A. C is left out of A/B as it has no
    // laps, and Y is alone on its course and gets no shared item.
    EXPECT_EQ(listed, QStringList({"1 X1", "2 A", "3 B", "4 C", "5 Y", "6 X2", "-4 X1/X2", "-3 A/B"}));
}

TEST_F(basPrintLapListItems, ACourseItemPrintsItsClassesRunnersUnderOneBand)
{
    // Every item with runners on a page of its own: C has none.
    PrintSources sources = world.sources();
    // Eight items less C, which has no runners to print, make seven pages. No factory is passed,
    // so the analyses are those of the data model.
    EXPECT_EQ(basPrintLap::PrintLapList(sources, false, QStringLiteral("True"), QString(), 9, 1, 1, 10, 10, true, 0, 0),
              7);
    ASSERT_EQ(basPrintLap::PrintLapList(sources, false, QStringLiteral("True"), QString(), 9, 1, 1, 10, 10, false, 0, 0),
              7);
    EXPECT_TRUE(world.shownErrors.isEmpty());
    EXPECT_EQ(PrintTest::readPdf(world.pdfPath()).size(), 7);

    // The band of course 3 reads Ａ／Ｂ, one character a line, on page 7.
    const QStringList texts = world.drawnTexts();
    QList<int> slash;
    for (int i = 0; i < texts.size(); ++i)
        if (texts.at(i) == u"／")
            slash << i;
    // The first slash belongs to X1/X2 on the page before, the second to A/B.
    ASSERT_EQ(slash.size(), 2);
    EXPECT_EQ(texts.at(slash.at(1) - 1), QStringLiteral("Ａ"));
    EXPECT_EQ(texts.at(slash.at(1) + 1), QStringLiteral("Ｂ"));
    EXPECT_EQ(world.printer.texts.at(slash.at(1)).sheet, 7);
    // A's and B's runners, each with his class under his result.
    for (int id : {201, 202, 301, 302, 303}) {
        // These runners were already drawn on the pages of their classes. Starting at the second
        // slash skips those columns and finds the ones under the shared band.
        const qsizetype at = texts.indexOf(QStringLiteral("走者%1").arg(id), slash.at(1));
        ASSERT_GT(at, 0) << id;
        const QString className = id < 300 ? QStringLiteral("A") : QStringLiteral("B");
        // The class name has to be among the first eight texts of the column, counted from the
        // name, so a match further down the page does not count.
        EXPECT_TRUE(texts.mid(at, 8).contains(className)) << id;
    }
    EXPECT_EQ(texts.indexOf(QStringLiteral("走者401")), -1);
}

} // namespace

namespace {

// The vertical rules and the edges of the cell boxes a page draws, each with
// the height it spans (millimetres).
struct Rule {
    // Distance from the left edge of the page; the other two fields bound the stretch in which the
    // rule can cut through a text.
    double x;
    double top;
    double bottom;
};

QList<Rule> verticalRules(const PrintTest::PdfPage& page)
{
    QList<Rule> rules;
    for (const PrintTest::PdfMark& path : page.paths()) {
        const QRectF& box = path.box;
        // Marks lower than 1 mm are horizontal rules, which cannot part two columns.
        if (box.height() < 1)
            continue;
        rules.append({box.left(), box.top(), box.bottom()});
        // A mark wider than 0.3 mm is a box and has a second edge on the right; a narrower one is
        // a single stroke and counts once.
        if (box.width() > 0.3)
            rules.append({box.right(), box.top(), box.bottom()});
    }
    return rules;
}

// Two words stand on one row when most of the lower one's height is shared.
bool sameRow(const QRectF& a, const QRectF& b)
{
    // The value is negative when the words do not overlap. Words from 0 to 4 and from 1 to 5 share
    // 3 mm, more than half of 4, so they are on one row.
    const double shared = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return shared > 0.5 * std::min(a.height(), b.height());
}

class basPrintLapListCells : public basPrintLapListLayout {
protected:
    // Class A of three controls: 101 ran every leg; 102 skipped the second
    // and third controls, so his finish leg covers them, a long time with a
    // low rank, a large time gained against his pace and a high ratio.
    void SetUp() override
    {
        LapEvent e;
        e.addClass(QStringLiteral("A"), 3, 1);
        e.addRunners(QStringLiteral("A"), 101, 1);
        e.starts << QStringLiteral("102,A,10:00:00,0,走者102,そうしゃ,30,クラブ102");
        e.records << QStringLiteral("自動計時データ,102,,1:33:47,");
        load(e);
        // This makes analyses for both runners; the one for 102 is replaced at the end of the
        // set-up.
        fixed.item(1, 101, 2, 4);
        // The numbers agree with the record loaded above: 0:05:10 for the first leg and 1:28:37
        // for the last add up to the result 1:33:47.
        auto covering = std::make_shared<clsLapAnalyzedData>();
        covering->SetID(102);
        covering->SetLapTime(1, TimeValue::fromHms(0, 5, 10));
        covering->SetLapRank(1, 12);
        covering->SetTotalTime(1, TimeValue::fromHms(0, 5, 10));
        covering->SetTotalRank(1, 12);
        covering->SetLapTimeRate(1, 1.25f);
        covering->SetMissTime(1, TimeValue::fromHms(0, 0, 48));
        // The skipped legs carry a mark as their time and a negative total, so their cells have no
        // times to show.
        for (int k : {2, 3}) {
            covering->SetLapTime(k, clsLapData::MarkSkipped);
            covering->SetTotalTime(k, TimeValue::fromSeconds(-1));
        }
        covering->SetLapTime(4, TimeValue::fromHms(1, 28, 37));
        covering->SetLapRank(4, 9);
        covering->SetTotalTime(4, TimeValue::fromHms(1, 33, 47));
        covering->SetTotalRank(4, 9);
        // A ratio of 12.5 is beyond what is printed and comes out as 999%, the widest ratio there
        // is.
        covering->SetLapTimeRate(4, 12.5f);
        // 3600 + 1380 + 4 seconds below zero print as -1:23:04, which puts a sign in front of an
        // already long time.
        covering->SetMissTime(4, TimeValue::fromSeconds(-(3600 + 23 * 60 + 4)));
        covering->SetCruisingRate(1.05f);
        covering->SetMissTimeTotal(TimeValue::fromHms(1, 23, 52));
        covering->SetMissRate(0.885f);
        fixed.data.insert(102, covering);
    }

    // Every text of the print stands clear of the texts beside it on its row
    // and of every rule and cell edge across its row.
    void expectEveryTextInItsCell()
    {
        const QList<PrintTest::PdfWord> words = PrintTest::popplerWords(world.pdfPath());
        // A failed assertion leaves this helper and not the test that called it, so the callers
        // make it their last step.
        ASSERT_FALSE(words.isEmpty()) << "pdftotext read nothing (tools/install-deps --test installs poppler-utils)";
        const QList<PrintTest::PdfPage> pages = PrintTest::readPdf(world.pdfPath());
        ASSERT_EQ(pages.size(), 1);
        const QList<Rule> rules = verticalRules(pages[0]);
        // Millimetres by which a text may overlap its neighbour or a rule and still count as
        // merely touching.
        constexpr double Touch = 0.05;
        for (qsizetype i = 0; i < words.size(); ++i) {
            const PrintTest::PdfWord& a = words[i];
            SCOPED_TRACE(a.text.toStdString());
            // Starting behind the first word takes each pair once and keeps a word from being
            // compared with itself.
            for (qsizetype j = i + 1; j < words.size(); ++j) {
                const PrintTest::PdfWord& b = words[j];
                if (!sameRow(a.box, b.box))
                    continue;
                // The width both words cover; it is negative when there is space between them.
                const double shared = std::min(a.box.right(), b.box.right()) - std::max(a.box.left(), b.box.left());
                EXPECT_LE(shared, Touch) << "runs over " << b.text.toStdString();
            }
            // A rule matters for a word when it passes at half the word's height, so rules that
            // end above or begin below are left out.
            const double middle = a.box.center().y();
            for (const Rule& rule : rules) {
                if (middle < rule.top || middle > rule.bottom)
                    continue;
                // The word has to stick out on both sides of the rule to fail. With a rule at 50
                // mm, a word from 48 to 52 mm fails, while one from 50.02 to 54 mm passes.
                EXPECT_FALSE(a.box.left() < rule.x - Touch && a.box.right() > rule.x + Touch)
                    << "sits on the rule at " << rule.x << " mm (" << a.box.left() << " to " << a.box.right() << ")";
            }
        }
    }
};

TEST_F(basPrintLapListCells, TheLapAnalysisKeepsEveryTextOfACoveringFinishCellInItsCell)
{
    ASSERT_EQ(run(true, QStringLiteral("False"), false), 1);
    ASSERT_TRUE(world.shownErrors.isEmpty());
    // The long texts are asked for first, because a print that left them out would pass the test
    // of the spaces with ease.
    for (const char* shown : {"1:28:37", "-1:23:04", "1:33:47", "9", "999%", "1:23:52", "88.5%"})
        EXPECT_NE(world.find(QString::fromUtf8(shown)), nullptr) << shown;
    expectEveryTextInItsCell();
}

TEST_F(basPrintLapListCells, TheLapListKeepsEveryTextOfACoveringFinishCellInItsCell)
{
    // The plain list is laid out differently from the analysis, so the same runner is checked in
    // it as well.
    ASSERT_EQ(run(false, QStringLiteral("False"), false), 1);
    ASSERT_TRUE(world.shownErrors.isEmpty());
    EXPECT_NE(world.find(QStringLiteral("1:28:37")), nullptr);
    expectEveryTextInItsCell();
}

} // namespace

namespace {

// A lap of a given analysis.
struct LegOf {
    TimeValue time;
    qint32 rank = 0;
    float rate = 0;
    TimeValue miss;
    // The reason why a leg has no valid time, such as NoLegTime; 0 when there is nothing against
    // it.
    qint32 invalid = 0;
};

// Fills one runner's analysis leg by leg and adds up the totals itself, so a case gives the leg
// values alone. The rates and the time lost over the whole course are not set here.
std::shared_ptr<clsLapAnalyzedData> analysisOf(qint32 id, const std::vector<LegOf>& legs)
{
    auto d = std::make_shared<clsLapAnalyzedData>();
    d->SetID(id);
    TimeValue total;
    for (size_t i = 0; i < legs.size(); ++i) {
        const int k = int(i) + 1;
        const LegOf& leg = legs[i];
        d->SetLapTime(k, leg.time);
        d->SetLapRank(k, leg.rank);
        d->SetLapTimeRate(k, leg.rate);
        d->SetMissTime(k, leg.miss);
        d->SetInvalidLapTime(k, leg.invalid);
        // A leg without a time gets the mark as its total and adds nothing to the sum, which goes
        // on with the next leg. Legs of 101, none and 222 seconds give the totals 101, the mark
        // and 323.
        if (leg.time >= TimeValue()) {
            total += leg.time;
            d->SetTotalTime(k, total);
        } else {
            d->SetTotalTime(k, clsLapData::MarkNoTime);
        }
    }
    return d;
}

TEST_F(basPrintLapListLayout, AnUnrankedRunnersCellsShowNoRankAndNoTimeLost)
{
    LapEvent e;
    e.addClass(QStringLiteral("A"), 3, 1);
    e.addRunners(QStringLiteral("A"), 101, 1);
    e.starts << QStringLiteral("102,A,10:00:00,0,走者102,そうしゃ,30,クラブ102")
             << QStringLiteral("103,A,10:00:00,0,走者103,そうしゃ,30,クラブ103");
    load(e);
    // DNF makes 102 disqualified and DNS gives 103 a status of its own. Both are without a rank
    // but reach the print by different statuses, so both are needed.
    world.line.RaiseChangeDataArrival(QStringList{QStringLiteral("計セン記録変更,102,DNF,*")}, 3);
    world.line.RaiseChangeDataArrival(QStringList{QStringLiteral("計セン記録変更,103,DNS,*")}, 4);
    ASSERT_EQ(world.mainData().RunnerData(102)->Status(), rdsDISQ);
    // The number is kept so that it can be looked for among the drawn texts, where a rank of 0 or
    // below must not appear.
    const qint32 noRank = world.mainData().RunnerData(103)->Rank();
    ASSERT_LE(noRank, 0);
    ASSERT_NE(world.mainData().RunnerData(103)->Status(), rdsDISQ);

    const auto s = [](int seconds) { return TimeValue::fromSeconds(seconds); };
    // 101 ran every leg, each lap ranked and measured, none as the best pace.
    fixed.data.insert(101, analysisOf(101, {{s(100), 1, 1.05f, s(4)}, {s(110), 1, 1.1f, s(5)},
                                            {s(120), 1, 1.2f, s(6)}, {s(130), 1, 1.3f, s(7)}}));
    // 102, out of the ranking, has no time for the second leg; his third lap
    // may hold it, so it is neither ranked nor measured against a leg.
    fixed.data.insert(102, analysisOf(102, {{s(101), 2, 1.06f, s(3)},
                                            {clsLapData::MarkNoTime, 0, 0, TimeValue(), clsLapAnalyzedData::NoLegTime},
                                            {s(222), 0, 0, TimeValue()},
                                            {s(131), 2, 1.31f, s(8)}}));
    fixed.data.insert(103, analysisOf(103, {{s(102), 3, 1.07f, s(2)}, {s(111), 2, 1.11f, s(9)},
                                            {s(121), 2, 1.21f, s(10)}, {s(132), 3, 1.32f, s(11)}}));
    fixed.data[101]->SetCruisingRate(1.03f);
    fixed.data[101]->SetMissTimeTotal(s(22));
    fixed.data[101]->SetMissRate(0.05f);
    // This rate reads 107%, the same as 103's first leg. Finding that text exactly once below
    // therefore means that his cruising rate was not drawn in the head.
    fixed.data[103]->SetCruisingRate(1.07f);
    fixed.data[103]->SetMissTimeTotal(s(32));
    fixed.data[103]->SetMissRate(0.06f);
    // The analyses were put in one by one, so the item's list of runners has to be given
    // separately, with the IDs as texts.
    fixed.runners[1] = {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103")};

    ASSERT_EQ(run(true, QStringLiteral("False"), false), 1);
    ASSERT_TRUE(world.shownErrors.isEmpty()) << world.shownErrors.join(u'\n').toStdString();
    // 102's third lap stands, with nothing that reads as a rate or a time lost.
    EXPECT_EQ(all(QStringLiteral("3:42")).size(), 1);
    // A bare percent sign is what a ratio of 0 prints, and 0:00 is a time lost of zero. Both would
    // come from the legs of 102 that have no values.
    for (const QString& never : {QStringLiteral("%"), QStringLiteral("0:00"), QString::number(noRank)})
        EXPECT_TRUE(all(never).isEmpty()) << never.toStdString() << " was drawn";
    // The ranked runner's measured laps keep theirs; the unranked show their
    // ratios only up to a leg without its own time, and no time lost.
    for (const char* shown : {"105%", "0:04", "106%", "107%", "132%"})
        EXPECT_EQ(all(QString::fromUtf8(shown)).size(), 1) << shown;
    // 131% is 102's leg after the one without a time, while his 106% before it is shown. 0:03 and
    // 0:08 are his times lost, 0:09 and 0:11 are those of 103.
    for (const char* never : {"131%", "0:08", "0:11", "0:03", "0:09"})
        EXPECT_TRUE(all(QString::fromUtf8(never)).isEmpty()) << never << " was drawn";
}

} // namespace

namespace {

// Class A of eight controls through the real analysis: runners of every
// status of the event's status set, P and DNF among ranked ones.
class basPrintLapListStatuses : public basPrintLapListLayout {
protected:
    // Eight controls and the finish.
    static constexpr int Legs = 9;
    struct Entrant {
        int id;
        const char* start;
        const char* record; // empty: not returned
        const char* result; // a code given after the finish, or empty
        const char* laps;   // empty: no lap record
        // The status the journal has to lead to; the case checks it before it looks at the print.
        rdStatusTypeConst status;
    };
    std::vector<Entrant> entrants() const
    {
        // The laps add up to 30 minutes, the result of runner 101. Runner 107 gets the same laps
        // although he has no finish, which gives him leg cells under an empty result.
        const char* full = "0:03:10,0:04:20,0:05:30,0:02:40,0:03:50,0:04:00,0:03:30,0:02:20,0:00:40";
        // Two limits part the finishers. Those in by 10:35 are checked: 101 at 10:30 and 103 at
        // 10:25. Ranks are fixed for results up to 40 minutes, the last finish at 11:10 less the
        // start at 10:30 of the runner still out: 101 with 30, 102 with 38 and 109 with 31:20. 104
        // came in at 10:50 with 50 minutes and is neither.
        return {
            {101, "10:00:00", "0:30:00", "", full, rdsCheckedRankFixed},
            {102, "10:00:00", "0:38:00", "", "0:03:40,0:04:10,0:05:50,0:03:10,0:04:20,0:04:30,0:04:00,0:03:00,0:05:20",
             rdsRankFixed},
            {103, "9:40:00", "0:45:00", "", "0:04:10,0:05:20,0:06:30,0:03:40,0:04:50,0:05:00,0:04:30,0:04:20,0:06:40",
             rdsChecked},
            {104, "10:00:00", "0:50:00", "", "0:04:40,0:05:50,0:07:30,0:04:10,0:05:20,0:05:30,0:05:00,0:04:50,0:07:10",
             rdsReturn},
            // Control 7 missing: his eighth lap covers the seventh.
            {105, "10:00:00", "1:10:00", "P1", "0:03:00,0:04:00,0:05:00,0:02:30,0:03:40,0:03:50,-1,0:41:30,0:06:30",
             rdsDISQ},
            {106, "10:00:00", "0:55:00", "DNF", "0:03:05,0:04:05,0:05:05,0:02:35,0:03:45,0:03:55,0:03:25,0:02:15,0:26:30",
             rdsDISQ},
            {107, "10:00:00", "", "DNS", full, rdsDNS},
            {108, "10:30:00", "", "", "", rdsNoRet},
            // Control 5 unpunched and no status given, as when a unit
            // failed: ranked, his sixth lap covers the fifth.
            {109, "10:20:00", "0:31:20", "", "0:03:20,0:04:30,0:05:40,0:02:50,-1,0:08:00,0:03:40,0:02:30,0:00:50",
             rdsRankFixed},
        };
    }
    void SetUp() override
    {
        LapEvent e;
        e.addClass(QStringLiteral("A"), Legs - 1, 1);
        for (const Entrant& r : entrants()) {
            e.starts << QStringLiteral("%1,A,%2,0,走者%1,そうしゃ,30,クラブ%1").arg(r.id).arg(QString::fromUtf8(r.start));
            // An empty text writes no record. A finish is written before the code that follows it,
            // and the laps come last.
            if (*r.record)
                e.records << QStringLiteral("自動計時データ,%1,,%2,").arg(r.id).arg(QString::fromUtf8(r.record));
            if (*r.result)
                e.records << QStringLiteral("計セン記録変更,%1,%2,*").arg(r.id).arg(QString::fromUtf8(r.result));
            if (*r.laps)
                e.records << QStringLiteral("ラップ,%1,%2").arg(r.id).arg(QString::fromUtf8(r.laps));
        }
        // Checked up to 10:35; confirmed up to the last finish, 11:10,
        // less the start of the runner still out.
        e.records << QStringLiteral("ペナチェック,10:35:00");
        load(e);
    }
    // The texts of a runner's column: they are drawn one column after
    // another, from his name on, up to the next column.
    QList<DrawnText> column(int id) const
    {
        QList<DrawnText> out;
        // Each name and each caption switches this on or off again, so the texts between the
        // wanted name and the next column are taken. The name itself is the first text of the
        // result, and the callers begin at index 1.
        bool in = false;
        for (const DrawnText& t : world.printer.texts) {
            // A band's caption column starts with "名前".
            if (t.text.startsWith(QStringLiteral("走者")) || t.text == QStringLiteral("名前"))
                in = t.text == QStringLiteral("走者%1").arg(id);
            if (in)
                out << t;
        }
        return out;
    }
};

// The legs whose both ends were punched, from a lap record: a leg with a
// time of its own whose control before it was punched.
std::vector<bool> punchedAtBothEnds(const char* laps)
{
    // An empty record splits into one empty part and would count as a leg. The callers have passed
    // over the runner without laps before they get here.
    const QStringList times = QString::fromUtf8(laps).split(u',');
    std::vector<bool> both;
    // A missing control spoils two legs, the one to it and the one from it. With control 7
    // missing, legs 7 and 8 are false and the other seven true. The start counts as punched for
    // the first leg.
    for (qsizetype k = 0; k < times.size(); ++k)
        both.push_back(times[k] != u"-1" && (k == 0 || times[k - 1] != u"-1"));
    return both;
}

// The time font, 12 points, apart from the club's 9 and the analysis's 8.
bool isTimeFont(const PrintFont& f)
{
    // The smaller upright texts in the same face are the club and the times lost, so the size has
    // to be part of the test.
    return f.name == QStringLiteral("ＭＳ Ｐ明朝") && !f.italic && f.size > 10;
}

TEST_F(basPrintLapListStatuses, UnrankedRunnersShowNoRankNoShadeAndNoTimeLostAndNoRatioPastAMissingControl)
{
    std::set<rdStatusTypeConst> statuses;
    for (const Entrant& r : entrants()) {
        SCOPED_TRACE(r.id);
        // If the event no longer led to these statuses, the checks on the print would still pass
        // for some runners without testing what they are meant to.
        ASSERT_EQ(int(world.mainData().RunnerData(r.id)->Status()), int(r.status));
        statuses.insert(r.status);
    }
    // Nine runners share seven statuses: two are disqualified and two have their rank fixed.
    ASSERT_EQ(statuses.size(), 7u) << "every status of the set";

    for (const bool analysis : {true, false}) {
        SCOPED_TRACE(analysis ? "lap analysis" : "lap list");
        // Texts of the analysis would otherwise be mixed into the columns of the list printed
        // after it.
        world.printer.texts.clear();
        ASSERT_EQ(basPrintLap::PrintLapList(world.sources(), analysis, QStringLiteral("False"), QString(), 9, 2, 1, 10,
                                            10, false, 0, 0),
                  1);
        ASSERT_TRUE(world.shownErrors.isEmpty()) << world.shownErrors.join(u'\n').toStdString();
        for (const Entrant& r : entrants()) {
            SCOPED_TRACE(r.id);
            const QList<DrawnText> texts = column(r.id);
            if (r.status == rdsNoRet) {
                EXPECT_TRUE(texts.isEmpty()) << "a runner still out has no column";
                continue;
            }
            ASSERT_FALSE(texts.isEmpty());
            const bool ranked = world.mainData().RunnerData(r.id)->Rank() > 0;
            // Everything below depends on who has a rank: all who finished, except the two with a
            // code.
            EXPECT_EQ(ranked, r.status != rdsDISQ && r.status != rdsDNS);
            // The leg rows: each begins with the leg's time; the result row
            // before them holds a time or a code unless he did not start.
            QList<QList<DrawnText>> legs;
            int timeTexts = 0;
            for (qsizetype i = 1; i < texts.size(); ++i)
                timeTexts += isTimeFont(texts[i].font) ? 1 : 0;
            // Nine of the time texts belong to the legs. One more is the result in the head, which
            // 107 lacks because he did not start, so he has 0 and the others 1.
            const int head = timeTexts - Legs;
            ASSERT_TRUE(head == 0 || head == 1) << timeTexts;
            int seen = 0;
            QList<DrawnText> headTexts;
            for (qsizetype i = 1; i < texts.size(); ++i) {
                // Time texts beyond those of the head each open a new leg, and whatever follows
                // joins the leg opened last. With one in the head, the second time text starts leg
                // 1.
                if (isTimeFont(texts[i].font) && ++seen > head)
                    legs.append(QList<DrawnText>());
                (legs.isEmpty() ? headTexts : legs.back()) << texts[i];
            }
            // The club stands in the head in a small face of its own.
            headTexts.removeIf([](const DrawnText& t) { return t.text.startsWith(QStringLiteral("クラブ")); });
            ASSERT_EQ(legs.size(), Legs);
            // One past the last leg means that no control is missing. For 105 this becomes 7, for
            // 109 it becomes 5.
            int firstMissing = Legs + 1;
            const QStringList laps = QString::fromUtf8(r.laps).split(u',');
            for (int k = 1; k <= Legs; ++k)
                if (laps.value(k - 1) == u"-1" && firstMissing > Legs)
                    firstMissing = k;
            int ranks = 0;
            int lost = 0;
            int ratios = 0;
            for (int k = 1; k <= Legs; ++k) {
                SCOPED_TRACE(k);
                for (const DrawnText& t : legs[k - 1]) {
                    // What a text means is told by its face, since the numbers alone could be
                    // anything. Ranks of legs have a face of their own, times lost are small and
                    // upright, ratios are italic with a percent sign. An italic text with neither
                    // colon nor percent sign is the rank of a total.
                    const bool rank = t.font.name == QStringLiteral("ＭＳ 明朝");
                    const bool miss = t.font.name == QStringLiteral("ＭＳ Ｐ明朝") && !t.font.italic && t.font.size <= 8.5;
                    const bool ratio = t.font.italic && t.text.endsWith(u'%');
                    const bool totalRank = t.font.italic && !t.text.contains(u':') && !ratio;
                    ranks += rank || totalRank ? 1 : 0;
                    lost += miss ? 1 : 0;
                    ratios += ratio ? 1 : 0;
                    if (!ranked) {
                        EXPECT_FALSE(rank || totalRank) << "rank " << t.text.toStdString();
                        EXPECT_FALSE(miss) << "time lost " << t.text.toStdString();
                        // The legs before the missing control may show a ratio, so the test begins
                        // at that control.
                        if (k >= firstMissing)
                            EXPECT_FALSE(ratio) << "ratio past the missing control " << t.text.toStdString();
                    }
                }
            }
            if (ranked) {
                // For 109 the fifth and sixth legs drop out and seven remain; the other ranked
                // runners have all nine.
                const std::vector<bool> both = punchedAtBothEnds(r.laps);
                const int compared = int(std::count(both.begin(), both.end(), true));
                // Leg ranks and ranks of totals are counted together, so there may be more of them
                // than compared legs.
                EXPECT_GE(ranks, compared) << "every leg compared ranked";
                if (analysis)
                    EXPECT_EQ(lost, compared) << "every leg compared has its time lost";
            }
            // 105 shows six ratios, for the legs before control 7. Neither 106 nor 107 misses a
            // control, so they show nine although they have no rank.
            if (analysis && !ranked)
                EXPECT_EQ(ratios, std::min(firstMissing - 1, Legs)) << "the legs before the missing control compared";
            // The head (result row): no rank, cruising rate or time lost for
            // the unranked.
            for (const DrawnText& t : headTexts) {
                // The head of a ranked runner does show these values, so he is passed over.
                if (ranked)
                    break;
                EXPECT_NE(t.font.name, QStringLiteral("ＭＳ 明朝")) << "rank " << t.text.toStdString();
                EXPECT_FALSE(t.font.size <= 8.5 && t.font.name == QStringLiteral("ＭＳ Ｐ明朝"))
                    << "analysis total " << t.text.toStdString();
            }
        }
    }
}

// For every runner, whatever his status, a leg is compared only where both
// its ends were punched: the lap over a missing control shows its time and
// no ratio or time lost, and a ranked runner's pace comes from his compared
// legs, so it lies among their ratios and at least one of them loses time
// against it.
TEST_F(basPrintLapListStatuses, ALegIsComparedOnlyWhereBothItsEndsWerePunchedWhateverTheStatus)
{
    // 109 is the runner this case is about, ranked in spite of a missing control; without a rank
    // his pace would not be looked at.
    ASSERT_GT(world.mainData().RunnerData(109)->Rank(), 0);
    ASSERT_EQ(basPrintLap::PrintLapList(world.sources(), true, QStringLiteral("False"), QString(), 9, 2, 1, 10, 10,
                                        false, 0, 0),
              1);
    ASSERT_TRUE(world.shownErrors.isEmpty()) << world.shownErrors.join(u'\n').toStdString();
    int gaps = 0;
    for (const Entrant& r : entrants()) {
        SCOPED_TRACE(r.id);
        const QList<DrawnText> texts = column(r.id);
        if (texts.isEmpty())
            continue;
        // The column's texts split at its time texts: the head, then a leg.
        QList<QList<DrawnText>> parts{{}};
        // Each time text opens a new part, and those that follow it stay with it.
        for (qsizetype i = 1; i < texts.size(); ++i) {
            if (isTimeFont(texts[i].font))
                parts.append(QList<DrawnText>());
            parts.back() << texts[i];
        }
        ASSERT_GE(parts.size(), Legs + 1);
        // Counting nine parts from the end finds the legs whether or not the head holds a result
        // time.
        const QList<QList<DrawnText>> legs = parts.mid(parts.size() - Legs);
        const std::vector<bool> both = punchedAtBothEnds(r.laps);
        std::vector<double> ratios;
        bool anyLost = false;
        for (int k = 1; k <= Legs; ++k) {
            SCOPED_TRACE(k);
            for (const DrawnText& t : legs[k - 1]) {
                const bool ratio = t.font.italic && t.text.endsWith(u'%');
                const bool miss = t.font.name == QStringLiteral("ＭＳ Ｐ明朝") && !t.font.italic && t.font.size <= 8.5;
                // In such a leg each text that is neither ratio nor time lost adds to the tally.
                // At the end it shows that legs over a missing control were really met and had
                // something drawn.
                if (!both[size_t(k - 1)]) {
                    EXPECT_FALSE(ratio || miss) << "compared over a missing control: " << t.text.toStdString();
                    gaps += ratio || miss ? 0 : 1;
                }
                if (ratio)
                    ratios.push_back(t.text.chopped(1).toDouble());
                // A time gained begins with a minus, which may be the plain hyphen or the true
                // minus sign. A time without either counts as lost.
                if (miss && !t.text.startsWith(u'-') && !t.text.startsWith(u'−'))
                    anyLost = true;
            }
        }
        // A pace is printed for ranked runners alone, and it can be compared only if there are
        // ratios.
        if (world.mainData().RunnerData(r.id)->Rank() <= 0 || ratios.empty())
            continue;
        // Stays at -1 when the head has no italic percentage, which the assertion then reports.
        double cruise = -1;
        for (const QList<DrawnText>& head : parts.mid(0, parts.size() - Legs))
            for (const DrawnText& t : head)
                if (t.font.italic && t.text.endsWith(u'%'))
                    cruise = t.text.chopped(1).toDouble();
        ASSERT_GE(cruise, 0) << "no cruising rate printed";
        // All these figures are printed in whole percent, so one is allowed for rounding: ratios
        // from 104 to 118 admit a pace from 103 to 119.
        EXPECT_GE(cruise, *std::min_element(ratios.begin(), ratios.end()) - 1);
        EXPECT_LE(cruise, *std::max_element(ratios.begin(), ratios.end()) + 1);
        // A pace taken from his compared legs lies between the fastest and the slowest of them, so
        // he cannot have gained time on all.
        EXPECT_TRUE(anyLost) << "every compared leg gains time against his own pace";
    }
    // Without this the case would pass if no leg over a missing control had been printed at all.
    EXPECT_GT(gaps, 0);
}

} // namespace
