/*
 * Turns a folder of class data into grid records, keeps the records of one course in step while
 * they are edited, and writes the grid back as one table. DataSet reads into m_folder and fills
 * the grid; from then on the grid holds the working values, and table() collects them for saving.
 * One handler cleans or refuses typed values, another carries changes on to dependent fields and
 * to records with the same nonzero course number. Unit orders come from the editor or the learning
 * window, and both end in UpdateUnit. mIsChanged decides whether closing asks about saving.
 */
#include "frmClassSetting.h"

#include "frmEditUnit.h"
#include "frmReadingUnit.h"

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <common/EventFileColumns.h>
#include <common/ui/frmListReading.h>
#include <controls/EditableMatrix/EditableMatrix.h>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QCloseEvent>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

namespace {

// The divisions are whole-number ones: 60 gives 4 pixels, 240 gives 16 and 690 gives 46.
constexpr int TwipsPerPixel = 15;
const QString Caption = QStringLiteral("クラス設定");

// One row per fixed field, found by field number minus one. The rows must follow the order of the
// Field enum, and a new fixed field needs a row here too, because FillClassGrid reads as many rows
// as FixedFields says.
struct FixedFormat {
    qint32 width;
    qint32 editType;
    qint32 textFormat;
    qint32 align;
    bool shown;
};

// Fields 1 to 12, named by ClassSettingFiles::FixedFieldNames; 7 to 11 are
// shown from the field menu.
const FixedFormat FixedFormats[] = {
    {1050, emeTextBox, emtTrim, emaLeft, true},
    {1050, emeTextBox, emtFree, emaLeft, false},
    {900, emeListBox, emtFree, emaCenter, true},
    {900, emeTextBox, emtNumeric, emaRight, true},
    {1050, emeTextBox, emtNumeric, emaRight, true},
    {900, emeTextBox, emtNumeric, emaRight, true},
    {900, emeTextBox, emtNumeric, emaRight, false},
    {1050, emeTextBox, emtNumeric, emaRight, false},
    {1050, emeTextBox, emtNumeric, emaRight, false},
    {1050, emeTextBox, emtNumeric, emaRight, false},
    {1050, emeTextBox, emtNarrow | emtTrim | emtSmall, emaRight, false},
    {9600, emeNone, emtFree, emaLeft, true},
};

// True when the whole text can be stored in code page 932. Going through UCS-4 joins surrogate
// pairs, so a character outside the basic plane is tested as one character and not as two halves.
// An empty text passes.
bool writable(const QString& text)
{
    for (char32_t c : text.toUcs4())
        if (!Cp932::canEncode(c))
            return false;
    return true;
}

} // namespace

