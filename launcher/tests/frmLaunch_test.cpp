/*
 * Checks what the launcher starts, with which arguments, and whether it then closes or stays. No
 * program is really run: a starter function receives the ProgramLaunch, and the Status it returns
 * decides how the launcher goes on. Dialogs are answered by steps queued before the call that
 * opens them, in the order in which they appear. Most tests work on the window of a
 * LaunchTestFolder, while those on basLaunch take the whole program through Main, with its lock
 * folder, refusal message and quit function passed in as options.
 */
#include "LaunchTestFolder.h"
#include <tests/support/ModalSteps.h>

#include <launcher/basLaunch.h>
#include <launcher/frmClassSetting.h>
#include <launcher/frmReadingUnit.h>
#include <launcher/frmNewFolder.h>
#include <launcher/frmSelectFolder.h>
#include <common/ui/frmListReading.h>

#include <tests/support/EventLoopWait.h>
#include <tests/support/WindowFit.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Gives a test a shown launcher window whose starts are recorded instead of carried out.
class LaunchMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The starter reads m_startResult at the moment of a start, so a test can change the
        // outcome between two calls without setting a new starter.
        m_folder.window().setStarter([this](const ProgramLaunch& launch) {
            m_started << launch;
            return m_startResult;
        });
        m_folder.window().show();
    }

    LaunchTestFolder m_folder;
    // Holds refused starts too, since the starter records the launch before it answers.
    QList<ProgramLaunch> m_started;
    Status m_startResult = Status::success();
};

// Finishes the wizard in standard mode for an event on 2026/6/1.
void finishWizard(frmNewFolder* wizard, const QString& name)
{
    wizard->txtData(0)->setText(name);
    // The year is the current one and is looked up by its text, so expected folder names are built
    // from the current year too. Month and day go by index from 0: 5 is June and 0 the first,
    // which gives 0601.
    wizard->cboYear()->setCurrentIndex(wizard->cboYear()->findText(QStringLiteral("%1年").arg(QDate::currentDate().year())));
    wizard->cboMonth()->setCurrentIndex(5);
    wizard->cboDate()->setCurrentIndex(0);
    wizard->cmdTaikaiNext_Click();
    wizard->cmdFinish_Click();
}

// Answers the folder choice with "新規作成" and finishes the wizard on the
// name.
void askNewEvent(ModalSteps& steps, const QString& name)
{
    // The box is emptied first, so the one entry added becomes the current one and the choice does
    // not depend on which event folders the test has made.
    steps.then<frmSelectFolder>([](frmSelectFolder* choice) {
        choice->cboDataFolder()->clear();
        choice->cboDataFolder()->addItem(QStringLiteral("新規作成"), -2);
        choice->Command1_Click();
    });
    // The name is captured by value, because the step runs after this function has returned.
    steps.then<frmNewFolder>([name](frmNewFolder* wizard) { finishWizard(wizard, name); });
}

