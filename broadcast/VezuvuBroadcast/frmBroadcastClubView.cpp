#include "frmBroadcastClubView.h"

#include <common/ui/basCommonGeneral.h>

#include <QCheckBox>
#include <QComboBox>
#include <QResizeEvent>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace {

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

} // namespace

frmBroadcastClubView::frmBroadcastClubView(const BroadcastViewContext& context, int typeWidthTwips,
                                           const QColor& headerColour, QWidget* parent)
    : frmBroadcastListView(context, parent)
{
    classList()->setGeometry(px(60), px(60), px(1935), px(300));
    m_cboType = new QComboBox(this);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    m_cboType->setEditable(false);
    m_cboType->setGeometry(px(2040), px(60), px(typeWidthTwips), px(300));
    // The buttons follow the second list.
    const int buttons = 2040 + typeWidthTwips + 105;
    if (auto* save = findChild<QToolButton*>(QStringLiteral("cmdSave")))
        save->setGeometry(px(buttons), px(60), px(435), px(315));
    if (auto* print = findChild<QToolButton*>(QStringLiteral("cmdPrint")))
        print->setGeometry(px(buttons + 480), px(60), px(435), px(315));
    grid()->setGeometry(px(60), px(420), px(6015), px(2955));
    grid()->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(192, 192, 192);"
                                         " selection-background-color: white; selection-color: palette(button-text); }"
                                         "QHeaderView::section { background-color: rgb(%1, %2, %3); }")
                              .arg(headerColour.red())
                              .arg(headerColour.green())
                              .arg(headerColour.blue()));
    model().setHeaderColour(headerColour);
    m_chkNumeric = new QCheckBox(QStringLiteral("所属末尾の数字を無視"), this);
    m_chkNumeric->setObjectName(QStringLiteral("chkNumeric"));
    m_chkNumeric->setGeometry(px(120), px(3420), px(2115), px(315));
    m_chkNumeric->setChecked(true);
    connect(m_cboType, &QComboBox::activated, this, &frmBroadcastClubView::RefreshData);
    resize(sizeHint());
}

bool frmBroadcastClubView::ChoicesMade() const
{
    return m_cboType->currentIndex() >= 0;
}

QSize frmBroadcastClubView::sizeHint() const
{
    return QSize(px(7200), px(3750));
}

void frmBroadcastClubView::resizeEvent(QResizeEvent* event)
{
    frmBroadcastListView::resizeEvent(event);
    if (isMinimized())
        return;
    grid()->resize(std::max(0, width() - px(120)), std::max(0, height() - px(780)));
    m_chkNumeric->move(m_chkNumeric->x(), std::max(0, height() - px(330)));
}
