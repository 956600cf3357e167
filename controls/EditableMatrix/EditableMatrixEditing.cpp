/*
 * Runs the editing cycle of the matrix: one editor lies over the grid's current cell, and its
 * entry is stored when the user moves on, scrolls or leaves the control. ShowEditor has CommitEdit
 * close the previous cell before it loads the next; on a refused entry CommitEdit moves the grid
 * back and reopens the old cell through ShowEditor. m_recordIndex and m_fieldIndex name the cell
 * being edited and may lag behind the grid's current cell, which is how a commit still finds its
 * target; 0 means no cell. Keys come in through eventFilter, first as moves or commands, then as
 * text to filter. m_suppressLayout, m_committing and m_forwarding stop the events caused by these
 * steps from starting them again.
 */
#include "EditableMatrix.h"

#include "EditableMatrixText.h"
#include "FlagScope.h"

#include <common/ui/ColorValue.h>
#include <common/ui/GridSheet.h>
#include <common/ui/GridSheetModel.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTableView>

// The in-place editors: opening one over the current cell, committing its
// entry, moving between cells and the keys typed into the editors.

namespace {

// Codes other than centre and right, emaGeneral among them, fall back to left.
Qt::Alignment readOnlyAlignment(qint32 align)
{
    switch (align) {
    case emaCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case emaRight: return Qt::AlignRight | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

// Editing -------------------------------------------------------------------------

void EditableMatrix::hideEditors()
{
    // Qt hands the focus of a widget being hidden to another one, possibly outside this control.
    // Parking it on m_picFocus first keeps the keyboard here. Focus on the grid, or already
    // outside the control, is left alone.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus != m_picFocus && isAncestorOf(focus) && focus != m_grid && !m_grid->isAncestorOf(focus))
        m_picFocus->setFocus();
    m_txtEdit->hide();
    m_cboEdit->hide();
    m_lstEdit->hide();
    m_nonEdit->hide();
    m_openEditor = Editor::None;
}

// Fills, colours and places the editor for the grid's current cell, then gives it the focus. It
// relies on the cell being scrolled into view already, because the geometry is taken from cellRect
// once and does not follow the grid.
void EditableMatrix::loadEditor(const clsFieldFormat& format, const QString& cellText)
{
    const QRect cell = cellRect(gridRow(), gridCol());
    // One pixel more on each side, so the editor's frame covers the grid lines: a cell of 60 by 20
    // gets a box of 62 by 22.
    const QRect box = cell.adjusted(-1, -1, 1, 1);
    QFont font = this->font();
    font.setUnderline(format.UnderLine());
    const GridSheet::CellFormat cellFormat = m_model->sheet().Format(gridRow(), gridCol());
    const QPalette standard = m_grid->palette();
    // A cell without a colour of its own takes the grid's palette, so the editor looks like the
    // cell beneath it.
    const QColor back = cellFormat.backColor == GridSheet::NoColor
                            ? standard.color(QPalette::Base)
                            : ColorValue::toQColor(cellFormat.backColor, standard);
    const QColor fore = cellFormat.foreColor == GridSheet::NoColor
                            ? standard.color(QPalette::Text)
                            : ColorValue::toQColor(cellFormat.foreColor, standard);
    const auto colour = [&back, &fore](QWidget* widget, QPalette::ColorRole backRole) {
        QPalette palette = widget->palette();
        palette.setColor(backRole, back);
        palette.setColor(QPalette::Text, fore);
        palette.setColor(QPalette::WindowText, fore);
        palette.setColor(QPalette::ButtonText, fore);
        widget->setPalette(palette);
    };
    // An input method cannot be switched on by a program here; off and not
    // available both keep it away from the editor.
    const bool inputMethod = format.IMEMode() != emiOff && format.IMEMode() != emiNotAvailable;
    const QStringList choises = format.Choises().value_or(QStringList());

    QWidget* editor = nullptr;
    switch (format.EditType()) {
    case emeNone: {
        m_nonEdit->setGeometry(box);
        // The text where the grid draws it: past the border on the grid's
        // line and the margin the grid keeps around a cell's text.
        const int inset = 1 + m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1;
        // The inset counts on both sides. With a style margin of 2 it is 4, so a box 62 wide
        // leaves 54 for the text; qMax keeps a very narrow cell from giving a negative size.
        m_lblNonEdit->setGeometry(inset, 1, qMax(0, box.width() - 2 * inset), qMax(0, box.height() - 2));
        m_lblNonEdit->setText(cellText);
        m_lblNonEdit->setAlignment(readOnlyAlignment(format.Align()));
        m_lblNonEdit->setFont(font);
        colour(m_nonEdit, QPalette::Window);
        colour(m_lblNonEdit, QPalette::Window);
        editor = m_nonEdit;
        m_openEditor = Editor::ReadOnly;
        break;
    }
    case emeTextBox: {
        // A TextMaxLength of 0 or less means no limit of the field's own. With a limit of 5 and a
        // stored text of 8 characters, the editor allows 8.
        const int limit = format.TextMaxLength() > 0 ? format.TextMaxLength() : 32767;
        // A stored text longer than the limit is shown whole: the limit is
        // for typing, and cutting it here would store the cut text.
        m_txtEdit->setMaxLength(qMax(limit, int(cellText.size())));
        m_txtEdit->setText(cellText);
        // With everything selected the first typed character replaces the old text, and Left or
        // Right leaves the cell at once, since the selection touches both ends.
        m_txtEdit->selectAll();
        m_txtEdit->setFont(font);
        m_txtEdit->setAttribute(Qt::WA_InputMethodEnabled, inputMethod);
        m_txtEdit->setGeometry(box);
        colour(m_txtEdit, QPalette::Base);
        editor = m_txtEdit;
        m_openEditor = Editor::Text;
        break;
    }
    case emeComboBox:
        m_cboEdit->clear();
        m_cboEdit->addItems(choises);
        // Has to follow addItems, because filling an empty combo box makes its first item current.
        // Setting the edit text rather than an index also shows a text that is not among the
        // choices.
        m_cboEdit->setEditText(cellText);
        m_cboEdit->setFont(font);
        m_cboEdit->setGeometry(box.left(), box.top(), box.width(), m_cboEdit->sizeHint().height());
        colour(m_cboEdit, QPalette::Base);
        editor = m_cboEdit;
        m_openEditor = Editor::Combo;
        break;
    case emeListBox: {
        m_lstEdit->clear();
        m_lstEdit->addItems(choises);
        // Of duplicate choices the last one is selected, the same as Escape does in handleKeyDown.
        m_lstEdit->setCurrentIndex(choises.lastIndexOf(cellText));
        m_lstEdit->setFont(font);
        m_lstEdit->setAttribute(Qt::WA_InputMethodEnabled, inputMethod);
        m_lstEdit->setGeometry(box.left(), box.top(), box.width(), m_lstEdit->sizeHint().height());
        colour(m_lstEdit, QPalette::Base);
        editor = m_lstEdit;
        m_openEditor = Editor::List;
        break;
    }
    // An unknown edit type opens nothing, and with Editor::None CommitEdit has no entry to store
    // for the cell.
    default:
        m_openEditor = Editor::None;
        return;
    }
    editor->show();
    editor->raise();
    editor->setFocus();
}

// Opens the editor for the cell the grid is on now. The cell edited before is committed first, and
// if its entry is refused CommitEdit has already reopened that cell, so nothing more may be done
// here.
void EditableMatrix::ShowEditor()
{
    if (m_suppressLayout)
        return;
    int recordIndex = 0;
    int fieldIndex = 0;
    GridToMatrix(gridRow(), gridCol(), recordIndex, fieldIndex);
    if (!CommitEdit())
        return;
    {
        // Scrolling with the flag set keeps onGridScrolled from committing and raising Scroll. It
        // must happen before loadEditor reads the cell's position.
        FlagScope suppress(m_suppressLayout, true);
        scrollIntoView(false);
    }
    // On a field name or another cell outside the records no editor opens and no SelectionChanged
    // is raised; the indexes stay at the 0 CommitEdit gave them.
    if (recordIndex < 1 || recordIndex > m_recordCount || fieldIndex < 1 || fieldIndex > m_fieldCount)
        return;
    const clsFieldFormat& format = *m_fieldFormats[size_t(fieldIndex - 1)];
    // A hidden field still becomes the current cell, only without an editor.
    if (format.Visible())
        loadEditor(format, m_model->sheet().TextMatrix(gridRow(), gridCol()));
    // Set only after the editor is loaded: a commit started during loading still sees 0 and stores
    // nothing.
    m_fieldIndex = fieldIndex;
    m_recordIndex = recordIndex;
    const QRect cell = cellRect(gridRow(), gridCol());
    m_editorCellLeft = cell.left();
    m_editorCellTop = cell.top();
    // Raised last, so the receiver finds the new indexes and the editor in place.
    emit SelectionChanged(m_recordIndex, m_fieldIndex);
}

// The empty result for None and ReadOnly does not stand for an emptied cell; CommitEdit rules
// those two out before it asks.
QString EditableMatrix::entryText() const
{
    switch (m_openEditor) {
    case Editor::Text: return m_txtEdit->text();
    case Editor::Combo: return m_cboEdit->currentText();
    case Editor::List: return m_lstEdit->currentIndex() < 0 ? QString() : m_lstEdit->currentText();
    default: return QString();
    }
}

// Stores the open editor's entry and closes the editor. The result is false only when the entry
// was refused and the old cell reopened; with nothing to store it is true. An entry that differs
// from the stored text is normalised, then shown to the host, which may change or refuse it, then
// stored.
bool EditableMatrix::CommitEdit()
{
    // A host that shows a message from an event moves the focus away; that
    // must not start a second commit of the same entry.
    FlagScope committing(m_committing, true);
    // Copied because the members are reset before the value is stored and the events are raised.
    const int r = m_recordIndex;
    const int f = m_fieldIndex;
    bool store = false;
    QString entry;
    // The editor actually loaded for this cell gives the entry: a field
    // hidden while current opened none, and a stale text must not be
    // stored into it.
    if (r >= 1 && f >= 1 && r <= m_recordCount && f <= m_fieldCount && m_openEditor != Editor::None
        && m_openEditor != Editor::ReadOnly) {
        entry = entryText();
        const QString stored = MatrixValue(r, f);
        if (entry != stored) {
            const qint32 textFormat = m_fieldFormats[size_t(f - 1)]->TextFormat();
            bool invalid = false;
            if (!entry.isEmpty()) {
                const EditableMatrixText::Entry normalised = EditableMatrixText::Normalise(textFormat, entry);
                entry = normalised.text;
                invalid = normalised.invalid;
            }
            store = true;
            // Also reached when normalising leaves nothing. With emtOmitZero a cleared cell
            // becomes "0": if "0" was stored already nothing happens, if "5" was stored the "0"
            // goes on to the host's check.
            if (entry.isEmpty()) {
                if (textFormat & emtOmitZero)
                    entry = QStringLiteral("0");
                if (entry == stored)
                    store = false;
            }
            // The host is not asked about an entry that normalising has already refused. Both
            // entry and invalid are passed by reference, so a text the host puts in is what gets
            // stored.
            if (store && !invalid)
                emit MatrixValidityCheck(r, f, entry, invalid);
            if (store && invalid) {
                // The indexes must be 0 before ShowEditor runs. Its own call of CommitEdit then
                // finds nothing to commit; otherwise the same entry would be refused again without
                // end.
                m_recordIndex = 0;
                m_fieldIndex = 0;
                {
                    // Puts the grid back on the refused cell without opening an editor. The scope
                    // ends before ShowEditor is called, which would return at once while the flag
                    // is set.
                    FlagScope suppress(m_suppressLayout, true);
                    int row = 0;
                    int col = 0;
                    MatrixToGrid(r, f, row, col);
                    setGridCell(row, col);
                    scrollIntoView(false);
                }
                // The editor is loaded from the sheet again, so the refused entry gives way to the
                // stored text.
                ShowEditor();
                return false;
            }
        }
    }
    // Closing the editor and clearing the indexes come before storing, so a handler of
    // MatrixValueChanged that causes another commit cannot store this entry twice.
    hideEditors();
    m_recordIndex = 0;
    m_fieldIndex = 0;
    if (store) {
        setMatrixValue(r, f, entry);
        emit MatrixValueChanged(r, f, entry);
    }
    return true;
}

// True for cells of hidden fields and of fields with SkipFocus; a cell that belongs to no field is
// not skipped.
bool EditableMatrix::skipsFocus(int row, int col) const
{
    int recordIndex = 0;
    int fieldIndex = 0;
    GridToMatrix(row, col, recordIndex, fieldIndex);
    if (fieldIndex < 1 || fieldIndex > m_fieldCount)
        return false;
    const clsFieldFormat& format = *m_fieldFormats[size_t(fieldIndex - 1)];
    return !format.Visible() || format.SkipFocus();
}

// Steps from (row, col) until it meets a cell that takes the focus, then opens that cell. Down,
// up, right and left stop at the edge and leave the selection where it was, even if skipped cells
// were passed on the way. Return runs down each column and on to the next, Tab along each row and
// on to the next.
void EditableMatrix::MoveSelection(int row, int col, qint32 direction)
{
    const GridSheet& sheet = m_model->sheet();
    const int lastRow = sheet.Rows() - 1;
    const int lastCol = sheet.Cols() - 1;
    const bool vertical = m_style == emsVertical;
    for (;;) {
        switch (direction) {
        case emmDown:
            if (row >= lastRow)
                return;
            ++row;
            break;
        case emmUp:
            if (row <= sheet.FixedRows())
                return;
            --row;
            break;
        case emmRight:
            if (col >= lastCol)
                return;
            ++col;
            break;
        case emmLeft:
            if (col <= sheet.FixedCols())
                return;
            --col;
            break;
        case emmReturn:
            if (row < lastRow) {
                ++row;
            } else if (col >= lastCol) {
                // Last row and last column, the end of the matrix. Skipped cells count as steps:
                // if the last field is hidden, Tab from the field before it in the last record
                // steps onto the hidden cell and then adds a record.
                if (m_recordIncreaseMode != emiManual)
                    IncreseRecord();
                // Return ends here, since the grid's size may have changed under row and col.
                return;
            } else if (col == 0 && !vertical) {
                // At the bottom of the first column in horizontal style the move does not wrap to
                // the next column; only emiAutoByFirstField adds a record.
                if (m_recordIncreaseMode == emiAutoByFirstField)
                    IncreseRecord();
                return;
            } else {
                // Wraps to the first row below the fixed ones: with one fixed row and last row 3,
                // Return on (3, 1) goes to (1, 2).
                row = sheet.FixedRows();
                ++col;
            }
            break;
        case emmTab:
            if (col < lastCol) {
                ++col;
            } else if (row >= lastRow) {
                if (m_recordIncreaseMode != emiManual)
                    IncreseRecord();
                return;
            } else if (row == 0 && vertical) {
                // The counterpart for vertical style, where Tab reaches the end of the first row.
                if (m_recordIncreaseMode == emiAutoByFirstField)
                    IncreseRecord();
                return;
            } else {
                col = sheet.FixedCols();
                ++row;
            }
            break;
        default:
            return;
        }
        if (!skipsFocus(row, col))
            break;
    }
    {
        // The grid moves first with the layout suppressed, so the change of current cell opens no
        // editor by itself. ShowEditor then commits the old cell, still named by m_recordIndex and
        // m_fieldIndex, and opens the new one.
        FlagScope suppress(m_suppressLayout, true);
        setGridCell(row, col);
        if (direction == emmReturn || direction == emmTab)
            scrollIntoView(false);
    }
    ShowEditor();
}

void EditableMatrix::moveFromCurrent(qint32 direction)
{
    MoveSelection(gridRow(), gridCol(), direction);
}

void EditableMatrix::RaiseCellClick()
{
    int recordIndex = 0;
    int fieldIndex = 0;
    GridToMatrix(gridRow(), gridCol(), recordIndex, fieldIndex);
    emit Click(recordIndex, fieldIndex);
}

void EditableMatrix::RaiseCellDblClick()
{
    int recordIndex = 0;
    int fieldIndex = 0;
    GridToMatrix(gridRow(), gridCol(), recordIndex, fieldIndex);
    emit DblClick(recordIndex, fieldIndex);
}

void EditableMatrix::onGridClicked()
{
    const QModelIndex index = m_model->indexOfCell(gridRow(), gridCol());
    const QRect cell = m_grid->visualRect(index);
    // A current cell that lies beyond the bottom or right edge of the grid is not selected, but
    // Click is still raised.
    if (index.isValid() && cell.top() < m_grid->height() && cell.left() < m_grid->width()) {
        int recordIndex = 0;
        int fieldIndex = 0;
        GridToMatrix(gridRow(), gridCol(), recordIndex, fieldIndex);
        ChangeSelection(recordIndex, fieldIndex);
    }
    // Reads the grid's current cell afresh, so the event names the cell the grid is on after the
    // selection.
    RaiseCellClick();
}

void EditableMatrix::onGridScrolled()
{
    // Scrolling done by this control, or during a commit, must not commit again.
    if (m_suppressLayout || m_committing)
        return;
    // The editor would stay in place while the cells move under it, so it is closed. After a
    // refused entry the old cell is scrolled back into view, and Scroll is not raised.
    if (CommitEdit())
        emit Scroll();
}

void EditableMatrix::onFocusChanged(QWidget* old, QWidget* now)
{
    if (m_committing)
        return;
    // Commits only when the focus goes from inside this control to another widget outside it. A
    // null on either side, as when the application loses or regains the focus, leaves the entry
    // open.
    if (!old || !now || (old != this && !isAncestorOf(old)) || now == this || isAncestorOf(now))
        return;
    CommitEdit();
}

// Keys ------------------------------------------------------------------------------

bool EditableMatrix::eventFilter(QObject* watched, QEvent* event)
{
    // Input this control sends to an editor has been filtered already and must pass untouched.
    if (m_forwarding)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        KeyTarget target;
        if (watched == m_txtEdit)
            target = KeyTarget::Text;
        else if (watched == m_cboEdit || watched == m_cboEdit->lineEdit())
            target = KeyTarget::Combo;
        else if (watched == m_lstEdit)
            target = KeyTarget::List;
        else if (watched == m_nonEdit)
            target = KeyTarget::ReadOnly;
        else if (watched == m_picFocus)
            target = KeyTarget::Focus;
        else
            return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        bool hostConsumed = false;
        // A key the host set to 0 in KeyDown ends here: its character is not filtered and raises
        // no KeyPress.
        if (handleKeyDown(target, keyEvent, hostConsumed))
            return true;
        return handleTypedText(target, keyEvent, hostConsumed);
    }
    case QEvent::InputMethod:
        // The combo box passes its keys and input to its line edit itself.
        if (watched == m_txtEdit)
            return handleInputMethod(m_txtEdit, static_cast<QInputMethodEvent*>(event));
        if (watched == m_cboEdit || watched == m_cboEdit->lineEdit())
            return handleInputMethod(m_cboEdit->lineEdit(), static_cast<QInputMethodEvent*>(event));
        return false;
    case QEvent::MouseButtonRelease:
        // The read-only box covers its cell, so the grid does not get these clicks and the events
        // are raised from here.
        if (watched == m_nonEdit || watched == m_lblNonEdit) {
            RaiseCellClick();
            return true;
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (watched == m_nonEdit || watched == m_lblNonEdit) {
            RaiseCellDblClick();
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Handles moves and commands, and raises KeyDown for the remaining keys. True keeps the key from
// the editor; false lets handleTypedText look at its text.
bool EditableMatrix::handleKeyDown(KeyTarget target, QKeyEvent* event, bool& hostConsumed)
{
    int key = event->key();
    // Shift+Tab arrives as Backtab and the keypad's Enter has a code of its own; both are treated
    // as the plain keys.
    if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;
    if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    Qt::KeyboardModifiers shift =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool listLike = target == KeyTarget::Combo || target == KeyTarget::List;
    // Keys with a modifier belong to the box itself, such as Alt+Down, which opens its list. They
    // raise no KeyDown, though text typed into the combo box still passes filterTyped.
    if (listLike && (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
        return false;

    const auto raiseKeyDown = [&] {
        int code = key;
        emit KeyDown(m_recordIndex, m_fieldIndex, code, shift);
        // Only 0 has an effect; another code or other modifiers set by the host do not change the
        // key.
        hostConsumed = code == 0;
        return hostConsumed;
    };
    // Always true, so at the edge of the grid the key does not fall through to the editor.
    const auto move = [this](qint32 direction) {
        moveFromCurrent(direction);
        return true;
    };
    QLineEdit* edit = target == KeyTarget::Text ? m_txtEdit
                      : target == KeyTarget::Combo ? m_cboEdit->lineEdit()
                                                   : nullptr;
    switch (key) {
    case Qt::Key_Right:
        if (edit) {
            // Right leaves the cell only from the end of the text. In "abc" with the cursor at 1
            // the key goes to the editor; at 3, or with a selection reaching 3, it moves on.
            const qsizetype end = edit->hasSelectedText() ? edit->selectionEnd() : edit->cursorPosition();
            if (end != edit->text().size())
                return false;
        }
        return move(emmRight);
    case Qt::Key_Left:
        if (edit) {
            const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            if (start != 0)
                return false;
        }
        return move(emmLeft);
    case Qt::Key_Down:
        return move(emmDown);
    case Qt::Key_Up:
        return move(emmUp);
    case Qt::Key_Return:
        // Return follows Tab's order when MoveByReturn is emmRight; every other value gives
        // Return's own order.
        return move(m_moveByReturn == emmRight ? emmTab : emmReturn);
    case Qt::Key_Tab:
        return move(emmTab);
    case Qt::Key_Space:
        if (target == KeyTarget::ReadOnly) {
            RaiseCellClick();
            return true;
        }
        if (target == KeyTarget::List) {
            const int count = m_lstEdit->count();
            if (count > 0) {
                const int current = m_lstEdit->currentIndex();
                // Space steps through the choices and starts over: of 3 items, index 2 goes to 0,
                // and so does no selection.
                m_lstEdit->setCurrentIndex(current < 0 || current >= count - 1 ? 0 : current + 1);
            }
            return true;
        }
        return raiseKeyDown();
    case Qt::Key_Escape: {
        // The entry lives only in the editor until it is committed, so taking the sheet's text
        // back undoes it.
        const QString cellText = m_model->sheet().TextMatrix(gridRow(), gridCol());
        if (target == KeyTarget::List) {
            int index = -1;
            for (int i = 0; i < m_lstEdit->count(); ++i)
                if (m_lstEdit->itemText(i) == cellText)
                    index = i;
            m_lstEdit->setCurrentIndex(index);
            return true;
        }
        if (edit) {
            edit->setText(cellText);
            return true;
        }
        return raiseKeyDown();
    }
    default:
        return raiseKeyDown();
    }
}

// Passes each character through the field's filter and then the host's KeyPress; either may
// replace it or drop it with 0. Shared by typed keys and input methods.
QString EditableMatrix::filterTyped(const QString& text)
{
    const qint32 textFormat = m_fieldIndex >= 1 && m_fieldIndex <= m_fieldCount
                                  ? m_fieldFormats[size_t(m_fieldIndex - 1)]->TextFormat()
                                  : emtFree;
    QString result;
    // Split into whole code points, so a character made of two UTF-16 units reaches the host as
    // one.
    for (char32_t c : text.toUcs4()) {
        // Escape, Return and Tab act as keys and raise no KeyPress.
        if (c == 27 || c == 13 || c == 9)
            continue;
        c = EditableMatrixText::FilterTypedKey(textFormat, c);
        if (c == 0)
            continue;
        emit KeyPress(m_recordIndex, m_fieldIndex, c);
        if (c == 0)
            continue;
        result += QString::fromUcs4(&c, 1);
    }
    return result;
}

bool EditableMatrix::handleTypedText(KeyTarget target, QKeyEvent* event, bool hostConsumed)
{
    const QString text = event->text();
    // Only the text and combo editors take filtered text; a list keeps its own handling of typed
    // letters.
    if (text.isEmpty() || (target != KeyTarget::Text && target != KeyTarget::Combo))
        return hostConsumed;
    QString typed = filterTyped(text);
    // Unchanged text is left to the editor's normal key handling, which also covers Backspace. If
    // the host turns "a" into "A", the key is swallowed and "A" is inserted below, replacing any
    // selection.
    if (!hostConsumed && typed == text)
        return false;
    // The editor gets what passed instead of the key itself; control
    // characters only ever act as keys.
    typed.removeIf([](QChar c) { return c.unicode() < 32; });
    if (!typed.isEmpty()) {
        FlagScope forwarding(m_forwarding, true);
        (target == KeyTarget::Text ? m_txtEdit : m_cboEdit->lineEdit())->insert(typed);
    }
    return true;
}

bool EditableMatrix::handleInputMethod(QLineEdit* edit, QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    // While text is still being composed nothing is committed, so there is nothing to filter yet.
    if (commit.isEmpty())
        return false;
    const QString typed = filterTyped(commit);
    if (typed == commit)
        return false;
    // The event is sent even if every character was dropped, because the composition text and the
    // replaced range still have to reach the editor.
    QInputMethodEvent replacement(event->preeditString(), event->attributes());
    replacement.setCommitString(typed, event->replacementStart(), event->replacementLength());
    // Without the flag the event would come back through eventFilter and raise KeyPress for its
    // characters a second time.
    FlagScope forwarding(m_forwarding, true);
    QCoreApplication::sendEvent(edit, &replacement);
    return true;
}
