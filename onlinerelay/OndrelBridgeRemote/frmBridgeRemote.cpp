/*
 * Runs the remote bridge's window: card reads come in over the relay link, go into the queue and
 * are uploaded in cycles over a dial-up call. One cycle is BeginDialUp, Upload, objUploader_Done,
 * EndDialUp, and then m_timInternet starts the next. Nothing blocks; each step hands the following
 * one on as a function held in m_afterDial or m_afterPause until a timer or the end of the pause
 * runs it. m_running tells whether cycles go on, m_acceptedCount where the next batch begins. The
 * relay link has its own retry timer and runs independently of the cycles.
 */
#include "frmBridgeRemote.h"

#include "ctlUploader.h"

#include <onlinerelay/OndrelLine/RelayLine.h>
#include <onlinerelay/OndrelLine/RelayLineClient.h>

#include <common/CbasGeneral.h>
#include <common/ui/CbasWinAPI.h>
#include <platform/clock/ProgramClock.h>
#include <platform/dialup/VBRas32.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Name of the setting that holds the dial-up entry chosen last; Form_Load reads it and
// cboRas_Click writes it.
const QString IspValue = QStringLiteral("ISP");
// The relay server is looked for on this same machine, on the first connection and on each retry.
const QString LocalHost = QStringLiteral("localhost");

QLabel* namedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A red mark that shows while something is under way.
QFrame* redShape(const char* name, QWidget* parent)
{
    auto* shape = new QFrame(parent);
    shape->setObjectName(QLatin1String(name));
    shape->setFixedSize(12, 12);
    shape->setStyleSheet(QStringLiteral("background: red;"));
    shape->hide();
    return shape;
}

} // namespace

// A null dialup selects SystemDialup; a given one is taken over and owned by the window. The
// constructor builds the widgets and wires signals and intervals, but starts no timer and opens no
// link. That is left to Form_Load, which therefore has to run before the window does any work.
frmBridgeRemote::frmBridgeRemote(const QString& folder, std::unique_ptr<VBRas32> dialup, const Intervals& intervals,
                                 QWidget* parent)
    : QWidget(parent)
    , m_folder(folder)
    , m_files(folder)
    , m_intervals(intervals)
    , m_ras(dialup ? std::move(dialup) : std::make_unique<SystemDialup>())
    , m_battery([] { return SystemBattery::read(); })
    , m_hostName(QHostInfo::localHostName())
{
    setWindowTitle(QStringLiteral("Ondrel Bridge Remote"));
    buildWindow();

    m_relay = new RelayLineClient(this);
    connect(m_relay, &RelayLineClient::MessageArrived, this, &frmBridgeRemote::DispatchMessage);
    connect(m_relay, &RelayLineClient::ClosedByPeer, this, &frmBridgeRemote::DisconnectRelay);
    connect(m_relay, &RelayLineClient::Failed, this, &frmBridgeRemote::relayFailed);

    m_uploader = new ctlUploader(this);
    m_uploader->setObjectName(QStringLiteral("objUploader"));
    m_uploader->setTimeoutMs(m_intervals.uploadLimitMs);
    connect(m_uploader, &ctlUploader::Done, this, &frmBridgeRemote::objUploader_Done);

    m_ras->setHangUpPauseMs(m_intervals.hangUpPauseMs);
    connect(m_ras.get(), &VBRas32::RasEvent, this, &frmBridgeRemote::rasEvent);
    // The slot is emptied before its function runs, so the function may store a new step for a
    // later pause without having it wiped, and a further PauseOver finds nothing to repeat.
    connect(m_ras.get(), &VBRas32::PauseOver, this, [this] {
        if (auto then = std::exchange(m_afterPause, {}))
            then();
    });

    m_timLocalTime.setInterval(m_intervals.localTimeMs);
    connect(&m_timLocalTime, &QTimer::timeout, this, &frmBridgeRemote::showLocalTime);
    m_timBattery.setInterval(m_intervals.batteryMs);
    connect(&m_timBattery, &QTimer::timeout, this, &frmBridgeRemote::ShowBattery);
    m_timInternet.setInterval(m_intervals.internetMs);
    connect(&m_timInternet, &QTimer::timeout, this, &frmBridgeRemote::timInternet_Timer);
    m_timAutoConnect.setInterval(m_intervals.autoConnectMs);
    connect(&m_timAutoConnect, &QTimer::timeout, this, &frmBridgeRemote::timAutoConnect_Timer);
    // Single shot, because it limits one dial attempt; BeginDialUp starts it anew for each call
    // and dialWaitOver stops it.
    m_dialLimit.setSingleShot(true);
    m_dialLimit.setInterval(m_intervals.dialWaitLimitMs);
    connect(&m_dialLimit, &QTimer::timeout, this, &frmBridgeRemote::dialWaitOver);
    m_afterDialTimer.setSingleShot(true);
    m_afterDialTimer.setInterval(m_intervals.afterDialMs);
    // Runs the cycle's next step once the settling time after the dial is over. As with the pause,
    // the slot is emptied first, so the step runs once.
    connect(&m_afterDialTimer, &QTimer::timeout, this, [this] {
        if (auto then = std::exchange(m_afterDial, {}))
            then();
    });
}

