/*
 * Tests the printing device through a printer that writes a PDF: its metrics, paper codes and
 * orientation, and the life of a document. The first drawing call starts the document, NewPage
 * adds a page, and EndDoc completes the file while KillDoc drops it. A failed start is held in
 * status() until EndDoc reports and clears it.
 */
#include <tests/support/PrintTestSupport.h>

#include <common/print/CbasPrinter.h>

#include <tests/support/TestFiles.h>

#include <QFile>
#include <QPrinter>

#include <gtest/gtest.h>

using namespace PrintTest;

namespace {

class PrintDeviceTest : public ::testing::Test {
protected:
    TestFiles::TempFolder folder;
    QString pdf = folder.file(QStringLiteral("out.pdf"));
};

// The metrics are pixels at the printer's resolution and must agree with Qt's page layout.
// ScaleWidth goes on from there through twips, 1440 to the inch: at 1200 dpi a pixel is 1.2 twips,
// so 567 pixels are 680.4 twips or 12 mm.
TEST_F(PrintDeviceTest, MetricsComeFromThePageLayout)
{
    TestPrinter printer(pdf);
    ASSERT_TRUE(printer.setPaperSize(9));
    const DeviceMetrics m = printer.metrics();
    ASSERT_TRUE(m.valid);
    EXPECT_EQ(m.dpiX, printer.printer().resolution());
    const QRect full = printer.printer().pageLayout().fullRectPixels(int(m.dpiX));
    const QRect paint = printer.printer().pageLayout().paintRectPixels(int(m.dpiX));
    EXPECT_EQ(m.physicalWidth, full.width());
    EXPECT_EQ(m.physicalHeight, full.height());
    EXPECT_EQ(m.offsetX, paint.left());
    EXPECT_EQ(m.offsetY, paint.top());
    EXPECT_EQ(m.printableWidth, paint.width());
    EXPECT_EQ(m.printableHeight, paint.height());
    // The printable area in millimetres of 56.7 twips, not rounded.
    EXPECT_DOUBLE_EQ(printer.ScaleWidth(), paint.width() * (1440.0 / m.dpiX) / 56.7);
}

TEST_F(PrintDeviceTest, PaperCodesAndOrientations)
{
    struct Row {
        const char* name;
        int paper;
        int orientation;
        int width;
        int height;
    };
    // Sizes are whole millimetres, so letter, 215.9 by 279.4, is expected as 216 by 279. The ISO
    // sizes of B4 and B5 would be 250 by 353 and 176 by 250.
    const Row rows[] = {
        {"A4 portrait", 9, 1, 210, 297},
        {"A4 landscape", 9, 2, 297, 210},
        {"A3", 8, 1, 297, 420},
        {"A5", 11, 1, 148, 210},
        {"B4 is the Japanese B4", 12, 1, 257, 364},
        {"B5 is the Japanese B5", 13, 1, 182, 257},
        {"letter", 1, 1, 216, 279},
    };
    // One printer runs through all rows, so A3 portrait after A4 landscape shows that the
    // orientation is turned back.
    TestPrinter printer(pdf);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(printer.setPaperSize(row.paper));
        ASSERT_TRUE(printer.setOrientation(row.orientation));
        EXPECT_EQ(printer.PaperSize(), row.paper);
        EXPECT_EQ(printer.Orientation(), row.orientation);
        EXPECT_EQ(CbasPrinter::GetPhysicalWidth(&printer), row.width);
        EXPECT_EQ(CbasPrinter::GetPhysicalHeight(&printer), row.height);
    }
}

