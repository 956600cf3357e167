/*
 * Exercises the class combo, the result grid, the class list and the print button against one
 * small data set. The fixture gives each test a fresh root from the lap library and attaches a
 * recorder in place of the library's windows. A test hands that root to a control through
 * SetLapDataSet, then checks what the control shows or signals after a selection, a regrouping by
 * Clear and AddClass, or a press. Rows and combo positions count from 0, while the library's
 * ClassData, Lap and Item count from 1, so row 2 is ClassData(3).
 */
#include "LapUiTestSupport.h"

#include <lapanalysis/Vantrel2UI/ctlClassCombo.h>
#include <lapanalysis/Vantrel2UI/ctlClassList.h>
#include <lapanalysis/Vantrel2UI/ctlPrintButton.h>
#include <lapanalysis/Vantrel2UI/ctlResultGrid.h>

#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>

#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Vantrel2UI;

namespace {

// Times are fractions of a day, which has 1440 minutes: 15 * Minute is about 0.0104.
const double Minute = 1.0 / 1440;

// One runner as plain UTF-8 literals, decoded when the fixture adds the runner to the root.
struct Record {
    const char* className;
    const char* name;
    const char* club;
    const char* result;
    const char* rank;
    double laps[2]; // none when the first is 0
};

// Three classes as the category viewer builds them, ranks given by the
// host; the men's runners also carry laps so that the class can be analysed.
// The third class has the empty name of runners without the option.
class LapControls : public ::testing::Test {
protected:
    // A failure recorded in a constructor does not stop the test body, so every test first asserts
    // that root is there.
    LapControls()
    {
        QString error;
        root = LapUiTest::newRoot(&error);
        if (!root) {
            ADD_FAILURE() << error.toStdString();
            return;
        }
        ui = std::make_shared<LapUiTest::RecordingUi>();
        root->FileControl()->SetUserInterface(ui);
        const Record records[] = {
            {"M21A", "鈴木 一郎", "ＯＬ東京", "DISQ", "", {0, 0}},
            {"M21A", "山田 太郎", "ＯＬ大阪", "0:35:00", "2", {15 * Minute, 20 * Minute}},
            {"M21A", "佐藤 次郎", "ＯＬ京都", "0:30:00", "1", {10 * Minute, 20 * Minute}},
            {"W21A", "田中 花子", "ＯＬ札幌", "0:40:00", "1", {0, 0}},
            {"", "高橋 三郎", "", "0:50:00", "1", {0, 0}},
        };
        // M21A comes three times, yet the tests count three classes in all: adding a known name
        // hands back the class that exists. The men are listed in the reverse of their result
        // order, so a control that did not sort would be caught.
        for (const Record& r : records) {
            auto classData = root->AddClass(QString::fromUtf8(r.className));
            if (r.laps[0] > 0)
                classData->SetControlCount(1);
            auto lap = classData->AddLap();
            lap->SetRunnerName(QString::fromUtf8(r.name));
            lap->SetClubName(QString::fromUtf8(r.club));
            lap->SetResult(QString::fromUtf8(r.result));
            lap->SetRank(QString::fromUtf8(r.rank));
            if (r.laps[0] > 0) {
                // The laps are leg times that add up to the result: 10 and 20 minutes for the
                // runner with 0:30:00, 15 and 20 for the one with 0:35:00.
                lap->Lap(1)->SetValue(r.laps[0]);
                lap->Lap(2)->SetValue(r.laps[1]);
            }
        }
    }
    // Detaches the recorder while root and recorder both still exist. Root is null when the
    // constructor gave up early.
    ~LapControls() override
    {
        if (root)
            root->FileControl()->SetUserInterface(nullptr);
    }

