/*
 * Runs on a Qt timer or, in manual mode, on calls of fire(); both end in the same timeout(), so a
 * connected slot works with either.
 */
#include "RTR2Timer.h"

RTR2Timer::RTR2Timer(QObject* parent)
    : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &RTR2Timer::timeout);
}

void RTR2Timer::setInterval(int ms)
{
    m_interval = ms;
    m_timer.setInterval(ms);
}

void RTR2Timer::setSingleShot(bool singleShot)
{
    m_singleShot = singleShot;
    m_timer.setSingleShot(singleShot);
}

void RTR2Timer::start()
{
    if (m_manual)
        m_manualActive = true;
    else
        m_timer.start();
}

void RTR2Timer::stop()
{
    m_manualActive = false;
    m_timer.stop();
}

bool RTR2Timer::isActive() const
{
    return m_manual ? m_manualActive : m_timer.isActive();
}

void RTR2Timer::setManual(bool manual)
{
    if (manual == m_manual)
        return;
    const bool active = isActive();
    // Stopped under the old mode, then started under the new, because start() picks its driver by
    // m_manual.
    stop();
    m_manual = manual;
    if (active)
        start();
}

void RTR2Timer::fire()
{
    if (!m_manual || !m_manualActive)
        return;
    // Cleared before the signal, so a slot that calls start() stays in force.
    if (m_singleShot)
        m_manualActive = false;
    emit timeout();
}
