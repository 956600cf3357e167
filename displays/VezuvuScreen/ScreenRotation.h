#pragma once

#include "clsScreenData.h"

#include <QList>

#include <memory>
#include <optional>

class ScreenCaptions;
class ScreenContents;
class ScreenDisplay;
class ScreenPageSteps;
class ScreenSurface;
class ScreenTimer;

// The page queue of the screen and its rotation: pages are taken from the
// front, shown step by step on the ticks of the page timer, and followed by
// "Logo.gif" for the page gap; captions run while a page runs and a page
// that ends waits for the caption on display.
class ScreenRotation {
public:
    using Page = std::shared_ptr<clsScreenData>;

    ScreenRotation(ScreenCaptions& captions, ScreenDisplay& display, ScreenSurface& surface,
                   const ScreenContents& contents, ScreenTimer& pageTimer, ScreenPageSteps& steps);

    // Priority 0 at the end, 1 next, 2 at once (emergency); another value
    // only into an empty queue.
    void AddScreen(const Page& page, qint32 priority);
    void StartScreen();
    void StopScreen();
    void SuspendScreen();
    void SkipScreen();
    void StepScreen();
    void RemoveScreen();
    void ResetScreen();
    void timData_Timer();

    // Whole seconds of "Logo.gif" between two pages; a negative gap counts
    // as none.
    qint32 gap() const { return m_gap; }
    void setGap(qint32 seconds);

    // What the page kinds' steps use.
    const QList<Page>& queue() const { return m_queue; }
    Page currentPage() const { return m_queue.isEmpty() ? Page() : m_queue.first(); }
    std::optional<ScreenProgress>& progress() { return m_progress; }
    ScreenTimer& pageTimer() { return m_pageTimer; }
    ScreenDisplay& display() { return m_display; }
    ScreenSurface& surface() { return m_surface; }
    const ScreenContents& contents() const { return m_contents; }
    void setWaitingForSkip(bool waiting) { m_waitingForSkip = waiting; }

    bool running() const { return m_running; }
    bool pageOnDisplay() const { return m_pageOnDisplay; }
    bool finishRequested() const { return m_finishRequested; }
    bool waitingForSkip() const { return m_waitingForSkip; }

private:
    qint32 step(clsScreenData& page);
    void stoppedTick();
    void clearPageArea();
    void showLogo();

    ScreenCaptions& m_captions;
    ScreenDisplay& m_display;
    ScreenSurface& m_surface;
    const ScreenContents& m_contents;
    ScreenTimer& m_pageTimer;
    ScreenPageSteps& m_steps;

    QList<Page> m_queue;
    bool m_running = false;
    bool m_pageOnDisplay = false;
    bool m_finishRequested = false;
    bool m_waitingForSkip = false;
    qint32 m_gap = 2;
    std::optional<ScreenProgress> m_progress;
};
