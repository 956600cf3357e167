/*
 * Opens the print options window through the facade and checks the path from stored items to
 * controls and back. Items are put into the store, the window is opened, changed and closed with
 * ＯＫ or キャンセル, and the store is read again. The font and colour dialogs are replaced by functions
 * that note the value they start from and return an answer set by the test. Colours travel as one
 * number with red in the lowest byte, while the labels show them in red, green, blue order.
 */
#include "PrintDeskWorld.h"

#include <function/printing/frmPrintOption.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using FontChoice = frmPrintOption::FontChoice;

// The print options opened through the facade on a store of the test's
// items, with the font and colour choosers answered by the test.
class frmPrintOptionWindow : public ::testing::Test {
protected:
    // The printers and the connection of facade, form and settings must be in place before a test
    // opens the window. Desk is both the default and the program's printer, which is why it
    // appears wherever nothing else is stored.
    void SetUp() override
    {
        catalogue->defaultName = QStringLiteral("Desk");
        catalogue->addPdfPrinter(QStringLiteral("Desk"), world.pdfPath());
        catalogue->addPdfPrinter(QStringLiteral("Office"), world.pdfPath()).paper = 13;
        world.printer.selectPrinter(QStringLiteral("Desk"));
        world.facade.references().printer = &world.printer;
        world.wire(world.facade, world.mainForm, world.config);
        world.event({QStringLiteral("クラス名"), QStringLiteral("C1")}, {});
    }
    // Shows the window and puts the test's choosers in place of the real dialogs. Returns null if
    // no window came up, which the tests check first.
    frmPrintOption* open()
    {
        world.facade.ShowPrintOption();
        frmPrintOption* window = world.window<frmPrintOption>();
        if (window) {
            // The choosers read the answer at the moment of the click, so a test can change
            // fontAnswer or colorAnswer while the window is open.
            window->setFontChooser([this](QWidget*, const FontChoice& start) {
                fontAsked.push_back(start);
                return fontAnswer;
            });
            window->setColorChooser([this](QWidget*, qint32 start) {
                colorAsked << start;
                return colorAnswer;
            });
        }
        return window;
    }
    // Looks the window up afresh on each call, so no pointer to a closed window is kept. The
    // result is null once the window has gone.
    template <typename T>
    T* child(const QString& name)
    {
        frmPrintOption* window = world.window<frmPrintOption>();
        return window ? window->findChild<T*>(name) : nullptr;
    }
    // Needs the window open and the button present, since the result of child() is used unchecked.
    // The same holds for swatch() and label().
    void click(const QString& name) { child<QPushButton>(name)->click(); }
    QColor swatch(const QString& name) { return child<QFrame>(name)->palette().color(QPalette::Window); }
    QString label(const QString& name) { return child<QLabel>(name)->text(); }

    // Declared before the world, so the printers exist when the world is built and outlive it.
    InstalledPrinterCatalogue catalogue;
    PrintDeskWorld world;
    std::vector<FontChoice> fontAsked;
    // No value means that the operator cancelled the dialog. colorAnswer works in the same way.
    std::optional<FontChoice> fontAnswer;
    QList<qint32> colorAsked;
    std::optional<qint32> colorAnswer;
};

