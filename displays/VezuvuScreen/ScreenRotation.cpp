/*
 * Turns a queue of pages and one timer into a running show. Each tick asks the front page's kind
 * for its next step, and the number that comes back decides whether the page stays, lets its
 * caption run out or makes way for the next. Several commands only set a flag or edit the queue
 * and leave the rest to the following tick. Ticks draw pages only after StartScreen; StopScreen
 * keeps the queue, while ResetScreen empties it.
 */
#include "ScreenRotation.h"

#include "ScreenCaptions.h"
#include "ScreenContents.h"
#include "ScreenDisplay.h"
#include "ScreenPageSteps.h"
#include "ScreenSurface.h"
#include "ScreenTimer.h"

#include <limits>

namespace {

constexpr int StartMs = 50;
constexpr int PollMs = 1000;
constexpr int CaptionWaitMs = 300;

} // namespace

ScreenRotation::ScreenRotation(ScreenCaptions& captions, ScreenDisplay& display, ScreenSurface& surface,
                               const ScreenContents& contents, ScreenTimer& pageTimer, ScreenPageSteps& steps)
    : m_captions(captions)
    , m_display(display)
    , m_surface(surface)
    , m_contents(contents)
    , m_pageTimer(pageTimer)
    , m_steps(steps)
{
}

void ScreenRotation::setGap(qint32 seconds)
{
    // The timer takes milliseconds in an int; nothing longer is meant.
    constexpr qint32 longest = std::numeric_limits<int>::max() / 1000;
    m_gap = qBound(0, seconds, longest);
}

void ScreenRotation::AddScreen(const Page& page, qint32 priority)
{
    if (!page)
        return;
    if (m_queue.isEmpty()) {
        m_queue.append(page);
        return;
    }
    switch (priority) {
    case 0:
        m_queue.append(page);
        break;
    case 1:
        // Behind the page on display: C into [A, B] gives [A, C, B], and a later D gives [A, D, C,
        // B].
        m_queue.insert(1, page);
        break;
    case 2:
        // The interrupted page, now second, starts again from its beginning.
        StopScreen();
        m_queue.prepend(page);
        m_progress.reset();
        StartScreen();
        break;
    default:
        break;
    }
}

void ScreenRotation::StartScreen()
{
    m_running = true;
    m_pageTimer.restart(StartMs);
}

// Ends the page without waiting for its caption, as SuspendScreen would. The front page stays
// queued and starts over at the next StartScreen.
void ScreenRotation::StopScreen()
{
    m_captions.StopTelop();
    m_captions.setClockVisible(false);
    m_pageTimer.stop();
    m_progress.reset();
    m_finishRequested = false;
    m_running = false;
    m_pageOnDisplay = false;
    showLogo();
}

void ScreenRotation::SuspendScreen()
{
    // The next tick goes to stoppedTick, which lets the caption finish before the page is taken
    // down.
    m_running = false;
}

void ScreenRotation::SkipScreen()
{
    if (!m_waitingForSkip && !m_pageTimer.isActive())
        return;
    m_waitingForSkip = false;
    timData_Timer();
}

void ScreenRotation::StepScreen()
{
    if (m_queue.isEmpty())
        return;
    m_finishRequested = true;
    timData_Timer();
    // The next interval counts from now.
    m_pageTimer.stop();
    m_pageTimer.start();
}

void ScreenRotation::RemoveScreen()
{
    if (m_queue.isEmpty())
        return;
    // The front page may be on display, so it is left for the next tick to end; with Repeat off it
    // does not come back.
    m_finishRequested = true;
    m_queue.first()->Repeat = false;
    while (m_queue.size() > 1)
        m_queue.removeLast();
}

void ScreenRotation::ResetScreen()
{
    m_captions.ResetTelop();
    m_captions.setClockVisible(false);
    m_pageTimer.stop();
    m_queue.clear();
    m_progress.reset();
    m_finishRequested = false;
    m_running = false;
    m_pageOnDisplay = false;
    m_waitingForSkip = false;
    clearPageArea();
}

