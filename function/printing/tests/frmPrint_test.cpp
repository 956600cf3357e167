/*
 * Tests the print dialog in its five modes: result flash, lap list, prize list, not-returned list
 * and lap analysis. A world with three PDF printers, a fixed clock and a fake main line is filled
 * with an event, the facade opens the dialog, and the tests work its controls. They then read the
 * stored items, the PDF, the drawn texts and the messages sent. Expected page counts mostly come
 * from calling the print functions themselves, so dialog and job are compared with each other. The
 * event must be loaded before the dialog opens, as the page count is shown at once.
 */
#include "LapPrintWorld.h"
#include "PrintDeskWorld.h"

#include <function/printing/basPrintLap.h>
#include <function/printing/frmPrint.h>
#include <function/printing/frmPrintOption.h>
#include <platform/clock/ProgramClock.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Must agree with the clock set in the frmPrintWorld constructor, since the sent print time is
// compared with it.
const QString PrintTime = QStringLiteral("14:05:09");

// The print dialog on a fake main line: three PDF printers (Desk on A4, the
// program's current printer; one on B5; one on Letter), an event of lap
// classes whose runners all returned, and the facade that opens the dialog.
class frmPrintWorld : public PrintDeskWorld {
public:
    frmPrintWorld()
    {
        catalogue->defaultName = QStringLiteral("Desk");
        catalogue->addPdfPrinter(QStringLiteral("Desk"), pdfPath());
        FakePrinterCatalogue::Printer& b5 = catalogue->addPdfPrinter(QStringLiteral("B5 Printer"), pdfPath());
        b5.paper = 13;
        FakePrinterCatalogue::Printer& letter = catalogue->addPdfPrinter(QStringLiteral("Letter Printer"), pdfPath());
        // Codes and names belong together by position: 1 is Letter, 9 A4, 5 Legal, 12 B4 and 70
        // A6. Three of the five lie outside the A3 to B5 sizes the dialog offers.
        letter.codes = {1, 9, 5, 12, 70};
        letter.names = {QStringLiteral("Letter"), QStringLiteral("A4"), QStringLiteral("Legal"), QStringLiteral("B4"),
                        QStringLiteral("A6")};
        letter.paper = 1;
        letter.sheet = QSize(216, 279);
        printer.selectPrinter(QStringLiteral("Desk"));
        facade.references().printer = &printer;
        // Stops the clock at 14:05:09, so that the print time in a message can be compared
        // exactly.
        ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 12, 14), QTime(14, 5, 9)); });
    }
    // The time source is shared by the whole program. Without this reset, later tests would go on
    // reading the fixed time.
    ~frmPrintWorld() { ProgramClock::setSystemTimeSource({}); }

    // Classes of runners who all returned, with legs.
    void lapEvent(int classes = 3, int runners = 12, int legs = 8)
    {
        LapEvent e;
        for (int c = 0; c < classes; ++c) {
            e.addClass(QStringLiteral("C%1").arg(c + 1), legs, c + 1);
            e.addRunners(QStringLiteral("C%1").arg(c + 1), 100 * (c + 1), runners, legs);
        }
        wire(facade, mainForm, config);
        event(e.classes, e.starts, e.records);
    }

    // Null as soon as the dialog has closed, which is how the tests recognise the closing.
    frmPrint* dialog() { return window<frmPrint>(); }
    template <typename T>
    T* child(const char* name)
    {
        frmPrint* d = dialog();
        return d ? d->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    QComboBox* list(const char* name) { return child<QComboBox>(name); }
    // The page count line. It can be read only while the dialog is open.
    QString info() { return child<QLabel>("lblInfo")->text(); }
    // Clicks 印刷 and then lets pending events run, so that a closing dialog has gone when the call
    // returns. The dialog must be open.
    void print()
    {
        child<QPushButton>("cmdOutput")->click();
        QApplication::processEvents();
    }
    // All print time messages sent since the world was built, not just those of the latest print.
    QStringList printResults() const
    {
        QStringList out;
        for (const QString& text : fake->sentTexts())
            if (text.contains(QStringLiteral("PrintResult:")))
                out << text;
        return out;
    }

    InstalledPrinterCatalogue catalogue;
};

using Member = void (clsVezuvuStandardFunction::*)();