TEST_F(frmPrintOptionWindow, StoredItemsShowAndAreWrittenBackInTheirOwnForm)
{
    // One item that is stored, read by the window and written back by ＯＫ without any change in
    // between. Values the window cannot show come back as what it shows instead.
    struct Row {
        const char* name;
        QString item;
        QString stored;
        QString written;
    };
    // Type 2 counts as not 1 and becomes 0, TRUE in capitals is not taken as set, and width 12
    // falls back to 0. The line height is free text and keeps its unit. A printer that is not
    // installed gives way to Desk.
    const Row rows[] = {
        {"a green lap colour", QStringLiteral("LapListColor1"), QStringLiteral("FF00"), QStringLiteral("FF00")},
        {"a heading type other than 1", QStringLiteral("RESULT_CLASS_Type"), QStringLiteral("2"), QStringLiteral("0")},
        {"type 1", QStringLiteral("RESULT_CLASS_Type"), QStringLiteral("1"), QStringLiteral("1")},
        {"a bold flag in capitals", QStringLiteral("RESULT_FONT_Class_BOLD"), QStringLiteral("TRUE"),
         QStringLiteral("False")},
        {"a border width", QStringLiteral("LapAnalysisLine2"), QStringLiteral("3"), QStringLiteral("3")},
        {"a border width past the list", QStringLiteral("LapClassLine"), QStringLiteral("12"), QStringLiteral("0")},
        {"a line height as typed", QStringLiteral("RESULT_LINEHEIGHT"), QStringLiteral("7.5mm"),
         QStringLiteral("7.5mm")},
        {"a printer not installed", QStringLiteral("PENA_REPORT_PRINTER"), QStringLiteral("Gone"),
         QStringLiteral("Desk")},
        {"an installed printer", QStringLiteral("LAP_PERSONAL_PRINTER"), QStringLiteral("Office"),
         QStringLiteral("Office")},
    };
    // The rows share one store, and each ＯＫ writes the other items too. A row therefore relies
    // only on the item it sets itself.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.setItem(row.item, row.stored);
        ASSERT_NE(open(), nullptr);
        click(QStringLiteral("cmdOK"));
        EXPECT_EQ(world.window<frmPrintOption>(), nullptr);
        EXPECT_EQ(world.item(row.item), row.written);
    }

    // Stored once more, because the ＯＫ clicks above have rewritten the type as 0 and the bold flag
    // as False.
    world.setItem(QStringLiteral("LapListColor1"), QStringLiteral("FF00"));
    world.setItem(QStringLiteral("RESULT_CLASS_Type"), QStringLiteral("2"));
    world.setItem(QStringLiteral("RESULT_FONT_Class_BOLD"), QStringLiteral("TRUE"));
    ASSERT_NE(open(), nullptr);
    // FF00 is stored without leading zeros. Its second byte is green, so the swatch is (0, 255, 0)
    // and the label is filled up to six digits.
    EXPECT_EQ(swatch(QStringLiteral("shpLap0")), QColor(0, 255, 0));
    EXPECT_EQ(label(QStringLiteral("lblLap0")), QStringLiteral("00FF00"));
    EXPECT_TRUE(child<QRadioButton>(QStringLiteral("optPrintType0"))->isChecked());
    // There is no 太字 in the label, although the stored flag is TRUE. The next label shows how a
    // bold font reads.
    EXPECT_EQ(label(QStringLiteral("lblFont0")), QStringLiteral("ＭＳ ゴシック  36pt  "));
    EXPECT_EQ(label(QStringLiteral("lblFont3")), QStringLiteral("ＭＳ Ｐゴシック  18pt  太字  "));
    EXPECT_EQ(child<QTabWidget>(QStringLiteral("TabOption"))->currentIndex(), 0);
}

