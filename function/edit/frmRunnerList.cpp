/*
 * Shows the runners of a comma-joined list of IDs as a read-only grid. The window's DataSet first
 * hands the pieces to the model, which fixes the rows, then fills the cells from the main data. A
 * data refresh repeats only the filling, so rows and their order last as long as the window. A
 * double click turns the row back into its ID and asks the facade for that runner's window.
 */
#include "frmRunnerList.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/text/basCommonData.h>
#include <function/facade/basStandardFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace {

struct ColumnLayout {
    const char16_t* header;
    int width;
};

// Indexed by RunnerListModel::Column, so the entries must stay in the order of that enum:
// ColumnNamae is 2 and takes the third entry. Widths are in twips.
constexpr ColumnLayout Columns[RunnerListModel::ColumnCount] = {
    {u"ＩＤ", 600},   {u"Ｅカード", 810}, {u"名前", 1200}, {u"ふりがな", 1200},
    {u"年齢", 450},   {u"所属", 1800},    {u"クラス", 1200}, {u"スタート", 720},
    {u"ゴール", 720}, {u"確定", 450},     {u"順位", 450},  {u"記録", 810},
};

} // namespace

RunnerListModel::RunnerListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Fixes the rows until the next call and leaves their cells blank, so refill must follow. The
// reset is needed because the number of rows may change. A repeated ID gets a row for each
// mention.
void RunnerListModel::setPieces(const QStringList& pieces)
{
    beginResetModel();
    m_ids.clear();
    m_rows.clear();
    for (const QString& piece : pieces) {
        // An unreadable piece still takes a row, which keeps m_ids and m_rows the same length:
        // "12,x,7" gives the IDs 12, 0 and 7.
        m_ids << NumberText::toWholeNumber(piece).value_or(0);
        m_rows << Cells{};
    }
    endResetModel();
}

void RunnerListModel::refill(const clsMainData* mainData)
{
    for (int row = 0; row < m_rows.size(); ++row)
        fillRow(mainData, row);
    // The rows stay the rows of the pieces; only their cells change.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

void RunnerListModel::fillRow(const clsMainData* mainData, int row)
{
    const qint32 id = m_ids.at(row);
    Cells& cells = m_rows[row];
    // Blanked first, so a runner deleted since the last refresh leaves no old values beside its
    // ID.
    cells = Cells{};
    const std::shared_ptr<clsRunnerData>* found =
        mainData ? mainData->Runners().find(QString::number(id)) : nullptr;
    // Covers three cases alike: no main data, no entry under the ID, and an entry holding a null
    // pointer.
    if (!found || !*found) {
        // Padded with zeros to four digits, so 37 shows as "0037"; a longer ID is shown whole.
        cells[ColumnID] = QStringLiteral("%1").arg(id, 4, 10, QLatin1Char('0'));
        return;
    }
    const clsRunnerData& runner = **found;
    // The numbers are those of FormatRunnerField and differ from this grid's columns: the age is
    // field 6 but column 4.
    auto field = [&](int n) { return basCommonData::FormatRunnerField(*mainData, runner, n); };
    cells[ColumnID] = field(2);
    cells[ColumnEcard] = field(3);
    cells[ColumnNamae] = runner.Namae();
    cells[ColumnFurigana] = runner.Furigana();
    cells[ColumnAge] = field(6);
    cells[ColumnShozoku] = runner.Shozoku();
    cells[ColumnClass] = runner.ClassName();
    cells[ColumnStart] = CbasGeneral::FormatTime(runner.StartTime(), QStringLiteral("hh:nn:ss"));
    cells[ColumnGoal] = field(17);
    cells[ColumnMark] = field(16);
    cells[ColumnRank] = field(12);
    cells[ColumnResult] = field(10);
}

qint32 RunnerListModel::idAt(int row) const
{
    // Outside the rows the answer is 0, the same as for a piece that was no number.
    return row >= 0 && row < m_ids.size() ? m_ids.at(row) : 0;
}

int RunnerListModel::columnWidth(int column)
{
    return column >= 0 && column < ColumnCount ? Columns[column].width : 0;
}

int RunnerListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no rows below its cells, so a valid parent must give 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int RunnerListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant RunnerListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return m_rows.at(index.row())[index.column()];
    return {};
}

QVariant RunnerListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromUtf16(Columns[section].header);
    return QAbstractTableModel::headerData(section, orientation, role);
}

frmRunnerList::frmRunnerList(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmRunnerList"));
    setWindowTitle(QStringLiteral("検索結果"));
    m_model = new RunnerListModel(this);
    m_grdMain = new QTableView(this);
    m_grdMain->setObjectName(QStringLiteral("grdMain"));
    // The model comes before the widths below, since the header ignores a width set for a column
    // it does not have yet.
    m_grdMain->setModel(m_model);
    m_grdMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdMain->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdMain->verticalHeader()->hide();
    for (int column = 0; column < RunnerListModel::ColumnCount; ++column)
        m_grdMain->setColumnWidth(column, basCommonGeneral::TwipsToPixels(RunnerListModel::columnWidth(column)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_grdMain);
    resize(basCommonGeneral::TwipsToPixels(10500), basCommonGeneral::TwipsToPixels(3600));

    connect(m_grdMain, &QTableView::doubleClicked, this, &frmRunnerList::openRunner);
    // With this window as the receiver, Qt drops the connection when the window is deleted.
    if (refs.dataEvent)
        connect(refs.dataEvent.get(), &clsMainDataEventReceiver::MainDataRefresh, this, &frmRunnerList::refresh);
}

void frmRunnerList::DataSet(const QString& text)
{
    // Empty pieces are kept, so grid rows and pieces of the text match one for one.
    m_model->setPieces(text.split(u','));
    refresh();
    if (m_model->rowCount() > 0)
        m_grdMain->selectRow(0);
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
}

void frmRunnerList::refresh()
{
    m_model->refill(m_refs.mainData);
    // Runs after the refill because it measures the new contents.
    ColumnWidth::WidenToContents(*m_grdMain);
}

void frmRunnerList::openRunner(const QModelIndex& index)
{
    // The header row is no cell: a double click there never arrives here.
    if (!index.isValid() || !m_refs.facade)
        return;
    m_refs.facade->ShowRunnerInfomation(m_model->idAt(index.row()));
}
