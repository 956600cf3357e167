/*
 * Tests the category print dialog from the choice of a print type to the pages of the PDF file,
 * and the progress bar beside it. A test adds categories to the root, opens the dialog, ticks
 * classes and clicks a button, then reads the recorded messages and the file. The dialog is
 * deleted later, not at once, after it has printed or been closed. The tests therefore hold it
 * through a QPointer and run the pending deletions before they ask whether it is gone.
 */
#include "CategoryPrintFixture.h"

#include <displays/VezuvuCategory/frmPrint.h>
#include <displays/VezuvuCategory/frmProgressBar.h>

#include <lapanalysis/Vantrel2UI/ctlClassList.h>

#include <controls/PrinterSetting/PrinterSetting.h>

#include <tests/support/EventLoopWait.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/WindowFit.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using Category::frmPrint;

namespace {

// Adds to the shared fixture the steps that the dialog tests repeat: opening, ticking, and waiting
// for deletions.
class CategoryPrint : public CategoryPrintFixture {
protected:
    // Opens the dialog as the viewer does, on the result list.
    QPointer<frmPrint> open()
    {
        // The dialog has no owner here. It goes away when it closes itself, and a test that leaves
        // it open has to delete it. The QPointer returned turns null in either case.
        auto* dialog = new frmPrint(root);
        dialog->SetPrintType(frmPrint::TypeResultList);
        dialog->show();
        return dialog;
    }
    // Entries count from 0 in the order of the class list, so {0, 3} ticks the first category and
    // the fourth.
    static void tick(frmPrint& dialog, std::initializer_list<int> entries)
    {
        for (int entry : entries)
            dialog.lstClass()->SetSelected(entry, true);
    }
    // With no event loop running, Qt does not deliver deferred deletions through ordinary event
    // processing, so they are sent explicitly after the other events have settled. Without this a
    // closed dialog would still look alive to its QPointer.
    static void settleDeletes()
    {
        settle();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList pdfLines(int page) const
    {
        const auto pages = PrintTest::readPdf(pdf);
        return page < pages.size() ? pages[page].textLines() : QStringList();
    }
};

TEST_F(CategoryPrint, EachPrintTypeOffersItsOwnPrinterSettings)
{
    ASSERT_NE(root, nullptr);
    addThreeCategories();
    QPointer<frmPrint> dialog = open();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("印刷"));
    QComboBox* types = dialog->cboType();
    ASSERT_EQ(types->count(), 11);
    EXPECT_EQ(types->itemText(0), QStringLiteral("ラップ解析"));
    EXPECT_EQ(types->itemText(3), QStringLiteral("記録一覧"));
    EXPECT_EQ(types->itemText(10), QStringLiteral("チャート(巡行速度－前後半比)"));
    EXPECT_EQ(dialog->CurrentPrintType(), 3);
    EXPECT_EQ(dialog->lstClass()->ItemCount(), 3);

    struct Row {
        int type;
        bool separate, rowCount, colCount;
        int rows, cols, orientation; // 0: not set by the type
        bool eachClassEnabled;
    };
    // Type 3, the result list, sets one row and orientation 1 but leaves the column count to the
    // operator. The charts, types 4, 7 and 10, set one column and orientation 2 and leave the row
    // count. The analyses set one row and one column and leave the orientation.
    const Row rows[] = {
        {0, false, false, false, 1, 1, 0, true},  {1, false, false, false, 1, 1, 0, true},
        {2, false, false, false, 1, 1, 0, true},  {3, true, false, true, 1, 0, 1, true},
        {4, true, true, false, 0, 1, 2, false},   {7, true, true, false, 0, 1, 2, false},
        {10, true, true, false, 0, 1, 2, false},
    };
    PrinterSetting* setting = dialog->prtSetting();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        // The operator had other values before choosing the type.
        setting->setRowCount(3);
        setting->setColCount(3);
        // The orientation starts at the opposite of the expected one, so the check passes only if
        // the type really changes it: 2 before the result list, 1 before a chart.
        setting->setOrientation(row.orientation == 1 ? 2 : 1);
        types->setCurrentIndex(row.type);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so the test emits it itself.
        emit types->activated(row.type);
        EXPECT_EQ(types->currentData().toInt(), row.type);
        EXPECT_TRUE(setting->UseSizeSetting());
        EXPECT_TRUE(setting->UseOrientationSetting());
        EXPECT_TRUE(setting->UseZoomRatioSetting());
        EXPECT_EQ(setting->UseSeparateSetting(), row.separate);
        EXPECT_EQ(setting->UseRowCountSetting(), row.rowCount);
        EXPECT_EQ(setting->UseColCountSetting(), row.colCount);
        // A 0 in the row means that the type must not touch the value, so the 3 set beforehand has
        // to be still there.
        EXPECT_EQ(setting->RowCount(), row.rows ? row.rows : 3);
        EXPECT_EQ(setting->ColCount(), row.cols ? row.cols : 3);
        if (row.orientation) {
            EXPECT_EQ(setting->Orientation(), row.orientation);
        }
        EXPECT_EQ(dialog->chkEachClass()->isEnabled(), row.eachClassEnabled);
    }

