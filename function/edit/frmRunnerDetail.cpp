/*
 * Shows one runner's times and results in a grid of fixed rows and asks for an editor when an
 * editable row is double-clicked. DataSet stores the ID, and RefreshData rebuilds the model for
 * it, then and whenever the main data signals a change. refill writes the visible rows and, beside
 * them, a map from grid row number to editor key; openEditor looks the row up there and emits
 * optionRequested. The grid itself changes no data, so a new value appears with the next refresh.
 */
#include "frmRunnerDetail.h"

#include <common/CbasGeneral.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <data/ecard/clsEcardTagData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using CbasGeneral::HmsPattern;

const QString HMs = QStringLiteral("h:nn:ss");

QString timeText(TimeValue value, const QString& pattern)
{
    return CbasGeneral::FormatTime(value, pattern);
}

// A result source as "h:nn:ss" when it reads as a time, else as stored.
QString resultText(const QString& result)
{
    // The text is narrowed only for this reading, so a time typed in full-width digits is
    // recognised while any other text keeps its own width.
    if (const std::optional<TimeValue> time = CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(result)))
        return timeText(*time, HMs);
    return result;
}

} // namespace

RunnerDetailModel::RunnerDetailModel(QObject* parent) : QAbstractTableModel(parent)
{
    // Grid rows are numbered from 1, so grid row n is element n - 1. The number of rows stays the
    // same from here on.
    m_rows.resize(GridRows - 1);
}

// Starts from blank rows and an empty map, so an ID that is not in the data clears the grid and
// leaves nothing to edit. Rows 2, 8 and 18 are not filled and separate the groups. Row 21 is the
// highest one written, so GridRows must be at least 22.
void RunnerDetailModel::refill(const clsMainData* mainData, qint32 id)
{
    QList<Row> rows(GridRows - 1);
    m_rowMap.clear();
    auto put = [&](int gridRow, const QString& caption, const QString& value) {
        rows[gridRow - 1] = Row{caption, value};
    };
    // Fills the row and registers its key, which carries the value as shown: row 9 gets
    // "RESULT,AUTO_GOAL,自動計時ゴール時刻," and then the time. A row filled with put alone has no key and
    // cannot be opened.
    auto editable = [&](int gridRow, const QString& item, const QString& caption, const QString& value) {
        put(gridRow, caption, value);
        m_rowMap.insert(QString::number(gridRow),
                        QStringLiteral("RESULT,") + item + u',' + caption + u',' + value);
    };
    if (mainData && mainData->IsIDExist(id)) {
        // The local shared pointer keeps the runner alive while the references below point into
        // it.
        const std::shared_ptr<clsRunnerData> runnerData = mainData->RunnerData(id);
        const clsRunnerData& runner = *runnerData;
        const clsResultMatrix& matrix = runner.ResultMatrix();
        auto field = [&](int n) { return basCommonData::FormatRunnerField(*mainData, runner, n); };
        put(1, QStringLiteral("ＩＤ"), QString::number(runner.ID()));
        put(3, QStringLiteral("スタート時刻"), field(28));
        put(4, QStringLiteral("ゴール時刻"), field(17));
        put(5, QStringLiteral("競技時間"), field(11));
        editable(6, QStringLiteral("MODIFY"), QStringLiteral("記録加算"), field(19));
        put(7, QStringLiteral("記録"), field(10));
        editable(9, QStringLiteral("AUTO_GOAL"), QStringLiteral("自動計時ゴール時刻"),
                 timeText(matrix.AutoGoalTime(), HmsPattern));
        editable(10, QStringLiteral("AUTO_RECORD"), QStringLiteral("自動計時競技時間"),
                 timeText(matrix.AutoRecordTime(), HMs));
        editable(11, QStringLiteral("AUTO_RESULT"), QStringLiteral("自動計時記録"), resultText(matrix.AutoResult()));
        editable(12, QStringLiteral("MANUAL_GOAL"), QStringLiteral("手動計時ゴール時刻"),
                 timeText(matrix.ManualGoalTime(), HmsPattern));
        editable(13, QStringLiteral("MANUAL_RECORD"), QStringLiteral("手動計時競技時間"),
                 timeText(matrix.ManualRecordTime(), HMs));
        editable(14, QStringLiteral("MANUAL_RESULT"), QStringLiteral("手動計時記録"), matrix.ManualResult());
        editable(15, QStringLiteral("KSEN_GOAL"), QStringLiteral("計セン修正ゴール時刻"),
                 timeText(matrix.KsenGoalTime(), HmsPattern));
        editable(16, QStringLiteral("KSEN_RECORD"), QStringLiteral("計セン修正競技時間"),
                 timeText(matrix.KsenRecordTime(), HmsPattern));
        editable(17, QStringLiteral("KSEN_RESULT"), QStringLiteral("計セン修正記録"), resultText(matrix.KsenResult()));
        clsEcardTagData card;
        card.SetRegnlyFormat(runner.EcardLog());
        // The card rows 19 to 21 stay blank unless the runner's card log yields a valid record.
        if (card.IsValid()) {
            put(19, QStringLiteral("アクティベート時刻"), timeText(card.ActivateTime, HmsPattern));
            put(20, QStringLiteral("読み取り時刻"), timeText(card.ReadTime, HmsPattern));
            put(21, QStringLiteral("Ｅカード番号"), QString::number(card.EcardNo));
        }
    }
    m_rows = rows;
    // The row count has not changed, so reporting the cells as changed is enough and the view
    // keeps its selection. The last model row is GridRows - 2, since counting starts at 0 here.
    emit dataChanged(index(0, 0), index(GridRows - 2, ColumnCount - 1));
}

