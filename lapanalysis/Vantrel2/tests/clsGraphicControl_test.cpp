#include "ChartFakeAnalysis.h"
#include "ChartRecordingPicture.h"

#include <lapanalysis/Vantrel2/clsChartObject.h>
#include <lapanalysis/Vantrel2/clsGraphicControl.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vantrel2;

namespace {

// Three controls (four legs) with reference times 60, 120, 90 and 30 s, so
// the course is 300 s long and, on a 600 × 300 area, one second of
// reference time is one unit down. Runner A runs exactly the reference
// pace, B is slower, C has no third split.
class GraphicControlChartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        analysis->controlCount = 3;
        analysis->general->reference = {60, 120, 90, 30};
        auto& a = analysis->addRunner(QStringLiteral("Aoki Ken"), {60, 180, 270, 300});
        auto& b = analysis->addRunner(QStringLiteral("Baba Rie"), {70, 200, 300, 340});
        auto& c = analysis->addRunner(QStringLiteral("Chiba Jo"), {50, 190});
        a.startSeconds = 3660;
        b.startSeconds = 3600;
        a.missRate = 0.1f;
        a.cruiseSpeed = 1.0f;
        b.missRate = 0.25f;
        b.cruiseSpeed = 1.2f;
        c.missRate = 0.6f;
        c.cruiseSpeed = 1.1f;
        picture = std::make_shared<ChartRecordingPicture>(704, 400);
        chart->SetPictureObject(picture);
    }

    void draw(VnChartModeConst mode, float ratioX = 1, float ratioY = 1, float positionX = 0, float positionY = 0)
    {
        control.DrawChart(analysis, chart, mode, ratioX, ratioY, positionX, positionY);
    }

    std::vector<const clsChartLine*> linesOf(int runner) const
    {
        std::vector<const clsChartLine*> out;
        for (const auto& line : chart->RunnerLines())
            if (line.RunnerIndex == runner)
                out.insert(out.begin(), &line); // the list holds a runner's latest first
        return out;
    }

    const clsChartLine* backLineAtX(float x) const
    {
        for (const auto& line : chart->BackLines())
            if (line.X1 == line.X2 && std::abs(line.X1 - x) < 1e-3)
                return &line;
        return nullptr;
    }

    QStringList labels(int edge) const
    {
        QStringList out;
        for (const auto& label : chart->ChartChars())
            if (label.EdgeStatus == edge)
                out.append(label.Expression);
        return out;
    }

    std::shared_ptr<ChartFake::Analysis> analysis = std::make_shared<ChartFake::Analysis>();
    std::shared_ptr<clsChartObject> chart = std::make_shared<clsChartObject>();
    std::shared_ptr<ChartRecordingPicture> picture;
    clsGraphicControl control;
};

TEST_F(GraphicControlChartTest, ElapsedTimeChart)
{
    draw(VN_CHART_NORMAL);
    // sx 0.2 units a second; the natural width 0.2 × (340 + 240) = 116 fits,
    // so 120 s of margin put time 0 at x = 24.
    EXPECT_NEAR(chart->WidthOccupied(), 600 / 116.0, 1e-3);
    EXPECT_FLOAT_EQ(chart->HeightOccupied(), 1);

    const auto a = linesOf(1);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_FLOAT_EQ(a[0]->X1, 24);
    EXPECT_FLOAT_EQ(a[0]->Y1, 0);
    EXPECT_EQ(a[0]->EdgeStatus, 1);
    EXPECT_FLOAT_EQ(a[1]->X1, 36);
    EXPECT_FLOAT_EQ(a[1]->Y1, 60);
    EXPECT_FLOAT_EQ(a[2]->Y1, 180);
    EXPECT_FLOAT_EQ(a[3]->Y1, 270);
    EXPECT_FLOAT_EQ(a[3]->X2, 84);
    EXPECT_FLOAT_EQ(a[3]->Y2, 300);
    EXPECT_EQ(a[3]->EdgeStatus, 2);
    // C stops before its missing third split.
    EXPECT_EQ(linesOf(3).size(), 2u);

    // Course positions on both sides; time lines every minute from 120 s
    // before 0, stretched to the right edge (t = 2880 s lands on x = 600).
    EXPECT_EQ(labels(4), (QStringList{"S", "1", "2", "3", "F"}));
    EXPECT_EQ(labels(8), labels(4));
    EXPECT_EQ(labels(1), (QStringList{"0:00", "0:10", "0:20", "0:30", "0:40"}));
    ASSERT_NE(backLineAtX(0), nullptr);
    EXPECT_EQ(backLineAtX(0)->LineColor, 0xD0D0D0);
    ASSERT_NE(backLineAtX(24), nullptr);
    EXPECT_EQ(backLineAtX(24)->LineColor, 0xA0A0A0);
    ASSERT_NE(backLineAtX(600), nullptr);
    EXPECT_EQ(chart->BackLines().front().LineColor, 0xC0C0C0);
}

