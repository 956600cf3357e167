/*
 * Checks the server's main window from the operator's side: what it shows as the line opens and
 * closes, which programs it starts, and whether its texts fit. The fixture joins the window to a
 * fake line, the data system and the error system, and replaces starting programs, opening folders
 * and message boxes with callbacks that record their input. Opening the fake line sends records
 * and connection signals through the network system to the shared receiver, from which the data
 * system and the window follow. Tests prepare programs and command line first, then show the
 * window, then open a folder.
 */
#include "DataEventRecorder.h"
#include "ServerTestSupport.h"

#include "frmServerMain.h"

#include <server/VezuvuServer/clsVezuvuDataSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetworkEventReceiver.h>
#include <system/networkinfo/frmNetworkInfo.h>
#include <tests/support/TestFiles.h>
#include <tests/support/WindowFit.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The main window on a fake server end, with the program's data system; it
// records what it starts, what it hands the desktop and what it tells the
// operator.
class frmServerMainTest : public ::testing::Test {
protected:
    frmServerMainTest()
    {
        m_line = FakeServerLine::install(m_network);
        m_receiver = m_network.NewReceiver(QStringLiteral("VezuvuServer"));
        m_data.setNetworkSystem(&m_network, m_receiver.get());
        // Network errors are led into the error system, whose windows the tests can read; the
        // other three callbacks stay empty.
        m_network.ErrorSystemObject(
            {[this](const QString &text) { m_error.RaiseError(text, VEZUVU_ERROR_NETWORK); }, {}, {}, {}});
        // Error windows are kept as guarded pointers, because one may be destroyed before the
        // fixture looks at it again.
        m_error.setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            m_errorWindows << window;
            window->show();
        });

        // The window receives plain pointers only; the fixture owns the objects and has to keep
        // them until the window is gone.
        frmServerMain::Objects objects;
        objects.networkSystem = &m_network;
        objects.network = m_line;
        objects.networkReceiver = m_receiver.get();
        objects.data = &m_data;
        objects.error = &m_error;
        m_window = std::make_unique<frmServerMain>(objects);
        m_window->setProgramFolder(m_programs.path());
        // The launch is recorded before the result is chosen, so a failed start counts as an
        // attempt too. The flag is read at each call, and a test may set it at any time before the
        // click.
        m_window->setProgramStarter([this](const ProgramLaunch& launch) {
            m_started << launch;
            return m_startFails ? Status::failure(QStringLiteral("No such file or directory")) : Status::success();
        });
        m_window->setUrlOpener([this](const QUrl& url) {
            m_opened << url.toLocalFile();
            return m_desktopOpens;
        });
        m_window->setMessageBox([this](const QString& text) { m_messages << text; });
    }
    // The main window goes first, while everything it points to still exists. Error windows that
    // are already destroyed have become null in their guarded pointers, and deleting null does
    // nothing.
    ~frmServerMainTest() override
    {
        m_window.reset();
        for (const QPointer<QWidget>& window : std::as_const(m_errorWindows))
            delete window.data();
    }

    // The file only has to exist under the program's name for the window to list it; its content
    // is not run, since the starter is replaced. Tests add programs before showing the window.
    void addProgram(const QString &name) {
        TestFiles::writeBytes(m_programs.file(name), QByteArrayLiteral("#!/bin/sh\n"));
    }
    void show() { m_window->show(); }
    // The value is a folder, optionally followed by a comma and a password, as in "/events/a,pw".
    // A line that is already connected is reopened instead.
    void open(const QString& value, const QStringList& journal = {QStringLiteral("Version,1")})
    {
        m_line->journal = journal;
        m_line->Connected() ? m_line->ReConnect(value) : m_line->Connect(value);
    }

    // Finds a child by its object name and gives null when there is none of that name and type.
    // Callers use the result unchecked, so renaming a widget means changing the tests too.
    template<typename T>
    T* part(const char* name) const
    {
        return m_window->findChild<T*>(QString::fromLatin1(name));
    }
    QString text(const char* label) const { return part<QLabel>(label)->text(); }
    // Joins the text boxes of the error windows that still exist, so a test can search for a
    // message without knowing which window holds it.
    QString errorText() const
    {
        QStringList texts;
        for (const QPointer<QWidget>& window : m_errorWindows)
            if (window)
                for (auto* box : window->findChildren<QPlainTextEdit*>())
                    texts << box->toPlainText();
        return texts.join(u'\n');
    }

    // The window is declared after the objects it uses, and the destructor resets it explicitly
    // before any member is destroyed.
    TestFiles::TempFolder m_programs;
    clsVezuvuNetworkSystem m_network;
    FakeServerLine* m_line = nullptr;
    std::shared_ptr<clsNetworkEventReceiver> m_receiver;
    VezuvuServer::clsVezuvuDataSystem m_data;
    clsVezuvuErrorSystem m_error;
    std::unique_ptr<frmServerMain> m_window;
    QList<ProgramLaunch> m_started;
    bool m_startFails = false;
    QStringList m_opened;
    bool m_desktopOpens = true;
    QStringList m_messages;
    QList<QPointer<QWidget>> m_errorWindows;
};

