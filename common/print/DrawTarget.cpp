/*
 * Turns drawing calls in millimetres into QPainter calls in twips. Texts, lines and circles ask
 * activePainter first and draw nothing when it returns null; otherwise they use the state set
 * beforehand, so font, colours, pen width and draw mode must be set before the call they are meant
 * for. Measuring and painting share one font and one cell height, so the line advance in Print
 * matches the background painted behind a text.
 */
#include "DrawTarget.h"

#include <common/ui/ColorValue.h>

#include <QColor>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MaskPen = 9;

struct CellMetrics {
    double ascent = 0;
    double height = 0;
};

// Cell metrics in twips.
CellMetrics cellMetrics(const PrintFont& font, const QFont& qfont)
{
    if (PrintFontTable::faceFor(font.name).emCell) {
        const double em = qfont.pixelSize();
        return {em * PrintFontTable::EmAscent, em};
    }
    const QFontMetricsF fm(qfont);
    return {fm.ascent(), fm.height()};
}

QPen cosmeticPen(qint32 color, int width)
{
    QPen pen(ColorValue::toQColor(color));
    // Keeps the width in device pixels; otherwise the painter's twips scale would apply to it too.
    pen.setCosmetic(true);
    pen.setWidth(std::max(1, width));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QPointF twips(double x, double y)
{
    return {x * DrawTarget::TwipsPerMillimetre, y * DrawTarget::TwipsPerMillimetre};
}

} // namespace

DrawTarget::~DrawTarget() = default;

double DrawTarget::TextWidth(const QString& text) const
{
    const QFont qfont = PrintFontTable::twipsFont(m_font);
    return QFontMetricsF(qfont).horizontalAdvance(text) / TwipsPerMillimetre;
}

double DrawTarget::TextHeight(const QString&) const
{
    const QFont qfont = PrintFontTable::twipsFont(m_font);
    return cellMetrics(m_font, qfont).height / TwipsPerMillimetre;
}

void DrawTarget::Print(const QString& text)
{
    paintText(QPointF(m_currentX, m_currentY), text);
    m_currentX = 0;
    // The position advances even when nothing was painted, so an empty text leaves a blank line.
    m_currentY += TextHeight(text);
}

void DrawTarget::paintText(const QPointF& topLeft, const QString& text)
{
    QPainter* painter = activePainter();
    if (!painter || text.isEmpty())
        return;
    const QFont qfont = PrintFontTable::twipsFont(m_font);
    const CellMetrics cell = cellMetrics(m_font, qfont);
    const QPointF at = twips(topLeft.x(), topLeft.y());
    painter->setFont(qfont);
    if (!m_fontTransparent) {
        const double width = QFontMetricsF(qfont).horizontalAdvance(text);
        painter->fillRect(QRectF(at, QSizeF(width, cell.height)), Qt::white);
    }
    painter->setPen(ColorValue::toQColor(m_foreColor));
    // drawText expects the baseline, so the ascent is added to the top edge.
    painter->drawText(QPointF(at.x(), at.y() + cell.ascent), text);
}

void DrawTarget::Line(double x1, double y1, double x2, double y2, qint32 color, LineShape shape)
{
    QPainter* painter = activePainter();
    if (!painter)
        return;
    // The matching restore keeps the multiply mode from leaking into later texts, which set a pen
    // but no composition mode.
    painter->save();
    if (m_drawMode == MaskPen)
        painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    painter->setPen(cosmeticPen(color, m_drawWidth));
    const QPointF a = twips(x1, y1);
    const QPointF b = twips(x2, y2);
    switch (shape) {
    case LineShape::Line:
        painter->drawLine(a, b);
        break;
    case LineShape::Box:
        painter->setBrush(Qt::NoBrush);
        // Normalizing lets the two corners come in any order.
        painter->drawRect(QRectF(a, b).normalized());
        break;
    case LineShape::FilledBox:
        painter->setBrush(ColorValue::toQColor(color));
        painter->drawRect(QRectF(a, b).normalized());
        break;
    }
    painter->restore();
}

void DrawTarget::Circle(double x, double y, double radius, qint32 color)
{
    QPainter* painter = activePainter();
    if (!painter)
        return;
    painter->save();
    if (m_drawMode == MaskPen)
        painter->setCompositionMode(QPainter::CompositionMode_Multiply);
    painter->setPen(cosmeticPen(color, m_drawWidth));
    // The fill takes its own colour here, whereas a filled box uses its line colour.
    if (m_fillStyle == 0)
        painter->setBrush(ColorValue::toQColor(m_fillColor));
    else
        painter->setBrush(Qt::NoBrush);
    const double r = std::abs(radius) * TwipsPerMillimetre;
    painter->drawEllipse(twips(x, y), r, r);
    painter->restore();
}