frmBridgeRemote::~frmBridgeRemote()
{
    // The relay client is a child and goes with the window; its signals
    // must not reach a half-destroyed window.
    m_relay->disconnect(this);
    m_uploader->disconnect(this);
    m_ras->disconnect(this);
}

// Creates the three groups, the button row and the failure line. The widgets belong to their Qt
// parents, so nothing is deleted by hand, and their object names let them be found from outside.
// It has to run before anything that sets a status text, since those methods use the labels
// without checking them.
void frmBridgeRemote::buildWindow()
{
    auto* layout = new QVBoxLayout(this);

    auto* fraServer = new QGroupBox(QStringLiteral("サーバとの通信"), this);
    fraServer->setObjectName(QStringLiteral("fraServer"));
    auto* server = new QGridLayout(fraServer);
    m_lblServerTime = namedLabel("lblServerTime", QString(), fraServer);
    m_lblServerCounter = namedLabel("lblServerCounter", QString(), fraServer);
    m_shpServer = redShape("shpServer", fraServer);
    m_lblServerStatus = namedLabel("lblServerStatus", QString(), fraServer);
    server->addWidget(m_lblServerTime, 0, 0);
    server->addWidget(m_lblServerCounter, 0, 1);
    server->addWidget(m_shpServer, 0, 2);
    server->addWidget(m_lblServerStatus, 1, 0, 1, 3);
    layout->addWidget(fraServer);

    auto* fraOnline = new QGroupBox(QStringLiteral("オンラインコントロールとの通信"), this);
    fraOnline->setObjectName(QStringLiteral("fraOnline"));
    auto* online = new QGridLayout(fraOnline);
    m_lblOnlineCount = namedLabel("lblOnlineCount", QString(), fraOnline);
    m_lblOnlineStatus = namedLabel("lblOnlineStatus", QString(), fraOnline);
    online->addWidget(m_lblOnlineCount, 0, 0);
    online->addWidget(m_lblOnlineStatus, 1, 0);
    layout->addWidget(fraOnline);

    auto* fraRas = new QGroupBox(QStringLiteral("ダイアルアップ接続"), this);
    fraRas->setObjectName(QStringLiteral("fraRas"));
    auto* ras = new QGridLayout(fraRas);
    m_cboRas = new QComboBox(fraRas);
    m_cboRas->setObjectName(QStringLiteral("cboRas"));
    m_cboRas->setEditable(false);
    m_txtUserID = new QLineEdit(fraRas);
    m_txtUserID->setObjectName(QStringLiteral("txtUserID"));
    m_txtPassword = new QLineEdit(fraRas);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_lblRasStatus = namedLabel("lblRasStatus", QString(), fraRas);
    m_shpConnecting = redShape("shpConnecting", fraRas);
    ras->addWidget(namedLabel("lblRasName", QStringLiteral("接続"), fraRas), 0, 0);
    ras->addWidget(m_cboRas, 0, 1);
    ras->addWidget(namedLabel("lblID", QStringLiteral("ログインＩＤ"), fraRas), 1, 0);
    ras->addWidget(m_txtUserID, 1, 1);
    ras->addWidget(namedLabel("lblPassword", QStringLiteral("パスワード"), fraRas), 2, 0);
    ras->addWidget(m_txtPassword, 2, 1);
    ras->addWidget(m_lblRasStatus, 3, 0, 1, 2);
    ras->addWidget(m_shpConnecting, 3, 2);
    layout->addWidget(fraRas);

    auto* bottom = new QHBoxLayout;
    m_cmdStart = new QPushButton(QStringLiteral("開始"), this);
    m_cmdStart->setObjectName(QStringLiteral("cmdStart"));
    m_cmdStop = new QPushButton(QStringLiteral("終了"), this);
    m_cmdStop->setObjectName(QStringLiteral("cmdStop"));
    // Stop becomes usable only when the service has answered the first request, in
    // objUploader_Done.
    m_cmdStop->setEnabled(false);
    m_lblLocalTime = namedLabel("lblLocalTime", QString(), this);
    m_lblBattery = namedLabel("lblBattery", QString(), this);
    bottom->addWidget(m_cmdStart);
    bottom->addWidget(m_cmdStop);
    bottom->addStretch();
    bottom->addWidget(m_lblLocalTime);
    bottom->addWidget(m_lblBattery);
    layout->addLayout(bottom);
    m_lblFailure = namedLabel("lblFailure", QString(), this);
    QPalette red = m_lblFailure->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_lblFailure->setPalette(red);
    m_lblFailure->setWordWrap(true);
    // The text contains a file path and an error reason; plain text keeps characters such as "<"
    // from being taken as markup.
    m_lblFailure->setTextFormat(Qt::PlainText);
    m_lblFailure->setVisible(false);
    layout->addWidget(m_lblFailure);

    // activated is emitted when the user picks an entry, not when the code sets the index, so
    // filling the box in Form_Load does not trigger the slot.
    connect(m_cboRas, &QComboBox::activated, this, &frmBridgeRemote::cboRas_Click);
    connect(m_cmdStart, &QPushButton::clicked, this, &frmBridgeRemote::cmdStart_Click);
    connect(m_cmdStop, &QPushButton::clicked, this, &frmBridgeRemote::cmdStop_Click);
}

