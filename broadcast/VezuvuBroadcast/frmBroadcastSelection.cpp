/*
 * Lists the runners of one club within a class or course. The choice has two steps: ClassChosen
 * fills the club list and hides the grid, and BuildRows then uses the chosen club's text. Both
 * steps pass on the state of m_chkNumeric.
 */
#include "frmBroadcastSelection.h"

#include "BroadcastRunnerTime.h"
#include "BroadcastSelectionRows.h"

#include <QCheckBox>
#include <QComboBox>

frmBroadcastSelection::frmBroadcastSelection(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastClubView(context, 1575, QColor(192, 255, 255), parent)
{
    setObjectName(WindowKind());
    setWindowTitle(InitialCaption());
    // Called here and not left to a base constructor, where virtual calls would not yet reach this
    // class's overrides.
    SetupView();
}

void frmBroadcastSelection::PrepareGrid()
{
    m_cboType->clear();
    const int widths[BroadcastSelectionRows::ColumnCount] = {600, 900, 900, 900, 1200, 600, 1500};
    BroadcastRows empty;
    empty.headers.resize(BroadcastSelectionRows::ColumnCount);
    model().setRows(empty);
    for (int column = 0; column < BroadcastSelectionRows::ColumnCount; ++column)
        setColumnWidthTwips(column, widths[column]);
}

void frmBroadcastSelection::ClassChosen(int index)
{
    setWindowTitle(classList()->itemText(index) + CaptionSuffix());
    m_cboType->clear();
    if (context().mainData) {
        m_cboType->addItems(BroadcastSelectionRows::ClubList(*context().mainData, classList()->itemData(index).toInt(),
                                                             m_chkNumeric->isChecked()));
    }
    // Filling an empty list selects its first entry; clearing that leaves the club for the user to
    // choose.
    m_cboType->setCurrentIndex(-1);
    hideGrid();
}

// Needs a data model: mainData is dereferenced without a test here, unlike in ClassChosen.
BroadcastRows frmBroadcastSelection::BuildRows(qint32 patternNo) const
{
    // The time of day to the second, taken once for the whole list.
    const TimeValue now = BroadcastRunnerTime::TimeOfDayNow();
    return BroadcastSelectionRows::Build(*context().mainData, patternNo, m_cboType->currentText(),
                                         m_chkNumeric->isChecked(), now);
}

QList<BroadcastPrintColumn> frmBroadcastSelection::PrintColumns() const
{
    return BroadcastSelectionRows::PrintColumns();
}
