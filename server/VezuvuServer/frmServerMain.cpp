/*
 * Builds the server's window in code, sizes it from its texts and keeps it in step with the
 * network object. The constructor only creates widgets; the first show runs load(), which
 * subscribes to the network receiver, lists the client programs and centres the window. From then
 * on the receiver's notices lead to RefreshStatus, which reads the state from the network object
 * and lays the window out again if the event name changed. Programs go through start(), either
 * from the list by way of ExecuteProgram or from the start queue that networkConnect fills and the
 * timer empties.
 */
#include "frmServerMain.h"

#include "clsVezuvuDataSystem.h"

#include <common/CbasGeneral.h>
#include <common/ui/CaptionFit.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <system/client/clsStandardNetwork.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <system/networkinfo/frmNetworkInfo.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStatusBar>

#include <algorithm>

namespace {

// Twips of the window's design in the screen's pixels: the texts then
// take the room they need.
int px(int twips)
{
    // A twip is 1/1440 inch, so on a screen of 96 dots per inch 1350 twips come to 90 pixels.
    return basCommonGeneral::TwipsToPixels(twips);
}

// serverHost passes this to ClientName, and the answer goes into the launch of each program
// started from here.
constexpr qint32 ServerIndex = -1;
// The window's outer heights without and with the program list; the
// difference is what the list needs.
constexpr int CompactHeightTwips = 1800;
// Only the difference of the two heights is used: applyHeight adds 4725 - 1800 = 2925 twips while
// the box is ticked.
constexpr int FullHeightTwips = 4725;

const QString WindowFont = QStringLiteral("Noto Sans CJK JP");
const QString MessageTitle = QStringLiteral("Vezuvu for Windows");

void colourText(QWidget* widget, const QColor& colour)
{
    // The change is made on a copy of the widget's own palette, so its other colour roles stay as
    // they are.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

void colourBackground(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    // Without this a child widget does not fill its background and the window behind it would show
    // through. The role differs by widget: Window for the frame and the check box, Button for the
    // push button.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace

frmServerMain::frmServerMain(const Objects& objects, QWidget* parent)
    : QMainWindow(parent), m_objects(objects), m_programFolder(QCoreApplication::applicationDirPath())
{
    setObjectName(QStringLiteral("frmServerMain"));
    setWindowTitle(QStringLiteral("サーバ - Vezuvu for Windows"));
    // A fixed frame that may be minimised but not maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    QMenu* mnuNetwork = menuBar()->addMenu(QStringLiteral("ネットワーク(&N)"));
    mnuNetwork->setObjectName(QStringLiteral("mnuNetwork"));
    m_mnuConnect = mnuNetwork->addAction(QStringLiteral("接続(&C)"));
    m_mnuConnect->setObjectName(QStringLiteral("mnuConnect"));
    m_mnuReConnect = mnuNetwork->addAction(QStringLiteral("再接続(&R)"));
    m_mnuReConnect->setObjectName(QStringLiteral("mnuReConnect"));
    m_mnuNetworkInfo = mnuNetwork->addAction(QStringLiteral("ネットワーク情報(&N)"));
    m_mnuNetworkInfo->setObjectName(QStringLiteral("mnuNetworkInfo"));
    m_mnuOpenFolder = menuBar()->addAction(QStringLiteral("データフォルダを開く(&O)"));
    m_mnuOpenFolder->setObjectName(QStringLiteral("mnuOpenFolder"));

    auto* central = new QWidget(this);
    setCentralWidget(central);

    m_shape1 = new QFrame(central);
    m_shape1->setObjectName(QStringLiteral("Shape1"));
    colourBackground(m_shape1, QPalette::Window, QColor(0xE0, 0xE0, 0xE0));

    m_lblEvent = new QLabel(central);
    m_lblEvent->setObjectName(QStringLiteral("lblEvent"));
    m_lblEvent->setFont(QFont(WindowFont, 12));
    colourText(m_lblEvent, QColor(0, 0, 0x80));

    m_lblServerStart = new QLabel(QStringLiteral("サーバを開始しました"), central);
    m_lblServerStart->setObjectName(QStringLiteral("lblServerStart"));
    m_lblServerStart->setFont(QFont(WindowFont, 8));
    colourText(m_lblServerStart, QColor(0x80, 0, 0));

    m_chkClient = new QCheckBox(QStringLiteral("クライアントプログラム一覧を表示"), central);
    m_chkClient->setObjectName(QStringLiteral("chkClient"));
    m_chkClient->setFont(QFont(WindowFont, 8));
    colourBackground(m_chkClient, QPalette::Window, QColor(0xE0, 0xE0, 0xE0));

    m_cboProgramList = new QListWidget(central);
    m_cboProgramList->setObjectName(QStringLiteral("cboProgramList"));

    m_cmdExecute = new QPushButton(QStringLiteral("起動"), central);
    m_cmdExecute->setObjectName(QStringLiteral("cmdExecute"));
    m_cmdExecute->setFont(QFont(WindowFont, 12));
    colourBackground(m_cmdExecute, QPalette::Button, QColor(0xFF, 0xFF, 0xC0));
    // The program list lies below the compact window: it shows only when
    // the box asks for it.
    m_cboProgramList->hide();
    m_cmdExecute->hide();

    statusBar()->setObjectName(QStringLiteral("stbNetwork"));
    statusBar()->setSizeGripEnabled(false);
    m_statusPanel1 = new QLabel(this);
    m_statusPanel1->setObjectName(QStringLiteral("stbNetworkPanel1"));
    m_statusPanel1->setFixedWidth(px(1350));
    m_statusPanel2 = new QLabel(this);
    m_statusPanel2->setObjectName(QStringLiteral("stbNetworkPanel2"));
    statusBar()->addWidget(m_statusPanel1);
    // The stretch of 1 gives this panel all the width the fixed first panel leaves.
    statusBar()->addWidget(m_statusPanel2, 1);

    m_timExecute.setObjectName(QStringLiteral("timExecute"));
    m_timExecute.setInterval(StartQueueIntervalMs);
    // The timer is only prepared here; networkConnect starts it once there is something in the
    // queue.
    connect(&m_timExecute, &QTimer::timeout, this, &frmServerMain::timExecuteTick);

    // This must come after the widgets and the status bar's panels are made, because it measures
    // them all. The program list is still empty, so MakeProgramList lays the window out a second
    // time.
    layoutWindow();

    // clicked comes from the user's click and not from setChecked, so code that ticks the box
    // itself must also call chkClientClicked.
    connect(m_chkClient, &QCheckBox::clicked, this, &frmServerMain::chkClientClicked);
    connect(m_cmdExecute, &QPushButton::clicked, this, &frmServerMain::ExecuteProgram);
    connect(m_cboProgramList, &QListWidget::itemDoubleClicked, this, &frmServerMain::ExecuteProgram);
    // Both menu items open the same login dialog. RefreshStatus enables just one of them at a
    // time, according to whether the server runs.
    connect(m_mnuConnect, &QAction::triggered, this, [this] {
        if (m_objects.login)
            m_objects.login->ShowLogin();
    });
    connect(m_mnuReConnect, &QAction::triggered, this, [this] {
        if (m_objects.login)
            m_objects.login->ShowLogin();
    });
    connect(m_mnuNetworkInfo, &QAction::triggered, this, &frmServerMain::showNetworkInfo);
    connect(m_mnuOpenFolder, &QAction::triggered, this, &frmServerMain::openFolder);
}

void frmServerMain::layoutWindow()
{
    // The design's places, each control as large as its text needs in the
    // font in use: the box right of the running note, never over it, and
    // the window as wide as its widest row asks.
    const int lineSpace = px(180);
    m_laidOutEvent = m_lblEvent->text();
    // The label first gets the width of its text alone, because the window's width is computed
    // from it further down. Were it left at the stretched width of the previous layout, the window
    // could grow for a long name but never shrink again for a short one.
    m_lblEvent->setGeometry(px(180), px(120), CaptionFit::LabelWidth(*m_lblEvent, {m_lblEvent->text()}),
                            std::max(px(255) + 2, CaptionFit::LineHeight(*m_lblEvent)));
    // QRect::bottom() and right() name the last pixel inside the rectangle, hence the + 1 here and
    // below: a label at x 12 that is 100 wide has right() 111, and the next free column is 112.
    m_lblServerStart->setGeometry(px(180), std::max(px(480), m_lblEvent->geometry().bottom() + 1 + px(60)),
                                  CaptionFit::LabelWidth(*m_lblServerStart, {m_lblServerStart->text()}),
                                  std::max(px(195) + 2, CaptionFit::LineHeight(*m_lblServerStart)));
    const QSize chkSize(CaptionFit::ButtonWidth(*m_chkClient),
                        std::max(m_chkClient->sizeHint().height(), CaptionFit::LineHeight(*m_chkClient)));
    m_chkClient->setGeometry(std::max(px(2280), m_lblServerStart->geometry().right() + 1 + lineSpace),
                             m_lblServerStart->y(), chkSize.width(), chkSize.height());
    const int panelBottom = CaptionFit::BottomOf({m_lblServerStart, m_chkClient}) + px(60);

    // The list as wide as its longest entry, the button right of it.
    QStringList entries;
    for (int i = 0; i < m_cboProgramList->count(); ++i)
        entries << m_cboProgramList->item(i)->text();
    // An entry needs room for its text, the frame on both sides and a vertical scroll bar, which
    // is counted whether or not it shows.
    int listWidth = px(4215);
    for (const QString& entry : std::as_const(entries))
        listWidth = std::max(listWidth, ColumnWidth::CellWidth(*m_cboProgramList, entry) + 2 * m_cboProgramList->frameWidth() +
                                            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_cboProgramList));
    const int listTop = std::max(px(900), panelBottom + px(165));
    m_cboProgramList->setGeometry(px(60), listTop, listWidth, px(2730));
    m_cmdExecute->setGeometry(m_cboProgramList->geometry().right() + 1 + px(105), listTop,
                              std::max(px(855), CaptionFit::ButtonWidth(*m_cmdExecute)),
                              std::max(px(435), CaptionFit::ButtonHeight(*m_cmdExecute)));

    // The start button counts here even while it is hidden, so ticking the box changes only the
    // window's height, not its width.
    const int width = std::max({px(5295), m_lblEvent->geometry().right() + 1 + px(180),
                                m_chkClient->geometry().right() + 1 + px(120),
                                m_cmdExecute->geometry().right() + 1 + px(60)});
    m_shape1->setGeometry(px(60), 0, width - 2 * px(60), std::max(px(735), panelBottom));
    // Now that the width is known, the event name's label takes the whole row between the margins.
    m_lblEvent->resize(width - 2 * px(180), m_lblEvent->height());

    // These three values are kept because chkClientClicked calls applyHeight alone, without a new
    // layout.
    m_width = width;
    m_compactCentral = m_shape1->geometry().bottom() + 1;
    m_fullCentral = m_cboProgramList->geometry().bottom() + 1 + px(60);
    applyHeight();
}

void frmServerMain::applyHeight()
{
    // The client area of the design, 5295 x 1155 twips under the menu bar
    // (4725 twips high with the program list); taller where what it shows
    // and the status bar need more.
    const bool full = m_chkClient->isChecked();
    // A pending layout request is delivered now, so that the status bar's size hint below already
    // reflects its present contents.
    QCoreApplication::sendPostedEvents(statusBar(), QEvent::LayoutRequest);
    // The bars as tall as they show, once they show.
    const auto barHeight = [this](const QWidget* bar) {
        return isVisible() ? std::max(bar->sizeHint().height(), bar->height()) : bar->sizeHint().height();
    };
    const int menu = barHeight(menuBar());
    // At 15 twips to the pixel this is the menu bar plus 77 pixels, or plus 77 + 195 = 272 pixels
    // with the program list.
    const int design = menu + px(1155) + (full ? px(FullHeightTwips - CompactHeightTwips) : 0);
    const int need = menu + (full ? m_fullCentral : m_compactCentral) + barHeight(statusBar());
    // This sets the minimum and maximum size together, which keeps the user from resizing the
    // window; each call replaces the former limits.
    setFixedSize(m_width, std::max(design, need));
}

void frmServerMain::setCommandLine(const ServerCommandLine& commandLine)
{
    m_commandLine = commandLine;
    // The mode is copied because networkConnect clears it after the first automatic start, while
    // m_commandLine keeps what was asked for.
    m_autoStartMode = commandLine.AutoStartMode;
}

void frmServerMain::showEvent(QShowEvent* event)
{
    // Show events come again, for instance when the window returns from being minimised. A second
    // load() would connect the receiver twice, and each notice would then be handled twice.
    if (!m_loaded)
        load();
    QMainWindow::showEvent(event);
}

void frmServerMain::load()
{
    m_loaded = true;
    if (m_objects.networkReceiver) {
        using R = clsNetworkEventReceiver;
        // The window listens only from its first show on. A change in the number of stations needs
        // no handler of its own, since RefreshStatus reads the count afresh.
        connect(m_objects.networkReceiver, &R::NetworkConnect, this, &frmServerMain::networkConnect);
        connect(m_objects.networkReceiver, &R::NetworkConstructionChange, this, &frmServerMain::RefreshStatus);
        connect(m_objects.networkReceiver, &R::NetworkDisconnect, this, &frmServerMain::networkDisconnect);
    }
    MakeProgramList();
    RefreshStatus();
    m_startQueue.clear();
    // This comes last because MakeProgramList may have changed the size. rect() starts at 0,0, so
    // the subtraction gives the top left corner: with a screen centre of 960,540 and a window of
    // 354 x 150 it is 960 - 176 = 784 and 540 - 74 = 466.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmServerMain::resizeEvent(QResizeEvent* event)
{
    if (!isMinimized())
        m_statusPanel1->setFixedWidth(px(1350));
    QMainWindow::resizeEvent(event);
}

void frmServerMain::closeEvent(QCloseEvent* event)
{
    // Every window of the program goes with this one; the program then ends.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->close();
    QMainWindow::closeEvent(event);
}

void frmServerMain::RefreshStatus()
{
    // The state is asked of the network object and not taken from the notice that led here, so
    // this may be called at any time. A missing network object counts as not running.
    const bool running = m_objects.network && m_objects.network->Connected();
    if (running) {
        m_statusPanel1->setText(QStringLiteral("サーバ"));
        m_statusPanel2->setText(QStringLiteral("クライアント数： ")
                                + QString::number(m_objects.network->ClientCount()));
    } else {
        m_statusPanel1->setText(QStringLiteral("未接続"));
        m_statusPanel2->clear();
        m_lblEvent->clear();
    }
    m_mnuConnect->setEnabled(!running);
    m_mnuReConnect->setEnabled(running);
    m_lblServerStart->setVisible(running);
    m_cboProgramList->setEnabled(running);
    // ExecuteProgram asks this button whether starting is allowed, so its state governs the double
    // click in the list as well.
    m_cmdExecute->setEnabled(running);
    // Every station that comes or goes lands here, hundreds a second under
    // a crowd: the window is laid out again only when the one text of it
    // that changes here, and places the controls, is not what it was laid
    // out with.
    if (m_lblEvent->text() != m_laidOutEvent)
        layoutWindow();
}

void frmServerMain::MakeProgramList()
{
    m_cboProgramList->clear();
    // Row i of the list shows entry i of m_programCommands, and ExecuteProgram relies on it.
    // Sorting or filtering the list widget alone would start the wrong program.
    m_programCommands = ServerPrograms::MakeProgramList(m_programFolder);
    for (const ServerPrograms::ClientProgram& program : std::as_const(m_programCommands))
        m_cboProgramList->addItem(program.displayText);
    // The first row is selected so that the start button has a program to start without a click in
    // the list.
    if (m_cboProgramList->count() > 0)
        m_cboProgramList->setCurrentRow(0);
    // The longest entry decides the width of the list, and with it the width of the window.
    layoutWindow();
}

void frmServerMain::ExecuteProgram()
{
    const int selected = m_cboProgramList->currentRow();
    // currentRow() is -1 when nothing is selected or the list is empty.
    if (selected < 0 || selected >= m_programCommands.size() || !m_cmdExecute->isEnabled())
        return;
    start(ServerPrograms::clientLaunch(m_programCommands.at(selected), serverHost(), m_serverPassword));
}

QString frmServerMain::serverHost() const
{
    return m_objects.network ? m_objects.network->ClientName(ServerIndex) : QString();
}

void frmServerMain::start(const ProgramLaunch& launch)
{
    // A Status counts as true on success; otherwise its error() becomes the second line of the
    // message below.
    const Status started = m_starter ? m_starter(launch) : ServerPrograms::startDetached(launch);
    if (started)
        return;
    // The operator asked for the program (or the launcher did); silence
    // would leave them waiting for a window that never comes.
    const QString text
        = QStringLiteral("プログラムを起動できませんでした：%1\n%2").arg(launch.program, started.error());
    if (m_objects.error)
        m_objects.error->RaiseError(text, VEZUVU_ERROR_PRIVATE);
}

void frmServerMain::networkConnect(const QString& hostValue)
{
    // An earlier listener may have closed the server again (errors found
    // while the folder opened); nothing is started against a closed server,
    // and an automatic start waits for the next opening.
    if (!m_objects.network || !m_objects.network->Connected()) {
        RefreshStatus();
        return;
    }
    const QString eventName = m_objects.data ? m_objects.data->EventName() : QString();
    // The label is set before RefreshStatus, which compares it with the name last laid out and so
    // makes room for the new one in the same call.
    m_lblEvent->setText(eventName.isEmpty() ? QStringLiteral("名称未設定") : eventName);
    // The password is cut from the comma-separated notice and must be stored before the launches
    // below are built, because they carry it. ExecuteProgram uses the same value later.
    m_serverPassword = CbasGeneral::GetField(hostValue, 2, QStringLiteral(","));
    RefreshStatus();

    if (!m_autoStartMode)
        return;
    // Launches are appended, not started at once: the first one runs when the timer next fires,
    // the others one per tick. With three programs and 200 ms they start after about 200, 400 and
    // 600 ms, and the tick at 800 ms finds the queue empty.
    m_startQueue << ServerPrograms::autoStartLaunches(m_commandLine, m_programFolder, serverHost(), m_serverPassword);
    if (!m_startQueue.isEmpty())
        m_timExecute.start();
    // Cleared even when there was nothing to queue, so that opening another folder later starts no
    // programs by itself.
    m_autoStartMode = false;
}

void frmServerMain::networkDisconnect()
{
    // RefreshStatus clears the name only when the network object reports no connection; clearing
    // it here empties the label whatever that object says during the notice.
    m_lblEvent->clear();
    RefreshStatus();
}

void frmServerMain::timExecuteTick()
{
    if (m_startQueue.isEmpty()) {
        m_timExecute.stop();
        return;
    }
    // The launch leaves the queue before it is tried, so a program that fails to start is reported
    // once and the next tick goes on with the one after it.
    start(m_startQueue.takeFirst());
}

void frmServerMain::chkClientClicked()
{
    // The box already holds its new state when clicked arrives, so applyHeight picks the right
    // height. It runs first so that the window has room before the list appears.
    applyHeight();
    m_cboProgramList->setVisible(m_chkClient->isChecked());
    m_cmdExecute->setVisible(m_chkClient->isChecked());
}

void frmServerMain::showNetworkInfo()
{
    auto* window = new frmNetworkInfo(m_objects.network, m_objects.networkReceiver);
    // Nobody here keeps the pointer: each call makes a new window, which deletes itself when
    // closed.
    window->setAttribute(Qt::WA_DeleteOnClose);
    basCommonGeneral::ShowForm(window, 0, this);
}

void frmServerMain::openFolder()
{
    const QString folder = m_objects.networkSystem ? m_objects.networkSystem->GetStatus(QStringLiteral("サーバ名"))
                                                   : QString();
    // A result of 0 means the folder was handed over; any other value leads to the message below.
    if (CbasWinAPI::ShellOpen(this, folder, QString(), m_openUrl) == 0)
        return;
    const QString text = QStringLiteral("開けませんでした");
    if (m_messageBox)
        m_messageBox(text);
    else
        QMessageBox::information(this, MessageTitle, text, QMessageBox::Ok);
}