void ScreenRotation::clearPageArea()
{
    m_surface.paintBackground(ScreenSurface::PageArea);
    m_display.present(ScreenSurface::PageArea);
}

void ScreenRotation::showLogo()
{
    m_display.ShowPage(m_contents.file(QStringLiteral("Logo.gif")));
}

qint32 ScreenRotation::step(clsScreenData& page)
{
    switch (page.DataType) {
    case SCREEN_FILLER:
        return m_steps.ShowFillerPage(*this);
    case SCREEN_STARTLIST:
        return m_steps.ShowStartListPage(*this);
    case SCREEN_RESULT:
        return m_steps.ShowResultPage(*this);
    case SCREEN_RESULT_WITH_HTML:
        return m_steps.ShowResultWithHtmlPage(*this);
    case SCREEN_PICTURE:
        return m_steps.ShowPicturePage(*this);
    default:
        return 0;
    }
}

void ScreenRotation::timData_Timer()
{
    if (!m_running) {
        stoppedTick();
        return;
    }
    if (m_queue.isEmpty()) {
        if (m_pageOnDisplay) {
            m_pageOnDisplay = false;
            showLogo();
            // The timer goes on polling the empty queue, so a page added later is found within
            // about a second without AddScreen touching the timer.
            m_pageTimer.restart(PollMs);
        }
        return;
    }

    m_pageOnDisplay = true;
    // Held for the whole tick: a step lets commands run, which may change
    // the queue under it.
    const Page page = m_queue.first();
    if (!m_progress && page->Telop) {
        m_captions.StartTelop();
        m_captions.setClockVisible(true);
    }
    // 0 keeps the page, 1 keeps it too but asks the caption to end, and 2 ends it. A requested
    // finish counts as 2 without drawing another step.
    const qint32 result = m_finishRequested ? 2 : step(*page);
    // A command served while the step drew (an emergency page, a reset) has
    // already rearranged the queue; ending the page now would take another.
    if (m_queue.isEmpty() || m_queue.first() != page)
        return;
    if (result == 0)
        return;

    bool noCaption = true;
    // With no gap and a next page that also has captions, the caption runs on across the change:
    // gap 0 with [A, B] skips SuspendTelop, while gap 2 or a lone [A] calls it.
    if (!(m_queue.size() > 1 && m_gap == 0 && m_queue.at(1)->Telop))
        noCaption = m_captions.SuspendTelop();
    if (result == 1)
        return;

    if (noCaption) {
        // A repeating page turns [A, B] into [A, B, A] and then [B, A].
        if (page->Repeat)
            AddScreen(page, 0);
        if (!m_queue.isEmpty())
            m_queue.removeFirst();
        m_progress.reset();
        m_finishRequested = false;
        m_pageTimer.stop();
        clearPageArea();
        if (m_gap != 0) {
            m_captions.setClockVisible(false);
            m_pageTimer.setInterval(m_gap * 1000);
            showLogo();
        } else {
            m_pageTimer.setInterval(StartMs);
        }
        m_pageTimer.start();
        return;
    }
    // The page is done; the next tick ends it without asking it again.
    m_finishRequested = true;
    if (m_pageTimer.interval() != CaptionWaitMs)
        m_pageTimer.restart(CaptionWaitMs);
}

void ScreenRotation::stoppedTick()
{
    if (m_captions.SuspendTelop()) {
        // No caption is left to wait for, so the ticks end until StartScreen.
        m_pageTimer.stop();
        if (m_pageOnDisplay) {
            m_captions.setClockVisible(false);
            clearPageArea();
            showLogo();
            m_pageOnDisplay = false;
            m_finishRequested = false;
            m_progress.reset();
        }
        return;
    }
    if (m_pageTimer.interval() != CaptionWaitMs)
        m_pageTimer.restart(CaptionWaitMs);
}