TEST_F(frmServerMainTest, ShowsNotConnectedUntilAFolderOpensThenTheEventAndTheClients)
{
    show();
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("サーバ - Vezuvu for Windows"));
    EXPECT_EQ(text("stbNetworkPanel1"), QStringLiteral("未接続"));
    EXPECT_EQ(text("stbNetworkPanel2"), QString());
    EXPECT_TRUE(part<QAction>("mnuConnect")->isEnabled());
    EXPECT_FALSE(part<QAction>("mnuReConnect")->isEnabled());
    // Visibility is asked relative to the window, which tells whether the label itself is hidden
    // regardless of whether the window is on screen.
    EXPECT_FALSE(part<QLabel>("lblServerStart")->isVisibleTo(m_window.get()));
    EXPECT_FALSE(part<QListWidget>("cboProgramList")->isEnabled());
    EXPECT_FALSE(part<QPushButton>("cmdExecute")->isEnabled());

    open(QStringLiteral("/events/spring"),
         {QStringLiteral("Version,1"), QStringLiteral("大会データ,春の大会,2026/04/01,,,")});
    EXPECT_EQ(text("lblEvent"), QStringLiteral("春の大会"));
    EXPECT_EQ(text("stbNetworkPanel1"), QStringLiteral("サーバ"));
    EXPECT_EQ(text("stbNetworkPanel2"), QStringLiteral("クライアント数： 0"));
    EXPECT_FALSE(part<QAction>("mnuConnect")->isEnabled());
    EXPECT_TRUE(part<QAction>("mnuReConnect")->isEnabled());
    EXPECT_TRUE(part<QLabel>("lblServerStart")->isVisibleTo(m_window.get()));
    EXPECT_EQ(text("lblServerStart"), QStringLiteral("サーバを開始しました"));
    EXPECT_TRUE(part<QPushButton>("cmdExecute")->isEnabled());

    // Slots 1 and 3 are filled and 2 stays empty: the panel counts occupied slots, giving 2, and
    // does not show the highest number.
    m_line->setSlot(1, {QStringLiteral("Goal-pc"), QStringLiteral("192.168.1.21"), QStringLiteral("EcardReader")});
    m_line->setSlot(3, {QStringLiteral("Desk"), QStringLiteral("192.168.1.23"), QStringLiteral("VezuvuMain")});
    EXPECT_EQ(text("stbNetworkPanel2"), QStringLiteral("クライアント数： 2"));

    m_line->DisConnect();
    EXPECT_EQ(text("stbNetworkPanel1"), QStringLiteral("未接続"));
    // The label is emptied on disconnection although the data system keeps the name, so the window
    // has to decide by the connection state and not by the name alone.
    EXPECT_EQ(text("lblEvent"), QString());
    EXPECT_TRUE(part<QAction>("mnuNetworkInfo")->isEnabled());
    EXPECT_TRUE(part<QAction>("mnuOpenFolder")->isEnabled());
}

