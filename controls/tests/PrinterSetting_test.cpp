/*
 * Checks a printer settings control made of combo boxes: what they list, what a set value or an
 * operator's pick changes and reports, how a typed zoom is taken and which rows are laid out. The
 * fixture builds the control over three made-up printers and keeps a pointer to their catalogue;
 * other tests use an empty catalogue, the system's own or one filled with PDF printers. Tests set
 * values through the control and read the result from its combo boxes, found by object name, and
 * from the count of Changed signals. Layout figures are twips and widget geometry is pixels, so px
 * stands between the two.
 */
#include <tests/support/FakePrinterCatalogue.h>

#include <controls/PrinterSetting/PrinterSetting.h>
#include <controls/PropertyBag.h>

#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <tests/support/TestFiles.h>

#include <common/ui/basCommonGeneral.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

QComboBox* list(PrinterSetting& s, const char* name)
{
    return s.findChild<QComboBox*>(QLatin1String(name));
}

QStringList itemsOf(QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// Laser A takes three papers and has B5 in; Office B, the default, has a
// paper in that it does not list; Label C lists no paper at all.
std::unique_ptr<FakePrinterCatalogue> threePrinters()
{
    auto catalogue = std::make_unique<FakePrinterCatalogue>();
    // The values follow the field order of Printer: name, codes, paper names, current paper,
    // orientation, sheet. Codes and names pair up by position, so Laser A's 13 is B5, and a field
    // inserted into the struct would shift every row.
    catalogue->printers = {
        {QStringLiteral("Laser A"), {9, 13, 8}, {"A4", "B5", "A3"}, 13, 1, QSize(182, 257)},
        {QStringLiteral("Office B"), {9, 12}, {"A4", "B4"}, 256, 2, QSize(210, 297)},
        {QStringLiteral("Label C"), {}, {}, 70, 1, QSize(100, 150)},
    };
    catalogue->defaultName = QStringLiteral("Office B");
    return catalogue;
}

class PrinterSettingTest : public ::testing::Test {
protected:
    PrinterSettingTest()
    {
        auto owned = threePrinters();
        // Taken before the move below, because the control then owns the catalogue. The pointer is
        // good for as long as setting exists.
        catalogue = owned.get();
        setting = std::make_unique<PrinterSetting>(nullptr, std::move(owned));
    }

    // Everything a host can read back.
    QString state()
    {
        // Folds the state into one string, so that a single comparison shows whether anything
        // moved. The paper items are part of it so that a rebuilt list is noticed even if the
        // selected values stay the same.
        return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
            .arg(setting->PrinterName())
            .arg(setting->PaperSize())
            .arg(setting->Orientation())
            .arg(setting->ColCount())
            .arg(setting->RowCount())
            .arg(double(setting->ZoomRatio()))
            .arg(itemsOf(list(*setting, "cboPaperSize")).join(u','));
    }

    FakePrinterCatalogue* catalogue = nullptr;
    std::unique_ptr<PrinterSetting> setting;
};

TEST_F(PrinterSettingTest, StartsOnTheDefaultPrinterWithItsCurrentPaperOnTop)
{
    // The default printer moves to the top and the others keep the catalogue's order.
    EXPECT_EQ(itemsOf(list(*setting, "cboPrinter")), QStringList({"Office B", "Laser A", "Label C"}));
    EXPECT_EQ(setting->PrinterName(), QStringLiteral("Office B"));
    // Code 256 is not among Office B's papers, so the current paper gets an item of its own,
    // worded from the 210 x 297 sheet. The listed papers follow it.
    EXPECT_EQ(itemsOf(list(*setting, "cboPaperSize")), QStringList({"その他 210 x 297 mm", "A4", "B4"}));
    EXPECT_EQ(setting->PaperSize(), 256);
    EXPECT_EQ(list(*setting, "cboPaperSize")->currentIndex(), 0);
    EXPECT_EQ(itemsOf(list(*setting, "cboOrientation")), QStringList({"縦", "横"}));
    EXPECT_EQ(setting->Orientation(), 2) << "the printer is landscape";
    // The percentages below 100 carry a leading space, which lines them up with the three-digit
    // ones in the fixed-width font checked at the end.
    EXPECT_EQ(itemsOf(list(*setting, "cboZoomRatio")),
              QStringList({"等倍", "200%", "141% (A4→A3 B5→B4)", "123% (B5→A4 A4→B4)", " 86% (A4→B5 B4→A4)",
                           " 70% (A3→A4 B4→B5)", " 50%"}));
    EXPECT_EQ(list(*setting, "cboZoomRatio")->currentText(), QStringLiteral("等倍"));
    EXPECT_FLOAT_EQ(setting->ZoomRatio(), 1.0F);
    EXPECT_EQ(itemsOf(list(*setting, "cboColCount")), QStringList({"分割無し", "左右２列", "左右３列"}));
    EXPECT_EQ(itemsOf(list(*setting, "cboRowCount")), QStringList({"分割無し", "上下２段", "上下３段"}));
    EXPECT_EQ(setting->ColCount(), 1);
    EXPECT_EQ(setting->RowCount(), 1);
    EXPECT_EQ(catalogue->paperSets, QStringList({"Office B 256"})) << "the current paper is set again";
    EXPECT_EQ(list(*setting, "cboZoomRatio")->font().family(), QStringLiteral("Noto Sans Mono CJK JP"));
}

// Changing the printer replaces the papers and may change paper and orientation too, yet the host
// must hear of it only once.
TEST_F(PrinterSettingTest, APrinterLetRebuildsThePapersAndReportsOnce)
{
    QSignalSpy changed(setting.get(), &PrinterSetting::Changed);
    setting->setPrinterName(QStringLiteral("Laser A"));
    EXPECT_EQ(changed.size(), 1);
    // Laser A lists A4 first, but B5, the paper it has in, goes to the top.
    EXPECT_EQ(itemsOf(list(*setting, "cboPaperSize")), QStringList({"B5", "A4", "A3"}));
    EXPECT_EQ(setting->PaperSize(), 13);
    EXPECT_EQ(setting->Orientation(), 1);

    changed.clear();
    setting->setPrinterName(QStringLiteral("Label C"));
    EXPECT_EQ(changed.size(), 1);
    // With no listed papers, the item made from the sheet size is the only one.
    EXPECT_EQ(itemsOf(list(*setting, "cboPaperSize")), QStringList({"その他 100 x 150 mm"}));
    EXPECT_EQ(setting->PaperSize(), 70);
}

TEST_F(PrinterSettingTest, LetsOfValuesNoItemCarriesChangeNothing)
{
    // Paper 8 is known to Laser A but not to Office B, the printer selected here, so the check
    // goes by the selected printer. The rows share one control, which works because each must
    // leave it as it was.
    const struct {
        const char* name;
        std::function<void(PrinterSetting&)> let;
    } rows[] = {
        {"printer names are case-sensitive", [](PrinterSetting& s) { s.setPrinterName("laser a"); }},
        {"a printer that is not installed", [](PrinterSetting& s) { s.setPrinterName("Nowhere"); }},
        {"a paper the printer does not list", [](PrinterSetting& s) { s.setPaperSize(8); }},
        {"orientation 3", [](PrinterSetting& s) { s.setOrientation(3); }},
        {"four rows", [](PrinterSetting& s) { s.setRowCount(4); }},
        {"no columns", [](PrinterSetting& s) { s.setColCount(0); }},
        {"a zoom of zero", [](PrinterSetting& s) { s.setZoomRatio(0); }},
        {"a negative zoom", [](PrinterSetting& s) { s.setZoomRatio(-0.5F); }},
    };
    const QString before = state();
    QSignalSpy changed(setting.get(), &PrinterSetting::Changed);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.let(*setting);
        EXPECT_EQ(state(), before);
        EXPECT_EQ(changed.size(), 0);
    }
}

