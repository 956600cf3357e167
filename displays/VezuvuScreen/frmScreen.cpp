/*
 * Joins the composition, the page rotation and the captions to a real window, the network and the
 * controllers. Timer ticks go to the rotation and the captions, which draw into the shared surface
 * and call back here to show an area or a whole page. Controller commands are parsed and passed on
 * in applyCommand, while connecting and disconnecting start and reset the show. The constructor
 * only wires the objects together; Form_Load, called after the client start-up, brings the window
 * to life.
 */
#include "frmScreen.h"

#include "ScreenCaptions.h"
#include "ScreenPages.h"
#include "ScreenRotation.h"
#include "ScreenTimer.h"

#include <common/CbasGeneral.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/subline/clsVezuvuSubLineSystem.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <platform/clock/ProgramClock.h>

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>

namespace {

const QString WindowCaption = QStringLiteral("電光速報ウインドウ - Vezuvu for Windows");
// Reaches past all four edges of the 800 x 600 picture, so nothing of the composition shows around
// the page.
const QRect CoveringBrowser(-1, -1, 816, 612);

} // namespace

// Shows the composition scaled to the widget with its aspect kept, and
// places the window's controls, given in composition pixels, over it.
class ScreenCanvas : public QWidget {
public:
    // The image is held by reference: whatever is drawn into the composition appears at the next
    // paint, and the image must exist as long as the canvas paints.
    ScreenCanvas(const QImage& image, std::function<void()> resized, QWidget* parent)
        : QWidget(parent), m_image(image), m_resized(std::move(resized))
    {
        // paintEvent fills the whole widget, so Qt need not clear it first.
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMinimumSize(ScreenSurface::Width / 4, ScreenSurface::Height / 4);
    }

    QSize sizeHint() const override { return {ScreenSurface::Width, ScreenSurface::Height}; }

    qreal scale() const
    {
        // The smaller ratio fits both ways: 1920 x 1080 gives min(2.4, 1.8) = 1.8, a picture of
        // 1440 x 1080.
        return qMin(width() / qreal(ScreenSurface::Width), height() / qreal(ScreenSurface::Height));
    }

    QRect map(const QRect& area) const
    {
        const qreal factor = scale();
        // Centres the picture: on 1920 x 1080 the black bars left and right are (1920 - 1440) / 2
        // = 240 pixels wide.
        const QPointF origin((width() - ScreenSurface::Width * factor) / 2,
                             (height() - ScreenSurface::Height * factor) / 2);
        // Rounded outwards, so that a repaint does not miss an edge: 529 rows at 1.8 are 952.2 and
        // become 953.
        return QRectF(origin + QPointF(area.x() * factor, area.y() * factor),
                      QSizeF(area.width() * factor, area.height() * factor))
            .toAlignedRect();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(map(QRect(0, 0, ScreenSurface::Width, ScreenSurface::Height)), m_image);
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (m_resized)
            m_resized();
    }

private:
    const QImage& m_image;
    std::function<void()> m_resized;
};

