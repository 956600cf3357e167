#include "EcardCautionModels.h"

#include "clsEcardControl.h"

#include <common/CbasGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>

#include <QColor>
#include <QFont>

namespace {

const QString TimeFormat = QStringLiteral("hh:nn:ss");

// The caution mark of a cell: red (colour 255) bold text.
QVariant markRole(bool marked, int role)
{
    if (!marked)
        return {};
    if (role == Qt::ForegroundRole)
        return QColor(255, 0, 0);
    if (role == Qt::FontRole) {
        QFont font;
        font.setBold(true);
        return font;
    }
    return {};
}

} // namespace

// Lateness grid ----------------------------------------------------------

EcardLatenessModel::EcardLatenessModel(const clsMainData& mainData, QObject* parent)
    : QAbstractTableModel(parent), m_mainData(mainData)
{
}

void EcardLatenessModel::refresh()
{
    beginResetModel();
    m_rows.clear();
    for (const std::shared_ptr<clsRunnerData>& runner : m_mainData.Runners()) {
        const clsResultMatrix& matrix = runner->ResultMatrix();
        const bool irregular = matrix.IrregularData();
        const bool modified = !matrix.ModifyTime().isZero();
        const bool unknown = runner->Result() == u"?";
        if (!irregular && !modified && !unknown)
            continue;
        Row row;
        row.id = runner->ID();
        row.marked = irregular && !matrix.IrregularPermission() && !modified;
        auto& c = row.cells;
        c[ColEcard] = QString::number(runner->EcardNum());
        c[ColId] = QString::number(runner->ID());
        c[ColClass] = basCommonData::FormatRunnerField(m_mainData, *runner, 20);
        c[ColName] = basCommonData::FormatRunnerField(m_mainData, *runner, 4);
        c[ColModify] = basCommonData::FormatRunnerField(m_mainData, *runner, 19);
        c[ColIrregular] = irregular ? QStringLiteral("あり") : QString();
        c[ColConfirm] = matrix.IrregularPermission() ? QStringLiteral("済")
                        : irregular                  ? QStringLiteral("未確認")
                                                     : QString();
        c[ColStart] = CbasGeneral::FormatTime(runner->StartTime(), TimeFormat);
        const TimeValue activate = matrix.AutoGoalTime() - matrix.AutoRecordTime();
        c[ColActivate] = unknown ? QStringLiteral("記録異常") : CbasGeneral::FormatTime(activate, TimeFormat);
        c[ColDifference] = unknown ? QStringLiteral("記録異常")
                                   : CbasGeneral::Trim(basCommonData::FormatElapsedTime(
                                         activate - runner->StartTime(), false));
        m_rows.append(std::move(row));
    }
    endResetModel();
}

int EcardLatenessModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int EcardLatenessModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EcardLatenessModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.cells[size_t(index.column())];
    case Qt::TextAlignmentRole:
        if (index.column() == ColDifference)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
    case Qt::FontRole:
        return index.column() == ColEcard ? markRole(row.marked, role) : QVariant();
    default:
        return {};
    }
}

QVariant EcardLatenessModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColEcard: return QStringLiteral("Ｅカード");
    case ColId: return QStringLiteral("ＩＤ");
    case ColClass: return QStringLiteral("クラス");
    case ColName: return QStringLiteral("名前");
    case ColModify: return QStringLiteral("遅刻加算");
    case ColIrregular: return QStringLiteral("遅刻可能性");
    case ColConfirm: return QStringLiteral("確認");
    case ColStart: return QStringLiteral("正規スタート時刻");
    case ColActivate: return QStringLiteral("アクティベート");
    case ColDifference: return QStringLiteral("差");
    default: return {};
    }
}

QString EcardLatenessModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= ColumnCount)
        return QString();
    return m_rows[row].cells[size_t(column)];
}

qint32 EcardLatenessModel::idAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].id : 0;
}

bool EcardLatenessModel::marked(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows[row].marked;
}

// Spare-card grid --------------------------------------------------------

SpareCardModel::SpareCardModel(const clsMainData& mainData, const clsEcardControl& control, QObject* parent)
    : QAbstractTableModel(parent), m_mainData(mainData), m_control(control)
{
}

void SpareCardModel::refresh()
{
    beginResetModel();
    m_rows.clear();
    for (const qint32 card : m_control.SpareCardNumDataSet()) {
        Row row;
        row.card = card;
        const QString log = m_control.SpareCardLog(card);
        const qint32 user = m_control.SpareCardUserID(card);
        row.marked = !log.isEmpty() && user == 0;
        auto& c = row.cells;
        c[ColEcard] = QString::number(card);
        c[ColUsed] = log.isEmpty() ? QStringLiteral("いいえ") : QStringLiteral("はい");
        c[ColUserId] = user == 0 ? QString() : QString::number(user);
        if (user != 0 && m_mainData.IsIDExist(user)) {
            const auto runner = m_mainData.RunnerData(user);
            c[ColName] = basCommonData::FormatRunnerField(m_mainData, *runner, 4);
            c[ColResult] = basCommonData::FormatRunnerField(m_mainData, *runner, 5);
            c[ColRefer] = runner->ReferRecord() ? QStringLiteral("はい") : QStringLiteral("いいえ");
            c[ColOwnCard] = basCommonData::FormatRunnerField(m_mainData, *runner, 3);
        }
        c[ColLog] = log;
        m_rows.append(std::move(row));
    }
    endResetModel();
}

int SpareCardModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int SpareCardModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SpareCardModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.cells[size_t(index.column())];
    case Qt::TextAlignmentRole:
        if (index.column() == ColLog)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
    case Qt::FontRole:
        return index.column() == ColEcard ? markRole(row.marked, role) : QVariant();
    default:
        return {};
    }
}

QVariant SpareCardModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case ColEcard: return QStringLiteral("Ｅカード");
    case ColUsed: return QStringLiteral("使用検出");
    case ColUserId: return QStringLiteral("使用者ＩＤ");
    case ColName: return QStringLiteral("名前");
    case ColResult: return QStringLiteral("記録");
    case ColRefer: return QStringLiteral("参考記録");
    case ColOwnCard: return QStringLiteral("元Ｅカード");
    case ColLog: return QStringLiteral("ログ");
    default: return {};
    }
}

QString SpareCardModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= ColumnCount)
        return QString();
    return m_rows[row].cells[size_t(column)];
}

qint32 SpareCardModel::cardAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].card : 0;
}

bool SpareCardModel::marked(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows[row].marked;
}