// Each row picks a value other than the one the control starts with: one column, one row, paper
// 256 and orientation 2.
TEST_F(PrinterSettingTest, EveryPickReportsAChange)
{
    const struct {
        const char* name;
        std::function<void(PrinterSetting&)> let;
        const char* list;
        const char* shown;
    } rows[] = {
        {"columns", [](PrinterSetting& s) { s.setColCount(2); }, "cboColCount", "左右２列"},
        {"rows", [](PrinterSetting& s) { s.setRowCount(3); }, "cboRowCount", "上下３段"},
        {"paper", [](PrinterSetting& s) { s.setPaperSize(12); }, "cboPaperSize", "B4"},
        {"orientation", [](PrinterSetting& s) { s.setOrientation(1); }, "cboOrientation", "縦"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new spy for each row keeps the earlier rows' signals out of the count.
        QSignalSpy changed(setting.get(), &PrinterSetting::Changed);
        row.let(*setting);
        EXPECT_EQ(changed.size(), 1);
        EXPECT_EQ(list(*setting, row.list)->currentText(), QString::fromUtf8(row.shown));
    }
    // The picks add up on one control: a later one must not reset an earlier one, such as the
    // paper when the orientation changes.
    EXPECT_EQ(setting->ColCount(), 2);
    EXPECT_EQ(setting->RowCount(), 3);
    EXPECT_EQ(setting->PaperSize(), 12);

    // The operator's own pick, from the keyboard.
    QSignalSpy changed(setting.get(), &PrinterSetting::Changed);
    // One step up from the third item, three rows, selects the second, so a key press reports just
    // as a set value does.
    QTest::keyClick(list(*setting, "cboRowCount"), Qt::Key_Up);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(setting->RowCount(), 2);
}

// With no printer at all even the fixed lists, such as zoom and columns, stay empty. The numbers
// then read 0, except the zoom, which still reads 1 so that it can be used as a factor.
TEST(PrinterSettingWithoutPrinters, ComesUpEmptyAndUsable)
{
    PrinterSetting setting(nullptr, std::make_unique<FakePrinterCatalogue>());
    QSignalSpy changed(&setting, &PrinterSetting::Changed);
    for (const char* name : {"cboPrinter", "cboPaperSize", "cboOrientation", "cboZoomRatio", "cboColCount",
                             "cboRowCount"})
        EXPECT_EQ(list(setting, name)->count(), 0) << name;
    EXPECT_EQ(setting.PrinterName(), QString());
    EXPECT_EQ(setting.PaperSize(), 0);
    EXPECT_EQ(setting.Orientation(), 0);
    EXPECT_EQ(setting.RowCount(), 0);
    EXPECT_EQ(setting.ColCount(), 0);
    EXPECT_FLOAT_EQ(setting.ZoomRatio(), 1.0F);
    // An empty name equals what PrinterName returns here, and even that must not count as a pick.
    setting.setPrinterName(QString());
    setting.setPaperSize(9);
    setting.setColCount(1);
    EXPECT_EQ(changed.size(), 0);
    setting.setUseZoomRatioSetting(true);
    // Printer, paper and zoom rows: two steps of 360 and a last row of 300 give 1020. The layout
    // does not depend on the lists having items.
    EXPECT_EQ(setting.layoutHeight(), 1020);
}

TEST(PrinterSettingWithoutPrinters, TheSystemsCatalogueOnAMachineWithoutPrinters)
{
    // The expectations below hold only where the system lists no printer, so any other machine
    // skips the test.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    // The file printer stands in for the missing ones, on A4 upright.
    PrinterSetting setting;
    EXPECT_EQ(itemsOf(list(setting, "cboPrinter")), QStringList{QStringLiteral("PDF ファイル")});
    EXPECT_EQ(setting.PrinterName(), QStringLiteral("PDF ファイル"));
    EXPECT_EQ(setting.PaperSize(), 9);
    EXPECT_EQ(setting.Orientation(), 1);
    EXPECT_FLOAT_EQ(setting.ZoomRatio(), 1.0F);
    setting.setUseSeparateSetting(true);
    // Three rows again, this time printer, paper and the split lists: 2 * 360 + 300.
    EXPECT_EQ(setting.layoutHeight(), 1020);
    EXPECT_EQ(setting.width(), px(4290));
}

TEST(PrinterSettingOfTheProgram, StartsOnTheProgramsPrinterNotTheSystemDefault)
{
    TestFiles::TempFolder folder;
    InstalledPrinterCatalogue catalogue;
    catalogue->addPdfPrinter(QStringLiteral("Office B"), folder.file(QStringLiteral("b.pdf")));
    catalogue->addPdfPrinter(QStringLiteral("Laser A"), folder.file(QStringLiteral("a.pdf")));
    catalogue->defaultName = QStringLiteral("Office B");
    PrintDevice& current = CbasPrinter::CurrentPrinter();
    // The current printer is shared by the whole program, so its name is kept here and selected
    // again at the end, or later tests would start on Laser A.
    const QString before = current.DeviceName();
    // Differs from the catalogue's default, Office B, so the result shows which of the two the
    // control follows.
    ASSERT_TRUE(current.selectPrinter(QStringLiteral("Laser A")));

    PrinterSetting setting;
    EXPECT_EQ(itemsOf(list(setting, "cboPrinter")), QStringList({"Laser A", "Office B"}));
    EXPECT_EQ(setting.PrinterName(), QStringLiteral("Laser A"));

    // A program's printer the catalogue does not list leaves the default.
    catalogue->printers.removeAt(1);
    PrinterSetting without;
    EXPECT_EQ(without.PrinterName(), QStringLiteral("Office B"));
    current.selectPrinter(before);
}

// A ratio is turned into a whole percentage before an item is looked up, so 0.504 becomes 50 and
// finds its item. If there is no such item the text is shown with nothing selected, and Changed is
// not raised.
TEST_F(PrinterSettingTest, ZoomLets)
{
    const struct {
        const char* name;
        float ratio;
        const char* shown;
        bool itemSelected;
        int changes;
        // What ZoomRatio returns afterwards, which follows the rounded percentage: 0.125 is 12.5
        // percent, the half goes to the even 12, and 0.12 is read back.
        float readBack;
    } rows[] = {
        {"0.7 is an item", 0.7F, " 70% (A3→A4 B4→B5)", true, 1, 0.7F},
        {"2 is an item", 2.0F, "200%", true, 1, 2.0F},
        {"0.75 is no item", 0.75F, "75 %", false, 0, 0.75F},
        {"1.41 is an item", 1.41F, "141% (A4→A3 B5→B4)", true, 1, 1.41F},
        {"0.504 rounds to the item 50", 0.504F, " 50%", true, 1, 0.5F},
        {"0.125 is no item and reads back unrounded", 0.125F, "12 %", false, 0, 0.12F},
    };
    QComboBox* zoom = list(*setting, "cboZoomRatio");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QSignalSpy changed(setting.get(), &PrinterSetting::Changed);
        setting->setZoomRatio(row.ratio);
        EXPECT_EQ(zoom->currentText(), QString::fromUtf8(row.shown));
        // Index -1 means that no item is selected, which must also hold when the row before had
        // selected one.
        EXPECT_EQ(zoom->currentIndex() >= 0, row.itemSelected);
        EXPECT_EQ(changed.size(), row.changes);
        EXPECT_FLOAT_EQ(setting->ZoomRatio(), row.readBack);
    }
}

