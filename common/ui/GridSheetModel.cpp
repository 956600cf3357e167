/*
 * Carries a GridSheet to a QTableView, turning the view's row and column numbers into sheet
 * positions by adding the header counts, and back by subtracting them. Writers change the sheet
 * through a Fill or an Update, whose destructors tell the views what to read again. Cells and
 * headers both get their values from cellData. What the model's roles cannot carry, such as sizes,
 * hidden rows and the selection, reaches the view only when applyTo is called, so a change to
 * these needs another call. That call also installs the delegate that draws texts set at a cell's
 * top or bottom.
 */
#include "GridSheetModel.h"

#include "ColorValue.h"
#include "ColumnWidth.h"
#include "basCommonGeneral.h"

#include <common/NumberText.h>

#include <QBrush>
#include <QFont>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>

GridSheetModel::Fill::Fill(GridSheetModel& model) : m_model(model)
{
    // Until the destructor ends the reset, the sheet may change its size freely, as views must not
    // use their old indexes meanwhile.
    m_model.beginResetModel();
}

GridSheetModel::Fill::~Fill()
{
    m_model.endResetModel();
}

GridSheetModel::Update::Update(GridSheetModel& model)
    : m_model(model),
      m_rows(model.m_sheet.Rows()),
      m_cols(model.m_sheet.Cols()),
      m_fixedRows(model.m_sheet.FixedRows()),
      m_fixedCols(model.m_sheet.FixedCols())
{
}

GridSheetModel::Update::Update(GridSheetModel& model, int row, int col) : Update(model)
{
    // Both stay -1 in the other constructor, which is how the destructor tells a whole rewrite
    // from a single cell.
    m_row = row;
    m_col = col;
}

GridSheetModel::Update::~Update()
{
    const GridSheet& sheet = m_model.m_sheet;
    if (sheet.Rows() != m_rows || sheet.Cols() != m_cols || sheet.FixedRows() != m_fixedRows
        || sheet.FixedCols() != m_fixedCols) {
        m_model.beginResetModel();
        m_model.endResetModel();
        return;
    }
    if (m_row >= 0 && m_col >= 0) {
        if (const QModelIndex cell = m_model.indexOfCell(m_row, m_col); cell.isValid()) {
            emit m_model.dataChanged(cell, cell);
        } else if (m_row < m_model.headerRows() && m_col >= m_model.headerCols() && m_col < m_cols) {
            // A header section counts without the other header: with one fixed row and one fixed
            // column, sheet cell (0, 3) is horizontal section 2. The corner cell (0, 0) belongs to
            // neither header there, so no signal is sent for it.
            const int section = m_col - m_model.headerCols();
            emit m_model.headerDataChanged(Qt::Horizontal, section, section);
        } else if (m_col < m_model.headerCols() && m_row >= m_model.headerRows() && m_row < m_rows) {
            const int section = m_row - m_model.headerRows();
            emit m_model.headerDataChanged(Qt::Vertical, section, section);
        }
        return;
    }
    // dataChanged does not cover headers, so they get signals of their own. Each range ends at a
    // count less 1, so an empty one must be skipped.
    const int rows = m_model.rowCount();
    const int cols = m_model.columnCount();
    if (rows > 0 && cols > 0)
        emit m_model.dataChanged(m_model.index(0, 0), m_model.index(rows - 1, cols - 1));
    if (cols > 0)
        emit m_model.headerDataChanged(Qt::Horizontal, 0, cols - 1);
    if (rows > 0)
        emit m_model.headerDataChanged(Qt::Vertical, 0, rows - 1);
}

GridSheetModel::GridSheetModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridSheetModel::setSheet(GridSheet sheet)
{
    Fill fill(*this);
    fill.sheet() = std::move(sheet);
}

void GridSheetModel::setCurrent(int row, int col)
{
    // These are sheet positions: under a header row the first row of the view is row 1 here.
    m_sheet.setRow(row);
    m_sheet.setCol(col);
    m_sheet.setRowSel(row);
    m_sheet.setColSel(col);
}

