#pragma once

#include "BridgeFiles.h"
#include "BridgeQueue.h"

#include <platform/battery/SystemBattery.h>
#include <platform/dialup/VBRas32.h>

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class RelayLineClient;
class ctlUploader;

// The periods of the remote bridge window; tests shorten them.
struct BridgeIntervals {
    int localTimeMs = 500;
    int batteryMs = 60000;
    int internetMs = 45000;
    int autoConnectMs = 10000;
    int uploadLimitMs = 15000;
    // A dial that never reports its end stops being waited for.
    int dialWaitLimitMs = 120000;
    int afterDialMs = 2000;
    int hangUpPauseMs = 3000;
};

// The remote bridge's one window: it keeps the relay server's reads on this
// computer as a queue, hands them to the relay web service in batches and
// dials the chosen dial-up entry around every request. Every wait (the
// dial, the pause after it, the hang-up) runs on timers and signals, so the
// relay link, the clock and the battery go on meanwhile.
class frmBridgeRemote : public QWidget {
    Q_OBJECT
public:
    using Intervals = BridgeIntervals;

    // The log and Password.txt lie in folder (the program's own); dialup
    // is this computer's dial-up service unless a test hands in its own.
    explicit frmBridgeRemote(const QString& folder, std::unique_ptr<VBRas32> dialup = {},
                             const Intervals& intervals = Intervals(), QWidget* parent = nullptr);
    ~frmBridgeRemote() override;

    // Tests set these before Form_Load.
    void setHostName(const QString& name) { m_hostName = name; }
    void setBatterySource(std::function<SystemBattery::State()> source) { m_battery = std::move(source); }

    // The start-up: the saved entry, the credentials, the point name, the
    // battery, the entry list and the first connection to the relay server.
    void Form_Load();

    QString PointName() const { return m_pointName; }
    const BridgeQueue& Queue() const { return m_queue; }
    int AcceptedCount() const { return m_acceptedCount; }
    bool Running() const { return m_running; }
    bool Dialing() const { return m_dialing; }
    bool DialUpActive() const { return m_dialUpActive; }
    bool LinkEstablished() const { return m_linkEstablished; }
    VBRas32& RasSample() { return *m_ras; }
    ctlUploader& uploader() { return *m_uploader; }

    // The timers' work, for tests that fire them instead of waiting.
    void timInternet_Timer();
    void timAutoConnect_Timer();
    void timNetwork_Timer();
    void timBattery_Timer() { ShowBattery(); }
    bool internetTimerActive() const { return m_timInternet.isActive(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();

    void SetOnlineStatus(const QString& text);
    void SetOnlineCount(int count);
    void SetRasStatus(const QString& text);
    void SetServerStatus(const QString& text);
    void SetAcceptedCount(int count);
    void WriteLog(const QString& text);

    void ConnectRelay(const QString& hostName);
    void DisconnectRelay();
    void relayFailed(const QString& reason);
    void DispatchMessage(const QString& key, const QString& value);
    void logSkipped(const BridgeQueue::Outcome& outcome);
    void ShowBattery();
    void showLocalTime();
    void cboRas_Click();

    void cmdStart_Click();
    void cmdStop_Click();
    void objUploader_Done(int status, const QString& commandValue, const QString& optionValue,
                          const QString& returnValue);
    void BeginDialUp(std::function<void()> then);
    void Dial();
    void rasEvent(int state, int error);
    void rasError(int error);
    void dialWaitOver();
    void EndDialUp(std::function<void()> then);
    void HangUp(std::function<void()> then);
    void afterPause(std::function<void()> then);
    void setEntryBoxesEnabled(bool on);

    QString m_folder;
    BridgeFiles m_files;
    Intervals m_intervals;
    std::unique_ptr<VBRas32> m_ras;
    std::function<SystemBattery::State()> m_battery;
    QString m_hostName;

    BridgeQueue m_queue;
    BridgeFiles::Credentials m_credentials;
    QString m_pointName;
    int m_acceptedCount = 0;
    bool m_linkEstablished = false;
    bool m_running = false;
    bool m_dialing = false;
    bool m_dialUpActive = false;
    bool m_closed = false;
    // What runs when the dial wait (and the pause after it) is over, and
    // when the dial-up service's pause after a hang-up has passed.
    std::function<void()> m_afterDial;
    std::function<void()> m_afterPause;

    RelayLineClient* m_relay = nullptr;
    ctlUploader* m_uploader = nullptr;
    QTimer m_timLocalTime;
    QTimer m_timBattery;
    QTimer m_timInternet;
    QTimer m_timAutoConnect;
    QTimer m_dialLimit;
    QTimer m_afterDialTimer;

    QLabel* m_lblServerTime = nullptr;
    QLabel* m_lblServerCounter = nullptr;
    QFrame* m_shpServer = nullptr;
    QLabel* m_lblServerStatus = nullptr;
    QLabel* m_lblOnlineCount = nullptr;
    QLabel* m_lblOnlineStatus = nullptr;
    QComboBox* m_cboRas = nullptr;
    QLineEdit* m_txtUserID = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QLabel* m_lblRasStatus = nullptr;
    QFrame* m_shpConnecting = nullptr;
    QPushButton* m_cmdStart = nullptr;
    QPushButton* m_cmdStop = nullptr;
    QLabel* m_lblLocalTime = nullptr;
    QLabel* m_lblBattery = nullptr;
    // What could not be written to the log, and why; hidden while it writes.
    QLabel* m_lblFailure = nullptr;
};
