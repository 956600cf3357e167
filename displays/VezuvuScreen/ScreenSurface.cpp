/*
 * Keeps the 800 x 600 picture and draws on it with a fixed font table and a replaceable
 * background. Callers repaint an area with paintBackground and then draw text over it; the window
 * shows the result once the area is presented. The drawing methods open a painter of their own on
 * the picture, so no other painter may be active on it meanwhile.
 */
#include "ScreenSurface.h"

#include <common/print/PrintFont.h>

#include <QFontMetrics>
#include <QtMath>
#include <QPainter>

// The page takes rows 0 to 528 and the band rows 530 to 598; rows 529 and 599 belong to neither.
const QRect ScreenSurface::PageArea(0, 0, 800, 529);
const QRect ScreenSurface::Band(0, 530, 800, 69);
const QRect ScreenSurface::InfoArea(0, 530, 529, 69);
const QRect ScreenSurface::ClockArea(530, 530, 270, 69);

namespace {

// 96 dots an inch, so that point sizes come out as on the displays the
// pictures are made for.
constexpr int DotsPerMeter = 3780;

QImage defaultBackground()
{
    QImage image(ScreenSurface::Width, ScreenSurface::Height, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 64));
    return image;
}

} // namespace

ScreenSurface::ScreenSurface()
    : m_form(Width, Height, QImage::Format_RGB32)
    , m_background(defaultBackground())
{
    m_form.setDotsPerMeterX(DotsPerMeter);
    m_form.setDotsPerMeterY(DotsPerMeter);
    m_form.fill(QColor(0, 0, 64));
    CreateFonts();
}

void ScreenSurface::CreateFonts()
{
    struct Entry {
        const char16_t* face;
        qreal points;
    };
    // The position is the font number passed to DrawText, so the order must stay. Entry 0 also
    // serves numbers outside the table.
    static const Entry table[] = {
        {u"ＭＳ Ｐゴシック", 20}, {u"ＭＳ Ｐゴシック", 20}, {u"ＭＳ Ｐゴシック", 14}, {u"ＭＳ Ｐゴシック", 36},
        {u"ＭＳ Ｐゴシック", 28}, {u"ＭＳ Ｐゴシック", 40}, {u"ＭＳ　ゴシック", 20},  {u"ＭＳ　ゴシック", 9},
        {u"ＭＳ　ゴシック", 14},  {u"MS UI Gothic", 14},
    };
    for (const Entry& entry : table) {
        QFont font;
        // The pages' face names stand for the faces installed here, as in
        // every printout.
        font.setFamily(PrintFontTable::faceFor(QString::fromUtf16(entry.face)).family);
        font.setPointSizeF(entry.points);
        m_fonts << font;
    }
}

QColor ScreenSurface::windowsColor(qint32 value)
{
    // The mask drops the top byte: 0xFF8000 gives red 0, green 128, blue 255.
    const quint32 bits = quint32(value) & 0xFFFFFFu;
    return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

bool ScreenSurface::loadBackground(const QString& path)
{
    QImage picture(path);
    if (picture.isNull())
        return false;
    // Begun from a fresh default picture, so a smaller file leaves no remains of the one before.
    QImage background = defaultBackground();
    QPainter painter(&background);
    painter.drawImage(0, 0, picture);
    painter.end();
    m_background = background;
    return true;
}

void ScreenSurface::paintBackground(const QRect& area)
{
    QPainter painter(&m_form);
    painter.drawImage(area.topLeft(), m_background, area);
}

QFont ScreenSurface::font(int number) const
{
    return m_fonts.value(number, m_fonts.value(0));
}

void ScreenSurface::DrawText(int x, int y, int font, qint32 color, const QString& text)
{
    QPainter painter(&m_form);
    const QFont chosen = this->font(font);
    painter.setFont(chosen);
    painter.setPen(windowsColor(color));
    // drawText wants the baseline: 20 points make 26.67 pixels, and 0.86 of that puts it 23 pixels
    // below y.
    painter.drawText(x, y + ascent(chosen), text);
}

int ScreenSurface::ascent(const QFont& font)
{
    // Point sizes on a 96-dot-an-inch picture.
    return qRound(font.pointSizeF() * 96.0 / 72.0 * 0.86);
}

int ScreenSurface::textWidth(int font, const QString& text) const
{
    if (measure)
        return measure(font, text);
    return QFontMetrics(this->font(font), &m_form).horizontalAdvance(text);
}
