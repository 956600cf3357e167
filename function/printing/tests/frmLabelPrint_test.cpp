/*
 * Drives the label print window as an operator would and compares the result with the recorded
 * texts, the shown messages, the PDF and Label.dat. The window tests share a fixture: open() fills
 * the desk, shows the window and points it at the recording printer, after which the small helpers
 * pick a type or paper and press the print button. The world supplies the answers to questions and
 * name prompts, so these have to be set before the click that raises them. The last two tests open
 * no window and call basPrintLabel directly for the runner search and the label geometry.
 */
#include "PrintDeskWorld.h"

#include <function/printing/basPrintLabel.h>
#include <function/printing/frmLabelPrint.h>

#include <common/Cp932.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Start-list lines of n runners of a class, IDs from first on.
QStringList runners(const QString& className, int first, int count)
{
    QStringList lines;
    // IDs count up without a limit while the start minute wraps at 60: runners("B", 1, 22) gives
    // IDs 1 to 22 starting from 10:00:00 to 10:21:00, and a 61st runner would start at 10:00:00
    // again.
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1,%2,10:%3:00,0,選手%1,せんしゅ,30,クラブ")
                     .arg(first + i)
                     .arg(className)
                     .arg(i % 60, 2, 10, QLatin1Char('0'));
    return lines;
}

