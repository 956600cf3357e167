#pragma once

#include "clsTelopData.h"

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class ScreenDisplay;
class ScreenSurface;
class ScreenTimer;

// The caption band: queued running captions, shown one at a time standing or
// scrolling, and beside them, while no caption shows, the information
// caption and the clock.
class ScreenCaptions {
public:
    ScreenCaptions(ScreenSurface& surface, ScreenDisplay& display, ScreenTimer& telopTimer,
                   ScreenTimer& clockTimer, std::function<QDateTime()> now);

    // Priority 0 normal, 1 next, 2 emergency (interrupts and starts the
    // captions); any other value queues only into an empty queue.
    void AddTelop(const clsTelopData& caption, qint32 priority);
    void StartTelop();
    // No new caption starts; True when no caption is on display.
    bool SuspendTelop();
    void StopTelop();
    void ResetTelop();
    // Keeps only the first caption.
    void RemoveTelop();

    bool ClockVisible() const { return m_clockVisible; }
    void setClockVisible(bool visible);

    void setInfo(const QString& text, qint32 color);
    QString infoText() const { return m_infoText; }
    qint32 infoColor() const { return m_infoColor; }

    void timTelop_Timer();
    void timClock_Timer();

    // A new background was painted over the band: the information caption
    // is drawn again at the next clock tick.
    void bandPaintedOver() { forgetInfo(); }

    // For tests and the rotation.
    const QList<clsTelopData>& queue() const { return m_queue; }
    bool onDisplay() const { return m_onDisplay; }
    bool running() const { return m_running; }
    qint32 tickSecond() const { return m_tickSecond; }
    int scrollX() const { return m_x; }
    int scrollWidth() const { return m_width; }
    // The caption was last put on the band at this x (nothing after a paint).
    std::optional<int> lastDrawnX() const { return m_lastDrawnX; }

private:
    void paintBand();
    void putOnBand(int x);
    void prepareCaption(const clsTelopData& caption, int font, int width, int textX, int textY, int maskFromX,
                        int maskToX, int maskFromY, int maskToY);
    void forgetInfo();

    ScreenSurface& m_surface;
    ScreenDisplay& m_display;
    ScreenTimer& m_telopTimer;
    ScreenTimer& m_clockTimer;
    std::function<QDateTime()> m_now;

    QList<clsTelopData> m_queue;
    bool m_running = false;
    bool m_onDisplay = false;
    qint32 m_tickSecond = 0;
    QDateTime m_lastRise;
    int m_x = 0;
    int m_width = 0;
    std::optional<int> m_lastDrawnX;
    // Item 0: the coloured text on black; item 1: its black mask on white.
    QImage m_telop[2];

    bool m_clockVisible = false;
    QString m_infoText;
    qint32 m_infoColor = 0;
    QString m_lastClock;
    std::optional<QPair<QString, qint32>> m_lastInfo;
};
