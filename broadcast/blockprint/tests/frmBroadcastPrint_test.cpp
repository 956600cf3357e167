/*
 * Drives the block print dialog from end to end: a test hands it a block, presses keys or picks
 * entries as the operator would, then checks the PDF that was written and the errors that were
 * shown. The base fixture supplies printers, error collection and a main window; the paging
 * fixture adds a recording printer, whose drawn texts show fonts, positions and sheets that the
 * PDF alone would not give as directly. Dialogs delete themselves, so tests hold them through
 * QPointer, and queued calls and deferred deletions must run before that pointer tells whether a
 * dialog has gone.
 */
#include <broadcast/blockprint/frmBroadcastPrint.h>

#include <common/CbasGeneral.h>
#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <function/printing/PrinterChoice.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <tests/support/EventLoopWait.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>
#include <tests/support/WindowFit.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace PrintTest;

namespace {

const QString CrLf = QStringLiteral("\r\n");

// A block as a list view hands it over: the caption, then lines of 64 byte
// columns, each ended by CR LF.
QString viewBlock(const QString& caption, int rows)
{
    QString block = caption + CrLf;
    // The widths add up to the 64 columns: 4 + 6 + 2 + 8 + 2 + 14 + 10 + 2 + 16. They count bytes,
    // so the two characters of "確定" fill their 4 columns.
    block += CbasGeneral::AlignByteWidth(QStringLiteral("確定"), 4, false, true)
             + CbasGeneral::AlignByteWidth(QStringLiteral("順位"), 6, true, true) + QStringLiteral("  ")
             + CbasGeneral::AlignByteWidth(QStringLiteral("ＩＤ"), 8, true, true) + QStringLiteral("  ")
             + CbasGeneral::AlignByteWidth(QStringLiteral("名前"), 14, false, true)
             + CbasGeneral::AlignByteWidth(QStringLiteral("記録"), 10, true, true) + QStringLiteral("  ")
             + CbasGeneral::AlignByteWidth(QStringLiteral("所属"), 16, false, true) + CrLf;
    // The rows use the header's widths in the same order, so each value stands under its heading;
    // change both together.
    for (int i = 1; i <= rows; ++i)
        block += CbasGeneral::AlignByteWidth(QStringLiteral("○"), 4, false, true)
                 + CbasGeneral::AlignByteWidth(QString::number(i), 6, true, true) + QStringLiteral("  ")
                 + CbasGeneral::AlignByteWidth(QStringLiteral("(%1)").arg(100 + i), 8, true, true)
                 + QStringLiteral("  ") + CbasGeneral::AlignByteWidth(QStringLiteral("選手%1").arg(i), 14, false, true)
                 + CbasGeneral::AlignByteWidth(QStringLiteral("1:%1:00").arg(10 + i), 10, true, true)
                 + QStringLiteral("  ") + CbasGeneral::AlignByteWidth(QStringLiteral("ＯＬクラブ"), 16, false, true)
                 + CrLf;
    return block;
}

// A title and numbered body lines, every line ended by CR LF.
QString numberedBlock(int lines)
{
    // The title is not counted in lines: numberedBlock(3) gives four lines of text and, after the
    // last CR LF, an empty piece that must not print as a line.
    QString block = QStringLiteral("M21A - 成績") + CrLf;
    for (int i = 1; i <= lines; ++i)
        block += QStringLiteral("line %1").arg(i, 3, 10, QChar(u'0')) + CrLf;
    return block;
}

// The distinct text baselines of a PDF page, top first (millimetres), with
// the leftmost glyph origin on each.
std::map<int, double> baselines(const PdfPage& page)
{
    // Whole tenths serve as keys so that marks of one line meet in one entry despite rounding in
    // the PDF. The map is sorted, so begin() is the top line, usually the title, and the entry
    // before end() is the lowest.
    std::map<int, double> lines; // tenth of a millimetre -> left
    for (const PdfMark& mark : page.texts()) {
        const int y = int(std::lround(mark.box.top() * 10));
        auto it = lines.find(y);
        if (it == lines.end())
            lines.emplace(y, mark.box.left());
        else
            it->second = std::min(it->second, mark.box.left());
    }
    return lines;
}

// A program with a main window, its error object and printers of its own:
// "Office" on US Letter (a paper outside A3 to B5), then "Laser", set to A4
// and taking A3, A4, B4 and B5, each printing into a PDF file.
class BlockPrintDialog : public ::testing::Test {
protected:
    BlockPrintDialog()
    {
        // Errors are collected here instead of being shown, so no test waits for an operator. The
        // presenter takes over the window and has to delete it.
        errors.setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            // The window lists each error on a line of its own, marked "・ ".
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            for (QString line : (text ? text->toPlainText() : QString()).split(u'\n', Qt::SkipEmptyParts))
                shownErrors << (line.startsWith(QStringLiteral("・ ")) ? line.mid(2) : line);
            delete window;
        });
        frmBroadcastPrint::setProgramObjects(&mainForm, &errors);

