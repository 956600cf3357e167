/*
 * Keeps a label's rectangle in twips and derives the pixel geometry from it. While automatic
 * sizing is on, a change of text, font or mode runs through refit, which replaces only the height.
 */
#include "FloatButtonCaption.h"

#include <common/ui/ColorValue.h>
#include <common/ui/basCommonGeneral.h>

#include <QEvent>
#include <QFontMetrics>

FloatButtonCaption::FloatButtonCaption(const QString& name, qint32 color, QWidget* parent)
    : QLabel(parent), m_color(color)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(false);
    // Captions are plain text, whatever a host puts in them.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setColor(color);
}

void FloatButtonCaption::setTwips(const QRect& twips)
{
    // Kept as given, since the pixel geometry is rounded and could not give the twips back.
    m_twips = twips;
    using basCommonGeneral::TwipsToPixels;
    setGeometry(TwipsToPixels(twips.left()), TwipsToPixels(twips.top()), TwipsToPixels(twips.width()),
                TwipsToPixels(twips.height()));
}

void FloatButtonCaption::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    refit();
}

void FloatButtonCaption::setLeftAligned(bool left)
{
    setAlignment((left ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop);
}

int FloatButtonCaption::textHeight() const
{
    const QFontMetrics metrics(font());
    // The huge rectangle keeps the measured text from being limited by a width. An empty text
    // still counts as one line through the font's height.
    const int pixels = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), int(Qt::AlignLeft), text()).height();
    return basCommonGeneral::PixelsToTwips(qMax(pixels, metrics.height()));
}

void FloatButtonCaption::setColor(qint32 color)
{
    m_color = color;
    QPalette own = palette();
    // A system colour is resolved now, so the label keeps the result until setColor runs again.
    own.setColor(QPalette::WindowText, ColorValue::toQColor(color, palette()));
    setPalette(own);
}

void FloatButtonCaption::setCaption(const QString& text)
{
    setText(text);
    refit();
}

void FloatButtonCaption::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refit();
}

void FloatButtonCaption::refit()
{
    if (!m_autoSize)
        return;
    QRect twips = m_twips;
    twips.setHeight(textHeight());
    setTwips(twips);
}
