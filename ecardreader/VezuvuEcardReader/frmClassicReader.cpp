/*
 * Runs the window of a card reading station: cards from an Emit reader or a SportIdent station are
 * handed to a ProcessCardRead, which answers through the CardReadView calls the window implements.
 * The constructor builds the widgets, setStation creates the processor and Form_Load subscribes to
 * the server events and loads the configuration, in that order; a card arriving before setStation
 * is dropped. The state of the server line governs the rest: losing it hides the panel and
 * disconnects the readers, getting it back shows the panel and reconnects an Emit reader that was
 * in use. On the way out the Emit reader is let go while the processor still exists, because the
 * reads it holds back arrive then.
 */
#include "frmClassicReader.h"

#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <ecardreader/readers/ctlEcard250Reader.h>
#include <ecardreader/readers/ctlSportIdentReader.h>
#include <ecardreader/readers/frmVezuvuMtrManager.h>
#include <ecardreader/station/clsEcardDataListener.h>
#include <ecardreader/station/frmSelectTagData.h>
#include <ecardreader/station/frmSetLog.h>
#include <ecardreader/station/frmTrouble.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <platform/clock/ProgramClock.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/AskingLine.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>

#include <common/NumberText.h>
#include <common/ui/ElidedLabel.h>
#include <common/ui/StatusLine.h>
#include <common/ui/basCommonGeneral.h>

#include <data/ecard/EcardText.h>

#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString Title = QStringLiteral("Ｅカードリーダー");
// LightYellow and Pink are the two backgrounds of the outcome box; LightCyan marks the ID box when
// an ID is wanted and LockedGrey when the ID in it is locked.
const QColor LightYellow(255, 255, 192);
const QColor Pink(255, 192, 255);
const QColor LightCyan(127, 255, 255);
const QColor LockedGrey(192, 192, 192);

// Sets both roles because labels and frames draw their background from Window while input fields
// draw theirs from Base. Without autoFillBackground a child widget would let its parent's
// background show through.
void paint(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// A configuration number where empty or 0 means port 1.
int portNumber(const QString& text)
{
    // The test is for zero or below, so a negative number becomes port 1 as well; 3 stays 3.
    const int number = NumberText::leadingWholeNumber(text);
    return number <= 0 ? 1 : number;
}

} // namespace

// Leaves the window without a processor and without server events. The client's subsystems are not
// touched here; they are fetched when a menu item is clicked or in setStation and Form_Load.
frmClassicReader::frmClassicReader(basCommonClient& client, QWidget* parent)
    : QMainWindow(parent)
    , m_client(client)
{
    setWindowTitle(Title);
    QMenu* network = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    mnuConnect = network->addAction(QStringLiteral("接続(&C)"));
    mnuDisconnect = network->addAction(QStringLiteral("切断(&D)"));
    QMenu* operation = menuBar()->addMenu(QStringLiteral("操作(&O)"));
    mnuTrouble = operation->addAction(QStringLiteral("トラブル発生時刻記録"));
    mnuTrouble->setShortcut(QKeySequence(Qt::Key_F9));
    mnuSetLog = operation->addAction(QStringLiteral("Ｅカードログ呼び出し"));

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    picMain = buildPanel();
    centralLayout->addWidget(picMain);
    setCentralWidget(central);
    lblTime = new QLabel(this);
    // A permanent widget sits at the right of the status bar, where temporary status messages do
    // not cover it.
    statusBar()->addPermanentWidget(lblTime);

    // The client system is looked up at the click rather than captured now, so the window can be
    // built before that system exists.
    connect(mnuConnect, &QAction::triggered, this,
            [this] { m_client.ClientSystem()->Connect(QString(), true, QString()); });
    connect(mnuDisconnect, &QAction::triggered, this, [this] { m_client.ClientSystem()->Disconnect(); });
    connect(mnuTrouble, &QAction::triggered, this, &frmClassicReader::recordTrouble);
    connect(mnuSetLog, &QAction::triggered, this, &frmClassicReader::showSetLog);
    connect(&m_clock, &QTimer::timeout, this, &frmClassicReader::showClock);
    // The clock shows whole seconds; at three ticks a second the display lags a change of second
    // by about a third of a second at most. The direct call after it fills the label before the
    // first tick.
    m_clock.start(333);
    showClock();
}

