#include "clsPictureBox.h"

#include <common/print/PrintFont.h>
#include <common/ui/ColorValue.h>

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Vantrel2 {

namespace {

constexpr double PixelsPerPoint = 96.0 / 72.0;

int wholePixels(float value)
{
    return std::max(1, int(std::lround(value)));
}

} // namespace

clsPictureBox::clsPictureBox(int width, int height)
{
    resize(std::max(1, width), std::max(1, height));
    updateFont();
}

clsPictureBox::~clsPictureBox()
{
    endPainting();
}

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

void clsPictureBox::endPainting()
{
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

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
    m_fontName = name;
    updateFont();
}

void clsPictureBox::SetFontSize(float size)
{
    m_fontSize = size;
    updateFont();
}

void clsPictureBox::updateFont()
{
    const PrintFontTable::Face face = PrintFontTable::faceFor(m_fontName);
    m_font = QFont(face.family);
    const int pixels = std::max(1, int(std::lround(m_fontSize * PixelsPerPoint)));
    m_font.setPixelSize(pixels);
    m_font.setKerning(false);
    if (face.emCell) {
        m_cellHeight = float(pixels);
        m_ascent = float(pixels * PrintFontTable::EmAscent);
    } else {
        const QFontMetricsF metrics(m_font);
        m_cellHeight = float(metrics.height());
        m_ascent = float(metrics.ascent());
    }
}

void clsPictureBox::Line(float x1, float y1, float x2, float y2)
{
    QPainter& p = painter();
    QPen pen(ColorValue::toQColor(m_foreColor), std::max(1, m_drawWidth));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void clsPictureBox::Box(float x1, float y1, float x2, float y2)
{
    QPainter& p = painter();
    QPen pen(ColorValue::toQColor(m_foreColor), std::max(1, m_drawWidth));
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(m_fillStyle == 0 ? QBrush(ColorValue::toQColor(m_fillColor)) : QBrush(Qt::NoBrush));
    p.drawRect(QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized());
}

void clsPictureBox::Circle(float x, float y, float radius)
{
    QPainter& p = painter();
    p.setPen(QPen(ColorValue::toQColor(m_foreColor), std::max(1, m_drawWidth)));
    p.setBrush(m_fillStyle == 0 ? QBrush(ColorValue::toQColor(m_fillColor)) : QBrush(Qt::NoBrush));
    const float r = std::abs(radius);
    p.drawEllipse(QPointF(x, y), r, r);
}

void clsPictureBox::Print(const QString& text)
{
    if (!text.isEmpty()) {
        QPainter& p = painter();
        p.setFont(m_font);
        p.setPen(ColorValue::toQColor(m_foreColor));
        p.drawText(QPointF(m_currentX, m_currentY + m_ascent), text);
    }
    m_currentX = 0;
    m_currentY += m_cellHeight;
}

float clsPictureBox::TextWidth(const QString& text) const
{
    return float(QFontMetricsF(m_font).horizontalAdvance(text));
}

float clsPictureBox::TextHeight(const QString&) const
{
    return m_cellHeight;
}

} // namespace Vantrel2

extern "C" void Vantrel2_CreatePictureBox(std::shared_ptr<Vantrel2::_clsPictureBox>* picture, int width, int height)
{
    if (picture)
        *picture = std::make_shared<Vantrel2::clsPictureBox>(width, height);
}