frmClassSetting::frmClassSetting(QWidget* parent)
    : QMainWindow(parent)
    , grdClass(new EditableMatrix(this))
{
    // An accepted close also deletes the window, so it has to be created with new, and a plain
    // pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Caption);
    grdClass->setObjectName(QStringLiteral("grdClass"));
    setCentralWidget(grdClass);
    setContentsMargins(60 / TwipsPerPixel, 0, 60 / TwipsPerPixel, 60 / TwipsPerPixel);

    QMenu* mnuFieldSetting = menuBar()->addMenu(QStringLiteral("フィールド設定(&F)"));
    mnuFieldSetting->setObjectName(QStringLiteral("mnuFieldSetting"));
    QAction* mnuFieldAdd = mnuFieldSetting->addAction(QStringLiteral("新規フィールドを追加"));
    mnuFieldAdd->setObjectName(QStringLiteral("mnuFieldAdd"));
    connect(mnuFieldAdd, &QAction::triggered, this, &frmClassSetting::mnuFieldAdd_Click);
    mnuFieldSetting->addSeparator();
    // The order matters: entry i switches grid field i + 7, so the first belongs to fCapacity and
    // the fifth to fHankaku.
    const QString visibleTexts[] = {QStringLiteral("通過人数を表示"), QStringLiteral("規定時間分を表示"),
                                    QStringLiteral("規定時間％を表示"), QStringLiteral("表彰制限％を表示"),
                                    QStringLiteral("ファイル名を表示")};
    for (int i = 0; i < 5; ++i) {
        QAction* entry = mnuFieldSetting->addAction(visibleTexts[i]);
        entry->setObjectName(QStringLiteral("mnuFieldVisible%1").arg(i));
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, i] { mnuFieldVisible_Click(i); });
        mnuFieldVisible << entry;
    }
    QAction* mnuReadingUnit = menuBar()->addAction(QStringLiteral("２５０ユニットを使用してユニット設定(&U)"));
    mnuReadingUnit->setObjectName(QStringLiteral("mnuReadingUnit"));
    connect(mnuReadingUnit, &QAction::triggered, this, &frmClassSetting::mnuReadingUnit_Click);
    QAction* mnuSave = menuBar()->addAction(QStringLiteral("保存して閉じる(&S)"));
    mnuSave->setObjectName(QStringLiteral("mnuSave"));
    connect(mnuSave, &QAction::triggered, this, &frmClassSetting::mnuSave_Click);

    connect(grdClass, &EditableMatrix::MatrixValidityCheck, this, &frmClassSetting::grdClass_MatrixValidityCheck);
    connect(grdClass, &EditableMatrix::MatrixValueChanged, this, &frmClassSetting::grdClass_MatrixValueChanged);
    connect(grdClass, &EditableMatrix::Click, this, &frmClassSetting::grdClass_Click);
    connect(grdClass, &EditableMatrix::KeyPress, this, &frmClassSetting::grdClass_KeyPress);
    // Positions below 1 are passed over, so m_currentRecord keeps the last real record for
    // fUnit_ReadData after the grid has lost its current cell.
    connect(grdClass, &EditableMatrix::SelectionChanged, this, [this](int record, int) {
        if (record >= 1)
            m_currentRecord = record;
    });
}

// Reading comes first, because both the refusal to open and the grid's size depend on what
// m_folder holds afterwards.
void frmClassSetting::DataSet(const QString& PathName)
{
    ClassSettingFolder::Prompts prompts;
    // Closing the box without choosing Yes counts as No.
    prompts.askYesNo = [this](const QString& text) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("確認"), text, QMessageBox::Yes | QMessageBox::No,
                        this);
        return box.exec() == QMessageBox::Yes;
    };
    prompts.chooseReading = frmListReading::Chooser(this);
    // A list's refusal holds its lines and the terminal's: a window that
    // scrolls, whole on a laptop's screen, where a message box would not be.
    prompts.showError = [this](const QString& text) { frmListReading::ShowRefusal(QStringLiteral("エラー"), text, this); };
    m_folder.Read(PathName, prompts);
    // A file the window could not read would be replaced on saving by
    // what it never saw: the window does not open until it is mended.
    if (!m_folder.mUnreadFiles.isEmpty()) {
        // Nothing has been edited yet, so closeEvent accepts without a question, and the window is
        // deleted once control is back in the event loop.
        close();
        return;
    }
    FillClassGrid();
    // The window opens maximised; where the desktop does not maximise it,
    // or once the operator restores it, it stands in the middle of the
    // screen at a size a grid of classes can be worked in.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // An available area of 1920 by 1040 gives a window of 1536 by 832.
        const QSize size(area.width() * 4 / 5, area.height() * 4 / 5);
        setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
    }
    showMaximized();
    // This comes after the window is shown, so the message stands over the grid it speaks of. It
    // blocks DataSet until it is answered.
    if (!m_folder.mSkippedSpareLines.isEmpty())
        showMessage(QStringLiteral("Spare.datの次の行は予備カード番号ではありません。保存すると削除されます。\r\n")
                    + m_folder.mSkippedSpareLines.join(QStringLiteral("\r\n")));
}

