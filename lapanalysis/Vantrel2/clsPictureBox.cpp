/*
 * Draws charts into an in-memory image through one QPainter that is created on first use and kept
 * between calls. The drawing methods bring pen, brush and font up to date just before they draw,
 * and the remembered state skips changes that would have no effect. Whatever replaces or clears
 * the image first ends the painter, which also forgets that state. Font changes recompute the
 * metrics that Print uses to place text and advance the line.
 */
#include "clsPictureBox.h"

#include <common/print/PrintFont.h>
#include <common/ui/ColorValue.h>

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Vantrel2 {

namespace {

// A size of 9 points becomes 9 * 96 / 72 = 12 pixels.
constexpr double PixelsPerPoint = 96.0 / 72.0;

// Rounds to the nearest pixel but gives at least 1, since an image without width or height cannot
// be painted on.
int wholePixels(float value)
{
    return std::max(1, int(std::lround(value)));
}

} // namespace

// The font is set up here because SetFontName and SetFontSize return early when the value is
// unchanged, which would leave the metrics at their defaults.
clsPictureBox::clsPictureBox(int width, int height)
{
    resize(std::max(1, width), std::max(1, height));
    updateFont();
}

// Defined here because the unique_ptr needs QPainter as a complete type to delete it.
clsPictureBox::~clsPictureBox()
{
    endPainting();
}

// The painter must end before its image is replaced. The new image starts in the back colour, so a
// change of size discards the drawing.
void clsPictureBox::resize(int width, int height)
{
    endPainting();
    m_image = QImage(width, height, QImage::Format_RGB32);
    m_image.fill(ColorValue::toQColor(m_backColor));
}

void clsPictureBox::SetWidth(float value)
{
    resize(wholePixels(value), m_image.height());
}

void clsPictureBox::SetHeight(float value)
{
    resize(m_image.width(), wholePixels(value));
}

QPainter& clsPictureBox::painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
    }
    return *m_painter;
}

// A new painter starts with Qt's default pen, brush and font, so the remembered state must go with
// the old one or later calls would skip setting them.
void clsPictureBox::endPainting()
{
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
    m_penSet = false;
    m_brushState = -1;
    m_fontSet = false;
}

void clsPictureBox::usePen(qint32 color, int width)
{
    width = std::max(1, width);
    if (m_penSet && color == m_penColor && width == m_penWidth)
        return;
    QPen pen(ColorValue::toQColor(color), width);
    // A cosmetic pen keeps its width under any painter transform.
    pen.setCosmetic(width <= 1);
    pen.setCapStyle(width <= 1 ? Qt::SquareCap : Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter().setPen(pen);
    m_penSet = true;
    m_penColor = color;
    m_penWidth = width;
}

void clsPictureBox::useBrush(bool filled)
{
    const int state = filled ? 1 : 0;
    // The fill colour matters only for a filled brush, so changing it while shapes are unfilled
    // costs nothing.
    if (m_brushState == state && (!filled || m_brushColor == m_fillColor))
        return;
    painter().setBrush(filled ? QBrush(ColorValue::toQColor(m_fillColor)) : QBrush(Qt::NoBrush));
    m_brushState = state;
    m_brushColor = m_fillColor;
}

// Takes effect at the next Cls or change of size; the present picture stays as it is.
void clsPictureBox::SetBackColor(qint32 color)
{
    m_backColor = color;
}

void clsPictureBox::Cls()
{
    endPainting();
    m_image.fill(ColorValue::toQColor(m_backColor));
    m_currentX = 0;
    m_currentY = 0;
}

void clsPictureBox::SetFontName(const QString& name)
{
    if (name == m_fontName)
        return;
    m_fontName = name;
    updateFont();
}

void clsPictureBox::SetFontSize(float size)
{
    if (size == m_fontSize)
        return;
    m_fontSize = size;
    updateFont();
}

// Kept texts were laid out for the old font and must be dropped with it.
void clsPictureBox::updateFont()
{
    m_fontSet = false;
    m_staticTexts.clear();
    const PrintFontTable::Face face = PrintFontTable::faceFor(m_fontName);
    m_font = QFont(face.family);
    const int pixels = std::max(1, int(std::lround(m_fontSize * PixelsPerPoint)));
    m_font.setPixelSize(pixels);
    m_font.setKerning(false);
    m_metrics = QFontMetricsF(m_font);
    m_fontAscent = float(m_metrics.ascent());
    // Faces with an em cell take line height and ascent from the pixel size, others from the
    // font's metrics.
    if (face.emCell) {
        m_cellHeight = float(pixels);
        m_ascent = float(pixels * PrintFontTable::EmAscent);
    } else {
        m_cellHeight = float(m_metrics.height());
        m_ascent = m_fontAscent;
    }
}

void clsPictureBox::Line(float x1, float y1, float x2, float y2)
{
    usePen(m_foreColor, m_drawWidth);
    painter().drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void clsPictureBox::Box(float x1, float y1, float x2, float y2)
{
    usePen(m_foreColor, m_drawWidth);
    useBrush(m_fillStyle == 0);
    // normalized lets the two corners come in any order.
    painter().drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void clsPictureBox::Circle(float x, float y, float radius)
{
    usePen(m_foreColor, m_drawWidth);
    useBrush(m_fillStyle == 0);
    const float r = std::abs(radius);
    painter().drawEllipse(QPointF(x, y), r, r);
}

void clsPictureBox::Print(const QString& text)
{
    if (!text.isEmpty()) {
        QPainter& p = painter();
        if (!m_fontSet) {
            p.setFont(m_font);
            m_fontSet = true;
        }
        // Text is drawn with a one-pixel pen of the text colour.
        usePen(m_foreColor, 1);
        auto it = m_staticTexts.find(text);
        if (it == m_staticTexts.end()) {
            // A full cache is emptied whole, which bounds memory without tracking which texts are
            // still used.
            if (m_staticTexts.size() >= StaticTextLimit)
                m_staticTexts.clear();
            QStaticText laidOut(text);
            laidOut.setTextFormat(Qt::PlainText);
            laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
            laidOut.prepare(QTransform(), m_font);
            it = m_staticTexts.insert(text, laidOut);
        }
        // A static text is placed by its top; the cell's ascent sets the
        // baseline, so the glyphs sit where a plain drawText would put them.
        p.drawStaticText(QPointF(m_currentX, m_currentY + m_ascent - m_fontAscent), *it);
    }
    // Even an empty text ends the line: x returns to 0 and y moves down one cell.
    m_currentX = 0;
    m_currentY += m_cellHeight;
}

float clsPictureBox::TextWidth(const QString& text) const
{
    return float(m_metrics.horizontalAdvance(text));
}

float clsPictureBox::TextHeight(const QString&) const
{
    return m_cellHeight;
}

} // namespace Vantrel2