TEST_F(GraphicControlChartTest, ZoomAndScrollAreClampedAndReadBack)
{
    draw(VN_CHART_NORMAL, 0.3f, 0.5f, -1, 2);
    EXPECT_FLOAT_EQ(chart->RatioX(), 0.5f);
    EXPECT_FLOAT_EQ(chart->RatioY(), 1);
    EXPECT_FLOAT_EQ(chart->PositionX(), 0);
    EXPECT_FLOAT_EQ(chart->PositionY(), 0);

    // The lower half of the course fills the area: y0 = -H.
    draw(VN_CHART_NORMAL, 1, 2, 0, 1);
    EXPECT_FLOAT_EQ(chart->PositionY(), 0.5f);
    EXPECT_FLOAT_EQ(chart->HeightOccupied(), 0.5f);
    // y = 2 × reference seconds - 300: leg 1 lies above the area, leg 2 is
    // cut at the top and leg 3 starts at 2 × 180 - 300 = 60.
    const auto a = linesOf(1);
    ASSERT_EQ(a.size(), 3u);
    EXPECT_FLOAT_EQ(a[0]->Y1, 0);
    EXPECT_EQ(a[0]->EdgeStatus, 1);
    EXPECT_FLOAT_EQ(a[1]->Y1, 60);

    // A chart wider than the area scrolls: at zoom 20, sx = 4 and the
    // natural width is 4 × 580 = 2320.
    draw(VN_CHART_NORMAL, 20, 1, 1, 0);
    EXPECT_FLOAT_EQ(chart->PositionX(), 1);
    EXPECT_NEAR(chart->WidthOccupied(), 600 / 2320.0, 1e-4);
    // ox = 1 × (600 - 2320) + 480 = -1240: B's finish at 4 × 340 - 1240,
    // A's whole line left of the area.
    EXPECT_FLOAT_EQ(linesOf(2).back()->X2, 4 * 340 - 1240);
    EXPECT_TRUE(linesOf(1).empty());
}

TEST_F(GraphicControlChartTest, AutoSizeWidensThePicture)
{
    chart->SetAutoSize(true);
    draw(VN_CHART_NORMAL, 20, 1, 0.5f, 0);
    EXPECT_FLOAT_EQ(picture->Width(), 2320 + 104);
    EXPECT_FLOAT_EQ(chart->Width(), 2320);
    EXPECT_NEAR(chart->WidthOccupied(), 1, 1e-4);
}

TEST_F(GraphicControlChartTest, RealTimeChart)
{
    draw(VN_CHART_REALTIME);
    // Range 1:00:00 to 1:06:00 (A's finish); ox = -0.2 × (3600 - 120).
    const auto a = linesOf(1);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_NEAR(a[0]->X1, 36, 1e-3);
    EXPECT_NEAR(linesOf(2)[0]->X1, 24, 1e-3);
    EXPECT_TRUE(linesOf(3).empty());
    EXPECT_EQ(labels(1).front(), "1:00");

    // Without any start time nothing is drawn and the range is 0 to 0.
    for (auto& runner : analysis->runners)
        runner->startSeconds = 0;
    draw(VN_CHART_REALTIME);
    EXPECT_TRUE(chart->RunnerLines().empty());
    EXPECT_NE(backLineAtX(24), nullptr);
}

TEST_F(GraphicControlChartTest, RelativeCharts)
{
    draw(VN_CHART_RELATIVE);
    // Range -10 s (C on leg 1) to 40 s (B at the finish): ox = 0.2 × 130.
    const auto a = linesOf(1);
    ASSERT_EQ(a.size(), 4u);
    for (const auto* line : a) {
        EXPECT_FLOAT_EQ(line->X1, 26);
        EXPECT_FLOAT_EQ(line->X2, 26);
    }
    EXPECT_EQ(labels(1).front(), "0:00");

    // The vertical line of the reference pace can be picked: at zoom 10
    // (sx = 2) it stands at x = 260, C 7 units and B 35 units to its right
    // half-way down leg 2.
    draw(VN_CHART_RELATIVE, 10);
    EXPECT_EQ(chart->MousePointRunnerIndex(52 + 263, 50 + 150), 1);

    draw(VN_CHART_RELATIVE_130);
    // B's finish: 340 - 1.3 × 300 = -50 s.
    const auto b = linesOf(2);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_NEAR(b.back()->X2 - b.front()->X1, 0.2f * -50, 1e-3);
}

TEST_F(GraphicControlChartTest, NegativeTimeLabelsCarryAMinus)
{
    analysis->general->reference = {60, 120, 90, 300};
    analysis->addRunner("Fast", {10, 20, 30, 40});
    draw(VN_CHART_RELATIVE);
    // Fast finishes 530 s ahead of the reference: the time lines start at
    // -11:00 and the ten-minute line left of 0 is labelled with a minus.
    EXPECT_EQ(labels(1), (QStringList{"-0:10", "0:00", "0:10", "0:20", "0:30"}));
}