// Each mode of the dialog: what it shows from its items, and what 印刷
// writes back.
TEST(frmPrintModes, EachModeShowsItsPanelsAndWritesItsItems)
{
    // range stands for the page range panel, picOption1. zoom stands for picOption0 together with
    // the orientation list, and decides whether zoom, margin and orientation are set below.
    // written holds the items expected after 印刷.
    struct Row {
        const char* name;
        Member member;
        QString caption;
        bool range;
        bool zoom;
        QString eachClassItem; // stored "True" before opening; empty: no check box
        QMap<QString, QString> written;
    };
    // Each mode writes under its own prefix. In the zoom modes the typed 85 % is stored as 0.85,
    // the left margin keeps its unit as typed, the untouched top margin stays at 10, and an
    // orientation without a selection is stored as -1.
    const Row rows[] = {
        {"result flash", &clsVezuvuStandardFunction::ShowPrintResult, QStringLiteral("成績速報印刷"), true, false,
         QStringLiteral("RESULT_EACHCLASS"),
         {{"RESULT_PRINTER", "B5 Printer"}, {"RESULT_PAPER", "13"}, {"RESULT_EACHCLASS", "True"}}},
        {"lap list", &clsVezuvuStandardFunction::ShowPrintLapList, QStringLiteral("ラップ一覧印刷"), false, true,
         QStringLiteral("LAP_LIST_EACHCLASS"),
         {{"LAP_LIST_PRINTER", "B5 Printer"},
          {"LAP_LIST_PAPER", "13"},
          {"LAP_LIST_EACHCLASS", "True"},
          {"LAP_LIST_MARGIN_X", "12mm"},
          {"LAP_LIST_MARGIN_Y", "10"},
          {"LAP_LIST_ORIENTATION", "-1"},
          {"LAP_LIST_ZOOM", "0.85"}}},
        {"prize list", &clsVezuvuStandardFunction::ShowPrintPrizeList, QStringLiteral("表彰者リスト印刷"), false,
         false, QString(), {{"PRIZE_PRINTER", "B5 Printer"}, {"PRIZE_PAPER", "13"}}},
        {"not-returned list", &clsVezuvuStandardFunction::ShowPrintNoReturnList,
         QStringLiteral("未帰還者リスト印刷"), false, false, QString(),
         {{"NORET_PRINTER", "B5 Printer"}, {"NORET_PAPER", "13"}}},
        {"lap analysis", &clsVezuvuStandardFunction::ShowPrintLapAnalysis, QStringLiteral("ラップ解析印刷"), false,
         true, QStringLiteral("LAP_ANALYSIS_EACHCLASS"),
         {{"LAP_ANALYSIS_PRINTER", "B5 Printer"},
          {"LAP_ANALYSIS_PAPER", "13"},
          {"LAP_ANALYSIS_EACHCLASS", "True"},
          {"LAP_ANALYSIS_MARGIN_X", "12mm"},
          {"LAP_ANALYSIS_MARGIN_Y", "10"},
          {"LAP_ANALYSIS_ORIENTATION", "-1"},
          {"LAP_ANALYSIS_ZOOM", "0.85"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frmPrintWorld w;
        w.lapEvent(2, 4, 3);
        // Stored before the dialog opens, because the check box takes its state from the item at
        // that point.
        if (!row.eachClassItem.isEmpty())
            w.setItem(row.eachClassItem, QStringLiteral("True"));
        (w.facade.*row.member)();
        frmPrint* dialog = w.dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), row.caption);
        // isHidden() tells whether the panel itself was hidden. isVisible() would also depend on
        // the windows around it.
        EXPECT_EQ(!w.child<QFrame>("picOption1")->isHidden(), row.range);
        EXPECT_EQ(!w.child<QFrame>("picOption0")->isHidden(), row.zoom);
        EXPECT_EQ(!w.list("cboOrientation")->isHidden(), row.zoom);
        auto* eachClass = w.child<QCheckBox>("chkEachClass");
        EXPECT_EQ(!eachClass->isHidden(), !row.eachClassItem.isEmpty());
        // A mode with the check box had True stored and must show it ticked. In the others it is
        // hidden and must be unticked.
        EXPECT_EQ(eachClass->isChecked(), !row.eachClassItem.isEmpty());
        if (row.range) {
            EXPECT_EQ(w.child<QLineEdit>("txtStartPage")->text(), QStringLiteral("1"));
            EXPECT_EQ(w.child<QLineEdit>("txtEndPage")->text(), QStringLiteral("999"));
        }
        // The current printer and its paper come first.
        EXPECT_EQ(w.list("cboPrinter")->currentText(), QStringLiteral("Desk"));
        EXPECT_EQ(w.list("cboPaperSize")->currentText(), QStringLiteral("A4 210 x 297 mm"));

        QComboBox* printers = w.list("cboPrinter");
        // Changing the printer also renews the paper list, so the B5 printer's current paper, code
        // 13, is selected without a further choice.
        printers->setCurrentIndex(printers->findText(QStringLiteral("B5 Printer")));
        EXPECT_EQ(w.list("cboPaperSize")->currentData().toInt(), 13);
        if (row.zoom) {
            // Takes the selection away altogether, to see that this state is written as -1.
            w.list("cboOrientation")->setCurrentIndex(-1);
            QLineEdit* zoom = w.list("cboZoomRatio")->lineEdit();
            // The old entry has to be selected first, or the typed text would be added to it.
            zoom->selectAll();
            QTest::keyClicks(zoom, QStringLiteral("85 %"));
            QLineEdit* left = w.child<QLineEdit>("txtMarginLeft");
            left->clear();
            QTest::keyClicks(left, QStringLiteral("12mm"));
        }
        w.print();
        EXPECT_EQ(w.dialog(), nullptr) << "印刷 closes the dialog";
        for (auto it = row.written.cbegin(); it != row.written.cend(); ++it)
            EXPECT_EQ(w.item(it.key()), it.value()) << it.key().toStdString();
    }
}

// The printer's current paper leads the list whatever its size. Other papers follow only if they
// are A3, A4, B4 or B5.
TEST(frmPrintPapers, TheCurrentPaperComesFirstAndOnlyA3ToB5AreOffered)
{
    struct Row {
        const char* name;
        QString printer;
        QString first;
        int firstCode;
        QList<int> codes;
    };
    // The Letter printer shows the rule best: Letter is current and so comes first, named その他 with
    // its measured size, then A4 and B4 follow, while Legal and A6 drop out.
    const Row rows[] = {
        {"on A4", QStringLiteral("Desk"), QStringLiteral("A4 210 x 297 mm"), 9, {9, 8, 13}},
        {"on B5", QStringLiteral("B5 Printer"), QStringLiteral("B5 182 x 257 mm"), 13, {13, 9, 8}},
        {"on Letter", QStringLiteral("Letter Printer"), QStringLiteral("その他 216 x 279 mm"), 1, {1, 9, 12}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frmPrintWorld w;
        w.lapEvent(1, 2, 2);
        // The stored name decides which printer the dialog opens with, although the program's
        // printer is still Desk.
        w.setItem(QStringLiteral("NORET_PRINTER"), row.printer);
        w.facade.ShowPrintNoReturnList();
        QComboBox* papers = w.list("cboPaperSize");
        ASSERT_NE(papers, nullptr);
        EXPECT_EQ(w.list("cboPrinter")->currentText(), row.printer);
        ASSERT_GE(papers->count(), 1);
        EXPECT_EQ(papers->itemText(0), row.first);
        EXPECT_EQ(papers->currentIndex(), 0);
        QList<int> codes;
        // The entries carry the paper codes as data, so the order can be checked without the
        // display texts.
        for (int i = 0; i < papers->count(); ++i)
            codes << papers->itemData(i).toInt();
        EXPECT_EQ(codes, row.codes);
        // Choosing the printer made it the program's.
        EXPECT_EQ(w.printer.DeviceName(), row.printer);
    }
}

TEST(frmPrintPapers, ACurrentPaperTheListLacksIsKeptForCountAndPrint)
{
    // A printer whose current paper, 13, is missing from its own list of A4 and A3. No entry can
    // be selected, but 13 must still be used for the page count, the stored item and the print.
    frmPrintWorld w;
    FakePrinterCatalogue::Printer& odd = w.catalogue->addPdfPrinter(QStringLiteral("Odd"), w.pdfPath());
    odd.codes = {9, 8};
    odd.names = {QStringLiteral("A4"), QStringLiteral("A3")};
    odd.paper = 13;
    w.lapEvent(3, 12, 2);
    w.setItem(QStringLiteral("RESULT_PRINTER"), QStringLiteral("Odd"));
    w.facade.ShowPrintResult();
    QComboBox* papers = w.list("cboPaperSize");
    ASSERT_NE(papers, nullptr);
    EXPECT_EQ(papers->count(), 2);
    EXPECT_EQ(papers->currentIndex(), -1);
    // The expected count is worked out for paper 13. A dialog that fell back to the first entry,
    // A4, would be counting for another sheet.
    EXPECT_EQ(w.info(), QStringLiteral("ページ数\n%1ページ")
                            .arg(basPrint::PrintResultFlash(w.sources(), QStringLiteral("Odd"), 13,
                                                            QStringLiteral("False"), 0, true, 0, 0)));
    w.print();
    EXPECT_EQ(w.item(QStringLiteral("RESULT_PAPER")), QStringLiteral("13"));
    EXPECT_EQ(w.printer.PaperSize(), 13);
}

TEST(frmPrintZoom, AStoredRatioSelectsItsEntryOrIsTyped)
{
    struct Row {
        const char* name;
        QString stored;
        int index;
        QString text;
    };
    // The ratio is turned into whole per cent and looked up in the list: 1.41 finds 141%. 0.865 is
    // 86.5 and goes to the even 86, which has an entry, where rounding up would give 87. 0.85 has
    // no entry and is shown as typed text with index -1.
    const Row rows[] = {
        {"141 %", QStringLiteral("1.41"), 2, QStringLiteral("141% (A4→A3 B5→B4)")},
        {"85 % has no entry", QStringLiteral("0.85"), -1, QStringLiteral("85 %")},
        {"a half goes to the even neighbour", QStringLiteral("0.865"), 4, QStringLiteral(" 86% (A4→B5 B4→A4)")},
        {"0 leaves 等倍", QStringLiteral("0"), 0, QStringLiteral("等倍")},
        {"empty leaves 等倍", QString(), 0, QStringLiteral("等倍")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frmPrintWorld w;
        w.lapEvent(1, 2, 2);
        w.setItem(QStringLiteral("LAP_ANALYSIS_ZOOM"), row.stored);
        w.facade.ShowPrintLapAnalysis();
        QComboBox* zoom = w.list("cboZoomRatio");
        ASSERT_NE(zoom, nullptr);
        EXPECT_EQ(zoom->currentIndex(), row.index);
        EXPECT_EQ(zoom->currentText(), row.text);
    }
}

class frmPrintDialog : public ::testing::Test {
protected:
    frmPrintWorld world;
};

TEST_F(frmPrintDialog, TheLapPageCountIsTheJobsAndFollowsChoicesNotTyping)
{
    world.lapEvent(3, 12, 8);
    world.facade.ShowPrintLapList();
    ASSERT_NE(world.dialog(), nullptr);
    // Asks the lap list job itself for its page count, with both margins at 10 as the dialog
    // starts out. Paper, orientation and zoom are given as the values behind the entries, not as
    // list positions.
    const auto jobCount = [&](const QString& eachClass, int paper, int orientation, float zoom) {
        return QStringLiteral("ページ数\n%1ページ")
            .arg(basPrintLap::PrintLapList(world.sources(), false, eachClass, QStringLiteral("Desk"), paper,
                                           orientation, zoom, 10, 10, true, 0, 0));
    };
    EXPECT_EQ(world.info(), jobCount(QStringLiteral("False"), 9, 1, 1.0f));

    // Found by the paper code, 8 for A3, since the position depends on which paper is current.
    world.list("cboPaperSize")->setCurrentIndex(world.list("cboPaperSize")->findData(8));
    EXPECT_EQ(world.info(), jobCount(QStringLiteral("False"), 8, 1, 1.0f));
    // The second entry stands for orientation 2: the list counts from 0, the job from 1.
    world.list("cboOrientation")->setCurrentIndex(1);
    EXPECT_EQ(world.info(), jobCount(QStringLiteral("False"), 8, 2, 1.0f));
    world.list("cboZoomRatio")->setCurrentIndex(1);
    // Kept for the comparison after typing, when the count must still be this one.
    const QString at200 = jobCount(QStringLiteral("False"), 8, 2, 2.0f);
    EXPECT_EQ(world.info(), at200);

    // Typing leaves the count as it was, even where it would change it; the
    // next choice counts with what was typed.
    QLineEdit* zoom = world.list("cboZoomRatio")->lineEdit();
    zoom->selectAll();
    QTest::keyClicks(zoom, QStringLiteral("50"));
    // The margin is not cleared, so the 0 lands behind the 10 already there and makes it 100. That
    // is why the last count below uses 100 as the left margin.
    QTest::keyClicks(world.child<QLineEdit>("txtMarginLeft"), QStringLiteral("0"));
    // The typed 50 matches no entry, so the selection is gone, yet the typed text is what counts.
    EXPECT_EQ(world.list("cboZoomRatio")->currentIndex(), -1);
    EXPECT_EQ(world.info(), at200);
    // If 50 % gave the same number of pages as 200 %, the check above could not tell whether
    // typing had caused a recount.
    EXPECT_NE(jobCount(QStringLiteral("False"), 8, 2, 0.5f), at200) << "the fixture must tell typing apart";
    // Ticking the box is a choice, so the pages are counted again, now with the typed zoom of 0.5
    // and margin of 100 as well as a page break for each class.
    world.child<QCheckBox>("chkEachClass")->setChecked(true);
    EXPECT_EQ(world.info(),
              QStringLiteral("ページ数\n%1ページ")
                  .arg(basPrintLap::PrintLapList(world.sources(), false, QStringLiteral("True"), QStringLiteral("Desk"),
                                                 8, 2, 0.5f, 100, 10, true, 0, 0)));
}

TEST_F(frmPrintDialog, TheResultFlashCountIsTheJobsAndAPrintedFlashSendsItsTime)
{
    world.lapEvent(3, 12, 2);
    world.facade.ShowPrintResult();
    ASSERT_NE(world.dialog(), nullptr);
    // The job called as a counter. Its result must appear in the dialog word for word.
    const qint32 pages =
        basPrint::PrintResultFlash(world.sources(), QStringLiteral("Desk"), 9, QStringLiteral("False"), 0, true, 0, 0);
    EXPECT_GT(pages, 0);
    EXPECT_EQ(world.info(), QStringLiteral("ページ数\n%1ページ").arg(pages));
    // With a sheet for each class, three classes make three pages, both in the label and in the
    // PDF below.
    world.child<QCheckBox>("chkEachClass")->setChecked(true);
    EXPECT_EQ(world.info(), QStringLiteral("ページ数\n3ページ"));

    world.print();
    EXPECT_EQ(world.dialog(), nullptr);
    EXPECT_EQ(PrintTest::readPdf(world.pdfPath()).size(), 3);
    // Exactly one message, with the fixed time from the clock: "-1>PrintResult:14:05:09|".
    EXPECT_EQ(world.printResults(), QStringList{QStringLiteral("-1>PrintResult:") + PrintTime + u'|'});
}

TEST_F(frmPrintDialog, NoPrintTimeAfterAFailedFlashNorForThePrizeList)
{
    world.lapEvent(3, 12, 2);
    // One sheet for each of the three classes, so the job must ask for a new page and can run into
    // the failure set next.
    world.setItem(QStringLiteral("RESULT_EACHCLASS"), QStringLiteral("True"));
    // Makes the first new-page call fail. Setting it back to 0 lets the prize list below print
    // normally.
    world.printer.failingNewPage = 1;
    world.facade.ShowPrintResult();
    world.print();
    EXPECT_EQ(world.dialog(), nullptr) << "the dialog closes after a failed print too";
    EXPECT_TRUE(world.shownErrors.join(QString()).contains(QStringLiteral("印刷時にエラーが発生しました")));
    // The others are told of a flash only once it has been printed, so a failed one sends nothing.
    EXPECT_TRUE(world.printResults().isEmpty());

    world.printer.failingNewPage = 0;
    world.facade.ShowPrintPrizeList();
    world.print();
    EXPECT_EQ(world.dialog(), nullptr);
    // The list was never emptied, so this covers the failed flash and the successful prize list
    // together.
    EXPECT_TRUE(world.printResults().isEmpty());
}

TEST_F(frmPrintDialog, TheRangeIsReadAsWholeNumbers)
{
    world.lapEvent(3, 12, 2);
    world.setItem(QStringLiteral("RESULT_EACHCLASS"), QStringLiteral("True"));
    world.facade.ShowPrintResult();
    // 2.5 is cut to 2, and a text without a number sets no last page, so the job runs from the
    // second sheet to the end.
    world.child<QLineEdit>("txtStartPage")->setText(QStringLiteral("2.5"));
    world.child<QLineEdit>("txtEndPage")->setText(QStringLiteral("end"));
    world.print();
    // Pages 2 to the last of three, each class on its own sheet.
    EXPECT_EQ(PrintTest::readPdf(world.pdfPath()).size(), 2);
    // The class names are printed in full-width characters, so C1 is looked for as Ｃ１. It stood on
    // the skipped first sheet.
    EXPECT_FALSE(world.drawnTexts().contains(QStringLiteral("Ｃ１")));
    EXPECT_TRUE(world.drawnTexts().contains(QStringLiteral("Ｃ３")));
}

// The question starts at exactly 100 runners out. The two rows stand on either side of that limit.
TEST(frmPrintNoReturn, AHundredRunnersOutAskFirstNinetyNineDoNot)
{
    for (const int out : {100, 99}) {
        SCOPED_TRACE(out);
        frmPrintWorld w;
        // The one ID fills both places marked %1, so runner 1 is named 走者1. The event is loaded
        // without any records, which leaves all of them out.
        QStringList starts;
        for (int id = 1; id <= out; ++id)
            starts << QStringLiteral("%1,C1,10:00:00,0,走者%1,そうしゃ,30,クラブ").arg(id);
        w.wire(w.facade, w.mainForm, w.config);
        w.event({QStringLiteral("クラス名,ポスト数,コース番号"), QStringLiteral("C1,3,1")}, starts);
        // The answer must be set before printing, as the question is answered during the click.
        w.answer = QMessageBox::No;
        w.facade.ShowPrintNoReturnList();
        w.print();
        if (out == 100) {
            // A question is recorded as its title and text joined by a bar.
            EXPECT_EQ(w.questions, QStringList{QStringLiteral("未帰還者リスト印刷|未帰還者は100人もいますが印刷しますか？")});
            EXPECT_NE(w.dialog(), nullptr) << "No keeps the dialog open";
            // No must stop the print before anything is stored.
            EXPECT_TRUE(w.item(QStringLiteral("NORET_PRINTER")).isEmpty());
            w.answer = QMessageBox::Yes;
            // The second click with Yes goes through. The common checks below then hold for both
            // rows.
            w.print();
        } else {
            EXPECT_TRUE(w.questions.isEmpty());
        }
        EXPECT_EQ(w.dialog(), nullptr);
        EXPECT_EQ(w.item(QStringLiteral("NORET_PRINTER")), QStringLiteral("Desk"));
        EXPECT_NE(w.find(QStringLiteral("走者1")), nullptr);
    }
}

TEST_F(frmPrintDialog, OptionsOpenBesideItAndTheLineOrNoPrinterClosesIt)
{
    world.lapEvent(1, 2, 2);
    world.facade.ShowPrintLapList();
    // Taken before the options open, to show that opening them does not change the page count.
    const QString count = world.info();
    world.child<QPushButton>("cmdOption")->click();
    EXPECT_NE(world.window<frmPrintOption>(), nullptr);
    EXPECT_NE(world.dialog(), nullptr);
    EXPECT_EQ(world.info(), count);

    // The dialog and the options beside it must both close when the line goes down.
    world.drop();
    QApplication::processEvents();
    EXPECT_EQ(world.dialog(), nullptr);
    EXPECT_EQ(world.window<frmPrintOption>(), nullptr);
    world.facade.ShowPrintLapList();
    EXPECT_EQ(world.dialog(), nullptr) << "nothing opens while the line is down";
}

TEST(frmPrintNoPrinter, TellsTheOperatorAndCloses)
{
    InstalledPrinterCatalogue none;
    // The plain world is used here, because frmPrintWorld would bring its three printers along.
    PrintDeskWorld world;
    world.wire(world.facade, world.mainForm, world.config);
    world.event({QStringLiteral("クラス名"), QStringLiteral("C1")}, {});
    world.facade.ShowPrintResult();
    QApplication::processEvents();
    EXPECT_EQ(world.window<frmPrint>(), nullptr);
    // Counts the message in the joined errors: one attempt to open the dialog must tell the
    // operator just once.
    EXPECT_EQ(world.shownErrors.join(QString()).count(QStringLiteral("プリンタが見つかりません")), 1);
}

} // namespace