// Files are laid down in another order than the expected one, together with an unknown name and a
// folder named like a program. Four entries must remain, and the row number as text must be the
// key of the same program in programList.
TEST_F(LaunchMenu, TheProgramListHoldsTheInstalledProgramsInOrderKeyedByListIndex)
{
    // The program files are made between the reset and the call to window(), and the window it
    // returns gets its starter anew. The list checked below has to reflect these files.
    m_folder.resetWindow();
    for (const char* program : {"VezuvuRouter", "VezuvuProducer", "VezuvuChat", "VezuvuServer", "Unrelated"})
        m_folder.touch(QString::fromLatin1(program));
    // A folder of a program's name is no program.
    QDir().mkpath(m_folder.path(QStringLiteral("VezuvuMain")));
    frmLaunch& window = m_folder.window();
    window.setStarter([this](const ProgramLaunch& launch) {
        m_started << launch;
        return Status::success();
    });
    window.show();

    struct Entry {
        const char* caption;
        const char* program;
        QStringList arguments;
    } const expected[] = {
        {"サーバプログラム", "VezuvuServer", {}},
        {"チャットウインドウ", "VezuvuChat", {}},
        {"電光速報制御ツール", "VezuvuProducer", {QStringLiteral(",")}},
        {"ネットワークブリッジ", "VezuvuRouter", {}},
    };
    // Asserted, because the loop below reads four entries from both lists and must not run past
    // their ends.
    ASSERT_EQ(window.lstProgram()->count(), 4);
    ASSERT_EQ(window.programList().count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].caption);
        EXPECT_EQ(window.lstProgram()->item(i)->text(), QString::fromUtf8(expected[i].caption));
        const ProgramLaunch& launch = window.programList().item(QString::number(i));
        EXPECT_EQ(launch.program, m_folder.path(QString::fromLatin1(expected[i].program)));
        EXPECT_EQ(launch.arguments, expected[i].arguments);
        EXPECT_EQ(launch.windowStyle, 1);
    }

    // The third entry starts the third listed program, not the table's third.
    window.lstProgram()->setCurrentRow(2);
    window.lstProgram_DblClick();
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started[0].program, m_folder.path(QStringLiteral("VezuvuProducer")));
    EXPECT_EQ(m_started[0].arguments, QStringList{QStringLiteral(",")});
    EXPECT_TRUE(window.isVisible()) << "a start from the list leaves the launcher open";
}

// Runs the five modes in one table. The folder is expected as a single argument of the list, so
// nothing in its name may split it or be taken for a switch of its own.
TEST_F(LaunchMenu, EachStartModeStartsItsProgramWithItsArguments)
{
    // Blanks, a switch and shell characters stay inside the one folder argument.
    const QString event = m_folder.makeEvent(QStringLiteral("Data/Race -c x; \"q\""));
    struct Row {
        const char* name;
        int mode;
        const char* program;
        QStringList arguments;
        int windowStyle;
    } const rows[] = {
        {"normal mode", 0, "VezuvuMain", {QStringLiteral("-s"), event}, 1},
        {"stable mode", 1, "VezuvuServer", {QStringLiteral("-a"), QStringLiteral("-m"), event}, 6},
        {"client mode", 2, "VezuvuMain", {QStringLiteral("-c")}, 1},
        {"server alone", 3, "VezuvuServer", {}, 1},
        {"commentary window", 4, "VezuvuBroadcast", {}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_started.clear();
        m_folder.configure(event);
        // The start in the row before closed the window. Without showing it again, the last check
        // of this row would pass even if its start closed nothing.
        m_folder.window().show();
        ModalSteps steps;
        // Only modes 0 and 1 ask for an event folder. For the others a queued step would never be
        // used, and the left() check would fail.
        if (row.mode <= 1)
            steps.then<frmSelectFolder>([](frmSelectFolder* choice) { choice->Command1_Click(); });
        m_folder.window().Execute(row.mode);
        EXPECT_EQ(steps.left(), 0);
        ASSERT_EQ(m_started.size(), 1);
        EXPECT_EQ(m_started[0].program, m_folder.path(QString::fromLatin1(row.program)));
        EXPECT_EQ(m_started[0].arguments, row.arguments);
        EXPECT_EQ(m_started[0].windowStyle, row.windowStyle);
        EXPECT_FALSE(m_folder.window().isVisible()) << "a started mode closes the launcher";
    }
    // A click on any part of a row starts its mode.
    m_folder.window().show();
    m_started.clear();
    // The label belongs to row 2, the client mode. That mode asks for no folder, so the click
    // leads straight to a start with "-c".
    QTest::mouseClick(m_folder.window().findChild<QWidget*>(QStringLiteral("lblComment2")), Qt::LeftButton);
    ASSERT_EQ(m_started.size(), 1);
    EXPECT_EQ(m_started[0].arguments, QStringList{QStringLiteral("-c")});
    m_started.clear();
    // The modes run from 0 to 4; the numbers just outside start nothing and show no message.
    m_folder.window().Execute(5);
    m_folder.window().Execute(-1);
    EXPECT_TRUE(m_started.isEmpty());
}

TEST_F(LaunchMenu, CancellingTheFolderChoiceStartsNothing)
{
    m_folder.configure(m_folder.makeEvent(QStringLiteral("Data/Race1")));
    // These are the two modes that open the folder choice. Cancelling it must leave the window
    // open as well, so that another mode can be picked.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        ModalSteps steps;
        steps.then<frmSelectFolder>([](frmSelectFolder* choice) { choice->Command2_Click(); });
        m_folder.window().Execute(mode);
        EXPECT_EQ(steps.left(), 0);
        EXPECT_TRUE(m_started.isEmpty());
        EXPECT_TRUE(m_folder.window().isVisible());
    }
}