QModelIndex GridSheetModel::indexOfCell(int row, int col) const
{
    // At most one fixed row is taken off: with two of them, sheet row 1 is still a body cell and
    // becomes model row 0.
    const int r = row - headerRows();
    const int c = col - headerCols();
    if (r < 0 || c < 0 || r >= rowCount() || c >= columnCount())
        return QModelIndex();
    return index(r, c);
}

int GridSheetModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, hence 0 under a valid parent. A sheet of 0 rows can still
    // have a fixed row, which would give -1 without the qMax.
    return parent.isValid() ? 0 : qMax(0, m_sheet.Rows() - headerRows());
}

int GridSheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qMax(0, m_sheet.Cols() - headerCols());
}

QVariant GridSheetModel::data(const QModelIndex& index, int role) const
{
    // Turns away indexes of another model or past the present size before the header counts are
    // added.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    return cellData(index.row() + headerRows(), index.column() + headerCols(), role);
}

QVariant GridSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        // Without a fixed row, sheet row 0 is body data and must not show a second time as the
        // header.
        if (headerRows() == 0 || section < 0 || section >= columnCount())
            return QVariant();
        return cellData(0, section + headerCols(), role);
    }
    if (headerCols() == 0 || section < 0 || section >= rowCount())
        return QVariant();
    return cellData(section + headerRows(), 0, role);
}

Qt::ItemFlags GridSheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

QVariant GridSheetModel::cellData(int row, int col, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return m_sheet.TextMatrix(row, col);
    case Qt::TextAlignmentRole:
        return int(toQtAlignment(m_sheet.EffectiveAlignment(row, col), m_sheet.TextMatrix(row, col)));
    case Qt::FontRole: {
        const GridSheet::CellFormat format = m_sheet.Format(row, col);
        // A cell with neither mark returns no font at all, which leaves the view's own font in
        // force.
        if (format.bold || format.underline) {
            QFont font;
            font.setBold(format.bold);
            font.setUnderline(format.underline);
            return font;
        }
        return QVariant();
    }
    case Qt::BackgroundRole: {
        const qint32 color = m_sheet.Format(row, col).backColor;
        return color == GridSheet::NoColor ? QVariant() : QVariant(QBrush(ColorValue::toQColor(color, QGuiApplication::palette())));
    }
    case Qt::ForegroundRole: {
        const qint32 color = m_sheet.Format(row, col).foreColor;
        return color == GridSheet::NoColor ? QVariant() : QVariant(QBrush(ColorValue::toQColor(color, QGuiApplication::palette())));
    }
    default:
        return QVariant();
    }
}

