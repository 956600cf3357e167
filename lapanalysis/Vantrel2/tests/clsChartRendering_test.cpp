/*
 * Renders a small fake chart through clsGraphicControl and clsChartObject and checks what reaches
 * the output: a ChartRecordingPicture that keeps the drawing calls, or a clsPrintBook whose pages
 * hold print items. The fixture owns analysis, chart, picture and control; prepare() loads the
 * chart for a mode, a test may then change single runners, and chart->DrawChart() draws. Runner
 * settings are made between those two calls, where they override the automatic pens. Names and
 * fonts depend on the default QLocale, so the tests that look at them switch it before they load
 * or attach anything.
 */
#include "ChartFakeAnalysis.h"
#include "ChartRecordingPicture.h"

#include <lapanalysis/Vantrel2/clsChartObject.h>
#include <lapanalysis/Vantrel2/clsChartWrapper.h>
#include <lapanalysis/Vantrel2/clsGraphicControl.h>
#include <lapanalysis/Vantrel2/clsPrintBook.h>

#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>

#include <QLocale>

#include <gtest/gtest.h>

using namespace Vantrel2;

namespace {

// Restores the locale a test switched.
class ChartLocaleScope {
public:
    explicit ChartLocaleScope(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~ChartLocaleScope() { QLocale::setDefault(m_saved); }

private:
    // A default-constructed QLocale copies the current default, and members are initialised before
    // the constructor body runs, so this holds the old locale when setDefault replaces it.
    QLocale m_saved;
};

// The 3-control chart of three runners, rendered on a recording picture.
class ChartRenderingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        analysis->controlCount = 3;
        // Aoki's times below are the running sums of these legs: 60, 60 + 120 = 180, 270, 300.
        // Baba is behind at each point, and Chiba has only two of the four times, so a runner who
        // stops early is drawn too.
        analysis->general->reference = {60, 120, 90, 30};
        analysis->addRunner(QStringLiteral("Aoki Ken"), {60, 180, 270, 300});
        analysis->addRunner(QStringLiteral("Baba Rie"), {70, 200, 300, 340});
        analysis->addRunner(QStringLiteral("Chiba Jo"), {50, 190});
        for (auto& runner : analysis->runners) {
            runner->cruiseSpeed = 1.0f;
            runner->firstHalf = 1.0f;
            runner->secondHalf = 1.0f;
        }
        chart->SetPictureObject(picture);
    }

    // Runner settings made after this call win over the automatic ones. The drawing that the tests
    // inspect comes from the chart->DrawChart() that follows.
    void prepare(VnChartModeConst mode) { control.DrawChart(analysis, chart, mode, 1, 1, 0, 0); }

    std::shared_ptr<ChartFake::Analysis> analysis = std::make_shared<ChartFake::Analysis>();
    std::shared_ptr<clsChartObject> chart = std::make_shared<clsChartObject>();
    std::shared_ptr<ChartRecordingPicture> picture = std::make_shared<ChartRecordingPicture>(704, 400);
    clsGraphicControl control;
};

