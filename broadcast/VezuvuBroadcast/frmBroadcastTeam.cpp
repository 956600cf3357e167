/*
 * Ranks the teams of a class or course by a scoring rule chosen from a list. PrepareGrid stores
 * each rule's number with its list entry, BuildRows reads it back for the scoring, and PrintText
 * formats the rows the view holds.
 */
#include "frmBroadcastTeam.h"

#include "BroadcastTeamRows.h"

#include <QCheckBox>
#include <QComboBox>

frmBroadcastTeam::frmBroadcastTeam(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastClubView(context, 1215, QColor(255, 255, 192), parent)
{
    setObjectName(WindowKind());
    setWindowTitle(InitialCaption());
    SetupView();
}

void frmBroadcastTeam::PrepareGrid()
{
    m_cboType->clear();
    m_cboType->addItem(QStringLiteral("平均"), BroadcastTeamRows::Average);
    // The entry's data is n itself: the entry for the best 3 carries 3.
    for (int n = 1; n <= BroadcastTeamRows::MaxBest; ++n)
        m_cboType->addItem(QStringLiteral("上位%1人").arg(n), n);
    m_cboType->setCurrentIndex(-1);
    const int widths[BroadcastTeamRows::ColumnCount] = {450, 1500, 900, 450, 3300, 2400, 450};
    BroadcastRows empty;
    empty.headers.resize(BroadcastTeamRows::ColumnCount);
    model().setRows(empty);
    for (int column = 0; column < BroadcastTeamRows::ColumnCount; ++column)
        setColumnWidthTwips(column, widths[column]);
}

BroadcastRows frmBroadcastTeam::BuildRows(qint32 patternNo) const
{
    // Without a choice currentData is invalid and toInt gives 0.
    return BroadcastTeamRows::Build(*context().mainData, patternNo, m_cboType->currentData().toInt(),
                                    m_chkNumeric->isChecked());
}

QString frmBroadcastTeam::PrintText() const
{
    // The current window title becomes the heading, so it names the class chosen.
    return BroadcastTeamRows::PrintBlock(windowTitle(), Rows());
}
