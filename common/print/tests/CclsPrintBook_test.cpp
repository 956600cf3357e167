/*
 * Checks a print book from Init through recording to output, on a printer that writes a PDF and
 * also records each text it is given. Tests call Init first, since it sets up margins, area and
 * the first page, then set the cell division or virtual size, draw, and finally call Execute or
 * ShowPreview. Geometry is read from the book or from the recorded positions, the finished sheets
 * from the PDF, and previews from the pixels of a picture. Failures are gathered through an error
 * reporter, so both the returned status and the message to the operator can be compared.
 */
#include <tests/support/PrintTestSupport.h>

#include <common/print/CclsPrintBook.h>

#include <tests/support/TestFiles.h>

#include <QFile>
#include <QPageLayout>
#include <QPrinter>

#include <gtest/gtest.h>

using namespace PrintTest;

namespace {

const PrintFont BookGothic10{QStringLiteral("ＭＳ ゴシック"), 10};

// A book on an A4 printer writing a PDF. With exact metrics (4 mm
// unprintable on every side) the geometry is exact; without, the drawing
// is checked on the PDF as printed.
class PrintBookTest : public ::testing::Test {
protected:
    // Must be called before Init, which works the margins and the area out from the metrics. The
    // edges add up to the paper: 4 + 202 + 4 = 210 and 4 + 289 + 4 = 297.
    void useExactMetrics() { printer.fakeMetrics = exactMetrics(210, 297, 4, 4, 202, 289); }
    void useErrorRecorder()
    {
        // Messages are kept as "title:text" and are not cleared between calls, so a test that
        // counts them counts everything since it began.
        book.setErrorReporter([this](const QString& text, const QString& title) { errors.append(title + ":" + text); });
    }
    // Pages "p1", "p2", ... each holding one text.
    void addPages(int count)
    {
        // Starting with NewPage is harmless on a fresh book, because a page with nothing drawn on
        // it is used again. Hence the first text lands on page 1 and no blank page comes before
        // it.
        for (int i = 1; i <= count; ++i) {
            book.NewPage();
            book.PrintText(QStringLiteral("p%1").arg(i), BookGothic10, 10, 10, 50, 10, 0, 0);
        }
    }
    // Sheets count from 1. The texts keep their drawing order, which on a divided sheet is the
    // order in which the cells are filled.
    QStringList printedOnSheet(int sheet) const
    {
        QStringList out;
        for (const DrawnText& t : printer.texts)
            if (t.sheet == sheet)
                out.append(t.text);
        return out;
    }

    // The order of these members matters: each is built from the one before, the path from the
    // folder, the printer from the path and the book from the printer. They are destroyed in
    // reverse, so the printer is gone before its folder.
    TestFiles::TempFolder folder;
    QString pdf = folder.file(QStringLiteral("book.pdf"));
    TestPrinter printer{pdf};
    CclsPrintBook book{&printer};
    QStringList errors;
};

TEST_F(PrintBookTest, MarginsAreRaisedToTheUnprintableEdges)
{
    useExactMetrics();
    // The margins are given as left, top, bottom and right. The left 0 and right 2 lie inside the
    // 4 mm unprintable edges and are raised to 4.
    ASSERT_TRUE(book.Init(QString(), 9, 1, 0, 10.5f, 10.5f, 2, 1));
    EXPECT_FLOAT_EQ(book.MarginLeft(), 4);
    EXPECT_FLOAT_EQ(book.OffsetX(), 0);
    EXPECT_FLOAT_EQ(book.MarginRight(), 4);
    EXPECT_FLOAT_EQ(book.MarginTop(), 10.5f);
    // Offsets run from the printable corner and margins from the paper's edge, so the offset is
    // the margin less the unprintable edge: 10.5 - 4 = 6.5, and 4 - 4 = 0 on the left.
    EXPECT_FLOAT_EQ(book.OffsetY(), 6.5f);
    // The bottom margin is whole millimetres, halves to even.
    EXPECT_FLOAT_EQ(book.MarginBottom(), 10);
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 11.5f, 10, 0));
    // Halves go to the even neighbour, so 11.5 becomes 12 where 10.5 became 10. The area below
    // uses the rounded value: 297 - 10 - 12 = 275.
    EXPECT_FLOAT_EQ(book.MarginBottom(), 12);
    EXPECT_FLOAT_EQ(book.ZoomRatio(), 1); // 0 means 1
    EXPECT_FLOAT_EQ(book.AreaWidth(), 190);
    EXPECT_FLOAT_EQ(book.AreaHeight(), 297 - 10 - 12);
    EXPECT_FLOAT_EQ(book.Width(), 190);
}

