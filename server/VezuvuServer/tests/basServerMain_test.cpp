#include "DataEventRecorder.h"
#include "ServerTestSupport.h"

#include "basServerMain.h"
#include "clsStandardNetwork.h"
#include "frmServerMain.h"

#include <server/VezuvuServer/clsVezuvuDataSystem.h>
#include <system/client/frmLogin.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/error/frmErrorView.h>
#include <common/ui/frmListReading.h>
#include <system/network/clsNetwork.h>
#include <system/network/clsVezuvuNetworkSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/ModalSteps.h>
#include <tests/support/OrganiserFolders.h>
#include <tests/support/TestFiles.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The program built as main() builds it, in temporary folders, with its
// starts and refusals recorded. The line is the fake server end unless a
// test asks for the real one, which then listens on a free port.
class basServerMainTest : public ::testing::Test {
protected:
    basServerMainTest()
    {
        // Port 0: the real server end takes any free port.
        clsVezuvuConfigSystem().setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_MAIN"), QStringLiteral("0"));
    }

    basServerMain::Options options(bool realLine = false)
    {
        basServerMain::Options made;
        made.lockFolder = m_lockFolder.path();
        made.programFolder = m_programFolder.path();
        if (!realLine)
            made.networkEnd = FakeServerLine::factory(&m_line);
        made.starter = [this](const ProgramLaunch& launch) {
            m_started << launch;
            return Status::success();
        };
        made.refuse = [this](const QString& text) { m_refusals << text; };
        return made;
    }
    // An event folder the real server end can open.
    QString eventFolder()
    {
        TestFiles::writeBytes(
            m_event.file(QStringLiteral("Change.dat")),
            TestFiles::utf16WithMark(QStringLiteral("Version,1\r\n大会データ,市民大会,2026/11/15,,,\r\n")));
        return m_event.path();
    }
    static QString errorText(basServerMain& program)
    {
        QStringList texts;
        for (auto* box : program.mainForm()->findChildren<QPlainTextEdit*>(QStringLiteral("Text1")))
            texts << box->toPlainText();
        return texts.join(u'\n');
    }
    static QString label(basServerMain& program, const char* name)
    {
        return program.mainForm()->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }

    ConfigDirScope m_config;
    TestFiles::TempFolder m_lockFolder;
    TestFiles::TempFolder m_programFolder;
    TestFiles::TempFolder m_event;
    FakeServerLine* m_line = nullptr;
    QList<ProgramLaunch> m_started;
    QStringList m_refusals;
};

TEST_F(basServerMainTest, ASecondInstanceIsRefusedAndTheFirstRunsOn)
{
    auto first = std::make_unique<basServerMain>(options());
    ASSERT_TRUE(first->Main({QStringLiteral("/events/a")}));
    {
        basServerMain second(options());
        EXPECT_FALSE(second.Main({QStringLiteral("/events/b")}));
        EXPECT_EQ(m_refusals, QStringList{QStringLiteral("既に起動されています")});
        EXPECT_EQ(second.mainForm(), nullptr) << "nothing else is made";
    }
    EXPECT_TRUE(first->network()->Connected());

    first.reset();
    basServerMain third(options());
    EXPECT_TRUE(third.Main({QStringLiteral("/events/c")})) << "the lock goes with the program";
}

TEST_F(basServerMainTest, WiresTheObjectsSoThatTheLoginFlowHearsFirst)
{
    basServerMain program(options());
    ASSERT_TRUE(program.Main({QStringLiteral("/events/a")}));
    const QString executable = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    EXPECT_EQ(program.networkSystem()->ProgramName(), QStringLiteral("ServerCore"));
    EXPECT_EQ(program.networkSystem()->MainDataType(), 36864);
    EXPECT_TRUE(program.network()->IsNetworkServer());
    EXPECT_EQ(program.networkSystem()->GetStatus(QStringLiteral("イベントハンドラ名")), executable);
    EXPECT_EQ(program.dataSystem()->GetStatus(QStringLiteral("イベントハンドラ名")),
              QStringLiteral("clsStandardNetwork,") + executable);
    EXPECT_EQ(m_line->connects, QStringList{QStringLiteral("/events/a")});
    EXPECT_TRUE(program.mainForm()->isVisible());
    EXPECT_FALSE(program.mainForm()->isMinimized());
    EXPECT_EQ(label(program, "stbNetworkPanel1"), QStringLiteral("サーバ"));
}

