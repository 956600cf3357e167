/*
 * Drives the class setting window over a temporary event folder and checks the grid, the messages
 * shown and the bytes left in the files. SetUp writes the three lists, a test may replace one, and
 * open() then builds the window and has it read the folder; edits go through the grid's own
 * editors so that the window's checks run. A modal window holds up the call that opens it, so its
 * answer must be queued in steps before the action that brings it up. The window deletes itself on
 * closing, so the fixture holds it through a QPointer and tests look at whether that has become
 * null.
 */
#include <tests/support/ModalSteps.h>

#include <launcher/ctlEcard250Reader.h>
#include <launcher/frmClassSetting.h>
#include <launcher/frmEditUnit.h>
#include <launcher/frmReadingUnit.h>
#include <common/ui/frmListReading.h>

#include <common/Cp932.h>
#include <controls/EditableMatrix/EditableMatrix.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/TestFiles.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>
#include <tests/support/KeyTyping.h>

// One namespace a file: a unity build compiles several test files as one.
namespace frmClassSettingTests {

namespace {

// A file that cannot be opened gives "<missing>" instead of empty bytes, so a comparison tells an
// absent file from an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A and B write the same course as "2" and "02", C has no course, D stands alone on course 3 and S
// is punched with SI. The sharing tests rest on these differences, so a change here moves many
// expected columns.
const QString ClassFile = QStringLiteral("クラス名,コース番号,ポスト数,方式,距離,登距離\r\n"
                                         "A,2,10,,4.5,200\r\n"
                                         "B,02,10,,4.5,200\r\n"
                                         "C,,5,,,\r\n"
                                         "D,3,7,,1.0,50\r\n"
                                         "S,,4,SI,,\r\n");
// Course 2 gives a start, one control and a finish; course 3 has -1 at its start and no entry 99.
// The grid shows the last two as empty places, so D's order begins and ends with an arrow.
const QString ControlFile = QStringLiteral("**:2\r\n00:0\r\n01:31\r\n99:100\r\n\r\n**:3\r\n00:-1\r\n01:41\r\n\r\n");

// The class setting window on a small event folder, driven as the operator
// drives it.
class frmClassSettingWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestFiles::writeBytes(dir.file("Class.dat"), TestFiles::cp932(ClassFile));
        TestFiles::writeBytes(dir.file("Control.dat"), TestFiles::cp932(ControlFile));
        TestFiles::writeBytes(dir.file("Spare.dat"), TestFiles::cp932(QStringLiteral("900001\r\n")));
    }
    // The window may already have deleted itself, in which case the QPointer is null. Otherwise
    // the attribute is turned off first, so that the delete here is the one thing that frees it.
    void TearDown() override
    {
        if (window) {
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window.data();
        }
    }
    // Each call replaces window and grid without freeing an earlier window, so a test that opens
    // several in a loop must delete each before the next.
    void open()
    {
        window = new frmClassSetting;
        window->DataSet(dir.path());
        grid = window->grid();
    }
    QString cell(int r, int f) const { return grid->MatrixValue(r, f); }
    // Records count from 1 and include the empty one at the end that takes a new class, so the
    // five classes of the folder give six values.
    QStringList column(int f) const
    {
        QStringList values;
        for (int r = 1; r <= grid->RecordCount(); ++r)
            values << cell(r, f);
        return values;
    }
    // Finds a field by its heading. Fields count from 1, so 0 means that no field has that name; a
    // grid must be open.
    int field(const QString& name) const
    {
        for (int f = 1; f <= grid->FieldCount(); ++f)
            if (grid->FieldFormat(f)->FieldName() == name)
                return f;
        return 0;
    }
    QLineEdit* editor() const { return grid->findChild<QLineEdit*>(QStringLiteral("txtEdit")); }
    // Selects the cell, replaces its text and commits with Return.
    void enter(int r, int f, const QString& text)
    {
        grid->ChangeSelection(r, f);
        editor()->selectAll();
        // Typing an empty text would press no key and leave the selected text in place, so the
        // cell is emptied with Delete.
        if (text.isEmpty())
            QTest::keyClick(editor(), Qt::Key_Delete);
        else
            typeText(editor(), text);
        QTest::keyClick(editor(), Qt::Key_Return);
    }
    void choosePunchType(int r, const QString& type)
    {
        grid->ChangeSelection(r, frmClassSetting::fPunchType);
        auto* list = grid->findChild<QComboBox*>(QStringLiteral("lstEdit"));
        list->setCurrentIndex(list->findText(type));
        // Setting the index only changes what the list shows; Return commits it to the cell as the
        // operator would.
        QTest::keyClick(list, Qt::Key_Return);
    }
    void clickUnit(int r)
    {
        grid->ChangeSelection(r, frmClassSetting::fUnitText);
        // Raises the grid's signal directly instead of sending a mouse click. Where the click
        // opens the unit editor, this returns only after that modal window has closed.
        emit grid->Click(r, frmClassSetting::fUnitText);
    }
    QAction* action(const char* name) const { return window->findChild<QAction*>(QLatin1String(name)); }

