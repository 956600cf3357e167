#include "frmBroadcastClubView.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/basCommonGeneral.h>

#include <QCheckBox>
#include <QComboBox>
#include <QResizeEvent>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

namespace {

using basCommonGeneral::TwipsToPixels;

} // namespace

frmBroadcastClubView::frmBroadcastClubView(const BroadcastViewContext& context, int typeWidthTwips,
                                           const QColor& headerColour, QWidget* parent)
    : frmBroadcastListView(context, parent)
{
    classList()->setGeometry(TwipsToPixels(60), TwipsToPixels(60), TwipsToPixels(1935), TwipsToPixels(300));
    m_cboType = new QComboBox(this);
    m_cboType->setObjectName(QStringLiteral("cboType"));
    m_cboType->setEditable(false);
    m_cboType->setGeometry(TwipsToPixels(2040), TwipsToPixels(60), TwipsToPixels(typeWidthTwips), TwipsToPixels(300));
    // The buttons follow the second list.
    const int buttons = 2040 + typeWidthTwips + 105;
    if (auto* save = findChild<QToolButton*>(QStringLiteral("cmdSave")))
        save->setGeometry(TwipsToPixels(buttons), TwipsToPixels(60), TwipsToPixels(435), TwipsToPixels(315));
    if (auto* print = findChild<QToolButton*>(QStringLiteral("cmdPrint")))
        print->setGeometry(TwipsToPixels(buttons + 480), TwipsToPixels(60), TwipsToPixels(435), TwipsToPixels(315));
    grid()->setGeometry(TwipsToPixels(60), TwipsToPixels(420), TwipsToPixels(6015), TwipsToPixels(2955));
    grid()->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(192, 192, 192);"
                                         " selection-background-color: white; selection-color: palette(button-text); }"
                                         "QHeaderView::section { background-color: rgb(%1, %2, %3); }")
                              .arg(headerColour.red())
                              .arg(headerColour.green())
                              .arg(headerColour.blue()));
    model().setHeaderColour(headerColour);
    m_chkNumeric = new QCheckBox(QStringLiteral("所属末尾の数字を無視"), this);
    m_chkNumeric->setObjectName(QStringLiteral("chkNumeric"));
    m_chkNumeric->setGeometry(TwipsToPixels(120), TwipsToPixels(3420), TwipsToPixels(2115), TwipsToPixels(315));
    m_chkNumeric->setChecked(true);
    // As wide as its caption in the font in use; nothing stands beside it.
    CaptionFit::FitRow({m_chkNumeric});
    connect(m_cboType, &QComboBox::activated, this, &frmBroadcastClubView::RefreshData);
    resize(sizeHint());
}

bool frmBroadcastClubView::ChoicesMade() const
{
    return m_cboType->currentIndex() >= 0;
}

QSize frmBroadcastClubView::sizeHint() const
{
    return QSize(TwipsToPixels(7200), TwipsToPixels(3750));
}

void frmBroadcastClubView::resizeEvent(QResizeEvent* event)
{
    frmBroadcastListView::resizeEvent(event);
    if (isMinimized())
        return;
    grid()->resize(std::max(0, width() - TwipsToPixels(120)), std::max(0, height() - TwipsToPixels(780)));
    m_chkNumeric->move(m_chkNumeric->x(), std::max(0, height() - TwipsToPixels(330)));
}