TEST_F(LaunchMenu, ANewFolderAskedForIsMadeByTheWizardAndThenStarted)
{
    QDir().mkpath(m_folder.path(QStringLiteral("Data")));
    // The last event was kept in Data/ and has since been taken away: the
    // new one is proposed beside where it was.
    m_folder.configure(QStringLiteral("./Data/Old/"));
    ModalSteps steps;
    steps.then<frmSelectFolder>([](frmSelectFolder* choice) {
        // With no event folder left to offer, the entry for a new one is already current and is
        // accepted as it stands.
        ASSERT_EQ(choice->cboDataFolder()->currentText(), QStringLiteral("新規作成"));
        choice->Command1_Click();
    });
    steps.then<frmNewFolder>([](frmNewFolder* wizard) { finishWizard(wizard, QStringLiteral("Cup")); });
    m_folder.window().Execute(0);
    EXPECT_EQ(steps.left(), 0);
    // The wizard's date and name form the folder: in 2026 the name Cup gives Data/20260601 - Cup/.
    const QString made = m_folder.path(QStringLiteral("Data/") + QString::number(QDate::currentDate().year()) + QStringLiteral("0601 - Cup/"));
    ASSERT_EQ(m_started.size(), 1);
    // Joining the arguments compares their number, order and text at once, and std::string prints
    // readably when the check fails.
    EXPECT_EQ(m_started[0].arguments.join(u'|').toStdString(), (QStringLiteral("-s|") + made).toStdString());
    EXPECT_TRUE(QFile::exists(made + QStringLiteral("Change.dat")));

    // A cancelled wizard starts nothing either.
    m_started.clear();
    m_folder.window().show();
    ModalSteps cancelled;
    // The event made above now exists, so the entry for a new folder is looked up by its text
    // rather than expected to be the current one.
    cancelled.then<frmSelectFolder>([](frmSelectFolder* choice) {
        choice->cboDataFolder()->setCurrentIndex(choice->cboDataFolder()->findText(QStringLiteral("新規作成")));
        choice->Command1_Click();
    });
    cancelled.then<frmNewFolder>([](frmNewFolder* wizard) { wizard->reject(); });
    m_folder.configure(QString());
    m_folder.window().Execute(1);
    EXPECT_EQ(cancelled.left(), 0);
    EXPECT_TRUE(m_started.isEmpty());
    EXPECT_TRUE(m_folder.window().isVisible());
}

// A refused start brings one message and keeps the window, and the next start needs no reset. Two
// launches are recorded in the end, the refused one included.
TEST_F(LaunchMenu, AFailedStartSaysSoAndTheLauncherStaysForAnotherTry)
{
    m_startResult = Status::failure(QStringLiteral("no such program"));
    ModalSteps steps;
    steps.answer(QMessageBox::Ok);
    m_folder.window().Execute(3);
    EXPECT_EQ(steps.seen, QStringList{QStringLiteral("Vezuvu for Windows|実行できません")});
    EXPECT_TRUE(m_folder.window().isVisible());

    m_startResult = Status::success();
    m_folder.window().Execute(4);
    EXPECT_EQ(m_started.size(), 2);
    EXPECT_FALSE(m_folder.window().isVisible());
}

