/*
 * Drives a small status strip that joins the event line and leaves the chatting itself to the
 * message service. The first show runs Main, which builds the services, hooks up their event
 * receivers and only then connects. A finished connection comes back through networkConnect, which
 * opens the message window; the end of that window comes back through privateEvent, which closes
 * the strip and so emits unloaded. The label is status line and button in one: its text follows
 * the connection, and a click asks for a new one.
 */
#include "frmChatMain.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/basCommonGeneral.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/message/clsVezuvuMessageSystem.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Twips of the window's design in the screen's pixels.
int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

const QString ProgramName = QStringLiteral("Message");
constexpr qint32 DataType = VEZUVU_MESSAGEDATA | VEZUVU_NETWORKDATA;
const QString NotConnectedText = QStringLiteral("ここをクリックして接続します");

} // namespace

// Only the window is built here: ClientSystem() and MessageSystem() return null until the first
// show.
frmChatMain::frmChatMain(const QStringList& arguments, clsVezuvuNetworkSystem::NetworkEndFactory networkEnd,
                         QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_commandLine(basCommonClient::ConnectionValue(arguments))
    , m_networkEnd(std::move(networkEnd))
{
    setWindowTitle(QStringLiteral("チャット - Vezuvu for Windows"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label1 = new QLabel(NotConnectedText, this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    // It spans the window: its text keeps clear of the window's edges.
    CaptionFit::FitStatusLine(*m_label1);
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->setCursor(Qt::PointingHandCursor);
    // QLabel has no click signal, so eventFilter picks the mouse release out of its events.
    m_label1->installEventFilter(this);
    layout->addWidget(m_label1);
    // A larger screen font needs more than the design's width for the line.
    setFixedSize(std::max(px(3015), sizeHint().width()),
                 std::max({px(285), sizeHint().height(), CaptionFit::LineHeight(*m_label1)}));
    // With a free area of 1920x1040 at the origin and a strip of 201x19, the centres are (959,519)
    // and (100,9), so the strip goes to (859,510).
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

frmChatMain::~frmChatMain()
{
    // Both receivers are null if the window was never shown.
    if (m_privateEvent)
        m_privateEvent->Release();
    if (m_networkEvent)
        m_networkEvent->Release();
    // It was handed the event and network systems of the client service, so it must go while they
    // still exist.
    m_messageSystem.reset();
    m_clientSystem.reset();
}

void frmChatMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window can be shown more than once. The flag is set before Main runs, so a show event
    // arriving during Connect cannot build the services twice.
    if (!m_loaded) {
        m_loaded = true;
        Main();
    }
}

void frmChatMain::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        emit unloaded();
}

bool frmChatMain::eventFilter(QObject* watched, QEvent* event)
{
    // Any mouse button counts. The empty connection value makes Connect ask for a server instead
    // of reusing the command line.
    if (watched == m_label1 && event->type() == QEvent::MouseButtonRelease && m_clientSystem) {
        m_clientSystem->Connect(QString(), true, QString());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmChatMain::Main()
{
    VariableInit();
    m_clientSystem->Connect(m_commandLine, true, QString());
}

void frmChatMain::VariableInit()
{
    m_clientSystem = m_networkEnd ? std::make_unique<clsVezuvuClientSystem>(m_networkEnd)
                                  : std::make_unique<clsVezuvuClientSystem>();
    m_messageSystem = std::make_unique<clsVezuvuMessageSystem>();

    m_clientSystem->setProgramName(ProgramName);
    m_clientSystem->setMainDataType(DataType);
    m_clientSystem->setMainFormObject(this);

    const QString hostName = basCommonClient::ExecutableName();
    m_networkEvent = m_clientSystem->NetworkSystemObject()->NewReceiver(hostName);
    connect(m_networkEvent.get(), &clsNetworkEventReceiver::NetworkConnect, this, &frmChatMain::networkConnect);
    connect(m_networkEvent.get(), &clsNetworkEventReceiver::NetworkDisconnect, this,
            [this] { m_label1->setText(NotConnectedText); });
    m_privateEvent = m_clientSystem->EventSystemObject()->NewReceiver(hostName);
    connect(m_privateEvent.get(), &clsPrivateEventReceiver::PrivateEvent, this, &frmChatMain::privateEvent);

    m_messageSystem->setEventSystemObject(m_clientSystem->EventSystemObject());
    m_messageSystem->setNetworkSystemObject(m_clientSystem->NetworkSystemObject());
    m_messageSystem->setMainFormObject(this);
}

void frmChatMain::networkConnect()
{
    // Without a line object the name is left empty; with a server named "Server" the label reads
    // "Server に接続しました".
    const clsNetwork* line = m_clientSystem->NetworkObject();
    m_label1->setText((line ? line->ClientName(MainLine::ServerIndex) : QString()) + QStringLiteral(" に接続しました"));
    m_messageSystem->ShowMessageWindow();
}

void frmChatMain::privateEvent(const QString& key, const QString& value)
{
    if (key != u"メッセージ" || value != u"UNLOAD")
        return;
    // A reconnection ordered by the server closes the message window too;
    // its NetworkConnect opens it again.
    if (m_clientSystem->NetworkSystemObject()->GetStatus(QStringLiteral("再接続"), QString()) == u"True")
        return;
    close();
}
