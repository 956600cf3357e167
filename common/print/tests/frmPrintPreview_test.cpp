#include <tests/support/PrintTestSupport.h>

#include <common/print/CclsPrintBook.h>
#include <common/print/frmPrintPreview.h>

#include <tests/support/TestFiles.h>

#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace PrintTest;

namespace {

class PrintPreviewTest : public ::testing::Test {
protected:
    void fill(int pages, int rows = 1, int cols = 1)
    {
        ASSERT_TRUE(book.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
        book.SetSeparation(rows, cols, 0, 0);
        for (int i = 1; i <= pages; ++i) {
            book.NewPage();
            book.DrawBox(0, 0, 10 * i, 10, 0, 1, true);
        }
    }
    // The results the window finished with.
    QList<int> finishedWith()
    {
        return m_finished;
    }
    void watchFinish()
    {
        QObject::connect(&window, &QDialog::finished, &window, [this](int result) { m_finished.append(result); });
    }
    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QString label(const char* name) { return window.findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    TestFiles::TempFolder folder;
    QString pdf = folder.file(QStringLiteral("preview.pdf"));
    TestPrinter printer{pdf};
    CclsPrintBook book{&printer};
    QStringList errors;
    frmPrintPreview window;

private:
    QList<int> m_finished;
};

TEST_F(PrintPreviewTest, OpensModelessOnTheFirstSheetAtHalfSize)
{
    fill(5);
    window.DataSet(book);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("プレビュー"));
    EXPECT_EQ(label("lblInfo"), QStringLiteral("1 / 5"));
    EXPECT_EQ(label("lblZoom"), QStringLiteral("50%"));
    EXPECT_FALSE(button("cmdBack")->isEnabled());
    EXPECT_TRUE(button("cmdNext")->isEnabled());
    EXPECT_FLOAT_EQ(book.PreviewZoomRatio(), 0.5f);
    EXPECT_FALSE(inkBox(window.sheetImage()).isNull());
}

TEST_F(PrintPreviewTest, PagingThroughTheSheets)
{
    fill(5);
    window.DataSet(book);
    const int firstWidth = inkBox(window.sheetImage()).width();
    for (int i = 0; i < 4; ++i)
        button("cmdNext")->click();
    EXPECT_EQ(label("lblInfo"), QStringLiteral("5 / 5"));
    EXPECT_FALSE(button("cmdNext")->isEnabled());
    EXPECT_TRUE(button("cmdBack")->isEnabled());
    // Sheet 5 shows page 5's box, five times as wide as page 1's.
    EXPECT_NEAR(inkBox(window.sheetImage()).width(), 5 * firstWidth, 5);
    button("cmdBack")->click();
    EXPECT_EQ(label("lblInfo"), QStringLiteral("4 / 5"));
}

TEST_F(PrintPreviewTest, SeveralPagesASheet)
{
    fill(5, 2, 2);
    window.DataSet(book);
    EXPECT_EQ(label("lblInfo"), QStringLiteral("1 / 2"));
    EXPECT_EQ(window.sheetCount(), 2);
}

TEST_F(PrintPreviewTest, ZoomRunsFromAQuarterToFourTimes)
{
    fill(1);
    window.DataSet(book);
    const QSize half = window.sheetImage().size();
    for (int i = 0; i < 3; ++i)
        button("cmdLarge")->click();
    EXPECT_EQ(label("lblZoom"), QStringLiteral("400%"));
    EXPECT_NEAR(window.sheetImage().width(), 8 * half.width(), 8);
    button("cmdLarge")->click();
    EXPECT_EQ(label("lblZoom"), QStringLiteral("400%"));
    for (int i = 0; i < 5; ++i)
        button("cmdSmall")->click();
    EXPECT_EQ(label("lblZoom"), QStringLiteral("25%"));
    EXPECT_FLOAT_EQ(book.PreviewZoomRatio(), 0.25f);
    EXPECT_NEAR(window.sheetImage().width(), half.width() / 2, 2);
}

TEST_F(PrintPreviewTest, ABookWithoutPagesShowsABlankSheet)
{
    fill(0);
    window.DataSet(book);
    EXPECT_EQ(label("lblInfo"), QStringLiteral("1 / 0"));
    EXPECT_FALSE(button("cmdBack")->isEnabled());
    EXPECT_FALSE(button("cmdNext")->isEnabled());
    EXPECT_GT(window.sheetImage().width(), 100);
    EXPECT_TRUE(inkBox(window.sheetImage()).isNull());
}

TEST_F(PrintPreviewTest, PrintButtonPrintsTheWholeBookAndCloses)
{
    fill(3);
    window.DataSet(book);
    button("cmdNext")->click();
    watchFinish();
    button("cmdOK")->click();
    EXPECT_EQ(finishedWith(), QList<int>{QDialog::Accepted});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(readPdf(pdf).size(), 3);
    EXPECT_EQ(book.PageCount(), 3); // the book is still the caller's
}

TEST_F(PrintPreviewTest, CancelClosesWithoutPrinting)
{
    fill(3);
    window.DataSet(book);
    watchFinish();
    button("cmdCancel")->click();
    EXPECT_EQ(finishedWith(), QList<int>{QDialog::Rejected});
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintPreviewTest, AFailedPrintIsShownAndTheWindowCloses)
{
    TestPrinter broken(folder.file(QStringLiteral("missing/out.pdf")));
    CclsPrintBook brokenBook(&broken);
    brokenBook.setErrorReporter([this](const QString& text, const QString&) { errors.append(text); });
    ASSERT_TRUE(brokenBook.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    brokenBook.DrawLine(0, 0, 10, 0, 0, 1);
    window.DataSet(brokenBook);
    watchFinish();
    button("cmdOK")->click();
    EXPECT_EQ(errors, QStringList{QStringLiteral("Printer Error")});
    EXPECT_EQ(finishedWith(), QList<int>{QDialog::Rejected});
}

} // namespace
