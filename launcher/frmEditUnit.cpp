/*
 * Turns a text such as "0→31,32→45→100" into a form and back: the part before the first arrow is
 * the start, the part after the last the finish, and the parts between fill one grid row each.
 * DataSet runs the round: load fills the widgets, exec blocks, and the OK handler checks the rows
 * and joins them again. Cells are not edited in place; one line edit floats over the current cell,
 * and onEditorChanged copies its text there. Row 0 is the heading and the last row a blank one for
 * the next entry, so the checking and joining loops stop before it.
 */
#include "frmEditUnit.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Divides a width in twips into pixels: 1200 / 15 makes the units column 80 pixels wide.
constexpr int UnitTwipsPerPixel = 15;

// Enabled but neither selectable nor editable, so headings and position numbers look normal
// without taking the selection. The button colour sets them apart from the entry cells.
QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    item->setBackground(QApplication::palette().button());
    return item;
}

// Selectable but without the editable flag: the text changes through onEditorChanged, not through
// the grid's own editor.
QTableWidgetItem* unitItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

frmEditUnit::frmEditUnit(QWidget* parent)
    : QDialog(parent)
    , m_optStartYes(new QRadioButton(QStringLiteral("はい"), this))
    , m_optStartNo(new QRadioButton(QStringLiteral("いいえ"), this))
    , m_grdUnit(new QTableWidget(this))
    , m_txtEdit(new QLineEdit(this))
    , m_optFinishYes(new QRadioButton(QStringLiteral("はい"), this))
    , m_optFinishNo(new QRadioButton(QStringLiteral("いいえ"), this))
    , m_txtFinishUnit(new QLineEdit(this))
    , m_cmdClassSetting(new QPushButton(QStringLiteral("OK"), this))
    , m_command1(new QPushButton(QStringLiteral("キャンセル"), this))
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_optStartYes->setObjectName(QStringLiteral("optStartYes"));
    m_optStartNo->setObjectName(QStringLiteral("optStartNo"));
    m_grdUnit->setObjectName(QStringLiteral("grdUnit"));
    m_txtEdit->setObjectName(QStringLiteral("txtEdit"));
    m_optFinishYes->setObjectName(QStringLiteral("optFinishYes"));
    m_optFinishNo->setObjectName(QStringLiteral("optFinishNo"));
    m_txtFinishUnit->setObjectName(QStringLiteral("txtFinishUnit"));
    m_cmdClassSetting->setObjectName(QStringLiteral("cmdClassSetting"));
    m_command1->setObjectName(QStringLiteral("Command1"));

    // One group per question keeps the two answers independent. Ungrouped radio buttons exclude
    // each other by common parent, so the pairs would then depend on how the layouts below
    // reparent them.
    auto* startGroup = new QButtonGroup(this);
    startGroup->addButton(m_optStartYes);
    startGroup->addButton(m_optStartNo);
    auto* finishGroup = new QButtonGroup(this);
    finishGroup->addButton(m_optFinishYes);
    finishGroup->addButton(m_optFinishNo);

    auto* picStart = new QWidget(this);
    picStart->setObjectName(QStringLiteral("picStart"));
    auto* startRow = new QHBoxLayout(picStart);
    startRow->addWidget(new QLabel(QStringLiteral("リフトアップスタート"), picStart));
    startRow->addWidget(m_optStartYes);
    startRow->addWidget(m_optStartNo);

    m_grdUnit->horizontalHeader()->hide();
    m_grdUnit->verticalHeader()->hide();
    m_grdUnit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdUnit->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdUnit->setMinimumHeight(240);
    // The editor belongs to no layout, as placeEditor sets its geometry by hand. Hidden here, it
    // does not appear with the dialog before a cell is clicked.
    m_txtEdit->hide();

    auto* picture1 = new QWidget(this);
    picture1->setObjectName(QStringLiteral("Picture1"));
    auto* finishRow = new QHBoxLayout(picture1);
    finishRow->addWidget(new QLabel(QStringLiteral("パンチングフィニッシュ"), picture1));
    finishRow->addWidget(m_optFinishYes);
    finishRow->addWidget(m_optFinishNo);
    finishRow->addWidget(m_txtFinishUnit);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdClassSetting);
    buttons->addWidget(m_command1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picStart);
    layout->addWidget(m_grdUnit);
    layout->addWidget(picture1);
    layout->addLayout(buttons);

    // Switching the answer toggles both buttons, so the slot runs twice; it only reads the current
    // state, which makes the second run harmless.
    connect(m_optFinishYes, &QRadioButton::toggled, this, &frmEditUnit::applyFinishOption);
    connect(m_optFinishNo, &QRadioButton::toggled, this, &frmEditUnit::applyFinishOption);
    // The column is dropped: a click on the position number opens the editor on the units cell of
    // the same row.
    connect(m_grdUnit, &QTableWidget::cellClicked, this, [this](int row, int) { placeEditor(row); });
    // The editor is a child of the dialog, not of the grid's viewport, so it would stay behind
    // over the wrong cell when the grid scrolls.
    connect(m_grdUnit->verticalScrollBar(), &QScrollBar::valueChanged, m_txtEdit, &QWidget::hide);
    connect(m_grdUnit->horizontalScrollBar(), &QScrollBar::valueChanged, m_txtEdit, &QWidget::hide);
    connect(m_txtEdit, &QLineEdit::textChanged, this, &frmEditUnit::onEditorChanged);
    connect(m_cmdClassSetting, &QPushButton::clicked, this, &frmEditUnit::cmdClassSetting_Click);
    connect(m_command1, &QPushButton::clicked, this, &QDialog::reject);
    m_txtEdit->installEventFilter(this);
    m_txtFinishUnit->installEventFilter(this);
}