        // Codes and names run in parallel: code 1 is "Letter" and code 9 is "A4". The paper value
        // is one of these codes, not an index.
        FakePrinterCatalogue::Printer& office = catalogue->addPdfPrinter(QStringLiteral("Office"), officePdf);
        office.codes = {1, 9};
        office.names = {QStringLiteral("Letter"), QStringLiteral("A4")};
        office.paper = 1;
        office.sheet = QSize(216, 279);
        FakePrinterCatalogue::Printer& laser = catalogue->addPdfPrinter(QStringLiteral("Laser"), laserPdf);
        laser.codes = {8, 9, 12, 13};
        laser.names = {QStringLiteral("A3"), QStringLiteral("A4"), QStringLiteral("B4"), QStringLiteral("B5")};
        laser.paper = 9;
        // The dialog lists the current printer first, so the tests' expected order depends on this
        // selection. It uses EXPECT because a constructor cannot contain an ASSERT.
        EXPECT_TRUE(CbasPrinter::CurrentPrinter().selectPrinter(QStringLiteral("Laser")));
    }
    ~BlockPrintDialog() override
    {
        // Dialogs still open go with their main window.
        frmBroadcastPrint::setProgramObjects(nullptr, nullptr);
        // Deletions still pending are carried out here, while the main window, the error object
        // and the printers exist; the members go only after this body has ended.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens a dialog as a view's print button does.
    QPointer<frmBroadcastPrint> open(const QString& block, std::optional<float> fontSize = {},
                                     PrintDevice* device = nullptr)
    {
        auto* dialog = new frmBroadcastPrint;
        // The device has to be set before the block is handed over, because PrintExpression
        // already lists the printers of the device it finds.
        if (device)
            dialog->setPrintDevice(device);
        dialog->PrintExpression(block);
        // PrintExpression sets the body size back to 14, so a size set before it would be lost.
        if (fontSize)
            dialog->PrintFontSize(*fontSize);
        return dialog;
    }
    // Lets queued calls and deletions run.
    static void settleDialogs()
    {
        settle();
        // Deferred deletions are sent explicitly, since no event loop is returning here that would
        // carry them out. Without this a closed dialog would still look alive to its QPointer.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QComboBox* combo(QWidget* dialog, const char* name)
    {
        return dialog->findChild<QComboBox*>(QString::fromLatin1(name));
    }
    static QStringList items(QComboBox* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }

    // The folder comes first because both PDF paths are made from it as the members are
    // initialised. Members go in reverse order, so the main window and the dialogs it owns go
    // before the error object, the catalogue and the folder.
    TestFiles::TempFolder folder;
    QString officePdf = folder.file(QStringLiteral("office.pdf"));
    QString laserPdf = folder.file(QStringLiteral("laser.pdf"));
    InstalledPrinterCatalogue catalogue;
    clsVezuvuErrorSystem errors;
    QWidget mainForm;
    QStringList shownErrors;
};

TEST_F(BlockPrintDialog, ListsTheCurrentPrinterFirstAndItsPapersAndKeepsTheChoiceForTheNextDialog)
{
    QPointer<frmBroadcastPrint> dialog = open(numberedBlock(3));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->parentWidget(), &mainForm);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("印刷"));
    EXPECT_FLOAT_EQ(dialog->PrintFontSize(), 14);
    QComboBox* printers = combo(dialog, "cboPrinter");
    QComboBox* papers = combo(dialog, "cboPaperSize");
    QComboBox* orientation = combo(dialog, "cboOrientation");
    EXPECT_EQ(items(printers), QStringList({"Laser", "Office"}));
    EXPECT_EQ(items(papers),
              QStringList({"A4 210 x 297 mm", "A3 297 x 420 mm", "B4 257 x 364 mm", "B5 182 x 257 mm"}));
    EXPECT_EQ(papers->currentIndex(), 0);
    // The entry carries the paper's code, not its place in the printer's list: A4 is the second
    // code reported but stands in row 0 because it is the current paper.
    EXPECT_EQ(papers->currentData().toInt(), 9);
    EXPECT_EQ(items(orientation), QStringList({"縦", "横"}));
    EXPECT_EQ(orientation->currentData().toInt(), 1);
    EXPECT_FALSE(orientation->isVisible());

    // A paper outside A3 to B5 comes first as "その他" and its sheet.
    printers->setCurrentIndex(1);
    EXPECT_EQ(items(papers), QStringList({"その他 216 x 279 mm", "A4 210 x 297 mm"}));
    EXPECT_EQ(papers->currentData().toInt(), 1);
    // Picking a printer takes effect at once, not when printing. That is why the choice outlives
    // the cancel below and the next dialog lists Office first.
    EXPECT_EQ(CbasPrinter::CurrentPrinter().DeviceName(), QStringLiteral("Office"));

    dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    settleDialogs();
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(QFile::exists(officePdf));

    QPointer<frmBroadcastPrint> next = open(numberedBlock(3));
    EXPECT_EQ(items(combo(next, "cboPrinter")), QStringList({"Office", "Laser"}));
    EXPECT_TRUE(shownErrors.isEmpty());
}