Qt::Alignment GridSheetModel::toQtAlignment(int alignment, const QString& text)
{
    switch (alignment) {
    case GridSheet::AlignLeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case GridSheet::AlignLeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case GridSheet::AlignLeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case GridSheet::AlignCenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case GridSheet::AlignCenterCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    case GridSheet::AlignCenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case GridSheet::AlignRightTop: return Qt::AlignRight | Qt::AlignTop;
    case GridSheet::AlignRightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case GridSheet::AlignRightBottom: return Qt::AlignRight | Qt::AlignBottom;
    default:
        // Reached by the general code 9 and by any code outside 0 to 8, so an unknown code still
        // gives a usable alignment.
        return (NumberText::readNumber(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

GridSheetModel& GridSheetModel::of(QTableView& view)
{
    if (auto* model = qobject_cast<GridSheetModel*>(view.model()))
        return *model;
    // Also reached when the view shows a model of another kind. setModel gives the view a new
    // selection model, so connections to the selection have to be made after this call.
    auto* model = new GridSheetModel(&view);
    view.setModel(model);
    return *model;
}

namespace {

// Draws a sheet's cells as Qt does, but a text set against the top or foot
// of its cell stands a clearance off the rule there, as the rows are
// heightened to give a centred text: the cell's ground, selection and
// focus still fill the whole cell.
class SheetCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const Qt::Alignment vertical = cell.displayAlignment & Qt::AlignVertical_Mask;
        // Vertically centred texts, empty cells and cells with a check box or an icon need no
        // shift and are left to Qt.
        if ((vertical != Qt::AlignTop && vertical != Qt::AlignBottom) || cell.text.isEmpty() ||
            (cell.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration))) {
            // The base method fills in its own copy from the index, so it gets the untouched
            // option.
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        // First pass: the cell without its text, so that background, selection and focus cover the
        // full rectangle.
        QStyleOptionViewItem ground = cell;
        ground.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &ground, painter, widget);
        // The text alone over that ground, in the colour the cell's state
        // gives it.
        QStyleOptionViewItem text = cell;
        const int clearance = ColumnWidth::LineClearance;
        // Only the edge the text leans on moves: with a clearance of 2, a top-aligned text in a
        // cell from y 100, 20 high, is laid out from y 102 in a height of 18.
        text.rect.adjust(0, vertical == Qt::AlignTop ? clearance : 0, 0, vertical == Qt::AlignBottom ? -clearance : 0);
        // A brush left here would paint the cell's background again over the selection just drawn.
        text.backgroundBrush = Qt::NoBrush;
        // The second pass draws without the selected state, so the style would take the plain text
        // colour; the highlighted one is put in its place, in the colour group that the enabled
        // and active states select.
        if (cell.state & QStyle::State_Selected) {
            const QPalette::ColorGroup group = (cell.state & QStyle::State_Enabled)
                                                   ? ((cell.state & QStyle::State_Active) ? QPalette::Normal
                                                                                          : QPalette::Inactive)
                                                   : QPalette::Disabled;
            text.palette.setColor(group, QPalette::Text, cell.palette.color(group, QPalette::HighlightedText));
        }
        // Left in, these would draw selection, focus and hover again in the shortened rectangle.
        text.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        style->drawControl(QStyle::CE_ItemViewItem, &text, painter, widget);
    }
};

} // namespace

void GridSheetModel::applyTo(QTableView& view) const
{
    // The positions below are this model's, and would size and select the wrong cells in a view of
    // another model.
    if (view.model() != this)
        return;
    // The check keeps repeated calls from adding a delegate each time, as setItemDelegate does not
    // delete the one it replaces.
    if (!dynamic_cast<SheetCellDelegate*>(view.itemDelegate()))
        view.setItemDelegate(new SheetCellDelegate(&view));
    view.horizontalHeader()->setVisible(headerRows() > 0);
    view.verticalHeader()->setVisible(headerCols() > 0);
    for (int c = 0; c < columnCount(); ++c) {
        const int twips = m_sheet.ColWidth(c + headerCols());
        // Called for shown columns too, so that one hidden earlier comes back. A width of -1
        // leaves the view's present width; 1500 twips at 15 a pixel become 100 pixels.
        view.setColumnHidden(c, twips == 0);
        if (twips > 0)
            view.setColumnWidth(c, basCommonGeneral::TwipsToPixels(twips));
    }
    for (int r = 0; r < rowCount(); ++r) {
        const int twips = m_sheet.RowHeight(r + headerRows());
        view.setRowHidden(r, twips == 0);
        if (twips > 0)
            view.setRowHeight(r, basCommonGeneral::TwipsToPixels(twips));
    }
    // Sheet column 0 is the vertical header here, which the loop over the model's columns skips.
    if (headerCols() > 0 && m_sheet.ColWidth(0) > 0)
        view.verticalHeader()->setFixedWidth(basCommonGeneral::TwipsToPixels(m_sheet.ColWidth(0)));
    // The layouts' widths were made for other fonts: no text is cut.
    ColumnWidth::WidenToContents(view);
    ColumnWidth::HeightenToContents(view);

    const QModelIndex current = indexOfCell(m_sheet.Row(), m_sheet.Col());
    // A current cell in a header or outside the sheet has no index, and the view's selection then
    // stays as it is.
    if (!current.isValid())
        return;
    QModelIndex end = indexOfCell(m_sheet.RowSel(), m_sheet.ColSel());
    if (!end.isValid())
        end = current;
    QItemSelectionModel* selection = view.selectionModel();
    // NoUpdate moves only the current cell; the next call then replaces the selection with the
    // whole range. Slots connected to the selection model can run during both calls.
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(current, end), QItemSelectionModel::ClearAndSelect);
}
