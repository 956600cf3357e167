/*
 * Draws the caption band at the foot of an 800-pixel-wide picture from two timer handlers. The
 * caption handler works as a small state machine on the first queue entry: it prepares a text
 * image and a mask, shows or scrolls them, then removes the entry. The clock handler draws the
 * time and the information text, but only while no caption is on display. Both paint the
 * background first, then the text, and then present the changed area. Callers only alter the
 * queue, the flags and the timers; the next tick acts on them.
 */
#include "ScreenCaptions.h"

#include "ScreenDisplay.h"
#include "ScreenSurface.h"
#include "ScreenTimer.h"

#include <common/NumberText.h>

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int StandingFont = 4;
constexpr int RunningFont = 5;
constexpr int ClockFont = 3;
constexpr int InfoFont = 4;
constexpr int BandHeight = 69;
constexpr int BandTop = 530;
// Packed with red in the lowest byte: red 221, green 255, blue 238.
constexpr qint32 ClockColor = 221 + 255 * 256 + 238 * 65536;

// Halves go to the even neighbour: an information text 333 pixels wide gives (530 - 333) / 2 =
// 98.5, which becomes 98.
int rounded(double value)
{
    return int(NumberText::roundHalfEven(value));
}

void drawOn(QImage& image, const QFont& font, const QColor& color, int x, int y, const QString& text)
{
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(color);
    // drawText() places the baseline at y, so adding the ascent makes y the top of the text.
    painter.drawText(x, y + ScreenSurface::ascent(font), text);
}

} // namespace

ScreenCaptions::ScreenCaptions(ScreenSurface& surface, ScreenDisplay& display, ScreenTimer& telopTimer,
                               ScreenTimer& clockTimer, std::function<QDateTime()> now)
    : m_surface(surface)
    , m_display(display)
    , m_telopTimer(telopTimer)
    , m_clockTimer(clockTimer)
    , m_now(std::move(now))
{
}

void ScreenCaptions::AddTelop(const clsTelopData& caption, qint32 priority)
{
    // The early return also guarantees that insert(1) below stays within range.
    if (m_queue.isEmpty()) {
        m_queue.append(caption);
        return;
    }
    // With A, B queued, C at priority 1 gives A, C, B, and D at priority 2 then gives D, A, C, B.
    // Of two captions added at priority 1, the later one comes first.
    switch (priority) {
    case 0:
        m_queue.append(caption);
        break;
    case 1:
        m_queue.insert(1, caption);
        break;
    case 2:
        // The interrupted caption, now second, shows again from its start.
        StopTelop();
        m_queue.prepend(caption);
        m_tickSecond = 0;
        StartTelop();
        break;
    default:
        break;
    }
}

void ScreenCaptions::StartTelop()
{
    m_running = true;
    m_telopTimer.restart(50);
}

// The timer is left running so that a caption on display can finish; timTelop_Timer then stops it.
bool ScreenCaptions::SuspendTelop()
{
    m_running = false;
    return !m_onDisplay;
}

// The queue is kept. With the count back at 0, the first caption is prepared afresh after the next
// StartTelop().
void ScreenCaptions::StopTelop()
{
    m_telopTimer.stop();
    m_tickSecond = 0;
    m_onDisplay = false;
    m_running = false;
    paintBand();
}

void ScreenCaptions::ResetTelop()
{
    m_telopTimer.stop();
    m_surface.paintBackground(ScreenSurface::ClockArea);
    m_queue.clear();
    m_tickSecond = 0;
    m_onDisplay = false;
    m_running = false;
}

void ScreenCaptions::RemoveTelop()
{
    // The first entry may be on display, and the timer handler still needs it to finish.
    while (m_queue.size() > 1)
        m_queue.removeLast();
}