TEST_F(frmPrintOptionWindow, AFreshStoreWritesWhatTheWindowShows)
{
    ASSERT_NE(open(), nullptr);
    click(QStringLiteral("cmdOK"));
    // No item was stored beforehand, so these are the window's own starting values. Colours are
    // written in hexadecimal without leading zeros, which makes black a plain 0, and printer and
    // paper come from the default printer.
    const QMap<QString, QString> expected{
        {"LapListColor1", "DDDDDD"},     {"LapListColor2", "FFFFFF"},        {"LapListColor3", "FFFFFF"},
        {"LapAnalysisColor1", "CCCCCC"}, {"LapAnalysisColor2", "DDDDDD"},    {"LapAnalysisColor3", "EEEEEE"},
        {"LapClassColor", "CCCCCC"},     {"LapKakuteiColor", "0"},           {"LapListLine1", "0"},
        {"LapAnalysisLine3", "0"},       {"LapClassLine", "0"},              {"LAP_PERSONAL_PRINTER", "Desk"},
        {"LAP_PERSONAL_PAPER", "9"},     {"LAP_PERSONAL_ORIENTATION", "2"},  {"PENA_REPORT_PRINTER", "Desk"},
        {"PENA_REPORT_PAPER", "9"},      {"PENA_REPORT_COUNT", "1"},         {"RESULT_LINEHEIGHT", "8"},
        {"RESULT_CLASS_Type", "0"},      {"RESULT_CLASS_Color", "CCCCCC"},   {"RESULT_FONT_Class_Name", "ＭＳ ゴシック"},
        {"RESULT_FONT_Class_Size", "36"}, {"RESULT_FONT_Class_Italic", "False"}, {"RESULT_FONT_PrizeL_Bold", "True"},
        {"RESULT_FONT_Normal_Name", "ＭＳ Ｐ明朝"},
    };
    // The item name goes into the message, as the loop itself does not show which item failed.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(world.item(it.key()), it.value()) << it.key().toStdString();
}

TEST_F(frmPrintOptionWindow, ChoosersChangeOnlyWhatTheyAnswerAndCancelWritesNothing)
{
    ASSERT_NE(open(), nullptr);

    // A cancelled font dialog and one closed without a size change nothing.
    click(QStringLiteral("cmdFont0"));
    ASSERT_EQ(fontAsked.size(), 1u);
    EXPECT_EQ(fontAsked[0].face, QStringLiteral("ＭＳ ゴシック"));
    EXPECT_EQ(fontAsked[0].size, 36);
    // A size of 0 makes the whole answer void: the new face, bold and italic must not be taken
    // over either.
    fontAnswer = FontChoice{QStringLiteral("Other"), 0, true, true};
    click(QStringLiteral("cmdFont0"));
    EXPECT_EQ(label(QStringLiteral("lblFont0")), QStringLiteral("ＭＳ ゴシック  36pt  "));
    fontAnswer = FontChoice{QStringLiteral("ＭＳ 明朝"), 10.5, true, true};
    click(QStringLiteral("cmdFont0"));
    EXPECT_EQ(label(QStringLiteral("lblFont0")), QStringLiteral("ＭＳ 明朝  10.5pt  太字  斜体  "));

    // The colour dialog starts from the swatch's colour.
    click(QStringLiteral("imgLap2"));
    ASSERT_EQ(colorAsked.size(), 1);
    EXPECT_EQ(colorAsked[0], 0xFFFFFF);
    // colorAnswer is still unset here, so this click was a cancelled dialog and white stays.
    EXPECT_EQ(label(QStringLiteral("lblLap2")), QStringLiteral("FFFFFF"));
    // Red sits in the lowest byte: 0xFF gives the swatch (255, 0, 0) and the label FF0000.
    colorAnswer = 0xFF;
    click(QStringLiteral("imgLap2"));
    EXPECT_EQ(swatch(QStringLiteral("shpLap2")), QColor(255, 0, 0));
    EXPECT_EQ(label(QStringLiteral("lblLap2")), QStringLiteral("FF0000"));
    colorAnswer = 0x8000;
    click(QStringLiteral("imgKakutei"));

    // キャンセル: nothing of it reaches the store.
    click(QStringLiteral("cmdCancel"));
    EXPECT_EQ(world.window<frmPrintOption>(), nullptr);
    // Still 36 and not the 10.5 chosen above. The two colour items are empty, so neither opening
    // the window nor the choosers wrote them.
    EXPECT_EQ(world.item(QStringLiteral("RESULT_FONT_Class_Size")), QStringLiteral("36"));
    EXPECT_TRUE(world.item(QStringLiteral("LapListColor3")).isEmpty());
    EXPECT_TRUE(world.item(QStringLiteral("LapKakuteiColor")).isEmpty());

    // The same changes and ＯＫ write them.
    ASSERT_NE(open(), nullptr);
    fontAnswer = FontChoice{QStringLiteral("ＭＳ 明朝"), 10.5, true, true};
    // Button 5 changes the Normal font, while button 0 above belongs to the Class font.
    click(QStringLiteral("cmdFont5"));
    colorAnswer = 0xFF;
    click(QStringLiteral("imgLap2"));
    colorAnswer = 0x8000;
    click(QStringLiteral("imgKakutei"));
    click(QStringLiteral("cmdOK"));
    EXPECT_EQ(world.item(QStringLiteral("RESULT_FONT_Normal_Name")), QStringLiteral("ＭＳ 明朝"));
    EXPECT_EQ(world.item(QStringLiteral("RESULT_FONT_Normal_Size")), QStringLiteral("10.5"));
    EXPECT_EQ(world.item(QStringLiteral("RESULT_FONT_Normal_Bold")), QStringLiteral("True"));
    EXPECT_EQ(world.item(QStringLiteral("RESULT_FONT_Normal_Italic")), QStringLiteral("True"));
    // The store takes the number as it is, FF for red, where the label read FF0000.
    EXPECT_EQ(world.item(QStringLiteral("LapListColor3")), QStringLiteral("FF"));
    EXPECT_EQ(world.item(QStringLiteral("LapKakuteiColor")), QStringLiteral("8000"));
}