frmScreen::frmScreen(basCommonClient& client, ScreenEnvironment environment, QWidget* parent)
    : QMainWindow(parent)
    , m_client(client)
    , m_environment(std::move(environment))
    , m_contents(m_environment.contentsFolder.isEmpty() ? ScreenContents::besideExecutable()
                                                        : m_environment.contentsFolder)
{
    // Whatever the environment leaves out is filled in here, so the code below can use timers,
    // clock and pages without checking them.
    if (!m_environment.makeTimer)
        m_environment.makeTimer = [] { return std::make_unique<QtScreenTimer>(); };
    if (!m_environment.now)
        m_environment.now = [] { return ProgramClock::now(); };
    // The pages get a function rather than a pointer, because the window is made before the client
    // start-up has run.
    if (!m_environment.pages)
        m_environment.pages = std::make_shared<ScreenPages>([this]() -> const clsMainData* {
            return m_client.MainDataObject();
        });

    // The timers come first because captions and rotation are given references to them; the
    // callbacks follow once both objects exist.
    m_timData = m_environment.makeTimer();
    m_timTelop = m_environment.makeTimer();
    m_timClock = m_environment.makeTimer();
    m_captions = std::make_unique<ScreenCaptions>(m_surface, *this, *m_timTelop, *m_timClock, m_environment.now);
    m_rotation = std::make_unique<ScreenRotation>(*m_captions, *this, m_surface, m_contents, *m_timData,
                                                  *m_environment.pages);
    m_timData->timeout = [this] { m_rotation->timData_Timer(); };
    m_timTelop->timeout = [this] { m_captions->timTelop_Timer(); };
    m_timClock->timeout = [this] { m_captions->timClock_Timer(); };

    m_canvas = new ScreenCanvas(m_surface.form(), [this] { layoutChildren(); }, this);
    setCentralWidget(m_canvas);

    m_browser = new QTextBrowser(m_canvas);
    // A page on a public display never leaves for another.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The unscaled size from which layoutChildren works. A font sized in pixels reports -1 points,
    // hence the fallback to 12.
    m_browserPoints = m_browser->font().pointSizeF() > 0 ? m_browser->font().pointSizeF() : 12;

    for (int item = 0; item < 2; ++item) {
        m_lblTitle[item] = new QLabel(QStringLiteral("サーバ名を入力してください"), m_canvas);
        m_lblTitle[item]->setAlignment(Qt::AlignCenter);
        m_lblTitle[item]->setAttribute(Qt::WA_TranslucentBackground);
        m_lblTitle[item]->setStyleSheet(item == 0 ? QStringLiteral("color: rgb(255, 255, 128);")
                                                  : QStringLiteral("color: black;"));
    }
    // The shadow lies under the title.
    m_lblTitle[1]->lower();
    m_txtServer = new QLineEdit(m_canvas);
    // Lets eventFilter see Enter before the box itself does.
    m_txtServer->installEventFilter(this);
    m_cmbLogin = new QPushButton(QStringLiteral("OK"), m_canvas);
    connect(m_cmbLogin, &QPushButton::clicked, this, &frmScreen::cmbLogin_Click);
    for (QWidget* control : {static_cast<QWidget*>(m_lblTitle[0]), static_cast<QWidget*>(m_lblTitle[1]),
                             static_cast<QWidget*>(m_txtServer), static_cast<QWidget*>(m_cmbLogin)})
        control->hide();

    m_mnuEnd = menuBar()->addAction(QStringLiteral("終了(&E)"));
    m_mnuFullScreen = menuBar()->addAction(QStringLiteral("全画面表示(&F)"));
    connect(m_mnuEnd, &QAction::triggered, this, &QWidget::close);
    connect(m_mnuFullScreen, &QAction::triggered, this, [this] { setFullScreen(true); });

    // A fixed window without minimise, maximise or close box: the program
    // ends by Escape, its menu or a controller's "End".
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
}

frmScreen::~frmScreen()
{
    if (mSubLineEvent) {
        // Cut off before the release, so that no command reaches a window being destroyed.
        mSubLineEvent->disconnect(this);
        mSubLineEvent->Release();
    }
}

// Needs the client start-up to be finished. A null subLine leaves the window without controllers.
// With a connection value it connects at once; otherwise the overlay asks for the server.
void frmScreen::Form_Load(clsVezuvuSubLineSystem* subLine, const QString& connectionValue)
{
    parkBrowser();
    // The client start-up has made the receivers by now.
    connect(m_client.DataEventReceiver(), &clsMainDataEventReceiver::NetworkConnect, this,
            &frmScreen::mDataEvent_NetworkConnect);
    connect(m_client.DataEventReceiver(), &clsMainDataEventReceiver::NetworkDisconnect, this,
            &frmScreen::mDataEvent_NetworkDisconnect);
    m_subLine = subLine;
    if (subLine) {
        mSubLineEvent = subLine->NewReceiver(QStringLiteral("frmScreen"));
        connect(mSubLineEvent.get(), &clsSubLineEventReceiver::DataArrival, this,
                &frmScreen::mSubLineEvent_DataArrival);
    }
    // Brings queue, captions and page area to a known state before a connection can add the first
    // page.
    m_rotation->ResetScreen();
    m_rotation->setGap(2);
    m_cursorVisible = true;
    windowedAppearance();

    if (!connectionValue.isEmpty()) {
        // Put up before Connect, so that it does not paint over a page the connection starts.
        ShowPage(m_contents.file(QStringLiteral("Logo.gif")));
        m_client.ClientSystem()->Connect(connectionValue, false, QString());
    } else {
        setLoginMode(true);
    }
}

