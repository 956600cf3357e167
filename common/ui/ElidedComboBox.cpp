#include "ElidedComboBox.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

ElidedComboBox::ElidedComboBox(QWidget* parent) : QComboBox(parent)
{
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The tooltip follows the chosen entry, whoever chose it.
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString& text) { setToolTip(text); });
}

QRect ElidedComboBox::textRoom() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
}

QString ElidedComboBox::shownText() const
{
    // The style draws the label a pixel or two inside the field.
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, std::max(0, textRoom().width() - 4));
}

QSize ElidedComboBox::sizeHint() const
{
    // As wide as a short entry: the row decides the rest.
    const QSize whole = QComboBox::sizeHint();
    return {std::min(whole.width(), minimumSizeHint().width() + fontMetrics().averageCharWidth() * 8),
            whole.height()};
}

QSize ElidedComboBox::minimumSizeHint() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Enough to tell the entries apart by their starts: the first word of
    // each whole (a port's name before its device), the ellipsis after it,
    // inside the room the label is drawn in.
    const QFontMetricsF metrics(font());
    int start = 0;
    for (int i = 0; i < count(); ++i)
        start = std::max(start, int(std::ceil(metrics.horizontalAdvance(itemText(i).section(u' ', 0, 0) + QChar(0x2026)))));
    // What lies round the label (frame, arrow), measured at a width that
    // leaves the label room whatever the box's present width.
    QStyleOptionComboBox wide = option;
    wide.rect = QRect(0, 0, 400, std::max(height(), fontMetrics().height()));
    const int around =
        400 - style()->subControlRect(QStyle::CC_ComboBox, &wide, QStyle::SC_ComboBoxEditField, this).width() + 4;
    const QSize least = style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                  QSize(fontMetrics().averageCharWidth() * 6, fontMetrics().height()), this);
    return {std::max(least.width(), start + around), least.height()};
}

void ElidedComboBox::showPopup()
{
    // Every entry whole, however narrow the closed box.
    view()->setMinimumWidth(view()->sizeHintForColumn(0) + 2 * view()->frameWidth() +
                            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    QComboBox::showPopup();
}

void ElidedComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
