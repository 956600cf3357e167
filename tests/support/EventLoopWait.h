#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>
#include <utility>

namespace EventLoopWaitDetail {

// Runs the event loop until done() holds, sleeping between checks until an
// event comes; a check is made again without sleeping while woken() says
// that what the wait waits for happened meanwhile (inside a check that ran
// an event loop of its own, whose events the sleep would never see again).
inline bool run(const std::function<bool()>& done, int timeoutMs, const std::function<bool()>& woken)
{
    QDeadlineTimer deadline(timeoutMs);
    // Wakes the loop at the deadline when nothing else happens.
    QTimer guard;
    guard.setTimerType(Qt::PreciseTimer);
    guard.start(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        const bool again = woken && woken();
        QCoreApplication::processEvents(again ? QEventLoop::AllEvents
                                              : QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace EventLoopWaitDetail

// Runs the event loop until done() holds; it wakes for events only (a
// pseudo-terminal's bytes, a zero timer), so nothing waits for a period to
// pass. False when the deadline passed first.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 5000)
{
    return EventLoopWaitDetail::run(done, timeoutMs, {});
}

// The same where done() itself runs an event loop (a request that waits
// for its answer): what the wait waits for may then arrive inside that
// loop, and the sleep after the check would not see it. The wait checks
// again at once whenever `signal` of `sender` was emitted since its last
// check, wherever it was emitted.
template <class Sender, class Signal>
bool waitUntil(const std::function<bool()>& done, int timeoutMs, const Sender* sender, Signal signal)
{
    bool emitted = false;
    QObject context;
    QObject::connect(sender, signal, &context, [&emitted] { emitted = true; });
    return EventLoopWaitDetail::run(done, timeoutMs, [&emitted] { return std::exchange(emitted, false); });
}

// Lets queued work and bytes in flight settle, for checks that something
// did not happen.
inline void settle()
{
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