void ScreenCaptions::setClockVisible(bool visible)
{
    if (visible == m_clockVisible)
        return;
    m_clockVisible = visible;
    if (visible) {
        m_clockTimer.restart(200);
        return;
    }
    m_clockTimer.stop();
    // While a caption is on display the band belongs to it, so nothing is erased.
    if (!m_onDisplay) {
        m_surface.paintBackground(ScreenSurface::InfoArea);
        m_surface.paintBackground(ScreenSurface::ClockArea);
        m_display.present(ScreenSurface::InfoArea);
        m_display.present(ScreenSurface::ClockArea);
        forgetInfo();
    }
}

void ScreenCaptions::setInfo(const QString& text, qint32 color)
{
    m_infoText = text;
    m_infoColor = color & 0xFFFFFF;
}

void ScreenCaptions::forgetInfo()
{
    // Whatever painted over the information caption took it away; the next
    // clock tick draws it again.
    m_lastInfo.reset();
}

void ScreenCaptions::paintBand()
{
    m_surface.paintBackground(ScreenSurface::Band);
    m_display.present(ScreenSurface::Band);
    m_lastDrawnX.reset();
    forgetInfo();
}

void ScreenCaptions::putOnBand(int x)
{
    m_surface.paintBackground(ScreenSurface::Band);
    {
        // The mask blackens the outlined shape, then the coloured text goes
        // into it: coloured text with a black outline over the background.
        QPainter painter(&m_surface.form());
        painter.setClipRect(ScreenSurface::Band);
        // ANDing with white keeps the background and with black clears it; ORing the black
        // surround of the coloured text then changes nothing. The painter's scope ends before
        // present(), so painting on the form is finished by then.
        painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        painter.drawImage(x, BandTop, m_telop[1]);
        painter.setCompositionMode(QPainter::RasterOp_SourceOrDestination);
        painter.drawImage(x, BandTop, m_telop[0]);
    }
    m_display.present(ScreenSurface::Band);
    m_lastDrawnX = x;
    forgetInfo();
}

void ScreenCaptions::prepareCaption(const clsTelopData& caption, int font, int width, int textX, int textY,
                                    int maskFromX, int maskToX, int maskFromY, int maskToY)
{
    const QFont chosen = m_surface.font(font);
    for (int item = 0; item < 2; ++item) {
        // A width of 0 would give a null image, hence the minimum of 1. The resolution is copied
        // from the form so that fonts sized in points come out as large as on the form.
        m_telop[item] = QImage(qMax(width, 1), BandHeight, QImage::Format_RGB32);
        m_telop[item].setDotsPerMeterX(m_surface.form().dotsPerMeterX());
        m_telop[item].setDotsPerMeterY(m_surface.form().dotsPerMeterY());
        m_telop[item].fill(item == 0 ? Qt::black : Qt::white);
    }
    // Repeating the text at each offset thickens it. Ranges of two pixels either side of the text
    // position, 25 drawings in all, leave a two-pixel outline.
    for (int i = maskFromX; i <= maskToX; ++i) {
        for (int d = maskFromY; d <= maskToY; ++d)
            drawOn(m_telop[1], chosen, Qt::black, i, d, caption.Value);
    }
    drawOn(m_telop[0], chosen, ScreenSurface::windowsColor(caption.Color), textX, textY, caption.Value);
}

