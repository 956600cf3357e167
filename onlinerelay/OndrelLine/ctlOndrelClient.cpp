#include "ctlOndrelClient.h"

#include "RelayLine.h"

#include <common/ui/basCommonGeneral.h>
#include <platform/clock/ProgramClock.h>
#include <system/network/LineClock.h>
#include <system/network/frmGetData.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

const QString Title = QStringLiteral("Ondrel");
const QString CannotConnect = QStringLiteral("接続できません");
const QString LinkMade = QStringLiteral("接続しました");
const QString EnterHost = QStringLiteral("接続先を入力してください");

int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

} // namespace

ctlOndrelClient::ctlOndrelClient(QWidget* parent, LineClock* clock)
    : QWidget(parent)
    , m_clock(clock)
    , m_txtHost(new QLineEdit(this))
    , m_cmdConnect(new QPushButton(QStringLiteral("接続"), this))
    , m_cmdDisconnect(new QPushButton(QStringLiteral("切断"), this))
{
    m_txtHost->setObjectName(QStringLiteral("txtHost"));
    m_cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    m_cmdDisconnect->setObjectName(QStringLiteral("cmdDisconnect"));
    m_messageBox = [this](const QString& title, const QString& text) {
        QMessageBox::information(this, title, text, QMessageBox::Ok);
    };

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(palette);
    setAutoFillBackground(true);
    setFixedSize(px(WidthTwips), px(HeightTwips));
    const int top = (height() - px(315)) / 2;
    m_txtHost->setGeometry(px(60), top, px(1800), px(315));
    m_cmdConnect->setGeometry(px(1920), top, px(765), px(315));
    m_cmdDisconnect->setGeometry(px(2730), top, px(765), px(315));
    m_cmdDisconnect->setEnabled(false);

    connect(m_cmdConnect, &QPushButton::clicked, this, &ctlOndrelClient::cmdConnect_Click);
    connect(m_cmdDisconnect, &QPushButton::clicked, this, &ctlOndrelClient::Disconnect);
    connect(m_txtHost, &QLineEdit::returnPressed, this, &ctlOndrelClient::cmdConnect_Click);
    connect(&m_line, &RelayLineClient::MessageArrived, this, &ctlOndrelClient::DispatchMessage);
    connect(&m_line, &RelayLineClient::BatchHandled, this, &ctlOndrelClient::onBatchHandled);
    connect(&m_line, &RelayLineClient::ClosedByPeer, this, &ctlOndrelClient::onClosedByPeer);
    connect(&m_line, &RelayLineClient::Failed, this, &ctlOndrelClient::onFailed);
}

ctlOndrelClient::~ctlOndrelClient() = default;

void ctlOndrelClient::cmdConnect_Click()
{
    const QString host = m_txtHost->text().trimmed();
    if (host.isEmpty()) {
        m_txtHost->setFocus();
        showMessage(EnterHost);
        return;
    }
    Connect(host);
}

void ctlOndrelClient::Connect(const QString& HostName)
{
    m_linked = false;
    m_announceLink = false;
    m_line.setKeepAlive(false);
    m_line.connectToHost(HostName, RelayLine::port());
}

void ctlOndrelClient::Disconnect()
{
    m_line.close();
    m_linked = false;
    m_announceLink = false;
    m_line.setKeepAlive(false);
    setIdleButtons();
    emit LinkClosed();
}

void ctlOndrelClient::setIdleButtons()
{
    m_cmdConnect->setEnabled(true);
    m_cmdDisconnect->setEnabled(false);
}

void ctlOndrelClient::onFailed()
{
    m_linked = false;
    m_announceLink = false;
    m_line.setKeepAlive(false);
    setIdleButtons();
    emit LinkClosed();
    showMessage(CannotConnect);
}

void ctlOndrelClient::onClosedByPeer()
{
    // Left as it was, the panel would look linked with no line under it.
    m_linked = false;
    m_announceLink = false;
    m_line.setKeepAlive(false);
    setIdleButtons();
    emit LinkClosed();
}

void ctlOndrelClient::onBatchHandled()
{
    if (!m_announceLink)
        return;
    m_announceLink = false;
    showMessage(LinkMade);
}

void ctlOndrelClient::showMessage(const QString& text)
{
    if (m_messageBox)
        m_messageBox(Title, text);
}

void ctlOndrelClient::SendMessage(const QString& Text)
{
    m_line.send(Text);
}

void ctlOndrelClient::DispatchMessage(const QString& Key, const QString& Value)
{
    if (Key == RelayLine::Key::InitData) {
        QStringList reads;
        for (const QString& item : Value.split(u';')) {
            const QString read = item.trimmed();
            if (!read.isEmpty())
                reads << read;
        }
        m_dataSet = reads;
        m_linked = true;
        m_line.setKeepAlive(true);
        m_cmdConnect->setEnabled(false);
        m_cmdDisconnect->setEnabled(true);
        m_announceLink = true;
        emit ReadListArrived();
        return;
    }
    if (Key == RelayLine::Key::NewData) {
        const QString read = Value.trimmed();
        if (!read.isEmpty())
            m_dataSet << read;
        emit ReadArrived(read);
        return;
    }
    if (Key == RelayLine::Key::RequestAnswer) {
        const qsizetype separator = Value.indexOf(u';');
        if (separator < 0)
            return;
        const QString id = Value.left(separator);
        m_answers.insert(id, Value.mid(separator + 1));
        if (const QPointer<frmGetData> waiter = m_waiters.value(id))
            waiter->Received();
    }
}

QString ctlOndrelClient::SendRequest(const QString& Text)
{
    const QString id = QString::number(QRandomGenerator::global()->bounded(Q_INT64_C(10000000000)));
    auto* waiter = new frmGetData(m_clock, this);
    m_waiters.insert(id, waiter);
    SendMessage(QStringLiteral("RequestData:") + id + u';' + Text);
    waiter->setRequestID(id);
    waiter->setExpression(QStringLiteral("リクエスト時刻: ") + ProgramClock::now().toString(QStringLiteral("HH:mm:ss"))
                          + u'\n' + QStringLiteral("リクエスト内容: ") + Text);
    const QPointer<ctlOndrelClient> alive(this);
    waiter->GetData();
    if (!alive)
        return {};
    m_waiters.remove(id);
    waiter->deleteLater();
    QString answer;
    TakeAnswer(id, answer);
    return answer;
}

bool ctlOndrelClient::TakeAnswer(const QString& RequestID, QString& Answer)
{
    const auto it = m_answers.find(RequestID);
    if (it == m_answers.end()) {
        Answer.clear();
        return false;
    }
    Answer = it.value();
    m_answers.erase(it);
    return true;
}

void ctlOndrelClient::ResetData()
{
    m_line.clearReceived();
    m_dataSet.clear();
}
