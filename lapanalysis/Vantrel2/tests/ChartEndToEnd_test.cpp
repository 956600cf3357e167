#include <lapanalysis/Vantrel2/Vantrel2.h>
#include <lapanalysis/Vantrel2/clsPrintBook.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <common/CbasGeneral.h>
#include <common/TimeValue.h>

#include <tests/support/ConfigDirScope.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>
#include <tests/support/SourceTree.h>

#include <QImage>

#include <gtest/gtest.h>

using namespace Vantrel2;

namespace {

int secondsOf(double days)
{
    return ::CbasGeneral::TimeToSeconds(TimeValue::fromDays(days));
}

// A lap file loaded and analysed by the library, its elapsed-time chart
// drawn on a picture saved as PNG and printed through a lap print book. The
// expected geometry is worked out from the analysis: on a 600 × 300 area the
// chart fits, so time 0 stands 120 s (24 units) right of the left edge and
// the course height is the sum of the reference times.
class ChartEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = clsVantrel2::create();
        ASSERT_TRUE(root->FileControl()->LoadLapFile(SourceTree::path(QStringLiteral(VANTREL2_TESTDATA "/sample.lxm"))));
        analyzer = root->NewAnalyzer();
        analyzer->AddClass(QStringLiteral("M21A"));
        analyzer->Execute();
        ASSERT_GE(analyzer->Count(), 1);
        chart = root->NewChartObject();
        ASSERT_NE(chart, nullptr);

        const auto general = analyzer->GeneralData();
        double total = 0;
        for (int i = 1; i <= analyzer->ControlCount() + 1; ++i)
            total += general->UpperLapAverage(i);
        const auto runner = analyzer->Item(1);
        legEndX = 24 + 0.2 * secondsOf(runner->ModifiedSplitTime(1)->Value());
        legShare = double(secondsOf(general->UpperLapAverage(1))) / secondsOf(total);
    }

    // The end of runner 1's first leg, in chart-area units of an area of
    // that height.
    QPointF legEnd(double height) const { return QPointF(legEndX, height * legShare); }

    ConfigDirScope config;
    TestFiles::TempFolder folder;
    std::shared_ptr<_clsVantrel2> root;
    std::shared_ptr<_clsAnalyzer> analyzer;
    std::shared_ptr<_clsChartObject> chart;
    double legEndX = 0;
    double legShare = 0;
};

TEST_F(ChartEndToEndTest, PictureSavedAsPngShowsRunnerOneInRed)
{
    const auto picture = root->NewPictureBox(704, 400);
    chart->SetPictureObject(picture);
    root->GraphicControl()->DrawChart(analyzer, chart, VN_CHART_NORMAL, 1, 1, 0, 0);
    chart->DrawChart();
    const QString png = folder.file(QStringLiteral("chart.png"));
    ASSERT_TRUE(picture->Image().save(png, "PNG"));

    QImage read(png);
    ASSERT_EQ(read.size(), QSize(704, 400));
    // The middle of the first leg, from (24, 0) to the leg's end, on the
    // picture: the area starts at (52, 50).
    const QPointF middle((24 + legEnd(300).x()) / 2 + 52, legEnd(300).y() / 2 + 50);
    bool red = false;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            red = red || read.pixelColor(int(middle.x()) + dx, int(middle.y()) + dy) == QColor(255, 0, 0);
    EXPECT_TRUE(red) << middle.x() << "," << middle.y();
    // The frame is black at the area's corner; the background white.
    EXPECT_EQ(read.pixelColor(52, 200), QColor(0, 0, 0));
    EXPECT_EQ(read.pixelColor(5, 395), QColor(255, 255, 255));
}

TEST_F(ChartEndToEndTest, PrintedChartLinesLandAtTheirMillimetres)
{
    PrintTest::TestPrinter printer(folder.file(QStringLiteral("chart.pdf")));
    auto book = std::make_shared<clsPrintBook>(&printer);
    ASSERT_TRUE(book->Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    // A4 inside 10 mm margins: 190 × 277 mm, three chart units a millimetre.
    chart->SetPrintBookObject(book);
    ASSERT_NEAR(chart->Width(), 190 * 3 - 104, 1e-3);
    const double height = 277 * 3 - 104;
    ASSERT_NEAR(chart->Height(), height, 1e-3);
    root->GraphicControl()->DrawChart(analyzer, chart, VN_CHART_NORMAL, 1, 1, 0, 0);
    chart->DrawChart();
    ASSERT_TRUE(book->Execute());

    const auto pages = PrintTest::readPdf(folder.file(QStringLiteral("chart.pdf")));
    ASSERT_EQ(pages.size(), 1);
    // The page starts at the 10 mm margins.
    const QPointF end = legEnd(height);
    const QRectF expected(QPointF(10 + (24 + 52) / 3.0, 10 + 50 / 3.0),
                          QPointF(10 + (end.x() + 52) / 3.0, 10 + (end.y() + 50) / 3.0));
    bool found = false;
    for (const auto& path : pages[0].paths()) {
        if (std::abs(path.box.left() - expected.left()) < 0.3 && std::abs(path.box.top() - expected.top()) < 0.3
            && std::abs(path.box.right() - expected.right()) < 0.3
            && std::abs(path.box.bottom() - expected.bottom()) < 0.3)
            found = true;
    }
    EXPECT_TRUE(found) << expected.left() << "," << expected.top() << " " << expected.right() << ","
                       << expected.bottom();
}

} // namespace
