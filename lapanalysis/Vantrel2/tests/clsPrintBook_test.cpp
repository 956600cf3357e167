/*
 * Prints small lap print books to a PDF and checks which page lands on which sheet, and that no
 * print job stays open afterwards. The fixture initialises the book, the tests add numbered pages
 * and call Execute, and the test printer keeps a record of the drawn texts with their sheet and
 * position. The checks read that record, the printer's state and the finished PDF.
 */
#include <lapanalysis/Vantrel2/clsPrintBook.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>

#include <QFile>

#include <gtest/gtest.h>

using namespace PrintTest;

namespace {

const PrintFont Gothic10{QStringLiteral("ＭＳ ゴシック"), 10};

// A lap print book on a test printer writing a PDF. A message box would
// block an offscreen test, so a failure that comes back at all came back
// without one.
class LapPrintBookTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1)); }
    void addPages(int count)
    {
        for (int i = 1; i <= count; ++i) {
            book.NewPage();
            book.PrintText(QStringLiteral("p%1").arg(i), Gothic10, 10, 10, 50, 10, 0, 0);
        }
    }
    QStringList printedOnSheet(int sheet) const
    {
        QStringList out;
        for (const DrawnText& t : printer.texts)
            if (t.sheet == sheet)
                out.append(t.text);
        return out;
    }
    QPointF where(const QString& text) const
    {
        for (const DrawnText& t : printer.texts)
            if (t.text == text)
                return t.topLeft;
        // Two texts that were not printed would compare as equal places, so check that they were
        // printed before comparing where they stand.
        return QPointF(-1, -1);
    }

    // Each member is built from the one before it, so this order must stay. Destruction runs the
    // other way: the book goes before its printer, and the folder goes last.
    TestFiles::TempFolder folder;
    QString pdf = folder.file(QStringLiteral("book.pdf"));
    TestPrinter printer{pdf};
    Vantrel2::clsPrintBook book{&printer};
};

TEST_F(LapPrintBookTest, FivePagesOnTwoByTwoCellsFillTwoSheetsRowByRow)
{
    book.SetSeparation(2, 2, 0, 0);
    addPages(5);
    book.NewPage(); // a trailing empty page takes no cell
    ASSERT_TRUE(book.Execute());
    EXPECT_EQ(printedOnSheet(1), (QStringList{"p1", "p2", "p3", "p4"}));
    EXPECT_EQ(printedOnSheet(2), QStringList{"p5"});
    EXPECT_LT(where("p1").x(), where("p2").x());
    EXPECT_DOUBLE_EQ(where("p1").y(), where("p2").y());
    EXPECT_DOUBLE_EQ(where("p1").x(), where("p3").x());
    EXPECT_LT(where("p1").y(), where("p3").y());
    EXPECT_DOUBLE_EQ(where("p5").x(), where("p1").x());
    EXPECT_DOUBLE_EQ(where("p5").y(), where("p1").y());
    EXPECT_EQ(readPdf(pdf).size(), 2);
    EXPECT_FALSE(printer.isPrinting());
}

TEST_F(LapPrintBookTest, PageRanges)
{
    addPages(5);
    ASSERT_TRUE(book.Execute(3, 3));
    EXPECT_EQ(printedOnSheet(1), QStringList{"p3"});
    EXPECT_FALSE(printer.isPrinting());
    EXPECT_EQ(readPdf(pdf).size(), 1);

    // The texts of the first job are dropped here, so that p3 is not counted again with the five
    // texts of the whole book.
    printer.texts.clear();
    ASSERT_TRUE(book.Execute(1, 0));
    EXPECT_EQ(printer.texts.size(), 5);
}

TEST_F(LapPrintBookTest, AnEmptyBookOpensNoPrintJob)
{
    ASSERT_TRUE(book.Execute());
    EXPECT_FALSE(printer.isPrinting());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(LapPrintBookTest, AFailingSheetFeedIsReturnedAndLeavesNoJobOpen)
{
    addPages(3);
    // One page goes on a sheet here, so the second feed is the one before p3: p1 and p2 are
    // complete when it fails.
    printer.failingNewPage = 2;
    const Status printed = book.Execute();
    EXPECT_FALSE(printed);
    EXPECT_FALSE(printed.error().isEmpty());
    EXPECT_FALSE(printer.isPrinting());
    // The two sheets completed were sent.
    EXPECT_EQ(readPdf(pdf).size(), 2);
}

TEST(LapPrintBookByName, TheLibraryMakesABook)
{
    const auto root = Vantrel2::clsVantrel2::create();
    const std::shared_ptr<CclsPrintBook> book = root->NewPrintBook();
    ASSERT_NE(book, nullptr);
    // Not initialised: the failure comes back to the caller.
    EXPECT_FALSE(book->Execute());
}

} // namespace
