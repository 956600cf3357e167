/*
 * Drives the print preview dialog through its own buttons and checks its labels, the drawn sheet,
 * the dialog result and what reaches a PDF file. A shared fixture builds a book of test pages,
 * opens it with DataSet and runs a test's steps from a timer, because DataSet does not return
 * until the window has closed. The steps therefore have to end by closing the window, and checks
 * on the result or the PDF come after openAndDo. A second, parameterised fixture repeats a layout
 * check for a list of screen densities.
 */
#include <tests/support/PrintTestSupport.h>

#include <common/print/CclsPrintBook.h>
#include <common/print/frmPrintPreview.h>

#include <tests/support/TestFiles.h>
#include <tests/support/WindowFit.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace PrintTest;

namespace {

class PrintPreviewTest : public ::testing::Test {
protected:
    // Page i gets a box 10 * i wide, so a test can tell from the ink width which page a sheet
    // shows. With 0 pages the book is set up but NewPage is not called. The ASSERT ends only this
    // helper, not the calling test.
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
        // Results are appended to a list, so a second finished signal would show up as an extra
        // entry instead of overwriting the first.
        QObject::connect(&window, &QDialog::finished, &window, [this](int result) { m_finished.append(result); });
    }
    // Opens the book in the window and runs the user's steps inside the
    // window's own loop, once it shows as the modal window; the steps end by
    // closing it. Gives what DataSet returned.
    int openAndDo(CclsPrintBook& shown, std::function<void()> steps)
    {
        // The timer has to be running before DataSet is called, since that call blocks in the
        // window's loop. With interval 0 it fires on each pass of the loop until the window is the
        // active modal one.
        QTimer poll;
        poll.setInterval(0);
        bool ran = false;
        QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
            if (ran || !window.isVisible() || QApplication::activeModalWidget() != &window)
                return;
            // Set before the steps run, so that an event loop inside a step cannot start them a
            // second time.
            ran = true;
            poll.stop();
            steps();
            // A window left open would keep DataSet from returning, so it is closed here and the
            // test fails instead of hanging.
            if (window.isVisible()) {
                ADD_FAILURE() << "the steps left the preview open";
                window.reject();
            }
        });
        poll.start();
        const int result = window.DataSet(shown);
        // Catches a DataSet that returned without the window having shown, in which case the
        // expectations inside the steps would have been skipped silently.
        EXPECT_TRUE(ran);
        // DataSet returns only once the window has gone.
        EXPECT_FALSE(window.isVisible());
        return result;
    }
    // The name must be the child's object name: findChild gives null for an unknown one, and the
    // callers use the result at once.
    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(QString::fromLatin1(name)); }
    QString label(const char* name) { return window.findChild<QLabel*>(QString::fromLatin1(name))->text(); }

    // Declaration order matters: pdf needs folder, printer needs pdf and book needs printer.
    // Destruction runs the other way, so the window goes before the book it showed.
    TestFiles::TempFolder folder;
    QString pdf = folder.file(QStringLiteral("preview.pdf"));
    TestPrinter printer{pdf};
    CclsPrintBook book{&printer};
    QStringList errors;
    frmPrintPreview window;

private:
    QList<int> m_finished;
};

TEST_F(PrintPreviewTest, OpensModalOnTheFirstSheetAtHalfSizeAndReturnsWhenClosed)
{
    fill(5);
    const int result = openAndDo(book, [&] {
        EXPECT_TRUE(window.isModal());
        EXPECT_EQ(window.parentWidget(), nullptr);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("プレビュー"));
        EXPECT_EQ(label("lblInfo"), QStringLiteral("1 / 5"));
        EXPECT_EQ(label("lblZoom"), QStringLiteral("50%"));
        EXPECT_FALSE(button("cmdBack")->isEnabled());
        EXPECT_TRUE(button("cmdNext")->isEnabled());
        // The zoom is also readable from the book, so the window and the book must agree on it:
        // 50% on the label is a ratio of 0.5.
        EXPECT_FLOAT_EQ(book.PreviewZoomRatio(), 0.5f);
        EXPECT_FALSE(inkBox(window.sheetImage()).isNull());
        button("cmdCancel")->click();
    });
    EXPECT_EQ(result, QDialog::Rejected);
}

TEST_F(PrintPreviewTest, PagingThroughTheSheets)
{
    fill(5);
    openAndDo(book, [&] {
        // The width is a whole number of pixels, so multiplying it by five can multiply its
        // rounding error too; hence the tolerance of 5 below.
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
        button("cmdCancel")->click();
    });
}

TEST_F(PrintPreviewTest, SeveralPagesASheet)
{
    // Two rows by two columns put four pages on a sheet, so five pages need two sheets.
    fill(5, 2, 2);
    openAndDo(book, [&] {
        EXPECT_EQ(label("lblInfo"), QStringLiteral("1 / 2"));
        EXPECT_EQ(window.sheetCount(), 2);
        button("cmdCancel")->click();
    });
}

