#include "frmBridge.h"

#include "MiddleBridge.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/basCommonGeneral.h>

#include <QGuiApplication>
#include <QLayout>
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
    connect(&m_bridge, &MiddleBridge::viewChanged, this, &frmBridge::refresh);
    refresh();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmBridge::refresh()
{
    m_lblServer->setText(m_bridge.serverLabel());
    m_lblClient->setText(m_bridge.clientLabel());
    // The design's 4800 by 1200 twips, grown (never shrunk) until both
    // lines show whole in the screen's font.
    for (QLabel* label : {m_lblServer, m_lblClient})
        label->setMinimumSize(CaptionFit::LabelSize(*label));
    layout()->activate();
    setFixedSize(CaptionFit::SizeSoFar(*this).expandedTo(QSize(basCommonGeneral::TwipsToPixels(4800), basCommonGeneral::TwipsToPixels(1200)))
                     .expandedTo(minimumSizeHint()));
}
