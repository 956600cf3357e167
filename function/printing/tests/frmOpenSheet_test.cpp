/*
 * Checks open sheet printing at two levels. The first tests call basPrintOpenSheet::Print directly
 * and read back what the test printer recorded: drawn texts by sheet, new-page calls and the pages
 * of the PDF. The later ones open frmOpenSheet through the facade, work its controls by object
 * name and look at what was drawn and whether the window has gone. In both cases the slots have to
 * be loaded with desk() before anything is printed or opened.
 */
#include "PrintDeskWorld.h"

#include <function/printing/basPrintOpenSheet.h>
#include <function/printing/frmOpenSheet.h>

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Slot lines of a class: IDs from first on, one a minute from 10:00.
QStringList slotLines(const QString& className, int first, int count, int ecard = 0)
{
    // Each line reads ID, class, start time, e-card: first 1001 with e-card 500 gives
    // "1001,M21A,10:00:00,500", then "1002,M21A,10:01:00,501". An e-card of 0 does not count up
    // but stays 0 on each line, so the slots have no card.
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1,%2,%3,%4")
                     .arg(first + i)
                     .arg(className)
                     .arg(QTime(10, 0).addSecs(60 * i).toString(QStringLiteral("HH:mm:ss")))
                     .arg(ecard ? ecard + i : 0);
    return lines;
}

class frmOpenSheetJob : public ::testing::Test {
protected:
    // Prints all classes that have slots, in the order ClassesWithSlots gives them. Tests that
    // want one class call Print themselves with a list such as {1}.
    Status print(basPrintOpenSheet::PrintType type, bool gsys = false)
    {
        return basPrintOpenSheet::Print(world.mainData(), world.openData(), &world.printer, 9, type,
                                        basPrintOpenSheet::ClassesWithSlots(world.mainData(), world.openData()),
                                        gsys);
    }
    // The drawn texts that are IDs of the slots (four digits from 1000).
    QStringList ids(int sheet) const
    {
        // toInt() gives 0 for a text that is no number, so the class name M21A, also four
        // characters long, drops out. The IDs keep the order in which they were drawn.
        QStringList out;
        for (const QString& t : world.sheetTexts(sheet))
            if (t.size() == 4 && t.toInt() >= 1000)
                out << t;
        return out;
    }
    // The first sheet needs no new-page call, so a job of two sheets has made one call.
    int sheets() const { return world.printer.newPageCalls + 1; }

    PrintDeskWorld world;
};

