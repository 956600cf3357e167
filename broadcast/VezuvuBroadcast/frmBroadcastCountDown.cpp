/*
 * Shows one grid row per class and rebuilds all rows from the data model on a one-second timer and
 * on data events. Timer tick, data event and SetupView all go through RefreshData, which has
 * BroadcastCountDownRows build the rows for the current time of day and hands them to the model.
 * The rows last built also answer a double click, so grid and runner lookup share one set.
 */
#include "frmBroadcastCountDown.h"

#include "BroadcastCountDownRows.h"
#include "BroadcastRunnerTime.h"

#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>

#include <QHeaderView>
#include <QResizeEvent>
#include <QTableView>

namespace {

using basCommonGeneral::TwipsToPixels;

} // namespace

frmBroadcastCountDown::frmBroadcastCountDown(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastView(parent), m_context(context), m_model(this)
{
    setObjectName(WindowKind());
    setWindowTitle(QStringLiteral("優勝カウントダウン"));
    resize(TwipsToPixels(4500), TwipsToPixels(4065));

    m_grdBroadcast = new QTableView(this);
    m_grdBroadcast->setObjectName(QStringLiteral("grdBroadcast"));
    // A model reset makes a view drop its selection, which here could happen once a second;
    // updating in place is for ticks that leave the row count as it was.
    m_model.setUpdateInPlace(true);
    m_grdBroadcast->setModel(&m_model);
    m_grdBroadcast->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdBroadcast->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdBroadcast->verticalHeader()->hide();
    m_grdBroadcast->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(192, 192, 192); }"
                                                 "QHeaderView::section { background-color: rgb(192, 192, 255); }"));
    m_grdBroadcast->setGeometry(TwipsToPixels(60), TwipsToPixels(60), TwipsToPixels(3375), TwipsToPixels(3915));

    m_timCountDown.setInterval(1000);
    connect(&m_timCountDown, &QTimer::timeout, this, &frmBroadcastCountDown::RefreshData);
    // The view counts rows from 0, ShowRunnerAt from 1.
    connect(m_grdBroadcast, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { ShowRunnerAt(index.row() + 1); });
    FollowDataEvents(m_context.dataEvent, [this] { RefreshData(); }, [this] { SetupView(); });
    SetupView();
    m_timCountDown.start();
}

void frmBroadcastCountDown::SetupView()
{
    setWindowTitle(QStringLiteral("優勝カウントダウン"));
    RefreshData();
    // Needed even though RefreshData may have set the widths: without main data it returns early,
    // and the empty grid still gets its columns.
    applyColumnWidths();
}

void frmBroadcastCountDown::applyColumnWidths()
{
    // Base widths in twips. Setting them first lets a column that was widened for a long text
    // shrink again before the texts are measured anew.
    const int widths[BroadcastCountDownRows::ColumnCount] = {1200, 1500, 1200};
    for (int column = 0; column < BroadcastCountDownRows::ColumnCount; ++column)
        m_grdBroadcast->setColumnWidth(column, TwipsToPixels(widths[column]));
    ColumnWidth::WidenToContents(*m_grdBroadcast);
}

void frmBroadcastCountDown::RefreshData()
{
    // Without main data the rows shown before stay.
    if (!m_context.mainData)
        return;
    // The rows follow the classes of the moment, so a class added since the
    // window opened has its row at once.
    const int rowsBefore = m_model.rowCount();
    m_model.setRows(BroadcastCountDownRows::Build(*m_context.mainData, BroadcastRunnerTime::TimeOfDayNow()));
    // A new row count resets the grid, and with it the column widths; the
    // columns widen to the texts of the moment either way.
    if (rowsBefore != m_model.rowCount())
        applyColumnWidths();
    else
        ColumnWidth::WidenToContents(*m_grdBroadcast);
}

void frmBroadcastCountDown::ShowRunnerAt(int gridRow)
{
    // Rows without a runner map to 0 here.
    if (m_model.rows().rowMap.value(gridRow) == 0)
        return;
    ShowRunnerOfRow(m_context, m_model.rows(), gridRow);
}

QSize frmBroadcastCountDown::sizeHint() const
{
    return QSize(TwipsToPixels(4500), TwipsToPixels(4065));
}

void frmBroadcastCountDown::resizeEvent(QResizeEvent* event)
{
    frmBroadcastView::resizeEvent(event);
    if (isMinimized())
        return;
    // Leaves 60 twips on each side, so a window 4500 twips wide has a grid of 4380; a window
    // smaller than the margins gives 0, not a negative size.
    m_grdBroadcast->resize(std::max(0, width() - TwipsToPixels(120)), std::max(0, height() - TwipsToPixels(120)));
}
