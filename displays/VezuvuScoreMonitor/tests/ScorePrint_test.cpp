/*
 * Lays class lists out into a print book and checks where each text lands, then prints one book to
 * a PDF and reads that back. The fixture builds an A4 printer and a book on it, and
 * ScorePrint::Init has to succeed before a test lays anything out. LayOut fills the book's pages,
 * which the tests read through texts(). Positions are in millimetres from the inner corner of the
 * margins, so a title starts at 0, 0.
 */
#include <displays/VezuvuScoreMonitor/ScorePrint.h>

#include <common/print/CclsPrintBook.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>

#include <gtest/gtest.h>

namespace {

using namespace PrintTest;

// Row i gets the result 100 - i, so points fall as ranks rise, and an ID text padded to three
// digits: row 43 has rank 43, (043) and result 57.
QList<ScoreRow> rows(int count, const QString& prefix)
{
    QList<ScoreRow> made;
    for (int i = 1; i <= count; ++i) {
        ScoreRow row;
        row.id = i;
        row.rank = QString::number(i);
        row.idText = QStringLiteral("(%1)").arg(i, 3, 10, QLatin1Char('0'));
        row.name = prefix + QString::number(i);
        row.club = QStringLiteral("クラブ");
        row.result = QString::number(100 - i);
        row.goalTime = QStringLiteral("10:00:00");
        made << row;
    }
    return made;
}

// The list on an A4 PDF printer whose unprintable edges are narrower than
// the list's margins.
class ScorePrintTest : public ::testing::Test {
protected:
    // The printer must be in the catalogue before Init is given its name. A fatal failure here
    // keeps the test body from running on a book that was not set up.
    void SetUp() override
    {
        catalogue->addPdfPrinter(QStringLiteral("PDF"), pdf);
        ASSERT_TRUE(ScorePrint::Init(book, QStringLiteral("PDF")));
    }
    // The texts of a page (from 1), in the order printed.
    QList<CclsPrintBookLine> texts(int page)
    {
        QList<CclsPrintBookLine> found;
        // Objects of another mode are left out, so the sizes the tests expect count texts alone.
        for (const CclsPrintBookLine& line : book.Pages().item(page))
            if (line.PrintObjectMode == 0)
                found << line;
        return found;
    }