void ScreenCaptions::timTelop_Timer()
{
    // The captions wait under an HTML page; the timer keeps running.
    if (m_display.htmlShown())
        return;
    if (!m_onDisplay && !m_running) {
        m_telopTimer.stop();
        return;
    }
    if (m_queue.isEmpty()) {
        // The last caption has gone while the band still shows it: wipe it once, then look for new
        // captions just once a second.
        if (m_onDisplay) {
            m_onDisplay = false;
            paintBand();
            m_telopTimer.restart(1000);
        }
        if (!m_running)
            m_telopTimer.stop();
        return;
    }

    m_onDisplay = true;
    const QDateTime now = m_now();
    // The first two ticks each raise the count, so preparation happens once, at 1. After that it
    // rises only when more than 1000 ms have passed; with ticks exactly 200 ms apart, that is
    // every 1200 ms.
    if (m_tickSecond < 2 || m_lastRise.msecsTo(now) > 1000) {
        ++m_tickSecond;
        m_lastRise = now;
    }
    const clsTelopData caption = m_queue.first();

    if (!caption.Run) {
        if (m_tickSecond == 1) {
            const int x = rounded((800 - m_surface.textWidth(StandingFont, caption.Value)) / 2.0);
            prepareCaption(caption, StandingFont, 800, x, 10, x - 2, x + 2, 8, 12);
            putOnBand(0);
            m_telopTimer.restart(200);
            return;
        }
        const bool only = m_queue.size() == 1;
        // A sole caption stays for TimeLong while captions run; if others wait or captions are
        // suspended, TimeShort applies. With 5 and 20, it ends at count 7 or 22. The 64-bit cast
        // keeps the + 1 from overflowing.
        const bool ends = (only && m_tickSecond > qint64(caption.TimeLong) + 1)
                          || (m_tickSecond > qint64(caption.TimeShort) + 1 && !(only && m_running));
        if (ends) {
            m_queue.removeFirst();
            m_tickSecond = 0;
            // m_onDisplay stays true, so the clock cannot slip in before the next tick shows the
            // next caption or wipes the band.
            if (m_running)
                return;
            m_onDisplay = false;
            paintBand();
            m_telopTimer.stop();
            return;
        }
        if (caption.Blink) {
            if (m_tickSecond % 3 != 0)
                putOnBand(0);
            else
                paintBand();
        }
        return;
    }

    if (m_tickSecond == 1) {
        paintBand();
        // The extra 8 pixels leave room for the outline around text drawn at x = 2. Starting at
        // 800 puts the caption just beyond the right edge.
        const int width = m_surface.textWidth(RunningFont, caption.Value) + 8;
        prepareCaption(caption, RunningFont, width, 2, 8, 0, 4, 6, 10);
        m_x = 800;
        m_width = width;
        m_telopTimer.restart(50);
        return;
    }
    if (m_x + m_width > 0) {
        // Five pixels per 50 ms tick is about 100 pixels a second: a caption 200 wide needs 200
        // steps from 800 to -200. It moves on even in the blink phases when it is hidden.
        m_x -= 5;
        if (caption.Blink && m_tickSecond % 3 == 0)
            paintBand();
        else
            putOnBand(m_x);
        return;
    }
    m_queue.removeFirst();
    m_tickSecond = 0;
    if (m_running)
        return;
    m_onDisplay = false;
    paintBand();
    m_telopTimer.stop();
}

void ScreenCaptions::timClock_Timer()
{
    if (m_onDisplay || m_display.htmlShown())
        return;
    const QString clock = m_now().time().toString(QStringLiteral("hh:mm:ss"));
    // The timer ticks several times a second, so drawing is skipped until the text changes.
    if (clock != m_lastClock) {
        m_lastClock = clock;
        m_surface.paintBackground(ScreenSurface::ClockArea);
        for (int x = 580; x <= 584; ++x) {
            for (int y = 540; y <= 544; ++y)
                m_surface.DrawText(x, y, ClockFont, 0, clock);
        }
        m_surface.DrawText(582, 542, ClockFont, ClockColor, clock);
        m_display.present(ScreenSurface::ClockArea);
    }
    const QPair<QString, qint32> info(m_infoText, m_infoColor);
    if (m_lastInfo != info) {
        m_lastInfo = info;
        m_surface.paintBackground(ScreenSurface::InfoArea);
        const int x = rounded((530 - m_surface.textWidth(InfoFont, m_infoText)) / 2.0);
        for (int i = -2; i <= 2; ++i) {
            for (int y = 545; y <= 549; ++y)
                m_surface.DrawText(x + i, y, InfoFont, 0, m_infoText);
        }
        m_surface.DrawText(x, 547, InfoFont, m_infoColor, m_infoText);
        m_display.present(ScreenSurface::InfoArea);
    }
}
