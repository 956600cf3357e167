/*
 * Implements a button widget that changes its look while the pointer is over it and while it is
 * pressed. Its properties feed a caption pair for each look, three picture holders and a
 * background shape, and most setters report the change to a property bag. Mouse events and a timer
 * meet in SetMouseOn, which emits the enter and leave signals and redraws. Qt sends no event here
 * that ends the mouse-on look, so the timer polls for the pointer having left. InitProperties sets
 * up a new instance and ReadProperties a stored one; until one of them has run, no change is
 * reported.
 */
#include "FloatButton.h"

#include "FloatButtonCaption.h"
#include "PropertyBag.h"

#include <common/ui/CbasWinAPI.h>
#include <common/ui/ColorValue.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace {

// Colours are 0x00BBGGRR, so 0x800000 is a dark blue and not a dark red.
constexpr qint32 CaptionColor = 0x606060;
constexpr qint32 CaptionColorOnMouse = 0x800000;

// Packs red into the lowest byte: red 255, green 128, blue 0 gives 0x0080FF. Alpha is dropped.
qint32 colorValue(const QColor& color)
{
    return qint32(color.red() | (color.green() << 8) | (color.blue() << 16));
}

} // namespace

FloatButton::FloatButton(QWidget* parent) : QWidget(parent), m_timMouse(this)
{
    // Each of the two lines has a plain and a mouse-on label at the same place, so a change of
    // look can swap them without moving anything. The labels are children of this widget, which
    // deletes them.
    for (int n = 0; n < 2; ++n) {
        m_lblCaption[size_t(n)] =
            new FloatButtonCaption(QStringLiteral("lblCaption%1").arg(n), CaptionColor, this);
        m_lblCaptionOnMouse[size_t(n)] =
            new FloatButtonCaption(QStringLiteral("lblCaptionOnMouse%1").arg(n), CaptionColorOnMouse, this);
        for (FloatButtonCaption* label : {m_lblCaption[size_t(n)], m_lblCaptionOnMouse[size_t(n)]}) {
            label->setCaption(QStringLiteral("Caption"));
            label->setTwips(QRect(0, n == 0 ? 1200 : 1380, 1215, 195));
        }
        m_lblCaptionOnMouse[size_t(n)]->hide();
    }
    // Hovering must reach the control, or the mouse-on look never starts.
    setMouseTracking(true);
    m_timMouse.setObjectName(QStringLiteral("timMouse"));
    // In milliseconds. timMouseTick looks for the pointer on every second tick, so about every 50
    // ms.
    m_timMouse.setInterval(25);
    connect(&m_timMouse, &QTimer::timeout, this, &FloatButton::timMouseTick);
    // A widget of zero size would give a null image, which cannot be painted on; hence at least 1
    // by 1.
    m_image = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    clearSurface();
}

FloatButton::~FloatButton() = default;

// The bag is held as a bare pointer, so it must outlive every later property change.
void FloatButton::notify(const char* name)
{
    if (m_bag)
        m_bag->PropertyChanged(QLatin1String(name));
}

// Properties ----------------------------------------------------------------

void FloatButton::setBackColor(qint32 color)
{
    // There is no test for an unchanged colour: setting the same one again still erases and
    // redraws. The holders carry their own copy of the background and must be kept in step with
    // it.
    m_backColor = color;
    for (PictureHolder& holder : m_holders)
        holder.backColor = color;
    // A new background erases the drawing, as the surface always has.
    clearSurface();
    notify("BackColor");
    DrawButton();
}

QString FloatButton::Caption1() const
{
    return m_lblCaption[0]->text();
}

void FloatButton::setCaption1(const QString& text)
{
    if (text == m_lblCaption[0]->text())
        return;
    // Both looks share one text, so comparing the plain label above is enough.
    m_lblCaption[0]->setCaption(text);
    m_lblCaptionOnMouse[0]->setCaption(text);
    notify("Caption1");
}

QString FloatButton::Caption2() const
{
    return m_lblCaption[1]->text();
}

void FloatButton::setCaption2(const QString& text)
{
    if (text == m_lblCaption[1]->text())
        return;
    m_lblCaption[1]->setCaption(text);
    m_lblCaptionOnMouse[1]->setCaption(text);
    notify("Caption2");
    // Unlike the first caption, a new second caption lays the controls out again.
    ArrangeControls();
}