// Sorts the recorded calls into layers by colour and compares the order of the layers. Runner 2
// gets a pen and a wider underlay in colours of their own, so both stand apart from the automatic
// runners.
TEST_F(ChartRenderingTest, LayersAreDrawnBottomToTop)
{
    ChartLocaleScope locale(QLocale::English);
    prepare(VN_CHART_NORMAL);
    chart->SetRunnerSetting(2, 0x00FFFF, 3, 1);
    chart->SetRunnerSetting2(2, 0xFFFF00, 6);
    chart->DrawChart();
    ASSERT_EQ(picture->clears, 1);

    // The kind is looked at before the colour, so a box counts as the frame whatever colour it
    // has.
    auto phase = [](const ChartRecordingPicture::Call& call) -> QString {
        if (call.kind == "box")
            return "frame";
        switch (call.color) {
        case 0xC0C0C0:
        case 0xA0A0A0:
        case 0xD0D0D0:
            return "grid";
        case 0xFFFF00:
            return "underlay";
        case 0x008000:
            return "runner 3";
        case 0x0000FF:
            return "runner 1";
        case 0x00FFFF:
            return "runner 2";
        case 0:
            return "labels";
        // An unexpected colour ends up in the list as "?" and makes the comparison fail.
        default:
            return "?";
        }
    };
    QStringList phases;
    // Runs of the same layer collapse into one entry, so a layer drawn in two separate passes
    // would appear twice and fail the comparison.
    for (const auto& call : picture->calls) {
        const QString p = phase(call);
        if (phases.isEmpty() || phases.back() != p)
            phases.append(p);
    }
    // Runners go from the last to the first, but runner 2, whose setting ends in 1, comes on top
    // of them. In the point label test its setting ends in 0 and it stays between 3 and 1.
    EXPECT_EQ(phases, (QStringList{"grid", "underlay", "runner 3", "runner 1", "runner 2", "labels", "frame"}));

    // Pens: grid 1, automatic runners 2, the underlay its own width; the
    // frame spans the area at (52, 50).
    for (const auto& call : picture->calls) {
        if (phase(call) == "underlay") {
            EXPECT_EQ(call.width, 6);
        }
        // Runner 1's colour is also used for its name, so only the lines are checked for the pen
        // width.
        if (phase(call) == "runner 1" && call.kind == "line") {
            EXPECT_EQ(call.width, 2);
        }
    }
    const auto& frame = picture->calls.back();
    // The picture is 704 wide and the chart keeps 104 of it free: 52 + 600 = 652.
    EXPECT_FLOAT_EQ(frame.x1, 52);
    EXPECT_FLOAT_EQ(frame.y1, 50);
    EXPECT_FLOAT_EQ(frame.x2, 652);
    EXPECT_FLOAT_EQ(frame.y2, 350);
    EXPECT_EQ(frame.fillStyle, 1);

    // A's line starts on the top edge: its name stands above it letter by
    // letter, 4, 3 and 2 text heights above the area.
    QStringList above;
    for (const auto& call : picture->calls)
        if (call.kind == "text" && call.color == 0x0000FF && call.y1 < 50)
            above.append(call.text + "@" + QString::number(call.x1) + "," + QString::number(call.y1));
    // The text height is 12, so the tops are 50 - 48 = 2, 50 - 36 = 14 and 50 - 24 = 26. Three
    // letters of the name are used.
    EXPECT_EQ(above, (QStringList{"A@71,2", "o@71,14", "k@71,26"}));
}

TEST_F(ChartRenderingTest, HiddenAndUnflaggedRunnersAreNotDrawn)
{
    prepare(VN_CHART_NORMAL);
    // Width -1 hides runner 3 and takes its underlay along, although the underlay has a valid
    // width of 5.
    chart->SetRunnerSetting(3, 0x008000, -1, 1);
    chart->SetRunnerSetting2(3, 0xFFFF00, 5);
    // Runner 2 has a drawable width; it is the closing 2 that keeps it out of this mode.
    chart->SetRunnerSetting(2, 0x00FFFF, 3, 2);
    chart->DrawChart();
    for (const auto& call : picture->calls) {
        EXPECT_NE(call.color, 0x008000);
        EXPECT_NE(call.color, 0xFFFF00);
        EXPECT_NE(call.color, 0x00FFFF);
    }
}

