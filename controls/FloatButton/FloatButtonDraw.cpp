/*
 * Paints the button in two layers. ArrangeControls copies the labels into plain boxes, has them
 * placed and copies them back, then sets the background colour again to trigger a redraw.
 * DrawButton picks captions and colours by the current look; picture styles draw onto the
 * persistent image m_image, while the two body styles only record the shape's settings. paintEvent
 * shows the image and combines the shape with a copy of it, so the shape is never part of the
 * stored drawing.
 */
#include "FloatButton.h"

#include "FloatButtonArrange.h"
#include "FloatButtonCaption.h"

#include <common/ui/ColorValue.h>
#include <common/ui/basCommonGeneral.h>

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

using basCommonGeneral::PixelsToTwips;
using basCommonGeneral::TwipsToPixels;

namespace {

// The corner ellipse of the rounded tile and body, in pixels.
constexpr qreal CornerDiameter = 15.0;

// The surface's raster operation for a draw mode of 1 to 16. Copy pen is
// plain painting; "no operation" draws nothing and is handled by the caller.
QPainter::CompositionMode rasterOperation(qint32 drawMode)
{
    switch (drawMode) {
    case 1: return QPainter::RasterOp_ClearDestination;
    case 2: return QPainter::RasterOp_NotSourceAndNotDestination;
    case 3: return QPainter::RasterOp_NotSourceAndDestination;
    case 4: return QPainter::RasterOp_NotSource;
    case 5: return QPainter::RasterOp_SourceAndNotDestination;
    case 6: return QPainter::RasterOp_NotDestination;
    case 7: return QPainter::RasterOp_SourceXorDestination;
    case 8: return QPainter::RasterOp_NotSourceOrNotDestination;
    case 9: return QPainter::RasterOp_SourceAndDestination;
    case 10: return QPainter::RasterOp_NotSourceXorDestination;
    case 12: return QPainter::RasterOp_NotSourceOrDestination;
    case 14: return QPainter::RasterOp_SourceOrNotDestination;
    case 15: return QPainter::RasterOp_SourceOrDestination;
    case 16: return QPainter::RasterOp_SetDestination;
    // Copy pen, 13, ends here; so would 11, which paintEvent sorts out before it gets this far.
    default: return QPainter::CompositionMode_SourceOver;
    }
}

// A filled outline covering the pixels of rect, with a band of borderWidth
// pixels inside it in the border colour: nothing of it lies outside rect.
void fillOutline(QPainter& painter, const QRect& rect, bool rounded, const QColor& fill, int borderWidth,
                 const QColor& border)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    const auto outline = [rounded](const QRectF& r) {
        QPainterPath path;
        // The radius shrinks with small shapes: a side of 10 pixels gives 5 instead of 7.5.
        const qreal radius = qMin(CornerDiameter / 2, qMin(r.width(), r.height()) / 2);
        if (rounded)
            path.addRoundedRect(r, radius, radius);
        else
            path.addRect(r);
        return path;
    };
    // Fill and band never overlap, so a raster operation meets each pixel
    // once.
    const QRectF outer(rect);
    if (borderWidth <= 0) {
        painter.fillPath(outline(outer), fill);
        return;
    }
    // At 100 by 40 with a border of 3 the core is 94 by 34. A border of 20 or more leaves no core,
    // and the whole outline takes the border colour.
    const QRectF inner = outer.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
    QPainterPath band = outline(outer);
    if (inner.width() > 0 && inner.height() > 0) {
        const QPainterPath core = outline(inner);
        painter.fillPath(core, fill);
        band = band.subtracted(core);
    }
    painter.fillPath(band, border);
}

} // namespace

QImage FloatButton::DefaultPicture(int look)
{
    // Drawn once: equal pictures let the stored properties leave a default
    // picture out.
    static const std::array<QImage, 3> pictures = [] {
        struct Shade {
            QColor light;
            QColor dark;
        };
        const Shade shades[] = {
            {QColor(0xEE, 0xEC, 0xF6), QColor(0x8C, 0x88, 0xA6)},  // greyish lavender
            {QColor(0xD8, 0xD0, 0xFF), QColor(0x50, 0x3C, 0xC8)},  // blue-violet
            {QColor(0xB8, 0xA8, 0xF0), QColor(0x36, 0x22, 0x96)},  // blue-violet, pressed darker
        };
        std::array<QImage, 3> made;
        for (size_t n = 0; n < made.size(); ++n) {
            QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            // The gradient's centre lies up and left of the circle's centre at 24, 24, which puts
            // the highlight there.
            QRadialGradient shading(QPointF(18, 16), 30);
            shading.setColorAt(0, shades[n].light);
            shading.setColorAt(1, shades[n].dark);
            painter.setPen(Qt::NoPen);
            painter.setBrush(shading);
            painter.drawEllipse(QRectF(4, 4, 40, 40));
            painter.end();
            made[n] = image;
        }
        return made;
    }();
    return pictures[size_t(qBound(0, look, 2))];
}