    // Declared first, so it is set up before the constructor loads a root and is torn down after
    // root and ui are gone.
    ConfigDirScope config;
    std::shared_ptr<Vantrel2::_clsVantrel2> root;
    std::shared_ptr<LapUiTest::RecordingUi> ui;
};

// The display texts of one row, left to right, so that a whole row compares with one list.
QStringList gridRow(const QAbstractItemModel& model, int row)
{
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.index(row, column).data().toString();
    return cells;
}

TEST_F(LapControls, ClassComboOffersTheClassesAndReportsTheSelection)
{
    ASSERT_NE(root, nullptr);
    ctlClassCombo combo;
    QSignalSpy changed(&combo, &ctlClassCombo::SelectionChanged);
    EXPECT_EQ(combo.ItemCount(), 0);
    EXPECT_EQ(combo.CurrentClass(), nullptr);

    // Handing over the data set selects the first class by itself and reports that once. The
    // signal counts below are running totals, from 1 here to 5 at the end.
    combo.SetLapDataSet(root);
    EXPECT_EQ(combo.ItemCount(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("M21A"));
    EXPECT_EQ(combo.itemText(2), QString());
    EXPECT_EQ(combo.SelectedIndex(), 0);
    ASSERT_NE(combo.CurrentClass(), nullptr);
    EXPECT_EQ(combo.CurrentClass()->ClassName(), QStringLiteral("M21A"));
    EXPECT_EQ(changed.count(), 1);

    combo.SetSelectedIndex(1);
    EXPECT_EQ(combo.CurrentClass()->ClassName(), QStringLiteral("W21A"));
    EXPECT_EQ(changed.count(), 2);
    // Writing back the same position still reports it; one outside the list
    // changes nothing.
    combo.SetSelectedIndex(1);
    EXPECT_EQ(changed.count(), 3);
    combo.SetSelectedIndex(3);
    combo.SetSelectedIndex(-1);
    EXPECT_EQ(combo.SelectedIndex(), 1);
    EXPECT_EQ(changed.count(), 3);

    // The user picks the empty-named class with the keyboard.
    combo.show();
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.SelectedIndex(), 2);
    EXPECT_EQ(combo.CurrentClass(), root->ClassData(3));
    EXPECT_EQ(changed.count(), 4);

    // A regrouping of fewer classes starts again at the first.
    root->Clear();
    root->AddClass(QStringLiteral("Open"));
    combo.SetLapDataSet(root);
    EXPECT_EQ(combo.ItemCount(), 1);
    EXPECT_EQ(combo.SelectedIndex(), 0);
    EXPECT_EQ(combo.CurrentClass()->ClassName(), QStringLiteral("Open"));
    EXPECT_EQ(changed.count(), 5);
}

TEST_F(LapControls, ResultGridShowsTheTargetClassInResultOrder)
{
    ASSERT_NE(root, nullptr);
    ctlResultGrid grid;
    // Checks the model's signals and indexes while the grid changes. In this mode a breach is
    // logged as a warning and does not fail the test.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    grid.SetLapDataSet(root);
    EXPECT_EQ(grid.model()->rowCount(), 0);

    grid.SetTargetClass(root->ClassData(QStringLiteral("M21A")));
    // The reference is kept through all later target changes, so the grid must refill this same
    // model for the checks below to see the new rows.
    const QAbstractItemModel& model = *grid.model();
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("順位"));
    EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("記録"));
    // Expected order is rank 1, rank 2, then the disqualified runner without a rank, although the
    // fixture added them the other way round.
    EXPECT_EQ(gridRow(model, 0),
              (QStringList{"1", QStringLiteral("佐藤 次郎"), QStringLiteral("ＯＬ京都"), "0:30:00"}));
    EXPECT_EQ(gridRow(model, 1),
              (QStringList{"2", QStringLiteral("山田 太郎"), QStringLiteral("ＯＬ大阪"), "0:35:00"}));
    EXPECT_EQ(gridRow(model, 2), (QStringList{"", QStringLiteral("鈴木 一郎"), QStringLiteral("ＯＬ東京"), "DISQ"}));

    // The class with the empty name is a valid target, not the same as having no target.
    grid.SetTargetClass(root->ClassData(3));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(gridRow(model, 0)[1], QStringLiteral("高橋 三郎"));

    // A regrouping replaces the classes: the old target shows nothing until
    // the host targets a class of the new set.
    root->Clear();
    auto regrouped = root->AddClass(QStringLiteral("M21A"));
    auto lap = regrouped->AddLap();
    lap->SetRunnerName(QStringLiteral("伊藤 四郎"));
    lap->SetResult(QStringLiteral("0:45:00"));
    lap->SetRank(QStringLiteral("1"));
    grid.SetLapDataSet(root);
    EXPECT_EQ(model.rowCount(), 0);
    grid.SetTargetClass(regrouped);
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(gridRow(model, 0)[1], QStringLiteral("伊藤 四郎"));

    grid.SetTargetClass(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
}