    // A chart ticks the box and greys it; the result list frees it, still
    // ticked, and the operator can untick it again.
    dialog->chkEachClass()->setChecked(false);
    // Here the type changes by keyboard, where the combo box emits its own signals. The table
    // ended on type 10, so five presses of Up lead to type 5.
    types->setFocus();
    while (types->currentIndex() != 5)
        QTest::keyClick(types, types->currentIndex() < 5 ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_TRUE(dialog->chkEachClass()->isChecked());
    EXPECT_FALSE(dialog->chkEachClass()->isEnabled());
    while (types->currentIndex() != 3)
        QTest::keyClick(types, Qt::Key_Up);
    EXPECT_TRUE(dialog->chkEachClass()->isEnabled());
    EXPECT_TRUE(dialog->chkEachClass()->isChecked());
    QTest::mouseClick(dialog->chkEachClass(), Qt::LeftButton);
    EXPECT_FALSE(dialog->chkEachClass()->isChecked());

    QTest::mouseClick(dialog->cmdCancel(), Qt::LeftButton);
    settleDeletes();
    EXPECT_TRUE(dialog.isNull());
}

// The same, once on each screen density.
class CategoryPrintAtDpi : public CategoryPrint, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Dpi, CategoryPrintAtDpi, ::testing::ValuesIn(WindowFit::Dpis), WindowFit::DpiName);

// Every print type opens the dialog at a size that shows its printer rows,
// the page separation of the result list and charts, the class list and
// the buttons, each in its own place.
TEST_P(CategoryPrintAtDpi, EveryTypeShowsEachControlInItsOwnPlace)
{
    ASSERT_NE(root, nullptr);
    addThreeCategories();
    // The density is set before the dialog opens, so the dialog is laid out for it from the start.
    WindowFit::ScreenDpi screen(GetParam());
    QPointer<frmPrint> dialog = open();
    ASSERT_TRUE(dialog);
    // The types stand for an analysis, the result list, and the first and last of the charts.
    for (const int type : {0, 3, 4, 10}) {
        SCOPED_TRACE(type);
        dialog->cboType()->setCurrentIndex(type);
        emit dialog->cboType()->activated(type);
        // The faults are joined into one text, so a failure prints each of them instead of a bare
        // count.
        EXPECT_EQ(WindowFit::Faults(*dialog).join(u'\n').toStdString(), "");
        if (type == frmPrint::TypeResultList) {
            for (const char* name : {"cboOrientation", "cboColCount", "cboPaperSize", "cboZoomRatio"}) {
                auto* list = dialog->prtSetting()->findChild<QWidget*>(QLatin1String(name));
                ASSERT_NE(list, nullptr);
                EXPECT_TRUE(list->isVisible()) << name;
            }
        }
        // The class rows stand one below the other, apart, in the
        // screen's font; so does the zoom list.
        Vantrel2UI::ctlClassList* classes = dialog->lstClass();
        // QRect's bottom() is the last pixel inside the rectangle, so adding 1 gives the first
        // pixel below it. A row from 0 to 19 followed by one at 20 gives 20 < 20 and fails: at
        // least one free pixel is required between rows.
        for (int row = 1; row < classes->count(); ++row)
            EXPECT_LT(classes->visualItemRect(classes->item(row - 1)).bottom() + 1,
                      classes->visualItemRect(classes->item(row)).top());
        // QFontInfo gives the pixel size actually used. QFont's own pixelSize() is -1 for a font
        // set in points, so comparing that could hide a difference.
        EXPECT_EQ(QFontInfo(classes->font()).pixelSize(), QFontInfo(QApplication::font()).pixelSize());
        auto* zoom = dialog->prtSetting()->findChild<QWidget*>(QStringLiteral("cboZoomRatio"));
        ASSERT_NE(zoom, nullptr);
        EXPECT_EQ(QFontInfo(zoom->font()).pixelSize(), QFontInfo(QApplication::font()).pixelSize());
    }
    dialog->close();
    settleDeletes();
}

