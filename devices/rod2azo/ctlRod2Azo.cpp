#include "ctlRod2Azo.h"

#include "ctlRTR2Comm_p.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

namespace {

// 5790 x 435 twips at 15 twips a pixel.
constexpr int PanelWidthPx = 386;
constexpr int PanelHeightPx = 29;
constexpr int GreetingAttempts = 2;

struct IntervalItem {
    const char* text;
    int ms;
};
constexpr IntervalItem IntervalItems[] = {{"500ms", 500}, {"1000ms", 1000}, {"2000ms", 2000}};
constexpr int IntervalCount = int(std::size(IntervalItems));

// A reply that is no package line: nothing came, the reader has no package,
// or a short answer turned up where a line was asked for.
bool isPackageLine(const QString& reply)
{
    return !reply.isEmpty() && reply != QLatin1String("-") && reply != QLatin1String("+");
}

} // namespace

ctlRod2Azo::ctlRod2Azo(QWidget* parent)
    : QWidget(parent)
    , m_label1(new QLabel(QStringLiteral("通信間隔"), this))
    , m_cboTimer(new QComboBox(this))
    , m_ctlComm(new ctlRTR2Comm(this))
{
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(m_label1);
    layout->addWidget(m_cboTimer);
    layout->addWidget(m_ctlComm);

    m_loading = true;
    for (const IntervalItem& item : IntervalItems)
        m_cboTimer->addItem(QString::fromLatin1(item.text), item.ms);
    m_cboTimer->setCurrentIndex(0);
    m_loading = false;
    // The design size, or more where the font needs it.
    const QSize needed = layout->sizeHint();
    setFixedSize(std::max(PanelWidthPx, needed.width()), std::max(PanelHeightPx, needed.height()));
    setBackColor(m_backColor);
    m_timRTR2.setInterval(IntervalItems[0].ms);

    connect(m_cboTimer, &QComboBox::currentIndexChanged, this, &ctlRod2Azo::onIntervalSelected);
    connect(&m_timRTR2, &RTR2Timer::timeout, this, &ctlRod2Azo::onPollTick);
    connect(m_ctlComm, &ctlRTR2Comm::Connected, this, &ctlRod2Azo::onLinkConnected);
    connect(m_ctlComm, &ctlRTR2Comm::DisConnected, this, &ctlRod2Azo::onLinkDisConnected);
    connect(m_ctlComm, &ctlRTR2Comm::LineLost, this, &ctlRod2Azo::onLineLost);
    connect(m_ctlComm, &ctlRTR2Comm::LineRegained, this, &ctlRod2Azo::onLineRegained);
    connect(m_ctlComm, &ctlRTR2Comm::ConnectButtonClicked, this, &ctlRod2Azo::ConnectButtonClicked);
    connect(m_ctlComm, &ctlRTR2Comm::ComPortChanged, this, &ctlRod2Azo::ComPortChanged);
    connect(m_ctlComm, &ctlRTR2Comm::ErrorRaised, this, &ctlRod2Azo::onLinkError);
}

ctlRod2Azo::~ctlRod2Azo()
{
    // Replies still owed by the link must not reach a half-destroyed reader.
    ++m_session;
    disconnect(m_ctlComm, nullptr, this, nullptr);
}

bool ctlRod2Azo::IsConnected() const
{
    return m_ctlComm->IsConnected();
}

void ctlRod2Azo::SendCommand(const QString& value, std::function<void(const QString&)> done)
{
    m_ctlComm->SendCommand(value, std::move(done));
}

void ctlRod2Azo::Connect()
{
    m_ctlComm->Connect();
}

void ctlRod2Azo::DisConnect()
{
    m_ctlComm->DisConnect();
}

void ctlRod2Azo::setBackColor(const QColor& color)
{
    m_backColor = color;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
    m_ctlComm->setBackColor(color);
    if (!m_loading)
        emit propertyChanged(QStringLiteral("BackColor"));
}

int ctlRod2Azo::ComPort() const
{
    return m_ctlComm->ComPort();
}

void ctlRod2Azo::setComPort(int value)
{
    // The list has no such port: nothing changed, nothing to report.
    if (value < 0 || value > ctlRTR2Comm::PortCount)
        return;
    m_ctlComm->setComPort(value);
    emit propertyChanged(QStringLiteral("ComPort"));
}

int ctlRod2Azo::Interval() const
{
    return m_cboTimer->currentIndex();
}

QString ctlRod2Azo::intervalText() const
{
    return m_cboTimer->currentText();
}

void ctlRod2Azo::setInterval(int value)
{
    if (value >= -1 && value < IntervalCount)
        m_cboTimer->setCurrentIndex(value);
    emit propertyChanged(QStringLiteral("Interval"));
}

