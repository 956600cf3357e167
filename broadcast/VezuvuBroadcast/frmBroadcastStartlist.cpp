/*
 * Supplies the start list's rows, print columns and column widths to the general list view, taking
 * all three from BroadcastStartlistRows.
 */
#include "frmBroadcastStartlist.h"

#include "BroadcastStartlistRows.h"

frmBroadcastStartlist::frmBroadcastStartlist(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastListView(context, parent)
{
    setObjectName(WindowKind());
    setWindowTitle(InitialCaption());
    SetupView();
}

// To be called only while a data model is present, as mainData is dereferenced directly.
BroadcastRows frmBroadcastStartlist::BuildRows(qint32 patternNo) const
{
    return BroadcastStartlistRows::Build(*context().mainData, patternNo);
}

QList<BroadcastPrintColumn> frmBroadcastStartlist::PrintColumns() const
{
    return BroadcastStartlistRows::PrintColumns();
}

void frmBroadcastStartlist::PrepareGrid()
{
    // Empty rows with headers clear the old list and give the grid its columns before their widths
    // are set.
    BroadcastRows empty;
    empty.headers.resize(BroadcastStartlistRows::ColumnCount);
    model().setRows(empty);
    const QList<int>& widths = BroadcastStartlistRows::ColumnTwips();
    for (int column = 0; column < widths.size(); ++column)
        setColumnWidthTwips(column, widths.at(column));
}