TEST_F(PrintDeviceTest, RefusedPaperOrOrientationChangesNothing)
{
    TestPrinter printer(pdf);
    ASSERT_TRUE(printer.setPaperSize(9));
    ASSERT_TRUE(printer.setOrientation(1));
    for (int code : {0, 256, 9999}) {
        SCOPED_TRACE(code);
        const Status s = printer.setPaperSize(code);
        EXPECT_FALSE(s);
        EXPECT_TRUE(s.error().contains(QString::number(code)));
        EXPECT_EQ(printer.PaperSize(), 9);
    }
    // The printer's own paper without a code is kept under 256.
    printer.printer().setPageSize(QPageSize(QSizeF(123, 77), QPageSize::Millimeter));
    ASSERT_EQ(printer.PaperSize(), 256);
    // 256 was refused above with A4 in place but is accepted now, because it stands for the paper
    // the printer already has. The width therefore stays 123.
    EXPECT_TRUE(printer.setPaperSize(256));
    EXPECT_EQ(CbasPrinter::GetPhysicalWidth(&printer), 123);
    ASSERT_TRUE(printer.setPaperSize(9));
    EXPECT_FALSE(printer.setOrientation(0));
    EXPECT_FALSE(printer.setOrientation(3));
    EXPECT_EQ(printer.Orientation(), 1);
}

TEST_F(PrintDeviceTest, APrinterThatCannotStartFailsUntilTheDocumentIsEnded)
{
    // The folder for the file does not exist, so the PDF cannot be opened.
    TestPrinter printer(folder.file(QStringLiteral("missing/folder/out.pdf")));
    printer.Print(QStringLiteral("x"));
    EXPECT_FALSE(printer.status());
    EXPECT_FALSE(printer.startDocument());
    EXPECT_FALSE(printer.isPrinting());
    // Ending reports the failure once and lets the next print try again.
    EXPECT_FALSE(printer.EndDoc());
    EXPECT_TRUE(printer.status());
}

TEST_F(PrintDeviceTest, DocumentStartsWithTheFirstDrawingAndEndsWithEndDoc)
{
    TestPrinter printer(pdf);
    EXPECT_FALSE(printer.isPrinting());
    EXPECT_TRUE(printer.EndDoc()); // nothing to end
    EXPECT_FALSE(QFile::exists(pdf));
    printer.Line(0, 0, 10, 0, 0);
    EXPECT_TRUE(printer.isPrinting());
    ASSERT_TRUE(printer.NewPage());
    printer.Line(0, 0, 10, 0, 0);
    ASSERT_TRUE(printer.EndDoc());
    EXPECT_FALSE(printer.isPrinting());
    EXPECT_EQ(readPdf(pdf).size(), 2);
}

TEST_F(PrintDeviceTest, KillDocLeavesNoHalfWrittenFile)
{
    TestPrinter printer(pdf);
    // Something is drawn first so that there is a started document to drop.
    printer.Line(0, 0, 10, 0, 0);
    printer.KillDoc();
    EXPECT_FALSE(printer.isPrinting());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintDeviceTest, PrintMovesToTheNextLineAndGraphicsKeepTheTextColour)
{
    TestPrinter printer(pdf);
    printer.setFont(PrintFont{QStringLiteral("ＭＳ ゴシック"), 10});
    printer.setCurrentX(20);
    printer.setCurrentY(30);
    printer.setForeColor(0x0000FF);
    printer.Print(QStringLiteral("AB"));
    EXPECT_DOUBLE_EQ(printer.CurrentX(), 0);
    // Ten points are 200 twips, or 200 / 56.7 = 3.53 mm, so the next line starts at 33.53: the
    // step down is the font size itself. CurrentX returns to 0, not to the 20 set before.
    EXPECT_DOUBLE_EQ(printer.CurrentY(), 30 + 200 / 56.7);
    printer.Line(0, 0, 10, 10, 0x00FF00, DrawTarget::LineShape::FilledBox);
    printer.Circle(5, 5, 2, 0x00FF00);
    // The colour passed to Line and Circle must not stay behind as the colour of later text.
    EXPECT_EQ(printer.ForeColor(), 0x0000FF);
    ASSERT_EQ(printer.texts.size(), 1);
    EXPECT_EQ(printer.texts[0].color, 0x0000FF);
    ASSERT_TRUE(printer.EndDoc());
}

} // namespace
