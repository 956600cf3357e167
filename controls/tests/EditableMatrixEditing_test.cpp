/*
 * Drives an editable matrix with key, mouse, focus and input-method events and checks what is
 * stored, which cell is current and which events are raised in which order. A recorder listens to
 * the matrix and writes each event as a short text such as "changed 1 1 x"; take() hands over the
 * texts gathered so far and starts afresh, so a test calls it just before the step it judges.
 * Tests driven by a table build a new matrix for each row, while the others share the fixture's
 * set-up and open the editor after adding their own settings.
 */
#include "EditableMatrixRecorder.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Types text the way a keyboard does: one key event per character, with
// the character as its text, so that non-Latin characters arrive too.
void typeText(QWidget* widget, const QString& text)
{
    // The loop goes by UTF-16 unit, so a character outside the basic plane would arrive as two key
    // events.
    for (const QChar c : text) {
        // Qt's key codes for ASCII letters are those of the capitals, so "a" is sent as key 0x41
        // with "a" as its text; other characters have no such code and are known by their text
        // alone.
        const int key = c.unicode() < 0x80 ? c.toUpper().unicode() : int(Qt::Key_unknown);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// A shown matrix of three text fields and two records, its editor open on
// record 1, field 1.
class EditableMatrixEditing : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.resize(640, 300);
        m.setRecordCount(2);
        // No field count is set: a new matrix already has three fields, which is why adding one in
        // a later test gives 4.
        for (int f = 1; f <= 3; ++f)
            m.FieldFormat(f)->setEditType(emeTextBox);
    }
    void open()
    {
        // Showing the matrix opens the editor, so a test makes its settings before this call;
        // whatever was recorded until then is dropped.
        m.show();
        events.take();
    }
    // Replaces the editor's text as a user does: select all, type.
    void enter(const QString& text)
    {
        QLineEdit* edit = txtEditOf(m);
        edit->selectAll();
        // Typing nothing would leave the selected text in place, so an empty entry needs a key
        // that deletes it.
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            typeText(edit, text);
    }

    EditableMatrix m;
    // Declared after the matrix it listens to, so it is destroyed before it.
    EditableMatrixRecorder events{m};
};