class frmLabelPrintWindow : public ::testing::Test {
protected:
    // Has to run before the other helpers, since window is null until then. Tests that need a
    // Label.dat write it before this call, because the window fills its paper list from it on
    // opening.
    void open(const QStringList& start, const QStringList& classSlots = {})
    {
        catalogue->addPdfPrinter(QStringLiteral("Labels"), world.pdfPath());
        world.desk(start, classSlots);
        world.facade.ShowLabelPrint();
        window = world.window<frmLabelPrint>();
        ASSERT_NE(window, nullptr);
        // From here on a print is recorded in world.printer, which drawn() and the newPageCalls
        // checks read.
        window->setPrintDevice(&world.printer);
    }
    template <typename T>
    T* child(const QString& name)
    {
        return window->findChild<T*>(name);
    }
    QLineEdit* box(int i) { return child<QLineEdit>(QStringLiteral("txtPaper%1").arg(i)); }
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so the signal is sent by hand. That also makes a choice of the row already current count as
    // one.
    void chooseType(int type)
    {
        auto* combo = child<QComboBox>(QStringLiteral("cboType"));
        combo->setCurrentIndex(type);
        emit combo->activated(type);
    }
    void choosePaper(int row)
    {
        auto* combo = child<QComboBox>(QStringLiteral("cboPaper"));
        combo->setCurrentIndex(row);
        emit combo->activated(row);
    }
    void print() { child<QPushButton>(QStringLiteral("Command1"))->click(); }
    // The first recorded text that is exactly the text.
    const PrintTest::DrawnText* drawn(const QString& text) const
    {
        // Compares whole texts, so "2" does not find "12" or "22". The pointer leads into the
        // printer's own list and holds only until that list changes.
        for (const PrintTest::DrawnText& t : world.printer.texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
    // Reads the environment at each call, so the path follows a test that changes the variable.
    QString labelFile() const { return QDir(qEnvironmentVariable("VEZUVU_CONFIG_DIR")).filePath("Label.dat"); }

    // Declared before world so that it is set up first and outlives the world and its window.
    InstalledPrinterCatalogue catalogue;
    PrintDeskWorld world;
    frmLabelPrint* window = nullptr;
};

TEST_F(frmLabelPrintWindow, TwentyTwoLabelsTakeTwoSheetsTheLastAtTheTopLeftOfTheSecond)
{
    // The M21A runners are there to be left out: 25 are loaded and the question counts 22.
    open(runners(QStringLiteral("B"), 1, 22) + runners(QStringLiteral("M21A"), 101, 3));
    print();
    ASSERT_EQ(world.questions.size(), 1);
    EXPECT_EQ(world.questions.first(), QStringLiteral("ラベル印刷|22人 のデータをラベル用紙 2枚 に印刷します。\r\nよろしいですか？"));
    const PrintTest::DrawnText* first = drawn(QStringLiteral("1"));
    const PrintTest::DrawnText* second = drawn(QStringLiteral("2"));
    const PrintTest::DrawnText* fourth = drawn(QStringLiteral("4"));
    const PrintTest::DrawnText* last = drawn(QStringLiteral("22"));
    ASSERT_TRUE(first && second && fourth && last);
    EXPECT_EQ(first->sheet, 1);
    EXPECT_EQ(last->sheet, 2);
    // A sheet holds 3 x 7 = 21 labels, so label 22 falls on the first place of the next sheet.
    EXPECT_EQ(last->topLeft, first->topLeft);
    // Row by row: the second label one column right, the fourth one row down.
    EXPECT_NEAR(second->topLeft.x() - first->topLeft.x(), 64, 1e-3);
    // The pitch is a label's height plus the gap. The gap is what the margins and seven labels
    // leave of 297 mm, shared among the six spaces between rows: 2.8 / 6 = 0.47, giving about
    // 34.37 mm. Across, the expected 64 mm is the bare label width, so columns have no gap.
    EXPECT_NEAR(fourth->topLeft.y() - first->topLeft.y(), 33.9 + (297 - 20.5 - 36.4 - 7 * 33.9) / 6, 1e-3);
    // Two sheets need one feed, as the first sheet comes with the start of the document.
    EXPECT_EQ(world.printer.newPageCalls, 1);
    EXPECT_EQ(drawn(QStringLiteral("101")), nullptr) << "a class with e-cards has no control card";
    // Lets the closing of the window run to its end before the world is asked for it.
    QApplication::processEvents();
    EXPECT_EQ(world.window<frmLabelPrint>(), nullptr);
}

// 21 is the largest number that fits one sheet, so a feed made after a full sheet instead of
// before the next label would show here as a blank second page. Cancelling leaves the window open,
// and the same window then prints.
TEST_F(frmLabelPrintWindow, TwentyOneLabelsTakeOneSheetAndCancelPrintsNothing)
{
    open(runners(QStringLiteral("B"), 1, 21));
    world.answer = QMessageBox::Cancel;
    print();
    EXPECT_TRUE(world.printer.texts.isEmpty());
    ASSERT_NE(world.window<frmLabelPrint>(), nullptr);
    world.answer = QMessageBox::Ok;
    print();
    EXPECT_EQ(world.questions.last(), QStringLiteral("ラベル印刷|21人 のデータをラベル用紙 1枚 に印刷します。\r\nよろしいですか？"));
    EXPECT_EQ(world.printer.newPageCalls, 0);
    EXPECT_EQ(PrintTest::readPdf(world.pdfPath()).size(), 1);
}

TEST_F(frmLabelPrintWindow, BadPapersAreToldAndNothingPrints)
{
    open(runners(QStringLiteral("B"), 1, 3));
    box(0)->setText(QStringLiteral("0.4"));
    print();
    EXPECT_TRUE(world.shownErrors.join(QString()).contains(QStringLiteral("用紙設定に誤りがあります")));
    // Emptied so that the count below covers the second attempt alone.
    world.shownErrors.clear();
    // Columns, rows, label width and height, then margins of 0. Across, 3 x 72 = 216 is 6 mm over
    // the 210 of A4; down, 2 x 150 = 300 is 3 mm over 297.
    const char* boxes[] = {"3", "2", "72", "150", "0", "0", "0", "0"};
    for (int i = 0; i < 8; ++i)
        box(i)->setText(QString::fromUtf8(boxes[i]));
    print();
    ASSERT_EQ(world.shownErrors.size(), 1) << "both told in one window";
    EXPECT_TRUE(world.shownErrors.first().contains(QStringLiteral("横幅が 6mm オーバーしています")));
    EXPECT_TRUE(world.shownErrors.first().contains(QStringLiteral("縦幅が 3mm オーバーしています")));
    // The paper is checked before the operator is asked, so neither attempt raised a question.
    EXPECT_TRUE(world.questions.isEmpty());
    EXPECT_TRUE(world.printer.texts.isEmpty());
    EXPECT_NE(world.window<frmLabelPrint>(), nullptr);
}

TEST_F(frmLabelPrintWindow, ALabelTypePresetsTheRange)
{
    open(runners(QStringLiteral("B"), 1, 3));
    struct Row {
        int type;
        int chosen;
        bool personEnabled;
    };
    // Type 3 disables optRange3, and type 1 comes after it to show that the button is enabled
    // again.
    const Row rows[] = {{0, 1, true}, {2, 0, true}, {3, 0, false}, {1, 1, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        chooseType(row.type);
        EXPECT_TRUE(child<QRadioButton>(QStringLiteral("optRange%1").arg(row.chosen))->isChecked());
        EXPECT_EQ(child<QRadioButton>(QStringLiteral("optRange3"))->isEnabled(), row.personEnabled);
    }
    // setChecked() emits toggled() but not clicked(), so the fields have to follow the button's
    // state and not a mouse click.
    child<QRadioButton>(QStringLiteral("optRange2"))->setChecked(true);
    EXPECT_TRUE(child<QListWidget>(QStringLiteral("lstRange"))->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(QStringLiteral("txtRange"))->isEnabled());
}

TEST_F(frmLabelPrintWindow, PresetsAreRegisteredAppendedChosenAndDeleted)
{
    {
        // The inner block closes the file, and so flushes it, before the window reads it.
        QFile file(labelFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Cp932::encode(QStringLiteral("既存,2,5,70,50.27,10,5,10,5\r\n")));
    }
    open(runners(QStringLiteral("B"), 1, 3));
    auto* papers = child<QComboBox>(QStringLiteral("cboPaper"));
    auto* registerButton = child<QPushButton>(QStringLiteral("Command3"));
    auto* deleteButton = child<QPushButton>(QStringLiteral("Command4"));
    // Row 0 stands for the operator's own paper and the presets follow it, so one stored preset
    // makes two rows.
    ASSERT_EQ(papers->count(), 2);
    EXPECT_EQ(papers->currentText(), QStringLiteral("既存"));
    EXPECT_EQ(box(3)->text(), QStringLiteral("50.3")) << "lengths show one decimal";
    EXPECT_FALSE(registerButton->isEnabled());
    EXPECT_TRUE(deleteButton->isEnabled());

    // An edit under a preset makes the paper the operator's own.
    box(2)->setFocus();
    // The box shows "70.0", so a 7 typed at its end gives 70.07.
    QTest::keyClick(box(2), Qt::Key_End);
    QTest::keyClicks(box(2), QStringLiteral("7"));
    EXPECT_EQ(papers->currentIndex(), 0);
    EXPECT_EQ(box(2)->text(), QStringLiteral("70.07"));
    EXPECT_TRUE(registerButton->isEnabled());
    EXPECT_FALSE(deleteButton->isEnabled());

    // The outer blanks are trimmed. A comma separates the fields of Label.dat, so it is stored as
    // "$c", and "$" itself as "$d" to keep the two apart: "A,B$C" becomes "A$cB$dC".
    world.typedName = QStringLiteral("  A,B$C ");
    registerButton->click();
    EXPECT_EQ(world.prompts, QStringList{QStringLiteral("用紙名を入力して下さい。")});
    ASSERT_EQ(papers->count(), 3);
    EXPECT_EQ(papers->currentText(), QStringLiteral("A,B$C"));
    QFile file(labelFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Registering appends, so the old line keeps its 50.27. The new line takes the boxes' values
    // at one decimal: 70.07 is stored as 70.1, and the shown 50.3 replaces 50.27.
    EXPECT_EQ(Cp932::decode(file.readAll()),
              QStringLiteral("既存,2,5,70,50.27,10,5,10,5\r\nA$cB$dC,2,5,70.1,50.3,10.0,5.0,10.0,5.0\r\n"));
    // The same object is opened again after the delete, and QFile refuses to open a file object
    // that is still open.
    file.close();

    // Deleting the first rewrites the file from the rest, values as plain
    // numbers; the boxes keep the deleted preset's values.
    choosePaper(1);
    deleteButton->click();
    EXPECT_EQ(papers->count(), 2);
    EXPECT_EQ(papers->currentIndex(), 0);
    EXPECT_EQ(box(0)->text(), QStringLiteral("2"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(Cp932::decode(file.readAll()), QStringLiteral("A$cB$dC,2,5,70.1,50.3,10,5,10,5\r\n"));
    EXPECT_TRUE(world.shownErrors.isEmpty());
}

TEST_F(frmLabelPrintWindow, ARegistrationThatCannotBeWrittenIsToldAndAddsNothing)
{
    open(runners(QStringLiteral("B"), 1, 3));
    // The configuration folder cannot be made: a file stands in its way.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray before = qgetenv("VEZUVU_CONFIG_DIR");
    // Set after open(), so that the window comes up normally and just the write meets the blocked
    // path.
    qputenv("VEZUVU_CONFIG_DIR", dir.filePath(QStringLiteral("blocker/config")).toLocal8Bit());
    world.typedName = QStringLiteral("新しい用紙");
    child<QPushButton>(QStringLiteral("Command3"))->click();
    // The variable belongs to the whole process, so it is put back before an assertion can leave
    // the test.
    qputenv("VEZUVU_CONFIG_DIR", before);
    EXPECT_EQ(child<QComboBox>(QStringLiteral("cboPaper"))->count(), 1);
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.first().contains(QStringLiteral("Label.dat")));
}

TEST_F(frmLabelPrintWindow, ADeleteKeepsThePresetsPastTheHundredth)
{
    {
        QFile file(labelFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 120; ++i)
            file.write(QStringLiteral("P%1,3,7,64,33.9,20.5,7,36.4,11\r\n").arg(i).toLatin1());
    }
    open(runners(QStringLiteral("B"), 1, 3));
    auto* papers = child<QComboBox>(QStringLiteral("cboPaper"));
    // The list stops at 100 presets, plus row 0, though the file holds 120.
    ASSERT_EQ(papers->count(), 101);
    // Row 2 is P2, because row 0 is not a preset.
    choosePaper(2);
    child<QPushButton>(QStringLiteral("Command4"))->click();
    QFile file(labelFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_EQ(bytes.count("\r\n"), 119);
    EXPECT_FALSE(bytes.contains("P2,"));
    // P120 had no row in the list, so it survives only if the delete works from the file's lines
    // and not from the list.
    EXPECT_TRUE(bytes.contains("P120,3,7,64,33.9,20.5,7,36.4,11\r\n"));
}

TEST_F(frmLabelPrintWindow, SameDayEnvelopesPrintTheSlotsAndOnlyRealCardNumbers)
{
    // Given in reverse ID order, one slot with card number 0 and one with 777; the 0 must print no
    // "<...>" text.
    open({}, {QStringLiteral("9002,B,12:01:00,0"), QStringLiteral("9001,M21A,12:00:00,777")});
    chooseType(3);
    print();
    EXPECT_EQ(world.questions.size(), 1);
    EXPECT_TRUE(world.drawnTexts().contains(QStringLiteral("<777>")));
    EXPECT_TRUE(world.drawnTexts().contains(QStringLiteral("(9002)")));
    EXPECT_EQ(world.drawnTexts().filter(QStringLiteral("<")).size(), 1);
    // In ID order: 9001 before 9002.
    EXPECT_LT(world.drawnTexts().indexOf(QStringLiteral("(9001)")), world.drawnTexts().indexOf(QStringLiteral("(9002)")));
}

TEST(frmLabelPrintSearch, PreviewAndPrintSelectTheSameRunners)
{
    PrintDeskWorld world;
    world.desk({QStringLiteral("12,B,10:00:00,0,山田 太郎,やまだ たろう,30,クラブ"),
                QStringLiteral("13,B,10:01:00,0,山田花子,やまだ はなこ,30,クラブ"),
                QStringLiteral("14,B,10:02:00,0,鈴木一郎,すずき,30,やまだ会")},
               {});
    struct Row {
        const char* name;
        const char* text;
        QList<qint32> ids;
        const char* preview;
    };
    // Runner 14 has やまだ in his club alone and must not be found by it. One hit previews the runner
    // with the ID padded to four digits, several hits give their number.
    const Row rows[] = {
        {"an ID", "12", {12}, "(0012) 山田 太郎"},
        {"a name with an inner blank", "山田太郎", {12}, "(0012) 山田 太郎"},
        {"a reading", "やまだ", {12, 13}, "2件該当します"},
        {"a reading without blanks", "やまだはなこ", {13}, "(0013) 山田花子"},
        {"nobody", "佐藤", {}, "該当無し"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(basPrintLabel::SelectIDs(world.mainData(), world.openData(), basPrintLabel::Cc,
                                           basPrintLabel::Person, {}, text),
                  row.ids);
        EXPECT_EQ(basPrintLabel::PreviewText(world.mainData(), text), QString::fromUtf8(row.preview));
    }
}

TEST(frmLabelPrintLayout, ExactMetricsGiveTheScaleAndInsetsOfTheDefaultPaper)
{
    const basPrintLabel::Layout layout = basPrintLabel::ComputeLayout(LabelPaper(), 4, 4);
    EXPECT_NEAR(layout.scale, 33.9 / 34, 1e-6);
    EXPECT_NEAR(layout.insetX, 5.08, 0.005);
    EXPECT_NEAR(layout.insetY, 4.98, 0.01);

    PrintDeskWorld world;
    world.desk(runners(QStringLiteral("B"), 1, 1), {});
    // A4 with an unprintable edge of 4 mm on each side, which leaves 202 x 289 mm.
    world.printer.fakeMetrics = PrintTest::exactMetrics(210, 297, 4, 4, 202, 289);
    ASSERT_TRUE(basPrintLabel::PrintLabels(world.mainData(), world.openData(), world.printer, LabelPaper(),
                                           basPrintLabel::Cc, {1}, true, false)
                    .ok());
    ASSERT_FALSE(world.printer.texts.isEmpty());
    // The recorded position counts from the printable corner, hence the 4 taken off the left
    // margin of 7. The PDF is measured from the paper's edge, so the same text is expected there
    // at 7 + 5.08 = 12.08 mm.
    EXPECT_NEAR(world.printer.texts.first().topLeft.x(), 7 - 4 + layout.insetX, 1e-3);
    EXPECT_NEAR(world.printer.texts.first().font.size, 20 * layout.scale, 1e-6);

    // On paper: the frame where the margins put it, the ID at the inset.
    const QList<PrintTest::PdfPage> pages = PrintTest::readPdf(world.pdfPath());
    ASSERT_EQ(pages.size(), 1);
    bool frame = false;
    for (const PrintTest::PdfMark& path : pages.first().paths())
        frame = frame
            || (std::abs(path.box.left() - 7) < 0.3 && std::abs(path.box.top() - 20.5) < 0.3
                && std::abs(path.box.width() - 64) < 0.5 && std::abs(path.box.height() - 33.9) < 0.5);
    EXPECT_TRUE(frame);
    // Starts beyond the paper's width, so a page without text fails the check below.
    double leftmost = 1000;
    for (const PrintTest::PdfMark& text : pages.first().texts())
        leftmost = std::min(leftmost, text.box.left());
    EXPECT_NEAR(leftmost, 7 + 5.08, 0.3);
}

} // namespace