// The order matters: disconnecting the reader can still bring in cards through gotCardData, which
// needs m_process and the widgets, so both must be alive at that point. If closeEvent has already
// let the reader go, that first step does nothing.
frmClassicReader::~frmClassicReader()
{
    // Reads the Emit reader still holds are registered while the window is
    // whole, not by a control that goes after it.
    letGoOfEmitReader();
    // Child windows go first: they hold the station's objects.
    for (QWidget* window : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (window->isWindow())
            delete window;
    // The processor holds a reference to this window as its view, so it is ended here while the
    // window's members and widgets are still whole, not during the destruction that follows the
    // body.
    m_process.reset();
}

// Creates the whole content of the window and wires it. The widgets are parented to the panel or
// its children, so hiding the panel hides them together and Qt deletes them with the window.
// Signals are connected here, before a processor exists, which is why the slots test m_process.
QWidget* frmClassicReader::buildPanel()
{
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);

    m_ecdReader = new ctlEcard250Reader(panel);
    m_ecdReader->setConnectString(QStringLiteral("接続"));
    m_ecdReader->setDisconnectString(QStringLiteral("切断"));
    m_ecdReader->setReadingUnitString(QStringLiteral("リーディングユニット"));
    m_ecdReader->setMtrString(QStringLiteral("ＭＴＲ"));
    m_siReader = new ctlSportIdentReader(panel);
    lblSiStation = new QLabel(QStringLiteral("ＳＩステーション"), panel);
    m_siReader->hide();
    lblSiStation->hide();
    auto* readers = new QHBoxLayout;
    readers->addWidget(m_ecdReader);
    readers->addWidget(lblSiStation);
    readers->addWidget(m_siReader);
    readers->addStretch();
    layout->addLayout(readers);

    // A card's whole text is far wider than the window: it shows cut short,
    // whole in its tooltip, and never widens the window.
    lblLatestTagInfo = new ElidedLabel(panel);
    paint(lblLatestTagInfo, QColor(192, 192, 192));
    layout->addWidget(lblLatestTagInfo);

    QFont large = font();
    large.setPointSize(large.pointSize() * 2);
    shpInfo = new QFrame(panel);
    shpInfo->setFrameShape(QFrame::Box);
    lblInfo = new QLabel(shpInfo);
    lblInfo->setFont(large);
    lblInfo->setWordWrap(true);
    (new QVBoxLayout(shpInfo))->addWidget(lblInfo);
    shpInfo->setMinimumHeight(70);
    layout->addWidget(shpInfo);
    shpEcardInfo = new QFrame(panel);
    shpEcardInfo->setFrameShape(QFrame::Box);
    paint(shpEcardInfo, QColor(255, 255, 0));
    lblEcardInfo = new QLabel(shpEcardInfo);
    lblEcardInfo->setFont(large);
    (new QVBoxLayout(shpEcardInfo))->addWidget(lblEcardInfo);
    layout->addWidget(shpEcardInfo);

    lstHistory = new QListWidget(panel);
    lstHistory->setMinimumHeight(160);
    layout->addWidget(lstHistory);

    picUnknown = new QWidget(panel);
    auto* unknown = new QHBoxLayout(picUnknown);
    unknown->addWidget(new QLabel(QStringLiteral("未登録Ｅカード"), picUnknown));
    lblUnknown = new QLabel(picUnknown);
    unknown->addWidget(lblUnknown);
    unknown->addWidget(new QLabel(QStringLiteral("を ID"), picUnknown));
    txtUnknown = new QLineEdit(picUnknown);
    unknown->addWidget(txtUnknown);
    unknown->addWidget(new QLabel(QStringLiteral("に"), picUnknown));
    cmdUnknown = new QPushButton(QStringLiteral("登録"), picUnknown);
    unknown->addWidget(cmdUnknown);
    // Stays hidden until showUnknownCard asks for it.
    picUnknown->hide();
    layout->addWidget(picUnknown);

    auto* grid = new QGridLayout;
    txtSearch = new QLineEdit(panel);
    cmdSearch = new QPushButton(QStringLiteral("検索"), panel);
    grid->addWidget(txtSearch, 0, 0);
    grid->addWidget(cmdSearch, 0, 1);
    cmdTrouble = new QPushButton(QStringLiteral("トラブル発生時刻記録 (F9)"), panel);
    cmdSetLog = new QPushButton(QStringLiteral("Ｅカードログ呼び出し"), panel);
    cmdMtrManager = new QPushButton(QStringLiteral("ＭＴＲ管理"), panel);
    cmdMtrManager->hide();
    grid->addWidget(cmdTrouble, 1, 0);
    grid->addWidget(cmdSetLog, 1, 1);
    grid->addWidget(cmdMtrManager, 1, 2);
    layout->addLayout(grid);

    chkNotSend = new QCheckBox(QStringLiteral("サーバにデータを送信しない"), panel);
    chkDisq = new QCheckBox(QStringLiteral("ペナは全て DISQ と表記する"), panel);
    chkInputID = new QCheckBox(QStringLiteral("<特殊設定> ゴール時にゼッケン番号を入力する"), panel);
    chkInputEntry = new QCheckBox(QStringLiteral("<特殊設定> Ｅカード番号をキーにしてエントリーデータを取得する"), panel);
    // This box has a meaning only together with chkInputID, so it starts disabled; inputIdToggled
    // keeps the two in step.
    chkInputEntry->setEnabled(false);
    for (QCheckBox* box : {chkNotSend, chkDisq, chkInputID, chkInputEntry})
        layout->addWidget(box);
    auto* id = new QHBoxLayout;
    txtID = new QLineEdit(panel);
    cmdID = new QPushButton(QStringLiteral("入力"), panel);
    id->addWidget(txtID);
    id->addWidget(cmdID);
    layout->addLayout(id);

    auto* beeps = new QGridLayout;
    const QStringList beepNames{QStringLiteral("一般の警告音"), QStringLiteral("システムエラー"),
                                QStringLiteral("メッセージ（警告）")};
    // The index i serves as grid row, array position and SoundKind value at once, here and in
    // choices(). The order of beepNames must therefore follow the order of the SoundKind values.
    for (int i = 0; i < 3; ++i) {
        optEcardBeep[size_t(i)] = new QRadioButton(beepNames.at(i), panel);
        cmdPlay[size_t(i)] = new QPushButton(QStringLiteral("再生"), panel);
        beeps->addWidget(optEcardBeep[size_t(i)], i, 0);
        beeps->addWidget(cmdPlay[size_t(i)], i, 1);
        // i is captured by value because the lambda runs long after the loop variable is gone.
        connect(cmdPlay[size_t(i)], &QPushButton::clicked, this, [this, i] { playSound(SoundKind(i)); });
    }
    // Radio buttons with the same parent exclude each other, so with one checked from the start
    // choices() finds exactly one.
    optEcardBeep[0]->setChecked(true);
    layout->addLayout(beeps);

    txtUnknown->installEventFilter(this);
    txtID->installEventFilter(this);
    txtSearch->installEventFilter(this);
    connect(cmdUnknown, &QPushButton::clicked, this, &frmClassicReader::registerUnknown);
    // Enter is routed through the button's click(), so keyboard and mouse take the same path into
    // the slot.
    connect(txtUnknown, &QLineEdit::returnPressed, cmdUnknown, &QPushButton::click);
    connect(cmdID, &QPushButton::clicked, this, &frmClassicReader::enterId);
    connect(txtID, &QLineEdit::returnPressed, cmdID, &QPushButton::click);
    connect(cmdSearch, &QPushButton::clicked, this, &frmClassicReader::search);
    connect(txtSearch, &QLineEdit::returnPressed, cmdSearch, &QPushButton::click);
    connect(chkInputID, &QCheckBox::toggled, this, &frmClassicReader::inputIdToggled);
    // clicked fires only on the operator's action, whereas toggled would also fire when Form_Load
    // sets the box from the configuration and would write the value straight back. chkInputID uses
    // toggled because its dependent box must follow a change made by code too.
    connect(chkDisq, &QCheckBox::clicked, this, &frmClassicReader::storeDisq);
    connect(cmdTrouble, &QPushButton::clicked, this, &frmClassicReader::recordTrouble);
    connect(cmdSetLog, &QPushButton::clicked, this, &frmClassicReader::showSetLog);
    connect(cmdMtrManager, &QPushButton::clicked, this, &frmClassicReader::showMtrManager);

    connect(m_ecdReader, &ctlEcard250Reader::Connected, this, &frmClassicReader::readerConnected);
    connect(m_ecdReader, &ctlEcard250Reader::Disconnected, this, &frmClassicReader::readerDisconnected);
    connect(m_ecdReader, &ctlEcard250Reader::GettingCardData, this, &frmClassicReader::gettingCardData);
    connect(m_ecdReader, &ctlEcard250Reader::GotCardData, this, &frmClassicReader::gotCardData);
    connect(m_ecdReader, &ctlEcard250Reader::OwedReadsLost, this, &frmClassicReader::owedReadsLost);
    connect(m_ecdReader, &ctlEcard250Reader::KeptBooksRefused, this, &frmClassicReader::keptBooksRefused);
    connect(m_ecdReader, &ctlEcard250Reader::UnplacedReads, this, &frmClassicReader::offerUnplacedReads);
    connect(m_ecdReader, &ctlEcard250Reader::OwedReadCameAfterAll, this, &frmClassicReader::owedReadCameAfterAll);
    // The SportIdent port is stored as soon as it changes; the Emit port is stored only after a
    // connection, in readerConnected.
    connect(m_siReader, &ctlSportIdentReader::ComPortChanged, this, [this](qint32 port) {
        m_client.ConfigSystem()->setValue(QStringLiteral("SI"), QStringLiteral("STATION_COMPORT"), QString::number(port));
    });
    connect(m_siReader, &ctlSportIdentReader::StationConnected, this, &frmClassicReader::stationConnected);
    connect(m_siReader, &ctlSportIdentReader::StationDisconnected, this, &frmClassicReader::stationDisconnected);
    connect(m_siReader, &ctlSportIdentReader::ReadTip, this, &frmClassicReader::readTip);

    // Until a reader connects there is no outcome to show.
    hideOutcome();
    lstHistory->hide();
    return panel;
}

