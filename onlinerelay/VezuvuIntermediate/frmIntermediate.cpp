/*
 * Sends runners' passing times at intermediate points to the server from three sources: manual
 * entry, the relay line and a polled web service. Relay and poll reads meet in processRead(),
 * which finds the runner and drops replays; manual entry sends directly. A poll or terminal-list
 * request runs from BeginConnection() through the uploader to uploader_Done() and EndConnection(),
 * with a dial and a hang-up around it when dial-up is chosen, and m_busy keeps a second one from
 * starting meanwhile. Form_Load() must run before the main line connects, because it supplies the
 * data object and the connection signals that fill and show the panel.
 */
#include "frmIntermediate.h"

#include "ctlUploader.h"

#include <onlinerelay/OndrelLine/RelayLine.h>
#include <onlinerelay/OndrelLine/ctlOndrelClient.h>

#include <common/ui/CaptionFit.h>
#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <common/ui/ElidedLabel.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <platform/clock/ProgramClock.h>
#include <platform/dialup/VBRas32.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString RasTitle = QStringLiteral("VBRAS32クラスのサンプル");
const QString TimeFormat = QStringLiteral("hh\\:nn\\:ss");

QLabel* namedLabel(const char* name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Hands back the widget with its own type, so a creation can be wrapped in place. The object name
// is what findChild() and the style sheets look for.
template<typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// Covers the main key and the one on the number pad. The type is checked first because the cast is
// valid for key events only.
bool isEnter(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Shared by the Enter key's check and the input button, so both accept the same texts, full-width
// digits included.
std::optional<TimeValue> readTime(const QString& text)
{
    return CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(text));
}

} // namespace

frmIntermediate::frmIntermediate(basCommonClient& client, std::unique_ptr<VBRas32> dialup,
                                 const IntermediateIntervals& intervals, QWidget* parent)
    : QMainWindow(parent)
    , m_client(client)
    , m_intervals(intervals)
    , m_ras(dialup ? std::move(dialup) : std::make_unique<SystemDialup>())
    , m_beep([] { QApplication::beep(); })
    , m_question([this](const QString& title, const QString& text) {
        return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    })
{
    setWindowTitle(Caption());
    // The relay control is created in here, so this has to come before the connections to m_relay
    // below.
    buildWindow();

    m_uploader = new Intermediate::ctlUploader(this);
    m_uploader->setObjectName(QStringLiteral("ctlUploader"));
    connect(m_uploader, &Intermediate::ctlUploader::Done, this, &frmIntermediate::uploader_Done);

    connect(m_relay, &ctlOndrelClient::ReadArrived, this, &frmIntermediate::ProcessRelayRead);
    connect(m_relay, &ctlOndrelClient::ReadListArrived, this, &frmIntermediate::relayReadListArrived);

    m_ras->setHangUpPauseMs(m_intervals.hangUpPauseMs);
    connect(m_ras.get(), &VBRas32::RasEvent, this, &frmIntermediate::rasEvent);
    // A dial that could not be started ends the wait as well; otherwise the stored request would
    // stay put until the dial limit.
    connect(m_ras.get(), &VBRas32::ConnectError, this, [this](int code) {
        m_lblStatus->setText(m_ras->ErrMsg(code));
        dialWaitOver();
    });
    // The stored step is taken out of the member before it runs, so a step that stores a new one
    // is not wiped by its own clean-up.
    connect(m_ras.get(), &VBRas32::PauseOver, this, [this] {
        if (auto then = std::exchange(m_afterPause, {}))
            then();
    });

    // This is the rate of looking, not of polling: timOnline2_Timer() decides at each tick whether
    // the chosen interval has passed.
    m_timOnline2.setInterval(m_intervals.pollTickMs);
    connect(&m_timOnline2, &QTimer::timeout, this, &frmIntermediate::timOnline2_Timer);
    m_dialLimit.setSingleShot(true);
    m_dialLimit.setInterval(m_intervals.dialWaitLimitMs);
    connect(&m_dialLimit, &QTimer::timeout, this, &frmIntermediate::dialWaitOver);
    m_afterDialTimer.setSingleShot(true);
    m_afterDialTimer.setInterval(m_intervals.afterDialMs);
    connect(&m_afterDialTimer, &QTimer::timeout, this, [this] {
        if (auto then = std::exchange(m_afterDial, {}))
            then();
    });
}