// A sheet holds 36 slots. 36 slots must not open a second sheet, and 37 put one ID on it. With
// stubs each block takes two sheets, the stub first, so 37 slots make four.
TEST_F(frmOpenSheetJob, BlocksOf36FillPagesAndNoBlankPageFollows)
{
    struct Row {
        const char* name;
        int slotCount;
        basPrintOpenSheet::PrintType type;
        QStringList pageKinds; // "stub" or "reception", one a sheet
        // Number of slot IDs on the last sheet, which is 37 - 36 = 1 when the second block has
        // just begun.
        int lastPageIds;
    };
    const Row rows[] = {
        {"36 slots, one page", 36, basPrintOpenSheet::Reception, {"reception"}, 36},
        {"37 slots, the second page one row", 37, basPrintOpenSheet::Reception, {"reception", "reception"}, 1},
        {"with stubs", 37, basPrintOpenSheet::ReceptionWithStub, {"stub", "reception", "stub", "reception"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A world of its own for each row, as the new-page count and the recorded texts would
        // otherwise add up over the rows.
        PrintDeskWorld w;
        // The e-cards run from 500 to 536 at most. With three digits they cannot be mistaken for
        // IDs in the count below.
        w.desk({}, slotLines(QStringLiteral("M21A"), 1001, row.slotCount, 500));
        ASSERT_TRUE(basPrintOpenSheet::Print(w.mainData(), w.openData(), &w.printer, 9, row.type, {1}, false).ok());
        // Has to stop the test on a mismatch, because the loop below reads one sheet for each
        // expected kind.
        ASSERT_EQ(w.printer.newPageCalls + 1, row.pageKinds.size());
        for (int sheet = 1; sheet <= row.pageKinds.size(); ++sheet) {
            const QStringList texts = w.sheetTexts(sheet);
            // The two kinds are told apart by their texts: the stub has its own title, and only
            // the reception sheet has the ふりがな column.
            const bool stub = texts.contains(QStringLiteral("受付控え"));
            EXPECT_EQ(stub ? "stub" : "reception", row.pageKinds.at(sheet - 1).toStdString()) << sheet;
            EXPECT_EQ(texts.contains(QStringLiteral("ふりがな")), !stub);
        }
        const QStringList last = w.sheetTexts(int(row.pageKinds.size()));
        int lastIds = 0;
        // The IDs here run from 1001 to 1037. The upper limit keeps out other four-digit numbers,
        // such as a year.
        for (const QString& t : last)
            lastIds += t.size() == 4 && t.toInt() >= 1000 && t.toInt() < 1100;
        EXPECT_EQ(lastIds, row.lastPageIds);
        // Counted in the finished file as well, where a blank page after the last block would show
        // up.
        EXPECT_EQ(PrintTest::readPdf(w.pdfPath()).size(), row.pageKinds.size());
    }
}

TEST_F(frmOpenSheetJob, TwoClassesFollowOnNewPagesAndThePinchRunnerFormIsOneBlankPage)
{
    // The classes use separate ID ranges, so the IDs on a sheet tell which class it belongs to.
    world.desk({}, slotLines(QStringLiteral("M21A"), 1001, 3) + slotLines(QStringLiteral("B"), 2001, 2));
    ASSERT_TRUE(print(basPrintOpenSheet::Reception).ok());
    EXPECT_EQ(sheets(), 2);
    EXPECT_EQ(ids(1), QStringList({"1001", "1002", "1003"}));
    EXPECT_EQ(ids(2), QStringList({"2001", "2002"}));
    // The class without e-cards has no e-card column.
    EXPECT_TRUE(world.sheetTexts(1).contains(QStringLiteral("Ｅカード")));
    // Both classes were loaded with e-card 0 in their slots, so the slots' card numbers do not
    // make this difference between the sheets.
    EXPECT_FALSE(world.sheetTexts(2).contains(QStringLiteral("Ｅカード")));

    // The blank form gets a fresh world so that its page count starts at zero. Its 40 slots would
    // need two reception sheets, yet the form stays at one page and shows none of them.
    PrintDeskWorld form;
    form.desk({}, slotLines(QStringLiteral("M21A"), 1001, 40));
    ASSERT_TRUE(basPrintOpenSheet::Print(form.mainData(), form.openData(), &form.printer, 9,
                                         basPrintOpenSheet::PinchRunnerForm, {1}, false)
                    .ok());
    EXPECT_EQ(form.printer.newPageCalls, 0);
    EXPECT_TRUE(form.drawnTexts().contains(QStringLiteral("代走者氏名")));
    EXPECT_FALSE(form.drawnTexts().contains(QStringLiteral("1001")));
    EXPECT_EQ(PrintTest::readPdf(form.pdfPath()).size(), 1);
}

TEST_F(frmOpenSheetJob, RowsShowIdCheckNumberStartAndCard)
{
    // Four slots that differ in one thing each: a three-digit ID without a card, the same start
    // with a card, an earlier start, and the class name in full-width letters with a small a.
    world.desk({}, {QStringLiteral("123,M21A,10:00:00,0"), QStringLiteral("1002,M21A,10:00:00,555"),
                    QStringLiteral("1003,M21A,09:30:00,556"), QStringLiteral("1004,Ｍ２１ａ,11:00:00,557")});
    ASSERT_TRUE(print(basPrintOpenSheet::Reception, true).ok());
    const QStringList texts = world.drawnTexts();

    // Equal start times stand in the reverse of the slot order; the slot
    // whose class is written in another width prints with its class.
    QStringList order;
    // ids() would miss 123 with its three digits, so the rows are picked out by their exact IDs.
    // By start time 1003 (09:30) leads and 1004 (11:00) ends; between them 123 and 1002 share
    // 10:00 and come out reversed.
    for (const QString& t : texts)
        if (t == u"123" || t == u"1002" || t == u"1003" || t == u"1004")
            order << t;
    EXPECT_EQ(order, QStringList({"1003", "1002", "123", "1004"}));

    // The check number follows the ID in the smaller font, 0.4 lower.
    const qsizetype at = texts.indexOf(QStringLiteral("123"));
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, texts.size());
    // The position found in drawnTexts() is used on the printer's own records, so both lists must
    // run in step. The check number is the text drawn right after its ID.
    const PrintTest::DrawnText& id = world.printer.texts.at(at);
    const PrintTest::DrawnText& check = world.printer.texts.at(at + 1);
    EXPECT_EQ(check.text, QStringLiteral("-39"));
    EXPECT_LT(check.font.size, id.font.size);
    // TextHeight measures in the font that is set, so the text's own font has to be set first.
    // Comparing middles instead of top edges takes the different font sizes out of the sum.
    auto middle = [&](const PrintTest::DrawnText& t) {
        world.printer.setFont(t.font);
        return t.topLeft.y() + world.printer.TextHeight(t.text) / 2;
    };
    // The ID is set in 12 points at full size and the offset shrinks with it. An ID drawn at 9
    // points would mean a zoom of 0.75 and an offset of 0.3.
    const double zoom = id.font.size / 12;
    EXPECT_NEAR(middle(check) - middle(id), 0.4 * zoom, 0.01);
    EXPECT_GT(check.topLeft.x(), id.topLeft.x());

    // Start times and e-card numbers; an e-card 0 leaves its cell empty.
    EXPECT_TRUE(texts.contains(QStringLiteral("09:30:00")));
    EXPECT_TRUE(texts.contains(QStringLiteral("555")));
    // Compares whole texts, so the zeros inside 10:00:00 do not count.
    EXPECT_FALSE(texts.contains(QStringLiteral("0")));
    // Either spelling is accepted for the fourth row, but together they must come to one class
    // name for each of the four rows.
    EXPECT_EQ(texts.count(QStringLiteral("M21A")) + texts.count(QStringLiteral("Ｍ２１ａ")), 4);
}

TEST_F(frmOpenSheetJob, ClassesAreListedOnceEachInClassOrderWhateverTheSlotsSpelling)
{
    // The slots start with B, yet the list starts with class 1, so the class order decides and not
    // the slot order. The lower-case m21a counts for class 1, and the two B slots give class 2
    // once in the list and twice in ClassSlots.
    world.desk({}, {QStringLiteral("3001,B,10:00:00,0"), QStringLiteral("3002,m21a,10:00:00,0"),
                    QStringLiteral("3003,B,10:01:00,0")});
    EXPECT_EQ(basPrintOpenSheet::ClassesWithSlots(world.mainData(), world.openData()), QList<qint32>({1, 2}));
    EXPECT_EQ(basPrintOpenSheet::ClassSlots(world.mainData(), world.openData(), 2).size(), 2);
}

// Fixture for the tests that need an open window. The printer must be in the catalogue before the
// window is shown, as without one the window reports an error and closes.
class frmOpenSheetWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        catalogue->addPdfPrinter(QStringLiteral("Desk"), world.pdfPath());
        world.desk({}, slotLines(QStringLiteral("M21A"), 1001, 3) + slotLines(QStringLiteral("B"), 2001, 2));
    }
    InstalledPrinterCatalogue catalogue;
    PrintDeskWorld world;
};