void frmEditUnit::DataSet(const QString& Value, const QString& Title, QWidget* ParentForm)
{
    setWindowTitle(QStringLiteral("ユニット設定 - ") + Title);
    m_parentForm = ParentForm;
    load(Value);
    if (ParentForm) {
        // setParent without flags would turn the dialog into a plain child widget inside the form,
        // so the current window flags are passed along.
        setParent(ParentForm, windowFlags());
        move(ParentForm->geometry().center() - rect().center());
    }
    setWindowModality(Qt::ApplicationModal);
    exec();
}

// For "0→31,32→45→100" the split gives four elements and u = 3: element 0 answers the start,
// elements 1 and 2 become rows 1 and 2, element 3 is the finish unit, and row 3 stays blank for
// the next entry.
void frmEditUnit::load(const QString& value)
{
    // Splitting an empty text still gives one empty element, so u is 0 at the least and first()
    // and at(u) have something to read.
    const QStringList elements = value.split(u'→');
    const qsizetype u = elements.size() - 1;
    m_grdUnit->clear();
    m_grdUnit->setColumnCount(2);
    m_grdUnit->setColumnWidth(1, 1200 / UnitTwipsPerPixel);
    // A class without a setting yet starts with both answers on yes, no finish unit, and just the
    // heading and one blank row.
    if (value.isEmpty()) {
        m_optStartYes->setChecked(true);
        m_optFinishYes->setChecked(true);
        m_txtFinishUnit->clear();
        m_grdUnit->setRowCount(2);
    } else {
        (elements.first().isEmpty() ? m_optStartNo : m_optStartYes)->setChecked(true);
        if (!elements.at(u).isEmpty()) {
            m_optFinishYes->setChecked(true);
            m_txtFinishUnit->setText(elements.at(u));
        } else {
            m_optFinishNo->setChecked(true);
        }
        m_grdUnit->setRowCount(int(u) + 1);
    }
    m_grdUnit->setItem(0, 0, fixedItem(QString()));
    m_grdUnit->setItem(0, 1, fixedItem(QStringLiteral("ユニット番号")));
    for (int i = 1; i < m_grdUnit->rowCount(); ++i) {
        // Element u is the finish unit, not a position, so the row with that index gets neither
        // number nor units.
        const bool position = i < u;
        m_grdUnit->setItem(i, 0, fixedItem(position ? QString::number(i) : QString()));
        m_grdUnit->setItem(i, 1, unitItem(position ? elements.at(i) : QString()));
    }
    // A button that already had the right state emits no toggled signal, so the finish box is
    // brought into line explicitly.
    applyFinishOption();
}

void frmEditUnit::applyFinishOption()
{
    m_txtFinishUnit->setEnabled(m_optFinishYes->isChecked());
}

// Moves the floating editor onto a row's units cell and fills it from there. Rows outside 1 to the
// last are ignored, so the heading cannot be edited.
void frmEditUnit::placeEditor(int row)
{
    if (row < 1 || row >= m_grdUnit->rowCount())
        return;
    // setText below can emit textChanged. Without this flag, moving from a filled row to the blank
    // last row would count as typing there and append another row.
    m_positioning = true;
    // Done before the cell is measured, because making a cell current can scroll the grid, which
    // moves the cell and hides the editor.
    m_grdUnit->setCurrentCell(row, 1);
    const QRect cell = m_grdUnit->visualItemRect(m_grdUnit->item(row, 1));
    // visualItemRect answers in viewport coordinates, while the editor is placed in those of the
    // dialog.
    const QPoint topLeft = m_grdUnit->viewport()->mapTo(this, cell.topLeft());
    m_txtEdit->setGeometry(topLeft.x(), topLeft.y(), cell.width(), m_txtEdit->height());
    m_txtEdit->setText(m_grdUnit->item(row, 1)->text());
    m_txtEdit->show();
    m_txtEdit->raise();
    m_txtEdit->setFocus();
    m_txtEdit->selectAll();
    m_positioning = false;
}

