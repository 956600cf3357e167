#pragma once

#include <QObject>
#include <QTimer>

// A timer of the RTR2 controls: a Qt timer in the programs. A test switches
// it to manual before it starts and fires it itself, so the poll period, the
// reply time-out and the clock's tick run without waiting for real time.
class RTR2Timer : public QObject {
    Q_OBJECT
public:
    explicit RTR2Timer(QObject* parent = nullptr);

    void setInterval(int ms);
    int interval() const { return m_interval; }
    void setSingleShot(bool singleShot);
    bool isSingleShot() const { return m_singleShot; }

    void start();
    void stop();
    bool isActive() const;

    void setManual(bool manual);
    bool isManual() const { return m_manual; }
    // Manual only: one period has passed. Nothing while the timer is off; a
    // single-shot timer is off afterwards.
    void fire();

signals:
    void timeout();

private:
    QTimer m_timer;
    int m_interval = 0;
    bool m_singleShot = false;
    bool m_manual = false;
    bool m_manualActive = false;
};