void frmBridgeRemote::Form_Load()
{
    for (QLabel* label : {m_lblOnlineStatus, m_lblOnlineCount, m_lblRasStatus, m_lblServerCounter, m_lblServerTime,
                          m_lblServerStatus})
        label->clear();
    const QString savedEntry = CbasWinAPI::GetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey, IspValue);
    // Must come before the entry is selected below, because cboRas_Click looks up the user and
    // password in these credentials. A refused file leaves them empty and its reason is shown as
    // the dial-up status.
    m_credentials = m_files.readCredentials();
    if (!m_credentials.refusal.isEmpty())
        SetRasStatus(m_credentials.refusal);
    // The host name "gate1" on 5 March gives "GATE1-" followed by the two-digit year and "0305".
    // The name is made at load and then reused, so it keeps the day of the start when the program
    // runs past midnight.
    m_pointName = m_hostName.toUpper() + u'-' + ProgramClock::now().date().toString(QStringLiteral("yyMMdd"));
    ShowBattery();

    m_cboRas->clear();
    // The first entry is the fallback when the saved one no longer exists or none was saved.
    int position = 0;
    for (int i = 0; i < m_ras->EntryCount(); ++i) {
        const QString name = m_ras->EnumEntries(i);
        m_cboRas->insertItem(i, name);
        if (name == savedEntry)
            position = i;
    }
    if (m_cboRas->count() > 0) {
        m_cboRas->setCurrentIndex(position);
        // Called directly because setting the index does not emit activated. It fills the user and
        // password boxes and also saves the entry, so a fallback to the first entry becomes the
        // saved choice.
        cboRas_Click();
    }

    showLocalTime();
    m_timLocalTime.start();
    m_timBattery.start();
    m_timAutoConnect.start();
    // The first attempt is made at once; m_timAutoConnect makes the later ones for as long as the
    // link is not up.
    ConnectRelay(LocalHost);
}

void frmBridgeRemote::closeEvent(QCloseEvent* event)
{
    // The shutdown work is done on the first close only; a second close event is just accepted.
    if (!m_closed) {
        m_closed = true;
        m_timAutoConnect.stop();
        m_running = false;
        m_timInternet.stop();
        m_dialLimit.stop();
        m_afterDialTimer.stop();
        // Both waiting steps are dropped before the hang-up below. Otherwise the end of its pause
        // could continue a cycle and start an upload from a closed window.
        m_afterDial = {};
        m_afterPause = {};
        // The program ends: a call is hung up (also one begun by a Start
        // that has no reply yet) without waiting for the pause after it.
        if (m_dialUpActive) {
            m_ras->HangUp();
            m_dialUpActive = false;
        }
        DisconnectRelay();
    }
    event->accept();
}

