#pragma once

// Library-internal: only the polling reader ctlRod2Azo places this link, and
// it issues every command.

#include "RTR2ReplyScanner_p.h"
#include "RTR2Timer.h"

#include <QColor>
#include <QSerialPort>
#include <QString>
#include <QWidget>

#include <deque>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class SerialLineKeeper;

// The serial link to one Emit RTR2 reader: its port list, connect button and
// status line, the port, and the command exchanges, one at a time. A port
// error, or a run of exchanges the reader leaves unanswered, makes the line
// lost: the port closes, nothing is sent, and the port is opened again once
// every retry period until the reader is back (or the operator disconnects);
// the owner hears LineLost and LineRegained, and tells the link when the
// reader has answered again. No wait ever spins.
class ctlRTR2Comm : public QWidget {
    Q_OBJECT
public:
    using ReplyHandler = std::function<void(const QString& reply)>;
    static constexpr int PortCount = 15;
    static constexpr int DefaultReplyTimeoutMs = 500;
    // Unanswered exchanges in a row that make the line lost.
    static constexpr int LostAfterTimeouts = 5;

    explicit ctlRTR2Comm(QWidget* parent = nullptr);
    ~ctlRTR2Comm() override;

    // True from the opening of the port until the operator disconnects, also
    // while a lost line waits for the reader.
    bool IsConnected() const { return m_connected; }
    bool isLost() const;
    // The owner found the reader gone (a greeting unanswered after a loss).
    void declareLost();
    // The owner heard the reader answer: a line regained shows connected
    // only from then on.
    void readerAnswered();
    SerialLineKeeper& lineKeeper() { return *m_keeper; }

    // Writes the command (code page 932, then CR) and hands the reply to
    // done: "+", "-", a 22-character package line, or "" after the time-out.
    // "+" awaits no reply and completes at once with "". A command sent while
    // another exchange waits is written after it ends, so exchanges never mix
    // their replies. Every handler is called once, also when the link closes.
    void SendCommand(const QString& value, ReplyHandler done = {});
    // An exchange is waiting for its reply or queued behind one.
    bool isBusy() const { return m_waiting || !m_queue.empty(); }

    void Connect();
    void DisConnect();

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    // The selected list position + 1; 0 when nothing is selected.
    int ComPort() const;
    // 0 clears the selection; a number outside 0 to 15 changes nothing.
    void setComPort(int value);

    // How long an exchange waits for its reply.
    void setReplyTimeoutMs(int ms) { m_replyTimeoutMs = ms; }
    int replyTimeoutMs() const { return m_replyTimeoutMs; }
    RTR2Timer& replyTimer() { return m_replyTimer; }
    // Bytes written but not yet handed to the port.
    qint64 bytesToWrite() const { return m_port.bytesToWrite(); }

    // What the status line says, for the owner's tests.
    QString statusText() const;
    QString buttonText() const;
    bool portListEnabled() const;

signals:
    void Connected();
    // Raised before the button acts; setting cancel keeps the link as it is.
    void ConnectButtonClicked(bool& cancel);
    void DisConnected();
    void ComPortChanged(int newValue);
    void ErrorRaised(const QString& message);
    void propertyChanged(const QString& name);
    // The line failed, or the port is open again after that.
    void LineLost();
    void LineRegained();

private:
    struct Exchange {
        QString command;
        ReplyHandler done;
    };

    void showStatus(const QString& text, const QColor& color);
    void onButton();
    void onPortSelected(int index);
    void startNext();
    void readWaiting();
    void onReplyTimeout();
    void finish(const QString& reply);
    bool openPort();
    // Ends the waiting and queued exchanges with no reply; their handlers
    // run after the owner heard why.
    std::deque<Exchange> takePending();
    void onLineLost();
    void onLineRegained();

    QComboBox* m_cboComPort = nullptr;
    QPushButton* m_cmdMode = nullptr;
    QLabel* m_lblInfo = nullptr;

    QSerialPort m_port;
    SerialLineKeeper* m_keeper = nullptr;
    int m_timeoutsInARow = 0;
    RTR2Timer m_replyTimer;
    RTR2ReplyScanner m_scanner;
    std::deque<Exchange> m_queue;
    Exchange m_current;
    bool m_waiting = false;
    // Counts exchanges, so a read queued for one never serves the next.
    quint64 m_exchangeNumber = 0;
    int m_replyTimeoutMs = DefaultReplyTimeoutMs;
    bool m_connected = false;
    QColor m_backColor{224, 224, 224};
};