// Needs the client's data, network and event objects to exist, since their pointers are copied
// into the processor's sources here. Calling it again replaces the processor.
void frmClassicReader::setStation(const Station& station)
{
    m_station = station;
    ProcessCardRead::Sources sources;
    sources.mainData = m_client.MainDataObject();
    sources.listener = station.listener;
    sources.selector = station.selector;
    sources.registrar = station.registrar;
    sources.entryCodes = station.entryCodes;
    sources.network = m_client.NetworkObject();
    sources.dataEvents = m_client.DataEventReceiver();
    // CardReadView is a private base, so the conversion is allowed only inside this class. The
    // cast makes it here; make_unique could not do it when forwarding the window itself.
    m_process = std::make_unique<ProcessCardRead>(sources, static_cast<CardReadView&>(*this));
    // An MTR read counts as had only once the server holds it: its reader
    // log came back from the server. Until then the terminal's books owe it,
    // so a station that ends without its close asks for it again.
    if (clsEcardDataListener* listener = station.listener) {
        // The listener is captured as a plain pointer, so it must outlive the reader's use of this
        // callback. The question is asked with the RegnlyFormat text, the same form in which
        // gotCardData hands the card to the processor.
        m_ecdReader->setHeldByHost(
            [listener](const clsEmitCardData& card) { return listener->ServerHolds(card.RegnlyFormat()); });
        m_ecdReader->setUnplacedReadsOffered(true);
    }
}