// Status texts and the log --------------------------------------------------

void frmBridgeRemote::WriteLog(const QString& text)
{
    // One moment serves both the log line and the path in the failure text, so the two name the
    // same day's file even around midnight.
    const QDateTime now = ProgramClock::now();
    const Status written = m_files.writeLog(now, text);
    // The log is where the day of a remote point is read afterwards: the
    // operator must know while it can still be helped.
    m_lblFailure->setText(written ? QString()
                                  : QStringLiteral("ログファイルに書き込めません：%1（%2）")
                                        .arg(m_files.logFilePath(now.date()), written.error()));
    // The next line written successfully hides the message again.
    m_lblFailure->setVisible(!written);
}

void frmBridgeRemote::SetOnlineStatus(const QString& text)
{
    m_lblOnlineStatus->setText(text);
    if (!text.isEmpty())
        WriteLog(QStringLiteral("ONLINE, ") + text);
}

void frmBridgeRemote::SetOnlineCount(int count)
{
    m_lblOnlineCount->setText(QString::number(count));
    WriteLog(QStringLiteral("ONLINE, オンラインコントロールから受信 %1枚").arg(count));
}

void frmBridgeRemote::SetRasStatus(const QString& text)
{
    m_lblRasStatus->setText(text);
    if (!text.isEmpty())
        WriteLog(QStringLiteral("RAS, ") + text);
}

void frmBridgeRemote::SetServerStatus(const QString& text)
{
    m_lblServerStatus->setText(text);
    if (!text.isEmpty())
        WriteLog(QStringLiteral("SERVER, ") + text);
}

// Stores how many items the service holds, which is also where batchAfter begins the next upload.
// Zero is stored without touching the label or the log, so cmdStart_Click can reset the count
// quietly and clears the label itself.
void frmBridgeRemote::SetAcceptedCount(int count)
{
    m_acceptedCount = count;
    if (count == 0)
        return;
    m_lblServerCounter->setText(QString::number(count));
    WriteLog(QStringLiteral("SERVER, サーバ受理 %1枚").arg(count));
}

// The relay link --------------------------------------------------------------

void frmBridgeRemote::ConnectRelay(const QString& hostName)
{
    // Ends whatever an earlier attempt left open before a new connection is made on the same
    // client.
    m_relay->close();
    SetOnlineStatus(QStringLiteral("接続中です ..."));
    m_relay->connectToHost(hostName, RelayLine::port());
}

void frmBridgeRemote::relayFailed(const QString& reason)
{
    // The reason is logged only for a link that was not up yet; the loss of an established one is
    // logged by DisconnectRelay. The test has to come first, because that call clears the flag.
    if (!m_linkEstablished)
        WriteLog(QStringLiteral("ONLINE, ") + reason);
    DisconnectRelay();
}

void frmBridgeRemote::DisconnectRelay()
{
    m_relay->setKeepAlive(false);
    // The flag decides between "disconnected" and "connection failed", so it is read before being
    // cleared. Clearing it is also what lets the retry timer connect again.
    if (m_linkEstablished) {
        m_linkEstablished = false;
        SetOnlineStatus(QStringLiteral("切断されました"));
    } else {
        SetOnlineStatus(QStringLiteral("接続に失敗しました"));
    }
    m_relay->close();
}

void frmBridgeRemote::timAutoConnect_Timer()
{
    // The link counts as established only after a complete InitData. An attempt that has not got
    // that far by the next tick is closed and begun anew by ConnectRelay.
    if (!m_linkEstablished)
        ConnectRelay(LocalHost);
}

void frmBridgeRemote::timNetwork_Timer()
{
    m_relay->keepAliveTick();
}

void frmBridgeRemote::logSkipped(const BridgeQueue::Outcome& outcome)
{
    for (const QString& record : outcome.skipped)
        WriteLog(QStringLiteral("ONLINE, カード番号が大きすぎるため送信しません ") + RelayLine::replyQuote(record));
    // Which record keeps the link down, so the relay server's day file can
    // be looked at there.
    if (!outcome.complete)
        WriteLog(QStringLiteral("ONLINE, 時刻とカード番号に分けられない読み取りデータを受信したため、受信を中止しました ")
                 + RelayLine::replyQuote(outcome.broken));
}