void frmEditUnit::onEditorChanged(const QString& text)
{
    if (m_positioning)
        return;
    const int row = m_grdUnit->currentRow();
    if (row < 1)
        return;
    // The cell gets the converted text; the editor keeps what was typed.
    m_grdUnit->item(row, 1)->setText(CbasGeneral::ToHalfWidth(text));
    // Typing in the blank last row makes it a position. With 2 rows and row 1 current, the grid
    // grows to 3, row 1 gets the number "1" and row 2 becomes the new blank one, with both items
    // set because other methods read them without a null check.
    if (row == m_grdUnit->rowCount() - 1) {
        m_grdUnit->setRowCount(row + 2);
        m_grdUnit->item(row, 0)->setText(QString::number(row));
        m_grdUnit->setItem(row + 1, 0, fixedItem(QString()));
        m_grdUnit->setItem(row + 1, 1, unitItem(QString()));
    }
}

bool frmEditUnit::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && (watched == m_txtEdit || watched == m_txtFinishUnit)) {
        auto* edit = static_cast<QLineEdit*>(watched);
        // Selecting at once loses to the mouse press that gave the focus.
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
    }
    // Up and Down move between rows. Enter acts like Down and is swallowed even on the last row,
    // since otherwise it would reach the dialog and press its default button.
    if (watched == m_txtEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = m_grdUnit->currentRow();
        if (key == Qt::Key_Up) {
            if (row > 1)
                placeEditor(row - 1);
            return true;
        }
        if (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (row < m_grdUnit->rowCount() - 1)
                placeEditor(row + 1);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Returns the message for the first thing wrong with the rows, or an empty string when the setting
// can be written.
QString frmEditUnit::refusal() const
{
    // Accepts numbers separated by commas, with spaces around them: "31, 32" passes, "31," and
    // "31,,32" do not.
    static const QRegularExpression units(QStringLiteral("^\\s*\\d+\\s*(,\\s*\\d+\\s*)*$"));
    int positions = 0;
    for (int row = 1; row < m_grdUnit->rowCount() - 1; ++row) {
        const QString text = m_grdUnit->item(row, 1)->text();
        if (text.isEmpty())
            continue;
        // Blank rows in between are not counted, but the message names the grid row, which is the
        // number the user sees beside it.
        ++positions;
        if (!units.match(text).hasMatch())
            return QStringLiteral("%1番目のユニット番号「%2」は数字をカンマで区切って入力してください").arg(row).arg(text);
    }
    if (positions > MaxPositions)
        return QStringLiteral("ユニット番号は%1ポストまでしか設定できません").arg(MaxPositions);
    return QString();
}

void frmEditUnit::cmdClassSetting_Click()
{
    const QString finish = m_txtFinishUnit->text();
    // With the finish answered yes, a text whose leading number comes out as 0 is refused and the
    // dialog stays open.
    if (m_optFinishYes->isChecked() && NumberText::leadingWholeNumber(finish) == 0) {
        QMessageBox::warning(this, QApplication::applicationDisplayName(),
                             QStringLiteral("パンチングフィニッシュで使用するユニット番号が入力されていません"));
        return;
    }
    // A 51st position would stop every station's reading of Control.dat.
    if (const QString why = refusal(); !why.isEmpty()) {
        QMessageBox::warning(this, QApplication::applicationDisplayName(), why);
        return;
    }
    // The arrow is written even without a start, because load takes the first element as the start
    // answer. No start, units 31 and 45 and no finish give "→31→45→".
    QString text = m_optStartYes->isChecked() ? QStringLiteral("0→") : QStringLiteral("→");
    // Blank rows are dropped here, so the positions after them move up and are numbered anew at
    // the next load.
    for (int row = 1; row < m_grdUnit->rowCount() - 1; ++row) {
        const QString cell = m_grdUnit->item(row, 1)->text();
        if (!cell.isEmpty())
            text += cell + u'→';
    }
    if (m_optFinishYes->isChecked())
        text += finish;
    // Without a parent form the text goes nowhere, though the dialog still closes as accepted.
    if (m_parentForm)
        m_parentForm->setProperty("EditValue", text);
    accept();
}