// Rebuilds the grid from m_folder: size first, then the field formats, then the values. Whatever
// was in the grid before is lost.
void frmClassSetting::FillClassGrid()
{
    const int userCount = int(m_folder.mUserFieldNames.size());
    grdClass->Clear();
    grdClass->setRecordIncreaseMode(emiAutoByFirstField);
    grdClass->setBackColorFixed(0xC0FFFF);
    // One record more than there are classes, so a blank one is left at the end for a new class.
    // Three classes give four records.
    grdClass->setRecordCount(m_folder.mClassList.count() + 1);
    grdClass->setFieldCount(FixedFields + userCount);
    for (int f = 1; f <= FixedFields; ++f) {
        const FixedFormat& fixed = FixedFormats[f - 1];
        const auto format = grdClass->FieldFormat(f);
        format->setFieldName(ClassSettingFiles::FixedFieldNames().at(f - 1));
        format->setFieldWidth(fixed.width);
        format->setEditType(fixed.editType);
        format->setTextFormat(fixed.textFormat);
        format->setAlign(fixed.align);
        format->setFieldNameAlign(emaLeft);
        format->setVisible(fixed.shown);
    }
    // These defaults are also what a record falls back to when its class name is emptied, or when
    // a value is typed before the name.
    grdClass->FieldFormat(fRowType)->setDefaultValue(QStringLiteral("クラス"));
    grdClass->FieldFormat(fPunchType)->setChoises(QStringList{EmitPunchType, QStringLiteral("ＳＩ"), QStringLiteral("ＣＣ")});
    grdClass->FieldFormat(fPunchType)->setDefaultValue(EmitPunchType);
    grdClass->FieldFormat(fUnitText)->setUnderLine(true);
    grdClass->FieldFormat(fUnitText)->setForeColor(0xC00000);
    // User fields follow the fixed ones directly: the first is field 13, the second field 14.
    for (int k = 1; k <= userCount; ++k) {
        const auto format = grdClass->FieldFormat(FixedFields + k);
        format->setFieldName(m_folder.mUserFieldNames.at(k - 1));
        format->setAlign(emaRight);
        format->setFieldNameAlign(emaLeft);
        format->setEditType(emeTextBox);
    }
    // Fields 7 to 11 have just been hidden again, so their ticks must go as well. setChecked does
    // not emit triggered, so mnuFieldVisible_Click does not run here.
    for (QAction* entry : std::as_const(mnuFieldVisible))
        entry->setChecked(false);

    // Records and fields both count from 1 in the grid and from 0 in the table.
    const ClassSettingTable table = m_folder.Table();
    for (int r = 1; r <= table.records.size(); ++r) {
        const QStringList& fields = table.records.at(r - 1);
        for (int f = 1; f <= fields.size(); ++f)
            grdClass->setMatrixValue(r, f, fields.at(f - 1));
    }
}

// Gives the reason why a value cannot be stored, or an empty text when it can. It changes nothing
// in the grid, so the caller has to restore the cell and show the message.
QString frmClassSetting::refusal(int RecordIndex, int FieldIndex, const QString& Value) const
{
    if (!writable(Value))
        return QStringLiteral("「%1」には保存できない文字が含まれています").arg(Value);
    // An empty class name passes, because emptying the name is how a record is cleared.
    if (FieldIndex != fClassName || Value.isEmpty())
        return QString();
    // The name heads a Control.dat block after "**:".
    if (Value.contains(u':'))
        return QStringLiteral("クラス名に「:」は使えません");
    // The data model takes names that differ only in case or width as one
    // class: the next read would merge the two rows.
    const QString key = EventFileColumns::ClassNameKey(Value);
    // The record being edited is left out, or changing only the case or width of its own name
    // would be refused as a duplicate.
    for (int r = 1; r <= grdClass->RecordCount(); ++r) {
        if (r == RecordIndex)
            continue;
        const QString other = CbasGeneral::Trim(grdClass->MatrixValue(r, fClassName));
        if (!other.isEmpty() && EventFileColumns::ClassNameKey(other) == key)
            return QStringLiteral("クラス名「%1」はすでに使われています").arg(other);
    }
    return QString();
}

