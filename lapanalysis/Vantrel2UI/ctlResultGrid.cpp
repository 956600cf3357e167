/*
 * Shows one class's ranked results as a read-only table. Setting the data set or the target class
 * runs refill, which finds the class, has LapClasses build the ranked list and passes it to the
 * model. The model keeps that list and reads each cell from it on demand, so later changes to the
 * class call for another refill.
 */
#include "ctlResultGrid.h"

#include "LapClasses.h"

#include <QHeaderView>

namespace Vantrel2UI {

ResultGridModel::ResultGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

ResultGridModel::~ResultGridModel() = default;

void ResultGridModel::SetResults(std::shared_ptr<Vantrel2::_clsResultsHolder> results)
{
    // The swap must stay between the two reset calls, so that views drop their old indexes and
    // read the row count again.
    beginResetModel();
    m_results = std::move(results);
    endResetModel();
}

int ResultGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() || !m_results ? 0 : m_results->Count();
}

int ResultGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ResultGridModel::data(const QModelIndex& index, int role) const
{
    if (!m_results || !index.isValid() || index.row() >= m_results->Count())
        return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() == ColRank || index.column() == ColResult
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const int line = index.row() + 1;
    const auto lap = m_results->Item(line);
    if (!lap)
        return {};
    switch (index.column()) {
    case ColRank:
        // A list whose records mostly came ranked shows their own ranks
        // ("参考" included); otherwise the ranks the list worked out.
        return m_results->RankIsAvalilable() ? lap->Rank() : m_results->RankInDataSet(line);
    case ColName:
        return lap->RunnerName();
    case ColClub:
        return lap->ClubName();
    case ColResult:
        return lap->Result();
    default:
        return {};
    }
}

QVariant ResultGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and other roles keep the base class's behaviour.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColRank:
        return QStringLiteral("順位");
    case ColName:
        return QStringLiteral("氏名");
    case ColClub:
        return QStringLiteral("所属");
    case ColResult:
        return QStringLiteral("記録");
    default:
        return {};
    }
}

ctlResultGrid::ctlResultGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new ResultGridModel(this))
{
    // The model was created with the grid as parent and is deleted with it.
    setObjectName(QStringLiteral("ctlResultGrid"));
    setModel(m_model);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
}

ctlResultGrid::~ctlResultGrid() = default;

void ctlResultGrid::SetLapDataSet(std::shared_ptr<Vantrel2::_clsVantrel2> lapDataSet)
{
    // The target stays, as on the print button; a class the new data set
    // does not hold shows nothing.
    m_lapDataSet = std::move(lapDataSet);
    refill();
}

void ctlResultGrid::SetTargetClass(std::shared_ptr<Vantrel2::_clsClassData> targetClass)
{
    m_targetClass = std::move(targetClass);
    refill();
}

// Both setters end here, so they may be called in either order; the grid stays empty until both
// values are there.
void ctlResultGrid::refill()
{
    std::shared_ptr<Vantrel2::_clsResultsHolder> results;
    if (m_lapDataSet && m_targetClass) {
        const int count = m_lapDataSet->ClassCount();
        for (int index = 0; index < count; ++index) {
            // Classes are compared by object, not by name, so a class of the same name from
            // another data set does not match.
            if (m_lapDataSet->ClassData(index + 1) == m_targetClass) {
                results = LapClasses::ClassResults(m_lapDataSet, index);
                break;
            }
        }
    }
    // Also reached with a null list, which clears the rows of the previous target.
    m_model->SetResults(std::move(results));
}

} // namespace Vantrel2UI
