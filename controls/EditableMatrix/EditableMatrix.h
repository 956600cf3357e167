#pragma once

#include "EditableMatrixConst.h"
#include "FieldFormatOwner.h"
#include "clsFieldFormat.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class GridSheet;
class GridSheetModel;
class PropertyBag;
class QComboBox;
class QInputMethodEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QModelIndex;
class QTableView;

// A table of records by fields that the user edits cell by cell. It draws
// the table with a grid and lays one in-place editor over the current cell;
// each field's clsFieldFormat says which editor, how typed keys are filtered
// and how an entry is normalised before the host checks and stores it.
// Records and fields count from 1; record 0 is the field names. Events are
// signals delivered at once; their reference arguments may be changed by the
// receiver.
class EditableMatrix : public QWidget, private FieldFormatOwner {
    Q_OBJECT
public:
    explicit EditableMatrix(QWidget* parent = nullptr);
    ~EditableMatrix() override;

    // Empties every cell and goes back to three fields and one record.
    void Clear();
    int RecordIndex() const { return m_recordIndex; }
    int FieldIndex() const { return m_fieldIndex; }
    void ChangeSelection(int recordIndex, int fieldIndex);
    // Whether the grid is shown; QWidget's own visibility is the host's.
    bool Visible() const { return m_visible; }
    void letVisible(bool visible);
    // Record or field 0 reads "" and ignores a write; a cell beyond the
    // matrix throws std::out_of_range.
    QString MatrixValue(int recordIndex, int fieldIndex) const;
    void setMatrixValue(int recordIndex, int fieldIndex, const QString& text);
    // The current cell's value; "" and no write when no cell is current.
    QString Text() const;
    void setText(const QString& text);
    void IncreseRecord();
    void IncreseField();
    qint32 RecordIncreaseMode() const { return m_recordIncreaseMode; }
    void setRecordIncreaseMode(qint32 mode);
    // Throws std::out_of_range outside 1..FieldCount. A format replaced by a
    // new FieldCount stays valid for whoever still holds it.
    std::shared_ptr<clsFieldFormat> FieldFormat(int fieldIndex) const;
    // Vertical style only; horizontal reads 0 and ignores a write.
    qint32 FieldNameWidth() const;
    void setFieldNameWidth(qint32 twips);
    qint32 RecordWidth() const;
    void setRecordWidth(qint32 twips);
    // Colours 0x00BBGGRR or a system colour such as 0x80000005.
    qint32 BackColorFixed() const { return m_backColorFixed; }
    void setBackColorFixed(qint32 color);
    qint32 BackColor() const { return m_backColor; }
    void setBackColor(qint32 color);
    qint32 GroundColor() const { return m_groundColor; }
    void setGroundColor(qint32 color);
    qint32 GridColor() const { return m_gridColor; }
    void setGridColor(qint32 color);
    qint32 Style() const { return m_style; }
    void setStyle(qint32 style);
    // Whether the grid and the editors take input; QWidget's own enabled
    // state is the host's.
    bool Enabled() const { return m_enabled; }
    void letEnabled(bool enabled);
    // Grid numbering: the first visible row and column past the fixed ones.
    int TopRow() const;
    int LeftCol() const;
    qint32 FieldCount() const { return m_fieldCount; }
    void setFieldCount(qint32 count);
    qint32 RecordCount() const { return m_recordCount; }
    void setRecordCount(qint32 count);
    qint32 MoveByReturn() const { return m_moveByReturn; }
    void setMoveByReturn(qint32 move);

    // The design-time properties: loading reads them from the host's bag
    // and from then on tells that bag which property changed; saving writes
    // those that differ from their defaults.
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

signals:
    void MatrixValidityCheck(int recordIndex, int fieldIndex, QString& value, bool& invalid);
    void MatrixValueChanged(int recordIndex, int fieldIndex, const QString& value);
    void RecordIncreased();
    void RecordIncreaseValidityCheck(bool& invalid);
    void FieldIncreased();
    void FieldIncreaseValidityCheck(bool& invalid);
    void DblClick(int recordIndex, int fieldIndex);
    void Click(int recordIndex, int fieldIndex);
    void Scroll();
    // The typed character; 0 drops it.
    void KeyPress(int recordIndex, int fieldIndex, char32_t& keyAscii);
    // A Qt key code; 0 keeps the editor from acting on the key.
    void KeyDown(int recordIndex, int fieldIndex, int& keyCode, Qt::KeyboardModifiers& shift);
    void SelectionChanged(int recordIndex, int fieldIndex);
    void TextBoxChange(const QString& value);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // FieldFormatOwner
    void SetFieldName(int fieldIndex, const QString& text) override;
    void SetFieldWidth(int fieldIndex, int twips) override;
    int GetFieldWidth(int fieldIndex) const override;
    void SetFieldBackColor(int fieldIndex, qint32 color) override;
    void SetFieldForeColor(int fieldIndex, qint32 color) override;
    void SetFieldUnderLine(int fieldIndex, bool underLine) override;
    void SetFieldAlign(int fieldIndex, qint32 align) override;
    void SetFieldNameAlign(int fieldIndex, qint32 align) override;
    bool SetFieldVisible(int fieldIndex, bool visible) override;
    void SetFieldDefaultText(int fieldIndex, const QString& text) override;