// The zoom list in a window, typed into and left for another box.
class PrinterSettingTyping : public PrinterSettingTest {
protected:
    PrinterSettingTyping()
    {
        setting->setParent(&host);
        // The zoom row is off by default, and a hidden box cannot take the focus.
        setting->setUseZoomRatioSetting(true);
        // Exists only to take the focus away from the zoom list; the host owns it.
        other = new QLineEdit(&host);
        other->move(0, 200);
        host.show();
        // Qt moves the focus only within the active window, so without this the list would never
        // notice being left.
        QApplication::setActiveWindow(&host);
    }
    // The host is a member of this class and is destroyed before the base class's unique_ptr.
    // Still parented to it, the control would be deleted by the host and then a second time by the
    // pointer.
    ~PrinterSettingTyping() override { setting->setParent(nullptr); }

    // Replaces the whole text, since the first key typed overwrites the selection. The focus stays
    // in the list, so the text is not yet taken over when this returns.
    void type(const QString& text)
    {
        QComboBox* zoom = list(*setting, "cboZoomRatio");
        zoom->setFocus();
        zoom->lineEdit()->selectAll();
        QTest::keyClicks(zoom, text);
    }

    QWidget host;
    QLineEdit* other = nullptr;
};

// Typing alone settles nothing; the text is read, rounded and rewritten when the focus leaves the
// list. Text that gives no ratio above zero becomes 100 percent.
TEST_F(PrinterSettingTyping, TypedRatiosAreTakenWhenTheListIsLeft)
{
    const struct {
        const char* name;
        const char* typed;
        const char* shown;
        float ratio;
    } rows[] = {
        {"a whole number", "120", "120 %", 1.2F},
        {"a half goes to the even number", "12.5", "12 %", 0.12F},
        {"letters", "abc", "等倍", 1.0F},
        {"zero", "0", "等倍", 1.0F},
        {"a negative ratio", "-50", "等倍", 1.0F},
    };
    QComboBox* zoom = list(*setting, "cboZoomRatio");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts each row at 200 percent, so a result of 1.0 shows that bad text leads to 100
        // percent and not back to the ratio before it.
        setting->setZoomRatio(2.0F);
        type(QString::fromUtf8(row.typed));
        ASSERT_EQ(zoom->currentText(), QString::fromUtf8(row.typed));
        EXPECT_EQ(zoom->currentIndex(), -1) << "a typed text stands for no item";
        // Created after the typing, so that only the signal raised on leaving is counted.
        QSignalSpy changed(setting.get(), &PrinterSetting::Changed);
        other->setFocus();
        // Raised once in every row, including those where the text is rejected.
        EXPECT_EQ(changed.size(), 1);
        EXPECT_EQ(zoom->currentText(), QString::fromUtf8(row.shown));
        EXPECT_FLOAT_EQ(setting->ZoomRatio(), row.ratio);
    }
}

