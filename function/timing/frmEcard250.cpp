/*
 * Turns the bytes of a card unit on a serial port into records for the main line. Bytes go through
 * the frame assembler, each frame becomes a card, and LoadLogData checks and lists it; m_pending
 * holds the read until RegisterCard sends it, at once or when the operator presses OK. setReadMode
 * starts and stops this path, while the line keeper reopens a lost port or waits for one that
 * could not be opened. A stop drops the pending reads and raises m_stops, which lets a handler
 * that waited in a dialog notice it.
 */
#include "frmEcard250.h"

#include "clsEcardControl.h"
#include "clsEcardPenacheck.h"

#include <common/ui/CaptionFit.h>
#include <common/NumberText.h>
#include <common/print/PrintFont.h>
#include <common/ui/basCommonGeneral.h>
#include <data/ecard/Ecard250FrameAssembler.h>
#include <data/ecard/EcardText.h>
#include <data/ecard/clsEcard250Separate.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <function/facade/basStandardFunction.h>
#include <function/timing/EcardSubstitutionRead.h>
#include <platform/serial/SerialLineKeeper.h>
#include <platform/serial/SerialPortNumber.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/send/clsNetworkSend.h>

#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSerialPort>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString NotLinked = QStringLiteral("２５０ユニットと通信していません");
const QString LinkFailed = QStringLiteral("【エラー】 ２５０ユニットと通信できません");
const QString LinkLost = QStringLiteral("【エラー】 ２５０ユニットとの通信が切れました。再接続を待っています [ポート番号 : %1]");
const QString Linked = QStringLiteral("２５０ユニットと通信中 [ポート番号 : %1]");
const QString PortPrompt = QStringLiteral("COMポート番号を入力してください");
// The numbers a port prompt looks at for devices to list.
constexpr int PromptedPorts = 16;

using basCommonGeneral::TwipsRect;

QPushButton* colouredButton(QWidget* parent, const QString& name, const QString& text, const QColor& colour,
                            const QRect& place)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(place);
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, colour);
    button->setPalette(palette);
    button->setAutoFillBackground(true);
    return button;
}

} // namespace

