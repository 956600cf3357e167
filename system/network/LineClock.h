#pragma once

#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

// The steady time that the main line's timers measure: how long a slot has
// been silent and how long a request has waited. Programs use the process's
// steady clock; a test makes a clock that stands still until it is advanced,
// so the ten-minute and sixty-second rules run without waiting.
class LineClock : public QObject {
    Q_OBJECT
public:
    // A wait measured on a line clock: a silence on a reader's line, a
    // request asked again, an idle check. Whoever waits asks the clock once,
    // when it is given, and the clock decides how the wait runs: on a clock
    // that runs by itself it is an ordinary timer; on a manual clock it is
    // due inside advance(), once the clock has passed its end, and never on
    // its own. Without a clock of its own (or once that clock is gone) it
    // runs on the process's steady clock. It is due only on the thread's
    // event loop or inside advance(), never during start().
    class Timer {
    public:
        explicit Timer(std::function<void()> due);
        Timer(const Timer&) = delete;
        Timer& operator=(const Timer&) = delete;

        void setClock(LineClock* clock);
        // Never null.
        LineClock* clock() const;
        qint64 msecs() const { return clock()->msecs(); }

        // Due once, ms from now on the clock; a wait under way starts again.
        void start(qint64 ms);
        // Due every periodMs from now on, each period counted from the moment
        // it was due.
        void startEvery(qint64 periodMs);
        void stop();
        bool isActive() const { return m_dueAt.has_value(); }

    private:
        void arm(qint64 ms);
        void fire();
        void clockMoved();

        std::function<void()> m_due;
        QPointer<LineClock> m_clock;
        // The timer of a clock that runs by itself; also what the manual
        // clock's connection lives on, so it goes with the wait.
        QTimer m_timer;
        QMetaObject::Connection m_moved;
        std::optional<qint64> m_dueAt;
        std::optional<qint64> m_period;
    };

    explicit LineClock(QObject* parent = nullptr);

    // The process's steady clock, used when an end is given no other.
    static LineClock* steady();

    // Milliseconds since an arbitrary start; never goes back.
    qint64 msecs() const;

    // A manual clock only moves when advanced.
    void setManual(bool manual);
    bool isManual() const { return m_manual; }
    void advance(qint64 ms);

signals:
    // A manual clock moved; whatever waits on it looks again.
    void advanced();

private:
    QElapsedTimer m_elapsed;
    bool m_manual = false;
    qint64 m_manualMs = 0;
};
