/*
 * Pins down the printer measurements, paper lists and boxed text placement of CbasPrinter with
 * numbers worked out by hand in millimetres of 56.7 twips. Measurements come from metrics planted
 * in a TestPrinter, so no real device decides the outcome. Text tests send PrintTextInBox to a
 * RecordingPicture through one helper and then read back where each piece was drawn. A last test
 * sends the same routine to a printer, ends the document and measures the glyphs in the finished
 * PDF.
 */
#include <tests/support/PrintTestSupport.h>

#include <common/print/CbasPrinter.h>

#include <tests/support/TestFiles.h>

#include <QPageSize>

#include <gtest/gtest.h>

using namespace PrintTest;

namespace {

// The fixed-pitch Gothic: half-width characters are half an em wide, the
// others a whole em, and the text cell is one em high, so widths follow the
// code page 932 byte count: at 10 points, 100 twips a byte and 200 twips high.
const PrintFont Gothic10{QStringLiteral("ＭＳ ゴシック"), 10};
constexpr double Byte10 = 100 / 56.7;
constexpr double Height10 = 200 / 56.7;

TEST(CbasPrinterMetrics, PixelsBecomeWholeMillimetresOf567Twips)
{
    struct Row {
        const char* name;
        double pixels;
        double twipsPerPixel;
        int millimetres;
    };
    // The result is pixels times twips per pixel, divided by 56.7 and rounded: 4960 * 2.4 = 11904
    // twips is 209.95, so 210, while 23 * 1.2 = 27.6 twips is 0.49, so 0.
    const Row rows[] = {
        {"600 dpi sheet width 209.95 mm", 4960, 2.4, 210},
        {"1200 dpi A4 width", 9917, 1.2, 210},
        {"1200 dpi A4 height", 14033, 1.2, 297},
        {"offset of 3.87 mm", 183, 1.2, 4},
        {"offset of 0.48 mm", 23, 1.2, 0},
        {"nothing", 0, 1.2, 0},
        // 1440 / 25.4 twips a millimetre would give 179.9 here, not 180.
        {"56.7 twips, not 56.69", 10206, 1.0, 180},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CbasPrinter::PixelsToMillimetres(row.pixels, row.twipsPerPixel), row.millimetres);
    }
}

TEST(CbasPrinterMetrics, PhysicalSizeAndOffsetsOfAPrinter)
{
    TestFiles::TempFolder folder;
    TestPrinter printer(folder.file(QStringLiteral("a.pdf")));
    // The arguments are the paper's width and height, the left and top unprintable edges, then the
    // printable width and height. All six differ, so a getter that returned a neighbouring value
    // would be noticed.
    printer.fakeMetrics = exactMetrics(210, 297, 4, 5, 202, 288);
    EXPECT_EQ(CbasPrinter::GetPhysicalWidth(&printer), 210);
    EXPECT_EQ(CbasPrinter::GetPhysicalHeight(&printer), 297);
    EXPECT_EQ(*CbasPrinter::GetPhysicalOffsetX(&printer), 4);
    EXPECT_EQ(*CbasPrinter::GetPhysicalOffsetY(&printer), 5);
    EXPECT_NEAR(printer.ScaleWidth(), 202, 1e-9);
    EXPECT_NEAR(printer.ScaleHeight(), 288, 1e-9);
}

TEST(CbasPrinterMetrics, APrinterThatCannotBeAskedGivesZeroOrAFailure)
{
    TestFiles::TempFolder folder;
    TestPrinter printer(folder.file(QStringLiteral("a.pdf")));
    // Empty metrics stand for a device that gives no answer. The two sizes then come back as 0,
    // but the offsets come back as failures, because 0 is a valid offset for a printer that
    // reaches the paper's edge.
    printer.fakeMetrics = DeviceMetrics{};
    EXPECT_EQ(CbasPrinter::GetPhysicalWidth(&printer), 0);
    EXPECT_EQ(CbasPrinter::GetPhysicalHeight(&printer), 0);
    EXPECT_FALSE(CbasPrinter::GetPhysicalOffsetX(&printer));
    EXPECT_FALSE(CbasPrinter::GetPhysicalOffsetY(&printer));
}