// The event's password comes after the folder, or handed over in
// VEZUVU_PASSWORD as the start menu's programs hand it; one after the folder
// wins.
TEST_F(basServerMainTest, TheEventsPasswordComesWithTheFolderOrHandedOver)
{
    const bool had = qEnvironmentVariableIsSet("VEZUVU_PASSWORD");
    const QByteArray old = qgetenv("VEZUVU_PASSWORD");
    const auto restore = qScopeGuard([&] {
        if (had)
            qputenv("VEZUVU_PASSWORD", old);
        else
            qunsetenv("VEZUVU_PASSWORD");
    });
    struct Row {
        const char* name;
        const char* handed; // nullptr: not set
        QString argument;
        QString connected;
    } const rows[] = {
        {"after the folder", nullptr, QStringLiteral("/events/a,Sesame9"), QStringLiteral("/events/a,Sesame9")},
        {"handed over", "Sesame9", QStringLiteral("/events/a"), QStringLiteral("/events/a,Sesame9")},
        {"both", "handed", QStringLiteral("/events/a,Sesame9"), QStringLiteral("/events/a,Sesame9")},
        {"none", nullptr, QStringLiteral("/events/a"), QStringLiteral("/events/a")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.handed)
            qputenv("VEZUVU_PASSWORD", row.handed);
        else
            qunsetenv("VEZUVU_PASSWORD");
        basServerMain program(options());
        ASSERT_TRUE(program.Main({row.argument}));
        EXPECT_EQ(m_line->connects, QStringList{row.connected});
    }
}

TEST_F(basServerMainTest, AnAutomaticStartOpensMinimisedAndStartsTheConsoleAfterTheOpening)
{
    basServerMain program(options());
    ASSERT_TRUE(program.Main({QStringLiteral("-a"), QStringLiteral("-m"), QStringLiteral("/events/a-m")}));
    EXPECT_TRUE(program.mainForm()->isMinimized());
    EXPECT_EQ(m_line->connects, QStringList{QStringLiteral("/events/a-m")}) << "the folder keeps its own -m";
    program.mainForm()->timExecuteTick();
    const ProgramLaunch console{m_programFolder.path() + QStringLiteral("/VezuvuMain"),
                                {QStringLiteral("-c"), QStringLiteral("Timing-pc")}, 1, QString()};
    EXPECT_EQ(m_started, QList<ProgramLaunch>{console});
}

TEST_F(basServerMainTest, WithoutAFolderTheLoginDialogAsksAndTheChosenFolderOpens)
{
    basServerMain program(options(true));
    ASSERT_TRUE(program.Main({QStringLiteral("-a"), QStringLiteral("-m")}));
    frmLogin* login = program.login()->loginWindow();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(label(program, "stbNetworkPanel1"), QStringLiteral("未接続"));

    DataEventRecorder progress(*program.dataReceiver());
    emit login->ServerSelect(eventFolder());
    ASSERT_TRUE(program.network()->Connected()) << errorText(program).toStdString();
    const QStringList reads = progress.events.filter(QStringLiteral("=0%"));
    EXPECT_EQ(
        reads,
        (QStringList{QStringLiteral("Status:クラスデータ読込=0%"), QStringLiteral("Status:Ｅカードデータ読込=0%"),
                     QStringLiteral("Status:スタートリスト読込=0%"), QStringLiteral("Status:Ｅカード予備データ読込=0%"),
                     QStringLiteral("Status:オープンデータ読込=0%"), QStringLiteral("Status:セーブデータ読込=0%")}));
    EXPECT_EQ(progress.events.last(), QStringLiteral("NetworkConstructionChange"));
    EXPECT_EQ(label(program, "lblEvent"), QStringLiteral("市民大会"));
    EXPECT_EQ(label(program, "stbNetworkPanel1"), QStringLiteral("サーバ"));

    program.mainForm()->timExecuteTick();
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started.first().arguments.first(), QStringLiteral("-c"));
    EXPECT_EQ(m_started.first().password, QString()) << "a folder chosen in the dialog runs without password";
}

