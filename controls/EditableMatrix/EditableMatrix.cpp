#include "EditableMatrix.h"

#include "FlagScope.h"
#include "PropertyBag.h"

#include <common/ui/ColorValue.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/GridSheet.h>
#include <common/ui/GridSheetModel.h>
#include <common/ui/basCommonGeneral.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

#include <stdexcept>

namespace {

constexpr int DefaultFieldWidth = 1050;

// The read-only display of a cell: a box with a label, framed so that the
// current cell shows even though it cannot be typed into.
class ReadOnlyBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The border lies on the grid's lines around the cell, a pixel
        // wide, so the cell's text keeps its place and its room.
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

EditableMatrix::EditableMatrix(QWidget* parent)
    : QWidget(parent),
      m_grid(new QTableView(this)),
      m_model(new GridSheetModel(m_grid)),
      m_nonEdit(new ReadOnlyBox(this)),
      m_lblNonEdit(new QLabel(m_nonEdit)),
      m_picFocus(new QWidget(this)),
      m_lstEdit(new QComboBox(this)),
      m_txtEdit(new QLineEdit(this)),
      m_cboEdit(new QComboBox(this))
{
    m_grid->setObjectName(QStringLiteral("MainGrid"));
    m_nonEdit->setObjectName(QStringLiteral("nonEdit"));
    m_lblNonEdit->setObjectName(QStringLiteral("lblNonEdit"));
    m_picFocus->setObjectName(QStringLiteral("picFocus"));
    m_lstEdit->setObjectName(QStringLiteral("lstEdit"));
    m_txtEdit->setObjectName(QStringLiteral("txtEdit"));
    m_cboEdit->setObjectName(QStringLiteral("cboEdit"));

    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setTabKeyNavigation(false);
    // The control scrolls the current cell into view itself, at the points
    // where that may happen without closing the open entry.
    m_grid->setAutoScroll(false);
    // A click on a field name selects nothing and the user sizes nothing:
    // the host lays the fields out.
    for (QHeaderView* header : {m_grid->horizontalHeader(), m_grid->verticalHeader()}) {
        header->setSectionsClickable(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    {
        GridSheetModel::Fill fill(*m_model);
        GridSheet& sheet = fill.sheet();
        sheet.setCols(3);
        sheet.setRows(2);
        sheet.setFixedRows(1);
        sheet.setFixedCols(0);
    }
    m_model->setCurrent(1, 0);
    m_model->applyTo(*m_grid);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &EditableMatrix::fitTexts);

    m_nonEdit->setAutoFillBackground(false);
    m_nonEdit->setFocusPolicy(Qt::StrongFocus);
    m_lblNonEdit->setAttribute(Qt::WA_TranslucentBackground);
    m_nonEdit->hide();
    m_picFocus->setFocusPolicy(Qt::StrongFocus);
    // A key target that is never seen (it has no area): keys typed while no
    // editor is open still move the current cell.
    m_picFocus->setGeometry(0, 0, 0, 0);
    m_lstEdit->setEditable(false);
    m_lstEdit->hide();
    m_txtEdit->hide();
    m_cboEdit->setEditable(true);
    m_cboEdit->setInsertPolicy(QComboBox::NoInsert);
    m_cboEdit->setCompleter(nullptr);
    m_cboEdit->hide();

    for (QObject* target : {static_cast<QObject*>(m_txtEdit), static_cast<QObject*>(m_cboEdit->lineEdit()),
                            static_cast<QObject*>(m_cboEdit),
                            static_cast<QObject*>(m_lstEdit), static_cast<QObject*>(m_nonEdit),
                            static_cast<QObject*>(m_lblNonEdit), static_cast<QObject*>(m_picFocus)})
        target->installEventFilter(this);

    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onCurrentChanged(current); });
    connect(m_grid, &QTableView::clicked, this, [this] { onGridClicked(); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { RaiseCellDblClick(); });
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { onGridScrolled(); });
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { onGridScrolled(); });
    connect(m_txtEdit, &QLineEdit::textChanged, this, [this](const QString& text) { emit TextBoxChange(text); });
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget* old, QWidget* now) { onFocusChanged(old, now); });

    replaceFieldFormats(3);
    applyColors();
}

