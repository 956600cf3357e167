/*
 * Drives the whole screen program through its main object and checks what the window, the page
 * rotation and the captions hold afterwards. The fixture prepares pictures and a sub-line port,
 * start() builds the program with manual timers, a fixed clock and a message list in place of real
 * ones, and the tests then press keys, raise network signals or apply commands directly. Two tests
 * go through real sockets with controllers, and the last one also runs a server process. What
 * start() reads must be in the config or the folder before it is called, and the accessors for the
 * window and the timers work after it.
 */
#include "ScreenTestRig.h"
#include "basScreenMain.h"
#include "frmScreen.h"

#include <data/main/clsMainDataEventReceiver.h>
#include <function/publishing/screencontrol/clsScreenControl.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <system/subline/clsVezuvuSubLineSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/LineWait.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// Qt reads a picture by its contents, so a PNG under a ".gif" name serves.
void writePicture(const QString& path, const QColor& colour)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(colour);
    // A failed ASSERT returns from this helper alone; the test is marked as failed but its caller
    // still runs on.
    ASSERT_TRUE(image.save(path, "PNG"));
}

// Holds one program per test, together with what its callbacks write to: the timers, the messages
// and the count of finished signals.
class VezuvuScreenProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writePicture(m_folder.filePath(QStringLiteral("Logo.gif")), Qt::darkGreen);
        writePicture(m_folder.filePath(QStringLiteral("Login.gif")), Qt::darkRed);
        writePicture(m_folder.filePath(QStringLiteral("Main.gif")), Qt::darkBlue);
        // A free port for each test keeps the sub line from colliding with another listener. A
        // test that needs a particular port overwrites this value before start().
        config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_SUB_1"),
                        QString::number(LineTest::freePort()));
    }

    // Starts the program; fakeLine: a main line that goes nowhere.
    bool start(const QStringList& arguments, bool fakeLine = true)
    {
        basScreenMain::Options options;
        // With fakeLine false the factory is left unset and m_line stays null, so such a test must
        // not read m_line.
        if (fakeLine)
            options.networkEnd = FakeMainLine::factory(&m_line);
        options.screen.contentsFolder = m_folder.path();
        // The program owns the timers; the fixture keeps bare pointers to them, in order of
        // creation, so that a test can fire them by hand. The pointers are good as long as the
        // program keeps its timers.
        options.screen.makeTimer = [this] {
            auto timer = std::make_unique<ScreenManualTimer>();
            m_timers << timer.get();
            return timer;
        };
        // The clock stands still at 10:00:00, so positions that depend on elapsed time come out
        // the same on each run.
        options.screen.now = [] { return QDateTime(QDate(2026, 5, 10), QTime(10, 0, 0)); };
        options.showMessage = [this](const QString& text) { m_messages << text; };
        m_program = std::make_unique<basScreenMain>(options);
        // Connected before Main() runs, so that a finish during start-up would be counted too.
        QObject::connect(m_program.get(), &basScreenMain::finished, [this] { ++m_finished; });
        return m_program->Main(arguments);
    }

    frmScreen& screen() { return *m_program->mainForm(); }
    // The index is the order in which the program asks for its timers: 0 for the pages, 1 for the
    // captions. Creating them in another order would make the tests fire the wrong one.
    ScreenManualTimer& pageTimer() { return *m_timers.at(0); }
    ScreenManualTimer& telopTimer() { return *m_timers.at(1); }
    // Keeps what follows the last slash, so "/tmp/x/Logo.gif" is compared as "Logo.gif" and the
    // temporary folder's name doesn't matter.
    QString shown() const { return m_program->mainForm()->shownPage().section(u'/', -1); }
    // isVisible() also needs the parent window to be shown, so true means the overlay is really
    // up, not just unhidden.
    bool overlayVisible() { return screen().serverBox()->isVisible() && screen().loginButton()->isVisible(); }

    static void press(QWidget* target, int key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        // sendEvent() delivers at once and does not take ownership, so the event can live on the
        // stack and its effect can be checked on the next line.
        QApplication::sendEvent(target, &down);
    }

    // Members are destroyed in reverse order: the config goes before the scope of its folder, and
    // the program, declared last, goes while the lists and the counter its callbacks use still
    // exist.
    ConfigDirScope m_configDir;
    clsVezuvuConfigSystem config;
    QTemporaryDir m_folder;
    FakeMainLine* m_line = nullptr;
    QList<ScreenManualTimer*> m_timers;
    QStringList m_messages;
    int m_finished = 0;
    std::unique_ptr<basScreenMain> m_program;
};