TEST_F(PrintBookTest, AreaStopsAtThePrintableBottomWhenTheBottomMarginRoundsBelowIt)
{
    // 4.4 mm unprintable at the bottom: a margin of 0 is raised to 4 whole
    // millimetres, 0.4 mm inside the unprintable strip.
    printer.fakeMetrics = exactMetrics(210, 297, 4, 4, 202, 288.6);
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 0, 10, 1));
    EXPECT_FLOAT_EQ(book.MarginBottom(), 4);
    EXPECT_LE(book.OffsetY() + book.AreaHeight(), printer.ScaleHeight() + 1e-4);
    // The paper less its margins would be 297 - 10 - 4 = 283 mm, but below the top offset of 6
    // only 288.6 - 6 = 282.6 mm can be printed. The smaller height is the one used.
    EXPECT_NEAR(book.AreaHeight(), 288.6 - 6, 1e-3);
}

TEST_F(PrintBookTest, PagesAreStartedOnlyAfterSomethingWasDrawn)
{
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    // Init already opens page 1, so the collection holds one page while PageCount, which leaves
    // out a page with nothing drawn, is still 0.
    EXPECT_EQ(book.Pages().count(), 1);
    EXPECT_EQ(book.PageCount(), 0);
    book.NewPage();
    book.NewPage();
    EXPECT_EQ(book.Pages().count(), 1);
    book.DrawLine(0, 0, 10, 0, 0, 1);
    book.DrawLine(0, 5, 10, 0, 0, 1);
    EXPECT_EQ(book.PageCount(), 1);
    book.NewPage();
    book.NewPage();
    EXPECT_EQ(book.Pages().count(), 2);
    EXPECT_EQ(book.PageCount(), 1);
    // Pages are numbered from 1. Both lines are on the first page; the repeated NewPage calls
    // opened just one empty page after it.
    EXPECT_EQ(book.Pages().item(1).count(), 2);
}

TEST_F(PrintBookTest, SeparationIntoCells)
{
    useExactMetrics();
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    ASSERT_FLOAT_EQ(book.AreaWidth(), 190);
    ASSERT_FLOAT_EQ(book.AreaHeight(), 277);
    book.setVirtualZoomRatio(3);
    // The gaps come off before the division: (190 - 5) / 2 = 92.5 and (277 - 5) / 2 = 136. At a
    // zoom of 0.5 such a cell holds 185 x 272 units. The virtual ratio of 3 set before is put back
    // to 1.
    book.SetSeparation(2, 2, 5, 5);
    EXPECT_FLOAT_EQ(book.VirtualZoomRatio(), 1);
    EXPECT_FLOAT_EQ(book.ZoomRatio(), 0.5f);
    EXPECT_FLOAT_EQ(book.CellWidth(), 92.5f);
    EXPECT_FLOAT_EQ(book.CellHeight(), 136);
    EXPECT_FLOAT_EQ(book.VirtualWidth(), 185);
    EXPECT_FLOAT_EQ(book.VirtualHeight(), 272);

    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    book.SetSeparation(1, 3, 0, 0);
    EXPECT_FLOAT_EQ(book.ZoomRatio(), 1 / 3.0f);
    // The zoom is divided from its present value and not from the one given to Init, so dividing a
    // book afresh needs a new Init first.
    book.SetSeparation(1, 3, 0, 0); // a second call divides again
    EXPECT_FLOAT_EQ(book.ZoomRatio(), 1 / 9.0f);
    // Counts below 1 are taken as 1, which leaves the whole area as a single cell.
    book.SetSeparation(0, -2, 0, 0);
    EXPECT_EQ(book.RowCount(), 1);
    EXPECT_EQ(book.ColCount(), 1);
}

