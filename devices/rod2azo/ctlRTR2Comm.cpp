#include "ctlRTR2Comm_p.h"

#include <common/ui/CaptionFit.h>
#include <common/Cp932.h>
#include <platform/serial/SerialLineKeeper.h>
#include <platform/serial/SerialPortNumber.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// 3780 x 435 twips at 15 twips a pixel.
constexpr int CommWidthPx = 252;
constexpr int CommHeightPx = 29;

const QColor Grey(128, 128, 128);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

const QString LineLostText = QStringLiteral("× 回線断 再接続待ち");
// Every text the status line shows, so the link is wide enough for each.
const QString StatusTexts[] = {QStringLiteral("\u3000 接続中です ..."), QStringLiteral("○ 接続しました"),
                               QStringLiteral("× 接続できません"), QStringLiteral("× 接続していません"),
                               LineLostText};

} // namespace

ctlRTR2Comm::ctlRTR2Comm(QWidget* parent)
    : QWidget(parent)
    , m_cboComPort(new QComboBox(this))
    , m_cmdMode(new QPushButton(this))
    , m_lblInfo(new QLabel(this))
{
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    layout->addWidget(m_cboComPort);
    layout->addWidget(m_cmdMode);
    layout->addWidget(m_lblInfo, 1);

    for (int n = 1; n <= PortCount; ++n)
        m_cboComPort->addItem(QStringLiteral("COM%1").arg(n));
    m_cboComPort->setCurrentIndex(0);
    // The design width, or more where the font needs it: no status text
    // and no caption is ever cut.
    QStringList states;
    for (const QString& text : StatusTexts)
        states << text;
    m_lblInfo->setMinimumWidth(CaptionFit::LabelWidth(*m_lblInfo, states) + 4);
    m_cmdMode->setText(QStringLiteral("接続"));
    const QSize needed = layout->minimumSize().expandedTo(layout->sizeHint());
    setFixedSize(std::max(CommWidthPx, needed.width()), std::max(CommHeightPx, needed.height()));
    setBackColor(m_backColor);

    m_replyTimer.setSingleShot(true);
    connect(&m_replyTimer, &RTR2Timer::timeout, this, &ctlRTR2Comm::onReplyTimeout);
    connect(&m_port, &QSerialPort::readyRead, this, &ctlRTR2Comm::readWaiting);
    m_keeper = new SerialLineKeeper(m_port, [this] { return openPort(); }, this);
    connect(m_keeper, &SerialLineKeeper::lineLost, this, &ctlRTR2Comm::onLineLost);
    connect(m_keeper, &SerialLineKeeper::lineRegained, this, &ctlRTR2Comm::onLineRegained);
    connect(m_cmdMode, &QPushButton::clicked, this, &ctlRTR2Comm::onButton);
    connect(m_cboComPort, &QComboBox::currentIndexChanged, this, &ctlRTR2Comm::onPortSelected);

    DisConnect();
}

ctlRTR2Comm::~ctlRTR2Comm()
{
    // Handlers may belong to objects that are going away with this one.
    m_queue.clear();
    m_current = {};
    m_waiting = false;
    m_keeper->stop();
    m_keeper->disconnect(this);
    if (m_port.isOpen())
        m_port.close();
}

bool ctlRTR2Comm::isLost() const
{
    return m_keeper->isLost();
}

void ctlRTR2Comm::declareLost()
{
    m_keeper->markLost();
}

bool ctlRTR2Comm::openPort()
{
    const int number = ComPort();
    const QString configured = clsVezuvuConfigSystem().Value(QStringLiteral("SERIAL"), QStringLiteral("COM%1").arg(number));
    m_port.setReadBufferSize(1024);
    return SerialPortNumber::openLine(m_port, SerialPortNumber::deviceFor(number, configured), 1200,
                                      QSerialPort::OneStop);
}

std::deque<ctlRTR2Comm::Exchange> ctlRTR2Comm::takePending()
{
    std::deque<Exchange> pending;
    if (m_waiting)
        pending.push_back(std::move(m_current));
    for (Exchange& exchange : m_queue)
        pending.push_back(std::move(exchange));
    m_queue.clear();
    m_current = {};
    m_waiting = false;
    m_replyTimer.stop();
    ++m_exchangeNumber;
    return pending;
}

void ctlRTR2Comm::onLineLost()
{
    // The port is closed already; nothing is asked until the reader is back.
    m_timeoutsInARow = 0;
    std::deque<Exchange> pending = takePending();
    showStatus(LineLostText, Red);
    emit LineLost();
    for (Exchange& exchange : pending)
        if (exchange.done)
            exchange.done(QString());
}

void ctlRTR2Comm::onLineRegained()
{
    // An open port is no answer: behind an adapter that stays, a reader
    // that is still away opens as well. The line shows lost until the
    // owner hears the reader again.
    m_timeoutsInARow = 0;
    emit LineRegained();
}

void ctlRTR2Comm::readerAnswered()
{
    if (m_connected && !isLost())
        showStatus(QStringLiteral("○ 接続しました"), Blue);
}

void ctlRTR2Comm::showStatus(const QString& text, const QColor& color)
{
    QPalette palette = m_lblInfo->palette();
    palette.setColor(QPalette::WindowText, color);
    m_lblInfo->setPalette(palette);
    m_lblInfo->setText(text);
}

QString ctlRTR2Comm::statusText() const
{
    return m_lblInfo->text();
}

QString ctlRTR2Comm::buttonText() const
{
    return m_cmdMode->text();
}