EditableMatrix::~EditableMatrix()
{
    // Hosts may hold formats beyond the control's life; they must not call
    // back into it.
    for (const auto& weak : m_madeFormats)
        if (auto format = weak.lock())
            DetachFieldFormat(*format);
    // QWidget deletes the children after this body: a focused editor then
    // hands its focus on, and that must not reach a half-destroyed control.
    disconnect(qApp, nullptr, this, nullptr);
    disconnect(m_grid->selectionModel(), nullptr, this, nullptr);
    disconnect(m_grid->verticalScrollBar(), nullptr, this, nullptr);
    disconnect(m_grid->horizontalScrollBar(), nullptr, this, nullptr);
    disconnect(m_grid, nullptr, this, nullptr);
    disconnect(m_txtEdit, nullptr, this, nullptr);
    for (QObject* target : {static_cast<QObject*>(m_txtEdit), static_cast<QObject*>(m_cboEdit->lineEdit()),
                            static_cast<QObject*>(m_cboEdit),
                            static_cast<QObject*>(m_lstEdit), static_cast<QObject*>(m_nonEdit),
                            static_cast<QObject*>(m_lblNonEdit), static_cast<QObject*>(m_picFocus)})
        target->removeEventFilter(this);
}

// Layout --------------------------------------------------------------------

void EditableMatrix::MatrixToGrid(int recordIndex, int fieldIndex, int& row, int& col) const
{
    if (m_style == emsVertical) {
        row = fieldIndex - 1;
        col = recordIndex;
    } else {
        row = recordIndex;
        col = fieldIndex - 1;
    }
}

void EditableMatrix::GridToMatrix(int row, int col, int& recordIndex, int& fieldIndex) const
{
    if (m_style == emsVertical) {
        fieldIndex = row + 1;
        recordIndex = col;
    } else {
        recordIndex = row;
        fieldIndex = col + 1;
    }
}

int EditableMatrix::gridRows() const
{
    return m_model->sheet().Rows();
}

int EditableMatrix::gridCols() const
{
    return m_model->sheet().Cols();
}

int EditableMatrix::gridRow() const
{
    return m_model->sheet().Row();
}

int EditableMatrix::gridCol() const
{
    return m_model->sheet().Col();
}

void EditableMatrix::setGridCell(int row, int col)
{
    m_model->setCurrent(row, col);
    const QModelIndex index = m_model->indexOfCell(row, col);
    if (index.isValid() && index != m_grid->selectionModel()->currentIndex())
        m_grid->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

void EditableMatrix::onCurrentChanged(const QModelIndex& current)
{
    if (!current.isValid())
        return;
    m_model->setCurrent(current.row() + m_model->headerRows(), current.column() + m_model->headerCols());
    if (!m_suppressLayout)
        ShowEditor();
}

void EditableMatrix::scrollIntoView(bool toTopLeft)
{
    const QModelIndex index = m_model->indexOfCell(gridRow(), gridCol());
    if (index.isValid())
        m_grid->scrollTo(index, toTopLeft ? QAbstractItemView::PositionAtTop : QAbstractItemView::EnsureVisible);
}

QRect EditableMatrix::cellRect(int row, int col) const
{
    const QModelIndex index = m_model->indexOfCell(row, col);
    if (!index.isValid())
        return QRect();
    return m_grid->visualRect(index).translated(m_grid->viewport()->mapTo(this, QPoint(0, 0)));
}

// Texts reach the sheet after its layout was applied (records filled in,
// entries stored): the grid keeps every text whole as it changes, and the
// open editor follows its cell once the change is done. Only the changed
// cells are measured: a grid filled cell by cell costs as many measures as
// it has cells.
void EditableMatrix::fitTexts(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    ColumnWidth::WidenToContents(*m_grid, topLeft, bottomRight);
    ColumnWidth::HeightenToContents(*m_grid, topLeft, bottomRight);
    if (m_realignQueued)
        return;
    m_realignQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_realignQueued = false;
            if (m_txtEdit->isVisible() || m_cboEdit->isVisible() || m_lstEdit->isVisible() || m_nonEdit->isVisible())
                RealignEditor();
        },
        Qt::QueuedConnection);
}

