/*
 * Paints one circle or rectangle from stored state: the setters record a colour or flag and ask
 * for a repaint, and paintEvent reads them all.
 */
#include "ShapeWidget.h"

#include <common/ui/ColorValue.h>

#include <QPainter>

ShapeWidget::ShapeWidget(Shape shape, QWidget* parent) : QWidget(parent), m_shape(shape)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeWidget::setFillColor(qint32 color)
{
    if (m_fill == color)
        return;
    m_fill = color;
    update();
}

void ShapeWidget::setBorderColor(qint32 color)
{
    m_border = color;
    update();
}

void ShapeWidget::setBorderVisible(bool visible)
{
    m_borderVisible = visible;
    update();
}

void ShapeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, m_shape == Circle);
    painter.setBrush(ColorValue::toQColor(m_fill));
    if (m_borderVisible)
        painter.setPen(ColorValue::toQColor(m_border));
    else
        painter.setPen(Qt::NoPen);
    // The half-pixel inset keeps the one-pixel outline inside the widget: at 20 pixels wide it
    // runs from 0.5 to 19.5.
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_shape == Circle)
        painter.drawEllipse(area);
    else
        painter.drawRect(area);
}
