#include "CaptionFit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QList>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace CaptionFit {

int ButtonWidth(const QAbstractButton& button)
{
    if (!qobject_cast<const QPushButton*>(&button))
        return button.minimumSizeHint().width();
    QStyleOptionButton option;
    option.initFrom(&button);
    const QFontMetrics metrics(button.font());
    int width = metrics.size(Qt::TextShowMnemonic, button.text()).width();
    if (!button.icon().isNull())
        width += button.iconSize().width() + 4;
    return width + button.style()->pixelMetric(QStyle::PM_ButtonMargin, &option, &button) +
           2 * button.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
}

int ComboWidth(const QComboBox& combo)
{
    // The label is drawn a pixel inside the edit field on either side, at
    // its fractional width.
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    const QRect field =
        combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    const int around = combo.width() - field.width() + 2;
    const QFontMetricsF metrics(combo.font());
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i) {
        int width = int(std::ceil(metrics.horizontalAdvance(combo.itemText(i))));
        if (!combo.itemIcon(i).isNull())
            width += combo.iconSize().width() + 4;
        widest = std::max(widest, width);
    }
    return widest + around;
}

void FitRow(const QList<QWidget*>& row)
{
    QList<QWidget*> ordered = row;
    std::sort(ordered.begin(), ordered.end(), [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    int shift = 0;
    for (QWidget* widget : ordered) {
        if (shift > 0)
            widget->move(widget->x() + shift, widget->y());
        int need = 0;
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && !button->text().isEmpty())
            need = ButtonWidth(*button);
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && !combo->isEditable())
            need = ComboWidth(*combo);
        if (need > widget->width()) {
            shift += need - widget->width();
            widget->resize(need, widget->height());
        }
    }
}

int BottomOf(const QList<QWidget*>& widgets)
{
    int bottom = 0;
    for (const QWidget* widget : widgets)
        bottom = std::max(bottom, widget->geometry().bottom() + 1);
    return bottom;
}

} // namespace CaptionFit