TEST_F(PrintPreviewTest, ZoomRunsFromAQuarterToFourTimes)
{
    fill(1);
    openAndDo(book, [&] {
        // The window opens at 50%, and 400% is eight times that, which gives the factor and the
        // tolerance of 8 pixels used below. The fourth click on cmdLarge tests the upper end,
        // where the label must stay put.
        const QSize half = window.sheetImage().size();
        for (int i = 0; i < 3; ++i)
            button("cmdLarge")->click();
        EXPECT_EQ(label("lblZoom"), QStringLiteral("400%"));
        EXPECT_NEAR(window.sheetImage().width(), 8 * half.width(), 8);
        button("cmdLarge")->click();
        EXPECT_EQ(label("lblZoom"), QStringLiteral("400%"));
        // With steps of a factor of two, 400% reaches 25% after four clicks, so the fifth tests
        // the lower end.
        for (int i = 0; i < 5; ++i)
            button("cmdSmall")->click();
        EXPECT_EQ(label("lblZoom"), QStringLiteral("25%"));
        EXPECT_FLOAT_EQ(book.PreviewZoomRatio(), 0.25f);
        EXPECT_NEAR(window.sheetImage().width(), half.width() / 2, 2);
        button("cmdCancel")->click();
    });
}

TEST_F(PrintPreviewTest, ABookWithoutPagesShowsABlankSheet)
{
    // The label still counts from sheet 1 while the total is 0, and the sheet is drawn at a real
    // size but without ink.
    fill(0);
    openAndDo(book, [&] {
        EXPECT_EQ(label("lblInfo"), QStringLiteral("1 / 0"));
        EXPECT_FALSE(button("cmdBack")->isEnabled());
        EXPECT_FALSE(button("cmdNext")->isEnabled());
        EXPECT_GT(window.sheetImage().width(), 100);
        EXPECT_TRUE(inkBox(window.sheetImage()).isNull());
        button("cmdCancel")->click();
    });
}

TEST_F(PrintPreviewTest, PrintButtonPrintsTheWholeBookAndCloses)
{
    fill(3);
    watchFinish();
    const int result = openAndDo(book, [&] {
        // Moves off the first sheet, so that the three pages expected in the PDF show that
        // printing does not depend on the sheet on view.
        button("cmdNext")->click();
        // Nothing is printed while the window is open.
        EXPECT_FALSE(QFile::exists(pdf));
        button("cmdOK")->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(finishedWith(), QList<int>{QDialog::Accepted});
    EXPECT_EQ(readPdf(pdf).size(), 3);
    EXPECT_EQ(book.PageCount(), 3); // the book is still the caller's
}

TEST_F(PrintPreviewTest, CancelClosesWithoutPrinting)
{
    fill(3);
    watchFinish();
    const int result = openAndDo(book, [&] { button("cmdCancel")->click(); });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(finishedWith(), QList<int>{QDialog::Rejected});
    EXPECT_FALSE(QFile::exists(pdf));
    // The caller may still print the book it previewed.
    EXPECT_TRUE(book.Execute());
    EXPECT_EQ(readPdf(pdf).size(), 3);
}

TEST_F(PrintPreviewTest, TheWindowCanBeShownAgainAfterItClosed)
{
    fill(2);
    openAndDo(book, [&] { button("cmdCancel")->click(); });
    openAndDo(book, [&] {
        EXPECT_EQ(label("lblInfo"), QStringLiteral("1 / 2"));
        button("cmdCancel")->click();
    });
}

TEST_F(PrintPreviewTest, AFailedPrintIsShownAndTheWindowCloses)
{
    // The folder "missing" is not created, so the printer has no place to write its file and the
    // print must fail.
    TestPrinter broken(folder.file(QStringLiteral("missing/out.pdf")));
    CclsPrintBook brokenBook(&broken);
    brokenBook.setErrorReporter([this](const QString& text, const QString&) { errors.append(text); });
    ASSERT_TRUE(brokenBook.Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    brokenBook.DrawLine(0, 0, 10, 0, 0, 1);
    watchFinish();
    openAndDo(brokenBook, [&] { button("cmdOK")->click(); });
    EXPECT_EQ(errors, QStringList{QStringLiteral("Printer Error")});
    // The OK button was clicked, yet the result is Rejected, so a caller can tell a failed print
    // from a finished one.
    EXPECT_EQ(finishedWith(), QList<int>{QDialog::Rejected});
}

// The preview at every screen density.
class PrintPreviewFit : public WindowFit::AtParamDpi, public PrintPreviewTest, public ::testing::WithParamInterface<int> {};

// The fixture takes its parameter through WithParamInterface because PrintPreviewTest already
// brings the gtest Test base. WindowFit::AtParamDpi is listed first among its bases and is thus
// constructed before the window member.
INSTANTIATE_TEST_SUITE_P(Dpi, PrintPreviewFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(PrintPreviewFit, EveryTextShowsWhole)
{
    fill(5);
    openAndDo(book, [&] {
        // Joining the faults into one string and comparing it with the empty one makes a failure
        // print them all at once.
        EXPECT_EQ(WindowFit::Faults(window).join(u'\n').toStdString(), "");
        button("cmdCancel")->click();
    });
}

} // namespace
