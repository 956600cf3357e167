/*
 * Shows the state of the connection and passes what the server sends to the BackupWriter that the
 * window owns. The first show runs Form_Load, which connects the arrival signals to the writer and
 * prepares the first folder. From then on networkConnect and networkDisconnect switch the menu,
 * the panel and the status line, and a disconnect also closes the current backup. Each change of
 * text ends in fitToTexts, which fixes the window's size anew.
 */
#include "frmBackupAgent.h"

#include "BackupWriter.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/network/AskingLine.h>
#include <system/network/MainLineMessage.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include <climits>

namespace {

// Twips of the window's design in the screen's pixels.
int px(int twips)
{
    return basCommonGeneral::TwipsToPixels(twips);
}

const QColor PanelColour(0xE0, 0xE0, 0xE0);

} // namespace

frmBackupAgent::frmBackupAgent(basCommonClient& client, std::unique_ptr<BackupWriter> writer, QWidget* parent)
    : QMainWindow(parent), m_client(client), m_writer(std::move(writer))
{
    setWindowTitle(QStringLiteral("バックアップエージェント"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);

    QMenu* network = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    m_mnuConnect = network->addAction(QStringLiteral("接続(&C)"));
    m_mnuConnect->setObjectName(QStringLiteral("mnuConnect"));
    m_mnuDisconnect = network->addAction(QStringLiteral("切断(&D)"));
    m_mnuDisconnect->setObjectName(QStringLiteral("mnuDisconnect"));
    m_mnuDisconnect->setEnabled(false);
    connect(m_mnuConnect, &QAction::triggered, this, [this] {
        if (m_client.ClientSystem())
            m_client.ClientSystem()->Connect(QString(), true, QString());
    });
    connect(m_mnuDisconnect, &QAction::triggered, this, [this] {
        if (m_client.ClientSystem())
            m_client.ClientSystem()->Disconnect();
    });

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    m_picMain = new QWidget(central);
    m_picMain->setObjectName(QStringLiteral("picMain"));
    // The panel paints with the Window colour and the text box with Base, so both get the same
    // grey and the box blends into the panel. A plain child widget fills its background only with
    // autoFillBackground set.
    QPalette palette = m_picMain->palette();
    palette.setColor(QPalette::Window, PanelColour);
    palette.setColor(QPalette::Base, PanelColour);
    m_picMain->setPalette(palette);
    m_picMain->setAutoFillBackground(true);
    auto* panelLayout = new QVBoxLayout(m_picMain);
    m_label1 = new QPlainTextEdit(m_picMain);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setReadOnly(true);
    m_label1->setFrameShape(QFrame::NoFrame);
    m_label1->setPalette(palette);
    panelLayout->addWidget(m_label1);
    centralLayout->addWidget(m_picMain);
    setCentralWidget(central);

    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("barBottom"));
    bar->setSizeGripEnabled(false);
    m_statusText = new QLabel(bar);
    m_statusText->setObjectName(QStringLiteral("barBottomText"));
    CaptionFit::FitStatusLine(*m_statusText);
    bar->addWidget(m_statusText, 1);

    fitToTexts();
    // Centred only after fitToTexts, since the offset depends on the final size: on a free area of
    // 1920 by 1040 at the origin, a 298 by 141 window goes to (959-148, 519-70) = (811, 449).
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(m_writer.get(), &BackupWriter::folderPrepared, this, &frmBackupAgent::showFolder);
}

// Destroying the writer tries its unwritten copies once more and waits for its thread, so this can
// take as long as the disk does.
frmBackupAgent::~frmBackupAgent() = default;

void frmBackupAgent::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window can be shown more than once. A second Form_Load would double the connections, and
    // each journal record would be copied twice.
    if (!m_loaded) {
        m_loaded = true;
        Form_Load();
    }
}

void frmBackupAgent::closeEvent(QCloseEvent* event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    // What the server has relayed up to now goes into the copy before the
    // line goes down with the program.
    if (clsNetwork* line = m_client.NetworkObject())
        line->TakeArrived();
    emit unloaded();
}