TEST_F(frmServerMainTest, TheEventNameOfAnEarlierOpeningStaysUntilAnotherEventRecordNamesIt)
{
    show();
    open(QStringLiteral("/events/a"), {QStringLiteral("Version,1")});
    // Without any event record so far the name is empty, and the window shows its text for an
    // unnamed event.
    EXPECT_EQ(text("lblEvent"), QStringLiteral("名称未設定"));
    open(QStringLiteral("/events/a"), {QStringLiteral("Version,1"), QStringLiteral("大会データ,県大会,2026/06/01,,,")});
    EXPECT_EQ(text("lblEvent"), QStringLiteral("県大会"));
    // Reopened (再接続) on a journal without the record: the name read
    // before is shown again.
    open(QStringLiteral("/events/a"), {QStringLiteral("Version,1")});
    // The first opening connects and the next two reopen a running line, which makes two
    // reconnects.
    EXPECT_EQ(m_line->reconnects.size(), 2);
    EXPECT_EQ(text("lblEvent"), QStringLiteral("県大会"));
}

TEST_F(frmServerMainTest, StartsTheSelectedProgramWithItsOptionTheHostAndThePasswordApart)
{
    // Added in a different order from the one expected in the list, so the order shown cannot come
    // from the order of adding.
    addProgram(QStringLiteral("VezuvuProducer"));
    addProgram(QStringLiteral("VezuvuMain"));
    addProgram(QStringLiteral("VezuvuScoreMonitor"));
    show();
    auto* list = part<QListWidget>("cboProgramList");
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown << list->item(row)->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("メインプログラム"), QStringLiteral("電光速報制御ツール"),
                                  QStringLiteral("スコアモニタ")}));
    // The first row is selected from the start, so the button works without a choice by the
    // operator.
    EXPECT_EQ(list->currentRow(), 0);

    // What follows the comma is the password; the folder before it is what the line opens.
    open(QStringLiteral("/events/a,s3cret"));
    EXPECT_EQ(m_window->ServerPassword(), QStringLiteral("s3cret"));
    part<QPushButton>("cmdExecute")->click();
    list->setCurrentRow(1);
    part<QPushButton>("cmdExecute")->click();
    list->setCurrentRow(2);
    // A double click on an item has to start the program just as the button does.
    emit list->itemDoubleClicked(list->currentItem());

    const QString base = m_programs.path() + u'/';
    // The arguments are the program's option, if it has one, and then the host name. The password
    // travels in a field of its own and must not appear among the arguments.
    const QList<ProgramLaunch> expected{
        {base + QStringLiteral("VezuvuMain"),
         {QStringLiteral("-c"), QStringLiteral("Timing-pc")},
         1,
         QStringLiteral("s3cret")},
        {base + QStringLiteral("VezuvuProducer"),
         {QStringLiteral(","), QStringLiteral("Timing-pc")},
         1,
         QStringLiteral("s3cret")},
        {base + QStringLiteral("VezuvuScoreMonitor"), {QStringLiteral("Timing-pc")}, 1, QStringLiteral("s3cret")},
    };
    EXPECT_EQ(m_started, expected);
}

TEST_F(frmServerMainTest, AnEmptyListStartsNothingEvenWhileRunning)
{
    show();
    open(QStringLiteral("/events/a"));
    EXPECT_EQ(part<QListWidget>("cboProgramList")->count(), 0);
    // With no rows there is no current row, so the click has to cope with -1. The button is
    // enabled while the server runs even when the list is empty, so the click does reach the
    // window.
    EXPECT_EQ(part<QListWidget>("cboProgramList")->currentRow(), -1);
    part<QPushButton>("cmdExecute")->click();
    EXPECT_TRUE(m_started.isEmpty());
}

TEST_F(frmServerMainTest, AProgramThatFailsToStartIsReportedToTheOperator)
{
    addProgram(QStringLiteral("VezuvuBroadcast"));
    m_startFails = true;
    show();
    open(QStringLiteral("/events/a"));
    part<QPushButton>("cmdExecute")->click();
    ASSERT_EQ(m_started.size(), 1);
    // The report must carry three things: the general message, the full path of the program and
    // the reason the starter returned.
    EXPECT_TRUE(errorText().contains(QStringLiteral("プログラムを起動できませんでした")));
    EXPECT_TRUE(errorText().contains(m_programs.file(QStringLiteral("VezuvuBroadcast"))));
    EXPECT_TRUE(errorText().contains(QStringLiteral("No such file or directory")));
}