    ConfigDirScope config;
    TestFiles::TempFolder dir;
    // Turns null as soon as the window is deleted, which is how tests tell a closed window from
    // one that stayed.
    QPointer<frmClassSetting> window;
    // Belongs to the window and is valid only while that lives; open() sets it anew.
    EditableMatrix* grid = nullptr;
    // Holds the queued answers to modal windows; left() counts those not yet used, and seen lists
    // the messages shown as "title|text".
    ModalSteps steps;
};

TEST_F(frmClassSettingWindow, FillsTheGridFromTheFolder)
{
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("クラス設定"));
    EXPECT_EQ(column(1), (QStringList{"A", "B", "C", "D", "S", ""}));
    // An order has a start, one place for each control and a finish. A has 10 controls, so 0, then
    // 31 and nine zeros, then 100. C has 5 and no course: a start 0, five zeros and an empty
    // finish.
    EXPECT_EQ(column(frmClassSetting::fUnitText),
              (QStringList{"0→31→0→0→0→0→0→0→0→0→0→100", "0→31→0→0→0→0→0→0→0→0→0→100", "0→0→0→0→0→0→",
                           "→41→0→0→0→0→0→0→", "", ""}));
    EXPECT_EQ(grid->FieldCount(), 14);
    EXPECT_FALSE(grid->FieldFormat(frmClassSetting::fRowType)->Visible());
    EXPECT_FALSE(grid->FieldFormat(frmClassSetting::fHankaku)->Visible());
    // Showing a hidden field is a matter of display and must not count as a change to save.
    action("mnuFieldVisible4")->trigger();
    EXPECT_TRUE(grid->FieldFormat(frmClassSetting::fHankaku)->Visible());
    EXPECT_FALSE(window->isChanged());
}

// It opens maximised; restored (or where nothing maximises it) it stands in
// the middle of the screen, most of it, never a scrap in a corner.
TEST_F(frmClassSettingWindow, OpensMaximisedAndRestoresToMostOfTheScreenInItsMiddle)
{
    open();
    EXPECT_TRUE(window->isMaximized());
    window->showNormal();
    // The change of state has to pass through the event loop before the geometry can be relied on.
    QCoreApplication::processEvents();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = window->geometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_GE(frame.width(), area.width() / 2);
    EXPECT_GE(frame.height(), area.height() / 2);
    // Two pixels are allowed because halving odd widths and heights rounds.
    EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 2);
    EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 2);
}