// Must run before the connection to the server is started: the window learns of it only through
// the NetworkConnect signal subscribed here, and one sent earlier would leave it in the
// disconnected state.
void frmClassicReader::Form_Load()
{
    clsMainDataEventReceiver* events = m_client.DataEventReceiver();
    connect(events, &clsMainDataEventReceiver::NetworkConnect, this, &frmClassicReader::networkConnect);
    connect(events, &clsMainDataEventReceiver::NetworkDisconnect, this, &frmClassicReader::networkDisconnect);
    // A reader log the server relayed: the listener has taken it by the
    // time the queued call runs.
    connect(events, &clsMainDataEventReceiver::ExtraChangeDataArrival, this,
            [this](const QString& keyword, const QString&) {
                if (keyword == QStringLiteral("Ｅカードリーダー"))
                    m_ecdReader->ReadsHeldChanged();
            }, Qt::QueuedConnection);
    // Called directly to set the starting state: panel hidden, Connect enabled, Disconnect
    // disabled. No reader is connected yet, so m_resumeEmitReader stays false.
    networkDisconnect();

    const clsVezuvuConfigSystem& config = *m_client.ConfigSystem();
    m_ecdReader->setComPort(portNumber(config.Value(QStringLiteral("EMIT"), QStringLiteral("250_COMPORT"))));
    m_ecdReader->setHardwareType(
        NumberText::leadingWholeNumber(config.Value(QStringLiteral("EMIT"), QStringLiteral("EMIT_HARDWARE"))));
    // Only the exact text "1" checks the box; a missing entry or "0" leaves it unchecked.
    // storeDisq writes these same two values.
    chkDisq->setChecked(config.Value(QStringLiteral("EMIT"), QStringLiteral("DISQ_EXPRESSION")) == u"1");
    m_siReader->setComPort(portNumber(config.Value(QStringLiteral("SI"), QStringLiteral("STATION_COMPORT"))));
}

void frmClassicReader::closeEvent(QCloseEvent* event)
{
    // The base class decides first. If the close is refused, the reader stays connected and
    // unloaded is not sent.
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // A runner's read the reader holds back is registered before the
    // station goes, while the line to the server still serves it.
    letGoOfEmitReader();
    emit unloaded();
}

// Called from both closeEvent and the destructor; the status test makes the second call harmless.
// It tests for "not disconnected" rather than "connected", so a reader in some state between the
// two is also let go.
void frmClassicReader::letGoOfEmitReader()
{
    if (m_ecdReader && m_ecdReader->ConnectionStatus() != medsDisconnect)
        m_ecdReader->Disconnect();
}

bool frmClassicReader::eventFilter(QObject* watched, QEvent* event)
{
    // Each box makes its own button the default while it has the focus, so
    // Enter there means that button.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == txtUnknown)
            cmdUnknown->setDefault(in);
        else if (watched == txtID)
            cmdID->setDefault(in);
        else if (watched == txtSearch)
            cmdSearch->setDefault(in);
    }
    // The event is passed on, since returning true would keep the box from handling its own focus
    // change. Moving from txtSearch to txtID gives a FocusOut that clears cmdSearch and a FocusIn
    // that sets cmdID.
    return QMainWindow::eventFilter(watched, event);
}