void EditableMatrix::applySheet()
{
    FlagScope suppress(m_suppressLayout, true);
    const GridSheet& sheet = m_model->sheet();
    int row = qBound(sheet.FixedRows(), gridRow(), qMax(sheet.FixedRows(), sheet.Rows() - 1));
    int col = qBound(sheet.FixedCols(), gridCol(), qMax(sheet.FixedCols(), sheet.Cols() - 1));
    m_model->setCurrent(row, col);
    m_model->applyTo(*m_grid);
}

int EditableMatrix::TopRow() const
{
    const int row = m_grid->rowAt(0);
    return row < 0 ? m_model->sheet().FixedRows() : row + m_model->headerRows();
}

int EditableMatrix::LeftCol() const
{
    const int col = m_grid->columnAt(0);
    return col < 0 ? m_model->sheet().FixedCols() : col + m_model->headerCols();
}

void EditableMatrix::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    {
        FlagScope suppress(m_suppressLayout, true);
        m_grid->setGeometry(0, 0, width(), height());
    }
    RealignEditor();
}

void EditableMatrix::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    ShowEditor();
}

void EditableMatrix::RealignEditor()
{
    int row = 0;
    int col = 0;
    MatrixToGrid(m_recordIndex, m_fieldIndex, row, col);
    const QRect cell = cellRect(gridRow(), gridCol());
    if (row != gridRow() || col != gridCol() || cell.left() != m_editorCellLeft || cell.top() != m_editorCellTop)
        ShowEditor();
}

// Properties ----------------------------------------------------------------

void EditableMatrix::notify(const QString& name)
{
    if (m_bag)
        m_bag->PropertyChanged(name);
}

void EditableMatrix::Clear()
{
    {
        GridSheetModel::Update update(*m_model);
        update.sheet().Clear();
    }
    // An editor left open over a cleared cell could never store its entry.
    hideEditors();
    m_recordIndex = 0;
    m_fieldIndex = 0;
    setFieldCount(3);
    setRecordCount(1);
}

void EditableMatrix::letVisible(bool visible)
{
    m_visible = visible;
    m_grid->setVisible(visible);
    // The entry stays in its editor: the next commit still stores it.
    for (QWidget* editor : {static_cast<QWidget*>(m_txtEdit), static_cast<QWidget*>(m_cboEdit),
                            static_cast<QWidget*>(m_lstEdit), m_nonEdit})
        editor->hide();
}

QString EditableMatrix::MatrixValue(int recordIndex, int fieldIndex) const
{
    if (recordIndex == 0 || fieldIndex == 0)
        return QString();
    if (recordIndex < 0 || fieldIndex < 0 || recordIndex > m_recordCount || fieldIndex > m_fieldCount)
        throw std::out_of_range("EditableMatrix: no such cell");
    int row = 0;
    int col = 0;
    MatrixToGrid(recordIndex, fieldIndex, row, col);
    const QString text = m_model->sheet().TextMatrix(row, col);
    if (text.isEmpty() && (m_fieldFormats[size_t(fieldIndex - 1)]->TextFormat() & emtOmitZero))
        return QStringLiteral("0");
    return text;
}