void ctlRod2Azo::ReadProperties(const StoredProperties& values)
{
    m_loading = true;
    setBackColor(values.BackColor);
    m_ctlComm->setComPort(values.ComPort);
    // While loading the list's choice does not reach the timer: it keeps its
    // period until the choice changes again.
    if (values.Interval >= 0 && values.Interval < IntervalCount)
        m_cboTimer->setCurrentIndex(values.Interval);
    m_loading = false;
}

ctlRod2Azo::StoredProperties ctlRod2Azo::WriteProperties() const
{
    return {m_backColor, m_ctlComm->ComPort(), Interval()};
}

void ctlRod2Azo::onIntervalSelected(int index)
{
    if (m_loading)
        return;
    if (index < 0) {
        // Selecting the first item runs this again with it.
        m_cboTimer->setCurrentIndex(0);
        return;
    }
    m_timRTR2.setInterval(m_cboTimer->itemData(index).toInt());
    emit IntervalChanged(index);
}

void ctlRod2Azo::onLinkConnected()
{
    m_regreeting = false;
    ++m_session;
    m_state = State::Greeting;
    greet(1);
}

void ctlRod2Azo::greet(int attempt)
{
    const quint64 session = m_session;
    m_ctlComm->SendCommand(QStringLiteral("+"));
    m_ctlComm->SendCommand(QStringLiteral("!-9999"), [this, session, attempt](const QString& reply) {
        if (session != m_session || m_state != State::Greeting)
            return;
        if (reply == QLatin1String("+")) {
            const bool regained = m_regreeting;
            m_state = State::Polling;
            m_regreeting = false;
            m_ctlComm->readerAnswered();
            // The last line stays: a reader that sends it again after the
            // new greeting has not moved on, and it was handed on already.
            m_lastPackageNumber = -1;
            m_serialCounter = 0;
            m_timRTR2.start();
            // The host heard the reader connect once; after a lost line it
            // hears that the loss is over, not a second connection.
            if (regained)
                emit LineRestored();
            else
                emit Connected();
        } else if (attempt < GreetingAttempts) {
            greet(attempt + 1);
        } else if (m_regreeting) {
            m_ctlComm->declareLost();
        } else {
            m_ctlComm->DisConnect();
        }
    });
}

void ctlRod2Azo::onLineLost()
{
    // Replies still owed belong to the dead line.
    ++m_session;
    m_state = State::Lost;
    m_timRTR2.stop();
    // A greeting unanswered after a retry is the same loss going on: the
    // host heard of it when it began.
    if (!m_regreeting)
        emit ErrorRaised(QStringLiteral("通信が切れました。再接続を待っています"));
}

void ctlRod2Azo::onLinkError(const QString& message)
{
    // While the line is lost every greeting of a reader still away ends in
    // a time-out: the host heard of the loss when it began, and a message
    // per attempt would push the loss out of the operator's sight.
    if (m_state == State::Lost || m_regreeting)
        return;
    emit ErrorRaised(message);
}

void ctlRod2Azo::onLineRegained()
{
    ++m_session;
    m_state = State::Greeting;
    m_regreeting = true;
    greet(1);
}

void ctlRod2Azo::onLinkDisConnected()
{
    m_regreeting = false;
    ++m_session;
    m_state = State::Disconnected;
    m_timRTR2.stop();
    emit DisConnected();
}

void ctlRod2Azo::onPollTick()
{
    // A tick never starts an exchange beside a waiting one: both would read
    // the same port and take each other's replies.
    if (m_state != State::Polling || m_ctlComm->isBusy())
        return;
    const quint64 session = m_session;
    m_ctlComm->SendCommand(QStringLiteral("?"), [this, session](const QString& reply) {
        if (session == m_session)
            takeReply(reply);
    });
}

void ctlRod2Azo::takeReply(const QString& reply)
{
    // Only a line is a package: acknowledging a short answer would tell the
    // reader to drop a line nobody has read.
    if (!isPackageLine(reply) || reply == m_lastPackageLine)
        return;

    int packageNumber = 0;
    if (reply.size() >= 20 && reply.at(19).isDigit() && reply.at(19).unicode() < 128)
        packageNumber = reply.at(19).unicode() - '0';
    if (m_lastPackageNumber != -1 && (m_lastPackageNumber + 1) % 10 != packageNumber)
        emit ErrorRaised(QStringLiteral("Package Number Error"));

    m_lastPackageNumber = packageNumber;
    m_lastPackageLine = reply;
    ++m_serialCounter;
    // The reader deletes a line once it is acknowledged, so the host takes
    // (and sends) it first: a finish acknowledged and then lost is gone for
    // good, one sent and not acknowledged only comes again.
    const quint64 session = m_session;
    QPointer<ctlRod2Azo> alive(this);
    emit GetNewPackage(reply, m_serialCounter);
    if (alive && session == m_session)
        m_ctlComm->SendCommand(QStringLiteral("+"));
}
