/*
 * Shows the router's window: a host box, a password box, one button that connects or disconnects,
 * and a history list. A click locks the controls, takes the host and password out of the boxes,
 * stores the host and hands both to the router. The outcome comes back through the router's
 * signals, which unlock the controls and set the button's caption. The main-line port and the last
 * host are read from the configuration while the window is built.
 */
#include "frmRouter.h"

#include <platform/clock/ProgramClock.h>
#include <system/network/MainLineMessage.h>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString NetworkKey = QStringLiteral("NETWORK");
const QString PortItem = QStringLiteral("PORT_MAIN");
const QString RemoteServerItem = QStringLiteral("REMOTESERVERNAME");

// The captions double as state: cmdConnect_Click compares the button's text with ConnectCaption to
// choose between connecting and disconnecting.
const QString ConnectCaption = QStringLiteral("接続");
const QString DisconnectCaption = QStringLiteral("切断");

// Selects the whole text of a box whenever it gets the focus, after the
// click that gave it the focus has placed the cursor.
class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The zero timer fires once the current event has been handled, and with the box as its
        // context the call is dropped if the box is destroyed first.
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, box, &QLineEdit::selectAll);
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

frmRouter::frmRouter(QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("ネットワークブリッジ　（アドレス変換タイプ）"));

    m_lblInfo = new QLabel(this);
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    m_txtRemoteHost = new QLineEdit(this);
    m_txtRemoteHost->setObjectName(QStringLiteral("txtRemoteHost"));
    // The box owns its filter, so both go together.
    m_txtRemoteHost->installEventFilter(new SelectAllOnFocus(m_txtRemoteHost));
    auto* lblPassword = new QLabel(QStringLiteral("パスワード"), this);
    // The event password is typed here rather than after the host, so that
    // it never shows.
    m_txtPassword = new QLineEdit(this);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    lblPassword->setBuddy(m_txtPassword);
    m_cmdConnect = new QPushButton(ConnectCaption, this);
    m_cmdConnect->setObjectName(QStringLiteral("cmdConnect"));
    m_lstHistory = new QListWidget(this);
    m_lstHistory->setObjectName(QStringLiteral("lstHistory"));

    auto* hostRow = new QHBoxLayout;
    hostRow->addWidget(m_txtRemoteHost, 1);
    hostRow->addWidget(m_cmdConnect);
    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(lblPassword);
    passwordRow->addWidget(m_txtPassword, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblInfo);
    layout->addLayout(hostRow);
    layout->addLayout(passwordRow);
    layout->addWidget(m_lstHistory, 1);
    resize(480, 360);

    connect(m_cmdConnect, &QPushButton::clicked, this, &frmRouter::cmdConnect_Click);
    connect(m_lstHistory, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_lstHistory->setToolTip(item->text()); });
    connect(&m_router, &NetworkRouter::logLine, this, &frmRouter::AddLog);
    connect(&m_router, &NetworkRouter::showConnected, this, &frmRouter::ShowConnected);
    connect(&m_router, &NetworkRouter::showDisconnected, this, &frmRouter::ShowDisconnected);
    connect(&m_configObject, &clsVezuvuConfigSystem::valueWriteFailed, this, &frmRouter::AddLog);

    m_lstHistory->clear();
    // The router only reads the port; the server's settings own it.
    const QString port = m_configObject.Value(NetworkKey, PortItem);
    int mainPort = MainLine::DefaultPort;
    // An empty value takes the default port silently. A stored 70000 is outside 1 to 65535, so it
    // is logged and replaced by the default; the history list must exist by then.
    if (!port.isEmpty()) {
        mainPort = MainLine::readNumber(port);
        if (mainPort < 1 || mainPort > 65535) {
            AddLog(QStringLiteral("NETWORK / PORT_MAIN の値「%1」はポート番号ではないため %2 を使います")
                       .arg(port)
                       .arg(MainLine::DefaultPort));
            mainPort = MainLine::DefaultPort;
        }
    }
    m_router.setMainPort(mainPort);

    m_lblInfo->setText(QStringLiteral("接続先のコンピュータ名またはＩＰアドレスを入力してください。"));
    // Only the host is kept; a value stored with a password by an older
    // version shows its host alone.
    m_txtRemoteHost->setText(
        MainLine::parseClientConnection(m_configObject.Value(NetworkKey, RemoteServerItem)).host);
}

frmRouter::~frmRouter()
{
    // The router and the configuration object are members, destroyed after this body has run.
    // Cutting their signals here keeps a late log line or state change from reaching a window that
    // is already partly gone.
    m_router.disconnect(this);
    m_configObject.disconnect(this);
}

void frmRouter::closeEvent(QCloseEvent* event)
{
    DisConnect();
    QWidget::closeEvent(event);
}

void frmRouter::AddLog(const QString& text)
{
    // The router's lines carry no time, so it is put in front here. The new line also becomes the
    // current one, which moves any selection the operator had made.
    auto* item = new QListWidgetItem(ProgramClock::now().toString(QStringLiteral("HH:mm:ss")) + u' ' + text);
    m_lstHistory->addItem(item);
    m_lstHistory->setCurrentItem(item);
    m_lstHistory->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void frmRouter::showConnecting()
{
    m_cmdConnect->setEnabled(false);
    m_txtRemoteHost->setEnabled(false);
    m_txtPassword->setEnabled(false);
}

void frmRouter::ShowConnected()
{
    // Only the button comes back; the host and password boxes stay locked until ShowDisconnected.
    m_cmdConnect->setText(DisconnectCaption);
    m_cmdConnect->setEnabled(true);
    AddLog(QStringLiteral("接続プロセスが完了しました。"));
}

void frmRouter::ShowDisconnected()
{
    m_cmdConnect->setText(ConnectCaption);
    m_cmdConnect->setEnabled(true);
    m_txtRemoteHost->setEnabled(true);
    m_txtPassword->setEnabled(true);
    AddLog(QStringLiteral("切断しました。"));
}

QString frmRouter::takeConnectionValue()
{
    const MainLine::ConnectionValue typed = MainLine::parseClientConnection(m_txtRemoteHost->text());
    // The password box wins over a password typed after the host. With "srv1,abc" and an empty
    // password box, the host box becomes "srv1" and "abc" moves to the password box; had that box
    // held "xyz", "abc" would be dropped.
    const QString password = m_txtPassword->text().isEmpty() ? typed.password : m_txtPassword->text();
    if (m_txtRemoteHost->text() != typed.host)
        m_txtRemoteHost->setText(typed.host);
    if (m_txtPassword->text() != password)
        m_txtPassword->setText(password);
    return MainLine::hostValue(typed.host, password);
}

void frmRouter::cmdConnect_Click()
{
    // Locked on both paths, so a second click cannot come in before the router has reported the
    // result.
    showConnecting();
    if (m_cmdConnect->text() != ConnectCaption) {
        DisConnect();
        return;
    }
    // This must come before the host is stored: it strips a typed password from the host box,
    // whose text is what gets saved.
    const QString value = takeConnectionValue();
    // The store keeps the host alone: it is a file anyone at the machine can
    // read.
    m_configObject.setValue(NetworkKey, RemoteServerItem, m_txtRemoteHost->text());
    Connect(value);
}

void frmRouter::Connect(const QString& hostValue)
{
    // The router ignores a connect while connected, so no signal would follow to unlock controls
    // locked here.
    if (m_router.Connected())
        return;
    showConnecting();
    m_router.Connect(hostValue);
}

void frmRouter::DisConnect()
{
    // The caption and the boxes are left alone here; they change when the router emits
    // showDisconnected.
    m_router.DisConnect();
}