// A valid parent is a cell of the table, and cells have no rows below them.
int RunnerDetailModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RunnerDetailModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Only the text and the right alignment of the value column are answered; an empty result leaves
// other roles to the view's defaults.
QVariant RunnerDetailModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return {};
    const Row& row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return index.column() == ColumnCaption ? row.caption : row.value;
    if (role == Qt::TextAlignmentRole && index.column() == ColumnValue)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QVariant RunnerDetailModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < ColumnCount) {
        if (role == Qt::DisplayRole)
            return section == ColumnCaption ? QStringLiteral("項目") : QStringLiteral("値");
        // Centred: a header draws a text it puts at its left two pixels
        // from the rule before it.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

frmRunnerDetail::frmRunnerDetail(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, StayOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmRunnerDetail"));
    setWindowTitle(QStringLiteral("詳細情報"));
    m_model = new RunnerDetailModel(this);
    m_grdMain = new QTableView(this);
    m_grdMain->setObjectName(QStringLiteral("grdMain"));
    m_grdMain->setModel(m_model);
    m_grdMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdMain->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdMain->verticalHeader()->hide();
    // Starting widths only; RefreshData later widens the columns to their contents.
    for (int column = 0; column < RunnerDetailModel::ColumnCount; ++column)
        m_grdMain->setColumnWidth(column, basCommonGeneral::TwipsToPixels(2100));
    auto* command1 = new QPushButton(QStringLiteral("閉じる"), this);
    command1->setObjectName(QStringLiteral("Command1"));
    command1->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grdMain);
    layout->addLayout(buttons);
    resize(basCommonGeneral::TwipsToPixels(4800), basCommonGeneral::TwipsToPixels(6600));

    connect(command1, &QPushButton::clicked, this, &QWidget::close);
    connect(m_grdMain, &QTableView::doubleClicked, this, &frmRunnerDetail::openEditor);
    // Without an event source the grid is refreshed by DataSet alone.
    if (refs.dataEvent)
        connect(refs.dataEvent.get(), &clsMainDataEventReceiver::MainDataStatusChange, this,
                &frmRunnerDetail::RefreshData);
    // The facade answers the request by opening the editor. Without one, a double-click still
    // emits the signal but this window connects nothing to it.
    if (clsVezuvuStandardFunction* facade = refs.facade)
        connect(this, &frmRunnerDetail::optionRequested, facade, &clsVezuvuStandardFunction::ShowRunnerOption);
}

// The refresh has to come before the measuring, because it may widen the columns that are added up
// below.
void frmRunnerDetail::DataSet(qint32 id)
{
    m_id = id;
    RefreshData();
    // Wide enough for both columns beside the scroll bar: the captions of
    // a larger screen font widen the first.
    int need = 2 * m_grdMain->frameWidth() +
               m_grdMain->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_grdMain);
    for (int column = 0; column < RunnerDetailModel::ColumnCount; ++column)
        need += m_grdMain->columnWidth(column);
    const QMargins margins = layout()->contentsMargins();
    need += margins.left() + margins.right();
    // The window is only ever widened, so a larger size set by the operator stays. With columns of
    // 140 each, a scroll bar of 17, a frame of 1 and side margins of 9, need is 280 + 17 + 2 + 18
    // = 317, and a window 300 wide grows to that.
    if (width() < need)
        resize(need, height());
}

// Uses the stored ID, so a change signal updates the runner on show. The widths are adjusted after
// the refill, when the new texts are in place.
void frmRunnerDetail::RefreshData()
{
    m_model->refill(m_refs.mainData, m_id);
    ColumnWidth::WidenToContents(*m_grdMain);
}

void frmRunnerDetail::openEditor(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Adding 1 turns the model row back into the grid row number used as the map's key: model row
    // 5 is grid row 6, 記録加算. Rows without a key give an empty text, and a double-click on them
    // does nothing.
    const QString key = m_model->rowKey(index.row() + 1);
    if (!key.isEmpty())
        emit optionRequested(m_id, key);
}