// Feeds the relay server's messages into the queue; keys other than InitData and NewData are
// ignored. Skipped cards are logged but do not stop a message, while a record without a comma ends
// the handling before the count is shown.
void frmBridgeRemote::DispatchMessage(const QString& key, const QString& value)
{
    if (key == RelayLine::Key::InitData) {
        // The queue is rebuilt from the list, but m_acceptedCount is left alone. After a reconnect
        // the next batch therefore starts the same number of items into the new list, which relies
        // on the list keeping its order.
        const BridgeQueue::Outcome outcome = m_queue.initData(value);
        logSkipped(outcome);
        // A broken record leaves the link down; the next attempt brings the
        // whole list again.
        if (!outcome.complete)
            return;
        // Set here and not when the connection opens, so the retry timer goes on until a whole
        // list has been received.
        m_linkEstablished = true;
        m_relay->setKeepAlive(true);
        SetOnlineStatus(QStringLiteral("接続しました"));
        SetOnlineCount(m_queue.count());
    } else if (key == RelayLine::Key::NewData) {
        const BridgeQueue::Outcome outcome = m_queue.newData(value);
        logSkipped(outcome);
        if (!outcome.complete)
            return;
        SetOnlineCount(m_queue.count());
    }
}

// Battery, clock and dial-up entry --------------------------------------------

void frmBridgeRemote::ShowBattery()
{
    // Without a battery function a default State is used. A charge of 80 percent shows as "80"
    // when the remaining time is unknown, otherwise with the hours in parentheses behind it.
    const SystemBattery::State state = m_battery ? m_battery() : SystemBattery::State{};
    QString text;
    if (state.status == SystemBattery::NoSystemBattery) {
        text = QStringLiteral("None");
    } else {
        text = QString::number(state.lifePercent);
        if (state.lifeSeconds != SystemBattery::UnknownSeconds)
            text += u'(' + SystemBattery::hoursText(state.lifeSeconds) + QStringLiteral("h)");
    }
    // The same text goes out as the BATTERY value of the requests that follow, so the uploader
    // must exist before this method is called.
    m_uploader->setBatteryStatus(text);
    m_lblBattery->setText(text);
}

void frmBridgeRemote::showLocalTime()
{
    const QString text = ProgramClock::now().toString(QStringLiteral("HH:mm:ss"));
    if (m_lblLocalTime->text() != text)
        m_lblLocalTime->setText(text);
}

// Replaces whatever was typed in the user and password boxes with the values from Password.txt for
// the chosen entry, then saves the entry as the choice for the next start.
void frmBridgeRemote::cboRas_Click()
{
    const QString entry = m_cboRas->currentText();
    const QString credentials = m_credentials.lookUp(entry);
    m_txtUserID->setText(CbasGeneral::GetField(credentials, 1, QStringLiteral(",")));
    m_txtPassword->setText(CbasGeneral::GetField(credentials, 2, QStringLiteral(",")));
    CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey, IspValue, entry);
}

void frmBridgeRemote::setEntryBoxesEnabled(bool on)
{
    m_cboRas->setEnabled(on);
    m_txtPassword->setEnabled(on);
    m_txtUserID->setEnabled(on);
}

// The upload cycle --------------------------------------------------------------

void frmBridgeRemote::cmdStart_Click()
{
    // Without a service there is nothing to dial for or to ask.
    if (const RelayLine::Service service = RelayLine::service(ctlUploader::DefaultPass); !service.url.isValid()) {
        SetServerStatus(QStringLiteral("開始できませんでした: ") + service.problem);
        return;
    }
    m_cmdStart->setEnabled(false);
    setEntryBoxesEnabled(false);
    // A new start counts from zero; the number in the reply to the Link request below then decides
    // where the first batch begins.
    SetAcceptedCount(0);
    m_lblServerCounter->clear();
    // The step runs only after the dial has ended and the settling time has passed. Link carries
    // no items; its valid reply is what sets m_running in objUploader_Done and so starts the
    // cycles.
    BeginDialUp([this] {
        SetServerStatus(QStringLiteral("初期化中 ..."));
        m_uploader->setPointName(m_pointName);
        m_shpServer->show();
        m_uploader->Upload(QStringLiteral("Link"), QString());
    });
}