// Follows the mark from row 1 to row 3 and off again. Taking it over has to restore the former
// row, so that never two rows look marked.
TEST_F(LaunchMenu, TheStartModeUnderTheMouseIsMarked)
{
    frmLaunch& window = m_folder.window();
    // The move is sent straight to the widget with no button held, so the result does not depend
    // on where the real pointer is.
    auto moveOver = [](QWidget* widget) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    };
    // The mark is four changes together: fill, border width, border colour and title colour.
    auto isMarked = [&](int row) {
        return window.shpIcon(row)->fillColor() == QColor(255, 192, 192) && window.shpIcon(row)->borderWidth() == 3
               && window.shpIcon(row)->borderColor() == QColor(128, 0, 0)
               && window.lblTitle(row)->palette().color(QPalette::WindowText) == QColor(192, 0, 0);
    };
    // The border colour is left open here, and the title only has to differ from the marked
    // colour, as its normal colour may come from the palette.
    auto isNormal = [&](int row) {
        return window.shpIcon(row)->fillColor() == QColor(192, 192, 255) && window.shpIcon(row)->borderWidth() == 1
               && window.lblTitle(row)->palette().color(QPalette::WindowText) != QColor(192, 0, 0);
    };
    EXPECT_EQ(window.markedItem(), -1);
    moveOver(window.lblTitle(1));
    EXPECT_EQ(window.markedItem(), 1);
    EXPECT_TRUE(isMarked(1));
    moveOver(window.findChild<QLabel*>(QStringLiteral("lblComment1")));
    EXPECT_EQ(window.markedItem(), 1);
    moveOver(window.findChild<QLabel*>(QStringLiteral("imgIcon3")));
    EXPECT_EQ(window.markedItem(), 3);
    EXPECT_TRUE(isNormal(1));
    EXPECT_TRUE(isMarked(3));
    // Moving over picTab0 keeps row 3 marked; only the move over the window itself takes the mark
    // away, and markedItem() goes back to -1.
    moveOver(window.findChild<QWidget*>(QStringLiteral("picTab0")));
    EXPECT_EQ(window.markedItem(), 3);
    moveOver(&window);
    EXPECT_EQ(window.markedItem(), -1);
    for (int row = 0; row < 5; ++row)
        EXPECT_TRUE(isNormal(row)) << row;
}

TEST_F(LaunchMenu, ASecondLauncherIsRefusedAndTheFirstKeepsRunning)
{
    // A lock folder of its own keeps launchers outside this test from counting as the first one.
    // Declared before both launchers, it is removed after they are gone.
    QTemporaryDir locks;
    QStringList refused;
    // Both launchers get the same options and so the same lock folder, which is where the second
    // one meets the first. The third option receives the refusal text; the quit function stays
    // empty.
    const basLaunch::Options options{m_folder.programFolder(), locks.path(),
                                     [&refused](const QString& text) { refused << text; }, {}};
    basLaunch first(options);
    ASSERT_TRUE(first.Main());
    basLaunch second(options);
    EXPECT_FALSE(second.Main());
    EXPECT_EQ(refused, QStringList{QStringLiteral("既に起動しています")});
    EXPECT_EQ(second.window(), nullptr);
    EXPECT_TRUE(first.window()->isVisible());
    EXPECT_EQ(first.window()->windowTitle(), QStringLiteral("起動メニュー - Vezuvu for Windows"));
}

TEST(LaunchProgram, EndsAfterASuccessfulStartSoASecondStartShowsTheMenu)
{
    LaunchTestFolder folder;
    QTemporaryDir locks;
    // The quit function only counts, so the test goes on after the launcher has ended and a second
    // call would show as 2.
    int quits = 0;
    const basLaunch::Options options{folder.programFolder(), locks.path(), {}, [&quits] { ++quits; }};
    QList<ProgramLaunch> started;
    {
        // The inner block destroys the first launcher before the second calls Main. Were both
        // alive, the second would be refused as in the test above.
        basLaunch first(options);
        ASSERT_TRUE(first.Main());
        first.window()->setStarter([&started](const ProgramLaunch& launch) {
            started << launch;
            return Status::success();
        });
        first.window()->Execute(3);
        // The window and the count are read after settle(), so the quit may come later than the
        // return of Execute.
        settle();
        ASSERT_EQ(started.size(), 1);
        EXPECT_FALSE(first.window()->isVisible());
        EXPECT_EQ(quits, 1);
    }
    basLaunch second(options);
    ASSERT_TRUE(second.Main());
    EXPECT_TRUE(second.window()->isVisible());
}