bool ctlRTR2Comm::portListEnabled() const
{
    return m_cboComPort->isEnabled();
}

void ctlRTR2Comm::setBackColor(const QColor& color)
{
    m_backColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    emit propertyChanged(QStringLiteral("BackColor"));
}

int ctlRTR2Comm::ComPort() const
{
    return m_cboComPort->currentIndex() + 1;
}

void ctlRTR2Comm::setComPort(int value)
{
    if (value < 0 || value > PortCount)
        return;
    m_cboComPort->setCurrentIndex(value - 1);
    emit propertyChanged(QStringLiteral("ComPort"));
}

void ctlRTR2Comm::onPortSelected(int index)
{
    emit ComPortChanged(index + 1);
}

void ctlRTR2Comm::onButton()
{
    bool cancel = false;
    emit ConnectButtonClicked(cancel);
    if (cancel)
        return;
    if (m_connected)
        DisConnect();
    else
        Connect();
}

void ctlRTR2Comm::Connect()
{
    if (m_connected)
        return;
    showStatus(QStringLiteral("\u3000 接続中です ..."), Grey);
    m_lblInfo->repaint();

    if (!openPort()) {
        DisConnect();
        showStatus(QStringLiteral("× 接続できません"), Red);
        return;
    }
    m_cboComPort->setEnabled(false);
    m_cmdMode->setText(QStringLiteral("切断"));
    showStatus(QStringLiteral("○ 接続しました"), Blue);
    m_connected = true;
    m_timeoutsInARow = 0;
    m_keeper->watch();
    emit Connected();
}

void ctlRTR2Comm::DisConnect()
{
    m_cboComPort->setEnabled(true);
    m_cmdMode->setText(QStringLiteral("接続"));
    showStatus(QStringLiteral("× 接続していません"), Red);
    m_keeper->stop();
    if (!m_connected)
        return;
    m_connected = false;

    // Whatever waits for a reply now gets none; the handlers run after the
    // owner has heard of the disconnection, so none of them sends again
    // believing the link is up.
    std::deque<Exchange> pending = takePending();
    // A lost line has its port closed already; it was connected all the same.
    if (m_port.isOpen())
        m_port.close();
    emit DisConnected();
    for (Exchange& exchange : pending)
        if (exchange.done)
            exchange.done(QString());
}

void ctlRTR2Comm::SendCommand(const QString& value, ReplyHandler done)
{
    m_queue.push_back({value, std::move(done)});
    startNext();
}

void ctlRTR2Comm::startNext()
{
    while (!m_waiting && !m_queue.empty()) {
        Exchange exchange = std::move(m_queue.front());
        m_queue.pop_front();

        // Bytes still in the input buffer from an earlier exchange are not
        // thrown away: the reader's protocol reads them as this reply's start.
        QByteArray bytes = Cp932::encode(exchange.command);
        bytes.append('\r');
        QString failure;
        if (!m_port.isOpen())
            failure = QStringLiteral("送信できません: ポートが開いていません");
        else if (m_port.write(bytes) != bytes.size())
            failure = QStringLiteral("送信できません: ") + m_port.errorString();
        if (!failure.isEmpty()) {
            emit ErrorRaised(failure);
            if (exchange.done)
                exchange.done(QString());
            continue;
        }
        if (exchange.command == QLatin1String("+")) {
            if (exchange.done)
                exchange.done(QString());
            continue;
        }

        m_current = std::move(exchange);
        m_waiting = true;
        m_scanner.reset();
        const quint64 number = ++m_exchangeNumber;
        m_replyTimer.setInterval(m_replyTimeoutMs);
        m_replyTimer.start();
        // Bytes that were waiting before the command went out raise no new
        // readyRead; look at them once the caller has returned.
        QMetaObject::invokeMethod(this, [this, number] {
            if (m_waiting && number == m_exchangeNumber)
                readWaiting();
        }, Qt::QueuedConnection);
    }
}

void ctlRTR2Comm::readWaiting()
{
    // Between exchanges bytes stay in the port's buffer for the next one.
    if (!m_waiting || !m_port.isOpen())
        return;
    const quint64 number = m_exchangeNumber;
    const int dropped = m_scanner.feed(m_port.readAll());
    for (int i = 0; i < dropped; ++i) {
        emit ErrorRaised(QStringLiteral("Checksum Error"));
        if (!m_waiting || number != m_exchangeNumber)
            return;
    }
    if (m_scanner.hasReply())
        finish(m_scanner.reply());
}

void ctlRTR2Comm::onReplyTimeout()
{
    if (!m_waiting)
        return;
    const quint64 number = m_exchangeNumber;
    readWaiting();
    if (!m_waiting || number != m_exchangeNumber)
        return;
    emit ErrorRaised(QStringLiteral("Timeout Error"));
    if (!m_waiting || number != m_exchangeNumber)
        return;
    // A reader that stopped answering (its cable pulled behind an adapter
    // that stays) is a lost line, not a reason to ask on for ever.
    if (++m_timeoutsInARow >= LostAfterTimeouts && m_connected) {
        m_keeper->markLost();
        return;
    }
    finish(QString());
}

void ctlRTR2Comm::finish(const QString& reply)
{
    if (!reply.isEmpty())
        m_timeoutsInARow = 0;
    m_replyTimer.stop();
    Exchange done = std::move(m_current);
    m_current = {};
    m_waiting = false;
    if (done.done)
        done.done(reply);
    startNext();
}
