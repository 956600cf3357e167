#include "EcardCautionModels.h"

#include "clsEcardControl.h"

#include <common/CbasGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>

#include <QColor>
#include <QFont>

namespace {

using CbasGeneral::HmsPattern;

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

// Both grids -------------------------------------------------------------

CautionGridModel::CautionGridModel(QStringList headers, int alignedColumn, Qt::Alignment alignment, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)), m_alignedColumn(alignedColumn), m_alignment(alignment)
{
}

CautionGridModel::Row CautionGridModel::newRow(qint32 key) const
{
    Row row;
    row.cells = QStringList(m_headers.size());
    row.key = key;
    return row;
}

int CautionGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CautionGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headers.size());
}

QVariant CautionGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return row.cells.value(index.column());
    case Qt::TextAlignmentRole:
        if (index.column() == m_alignedColumn)
            return int(m_alignment);
        return {};
    case Qt::ForegroundRole:
    case Qt::FontRole:
        return index.column() == 0 ? markRole(row.marked, role) : QVariant();
    default:
        return {};
    }
}

QVariant CautionGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section >= 0 && section < m_headers.size() ? QVariant(m_headers[section]) : QVariant();
}

QString CautionGridModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    return m_rows[row].cells.value(column);
}

qint32 CautionGridModel::keyAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row].key : 0;
}

bool CautionGridModel::marked(int row) const
{
    return row >= 0 && row < m_rows.size() && m_rows[row].marked;
}

// Lateness grid ----------------------------------------------------------

EcardLatenessModel::EcardLatenessModel(const clsMainData& mainData, QObject* parent)
    : CautionGridModel({QStringLiteral("Ｅカード"), QStringLiteral("ＩＤ"), QStringLiteral("クラス"), QStringLiteral("名前"),
                        QStringLiteral("遅刻加算"), QStringLiteral("遅刻可能性"), QStringLiteral("確認"),
                        QStringLiteral("正規スタート時刻"), QStringLiteral("アクティベート"), QStringLiteral("差")},
                       ColDifference, Qt::AlignRight | Qt::AlignVCenter, parent),
      m_mainData(mainData)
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
        Row row = newRow(runner->ID());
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
        c[ColStart] = CbasGeneral::FormatTime(runner->StartTime(), HmsPattern);
        const TimeValue activate = matrix.AutoGoalTime() - matrix.AutoRecordTime();
        c[ColActivate] = unknown ? QStringLiteral("記録異常") : CbasGeneral::FormatTime(activate, HmsPattern);
        c[ColDifference] = unknown ? QStringLiteral("記録異常")
                                   : CbasGeneral::Trim(basCommonData::FormatElapsedTime(
                                         activate - runner->StartTime(), false));
        m_rows.append(std::move(row));
    }
    endResetModel();
}


// Spare-card grid --------------------------------------------------------

SpareCardModel::SpareCardModel(const clsMainData& mainData, const clsEcardControl& control, QObject* parent)
    : CautionGridModel({QStringLiteral("Ｅカード"), QStringLiteral("使用検出"), QStringLiteral("使用者ＩＤ"), QStringLiteral("名前"),
                        QStringLiteral("記録"), QStringLiteral("参考記録"), QStringLiteral("元Ｅカード"), QStringLiteral("ログ")},
                       ColLog, Qt::AlignLeft | Qt::AlignVCenter, parent),
      m_mainData(mainData), m_control(control)
{
}

void SpareCardModel::refresh()
{
    beginResetModel();
    m_rows.clear();
    for (const qint32 card : m_control.SpareCardNumDataSet()) {
        Row row = newRow(card);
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