TEST_F(frmServerMainTest, AnAutomaticStartQueuesItsProgramsOnceAndStartsOnePerTick)
{
    // Here -a asks for the automatic start, while -h and -m choose the two programs seen below,
    // VezuvuHistory and VezuvuMain. The last argument is the folder with its password.
    m_window->setCommandLine(ServerCommandLine::parse(
        {QStringLiteral("-a"), QStringLiteral("-h"), QStringLiteral("-m"), QStringLiteral("/events/a,pw")}));
    show();
    EXPECT_TRUE(m_window->AutoStartMode());
    open(QStringLiteral("/events/a,pw"));
    // The mode is used up by the first successful opening, which fills the queue; that is what
    // keeps later openings from queuing the programs again.
    EXPECT_FALSE(m_window->AutoStartMode());
    EXPECT_TRUE(m_window->startQueueActive());
    EXPECT_TRUE(m_started.isEmpty()) << "nothing starts before the first tick";

    const QString base = m_programs.path() + u'/';
    // The tick is called directly, so the test need not wait for the timer. Two queued programs
    // take three ticks: one start each, and a last one that finds the queue empty and stops the
    // timer.
    m_window->timExecuteTick();
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started.last(), (ProgramLaunch{base + QStringLiteral("VezuvuHistory"),
                                               {QStringLiteral("-a"), QStringLiteral("Timing-pc")},
                                               6,
                                               QStringLiteral("pw")}));
    m_window->timExecuteTick();
    ASSERT_EQ(m_started.size(), 2);
    EXPECT_EQ(m_started.last(), (ProgramLaunch{base + QStringLiteral("VezuvuMain"),
                                               {QStringLiteral("-c"), QStringLiteral("Timing-pc")},
                                               1,
                                               QStringLiteral("pw")}));
    EXPECT_TRUE(m_window->startQueueActive()) << "the timer stops on the tick that finds the queue empty";
    m_window->timExecuteTick();
    EXPECT_FALSE(m_window->startQueueActive());

    open(QStringLiteral("/events/a,pw"));
    EXPECT_EQ(m_window->queuedCount(), 0) << "a reopening starts nothing";
    EXPECT_FALSE(m_window->startQueueActive());
}

TEST_F(frmServerMainTest, AnAutomaticStartWaitsForAnOpeningThatSucceeds)
{
    m_window->setCommandLine(
        ServerCommandLine::parse({QStringLiteral("-a"), QStringLiteral("-m"), QStringLiteral("/events/missing")}));
    // A listener ahead of the window that closes the server again at once,
    // as the login flow does after errors collected while the folder opened.
    bool closeAtOnce = false;
    // The flag is captured by reference, so this one connection can stay passive, close the second
    // success at once and let the last opening through.
    QObject::connect(m_receiver.get(), &clsNetworkEventReceiver::NetworkConnect, m_receiver.get(), [&] {
        if (closeAtOnce)
            m_line->DisConnect();
    });
    show();
    // This opening fails with an error, so the mode must stay set for a later try and nothing may
    // be queued.
    open(QStringLiteral("/events/missing"));
    EXPECT_TRUE(m_window->AutoStartMode());
    EXPECT_EQ(m_window->queuedCount(), 0);
    EXPECT_TRUE(errorText().contains(QStringLiteral("データが見つかりません")));

    closeAtOnce = true;
    // Here the opening itself succeeds, but the server is closed again before the window acts on
    // it. The window has to look at the present state and not rely on the signal alone.
    open(QStringLiteral("/events/bad"));
    EXPECT_TRUE(m_window->AutoStartMode()) << "nothing starts against a closed server";
    EXPECT_EQ(m_window->queuedCount(), 0);
    EXPECT_EQ(text("stbNetworkPanel1"), QStringLiteral("未接続"));
    EXPECT_EQ(text("lblEvent"), QString());

    closeAtOnce = false;
    open(QStringLiteral("/events/found"));
    EXPECT_FALSE(m_window->AutoStartMode());
    // Only -m was given, so exactly one program waits in the queue after the first opening that
    // lasts.
    EXPECT_EQ(m_window->queuedCount(), 1);
}

TEST_F(frmServerMainTest, TheCheckBoxOnlyChangesTheHeight)
{
    show();
    const QSize compact = m_window->size();
    part<QCheckBox>("chkClient")->click();
    EXPECT_EQ(m_window->width(), compact.width());
    // At least the design's room for the list; what the list needs besides
    // (the fit tests see it whole).
    EXPECT_GE(m_window->height() - compact.height(), (4725 - 1800) / 15);
    part<QCheckBox>("chkClient")->click();
    // Hiding the list must give back the exact former size, so repeated clicks cannot make the
    // window creep.
    EXPECT_EQ(m_window->size(), compact);
}