TEST_F(VezuvuScreenProgramTest, WithACommandLineItConnectsAtOnce)
{
    ASSERT_TRUE(start({QStringLiteral("results"), QStringLiteral("a")}));
    // The two arguments reach the line as one value joined by a space: "results" and "a" become
    // "results a".
    EXPECT_EQ(m_line->connects, QStringList{QStringLiteral("results a")});
    EXPECT_FALSE(screen().LoginMode());
    EXPECT_FALSE(overlayVisible());
    EXPECT_EQ(shown(), QStringLiteral("Logo.gif"));
    EXPECT_EQ(screen().windowTitle(), QStringLiteral("電光速報ウインドウ - Vezuvu for Windows"));
    EXPECT_TRUE(m_program->subLine()->Connected());
}

TEST_F(VezuvuScreenProgramTest, LoginOverlayAndEnter)
{
    // Must be stored before start(), since the login box is filled from it while the program comes
    // up.
    config.setValue(QStringLiteral("NETWORK"), QStringLiteral("SERVERNAME"), QStringLiteral("results-a"));
    ASSERT_TRUE(start({}));
    EXPECT_TRUE(screen().LoginMode());
    EXPECT_TRUE(overlayVisible());
    EXPECT_EQ(shown(), QStringLiteral("Login.gif"));
    EXPECT_EQ(screen().serverBox()->text(), QStringLiteral("results-a"));
    // The stored name is selected as a whole, so typing replaces it.
    EXPECT_EQ(screen().serverBox()->selectedText(), QStringLiteral("results-a"));
    EXPECT_TRUE(m_line->connects.isEmpty());

    // Enter logs in; it does not switch to full screen.
    press(screen().serverBox(), Qt::Key_Return);
    EXPECT_FALSE(screen().LoginMode());
    EXPECT_FALSE(overlayVisible());
    EXPECT_FALSE(screen().FullScreen());
    EXPECT_EQ(shown(), QStringLiteral("Logo.gif"));
    // Exactly one entry: the start without arguments added none and Enter added this one.
    EXPECT_EQ(m_line->connects, QStringList{QStringLiteral("results-a")});

    // Away from the overlay Enter toggles full screen, which hides the cursor.
    press(&screen(), Qt::Key_Return);
    EXPECT_TRUE(screen().FullScreen());
    EXPECT_FALSE(screen().CursorVisible());
    EXPECT_EQ(screen().cursor().shape(), Qt::BlankCursor);
    EXPECT_TRUE(screen().windowTitle().isEmpty());
    press(&screen(), Qt::Key_Return);
    EXPECT_FALSE(screen().FullScreen());
    EXPECT_TRUE(screen().CursorVisible());

    // Escape closes the window and ends the program.
    press(&screen(), Qt::Key_Escape);
    EXPECT_EQ(m_finished, 1);
}