frmEcard250::frmEcard250(basStandardFunction& refs, Ecard250FrameAssembler& frames, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent),
      m_frames(frames)
{
    setObjectName(QStringLiteral("frmEcard250"));
    setWindowTitle(QStringLiteral("Ｅカード２５０ユニット読み取りツール"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint
                   | Qt::WindowMinimizeButtonHint);
    setFixedSize(TwipsRect(0, 0, 7200, 5160).size());

    auto* imgEmit = new QLabel(this);
    imgEmit->setObjectName(QStringLiteral("imgEmit"));
    imgEmit->setGeometry(TwipsRect(120, 120, 960, 960));
    imgEmit->setFrameShape(QFrame::Box);

    m_cmdComPort = new QPushButton(QStringLiteral("ポート設定"), this);
    m_cmdComPort->setObjectName(QStringLiteral("cmdComPort"));
    m_cmdComPort->setGeometry(TwipsRect(5640, 120, 1440, 375));

    m_lstEcard = new QListWidget(this);
    m_lstEcard->setObjectName(QStringLiteral("lstEcard"));
    m_lstEcard->setGeometry(TwipsRect(120, 1200, 6960, 2880));
    const QFont fixed = PrintFontTable::fixedPitchScreenFont();
    m_lstEcard->setFont(fixed);
    m_lstEcard->hide();

    m_chkAuto = new QCheckBox(QStringLiteral("データ自動入力"), this);
    m_chkAuto->setObjectName(QStringLiteral("chkAuto"));
    m_chkAuto->setGeometry(TwipsRect(120, 4200, 2400, 375));
    m_chkAuto->setChecked(true);
    m_chkAuto->hide();

    m_cmdOK = colouredButton(this, QStringLiteral("cmdOK"), QStringLiteral("入力"), QColor(0x80, 0xFF, 0x80),
                             TwipsRect(4200, 4200, 1380, 375));
    m_cmdOK->setDefault(true);
    m_cmdCancel = colouredButton(this, QStringLiteral("cmdCancel"), QStringLiteral("破棄"), QColor(0xFF, 0xC0, 0xC0),
                                 TwipsRect(5700, 4200, 1380, 375));
    for (QPushButton* button : {m_cmdOK, m_cmdCancel}) {
        button->setEnabled(false);
        button->hide();
    }

    auto* stbBottom = new QStatusBar(this);
    stbBottom->setObjectName(QStringLiteral("stbBottom"));
    stbBottom->setSizeGripEnabled(false);
    m_status = new QLabel(NotLinked, stbBottom);
    m_status->setObjectName(QStringLiteral("stbPanel1"));
    stbBottom->addWidget(m_status, 1);
    // A larger screen font needs more than the design's height for the line.
    int barHeight = std::max(basCommonGeneral::TwipsToPixels(330), stbBottom->sizeHint().height());
    stbBottom->setGeometry(0, height() - barHeight, width(), barHeight);
    // The longest status lines break onto more lines where the bar is too
    // narrow for them: the bar, and the window with it, grow downwards by
    // the lines the longest takes in the font in use.
    m_status->setWordWrap(true);
    // The bar's layout has to run first, or the label would not yet have the width that the
    // measurement below relies on.
    if (QLayout* bar = stbBottom->layout())
        bar->activate();
    const int room = m_status->contentsRect().width();
    int tallest = 0;
    // PromptedPorts serves here as a sample port number, so the measured lines carry two digits.
    for (const QString& text : {NotLinked, LinkFailed, LinkLost.arg(PromptedPorts), Linked.arg(PromptedPorts)}) {
        m_status->setText(text);
        tallest = std::max(tallest, m_status->heightForWidth(room));
    }
    m_status->setText(NotLinked);
    // Window and bar grow by the same amount, so the bar's top edge stays where it was. With a
    // window of 344, a bar of 22 and 14 extra, the top is 344 - 22 = 322 before and 358 - 36 = 322
    // after.
    const int extra = tallest - m_status->heightForWidth(room);
    if (extra > 0) {
        setFixedSize(width(), height() + extra);
        barHeight += extra;
        stbBottom->setGeometry(0, height() - barHeight, width(), barHeight);
    }

    m_port = new QSerialPort(this);
    connect(m_port, &QSerialPort::readyRead, this, &frmEcard250::readPort);
    // The keeper opens the port through openPort too, so a reopened line gets the same device and
    // settings as the first opening.
    m_keeper = new SerialLineKeeper(*m_port, [this] { return openPort(); }, this);
    connect(m_keeper, &SerialLineKeeper::lineLost, this, &frmEcard250::onLineLost);
    connect(m_keeper, &SerialLineKeeper::lineRegained, this, &frmEcard250::onLineRegained);

    connect(m_cmdComPort, &QPushButton::clicked, this, [this] { runHandler([this] { cmdComPort_Click(); }); });
    // The clicked signal comes from the operator, not from setChecked, so code that needs the
    // buttons brought into line calls chkAuto_Click itself.
    connect(m_chkAuto, &QCheckBox::clicked, this, &frmEcard250::chkAuto_Click);
    connect(m_cmdOK, &QPushButton::clicked, this, [this] { runHandler([this] { cmdOK_Click(); }); });
    connect(m_cmdCancel, &QPushButton::clicked, this, [this] { runHandler([this] { cmdCancel_Click(); }); });
    if (m_refs.dataEvent)
        connect(m_refs.dataEvent.get(), &clsMainDataEventReceiver::NetworkConnect, this, &frmEcard250::onNetworkConnect);
}

frmEcard250::~frmEcard250()
{
    // Deleted without closing (the facade went first): the port closes here.
    m_keeper->stop();
    m_keeper->disconnect(this);
    if (m_port->isOpen())
        m_port->close();
}

void frmEcard250::setPreRunMode(bool preRun)
{
    m_preRunMode = preRun;
    setWindowTitle(preRun ? QStringLiteral("試走Ｅカードリーダー（２５０ユニット）")
                          : QStringLiteral("Ｅカードリーダー（２５０ユニット）"));
    // Pre-run reads are registered as they arrive whatever the box says, so the box is locked in
    // that mode. When not reading, beginReading sets this later.
    if (m_readMode)
        m_chkAuto->setEnabled(!preRun);
}

void frmEcard250::Form_Load()
{
    const QString stored = m_refs.config ? m_refs.config->Value(QStringLiteral("EMIT"), QStringLiteral("250_COMPORT"))
                                         : QString();
    // 0 stands for "no port set": a missing or non-numeric setting ends up here and leads to the
    // prompt below.
    m_portNumber = NumberText::toWholeNumber(stored).value_or(0);
    if (!m_refs.connected()) {
        // Without the main line nothing is started; onNetworkConnect does it when the line comes
        // up.
        setReadMode(false);
        return;
    }
    if (m_portNumber != 0) {
        setReadMode(true);
        return;
    }
    runHandler([this] {
        // The prompt runs its own event loop, so closeHeld is asked after it returns, not before.
        if (askPort() && !closeHeld())
            setReadMode(true);
    });
}

void frmEcard250::setReadMode(bool reading)
{
    // Not reading may still mean waiting for the unit's port to appear.
    if (!reading)
        m_keeper->stop();
    // A failed start leaves m_readMode false, so a later setReadMode(true) tries the port again
    // instead of returning here.
    if (reading == m_readMode)
        return;
    if (reading)
        startReading();
    else
        stopReading();
}

void frmEcard250::stopReading()
{
    // The flag falls first, so readPort and its loop take no further card from here on. The keeper
    // stops before the port closes, so that this closing is not treated as a lost line.
    m_readMode = false;
    ++m_stops;
    m_keeper->stop();
    if (m_port->isOpen())
        m_port->close();
    m_pending.clear();
    m_lstEcard->clear();
    m_lstEcard->hide();
    setReadingControls(false);
    m_status->setText(NotLinked);
}

bool frmEcard250::openPort()
{
    // The SERIAL setting for this COM number is handed on with the number to find the device. The
    // port is opened for reading only, since the window never writes to the unit.
    const QString configured = m_refs.config
        ? m_refs.config->Value(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(m_portNumber))
        : QString();
    return SerialPortNumber::openLine(*m_port, SerialPortNumber::deviceFor(m_portNumber, configured),
                                      QSerialPort::Baud9600, QSerialPort::TwoStop, QIODevice::ReadOnly);
}

// m_readMode stays true, which is how onLineRegained tells a line that came back from a port that
// opens for the first time.
void frmEcard250::onLineLost()
{
    // The reads taken before the cable went stay for the operator; nothing
    // more is read until the unit is back.
    m_status->setText(LinkLost.arg(m_portNumber));
}

void frmEcard250::onLineRegained()
{
    // The port that was not there when reading should start has appeared.
    if (!m_readMode) {
        beginReading();
        return;
    }
    m_status->setText(Linked.arg(m_portNumber));
    // Bytes already waiting may bring no further readyRead, so a read is queued; it runs after
    // this handler has returned.
    if (m_port->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &frmEcard250::readPort);
}

void frmEcard250::startReading()
{
    if (!openPort()) {
        // A failed start drops the pending reads just as stopReading does, so it counts as a stop
        // for cmdCancel_Click as well.
        ++m_stops;
        m_pending.clear();
        m_lstEcard->clear();
        m_lstEcard->hide();
        setReadingControls(false);
        m_readMode = false;
        m_status->setText(LinkFailed);
        // A unit whose adapter is not plugged in yet is waited for as one
        // whose cable was pulled: reading starts once the port opens.
        if (m_portNumber != 0)
            m_keeper->waitForLine();
        return;
    }
    m_keeper->watch();
    beginReading();
}

// Reached from startReading when the port opens at once, and from onLineRegained when it appears
// later. The port must be open by now.
void frmEcard250::beginReading()
{
    m_readMode = true;
    m_status->setText(Linked.arg(m_portNumber));
    m_lstEcard->show();
    setReadingControls(true);
    m_chkAuto->setEnabled(!m_preRunMode);
    // Bytes that came before the window listened are read now.
    if (m_port->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &frmEcard250::readPort);
}

void frmEcard250::setReadingControls(bool visible)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_chkAuto, m_cmdOK, m_cmdCancel})
        control->setVisible(visible);
    // The box keeps its state while hidden. If the operator had unticked it before a reconnection,
    // this enables the OK and discard buttons again to match.
    chkAuto_Click();
}