TEST_F(frmServerMainTest, OpensTheEventFolderOnTheDesktopOrSaysItCouldNot)
{
    TestFiles::TempFolder event;
    show();
    // Before any opening there is no folder to hand over, so the window reports the failure itself
    // without calling the opener.
    part<QAction>("mnuOpenFolder")->trigger();
    EXPECT_TRUE(m_opened.isEmpty()) << "no folder before the first opening";
    EXPECT_EQ(m_messages, QStringList{QStringLiteral("開けませんでした")});

    open(event.path());
    part<QAction>("mnuOpenFolder")->trigger();
    ASSERT_EQ(m_opened.size(), 1);
    // Both paths are cleaned first, so a trailing or doubled separator does not count as a
    // difference.
    EXPECT_EQ(QDir::cleanPath(m_opened.first()), QDir::cleanPath(event.path()));
    EXPECT_EQ(m_messages.size(), 1);

    m_desktopOpens = false;
    part<QAction>("mnuOpenFolder")->trigger();
    // The opener was called but returned false, so a second message joins the one from before the
    // first opening.
    EXPECT_EQ(m_messages.size(), 2);
}

TEST_F(frmServerMainTest, EachNetworkInformationClickOpensAnotherWindow)
{
    show();
    open(QStringLiteral("/events/a"));
    part<QAction>("mnuNetworkInfo")->trigger();
    part<QAction>("mnuNetworkInfo")->trigger();
    // The windows are children of the main window, which is how they can be counted here and found
    // again after the reopening.
    const QList<frmNetworkInfo*> windows = m_window->findChildren<frmNetworkInfo*>();
    ASSERT_EQ(windows.size(), 2);
    for (frmNetworkInfo* window : windows)
        EXPECT_TRUE(window->isVisible());

    // Reopening the folder first stops the server: every one closes.
    open(QStringLiteral("/events/a"));
    // Objects released with deleteLater exist until their deferred deletion is handled. Sending
    // those events by hand makes the check below see the result without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_window->findChildren<frmNetworkInfo*>().isEmpty());
}

// The server's window at every screen density, as the operator sees it
// before a folder opens and while the server runs, its program list full.
class frmServerMainFit : public WindowFit::AtParamDpi, public frmServerMainTest, public ::testing::WithParamInterface<int> {};

// Runs the test once for each density in the list and names each run after it.
INSTANTIATE_TEST_SUITE_P(Dpi, frmServerMainFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(frmServerMainFit, EveryTextOfTheWindowShowsWhole)
{
    // Six programs give the list the more than five rows asserted further down, so the last check
    // looks at a filled list.
    for (const char* program : {"VezuvuMain", "VezuvuEcardReader", "VezuvuScoreMonitor", "VezuvuBroadcast",
                                "VezuvuBackupAgent", "VezuvuChat"})
        addProgram(QString::fromLatin1(program));
    show();
    // The grey panel lies under the event's name and the box on purpose.
    const QStringList underlays{QStringLiteral("Shape1")};
    // Comparing the joined faults with an empty string makes a failure print the faults
    // themselves. The check is repeated in each state because different labels and rows are
    // visible.
    EXPECT_EQ(WindowFit::Faults(*m_window, underlays).join(u'\n').toStdString(), "") << "not connected";
    // The long event name puts the label under more strain than the short names of the other
    // tests.
    open(QStringLiteral("/events/spring"),
         {QStringLiteral("Version,1"), QStringLiteral("大会データ,第12回 春の大会 ロングディスタンス,2026/04/01,,,")});
    ASSERT_TRUE(part<QLabel>("lblServerStart")->isVisibleTo(m_window.get()));
    EXPECT_EQ(WindowFit::Faults(*m_window, underlays).join(u'\n').toStdString(), "") << "running";
    part<QCheckBox>("chkClient")->click();
    ASSERT_GT(part<QListWidget>("cboProgramList")->count(), 5);
    EXPECT_EQ(WindowFit::Faults(*m_window, underlays).join(u'\n').toStdString(), "") << "with the program list";
}

} // namespace