// Here the list is never left. ZoomRatio is asked while the text is unfinished and has to give a
// usable factor: 1.0 for -50, and 0.8 for 80 at once.
TEST_F(PrinterSettingTyping, ATextStillBeingTypedNeverReadsAsANegativeZoom)
{
    type(QStringLiteral("-50"));
    EXPECT_FLOAT_EQ(setting->ZoomRatio(), 1.0F);
    type(QStringLiteral("80"));
    EXPECT_FLOAT_EQ(setting->ZoomRatio(), 0.8F);
}

// Sets the switches row by row on one control and checks its height, its width, the children shown
// and the place of the split lists.
TEST_F(PrinterSettingTest, LayoutThroughTheSwitches)
{
    struct Row {
        const char* name;
        bool size, orientation, zoom, separate, cols, rows;
        // In twips: 360 for each row but the last and 300 for the last, so four rows make 3 * 360
        // + 300 = 1380.
        int height;
        // Expected shown children, and the split lists' left and width.
        QStringList shown;
        // A width of 0 means that the list is not expected and its geometry is not checked. Two
        // split lists are 1095 wide each; one alone takes 2895 and starts at 1380.
        int colLeft = 0, colWidth = 0, rowLeft = 0, rowWidth = 0;
    };
    const QStringList printerRow = {"cboPrinter", "lblPrinter"};
    const QStringList paperRow = {"cboPaperSize", "lblPaperSize"};
    const QStringList zoomRow = {"cboZoomRatio", "lblZoomRatio"};
    // Some switches count only together. Orientation shares the paper row and does not appear
    // without it, and the split row needs its own switch as well as at least one of its two lists.
    const Row rows[] = {
        {"the printer row alone", false, false, false, false, true, true, 300, printerRow},
        {"orientation without the paper row", false, true, false, false, true, true, 300, printerRow},
        {"printer and paper", true, false, false, false, true, true, 660, printerRow + paperRow},
        {"paper with orientation", true, true, false, false, true, true, 660,
         printerRow + paperRow + QStringList{"cboOrientation"}},
        {"all four rows", true, true, true, true, true, true, 1380,
         printerRow + paperRow + QStringList{"cboOrientation"} + zoomRow
             + QStringList{"cboColCount", "cboRowCount", "lblColCount", "lblRowCount", "lblSeparate"},
         1620, 1095, 3180, 1095},
        {"columns alone", false, false, false, true, true, false, 660,
         printerRow + QStringList{"cboColCount", "lblSeparate"}, 1380, 2895},
        {"rows alone", false, false, false, true, false, true, 660,
         printerRow + QStringList{"cboRowCount", "lblSeparate"}, 0, 0, 1380, 2895},
        {"split switched on with neither list", true, false, false, true, false, false, 660,
         printerRow + paperRow},
        {"split lists without the split switch", false, false, true, false, true, true, 660,
         printerRow + zoomRow},
    };
    const QStringList all = {"cboPrinter",  "lblPrinter",   "cboPaperSize", "lblPaperSize", "cboOrientation",
                             "cboZoomRatio", "lblZoomRatio", "cboColCount",  "cboRowCount",  "lblColCount",
                             "lblRowCount", "lblSeparate"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All six are set for every row, because the control still carries the switches of the row
        // before.
        setting->setUseSizeSetting(row.size);
        setting->setUseOrientationSetting(row.orientation);
        setting->setUseZoomRatioSetting(row.zoom);
        setting->setUseSeparateSetting(row.separate);
        setting->setUseColCountSetting(row.cols);
        setting->setUseRowCountSetting(row.rows);
        EXPECT_EQ(setting->layoutHeight(), row.height);
        EXPECT_EQ(setting->layoutWidth(), 4290);
        EXPECT_EQ(setting->size(), QSize(px(4290), px(row.height)));
        QStringList shown;
        // The control itself is never shown here, so isVisible would be false for each child.
        // isHidden tells whether the child was switched off.
        for (const QString& name : all)
            if (!setting->findChild<QWidget*>(name)->isHidden())
                shown << name;
        QStringList expected = row.shown;
        // Both lists are sorted because only the set of names matters, not the order in which they
        // are collected.
        std::sort(expected.begin(), expected.end());
        std::sort(shown.begin(), shown.end());
        EXPECT_EQ(shown, expected);
        if (row.colWidth) {
            EXPECT_EQ(list(*setting, "cboColCount")->geometry().left(), px(row.colLeft));
            EXPECT_EQ(list(*setting, "cboColCount")->width(), px(row.colWidth));
            // The split row is the last one, so its top is the height less 300: 1380 - 300 = 1080
            // with all four rows.
            EXPECT_EQ(list(*setting, "cboColCount")->y(), px(row.height - 300));
        }
        if (row.rowWidth) {
            EXPECT_EQ(list(*setting, "cboRowCount")->geometry().left(), px(row.rowLeft));
            EXPECT_EQ(list(*setting, "cboRowCount")->width(), px(row.rowWidth));
            // The label sits 60 twips below the top of its row.
            EXPECT_EQ(setting->findChild<QLabel*>("lblSeparate")->y(), px(row.height - 300 + 60));
        }
        if (row.size) {
            // The paper list gives up 900 twips of its width when the orientation list stands
            // beside it.
            EXPECT_EQ(list(*setting, "cboPaperSize")->width(), px(row.orientation ? 1995 : 2895));
        }
    }

    setting->setControlVerticalInterval(400);
    // The table's last row leaves the printer and zoom rows on, which makes one step of 400 and a
    // last row of 300.
    EXPECT_EQ(setting->layoutHeight(), 400 + 300) << "the pitch of the rows";
}