// Two cases in which the program must go on: a failed start leaves the menu open, and after a
// successful one an open class setting window is enough, though the menu is gone. The quit count
// stays 0 in both.
TEST(LaunchProgram, AFailedStartKeepsTheMenuAndAnOpenClassSettingWindowKeepsTheProgram)
{
    LaunchTestFolder folder;
    const QString event = folder.makeEvent(QStringLiteral("Data/Race1"));
    folder.configure(event);
    QTemporaryDir locks;
    int quits = 0;
    basLaunch launcher({folder.programFolder(), locks.path(), {}, [&quits] { ++quits; }});
    ASSERT_TRUE(launcher.Main());
    frmLaunch& window = *launcher.window();
    Status result = Status::failure(QStringLiteral("refused"));
    // The starter holds a reference to result, so assigning success further down turns the same
    // starter from refusing to accepting.
    window.setStarter([&result](const ProgramLaunch&) { return result; });
    {
        ModalSteps steps;
        steps.answer(QMessageBox::Ok);
        window.Execute(3);
    }
    // Given its turn before checking that nothing happened; otherwise a late quit could slip past
    // the count.
    settle();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(quits, 0);

    {
        ModalSteps steps;
        steps.then<frmSelectFolder>([](frmSelectFolder* choice) { choice->Command1_Click(); });
        window.cmdClassSetting_Click();
    }
    ASSERT_EQ(window.classSettingWindows().size(), 1);
    // A QPointer becomes null when its window is deleted, so the test can tell a window that was
    // destroyed from one still open before using it.
    QPointer<frmClassSetting> setting = window.classSettingWindows().first();
    result = Status::success();
    window.Execute(3);
    settle();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(quits, 0);
    ASSERT_FALSE(setting.isNull());
    EXPECT_TRUE(setting->isVisible());
    setting->close();
}

// The same, once on each screen density.
class LaunchMenuAtDpi : public LaunchMenu, public ::testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(Dpi, LaunchMenuAtDpi, ::testing::ValuesIn(WindowFit::Dpis), WindowFit::DpiName);

// Each tab shows its controls whole, the data tab's three buttons too,
// however large the screen's font.
TEST_P(LaunchMenuAtDpi, EveryTabShowsItsControlsWhole)
{
    // The rows' click areas lie under their icons and texts on purpose.
    const QStringList rowAreas{"imgButton0", "imgButton1", "imgButton2", "imgButton3", "imgButton4"};
    // The density has to be set before the reset, because SetUp has already made a window without
    // it. The object stays in scope until the window has been checked.
    WindowFit::ScreenDpi screen(GetParam());
    m_folder.resetWindow();
    frmLaunch& window = m_folder.window();
    window.show();
    auto* tabs = window.findChild<QTabBar*>(QStringLiteral("tabLaunch"));
    ASSERT_NE(tabs, nullptr);
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        tabs->setCurrentIndex(tab);
        // The faults are joined into one text and compared with an empty one, so a failure prints
        // what is wrong on this tab.
        EXPECT_EQ(WindowFit::Faults(window, rowAreas).join(u'\n').toStdString(), "");
    }
    // The loop leaves tab 2 current, so this button has to be visible there.
    auto* classSetting = window.findChild<QPushButton*>(QStringLiteral("cmdClassSetting"));
    ASSERT_NE(classSetting, nullptr);
    EXPECT_TRUE(classSetting->isVisible());
}