qint32 FloatButton::ForeColor1() const
{
    return m_lblCaption[0]->color();
}

void FloatButton::setForeColor1(qint32 color)
{
    if (color == m_lblCaption[0]->color())
        return;
    m_lblCaption[0]->setColor(color);
    notify("ForeColor1");
}

void FloatButton::setDrawMode(qint32 mode)
{
    if (mode == m_drawMode)
        return;
    // Thrown before anything is stored, so the old mode stays in force. readEntry catches this
    // when a stored mode is out of range.
    if (mode < 1 || mode > 16)
        throw std::invalid_argument("FloatButton: a draw mode is 1 to 16");
    m_drawMode = mode;
    update();
    notify("DrawMode");
}

qint32 FloatButton::ForeColorOnMouse1() const
{
    return m_lblCaptionOnMouse[0]->color();
}

void FloatButton::setForeColorOnMouse1(qint32 color)
{
    if (color == m_lblCaptionOnMouse[0]->color())
        return;
    m_lblCaptionOnMouse[0]->setColor(color);
    notify("ForeColorOnMouse1");
}

void FloatButton::setFillColor(qint32 color)
{
    if (color == m_fillColor)
        return;
    m_fillColor = color;
    // m_fillColor is the property and m_shapeFillColor the colour the shape has now. The new
    // colour goes to the shape at once, even while the mouse-on look is showing.
    m_shapeFillColor = color;
    update();
    notify("FillColor");
}

void FloatButton::setFillColorOnMouse(qint32 color)
{
    if (color == m_fillColorOnMouse)
        return;
    // Only stored: the shape's present colour is not touched and no repaint is asked for here.
    m_fillColorOnMouse = color;
    notify("FillColorOnMouse");
}

void FloatButton::setBorderColor(qint32 color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    // As with the fill, the property and the shape's present colour are kept apart and both are
    // set here.
    m_shapeBorderColor = color;
    update();
    notify("BorderColor");
}

void FloatButton::setBorderColorOnMouse(qint32 color)
{
    if (color == m_borderColorOnMouse)
        return;
    m_borderColorOnMouse = color;
    notify("BorderColorOnMouse");
}

void FloatButton::setBorderWidth(qint32 width)
{
    if (width == m_borderWidth)
        return;
    // Unlike the border colour, the width is not copied to the shape here.
    m_borderWidth = width;
    notify("BorderWidth");
}

void FloatButton::setBorderWidthOnMouse(qint32 width)
{
    if (width == m_borderWidthOnMouse)
        return;
    m_borderWidthOnMouse = width;
    notify("BorderWidthOnMouse");
}

QFont FloatButton::Font1() const
{
    return m_lblCaption[0]->font();
}

void FloatButton::setFont1(const QFont& font)
{
    // Fonts are not compared, so setting the same font again still reports a change.
    m_lblCaption[0]->setFont(font);
    notify("Font1");
}

QFont FloatButton::FontOnMouse1() const
{
    return m_lblCaptionOnMouse[0]->font();
}

void FloatButton::setFontOnMouse1(const QFont& font)
{
    m_lblCaptionOnMouse[0]->setFont(font);
    notify("FontOnMouse1");
}

qint32 FloatButton::ForeColor2() const
{
    return m_lblCaption[1]->color();
}

void FloatButton::setForeColor2(qint32 color)
{
    if (color == m_lblCaption[1]->color())
        return;
    m_lblCaption[1]->setColor(color);
    notify("ForeColor2");
}

qint32 FloatButton::ForeColorOnMouse2() const
{
    return m_lblCaptionOnMouse[1]->color();
}

void FloatButton::setForeColorOnMouse2(qint32 color)
{
    if (color == m_lblCaptionOnMouse[1]->color())
        return;
    m_lblCaptionOnMouse[1]->setColor(color);
    notify("ForeColorOnMouse2");
}

QFont FloatButton::Font2() const
{
    return m_lblCaption[1]->font();
}

void FloatButton::setFont2(const QFont& font)
{
    m_lblCaption[1]->setFont(font);
    notify("Font2");
}

QFont FloatButton::FontOnMouse2() const
{
    return m_lblCaptionOnMouse[1]->font();
}

void FloatButton::setFontOnMouse2(const QFont& font)
{
    m_lblCaptionOnMouse[1]->setFont(font);
    notify("FontOnMouse2");
}

