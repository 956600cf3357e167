#include "SerialLineKeeper.h"

SerialLineKeeper::SerialLineKeeper(QSerialPort& port, std::function<bool()> reopen, QObject* parent)
    : QObject(parent)
    , m_port(port)
    , m_reopen(std::move(reopen))
{
    m_retry.setInterval(DefaultRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &SerialLineKeeper::retryNow);
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLineKeeper::onError);
}

void SerialLineKeeper::watch()
{
    m_retry.stop();
    m_lost = false;
    m_watching = true;
}

void SerialLineKeeper::stop()
{
    m_retry.stop();
    m_lost = false;
    m_watching = false;
}

void SerialLineKeeper::onError(QSerialPort::SerialPortError error)
{
    // Errors of an attempt to open are the attempt's own; a time-out is no
    // fault of the line. Anything else on an open line ends it: a device
    // gone away keeps the port readable with nothing to read, which would
    // otherwise wake the program without end.
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError)
        return;
    markLost();
}

void SerialLineKeeper::markLost()
{
    if (!m_watching || m_lost)
        return;
    waitForLine();
    emit lineLost();
}

void SerialLineKeeper::waitForLine()
{
    m_watching = false;
    m_lost = true;
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
    m_retry.start();
}

void SerialLineKeeper::retryNow()
{
    if (!m_lost)
        return;
    if (m_port.isOpen())
        m_port.close();
    const bool open = m_reopen && m_reopen();
    m_port.clearError();
    if (!open) {
        if (m_port.isOpen())
            m_port.close();
        if (!m_retry.isActive())
            m_retry.start();
        return;
    }
    m_retry.stop();
    m_lost = false;
    m_watching = true;
    emit lineRegained();
}