TEST_F(VezuvuScreenProgramTest, ConnectAndDisconnect)
{
    ASSERT_TRUE(start({QStringLiteral("results-a")}));
    // The fake line reaches no server, so the test raises the connection signal itself.
    emit m_program->client()->DataEventReceiver()->NetworkConnect();
    ASSERT_EQ(screen().rotation().queue().size(), 1);
    // The page belongs to the queue, which the disconnect further down empties; don't read this
    // reference after that.
    const auto& page = *screen().rotation().queue().first();
    EXPECT_EQ(page.DataType, SCREEN_RESULT);
    EXPECT_TRUE(page.Repeat);
    ASSERT_TRUE(page.result);
    EXPECT_TRUE(page.result->AllClass);
    // The page and its result data each have a Repeat flag, and they differ here: the page comes
    // round again, the result inside it does not.
    EXPECT_FALSE(page.result->Repeat);
    EXPECT_TRUE(screen().captions().ClockVisible());
    EXPECT_TRUE(screen().rotation().running());

    // A disconnect during a reconnection of the line keeps the overlay away.
    screen().applyCommand(1, QStringLiteral("Telop"), QStringLiteral("Hello"));
    // Set before the signal, because the disconnect handling looks at it to decide between the
    // logo and the login overlay.
    m_program->client()->NetworkSystem()->SetReconnecting(true);
    emit m_program->client()->DataEventReceiver()->NetworkDisconnect();
    EXPECT_TRUE(screen().rotation().queue().isEmpty());
    // The Telop command above put a caption here, so this shows that the disconnect clears it.
    EXPECT_TRUE(screen().captions().queue().isEmpty());
    EXPECT_FALSE(screen().LoginMode());
    EXPECT_EQ(shown(), QStringLiteral("Logo.gif"));

    // A plain disconnect brings it back.
    emit m_program->client()->DataEventReceiver()->NetworkConnect();
    // Left set, the flag would keep the overlay away as in the first disconnect.
    m_program->client()->NetworkSystem()->SetReconnecting(false);
    emit m_program->client()->DataEventReceiver()->NetworkDisconnect();
    EXPECT_TRUE(screen().LoginMode());
    EXPECT_EQ(shown(), QStringLiteral("Login.gif"));
}

TEST_F(VezuvuScreenProgramTest, CommandsBuildPagesInsideTheContentsFolder)
{
    ASSERT_TRUE(start({QStringLiteral("results-a")}));
    // Semicolons part the pages and commas their fields. Counting from 0,
    // "ResultWithHtml,,,,M21,Top.htm" has the class in field 4 and the file in field 5; a picture
    // has its file in field 4; "Endless" in field 3 of the start list sets Repeat, and "Heat" in
    // field 5 leaves Lane false.
    screen().applyCommand(1, QStringLiteral("Next"),
                          QStringLiteral("ResultWithHtml,,,,M21,Top.htm;ResultWithHtml,,,,,..\\x.htm;"
                                         "Picture,,,,Menu.txt;Picture,,,,/etc/passwd;StartList,,,Endless,,Heat"));
    const auto& queue = screen().rotation().queue();
    ASSERT_EQ(queue.size(), 5);
    EXPECT_EQ(queue.at(0)->result->HtmlSource, screen().contents().folder() + QStringLiteral("Top.htm"));
    EXPECT_EQ(queue.at(0)->result->SelectedClass, QStringLiteral("M21"));
    // A path that leads out of the contents folder is dropped, but the page itself is still
    // queued, with an empty source. The absolute picture path below ends the same way.
    EXPECT_TRUE(queue.at(1)->result->HtmlSource.isEmpty());
    EXPECT_EQ(queue.at(2)->picture->DefinitionFilePath, screen().contents().folder() + QStringLiteral("Menu.txt"));
    EXPECT_TRUE(queue.at(3)->picture->DefinitionFilePath.isEmpty());
    EXPECT_TRUE(queue.at(4)->startList->Repeat);
    EXPECT_FALSE(queue.at(4)->startList->Lane);

    screen().applyCommand(1, QStringLiteral("Menu"), QStringLiteral("Result;Picture"));
    // The reference follows the live queue, so it shows the Menu command without being fetched
    // again: five pages before, three now.
    EXPECT_EQ(queue.size(), 3);
    EXPECT_TRUE(screen().rotation().finishRequested());
    screen().applyCommand(1, QStringLiteral("Interval"), QStringLiteral("-4"));
    // A negative interval ends up as a gap of 0.
    EXPECT_EQ(screen().rotation().gap(), 0);
    screen().applyCommand(1, QStringLiteral("Info"), QStringLiteral("Welcome,255"));
    EXPECT_EQ(screen().captions().infoText(), QStringLiteral("Welcome"));
    EXPECT_EQ(screen().captions().infoColor(), 255);
}