void EditableMatrix::setMatrixValue(int recordIndex, int fieldIndex, const QString& text)
{
    if (recordIndex == 0 || fieldIndex == 0)
        return;
    if (recordIndex < 0 || fieldIndex < 0 || recordIndex > m_recordCount || fieldIndex > m_fieldCount)
        throw std::out_of_range("EditableMatrix: no such cell");
    QString t = text;
    if ((m_fieldFormats[size_t(fieldIndex - 1)]->TextFormat() & emtOmitZero) && t == QLatin1String("0"))
        t.clear();
    int row = 0;
    int col = 0;
    MatrixToGrid(recordIndex, fieldIndex, row, col);
    {
        GridSheetModel::Update update(*m_model, row, col);
        update.sheet().setTextMatrix(row, col, t);
    }
    if (recordIndex == m_recordIndex && fieldIndex == m_fieldIndex)
        syncOpenEditor(t);
}

void EditableMatrix::syncOpenEditor(const QString& text)
{
    switch (m_fieldFormats[size_t(m_fieldIndex - 1)]->EditType()) {
    case emeNone:
        m_lblNonEdit->setText(text);
        break;
    case emeTextBox:
        m_txtEdit->setMaxLength(qMax(m_txtEdit->maxLength(), int(text.size())));
        m_txtEdit->setText(text);
        break;
    case emeComboBox:
        m_cboEdit->setEditText(text);
        break;
    case emeListBox:
        if (const int index = m_lstEdit->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive); index >= 0)
            m_lstEdit->setCurrentIndex(index);
        break;
    default:
        break;
    }
}

QString EditableMatrix::Text() const
{
    if (m_recordIndex == 0 || m_fieldIndex == 0)
        return QString();
    return MatrixValue(m_recordIndex, m_fieldIndex);
}

void EditableMatrix::setText(const QString& text)
{
    if (m_recordIndex == 0 || m_fieldIndex == 0)
        return;
    setMatrixValue(m_recordIndex, m_fieldIndex, text);
}

void EditableMatrix::setRecordIncreaseMode(qint32 mode)
{
    m_recordIncreaseMode = mode;
    notify(QStringLiteral("RecordIncreaseMode"));
}

std::shared_ptr<clsFieldFormat> EditableMatrix::FieldFormat(int fieldIndex) const
{
    if (fieldIndex < 1 || fieldIndex > int(m_fieldFormats.size()))
        throw std::out_of_range("EditableMatrix: no such field");
    return m_fieldFormats[size_t(fieldIndex - 1)];
}

qint32 EditableMatrix::FieldNameWidth() const
{
    return m_style == emsVertical ? m_fieldNameWidth : 0;
}

void EditableMatrix::setFieldNameWidth(qint32 twips)
{
    if (m_style != emsVertical)
        return;
    {
        GridSheetModel::Update update(*m_model);
        update.sheet().setColWidth(0, twips);
    }
    applySheet();
    if (twips != m_fieldNameWidth) {
        notify(QStringLiteral("FieldNameWidth"));
        m_fieldNameWidth = twips;
    }
}

qint32 EditableMatrix::RecordWidth() const
{
    return m_style == emsVertical ? m_recordWidth : 0;
}

void EditableMatrix::setRecordWidth(qint32 twips)
{
    if (m_style != emsVertical)
        return;
    {
        GridSheetModel::Update update(*m_model);
        for (int c = 1; c <= m_recordCount; ++c)
            update.sheet().setColWidth(c, twips);
    }
    applySheet();
    if (twips != m_recordWidth) {
        m_recordWidth = twips;
        notify(QStringLiteral("RecordWidth"));
    }
}

