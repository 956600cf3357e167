#include "LineClock.h"

#include <algorithm>
#include <limits>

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

LineClock::Timer::Timer(std::function<void()> due)
    : m_due(std::move(due))
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { fire(); });
    setClock(nullptr);
}

void LineClock::Timer::setClock(LineClock* clock)
{
    const std::optional<qint64> left = m_dueAt ? std::optional<qint64>(*m_dueAt - msecs()) : std::nullopt;
    QObject::disconnect(m_moved);
    m_clock = clock;
    m_moved = QObject::connect(this->clock(), &LineClock::advanced, &m_timer, [this] { clockMoved(); });
    // A wait under way goes on for what was left of it, on the new clock.
    if (left)
        arm(std::max<qint64>(*left, 0));
}

LineClock* LineClock::Timer::clock() const
{
    return m_clock ? m_clock.data() : LineClock::steady();
}

void LineClock::Timer::start(qint64 ms)
{
    m_period.reset();
    arm(ms);
}

void LineClock::Timer::startEvery(qint64 periodMs)
{
    m_period = periodMs;
    arm(periodMs);
}

void LineClock::Timer::stop()
{
    m_timer.stop();
    m_dueAt.reset();
    m_period.reset();
}

void LineClock::Timer::arm(qint64 ms)
{
    ms = std::max<qint64>(ms, 0);
    m_dueAt = msecs() + ms;
    // A manual clock is looked at when it moves.
    if (clock()->isManual())
        m_timer.stop();
    else
        m_timer.start(int(std::min<qint64>(ms, std::numeric_limits<int>::max())));
}

void LineClock::Timer::fire()
{
    if (m_period)
        arm(*m_period);
    else
        m_dueAt.reset();
    // The owner may stop, start again or end the wait in there: nothing of
    // it is touched after, its call included.
    const std::function<void()> due = m_due;
    due();
}

void LineClock::Timer::clockMoved()
{
    if (m_dueAt && msecs() >= *m_dueAt)
        fire();
}
