#pragma once

#include "SiDebugLog.h"
#include "SportIdentFramer.h"

#include <platform/serial/SerialLineKeeper.h>

#include <QColor>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class clsSportIdentTipData;

// The working core of the SPORTident reader control: opens the read-out
// station on a serial port in its older byte protocol, waits for a card,
// asks for its contents, acknowledges them and hands the parsed card on.
// Every frame and card read is traced to SiDebug.log. What the control shows
// (status line, port choice) is kept here and read by its face. A line that
// fails while connected (the cable pulled) is lost, not ended: the port is
// opened again on a timer, the station is asked to open again, and the link
// shows connected once it has answered. An answer that stops while the port
// stays open (the station lost its power, or its cable was pulled behind an
// adapter that stayed plugged in) is no card: the station's next frame ends
// it.
class SportIdentLink : public QObject {
    Q_OBJECT
public:
    static constexpr int DefaultAnswerTimeoutMs = 3000;
    static const QString MessageTitle;
    static const QString InvalidDataMessage;

    // Shows a message with the error icon; tests replace it.
    using MessagePresenter = std::function<void(const QString& text, const QString& title)>;

    explicit SportIdentLink(QObject* parent = nullptr);
    ~SportIdentLink() override;

    // Does nothing while connected or while waiting for the station's answer.
    void Connect();
    void Disconnect();
    bool Connected() const { return m_connected; }

    // The COM number the next Connect opens.
    int comPort() const { return m_comPort; }
    void setComPort(int value) { m_comPort = value; }

    void setAnswerTimeout(int ms) { m_timeout.setInterval(ms); }
    int answerTimeout() const { return m_timeout.interval(); }
    void setDebugLog(const SiDebugLog& log) { m_log = log; }
    const SiDebugLog& debugLog() const { return m_log; }
    void setMessagePresenter(MessagePresenter presenter) { m_presenter = std::move(presenter); }

    // Bytes as they came from the port; the port's receive event calls it.
    void receive(const QByteArray& bytes);

    QString statusText() const { return m_statusText; }
    QColor statusColor() const { return m_statusColor; }
    bool portChoiceEnabled() const { return m_portChoiceEnabled; }
    bool isOpen() const { return m_port.isOpen(); }
    // Watches the connected line and opens it again after a loss.
    SerialLineKeeper& lineKeeper() { return m_keeper; }

signals:
    // The status line, the port choice or the connected flag changed.
    void displayChanged();
    void StationConnected();
    void StationDisconnected();
    void ReadTip(const std::shared_ptr<clsSportIdentTipData>& tipData);

private:
    bool openPort();
    void onLineLost();
    void onLineRegained();
    void readWaiting();
    void onPortError(QSerialPort::SerialPortError error);
    void onTimeout();
    void handleFrame(const QByteArray& frame);
    void handleCutFrame(const QByteArray& frame);
    // Every opening and closing of the port, and a lost line, end whatever
    // frame or card was coming.
    void forgetHalfFrames();
    void failConnect();
    void setStatus(const QString& text, const QColor& color);
    void send(const QByteArray& bytes);
    void closePort();

    QSerialPort m_port;
    SerialLineKeeper m_keeper{m_port, [this] { return openPort(); }};
    QTimer m_timeout;
    SportIdentFramer m_framer;
    SiDebugLog m_log;
    MessagePresenter m_presenter;
    int m_comPort = 1;
    bool m_connected = false;
    bool m_receiving = false;
    QString m_statusText;
    QColor m_statusColor;
    bool m_portChoiceEnabled = true;
};