TEST_F(frmClassSettingWindow, ANameComesFirst)
{
    open();
    const int last = grid->RecordCount();
    // The last record has no name yet, so the count is refused. The cursor is looked at after
    // pending events have run, and must stand on the same record's first field.
    enter(last, frmClassSetting::fControlCount, QStringLiteral("5"));
    EXPECT_EQ(cell(last, frmClassSetting::fControlCount), QString());
    QApplication::processEvents();
    EXPECT_EQ(grid->RecordIndex(), last);
    EXPECT_EQ(grid->FieldIndex(), 1);
    EXPECT_FALSE(window->isChanged());
    // A name adds the next empty record and fills the file name.
    enter(last, 1, QStringLiteral("Ｍ２１Ｅ"));
    EXPECT_EQ(grid->RecordCount(), last + 1);
    EXPECT_EQ(cell(last, frmClassSetting::fHankaku), QStringLiteral("m21e"));
    EXPECT_TRUE(window->isChanged());
    // Emptying the name takes the record back to its defaults.
    enter(1, 1, QString());
    EXPECT_EQ(cell(1, frmClassSetting::fPunchType), QStringLiteral("ＥＭＩＴ"));
    EXPECT_EQ(cell(1, frmClassSetting::fCourseNo), QString());
    EXPECT_EQ(cell(1, frmClassSetting::fUnitText), QString());
}