TEST_F(CategoryPrint, NothingTickedIsToldAndNothingPrinted)
{
    ASSERT_NE(root, nullptr);
    addThreeCategories();
    QPointer<frmPrint> dialog = open();
    QSignalSpy progress(dialog.data(), &frmPrint::ProgressChanged);
    QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
    QTest::mouseClick(dialog->cmdPreview(), Qt::LeftButton);
    // Each of the two buttons gives the message once, so the preview is refused just as the print
    // is.
    EXPECT_EQ(ui->calls, (QStringList{QStringLiteral("message クラスが選択されていません"),
                                      QStringLiteral("message クラスが選択されていません")}));
    // Pending deletions run first, so the check below proves that the dialog really stays and is
    // not merely waiting to be deleted.
    settleDeletes();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(progress.count(), 0);
    EXPECT_FALSE(QFile::exists(pdf));
    // The dialog remains open after a refusal, so the test has to remove it.
    delete dialog.data();
}

TEST_F(CategoryPrint, ResultListsOfTickedClassesShareAPageUnlessEachClassIsTicked)
{
    ASSERT_NE(root, nullptr);
    addThreeCategories();
    for (const bool eachClass : {false, true}) {
        SCOPED_TRACE(eachClass);
        // The file of the first round must not be there in the second, or its single page could be
        // mistaken for the new output.
        QFile::remove(pdf);
        QPointer<frmPrint> dialog = open();
        QSignalSpy progress(dialog.data(), &frmPrint::ProgressChanged);
        dialog->chkEachClass()->setChecked(eachClass);
        tick(*dialog, {0, 1, 2});
        // The operator's attempt to close the dialog while it prints is
        // refused; the events that carry it still run between classes.
        int closeRefused = 0;
        // The slot runs inside each progress report, while the printing is still under way. Three
        // ticked classes give three reports, and so three refused attempts.
        QObject::connect(dialog.data(), &frmPrint::ProgressChanged, dialog.data(), [&] {
            if (!dialog->close())
                ++closeRefused;
        });
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
        EXPECT_EQ(closeRefused, 3);
        QList<int> percents;
        for (const auto& args : progress)
            percents << args.at(0).toInt();
        // The shares are rounded, not cut: two of three classes are 66.7 percent and reported as
        // 67.
        EXPECT_EQ(percents, (QList<int>{33, 67, 100}));
        settleDeletes();
        EXPECT_TRUE(dialog.isNull());
        EXPECT_TRUE(ui->calls.isEmpty()) << ui->calls.join('|').toStdString();

        const auto pages = PrintTest::readPdf(pdf);
        // With the box ticked each of the three categories has its own page; otherwise all three
        // fit on one.
        ASSERT_EQ(pages.size(), eachClass ? 3 : 1);
        const QString all = [&] {
            QStringList lines;
            for (const auto& page : pages)
                lines << page.textLines();
            return lines.join('\n');
        }();
        for (const char* name : {"秋山", "千葉", "江藤"})
            EXPECT_TRUE(all.contains(QString::fromUtf8(name))) << name << "\n" << all.toStdString();
        // Page index 1 belongs to the second category alone, so the name from the first must be
        // missing there.
        if (eachClass) {
            EXPECT_TRUE(pages[1].textLines().join('\n').contains(QStringLiteral("千葉")));
            EXPECT_FALSE(pages[1].textLines().join('\n').contains(QStringLiteral("秋山")));
        }
    }
}

TEST_F(CategoryPrint, AnalysesAndChartsPrintEveryTickedClass)
{
    ASSERT_NE(root, nullptr);
    addThreeCategories();
    struct Row {
        const char* name;
        int type;
        int pages;
    };
    // Two classes are ticked in each row. The analyses put both on one page, while the standard
    // and half-ratio charts need a page for each. The realtime chart prints only one because the
    // second class has no start times.
    const Row rows[] = {
        {"standard analyses side by side", 0, 1},
        {"split analyses", 2, 1},
        {"standard charts, a page each", 4, 2},
        {"realtime charts, the women without start times left out", 5, 1},
        {"half-ratio charts", 10, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(pdf);
        QPointer<frmPrint> dialog = open();
        dialog->SetColourSeed(11);
        // This replaces the result list that open() chose. It comes before the ticks, so the
        // classes are picked with the final type in place.
        dialog->SetPrintType(row.type);
        tick(*dialog, {0, 1});
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
        settleDeletes();
        EXPECT_TRUE(dialog.isNull());
        EXPECT_TRUE(ui->calls.isEmpty()) << ui->calls.join('|').toStdString();
        const auto pages = PrintTest::readPdf(pdf);
        EXPECT_EQ(pages.size(), row.pages);
        QStringList lines;
        for (const auto& page : pages)
            lines << page.textLines();
        // Charts write a runner's name down the page, a character a line.
        EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("秋"))) << lines.join('\n').toStdString();
        // The page count check above does not stop the test when it fails, so the list is tested
        // for being empty before its first page is read.
        if (row.type >= 4 && !pages.isEmpty()) { // charts stand on landscape paper
            EXPECT_GT(pages[0].mediaBox.width(), pages[0].mediaBox.height());
        }
    }
}

