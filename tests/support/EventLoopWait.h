#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <functional>

// Runs the event loop until done() holds; it wakes for events only (a
// pseudo-terminal's bytes, a zero timer), so nothing waits for a period to
// pass. False when the deadline passed first.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop at the deadline when nothing else happens.
    QTimer guard;
    guard.setTimerType(Qt::PreciseTimer);
    guard.start(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Lets queued work and bytes in flight settle, for checks that something
// did not happen.
inline void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