// Value and Invalid are handed back to the grid: a cleaned value replaces the typed one, and
// Invalid refuses it. A record needs its class name before another field can be filled.
void frmClassSetting::grdClass_MatrixValidityCheck(int RecordIndex, int FieldIndex, QString& Value, bool& Invalid)
{
    // Stops a check raised by the reset below from starting the same reset again.
    if (mIsResetting)
        return;
    if (FieldIndex != fClassName && grdClass->MatrixValue(RecordIndex, fClassName).isEmpty()) {
        Value.clear();
        Invalid = true;
        mIsResetting = true;
        grdClass->setMatrixValue(RecordIndex, FieldIndex, grdClass->FieldFormat(FieldIndex)->DefaultValue());
        mIsResetting = false;
        // The grid puts its editor back on the refused cell once this
        // returns; the class name is selected after that.
        QTimer::singleShot(0, this, [this, RecordIndex] {
            // The grid may have lost records by the time the timer fires. With the window as
            // context object, the call is dropped if the window has been deleted.
            if (RecordIndex <= grdClass->RecordCount())
                grdClass->ChangeSelection(RecordIndex, fClassName);
        });
        return;
    }
    // A separator in a value would shift the columns of Class.dat.
    Value = CbasGeneral::CleanFieldValue(Value);
    if (const QString why = refusal(RecordIndex, FieldIndex, Value); !why.isEmpty()) {
        Invalid = true;
        // The editor gets the stored value back before the message shows:
        // a commit on a later resize must not raise the same refusal again.
        grdClass->setMatrixValue(RecordIndex, FieldIndex, grdClass->MatrixValue(RecordIndex, FieldIndex));
        showMessage(why);
    }
}

// Lists the records with the same course number in grid order. Numbers are compared by value and
// not as text.
QList<int> frmClassSetting::sameCourseRecords(int RecordIndex, bool includeSelf) const
{
    QList<int> records;
    const qint32 course = ClassSettingFolder::NumericValue(grdClass->MatrixValue(RecordIndex, fCourseNo));
    // Zero means no course, so records without one are not tied together. The list is then empty
    // even with includeSelf, and callers must deal with that.
    if (course == 0)
        return records;
    for (int r = 1; r <= grdClass->RecordCount(); ++r) {
        if (r == RecordIndex && !includeSelf)
            continue;
        if (ClassSettingFolder::NumericValue(grdClass->MatrixValue(r, fCourseNo)) == course)
            records << r;
    }
    return records;
}

// Gives the grid index of a user field, or 0 when there is none of that name. Fixed fields are not
// searched, and of several equal names the last one wins.
int frmClassSetting::userField(const QString& name) const
{
    int found = 0;
    for (int f = FixedFields + 1; f <= grdClass->FieldCount(); ++f)
        if (grdClass->FieldFormat(f)->FieldName() == name)
            found = f;
    return found;
}