void frmBackupAgent::Form_Load()
{
    if (clsMainDataEventReceiver* data = m_client.DataEventReceiver()) {
        connect(data, &clsMainDataEventReceiver::NetworkConnect, this, &frmBackupAgent::networkConnect);
        connect(data, &clsMainDataEventReceiver::NetworkDisconnect, this, &frmBackupAgent::networkDisconnect);
    }
    if (clsNetworkEventReceiver* network = m_client.NetworkEventReceiver()) {
        BackupWriter* writer = m_writer.get();
        // The writer is the context object, so the connection ends with it and the captured
        // pointer is not used after that.
        connect(network, &clsNetworkEventReceiver::ChangeDataArrival, writer,
                [writer](const std::optional<QStringList>& records, qint32) { writer->ChangeDataArrival(records); });
        connect(network, &clsNetworkEventReceiver::OptionDataArrival, writer, &BackupWriter::OptionDataArrival);
        // The files the server pushes whole at log-in are replaced whole.
        const auto rewrite = [network, writer](const char* fileName, auto signal) {
            const QString name = QString::fromLatin1(fileName);
            connect(network, signal, writer,
                    [writer, name](const std::optional<QStringList>& lines) { writer->writeEventFile(name, lines); });
        };
        rewrite("Class.dat", &clsNetworkEventReceiver::ClassListArrival);
        rewrite("Control.dat", &clsNetworkEventReceiver::EmitDataArrival);
        rewrite("Open.dat", &clsNetworkEventReceiver::OpenDataArrival);
        rewrite("Spare.dat", &clsNetworkEventReceiver::SpareCardDataArrival);
        rewrite("Startlist.dat", &clsNetworkEventReceiver::StartListArrival);
    }
    // Sets the unconnected look, and must come before PrepareBackupFolder: it ends in closeBackup,
    // which would forget a folder just prepared.
    networkDisconnect();
    m_writer->PrepareBackupFolder();
}

void frmBackupAgent::networkConnect()
{
    m_mnuConnect->setEnabled(false);
    m_mnuDisconnect->setEnabled(true);
    m_picMain->setVisible(true);
    const QString server = m_client.NetworkObject() ? m_client.NetworkObject()->ClientName(MainLine::ServerIndex) : QString();
    m_statusText->setText(server + QStringLiteral(" に接続しました"));
    fitToTexts();
    // The event's identity goes with the copy: a server started on the copy
    // serves the same event, and the stations' MTR books go on. Asked
    // without waiting: a server of an earlier revision does not answer, and
    // its copy is taken all the same.
    if (clsNetwork* network = m_client.NetworkObject()) {
        // The answer may come after the window is gone, and the guarded pointer is null by then.
        // An empty answer or NoEventIdentity writes no file.
        const QPointer<frmBackupAgent> agent(this);
        AskingLine::Ask(*network, MainLine::ServerIndex, MainLine::EventIdentityRequest, [agent](const QString& event) {
            if (agent && !event.isEmpty() && event != MainLine::NoEventIdentity)
                agent->m_writer->writeEventFile(QStringLiteral("EventIdentity.dat"), QStringList{event});
        });
    }
}

// Closing the backup waits for the journal write under way and tries failed writes again. No new
// folder is made here; the next arrival makes it, so a connection that delivers nothing leaves
// none.
void frmBackupAgent::networkDisconnect()
{
    m_mnuConnect->setEnabled(true);
    m_mnuDisconnect->setEnabled(false);
    m_picMain->setVisible(false);
    m_statusText->setText(QStringLiteral("ネットワークに接続していません"));
    fitToTexts();
    m_writer->closeBackup();
}

void frmBackupAgent::showFolder(const QString& folder)
{
    m_label1->setPlainText(QStringLiteral("出力先: \n") + folder);
    fitToTexts();
}

void frmBackupAgent::fitToTexts()
{
    // The design's size, grown (never shrunk) until the folder's line and
    // the status line show whole; a folder wider than the screen breaks.
    int most = INT_MAX / 4;
    // Without a screen the limit stays huge, yet far enough below INT_MAX that adding margins to
    // it does not overflow.
    if (const QScreen* screen = QApplication::primaryScreen())
        most = screen->availableGeometry().width() - px(600);
    if (!m_label1->toPlainText().isEmpty())
        m_label1->setMinimumSize(CaptionFit::TextBoxSize(*m_label1, m_label1->toPlainText(), most));
    m_statusText->setMinimumWidth(CaptionFit::LabelWidth(*m_statusText, {m_statusText->text()}));
    // Qt would otherwise apply the new minimum sizes only in a later event, and minimumSizeHint
    // below would still give the old ones.
    if (QLayout* own = layout())
        own->activate();
    // expandedTo takes the larger width and the larger height separately, so the design's size is
    // a lower bound: 4470 by 2115 twips, at 1440 to the inch, are 298 by 141 pixels at 96 dpi. The
    // fixed size also keeps the user from resizing the window.
    setFixedSize(CaptionFit::SizeSoFar(*this).expandedTo(QSize(px(4470), px(2115))).expandedTo(minimumSizeHint()));
}