// A server started by hand on its folder while the settings store another
// event: ネットワーク → 再接続 offers the folder it serves first, and OK on it
// reopens that event, not the stored one.
TEST_F(basServerMainTest, ReconnectOffersTheFolderBeingServedFirst)
{
    TestFiles::TempFolder other;
    TestFiles::writeBytes(other.file(QStringLiteral("Change.dat")), TestFiles::utf16WithMark(QStringLiteral("Version,1\r\n")));
    clsVezuvuConfigSystem().setValue(QStringLiteral("NETWORK"), QStringLiteral("DATAFOLDER"), other.path() + u'/');
    const QString served = eventFolder() + u'/';
    basServerMain program(options(true));
    ASSERT_TRUE(program.Main({served}));
    ASSERT_TRUE(program.network()->Connected()) << errorText(program).toStdString();

    auto* reconnect = program.mainForm()->findChild<QAction*>(QStringLiteral("mnuReConnect"));
    ASSERT_NE(reconnect, nullptr);
    reconnect->trigger();
    frmLogin* login = program.login()->loginWindow();
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(login->isVisible());
    auto* folders = login->findChild<QComboBox*>(QStringLiteral("cboDataFolder"));
    ASSERT_NE(folders, nullptr);
    EXPECT_EQ(folders->currentData().toString(), served);
    // Opened, the list shows the siblings with the served one chosen.
    folders->showPopup();
    folders->hidePopup();
    ASSERT_EQ(folders->currentData().toString(), served);

    login->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    ASSERT_TRUE(program.network()->Connected()) << errorText(program).toStdString();
    EXPECT_EQ(program.networkSystem()->GetStatus(QStringLiteral("サーバ名")), served);
    EXPECT_EQ(label(program, "lblEvent"), QStringLiteral("市民大会"));
}

// The operator opens the folder again from ネットワーク → 再接続 and goes on
// with the keyboard: the login has the keys at once, and Enter connects the
// folder chosen, the one it offers or one whose Change.dat was picked
// through "その他 ..." at the foot of the opened list, after which the keys
// are the login's again, not the main window's.
TEST_F(basServerMainTest, TheLoginFromTheMenuTakesTheKeysAndEnterConnectsTheFolderChosen)
{
    TestFiles::TempFolder elsewhere;
    TestFiles::writeBytes(elsewhere.file(QStringLiteral("Change.dat")),
                          TestFiles::utf16WithMark(QStringLiteral("Version,1\r\n大会データ,秋季大会,2026/11/22,,,\r\n")));
    const QString served = eventFolder() + u'/';
    const QString other = elsewhere.path() + u'/';
    struct Row {
        const char* name;
        bool throughOther;
        QString connected;
        QString title;
    } const rows[] = {
        {"the folder offered", false, served, QStringLiteral("市民大会")},
        {"a folder picked through その他 ...", true, other, QStringLiteral("秋季大会")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        basServerMain program(options(true));
        ASSERT_TRUE(program.Main({served}));
        ASSERT_TRUE(program.network()->Connected()) << errorText(program).toStdString();
        QWidget* main = program.mainForm();
        main->show();
        main->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == main; }));

        // ネットワーク → 再接続 by its keys: Alt+N opens the menu, R chooses.
        QTest::keyClick(main, Qt::Key_N, Qt::AltModifier);
        ASSERT_TRUE(waitUntil([] { return QApplication::activePopupWidget() != nullptr; }));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_R);
        frmLogin* login = program.login()->loginWindow();
        ASSERT_NE(login, nullptr);
        const auto keysAreTheLogins = [login] {
            return QApplication::activeWindow() == login && QApplication::focusWidget()
                   && login->isAncestorOf(QApplication::focusWidget());
        };
        ASSERT_TRUE(waitUntil(keysAreTheLogins)) << "the login has the keys once opened";

        if (row.throughOther) {
            ModalSteps steps;
            steps.then<QFileDialog>([&other](QFileDialog* dialog) {
                auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(fileName, nullptr);
                fileName->setFocus();
                fileName->setText(other + QStringLiteral("Change.dat"));
                clickAccept(dialog);
            });
            auto* folders = login->findChild<QComboBox*>(QStringLiteral("cboDataFolder"));
            ASSERT_EQ(QApplication::focusWidget(), folders);
            QTest::keyClick(folders, Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(folders->view()->isVisible());
            QTest::keyClick(folders->view(), Qt::Key_End);
            QTest::keyClick(folders->view(), Qt::Key_Return);
            EXPECT_EQ(steps.left(), 0);
            ASSERT_EQ(folders->currentData().toString(), other);
            ASSERT_TRUE(waitUntil(keysAreTheLogins)) << "the login has the keys again after the pick";
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(program.network()->Connected()) << errorText(program).toStdString();
        EXPECT_EQ(program.networkSystem()->GetStatus(QStringLiteral("サーバ名")), row.connected);
        EXPECT_EQ(label(program, "lblEvent"), row.title);
    }
}