TEST_F(EditableMatrixEditing, CommitNormalisesByTextFormat)
{
    // A refused entry is a row whose result equals its stored value and whose changed flag is
    // false: the cell keeps its old text and no changed event may appear.
    struct Row {
        const char* name;
        qint32 format;
        QString stored;
        QString entry;
        QString result;
        bool changed;
    };
    // The same digits read differently by format: "930" as a clock time is 9 hours 30 minutes,
    // while "123" as elapsed time is 1 minute 23 seconds. Money drops its commas before grouping
    // again, so "12,3456" becomes 123456 and then "123,456". The blank rows fit a single pass that
    // turns each pair into one: three blanks leave two, and two full-width blanks, made half-width
    // first, leave one. Formats are flags and may be combined, as emtSmall | emtNoSpace turning "A
    // B" into "ab" shows.
    const Row rows[] = {
        {"clock time from digits", emtTime, "", "930", "09:30:00", true},
        {"a clock time that is none is refused", emtTime, "12:00:00", "abc", "12:00:00", false},
        {"time format without the check keeps text", emtTimeFormat, "", "abc", "abc", true},
        {"elapsed time from digits", emtLapTimeFormat, "", "123", "0:01:23", true},
        {"date with full stops", emtDate, "", "2005.5.18", "2005/05/18", true},
        {"a time of day is no date", emtDate, "2000/01/01", "10:00", "2000/01/01", false},
        {"money grouped by commas", emtFinancial, "", "12345", "12,345", true},
        {"money re-entered with its commas", emtFinancial, "12,345", "12,3456", "123,456", true},
        {"money that is no number is refused", emtFinancial, "5", "abc", "5", false},
        {"three blanks become two", emtNoDoubleSpace, "", "a   b", "a  b", true},
        {"full-width blanks become half-width first", emtNoDoubleSpace, "", "a\u3000\u3000b", "a b", true},
        {"no blanks at all", emtNoSpace, "", "a\u3000b c", "abc", true},
        {"trimmed", emtTrim, "", "  a b  ", "a b", true},
        {"small letters", emtSmall, "", "ABC", "abc", true},
        {"small after a clock time", emtSmall | emtNoSpace, "", "A B", "ab", true},
        {"omit zero alone keeps letter case", emtOmitZero, "", "ABC", "ABC", true},
        {"small alone keeps an empty entry empty", emtSmall, "x", "", "", true},
        {"an empty entry on a zero cell stores nothing", emtOmitZero | emtNumeric, "0", "", "0", false},
        {"an empty entry on a number stores zero", emtOmitZero, "7", "", "0", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A matrix of its own keeps the format and value of one row from reaching the next.
        EditableMatrix matrix;
        matrix.resize(640, 300);
        matrix.setRecordCount(2);
        matrix.FieldFormat(1)->setEditType(emeTextBox);
        matrix.FieldFormat(1)->setTextFormat(row.format);
        matrix.setMatrixValue(1, 1, row.stored);
        EditableMatrixRecorder recorder(matrix);
        matrix.show();
        QLineEdit* edit = txtEditOf(matrix);
        edit->selectAll();
        if (row.entry.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            typeText(edit, row.entry);
        // Typing raises events too; dropping them leaves those of the Return key alone.
        recorder.take();
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(matrix.MatrixValue(1, 1), row.result);
        const QStringList raised = recorder.take();
        // Looks for the one changed event among the others, since a commit also reports its check
        // and the move to the next record; the whole list is printed when the row fails.
        EXPECT_EQ(raised.contains(QStringLiteral("changed 1 1 ") + row.result), row.changed) << raised.join(u'|').toStdString();
    }
}

TEST_F(EditableMatrixEditing, EventOrderOfACommitAnInvalidEntryAndAMove)
{
    m.FieldFormat(2)->setTextFormat(emtDate);
    m.setMatrixValue(1, 2, QStringLiteral("2000/01/01"));
    open();
    EXPECT_EQ(m.RecordIndex(), 1);
    EXPECT_EQ(m.FieldIndex(), 1);

    enter(QStringLiteral("x"));
    events.take();
    QTest::keyClick(txtEditOf(m), Qt::Key_Return);
    // The host is asked before the value is stored, told once it is, and hears of the new cell
    // last, so a selection handler already finds the new value in the matrix.
    EXPECT_EQ(events.take(), QStringList({"check 1 1 x", "changed 1 1 x", "selection 2 1"}));

    QTest::keyClick(txtEditOf(m), Qt::Key_Up);
    EXPECT_EQ(events.take(), QStringList({"selection 1 1"})) << "an unchanged entry stores nothing";

    QTest::keyClick(txtEditOf(m), Qt::Key_Tab);
    enter(QStringLiteral("10:00"));
    events.take();
    QTest::keyClick(txtEditOf(m), Qt::Key_Tab);
    // "10:00" fails the date format, so the host is not even asked: there is no check event. The
    // cell is selected again instead of field 3, which reloads the editor from the stored date.
    EXPECT_EQ(events.take(), QStringList({"selection 1 2"}));
    EXPECT_EQ(txtEditOf(m)->text(), QStringLiteral("2000/01/01")) << "the typed entry is dropped";
    EXPECT_EQ(m.FieldIndex(), 2);
    EXPECT_TRUE(txtEditOf(m)->isVisible());
}

TEST_F(EditableMatrixEditing, AHostThatSetsInvalidKeepsTheOldValue)
{
    m.setMatrixValue(1, 1, QStringLiteral("old"));
    bool refuse = true;
    QObject::connect(&m, &EditableMatrix::MatrixValidityCheck, &m,
            [&refuse](int, int, QString&, bool& invalid) { invalid = refuse; });
    open();
    enter(QStringLiteral("new"));
    events.take();
    QTest::keyClick(txtEditOf(m), Qt::Key_Down);
    // A refusal by the host comes after its check event, unlike one by the format; no changed
    // event follows, and the selection event names the same cell because the move to record 2 is
    // given up.
    EXPECT_EQ(events.take(), QStringList({"check 1 1 new", "selection 1 1"}));
    EXPECT_EQ(m.MatrixValue(1, 1), QStringLiteral("old"));
    EXPECT_EQ(txtEditOf(m)->text(), QStringLiteral("old"));

    refuse = false;
    // The first handler stays connected and now writes false. Handlers run in the order they were
    // connected and share the value by reference, so the capitals written here are what gets
    // stored.
    QObject::connect(&m, &EditableMatrix::MatrixValidityCheck, &m,
            [](int, int, QString& value, bool&) { value = value.toUpper(); });
    enter(QStringLiteral("new"));
    QTest::keyClick(txtEditOf(m), Qt::Key_Down);
    EXPECT_EQ(m.MatrixValue(1, 1), QStringLiteral("NEW")) << "the host may change the entry";
}

TEST_F(EditableMatrixEditing, ReturnAndTabByStyleAndIncreaseMode)
{
    // Each row starts with two records; the last number is the count after the key, which tells
    // staying on the last cell from adding a record.
    struct Row {
        const char* name;
        qint32 style;
        qint32 mode;
        Qt::Key key;
        int fromRecord;
        int fromField;
        int toRecord;
        int toField;
        int records;
    };
    // The style decides which key walks which way: with emsHorizontal Return goes through the
    // records of a field and Tab through the fields of a record, and with emsVertical they change
    // places. At the far end of its line a key goes on to the start of the next, so Return at
    // record 2, field 2 leads to record 1, field 3. The mode matters where no line follows: at
    // record 2, field 3, emiAuto and emiAutoByFirstField add record 3 and go to its field 1, while
    // emiManual stays.
    const Row rows[] = {
        {"H Return goes down a field", emsHorizontal, emiAuto, Qt::Key_Return, 1, 2, 2, 2, 2},
        {"H Return at the last record goes to the next field's top", emsHorizontal, emiAuto, Qt::Key_Return, 2, 2, 1, 3, 2},
        {"H Return at the last cell, auto, adds", emsHorizontal, emiAuto, Qt::Key_Return, 2, 3, 3, 1, 3},
        {"H Return at the last cell, manual, stays", emsHorizontal, emiManual, Qt::Key_Return, 2, 3, 2, 3, 2},
        {"H Return at the last cell, by first field, adds", emsHorizontal, emiAutoByFirstField, Qt::Key_Return, 2, 3, 3, 1, 3},
        {"H Return in field 1's last record, auto, stays", emsHorizontal, emiAuto, Qt::Key_Return, 2, 1, 2, 1, 2},
        {"H Return in field 1's last record, manual, stays", emsHorizontal, emiManual, Qt::Key_Return, 2, 1, 2, 1, 2},
        {"H Return in field 1's last record, by first field, adds", emsHorizontal, emiAutoByFirstField, Qt::Key_Return, 2, 1, 3, 1, 3},
        {"H Tab goes along a record", emsHorizontal, emiAuto, Qt::Key_Tab, 1, 1, 1, 2, 2},
        {"H Tab at a record's end goes to the next record", emsHorizontal, emiManual, Qt::Key_Tab, 1, 3, 2, 1, 2},
        {"H Tab at the last cell, auto, adds", emsHorizontal, emiAuto, Qt::Key_Tab, 2, 3, 3, 1, 3},
        {"H Tab at the last cell, manual, stays", emsHorizontal, emiManual, Qt::Key_Tab, 2, 3, 2, 3, 2},
        {"H Tab at the last cell, by first field, adds", emsHorizontal, emiAutoByFirstField, Qt::Key_Tab, 2, 3, 3, 1, 3},
        {"V Return goes down the fields", emsVertical, emiAuto, Qt::Key_Return, 1, 1, 1, 2, 2},
        {"V Return at a record's end goes to the next record", emsVertical, emiManual, Qt::Key_Return, 1, 3, 2, 1, 2},
        {"V Return at the last cell, auto, adds", emsVertical, emiAuto, Qt::Key_Return, 2, 3, 3, 1, 3},
        {"V Return at the last cell, manual, stays", emsVertical, emiManual, Qt::Key_Return, 2, 3, 2, 3, 2},
        {"V Return at the last cell, by first field, adds", emsVertical, emiAutoByFirstField, Qt::Key_Return, 2, 3, 3, 1, 3},
        {"V Tab goes to the next record", emsVertical, emiAuto, Qt::Key_Tab, 1, 2, 2, 2, 2},
        {"V Tab at the last record goes to the next field", emsVertical, emiAuto, Qt::Key_Tab, 2, 2, 1, 3, 2},
        {"V Tab at the last cell, auto, adds", emsVertical, emiAuto, Qt::Key_Tab, 2, 3, 3, 1, 3},
        {"V Tab at the last cell, manual, stays", emsVertical, emiManual, Qt::Key_Tab, 2, 3, 2, 3, 2},
        {"V Tab in field 1's last record, auto, stays", emsVertical, emiAuto, Qt::Key_Tab, 2, 1, 2, 1, 2},
        {"V Tab in field 1's last record, manual, stays", emsVertical, emiManual, Qt::Key_Tab, 2, 1, 2, 1, 2},
        {"V Tab in field 1's last record, by first field, adds", emsVertical, emiAutoByFirstField, Qt::Key_Tab, 2, 1, 3, 1, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditableMatrix matrix;
        matrix.resize(640, 300);
        matrix.setStyle(row.style);
        matrix.setRecordCount(2);
        matrix.setRecordIncreaseMode(row.mode);
        for (int f = 1; f <= 3; ++f)
            matrix.FieldFormat(f)->setEditType(emeTextBox);
        matrix.show();
        // Selected only after showing, so that the editor is open on the starting cell when the
        // key arrives.
        matrix.ChangeSelection(row.fromRecord, row.fromField);
        // A failed start ends the whole test, not just this row, as the key would then be sent
        // from the wrong cell.
        ASSERT_EQ(matrix.FieldIndex(), row.fromField);
        QTest::keyClick(txtEditOf(matrix), row.key);
        EXPECT_EQ(matrix.RecordIndex(), row.toRecord);
        EXPECT_EQ(matrix.FieldIndex(), row.toField);
        EXPECT_EQ(matrix.RecordCount(), row.records);
    }
}

TEST_F(EditableMatrixEditing, ReturnMovesRightWhenAskedAndSkipsHiddenAndSkippedFields)
{
    m.setMoveByReturn(emmRight);
    m.FieldFormat(2)->setSkipFocus(true);
    open();
    // The cells are empty, so the caret stands at both ends of the text at once and even the arrow
    // keys below leave the cell at the first press.
    QTest::keyClick(txtEditOf(m), Qt::Key_Return);
    EXPECT_EQ(m.FieldIndex(), 3);
    QTest::keyClick(txtEditOf(m), Qt::Key_Left);
    EXPECT_EQ(m.FieldIndex(), 1) << "the skipped field is stepped over both ways";
    // With field 2 skipped and field 3 hidden, a move to the right finds no place to stop and has
    // to leave field 1 current rather than run past the last field.
    m.FieldFormat(3)->setVisible(false);
    QTest::keyClick(txtEditOf(m), Qt::Key_Right);
    EXPECT_EQ(m.FieldIndex(), 1) << "nothing but skipped and hidden fields to the right";
}

TEST_F(EditableMatrixEditing, ArrowsInTheTextEditorMoveTheCaretFirst)
{
    m.setMatrixValue(1, 1, QStringLiteral("abcd"));
    open();
    QLineEdit* edit = txtEditOf(m);
    // From position 2 of "abcd" one Right gives 3 and three Lefts give 0, all inside the cell;
    // only a key pressed with the caret already at the edge tries to change the field.
    edit->setCursorPosition(2);
    QTest::keyClick(edit, Qt::Key_Right);
    EXPECT_EQ(edit->cursorPosition(), 3);
    EXPECT_EQ(m.FieldIndex(), 1);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_EQ(m.FieldIndex(), 1);
    QTest::keyClick(edit, Qt::Key_Left);
    EXPECT_EQ(m.FieldIndex(), 1) << "no field left of field 1";
    edit->setCursorPosition(4);
    QTest::keyClick(edit, Qt::Key_Right);
    EXPECT_EQ(m.FieldIndex(), 2);
    // Keys used for the caret or for moving are not reported as keydown; F2, which does neither,
    // is, together with the cell it was pressed in.
    EXPECT_TRUE(events.take().filter(QStringLiteral("keydown")).isEmpty());
    QTest::keyClick(txtEditOf(m), Qt::Key_F2);
    EXPECT_EQ(events.take(), QStringList({QStringLiteral("keydown 1 2 %1").arg(int(Qt::Key_F2))}));
}

TEST_F(EditableMatrixEditing, ModifiersInTheComboEditorAreLeftAlone)
{
    m.FieldFormat(1)->setEditType(emeComboBox);
    m.FieldFormat(1)->setChoises(QStringList{QStringLiteral("A"), QStringLiteral("B")});
    open();
    // Keys reach the combo box, which hands them to its line edit.
    QComboBox* combo = comboOf(m, "cboEdit");
    // With Shift held, Down neither moves to the next record nor is reported to the host; the
    // plain key below does move.
    QTest::keyClick(combo, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(m.RecordIndex(), 1);
    EXPECT_TRUE(events.take().filter(QStringLiteral("keydown")).isEmpty());
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(m.RecordIndex(), 2);
    EXPECT_EQ(m.FieldIndex(), 1);

    m.ChangeSelection(1, 1);
    combo->lineEdit()->selectAll();
    typeText(combo, QStringLiteral("Cx"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Cx"));
    events.take();
    QTest::keyClick(combo, Qt::Key_Return);
    // "Cx" is not among the choices A and B, yet it is stored: the combo box takes free text as
    // well.
    EXPECT_EQ(events.take(), QStringList({"check 1 1 Cx", "changed 1 1 Cx", "selection 2 1"}));
    m.ChangeSelection(1, 1);
    // The format changes while the editor is open and has to apply to the very next key: the
    // full-width 9 becomes a plain one and the letter is dropped.
    m.FieldFormat(1)->setTextFormat(emtNumeric);
    combo->lineEdit()->selectAll();
    typeText(combo, QStringLiteral("９a"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("9")) << "the combo's typed keys are filtered too";
}

TEST_F(EditableMatrixEditing, SpaceCyclesTheListAndEscapeRestoresIt)
{
    m.FieldFormat(1)->setEditType(emeListBox);
    m.FieldFormat(1)->setChoises(QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    m.setMatrixValue(1, 1, QStringLiteral("c"));
    open();
    QComboBox* list = comboOf(m, "lstEdit");
    EXPECT_EQ(list->currentText(), QStringLiteral("c"));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->currentText(), QStringLiteral("a")) << "after the last item comes the first";
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(list->currentText(), QStringLiteral("b"));
    // Two Spaces have gone from c by way of a to b, so Escape must return to the stored value and
    // not to the item shown one step before.
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(list->currentText(), QStringLiteral("c"));
    QTest::keyClick(list, Qt::Key_Space);
    events.take();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(events.take(), QStringList({"check 1 1 a", "changed 1 1 a", "selection 2 1"}));

    m.ChangeSelection(1, 1);
    m.setMatrixValue(1, 1, QStringLiteral("b"));
    // The list still stood at "a" from the commit above. Were it not refreshed, leaving the cell
    // would take that "a" for a new entry and store it over the host's "b".
    EXPECT_EQ(list->currentText(), QStringLiteral("b")) << "a value set by the host shows in the open list";
    events.take();
    m.ChangeSelection(2, 1);
    EXPECT_EQ(m.MatrixValue(1, 1), QStringLiteral("b"));
    EXPECT_TRUE(events.take().filter(QStringLiteral("changed")).isEmpty());
}

TEST_F(EditableMatrixEditing, EscapeRestoresTheStoredTextAndLeavingChecksNothing)
{
    m.setMatrixValue(1, 1, QStringLiteral("abc"));
    open();
    enter(QStringLiteral("xyz"));
    QTest::keyClick(txtEditOf(m), Qt::Key_Escape);
    EXPECT_EQ(txtEditOf(m)->text(), QStringLiteral("abc"));
    events.take();
    QTest::keyClick(txtEditOf(m), Qt::Key_Down);
    // The restored text equals the stored one, so leaving the cell asks the host nothing and
    // stores nothing.
    EXPECT_EQ(events.take(), QStringList({"selection 2 1"}));
}

TEST_F(EditableMatrixEditing, NumericTurnsFullWidthDigitsAndDropsSigns)
{
    m.FieldFormat(1)->setTextFormat(emtNumeric);
    char32_t replaceWith = 0;
    QObject::connect(&m, &EditableMatrix::KeyPress, &m, [&replaceWith](int, int, char32_t& c) {
        // While replaceWith is 0 the handler changes nothing, so the first entry shows the
        // matrix's own filtering.
        if (replaceWith && c == U'7')
            c = replaceWith;
    });
    open();
    enter(QStringLiteral("９-.1"));
    EXPECT_EQ(txtEditOf(m)->text(), QStringLiteral("91"));
    // The minus and the full stop are dropped before the host sees them, and the full-width digit
    // reaches it already turned into a plain 9.
    EXPECT_EQ(events.take().filter(QStringLiteral("keypress")), QStringList({"keypress 1 1 9", "keypress 1 1 1"}));
    replaceWith = U'8';
    typeText(txtEditOf(m), QStringLiteral("7"));
    EXPECT_EQ(txtEditOf(m)->text(), QStringLiteral("918")) << "the host may change the character";
}

TEST_F(EditableMatrixEditing, InputMethodKanjiIntoANarrowFieldIsRefused)
{
    m.FieldFormat(1)->setTextFormat(emtNarrow);
    m.FieldFormat(1)->setIMEMode(emiOff);
    open();
    QLineEdit* edit = txtEditOf(m);
    EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    // Starts from an empty editor, so that the text read below can only come from the input
    // method.
    edit->clear();
    QInputMethodEvent kanji;
    kanji.setCommitString(QStringLiteral("漢字"));
    // Sent straight to the editor, the event arrives although its input method is switched off;
    // the narrow format must therefore filter committed text by itself.
    QApplication::sendEvent(edit, &kanji);
    EXPECT_EQ(edit->text(), QString());
    QInputMethodEvent mixed;
    mixed.setCommitString(QStringLiteral("a字b"));
    QApplication::sendEvent(edit, &mixed);
    // The filter goes by character: the wide one in the middle is taken out and the letters around
    // it stay, rather than the whole text being refused.
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
}

TEST_F(EditableMatrixEditing, IncreasingRecordsAndFields)
{
    // With fields 1 and 2 skipped, the first place to stop in a new record is field 3, which
    // explains "selection 3 3" below.
    m.FieldFormat(1)->setSkipFocus(true);
    m.FieldFormat(2)->setSkipFocus(true);
    m.FieldFormat(3)->setDefaultValue(QStringLiteral("def"));
    bool refuse = true;
    QObject::connect(&m, &EditableMatrix::RecordIncreaseValidityCheck, &m, [&refuse](bool& invalid) { invalid = refuse; });
    open();
    m.IncreseRecord();
    EXPECT_EQ(m.RecordCount(), 2);
    // A refused increase ends with the question: the count stays 2 and neither a selection nor an
    // increase is reported.
    EXPECT_EQ(events.take(), QStringList({"record check"}));
    refuse = false;
    m.IncreseRecord();
    EXPECT_EQ(m.RecordCount(), 3);
    EXPECT_EQ(m.MatrixValue(3, 3), QStringLiteral("def"));
    // The new record is filled and selected before the increase is reported, so a handler of that
    // last event finds the cell current.
    EXPECT_EQ(events.take(), QStringList({"record check", "selection 3 3", "record increased"}));

    m.IncreseField();
    EXPECT_EQ(m.FieldCount(), 4);
    EXPECT_EQ(m.FieldFormat(3)->DefaultValue(), QStringLiteral("def")) << "the other formats remain";
    // Adding a field asks through an event of its own, so the record handler above has no say in
    // it; the new field is selected in record 1 and not in the record that was current.
    EXPECT_EQ(events.take(), QStringList({"field check", "selection 1 4", "field increased"}));
}

TEST(EditableMatrixHiding, HidingTheCurrentFieldMovesToFieldOneInBothStyles)
{
    for (const qint32 style : {emsHorizontal, emsVertical}) {
        SCOPED_TRACE(style);
        EditableMatrix m;
        m.resize(640, 300);
        m.setStyle(style);
        m.setRecordCount(2);
        for (int f = 1; f <= 3; ++f)
            m.FieldFormat(f)->setEditType(emeTextBox);
        m.show();
        // The field to be hidden is made current first, in record 2, so that keeping the record
        // can be told from falling back to record 1.
        m.ChangeSelection(2, 2);
        m.FieldFormat(2)->setVisible(false);
        EXPECT_EQ(m.RecordIndex(), 2);
        EXPECT_EQ(m.FieldIndex(), 1);
        EXPECT_TRUE(txtEditOf(m)->isVisible());
        auto* grid = m.findChild<QTableView*>(QStringLiteral("MainGrid"));
        // Fields are the grid's rows in the vertical style and its columns in the horizontal one;
        // the grid counts from 0, so field 2 is index 1.
        if (style == emsVertical)
            EXPECT_TRUE(grid->isRowHidden(1));
        else
            EXPECT_TRUE(grid->isColumnHidden(1));
        m.FieldFormat(2)->setVisible(true);
        EXPECT_FALSE(grid->isRowHidden(1) || grid->isColumnHidden(1));
    }
}

TEST_F(EditableMatrixEditing, ADeclinedHideKeepsTheFieldShown)
{
    m.FieldFormat(2)->setTextFormat(emtDate);
    open();
    m.ChangeSelection(1, 2);
    enter(QStringLiteral("no date"));
    // The open entry in field 2 cannot be stored as a date, so even the hiding of another field is
    // declined, and both the format and the width of its column, index 0, must still say it is
    // shown.
    m.FieldFormat(1)->setVisible(false);
    EXPECT_TRUE(m.FieldFormat(1)->Visible());
    EXPECT_NE(sheetOf(m).ColWidth(0), 0);
}

TEST_F(EditableMatrixEditing, StaleTextsAreNeverStored)
{
    m.setMatrixValue(1, 1, QStringLiteral("abcdef"));
    m.FieldFormat(1)->setTextMaxLength(3);
    m.FieldFormat(2)->setVisible(false);
    open();
    // Cut to the limit of 3, the text would read "abc", differ from the stored one and overwrite
    // it on leaving the cell.
    EXPECT_EQ(txtEditOf(m)->text(), QStringLiteral("abcdef")) << "a long stored text is shown whole";
    m.ChangeSelection(1, 2);
    EXPECT_EQ(m.FieldIndex(), 2);
    EXPECT_FALSE(txtEditOf(m)->isVisible()) << "a hidden field gets no editor";
    // Leaving the hidden field is the critical step: the editor last held field 1's text, which
    // must not be stored as an entry of field 2.
    m.ChangeSelection(1, 3);
    EXPECT_EQ(m.MatrixValue(1, 1), QStringLiteral("abcdef"));
    EXPECT_EQ(m.MatrixValue(1, 2), QString()) << "the hidden editor's text is not the hidden field's entry";
    EXPECT_TRUE(events.take().filter(QStringLiteral("changed")).isEmpty());
}

TEST_F(EditableMatrixEditing, ClicksAndScrolling)
{
    // Sixty records do not fit in a matrix 300 pixels high, which gives the scroll bar a range to
    // move in.
    m.setRecordCount(60);
    m.FieldFormat(3)->setEditType(emeNone);
    open();
    auto* grid = m.findChild<QTableView*>(QStringLiteral("MainGrid"));
    // The grid counts from 0, so index (1, 1) is record 2, field 2.
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(m.RecordIndex(), 2);
    EXPECT_EQ(m.FieldIndex(), 2);
    // Only the last event is compared: the click is reported after the move to the clicked cell.
    EXPECT_EQ(events.take().last(), QStringLiteral("click 2 2"));

    m.ChangeSelection(1, 3);
    QWidget* box = m.findChild<QWidget*>(QStringLiteral("nonEdit"));
    ASSERT_TRUE(box->isVisible());
    events.take();
    // A field without an editor shows a box that takes the keys, and Space on it counts as a click
    // on the cell.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(events.take(), QStringList({"click 1 3"}));

    m.ChangeSelection(1, 1);
    enter(QStringLiteral("typed"));
    events.take();
    grid->verticalScrollBar()->setValue(20);
    // Scrolling stores the open entry first, while its cell is still known, and only then reports
    // itself. Afterwards the record index reads 0, as no editor is open.
    EXPECT_EQ(events.take(), QStringList({"check 1 1 typed", "changed 1 1 typed", "scroll"}));
    EXPECT_EQ(m.RecordIndex(), 0);
    EXPECT_FALSE(txtEditOf(m)->isVisible());

    QWidget* keyTarget = m.findChild<QWidget*>(QStringLiteral("picFocus"));
    QTest::keyClick(keyTarget, Qt::Key_Down);
    // Although the index read 0, the matrix remembers the cell it had: Down goes from record 1 to
    // record 2 in the same field.
    EXPECT_EQ(m.RecordIndex(), 2) << "keys still move the current cell with no editor open";
    EXPECT_EQ(m.FieldIndex(), 1);
    events.take();
    QTest::keyClick(keyTarget, Qt::Key_Space);
    // Here Space is an ordinary key reported as keydown, unlike on the read-only box, where it was
    // a click.
    EXPECT_EQ(events.take(), QStringList({QStringLiteral("keydown 2 1 %1").arg(int(Qt::Key_Space))}));
}

TEST(EditableMatrixHosted, LeavingTheControlCommitsTheEntry)
{
    QWidget host;
    auto* m = new EditableMatrix(&host);
    m->setGeometry(0, 0, 400, 200);
    m->FieldFormat(1)->setEditType(emeTextBox);
    // A sibling outside the matrix is needed to take the focus, since a move inside the control
    // would not count as leaving it.
    auto* other = new QLineEdit(&host);
    other->setGeometry(0, 210, 100, 20);
    EditableMatrixRecorder events(*m);
    QStringList typedTexts;
    QObject::connect(m, &EditableMatrix::TextBoxChange, m, [&typedTexts](const QString& t) { typedTexts << t; });
    host.show();
    // Only a widget in the active window can really hold the focus, and the assertion below
    // depends on it.
    QApplication::setActiveWindow(&host);
    QLineEdit* edit = txtEditOf(*m);
    edit->setFocus();
    ASSERT_TRUE(edit->hasFocus());
    edit->selectAll();
    typeText(edit, QStringLiteral("ab"));
    // Compares the last two reports only, whatever came before the typing; each typed character
    // gives one report with the whole text so far.
    EXPECT_EQ(typedTexts.mid(typedTexts.size() - 2), QStringList({"a", "ab"}));
    events.take();
    other->setFocus();
    // The entry is stored as on a move, but no selection event follows, because no other cell
    // becomes current.
    EXPECT_EQ(events.take(), QStringList({"check 1 1 ab", "changed 1 1 ab"}));
    EXPECT_FALSE(edit->isVisible());
}

TEST(EditableMatrixHosted, DestroyedWhileItsEditorHasTheFocus)
{
    QWidget host;
    auto* m = new EditableMatrix(&host);
    m->FieldFormat(1)->setEditType(emeTextBox);
    auto* other = new QLineEdit(&host);
    host.show();
    QApplication::setActiveWindow(&host);
    txtEditOf(*m)->setFocus();
    ASSERT_TRUE(txtEditOf(*m)->hasFocus());
    typeText(txtEditOf(*m), QStringLiteral("x"));
    // The entry "x" is still uncommitted and the editor focused, so destroying the matrix takes
    // the focus from it midway. Getting past this line is the point of the test. The deletion also
    // takes the matrix off its parent, so the host does not delete it again.
    delete m;
    EXPECT_TRUE(other->isVisible());
}

TEST_F(EditableMatrixEditing, EnabledVisibleAndClear)
{
    open();
    m.letEnabled(false);
    EXPECT_FALSE(txtEditOf(m)->isEnabled());
    EXPECT_FALSE(m.findChild<QTableView*>(QStringLiteral("MainGrid"))->isEnabled());
    EXPECT_TRUE(m.findChild<QWidget*>(QStringLiteral("nonEdit"))->isEnabled()) << "the read-only box is left as it is";
    m.letEnabled(true);

    enter(QStringLiteral("kept"));
    m.letVisible(false);
    EXPECT_FALSE(m.findChild<QTableView*>(QStringLiteral("MainGrid"))->isVisible());
    EXPECT_FALSE(txtEditOf(m)->isVisible());
    m.letVisible(true);
    // Hiding and showing the matrix must not lose the entry typed before; moving to record 2
    // stores it.
    m.ChangeSelection(2, 1);
    EXPECT_EQ(m.MatrixValue(1, 1), QStringLiteral("kept")) << "the entry still commits";

    m.FieldFormat(1)->setFieldName(QStringLiteral("名"));
    // A field name, a fourth field and a stored text give Clear something to undo: it returns to
    // three fields and one record, with no current cell and neither text left in the sheet.
    m.setFieldCount(4);
    m.Clear();
    EXPECT_EQ(m.FieldCount(), 3);
    EXPECT_EQ(m.RecordCount(), 1);
    EXPECT_EQ(m.RecordIndex(), 0);
    EXPECT_EQ(sheetOf(m).TextMatrix(0, 0), QString());
    EXPECT_EQ(sheetOf(m).TextMatrix(1, 0), QString());
    EXPECT_FALSE(txtEditOf(m)->isVisible());
}

TEST_F(EditableMatrixEditing, ColoursFollowThePaletteUnlessSet)
{
    auto* grid = m.findChild<QTableView*>(QStringLiteral("MainGrid"));
    EXPECT_EQ(m.BackColor(), qint32(0x80000005u));
    // Compared with the application's palette and not with a fixed colour, so the test holds under
    // any desktop theme.
    EXPECT_EQ(grid->palette().color(QPalette::Base), QApplication::palette(grid).color(QPalette::Base));
    m.setBackColor(0x0000FF);
    // The lowest byte is red, so 0x0000FF is pure red, and 0x00FF00 below is pure green.
    EXPECT_EQ(grid->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(grid->palette().color(QPalette::Highlight), QColor(255, 0, 0)) << "no highlighted cell of its own";

    m.FieldFormat(1)->setForeColor(0x00FF00);
    open();
    // Each colour is settled by itself: the text takes the field's own green, while the
    // background, not set for the field, falls back to the red of the grid.
    EXPECT_EQ(txtEditOf(m)->palette().color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(txtEditOf(m)->palette().color(QPalette::Base), QColor(255, 0, 0)) << "the grid's colour where the cell has none";
}

} // namespace