TEST_F(VezuvuScreenProgramTest, HtmlPagesCoverTheWindowAndFollowNoLinks)
{
    ASSERT_TRUE(start({QStringLiteral("results-a")}));
    const QString page = m_folder.filePath(QStringLiteral("Top.htm"));
    {
        // The inner block closes the file, and so flushes it, before ShowPage() reads it.
        QFile file(page);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><a href=\"http://example.invalid/\">x</a>Results</body></html>");
    }
    EXPECT_FALSE(screen().htmlShown());
    screen().ShowPage(page);
    EXPECT_TRUE(screen().htmlShown());
    EXPECT_EQ(screen().browserArea(), QRect(-1, -1, 816, 612));
    EXPECT_EQ(screen().lastUrl(), page);
    // With both flags off, a click on a link neither loads it in the browser nor hands it to the
    // desktop.
    EXPECT_FALSE(screen().browser()->openLinks());
    EXPECT_FALSE(screen().browser()->openExternalLinks());
    EXPECT_TRUE(screen().browser()->toPlainText().contains(QStringLiteral("Results")));

    screen().ShowPage(m_folder.filePath(QStringLiteral("Logo.gif")));
    EXPECT_FALSE(screen().htmlShown());
    // The browser keeps its size and height position; x goes from -1 to 1499, which moves it aside
    // to uncover the picture.
    EXPECT_EQ(screen().browserArea(), QRect(1499, -1, 816, 612));
    // A missing picture leaves the background as it was.
    const QColor before = screen().surface().background().pixelColor(10, 10);
    screen().ShowPage(m_folder.filePath(QStringLiteral("Missing.gif")));
    // Logo.gif is one flat colour, so a single pixel is enough to see whether the background
    // changed.
    EXPECT_EQ(screen().surface().background().pixelColor(10, 10), before);
    EXPECT_EQ(shown(), QStringLiteral("Logo.gif"));
}

TEST_F(VezuvuScreenProgramTest, ASecondScreenCannotListen)
{
    QTcpServer taken;
    // Port 0 lets the system choose. The socket stays open until the test ends, so the port is
    // still taken when start() tries it.
    ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
    config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_SUB_1"), QString::number(taken.serverPort()));
    EXPECT_FALSE(start({QStringLiteral("results-a")}));
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("スクリーンコントローラ用サーバサービスを開始できません")});
}

