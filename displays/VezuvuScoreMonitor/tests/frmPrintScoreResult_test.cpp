/*
 * Tests the result print dialog by driving it as an operator would, with a PDF file in place of
 * paper. The fixture installs one fake printer, starts the program and feeds in card reads, so a
 * ranking is ready when a test body runs. Tests open the dialog through the window's menu action,
 * click its buttons, then check the text of the PDF or the preview window.
 */
#include "ScoreMonitorWorld.h"

#include <displays/VezuvuScoreMonitor/frmPrintScoreResult.h>

#include <common/print/frmPrintPreview.h>
#include <controls/PrinterSetting/PrinterSetting.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/WindowFit.h>

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace PrintTest;

// The print dialog of the program on a fake main line, with one PDF printer
// installed and two classes whose runners have read their cards.
class frmPrintScoreResultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        catalogue->addPdfPrinter(QStringLiteral("PDF"), pdf);
        catalogue->defaultName = QStringLiteral("PDF");
        world.printDevice = &printer;
        ASSERT_TRUE(world.start());
        world.join();
        // Runners 1 and 2 are in the first class, where 31 gives 10 points and 32 adds 20, so
        // runner 2 leads 30 to 10. Runner 3 is in the second class, where 32 gives 5.
        world.cardRead(1, {31});
        world.cardRead(2, {31, 32});
        world.cardRead(3, {32});
    }
    frmPrintScoreResult* openDialog()
    {
        world.window().mnuPrintResult()->trigger();
        auto* dialog = world.window().findChild<frmPrintScoreResult*>();
        // The QPointer turns null if the dialog is deleted, so a test can ask after a click
        // whether it still exists.
        m_dialog = dialog;
        return dialog;
    }
    // Runs the operator's steps on the preview once it shows as the modal
    // window; the steps end by closing it.
    void onPreview(std::function<void(frmPrintPreview&)> steps)
    {
        // A click that opens a modal preview does not return until the preview closes, so the
        // steps must run inside its nested event loop. The zero-interval timer polls from there.
        // It holds its own copy of steps because onPreview has returned by then.
        auto* poll = new QTimer;
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, steps] {
            auto* preview = qobject_cast<frmPrintPreview*>(QApplication::activeModalWidget());
            if (!preview || !preview->isVisible())
                return;
            // Stopped before the steps run, since they may process events and another timeout
            // would run them twice.
            poll->stop();
            poll->deleteLater();
            previewShown = true;
            steps(*preview);
        });
        poll->start();
    }

    InstalledPrinterCatalogue catalogue;
    ScoreMonitorWorld world;
    TestFiles::TempFolder folder;
    // Default initializers run in declaration order, so folder must stay above pdf and pdf above
    // printer.
    QString pdf = folder.file(QStringLiteral("score.pdf"));
    TestPrinter printer{pdf};
    QPointer<frmPrintScoreResult> m_dialog;
    bool previewShown = false;
};

// The same, once on each screen density.
class frmPrintScoreResultAtDpi : public frmPrintScoreResultTest, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Dpi, frmPrintScoreResultAtDpi, ::testing::ValuesIn(WindowFit::Dpis), WindowFit::DpiName);

// Ctrl+P opens the dialog at a size that shows the printer lists and both
// buttons, however large the screen's font.
TEST_P(frmPrintScoreResultAtDpi, TheDialogShowsEveryControlItHolds)
{
    WindowFit::ScreenDpi screen(GetParam());
    frmPrintScoreResult* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(WindowFit::Faults(*dialog).join(u'\n').toStdString(), "");
    auto* printers = dialog->cboPrinter()->findChild<QWidget*>(QStringLiteral("cboPrinter"));
    ASSERT_NE(printers, nullptr);
    EXPECT_TRUE(printers->isVisible());
    EXPECT_GE(dialog->width(), dialog->cboPrinter()->width() + dialog->cmdPrint()->width());
    dialog->close();
    // Runs a deletion that close() may have queued while the screen object is still in scope.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(frmPrintScoreResultTest, PrintingPutsEachClassOnAPageAndTheDialogStaysOpen)
{
    frmPrintScoreResult* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), "印刷");
    EXPECT_EQ(dialog->parentWidget(), &world.window());
    EXPECT_EQ(dialog->cboPrinter()->PrinterName(), "PDF");
    EXPECT_FALSE(dialog->cboPrinter()->UseSizeSetting());
    EXPECT_TRUE(dialog->cmdPrint()->isDefault());

    QTest::mouseClick(dialog->cmdPrint(), Qt::LeftButton);
    EXPECT_TRUE(m_dialog && m_dialog->isVisible());
    const QList<PdfPage> pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_LT(pages[0].mediaBox.width(), pages[0].mediaBox.height()) << "portrait";
    const QStringList first = pages[0].textLines();
    ASSERT_EQ(first.size(), 3);
    // No runner has finished: the time cells are blank.
    EXPECT_TRUE(first[0].startsWith(u'M')) << "the class name on top";
    EXPECT_EQ(first[1].trimmed(), QStringLiteral("1(002)鈴木一郎大阪ＯＬＣ30"));
    EXPECT_EQ(first[2].trimmed(), QStringLiteral("2(001)山田太郎東京ＯＬクラブ10"));
    // value(1) gives an empty string when the page has fewer lines, so a short page fails the
    // check instead of indexing out of range.
    EXPECT_EQ(pages[1].textLines().value(1).trimmed(), QStringLiteral("1(003)佐藤花子京都ＯＬＣ5"));
}

TEST_F(frmPrintScoreResultTest, ThePreviewIsModalAndTheDialogStaysOpenAfterIt)
{
    frmPrintScoreResult* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    onPreview([](frmPrintPreview& preview) {
        EXPECT_EQ(preview.findChild<QLabel*>("lblInfo")->text(), "1 / 2");
        preview.findChild<QPushButton*>("cmdCancel")->click();
    });
    QTest::mouseClick(dialog->cmdPreview(), Qt::LeftButton);
    EXPECT_TRUE(previewShown);
    // Previewing must not print, so no PDF may have appeared.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(m_dialog && m_dialog->isVisible());
    m_dialog->close();
}

} // namespace
