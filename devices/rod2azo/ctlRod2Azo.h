#pragma once

#include "RTR2Timer.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class ctlRTR2Comm;

// Reads an Emit RTR2 reader: greets it when the operator connects, then asks
// it for its next package at every poll tick, acknowledges each new package
// line, checks that the package numbers follow each other and hands every
// new line to the host with a running serial number.
class ctlRod2Azo : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(int ComPort READ ComPort WRITE setComPort)
    Q_PROPERTY(int Interval READ Interval WRITE setInterval)
public:
    // The properties a host keeps for the control, with their defaults.
    struct StoredProperties {
        QColor BackColor{224, 224, 224};
        int ComPort = 1;
        int Interval = 0;
    };

    // Disconnected, then greeting once the port is open, then polling once
    // the reader answered; back to disconnected when the link closes. Lost
    // while the line has failed and the link waits for the reader to come
    // back: nothing is polled, and the reader is greeted again once it is.
    enum class State { Disconnected, Greeting, Polling, Lost };

    explicit ctlRod2Azo(QWidget* parent = nullptr);
    ~ctlRod2Azo() override;

    // True from the opening of the port, already while greeting.
    bool IsConnected() const;
    // One exchange on the link; it waits behind a running one. The reply
    // ("+", "-", a package line or "") goes to done.
    void SendCommand(const QString& value, std::function<void(const QString&)> done = {});
    void Connect();
    void DisConnect();

    QColor BackColor() const { return m_backColor; }
    void setBackColor(const QColor& color);
    int ComPort() const;
    void setComPort(int value);
    // The interval list position: 0 "500ms", 1 "1000ms", 2 "2000ms".
    int Interval() const;
    // A position above 2 or below -1 leaves the choice as it is; -1 falls
    // back to the first. The change is reported either way.
    void setInterval(int value);

    // The host's stored values, applied without the change reports that
    // settings made by the operator give.
    void ReadProperties(const StoredProperties& values);
    StoredProperties WriteProperties() const;

    State state() const { return m_state; }
    // For tests: the poll timer and the link inside.
    RTR2Timer& pollTimer() { return m_timRTR2; }
    ctlRTR2Comm& link() { return *m_ctlComm; }
    QString intervalText() const;

signals:
    // The reader answered the greeting.
    void Connected();
    void DisConnected();
    void ConnectButtonClicked(bool& cancel);
    void ComPortChanged(int newValue);
    void IntervalChanged(int newValue);
    void GetNewPackage(const QString& newValue, int serialNumber);
    void ErrorRaised(const QString& message);
    // The line was lost (told through ErrorRaised) and the reader has
    // answered its greeting again.
    void LineRestored();
    void propertyChanged(const QString& name);

private:
    void onLinkConnected();
    void greet(int attempt);
    void onLinkDisConnected();
    void onLineLost();
    void onLineRegained();
    void onLinkError(const QString& message);
    void onIntervalSelected(int index);
    void onPollTick();
    void takeReply(const QString& reply);

    QLabel* m_label1 = nullptr;
    QComboBox* m_cboTimer = nullptr;
    ctlRTR2Comm* m_ctlComm = nullptr;
    RTR2Timer m_timRTR2;

    QColor m_backColor{224, 224, 224};
    State m_state = State::Disconnected;
    int m_lastPackageNumber = -1;
    QString m_lastPackageLine;
    int m_serialCounter = 0;
    bool m_loading = false;
    // The greeting under way follows a lost line: unanswered, the line is
    // lost again rather than closed.
    bool m_regreeting = false;
    // Counts connections, so a greeting reply that arrives after the link
    // closed or opened again is not taken for the current one.
    quint64 m_session = 0;
};