void frmBridgeRemote::timInternet_Timer()
{
    // The timer repeats by itself, so it is stopped for the length of the cycle and started again
    // when the call has ended. Otherwise a slow dial or upload would be overtaken by a second
    // cycle.
    m_timInternet.stop();
    SetServerStatus(QString());
    QString command = QStringLiteral("Link");
    QString option;
    // The items are fixed now: reads arriving during the dial go with the
    // next cycle.
    const QStringList batch = m_queue.batchAfter(m_acceptedCount);
    if (!batch.isEmpty()) {
        command = QStringLiteral("Add");
        // With 20 items accepted and 22 queued this is "&COUNT=20&TAG=" and items 21 and 22 with a
        // comma between them. If the upload fails the accepted count stays, and the next cycle
        // sends these items again.
        option = QStringLiteral("&COUNT=%1&TAG=").arg(m_acceptedCount) + batch.join(u',');
        WriteLog(QStringLiteral("SERVER, 送信コマンド Add ") + option);
    } else {
        WriteLog(QStringLiteral("SERVER, 送信コマンド Link"));
    }
    BeginDialUp([this, command, option] {
        m_shpServer->show();
        SetServerStatus(QStringLiteral("リクエスト中 ..."));
        m_uploader->Upload(command, option);
    });
}

void frmBridgeRemote::objUploader_Done(int status, const QString& commandValue, const QString&,
                                       const QString& returnValue)
{
    // A reply after the window closed belongs to no cycle any more.
    if (m_closed)
        return;
    m_shpServer->hide();
    if (status == 1) {
        m_lblServerTime->setText(ProgramClock::now().toString(QStringLiteral("HH:mm:ss")));
    } else if (status == 2) {
        // From here on a time-out is handled like a failed read; only the log tells them apart.
        WriteLog(QStringLiteral("SERVER, タイムアウト"));
        status = 0;
    }
    if (commandValue == QLatin1String("Link") || commandValue == QLatin1String("Add")) {
        std::optional<int> count;
        if (status == 1) {
            count = BridgeQueue::replyCount(returnValue);
            // A page that was read but is not a count, such as a text message, is turned into a
            // failure, so m_acceptedCount never takes a value from it.
            if (!count) {
                WriteLog(QStringLiteral("SERVER, 不正なデータ ") + RelayLine::replyQuote(returnValue));
                status = 0;
            }
        }
        // While running, a failure only changes the status text and the cycles go on. Before that,
        // a success is what starts them, and a failure leaves m_running false for the step below
        // to report.
        if (m_running) {
            if (status == 1) {
                SetAcceptedCount(*count);
                SetServerStatus(QStringLiteral("サーバにデータを通知しました"));
            } else {
                SetServerStatus(QStringLiteral("サーバへのデータ通知に失敗しました"));
            }
        } else if (status == 1) {
            SetAcceptedCount(*count);
            m_cmdStop->setEnabled(true);
            m_running = true;
            SetServerStatus(QStringLiteral("開始しました"));
        }
    }
    // The step runs after the hang-up and its pause, and it reads m_running at that moment. Either
    // the timer is started for the next cycle, or the failed start gives the Start button back.
    EndDialUp([this] {
        if (m_running) {
            m_timInternet.start();
            return;
        }
        m_timInternet.stop();
        m_cmdStart->setEnabled(true);
        m_cmdStop->setEnabled(false);
        SetServerStatus(QStringLiteral("開始できませんでした"));
    });
}

void frmBridgeRemote::cmdStop_Click()
{
    m_running = false;
    m_timInternet.stop();
    // The buttons are hidden from BeginDialUp until EndDialUp finishes, so Stop is clicked between
    // cycles, when no call is active and the step runs at once.
    EndDialUp([this] {
        m_cmdStart->setEnabled(true);
        m_cmdStop->setEnabled(false);
        setEntryBoxesEnabled(true);
    });
}

// The dial-up call ----------------------------------------------------------------

void frmBridgeRemote::BeginDialUp(std::function<void()> then)
{
    // Stays set until EndDialUp has hung up, even when the dial fails, so that EndDialUp and
    // closeEvent know there is a call to end.
    m_dialUpActive = true;
    m_shpConnecting->show();
    m_cmdStart->hide();
    m_cmdStop->hide();
    SetRasStatus(QString());
    // The flag, the next step and the limit are all set before Dial, because a refused request
    // ends the wait inside that call. Set afterwards, the step would be missed and the limit would
    // be left running.
    m_dialing = true;
    m_afterDial = std::move(then);
    m_dialLimit.start();
    Dial();
}