// The look is 0 for the plain picture, 1 for mouse on and 2 for mouse down. A null picture brings
// back the default of that look, so the holder is not left with the null one. Nothing is redrawn
// here.
void FloatButton::setHolderPicture(int look, const QImage& picture, const char* name)
{
    m_holders[size_t(look)].picture = picture.isNull() ? DefaultPicture(look) : picture;
    notify(name);
}

void FloatButton::setPicture(const QImage& picture)
{
    setHolderPicture(0, picture, "Picture");
}

void FloatButton::setPictureOnMouse(const QImage& picture)
{
    setHolderPicture(1, picture, "PictureOnMouse");
}

void FloatButton::setPictureOnMouseDown(const QImage& picture)
{
    setHolderPicture(2, picture, "PictureOnMouseDown");
}

void FloatButton::setStyle(qint32 style)
{
    // The style is stored and reported before it is examined. A value outside the known styles is
    // therefore kept too; it leaves the shape and the captions as they were, but the controls are
    // still arranged.
    m_style = style;
    notify("Style");
    switch (style) {
    case fbsRoundButton:
    case fbsRectangleButton:
        // The shape styles start from an empty surface, so no icon drawn earlier stays behind the
        // shape, and they show one caption line only.
        clearSurface();
        m_shapeVisible = true;
        m_shapeRounded = style == fbsRoundButton;
        m_lblCaption[1]->hide();
        update();
        break;
    case fbsIconButton:
    case fbsIconRoundButton:
    case fbsIconRectangleButton:
    case fbsIconBox:
    case fbsIconButtonLeftAlign:
        // The icon styles need no clearing: the shape is turned off and the second caption line
        // comes back.
        m_shapeVisible = false;
        m_lblCaption[1]->show();
        update();
        break;
    default:
        break;
    }
    ArrangeControls();
}

// Looks and the mouse ---------------------------------------------------------

void FloatButton::SetMouseOn(bool value)
{
    // The signals mark changes only, so repeated calls with the same value emit nothing. The flag
    // is set before the signal, so a slot that asks GetMouseOn gets the new state.
    if (value != m_mouseOn) {
        m_mouseOn = value;
        if (value)
            emit MouseIn();
        else
            emit MouseOut();
    }
    // Drawn even when the flag is unchanged: a press or release with the pointer already over the
    // control changes the look but not the flag.
    DrawButton();
}

void FloatButton::mousePressEvent(QMouseEvent* event)
{
    // A second press while one is held is ignored, as are the other buttons.
    if (m_pressed || event->button() != Qt::LeftButton)
        return;
    // Set before SetMouseOn, so that the redraw in there runs with the pressed state.
    m_pressed = true;
    SetMouseOn(true);
}

void FloatButton::mouseMoveEvent(QMouseEvent*)
{
    // Every move starts the count again, so a moving pointer puts off the lookup in timMouseTick.
    m_ticks = 0;
    if (!m_timMouse.isActive())
        m_timMouse.start();
    // The test spares a redraw on each move, as SetMouseOn draws every time it is called.
    if (!GetMouseOn())
        SetMouseOn(true);
}

void FloatButton::mouseReleaseEvent(QMouseEvent*)
{
    // The control holds the mouse while a button is down, so this also comes
    // after the pointer was dragged off: that release clicks too.
    m_pressed = false;
    // The pressed state is cleared first so that this redraw leaves the pressed look. If the
    // pointer was dragged off, the mouse-on look stays until the timer finds it gone.
    SetMouseOn(true);
    // Emitted last, when the state and the look are settled, so a slot sees the button already
    // released.
    emit Click();
}

void FloatButton::timMouseTick()
{
    // While a button is held the look stays pressed wherever the pointer is.
    if (m_pressed)
        return;
    ++m_ticks;
    // After a move the count is 0: the first tick makes it 1 and returns, the second makes it 2
    // and goes on to look up the pointer.
    if (m_ticks < 2)
        return;
    // A query set in m_windowQuery takes the place of the system lookup.
    QWidget* under = m_windowQuery ? m_windowQuery() : CbasWinAPI::GetWindowUnderCursor();
    // The captions are widgets of their own, so the pointer over one of them is not over this
    // widget by a plain comparison. Without this test the look would drop out whenever the pointer
    // crossed a caption.
    const bool onCaption = std::find(m_lblCaption.begin(), m_lblCaption.end(), under) != m_lblCaption.end()
        || std::find(m_lblCaptionOnMouse.begin(), m_lblCaptionOnMouse.end(), under) != m_lblCaptionOnMouse.end();
    if (under == this || onCaption) {
        m_ticks = 0;
        return;
    }
    SetMouseOn(false);
    // The pointer has left, so polling ends; the next mouse move starts the timer again.
    m_timMouse.stop();
}