TEST_F(CategoryPrint, ClassesTheLibraryCannotChartAreNamed)
{
    ASSERT_NE(root, nullptr);
    addThreeCategories();
    // A category as the viewer builds it from results alone: no laps.
    auto bare = root->AddClass(QStringLiteral("オープン"));
    // This lap gets a name and a result but no split times, which is enough for a result list but
    // not for an analysis or a chart. Its class becomes entry 3 of the list.
    auto lap = bare->AddLap();
    lap->SetRunnerName(QStringLiteral("福田 進"));
    lap->SetResult(QStringLiteral("0:40:00"));
    for (const int type : {0, 4}) {
        SCOPED_TRACE(type);
        // The recorded messages and the file outlive a round, so both are cleared; otherwise the
        // second type would be checked against leftovers of the first.
        ui->calls.clear();
        QFile::remove(pdf);
        QPointer<frmPrint> dialog = open();
        dialog->SetPrintType(type);
        tick(*dialog, {0, 3});
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
        settleDeletes();
        EXPECT_EQ(ui->calls, QStringList{QStringLiteral("message 次のクラスは印刷できませんでした: オープン")});
        // The class that can be printed still gets its page, and the dialog closes as after a full
        // success even though another class was left out.
        EXPECT_EQ(PrintTest::readPdf(pdf).size(), 1);
        EXPECT_TRUE(dialog.isNull());
    }

    // With nothing printable the dialog sends no blank sheet and stays for
    // another type; a realtime chart without start times is left out
    // without naming the class.
    for (const int type : {0, 5}) {
        SCOPED_TRACE(type);
        ui->calls.clear();
        QFile::remove(pdf);
        QPointer<frmPrint> dialog = open();
        dialog->SetPrintType(type);
        tick(*dialog, {3});
        QTest::mouseClick(dialog->cmdOK(), Qt::LeftButton);
        settleDeletes();
        // Type 0 names the class that it could not print. Type 5 skips the class silently, which
        // leaves nothing to print, so the general message appears instead.
        EXPECT_EQ(ui->calls, QStringList{type == 0 ? QStringLiteral("message 次のクラスは印刷できませんでした: オープン")
                                                   : QStringLiteral("message 印刷するデータがありません")});
        EXPECT_FALSE(QFile::exists(pdf));
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        // The dialog must accept input again after the failed run, or the operator could not
        // choose another type.
        EXPECT_TRUE(dialog->isEnabled());
        delete dialog.data();
    }
}

TEST_F(CategoryPrint, ThePreviewTakesTheBookAndTheDialogCloses)
{
    ASSERT_NE(root, nullptr);
    addThreeCategories();
    QPointer<frmPrint> dialog = open();
    tick(*dialog, {1});
    bool dialogHidden = false;
    int sheets = 0;
    // The handler is set up before the click because the preview opens and is dealt with before
    // that click returns. It notes what it sees and then cancels the preview.
    auto steps = LapUiTest::onPreview([&](frmPrintPreview& preview) {
        // The QPointer is checked first because the dialog might already be deleted when the
        // preview shows; in that case dialogHidden stays false and the test fails.
        dialogHidden = dialog && !dialog->isVisible();
        sheets = preview.sheetCount();
        LapUiTest::previewButton(preview, "cmdCancel")->click();
    });
    QTest::mouseClick(dialog->cmdPreview(), Qt::LeftButton);
    EXPECT_TRUE(dialogHidden);
    EXPECT_EQ(sheets, 1);
    settleDeletes();
    EXPECT_TRUE(dialog.isNull());
    // The preview was cancelled, so no file may have been written.
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(CategoryProgressBar, TheBarGrowsWithTheShareDone)
{
    Category::frmProgressBar bar;
    bar.SetPercent(0);
    EXPECT_EQ(bar.barWidthTwips(), 0);
    bar.SetPercent(33);
    // The division is done in integers: 33 * 4395 is 145035, which gives a width of 1450 twips
    // with the rest dropped.
    EXPECT_EQ(bar.barWidthTwips(), 33 * 4395 / 100);
    bar.SetPercent(100);
    EXPECT_EQ(bar.barWidthTwips(), 4395);
    // A share above 100 is held at 100, so the bar cannot grow past its full width.
    bar.SetPercent(130);
    EXPECT_EQ(bar.Percent(), 100);
}

} // namespace