void EditableMatrix::applyColors()
{
    const QPalette standard = QApplication::palette(m_grid);
    const auto color = [&standard](qint32 value, QPalette::ColorRole role) {
        return value == 0 ? standard.color(role) : ColorValue::toQColor(value, standard);
    };
    QPalette palette = m_grid->palette();
    palette.setColor(QPalette::Base, color(m_backColor, QPalette::Base));
    palette.setColor(QPalette::Highlight, color(m_selectionColor, QPalette::Highlight));
    palette.setColor(QPalette::HighlightedText, palette.color(QPalette::Text));
    palette.setColor(QPalette::Window, color(m_groundColor, QPalette::Window));
    m_grid->setPalette(palette);
    for (QHeaderView* header : {m_grid->horizontalHeader(), m_grid->verticalHeader()}) {
        QPalette headerPalette = header->palette();
        headerPalette.setColor(QPalette::Button, color(m_backColorFixed, QPalette::Button));
        header->setPalette(headerPalette);
    }
    m_grid->setStyleSheet(
        QStringLiteral("QTableView { gridline-color: %1; }").arg(color(m_gridColor, QPalette::Mid).name()));
}

void EditableMatrix::setBackColorFixed(qint32 color)
{
    m_backColorFixed = color;
    applyColors();
    notify(QStringLiteral("BackColorFixed"));
}

void EditableMatrix::setBackColor(qint32 color)
{
    // The open editor marks the current cell; the grid's own highlight
    // would only show a second one.
    m_backColor = color;
    m_selectionColor = color;
    applyColors();
    notify(QStringLiteral("BackColor"));
}

void EditableMatrix::setGroundColor(qint32 color)
{
    m_groundColor = color;
    applyColors();
    notify(QStringLiteral("GroundColor"));
}

void EditableMatrix::setGridColor(qint32 color)
{
    m_gridColor = color;
    applyColors();
    notify(QStringLiteral("GridColor"));
}

void EditableMatrix::setStyle(qint32 style)
{
    if ((style != emsHorizontal && style != emsVertical) || style == m_style)
        return;
    m_style = style;
    {
        GridSheetModel::Fill fill(*m_model);
        GridSheet& sheet = fill.sheet();
        const int rows = sheet.Rows();
        const int cols = sheet.Cols();
        sheet.setRows(cols);
        sheet.setCols(rows);
        if (style == emsHorizontal) {
            sheet.setFixedRows(1);
            sheet.setFixedCols(0);
            for (int f = 1; f <= m_fieldCount; ++f)
                sheet.setColWidth(f - 1, m_fieldFormats[size_t(f - 1)]->FieldWidth());
        } else {
            sheet.setFixedRows(0);
            sheet.setFixedCols(1);
            sheet.setColWidth(0, m_fieldNameWidth);
            for (int c = 1; c <= m_recordCount; ++c)
                sheet.setColWidth(c, m_recordWidth);
        }
    }
    applySheet();
    notify(QStringLiteral("Style"));
}

void EditableMatrix::letEnabled(bool enabled)
{
    for (QWidget* widget : {static_cast<QWidget*>(m_grid), static_cast<QWidget*>(m_txtEdit),
                            static_cast<QWidget*>(m_lstEdit), static_cast<QWidget*>(m_cboEdit), m_picFocus})
        widget->setEnabled(enabled);
    if (enabled != m_enabled) {
        m_enabled = enabled;
        notify(QStringLiteral("Enabled"));
    }
}

void EditableMatrix::replaceFieldFormats(int count)
{
    m_fieldFormats.clear();
    for (int f = 1; f <= count; ++f) {
        m_fieldFormats.push_back(NewFieldFormat(f));
        m_madeFormats.push_back(m_fieldFormats.back());
    }
    std::erase_if(m_madeFormats, [](const auto& weak) { return weak.expired(); });
}

void EditableMatrix::setFieldCount(qint32 count)
{
    if (count < 1 || count == m_fieldCount)
        return;
    m_fieldCount = count;
    {
        GridSheetModel::Fill fill(*m_model);
        GridSheet& sheet = fill.sheet();
        if (m_style == emsVertical) {
            sheet.setRows(count);
        } else {
            sheet.setCols(count);
            for (int c = 0; c < count; ++c)
                sheet.setColWidth(c, DefaultFieldWidth);
        }
    }
    replaceFieldFormats(count);
    applySheet();
    notify(QStringLiteral("FieldCount"));
}