void frmScreen::windowedAppearance()
{
    menuBar()->show();
    setWindowTitle(WindowCaption);
    // The fixed size brings the scale back to 1, and adjustSize then fits the window round it.
    m_canvas->setFixedSize(ScreenSurface::Width, ScreenSurface::Height);
    adjustSize();
}

void frmScreen::setFullScreen(bool on)
{
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (on) {
        menuBar()->hide();
        setWindowTitle(QString());
        // The display keeps its resolution; the composition is scaled to it.
        m_canvas->setMinimumSize(ScreenSurface::Width / 4, ScreenSurface::Height / 4);
        // Lifts the fixed size set by windowedAppearance, without which the canvas could not grow
        // to the display.
        m_canvas->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        showFullScreen();
        setCursorVisible(false);
    } else {
        showNormal();
        windowedAppearance();
        setCursorVisible(true);
        show();
    }
    layoutChildren();
}

void frmScreen::setCursorVisible(bool visible)
{
    if (visible == m_cursorVisible)
        return;
    m_cursorVisible = visible;
    if (visible)
        unsetCursor();
    else
        setCursor(Qt::BlankCursor);
}

void frmScreen::setLoginMode(bool on)
{
    if (on == m_loginMode)
        return;
    m_loginMode = on;
    // Full screen hides the cursor, but the overlay has a button to click.
    if (m_fullScreen)
        setCursorVisible(on);
    if (on) {
        m_txtServer->setText(m_client.ConfigSystem()->Value(QStringLiteral("NETWORK"), QStringLiteral("SERVERNAME")));
        // Selected, so that typing replaces the configured name.
        m_txtServer->selectAll();
    }
    for (QWidget* control : {static_cast<QWidget*>(m_lblTitle[0]), static_cast<QWidget*>(m_lblTitle[1]),
                             static_cast<QWidget*>(m_txtServer), static_cast<QWidget*>(m_cmbLogin)})
        control->setVisible(on);
    if (on)
        m_txtServer->setFocus();
    ShowPage(m_contents.file(on ? QStringLiteral("Login.gif") : QStringLiteral("Logo.gif")));
}

void frmScreen::cmbLogin_Click()
{
    const QString value = m_txtServer->text();
    // Left before connecting: should Connect report a disconnect straight away, setLoginMode(true)
    // would do nothing while the overlay still counted as on.
    setLoginMode(false);
    // The client system trims the value and asks with its own dialog when it
    // is empty.
    m_client.ClientSystem()->Connect(value, false, QString());
}

void frmScreen::parkBrowser()
{
    PlaceBrowser(ParkedBrowser);
}

void frmScreen::PlaceBrowser(const QRect& area)
{
    // Kept in composition pixels, so that a later layout can place the browser again at another
    // scale.
    m_browserArea = area;
    layoutChildren();
}

void frmScreen::NavigateBrowser(const QString& path)
{
    m_browser->setSource(QUrl::fromLocalFile(path));
    // Remembered so that ShowPage can leave a page alone that was the last one opened.
    m_lastUrl = path;
}