bool frmEcard250::askPort()
{
    QStringList lines{PortPrompt};
    const QStringList ports = SerialPortNumber::describeOpenable(PromptedPorts, [this](int n) {
        return m_refs.config ? m_refs.config->Value(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(n)) : QString();
    });
    // The blank entry sets the list of found ports apart from the question. With none found, the
    // prompt shows the question alone.
    if (!ports.isEmpty())
        lines << QString() << ports;
    QInputDialog prompt(this);
    prompt.setWindowTitle(windowTitle());
    prompt.setLabelText(lines.join(u'\n'));
    prompt.setInputMode(QInputDialog::TextInput);
    prompt.setTextValue(QStringLiteral("1"));
    // The number keeps clear of its box's frame.
    if (auto* box = prompt.findChild<QLineEdit*>())
        CaptionFit::FitEdit(*box, {});
    const bool accepted = prompt.exec() == QDialog::Accepted;
    const QString answer = prompt.textValue();
    // Cancelling, or an answer that is not a number, gives 0, and that 0 replaces the stored port
    // too. The next start or reconnection therefore asks again.
    m_portNumber = accepted ? NumberText::toWholeNumber(answer).value_or(0) : 0;
    if (m_refs.config)
        m_refs.config->setValue(QStringLiteral("EMIT"), QStringLiteral("250_COMPORT"), QString::number(m_portNumber));
    return m_portNumber != 0;
}