TEST_F(BlockPrintDialog, PrintsOnThePaperOfTheEntryOrTheCurrentOneWhenNoneIsSelected)
{
    struct Row {
        const char* name;
        QString printer;
        int currentPaper;
        QList<int> codes;
        QString pdf;
        QSizeF mediaBoxPoints;
        int selectedRow; // -1: nothing selected
    };
    // In the second row the current paper, 11, is missing from the codes, so nothing is selected
    // and the sheet must still come out as that paper: 420 x 595 points is 148 x 210 mm, not the
    // A4 or A3 on offer.
    const Row rows[] = {
        {"a paper outside A3 to B5 prints unchanged", "Office", 1, {1, 9}, officePdf, {612, 792}, 0},
        {"a current paper the printer does not report", "Laser", 11, {9, 8}, laserPdf, {420, 595}, -1},
        {"the current A4", "Laser", 9, {8, 9, 12, 13}, laserPdf, {595, 842}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(row.pdf);
        FakePrinterCatalogue::Printer* printer = catalogue->find(row.printer);
        // Paper and codes are set before the dialog opens, since it fills its list on opening.
        // Every row sets both, so nothing carries over from the row before.
        printer->paper = row.currentPaper;
        printer->codes = row.codes;
        ASSERT_TRUE(CbasPrinter::CurrentPrinter().selectPrinter(row.printer));
        QPointer<frmBroadcastPrint> dialog = open(numberedBlock(2));
        EXPECT_EQ(combo(dialog, "cboPaperSize")->currentIndex(), row.selectedRow);
        QTest::keyClick(dialog, Qt::Key_Return);
        settleDialogs();
        EXPECT_FALSE(dialog);
        const QList<PdfPage> pages = readPdf(row.pdf);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_NEAR(pages[0].mediaBox.width(), row.mediaBoxPoints.width(), 1);
        EXPECT_NEAR(pages[0].mediaBox.height(), row.mediaBoxPoints.height(), 1);
        EXPECT_EQ(baselines(pages[0]).size(), 3u);
    }
    EXPECT_TRUE(shownErrors.isEmpty());
}

TEST_F(BlockPrintDialog, WithoutAPrinterTellsTheOperatorAndGoes)
{
    // The printers and their PDF files are kept side by side, so both are emptied together.
    catalogue->printers.clear();
    catalogue->pdfFiles.clear();
    QPointer<frmBroadcastPrint> dialog = open(numberedBlock(2));
    ASSERT_TRUE(dialog);
    // The caller's own calls right after the block still find the dialog.
    dialog->PrintFontSize(10);
    EXPECT_EQ(combo(dialog, "cboPrinter")->count(), 0);
    settleDialogs();
    EXPECT_FALSE(dialog);
    // The whole list is compared, so telling the operator twice would fail as well as not telling
    // at all.
    EXPECT_EQ(shownErrors, QStringList({PrinterChoice::NoPrinter}));
}

TEST_F(BlockPrintDialog, EscapeClosesWithoutPrinting)
{
    QPointer<frmBroadcastPrint> dialog = open(numberedBlock(2));
    ASSERT_TRUE(dialog);
    QTest::keyClick(dialog, Qt::Key_Escape);
    settleDialogs();
    EXPECT_FALSE(dialog);
    EXPECT_FALSE(QFile::exists(laserPdf));
    EXPECT_TRUE(shownErrors.isEmpty());
}

TEST_F(BlockPrintDialog, AFailedPrintIsReportedAndCancelledAndTheDialogStaysForAnotherTry)
{
    struct Row {
        const char* name;
        int failingNewPage;
        bool outputUnwritable;
    };
    // A failingNewPage of 1 makes the first page feed fail, halfway through the job; 0 leaves the
    // feeds alone, and the second row fails at the start instead because its PDF lies in a folder
    // that does not exist.
    const Row rows[] = {
        {"the sheet feed fails", 1, false},
        {"the printer cannot start the document", 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        shownErrors.clear();
        QFile::remove(laserPdf);
        QFile::remove(officePdf);
        // Index 1 is Laser, the second printer added. The path is set in every row, so a row never
        // inherits an unwritable one.
        catalogue->pdfFiles[1] = row.outputUnwritable ? folder.file(QStringLiteral("missing/laser.pdf")) : laserPdf;
        TestPrinter printer(laserPdf);
        printer.failingNewPage = row.failingNewPage;
        ASSERT_TRUE(printer.selectPrinter(QStringLiteral("Laser")));
        // The block needs more than 36 body lines, or no page feed would happen and the first row
        // could not fail. With 40 lines, 36 go on page 1 and 4 on page 2.
        QPointer<frmBroadcastPrint> dialog = open(numberedBlock(40), {}, &printer);
        QTest::keyClick(dialog, Qt::Key_Return);
        settleDialogs();
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(dialog->isVisible());
        // The failure, then what the printer said of it.
        ASSERT_EQ(shownErrors.size(), 2);
        EXPECT_EQ(shownErrors.first(), frmBroadcastPrint::PrintFailedText);
        // A failed job must be given up completely: a job left running would stand in the way of
        // the second try, and half a PDF must not remain.
        EXPECT_FALSE(printer.isPrinting());
        EXPECT_FALSE(QFile::exists(laserPdf));

        // Another printer, and the same dialog prints.
        combo(dialog, "cboPrinter")->setCurrentIndex(1);
        QTest::keyClick(dialog, Qt::Key_Return);
        settleDialogs();
        EXPECT_FALSE(dialog);
        EXPECT_EQ(readPdf(officePdf).size(), 2);
        // Still the two errors of the first try: the successful one adds none.
        EXPECT_EQ(shownErrors.size(), 2);
    }
}

// The recording printer prints into laser.pdf on A4 with 4 mm it cannot
// print on: the virtual page then maps one unit to one millimetre.
class BlockPrintPaging : public BlockPrintDialog {
protected:
    // The base fixture selected Laser on the program's current printer; this device is a separate
    // one and needs its own selection.
    BlockPrintPaging() { EXPECT_TRUE(printer.selectPrinter(QStringLiteral("Laser"))); }

    // Prints the block through the dialog and returns the PDF's pages.
    QList<PdfPage> print(const QString& block, std::optional<float> fontSize = {})
    {
        QPointer<frmBroadcastPrint> dialog = open(block, fontSize, &printer);
        EXPECT_TRUE(dialog);
        // EXPECT does not stop the function, and ASSERT cannot be used where a value is returned.
        // The empty list makes the caller's page count fail instead of a null dialog being used.
        if (!dialog)
            return {};
        QTest::keyClick(dialog, Qt::Key_Return);
        settleDialogs();
        EXPECT_FALSE(dialog);
        EXPECT_TRUE(shownErrors.isEmpty());
        return readPdf(laserPdf);
    }
    double textWidth(const DrawnText& text)
    {
        // Measuring needs the text's own font, so this changes the font set on the printer; call
        // it only once printing is over.
        printer.setFont(text.font);
        return printer.TextWidth(text.text);
    }

    // Each print adds to the recorded texts, so a test that prints twice and reads them by index
    // must clear them in between.
    TestPrinter printer{laserPdf};
};

// The page has room for 38 slots, as 38 x 7 = 266 of its 267 units. On page 1 the title and an
// empty slot take two, which leaves 36 lines; a 37th would end at 273.
TEST_F(BlockPrintPaging, TheTitleAnd36LinesFillPageOneAndThe37thOpensPageTwo)
{
    const QList<PdfPage> pages = print(numberedBlock(37));
    ASSERT_EQ(pages.size(), 2);
    const std::map<int, double> first = baselines(pages[0]);
    const std::map<int, double> second = baselines(pages[1]);
    // The title and 36 lines; the empty slot draws nothing and so has no baseline.
    EXPECT_EQ(first.size(), 37u);
    ASSERT_EQ(second.size(), 1u);
    // Page 2 starts at the top with the 37th line, one slot above where page
    // 1's first line stands below the title and the empty slot.
    const double firstBody = std::next(first.begin())->first / 10.0;
    const double top = second.begin()->first / 10.0;
    // Two body lines are compared, not the title, because the title's larger font would shift its
    // position within the slot. Slot 2 against slot 0 makes 14 mm.
    EXPECT_NEAR(firstBody - top, 2 * frmBroadcastPrint::LineHeight, 0.2);
    EXPECT_NEAR((std::prev(first.end())->first - std::next(first.begin())->first) / 10.0,
                35 * frmBroadcastPrint::LineHeight, 0.2);

    ASSERT_EQ(printer.texts.size(), 38);
    const DrawnText& title = printer.texts[0];
    EXPECT_EQ(title.text, QStringLiteral("M21A - 成績"));
    EXPECT_EQ(title.sheet, 1);
    // Centred on the 180 mm page that starts at the 15 mm margin, 11 mm
    // inside the printable edge.
    const double zoom = title.font.size / frmBroadcastPrint::TitleFontSize;
    EXPECT_NEAR(zoom, 1, 0.01);
    // At zoom 1 the centre lies 11 + 90 = 101 mm from the printable edge, which is 105 mm from the
    // paper's edge and so the middle of 210 mm.
    EXPECT_NEAR(title.topLeft.x() + textWidth(title) / 2, 11 + 90 * zoom, 0.3);
    for (int i = 1; i <= 37; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(printer.texts[i].text, QStringLiteral("line %1").arg(i, 3, 10, QChar(u'0')));
        EXPECT_EQ(printer.texts[i].sheet, i <= 36 ? 1 : 2);
    }
    // Only the change to page 2 is a page feed; the first page comes with the start of the job.
    EXPECT_EQ(printer.newPageCalls, 1);
}

// A feed may come only when another line needs room, and the empty piece after the last CR LF is
// no such line. Later pages have neither title nor empty slot, so they hold 38 lines and 36 + 38
// fills two pages exactly.
TEST_F(BlockPrintPaging, ABlockThatFillsItsPageLeavesNoEmptyPage)
{
    EXPECT_EQ(print(numberedBlock(36)).size(), 1);
    EXPECT_EQ(printer.newPageCalls, 0);
    printer.texts.clear();
    EXPECT_EQ(print(numberedBlock(36 + 38)).size(), 2);
    EXPECT_EQ(printer.newPageCalls, 1);
}

TEST_F(BlockPrintPaging, TheBodyIs14PointsUnlessASizeIsSetAfterTheBlock)
{
    struct Row {
        const char* name;
        std::optional<float> size;
        double expected;
    };
    const Row rows[] = {{"default", {}, 14}, {"set after the block", 10.0f, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        printer.texts.clear();
        print(numberedBlock(2), row.size);
        ASSERT_EQ(printer.texts.size(), 3);
        // Both sizes are scaled by the page's zoom, near 1 on A4.
        const double zoom = printer.texts[0].font.size / frmBroadcastPrint::TitleFontSize;
        EXPECT_NEAR(zoom, 1, 0.01);
        EXPECT_EQ(printer.texts[0].font.name, QStringLiteral("ＭＳ ゴシック"));
        EXPECT_TRUE(printer.texts[0].font.bold);
        for (int i = 1; i < 3; ++i) {
            EXPECT_EQ(printer.texts[i].font.name, QStringLiteral("ＭＳ ゴシック"));
            // The zoom is taken from the title on the same page, so this checks the ratio of body
            // to title whatever the exact scale of the paper.
            EXPECT_NEAR(printer.texts[i].font.size, row.expected * zoom, 1e-4);
            EXPECT_TRUE(printer.texts[i].font.bold);
        }
    }
}

TEST_F(BlockPrintPaging, LinesOfEqualByteWidthStartInTheSameColumn)
{
    const QString wide = QStringLiteral("ＡＢＣ選手名前"); // 14 columns
    const QString narrow = QStringLiteral("abc  12:34:56"); // 13 columns
    // The added "x" brings the narrow line to 14 columns, the same as seven full-width characters.
    const QString block = QStringLiteral("タイトル") + CrLf + wide + CrLf + narrow + QStringLiteral("x") + CrLf;
    const QList<PdfPage> pages = print(block);
    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(printer.texts.size(), 3);
    EXPECT_NEAR(printer.texts[1].topLeft.x(), printer.texts[2].topLeft.x(), 0.05);
    // Equal widths show that a full-width character takes exactly the room of two half-width ones,
    // on which the columns of a list depend.
    EXPECT_NEAR(textWidth(printer.texts[1]), textWidth(printer.texts[2]), 0.05);

    // The same check on the finished PDF, where the second baseline is the wide line and the last
    // the narrow one.
    const std::map<int, double> lines = baselines(pages[0]);
    ASSERT_EQ(lines.size(), 3u);
    const double wideLeft = std::next(lines.begin())->second;
    const double narrowLeft = std::prev(lines.end())->second;
    EXPECT_NEAR(wideLeft, narrowLeft, 0.1);
}

TEST_F(BlockPrintPaging, AListBlockPrintsThroughTheOperatorsChoices)
{
    // The operator's last print went to the office printer.
    ASSERT_TRUE(printer.selectPrinter(QStringLiteral("Office")));
    const QString block = viewBlock(QStringLiteral("M21A - 成績"), 40);
    QPointer<frmBroadcastPrint> dialog = open(block, {}, &printer);
    ASSERT_TRUE(dialog);
    QComboBox* printers = combo(dialog, "cboPrinter");
    ASSERT_EQ(items(printers), QStringList({"Office", "Laser"}));
    // The printer is picked before the paper, because changing the printer fills the paper list
    // anew and would drop an earlier choice.
    printers->setCurrentIndex(printers->findText(QStringLiteral("Laser")));
    QComboBox* papers = combo(dialog, "cboPaperSize");
    papers->setCurrentIndex(papers->findText(QStringLiteral("B5 182 x 257 mm")));
    QTest::keyClick(dialog, Qt::Key_Return);
    settleDialogs();
    EXPECT_FALSE(dialog);
    EXPECT_TRUE(shownErrors.isEmpty());

    // The job goes by the block's title, in the print queue and as the name
    // of a PDF file.
    EXPECT_EQ(printer.printer().docName(), QStringLiteral("M21A - 成績"));

    const QList<PdfPage> pages = readPdf(laserPdf);
    ASSERT_EQ(pages.size(), 2);
    // B5 in points: 182 / 25.4 x 72 is about 516 and 257 / 25.4 x 72 about 729.
    EXPECT_NEAR(pages[0].mediaBox.width(), 516, 1);
    EXPECT_NEAR(pages[0].mediaBox.height(), 729, 1);
    QStringList lines = block.split(CrLf);
    // The block ends with CR LF, so the split leaves an empty last piece that is not a line. What
    // stays is 42 lines: title, header and 40 runners.
    lines.removeLast();
    // The title, the header and 35 runners on page 1, the last 5 on page 2,
    // each line as the block has it, blanks and all.
    QStringList printed = pages[0].textLines() + pages[1].textLines();
    // As many lines as on A4, though B5 is smaller: the virtual page is scaled to the paper, so
    // the page breaks do not move.
    EXPECT_EQ(pages[0].textLines().size(), 37);
    EXPECT_EQ(pages[1].textLines().size(), 5);
    ASSERT_EQ(printed.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(printed[i].toStdString(), lines[i].toStdString()) << i;

    ASSERT_EQ(printer.texts.size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(printer.texts[i].text, lines[i]);
        EXPECT_EQ(printer.texts[i].sheet, i <= 36 ? 1 : 2);
    }
}

// The print dialog at both screen densities.
class BlockPrintDialogFit : public WindowFit::AtParamDpi, public BlockPrintDialog, public ::testing::WithParamInterface<int> {};

// Runs the tests of this fixture once for each density in WindowFit::Dpis and names each run after
// it.
INSTANTIATE_TEST_SUITE_P(Dpi, BlockPrintDialogFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(BlockPrintDialogFit, EveryTextShowsWhole)
{
    QPointer<frmBroadcastPrint> dialog = open(QStringLiteral("M21A - 成績\r\n1 0:45:00 101 青木 一郎\r\n"));
    ASSERT_TRUE(dialog);
    dialog->show();
    // The faults are joined into one text and compared with an empty one, so a failure prints what
    // does not fit.
    EXPECT_EQ(WindowFit::Faults(*dialog).join(u'\n').toStdString(), "");
    // Nothing has printed or closed this dialog, so it would not delete itself.
    delete dialog.data();
}

} // namespace