// Life cycle ----------------------------------------------------------------

void FloatButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The drawing survives a resize; new room shows the background.
    QImage grown(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // Filled first because a new QImage holds undefined pixels, and the old drawing may cover only
    // part of it. After a shrink the part outside is cut off and does not return when the control
    // grows again.
    grown.fill(ColorValue::toQColor(m_backColor, palette()));
    {
        // The inner block ends the painter before the image is handed to m_image; an image still
        // being painted on should not be shared.
        QPainter painter(&grown);
        painter.drawImage(0, 0, m_image);
    }
    m_image = grown;
    ArrangeControls();
}

void FloatButton::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Some setters, such as those for the pictures, only store their value; drawing here lets the
    // control appear with what was set before it was shown.
    DrawButton();
}

// Taken from the parent, or from the application when there is none. It is worked out at each
// call, so the default for BackColor follows the host the control has at that moment.
qint32 FloatButton::ambientBackColor() const
{
    const QWidget* host = parentWidget();
    return colorValue((host ? host->palette() : QApplication::palette()).color(QPalette::Window));
}

QFont FloatButton::ambientFont() const
{
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void FloatButton::InitProperties(PropertyBag& bag)
{
    // Set before setBackColor, so the background is reported to the bag. The pictures below go
    // straight into the holders and are not reported.
    m_bag = &bag;
    setBackColor(ambientBackColor());
    for (int look = 0; look < 3; ++look)
        m_holders[size_t(look)].picture = DefaultPicture(look);
}

namespace {

// Applies one stored entry through its property. An entry of the wrong
// kind, or one its property refuses, keeps the value the control has.
template<typename T, typename Apply>
void readEntry(const PropertyBag& bag, const char* name, const T& defaultValue, Apply apply)
{
    const QVariant value = bag.ReadProperty(QLatin1String(name), QVariant::fromValue(defaultValue));
    // Numbers are converted, so a stored text of 12 is taken as 12, while a text that is no number
    // is skipped. The other kinds must match exactly: a font entry that holds a text is ignored.
    if constexpr (std::is_same_v<T, qint32>) {
        bool ok = false;
        const qint32 number = value.toInt(&ok);
        if (!ok)
            return;
        try {
            apply(number);
        } catch (const std::exception&) {
        }
    } else {
        if (value.metaType() != QMetaType::fromType<T>())
            return;
        try {
            apply(value.value<T>());
        } catch (const std::exception&) {
        }
    }
}

} // namespace

void FloatButton::ReadProperties(PropertyBag& bag)
{
    // Read once and used as the default for all four fonts, the same default WriteProperties
    // compares with.
    const QFont font = ambientFont();
    const QString caption = QStringLiteral("Caption");
    readEntry(bag, "Caption1", caption, [this](const QString& v) { setCaption1(v); });
    readEntry(bag, "Caption2", caption, [this](const QString& v) { setCaption2(v); });
    // The defaults in this list pair with those in WriteProperties. Changing one side alone would
    // make a control saved at its default come back with another value.
    readEntry(bag, "ForeColor1", qint32(0x606060), [this](qint32 v) { setForeColor1(v); });
    readEntry(bag, "ForeColorOnMouse1", qint32(0xA00000), [this](qint32 v) { setForeColorOnMouse1(v); });
    readEntry(bag, "Font1", font, [this](const QFont& v) { setFont1(v); });
    readEntry(bag, "FontOnMouse1", font, [this](const QFont& v) { setFontOnMouse1(v); });
    readEntry(bag, "ForeColor2", qint32(0x606060), [this](qint32 v) { setForeColor2(v); });
    readEntry(bag, "ForeColorOnMouse2", qint32(0xA00000), [this](qint32 v) { setForeColorOnMouse2(v); });
    readEntry(bag, "FillColor", qint32(0xCCCCCC), [this](qint32 v) { setFillColor(v); });
    readEntry(bag, "FillColorOnMouse", qint32(0xFFAAAA), [this](qint32 v) { setFillColorOnMouse(v); });
    readEntry(bag, "BorderColor", qint32(0), [this](qint32 v) { setBorderColor(v); });
    readEntry(bag, "BorderColorOnMouse", qint32(0x800000), [this](qint32 v) { setBorderColorOnMouse(v); });
    readEntry(bag, "BorderWidth", qint32(1), [this](qint32 v) { setBorderWidth(v); });
    readEntry(bag, "BorderWidthOnMouse", qint32(2), [this](qint32 v) { setBorderWidthOnMouse(v); });
    readEntry(bag, "Font2", font, [this](const QFont& v) { setFont2(v); });
    readEntry(bag, "FontOnMouse2", font, [this](const QFont& v) { setFontOnMouse2(v); });
    readEntry(bag, "BackColor", ambientBackColor(), [this](qint32 v) { setBackColor(v); });
    readEntry(bag, "Picture", DefaultPicture(0), [this](const QImage& v) { setPicture(v); });
    readEntry(bag, "PictureOnMouse", DefaultPicture(1), [this](const QImage& v) { setPictureOnMouse(v); });
    readEntry(bag, "PictureOnMouseDown", DefaultPicture(2), [this](const QImage& v) { setPictureOnMouseDown(v); });
    // Comes after the captions, fonts and pictures, so the arranging done by setStyle works with
    // the loaded values.
    readEntry(bag, "Style", qint32(fbsIconButton), [this](qint32 v) { setStyle(v); });
    readEntry(bag, "DrawMode", qint32(13), [this](qint32 v) { setDrawMode(v); });
    // Set last, so on a first load the setters above find no bag and do not report the loaded
    // values as changes.
    m_bag = &bag;
}

// Each value goes out together with its default, under the same name that ReadProperties asks for.
// A misspelt name would not fail; the entry would just read as its default.
void FloatButton::WriteProperties(PropertyBag& bag) const
{
    const QFont font = ambientFont();
    const QString caption = QStringLiteral("Caption");
    // The reading defaults differ from a new instance's values (border
    // widths 0, mouse-on border colour 0, mouse-on captions 0x800000), so
    // those are written out and read back as they were.
    bag.WriteProperty(QStringLiteral("Caption1"), Caption1(), caption);
    bag.WriteProperty(QStringLiteral("Caption2"), Caption2(), caption);
    bag.WriteProperty(QStringLiteral("ForeColor1"), ForeColor1(), 0x606060);
    bag.WriteProperty(QStringLiteral("ForeColorOnMouse1"), ForeColorOnMouse1(), 0xA00000);
    bag.WriteProperty(QStringLiteral("Font1"), Font1(), font);
    bag.WriteProperty(QStringLiteral("FontOnMouse1"), FontOnMouse1(), font);
    bag.WriteProperty(QStringLiteral("ForeColor2"), ForeColor2(), 0x606060);
    bag.WriteProperty(QStringLiteral("ForeColorOnMouse2"), ForeColorOnMouse2(), 0xA00000);
    bag.WriteProperty(QStringLiteral("Font2"), Font2(), font);
    bag.WriteProperty(QStringLiteral("FontOnMouse2"), FontOnMouse2(), font);
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, ambientBackColor());
    bag.WriteProperty(QStringLiteral("FillColor"), m_fillColor, 0xCCCCCC);
    bag.WriteProperty(QStringLiteral("FillColorOnMouse"), m_fillColorOnMouse, 0xFFAAAA);
    bag.WriteProperty(QStringLiteral("BorderColor"), m_borderColor, 0);
    bag.WriteProperty(QStringLiteral("BorderColorOnMouse"), m_borderColorOnMouse, 0x800000);
    bag.WriteProperty(QStringLiteral("BorderWidth"), m_borderWidth, 1);
    bag.WriteProperty(QStringLiteral("BorderWidthOnMouse"), m_borderWidthOnMouse, 2);
    // A picture that was cleared is held as the default one, so here it equals its default.
    bag.WriteProperty(QStringLiteral("Picture"), Picture(), DefaultPicture(0));
    bag.WriteProperty(QStringLiteral("PictureOnMouse"), PictureOnMouse(), DefaultPicture(1));
    bag.WriteProperty(QStringLiteral("PictureOnMouseDown"), PictureOnMouseDown(), DefaultPicture(2));
    bag.WriteProperty(QStringLiteral("Style"), m_style, 0);
    bag.WriteProperty(QStringLiteral("DrawMode"), m_drawMode, 13);
}