// Undoes networkDisconnect and brings the Emit reader up to date with the server. HandUnheldAgain
// is queued, so it runs from the event loop after this slot has finished, when
// setHostTakesReads(true) below is already in force.
void frmClassicReader::networkConnect()
{
    mnuConnect->setEnabled(false);
    mnuDisconnect->setEnabled(true);
    showStatus(m_client.NetworkObject()->ClientName(-1) + QStringLiteral(" に接続しました"));
    // The history starts anew with each connection, so it lists what happened since the line last
    // came up.
    lstHistory->clear();
    // The books of the MTR terminals are kept for the event the server
    // serves, not for the day: an afternoon race on the same computer is
    // another event. Asked without waiting: a server of an earlier revision
    // does not answer, and the station works with it all the same, its
    // books borne out by the journal alone.
    const QPointer<ctlEcard250Reader> reader(m_ecdReader);
    // The answer comes through a callback and may arrive after the window is gone. The lambda
    // therefore captures a QPointer, which turns null when the reader is destroyed, and not this.
    AskingLine::Ask(*m_client.NetworkObject(), MainLine::ServerIndex, MainLine::EventIdentityRequest,
                    [reader](const QString& event) {
                        if (reader)
                            reader->setEventIdentity(event == MainLine::NoEventIdentity ? QString() : event);
                    });
    // The journal the join loaded tells which of the MTR reads handed over
    // the server holds: those it lacks (a server restarted on an older copy,
    // a read lost on the way) are handed over again.
    QMetaObject::invokeMethod(m_ecdReader, &ctlEcard250Reader::HandUnheldAgain, Qt::QueuedConnection);
    picMain->show();
    // The catch-up the closed line cut takes up where it stopped: the reads
    // held then are asked of the terminal again.
    m_ecdReader->setHostTakesReads(true);
    // exchange reads the flag and clears it in one step, even when the status test then prevents
    // the call, so one loss of the line leads to at most one automatic reconnection. The status
    // test avoids connecting a reader that is already in use.
    if (std::exchange(m_resumeEmitReader, false) && m_ecdReader->ConnectionStatus() == medsDisconnect)
        m_ecdReader->Connect();
}

// Serves both the NetworkDisconnect signal and the initial state set by Form_Load. The reader must
// be told that the host takes no reads before it is disconnected, because disconnecting otherwise
// releases its held reads into gotCardData.
void frmClassicReader::networkDisconnect()
{
    // A read handed over now reaches no server: the terminal keeps owing
    // the reads the reader holds back.
    m_ecdReader->setHostTakesReads(false);
    // The flag is set only if the reader was really connected and is not cleared otherwise, so a
    // second disconnect notice in a row does not lose the wish to reconnect.
    if (m_ecdReader->ConnectionStatus() == medsConnect) {
        m_ecdReader->Disconnect();
        m_resumeEmitReader = true;
    }
    // No flag is kept for the SportIdent station, so networkConnect does not reconnect it.
    if (m_siReader->Connected())
        m_siReader->Disconnect();
    mnuConnect->setEnabled(true);
    mnuDisconnect->setEnabled(false);
    // The menus stay visible, so connecting again and recording a trouble time with F9 remain
    // possible without the panel.
    picMain->hide();
    showStatus(QStringLiteral("ネットワークに接続していません"));
}

void frmClassicReader::showStatus(const QString& text)
{
    // Before the panel shows, the window is no wider than its menu: the
    // status line widens it.
    StatusLine::Show(*statusBar(), text);
}

// Port and hardware type are saved only now, so the configuration holds values that led to a
// connection; Form_Load reads them back under the same keys. The SportIdent controls give way, and
// the MTR manager button appears only for MTR hardware.
void frmClassicReader::readerConnected()
{
    clsVezuvuConfigSystem& config = *m_client.ConfigSystem();
    config.setValue(QStringLiteral("EMIT"), QStringLiteral("250_COMPORT"), QString::number(m_ecdReader->ComPort()));
    config.setValue(QStringLiteral("EMIT"), QStringLiteral("EMIT_HARDWARE"), QString::number(m_ecdReader->HardwareType()));
    lblLatestTagInfo->show();
    lstHistory->show();
    hideOutcome();
    m_siReader->hide();
    lblSiStation->hide();
    cmdMtrManager->setVisible(m_ecdReader->HardwareType() == mehtMtr);
}

void frmClassicReader::readerDisconnected()
{
    lblLatestTagInfo->hide();
    hideOutcome();
    lstHistory->hide();
    cmdMtrManager->hide();
}

void frmClassicReader::hideOutcome()
{
    lblInfo->hide();
    shpInfo->hide();
    lblEcardInfo->hide();
    shpEcardInfo->hide();
}

