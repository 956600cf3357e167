#pragma once

#include <QElapsedTimer>
#include <QObject>

// The steady time that the main line's timers measure: how long a slot has
// been silent and how long a request has waited. Programs use the process's
// steady clock; a test makes a clock that stands still until it is advanced,
// so the ten-minute and sixty-second rules run without waiting.
class LineClock : public QObject {
    Q_OBJECT
public:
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