QImage FloatButton::PictureHolder::composed(qint32 background, const QPalette& palette) const
{
    // An empty picture has size 0 by 0 and yields a null image, which paintHolder skips. The
    // opaque format means transparent parts of the picture end up in the background colour.
    QImage image(picture.size(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.fill(ColorValue::toQColor(background, palette));
    QPainter painter(&image);
    painter.drawImage(0, 0, picture);
    return image;
}

int FloatButton::innerWidth() const
{
    return PixelsToTwips(width());
}

int FloatButton::innerHeight() const
{
    return PixelsToTwips(height());
}

void FloatButton::clearSurface()
{
    m_image.fill(ColorValue::toQColor(m_backColor, palette()));
    update();
}

void FloatButton::ArrangeControls()
{
    FloatButtonArrangement parts;
    const auto take = [](const FloatButtonCaption* label) {
        FloatButtonCaptionBox box;
        box.text = label->text();
        const QRect twips = label->twips();
        box.left = twips.left();
        box.top = twips.top();
        box.width = twips.width();
        box.height = twips.height();
        // Asks for the label's own state; isVisible would be false for every label while the
        // button itself is not on screen.
        box.visible = label->isVisibleTo(label->parentWidget());
        box.autoSize = label->autoSize();
        box.textHeight = label->textHeight();
        return box;
    };
    for (size_t n = 0; n < 2; ++n) {
        parts.caption[n] = take(m_lblCaption[n]);
        parts.captionOnMouse[n] = take(m_lblCaptionOnMouse[n]);
    }
    parts.shape = m_shapeRect;
    const qint32 style = m_style;
    if (style < fbsIconButton || style > fbsIconButtonLeftAlign)
        return;
    // Incomplete results are still copied back, as the label settings have changed; only the
    // redraw is left out.
    const bool complete = ArrangeFloatButton(style, innerWidth(), innerHeight(), parts);
    const auto give = [](FloatButtonCaption* label, const FloatButtonCaptionBox& box) {
        label->setLeftAligned(box.leftAligned);
        // The rectangle goes in before the mode, because setAutoSize refits at once from the
        // stored twips.
        label->setTwips(QRect(box.left, box.top, box.width, box.height));
        label->setAutoSize(box.autoSize);
        label->setVisible(box.visible);
    };
    for (size_t n = 0; n < 2; ++n) {
        give(m_lblCaption[n], parts.caption[n]);
        give(m_lblCaptionOnMouse[n], parts.captionOnMouse[n]);
    }
    m_shapeRect = parts.shape;
    // Setting the same colour again clears the image and draws the look, which also hides captions
    // of the other look that the arrangement may have made visible.
    if (complete)
        setBackColor(m_backColor);
}

void FloatButton::showLookLabels(bool bothLines)
{
    for (size_t n = 0; n < (bothLines ? 2u : 1u); ++n) {
        m_lblCaptionOnMouse[n]->setVisible(m_mouseOn);
        m_lblCaption[n]->setVisible(!m_mouseOn);
    }
}

void FloatButton::paintHolder(const PictureHolder& holder, int leftTwips, int topTwips, qint32 background)
{
    // The picture is made opaque over the background first, so it replaces what the surface holds
    // in its rectangle.
    const QImage image = holder.composed(background, palette());
    if (image.isNull())
        return;
    QPainter painter(&m_image);
    painter.drawImage(TwipsToPixels(leftTwips), TwipsToPixels(topTwips), image);
}

void FloatButton::drawTile()
{
    const qint32 fill = m_mouseOn ? m_fillColorOnMouse : m_fillColor;
    const qint32 border = m_mouseOn ? m_borderColorOnMouse : m_borderColor;
    const qint32 borderWidth = m_mouseOn ? m_borderWidthOnMouse : m_borderWidth;
    // The pen carries over: a look without a border keeps the width the last
    // bordered look set, so its tile is inset the same.
    if (borderWidth != 0) {
        m_penColor = border;
        m_surfaceFillColor = fill;
        m_penWidth = borderWidth;
    } else {
        m_penColor = fill;
        m_surfaceFillColor = fill;
    }
    // A negative width draws as no border; the tile then starts at 0.
    const int d = qMax(0, m_penWidth);
    // The tile is a square sized by the width alone. At 60 pixels with a pen of 2, right is 59 and
    // the tile covers pixels 2 to 58 both ways.
    const int right = TwipsToPixels(innerWidth()) - d + 1;
    const QRect tile(QPoint(d, d), QPoint(right - 1, right - 1));
    const QColor pen = ColorValue::toQColor(m_penColor, palette());
    {
        QPainter painter(&m_image);
        if (m_style == fbsIconRoundButton)
            fillOutline(painter, tile, true, ColorValue::toQColor(m_surfaceFillColor, palette()), d, pen);
        else
            fillOutline(painter, tile, false, pen, 0, pen);
    }
    // The pressed picture wins over the mouse-on one, while the tile's colours know only mouse-on
    // and normal.
    const PictureHolder& holder = m_holders[m_pressed ? 2 : (m_mouseOn ? 1 : 0)];
    const int w = innerWidth();
    // Both offsets use the width, as the tile is square. The fill goes under the picture instead
    // of the holder's own background, so transparent parts show the fill colour.
    paintHolder(holder, (w - PixelsToTwips(holder.picture.width())) / 2,
                (w - PixelsToTwips(holder.picture.height())) / 2, fill);
}

void FloatButton::DrawButton()
{
    const PictureHolder& holder = m_holders[m_pressed ? 2 : (m_mouseOn ? 1 : 0)];
    switch (m_style) {
    case fbsRoundButton:
    case fbsRectangleButton: {
        showLookLabels(false);
        // Only the first line shows on a body.
        m_lblCaption[1]->hide();
        m_lblCaptionOnMouse[1]->hide();
        // Nothing is drawn here: the settings are kept for paintEvent, which the update at the end
        // brings on.
        const qint32 borderWidth = m_mouseOn ? m_borderWidthOnMouse : m_borderWidth;
        m_shapeFillColor = m_mouseOn ? m_fillColorOnMouse : m_fillColor;
        m_shapeBorderColor = m_mouseOn ? m_borderColorOnMouse : m_borderColor;
        m_shapeBorder = borderWidth != 0;
        // A look without a border leaves the last width in place; m_shapeBorder alone switches the
        // band off.
        if (m_shapeBorder)
            m_shapeBorderWidth = borderWidth;
        break;
    }
    case fbsIconRoundButton:
    case fbsIconRectangleButton:
        // The image keeps earlier drawing, so the previous look has to be wiped before the new one
        // goes on.
        clearSurface();
        showLookLabels(true);
        drawTile();
        break;
    case fbsIconBox: {
        showLookLabels(true);
        clearSurface();
        const int h = innerHeight();
        // Centred in the square at the left: in 900 twips a picture of 720 starts at 90. A picture
        // larger than the square starts at a negative offset, outside the image.
        paintHolder(holder, (h - PixelsToTwips(holder.picture.width())) / 2,
                    (h - PixelsToTwips(holder.picture.height())) / 2, holder.backColor);
        break;
    }
    case fbsIconButton:
    case fbsIconButtonLeftAlign:
        showLookLabels(true);
        clearSurface();
        paintHolder(holder, (innerWidth() - PixelsToTwips(holder.picture.width())) / 2, 0, holder.backColor);
        break;
    default:
        return;
    }
    update();
}

void FloatButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Draw mode 11 leaves the surface as it is, so the body can be skipped.
    if (!m_shapeVisible || m_drawMode == 11) {
        painter.drawImage(0, 0, m_image);
        return;
    }
    // The body is combined with what lies under it by the draw mode, which
    // only a raster image can do.
    QImage frame = m_image.copy();
    {
        // Working on a copy matters for modes such as 7: combined into m_image itself, the body
        // would change with every repaint.
        QPainter body(&frame);
        body.setCompositionMode(rasterOperation(m_drawMode));
        const QRect rect(TwipsToPixels(m_shapeRect.left()), TwipsToPixels(m_shapeRect.top()),
                         TwipsToPixels(m_shapeRect.width()), TwipsToPixels(m_shapeRect.height()));
        // A negative width counts as no border here.
        fillOutline(body, rect, m_shapeRounded, ColorValue::toQColor(m_shapeFillColor, palette()),
                    m_shapeBorder ? qMax(0, m_shapeBorderWidth) : 0,
                    ColorValue::toQColor(m_shapeBorderColor, palette()));
    }
    painter.drawImage(0, 0, frame);
}
