/*
 * Exercises clsChartObject through the drawing lists it builds, its runner hit test, its
 * per-runner line settings and its handling of outputs and analyses. The shared fixture builds a
 * fresh chart for each test, with a recording picture as output and seven runners as the analysis.
 * Tests add items in area coordinates, where (0, 0) is the top left and (100, 100) the bottom
 * right, then read the stored lists back; mouse positions are given in surface coordinates, which
 * include the margins. Table-driven tests call ResetChart before each row, because added lines
 * otherwise accumulate.
 */
#include "ChartFakeAnalysis.h"
#include "ChartRecordingPicture.h"

#include <lapanalysis/Vantrel2/clsChartObject.h>

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace Vantrel2;

namespace {

// A chart object whose area is 100 × 100 units, bound to an analysis of
// seven runners.
class ChartObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The margins take 104 units of width and 100 of height, so a 204 × 200 picture leaves
        // exactly 100 × 100. The clipping and hit test tables depend on these numbers.
        picture = std::make_shared<ChartRecordingPicture>(204, 200);
        chart.SetPictureObject(picture);
        for (int i = 1; i <= 7; ++i)
            analysis->addRunner(QStringLiteral("Runner%1").arg(i), {});
        chart.SetAnalyzer(analysis);
    }

    // The tests keep their own pointer so that they can read back what the chart does to its
    // output, such as the resize in FitPictureWidth.
    std::shared_ptr<ChartRecordingPicture> picture;
    std::shared_ptr<ChartFake::Analysis> analysis = std::make_shared<ChartFake::Analysis>();
    clsChartObject chart;
};

TEST_F(ChartObjectTest, AreaIsThePictureLessItsMargins)
{
    EXPECT_FLOAT_EQ(chart.Width(), 100);
    EXPECT_FLOAT_EQ(chart.Height(), 100);
    EXPECT_EQ(picture->backColor, 0xFFFFFF);
}

