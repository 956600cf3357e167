/*
 * Shows a percentage as a bar in a small non-modal window. SetPercent stores the clamped value,
 * barWidthTwips turns it into a length in twips, and the bar is resized to that length in pixels
 * and painted before the call returns.
 */
#include "frmProgressBar.h"

#include <common/ui/basCommonGeneral.h>

#include <QFrame>

#include <algorithm>

namespace Category {

frmProgressBar::frmProgressBar(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProgressBar"));
    setWindowTitle(QStringLiteral("印刷中"));
    setModal(false);
    const int margin = basCommonGeneral::TwipsToPixels(120);
    const int height = basCommonGeneral::TwipsToPixels(255);
    setFixedSize(basCommonGeneral::TwipsToPixels(FullWidthTwips) + 2 * margin, height + 2 * margin);

    auto* field = new QFrame(this);
    field->setObjectName(QStringLiteral("picField"));
    field->setStyleSheet(QStringLiteral("background-color: white;"));
    field->setGeometry(margin, margin, basCommonGeneral::TwipsToPixels(FullWidthTwips), height);

    m_bar = new QFrame(field);
    m_bar->setObjectName(QStringLiteral("shpBar"));
    m_bar->setStyleSheet(QStringLiteral("background-color: #0000C0;"));
    m_bar->setGeometry(0, 0, 0, height);
}

frmProgressBar::~frmProgressBar() = default;

int frmProgressBar::barWidthTwips() const
{
    // Multiplying before dividing keeps the fraction that integer division would lose: 50 gives
    // 219750 / 100 = 2197 twips, whereas 50 / 100 first would give 0.
    return m_percent * FullWidthTwips / 100;
}

void frmProgressBar::SetPercent(int percent)
{
    m_percent = std::clamp(percent, 0, 100);
    m_bar->hide();
    m_bar->resize(basCommonGeneral::TwipsToPixels(barWidthTwips()), m_bar->height());
    m_bar->show();
    repaint();
}

} // namespace Category