frmIntermediate::~frmIntermediate()
{
    // The children go with the window; their signals must not reach a
    // half-destroyed one.
    m_relay->disconnect(this);
    m_uploader->disconnect(this);
    m_ras->disconnect(this);
    // There is nothing to disconnect from when the window goes without Form_Load() having run.
    if (m_dataEvent)
        disconnect(m_dataEvent, nullptr, this, nullptr);
}

// The window ------------------------------------------------------------------

void frmIntermediate::buildWindow()
{
    QMenu* mnuNetwork = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    mnuNetwork->setObjectName(QStringLiteral("mnuNetwork"));
    m_mnuConnect = named(mnuNetwork->addAction(QStringLiteral("接続(&C)")), "mnuConnect");
    m_mnuDisconnect = named(mnuNetwork->addAction(QStringLiteral("切断(&D)")), "mnuDisconnect");

    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    m_picMain = named(new QWidget(central), "picMain");
    auto* panel = new QHBoxLayout(m_picMain);
    panel->setContentsMargins(0, 0, 0, 0);
    auto* frames = new QVBoxLayout;
    frames->addWidget(buildManualFrame());
    frames->addWidget(buildRelayFrame());
    frames->addWidget(buildPollFrame());
    frames->addStretch();
    panel->addLayout(frames);
    m_lstHistory = named(new QListWidget(m_picMain), "lstHistory");
    panel->addWidget(m_lstHistory, 1);
    outer->addWidget(m_picMain);
    setCentralWidget(central);

    m_barText = named(new QLabel(this), "barBottom");
    CaptionFit::FitStatusLine(*m_barText);
    // The window opens wide enough for the line's longest own state.
    m_barText->setMinimumWidth(CaptionFit::LabelWidth(*m_barText, {QStringLiteral("ネットワークに接続していません")}) + 4);
    statusBar()->addWidget(m_barText, 1);
    // The window's own layout knows the panel, not the status line: a
    // spacer as wide as the line keeps the window from growing narrower.
    QCoreApplication::sendPostedEvents(statusBar(), QEvent::LayoutRequest);
    // The posted layout request was handled just above so that this size hint already counts the
    // label newly added to the status bar.
    outer->addSpacerItem(new QSpacerItem(statusBar()->sizeHint().width(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum));

    connect(m_mnuConnect, &QAction::triggered, this, [this] {
        if (clsVezuvuClientSystem* system = m_client.ClientSystem())
            system->Connect(QString(), true, QString());
    });
    connect(m_mnuDisconnect, &QAction::triggered, this, [this] {
        if (clsVezuvuClientSystem* system = m_client.ClientSystem())
            system->Disconnect();
    });
}

QGroupBox* frmIntermediate::buildManualFrame()
{
    auto* frame = named(new QGroupBox(QStringLiteral("マニュアル入力"), this), "fraManual");
    auto* grid = new QGridLayout(frame);
    m_cboPointList = named(new QComboBox(frame), "cboPointList");
    m_txtID = named(new QLineEdit(frame), "txtID");
    m_txtTime = named(new QLineEdit(frame), "txtTime");
    m_cmdInput = named(new QPushButton(QStringLiteral("入力"), frame), "cmdInput");
    grid->addWidget(namedLabel("lblPointList", QStringLiteral("中間ポイント名称"), frame), 0, 0);
    grid->addWidget(m_cboPointList, 0, 1, 1, 3);
    grid->addWidget(namedLabel("lblID", QStringLiteral("ＩＤ"), frame), 1, 0);
    grid->addWidget(m_txtID, 1, 1);
    grid->addWidget(namedLabel("lblTime", QStringLiteral("通過時刻"), frame), 1, 2);
    grid->addWidget(m_txtTime, 1, 3);
    grid->addWidget(m_cmdInput, 2, 3);

    // The filter gives these fields their Enter key, which moves the focus along point, ID, time
    // and button, and lets the time field tidy its text when it is left.
    m_cboPointList->installEventFilter(this);
    m_txtID->installEventFilter(this);
    m_txtTime->installEventFilter(this);
    connect(m_cmdInput, &QPushButton::clicked, this, &frmIntermediate::cmdInput_Click);
    return frame;
}

QGroupBox* frmIntermediate::buildRelayFrame()
{
    auto* frame = named(new QGroupBox(QStringLiteral("自動中間計時（タイプ１）"), this), "fraOnline");
    auto* grid = new QGridLayout(frame);
    m_cboOnlinePoint = named(new QComboBox(frame), "cboOnlinePoint");
    m_relay = named(new ctlOndrelClient(frame), "ctlOndrelClient");
    grid->addWidget(namedLabel("lblOnlinePoint", QStringLiteral("中間ポイント名称"), frame), 0, 0);
    grid->addWidget(m_cboOnlinePoint, 0, 1);
    grid->addWidget(m_relay, 1, 0, 1, 2);
    return frame;
}

QGroupBox* frmIntermediate::buildPollFrame()
{
    auto* frame = named(new QGroupBox(QStringLiteral("自動中間計時（タイプ２）"), this), "fraOnline2");
    auto* grid = new QGridLayout(frame);
    m_cboPointList2 = named(new QComboBox(frame), "cboPointList2");
    m_cboTerminalList = named(new QComboBox(frame), "cboTerminalList");
    m_cmdTerminalList = named(new QPushButton(QStringLiteral("取得"), frame), "cmdTerminalList");
    m_optPermanent = named(new QRadioButton(QStringLiteral("常時接続"), frame), "optInternet0");
    m_optDialup = named(new QRadioButton(QStringLiteral("ダイアルアップ"), frame), "optInternet1");
    // Both radio buttons move into the inner group box with its layout below, and buttons with the
    // same parent exclude each other. One is checked from the start so that there is a definite
    // choice.
    m_optPermanent->setChecked(true);
    m_cboRas = named(new QComboBox(frame), "cboRas");
    m_lblUserID = namedLabel("lblUserID", QStringLiteral("ID"), frame);
    m_txtUserID = named(new QLineEdit(frame), "txtUserID");
    m_lblPassword = namedLabel("lblPassword", QStringLiteral("Password"), frame);
    m_txtPassword = named(new QLineEdit(frame), "txtPassword");
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_lblStatus = namedLabel("lblStatus", QString(), frame);
    m_lblStatus->hide();
    m_txtInterval = named(new QLineEdit(QStringLiteral("00:00:10"), frame), "txtInterval");
    // Room for a whole "hh:nn:ss" whatever the columns beside it take.
    CaptionFit::FitEdit(*m_txtInterval, {QStringLiteral("00:00:00")});
    m_cmdOnline2Start = named(new QPushButton(QStringLiteral("開始"), frame), "cmdOnline2Start");
    m_cmdOnline2End = named(new QPushButton(QStringLiteral("終了"), frame), "cmdOnline2End");
    // The enabled state of this button also tells whether polling runs: networkDisconnect() stops
    // the poll only when it is enabled.
    m_cmdOnline2End->setEnabled(false);
    // The notices and the terminal's texts come from outside and may be of
    // any length: the window keeps its width, the whole text is the tooltip.
    m_lblOnline2Info0 = named(new ElidedLabel(frame), "lblOnline2Info0");
    m_lblOnline2Info1 = named(new ElidedLabel(frame), "lblOnline2Info1");

    // The row number moves on with the last widget of each line, so a widget added to a line must
    // go in before the one with row++.
    int row = 0;
    grid->addWidget(namedLabel("lblPointList2", QStringLiteral("中間ポイント名称"), frame), row, 0);
    grid->addWidget(m_cboPointList2, row++, 1, 1, 3);
    grid->addWidget(namedLabel("lblTerminalList", QStringLiteral("測定端末ＩＤ"), frame), row, 0);
    grid->addWidget(m_cboTerminalList, row, 1, 1, 2);
    grid->addWidget(m_cmdTerminalList, row++, 3);
    auto* method = named(new QGroupBox(QStringLiteral("通信方式"), frame), "fraInternet");
    auto* methodLayout = new QGridLayout(method);
    methodLayout->addWidget(m_optPermanent, 0, 0);
    methodLayout->addWidget(m_optDialup, 0, 1);
    methodLayout->addWidget(m_cboRas, 1, 0, 1, 2);
    methodLayout->addWidget(m_lblUserID, 2, 0);
    methodLayout->addWidget(m_txtUserID, 2, 1);
    methodLayout->addWidget(m_lblPassword, 3, 0);
    methodLayout->addWidget(m_txtPassword, 3, 1);
    methodLayout->addWidget(m_lblStatus, 4, 0, 1, 2);
    grid->addWidget(method, row++, 0, 1, 4);
    grid->addWidget(namedLabel("lblInterval", QStringLiteral("通信間隔"), frame), row, 0);
    grid->addWidget(m_txtInterval, row, 1);
    grid->addWidget(m_cmdOnline2Start, row, 2);
    grid->addWidget(m_cmdOnline2End, row++, 3);
    grid->addWidget(m_lblOnline2Info0, row++, 0, 1, 4);
    grid->addWidget(m_lblOnline2Info1, row++, 0, 1, 4);

    connect(m_cmdTerminalList, &QPushButton::clicked, this, &frmIntermediate::cmdTerminalList_Click);
    connect(m_cmdOnline2Start, &QPushButton::clicked, this, &frmIntermediate::cmdOnline2Start_Click);
    connect(m_cmdOnline2End, &QPushButton::clicked, this, &frmIntermediate::cmdOnline2End_Click);
    return frame;
}

void frmIntermediate::Form_Load(clsIntermediateData& intermediateData)
{
    // Kept as a plain pointer: the object belongs to the caller and has to outlive its use here.
    m_intermediate = &intermediateData;
    m_dataEvent = m_client.DataEventReceiver();
    if (m_dataEvent) {
        connect(m_dataEvent, &clsMainDataEventReceiver::NetworkConnect, this, &frmIntermediate::networkConnect);
        connect(m_dataEvent, &clsMainDataEventReceiver::NetworkDisconnect, this,
                &frmIntermediate::networkDisconnect);
    }
    // The window starts in the same state that a lost line leaves: panel hidden, connect offered,
    // disconnect greyed.
    networkDisconnect();

    m_cboRas->clear();
    for (int i = 0; i < m_ras->EntryCount(); ++i) {
        const QString entry = m_ras->EnumEntries(i);
        m_cboRas->addItem(entry);
        // The question comes up only for an entry found connected, and the hang-up needs a Yes.
        if (m_ras->SeekEnumConns(entry, true) &&
            m_question(RasTitle, QStringLiteral("現在") + entry + QStringLiteral("に接続中です。\n") +
                                     QStringLiteral("一旦切断してから処理を続行しますか？")))
            m_ras->HangUp();
    }
    if (m_cboRas->count() > 0)
        m_cboRas->setCurrentIndex(0);
}

void frmIntermediate::closeEvent(QCloseEvent* event)
{
    // A window can get more than one close event; the flag keeps the questions and the hang-up to
    // the first. uploader_Done() reads it too, to ignore late replies.
    if (!m_closed) {
        m_closed = true;
        m_timOnline2.stop();
        m_dialLimit.stop();
        m_afterDialTimer.stop();
        // The stored steps are dropped along with the timers, otherwise a waiting request could
        // still go out once the dial or the pause is over.
        m_afterDial = {};
        m_afterPause = {};
        if (m_ras->Connection() != 0 &&
            m_question(RasTitle, m_ras->Entry() + QStringLiteral("から切断しますか？")))
            m_ras->HangUp();
        m_relay->Disconnect();
    }
    QMainWindow::closeEvent(event);
    emit unloaded();
}

QStringList frmIntermediate::History() const
{
    QStringList lines;
    for (int i = 0; i < m_lstHistory->count(); ++i)
        lines << m_lstHistory->item(i)->text();
    return lines;
}

QString frmIntermediate::statusText() const
{
    return m_barText->text();
}

bool frmIntermediate::panelShown() const
{
    // isHidden() reports what hide() and show() set on the panel itself. isVisible() would also be
    // false while the window is not yet on screen.
    return !m_picMain->isHidden();
}

void frmIntermediate::beep()
{
    if (m_beep)
        m_beep();
}

void frmIntermediate::addHistory(const QString& line)
{
    m_lstHistory->addItem(line);
    // Selecting the newest line and scrolling to it keeps the latest read in sight as the list
    // grows.
    m_lstHistory->setCurrentRow(m_lstHistory->count() - 1);
    m_lstHistory->scrollToItem(m_lstHistory->currentItem());
}

// The main line ---------------------------------------------------------------

void frmIntermediate::networkConnect()
{
    // Without the data object an empty list stands in, so the boxes are simply emptied, and an
    // empty point keeps relay reads and polling from starting.
    const auto points = m_intermediate ? m_intermediate->IntermediatePointList()
                                       : std::make_shared<const QStringList>();
    for (QComboBox* combo : {m_cboPointList, m_cboOnlinePoint, m_cboPointList2}) {
        combo->clear();
        combo->addItems(*points);
        if (combo->count() > 0)
            combo->setCurrentIndex(0);
    }
    m_lstHistory->clear();
    // The journal just received holds what reached the server; a read that
    // was sent and lost goes again.
    m_latestSent.clear();
    m_mnuConnect->setEnabled(false);
    m_mnuDisconnect->setEnabled(true);
    m_picMain->show();
    const clsNetwork* line = m_client.NetworkObject();
    m_barText->setText((line ? line->ClientName(MainLine::ServerIndex) : QString()) +
                       QStringLiteral(" に接続しました"));
}

void frmIntermediate::networkDisconnect()
{
    m_relay->Disconnect();
    // Ending the poll disables the button, so a repeated disconnect does not end it twice.
    if (m_cmdOnline2End->isEnabled())
        cmdOnline2End_Click();
    m_mnuConnect->setEnabled(true);
    m_mnuDisconnect->setEnabled(false);
    m_picMain->hide();
    m_barText->setText(QStringLiteral("ネットワークに接続していません"));
}

// Reads -------------------------------------------------------------------------

void frmIntermediate::processRead(const QString& pointName, const IntermediateReads::Read& read)
{
    const clsMainData* data = m_client.MainDataObject();
    std::optional<qint32> id;
    // A read without a positive card or a real time is not looked up and lands in the history as
    // unregistered.
    if (data && read.usable())
        id = IntermediateReads::runnerByEcard(*data, read.card, read.time);
    const QString timeText = IntermediateReads::timeText(read.time);
    if (!id) {
        addHistory(IntermediateReads::unregisteredLine(read.card, timeText));
        return;
    }
    const auto runner = data->RunnerData(*id);
    // Compared in whole seconds: a replay of a read already recorded (the
    // whole list again after a reconnect, the same item in two polls) must
    // send nothing, however the recorded time was rounded on its way. A
    // replayed list also brings the runner's earlier reads of the point
    // again, and the recorded time only moves when a record comes back from
    // the server: so the latest read this window has sent counts too, and
    // a read no later than the latest known one is never sent.
    const qint64 readSeconds = read.time.roundedSeconds();
    std::optional<qint64> latest;
    // The stored item is the time elapsed since the start, and zero means none recorded. A start
    // of 10:00:00 with 0:30:12 gives a latest read of 10:30:12.
    if (const TimeValue elapsed = m_intermediate->IntermediateItem(*id, pointName); !elapsed.isZero())
        latest = (runner->StartTime() + elapsed).roundedSeconds();
    const auto sentBefore = m_latestSent.constFind(ReadKey{*id, pointName});
    // The later of the two counts. With 10:30:12 recorded and 10:45:00 sent from here, a replay of
    // either is dropped and a read at 10:50:00 goes out.
    if (sentBefore != m_latestSent.cend())
        latest = std::max(latest.value_or(*sentBefore), *sentBefore);
    if (latest && readSeconds <= *latest)
        return;
    // The callers check m_intermediate before they come here; a new caller must do the same.
    m_intermediate->SendIntermidiateData(*id, pointName, read.time);
    // Noted at once rather than when the record returns, so the next read of the same list is
    // already compared with this one.
    m_latestSent.insert(ReadKey{*id, pointName}, readSeconds);
    addHistory(IntermediateReads::sentLine(pointName, QString::number(*id), timeText));
}

void frmIntermediate::ProcessRelayRead(const QString& record)
{
    // The point is looked up for each record, so a change in the box applies from the next read
    // on. With no point chosen the read is dropped without a history line.
    const QString point = m_cboOnlinePoint->currentText();
    if (point.isEmpty() || !m_intermediate)
        return;
    processRead(point, IntermediateReads::relayRead(record));
}

void frmIntermediate::relayReadListArrived()
{
    // A copy: the list belongs to the control, and a new InitData arriving
    // while the records go out would replace it under the loop.
    const QStringList records = m_relay->DataSet();
    for (const QString& record : records)
        ProcessRelayRead(record);
    m_txtID->setFocus();
}

// The web poll ------------------------------------------------------------------

void frmIntermediate::cmdTerminalList_Click()
{
    // The terminal list and the poll share one connection, so a click during a poll does nothing.
    if (m_busy || !serviceSet())
        return;
    // Enabled again in uploader_Done(), whether the list arrived or not.
    m_cmdTerminalList->setEnabled(false);
    // The empty point name comes back with the reply, and uploader_Done() tells a terminal list
    // from a poll by it.
    BeginConnection([this] { m_uploader->Upload(QString(), QString()); });
}

void frmIntermediate::cmdOnline2Start_Click()
{
    if (m_cboPointList2->currentText().isEmpty()) {
        m_lblOnline2Info0->setFullText(QStringLiteral("中間ポイントがありません。Option.dat の #INTERMEDIATE の下に"
                                                      "中間ポイント名を1行ずつ書いてください"));
        return;
    }
    if (m_cboTerminalList->currentText().isEmpty()) {
        m_lblOnline2Info0->setFullText(QStringLiteral("測定端末ＩＤがありません。「取得」で一覧を読み込んでください"));
        return;
    }
    if (!serviceSet())
        return;
    // Each start asks for the terminal's list from the beginning. Reads already recorded or sent
    // come again and are dropped in processRead().
    m_receivedCount = 0;
    m_refusals = {};
    // An invalid time stands for no contact yet, which lets the first tick poll without waiting
    // for the interval.
    m_lastContact = QDateTime();
    m_cmdOnline2Start->setEnabled(false);
    m_cmdOnline2End->setEnabled(true);
    m_timOnline2.start();
    // The first poll is tried directly instead of after one timer period.
    timOnline2_Timer();
}

void frmIntermediate::cmdOnline2End_Click()
{
    m_timOnline2.stop();
    m_cmdOnline2Start->setEnabled(true);
    m_cmdOnline2End->setEnabled(false);
    m_lblOnline2Info0->setFullText(QString());
    m_lblOnline2Info1->setFullText(QString());
}

bool frmIntermediate::serviceSet()
{
    const RelayLine::Service service = RelayLine::service(Intermediate::ctlUploader::DefaultPass);
    if (service.url.isValid())
        return true;
    // The reason is shown where the poll notices appear, and the callers return without sending
    // anything.
    m_lblOnline2Info0->setFullText(service.problem);
    return false;
}

void frmIntermediate::timOnline2_Timer()
{
    if (m_busy)
        return;
    // "00:00:10" gives 10000 ms. The comparison below still waits at exactly that age and polls at
    // the first tick beyond it.
    const qint64 interval = CbasGeneral::TextToDate(m_txtInterval->text(), TimeValue()).milliseconds();
    // No reply yet in this run: the first tick polls at once.
    if (m_lastContact.isValid() && m_lastContact.msecsTo(ProgramClock::now()) <= interval)
        return;
    const QString terminal = m_cboTerminalList->currentText();
    // Terminal and count are copied into the request, because with dial-up it runs much later,
    // after the dial and the settling time.
    const QString count = QString::number(m_receivedCount);
    BeginConnection([this, terminal, count] { m_uploader->Upload(terminal, count); });
}

void frmIntermediate::uploader_Done(int status, const QString& pointName, const QString& resultValue)
{
    // A reply after the window closed belongs to nothing any more.
    if (m_closed)
        return;
    // Called first so that every path below, failures included, gives the connection back. With
    // dial-up this only begins the hang-up, and m_busy stays set until that is done.
    EndConnection();
    if (pointName.isEmpty()) {
        m_cmdTerminalList->setEnabled(true);
        if (status != 1)
            return;
        // The old list is replaced only by a reply that arrived; a failed request leaves the
        // user's choice standing.
        m_cboTerminalList->clear();
        m_cboTerminalList->addItems(IntermediateReads::terminalList(resultValue));
        if (m_cboTerminalList->count() > 0)
            m_cboTerminalList->setCurrentIndex(0);
        return;
    }
    // A failed poll leaves the last contact, so the next tick asks again.
    if (status != 1)
        return;
    // m_refusals carries the refused item from poll to poll, so each arrived reply has to go
    // through here exactly once.
    const IntermediateReads::PollReply reply = IntermediateReads::takePollReply(resultValue, m_refusals);
    // The service starts its reply with the count the items follow: a reply
    // that does not is no answer of the service, and taking a number out of
    // it would skip reads or fetch them all again.
    if (!reply.countRead) {
        pollRefused(resultValue);
        return;
    }
    // Set only for a reply with a valid count. After a failed or refused one the time stays old,
    // and the next tick asks again instead of waiting a whole interval.
    m_lastContact = ProgramClock::now();
    const QString point = m_cboPointList2->currentText();
    if (m_intermediate) {
        for (const IntermediateReads::Read& read : reply.reads)
            processRead(point, read);
    }
    // The count moves over the items taken (and one passed over) only: the
    // next poll asks again from the first item that could not be read.
    m_receivedCount = reply.nextCount();
    m_lblOnline2Info1->setFullText(QStringLiteral("無人端末情報: ") + reply.terminalInfo1 + u' ' +
                                   QString::number(m_receivedCount) + QStringLiteral("枚 ") + reply.terminalInfo2);
    if (reply.passedOver) {
        showPollNotice(QStringLiteral("読み取りデータが不正なため読み飛ばしました: ") +
                       RelayLine::replyQuote(*reply.passedOver));
    }
    // One reply can both pass over an item and refuse a later one. The label then shows this
    // second notice, while the log holds both.
    if (reply.refusedItem) {
        showPollNotice(QStringLiteral("読み取りデータが不正なため受け取りません: ") +
                       RelayLine::replyQuote(*reply.refusedItem));
        return;
    }
    // A skip stays in sight until a poll is taken whole.
    if (reply.passedOver)
        return;
    m_lblOnline2Info0->setFullText(QStringLiteral("最終通信時刻: ") +
                                   ProgramClock::now().toString(QStringLiteral("HH:mm:ss")));
}

void frmIntermediate::pollRefused(const QString& resultValue)
{
    showPollNotice(QStringLiteral("受信データが不正なため読み込みません: ") + RelayLine::replyQuote(resultValue));
}

void frmIntermediate::showPollNotice(const QString& text)
{
    // It stays until a poll is taken whole.
    m_lblOnline2Info0->setFullText(text);
    // The log keeps the notice after the label has been overwritten or cleared.
    qWarning().noquote() << Caption() << text;
}

// The connection wrapper and the dial-up ------------------------------------------

void frmIntermediate::showCredentials(bool on)
{
    for (QWidget* widget : std::initializer_list<QWidget*>{m_lblUserID, m_txtUserID, m_lblPassword, m_txtPassword})
        widget->setVisible(on);
}

void frmIntermediate::BeginConnection(std::function<void()> request)
{
    // Set before anything is sent and cleared in EndConnection(). It covers the whole span of
    // dialling, request and hang-up.
    m_busy = true;
    if (!m_optDialup->isChecked()) {
        request();
        return;
    }
    // Remembers that this connection was dialled, so that EndConnection() hangs up even if the
    // other radio button has been chosen meanwhile.
    m_dialUpActive = true;
    m_lblStatus->clear();
    m_lblStatus->show();
    showCredentials(false);
    // Must be set before Dial(): dialWaitOver() does nothing without it, and a dial refused on the
    // spot would then not end the wait.
    m_dialing = true;
    m_afterDial = std::move(request);
    m_dialLimit.start();
    Dial();
}

void frmIntermediate::Dial()
{
    m_ras->setEntry(m_cboRas->currentText());
    m_ras->setUserID(m_txtUserID->text());
    m_ras->setPassword(m_txtPassword->text());
    m_ras->setDomain(QString());
    // A refused dial reports through ConnectError, which ends the wait.
    m_ras->Dialup();
}

void frmIntermediate::rasEvent(int state, int error)
{
    // An error goes before the state, so a state reported together with one does not show its
    // ordinary text.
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
    m_lblStatus->setText(text);
    // Either outcome ends the wait, and the request is sent even when the dial failed. Its Done is
    // what leads to EndConnection() and frees the window for the next connection.
    if (state == VBRas32::Connected || state == VBRas32::Disconnected)
        dialWaitOver();
}

void frmIntermediate::rasError(int error)
{
    m_lblStatus->setText(m_ras->ErrMsg(error));
    // The connection was ended, but the service goes on reporting until it
    // says connected or disconnected.
    if (error == VBRas32::ConnectionDropped)
        return;
    // The hang-up comes first so that a pause it begins is already seen when dialWaitOver() asks
    // for one.
    m_ras->HangUp();
    dialWaitOver();
}

void frmIntermediate::dialWaitOver()
{
    // A service event, an error and the time limit can each end the same wait. The first one
    // counts and the others find the flag cleared, so the request goes out once.
    if (!m_dialing)
        return;
    m_dialing = false;
    m_dialLimit.stop();
    // The pause after a hang-up comes first, then the settling time.
    afterPause([this] { m_afterDialTimer.start(); });
}

void frmIntermediate::afterPause(std::function<void()> then)
{
    // There is room for a single waiting step, run by PauseOver. Without a pause the step runs at
    // once, inside this call.
    if (m_ras->isPausing())
        m_afterPause = std::move(then);
    else
        then();
}

void frmIntermediate::EndConnection()
{
    // Over a permanent connection there is nothing to hang up, so the next request may start
    // immediately.
    if (!m_dialUpActive) {
        m_busy = false;
        return;
    }
    // m_busy is cleared last, after the hang-up's pause, so that a tick of the poll timer cannot
    // dial while the line is still being released.
    HangUp([this] {
        m_dialUpActive = false;
        m_lblStatus->clear();
        m_lblStatus->hide();
        showCredentials(true);
        m_busy = false;
    });
}

void frmIntermediate::HangUp(std::function<void()> then)
{
    m_lblStatus->setText(QStringLiteral("切断しています..."));
    m_ras->HangUp();
    // The step moves into the lambda because it may run long after this function has returned.
    afterPause([this, then = std::move(then)] {
        m_lblStatus->clear();
        then();
    });
}

// Manual entry ------------------------------------------------------------------

bool frmIntermediate::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the key event here, so neither the field nor the window handles Enter a
    // second time.
    if (isEnter(event)) {
        if (watched == m_cboPointList) {
            cboPointList_Enter();
            return true;
        }
        if (watched == m_txtID) {
            txtID_Enter();
            return true;
        }
        if (watched == m_txtTime) {
            txtTime_Enter();
            return true;
        }
    }
    // Leaving the field converts only a text of exactly six characters, such as "100530"; others
    // stay as typed until Enter. The event still goes on, since the field needs its own focus
    // handling.
    if (event->type() == QEvent::FocusOut && watched == m_txtTime && m_txtTime->text().size() == 6)
        normaliseTime();
    return QMainWindow::eventFilter(watched, event);
}

