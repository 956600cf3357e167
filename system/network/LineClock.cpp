#include "LineClock.h"

LineClock::LineClock(QObject* parent)
    : QObject(parent)
{
    m_elapsed.start();
}

LineClock* LineClock::steady()
{
    static LineClock clock;
    return &clock;
}

qint64 LineClock::msecs() const
{
    return m_manual ? m_manualMs : m_elapsed.elapsed();
}

void LineClock::setManual(bool manual)
{
    if (manual && !m_manual)
        m_manualMs = m_elapsed.elapsed();
    m_manual = manual;
}

void LineClock::advance(qint64 ms)
{
    if (!m_manual)
        return;
    m_manualMs += ms;
    emit advanced();
}