void EditableMatrix::setRecordCount(qint32 count)
{
    if (count < 1 || count == m_recordCount)
        return;
    m_recordCount = count;
    {
        GridSheetModel::Fill fill(*m_model);
        GridSheet& sheet = fill.sheet();
        if (m_style == emsVertical) {
            sheet.setCols(count + 1);
            for (int c = 1; c <= count; ++c)
                sheet.setColWidth(c, m_recordWidth);
        } else {
            sheet.setRows(count + 1);
        }
    }
    applySheet();
    notify(QStringLiteral("RecordCount"));
}

void EditableMatrix::setMoveByReturn(qint32 move)
{
    if (move != emmDown && move != emmRight)
        return;
    m_moveByReturn = move;
    notify(QStringLiteral("MoveByReturn"));
}

void EditableMatrix::ReadProperties(PropertyBag& bag)
{
    const qint32 window = qint32(0x80000005u);
    m_backColorFixed = bag.ReadProperty(QStringLiteral("BackColorFixed"), window).toInt();
    m_backColor = bag.ReadProperty(QStringLiteral("BackColor"), window).toInt();
    m_gridColor = bag.ReadProperty(QStringLiteral("GridColor"), 0xC0C0C0).toInt();
    m_groundColor = bag.ReadProperty(QStringLiteral("GroundColor"), 0x808080).toInt();
    applyColors();
    letEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    setStyle(bag.ReadProperty(QStringLiteral("Style"), 0).toInt());
    setFieldCount(bag.ReadProperty(QStringLiteral("FieldCount"), 3).toInt());
    setRecordCount(bag.ReadProperty(QStringLiteral("RecordCount"), 1).toInt());
    setRecordIncreaseMode(bag.ReadProperty(QStringLiteral("RecordIncreaseMode"), 0).toInt());
    setFieldNameWidth(bag.ReadProperty(QStringLiteral("FieldNameWidth"), DefaultFieldWidth).toInt());
    setRecordWidth(bag.ReadProperty(QStringLiteral("RecordWidth"), DefaultFieldWidth).toInt());
    setMoveByReturn(bag.ReadProperty(QStringLiteral("MoveByReturn"), 0).toInt());
    m_bag = &bag;
}

void EditableMatrix::WriteProperties(PropertyBag& bag) const
{
    const qint32 window = qint32(0x80000005u);
    bag.WriteProperty(QStringLiteral("BackColorFixed"), m_backColorFixed, window);
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, window);
    bag.WriteProperty(QStringLiteral("Enabled"), m_enabled, true);
    bag.WriteProperty(QStringLiteral("GroundColor"), m_groundColor, 0x808080);
    bag.WriteProperty(QStringLiteral("GridColor"), m_gridColor, 0xC0C0C0);
    bag.WriteProperty(QStringLiteral("Style"), m_style, 0);
    bag.WriteProperty(QStringLiteral("FieldCount"), m_fieldCount, 3);
    bag.WriteProperty(QStringLiteral("RecordCount"), m_recordCount, 1);
    bag.WriteProperty(QStringLiteral("RecordIncreaseMode"), m_recordIncreaseMode, 0);
    bag.WriteProperty(QStringLiteral("FieldNameWidth"), FieldNameWidth(), DefaultFieldWidth);
    bag.WriteProperty(QStringLiteral("RecordWidth"), RecordWidth(), DefaultFieldWidth);
    bag.WriteProperty(QStringLiteral("MoveByReturn"), m_moveByReturn, 0);
}

// Field formats ---------------------------------------------------------------

