#include "frmBroadcastSelection.h"

#include "BroadcastSelectionRows.h"

#include <common/ui/basCommonGeneral.h>
#include <platform/clock/ProgramClock.h>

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

frmBroadcastSelection::frmBroadcastSelection(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastListView(context, parent)
{
    setObjectName(WindowKind());
    setWindowTitle(InitialCaption());
    classList()->setGeometry(px(60), px(60), px(1935), px(300));
    m_cboType = new QComboBox(this);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    m_cboType->setEditable(false);
    m_cboType->setGeometry(px(2040), px(60), px(1575), px(300));
    if (auto* save = findChild<QToolButton*>(QStringLiteral("cmdSave")))
        save->setGeometry(px(3720), px(60), px(435), px(315));
    if (auto* print = findChild<QToolButton*>(QStringLiteral("cmdPrint")))
        print->setGeometry(px(4200), px(60), px(435), px(315));
    grid()->setGeometry(px(60), px(420), px(6015), px(2955));
    grid()->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(192, 192, 192);"
                                         " selection-background-color: white; selection-color: palette(button-text); }"
                                         "QHeaderView::section { background-color: rgb(192, 255, 255); }"));
    model().setHeaderColour(QColor(192, 255, 255));
    m_chkNumeric = new QCheckBox(QStringLiteral("所属末尾の数字を無視"), this);
    m_chkNumeric->setObjectName(QStringLiteral("chkNumeric"));
    m_chkNumeric->setGeometry(px(120), px(3420), px(2115), px(315));
    m_chkNumeric->setChecked(true);
    connect(m_cboType, &QComboBox::activated, this, &frmBroadcastSelection::RefreshData);
    resize(sizeHint());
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

bool frmBroadcastSelection::ChoicesMade() const
{
    return m_cboType->currentIndex() >= 0;
}

void frmBroadcastSelection::ClassChosen(int index)
{
    setWindowTitle(classList()->itemText(index) + CaptionSuffix());
    m_cboType->clear();
    if (context().mainData) {
        m_cboType->addItems(BroadcastSelectionRows::ClubList(*context().mainData, classList()->itemData(index).toInt(),
                                                             m_chkNumeric->isChecked()));
    }
    m_cboType->setCurrentIndex(-1);
    hideGrid();
}

BroadcastRows frmBroadcastSelection::BuildRows(qint32 patternNo) const
{
    // The time of day to the second, taken once for the whole list.
    const QTime time = ProgramClock::now().time();
    const TimeValue now = TimeValue::fromHms(time.hour(), time.minute(), time.second());
    return BroadcastSelectionRows::Build(*context().mainData, patternNo, m_cboType->currentText(),
                                         m_chkNumeric->isChecked(), now);
}

QList<BroadcastPrintColumn> frmBroadcastSelection::PrintColumns() const
{
    return BroadcastSelectionRows::PrintColumns();
}

QSize frmBroadcastSelection::sizeHint() const
{
    return QSize(px(7200), px(3750));
}

void frmBroadcastSelection::resizeEvent(QResizeEvent* event)
{
    frmBroadcastListView::resizeEvent(event);
    if (isMinimized())
        return;
    grid()->resize(std::max(0, width() - px(120)), std::max(0, height() - px(780)));
    m_chkNumeric->move(m_chkNumeric->x(), std::max(0, height() - px(330)));
}
