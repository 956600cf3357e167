/*
 * Paints a widget from the image its picture base keeps, and reports pointer positions in twips
 * with buttons and modifiers as bit codes. Clearing the picture resizes the widget to the image;
 * drawing on it asks for a repaint, which copies the exposed part and then raises Paint so that
 * the host can draw on top. Sizes are held in twips beside the widget's own pixels, because
 * rounding to whole pixels loses the exact twips.
 */
#include "ScrollPictureCanvas.h"

#include <common/ui/basCommonGeneral.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

int buttonCode(Qt::MouseButtons buttons)
{
    int code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

} // namespace

ScrollPictureCanvas::ScrollPictureCanvas(QWidget* parent)
    : QWidget(parent)
    , PreviewPicture(basCommonGeneral::TwipsToPixels(1440))
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer erases the widget before painting, so paintEvent has to fill the exposed area
    // itself, including what lies beyond the image's edge.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizeTwips(m_widthTwips, m_heightTwips);
}

ScrollPictureCanvas::~ScrollPictureCanvas() = default;

// A size given in pixels (by a layout or the host) is taken as it is; one
// given in twips keeps its exact twips.
int ScrollPictureCanvas::widthTwips() const
{
    return width() == basCommonGeneral::TwipsToPixels(m_widthTwips) ? m_widthTwips
                                                                     : basCommonGeneral::PixelsToTwips(width());
}

int ScrollPictureCanvas::heightTwips() const
{
    return height() == basCommonGeneral::TwipsToPixels(m_heightTwips) ? m_heightTwips
                                                                       : basCommonGeneral::PixelsToTwips(height());
}

void ScrollPictureCanvas::setSizeTwips(int width, int height)
{
    m_widthTwips = std::max(0, width);
    m_heightTwips = std::max(0, height);
    resize(basCommonGeneral::TwipsToPixels(m_widthTwips), basCommonGeneral::TwipsToPixels(m_heightTwips));
}

void ScrollPictureCanvas::Refresh()
{
    image();
    update();
}

void ScrollPictureCanvas::pictureCleared()
{
    const QImage& sheet = image();
    setSizeTwips(basCommonGeneral::PixelsToTwips(sheet.width()), basCommonGeneral::PixelsToTwips(sheet.height()));
    update();
}

void ScrollPictureCanvas::pictureDrawn()
{
    // Drawing done by a Paint handler would otherwise schedule another repaint from inside the
    // present one, and so on without end.
    if (!m_painting)
        update();
}

void ScrollPictureCanvas::paintEvent(QPaintEvent* event)
{
    m_painting = true;
    const QImage& sheet = image();
    QPainter painter(this);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    painter.drawImage(event->rect().topLeft(), sheet, event->rect());
    emit Paint(&painter, event->rect());
    m_painting = false;
}

void ScrollPictureCanvas::raiseMouse(void (ScrollPictureCanvas::*signal)(int, int, float, float),
                                     QMouseEvent* event, Qt::MouseButtons buttons)
{
    const QPoint at = event->position().toPoint();
    emit(this->*signal)(buttonCode(buttons), shiftCode(event->modifiers()),
                        float(basCommonGeneral::PixelsToTwips(at.x())),
                        float(basCommonGeneral::PixelsToTwips(at.y())));
}

void ScrollPictureCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // A press or release names only the button that changed; a move carries all held ones, so left
    // and right together give 1 + 2 = 3.
    raiseMouse(&ScrollPictureCanvas::MouseDown, event, event->button());
}

void ScrollPictureCanvas::mouseMoveEvent(QMouseEvent* event)
{
    raiseMouse(&ScrollPictureCanvas::MouseMove, event, event->buttons());
}

void ScrollPictureCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    raiseMouse(&ScrollPictureCanvas::MouseUp, event, event->button());
}

void ScrollPictureCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class treats a double click as a press, so MouseDown is raised first and DblClick
    // after it.
    QWidget::mouseDoubleClickEvent(event);
    emit DblClick();
}

void ScrollPictureCanvas::keyPressEvent(QKeyEvent* event)
{
    emit KeyDown(event->key(), shiftCode(event->modifiers()));
    // The base class leaves an ordinary key unaccepted, so after the signal it goes on to the
    // parent widget.
    QWidget::keyPressEvent(event);
}
