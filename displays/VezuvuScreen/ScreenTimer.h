#pragma once

#include <QTimer>

#include <functional>

// The little of a timer the screen's rotation and captions use, so that
// tests fire ticks by hand and read the intervals chosen.
class ScreenTimer {
public:
    virtual ~ScreenTimer() = default;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    // Stopped, given the interval and started again: the interval counts
    // from now.
    void restart(int ms)
    {
        stop();
        setInterval(ms);
        start();
    }

    std::function<void()> timeout;
};

// The program's timer: a QTimer on the window's thread.
class QtScreenTimer : public ScreenTimer {
public:
    QtScreenTimer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (timeout)
                timeout();
        });
    }
    void setInterval(int ms) override { m_timer.setInterval(ms); }
    int interval() const override { return m_timer.interval(); }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};