void frmIntermediate::cboPointList_Enter()
{
    if (m_cboPointList->currentText().isEmpty()) {
        beep();
        return;
    }
    m_txtID->setFocus();
}

void frmIntermediate::txtID_Enter()
{
    const clsMainData* data = m_client.MainDataObject();
    // Reads the number the same way as cmdInput_Click(), so an ID accepted here is accepted there
    // too.
    if (data && data->IsIDExist(NumberText::leadingWholeNumber(m_txtID->text()))) {
        m_txtTime->setFocus();
        return;
    }
    // With the text selected, the next key typed replaces the unknown ID.
    m_txtID->selectAll();
    beep();
}

void frmIntermediate::normaliseTime()
{
    m_txtTime->setText(CbasGeneral::ParseTimeText(m_txtTime->text(), false, TimeFormat));
}

void frmIntermediate::txtTime_Enter()
{
    // Converted before it is checked, so the text judged is the one the user sees and the input
    // button reads later.
    normaliseTime();
    if (readTime(m_txtTime->text())) {
        m_cmdInput->setFocus();
        return;
    }
    m_txtTime->selectAll();
    beep();
}

void frmIntermediate::cmdInput_Click()
{
    const clsMainData* data = m_client.MainDataObject();
    const qint32 id = NumberText::leadingWholeNumber(m_txtID->text());
    // Checked again because the button can be clicked without passing through the fields with
    // Enter. The focus goes to the first field that is wrong, and nothing is cleared.
    if (!data || !data->IsIDExist(id)) {
        m_txtID->setFocus();
        return;
    }
    const auto time = readTime(m_txtTime->text());
    if (!time) {
        m_txtTime->setFocus();
        return;
    }
    const QString point = m_cboPointList->currentText();
    if (!point.isEmpty() && m_intermediate) {
        // A typed time goes out as it is, neither compared with the latest known read nor entered
        // in m_latestSent, so an earlier time can be sent by hand.
        m_intermediate->SendIntermidiateData(id, point, *time);
        addHistory(IntermediateReads::sentLine(point, m_txtID->text(), m_txtTime->text()));
        // The fields are emptied only after sending. Without a point or the data object the entry
        // stays for another try.
        m_txtID->clear();
        m_txtTime->clear();
    }
    // Back to the first field of the Enter chain, ready for the next runner.
    m_cboPointList->setFocus();
}