TEST_F(frmPrintOptionWindow, ShowingItAgainKeepsItsChangesAndTheLineClosesIt)
{
    ASSERT_NE(open(), nullptr);
    child<QLineEdit>(QStringLiteral("txtPenaReport"))->setText(QStringLiteral("3"));
    // The facade is called directly while the window is open. The typed 3 survives, so the
    // controls were not filled from the store a second time.
    world.facade.ShowPrintOption();
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txtPenaReport"))->text(), QStringLiteral("3"));
    // Closing through the lost line counts as cancelling: the typed 3 is not written.
    world.drop();
    QApplication::processEvents();
    EXPECT_EQ(world.window<frmPrintOption>(), nullptr);
    EXPECT_TRUE(world.item(QStringLiteral("PENA_REPORT_COUNT")).isEmpty());
    // It opens without the line, as the options are no network matter.
    EXPECT_NE(open(), nullptr);
}

TEST_F(frmPrintOptionWindow, APickedPrinterBecomesTheProgramsOnlyWhenConfirmed)
{
    const struct {
        const char* name;
        const char* control;
        const char* button;
        QString printerAfter;
    } rows[] = {
        {"cancelled", "cboPenaReport", "cmdCancel", QStringLiteral("Desk")},
        {"confirmed", "cboPenaReport", "cmdOK", QStringLiteral("Office")},
        {"confirmed in the other control", "cboLapPersonal", "cmdOK", QStringLiteral("Office")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A confirmed row leaves Office selected, so each row has to start from Desk again.
        world.printer.selectPrinter(QStringLiteral("Desk"));
        ASSERT_NE(open(), nullptr);
        auto* control = child<QWidget>(QLatin1String(row.control));
        ASSERT_NE(control, nullptr);
        // Both printer controls are searched from their own widget, because the name cboPrinter
        // alone does not say which of them is meant.
        auto* printers = control->findChild<QComboBox*>(QStringLiteral("cboPrinter"));
        ASSERT_NE(printers, nullptr);
        // The list starts from the program's printer.
        ASSERT_EQ(printers->currentText(), QStringLiteral("Desk"));
        // A key press in place of setCurrentIndex, so that the box changes the way it does under
        // the operator's hands. Office follows Desk in the list.
        QTest::keyClick(printers, Qt::Key_Down);
        ASSERT_EQ(printers->currentText(), QStringLiteral("Office"));
        EXPECT_EQ(world.printer.DeviceName(), QStringLiteral("Desk")) << "not while the window is open";
        click(QLatin1String(row.button));
        EXPECT_EQ(world.window<frmPrintOption>(), nullptr);
        EXPECT_EQ(world.printer.DeviceName(), row.printerAfter);
    }
}

} // namespace