// Shows the bare number while the card is still being read. The tooltip is set along with the
// text, or it would keep describing the previous card.
void frmClassicReader::gettingCardData(qint32 cardNumber)
{
    lblLatestTagInfo->setText(QString::number(cardNumber));
    lblLatestTagInfo->setToolTip(lblLatestTagInfo->text());
}

// Turns the card into its RegnlyFormat text and gives that to the processor. It can also run
// during closing, when the reader releases what it held. ReadsHeldChanged is queued so that the
// reader looks again only after its own GotCardData emission has returned.
void frmClassicReader::gotCardData(const EmitCardDataPtr& card)
{
    if (card && m_process)
        m_process->EmitCardRead(card->RegnlyFormat());
    // A read the server held already (read before, so no reader log goes
    // out again) is held now: no relay will come to say so.
    QMetaObject::invokeMethod(m_ecdReader, &ctlEcard250Reader::ReadsHeldChanged, Qt::QueuedConnection);
}

void frmClassicReader::owedReadsLost(qint32 terminalId, const QList<quint32>& packages, bool gone)
{
    // Numbers that follow each other are one range: a terminal erased while
    // runners came owes dozens.
    QStringList ranges;
    // Packages 4, 5, 6, 9 give "4～6, 9": from i = 0 last moves to 2, then i becomes 3 and 9 stands
    // alone. Runs are found only between neighbours in the list, so it has to be ascending for
    // ranges to form. As last is never below i, each round advances.
    for (qsizetype i = 0; i < packages.size();) {
        qsizetype last = i;
        while (last + 1 < packages.size() && packages[last + 1] == packages[last] + 1)
            ++last;
        ranges << (last == i ? QString::number(packages[i])
                             : QString::number(packages[i]) + u'～' + QString::number(packages[last]));
        i = last + 1;
    }
    // Each of these is a runner whose finish the station does not have: the
    // operator enters it by hand. Every loss stays listed in one window.
    const QString text = QStringLiteral("ＭＴＲ（ID %1）の読み取りを取得できません：パッケージ番号 %2（%3）")
                             .arg(terminalId)
                             .arg(ranges.join(QStringLiteral(", ")),
                                  gone ? QStringLiteral("ＭＴＲのメモリーにありません")
                                       : QStringLiteral("ＭＴＲが応答しません"));
    if (clsVezuvuErrorSystem* errors = m_client.ErrorSystem())
        errors->RaiseListedError(QStringLiteral("ＭＴＲの読み取り"), text, VEZUVU_ERROR_PRIVATE);
}

// Only reports the number of lines. The reads concerned come later through the UnplacedReads
// signal and are shown by offerUnplacedReads.
void frmClassicReader::keptBooksRefused(int lines)
{
    // The terminals of those lines are met afresh: what they read while the
    // station was closed is put to the operator when each is met.
    const QString text = QStringLiteral("ＭＴＲの読み取り記録（%1 行）が壊れていたため使えません。"
                                        "ステーションを閉じていた間にそのＭＴＲで読み取ったデータは、"
                                        "登録するかどうかをＭＴＲ管理でお尋ねします。")
                             .arg(lines);
    if (clsVezuvuErrorSystem* errors = m_client.ErrorSystem())
        errors->RaiseListedError(QStringLiteral("ＭＴＲの読み取り"), text, VEZUVU_ERROR_PRIVATE);
}

void frmClassicReader::offerUnplacedReads(qint32 terminalId, const EmitMtrDataList& reads)
{
    if (reads.isEmpty())
        return;
    // Neither registered nor dropped: the station cannot tell which event
    // they belong to, the organiser can. The MTR manager shows them all
    // checked, and its 読み取り registers them as reads it fetched.
    const QString format = QStringLiteral("yyyy/MM/dd HH:mm:ss");
    // The period in the note is taken from the first and last element, so it is right only for a
    // list in order of time. The list is known to be non-empty here, which first() and last()
    // require.
    const QString note = QStringLiteral("ＭＴＲ（ID %1）に、この大会の読み取りか分からないデータが %2 件あります"
                                        "（%3～%4）。登録するときは「読み取り」を、登録しないときは"
                                        "「キャンセル」を押してください。")
                             .arg(terminalId)
                             .arg(reads.size())
                             .arg(EcardText::toDateTime(reads.first()->TimeStampTime()).toString(format),
                                  EcardText::toDateTime(reads.last()->TimeStampTime()).toString(format));
    // The window deletes itself on closing; one still open when the main window goes is deleted by
    // the destructor as a direct child.
    auto* manager = new frmVezuvuMtrManager(*m_client.MainDataObject(), this);
    manager->setAttribute(Qt::WA_DeleteOnClose);
    manager->setZovodIrivavuObject(m_ecdReader->ZovodIrivavuObject());
    // The reads and the note are handed over before the window is shown, so the operator does not
    // meet an empty manager.
    manager->offerReads(reads, note);
    // The same place showMtrManager uses: at 15 twips to the pixel, 870 / 15 = 58 and 2040 / 15 =
    // 136.
    manager->move(x() + 58, y() + 136);
    basCommonGeneral::ShowForm(manager, 0, this);
    emit unplacedReadsOffered(manager);
}