// The Japanese label is the first three letters of the name, the English one the initial, a dot
// and the second word.
TEST_F(ChartRenderingTest, PointLabelsFollowTheLocaleAndThePenWidth)
{
    struct Row {
        QLocale::Language language;
        QString label;
    };
    for (const Row& row : {Row{QLocale::Japanese, "Aok"}, Row{QLocale::English, "A.Ken"}}) {
        SCOPED_TRACE(row.label.toStdString());
        ChartLocaleScope locale(row.language);
        prepare(VN_CHART_CRUISE_HALFRATIO);
        chart->SetRunnerSetting(2, 0x00FFFF, 3, 0); // wider than 2: placed as width 2
        chart->DrawChart();
        // Keyed by text for the lookups below. Colour 0 is left out because it belongs to the
        // chart's own labels, not to runners.
        std::map<QString, ChartRecordingPicture::Call> texts;
        std::vector<ChartRecordingPicture::Call> circles;
        for (const auto& call : picture->calls) {
            if (call.kind == "text" && call.color != 0)
                texts[call.text] = call;
            if (call.kind == "circle")
                circles.push_back(call);
        }
        // Both rounds draw on the same picture, so three circles in the second one also require
        // that a drawing starts a fresh record.
        ASSERT_EQ(circles.size(), 3u);
        // Runner 3 first, runner 1 last; radius width + 1.
        EXPECT_FLOAT_EQ(circles[0].x2, 3);
        // Runner 2 is in the middle with pen 3, hence radius 3 + 1 = 4.
        EXPECT_FLOAT_EQ(circles[1].x2, 4);
        EXPECT_FLOAT_EQ(circles.back().x2, 3);
        EXPECT_EQ(circles.back().fillColor, 0x0000FF);
        EXPECT_EQ(circles.back().fillStyle, 0);
        ASSERT_TRUE(texts.count(row.label));
        const auto& label = texts[row.label];
        // The label sits right of the centre by the pen width and above it by a text height of 12
        // plus the pen width.
        EXPECT_FLOAT_EQ(label.x1, circles.back().x1 + 2);
        EXPECT_FLOAT_EQ(label.y1, circles.back().y1 - 12 - 2);
        EXPECT_FLOAT_EQ(label.fontSize, 9);
        const QString second = row.language == QLocale::Japanese ? "Bab" : "B.Rie";
        ASSERT_TRUE(texts.count(second));
        // Runner 2's pen is 3, yet its label is raised by 12 + 2 like runner 1's, because the
        // width used for placing stops at 2.
        EXPECT_FLOAT_EQ(texts[second].y1, circles[1].y1 - 12 - 2);
    }
}

TEST(ChartWrapperFonts, AttachTimeFaceFollowsTheLocaleAndFontSizeSwitchesToGothic)
{
    struct Row {
        QLocale::Language language;
        QString face;
    };
    for (const Row& row : {Row{QLocale::Japanese, "ＭＳ ゴシック"}, Row{QLocale::English, "Microsoft Sans Serif"}}) {
        SCOPED_TRACE(row.face.toStdString());
        ChartLocaleScope locale(row.language);
        ChartRecordingPicture picture(100, 100);
        clsChartWrapper surface;
        surface.PictureBoxObject(&picture);
        EXPECT_EQ(picture.fontName, row.face);
        EXPECT_FLOAT_EQ(picture.fontSize, 9);
        // Setting a size changes the face as well, under the English locale too.
        surface.FontSize(8);
        EXPECT_EQ(picture.fontName, "ＭＳ ゴシック");
        surface.DrawWidth(2.5f);
        EXPECT_EQ(picture.drawWidth, 2); // halves to even

        TestFiles::TempFolder folder;
        // The printer is declared before the book that is given its address, so it is destroyed
        // after it.
        PrintTest::TestPrinter printer(folder.file("w.pdf"));
        clsPrintBook book(&printer);
        ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
        surface.PrintBookObject(&book);
        EXPECT_EQ(printer.Font().name, row.face);
        EXPECT_EQ(printer.Font().size, 9);
        const float before = surface.TextWidth("ABC");
        // Printer measures are turned into chart units with separate factors, 3.17 across and 3.35
        // down.
        EXPECT_NEAR(before, printer.TextWidth("ABC") * 3.17, 1e-3);
        EXPECT_NEAR(surface.TextHeight("ABC"), printer.TextHeight("ABC") * 3.35, 1e-3);
        // A later size is handed to the book, not measured with.
        surface.FontSize(20);
        EXPECT_FLOAT_EQ(surface.TextWidth("ABC"), before);
        surface.CurrentX(30);
        surface.CurrentY(60);
        surface.PrintText("ABC");
        const auto& item = book.Pages().item(1).item(1);
        EXPECT_EQ(item.TextFontName, "ＭＳ ゴシック");
        EXPECT_FLOAT_EQ(item.TextFontSize, 20);
        // Positions are divided by 3 on their way into the book, 30 to 10 and 60 to 20, while the
        // measured width is recorded as it is.
        EXPECT_FLOAT_EQ(item.Left, 10);
        EXPECT_FLOAT_EQ(item.Top, 20);
        EXPECT_FLOAT_EQ(item.Width, before);
    }
}

