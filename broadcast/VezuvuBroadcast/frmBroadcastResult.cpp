/*
 * Fills the list view frame with the results of the chosen class or shared course. RefreshData in
 * the frame checks mainData, then calls BuildRows with the pattern number of the chosen entry.
 */
#include "frmBroadcastResult.h"

#include "BroadcastResultRows.h"
#include "BroadcastRunnerTime.h"

#include <common/CbasGeneral.h>

frmBroadcastResult::frmBroadcastResult(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastListView(context, parent)
{
    setObjectName(WindowKind());
    setWindowTitle(InitialCaption());
    // Called here because it needs this class's PrepareGrid.
    SetupView();
}

BroadcastRows frmBroadcastResult::BuildRows(qint32 patternNo) const
{
    // The time of day to the second, taken once for the whole list.
    const TimeValue now = BroadcastRunnerTime::TimeOfDayNow();
    return BroadcastResultRows::Build(*context().mainData, patternNo, now);
}

QList<BroadcastPrintColumn> frmBroadcastResult::PrintColumns() const
{
    return BroadcastResultRows::PrintColumns();
}

void frmBroadcastResult::PrepareGrid()
{
    // In twips, 6720 together, so the grid scrolls sideways at the opening width of 4200. A
    // missing value would be 0, which the frame treats as no width set.
    const int widths[BroadcastResultRows::ColumnCount] = {600, 600, 720, 900, 1200, 1500, 1200};
    BroadcastRows empty;
    empty.headers.resize(BroadcastResultRows::ColumnCount);
    model().setRows(empty);
    for (int column = 0; column < BroadcastResultRows::ColumnCount; ++column)
        setColumnWidthTwips(column, widths[column]);
    model().setColumnAlignment(BroadcastResultRows::Gap, Qt::AlignRight | Qt::AlignVCenter);
}