TEST_F(LaunchMenu, TheFolderHintsNameTheButtonsAsTheyRead)
{
    frmLaunch& window = m_folder.window();
    QStringList captions;
    // findChildren also returns buttons that are hidden at the moment, so the captions of the tabs
    // not shown are gathered too.
    for (const QPushButton* button : window.findChildren<QPushButton*>())
        captions << button->text();
    int named = 0;
    // Captures the text between the brackets. Leaving the closing bracket out of the captured
    // characters makes two names in one label two matches instead of one long one.
    static const QRegularExpression quoted(QStringLiteral("「([^」]+)」"));
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        auto it = quoted.globalMatch(label->text());
        while (it.hasNext()) {
            const QString name = it.next().captured(1);
            EXPECT_TRUE(captions.contains(name)) << name.toStdString();
            ++named;
        }
    }
    // Without this count the test would pass on hints that quote no name at all, since the loop
    // would then check nothing.
    EXPECT_EQ(named, 3);
}

// The minor number is filled up to two digits, so 0 and 1 read 0.01 and not 0.1, while 13 stays as
// it is.
TEST_F(LaunchMenu, TheVersionShowsMajorPlusMinorHundredths)
{
    EXPECT_EQ(frmLaunch::VersionText(1, 13), QStringLiteral("Ver.1.13"));
    EXPECT_EQ(frmLaunch::VersionText(0, 1), QStringLiteral("Ver.0.01"));
    EXPECT_EQ(frmLaunch::VersionText(2, 0), QStringLiteral("Ver.2.00"));
}

TEST_F(LaunchMenu, TheFolderToolsWorkOnTheChosenFolderAndOnANewOne)
{
    const QString event = m_folder.makeEvent(QStringLiteral("Data/Race1"));
    m_folder.configure(event);
    QList<QUrl> opened;
    // Records the folder instead of opening it. Its return value tells the launcher whether
    // opening worked; the false given further down brings up the message.
    m_folder.window().setFolderOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    ModalSteps steps;
    steps.then<frmSelectFolder>([](frmSelectFolder* choice) { choice->Command1_Click(); });
    m_folder.window().cmdOpenFolder_Click();
    ASSERT_EQ(opened.size(), 1);
    // The path from the URL gets its closing delimiter before the comparison, because the event
    // path ends with one.
    EXPECT_EQ(CbasGeneral::AddPathDelimiter(opened[0].toLocalFile()), event);

    // "新規作成" makes the folder first and opens that one, not a folder "New".
    ModalSteps made;
    askNewEvent(made, QStringLiteral("Open"));
    m_folder.window().cmdOpenFolder_Click();
    EXPECT_EQ(made.left(), 0);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(CbasGeneral::AddPathDelimiter(opened[1].toLocalFile()),
              m_folder.path(QStringLiteral("Data/") + QString::number(QDate::currentDate().year()) + QStringLiteral("0601 - Open/")));

    // A failed open says so.
    m_folder.window().setFolderOpener([](const QUrl&) { return false; });
    ModalSteps failed;
    failed.then<frmSelectFolder>([](frmSelectFolder* choice) { choice->Command1_Click(); });
    failed.answer(QMessageBox::Ok);
    m_folder.window().cmdOpenFolder_Click();
    EXPECT_EQ(failed.seen, QStringList{QStringLiteral("Vezuvu for Windows|開けませんでした")});

    // The class setting opens on the chosen folder without blocking.
    m_folder.configure(event);
    // Only the folder choice has a step. The setting window is looked at after the call has
    // returned, which shows that it does not block.
    ModalSteps classes;
    classes.then<frmSelectFolder>([](frmSelectFolder* choice) { choice->Command1_Click(); });
    m_folder.window().cmdClassSetting_Click();
    ASSERT_EQ(m_folder.window().classSettingWindows().size(), 1);
    frmClassSetting* setting = m_folder.window().classSettingWindows().first();
    EXPECT_TRUE(setting->isVisible());
    setting->setAttribute(Qt::WA_DeleteOnClose);
    // Deleting takes effect at once, so the launcher must have dropped the window from its list by
    // the next line and not keep a pointer to it.
    delete setting;
    EXPECT_TRUE(m_folder.window().classSettingWindows().isEmpty());
}

