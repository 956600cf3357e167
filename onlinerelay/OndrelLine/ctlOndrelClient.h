#pragma once

#include "RelayLineClient.h"

#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class LineClock;
class QLineEdit;
class QPushButton;
class frmGetData;

// The relay line's client as a small panel: the operator types the relay
// server's host and connects; the day's reads arrive first as a whole list
// and then one by one, kept in DataSet and told through the events.
class ctlOndrelClient : public QWidget {
    Q_OBJECT
public:
    // The panel's fixed size in twips.
    static constexpr int WidthTwips = 3555;
    static constexpr int HeightTwips = 555;

    // Shows a message with its title; tests record it instead.
    using MessageBox = std::function<void(const QString& title, const QString& text)>;

    // The clock measures a request's wait; without one the steady clock.
    explicit ctlOndrelClient(QWidget* parent = nullptr, LineClock* clock = nullptr);
    ~ctlOndrelClient() override;

    void setMessageBox(MessageBox box) { m_messageBox = std::move(box); }

    // The reads since the last InitData, "hh:nn:ss,card", in arrival order.
    const QStringList& DataSet() const { return m_dataSet; }

    // Opens the line to HostName on the relay line's port.
    void Connect(const QString& HostName);
    void Disconnect();

    void SendMessage(const QString& Text);
    void DispatchMessage(const QString& Key, const QString& Value);
    // Sends Text as a request and waits, with the events running, for its
    // answer; empty when none came within the wait window's limit.
    QString SendRequest(const QString& Text);
    bool TakeAnswer(const QString& RequestID, QString& Answer);
    bool IsLinked() const { return m_linked; }
    void ResetData();

    // The line, for tests that drive the keep-alive tick.
    RelayLineClient& line() { return m_line; }

signals:
    void ReadArrived(const QString& Record);
    void ReadListArrived();
    void LinkClosed();

private:
    void cmdConnect_Click();
    void setIdleButtons();
    void onFailed();
    void onClosedByPeer();
    void onBatchHandled();
    void showMessage(const QString& text);

    RelayLineClient m_line;
    QPointer<LineClock> m_clock;
    MessageBox m_messageBox;
    QStringList m_dataSet;
    bool m_linked = false;
    // Set when an InitData arrived: its notice waits until the whole batch
    // is handled, so no modal loop runs inside the line's handling.
    bool m_announceLink = false;
    QMap<QString, QString> m_answers;
    QMap<QString, QPointer<frmGetData>> m_waiters;

    QLineEdit* m_txtHost = nullptr;
    QPushButton* m_cmdConnect = nullptr;
    QPushButton* m_cmdDisconnect = nullptr;
};
