#pragma once

#include "ScreenTimer.h"

// A timer the test fires by hand.
class ScreenManualTimer : public ScreenTimer {
public:
    void setInterval(int ms) override { m_interval = ms; }
    int interval() const override { return m_interval; }
    void start() override { m_active = true; }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    // One tick, as the event loop would deliver it; nothing when stopped.
    bool fire()
    {
        if (!m_active || !timeout)
            return false;
        timeout();
        return true;
    }

private:
    int m_interval = 0;
    bool m_active = false;
};