// A segment is cut where it crosses the border, and one with no stretch inside is dropped. For
// example, (50, 60) to (60, 160) reaches y = 100 after 0.4 of its length, so it ends at x = 50 +
// 0.4 * 10 = 54. Touching the border with one end is not enough: (10, -50) to (90, 0) is dropped.
TEST_F(ChartObjectTest, RunnerSegmentsAreClippedToTheArea)
{
    struct Row {
        const char* name;
        float x1, y1, x2, y2;
        bool kept;
        float ex1, ey1, ex2, ey2;
        // Bit mask of the borders the kept segment touches: 1 top, 2 bottom, 4 left, 8 right. A
        // line crossing from top to bottom gives 1 + 2 = 3, and one from left to right 4 + 8 = 12.
        // At the top left corner only the top bit is set, and at the bottom right corner only the
        // bottom bit. An end at y = 99.95 already counts as touching the bottom, while 99.8 does
        // not.
        int edge;
    };
    const Row rows[] = {
        {"above left through the corner", -10, -10, 50, 50, true, 0, 0, 50, 50, 1},
        {"ending exactly at the far corner", 50, 50, 100, 100, true, 50, 50, 100, 100, 2},
        {"inside, ending just short of the bottom", 10, 10, 20, 99.95f, true, 10, 10, 20, 99.95f, 2},
        {"inside, ending clearly above the bottom", 10, 10, 20, 99.8f, true, 10, 10, 20, 99.8f, 0},
        {"both ends left of the area, long", -5, 0, 0, 1000, false, 0, 0, 0, 0, 0},
        {"both ends above the area", 10, -50, 90, 0, false, 0, 0, 0, 0, 0},
        {"from above the top", 20, -20, 40, 20, true, 30, 0, 40, 20, 1},
        {"from left of the area", -20, 20, 20, 40, true, 0, 30, 20, 40, 4},
        {"above left, crossing the top", -10, -20, 30, 20, true, 10, 0, 30, 20, 1},
        {"above left, crossing the left edge", -20, -10, 20, 30, true, 0, 10, 20, 30, 4},
        {"above left, passing the corner", -20, -5, 5, 200, false, 0, 0, 0, 0, 0},
        {"below right, crossing the bottom", 70, 80, 110, 120, true, 70, 80, 90, 100, 2},
        {"below right, crossing the right edge", 80, 70, 120, 110, true, 80, 70, 100, 90, 8},
        {"below right through the corner", 80, 80, 120, 120, true, 80, 80, 100, 100, 2},
        {"to the right", 60, 10, 140, 50, true, 60, 10, 100, 30, 8},
        {"through the bottom", 50, 60, 60, 160, true, 50, 60, 54, 100, 2},
        {"vertical through the area", 40, -10, 40, 120, true, 40, 0, 40, 100, 3},
        {"horizontal through the area", -10, 40, 120, 40, true, 0, 40, 100, 40, 12},
        {"horizontal left of the area", -30, 40, -1, 40, false, 0, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        chart.ResetChart();
        chart.AddRunnerLine(row.x1, row.y1, row.x2, row.y2, 4);
        const auto& lines = chart.RunnerLines();
        // This must be an ASSERT, since the checks below read lines[0] and would index an empty
        // list if the segment had been dropped.
        ASSERT_EQ(lines.size(), row.kept ? 1u : 0u);
        if (!row.kept)
            continue;
        EXPECT_NEAR(lines[0].X1, row.ex1, 1e-3);
        EXPECT_NEAR(lines[0].Y1, row.ey1, 1e-3);
        EXPECT_NEAR(lines[0].X2, row.ex2, 1e-3);
        EXPECT_NEAR(lines[0].Y2, row.ey2, 1e-3);
        EXPECT_EQ(lines[0].EdgeStatus, row.edge);
        EXPECT_EQ(lines[0].RunnerIndex, 4);
    }
}

// The limits are inclusive, so 100 is kept and 101 is dropped. Unlike runner segments, a grid line
// is not clipped: one end at x = 101 discards the whole line.
TEST_F(ChartObjectTest, PointsGridLinesAndLabelsOutsideTheAreaAreDropped)
{
    chart.AddRunnerPoint(101, 10, 1);
    chart.AddRunnerPoint(100, 100, 2);
    chart.AddBackLine(0, 10, 101, 10, 0xC0C0C0);
    chart.AddBackLine(0, 20, 100, 20, 0xC0C0C0);
    chart.AddChartChar("x", 1, 101, 0);
    chart.AddChartChar("y", 4, 100, 0);
    // A label whose second argument is 3 is exempt from the range check, which is why two labels
    // remain.
    chart.AddChartChar("z", 3, 500, 0); // kept, never drawn
    ASSERT_EQ(chart.RunnerPoints().size(), 1u);
    EXPECT_EQ(chart.RunnerPoints()[0].RunnerIndex, 2);
    ASSERT_EQ(chart.BackLines().size(), 1u);
    EXPECT_FLOAT_EQ(chart.BackLines()[0].Y1, 20);
    ASSERT_EQ(chart.ChartChars().size(), 2u);
    EXPECT_EQ(chart.ChartChars()[0].Expression, "y");
}

// Lines are sorted by ascending runner index, and a new line goes in front of those already held
// for the same runner. Y2 marks the order of insertion here: runner 3 is added with 20 and then
// 22, and comes back as 22, 20.
TEST_F(ChartObjectTest, RunnerListsKeepRunnerOrderWithTheLatestFirst)
{
    chart.AddRunnerLine(10, 10, 20, 20, 3);
    chart.AddRunnerLine(10, 10, 20, 21, 1);
    chart.AddRunnerLine(10, 10, 20, 22, 3);
    chart.AddRunnerLine(10, 10, 20, 23, 2);
    std::vector<std::pair<int, float>> order;
    for (const auto& line : chart.RunnerLines())
        order.emplace_back(line.RunnerIndex, line.Y2);
    EXPECT_EQ(order, (std::vector<std::pair<int, float>>{{1, 21}, {2, 23}, {3, 22}, {3, 20}}));
}

// The distance must be strictly below 6, and 0 means that no runner was hit. Distance is measured
// to the segment, not to its endless line: a mouse 7 units past the end of the vertical segment
// misses, while (83, 83) is about 4.24 from the end at (80, 80) and hits.
TEST_F(ChartObjectTest, HitTestPicksTheNearestRunnerWithinSixUnits)
{
    // Surface coordinates: the area starts at (52, 50).
    struct Row {
        const char* name;
        float x1, y1, x2, y2;
        // Surface coordinates, written as margin + area position + offset. In the first row the
        // offset is 5.9 times the normal: 5.9 * 0.8 = 4.72 and 5.9 * 0.6 = 3.54.
        float mouseX, mouseY;
        int expected;
    };
    // The slanted segment runs along (0.6, 0.8); the mouse stands off its
    // middle (50, 60) along the normal (0.8, -0.6).
    const Row rows[] = {
        {"slanted at 5.9", 20, 20, 80, 100, 52 + 50 + 4.72f, 50 + 60 - 3.54f, 1},
        {"slanted at 6", 20, 20, 80, 100, 52 + 50 + 4.8f, 50 + 60 - 3.6f, 0},
        {"horizontal at 6", 20, 40, 80, 40, 52 + 50, 50 + 46, 0},
        {"horizontal, near", 20, 40, 80, 40, 52 + 50, 50 + 43, 1},
        {"horizontal, far", 20, 40, 80, 40, 52 + 50, 50 + 47, 0},
        {"vertical, near", 40, 20, 40, 80, 52 + 44, 50 + 60, 1},
        {"vertical, beyond its end", 40, 20, 40, 80, 52 + 40, 50 + 87, 0},
        {"beyond the end, near the end", 20, 20, 80, 80, 52 + 83, 50 + 83, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        chart.ResetChart();
        chart.AddRunnerLine(row.x1, row.y1, row.x2, row.y2, 1);
        EXPECT_EQ(chart.MousePointRunnerIndex(row.mouseX, row.mouseY), row.expected);
    }
}

TEST_F(ChartObjectTest, HitTestTiesGoToTheEarlierItemAndSegmentsBeatPoints)
{
    // Runner 2 has the lowest index of the three, so a result of 4 shows that the segments take
    // precedence rather than the index alone.
    chart.AddRunnerPoint(53, 47, 2);
    chart.AddRunnerLine(20, 50, 80, 50, 5);
    chart.AddRunnerLine(20, 44, 80, 44, 4);
    // 3 units from both lines and the point: the lower runner index wins,
    // and the point never does.
    EXPECT_EQ(chart.MousePointRunnerIndex(52 + 50, 50 + 47), 4);
    // A hidden runner can still be hit.
    chart.SetRunnerSetting(4, 0, -1, 0);
    EXPECT_EQ(chart.MousePointRunnerIndex(52 + 50, 50 + 47), 4);
    // The mouse outside the area is taken at its edge.
    chart.ResetChart();
    chart.AddRunnerLine(0, 30, 10, 60, 6);
    // Surface x = 0 is area x = -52, which is moved to 0. That puts the mouse on the start of the
    // line at (0, 30); unmoved, it would be 52 units away and miss.
    EXPECT_EQ(chart.MousePointRunnerIndex(0, 50 + 30), 6);
}

// A segment of zero length is treated as a point, giving 5 for (3, 4) from the origin. Past the
// end, the distance runs to the nearest end point: (13, 8) from (10, 4) is again 3, 4, 5. XAtY and
// YAtX return 999999 when the line is parallel to the axis being solved for, where the slope
// division would have a zero divisor.
TEST_F(ChartObjectTest, DistanceOfAPointFromASegment)
{
    float distance = 0;
    clsChartObject::PointSegmentDistance(3, 4, 0, 0, 0, 0, distance);
    EXPECT_FLOAT_EQ(distance, 5);
    clsChartObject::PointSegmentDistance(5, 7, 0, 4, 10, 4, distance);
    EXPECT_FLOAT_EQ(distance, 3);
    clsChartObject::PointSegmentDistance(13, 8, 0, 4, 10, 4, distance);
    EXPECT_FLOAT_EQ(distance, 5);
    EXPECT_FLOAT_EQ(clsChartObject::XAtY(0, 0, 10, 10, 5), 5);
    EXPECT_FLOAT_EQ(clsChartObject::XAtY(0, 3, 10, 3, 5), 999999);
    EXPECT_FLOAT_EQ(clsChartObject::YAtX(2, 0, 2, 10, 5), 999999);
}

// A stored width of 0 means automatic: GetDrawSetting then supplies a colour by runner index and a
// width of 2 for the first three runners, 1 for the others. A positive width makes the stored
// values apply, and -1 hides the runner.
TEST_F(ChartObjectTest, AutomaticAndStoredSettings)
{
    struct Row {
        int runner;
        qint32 color;
        qint32 width;
    };
    const Row automatic[] = {{1, 0x0000FF, 2}, {2, 0xFF0000, 2}, {3, 0x008000, 2}, {4, 0x80C080, 1},
                             {5, 0xC08080, 1}, {6, 0x80A0A0, 1}, {7, 0xA0A080, 1}};
    for (const Row& row : automatic) {
        SCOPED_TRACE(row.runner);
        // The -5 start values can't be mistaken for a result, so a flag of 0 proves that the call
        // wrote it.
        qint32 color = -5, width = -5, flag = -5;
        chart.GetDrawSetting(row.runner, color, width, flag);
        EXPECT_EQ(color, row.color);
        EXPECT_EQ(width, row.width);
        EXPECT_EQ(flag, 0);
    }
    chart.SetRunnerSetting(2, 0x123456, 3, 1);
    chart.SetRunnerSetting(3, 0x123456, -1, 1);
    chart.SetRunnerSetting2(2, 0x00FFFF, 5);
    qint32 color = 0, width = 0, flag = 0;
    chart.GetDrawSetting(2, color, width, flag);
    EXPECT_EQ(color, 0x123456);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(flag, 1);
    // The hidden runner resolves to width 0 and its stored flag of 1 is reported as 0.
    chart.GetDrawSetting(3, color, width, flag);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(flag, 0);
    // The raw values come back, 0 for an automatic runner.
    chart.GetRunnerSetting(1, color, width, flag);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(color, 0);
    qint32 backColor = 0, backWidth = 0;
    // The second colour and width pair is stored apart from the first; setting it left the draw
    // setting of runner 2 unchanged above.
    chart.GetRunnerSetting2(2, backColor, backWidth);
    EXPECT_EQ(backColor, 0x00FFFF);
    EXPECT_EQ(backWidth, 5);
}

TEST_F(ChartObjectTest, ARunnerOutsideTheAnalysisIsRefusedAndNothingIsWritten)
{
    // Valid indexes run from 1 to the runner count, so 0 and 8 are the nearest values on either
    // side of the range.
    for (int index : {0, -1, 8, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_THROW(chart.SetRunnerSetting(index, 1, 2, 1), std::out_of_range);
        EXPECT_THROW(chart.SetRunnerSetting2(index, 1, 2), std::out_of_range);
        qint32 a = 7, b = 7, c = 7;
        EXPECT_THROW(chart.GetRunnerSetting(index, a, b, c), std::out_of_range);
        EXPECT_EQ(a, 7);
    }
    // Reads every valid slot to make sure that none of the refused writes landed in a neighbouring
    // one.
    for (int runner = 1; runner <= 7; ++runner) {
        qint32 color = 1, width = 1, flag = 1;
        chart.GetRunnerSetting(runner, color, width, flag);
        EXPECT_EQ(color + width + flag, 0);
    }
    // Without a bound analysis nothing is read or written.
    clsChartObject unbound;
    qint32 a = 7, b = 7, c = 7;
    EXPECT_NO_THROW(unbound.SetRunnerSetting(1, 1, 1, 1));
    EXPECT_NO_THROW(unbound.GetRunnerSetting(1, a, b, c));
    EXPECT_EQ(a, 7);
}

// Two analyses count as the same set when their name and number of runners agree; the runners' own
// names play no part, as the "Other" runners show.
TEST_F(ChartObjectTest, BindingAnotherAnalysisKeepsSettingsOnlyForTheSameSet)
{
    chart.SetRunnerSetting(2, 0x111111, 3, 1);
    auto same = std::make_shared<ChartFake::Analysis>();
    for (int i = 1; i <= 7; ++i)
        same->addRunner(QStringLiteral("Other%1").arg(i), {});
    chart.SetAnalyzer(same);
    qint32 color = 0, width = 0, flag = 0;
    chart.GetRunnerSetting(2, color, width, flag);
    EXPECT_EQ(width, 3);

    same->addRunner("Eighth", {});
    // Binding the same object again still clears the settings, because its runner count has gone
    // from 7 to 8.
    chart.SetAnalyzer(same);
    chart.GetRunnerSetting(2, color, width, flag);
    EXPECT_EQ(width, 0);
    chart.SetRunnerSetting(8, 0, 2, 0);

    // The copy has the same eight runners, so only the changed name can cause the clearing.
    auto renamed = std::make_shared<ChartFake::Analysis>(*same);
    renamed->name = "W21";
    chart.SetAnalyzer(renamed);
    chart.GetRunnerSetting(8, color, width, flag);
    EXPECT_EQ(width, 0);

    chart.SetRunnerSetting(1, 0, 5, 0);
    chart.ClearRunnerSetting();
    chart.GetRunnerSetting(1, color, width, flag);
    EXPECT_EQ(width, 0);
}

// ResetChart empties the drawing lists and returns the mode, ratios and positions to their
// defaults. The output stays attached, which the unchanged width of 100 shows.
TEST_F(ChartObjectTest, ResetKeepsSettingsAndOutput)
{
    chart.SetChartParameters(VN_CHART_ORLUND, 2, 3, 0.5f, 0.25f);
    chart.AddRunnerLine(10, 10, 20, 20, 1);
    chart.SetRunnerSetting(1, 0, 4, 0);
    chart.ResetChart();
    EXPECT_TRUE(chart.RunnerLines().empty());
    EXPECT_EQ(chart.ChartMode(), VN_CHART_NORMAL);
    EXPECT_FLOAT_EQ(chart.RatioX(), 1);
    EXPECT_FLOAT_EQ(chart.RatioY(), 1);
    EXPECT_FLOAT_EQ(chart.PositionX(), 0);
    EXPECT_FLOAT_EQ(chart.PositionY(), 0);
    EXPECT_FLOAT_EQ(chart.Width(), 100);
    qint32 color = 0, width = 0, flag = 0;
    chart.GetRunnerSetting(1, color, width, flag);
    EXPECT_EQ(width, 4);
}

// The argument is the width of the area, so the picture itself is resized to 300 + 104 = 404.
TEST_F(ChartObjectTest, FitPictureWidthSetsTheInnerWidth)
{
    chart.FitPictureWidth(300);
    EXPECT_FLOAT_EQ(picture->Width(), 404);
    EXPECT_FLOAT_EQ(chart.Width(), 300);
}

TEST_F(ChartObjectTest, DrawChartWithoutAnOutputDoesNothing)
{
    clsChartObject bare;
    // A null output is refused with an exception, so the chart still has none when DrawChart is
    // called below.
    EXPECT_THROW(bare.SetPictureObject(nullptr), std::invalid_argument);
    EXPECT_THROW(bare.SetPrintBookObject(nullptr), std::invalid_argument);
    // With an analysis bound and a point to draw, the missing output is all that is left to stop
    // the drawing.
    bare.SetAnalyzer(analysis);
    bare.AddRunnerPoint(0, 0, 1);
    EXPECT_NO_THROW(bare.DrawChart());
}

} // namespace
