/*
 * Copies one relay class into plain strings that a table view can read. showClass builds the
 * header list and one string row per team in the same column order, and the Qt overrides answer
 * from those copies alone. A later change in the relay or runner data therefore shows only after
 * another showClass.
 */
#include "RelayTeamModel.h"

#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/relay/clsRelayData.h>

RelayTeamModel::RelayTeamModel(QObject* parent) : QAbstractTableModel(parent) {}

void RelayTeamModel::showClass(const std::shared_ptr<clsRelayClassData>& relayClass, const clsRelayData& relay,
                               const clsMainData& mainData)
{
    beginResetModel();
    m_headers.clear();
    m_rows.clear();
    m_legs = 0;
    if (relayClass) {
        m_legs = relayClass->RunnerCount();
        const Collection<QString>& options = relay.TeamOptionList();
        m_headers << QStringLiteral("コード") << QStringLiteral("チーム名") << QStringLiteral("資格")
                  << QStringLiteral("備考");
        // Headers and rows must add the same columns in the same order. With three legs, columns 4
        // to 6 are legs and the options start at 7.
        for (int leg = 1; leg <= m_legs; ++leg)
            m_headers << QString::number(leg) + QStringLiteral("走");
        for (const QString& option : options)
            m_headers << option;

        for (int position = 1; position <= relayClass->TeamCount(); ++position) {
            const auto team = relayClass->TeamData(position);
            QStringList row{team->RelayTeamCode(), team->RelayTeamName(), team->Qualification(), team->Memo()};
            for (int leg = 1; leg <= m_legs; ++leg) {
                const qint32 id = team->RunnerID(leg);
                // An ID missing from the main data still fills its cell, so the options stay under
                // their headers.
                row << (mainData.IsIDExist(id) ? mainData.RunnerData(id)->Namae() : QStringLiteral("-"));
            }
            for (const QString& option : options) {
                const QString* value = team->OptionData().find(option);
                row << (value ? *value : QString());
            }
            m_rows << row;
        }
    }
    endResetModel();
}

int RelayTeamModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RelayTeamModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant RelayTeamModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // value() yields an empty list or string when out of range, so a stale index reads as blank.
    return m_rows.value(index.row()).value(index.column());
}

QVariant RelayTeamModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return m_headers.value(section);
    // The range is half open: three legs give sections 4, 5 and 6.
    const bool isLeg = section >= FixedColumnCount && section < FixedColumnCount + m_legs;
    if (role == Qt::TextAlignmentRole && isLeg)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