// Carries a change on to the fields that depend on it. Course number, control count, distance and
// climb concern the whole course; class name and punch type stay within the record.
void frmClassSetting::grdClass_MatrixValueChanged(int RecordIndex, int FieldIndex, const QString& Value)
{
    mIsChanged = true;
    const int distance = userField(QStringLiteral("距離"));
    const int climb = userField(QStringLiteral("登距離"));
    switch (FieldIndex) {
    case fClassName:
        if (!Value.isEmpty()) {
            // The file name follows the class name, so one typed by hand is replaced when the
            // class name changes.
            grdClass->setMatrixValue(RecordIndex, fHankaku, ClassSettingFolder::FileNameOf(Value));
        } else {
            // Without a name the record counts as blank, so its other fields return to their
            // defaults.
            for (int f = 2; f <= grdClass->FieldCount(); ++f)
                grdClass->setMatrixValue(RecordIndex, f, grdClass->FieldFormat(f)->DefaultValue());
        }
        return;
    case fPunchType:
        if (grdClass->MatrixValue(RecordIndex, fPunchType) == u"ＣＣ")
            grdClass->setMatrixValue(RecordIndex, fUnitText, QString());
        return;
    case fControlCount:
        for (int r : sameCourseRecords(RecordIndex, false))
            grdClass->setMatrixValue(r, fControlCount, Value);
        return;
    case fCourseNo: {
        // A record that joins a course takes over the values of the first other record there, and
        // the others keep theirs. If records 2 and 5 have course 3 and record 7 is set to 3,
        // record 7 copies from record 2.
        const QList<int> others = sameCourseRecords(RecordIndex, false);
        if (others.isEmpty())
            return;
        // The two user fields are added only if they exist, since index 0 stands for a missing
        // field.
        QList<int> copied = {fPunchType, fControlCount, fUnitText};
        if (distance)
            copied << distance;
        if (climb)
            copied << climb;
        for (int f : copied)
            grdClass->setMatrixValue(RecordIndex, f, grdClass->MatrixValue(others.first(), f));
        return;
    }
    default:
        // The test for 0 keeps a missing distance or climb field, which is also 0, from matching.
        if (FieldIndex != 0 && (FieldIndex == distance || FieldIndex == climb))
            for (int r : sameCourseRecords(RecordIndex, false))
                grdClass->setMatrixValue(r, FieldIndex, Value);
        return;
    }
}

// Opens the unit editor for a click on the unit text, which cannot be typed in the cell itself.
// Clicks outside the records or on a class with another punch type do nothing.
void frmClassSetting::grdClass_Click(int RecordIndex, int FieldIndex)
{
    if (FieldIndex != fUnitText || RecordIndex < 1 || RecordIndex > grdClass->RecordCount())
        return;
    if (grdClass->MatrixValue(RecordIndex, fPunchType) != EmitPunchType)
        return;
    // A record without a class name is written nowhere.
    if (CbasGeneral::Trim(grdClass->MatrixValue(RecordIndex, fClassName)).isEmpty())
        return;
    QString title = grdClass->MatrixValue(RecordIndex, fClassName);
    // The result goes to the whole course, so the title names all its classes, joined by "/".
    // Without a course number it is the clicked class alone.
    if (const QList<int> course = sameCourseRecords(RecordIndex, true); !course.isEmpty()) {
        QStringList names;
        for (int r : course)
            names << grdClass->MatrixValue(r, fClassName);
        title = names.join(u'/');
    }
    const QString current = grdClass->MatrixValue(RecordIndex, fUnitText);
    // Starting from the present text means that an editor which hands nothing back leaves both
    // equal, and the grid is not touched.
    EditValue = current;
    {
        frmEditUnit editor(this);
        editor.DataSet(current, title, this);
    }
    if (EditValue != current)
        UpdateUnit(RecordIndex, EditValue);
}

// Stores a unit order together with the control count derived from it, for the whole course at
// once, so that the two fields agree in each of its records.
void frmClassSetting::UpdateUnit(int RecordIndex, const QString& text)
{
    // A card without punches teaches "0": no position, no finish, and a
    // control count of -1.
    if (!text.contains(u'→'))
        return;
    mIsChanged = true;
    // There is one arrow before each control and one before the finish, so the controls are the
    // arrows less one: "0→31,32→33→" has three arrows and gives 2.
    const QString count = QString::number(CbasGeneral::CountString(text, QStringLiteral("→")) - 1);
    QList<int> records = sameCourseRecords(RecordIndex, true);
    // Without a course number the list is empty, and the record stands for itself.
    if (records.isEmpty())
        records << RecordIndex;
    for (int r : std::as_const(records)) {
        grdClass->setMatrixValue(r, fUnitText, text);
        grdClass->setMatrixValue(r, fControlCount, count);
    }
}