TEST_F(GraphicControlChartTest, MissRateChart)
{
    draw(VN_CHART_CRUISE_MISSRATE);
    // C's miss rate of 0.6 neither raises the top (26 %, from B's 25 %) nor
    // the cruise range (100 % to 121 %); its point lies below the area.
    ASSERT_EQ(chart->RunnerPoints().size(), 2u);
    const auto& a = chart->RunnerPoints()[0];
    EXPECT_EQ(a.RunnerIndex, 1);
    // ox = -10 × 98; A at 100 % → 20, 10 % of 26 → 300 × 10 / 26.
    EXPECT_NEAR(a.X1, 20, 1e-3);
    EXPECT_NEAR(a.Y1, 300 * 10 / 26.0, 1e-3);
    EXPECT_NEAR(chart->WidthOccupied(), 600 / 250.0, 1e-4);
    EXPECT_TRUE(labels(4).contains("ミス率"));
    EXPECT_TRUE(labels(1).contains("巡行速度"));
    EXPECT_TRUE(labels(1).contains("100"));

    // A rate of 0.49 puts the top at its cap of 50 %.
    analysis->runners[0]->missRate = 0.49f;
    analysis->runners[1]->missRate = 0.7f;
    draw(VN_CHART_CRUISE_MISSRATE);
    ASSERT_FALSE(chart->RunnerPoints().empty());
    EXPECT_NEAR(chart->RunnerPoints()[0].Y1, 300 * 49 / 50.0, 1e-2);
}

TEST_F(GraphicControlChartTest, HalfRatioChartWithEqualHalves)
{
    for (auto& runner : analysis->runners) {
        runner->firstHalf = 1.05f;
        runner->secondHalf = 1.05f;
    }
    draw(VN_CHART_CRUISE_HALFRATIO);
    // 98 % to 102 %: 75 units a per cent, 100 % at 150.
    ASSERT_EQ(chart->RunnerPoints().size(), 3u);
    for (const auto& point : chart->RunnerPoints())
        EXPECT_NEAR(point.Y1, 150, 1e-3);
    // 98 % lies on the top edge, too high for a label.
    EXPECT_EQ(labels(4), (QStringList{"100%", "102%", "後巡行　", "／前巡行"}));
    // Five ratio lines, then speed lines from 99 % stretched to 158 % at the
    // right edge.
    EXPECT_EQ(chart->BackLines().size(), 5u + 60u);
}

TEST_F(GraphicControlChartTest, OrlundChart)
{
    analysis->runners[0]->result = "0:05:00";
    analysis->runners[0]->orlundX = 50;
    analysis->runners[0]->orlundY = -50;
    analysis->runners[1]->result = "DNF";
    draw(VN_CHART_ORLUND);
    // sx = 600 / 204, ox = 102 sx; sy = 1.5.
    ASSERT_EQ(chart->RunnerPoints().size(), 1u);
    EXPECT_NEAR(chart->RunnerPoints()[0].X1, 152 * 600 / 204.0, 1e-3);
    EXPECT_NEAR(chart->RunnerPoints()[0].Y1, 75, 1e-3);
    // The two black axes come after the grey grid.
    const auto& lines = chart->BackLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].LineColor, 0);
    EXPECT_NEAR(lines[lines.size() - 2].Y1, 150, 1e-3);
    EXPECT_EQ(lines.back().LineColor, 0);
    EXPECT_NEAR(lines.back().X1, 300, 1e-3);
    for (size_t i = 0; i + 2 < lines.size(); ++i)
        EXPECT_NE(lines[i].LineColor, 0);
    EXPECT_EQ(labels(4).back(), "0");
}

TEST_F(GraphicControlChartTest, UnusableAnalysesLeaveTheChartEmpty)
{
    draw(VN_CHART_NORMAL);
    ASSERT_FALSE(chart->RunnerLines().empty());
    analysis->general->reference = {0, 0, 0, 0};
    EXPECT_THROW(draw(VN_CHART_NORMAL), std::domain_error);
    EXPECT_TRUE(chart->RunnerLines().empty());
    EXPECT_TRUE(chart->BackLines().empty());
    EXPECT_TRUE(chart->ChartChars().empty());
    // The cruise charts need no reference time.
    EXPECT_NO_THROW(draw(VN_CHART_CRUISE_MISSRATE));

    analysis->general->reference.assign(52, 60);
    analysis->controlCount = 51;
    EXPECT_THROW(draw(VN_CHART_RELATIVE), std::out_of_range);
    EXPECT_TRUE(chart->BackLines().empty());
    EXPECT_NO_THROW(draw(VN_CHART_CRUISE_MISSRATE));
    analysis->controlCount = 50;
    EXPECT_NO_THROW(draw(VN_CHART_NORMAL));
}

TEST_F(GraphicControlChartTest, TheRootHandsOutOneGraphicControl)
{
    auto root = clsVantrel2::create();
    ASSERT_NE(root->GraphicControl(), nullptr);
    EXPECT_EQ(root->GraphicControl(), root->GraphicControl());
}

} // namespace