TEST_F(PrinterSettingTest, StoredPropertiesAndTheirChangeNotices)
{
    PropertyBag fresh;
    setting->WriteProperties(fresh);
    EXPECT_TRUE(fresh.names().isEmpty()) << "a new control is all defaults";

    PropertyBag bag;
    // The zoom switch is stored as UseRatioSetting, a name that differs from its setter's, so the
    // two must not be confused in saved data.
    bag.WriteProperty(QStringLiteral("UseRatioSetting"), true, false);
    bag.WriteProperty(QStringLiteral("UseSeparateSetting"), true, false);
    bag.WriteProperty(QStringLiteral("UseRowCountSetting"), false, true);
    bag.WriteProperty(QStringLiteral("ControlVerticalInterval"), 400.0F, 360.0F);
    bag.WriteProperty(QStringLiteral("BackColor"), 0xE0E0E0, 0);
    setting->ReadProperties(bag);
    EXPECT_TRUE(setting->UseZoomRatioSetting());
    EXPECT_FALSE(setting->UseRowCountSetting());
    // Four rows: printer and paper, which are on by default, then zoom and the split row, which
    // still has its column list.
    EXPECT_EQ(setting->layoutHeight(), 3 * 400 + 300);
    EXPECT_EQ(setting->BackColor(), 0xE0E0E0);

    QSignalSpy notices(&bag, &PropertyBag::propertyChanged);
    // True is the default and the bag did not change it, so this sets an equal value, as does the
    // 400 below.
    setting->setUseSizeSetting(true);
    setting->setControlVerticalInterval(400);
    EXPECT_EQ(notices.size(), 0) << "an equal value does nothing";
    EXPECT_EQ(setting->BackColor(), 0xE0E0E0) << "and lays nothing out";

    setting->setUseOrientationSetting(true);
    setting->setUseSizeSetting(false);
    // Exactly two: the layout pass also changes the background colour, but sends no notice for
    // that.
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices.at(0).at(0).toString(), QStringLiteral("UseOrientationSetting"));
    EXPECT_EQ(notices.at(1).at(0).toString(), QStringLiteral("UseSizeSetting"));
    EXPECT_NE(setting->BackColor(), 0xE0E0E0) << "the layout pass took the container's colour";

    setting->setBackColor(0x00FF00);
    // The third notice, after the two above: a colour set from outside is reported.
    EXPECT_EQ(notices.at(2).at(0).toString(), QStringLiteral("BackColor"));
    PropertyBag saved;
    setting->WriteProperties(saved);
    // The order is the control's own and not that of the calls. UseColCountSetting is absent
    // because it still has its default.
    EXPECT_EQ(saved.names(), QStringList({"UseRatioSetting", "UseOrientationSetting", "UseSeparateSetting",
                                          "UseRowCountSetting", "UseSizeSetting", "ControlVerticalInterval",
                                          "BackColor"}));
}

} // namespace