// "[" exchanges the record with the one above and "]" with the one below; other keys pass through
// unchanged.
void frmClassSetting::grdClass_KeyPress(int RecordIndex, int FieldIndex, char32_t& KeyAscii)
{
    if (KeyAscii != U'[' && KeyAscii != U']')
        return;
    const bool up = KeyAscii == U'[';
    // Cleared before the range test, so the bracket is also swallowed at the first and last
    // record, where there is nothing to exchange with.
    KeyAscii = 0;
    const int other = up ? RecordIndex - 1 : RecordIndex + 1;
    if (RecordIndex < 1 || other < 1 || other > grdClass->RecordCount())
        return;
    // All fields are exchanged, hidden and user ones included, or parts of two classes would be
    // mixed.
    for (int f = 1; f <= grdClass->FieldCount(); ++f) {
        const QString mine = grdClass->MatrixValue(RecordIndex, f);
        grdClass->setMatrixValue(RecordIndex, f, grdClass->MatrixValue(other, f));
        grdClass->setMatrixValue(other, f, mine);
    }
    // The selection follows the moved record, so pressing the key again carries it further.
    grdClass->ChangeSelection(other, FieldIndex);
}

// Takes a unit order from the learning window under the same conditions as a click: an existing
// record with a class name and EmitPunchType. Otherwise the result is dropped without a message.
void frmClassSetting::fUnit_ReadData(const QString& UnitData)
{
    // The grid's own current record comes first; the remembered one serves only when the grid has
    // none.
    int record = grdClass->RecordIndex();
    if (record < 1)
        record = m_currentRecord;
    if (record < 1 || record > grdClass->RecordCount())
        return;
    if (grdClass->MatrixValue(record, fPunchType) != EmitPunchType)
        return;
    if (CbasGeneral::Trim(grdClass->MatrixValue(record, fClassName)).isEmpty())
        return;
    EditValue = UnitData;
    if (EditValue != grdClass->MatrixValue(record, fUnitText))
        UpdateUnit(record, EditValue);
}

// Adds a user field at the right end of the grid once its name is sure to be read back as a column
// of its own. The name is cleaned before the checks, so they see what will be stored.
void frmClassSetting::mnuFieldAdd_Click()
{
    bool ok = false;
    const QString answer = QInputDialog::getText(this, QStringLiteral("フィールド追加"),
                                                 QStringLiteral("追加するフィールド名を入力してください"),
                                                 QLineEdit::Normal, QString(), &ok);
    if (!ok || answer.isEmpty())
        return;
    const QString name = CbasGeneral::CleanFieldValue(answer);
    if (!writable(name)) {
        showMessage(QStringLiteral("「%1」には保存できない文字が含まれています").arg(name));
        return;
    }
    // Class.dat is read back by its headings: a name read as one of the
    // reader's own headings, or as another field's, would lose this column.
    using namespace EventFileColumns;
    const QString key = HeadingKey(name);
    // A name that leaves no key cannot be told apart as a heading and is refused like a duplicate.
    bool taken = key.isEmpty();
    for (const QStringList& names : ClassListTable())
        taken = taken || names.contains(key);
    // Fixed and user fields are both compared by heading key, so names that differ only in what
    // the key ignores also count as equal.
    for (int f = 1; f <= grdClass->FieldCount(); ++f)
        taken = taken || HeadingKey(grdClass->FieldFormat(f)->FieldName()) == key;
    if (taken) {
        showMessage(QStringLiteral("フィールド名「%1」は使えません。ほかのフィールドと同じ名前として読み込まれます").arg(name));
        return;
    }
    grdClass->IncreseField();
    const int f = grdClass->FieldCount();
    const auto format = grdClass->FieldFormat(f);
    format->setFieldName(name);
    format->setAlign(emaRight);
    format->setFieldNameAlign(emaLeft);
    format->setEditType(emeTextBox);
    format->setFieldWidth(1050);
    // Record 1 exists even for an empty class list, because FillClassGrid makes the grid one
    // record longer than the list.
    grdClass->setMatrixValue(1, f, QString());
    grdClass->ChangeSelection(1, f);
}