// A server run on a copy of the sample while the organiser's own event is
// stored: 再接続 on the copy leaves the organiser's event stored, so the next
// start still offers it first; another lasting event takes its place.
TEST_F(basServerMainTest, ReconnectStoresNoFolderTheSystemEmptiesInPlaceOfTheOrganisersEvent)
{
    OrganiserFolders folders;
    basServerMain program(options(true));
    ASSERT_TRUE(program.Main({folders.copy}));
    ASSERT_TRUE(program.network()->Connected()) << errorText(program).toStdString();
    for (const OrganiserFolders::Choice& row : folders.choices()) {
        SCOPED_TRACE(row.name);
        program.mainForm()->findChild<QAction*>(QStringLiteral("mnuReConnect"))->trigger();
        frmLogin* login = program.login()->loginWindow();
        ASSERT_NE(login, nullptr);
        ConnectLoginTo(*login, row.chosen);
        ASSERT_TRUE(program.network()->Connected()) << errorText(program).toStdString();
        EXPECT_EQ(program.networkSystem()->GetStatus(QStringLiteral("サーバ名")), row.chosen);
        EXPECT_EQ(folders.stored().toStdString(), row.stored.toStdString());
    }
}

TEST_F(basServerMainTest, ErrorsCollectedWhileTheFolderOpensCloseTheServerAgain)
{
    basServerMain program(options(true));
    ASSERT_TRUE(program.Main({QStringLiteral("-a"), QStringLiteral("-m")}));
    program.errorSystem()->RaiseError(QStringLiteral("クラスデータが壊れています"), VEZUVU_ERROR_MAINDATA);
    emit program.login()->loginWindow()->ServerSelect(eventFolder());

    EXPECT_FALSE(program.network()->Connected());
    EXPECT_TRUE(errorText(program).contains(QStringLiteral("クラスデータが壊れています")));
    EXPECT_EQ(label(program, "stbNetworkPanel1"), QStringLiteral("未接続"));
    EXPECT_TRUE(program.mainForm()->AutoStartMode()) << "the console waits for a clean opening";
    EXPECT_EQ(program.mainForm()->queuedCount(), 0);
}

TEST_F(basServerMainTest, AFolderThatDoesNotExistIsReportedAndTheServerStaysClosed)
{
    basServerMain program(options(true));
    ASSERT_TRUE(program.Main({m_event.file(QStringLiteral("gone"))}));
    EXPECT_FALSE(program.network()->Connected());
    EXPECT_TRUE(errorText(program).contains(QStringLiteral("データが見つかりません")));
    EXPECT_EQ(label(program, "stbNetworkPanel1"), QStringLiteral("未接続"));
}

// A click as the operator makes it, through the window system, which holds
// back what a modal window blocks.
void clickAsTheOperator(QPushButton* button)
{
    QWindow* window = button->window()->windowHandle();
    ASSERT_NE(window, nullptr);
    const QPoint at = button->mapTo(button->window(), button->rect().center());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
}