TEST_F(ChartRenderingTest, PrintModeRecordsOneScaledPagePerChart)
{
    TestFiles::TempFolder folder;
    PrintTest::TestPrinter printer(folder.file("chart.pdf"));
    printer.fakeMetrics = PrintTest::exactMetrics(210, 297, 4, 4, 202, 289);
    auto book = std::make_shared<clsPrintBook>(&printer);
    ASSERT_TRUE(book->Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    chart->SetPrintBookObject(book);
    // The margins of 10 leave 210 - 20 = 190 by 297 - 20 = 277. At 3 units each, less 104, the
    // chart is 466 by 727.
    EXPECT_FLOAT_EQ(chart->Width(), 190 * 3 - 104);
    EXPECT_FLOAT_EQ(chart->Height(), 277 * 3 - 104);
    prepare(VN_CHART_CRUISE_HALFRATIO);
    chart->DrawChart();
    EXPECT_EQ(book->PageCount(), 1);
    // The page opened in advance counts in Pages() but not in PageCount().
    EXPECT_EQ(book->Pages().count(), 2); // the next chart starts a new page

    const auto& page = book->Pages().item(1);
    ASSERT_FALSE(page.isEmpty());
    const auto& grid = page.item(1);
    EXPECT_EQ(grid.PrintObjectMode, 2);
    EXPECT_FLOAT_EQ(grid.Left, 52 / 3.0f);
    // Pens are doubled in print: the grid's 1 becomes 2 here, and the runner's 2 becomes 4 on the
    // second page.
    EXPECT_FLOAT_EQ(grid.DrawWidth, 2);
    bool circleSeen = false;
    for (const auto& item : page) {
        if (item.PrintObjectMode == 3 && item.ForeColor == 0x0000FF) {
            circleSeen = true;
            // The radius is scaled like a position: pen 2 gives 2 + 1 = 3, and 3 / 3 = 1.
            EXPECT_FLOAT_EQ(item.Radius, 1.0f);
            EXPECT_TRUE(item.Fill);
        }
    }
    EXPECT_TRUE(circleSeen);
    // The frame is drawn last in print as well, so it is the page's last item; items count from 1.
    const auto& frame = page.item(page.count());
    EXPECT_EQ(frame.PrintObjectMode, 1);
    EXPECT_FLOAT_EQ(frame.Left, 52 / 3.0f);
    EXPECT_FLOAT_EQ(frame.Top, 50 / 3.0f);
    EXPECT_NEAR(frame.Width, chart->Width() / 3, 1e-3);
    EXPECT_FLOAT_EQ(frame.DrawWidth, 2);
    EXPECT_FALSE(frame.Fill);

    prepare(VN_CHART_NORMAL);
    chart->DrawChart();
    EXPECT_EQ(book->PageCount(), 2);
    bool thickRunner = false;
    // The last matching line decides, and without a match the flag stays false and the test fails.
    for (const auto& item : book->Pages().item(2))
        if (item.PrintObjectMode == 2 && item.ForeColor == 0x0000FF)
            thickRunner = item.DrawWidth == 4;
    EXPECT_TRUE(thickRunner);
    ASSERT_TRUE(book->Execute());
    // The page opened after the second chart does not reach the PDF.
    EXPECT_EQ(PrintTest::readPdf(folder.file("chart.pdf")).size(), 2);
}

} // namespace