void frmScreen::layoutChildren()
{
    // The canvas may be resized while the constructor is still making the controls; of those
    // placed here, m_cmbLogin is made last.
    if (!m_browser || !m_cmbLogin)
        return;
    const qreal factor = m_canvas->scale();
    m_browser->setGeometry(m_canvas->map(m_browserArea));
    // An area wholly outside the composition hides the browser.
    m_browser->setVisible(m_browserArea.intersects(QRect(0, 0, ScreenSurface::Width, ScreenSurface::Height)));
    // Pages are made for the 800 x 600 picture; their text scales with it.
    QFont page = m_browser->font();
    // Scaled from the stored size and not from the current one, or each layout would multiply it
    // again: 12 points at 1.8 stay 21.6 however often this runs.
    page.setPointSizeF(m_browserPoints * factor);
    m_browser->setFont(page);

    QFont title;
    title.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("Noto Sans CJK JP")});
    title.setBold(true);
    title.setPointSizeF(24 * factor);
    m_lblTitle[0]->setFont(title);
    m_lblTitle[1]->setFont(title);
    m_lblTitle[0]->setGeometry(m_canvas->map(QRect(100, 256, 505, 37)));
    // One pixel right of the title and two below it, which makes the shadow.
    m_lblTitle[1]->setGeometry(m_canvas->map(QRect(101, 258, 505, 37)));
    QFont box = title;
    box.setBold(false);
    box.setPointSizeF(18 * factor);
    m_txtServer->setFont(box);
    m_txtServer->setGeometry(m_canvas->map(QRect(256, 296, 309, 33)));
    QFont button;
    button.setPointSizeF(13.5 * factor);
    m_cmbLogin->setFont(button);
    m_cmbLogin->setGeometry(m_canvas->map(QRect(584, 296, 65, 37)));
}

// The extension decides: a picture becomes the background of the composition and sends the browser
// away, and anything else opens in the browser over the whole picture.
void frmScreen::ShowPage(const QString& path)
{
    const QString extension = CbasGeneral::GetFileExtension(path);
    static const QStringList pictures = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                                         QStringLiteral("bmp")};
    if (pictures.contains(extension)) {
        // A missing or unreadable picture leaves the composition as it was, though the browser is
        // parked all the same.
        if (QFileInfo(path).isFile() && m_surface.loadBackground(path)) {
            m_shownPage = path;
            m_surface.paintBackground(QRect(0, 0, ScreenSurface::Width, ScreenSurface::Height));
            present(QRect(0, 0, ScreenSurface::Width, ScreenSurface::Height));
            // The repaint covered the caption band as well, so the captions are told.
            m_captions->bandPaintedOver();
        }
        parkBrowser();
        m_htmlShown = false;
        return;
    }

    QString page = path;
    if (page.startsWith(u'$')) {
        page.remove(0, 1);
        // Makes the comparison below differ, so that even the page opened last goes to
        // NavigateBrowser again.
        m_lastUrl.clear();
    }
    if (page != m_lastUrl)
        NavigateBrowser(page);
    m_shownPage = page;
    PlaceBrowser(CoveringBrowser);
    m_htmlShown = true;
    // Lies behind the browser: areas repainted later take Main.gif as their background until
    // another picture is loaded.
    const QString main = m_contents.file(QStringLiteral("Main.gif"));
    if (QFileInfo(main).isFile() && m_surface.loadBackground(main))
        m_surface.paintBackground(QRect(0, 0, ScreenSurface::Width, ScreenSurface::Height));
}

void frmScreen::present(const QRect& area)
{
    // update only schedules the painting, which Qt does once control is back in the event loop.
    m_canvas->update(m_canvas->map(area));
}

void frmScreen::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Works in full screen as well, where the menu is hidden.
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // In the login overlay Enter belongs to the OK button.
        if (!m_loginMode)
            setFullScreen(!m_fullScreen);
        return;
    default:
        QMainWindow::keyPressEvent(event);
    }
}

bool frmScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtServer && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmbLogin_Click();
            // Consumed, because the login mode is off by now and an Enter passed on to
            // keyPressEvent would switch full screen.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmScreen::closeEvent(QCloseEvent* event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    // Set before the rest, so that a second close is accepted without emitting unloaded again.
    m_unloaded = true;
    setFullScreen(false);
    // Stops the page timer and empties the queue, so that a closed window goes on with no page.
    m_rotation->ResetScreen();
    event->accept();
    emit unloaded();
}

void frmScreen::mDataEvent_NetworkConnect()
{
    // The show after connecting needs no controller: one result page over all classes, which its
    // Repeat keeps in the queue.
    auto page = std::make_shared<clsScreenData>();
    page->DataType = SCREEN_RESULT;
    page->result = std::make_shared<clsScreenResultData>();
    page->Repeat = true;
    m_rotation->AddScreen(page, 0);
    m_captions->setClockVisible(true);
    m_rotation->StartScreen();
}