TEST_F(frmOpenSheetWindow, ListsTheClassesAndPrintsTheTickedOnesThenCloses)
{
    world.facade.ShowPrintOpenSheet();
    frmOpenSheet* window = world.window<frmOpenSheet>();
    ASSERT_NE(window, nullptr);
    // Sends the window's job to the test printer, whose recorded texts are read at the end.
    window->setPrintDevice(&world.printer);
    auto* list = window->findChild<QListWidget*>(QStringLiteral("lstRange"));
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("M21A"));
    EXPECT_FALSE(list->isEnabled());
    auto* papers = window->findChild<QComboBox*>(QStringLiteral("cboPaperSize"));
    ASSERT_GE(papers->count(), 1);
    EXPECT_EQ(papers->itemText(0), QStringLiteral("A4 210 x 297 mm"));

    window->findChild<QRadioButton*>(QStringLiteral("optRange1"))->setChecked(true);
    EXPECT_TRUE(list->isEnabled());
    // Ticks only the second entry, class B, whose IDs start at 2001. The absence of 1001 then
    // shows that the unticked class was left out.
    list->item(1)->setCheckState(Qt::Checked);
    window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    // Lets the pending close run, so that the window is really gone when it is looked up.
    QApplication::processEvents();
    EXPECT_EQ(world.window<frmOpenSheet>(), nullptr);
    EXPECT_TRUE(world.drawnTexts().contains(QStringLiteral("2001")));
    EXPECT_FALSE(world.drawnTexts().contains(QStringLiteral("1001")));
    EXPECT_TRUE(world.shownErrors.isEmpty());
}

TEST_F(frmOpenSheetWindow, ThePinchRunnerFormHidesTheRangeAndTheWindowGoesWithTheLine)
{
    world.facade.ShowPrintOpenSheet();
    frmOpenSheet* window = world.window<frmOpenSheet>();
    ASSERT_NE(window, nullptr);
    auto* type = window->findChild<QComboBox*>(QStringLiteral("cboPrintType"));
    ASSERT_EQ(type->count(), 3);
    // The third print type is the pinch runner form. It lists no slots, so there is no range of
    // classes to choose.
    type->setCurrentIndex(2);
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("fraRange"))->isVisible());
    // Taking the line down must close the window without any click in it.
    world.drop();
    QApplication::processEvents();
    EXPECT_EQ(world.window<frmOpenSheet>(), nullptr);
}

TEST(frmOpenSheetNoPrinter, TellsTheOperatorAndCloses)
{
    // Left without a printer on purpose. The slots are loaded all the same, so the missing printer
    // is what makes the window close.
    InstalledPrinterCatalogue none;
    PrintDeskWorld world;
    world.desk({}, slotLines(QStringLiteral("M21A"), 1001, 1));
    world.facade.ShowPrintOpenSheet();
    QApplication::processEvents();
    EXPECT_EQ(world.window<frmOpenSheet>(), nullptr);
    EXPECT_TRUE(world.shownErrors.join(QString()).contains(QStringLiteral("プリンタが見つかりません")));
}

} // namespace