TEST_F(VezuvuScreenProgramTest, ControllersLogInWithTheSubLinePassword)
{
    config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PASSWORD_SUB_1"), QStringLiteral("secret"));
    ASSERT_TRUE(start({QStringLiteral("results-a")}));
    const quint16 port = quint16(config.Value(QStringLiteral("NETWORK"), QStringLiteral("PORT_SUB_1")).toUInt());

    RawLineClient wrong;
    ASSERT_TRUE(wrong.connectTo(port));
    wrong.send(QStringLiteral("Connect:intruder"));
    wrong.send(QStringLiteral("Login:guess,,False"));
    // Waiting for the refusal makes sure that the two commands below come from a client already
    // turned down.
    ASSERT_TRUE(wrong.waitForMessage(QStringLiteral("WrongPassword:")));
    wrong.send(QStringLiteral("Telop:Hacked"));
    wrong.send(QStringLiteral("Next:Result"));

    clsScreenControl control(&config);
    bool connected = false;
    QObject::connect(&control.events(), &clsScreenControlEvents::Connect, [&connected] { connected = true; });
    QString html;
    QObject::connect(&control.events(), &clsScreenControlEvents::HtmlListReceived,
                     [&html](const QString& list) { html = list; });
    // This is a PNG under an ".htm" name, which will do because the test looks at the listed name
    // and not at the contents.
    writePicture(m_folder.filePath(QStringLiteral("a.htm")), Qt::white);
    control.Connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(ServerProcess::waitFor([&connected] { return connected; }));
    control.AddTelop(QStringLiteral("Goal"), 255, false, false, 10, 3, false, false);
    ASSERT_TRUE(ServerProcess::waitFor([this] { return !screen().captions().queue().isEmpty(); }));
    // A second controller, in bytes, hears no reply meant for the first.
    RawLineClient other;
    ASSERT_TRUE(other.connectTo(port));
    other.send(QStringLiteral("Connect:other"));
    other.send(QStringLiteral("Login:secret,,False"));
    ASSERT_TRUE(other.waitForMessage(QStringLiteral("Login:")));
    control.subLine().Send(-1, QStringLiteral("RequestHtmlList:"));
    ASSERT_TRUE(ServerProcess::waitFor([&html] { return !html.isEmpty(); }));
    EXPECT_EQ(html, QStringLiteral("a.htm"));
    other.send(QStringLiteral("RequestContentsList:"));
    // The first controller already has its HtmlList here, so a copy sent to this one would have
    // arrived ahead of this later reply. That makes the check for its absence independent of
    // timing.
    ASSERT_TRUE(other.waitForMessage(QStringLiteral("ContentsList:")));
    EXPECT_FALSE(other.messages().join(u'|').contains(QStringLiteral("HtmlList")));
    EXPECT_TRUE(other.messages().contains(QStringLiteral("ContentsList:")));

    // Nothing of the refused controller got through.
    ASSERT_EQ(screen().captions().queue().size(), 1);
    EXPECT_EQ(screen().captions().queue().first().Value, QStringLiteral("Goal"));
    // "Next:Result" from the refused client would have left a page here.
    EXPECT_TRUE(screen().rotation().queue().isEmpty());
}

TEST_F(VezuvuScreenProgramTest, EndToEndWithTheServer)
{
    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    ASSERT_TRUE(start({QStringLiteral("127.0.0.1")}, false));
    // The clock caption appears once the connection is handled, so it serves as the sign that the
    // queue can be checked.
    ASSERT_TRUE(ServerProcess::waitFor([this] { return screen().captions().ClockVisible(); }));
    ASSERT_EQ(screen().rotation().queue().size(), 1);
    EXPECT_EQ(screen().rotation().queue().first()->DataType, SCREEN_RESULT);
    clsNetwork* line = m_program->client()->NetworkObject();
    EXPECT_EQ(line->ClientProgram(line->MyClientIndex()), QStringLiteral("Screen"));
    EXPECT_EQ(line->ClientProgramType(line->MyClientIndex()), QStringLiteral("<SCREEN>"));

    clsScreenControl control(&config);
    bool connected = false;
    QObject::connect(&control.events(), &clsScreenControlEvents::Connect, [&connected] { connected = true; });
    control.Connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(ServerProcess::waitFor([&connected] { return connected; }));
    control.AddTelop(QStringLiteral("Goal"), 255, false, false, 10, 3, false, false);
    ASSERT_TRUE(ServerProcess::waitFor([this] { return !screen().captions().queue().isEmpty(); }));
    // Manual timers don't run down by themselves, so the test fires the page timer and then the
    // caption timer to bring the caption up.
    ASSERT_TRUE(pageTimer().fire());
    ASSERT_TRUE(telopTimer().fire());
    EXPECT_TRUE(screen().captions().onDisplay());
    EXPECT_EQ(screen().captions().lastDrawnX(), 0);

    control.EndScreen();
    // The command travels over a socket, so the end is waited for. The window can still be asked
    // afterwards because the fixture holds the program.
    ASSERT_TRUE(ServerProcess::waitFor([this] { return m_finished > 0; }));
    EXPECT_FALSE(screen().isVisible());
}

} // namespace
