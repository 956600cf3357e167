#pragma once

#include "IntermediateReads.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

class ElidedLabel;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class VBRas32;
class basCommonClient;
class clsIntermediateData;
class clsMainDataEventReceiver;
class ctlOndrelClient;

namespace Intermediate {
class ctlUploader;
}

// The periods of the intermediate-time window; tests shorten them.
struct IntermediateIntervals {
    int pollTickMs = 3000;
    // A dial that never reports its end stops being waited for.
    int dialWaitLimitMs = 120000;
    // The line settles this long after a dial before the request goes.
    int afterDialMs = 3000;
    int hangUpPauseMs = 3000;
};

// The intermediate-time uploader's one window ("中間情報入力"): typed times,
// the reads of a relay server and the reads polled from the relay web
// service become intermediate records of the runner each belongs to. Every
// wait around a dial-up runs on timers and signals, so relay reads, ticks
// and typing go on meanwhile; a request in flight keeps the window busy
// until its Done.
class frmIntermediate : public QMainWindow {
    Q_OBJECT
public:
    using Beep = std::function<void()>;
    // A Yes/No question; true for Yes.
    using Question = std::function<bool(const QString& title, const QString& text)>;

    static QString Caption() { return QStringLiteral("中間情報入力"); }

    // The client start-up is borrowed and outlives the window; dialup is
    // this computer's dial-up service unless a test hands in its own.
    explicit frmIntermediate(basCommonClient& client, std::unique_ptr<VBRas32> dialup = {},
                             const IntermediateIntervals& intervals = IntermediateIntervals(),
                             QWidget* parent = nullptr);
    ~frmIntermediate() override;

    // Every beep of the window goes through this one call.
    void setBeep(Beep beep) { m_beep = std::move(beep); }
    void setQuestion(Question question) { m_question = std::move(question); }

    // Attaches the data receiver, takes the disconnected state and the
    // dial-up entries. The client system must be initialised.
    void Form_Load(clsIntermediateData& intermediateData);

    // One relay-line read "hh:nn:ss,card".
    void ProcessRelayRead(const QString& record);

    // Wraps a request to the relay web service: the window is busy, and with
    // dial-up chosen the entry is dialled; request runs once the dial has
    // ended (connected or not) and the line has settled.
    void BeginConnection(std::function<void()> request);
    void EndConnection();

    // The poll timer's work, for tests that fire it themselves.
    void timOnline2_Timer();
    bool pollTimerActive() const { return m_timOnline2.isActive(); }

    QStringList History() const;
    QString statusText() const;
    bool panelShown() const;
    bool Busy() const { return m_busy; }
    bool Dialing() const { return m_dialing; }
    qint32 ReceivedCount() const { return m_receivedCount; }
    QDateTime LastContact() const { return m_lastContact; }
    Intermediate::ctlUploader& uploader() { return *m_uploader; }
    ctlOndrelClient& relayClient() { return *m_relay; }
    VBRas32& RasSample() { return *m_ras; }

signals:
    // The window has closed: the program ends.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    QGroupBox* buildManualFrame();
    QGroupBox* buildRelayFrame();
    QGroupBox* buildPollFrame();

    void networkConnect();
    void networkDisconnect();

    // A read of type 1 or 2 at the point: the runner found, checked against
    // what is recorded and sent.
    void processRead(const QString& pointName, const IntermediateReads::Read& read);
    void addHistory(const QString& line);
    void beep();

    void relayReadListArrived();

    // The relay web service is set; otherwise the window says why.
    bool serviceSet();
    void cmdTerminalList_Click();
    void cmdOnline2Start_Click();
    void cmdOnline2End_Click();
    void uploader_Done(int status, const QString& pointName, const QString& resultValue);
    // A poll reply that is no answer of the service: shown and logged, the
    // count kept.
    void pollRefused(const QString& resultValue);
    // A poll not taken whole: shown until one is, and logged.
    void showPollNotice(const QString& text);

    void Dial();
    void HangUp(std::function<void()> then);
    void rasEvent(int state, int error);
    void rasError(int error);
    void dialWaitOver();
    void afterPause(std::function<void()> then);
    void showCredentials(bool on);

    void cboPointList_Enter();
    void txtID_Enter();
    void txtTime_Enter();
    void normaliseTime();
    void cmdInput_Click();

    basCommonClient& m_client;
    IntermediateIntervals m_intervals;
    std::unique_ptr<VBRas32> m_ras;
    clsIntermediateData* m_intermediate = nullptr;
    clsMainDataEventReceiver* m_dataEvent = nullptr;
    Beep m_beep;
    Question m_question;

    // The latest read time this window sent for a runner at a point, in
    // whole seconds, since the last connect.
    using ReadKey = std::pair<qint32, QString>;
    QHash<ReadKey, qint64> m_latestSent;

    qint32 m_receivedCount = 0;
    // The item of the polled point refused in the polls before this one.
    IntermediateReads::RefusalStreak m_refusals;
    // Null until a poll reply arrives in this polling run.
    QDateTime m_lastContact;
    bool m_busy = false;
    bool m_dialing = false;
    // This request dialled: its end hangs up.
    bool m_dialUpActive = false;
    bool m_closed = false;
    std::function<void()> m_afterDial;
    std::function<void()> m_afterPause;

    QTimer m_timOnline2;
    QTimer m_dialLimit;
    QTimer m_afterDialTimer;

    QAction* m_mnuConnect = nullptr;
    QAction* m_mnuDisconnect = nullptr;
    QWidget* m_picMain = nullptr;
    QLabel* m_barText = nullptr;

    QComboBox* m_cboPointList = nullptr;
    QLineEdit* m_txtID = nullptr;
    QLineEdit* m_txtTime = nullptr;
    QPushButton* m_cmdInput = nullptr;

    QComboBox* m_cboOnlinePoint = nullptr;
    ctlOndrelClient* m_relay = nullptr;

    QComboBox* m_cboPointList2 = nullptr;
    QComboBox* m_cboTerminalList = nullptr;
    QPushButton* m_cmdTerminalList = nullptr;
    QRadioButton* m_optPermanent = nullptr;
    QRadioButton* m_optDialup = nullptr;
    QComboBox* m_cboRas = nullptr;
    QLabel* m_lblUserID = nullptr;
    QLineEdit* m_txtUserID = nullptr;
    QLabel* m_lblPassword = nullptr;
    QLineEdit* m_txtPassword = nullptr;
    QLabel* m_lblStatus = nullptr;
    QLineEdit* m_txtInterval = nullptr;
    QPushButton* m_cmdOnline2Start = nullptr;
    QPushButton* m_cmdOnline2End = nullptr;
    ElidedLabel* m_lblOnline2Info0 = nullptr;
    ElidedLabel* m_lblOnline2Info1 = nullptr;

    QListWidget* m_lstHistory = nullptr;
    Intermediate::ctlUploader* m_uploader = nullptr;
};
