#include "frmBroadcastTeam.h"

#include "BroadcastTeamRows.h"

#include <common/ui/basCommonGeneral.h>

#include <QCheckBox>
#include <QComboBox>
#include <QResizeEvent>
#include <QTableView>
#include <QToolButton>

namespace {

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

} // namespace

frmBroadcastTeam::frmBroadcastTeam(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastListView(context, parent)
{
    setObjectName(WindowKind());
    setWindowTitle(InitialCaption());
    classList()->setGeometry(px(60), px(60), px(1935), px(300));
    m_cboType = new QComboBox(this);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    m_cboType->setEditable(false);
    m_cboType->setGeometry(px(2040), px(60), px(1215), px(300));
    if (auto* save = findChild<QToolButton*>(QStringLiteral("cmdSave")))
        save->setGeometry(px(3360), px(60), px(435), px(315));
    if (auto* print = findChild<QToolButton*>(QStringLiteral("cmdPrint")))
        print->setGeometry(px(3840), px(60), px(435), px(315));
    grid()->setGeometry(px(60), px(420), px(6015), px(2955));
    grid()->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(192, 192, 192);"
                                         " selection-background-color: white; selection-color: palette(button-text); }"
                                         "QHeaderView::section { background-color: rgb(255, 255, 192); }"));
    model().setHeaderColour(QColor(255, 255, 192));
    m_chkNumeric = new QCheckBox(QStringLiteral("所属末尾の数字を無視"), this);
    m_chkNumeric->setObjectName(QStringLiteral("chkNumeric"));
    m_chkNumeric->setGeometry(px(120), px(3420), px(2115), px(315));
    m_chkNumeric->setChecked(true);
    connect(m_cboType, &QComboBox::activated, this, &frmBroadcastTeam::RefreshData);
    resize(sizeHint());
    SetupView();
}

void frmBroadcastTeam::PrepareGrid()
{
    m_cboType->clear();
    m_cboType->addItem(QStringLiteral("平均"), BroadcastTeamRows::Average);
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

bool frmBroadcastTeam::ChoicesMade() const
{
    return m_cboType->currentIndex() >= 0;
}

BroadcastRows frmBroadcastTeam::BuildRows(qint32 patternNo) const
{
    return BroadcastTeamRows::Build(*context().mainData, patternNo, m_cboType->currentData().toInt(),
                                    m_chkNumeric->isChecked());
}

QString frmBroadcastTeam::PrintText() const
{
    return BroadcastTeamRows::PrintBlock(windowTitle(), Rows());
}

QSize frmBroadcastTeam::sizeHint() const
{
    return QSize(px(7200), px(3750));
}

void frmBroadcastTeam::resizeEvent(QResizeEvent* event)
{
    frmBroadcastListView::resizeEvent(event);
    if (isMinimized())
        return;
    grid()->resize(std::max(0, width() - px(120)), std::max(0, height() - px(780)));
    m_chkNumeric->move(m_chkNumeric->x(), std::max(0, height() - px(330)));
}
