#pragma once

#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <functional>

// Keeps a reading device's serial line: when the open line fails (an adapter
// pulled out, a device that hung up) it closes the port at once, so the
// program stops reading a dead line instead of spinning on it, reports the
// line lost, and then tries to open the port again once every retry period
// until the device is back. It waits on a timer, never in a loop.
class SerialLineKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultRetryMs = 2000;

    // reopen opens the port again with its owner's settings and tells
    // whether it is open.
    SerialLineKeeper(QSerialPort& port, std::function<bool()> reopen, QObject* parent = nullptr);

    // The owner opened the port: from now on a line error counts.
    void watch();
    // The owner closes the port itself, or gives up: no more watching or
    // retrying.
    void stop();

    bool isLost() const { return m_lost; }
    bool isRetrying() const { return m_retry.isActive(); }
    int retryInterval() const { return m_retry.interval(); }
    void setRetryInterval(int ms) { m_retry.setInterval(ms); }
    // One attempt now, as a period of the retry timer would make it.
    void retryNow();
    // The owner found the line dead by itself (a device that stopped
    // answering): the same as an error on the line.
    void markLost();
    // The owner could not open the port to begin with (the device is not
    // plugged in yet): it is tried once every retry period, as after a
    // loss, and lineRegained tells when it opened.
    void waitForLine();

signals:
    // The line failed; the port is closed.
    void lineLost();
    // The port is open again after a loss.
    void lineRegained();

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort& m_port;
    std::function<bool()> m_reopen;
    QTimer m_retry;
    bool m_watching = false;
    bool m_lost = false;
};