// Ticks and contents are separate matters: ClassAnalyzer(0) and ClassResults(1) are asked for by
// row, and row 0 answers although it is not ticked.
TEST_F(LapControls, ClassListHandsOutTheTickedClassesReadyToPrint)
{
    ASSERT_NE(root, nullptr);
    ctlClassList list;
    list.SetLapDataSet(root);
    ASSERT_EQ(list.ItemCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(list.Selected(i));

    // The operator ticks the women's class with the mouse.
    list.show();
    // The click aims 8 pixels in from the left edge of the second row, at half its height, where a
    // check box usually sits.
    const QRect box = list.visualItemRect(list.item(1));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(box.left() + 8, box.center().y()));
    if (!list.Selected(1)) // styles differ in where the box is; the space key ticks it too
        QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_TRUE(list.Selected(1));
    EXPECT_FALSE(list.Selected(0));
    // A row past the end counts as not ticked.
    EXPECT_FALSE(list.Selected(5));

    // The analyzer arrives already executed. It counts two of the three M21A runners, since the
    // disqualified one has no laps, and its first item is the winner.
    const auto analyzer = list.ClassAnalyzer(0);
    ASSERT_NE(analyzer, nullptr);
    EXPECT_TRUE(analyzer->IsExecuted());
    EXPECT_EQ(analyzer->Count(), 2);
    EXPECT_EQ(analyzer->DataSetName(), QStringLiteral("M21A"));
    EXPECT_EQ(analyzer->Item(1)->RunnerName(), QStringLiteral("佐藤 次郎"));

    const auto results = list.ClassResults(1);
    ASSERT_NE(results, nullptr);
    ASSERT_EQ(results->Count(), 1);
    EXPECT_EQ(results->Item(1)->RunnerName(), QStringLiteral("田中 花子"));
    // Rows run from 0 to 2, so 3 and -1 lie just outside on either side and give null.
    EXPECT_EQ(list.ClassResults(3), nullptr);
    EXPECT_EQ(list.ClassAnalyzer(-1), nullptr);

    // A new data set comes with nothing ticked.
    list.SetLapDataSet(root);
    EXPECT_FALSE(list.Selected(1));
}

TEST_F(LapControls, PrintButtonPrintsTheTargetResultListThroughThePreview)
{
    ASSERT_NE(root, nullptr);
    TestFiles::TempFolder folder;
    const QString pdf = folder.file(QStringLiteral("list.pdf"));
    // The printer has to be in the catalogue before it can be selected as the current one. What is
    // printed on it ends up in the PDF file that is read back below.
    InstalledPrinterCatalogue catalogue;
    catalogue->addPdfPrinter(QStringLiteral("Laser"), pdf);
    catalogue->defaultName = QStringLiteral("Laser");
    ASSERT_TRUE(CbasPrinter::CurrentPrinter().selectPrinter(QStringLiteral("Laser")));

    ctlPrintButton button;
    EXPECT_EQ(button.text(), QStringLiteral("印刷"));
    button.SetPrintMode(2);
    EXPECT_EQ(button.PrintMode(), 2);
    // Without a data set and a target class a press does nothing.
    bool previewed = false;
    {
        // The timer lives only in this block, so it cannot act on the preview opened further down.
        // A modal preview would run its own event loop and with it the timer, which would set the
        // flag.
        auto noPreview = LapUiTest::onPreview([&](frmPrintPreview&) { previewed = true; });
        QTest::mouseClick(&button, Qt::LeftButton);
    }
    EXPECT_FALSE(previewed);

    // The viewer targets the class before it hands over the data set.
    button.SetTargetClass(root->ClassData(QStringLiteral("M21A")));
    button.SetLapDataSet(root);
    int sheets = 0;
    // The timer must be kept in a variable until the press is over, because it drives the preview
    // while mouseClick is still waiting. The sheets are counted before cmdOK is clicked, while the
    // preview is still open.
    auto steps = LapUiTest::onPreview([&](frmPrintPreview& preview) {
        previewed = true;
        sheets = preview.sheetCount();
        LapUiTest::previewButton(preview, "cmdOK")->click();
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(button.PrintMode(), 2);
    // Printing the result list must not bring up the library's progress or message windows; the
    // recorded calls are shown if it does.
    EXPECT_TRUE(ui->calls.isEmpty()) << ui->calls.join('|').toStdString();

    const auto pages = PrintTest::readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages[0].textLines().join('\n');
    EXPECT_TRUE(text.contains(QStringLiteral("佐藤"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("鈴木"))) << text.toStdString();
    // The runner of W21A must be missing, which shows that the target class alone was printed.
    EXPECT_FALSE(text.contains(QStringLiteral("田中"))) << text.toStdString();
}

} // namespace