// Shows or hides one of the fields 7 to 11. An index outside the menu is ignored.
void frmClassSetting::mnuFieldVisible_Click(int Index)
{
    if (Index < 0 || Index >= mnuFieldVisible.size())
        return;
    QAction* entry = mnuFieldVisible.at(Index);
    // A menu click has ticked the entry already; a call from code reverses it.
    if (sender() != entry)
        entry->setChecked(!entry->isChecked());
    // Index 0 gives field 7 and index 4 gives field 11, so this relies on the order of both the
    // menu texts and the Field enum.
    grdClass->FieldFormat(Index + 7)->setVisible(entry->isChecked());
}

// Each call opens a further learning window and leaves earlier ones open, but their results no
// longer count.
void frmClassSetting::mnuReadingUnit_Click()
{
    auto* window = new frmReadingUnit(this);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // fUnit is a QPointer, so it turns null by itself when the window is closed and deleted.
    fUnit = window;
    connect(window, &frmReadingUnit::ReadData, this, [this, window](const QString& UnitData) {
        // Only the newest learning window feeds the grid.
        if (window == fUnit)
            fUnit_ReadData(UnitData);
    });
    window->show();
    // Placed near the upper right corner, 16 pixels in and 46 down. With this window at x 0 and
    // 1920 wide, a learning window 300 wide stands at x 1604. The move follows show() so that the
    // width is the one actually shown.
    window->move(x() + width() - window->width() - 240 / TwipsPerPixel, y() + 690 / TwipsPerPixel);
}

// Takes a snapshot of the grid for saving, hidden fields and blank records included. Names and
// values are gathered in the same field order, so position n of a record belongs to name n.
ClassSettingTable frmClassSetting::table() const
{
    ClassSettingTable table;
    for (int f = 1; f <= grdClass->FieldCount(); ++f)
        table.fieldNames << grdClass->FieldFormat(f)->FieldName();
    for (int r = 1; r <= grdClass->RecordCount(); ++r) {
        QStringList record;
        for (int f = 1; f <= grdClass->FieldCount(); ++f)
            record << grdClass->MatrixValue(r, f);
        table.records << record;
    }
    return table;
}

// Closes only after a successful save; on failure the edits stay in the grid and can be saved
// again.
bool frmClassSetting::mnuSave_Click()
{
    if (!save())
        return false;
    // Lets closeEvent accept at once instead of asking about saving.
    m_closing = true;
    close();
    return true;
}

// Writes the grid together with the spare cards kept from reading, which have no place in the
// grid. The operator sees the error text on failure.
bool frmClassSetting::save()
{
    const Status saved = ClassSettingFiles::Save(m_folder.mDataFolder, table(), m_folder.mSpareCards);
    if (!saved) {
        showMessage(saved.error(), QStringLiteral("エラー"));
        return false;
    }
    // Cleared only after success, so a failed save still makes closing ask.
    mIsChanged = false;
    return true;
}

// Unsaved edits are given up only on an explicit No. Cancel, or dismissing the box, keeps the
// window open.
void frmClassSetting::closeEvent(QCloseEvent* event)
{
    if (m_closing || !mIsChanged) {
        event->accept();
        return;
    }
    QMessageBox box(QMessageBox::Information, windowTitle(), QStringLiteral("保存しますか？"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    switch (box.exec()) {
    case QMessageBox::Yes:
        // A failed save ignores the close, because accepting it would delete the window and the
        // edits with it.
        if (save())
            event->accept();
        else
            event->ignore();
        return;
    case QMessageBox::No:
        event->accept();
        return;
    default:
        event->ignore();
        return;
    }
}

// Shows a warning and waits until it is answered. An empty title stands for the window's own.
void frmClassSetting::showMessage(const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Warning, title.isEmpty() ? windowTitle() : title, text, QMessageBox::Ok, this);
    box.exec();
}