void frmEcard250::readPort()
{
    // A queued call may arrive after reading has stopped, so the state is checked again here.
    if (!m_readMode || !m_port->isOpen())
        return;
    const QByteArray received = m_port->readAll();
    // One delivery of bytes may complete no card, one card or several.
    for (const QByteArray& frame : m_frames.Feed(received)) {
        if (m_refs.beep)
            m_refs.beep();
        clsEcard250Separate card;
        card.ReadData(frame);
        // Emitted before the check, so listeners also hear of a card that LoadLogData lists as
        // abnormal and does not register.
        emit cardTaken(card.EcardNo);
        LoadLogData(card);
        // The registration may have let events run; the line may be gone.
        if (!m_readMode)
            return;
    }
}

void frmEcard250::addLine(const QString& line)
{
    m_lstEcard->addItem(line);
    m_lstEcard->setCurrentRow(m_lstEcard->count() - 1);
    m_lstEcard->scrollToBottom();
}

void frmEcard250::LoadLogData(const clsEcard250Separate& card)
{
    QString text = card.RegnlyFormat();
    if (m_preRunMode) {
        addLine(Ecard250Registration::PreRunLine(card.EcardNo));
        // A pre-run read carries no check; the null pointer goes with the true flag.
        m_pending.append(Ecard250PendingRead{true, text, nullptr});
        RegisterCard();
        return;
    }
    if (!m_refs.mainData || !m_refs.ecardControl)
        return;
    // Taken before ChooseSubstitute may put another number into the text, so the line for an
    // abnormal read names the card that was really on the unit.
    const qint32 physic = EcardText::regnlyCardNumber(text).value_or(0);
    if (m_refs.ecardSubstitution)
        text = Ecard250Registration::ChooseSubstitute(text, *m_refs.mainData, *m_refs.ecardControl,
                                                      *m_refs.ecardSubstitution);
    // Shared with the pending entry, so the result lives on until RegisterCard has used it. Each
    // read gets its own object.
    auto check = std::make_shared<clsEcardPenacheck>(*m_refs.mainData, *m_refs.ecardControl);
    check->SetRegnlyData(text);
    if (check->AbnormalData) {
        // An abnormal read is shown but never becomes pending, so the list can hold more lines
        // than there are reads waiting.
        addLine(Ecard250Registration::AbnormalLine(physic, *check));
        return;
    }
    addLine(Ecard250Registration::ListLine(*check, *m_refs.mainData));
    m_pending.append(Ecard250PendingRead{false, text, check});
    // RegisterCard sends everything pending, not just this card. If two reads were waiting when
    // the box was ticked, the next card sends three.
    if (m_chkAuto->isChecked())
        RegisterCard();
}

