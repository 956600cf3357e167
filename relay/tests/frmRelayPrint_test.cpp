/*
 * Works the relay print window as an operator would and judges it by its results: the PDF written
 * by a test printer, the operation log and the error messages. The printer catalogue has to be
 * filled or emptied before the window opens. Printing directly, printing from the preview and
 * cancelling all close the window, but only direct printing is expected to leave a log line.
 */
#include "RelayResultWorld.h"

#include <relay/VezuvuRelayMonitor/frmRelayPrint.h>

#include <common/CbasGeneral.h>
#include <common/print/frmPrintPreview.h>
#include <controls/PrinterSetting/PrinterSetting.h>
#include <data/main/clsMainData.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/WindowFit.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using namespace PrintTest;

// The print window on the relay event, with one PDF printer installed.
class frmRelayPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The printer is installed and made the default before the world opens, so the window
        // finds it when it is created.
        catalogue->addPdfPrinter(QStringLiteral("PDF"), pdf);
        catalogue->defaultName = QStringLiteral("PDF");
        world.open();
    }

    frmRelayPrint* openWindow()
    {
        RelayResultContext context = world.context();
        // Swaps in the test printer, so that the output lands in the PDF file which the tests read
        // back.
        context.printDevice = &printer;
        auto* made = new frmRelayPrint(context, world.window());
        made->show();
        // The guarded pointer turns null when the window is deleted, which is how the tests see
        // that it closed for good.
        m_window = made;
        return made;
    }
    // Runs the operator's steps on the preview once it shows as the modal
    // window; the steps end by closing it.
    void onPreview(std::function<void(frmPrintPreview&)> steps)
    {
        // Call this before the click that opens the preview: the click does not return while the
        // modal window is up, so the steps have to run from a timer inside its event loop. With
        // interval 0 the timer looks again on each pass of that loop.
        auto* poll = new QTimer;
        poll->setInterval(0);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, steps] {
            auto* preview = qobject_cast<frmPrintPreview*>(QApplication::activeModalWidget());
            if (!preview || !preview->isVisible())
                return;
            // Stopped before the steps run, since they may handle events themselves and would
            // otherwise be started a second time.
            poll->stop();
            poll->deleteLater();
            previewShown = true;
            windowOpenWhilePreviewing = bool(m_window) && m_window->isVisible();
            steps(*preview);
        });
        poll->start();
    }
    QString expectedLog()
    {
        // The line names the time of the data, not of the printing. With a time of 10:05 it reads
        // ",【リレー成績印刷】 10時05分現在".
        return QStringLiteral(",【リレー成績印刷】 ")
               + CbasGeneral::FormatTime(world.program->client()->MainDataObject()->KakuteiTime(), "hh時nn分")
               + QStringLiteral("現在");
    }
    // Carries out pending deletions, which would otherwise wait for an event loop; needed before
    // m_window is tested for null.
    void settle() { QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Members are built in this order, and it matters: the PDF path comes from the world's output
    // folder, and the printer is given that path.
    InstalledPrinterCatalogue catalogue;
    RelayResultWorld world;
    QString pdf = world.output.file(QStringLiteral("relay.pdf"));
    TestPrinter printer{pdf};
    QPointer<frmRelayPrint> m_window;
    bool previewShown = false;
    bool windowOpenWhilePreviewing = false;
};

