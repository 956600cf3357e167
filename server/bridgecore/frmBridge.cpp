#include "frmBridge.h"

#include "MiddleBridge.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

frmBridge::frmBridge(MiddleBridge& bridge, QWidget* parent)
    : QWidget(parent)
    , m_bridge(bridge)
    , m_lblServer(new QLabel(this))
    , m_lblClient(new QLabel(this))
{
    setWindowTitle(QStringLiteral("ネットワークブリッジ　（中間）"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblServer);
    layout->addWidget(m_lblClient);
    setFixedSize(320, 80);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    connect(&m_bridge, &MiddleBridge::viewChanged, this, &frmBridge::refresh);
    refresh();
}

void frmBridge::refresh()
{
    m_lblServer->setText(m_bridge.serverLabel());
    m_lblClient->setText(m_bridge.clientLabel());
}
