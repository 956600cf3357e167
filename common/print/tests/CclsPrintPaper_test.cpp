/*
 * Tests how a page laid out in its own units is fitted onto paper and how text, boxes and lines
 * land on it. Init has to come before the drawing calls, because it picks the paper and works out
 * the zoom, offsets and area they use. The fixture gives the printer round metrics so that results
 * can be worked out by hand, while the last test keeps the printer's own metrics and measures the
 * marks in the finished PDF.
 */
#include <tests/support/PrintTestSupport.h>

#include <common/print/CclsPrintPaper.h>

#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

using namespace PrintTest;

namespace {

// An A4 printer with 4 mm unprintable on every side: printable 202 x 289.
class PrintPaperTest : public ::testing::Test {
protected:
    PrintPaperTest() { printer.fakeMetrics = exactMetrics(210, 297, 4, 4, 202, 289); }

    TestFiles::TempFolder folder;
    QString pdf = folder.file(QStringLiteral("paper.pdf"));
    TestPrinter printer{pdf};
    CclsPrintPaper paper{&printer};
};

TEST_F(PrintPaperTest, VirtualPageFitsBetweenTheMarginsAndIsCentred)
{
    struct Row {
        const char* name;
        float marginX, marginY, virtualX, virtualY;
        float zoom, offsetX, offsetY, areaWidth, areaHeight;
    };
    // Lengths are millimetres and offsets count from the printable edge, so a margin of 15 less
    // the 4 unprintable gives 11. The area is the paper less both margins, 210 - 30 = 180 by 297 -
    // 30 = 267, cut to the printable 202 by 289. The zoom is the smaller ratio of area to page:
    // 360 by 267 gets 180 / 360 = 0.5, and its height of 133.5 is centred in 267.
    const Row rows[] = {
        {"fits exactly", 15, 15, 180, 267, 1, 11, 11, 180, 267},
        {"wider page: scaled to the width, centred down", 15, 15, 360, 267, 0.5f, 11, 11 + (267 - 133.5f) / 2,
         180, 267},
        {"taller page: scaled to the height, centred across", 15, 15, 180, 534, 0.5f, 11 + (180 - 90) / 2.0f, 11,
         180, 267},
        {"margin inside the unprintable edge starts at the printable edge", 2, 15, 202, 267, 1, 0, 11, 202, 267},
        {"bottom margin smaller than the unprintable edge", 15, 3, 180, 289, 1, 11, 0, 180, 289},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(paper.Init(9, 1, row.marginX, row.marginY, row.virtualX, row.virtualY));
        EXPECT_FLOAT_EQ(paper.ZoomRatio(), row.zoom);
        EXPECT_NEAR(paper.OffsetX(), row.offsetX, 1e-4);
        EXPECT_NEAR(paper.OffsetY(), row.offsetY, 1e-4);
        EXPECT_NEAR(paper.AreaWidth(), row.areaWidth, 1e-4);
        EXPECT_NEAR(paper.AreaHeight(), row.areaHeight, 1e-4);
        EXPECT_FLOAT_EQ(paper.VirtualWidth(), row.virtualX);
        EXPECT_FLOAT_EQ(paper.VirtualHeight(), row.virtualY);
    }
}

TEST_F(PrintPaperTest, AreaNeverReachesPastThePrintableBottom)
{
    // A top margin inside the unprintable top edge: the page starts at the
    // printable edge and must still end inside the printable area.
    ASSERT_TRUE(paper.Init(9, 1, 2, 2, 100, 1000));
    EXPECT_FLOAT_EQ(paper.AreaHeight(), 289);
    // The height decides the zoom, 289 / 1000 against 202 / 100, so the page ends at 1000 * 0.289
    // = 289, right on the printable bottom. The tolerance allows for float rounding.
    const float bottom = paper.OffsetY() + paper.VirtualHeight() * paper.ZoomRatio();
    EXPECT_LE(bottom, printer.ScaleHeight() + 1e-4);
}

TEST_F(PrintPaperTest, InitSetsThePrinterUp)
{
    // These start at values other than those expected below, so Init has to set them itself.
    printer.setDrawWidth(5);
    printer.setFillStyle(0);
    printer.setDrawMode(13);
    printer.setFontTransparent(false);
    ASSERT_TRUE(paper.Init(9, 2, 10, 10, 100, 100));
    EXPECT_EQ(printer.Orientation(), 2);
    EXPECT_EQ(printer.PaperSize(), 9);
    EXPECT_EQ(printer.DrawWidth(), 1);
    EXPECT_EQ(printer.FillStyle(), 1);
    EXPECT_EQ(printer.FillColor(), 0);
    EXPECT_EQ(printer.DrawMode(), 9);
    EXPECT_TRUE(printer.FontTransparent());
}

TEST_F(PrintPaperTest, RefusedSetUpIsReported)
{
    // Each call spoils one argument: paper code, orientation, page width, page height. A width of
    // zero would leave the zoom nothing to divide by.
    EXPECT_FALSE(paper.Init(256, 1, 10, 10, 100, 100));
    EXPECT_FALSE(paper.Init(9, 5, 10, 10, 100, 100));
    EXPECT_FALSE(paper.Init(9, 1, 10, 10, 0, 100));
    EXPECT_FALSE(paper.Init(9, 1, 10, 10, 100, -1));
}

TEST_F(PrintPaperTest, TextIsScaledAndPlacedOnThePage)
{
    // Both ratios are 0.5, 180 / 360 and 267 / 534, so nothing is centred and the page starts at
    // 11, 11. The position 20, 40 then lands at 21, 31.
    ASSERT_TRUE(paper.Init(9, 1, 15, 15, 360, 534)); // half scale
    const PrintFont font{QStringLiteral("ＭＳ Ｐ明朝"), 12, true};
    ASSERT_TRUE(paper.PrintText(QStringLiteral("成績"), font, 20, 40, 100, 20, 0, 0, false, 1, 0xFF, false));
    ASSERT_EQ(printer.texts.size(), 1);
    const DrawnText& t = printer.texts[0];
    EXPECT_EQ(t.font.name, font.name);
    EXPECT_DOUBLE_EQ(t.font.size, 6);
    EXPECT_TRUE(t.font.bold);
    EXPECT_EQ(t.color, 0xFF);
    EXPECT_NEAR(t.topLeft.x(), 11 + 20 * 0.5, 1e-4);
    EXPECT_NEAR(t.topLeft.y(), 11 + 40 * 0.5, 1e-4);
    ASSERT_TRUE(printer.EndDoc());
}

TEST(PrintPaperOnPaper, BoxesAndLinesLandWhereTheMarginsSay)
{
    TestFiles::TempFolder folder;
    const QString pdf = folder.file(QStringLiteral("boxes.pdf"));
    TestPrinter printer(pdf);
    CclsPrintPaper paper(&printer);
    ASSERT_TRUE(paper.Init(9, 1, 15, 20, 180, 257));
    // The offsets are whole millimetres of the printer's real 3.87 mm edge, so
    // the page begins up to half a millimetre off the margin.
    const double edge = printer.metrics().offsetX * printer.metrics().twipsPerPixelX() / 56.7;
    // The PDF is measured from the edge of the sheet but the offsets from the printable edge, so
    // the unprintable strip is added: 3.87 and an offset of 11 give 14.87.
    const double left = edge + paper.OffsetX();
    const double top = edge + paper.OffsetY();
    ASSERT_TRUE(paper.DrawBox(0, 0, 10, 5, 0, true));
    ASSERT_TRUE(paper.DrawLine(0, 100, 50, 0, 0));
    ASSERT_TRUE(printer.EndDoc());

    const QList<PdfPage> pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    // The media box is in points, where 210 mm are 595, while the marks are in millimetres from
    // the top left corner.
    EXPECT_NEAR(pages[0].mediaBox.width(), 595, 1);
    const QList<PdfMark> paths = pages[0].paths();
    ASSERT_EQ(paths.size(), 2);
    const double z = paper.ZoomRatio();
    EXPECT_NEAR(paths[0].box.left(), left, 0.05);
    EXPECT_NEAR(paths[0].box.top(), top, 0.05);
    EXPECT_NEAR(paths[0].box.width(), 10 * z, 0.05);
    EXPECT_NEAR(paths[0].box.height(), 5 * z, 0.05);
    EXPECT_NEAR(paths[1].box.top(), top + 100 * z, 0.05);
    EXPECT_NEAR(paths[1].box.width(), 50 * z, 0.05);
    EXPECT_NEAR(left, 15, 0.5);
    EXPECT_NEAR(top, 20, 0.5);
}

} // namespace