void frmClassicReader::owedReadCameAfterAll(qint32 terminalId, quint32 package)
{
    // The operator may have entered that runner by hand after the line that
    // named the read as not had: the line beside it says it came.
    const QString text = QStringLiteral("ＭＴＲ（ID %1）の読み取りが後から届きました：パッケージ番号 %2（登録しました）")
                             .arg(terminalId)
                             .arg(package);
    if (clsVezuvuErrorSystem* errors = m_client.ErrorSystem())
        errors->RaiseListedError(QStringLiteral("ＭＴＲの読み取り"), text, VEZUVU_ERROR_PRIVATE);
}

// Counterpart of readerConnected: whichever reader connects hides the controls of the other.
void frmClassicReader::stationConnected()
{
    lblLatestTagInfo->hide();
    hideOutcome();
    m_ecdReader->hide();
    lstHistory->show();
}

void frmClassicReader::stationDisconnected()
{
    lblLatestTagInfo->hide();
    hideOutcome();
    lstHistory->hide();
    m_ecdReader->hide();
}

void frmClassicReader::readTip(const std::shared_ptr<clsSportIdentTipData>& tip)
{
    if (m_process)
        m_process->SportIdentRead(tip);
}

// Reads the boxes at the moment of the call and stores nothing, so a change by the operator counts
// from the next time the processor asks.
CardReadChoices frmClassicReader::choices() const
{
    CardReadChoices choices;
    choices.notSend = chkNotSend->isChecked();
    choices.disq = chkDisq->isChecked();
    choices.inputId = chkInputID->isChecked();
    choices.inputEntry = chkInputEntry->isChecked();
    for (int i = 0; i < 3; ++i)
        if (optEcardBeep[size_t(i)]->isChecked())
            choices.ecardBeep = SoundKind(i);
    return choices;
}

void frmClassicReader::showLatestTag(const QString& text)
{
    lblLatestTagInfo->setText(text);
    lblLatestTagInfo->setToolTip(text);
}

// Any colour other than Good gives pink. Frame and label must both be shown: hideOutcome hides
// each explicitly, and a child hidden that way stays hidden when its parent appears.
void frmClassicReader::showInfo(const QString& text, CardReadColour colour)
{
    lblInfo->setText(text);
    paint(shpInfo, colour == CardReadColour::Good ? LightYellow : Pink);
    shpInfo->show();
    lblInfo->show();
}

void frmClassicReader::addHistory(const QString& line)
{
    lstHistory->addItem(line);
    lstHistory->scrollToBottom();
}

// An empty value removes the label and its yellow frame together instead of leaving an empty box.
void frmClassicReader::showEcardInfo(const QString& value)
{
    lblEcardInfo->setText(value);
    lblEcardInfo->setVisible(!value.isEmpty());
    shpEcardInfo->setVisible(!value.isEmpty());
}

void frmClassicReader::hideUnknownPanel()
{
    picUnknown->hide();
}

// The number is updated even when the panel is not to be opened, so the label does not keep an
// older card. An already open panel is not closed here; hideUnknownPanel does that.
void frmClassicReader::showUnknownCard(qint32 cardNumber, bool showPanel)
{
    lblUnknown->setText(QString::number(cardNumber));
    if (!showPanel)
        return;
    picUnknown->show();
    txtUnknown->setFocus();
}

void frmClassicReader::playSound(SoundKind kind)
{
    m_sound.play(kind);
}

// exec() blocks until the dialog closes. Its result is not examined, so after a cancel the caller
// gets whatever SelectedRegnlyText returns in that state.
QString frmClassicReader::chooseRead(const QStringList& texts)
{
    frmSelectTagData dialog(this);
    dialog.SelectTagData(texts);
    dialog.exec();
    return dialog.SelectedRegnlyText();
}