void EditableMatrix::SetFieldName(int fieldIndex, const QString& text)
{
    int row = 0;
    int col = 0;
    MatrixToGrid(0, fieldIndex, row, col);
    GridSheetModel::Update update(*m_model);
    update.sheet().setTextMatrix(row, col, text);
}

void EditableMatrix::SetFieldWidth(int fieldIndex, int twips)
{
    if (m_style == emsVertical)
        return;
    {
        GridSheetModel::Update update(*m_model);
        update.sheet().setColWidth(fieldIndex - 1, twips);
    }
    applySheet();
}

int EditableMatrix::GetFieldWidth(int fieldIndex) const
{
    if (m_style == emsVertical)
        return 0;
    const int twips = m_model->sheet().ColWidth(fieldIndex - 1);
    if (twips != GridSheet::DefaultWidth)
        return twips;
    const int pixelsPerInch = basCommonGeneral::TwipsToPixels(1440);
    return pixelsPerInch > 0 ? m_grid->columnWidth(fieldIndex - 1) * 1440 / pixelsPerInch : 0;
}

void EditableMatrix::setCellFormats(int fieldIndex,
                                    const std::function<void(GridSheet&, int, int, int, int)>& apply)
{
    GridSheetModel::Update update(*m_model);
    if (m_style == emsVertical)
        apply(update.sheet(), fieldIndex - 1, 1, fieldIndex - 1, m_recordCount);
    else
        apply(update.sheet(), 1, fieldIndex - 1, m_recordCount, fieldIndex - 1);
}

void EditableMatrix::SetFieldBackColor(int fieldIndex, qint32 color)
{
    const qint32 value = color == 0 ? GridSheet::NoColor : color;
    setCellFormats(fieldIndex, [value](GridSheet& sheet, int r1, int c1, int r2, int c2) {
        sheet.setBackColor(r1, c1, r2, c2, value);
    });
}

void EditableMatrix::SetFieldForeColor(int fieldIndex, qint32 color)
{
    const qint32 value = color == 0 ? GridSheet::NoColor : color;
    setCellFormats(fieldIndex, [value](GridSheet& sheet, int r1, int c1, int r2, int c2) {
        sheet.setForeColor(r1, c1, r2, c2, value);
    });
}

void EditableMatrix::SetFieldUnderLine(int fieldIndex, bool underLine)
{
    setCellFormats(fieldIndex, [underLine](GridSheet& sheet, int r1, int c1, int r2, int c2) {
        sheet.setUnderline(r1, c1, r2, c2, underLine);
    });
}

void EditableMatrix::SetFieldAlign(int fieldIndex, qint32 align)
{
    setCellFormats(fieldIndex, [align](GridSheet& sheet, int r1, int c1, int r2, int c2) {
        sheet.setCellAlignment(r1, c1, r2, c2, align);
    });
}

void EditableMatrix::SetFieldNameAlign(int fieldIndex, qint32 align)
{
    int row = 0;
    int col = 0;
    MatrixToGrid(0, fieldIndex, row, col);
    GridSheetModel::Update update(*m_model);
    update.sheet().setCellAlignment(row, col, row, col, align);
}

bool EditableMatrix::SetFieldVisible(int fieldIndex, bool visible)
{
    if (fieldIndex == m_fieldIndex) {
        if (m_style == emsVertical)
            setGridCell(0, gridCol());
        else
            setGridCell(gridRow(), 0);
    }
    if (m_visible && !CommitEdit())
        return false;
    {
        GridSheetModel::Update update(*m_model);
        if (m_style == emsVertical)
            update.sheet().setRowHeight(fieldIndex - 1, visible ? GridSheet::DefaultWidth : 0);
        else
            update.sheet().setColWidth(fieldIndex - 1,
                                       visible ? m_fieldFormats[size_t(fieldIndex - 1)]->FieldWidth() : 0);
    }
    applySheet();
    RealignEditor();
    return true;
}