// クラス・Ｅカード設定 stores the folder it opened only where it lasts and
// once its lists were read: the next start still offers the organiser's
// own event first.
TEST_F(LaunchMenu, TheClassSettingStoresOnlyALastingFolderItRead)
{
    const QString own = m_folder.makeEvent(QStringLiteral("Data/Cup"));
    const QString race = m_folder.makeEvent(QStringLiteral("Data/Race"));
    const QString refused = m_folder.makeEvent(QStringLiteral("Data/Refused"));
    // Overwrites the event's class list with UTF-8 text. Reading it brings up the two dialogs
    // answered below, and the folder must then not be stored.
    TestFiles::writeBytes(refused + QStringLiteral("Class.dat"),
                          QStringLiteral("クラス名,ポスト数\r\nＭ２１Ａ,12\r\n").toUtf8());
    // Lies inside the test's folder under SystemTemp and is expected to count as temporary: it
    // opens, but is not kept as the last event.
    const QString copy = m_folder.makeEvent(QStringLiteral("SystemTemp/tmp.Sample01/sample-event"));
    // stored is the folder the configuration must hold afterwards: own where the chosen one is not
    // taken over, and the chosen one otherwise.
    struct Row {
        const char* name;
        QString chosen;
        bool opens;
        QString stored;
    } const rows[] = {
        {"a copy in the temporary folder", copy, true, own},
        {"a lasting folder whose class list is refused", refused, false, own},
        {"another lasting event", race, true, race},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set again for each row, so that the stored folder cannot be left over from the row
        // before.
        m_folder.configure(own);
        m_folder.window().setFileChooser(
            [&row](int, const QString&, const QString&, const QString&) { return row.chosen + QStringLiteral("Change.dat"); });
        ModalSteps steps;
        steps.then<frmSelectFolder>([](frmSelectFolder* choice) {
            // The last entry, counted after the drop-down handler has run, leads to the file
            // chooser set above, which answers with Change.dat in the row's folder.
            choice->cboDataFolder_DropDown();
            const int other = choice->cboDataFolder()->count() - 1;
            choice->cboDataFolder()->setCurrentIndex(other);
            choice->cboDataFolder_Click(other);
            choice->Command1_Click();
        });
        // The refused list opens two dialogs of the same type, so their order in the queue
        // matters: first the question, then the refusal.
        if (!row.opens) {
            // Asked how the list was saved, the operator reads nothing.
            steps.then<frmListReading>([](frmListReading* question) {
                question->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
            });
            steps.then<frmListReading>([](frmListReading* refusal) {
                refusal->findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
            });
        }
        m_folder.window().cmdClassSetting_Click();
        EXPECT_EQ(steps.left(), 0);
        EXPECT_EQ(m_folder.configured().toStdString(), row.stored.toStdString());
        // A copy of the list, so the deletion below walks it undisturbed while the launcher drops
        // the deleted windows from its own. It may be empty for the refused row, hence the check
        // before first().
        const QList<frmClassSetting*> open = m_folder.window().classSettingWindows();
        EXPECT_EQ(!open.isEmpty() && open.first()->isVisible(), row.opens);
        qDeleteAll(open);
    }

    // A new event keeps the form the wizard stored it in, relative to the
    // programs.
    m_folder.configure(own);
    ModalSteps made;
    askNewEvent(made, QStringLiteral("Set"));
    m_folder.window().cmdClassSetting_Click();
    EXPECT_EQ(made.left(), 0);
    // The date is built as a number: for 2026 it is 2026 * 10000 + 601 = 20260601, so the stored
    // text is ./Data/20260601 - Set/.
    EXPECT_EQ(m_folder.configured().toStdString(),
              QStringLiteral("./Data/%1 - Set/").arg(QDate::currentDate().year() * 10000 + 601).toStdString());
    qDeleteAll(m_folder.window().classSettingWindows());
}

} // namespace
