#include "frmBridgeEnd.h"

#include "BridgeEnd.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/StatusLine.h>

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

const QColor PanelGrey(224, 224, 224);
const QColor LinkGreen(0, 192, 0);
const QColor WaitingOlive(192, 192, 0);

QFrame* lamp(QWidget* parent, const QColor& colour)
{
    auto* frame = new QFrame(parent);
    frame->setFixedSize(16, 16);
    frame->setAutoFillBackground(true);
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, colour);
    frame->setPalette(palette);
    return frame;
}

void paint(QFrame* frame, const QColor& colour)
{
    QPalette palette = frame->palette();
    palette.setColor(QPalette::Window, colour);
    frame->setPalette(palette);
}

} // namespace

const QString frmBridgeEnd::DefaultBridgeHost = QStringLiteral("127.0.0.1");

frmBridgeEnd::frmBridgeEnd(BridgeEnd& end, const QString& caption, QWidget* parent)
    : QMainWindow(parent)
    , m_end(end)
{
    setWindowTitle(caption);

    QMenu* network = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    m_mnuConnect = network->addAction(QStringLiteral("接続(&C)"));
    m_mnuDisconnect = network->addAction(QStringLiteral("切断(&D)"));
    connect(m_mnuConnect, &QAction::triggered, this, [this] {
        if (m_commands.connect)
            m_commands.connect();
    });
    connect(m_mnuDisconnect, &QAction::triggered, this, [this] {
        if (m_commands.disconnect)
            m_commands.disconnect();
    });

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    m_picMain = new QFrame(central);
    m_picMain->setAutoFillBackground(true);
    paint(m_picMain, PanelGrey);
    centralLayout->addWidget(m_picMain);
    setCentralWidget(central);

    auto* mainLayout = new QVBoxLayout(m_picMain);
    auto* hostRow = new QHBoxLayout;
    m_txtBridge = new QLineEdit(DefaultBridgeHost, m_picMain);
    // Room for a whole address in the screen's font, beside the buttons.
    m_txtBridge->setMinimumWidth(CaptionFit::EditWidth(*m_txtBridge, QStringLiteral("000.000.000.000")) +
                                 2 * m_txtBridge->fontMetrics().averageCharWidth());
    m_cmdConnect = new QPushButton(QStringLiteral("接続"), m_picMain);
    m_cmdConnect->setDefault(true);
    m_cmdDisconnect = new QPushButton(QStringLiteral("切断"), m_picMain);
    hostRow->addWidget(m_txtBridge, 1);
    hostRow->addWidget(m_cmdConnect);
    hostRow->addWidget(m_cmdDisconnect);
    mainLayout->addLayout(hostRow);

    m_picBridgeInfo = new QFrame(m_picMain);
    auto* infoRow = new QHBoxLayout(m_picBridgeInfo);
    m_shpBridgeConnect = lamp(m_picBridgeInfo, LinkGreen);
    m_shpOther = lamp(m_picBridgeInfo, WaitingOlive);
    m_lblOther = new QLabel(m_picBridgeInfo);
    m_lblSyncTag = new QLabel(m_picBridgeInfo);
    m_lblSyncTag->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    infoRow->addWidget(m_shpBridgeConnect);
    infoRow->addWidget(m_shpOther);
    infoRow->addWidget(m_lblOther, 1);
    infoRow->addWidget(m_lblSyncTag);
    mainLayout->addWidget(m_picBridgeInfo);

    StatusLine::Show(*statusBar(), m_end.statusText());

    connect(m_cmdConnect, &QPushButton::clicked, this, &frmBridgeEnd::cmdConnectClicked);
    connect(m_txtBridge, &QLineEdit::returnPressed, this, &frmBridgeEnd::cmdConnectClicked);
    connect(m_cmdDisconnect, &QPushButton::clicked, this, &frmBridgeEnd::Disconnect);
    connect(&m_end, &BridgeEnd::viewChanged, this, &frmBridgeEnd::refresh);
    connect(&m_end, &BridgeEnd::problem, this, &frmBridgeEnd::showMessage);
    refresh();
}

void frmBridgeEnd::Disconnect()
{
    m_end.Disconnect();
}

QString frmBridgeEnd::statusText() const
{
    return StatusLine::Text(*statusBar());
}

void frmBridgeEnd::cmdConnectClicked()
{
    if (!m_cmdConnect->isEnabled())
        return;
    if (Status started = m_end.ConnectBridge(m_txtBridge->text()); !started)
        showMessage(started.error());
}

void frmBridgeEnd::refresh()
{
    const bool idle = !m_end.linkUp() && !m_end.linking();
    m_picMain->setVisible(m_end.mainLineUp());
    m_txtBridge->setEnabled(idle);
    m_cmdConnect->setEnabled(idle);
    m_cmdDisconnect->setEnabled(m_end.linkUp());
    m_picBridgeInfo->setVisible(m_end.linkUp());
    m_shpOther->setVisible(m_end.otherEnd() != BridgeEnd::OtherEndHidden);
    paint(m_shpOther, m_end.otherEnd() == BridgeEnd::OtherEndInStep ? LinkGreen : WaitingOlive);
    m_lblOther->setText(m_end.otherHost());
    m_lblSyncTag->setText(m_end.syncTagText());
    m_mnuConnect->setEnabled(!m_end.mainLineUp());
    m_mnuDisconnect->setEnabled(m_end.mainLineUp());
    StatusLine::Show(*statusBar(), m_end.statusText());
}

void frmBridgeEnd::showMessage(const QString& text)
{
    if (m_presenter)
        m_presenter(this, text);
    else
        QMessageBox::warning(this, windowTitle(), text);
}