void EditableMatrix::SetFieldDefaultText(int fieldIndex, const QString& text)
{
    setCellFormats(fieldIndex, [&text](GridSheet& sheet, int r1, int c1, int r2, int c2) {
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                sheet.setTextMatrix(r, c, text);
    });
    // The open editor would otherwise write its old text back over the new
    // one at the next commit.
    if (fieldIndex == m_fieldIndex && m_recordIndex > 0)
        syncOpenEditor(text);
}

// Records and fields ------------------------------------------------------------

void EditableMatrix::applyNewRecordFormats(int recordIndex)
{
    GridSheetModel::Update update(*m_model);
    GridSheet& sheet = update.sheet();
    for (int f = 1; f <= m_fieldCount; ++f) {
        const clsFieldFormat& format = *m_fieldFormats[size_t(f - 1)];
        int row = 0;
        int col = 0;
        MatrixToGrid(recordIndex, f, row, col);
        if (format.BackColor() != 0)
            sheet.setBackColor(row, col, row, col, format.BackColor());
        if (format.ForeColor() != 0)
            sheet.setForeColor(row, col, row, col, format.ForeColor());
        sheet.setTextMatrix(row, col, format.DefaultValue());
        sheet.setUnderline(row, col, row, col, format.UnderLine());
        sheet.setCellAlignment(row, col, row, col, format.Align());
    }
}

void EditableMatrix::IncreseRecord()
{
    CommitEdit();
    bool invalid = false;
    emit RecordIncreaseValidityCheck(invalid);
    if (invalid)
        return;
    int first = 1;
    for (int f = 1; f <= m_fieldCount; ++f) {
        if (!m_fieldFormats[size_t(f - 1)]->SkipFocus()) {
            first = f;
            break;
        }
    }
    ++m_recordCount;
    {
        GridSheetModel::Fill fill(*m_model);
        if (m_style == emsVertical) {
            fill.sheet().setCols(m_recordCount + 1);
            fill.sheet().setColWidth(m_recordCount, m_recordWidth);
        } else {
            fill.sheet().setRows(m_recordCount + 1);
        }
    }
    applyNewRecordFormats(m_recordCount);
    {
        FlagScope suppress(m_suppressLayout, true);
        applySheet();
        int row = 0;
        int col = 0;
        MatrixToGrid(m_recordCount, first, row, col);
        setGridCell(row, col);
        scrollIntoView(true);
    }
    ShowEditor();
    emit RecordIncreased();
}

void EditableMatrix::IncreseField()
{
    CommitEdit();
    bool invalid = false;
    emit FieldIncreaseValidityCheck(invalid);
    if (invalid)
        return;
    ++m_fieldCount;
    m_fieldFormats.push_back(NewFieldFormat(m_fieldCount));
    m_madeFormats.push_back(m_fieldFormats.back());
    {
        GridSheetModel::Fill fill(*m_model);
        if (m_style == emsVertical)
            fill.sheet().setRows(m_fieldCount);
        else
            fill.sheet().setCols(m_fieldCount);
    }
    {
        FlagScope suppress(m_suppressLayout, true);
        applySheet();
        int row = 0;
        int col = 0;
        MatrixToGrid(1, m_fieldCount, row, col);
        setGridCell(row, col);
        scrollIntoView(true);
    }
    ShowEditor();
    emit FieldIncreased();
}

void EditableMatrix::ChangeSelection(int recordIndex, int fieldIndex)
{
    int row = 0;
    int col = 0;
    MatrixToGrid(recordIndex, fieldIndex, row, col);
    const GridSheet& sheet = m_model->sheet();
    if (row < sheet.FixedRows() || col < sheet.FixedCols() || row >= sheet.Rows() || col >= sheet.Cols()
        || recordIndex < 1 || fieldIndex < 1)
        return;
    {
        FlagScope suppress(m_suppressLayout, true);
        setGridCell(row, col);
        scrollIntoView(false);
    }
    ShowEditor();
}