TEST_F(frmRelayPrintTest, PrintingSendsTheLogLineAndClosesTheWindow)
{
    frmRelayPrint* window = openWindow();
    EXPECT_EQ(window->windowTitle(), "印刷");
    EXPECT_EQ(window->prtSetting()->PrinterName(), "PDF");
    EXPECT_TRUE(window->prtSetting()->UseOrientationSetting());
    // The print defaults: memo and team code only, no runner ranks.
    for (const char* name : {"chkCoursePattern", "chkSex", "chkAge", "chkQualification"})
        EXPECT_FALSE(window->findChild<QCheckBox*>(name)->isChecked()) << name;
    EXPECT_TRUE(window->findChild<QCheckBox*>("chkMemo")->isChecked());
    EXPECT_TRUE(window->findChild<QCheckBox*>("chkTeamCode")->isChecked());
    EXPECT_TRUE(window->findChild<QRadioButton*>("optRankNone")->isChecked());
    EXPECT_EQ(window->findChild<QRadioButton*>("optRankNone")->text(), "印刷しない");
    window->findChild<QCheckBox*>("chkAge")->click();
    // The choice is stored at the click, before anything is printed. It goes to the print window's
    // own item; the one for file output stays empty.
    EXPECT_EQ(world.program->client()->ConfigSystem()->Value("RELAY", "PRINT_AGE"), "True");
    EXPECT_TRUE(world.program->client()->ConfigSystem()->Value("RELAY", "FILE_AGE").isEmpty());

    // Orientation 2 has to give a page wider than it is high, which is checked on the PDF below.
    window->prtSetting()->setOrientation(2);
    QTest::mouseClick(window->cmdPrint(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(m_window);
    const QList<PdfPage> pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 2); // MR, then WR on a page of its own
    EXPECT_GT(pages[0].mediaBox.width(), pages[0].mediaBox.height());
    const QString first = pages[0].textLines().join(u'\n');
    EXPECT_TRUE(first.contains(QStringLiteral("赤組"))) << first.toStdString();
    EXPECT_TRUE(pages[1].textLines().join(u'\n').contains(QStringLiteral("白組")));
    EXPECT_EQ(world.operationLogs(), QStringList{expectedLog()});
    EXPECT_TRUE(world.errors.isEmpty());
}

// The two flags are recorded while the preview is up, because afterwards the print window is gone.
// previewShown also catches the case where no preview came and the steps never ran.
TEST_F(frmRelayPrintTest, ThePreviewIsModalAndPrintingFromItSendsNoLogLine)
{
    frmRelayPrint* window = openWindow();
    onPreview([](frmPrintPreview& preview) {
        EXPECT_EQ(preview.findChild<QLabel*>("lblInfo")->text(), "1 / 2");
        preview.findChild<QPushButton*>("cmdOK")->click();
    });
    QTest::mouseClick(window->cmdPreview(), Qt::LeftButton);
    // The click returns once the preview has closed, and the window goes with it.
    EXPECT_TRUE(previewShown);
    EXPECT_TRUE(windowOpenWhilePreviewing);
    settle();
    EXPECT_FALSE(m_window);
    EXPECT_EQ(readPdf(pdf).size(), 2);
    EXPECT_TRUE(world.operationLogs().isEmpty());
}

// The missing file shows that building the preview alone sends nothing to the printer.
TEST_F(frmRelayPrintTest, ACancelledPreviewPrintsNothingAndClosesTheWindow)
{
    frmRelayPrint* window = openWindow();
    onPreview([](frmPrintPreview& preview) { preview.findChild<QPushButton*>("cmdCancel")->click(); });
    QTest::mouseClick(window->cmdPreview(), Qt::LeftButton);
    EXPECT_TRUE(previewShown);
    settle();
    EXPECT_FALSE(m_window);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(world.operationLogs().isEmpty());
}

// Empties the catalogue filled by SetUp, before the window is opened and looks for a printer.
TEST_F(frmRelayPrintTest, WithoutAPrinterBothButtonsAreOffAndTheOperatorIsTold)
{
    catalogue->printers.clear();
    catalogue->pdfFiles.clear();
    catalogue->defaultName.clear();
    frmRelayPrint* window = openWindow();
    EXPECT_FALSE(window->cmdPreview()->isEnabled());
    EXPECT_FALSE(window->cmdPrint()->isEnabled());
    // Lets queued events run, so that a message raised only after the window has opened is counted
    // too.
    QApplication::processEvents();
    EXPECT_EQ(world.errors, QStringList{"プリンタが見つかりません"});
    window->close();
}

// The window at both screen densities.
class frmRelayPrintFit : public WindowFit::AtParamDpi, public frmRelayPrintTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, frmRelayPrintFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

// The density fixture is the first base class and so is constructed before the print fixture and
// its window.
TEST_P(frmRelayPrintFit, EveryTextOfTheWindowShowsWhole)
{
    frmRelayPrint* window = openWindow();
    ASSERT_NE(window, nullptr);
    // Comparing the joined list with an empty text, instead of testing it for emptiness, makes a
    // failure print the faults found.
    EXPECT_EQ(WindowFit::Faults(*window).join(u'\n').toStdString(), "");
}

} // namespace