    enum class Editor { None, ReadOnly, Text, Combo, List };
    enum class KeyTarget { ReadOnly, Focus, List, Text, Combo };

    void ShowEditor();
    bool CommitEdit();
    void MoveSelection(int row, int col, qint32 direction);
    void RaiseCellClick();
    void RaiseCellDblClick();
    void RealignEditor();

    void MatrixToGrid(int recordIndex, int fieldIndex, int& row, int& col) const;
    void GridToMatrix(int row, int col, int& recordIndex, int& fieldIndex) const;
    int gridRows() const;
    int gridCols() const;
    int gridRow() const;
    int gridCol() const;
    // Makes (row, col) the grid's current cell; the view's current cell
    // follows, which opens an editor unless the layout is suppressed.
    void setGridCell(int row, int col);
    // Scrolls the current cell into view; with toTopLeft it becomes the
    // first visible row and column where the grid can scroll that far.
    void scrollIntoView(bool toTopLeft);
    QRect cellRect(int row, int col) const;
    // Rebuilds the view after the sheet's size changed.
    void applySheet();
    void fitTexts(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void applyColors();
    void hideEditors();
    void replaceFieldFormats(int count);
    void setCellFormats(int fieldIndex, const std::function<void(GridSheet&, int, int, int, int)>& apply);
    void applyNewRecordFormats(int recordIndex);
    void notify(const QString& name);
    void loadEditor(const clsFieldFormat& format, const QString& cellText);
    void syncOpenEditor(const QString& text);
    QString entryText() const;

    bool handleKeyDown(KeyTarget target, QKeyEvent* event, bool& hostConsumed);
    bool handleTypedText(KeyTarget target, QKeyEvent* event, bool hostConsumed);
    bool handleInputMethod(QLineEdit* edit, QInputMethodEvent* event);
    QString filterTyped(const QString& text);
    void moveFromCurrent(qint32 direction);
    bool skipsFocus(int row, int col) const;
    void onCurrentChanged(const QModelIndex& current);
    void onGridClicked();
    void onGridScrolled();
    void onFocusChanged(QWidget* old, QWidget* now);

    QTableView* m_grid;
    GridSheetModel* m_model;
    QWidget* m_nonEdit;
    QLabel* m_lblNonEdit;
    QWidget* m_picFocus;
    QComboBox* m_lstEdit;
    QLineEdit* m_txtEdit;
    QComboBox* m_cboEdit;

    std::vector<std::shared_ptr<clsFieldFormat>> m_fieldFormats;
    // Every format ever made, so none calls this control after it is gone.
    std::vector<std::weak_ptr<clsFieldFormat>> m_madeFormats;
    QPointer<PropertyBag> m_bag;

    qint32 m_fieldCount = 3;
    qint32 m_recordCount = 1;
    qint32 m_style = emsHorizontal;
    int m_recordIndex = 0;
    int m_fieldIndex = 0;
    qint32 m_recordIncreaseMode = emiAuto;
    bool m_visible = true;
    qint32 m_fieldNameWidth = 1050;
    qint32 m_recordWidth = 1050;
    bool m_enabled = true;
    qint32 m_moveByReturn = emmDown;
    qint32 m_backColorFixed = qint32(0x80000005u);
    qint32 m_backColor = qint32(0x80000005u);
    qint32 m_selectionColor = qint32(0x8000000Du);
    qint32 m_gridColor = 0xC0C0C0;
    qint32 m_groundColor = 0x808080;
    int m_editorCellLeft = 0;
    int m_editorCellTop = 0;
    bool m_suppressLayout = false;
    bool m_realignQueued = false;
    // The editor loaded for the current cell; None when the field was
    // hidden, so a stale editor text is never stored into it.
    Editor m_openEditor = Editor::None;
    bool m_committing = false;
    // Set while a key or commit text is put into an editor by this control.
    bool m_forwarding = false;
};
