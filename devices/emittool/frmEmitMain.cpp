/*
 * Turns the client's connection events and one private event into the state of two mode buttons
 * and two menu actions. The constructor builds all four disabled, and Form_Load attaches the
 * handlers. On connecting, a window with a mode asks the facade for its reader, while one without
 * enables the buttons. The private event EMIT_250 with UNLOAD then either closes the window, which
 * emits unloaded, or offers the modes again.
 */
#include "frmEmitMain.h"

#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetwork.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>

frmEmitMain::frmEmitMain(basCommonClient& client, EmitCommandLine::Mode mode, QWidget* parent)
    : QMainWindow(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_client(client)
    , m_mode(mode)
{
    setWindowTitle(QStringLiteral("Ｅカード２５０ユニット読込ツール"));
    QMenu* network = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    m_mnuConnect = network->addAction(QStringLiteral("接続(&C)"));
    m_mnuConnect->setObjectName(QStringLiteral("mnuConnect"));
    m_mnuDisconnect = network->addAction(QStringLiteral("切断(&D)"));
    m_mnuDisconnect->setObjectName(QStringLiteral("mnuDisconnect"));

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    m_cmdNormal = new QPushButton(QStringLiteral("通常モード"), central);
    m_cmdNormal->setObjectName(QStringLiteral("cmdNormal"));
    m_cmdPreRun = new QPushButton(QStringLiteral("試走モード"), central);
    m_cmdPreRun->setObjectName(QStringLiteral("cmdPreRun"));
    for (QPushButton* button : {m_cmdNormal, m_cmdPreRun}) {
        // With 1440 twips to the inch, 1815 by 615 twips come to 121 by 41 pixels at 96 dpi.
        button->setFixedSize(basCommonGeneral::TwipsToPixels(1815), basCommonGeneral::TwipsToPixels(615));
        layout->addWidget(button);
    }
    setCentralWidget(central);
    m_mnuConnect->setEnabled(false);
    m_mnuDisconnect->setEnabled(false);
    setModeButtons(false);
    adjustSize();
    setFixedSize(size());
    // Subtracting the window's own centre turns the screen's centre into a top-left position: an
    // available area of 1000 by 800 at the origin has its centre at (499, 399), a 200 by 100
    // window at (99, 49), so it moves to (400, 350).
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Both buttons go off on a click, so no second reader can be opened from here until the UNLOAD
    // event or a new connection switches them on.
    connect(m_cmdNormal, &QPushButton::clicked, this, [this] {
        if (m_facade)
            m_facade->ShowBuildinEcard250Reader();
        setModeButtons(false);
    });
    connect(m_cmdPreRun, &QPushButton::clicked, this, [this] {
        if (m_facade)
            m_facade->ShowBuildinEcard250PreRunReader();
        setModeButtons(false);
    });
    connect(m_mnuConnect, &QAction::triggered, this, [this] {
        if (clsVezuvuClientSystem* system = m_client.ClientSystem())
            system->Connect(QString(), true, QString());
    });
    connect(m_mnuDisconnect, &QAction::triggered, this, [this] {
        if (clsVezuvuClientSystem* system = m_client.ClientSystem())
            system->Disconnect();
    });
}

frmEmitMain::~frmEmitMain()
{
    // Child windows are destroyed by the base classes after this body has run. Disconnecting here
    // keeps an event raised at that stage from reaching handlers of a window already half gone.
    if (m_dataEvent)
        disconnect(m_dataEvent, nullptr, this, nullptr);
    if (m_privateEvent)
        disconnect(m_privateEvent, nullptr, this, nullptr);
}

void frmEmitMain::Form_Load()
{
    m_dataEvent = m_client.DataEventReceiver();
    m_privateEvent = m_client.PrivateEventReceiver();
    if (m_dataEvent) {
        connect(m_dataEvent, &clsMainDataEventReceiver::NetworkConnect, this, &frmEmitMain::networkConnect);
        connect(m_dataEvent, &clsMainDataEventReceiver::NetworkDisconnect, this, &frmEmitMain::networkDisconnect);
    }
    if (m_privateEvent)
        connect(m_privateEvent, &clsPrivateEventReceiver::PrivateEvent, this, &frmEmitMain::privateEvent);
}

void frmEmitMain::closeEvent(QCloseEvent* event)
{
    // The base class decides first, so a close that was refused does not end the program.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        emit unloaded();
}

void frmEmitMain::setModeButtons(bool enabled)
{
    m_cmdNormal->setEnabled(enabled);
    m_cmdPreRun->setEnabled(enabled);
}

// Runs on each NetworkConnect signal, so after a reconnect a window with a mode asks for its
// reader again. In that case the buttons are left as they are.
void frmEmitMain::networkConnect()
{
    if (m_mode == EmitCommandLine::Mode::PreRun) {
        if (m_facade)
            m_facade->ShowBuildinEcard250PreRunReader();
    } else if (m_mode == EmitCommandLine::Mode::Normal) {
        if (m_facade)
            m_facade->ShowBuildinEcard250Reader();
    } else {
        setModeButtons(true);
    }
    m_mnuConnect->setEnabled(false);
    m_mnuDisconnect->setEnabled(true);
}

void frmEmitMain::networkDisconnect()
{
    m_mnuConnect->setEnabled(true);
    m_mnuDisconnect->setEnabled(false);
    setModeButtons(false);
}

// Off the line the buttons stay disabled, since a reader is only offered while connected; the
// close for a window with a mode does not depend on the connection.
void frmEmitMain::privateEvent(const QString& key, const QString& value)
{
    if (key != u"EMIT_250" || value != u"UNLOAD")
        return;
    const clsNetwork* line = m_client.NetworkObject();
    if (line && line->Connected())
        setModeButtons(true);
    if (m_mode != EmitCommandLine::Mode::None)
        close();
}