TEST(CbasPrinterPapers, PaperNames)
{
    struct Row {
        int code;
        QString name;
    };
    // The last three rows probe the edges of the table: 42 follows the highest fixed code tried
    // here, 0 and -1 lie below the lowest. They share one "unknown" name, which is distinct from
    // the name for the user-defined size, 256.
    const Row rows[] = {
        {9, QStringLiteral("A4、210 x 297 mm")},
        {8, QStringLiteral("A3、297 x 420 mm")},
        {12, QStringLiteral("B4、257 x 364 mm")},
        {1, QStringLiteral("レター、8 1/2 x 11 インチ")},
        {39, QStringLiteral("U.S. スタンダード ファンフォールド、14 7/8 x 11 インチ")},
        {41, QStringLiteral("ドイツ リーガル ファンフォールド、8 1/2 x 13 インチ")},
        {256, QStringLiteral("ユーザー定義のサイズ")},
        {0, QStringLiteral("不明のサイズ")},
        {42, QStringLiteral("不明のサイズ")},
        {-1, QStringLiteral("不明のサイズ")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(CbasPrinter::GetPaperName(row.code), row.name);
    }
}

TEST(CbasPrinterPapers, PageSizesBecomeWindowsPaperCodesInTheDriversOrder)
{
    // The sizes are deliberately not in the order of their codes, so a sorted result would fail.
    // The 123 x 77 mm card matches no standard paper and becomes 256.
    const QList<QPageSize> sizes = {QPageSize(QPageSize::A4), QPageSize(QPageSize::JisB4),
                                    QPageSize(QPageSize::Letter),
                                    QPageSize(QSizeF(123, 77), QPageSize::Millimeter, QStringLiteral("card"))};
    EXPECT_EQ(CbasPrinter::PaperCodes(sizes), (QList<int>{9, 12, 1, 256}));
}

TEST(CbasPrinterPapers, NamesPairWithTheCodesOfTheSameSizes)
{
    const QList<QPageSize> sizes = {QPageSize(QPageSize::A4), QPageSize(QPageSize::JisB4),
                                    QPageSize(QSizeF(123, 77), QPageSize::Millimeter, QStringLiteral("card"))};
    const QStringList names = CbasPrinter::PaperNames(sizes);
    // Callers pair the two lists by index, so they must be equally long. A size without a standard
    // code therefore keeps its place in both: the card is 256 in one and its own name in the
    // other.
    ASSERT_EQ(names.size(), CbasPrinter::PaperCodes(sizes).size());
    EXPECT_EQ(names.at(0), QPageSize(QPageSize::A4).name());
    EXPECT_EQ(names.at(1), QPageSize(QPageSize::JisB4).name());
    EXPECT_EQ(names.at(2), QStringLiteral("card"));
}

TEST(CbasPrinterPapers, AFilePrinterReportsNoPapersAndTheListsAreReplaced)
{
    TestFiles::TempFolder folder;
    TestPrinter printer(folder.file(QStringLiteral("a.pdf")));
    Collection<int> papers;
    // An entry is put in beforehand so that an empty list afterwards proves the old content was
    // dropped, not merely that nothing was added.
    papers.add(9);
    CbasPrinter::GetPaperList(papers, &printer);
    EXPECT_TRUE(papers.isEmpty());
    Collection<QString> names;
    names.add(QStringLiteral("A4"));
    CbasPrinter::GetPaperNameList(names, &printer);
    EXPECT_TRUE(names.isEmpty());
}

// PrintTextInBox on a recording picture: where each text goes.
class TextInBoxTest : public ::testing::Test {
protected:
    // Prints one text in a fixed colour and keeps only what this call drew. The record is cleared
    // first, but the picture's font, colours and current position carry over from earlier calls,
    // which some tests rely on.
    Status put(const QString& text, float left, float top, float width, float height, int align, int valign,
               bool vertical = false, float chrHeight = 1, bool cut = false, const PrintFont& font = Gothic10)
    {
        picture.texts.clear();
        return CbasPrinter::PrintTextInBox(text, font, left, top, width, height, align, valign, vertical, chrHeight,
                                           0x123456, cut, &picture);
    }
    // Joins the pieces in the order they were drawn. Vertical text is drawn one character at a
    // time, so this lets a test compare the whole text however many pieces it came in.
    QString printed() const
    {
        QString all;
        for (const DrawnText& t : picture.texts)
            all += t.text;
        return all;
    }

    RecordingPicture picture;
};

TEST_F(TextInBoxTest, HorizontalAlignments)
{
    struct Row {
        const char* name;
        int align;
        int valign;
        double x;
        double y;
    };
    // "AB東" is 4 bytes wide in a box at (10, 20) of 30 x 8.
    const double w = 4 * Byte10;
    // The text is 4 * 1.764 = 7.055 mm wide, so centred it starts at 10 + (30 - 7.055) / 2 = 21.47
    // and right-aligned at 32.95. Down the box, the middle row starts at 22.24 and the bottom one
    // at 24.47.
    const Row rows[] = {
        {"left top", 0, 0, 10, 20},
        {"centre middle", 1, 1, 10 + (30 - w) / 2, 20 + (8 - Height10) / 2},
        {"right bottom", 2, 2, 10 + 30 - w, 20 + 8 - Height10},
        {"right top", 2, 0, 10 + 30 - w, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(put(QStringLiteral("AB東"), 10, 20, 30, 8, row.align, row.valign));
        ASSERT_EQ(picture.texts.size(), 1);
        EXPECT_NEAR(picture.texts[0].topLeft.x(), row.x, 1e-4);
        EXPECT_NEAR(picture.texts[0].topLeft.y(), row.y, 1e-4);
    }
}

TEST_F(TextInBoxTest, AnotherAlignmentKeepsTheCurrentPosition)
{
    // Alignments 0 to 2 set the position; 3 and -1 are outside that range and leave each axis
    // where the caller put it, so the box at (10, 20) plays no part.
    picture.setCurrentX(7);
    picture.setCurrentY(9);
    put(QStringLiteral("A"), 10, 20, 30, 8, 3, -1);
    ASSERT_EQ(picture.texts.size(), 1);
    EXPECT_DOUBLE_EQ(picture.texts[0].topLeft.x(), 7);
    EXPECT_DOUBLE_EQ(picture.texts[0].topLeft.y(), 9);
}

TEST_F(TextInBoxTest, CuttingToTheBoxWidthCountsBytes)
{
    struct Row {
        const char* name;
        QString text;
        double width;
        QString expected;
    };
    // A text is kept only while it is narrower than the box, and characters are dropped from the
    // end until that holds. "東京都" is 6 bytes in a box of 5: without its last character it is 4 and
    // fits. "A東B" is 4 bytes in 3.5 and is left with 3.
    const Row rows[] = {
        {"exactly as wide loses its last character", QStringLiteral("ABCD"), 4 * Byte10, QStringLiteral("ABC")},
        {"a hair wider is printed whole", QStringLiteral("ABCD"), 4 * Byte10 + 0.01, QStringLiteral("ABCD")},
        {"full-width characters take two bytes", QStringLiteral("東京都"), 5 * Byte10, QStringLiteral("東京")},
        {"mixed widths", QStringLiteral("A東B"), 3.5 * Byte10, QStringLiteral("A東")},
        {"a box of no width prints nothing", QStringLiteral("ABC"), 0, QString()},
        {"a negative box prints nothing", QStringLiteral("ABC"), -3, QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        put(row.text, 0, 0, float(row.width), 10, 0, 0, false, 1, true);
        EXPECT_EQ(printed(), row.expected);
    }
}

TEST_F(TextInBoxTest, WithoutCuttingALongTextRunsPastTheBox)
{
    // The box ends at 10 + 2 = 12 and the text is 8 * 1.764 = 14.11 mm wide, so right alignment
    // starts it at -2.11. A start left of the box, even below zero, is expected and not clamped.
    put(QStringLiteral("ABCDEFGH"), 10, 0, 2, 10, 2, 0);
    EXPECT_EQ(printed(), QStringLiteral("ABCDEFGH"));
    EXPECT_NEAR(picture.texts[0].topLeft.x(), 12 - 8 * Byte10, 1e-4);
}

TEST_F(TextInBoxTest, TargetKeepsItsColourAndTakesTheFont)
{
    // The text colour applies only to the drawing and the target's own colour is put back
    // afterwards. The font is not: it stays set on the target.
    picture.setForeColor(0xFF);
    put(QStringLiteral("A"), 0, 0, 10, 10, 0, 0);
    EXPECT_EQ(picture.texts[0].color, 0x123456);
    EXPECT_EQ(picture.ForeColor(), 0xFF);
    EXPECT_EQ(picture.Font().name, Gothic10.name);
    EXPECT_EQ(picture.Font().size, Gothic10.size);
}

TEST_F(TextInBoxTest, VerticalText)
{
    struct Row {
        const char* name;
        QString text;
        float height;
        float chrHeight;
        bool cut;
        int valign;
        QString expected;
        double pitch; // in text heights
        double firstTop;
    };
    const double h = Height10;
    // Text of n characters needs (n - 1) * pitch + 1 text heights, as the last one has no gap
    // after it. Three at 1.5 need 4 heights, so a box of just over 3 brings the pitch down to 1
    // and a box of just over 2 also costs a character. In the bottom row two characters at pitch 2
    // take 3 heights, 10.58 mm, and start at 9.42.
    const Row rows[] = {
        {"fits at its pitch", QStringLiteral("東京都"), 30, 1.5, true, 0, QStringLiteral("東京都"), 1.5, 0},
        {"a wide pitch goes before any character", QStringLiteral("東京都"), float(3 * h + 0.01), 1.5, true, 0,
         QStringLiteral("東京都"), 1, 0},
        {"then characters go from the end", QStringLiteral("東京都"), float(2 * h + 0.01), 1.5, true, 0,
         QStringLiteral("東京"), 1, 0},
        {"not cut: whole text at one height a line", QStringLiteral("東京都"), float(2 * h), 1.5, false, 0,
         QStringLiteral("東京都"), 1, 0},
        {"middle", QStringLiteral("東京"), 20, 1, false, 1, QStringLiteral("東京"), 1, (20 - 2 * h) / 2},
        {"bottom", QStringLiteral("東京"), 20, 2, false, 2, QStringLiteral("東京"), 2, 20 - 3 * h},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        put(row.text, 0, 0, 10, row.height, 0, row.valign, true, row.chrHeight, row.cut);
        EXPECT_EQ(printed(), row.expected);
        for (qsizetype i = 0; i < picture.texts.size(); ++i)
            EXPECT_NEAR(picture.texts[i].topLeft.y(), row.firstTop + i * row.pitch * h, 1e-4) << i;
    }
}

TEST_F(TextInBoxTest, VerticalCharactersAreAlignedOneByOne)
{
    // Each character is centred by its own width: "A" starts at 14.12 and the full-width one at
    // 13.24, so both share the centre line at 15. Aligning the column as one block would give them
    // the same left edge.
    put(QStringLiteral("A東"), 10, 0, 10, 20, 1, 0, true);
    ASSERT_EQ(picture.texts.size(), 2);
    EXPECT_NEAR(picture.texts[0].topLeft.x(), 10 + (10 - Byte10) / 2, 1e-4);
    EXPECT_NEAR(picture.texts[1].topLeft.x(), 10 + (10 - 2 * Byte10) / 2, 1e-4);
}

TEST_F(TextInBoxTest, AVerticalFaceReadsFromTheBottomUp)
{
    // The @ prefix marks the face whose glyphs lie turned on their side. The characters are then
    // placed in reverse, the last one at the top, so the column reads correctly once the paper is
    // turned.
    PrintFont turned = Gothic10;
    turned.name = QStringLiteral("@ＭＳ ゴシック");
    put(QStringLiteral("東京都"), 0, 0, 10, 30, 0, 0, true, 1, false, turned);
    ASSERT_EQ(picture.texts.size(), 3);
    EXPECT_EQ(picture.texts[0].text, QStringLiteral("都"));
    EXPECT_EQ(picture.texts[2].text, QStringLiteral("東"));
    EXPECT_LT(picture.texts[0].topLeft.y(), picture.texts[2].topLeft.y());
}

TEST_F(TextInBoxTest, ACharacterOutsideTheBasicPlaneIsNeverCutInHalf)
{
    // The second character takes two UTF-16 units, so cutting or stepping by unit would leave half
    // a pair. It is 2 bytes wide, making 3 in a box of 2; it goes as a whole and "A" remains.
    // Vertically it must count as one line, giving two pieces and not three.
    const QString text = QStringLiteral("A𠮷");
    put(text, 0, 0, float(2 * Byte10), 10, 0, 0, false, 1, true);
    EXPECT_EQ(printed(), QStringLiteral("A"));
    put(text, 0, 0, 10, 30, 0, 0, true);
    ASSERT_EQ(picture.texts.size(), 2);
    EXPECT_EQ(picture.texts[1].text, QStringLiteral("𠮷"));
}

// The same routine on a printer: where the glyphs land in the PDF.
TEST(TextInBoxOnPaper, GlyphsLandInTheBoxMeasuredFromThePrintableCorner)
{
    TestFiles::TempFolder folder;
    const QString pdf = folder.file(QStringLiteral("text.pdf"));
    TestPrinter printer(pdf);
    ASSERT_TRUE(printer.setPaperSize(9));
    // Box positions are measured from the printable corner but the PDF from the paper's corner, so
    // this edge is added to each expected position. It is read after the paper is set, and the one
    // value serves both directions.
    const double offset = printer.metrics().offsetX * printer.metrics().twipsPerPixelX() / 56.7;
    ASSERT_TRUE(CbasPrinter::PrintTextInBox(QStringLiteral("AB東京"), Gothic10, 20, 30, 50, 10, 2, 2, false, 1, 0,
                                            false, &printer));
    ASSERT_TRUE(CbasPrinter::PrintTextInBox(QStringLiteral("縦書き"), Gothic10, 100, 40, 10, 60, 0, 0, true, 1.5,
                                            0, false, &printer));
    // The document has to be ended before the file is read back. The two calls give 4 + 3 = 7
    // glyphs, in drawing order.
    ASSERT_TRUE(printer.EndDoc());

    const QList<PdfPage> pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QList<PdfMark> glyphs = pages[0].texts();
    ASSERT_EQ(glyphs.size(), 7);
    // Millimetres of 56.7 twips are 1.000125 real ones.
    const double real = 56.7 * 25.4 / 1440.0;
    // Right and bottom: the text ends at the box's right edge, its cell at the
    // bottom edge, the baseline 0.88 em below the cell's top.
    const double left = 20 + 50 - 6 * Byte10;
    // The top of a mark is compared with this baseline and not with the top of the ink: 40 - 3.527
    // + 3.104 = 39.58 mm below the printable corner.
    const double baseline = 30 + 10 - Height10 + 0.88 * Height10;
    EXPECT_NEAR(glyphs[0].box.left(), (offset + left) * real, 0.02);
    EXPECT_NEAR(glyphs[0].box.top(), (offset + baseline) * real, 0.02);
    // Each byte is one half em further.
    EXPECT_NEAR(glyphs[1].box.left() - glyphs[0].box.left(), Byte10 * real, 0.01);
    // The step to a glyph is the width of the one before it: "B" moves on by one byte, the
    // full-width "東" by two.
    EXPECT_NEAR(glyphs[2].box.left() - glyphs[1].box.left(), Byte10 * real, 0.01);
    EXPECT_NEAR(glyphs[3].box.left() - glyphs[2].box.left(), 2 * Byte10 * real, 0.01);
    // Vertical: one character a line, 1.5 text heights apart.
    EXPECT_NEAR(glyphs[4].box.left(), (offset + 100) * real, 0.02);
    EXPECT_NEAR(glyphs[5].box.top() - glyphs[4].box.top(), 1.5 * Height10 * real, 0.01);
    EXPECT_NEAR(glyphs[6].box.top() - glyphs[5].box.top(), 1.5 * Height10 * real, 0.01);
}

} // namespace