TEST_F(PrintBookTest, VirtualSizeFitsThePageIntoItsCell)
{
    // A size of 0 is filled in from the cell: 380 units across 190 mm is a zoom of 0.5, so the
    // height is 277 / 0.5 = 554. When enlarging, the smaller of 190 / 95 = 2 and 277 / 100 = 2.77
    // is used so that both sides fit. The page is then 200 mm high and (277 - 200) / 2 = 38.5 mm
    // remain above it.
    useExactMetrics();
    struct Row {
        const char* name;
        float x, y;
        bool enlarge;
        int align, valign;
        float width, height, zoom, alignX, alignY;
    };
    // The cell is 190 x 277 at 1 mm a unit.
    const Row rows[] = {
        {"height follows the cell's proportions", 380, 0, true, 1, 1, 380, 554, 0.5f, 0, 0},
        {"width follows", 0, 277, true, 1, 1, 190, 277, 1, 0, 0},
        {"small page is not enlarged, centred", 95, 100, false, 1, 1, 95, 100, 1, 47.5f, 88.5f},
        {"small page enlarged to the width", 95, 100, true, 1, 1, 95, 100, 2, 0, 38.5f},
        {"right and bottom", 95, 100, false, 2, 2, 95, 100, 1, 95, 177},
        {"left and top", 95, 100, false, 0, 0, 95, 100, 1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a new Init, because the zoom and alignment of the row before would
        // otherwise carry over.
        ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
        book.SetVirtualSize(row.x, row.y, row.enlarge, row.align, row.valign);
        EXPECT_FLOAT_EQ(book.Width(), row.width);
        EXPECT_FLOAT_EQ(book.Height(), row.height);
        EXPECT_FLOAT_EQ(book.ZoomRatio(), row.zoom);
        EXPECT_NEAR(book.AlignOffsetX(), row.alignX, 1e-4);
        EXPECT_NEAR(book.AlignOffsetY(), row.alignY, 1e-4);
    }

    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    book.setVirtualZoomRatio(2);
    // Two zeros give no proportions to follow: the page keeps the cell's full width of 190, and
    // the virtual ratio goes back to 1.
    book.SetVirtualSize(0, 0);
    EXPECT_FLOAT_EQ(book.VirtualZoomRatio(), 1);
    EXPECT_FLOAT_EQ(book.Width(), 190);
}

TEST_F(PrintBookTest, CallerUnitsAreScaledWhenRecorded)
{
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    book.SetVirtualSize(100, 150);
    book.setVirtualZoomRatio(2);
    book.setVirtualZoomRatio(0); // never 0
    EXPECT_FLOAT_EQ(book.VirtualZoomRatio(), 1);
    book.setVirtualZoomRatio(2);
    // Sizes are reported in the caller's units, so a ratio of 2 halves them: the page of 100 x 150
    // reads as 50 x 75. The printed height set below reads back unchanged for the same reason.
    EXPECT_FLOAT_EQ(book.Width(), 50);
    EXPECT_FLOAT_EQ(book.Height(), 75);
    book.setPrintedAreaHeight(30);
    EXPECT_FLOAT_EQ(book.PrintedAreaHeight(), 30);

    // The record holds page units, so positions, sizes and the font size are doubled while being
    // stored: left 10 becomes 20 and 9 points become 18. The line pitch of 1.5 is a multiple of
    // the text height, which has already grown, so scaling it too would count the ratio twice.
    book.PrintText(QStringLiteral("x"), PrintFont{QStringLiteral("ＭＳ 明朝"), 9, false, true, true}, 10, 5, 20, 4,
                   PRINTBOOK_ALIGN_RIGHT, PRINTBOOK_VALIGN_BOTTOM, true, 1.5f, 0xFF, true);
    // The fifth argument is the colour and the sixth the pen width. Colour 2.5 is stored as 2 and,
    // on the line below, 3.5 as 4; the pens become 0.5 * 2 = 1 and 6 * 2 = 12.
    book.DrawBox(1, 2, 3, 4, 2.5f, 0.5f, true);
    book.DrawLine(1, 2, 3, 4, 3.5f, 6);
    book.DrawCircle(7, 8, 9, 0x00FF00, true);
    const CclsPrintBookPage& page = book.Pages().item(1);
    ASSERT_EQ(page.count(), 4);
    const CclsPrintBookLine& text = page.item(1);
    EXPECT_EQ(text.PrintObjectMode, 0);
    EXPECT_FLOAT_EQ(text.Left, 20);
    EXPECT_FLOAT_EQ(text.Top, 10);
    EXPECT_FLOAT_EQ(text.Width, 40);
    EXPECT_FLOAT_EQ(text.Height, 8);
    EXPECT_FLOAT_EQ(text.TextFontSize, 18);
    EXPECT_EQ(text.TextFontName, QStringLiteral("ＭＳ 明朝"));
    EXPECT_TRUE(text.TextFontItalic);
    EXPECT_TRUE(text.TextFontUnderline);
    EXPECT_FALSE(text.TextFontBold);
    EXPECT_EQ(text.TextAlign, 2);
    EXPECT_EQ(text.TextValign, 2);
    EXPECT_TRUE(text.IsLandscape);
    EXPECT_FLOAT_EQ(text.ChrHeight, 1.5f); // not scaled
    EXPECT_TRUE(text.AutoStringCut);
    EXPECT_EQ(text.ForeColor, 0xFF);
    // Colours are rounded halves to even; pen widths scale with the units.
    EXPECT_EQ(page.item(2).ForeColor, 2);
    EXPECT_FLOAT_EQ(page.item(2).DrawWidth, 1);
    EXPECT_TRUE(page.item(2).Fill);
    EXPECT_EQ(page.item(3).ForeColor, 4);
    EXPECT_FLOAT_EQ(page.item(3).DrawWidth, 12);
    EXPECT_FLOAT_EQ(page.item(4).Left, 14);
    EXPECT_FLOAT_EQ(page.item(4).Radius, 18);
    EXPECT_EQ(page.item(4).PrintObjectMode, 3);
}

TEST_F(PrintBookTest, TextWidthIsInTheCallersUnitsAndLeavesThePrinterFont)
{
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    // The printer gets a different face and size first. Measuring needs the book's own font on the
    // printer, and the name read afterwards shows that the caller's font was put back.
    printer.setFont(PrintFont{QStringLiteral("ＭＳ Ｐ明朝"), 20});
    EXPECT_NEAR(book.TextWidth(BookGothic10, QStringLiteral("AB東")), 400 / 56.7, 1e-4);
    EXPECT_EQ(printer.Font().name, QStringLiteral("ＭＳ Ｐ明朝"));
}

TEST_F(PrintBookTest, DrawingBeforeInitIsIgnored)
{
    // Before Init there is no page to draw on, so the line is dropped silently, while printing and
    // previewing answer with a failure. This differs from a book that had Init but is empty, where
    // Execute succeeds.
    book.DrawLine(0, 0, 1, 1, 0, 1);
    EXPECT_EQ(book.PageCount(), 0);
    useErrorRecorder();
    EXPECT_FALSE(book.Execute());
    RecordingPicture picture;
    EXPECT_FALSE(book.ShowPreview(picture, 1));
}

TEST_F(PrintBookTest, ExecutePrintsPageRangesOnSheets)
{
    struct Row {
        const char* name;
        int rows, cols, start, end;
        QList<QStringList> sheets;
    };
    const QStringList p1{"p1"}, p2{"p2"}, p3{"p3"};
    // An end of 0, an end before the start and an end past the last page all mean "to the last
    // page". Cells are counted from the start page, not from page 1: starting at page 2 with two
    // cells puts pages 2 and 3 together on one sheet.
    const Row rows[] = {
        {"all pages, one a sheet", 1, 1, 1, 0, {p1, p2, p3}},
        {"pages 2 to 3, page 2 on a fresh first sheet", 1, 1, 2, 3, {p2, p3}},
        {"page 3 alone", 1, 1, 3, 3, {p3}},
        {"two pages a sheet", 1, 2, 1, 0, {{"p1", "p2"}, p3}},
        {"from page 2, two a sheet: page 2 in the first cell", 1, 2, 2, 0, {{"p2", "p3"}}},
        {"an end before the start prints to the last page", 1, 1, 2, 1, {p2, p3}},
        {"an end past the last page prints to the last page", 1, 1, 1, 9, {p1, p2, p3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
        book.SetSeparation(row.rows, row.cols, 0, 0);
        addPages(3);
        book.NewPage(); // an empty last page prints no sheet
        // The printer's record runs on over all rows, so it is emptied here, or the texts of the
        // previous row would be counted on the same sheet numbers.
        printer.texts.clear();
        useErrorRecorder();
        ASSERT_TRUE(book.Execute(row.start, row.end));
        EXPECT_TRUE(errors.isEmpty());
        const QList<PdfPage> sheets = readPdf(pdf);
        ASSERT_EQ(sheets.size(), row.sheets.size());
        for (qsizetype s = 0; s < row.sheets.size(); ++s) {
            EXPECT_EQ(printedOnSheet(int(s) + 1), row.sheets[s]) << "sheet " << s + 1;
            EXPECT_EQ(sheets[s].texts().size(), 2 * row.sheets[s].size()); // two glyphs a text
            // The media box is in points: A4 is about 595 x 842.
            EXPECT_NEAR(sheets[s].mediaBox.width(), 595, 1);
            EXPECT_NEAR(sheets[s].mediaBox.height(), 842, 1);
        }
        // Removed so that a row which wrote nothing could not pass by reading the PDF of the row
        // before.
        QFile::remove(pdf);
    }
}

TEST_F(PrintBookTest, ExecuteLeavesTheBookToBePrintedAgain)
{
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    addPages(2);
    ASSERT_TRUE(book.Execute());
    // The second run writes the same file again. Two sheets, not four, show that it replaced the
    // first document, and not zero that the pages were still in the book.
    ASSERT_TRUE(book.Execute());
    EXPECT_EQ(readPdf(pdf).size(), 2);
    EXPECT_EQ(book.PageCount(), 2);
}

TEST_F(PrintBookTest, NothingToPrintIsNoFailure)
{
    useErrorRecorder();
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    EXPECT_TRUE(book.Execute());
    addPages(2);
    // A start past the last page counts as nothing to print and succeeds, whereas a start below 1
    // is a failure. In neither case is a document begun, so no file appears.
    EXPECT_TRUE(book.Execute(5));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PrintBookTest, CellsFillASheetAcrossThenDown)
{
    useExactMetrics();
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    book.SetSeparation(2, 2, 5, 5);
    addPages(5);
    ASSERT_TRUE(book.Execute());
    ASSERT_EQ(printer.texts.size(), 5);
    // The margin of 10 less the unprintable 4 gives 6, and the item's 10 units at half scale add
    // 5, so the first text starts at 11 in both directions. A column is 92.5 + 5 = 97.5 mm further
    // and a row 136 + 5 = 141.
    const QPointF p1 = printer.texts[0].topLeft;
    // Page items at (10, 10) virtual, half a millimetre a unit.
    EXPECT_NEAR(p1.x(), 6 + 5, 1e-4);
    EXPECT_NEAR(p1.y(), 6 + 5, 1e-4);
    EXPECT_NEAR(printer.texts[1].topLeft.x() - p1.x(), 97.5, 1e-4);
    EXPECT_NEAR(printer.texts[1].topLeft.y(), p1.y(), 1e-4);
    EXPECT_NEAR(printer.texts[2].topLeft.x(), p1.x(), 1e-4);
    EXPECT_NEAR(printer.texts[2].topLeft.y() - p1.y(), 141, 1e-4);
    EXPECT_NEAR(printer.texts[3].topLeft.x() - p1.x(), 97.5, 1e-4);
    EXPECT_EQ(printer.texts[3].sheet, 1);
    EXPECT_EQ(printer.texts[4].sheet, 2);
    EXPECT_EQ(printer.texts[4].topLeft, p1);
    EXPECT_FLOAT_EQ(printer.texts[0].font.size, 5); // 10 points at half scale
}

TEST_F(PrintBookTest, PenWidthIsInPixels)
{
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    // One object to a book here: the pen width read after printing is that of whatever was drawn
    // last. A pen of half a pixel still has to show, so it ends up as 1.
    book.DrawBox(0, 0, 10, 10, 0, 0.5f, false);
    ASSERT_TRUE(book.Execute());
    EXPECT_EQ(printer.DrawWidth(), 1);

    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    // The third and fourth numbers are an extent and not an end point: 100 across and 0 down make
    // a level line. That is why the height of its ink further down equals the pen width.
    book.DrawLine(0, 100, 100, 0, 0, 6);
    ASSERT_TRUE(book.Execute());
    EXPECT_EQ(printer.DrawWidth(), 6);

    RecordingPicture picture;
    // A pen shrinks with the preview, but not below one pixel, so thin rules stay visible at small
    // sizes.
    book.setPreviewZoomRatio(0.5f);
    ASSERT_TRUE(book.ShowPreview(picture, 1));
    EXPECT_EQ(picture.DrawWidth(), 1);
    // At four times the size the preview's pen is the printer's 6 pixels.
    book.setPreviewZoomRatio(4);
    ASSERT_TRUE(book.ShowPreview(picture, 1));
    EXPECT_EQ(picture.DrawWidth(), 6);
    const QImage& image = picture.image();
    const QRect ink = inkBox(image);
    ASSERT_FALSE(ink.isNull());
    EXPECT_EQ(ink.height(), 6);
}

TEST_F(PrintBookTest, AFilledCircleIsFilledWithItsColour)
{
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    // Red is the lowest byte of a colour, so 0x0000FF has to appear as QColor(255, 0, 0).
    book.DrawCircle(50, 50, 10, 0x0000FF, true);
    // Drawn 50 mm lower so that it can be examined alone: it reaches from 90 to 110 mm, and the
    // strip searched below runs from 80 to 120, clear of the filled circle, which ends at 60.
    book.DrawCircle(50, 100, 10, 0x0000FF, false);
    RecordingPicture picture(254);
    book.setPreviewZoomRatio(1);
    ASSERT_TRUE(book.ShowPreview(picture, 1));
    EXPECT_EQ(picture.FillStyle(), 1);
    const QImage& image = picture.image();
    const double ppm = picture.pixelsPerMillimetre();
    // Takes millimetres on the page and adds the margins, because the preview image begins at the
    // paper's corner and not at the print area.
    auto at = [&](double x, double y) {
        const QPointF printable(book.MarginLeft() + x, book.MarginTop() + y);
        return image.pixelColor(int(printable.x() * ppm), int(printable.y() * ppm));
    };
    EXPECT_EQ(at(50, 50), QColor(255, 0, 0));
    EXPECT_EQ(at(50, 100), QColor(Qt::white));
    // The open circle is a red ring of the same size.
    const QRect ring = inkBox(image, QRect(0, int((book.MarginTop() + 80) * ppm), image.width(), int(40 * ppm)));
    ASSERT_FALSE(ring.isNull());
    EXPECT_NEAR(ring.width(), 20 * ppm, 3);
    EXPECT_NEAR(ring.height(), 20 * ppm, 3);
    EXPECT_EQ(image.pixelColor(ring.left(), ring.center().y()), QColor(255, 0, 0));
}

TEST_F(PrintBookTest, APrinterThatIsNotReadyIsReportedAndNothingIsLeft)
{
    // The folder "missing" does not exist, so the file cannot be opened. Init does not notice
    // this; the failure comes only when Execute starts the document.
    TestPrinter broken(folder.file(QStringLiteral("missing/out.pdf")));
    CclsPrintBook brokenBook(&broken);
    brokenBook.setErrorReporter([this](const QString& text, const QString& title) { errors.append(title + ":" + text); });
    ASSERT_TRUE(brokenBook.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    brokenBook.PrintText(QStringLiteral("x"), BookGothic10, 0, 0, 10, 10, 0, 0);
    const Status printed = brokenBook.Execute();
    EXPECT_FALSE(printed);
    EXPECT_FALSE(printed.error().isEmpty());
    EXPECT_EQ(errors, QStringList{QStringLiteral("ERROR:Printer Error")});
    // After a failure the printer must not be left inside an open document, or the next job would
    // be drawn into it.
    EXPECT_FALSE(broken.isPrinting());
}

TEST_F(PrintBookTest, AFailureMidwaySendsTheCompletedSheets)
{
    useErrorRecorder();
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    addPages(3);
    // The first sheet needs no feed, so the second feed is the one that leads to sheet 3. Sheets 1
    // and 2 are complete by then and are sent, not thrown away, though Execute still reports the
    // failure once.
    printer.failingNewPage = 2; // the feed to the third sheet
    EXPECT_FALSE(book.Execute());
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(readPdf(pdf).size(), 2);
    EXPECT_FALSE(printer.isPrinting());
}

// A printer that takes every sheet and then refuses the finished document.
class PrintBookRefusingPrinter : public TestPrinter {
public:
    using TestPrinter::TestPrinter;
    // The job is dropped before the failure is returned, so the printer is no longer printing when
    // the book learns of the refusal.
    Status EndDoc() override
    {
        KillDoc();
        return Status::failure(QStringLiteral("test: the spooler refused the document"));
    }
};

TEST_F(PrintBookTest, ADocumentThePrinterRefusesIsShown)
{
    PrintBookRefusingPrinter refusing(folder.file(QStringLiteral("refused.pdf")));
    CclsPrintBook refusedBook(&refusing);
    refusedBook.setErrorReporter([this](const QString& text, const QString& title) { errors.append(title + ":" + text); });
    ASSERT_TRUE(refusedBook.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    refusedBook.PrintText(QStringLiteral("p1"), BookGothic10, 10, 10, 50, 10, 0, 0);
    EXPECT_FALSE(refusedBook.Execute());
    // The printer's own words follow, so the operator knows what failed.
    EXPECT_EQ(errors, QStringList{QStringLiteral("ERROR:Printer Error\ntest: the spooler refused the document")});
}

TEST_F(PrintBookTest, AStartPageBelowOneIsAFailure)
{
    useErrorRecorder();
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    addPages(1);
    // Pages are numbered from 1, so 0 is a caller's error and not "from the beginning". It is
    // reported once, before any file is made.
    EXPECT_FALSE(book.Execute(0));
    EXPECT_EQ(errors.size(), 1);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintBookTest, PreviewDrawsOneSheet)
{
    ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    book.SetSeparation(2, 2, 5, 5);
    // Nine pages with four to a sheet make three sheets: pages 1 to 4, 5 to 8 and 9 alone. Sheet 2
    // therefore shows p5 to p8, and sheet 4 is the first one past the end.
    addPages(9);
    RecordingPicture picture(96);
    EXPECT_FLOAT_EQ(book.PreviewZoomRatio(), 0);
    ASSERT_TRUE(book.ShowPreview(picture, 2));
    // A ratio of 0 means that none was chosen yet; the first preview sets it to 1 and keeps it.
    EXPECT_FLOAT_EQ(book.PreviewZoomRatio(), 1);
    QStringList shown;
    for (const DrawnText& t : picture.texts)
        shown.append(t.text);
    EXPECT_EQ(shown, (QStringList{"p5", "p6", "p7", "p8"}));

    // Past the last sheet: the whole paper, blank.
    book.setPreviewZoomRatio(0.5f);
    picture.texts.clear();
    ASSERT_TRUE(book.ShowPreview(picture, 4));
    EXPECT_TRUE(picture.texts.isEmpty());
    const double ppm = 96 / 1440.0 * 56.7 * 0.5;
    // The paper's width in printer pixels is turned into millimetres at 1.2 twips a pixel, that is
    // 1440 / 1200, and then into screen pixels at 1.89 each. A width of 209.9 mm gives 396.7,
    // rounded up to 397 so that no part of the paper is lost.
    EXPECT_EQ(picture.image().width(), int(std::ceil(printer.metrics().physicalWidth * 1.2 / 56.7 * ppm)));
    EXPECT_TRUE(inkBox(picture.image()).isNull());
    // Only a sheet past the end is shown blank; sheet numbers start at 1, so 0 is refused.
    EXPECT_FALSE(book.ShowPreview(picture, 0));
}

// The preview draws through the same code as the printer, from the paper's
// corner plus the printer's unprintable edge, so a box lands on the same
// spot of the paper in both.
TEST_F(PrintBookTest, PreviewShowsThingsWhereThePrinterPutsThem)
{
    // The top edge differs from the others, so a preview that mixed up the two directions, or left
    // the unprintable edge out, would put the box visibly wrong.
    printer.printer().setPageMargins(QMarginsF(6, 9, 6, 6), QPageLayout::Millimeter);
    ASSERT_TRUE(book.Init(QString(), 9, 1, 15, 25, 20, 15, 1));
    book.DrawBox(0, 0, 30, 10, 0, 1, true);
    book.PrintText(QStringLiteral("東京"), BookGothic10, 0, 20, 40, 10, PRINTBOOK_ALIGN_LEFT, PRINTBOOK_VALIGN_TOP);
    ASSERT_TRUE(book.Execute());
    const QList<PdfPage> pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(pages[0].paths().size(), 1);
    const QRectF printedBox = pages[0].paths()[0].box; // real millimetres
    const QList<PdfMark> glyphs = pages[0].texts();
    ASSERT_EQ(glyphs.size(), 2);

    RecordingPicture picture(254); // ten pixels a millimetre at full size
    book.setPreviewZoomRatio(1);
    ASSERT_TRUE(book.ShowPreview(picture, 1));
    const QImage& image = picture.image();
    const double pixelsPerRealMillimetre = 254 / 25.4;
    // The search stops 2 mm below the printed box, which keeps the text out: it starts 20 mm down
    // the page while the box ends at 10.
    const QRect boxInk = inkBox(image, QRect(0, 0, image.width(), int((printedBox.bottom() + 2) * 10)));
    ASSERT_FALSE(boxInk.isNull());
    EXPECT_NEAR(boxInk.left() / pixelsPerRealMillimetre, printedBox.left(), 0.15);
    EXPECT_NEAR(boxInk.top() / pixelsPerRealMillimetre, printedBox.top(), 0.15);
    // QRect's right and bottom name the last pixel inside, so 1 is added to reach the outer edge
    // that the PDF path gives.
    EXPECT_NEAR((boxInk.right() + 1) / pixelsPerRealMillimetre, printedBox.right(), 0.15);
    EXPECT_NEAR((boxInk.bottom() + 1) / pixelsPerRealMillimetre, printedBox.bottom(), 0.15);
    // The box sits at the margins, within the whole-millimetre edge rounding.
    EXPECT_NEAR(printedBox.left(), 15, 0.5);
    EXPECT_NEAR(printedBox.top(), 25, 0.5);

    // The text's ink lies in its cell: from the printed glyph origin, up to
    // the cell's top (0.88 em above the baseline) and right over two ems.
    const QRect textInk = inkBox(image, QRect(0, boxInk.bottom() + 5, image.width(), image.height()));
    ASSERT_FALSE(textInk.isNull());
    const double em = 200 / 56.7;
    // For a glyph the mark's top is its origin on the baseline, not the top of its ink, so the
    // limits below go up 0.88 em and down 0.12 em from it.
    const double baseline = glyphs[0].box.top();
    EXPECT_GE(textInk.left() / pixelsPerRealMillimetre, glyphs[0].box.left() - 0.1);
    EXPECT_LE(textInk.right() / pixelsPerRealMillimetre, glyphs[0].box.left() + 2 * em + 0.1);
    EXPECT_GE(textInk.top() / pixelsPerRealMillimetre, baseline - 0.88 * em - 0.1);
    EXPECT_LE(textInk.bottom() / pixelsPerRealMillimetre, baseline + 0.12 * em + 0.1);
    // The other limits would also hold for text drawn far too small; ink rising more than half an
    // em above the baseline shows that it has its proper size.
    EXPECT_LT(textInk.top() / pixelsPerRealMillimetre, baseline - 0.5 * em);
}

} // namespace