// The question's button of the name (cmdCancel: 読み込まない, cmdReading0:
// the reading offered first), clicked as the operator clicks it.
void answer(frmListReading* question, const char* button)
{
    auto* found = question->findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(found, nullptr);
    clickAsTheOperator(found);
}

void decline(frmListReading* question)
{
    answer(question, "cmdCancel");
}

// The error windows in sight.
QList<QPointer<frmErrorView>> openRefusals()
{
    QList<QPointer<frmErrorView>> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* error = qobject_cast<frmErrorView*>(window); error && error->isVisible())
            open << error;
    return open;
}

bool onTop(const QWidget* window)
{
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// A start where one list is refused and the next asks: the refusal kept
// above the program's windows stands behind the question while it is open,
// and its 閉じる closes it; the question is the window in front. Once it
// is answered, what is still open is kept above again.
TEST_F(basServerMainTest, TheQuestionStandsInFrontOfTheRefusalBeforeIt)
{
    const QString folder = eventFolder();
    TestFiles::writeBytes(m_event.file(QStringLiteral("Class.dat")), QByteArray("クラス名,ポスト数\r\nＭ２１Ａ,12\r\n"));
    TestFiles::writeBytes(m_event.file(QStringLiteral("Startlist.dat")),
                          QByteArray("ＩＤ,クラス,スタート時間,Ｅカード番号,名前\r\n1,Ｍ２１Ａ,10:00:00,1234,山田太郎\r\n"));
    ModalSteps steps;
    QStringList asked;
    bool closedBeside = false;
    steps.then<frmListReading>([&](frmListReading* question) {
        asked << question->windowTitle();
        decline(question);
    });
    steps.then<frmListReading>([&](frmListReading* question) {
        asked << question->windowTitle();
        const QList<QPointer<frmErrorView>> refusals = openRefusals();
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_FALSE(refusals.first()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(QTest::qWaitForWindowActive(question)) << "the question has the keyboard";
        clickAsTheOperator(refusals.first()->findChild<QPushButton*>(QStringLiteral("Command1")));
        closedBeside = !refusals.first() || !refusals.first()->isVisible();
        EXPECT_TRUE(question->isVisible()) << "the question waits for its answer";
        decline(question);
    });
    basServerMain program(options(true));
    ASSERT_TRUE(program.Main({folder}));
    EXPECT_EQ(steps.left(), 0);
    EXPECT_EQ(asked, (QStringList{QStringLiteral("Class.dat の読み方"), QStringLiteral("Startlist.dat の読み方")}));
    EXPECT_TRUE(closedBeside) << "閉じる closed the refusal while the question was open";
    // The start list's refusal, shown after the question, is kept above.
    QList<frmErrorView*> open;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* error = qobject_cast<frmErrorView*>(window); error && error->isVisible())
            open << error;
    ASSERT_EQ(open.size(), 1);
    EXPECT_TRUE(open.first()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(open.first()->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText().contains(
        QStringLiteral("Startlist.dat は UTF-8")));
    for (frmErrorView* window : open)
        delete window;
}

// 読み込まない, then 再接続: the refusal, kept above the program's windows,
// stands behind the question the reopening asks and closes at its 閉じる;
// the question has the keyboard, and the server's own window waits for
// the answer: its menus do not open meanwhile.
TEST_F(basServerMainTest, AfterReadingNothingAndReconnectingTheQuestionStandsInFront)
{
    const QString folder = eventFolder();
    TestFiles::writeBytes(m_event.file(QStringLiteral("Startlist.dat")),
                          QByteArray("ＩＤ,クラス,スタート時間,Ｅカード番号,名前\r\n1,Ｍ２１Ａ,10:00:00,1234,山田太郎\r\n"));
    ModalSteps steps;
    steps.then<frmListReading>(decline);
    basServerMain program(options(true));
    ASSERT_TRUE(program.Main({folder}));
    ASSERT_TRUE(program.network()->Connected());
    ASSERT_EQ(openRefusals().size(), 1);
    EXPECT_TRUE(openRefusals().first()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    bool closedBeside = false;
    bool menuOpened = true;
    steps.then<frmListReading>([&](frmListReading* question) {
        const QList<QPointer<frmErrorView>> refusals = openRefusals();
        ASSERT_EQ(refusals.size(), 1);
        EXPECT_FALSE(refusals.first()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        EXPECT_TRUE(QTest::qWaitForWindowActive(question)) << "the question has the keyboard";
        auto* menus = program.mainForm()->findChild<QMenuBar*>();
        ASSERT_NE(menus, nullptr);
        QWindow* main = program.mainForm()->windowHandle();
        ASSERT_NE(main, nullptr);
        const QRect first = menus->actionGeometry(menus->actions().value(0));
        QTest::mouseClick(main, Qt::LeftButton, Qt::NoModifier,
                          menus->mapTo(program.mainForm(), first.center()));
        QCoreApplication::processEvents();
        menuOpened = QApplication::activePopupWidget() != nullptr;
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        clickAsTheOperator(refusals.first()->findChild<QPushButton*>(QStringLiteral("Command1")));
        closedBeside = !refusals.first() || !refusals.first()->isVisible();
        decline(question);
    });
    program.mainForm()->findChild<QAction*>(QStringLiteral("mnuReConnect"))->trigger();
    frmLogin* login = program.login()->loginWindow();
    ASSERT_NE(login, nullptr);
    login->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(steps.left(), 0);
    EXPECT_TRUE(closedBeside) << "閉じる closed the refusal while the question was open";
    EXPECT_FALSE(menuOpened) << "the server's menus wait for the answer";
    ASSERT_TRUE(program.network()->Connected());
    const QList<QPointer<frmErrorView>> after = openRefusals();
    ASSERT_EQ(after.size(), 1);
    EXPECT_TRUE(after.first()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    for (const QPointer<frmErrorView>& window : after)
        delete window.data();
}

// A start where the class list is read nothing leaves its refusal kept
// above the program's windows. The start list found only as Startlist.csv is
// then confirmed in a box that stands in front of the refusal while it asks
// (the refusal, blocked meanwhile, cannot be closed); the refusal is kept
// above again once the box is answered.
TEST_F(basServerMainTest, TheConfirmationOfAStartListFoundAsCsvStandsInFrontOfTheRefusal)
{
    const QString folder = eventFolder();
    TestFiles::writeBytes(m_event.file(QStringLiteral("Class.dat")), QByteArray("クラス名,ポスト数\r\nＭ２１Ａ,12\r\n"));
    TestFiles::writeBytes(m_event.file(QStringLiteral("Startlist.csv")),
                          TestFiles::cp932(QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前\r\n")));
    ModalSteps steps;
    steps.then<frmListReading>(decline);
    bool boxInFront = false;
    bool refusalBehind = false;
    steps.then<QMessageBox>([&](QMessageBox* box) {
        EXPECT_TRUE(box->text().startsWith(QStringLiteral("Startlist.csvが見つかりました。"))) << box->text().toStdString();
        const QList<QPointer<frmErrorView>> refusals = openRefusals();
        ASSERT_EQ(refusals.size(), 1);
        refusalBehind = !onTop(refusals.first());
        boxInFront = onTop(box);
        box->button(QMessageBox::No)->click();
    });
    basServerMain program(options(true));
    ASSERT_TRUE(program.Main({folder}));
    EXPECT_EQ(steps.left(), 0);
    EXPECT_TRUE(boxInFront) << "the box stands in front while it asks";
    EXPECT_TRUE(refusalBehind) << "the refusal kept above gives up its place meanwhile";
    QCoreApplication::processEvents();
    const QList<QPointer<frmErrorView>> after = openRefusals();
    ASSERT_EQ(after.size(), 1);
    EXPECT_TRUE(onTop(after.first())) << "kept above again";
    for (const QPointer<frmErrorView>& window : after)
        delete window.data();
}

// 再接続's folder choice (その他 ...) opened while the refusal of a list read
// nothing is kept above the program's windows: the folder choice stands in
// front of it while it is open.
TEST_F(basServerMainTest, ReconnectsFolderChoiceStandsInFrontOfTheRefusal)
{
    const QString folder = eventFolder();
    TestFiles::writeBytes(m_event.file(QStringLiteral("Class.dat")), QByteArray("クラス名,ポスト数\r\nＭ２１Ａ,12\r\n"));
    ModalSteps steps;
    steps.then<frmListReading>(decline);
    basServerMain program(options(true));
    ASSERT_TRUE(program.Main({folder}));
    ASSERT_EQ(openRefusals().size(), 1);
    ASSERT_TRUE(onTop(openRefusals().first()));

    program.mainForm()->findChild<QAction*>(QStringLiteral("mnuReConnect"))->trigger();
    frmLogin* login = program.login()->loginWindow();
    ASSERT_NE(login, nullptr);
    bool choiceInFront = false;
    bool refusalBehind = false;
    steps.then<QFileDialog>([&](QFileDialog* dialog) {
        const QList<QPointer<frmErrorView>> refusals = openRefusals();
        ASSERT_EQ(refusals.size(), 1);
        refusalBehind = !onTop(refusals.first());
        choiceInFront = onTop(dialog);
        dialog->reject();
    });
    auto* folders = login->findChild<QComboBox*>(QStringLiteral("cboDataFolder"));
    ASSERT_NE(folders, nullptr);
    QTest::keyClick(folders, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(folders->view()->isVisible());
    QTest::keyClick(folders->view(), Qt::Key_End);
    QTest::keyClick(folders->view(), Qt::Key_Return);
    EXPECT_EQ(steps.left(), 0);
    EXPECT_TRUE(choiceInFront) << "the folder choice stands in front while it is open";
    EXPECT_TRUE(refusalBehind) << "the refusal kept above gives up its place meanwhile";
    QCoreApplication::processEvents();
    ASSERT_EQ(openRefusals().size(), 1);
    EXPECT_TRUE(onTop(openRefusals().first())) << "kept above again";
    login->close();
    for (const QPointer<frmErrorView>& window : openRefusals())
        delete window.data();
}

// 読み込まない, then 再接続 and the reading offered first chosen this time:
// the list is read, and the refusal told at the first opening, still open
// behind the question, closes rather than come back over the list just
// read.
TEST_F(basServerMainTest, TheRefusalOfAListReadSinceDoesNotComeBack)
{
    const QString folder = eventFolder();
    TestFiles::writeBytes(m_event.file(QStringLiteral("Startlist.dat")),
                          QByteArray("ＩＤ,クラス,スタート時間,Ｅカード番号,名前\r\n1,Ｍ２１Ａ,10:00:00,1234,山田太郎\r\n"));
    ModalSteps steps;
    steps.then<frmListReading>(decline);
    basServerMain program(options(true));
    ASSERT_TRUE(program.Main({folder}));
    const QList<QPointer<frmErrorView>> refused = openRefusals();
    ASSERT_EQ(refused.size(), 1);
    ASSERT_TRUE(refused.first()->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText().contains(
        QStringLiteral("Startlist.dat を読み込めませんでした。")));

    steps.then<frmListReading>([](frmListReading* question) { answer(question, "cmdReading0"); });
    program.mainForm()->findChild<QAction*>(QStringLiteral("mnuReConnect"))->trigger();
    frmLogin* login = program.login()->loginWindow();
    ASSERT_NE(login, nullptr);
    login->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(steps.left(), 0);
    ASSERT_TRUE(program.network()->Connected());
    QCoreApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList shown;
    for (const QPointer<frmErrorView>& window : openRefusals())
        shown << window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
    EXPECT_FALSE(shown.join(u'\n').contains(QStringLiteral("Startlist.dat を読み込めませんでした。")))
        << shown.join(u'\n').toStdString();
    EXPECT_TRUE(refused.first().isNull() || !refused.first()->isVisible());
    EXPECT_TRUE(TestFiles::readBytes(m_event.file(QStringLiteral("Startlist.dat"))).startsWith("\xFF\xFE"))
        << "the list was rewritten in the reading chosen";
    for (const QPointer<frmErrorView>& window : openRefusals())
        delete window.data();
}

} // namespace