void frmEcard250::RegisterCard()
{
    // The pending reads are kept when this returns early, so a later call can still register them.
    if (!m_refs.mainData || !m_refs.ecardControl)
        return;
    const Ecard250Messages messages = Ecard250Registration::Build(m_pending, *m_refs.mainData, *m_refs.ecardControl);
    // Emptied before sending, because sending may let events run: a card taken meanwhile starts a
    // new list instead of being wiped, and no read is registered twice.
    m_pending.clear();
    // The class message goes out before the registration, with a sender of its own, so the two are
    // never merged into one stock.
    if (messages.sendClassMessage) {
        clsNetworkSend send(m_refs.network);
        for (const Ecard250Record& record : messages.classRecords)
            send.AddKeyData(record.first, record.second);
        // A class message may be due without records; an empty change is then sent in place of the
        // stock.
        if (messages.classRecords.isEmpty())
            send.SendChangeData(QString());
        else
            send.SendStock();
    }
    if (!messages.registration.isEmpty()) {
        clsNetworkSend send(m_refs.network);
        for (const Ecard250Record& record : messages.registration)
            send.AddKeyData(record.first, record.second);
        send.SendStock();
    }
}

void frmEcard250::cmdComPort_Click()
{
    // Stopping first releases the port, so it can be opened again when askPort looks for available
    // ones. It also drops the unregistered reads, and if the prompt is cancelled the window stays
    // stopped.
    setReadMode(false);
    if (askPort() && !closeHeld())
        setReadMode(true);
}

void frmEcard250::chkAuto_Click()
{
    // With automatic entry the reads are registered as they arrive, so the two buttons work only
    // while the box is unticked.
    const bool manual = !m_chkAuto->isChecked();
    m_cmdOK->setEnabled(manual);
    m_cmdCancel->setEnabled(manual);
}

void frmEcard250::cmdOK_Click()
{
    // With nothing pending the list is left alone, so lines of abnormal cards stay visible.
    if (m_pending.isEmpty())
        return;
    RegisterCard();
    m_lstEcard->clear();
}

void frmEcard250::cmdCancel_Click()
{
    // What is dropped is what the operator saw when pressing: the port keeps
    // reading while the question is open, and those reads stay pending.
    const qsizetype reads = m_pending.size();
    const int lines = m_lstEcard->count();
    const int stops = m_stops;
    QMessageBox box(QMessageBox::Information, windowTitle(), QStringLiteral("破棄しますか？"),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok || closeHeld())
        return;
    // A stop meanwhile (a reconnection) dropped those reads already.
    if (stops != m_stops)
        return;
    // Both lists grow at the end, so the old entries are the first ones. With 3 reads and 4 lines
    // at the press, one line being abnormal, and one card read during the question, this leaves
    // that one read and its line.
    m_pending.remove(0, reads);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    for (int i = 0; i < lines && m_lstEcard->count() > 0; ++i)
        delete m_lstEcard->takeItem(0);
}

void frmEcard250::onNetworkConnect()
{
    // Stopping first makes the start below a real one: setReadMode(true) would do nothing while
    // reading is already on.
    setReadMode(false);
    if (m_portNumber != 0) {
        setReadMode(true);
        return;
    }
    // Not inside the data library's event: the prompt waits for the
    // operator, and the event's other receivers must not wait with it.
    QTimer::singleShot(0, this, [this] {
        // The call was queued, so reading may have started or the line may have dropped in the
        // meantime.
        if (m_readMode || !m_refs.connected())
            return;
        runHandler([this] {
            // The connection is asked for once more because the line may drop while the prompt is
            // open.
            if (askPort() && !closeHeld() && m_refs.connected())
                setReadMode(true);
        });
    });
}

void frmEcard250::Unload()
{
    setReadMode(false);
    // Announced after the stop, so whoever reacts finds the port already closed.
    if (m_refs.eventSystem)
        m_refs.eventSystem->RaisePrivateEvent(QStringLiteral("EMIT_250"), QStringLiteral("UNLOAD"));
}

QStringList frmEcard250::listLines() const
{
    QStringList lines;
    for (int i = 0; i < m_lstEcard->count(); ++i)
        lines << m_lstEcard->item(i)->text();
    return lines;
}

QString frmEcard250::statusText() const
{
    return m_status->text();
}