TEST_F(frmClassSettingWindow, CourseMatesShareByValue)
{
    struct Row {
        const char* name;
        int record;
        QString fieldName;
        QString value;
        // 0 and -1 stand for the distance and the climb. These are found by heading, which needs
        // an open grid, and the rows are built before the first open().
        int checkedField;
        QStringList column;
    };
    // Courses are compared as numbers: "003" puts C on D's course 3. C then takes over D's order,
    // its climb of 50 and its 7 controls, while D keeps its own values.
    const Row rows[] = {
        {"control count to course 2 and 02", 1, "ポスト数", "12", frmClassSetting::fControlCount,
         {"12", "12", "5", "7", "4", ""}},
        {"no course, nobody else", 3, "ポスト数", "6", frmClassSetting::fControlCount, {"10", "10", "6", "7", "4", ""}},
        {"distance to the course", 2, "距離", "5.0", 0, {"5.0", "5.0", "", "1.0", "", ""}},
        {"a course number copies the unit order", 3, "コース番号", "003", frmClassSetting::fUnitText,
         {"0→31→0→0→0→0→0→0→0→0→0→100", "0→31→0→0→0→0→0→0→0→0→0→100", "→41→0→0→0→0→0→0→",
          "→41→0→0→0→0→0→0→", "", ""}},
        {"and the climb", 3, "コース番号", "3", -1, {"200", "200", "50", "50", "", ""}},
        {"and the control count", 3, "コース番号", "3", frmClassSetting::fControlCount,
         {"10", "10", "7", "7", "4", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh window on the same files. Nothing is saved, so an entry
        // made for one row cannot reach the next.
        open();
        enter(row.record, field(row.fieldName), row.value);
        const int checked = row.checkedField == 0    ? field(QStringLiteral("距離"))
                            : row.checkedField == -1 ? field(QStringLiteral("登距離"))
                                                     : row.checkedField;
        EXPECT_EQ(column(checked), row.column);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        delete window.data();
    }
}

TEST_F(frmClassSettingWindow, TheUnitEditorServesTheWholeCourse)
{
    open();
    QString title;
    steps.then<frmEditUnit>([&](frmEditUnit* editor) {
        title = editor->windowTitle();
        // The editor hands its result over in the window's EditValue property. Setting it and
        // accepting stands in for typing the order.
        window->setProperty("EditValue", QStringLiteral("0→35→36→100"));
        editor->accept();
    });
    clickUnit(2);
    EXPECT_EQ(title, QStringLiteral("ユニット設定 - A/B"));
    EXPECT_EQ(column(frmClassSetting::fUnitText).mid(0, 2), (QStringList{"0→35→36→100", "0→35→36→100"}));
    // The count follows from the order: 0→35→36→100 has two places between start and finish, so
    // both classes of the course get 2 and C keeps its 5.
    EXPECT_EQ(column(frmClassSetting::fControlCount).mid(0, 3), (QStringList{"2", "2", "5"}));
    EXPECT_TRUE(window->isChanged());
    // A class punched with SI opens nothing.
    clickUnit(5);
    // No step was queued for the SI class, so its click must open nothing; the zero also shows
    // that the step for course 2 was used.
    EXPECT_EQ(steps.left(), 0);
}

TEST_F(frmClassSettingWindow, ALearnedCardReachesTheCurrentRecordAndItsCourse)
{
    open();
    action("mnuReadingUnit")->trigger();
    frmReadingUnit* learning = window->learningWindow();
    ASSERT_NE(learning, nullptr);
    grid->ChangeSelection(1, 1);
    // The card must go to the record selected in the grid even though the focus is now in the
    // learning window.
    learning->setFocus();
    // The signal is raised by hand, so no reader is needed. Of 0→33→34→51 the last unit counts as
    // the finish, which leaves two controls for A, and B shares them through its course.
    emit learning->ReadData(QStringLiteral("0→33→34→51"));
    EXPECT_EQ(column(frmClassSetting::fUnitText).mid(0, 3),
              (QStringList{"0→33→34→51", "0→33→34→51", "0→0→0→0→0→0→"}));
    EXPECT_EQ(cell(1, frmClassSetting::fControlCount), QStringLiteral("2"));
    // A card without punches teaches no order.
    emit learning->ReadData(QStringLiteral("0"));
    EXPECT_EQ(cell(1, frmClassSetting::fUnitText), QStringLiteral("0→33→34→51"));
    EXPECT_EQ(cell(1, frmClassSetting::fControlCount), QStringLiteral("2"));
    // Nor to a class punched with SI.
    grid->ChangeSelection(5, 1);
    emit learning->ReadData(QStringLiteral("0→33→51"));
    EXPECT_EQ(cell(5, frmClassSetting::fUnitText), QString());
}

// A model card punched along a course of 12 controls, laid on the unit of
// the learning window: the class takes the order and 12 controls. The
// learned order ends with the card's last unit as its punching finish, so a
// course without one counts its last control as the finish, as the window's
// red note warns.
TEST_F(frmClassSettingWindow, AModelCardOfTwelveControlsTeachesTwelveControls)
{
    PseudoTerminal pty;
    ASSERT_TRUE(clsVezuvuConfigSystem().setValue("SERIAL", "COM2", pty.slavePath()).ok());
    Emit250Unit unit(pty);
    open();
    action("mnuReadingUnit")->trigger();
    frmReadingUnit* learning = window->learningWindow();
    ASSERT_NE(learning, nullptr);
    // COM2 was mapped to the terminal before the window was opened, and the connection is made
    // with the reader's own button.
    learning->reader()->setComPort(2);
    QTest::mouseClick(learning->reader()->findChild<QPushButton*>("cmdMode"), Qt::LeftButton);
    ASSERT_TRUE(learning->reader()->isConnected());

    struct Row {
        const char* name;
        int card;
        bool punchingFinish;
        QString order;
        QString controls;
    };
    // Builds 0→31→…→42, a start and twelve codes. With →100 added, twelve places lie between start
    // and finish; without it 42 is the finish and eleven remain.
    QString twelve = QStringLiteral("0");
    for (int code = 31; code <= 42; ++code)
        twelve += QStringLiteral("→") + QString::number(code);
    const Row rows[] = {
        {"with a punching finish", 7001, true, twelve + QStringLiteral("→100"), QStringLiteral("12")},
        {"without one: the last control stands as the finish", 7002, false, twelve, QStringLiteral("11")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Emit250FrameBuilder card;
        card.card(row.card).week(7).year(11).slot(1, 0, 0);
        int slot = 2;
        // The controls fill slots 2 to 13. A punching finish takes slot 14 and moves the closing
        // 250 to slot 15; without one the 250 is in slot 14.
        for (int code = 31; code <= 42; ++code, ++slot)
            card.slot(slot, code, 60 * slot);
        if (row.punchingFinish) {
            card.slot(slot, 100, 60 * slot);
            ++slot;
        }
        // This code does not appear in the expected orders, so learning has to leave it out;
        // otherwise it would stand as the finish and raise the count.
        card.slot(slot, 250, 60 * slot + 30);
        // Record 3 is class C, which has no course, so the learned order reaches no other class.
        // The two cards teach different orders, so the second row cannot pass on the cell the
        // first one left.
        grid->ChangeSelection(3, 1);
        unit.lay(card);
        ASSERT_TRUE(waitUntil([&] { return cell(3, frmClassSetting::fUnitText) == row.order; }))
            << cell(3, frmClassSetting::fUnitText).toStdString();
        EXPECT_EQ(cell(3, frmClassSetting::fControlCount), row.controls);
    }
}

TEST_F(frmClassSettingWindow, CheckCardsEmptyTheUnitCell)
{
    open();
    choosePunchType(4, QStringLiteral("ＳＩ"));
    // Changing to SI leaves the order in the cell; only the change to ＣＣ below empties it.
    EXPECT_EQ(cell(4, frmClassSetting::fUnitText), QStringLiteral("→41→0→0→0→0→0→0→"));
    choosePunchType(4, QStringLiteral("ＣＣ"));
    EXPECT_EQ(cell(4, frmClassSetting::fPunchType), QStringLiteral("ＣＣ"));
    EXPECT_EQ(cell(4, frmClassSetting::fUnitText), QString());
}

TEST_F(frmClassSettingWindow, BracketsMoveRecordsWithoutAQuestion)
{
    open();
    grid->ChangeSelection(1, 1);
    // The bracket is taken as a command and not as text: A moves down one place and the selection
    // goes with it to record 2.
    typeText(editor(), QStringLiteral("]"));
    EXPECT_EQ(column(1), (QStringList{"B", "A", "C", "D", "S", ""}));
    EXPECT_EQ(grid->RecordIndex(), 2);
    typeText(editor(), QStringLiteral("["));
    // The first "[" has put A back on top, so this one has nowhere to go and must change nothing.
    // The editor still shows plain "A", without a bracket.
    typeText(editor(), QStringLiteral("["));
    EXPECT_EQ(column(1), (QStringList{"A", "B", "C", "D", "S", ""}));
    EXPECT_EQ(editor()->text(), QStringLiteral("A"));
    EXPECT_FALSE(window->isChanged());
    // A question would be answered and noted here.
    steps.answer(QMessageBox::Cancel);
    window->close();
    // Closing only posts the deletion. No event loop runs here to carry it out, so it is sent by
    // hand before window is checked for null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(steps.seen.isEmpty());
    EXPECT_TRUE(window.isNull());
}

TEST_F(frmClassSettingWindow, TheCloseQuestion)
{
    const QByteArray before = readFile(dir.file("Class.dat"));
    struct Row {
        const char* name;
        QMessageBox::StandardButton answer;
        bool stays;
        bool saved;
    };
    // The row that saves stands last: before is read once, and a file already changed would make
    // the later comparisons wrong.
    const Row rows[] = {
        {"cancel", QMessageBox::Cancel, true, false},
        {"no", QMessageBox::No, false, false},
        {"yes", QMessageBox::Yes, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        open();
        // An unsaved edit is what brings up the question; without one the window closes silently,
        // as the test of the brackets shows.
        enter(1, frmClassSetting::fControlCount, QStringLiteral("11"));
        steps.seen.clear();
        steps.answer(row.answer);
        window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(steps.seen, QStringList{QStringLiteral("クラス設定|保存しますか？")});
        EXPECT_EQ(!window.isNull(), row.stays);
        EXPECT_EQ(readFile(dir.file("Class.dat")) != before, row.saved);
        // Only the cancelled close leaves a window, which must be freed before the next open()
        // overwrites the pointer.
        if (window) {
            window->setAttribute(Qt::WA_DeleteOnClose, false);
            delete window.data();
        }
    }
}

TEST_F(frmClassSettingWindow, AFailedSaveKeepsTheWindowAndTheOldFiles)
{
    QFile::remove(dir.file("Spare.dat"));
    // A folder by the name of Spare.dat cannot be written as a file, which makes the save fail.
    // The file has to be removed first, or mkdir would fail on the name.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Spare.dat"));
    const QByteArray classBefore = readFile(dir.file("Class.dat"));
    const QByteArray controlBefore = readFile(dir.file("Control.dat"));
    open();
    enter(1, frmClassSetting::fControlCount, QStringLiteral("11"));
    steps.answer(QMessageBox::Ok);
    action("mnuSave")->trigger();
    ASSERT_EQ(steps.seen.size(), 1);
    EXPECT_TRUE(steps.seen.first().startsWith(QStringLiteral("エラー|Spare.dat"))) << steps.seen.first().toStdString();
    EXPECT_FALSE(window.isNull());
    EXPECT_TRUE(window->isChanged());
    // The error concerns Spare.dat, yet the edited class list must not have been written either: a
    // save replaces all three files or none.
    EXPECT_EQ(readFile(dir.file("Class.dat")), classBefore);
    EXPECT_EQ(readFile(dir.file("Control.dat")), controlBefore);
}

TEST_F(frmClassSettingWindow, RefusedEntries)
{
    open();
    struct Row {
        const char* name;
        int record;
        int field;
        QString value;
        QString message;
        QString kept;
    };
    // The full-width small "ｂ" counts as the same name as "B", so names are compared after width
    // and case are evened out. The Hangul letter has no place in code page 932.
    const Row rows[] = {
        {"a name the data model takes as another's", 3, 1, "ｂ", "クラス名「B」はすでに使われています", "C"},
        {"a colon in a name", 3, 1, "C:1", "クラス名に「:」は使えません", "C"},
        {"a character code page 932 cannot hold", 3, 14, "x한", "「x한」には保存できない文字が含まれています", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        steps.seen.clear();
        steps.answer(QMessageBox::Ok);
        enter(row.record, row.field, row.value);
        EXPECT_EQ(steps.seen, QStringList{QStringLiteral("クラス設定|") + row.message});
        EXPECT_EQ(cell(row.record, row.field), row.kept);
        // Drops the refused text still standing in the editor, so that the next row does not start
        // with it.
        QTest::keyClick(editor(), Qt::Key_Escape);
    }
    // A comma cannot shift the columns of Class.dat.
    enter(3, field(QStringLiteral("距離")), QStringLiteral("1,5"));
    EXPECT_EQ(cell(3, field(QStringLiteral("距離"))), QStringLiteral("1，5"));
}

TEST_F(frmClassSettingWindow, NewFields)
{
    open();
    struct Row {
        const char* name;
        QString typed;
        bool added;
    };
    // The half-width "ｺｰｽ番号" equals the heading コース番号 and the blanks around 距離 do not count, so
    // both are duplicates. All rows share one window, and only the last adds a field.
    const Row rows[] = {
        {"a heading the reader takes as the course", "ｺｰｽ番号", false},
        {"an existing user field with blanks", " 距離 ", false},
        {"another existing field", "種類", false},
        {"a new one", "備考", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int before = grid->FieldCount();
        steps.then<QInputDialog>([&](QInputDialog* input) {
            EXPECT_EQ(input->windowTitle(), QStringLiteral("フィールド追加"));
            EXPECT_EQ(input->labelText(), QStringLiteral("追加するフィールド名を入力してください"));
            input->setTextValue(row.typed);
            input->accept();
        });
        // A refused name brings up a message after the input window closes, so its answer is
        // queued second. Steps are used in the order in which they were queued.
        if (!row.added)
            steps.answer(QMessageBox::Ok);
        action("mnuFieldAdd")->trigger();
        EXPECT_EQ(grid->FieldCount(), before + (row.added ? 1 : 0));
        EXPECT_EQ(steps.left(), 0);
    }
    EXPECT_EQ(grid->FieldFormat(grid->FieldCount())->FieldName(), QStringLiteral("備考"));
    // The new field is the last one and the cursor is moved to it.
    EXPECT_EQ(grid->FieldIndex(), grid->FieldCount());
}

TEST_F(frmClassSettingWindow, SpareLinesThatAreNoNumberAreNamedOnOpening)
{
    TestFiles::writeBytes(dir.file("Spare.dat"), TestFiles::cp932(QStringLiteral("900001\r\nx12\r\n900002\r\n")));
    // The message comes up while the folder is being read, so the answer must be waiting before
    // open().
    steps.answer(QMessageBox::Ok);
    open();
    ASSERT_EQ(steps.seen.size(), 1);
    EXPECT_TRUE(steps.seen.first().endsWith(QStringLiteral("x12")));
    ASSERT_TRUE(window->mnuSave_Click());
    // The line named on opening is dropped by the save, while the numbers on either side of it are
    // kept.
    EXPECT_EQ(readFile(dir.file("Spare.dat")), QByteArray("900001\r\n900002\r\n"));
}

// The list reading window: its text, and the click on the button named.
void clickInReading(ModalSteps& steps, const QString& button, QString* text = nullptr)
{
    steps.then<frmListReading>([button, text](frmListReading* window) {
        if (text)
            *text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
        auto* found = window->findChild<QPushButton*>(button);
        ASSERT_NE(found, nullptr) << button.toStdString();
        found->click();
    });
}

// The button that takes the reading in the list reading window.
QString readingButton(frmListReading* window, const QString& caption)
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == caption)
            return button->objectName();
    return {};
}

// A list saved as UTF-8, joining code page 932 and UTF-8 lines, or in
// doubt, is asked about; declined, it is refused by name, and the window
// does not open, so that saving cannot replace the list with what the
// window never read.
TEST_F(frmClassSettingWindow, AListDeclinedIsNamedAndNothingIsOpenedToOverwriteIt)
{
    const QByteArray mark("\xEF\xBB\xBF");
    const QByteArray utf8 = ClassFile.toUtf8().replace("A,2", "Ａ組,2");
    // A list of code page 932 with UTF-8 lines added, as two exports joined
    // make, is named for the lines it mixes.
    const QByteArray joined = TestFiles::cp932(ClassFile) + QStringLiteral("Ｅ組,4,8,,2.0,80\r\n").toUtf8();
    struct Row {
        const char* name;
        QByteArray bytes;
        bool asked;
        QString said;
    } const rows[] = {
        {"with the mark", mark + utf8, true, QStringLiteral("Class.dat は UTF-8")},
        {"without the mark", utf8, true, QStringLiteral("Class.dat は UTF-8")},
        // Its bytes read as code page 932 too ("și" is "ﾈ冓").
        {"whose only letter beyond ASCII is of a two-letter word", QByteArray("M21,1,10\r\nOrientare și Turism,2,12\r\n"),
         true, QStringLiteral("Class.dat はシフトJIS（コードページ 932）と UTF-8 のどちらで保存したかを判定できない")},
        {"code page 932 and UTF-8 joined", joined, true,
         QStringLiteral("Class.dat にはシフトJIS（コードページ 932）の行と UTF-8 の行が混ざっているため、読み込みません。")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray& bytes = row.bytes;
        TestFiles::writeBytes(dir.file("Class.dat"), bytes);
        if (row.asked)
            clickInReading(steps, QStringLiteral("cmdCancel"));
        QString said;
        clickInReading(steps, QStringLiteral("cmdClose"), &said);
        window = new frmClassSetting;
        window->DataSet(dir.path());
        EXPECT_EQ(steps.left(), 0);
        EXPECT_TRUE(said.contains(row.said)) << said.toStdString();
        // The window may be deleted by now or merely closed, and either will do.
        EXPECT_FALSE(window && window->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(readFile(dir.file("Class.dat")), bytes);
        // The copy beside the list is made only when a reading was chosen, so declining must leave
        // no .orig file.
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.orig*")}, QDir::Files), QStringList());
    }
}

// A list in doubt, or one saved as UTF-8, opens in the reading the
// operator chooses, its lines shown both ways first: the list as it stood
// is kept beside it, and it is written in that reading as UTF-16LE with its
// mark.
TEST_F(frmClassSettingWindow, AListAskedAboutOpensInTheReadingTheOperatorChooses)
{
    struct Row {
        const char* name;
        QString text;
        const char* shown;
        QStringList classes;
    } const rows[] = {
        {"in doubt", QStringLiteral("M21,1,10\r\nOrientare și Turism,2,12\r\n"),
         "2 行目：UTF-8 では「Orientare și Turism,2,12」、シフトJIS では「Orientare ﾈ冓 Turism,2,12」",
         {QStringLiteral("M21"), QStringLiteral("Orientare și Turism")}},
        {"saved as UTF-8", QStringLiteral("M21,1,10\r\nＭ２１Ａ組,2,12\r\n"), "2 行目：UTF-8 では「Ｍ２１Ａ組,2,12」",
         {QStringLiteral("M21"), QStringLiteral("Ｍ２１Ａ組")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray bytes = row.text.toUtf8();
        TestFiles::writeBytes(dir.file("Class.dat"), bytes);
        // Removes the copy kept by the row before, so that the one checked below was made in this
        // pass.
        QFile::remove(dir.file("Class.dat.orig"));
        QString shown;
        steps.then<frmListReading>([&shown](frmListReading* reading) {
            shown = reading->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
            // The button is looked up by its caption, as the reading it takes is what matters
            // here.
            const QString button = readingButton(reading, QStringLiteral("UTF-8 として読む"));
            ASSERT_FALSE(button.isEmpty());
            reading->findChild<QPushButton*>(button)->click();
        });
        open();
        EXPECT_EQ(steps.left(), 0);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(row.shown))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("Class.dat.orig"))) << shown.toStdString();
        ASSERT_TRUE(window && window->isVisible());
        EXPECT_EQ(column(frmClassSetting::fClassName).mid(0, 2), row.classes);
        EXPECT_EQ(readFile(dir.file("Class.dat.orig")), bytes);
        // The list is already rewritten once the window is open; no save is made in this test. The
        // bytes as they stood must be in Class.dat.orig by then.
        EXPECT_EQ(readFile(dir.file("Class.dat")), TestFiles::utf16WithMark(row.text));
        delete window.data();
    }
}

// A code page 932 class list whose names read as UTF-8 too - a katakana
// before a kanji or a mark, a two-kana word against a Latin letter, kanji
// whose bytes are three-byte UTF-8 forms ("莉子" is "从q") - beside its
// kanji rows opens with every class as written: without a word, or, where
// the judgement is in doubt, once the operator chooses シフトJIS, the only
// reading offered that is not garbled.
TEST_F(frmClassSettingWindow, KatakanaThatReadAsUtf8TooOpenAsWritten)
{
    const QStringList names{QStringLiteral("ﾈ組"), QStringLiteral("ﾃｽﾄ組"), QStringLiteral("ﾃ、"),
                            QStringLiteral("ﾆｼA"), QStringLiteral("OLﾆｼ"), QStringLiteral("ﾋｶﾞｼK"),
                            QStringLiteral("莉子"), QStringLiteral("槇本")};
    QString list = QStringLiteral("クラス名,コース番号,ポスト数\r\n男子Ａ,1,10\r\n");
    for (const QString& name : names)
        list += name + QStringLiteral(",,5\r\n");
    TestFiles::writeBytes(dir.file("Class.dat"), TestFiles::cp932(list));
    // Whether the question comes up is left open, so steps.left() is not checked. The flag records
    // it and decides which bytes are expected at the end.
    bool asked = false;
    steps.then<frmListReading>([&asked](frmListReading* reading) {
        asked = true;
        // The question shows the lines that kept the list from being read
        // without a word.
        const QString shown = reading->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
        EXPECT_TRUE(shown.contains(QStringLiteral("行目：UTF-8 では"))) << shown.toStdString();
        const QString button = readingButton(reading, QStringLiteral("シフトJIS として読む"));
        ASSERT_FALSE(button.isEmpty());
        reading->findChild<QPushButton*>(button)->click();
    });
    open();
    ASSERT_TRUE(window && window->isVisible());
    // The eight names follow 男子Ａ, so the first nine records are compared.
    EXPECT_EQ(column(frmClassSetting::fClassName).mid(0, names.size() + 1), QStringList{QStringLiteral("男子Ａ")} + names);
    // With a reading chosen, the list is rewritten as UTF-16 with its mark; opened without a
    // question, it must keep its code page 932 bytes untouched.
    EXPECT_EQ(readFile(dir.file("Class.dat")), asked ? TestFiles::utf16WithMark(list) : TestFiles::cp932(list));
}

} // namespace

} // namespace frmClassSettingTests