    // The order of these members matters, as each is built from one above it: the path from the
    // folder, the printer from the path, the book from the printer.
    InstalledPrinterCatalogue catalogue;
    TestFiles::TempFolder folder;
    QString pdf = folder.file(QStringLiteral("score.pdf"));
    TestPrinter printer{pdf};
    CclsPrintBook book{&printer};
};

TEST_F(ScorePrintTest, TheBookIsA4PortraitInsideMarginsOf15)
{
    EXPECT_FLOAT_EQ(book.MarginLeft(), 15);
    EXPECT_FLOAT_EQ(book.MarginTop(), 15);
    EXPECT_FLOAT_EQ(book.MarginRight(), 15);
    EXPECT_FLOAT_EQ(book.MarginBottom(), 15);
    // A4 is 210 by 297 mm; 15 off each side leaves 180 by 267.
    EXPECT_NEAR(book.Width(), 180, 0.01);
    EXPECT_NEAR(book.Height(), 267, 0.01);
}

TEST_F(ScorePrintTest, EachLineHasSixCellsAlignedToTheBottomOfTheirBoxes)
{
    ScorePrint::LayOut(book, {{1, QStringLiteral("M21"), rows(1, QStringLiteral("走者"))}});
    const QList<CclsPrintBookLine> page = texts(1);
    // One title and six cells for the single row.
    ASSERT_EQ(page.size(), 7);
    const CclsPrintBookLine& title = page[0];
    EXPECT_EQ(title.TextExpression, "M21");
    EXPECT_EQ(title.TextFontName, "ＭＳ Ｐゴシック");
    EXPECT_FLOAT_EQ(title.TextFontSize, 35);
    EXPECT_EQ(QRectF(title.Left, title.Top, title.Width, title.Height), QRectF(0, 0, 100, 15));
    EXPECT_EQ(title.TextAlign, PRINTBOOK_ALIGN_LEFT);
    EXPECT_EQ(title.TextValign, PRINTBOOK_VALIGN_TOP);

    struct Cell {
        QString text;
        float left;
        float width;
        int align;
    };
    // The last box ends at 150 + 30 = 180, the full inner width of the page.
    const QList<Cell> cells{{"1", 0, 15, PRINTBOOK_ALIGN_RIGHT},      {"(001)", 20, 20, PRINTBOOK_ALIGN_RIGHT},
                            {"走者1", 45, 35, PRINTBOOK_ALIGN_LEFT},  {"クラブ", 80, 40, PRINTBOOK_ALIGN_LEFT},
                            {"99", 120, 30, PRINTBOOK_ALIGN_RIGHT},   {"10:00:00", 150, 30, PRINTBOOK_ALIGN_RIGHT}};
    for (int i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(cells[i].text.toStdString());
        // Index 0 is the title, so cell i is text i + 1. The row starts at 15 because the title's
        // box is 15 high.
        const CclsPrintBookLine& line = page[i + 1];
        EXPECT_EQ(line.TextExpression, cells[i].text);
        EXPECT_EQ(QRectF(line.Left, line.Top, line.Width, line.Height), QRectF(cells[i].left, 15, cells[i].width, 6));
        EXPECT_EQ(line.TextAlign, cells[i].align);
        EXPECT_EQ(line.TextValign, PRINTBOOK_VALIGN_BOTTOM);
        EXPECT_FLOAT_EQ(line.TextFontSize, 12);
        EXPECT_EQ(line.ForeColor, 0);
    }
}

TEST_F(ScorePrintTest, ALongListRunsOnAtTheTopOfTheNextPageAndEachClassStartsAPage)
{
    ScorePrint::LayOut(book, {{1, QStringLiteral("男子"), rows(60, QStringLiteral("M"))},
                              {2, QStringLiteral("女子"), std::nullopt},
                              {3, QStringLiteral("少年"), rows(2, QStringLiteral("K"))}});
    // 267 mm below the title's 15 hold 42 lines of 6 mm: the 43rd would end
    // at 273.
    ASSERT_EQ(book.PageCount(), 3);
    const QList<CclsPrintBookLine> first = texts(1);
    ASSERT_EQ(first.size(), 1 + 42 * 6);
    // The 42nd line starts at 261 and ends at 267, exactly the inner height, so a line that just
    // fits stays on the page.
    EXPECT_FLOAT_EQ(first.last().Top, 15 + 41 * 6);
    const QList<CclsPrintBookLine> second = texts(2);
    // The other 60 - 42 = 18 rows, with no title among them, so they start at 0 instead of 15.
    ASSERT_EQ(second.size(), 18 * 6);
    EXPECT_EQ(second.first().TextExpression, "43") << "no class name on a continued page";
    EXPECT_FLOAT_EQ(second.first().Top, 0);
    EXPECT_FLOAT_EQ(second.last().Top, 17 * 6);
    const QList<CclsPrintBookLine> third = texts(3);
    ASSERT_EQ(third.size(), 1 + 2 * 6);
    EXPECT_EQ(third.first().TextExpression, "少年") << "a class without a list prints nothing";

    // The printer gets the same three pages.
    ASSERT_TRUE(book.Execute(1, 0));
    const QList<PdfPage> pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].textLines().first(), "男子");
    // The rank and ID cells of row 43 come back from the PDF as one line of text.
    EXPECT_TRUE(pages[1].textLines().first().startsWith(QStringLiteral("43(043)")));
    EXPECT_FALSE(pages[1].textLines().join(u'\n').contains(QStringLiteral("男子")));
    EXPECT_EQ(pages[2].textLines().first(), "少年");
}

} // namespace
