#include "GridSheetModel.h"

#include "ColorValue.h"
#include "basCommonGeneral.h"

#include <common/NumberText.h>

#include <QBrush>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

GridSheetModel::Fill::Fill(GridSheetModel& model) : m_model(model)
{
    m_model.beginResetModel();
}

GridSheetModel::Fill::~Fill()
{
    m_model.endResetModel();
}

GridSheetModel::GridSheetModel(QObject* parent) : QAbstractTableModel(parent) {}

void GridSheetModel::setSheet(GridSheet sheet)
{
    Fill fill(*this);
    fill.sheet() = std::move(sheet);
}

QModelIndex GridSheetModel::indexOfCell(int row, int col) const
{
    const int r = row - headerRows();
    const int c = col - headerCols();
    if (r < 0 || c < 0 || r >= rowCount() || c >= columnCount())
        return QModelIndex();
    return index(r, c);
}

int GridSheetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qMax(0, m_sheet.Rows() - headerRows());
}

int GridSheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : qMax(0, m_sheet.Cols() - headerCols());
}

QVariant GridSheetModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return QVariant();
    return cellData(index.row() + headerRows(), index.column() + headerCols(), role);
}

QVariant GridSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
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
    case Qt::FontRole:
        if (m_sheet.Format(row, col).bold) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return QVariant();
    case Qt::BackgroundRole: {
        const qint32 color = m_sheet.Format(row, col).backColor;
        return color == GridSheet::NoColor ? QVariant() : QVariant(QBrush(ColorValue::toQColor(color)));
    }
    case Qt::ForegroundRole: {
        const qint32 color = m_sheet.Format(row, col).foreColor;
        return color == GridSheet::NoColor ? QVariant() : QVariant(QBrush(ColorValue::toQColor(color)));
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
        return (NumberText::readNumber(text) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

GridSheetModel& GridSheetModel::of(QTableView& view)
{
    if (auto* model = qobject_cast<GridSheetModel*>(view.model()))
        return *model;
    auto* model = new GridSheetModel(&view);
    view.setModel(model);
    return *model;
}

void GridSheetModel::applyTo(QTableView& view) const
{
    if (view.model() != this)
        return;
    view.horizontalHeader()->setVisible(headerRows() > 0);
    view.verticalHeader()->setVisible(headerCols() > 0);
    for (int c = 0; c < columnCount(); ++c) {
        const int twips = m_sheet.ColWidth(c + headerCols());
        view.setColumnHidden(c, twips == 0);
        if (twips > 0)
            view.setColumnWidth(c, basCommonGeneral::TwipsToPixels(twips));
    }
    if (headerCols() > 0 && m_sheet.ColWidth(0) > 0)
        view.verticalHeader()->setFixedWidth(basCommonGeneral::TwipsToPixels(m_sheet.ColWidth(0)));

    const QModelIndex current = indexOfCell(m_sheet.Row(), m_sheet.Col());
    if (!current.isValid())
        return;
    QModelIndex end = indexOfCell(m_sheet.RowSel(), m_sheet.ColSel());
    if (!end.isValid())
        end = current;
    QItemSelectionModel* selection = view.selectionModel();
    selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selection->select(QItemSelection(current, end), QItemSelectionModel::ClearAndSelect);
}