void frmScreen::mDataEvent_NetworkDisconnect()
{
    m_rotation->ResetScreen();
    clsVezuvuNetworkSystem* network = m_client.NetworkSystem();
    // While the network reports that it is reconnecting, Logo.gif stands in; otherwise, or without
    // a network object, the overlay asks for a server.
    if (network && network->GetStatus(QStringLiteral("再接続"), QString()) == QStringLiteral("True"))
        ShowPage(m_contents.file(QStringLiteral("Logo.gif")));
    else
        setLoginMode(true);
}

void frmScreen::mSubLineEvent_DataArrival(qint32 index, const QString& key, const QString& value)
{
    applyCommand(index, key, value);
}

// The index tells which controller sent the command; just the two list requests use it, to answer
// that one.
void frmScreen::applyCommand(qint32 index, const QString& key, const QString& value)
{
    using Type = ScreenCommand::Type;
    const ScreenCommand command = ScreenCommandParser::parse(key, value);
    switch (command.type) {
    case Type::Ignored:
        break;
    case Type::Telop:
        m_captions->AddTelop(command.telop, command.priority);
        break;
    case Type::Info:
        m_captions->setInfo(command.infoText, command.infoColor);
        break;
    case Type::Start:
        m_rotation->StartScreen();
        break;
    case Type::Stop:
        m_rotation->StopScreen();
        break;
    case Type::Suspend:
        m_rotation->SuspendScreen();
        break;
    case Type::Skip:
        m_rotation->SkipScreen();
        break;
    case Type::Change:
        // Ends the page on display, unlike Skip, which runs the next tick early and lets the page
        // go on if it has more to show.
        m_rotation->StepScreen();
        break;
    case Type::Interval:
        m_rotation->setGap(command.interval);
        break;
    case Type::Next:
        addPages(command.pages);
        break;
    case Type::Menu:
        // Comes before the new pages, which it would otherwise remove too. With [A, B] queued and
        // C appended, the queue goes to [A] and then [A, C], and the next tick ends A.
        m_rotation->RemoveScreen();
        addPages(command.pages);
        break;
    case Type::Clear:
        m_rotation->RemoveScreen();
        break;
    case Type::ClearTelop:
        m_captions->RemoveTelop();
        break;
    case Type::RequestContentsList:
        if (m_subLine)
            m_subLine->Send(index, QStringLiteral("ContentsList:") + m_contents.ContentsList());
        break;
    case Type::RequestHtmlList:
        if (m_subLine)
            m_subLine->Send(index, QStringLiteral("HtmlList:") + m_contents.HtmlList());
        break;
    case Type::End:
        // Goes through closeEvent, as Escape and the menu do.
        close();
        break;
    }
}

void frmScreen::addPages(const QList<ScreenPageItem>& items)
{
    for (const ScreenPageItem& item : items) {
        auto page = std::make_shared<clsScreenData>();
        page->DataType = item.Kind;
        // This one puts the page back into the queue once shown; item.Endless below becomes the
        // Repeat of the page's own settings.
        page->Repeat = item.Repeat;
        // Settings are made just for the page's own kind. The other pointers stay null, and a
        // filler page has none at all.
        switch (item.Kind) {
        case SCREEN_STARTLIST:
            page->startList = std::make_shared<clsScreenStartListData>(
                clsScreenStartListData{item.Endless, item.AllClass, item.SelectedClass, item.Lane});
            break;
        case SCREEN_RESULT:
        case SCREEN_RESULT_WITH_HTML:
            page->result = std::make_shared<clsScreenResultData>(
                clsScreenResultData{item.Endless, item.AllClass, item.SelectedClass,
                                    item.Kind == SCREEN_RESULT_WITH_HTML
                                        ? m_contents.resolve(item.FileName).value_or(QString())
                                        : QString()});
            break;
        case SCREEN_PICTURE:
            page->picture = std::make_shared<clsScreenPictureData>(clsScreenPictureData{
                item.Endless, item.FileName, m_contents.resolve(item.FileName).value_or(QString()), {}, {}});
            break;
        default:
            break;
        }
        // The settings are completed before the page is queued, since AddScreen with priority 2
        // starts the rotation on it straight away.
        m_environment.pages->PrepareSettings(*page, m_contents);
        m_rotation->AddScreen(page, item.Priority);
    }
}
