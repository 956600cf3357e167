/*
 * Drives the unit editor through its real widgets and checks the text it leaves in its owner's
 * EditValue property. A test queues a step, opens the editor on a value, lets the step act before
 * DataSet returns, and then reads the property. Values are unit numbers joined by arrows: the
 * start, the positions and the finish, where an empty end stands for No. The property begins as a
 * marker text, so finding the marker again means that nothing was handed back.
 */
#include <tests/support/ModalSteps.h>

#include <launcher/frmEditUnit.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace frmEditUnitTests {

namespace {

// Types text one key event per character, as a keyboard with an input
// method delivers full-width characters.
void typeText(QWidget* widget, const QString& text)
{
    // The key code is unknown, so the character reaches the widget only as the event's text.
    // sendEvent returns after the event is handled, which lets the event live on the stack.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// Plain values copied out of the widgets, so a table row can state the expected view and a failure
// names the field that differs.
struct EditorView {
    bool startYes;
    bool finishYes;
    QString finishUnit;
    bool finishEnabled;
    QStringList rows; // "number:units", the blank last row included
};

// The widgets are found by object name, so renaming one in the form breaks the tests that read it.
EditorView viewOf(frmEditUnit* editor)
{
    EditorView view;
    view.startYes = editor->findChild<QRadioButton*>("optStartYes")->isChecked();
    view.finishYes = editor->findChild<QRadioButton*>("optFinishYes")->isChecked();
    auto* finish = editor->findChild<QLineEdit*>("txtFinishUnit");
    view.finishUnit = finish->text();
    view.finishEnabled = finish->isEnabled();
    auto* grid = editor->findChild<QTableWidget*>("grdUnit");
    // Row 0 holds no position and is skipped. The units 31 and 32 give "1:31", "2:32" and ":" for
    // the blank row.
    for (int r = 1; r < grid->rowCount(); ++r)
        view.rows << grid->item(r, 0)->text() + u':' + grid->item(r, 1)->text();
    return view;
}

// Rows count as in the grid, so the first position is row 1. visualItemRect gives viewport
// coordinates, which is why the click goes to the viewport and not to the table.
void clickRow(frmEditUnit* editor, int row)
{
    auto* grid = editor->findChild<QTableWidget*>("grdUnit");
    const QRect cell = grid->visualItemRect(grid->item(row, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

QLineEdit* txtEdit(frmEditUnit* editor)
{
    return editor->findChild<QLineEdit*>("txtEdit");
}

// click() returns after the button's handler has run, so a caller can check at once whether the
// editor closed or refused.
void clickOk(frmEditUnit* editor)
{
    editor->findChild<QPushButton*>("cmdClassSetting")->click();
}

// The class setting window's part: the owner whose EditValue the editor sets.
class frmEditUnitOwner : public ::testing::Test {
protected:
    void SetUp() override
    {
        owner.resize(800, 600);
        owner.show();
        // Set once per test, not per edit: a second edit in the same test starts with the result
        // of the first.
        owner.setProperty("EditValue", QStringLiteral("as set"));
    }
    // Opens the editor on the value, lets the step act in it, and gives
    // what the owner's EditValue holds afterwards.
    QString edit(const QString& value, std::function<void(frmEditUnit*)> step)
    {
        // The step has to be queued before DataSet, which returns only when the editor is done
        // with. The left() check below catches a step that never ran.
        steps.then<frmEditUnit>(std::move(step));
        frmEditUnit editor(&owner);
        editor.DataSet(value, QStringLiteral("M21A/W21A"), &owner);
        EXPECT_EQ(editor.windowTitle(), QStringLiteral("ユニット設定 - M21A/W21A"));
        EXPECT_EQ(steps.left(), 0);
        return owner.property("EditValue").toString();
    }

    QWidget owner;
    ModalSteps steps;
};

TEST_F(frmEditUnitOwner, OpensAndHandsBack)
{
    struct Row {
        const char* name;
        QString value;
        EditorView view;
        QString result;
    };
    // Accepting without a change gives the value back as it was. In 0→31→32→51 the first part sets
    // the start to Yes, the last one the finish to Yes with unit 51, and the two between become
    // rows 1 and 2.
    const Row rows[] = {
        {"a lift-up start, two positions and a finish", QStringLiteral("0→31→32→51"),
         {true, true, "51", true, {"1:31", "2:32", ":"}}, QStringLiteral("0→31→32→51")},
        {"no start, one position, no finish", QStringLiteral("→31→"), {false, false, "", false, {"1:31", ":"}},
         QStringLiteral("→31→")},
        {"alternatives stay one text", QStringLiteral("→31,41→32→"), {false, false, "", false, {"1:31,41", "2:32", ":"}},
         QStringLiteral("→31,41→32→")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString result = edit(row.value, [&](frmEditUnit* editor) {
            const EditorView view = viewOf(editor);
            EXPECT_EQ(view.startYes, row.view.startYes);
            EXPECT_EQ(view.finishYes, row.view.finishYes);
            EXPECT_EQ(view.finishUnit, row.view.finishUnit);
            EXPECT_EQ(view.finishEnabled, row.view.finishEnabled);
            EXPECT_EQ(view.rows, row.view.rows);
            clickOk(editor);
        });
        EXPECT_EQ(result, row.result);
    }
}

// Empty text opens with both choices at Yes and one blank row. OK is refused for want of a finish
// unit and the editor stays open; Command1 then closes it without touching the property.
TEST_F(frmEditUnitOwner, EmptyTextNeedsAFinishUnit)
{
    const QString result = edit(QString(), [this](frmEditUnit* editor) {
        const EditorView view = viewOf(editor);
        EXPECT_TRUE(view.startYes);
        EXPECT_TRUE(view.finishYes);
        EXPECT_TRUE(view.finishEnabled);
        EXPECT_EQ(view.rows, QStringList{":"});
        // Queued before the click, because the message box opens and has to be answered inside
        // clickOk.
        steps.answer(QMessageBox::Ok);
        clickOk(editor);
        // An entry of seen reads title|text, so section 1 is the message. value(0) gives an empty
        // string if no message came, which fails the comparison instead of stopping the program.
        EXPECT_EQ(steps.seen.value(0).section(u'|', 1), QStringLiteral("パンチングフィニッシュで使用するユニット番号が入力されていません"));
        EXPECT_TRUE(editor->isVisible());
        editor->findChild<QPushButton*>("Command1")->click();
    });
    EXPECT_EQ(result, QStringLiteral("as set"));
}

// A single part is start and finish at once, and leaves not even a blank row. With the finish
// switched to No, the start 0 and an empty finish make "0→".
TEST_F(frmEditUnitOwner, ANoughtWithoutArrows)
{
    const QString result = edit(QStringLiteral("0"), [this](frmEditUnit* editor) {
        const EditorView view = viewOf(editor);
        EXPECT_TRUE(view.startYes);
        EXPECT_TRUE(view.finishYes);
        EXPECT_EQ(view.finishUnit, QStringLiteral("0"));
        EXPECT_TRUE(view.rows.isEmpty());
        // One answer for one message: the second OK, after the finish is set to No, has to pass
        // without a box.
        steps.answer(QMessageBox::Ok);
        clickOk(editor);
        EXPECT_EQ(steps.seen.size(), 1);
        editor->findChild<QRadioButton*>("optFinishNo")->click();
        clickOk(editor);
    });
    EXPECT_EQ(result, QStringLiteral("0→"));
}

TEST_F(frmEditUnitOwner, EditingRows)
{
    // A cleared row closes up.
    EXPECT_EQ(edit(QStringLiteral("0→31→32→51"),
                   [](frmEditUnit* editor) {
                       clickRow(editor, 1);
                       EXPECT_TRUE(txtEdit(editor)->isVisible());
                       EXPECT_EQ(txtEdit(editor)->text(), QStringLiteral("31"));
                       txtEdit(editor)->selectAll();
                       QTest::keyClick(txtEdit(editor), Qt::Key_Delete);
                       clickOk(editor);
                   }),
              QStringLiteral("0→32→51"));
    // Full-width digits typed in the blank row are stored narrowed, the row
    // is numbered and a new blank row follows.
    EXPECT_EQ(edit(QStringLiteral("0→31→32→51"),
                   [](frmEditUnit* editor) {
                       clickRow(editor, 3);
                       typeText(txtEdit(editor), QStringLiteral("３３"));
                       // Read before OK, so the narrowing and the new blank row must come with the
                       // typing and not with accepting.
                       EXPECT_EQ(viewOf(editor).rows, (QStringList{"1:31", "2:32", "3:33", ":"}));
                       clickOk(editor);
                   }),
              QStringLiteral("0→31→32→33→51"));
}

// Two units make row 1 the first and the blank row 3 the last. Up stays on 1, Down and Return lead
// over 2 to 3, and Down and Enter stay there without adding a row.
TEST_F(frmEditUnitOwner, ArrowKeysStopAtTheEnds)
{
    EXPECT_EQ(edit(QStringLiteral("0→31→32→51"),
                   [](frmEditUnit* editor) {
                       auto* grid = editor->findChild<QTableWidget*>("grdUnit");
                       clickRow(editor, 1);
                       QTest::keyClick(txtEdit(editor), Qt::Key_Up);
                       EXPECT_EQ(grid->currentRow(), 1);
                       QTest::keyClick(txtEdit(editor), Qt::Key_Down);
                       QTest::keyClick(txtEdit(editor), Qt::Key_Return);
                       EXPECT_EQ(grid->currentRow(), 3);
                       QTest::keyClick(txtEdit(editor), Qt::Key_Down);
                       QTest::keyClick(txtEdit(editor), Qt::Key_Enter);
                       EXPECT_EQ(grid->currentRow(), 3);
                       EXPECT_EQ(txtEdit(editor)->text(), QString());
                       EXPECT_EQ(viewOf(editor).rows, (QStringList{"1:31", "2:32", ":"}));
                       clickOk(editor);
                   }),
              QStringLiteral("0→31→32→51"));
}

TEST_F(frmEditUnitOwner, RefusedUnits)
{
    // Gives 0→101→ and so on to 151→99: 51 positions between the start and the finish, one more
    // than the message allows.
    QString many = QStringLiteral("0");
    for (int i = 1; i <= 51; ++i)
        many += QStringLiteral("→%1").arg(100 + i);
    many += QStringLiteral("→99");
    struct Row {
        const char* name;
        QString value;
        QString message;
    };
    // The messages count positions from 1 without the start, so 3a in 0→31→3a→51 is the second.
    // Commas may separate numbers, but "31," ends in an empty one.
    const Row rows[] = {
        {"51 positions", many, QStringLiteral("ユニット番号は50ポストまでしか設定できません")},
        {"letters in a row", QStringLiteral("0→31→3a→51"),
         QStringLiteral("2番目のユニット番号「3a」は数字をカンマで区切って入力してください")},
        {"a trailing comma", QStringLiteral("0→31,→51"),
         QStringLiteral("1番目のユニット番号「31,」は数字をカンマで区切って入力してください")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture's steps serve the whole loop; without this, value(0) would still be the
        // first row's message.
        steps.seen.clear();
        const QString result = edit(row.value, [&](frmEditUnit* editor) {
            steps.answer(QMessageBox::Ok);
            clickOk(editor);
            EXPECT_TRUE(editor->isVisible());
            // The refusal left the editor open, so the step has to end it for DataSet to return.
            editor->reject();
        });
        EXPECT_EQ(steps.seen.value(0).section(u'|', 1), row.message);
        EXPECT_EQ(result, QStringLiteral("as set"));
    }
}

} // namespace

} // namespace frmEditUnitTests
