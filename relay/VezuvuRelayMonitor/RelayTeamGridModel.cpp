/*
 * Presents the ranked teams of one relay class as a read-only text grid, with a row of names, a
 * row of results and a row of splits for each team. build() composes every cell in advance through
 * fillTeam() and the cell helpers, and data() merely hands the strings out, so later changes in
 * the relay data show only after another build(). Cells, headers and leg count belong together and
 * are replaced inside one model reset. Each row is as wide as the header list, which the index
 * checks depend on.
 */
#include "RelayTeamGridModel.h"

#include <common/CbasGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>
#include <data/relay/clsRelayTeamData.h>

namespace {

const QString TimeFormat = QStringLiteral("h:nn:ss");
const QString Lead = QStringLiteral("  ");

} // namespace

RelayTeamGridModel::RelayTeamGridModel(QObject* parent) : QAbstractTableModel(parent)
{
}

// "M21-A" gives "A"; a name without a hyphen is returned whole.
QString RelayTeamGridModel::patternNameOf(const QString& className)
{
    return className.contains(u'-') ? CbasGeneral::GetField(className, 2, QStringLiteral("-")) : className;
}

// With the pattern name on, "1:02:03" at rank 4 in "M21-A" becomes "  1:02:03 (4) A". A result
// that cannot be read as a time keeps its own text and shows four spaces in place of the rank.
QString RelayTeamGridModel::resultCell(const QString& result, qint32 rank, const QString& className,
                                       bool patternName)
{
    if (result.isEmpty())
        return QString();
    QString text;
    if (const auto time = CbasGeneral::ReadDateTime(result))
        text = CbasGeneral::FormatTime(*time, TimeFormat) + QStringLiteral(" (") + QString::number(rank) +
               QStringLiteral(") ");
    else
        text = result + QStringLiteral("    ");
    if (patternName)
        text += patternNameOf(className);
    return Lead + text;
}

// A split of 3,723,000 ms at rank 2 becomes "  1:02:03 (2)".
QString RelayTeamGridModel::splitCell(TimeValue split, qint32 splitRank)
{
    // A broken chain of leg times leaves 0; a negative span is no split.
    if (split.milliseconds() <= 0)
        return QString();
    return Lead + CbasGeneral::FormatTime(split, TimeFormat) + QStringLiteral(" (") + QString::number(splitRank) +
           QStringLiteral(")");
}

void RelayTeamGridModel::clear()
{
    beginResetModel();
    m_cells.clear();
    m_headers.clear();
    // Reset along with the headers, because the alignment tests use it to tell which columns are
    // legs.
    m_legCount = 0;
    endResetModel();
}

// A null class leaves the grid empty; a class without a rank order still gets its headers but no
// rows.
void RelayTeamGridModel::build(const std::shared_ptr<clsRelayClassData>& relayClass, const clsRelayData& relayData,
                               const clsMainData& mainData, const Options& options)
{
    // Views must not read the cells until endResetModel(), so every path through this method has
    // to reach it.
    beginResetModel();
    m_cells.clear();
    m_headers.clear();
    m_legCount = 0;
    const auto order = relayClass ? relayClass->RankOrder() : nullptr;
    if (relayClass) {
        m_legCount = relayClass->RunnerCount();
        // The order of these three must agree with the column constants that fillTeam() writes to.
        m_headers << QStringLiteral("順位") << QStringLiteral("チーム名") << QStringLiteral("コード");
        for (int leg = 1; leg <= m_legCount; ++leg)
            m_headers << QString::number(leg) + QStringLiteral("走");
        QStringList optionNames;
        if (options.detail) {
            for (const QString& name : relayData.TeamOptionList())
                optionNames << name;
            m_headers << optionNames;
        }
        // Counted after the last header is added, so that every row gets a cell for each column
        // and data() can index by header count.
        const int columns = m_headers.size();
        if (order) {
            m_cells.fill(QStringList(), order->count() * RowsPerTeam);
            for (QStringList& row : m_cells) {
                for (int column = 0; column < columns; ++column)
                    row << QString();
            }
            int firstRow = 0;
            for (const auto& team : *order) {
                if (team)
                    fillTeam(firstRow, *team, mainData, options, optionNames);
                // Advances for a null team too, leaving its rows blank, so that row numbers still
                // follow the rank order.
                firstRow += RowsPerTeam;
            }
        }
    }
    endResetModel();
}

void RelayTeamGridModel::fillTeam(int firstRow, const clsRelayTeamData& team, const clsMainData& mainData,
                                  const Options& options, const QStringList& optionNames)
{
    // These references point into m_cells, which must not be resized while they are in use.
    QStringList& names = m_cells[firstRow];
    QStringList& results = m_cells[firstRow + 1];
    QStringList& splits = m_cells[firstRow + 2];
    if (team.TeamRank() >= 1)
        names[RankColumn] = QString::number(team.TeamRank());
    names[TeamNameColumn] = team.RelayTeamName();
    names[CodeColumn] = team.RelayTeamCode();
    // The team's result and its qualification and memo have no columns of their own; they stand
    // below the team name.
    results[TeamNameColumn] = team.TeamResult();
    splits[TeamNameColumn] =
        QStringLiteral("　　") + team.Qualification() + QStringLiteral(" ") + team.Memo();

    for (int leg = 1; leg <= m_legCount; ++leg) {
        const int column = FirstLegColumn + leg - 1;
        const qint32 id = team.RunnerID(leg);
        // An unknown runner leaves the leg's three cells blank without moving the legs after it.
        if (!mainData.IsIDExist(id))
            continue;
        const auto runner = mainData.RunnerData(id);
        names[column] = runner->Namae();
        // The runner holds the rank within the pattern, the team the rank within the leg.
        const qint32 rank = options.patternRank ? runner->Rank() : team.RunnerRank(leg);
        results[column] = resultCell(runner->Result(), rank, runner->ClassName(), options.patternName);
        splits[column] = splitCell(team.SplitTime(leg), team.SplitRank(leg));
    }
    // Option columns follow the legs in header order: after three fixed columns and four legs the
    // first is column 7. An option the team lacks stays blank.
    for (int k = 0; k < optionNames.size(); ++k)
        names[FirstLegColumn + m_legCount + k] =
            CbasGeneral::GetCollectionItem(optionNames[k], team.OptionData(), QString());
}

QString RelayTeamGridModel::teamCodeAt(int row) const
{
    if (row < 0 || row >= m_cells.size())
        return QString();
    // The code stands only in a team's first row, so integer division leads back to it: with three
    // rows a team, row 7 gives 7 / 3 * 3 = 6.
    return m_cells[row / RowsPerTeam * RowsPerTeam][CodeColumn];
}

int RelayTeamGridModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_cells.size());
}

int RelayTeamGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant RelayTeamGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_cells.size() || index.column() >= m_headers.size())
        return {};
    // False for the fixed and the option columns, which lie on either side of the legs.
    const bool legColumn = index.column() >= FirstLegColumn && index.column() < FirstLegColumn + m_legCount;
    switch (role) {
    case Qt::DisplayRole:
        return m_cells[index.row()][index.column()];
    case Qt::TextAlignmentRole:
        if (index.column() == CodeColumn)
            return int(Qt::AlignCenter);
        if (legColumn)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        // An empty value leaves the alignment to the view.
        return {};
    default:
        return {};
    }
}

QVariant RelayTeamGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers fall through to the base class, which numbers the grid rows from 1; these are
    // not team ranks.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headers.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headers[section];
    if (role == Qt::TextAlignmentRole && section >= FirstLegColumn && section < FirstLegColumn + m_legCount)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