bool frmClassicReader::confirmOverwrite()
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(),
                    QStringLiteral("このＥカードに関連するデータが既にあります。上書きしますか？"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    // With Cancel as default, a stray Enter does not overwrite data. Escape or closing the box
    // also counts as Cancel, so only a deliberate OK returns true.
    box.setDefaultButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

void frmClassicReader::message(const QString& text)
{
    QMessageBox::information(this, QApplication::applicationDisplayName(), text);
}

QString frmClassicReader::typedId() const
{
    return txtID->text();
}

// Changes only the Base role of the ID box, whose colour tells its state: cyan for wanted, grey
// for locked, the window's own background for idle.
void frmClassicReader::setIdColour(const QColor& colour)
{
    QPalette palette = txtID->palette();
    palette.setColor(QPalette::Base, colour);
    txtID->setPalette(palette);
}

// Taking the focus also runs eventFilter, which makes cmdID the default button.
void frmClassicReader::askForId()
{
    txtID->setFocus();
    setIdColour(LightCyan);
}

// Returns the ID box to its idle state: empty, editable and unlocked. palette() is the window's
// palette, not the box's, whose Base colour has been changed.
void frmClassicReader::releaseId()
{
    txtID->clear();
    m_idLocked = false;
    txtID->setReadOnly(false);
    setIdColour(palette().color(QPalette::Window));
}

// Passes on only the typed ID; which card it belongs to has to be known to the processor.
void frmClassicReader::registerUnknown()
{
    if (m_process)
        m_process->RegisterUnknown(txtUnknown->text());
}

// The button works as a switch. With a known ID 12 typed, the first press locks the box and tells
// the processor; the second unlocks it with 12 still there to be edited; a third checks and locks
// again. An unknown ID only beeps and leaves the box editable.
void frmClassicReader::enterId()
{
    if (txtID->text().isEmpty())
        return;
    if (m_idLocked) {
        // A second press corrects a typed ID.
        m_idLocked = false;
        txtID->setReadOnly(false);
        setIdColour(palette().color(QPalette::Window));
        return;
    }
    // Tested after the unlocking branch, so a locked ID can still be released once chkInputID has
    // been unchecked.
    if (!chkInputID->isChecked())
        return;
    // The check uses the number parsed from the text, while typedId() hands out the text as it was
    // typed.
    if (!m_client.MainDataObject()->IsIDExist(NumberText::leadingWholeNumber(txtID->text()))) {
        playSound(SoundKind::Beep);
        return;
    }
    // The lock and the look of the box are complete before IdLocked() is called, because the
    // processor can query idLocked() and typedId() or call releaseId() from inside that call.
    m_idLocked = true;
    txtID->setReadOnly(true);
    setIdColour(LockedGrey);
    txtID->setFocus();
    if (m_process)
        m_process->IdLocked();
}

void frmClassicReader::inputIdToggled(bool checked)
{
    chkInputEntry->setEnabled(checked);
    // A disabled check box keeps its tick, and choices() would go on reporting it; clearing it
    // prevents that.
    if (!checked)
        chkInputEntry->setChecked(false);
}

void frmClassicReader::recordTrouble()
{
    addHistory(QStringLiteral("トラブル記録ボタンクリック ")
               + ProgramClock::now().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
    auto* trouble = new frmTrouble(m_client.NetworkObject(), this);
    trouble->setAttribute(Qt::WA_DeleteOnClose);
    // With ID entry on, the ID moves from the box to the note. It has to be read before
    // releaseId(), which empties the box and lifts a lock.
    if (chkInputID->isChecked()) {
        trouble->SetMemoText(QStringLiteral(" ") + txtID->text());
        releaseId();
    }
    basCommonGeneral::ShowForm(trouble, 0, this);
}

void frmClassicReader::showSetLog()
{
    frmSetLog::Sources sources;
    sources.dataSystem = m_client.DataSystem();
    sources.listener = m_station.listener;
    sources.selector = m_station.selector;
    sources.registrar = m_station.registrar;
    sources.network = m_client.NetworkObject();
    sources.errors = m_client.ErrorSystem();
    sources.config = m_client.ConfigSystem();
    auto* window = new frmSetLog(sources, this);
    // A widget with a parent is embedded in it unless it carries the Window flag. The flag is also
    // what lets the destructor find it through isWindow().
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    basCommonGeneral::ShowForm(window, 0, this);
}

void frmClassicReader::search()
{
    const QString text = txtSearch->text();
    // The box is emptied even when there is no facade to search with; the text was copied
    // beforehand.
    txtSearch->clear();
    if (m_station.facade)
        m_station.facade->ShowDetailedDialog(m_station.facade->SearchRunner(text));
}

// Opens the manager without offered reads, on the same ZovodIrivavuObject the reader uses. Its
// button is visible only while a reader of MTR type is connected.
void frmClassicReader::showMtrManager()
{
    auto* manager = new frmVezuvuMtrManager(*m_client.MainDataObject(), this);
    manager->setAttribute(Qt::WA_DeleteOnClose);
    manager->setZovodIrivavuObject(m_ecdReader->ZovodIrivavuObject());
    // 870 and 2040 twips from the window's corner.
    manager->move(x() + 58, y() + 136);
    basCommonGeneral::ShowForm(manager, 0, this);
}

void frmClassicReader::storeDisq()
{
    m_client.ConfigSystem()->setValue(QStringLiteral("EMIT"), QStringLiteral("DISQ_EXPRESSION"),
                                      chkDisq->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmClassicReader::showClock()
{
    lblTime->setText(ProgramClock::now().toString(QStringLiteral("HH:mm:ss")));
}