void frmBridgeRemote::Dial()
{
    m_ras->setEntry(m_cboRas->currentText());
    m_ras->setUserID(m_txtUserID->text());
    m_ras->setPassword(m_txtPassword->text());
    m_ras->setDomain(QString());
    const int refused = m_ras->Dialup();
    // No notification follows a refused request: its code ends the wait as
    // an error notification would.
    if (refused != 0)
        rasError(refused);
}

void frmBridgeRemote::rasEvent(int state, int error)
{
    // An error takes precedence over the state reported with it.
    if (error != 0) {
        rasError(error);
        return;
    }
    QString text;
    switch (state) {
    case VBRas32::OpenPort: text = QStringLiteral("ポートを開いています"); break;
    case VBRas32::PortOpened: text = QStringLiteral("ポートオープン完了"); break;
    case VBRas32::ConnectDevice: text = QStringLiteral("ダイヤル中..."); break;
    case VBRas32::AllDevicesConnected: text = QStringLiteral("接続完了"); break;
    case VBRas32::Authenticate: text = QStringLiteral("ユーザー名とパスワードを確認中..."); break;
    case VBRas32::LogonNetwork: text = QStringLiteral("ネットワークにログオンしています..."); break;
    case VBRas32::Connected: text = QStringLiteral("接続が完了しました"); break;
    case VBRas32::Disconnected: text = QStringLiteral("切断されました"); break;
    default: return;
    }
    SetRasStatus(text);
    // Only these two states end the wait; the others are progress texts. Disconnected ends it as
    // well, so the cycle goes on instead of waiting for the limit.
    if (state == VBRas32::Connected || state == VBRas32::Disconnected)
        dialWaitOver();
}

void frmBridgeRemote::rasError(int error)
{
    SetRasStatus(m_ras->ErrMsg(error));
    // The connection was ended, but the service goes on reporting until it
    // says connected or disconnected.
    if (error == VBRas32::ConnectionDropped)
        return;
    // The hang-up comes before the end of the wait, so that dialWaitOver already sees its pause
    // and puts the settling time behind it.
    m_ras->HangUp();
    dialWaitOver();
}

// Ends the wait for the dial, whether by connection, error or time limit. The outcome is not
// passed on: the next step runs in each case, and a missing connection shows up as a failed
// upload.
void frmBridgeRemote::dialWaitOver()
{
    // The first end counts. A later notification for the same call, or one that comes after the
    // limit, must not start the settling timer again.
    if (!m_dialing)
        return;
    m_dialing = false;
    m_dialLimit.stop();
    // The pause after a hang-up comes first, then the settling time.
    if (m_ras->isPausing())
        afterPause([this] { m_afterDialTimer.start(); });
    else
        m_afterDialTimer.start();
}

void frmBridgeRemote::afterPause(std::function<void()> then)
{
    // There is one slot, so a step stored during a pause replaces one still waiting there. Without
    // a pause the step runs before this method returns.
    if (m_ras->isPausing())
        m_afterPause = std::move(then);
    else
        then();
}

void frmBridgeRemote::EndDialUp(std::function<void()> then)
{
    // The buttons come back before the caller's step runs, and that step then decides which of
    // them is enabled.
    auto finish = [this, then = std::move(then)] {
        m_shpConnecting->hide();
        m_cmdStart->show();
        m_cmdStop->show();
        then();
    };
    // Without an active call there is nothing to hang up and no pause, so the step runs
    // immediately.
    if (!m_dialUpActive) {
        finish();
        return;
    }
    HangUp([this, finish] {
        SetRasStatus(QString());
        // Cleared only after the pause, so a window closed during it still hangs up in closeEvent.
        m_dialUpActive = false;
        finish();
    });
}

void frmBridgeRemote::HangUp(std::function<void()> then)
{
    SetRasStatus(QStringLiteral("切断しています..."));
    m_ras->HangUp();
    // The status is cleared and the step run only when the pause after the hang-up is over, which
    // keeps a new dial from starting inside it.
    afterPause([this, then = std::move(then)] {
        SetRasStatus(QString());
        then();
    });
}
