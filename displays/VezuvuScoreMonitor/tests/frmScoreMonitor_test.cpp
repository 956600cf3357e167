/*
 * Tests the score monitor's main window against a simulated main line. The fixture starts the
 * program without a connection; join() brings the line up, cardRead() feeds in results, and the
 * tests read the outcome back from the grid model, the class list, the menus and the status bar.
 * Dialogs and runner windows are recorded by the world, so tests compare lists of requests.
 * Further suites cover a second running copy, the fit of texts at several screen densities, and
 * window size while notices are shown.
 */
#include "ScoreMonitorWorld.h"

#include <common/ui/StatusLine.h>
#include <displays/VezuvuScoreMonitor/ScoreGridModel.h>
#include <displays/VezuvuScoreMonitor/ScoreTextFile.h>
#include <displays/VezuvuScoreMonitor/clsScoreData.h>

#include <common/Cp932.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <tests/support/MenuHover.h>
#include <tests/support/ScreenSize.h>
#include <tests/support/SavedPdfNotice.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/TestFiles.h>
#include <tests/support/WindowFit.h>

namespace {

// The main window of the program on a fake main line.
class frmScoreMonitorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.start());
        // The tester checks the model's signals and indexes on each change for the whole test, and
        // in this mode logs violations as warnings instead of aborting.
        tester = std::make_unique<QAbstractItemModelTester>(window().gridModel(),
                                                            QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    frmScoreMonitor& window() { return world.window(); }
    ScoreGridModel& grid() { return *window().gridModel(); }
    QStringList column(int c)
    {
        QStringList cells;
        for (int r = 0; r < grid().rowCount(); ++r)
            cells << grid().index(r, c).data().toString();
        return cells;
    }
    QStringList classNames()
    {
        QStringList names;
        for (int i = 0; i < window().lstClass()->count(); ++i)
            names << window().lstClass()->item(i)->text();
        return names;
    }
    // Double-clicks a cell of the grid as the operator would.
    void doubleClick(int row)
    {
        // visualRect() answers in viewport coordinates, so the mouse events must go to the
        // viewport and not to the view itself.
        QTableView* view = window().grdMain();
        const QPoint at = view->visualRect(grid().index(row, 2)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    }
    // A shortcut fires only in the active window, hence the wait. A failed ASSERT here leaves just
    // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to end the test as well.
    void pressCtrlS()
    {
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        QTest::keyClick(&window(), Qt::Key_S, Qt::ControlModifier);
    }

    ScoreMonitorWorld world;
    // Declared after world so that it is destroyed first, while the model it watches still exists.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(frmScoreMonitorTest, TheWindowFollowsTheConnectionAndTheScores)
{
    EXPECT_EQ(window().windowTitle(), "スコアモニタ");
    EXPECT_FALSE(window().picMain()->isVisible());
    EXPECT_TRUE(window().mnuConnect()->isEnabled());
    EXPECT_FALSE(window().mnuDisconnect()->isEnabled());
    EXPECT_EQ(StatusLine::Text(*window().barBottom()), "ネットワークに接続していません");
    // Starting the program has already asked for one connection, yet the window keeps its
    // disconnected state until join().
    EXPECT_EQ(world.line->connects, QStringList{"server"});
    struct Item {
        QAction* action;
        const char* text;
        QKeySequence key;
    };
    for (const Item& item : {Item{window().mnuPrintResult(), "成績印刷(&P)", QKeySequence(Qt::CTRL | Qt::Key_P)},
                             Item{window().mnuFileText(), "成績テキスト出力(&T)", QKeySequence(Qt::CTRL | Qt::Key_S)},
                             Item{window().mnuFileCsv(), "参加者一覧データ出力(&R)", QKeySequence(Qt::CTRL | Qt::Key_E)},
                             Item{window().mnuConnect(), "接続(&C)", QKeySequence()},
                             Item{window().mnuDisconnect(), "切断(&D)", QKeySequence()}}) {
        EXPECT_EQ(item.action->text(), item.text);
        EXPECT_EQ(item.action->shortcut(), item.key) << item.text;
    }

    world.join();
    EXPECT_EQ(classNames(), (QStringList{"M21", "W21"}));
    EXPECT_EQ(window().lstClass()->currentRow(), 0);
    EXPECT_TRUE(window().picMain()->isVisible());
    EXPECT_FALSE(window().mnuConnect()->isEnabled());
    EXPECT_TRUE(window().mnuDisconnect()->isEnabled());
    EXPECT_EQ(StatusLine::Text(*window().barBottom()), "Server に接続しました");
    // The server stays named while the operator looks through the menus.
    HoverMenus(window());
    EXPECT_TRUE(ShownStatusTexts(*window().barBottom()).contains("Server に接続しました"));
    // Nobody has read a card yet: the first calculation lists nobody.
    EXPECT_EQ(grid().rowCount(), 0);
    EXPECT_EQ(grid().headerData(0, Qt::Horizontal).toString(), "順位");
    EXPECT_EQ(grid().headerData(5, Qt::Horizontal).toString(), "時刻");

    // The repeated 31 counts once: 10 for 31 and 20 for 32 give runner 2 a score of 30, ahead of
    // runner 1 with 10.
    world.cardRead(2, {31, 32, 31});
    world.cardRead(1, {31});
    EXPECT_EQ(column(ScoreGridModel::Rank), (QStringList{"1", "2"}));
    EXPECT_EQ(column(ScoreGridModel::ID), (QStringList{"(002)", "(001)"}));
    EXPECT_EQ(column(ScoreGridModel::Name), (QStringList{"鈴木一郎", "山田太郎"}));
    EXPECT_EQ(column(ScoreGridModel::Club), (QStringList{"大阪ＯＬＣ", "東京ＯＬクラブ"}));
    EXPECT_EQ(column(ScoreGridModel::Score), (QStringList{"30", "10"}));
    // A runner without a finish has eight spaces here, as wide as a time such as 12:24:56.
    EXPECT_EQ(column(ScoreGridModel::Time), (QStringList{"        ", "        "}));
    EXPECT_EQ(grid().index(0, ScoreGridModel::Rank).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(grid().index(0, ScoreGridModel::Name).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignVCenter);

    // A click on the other class shows its list.
    QListWidget* classes = window().lstClass();
    QTest::mouseClick(classes->viewport(), Qt::LeftButton, {}, classes->visualItemRect(classes->item(1)).center());
    EXPECT_EQ(column(ScoreGridModel::ID), QStringList{}) << "W21 has no card read";
    // The list on show updates by itself. 32 is worth 5 in this class, against 20 in M21, and 99
    // adds nothing.
    world.cardRead(3, {32, 99});
    EXPECT_EQ(column(ScoreGridModel::ID), QStringList{"(003)"});
    EXPECT_EQ(column(ScoreGridModel::Score), QStringList{"5"});

    // The line drops: the lists go, the grid is hidden.
    world.line->dropLine();
    EXPECT_FALSE(window().picMain()->isVisible());
    EXPECT_EQ(classes->count(), 0);
    EXPECT_TRUE(window().mnuConnect()->isEnabled());
    EXPECT_FALSE(window().mnuDisconnect()->isEnabled());
    EXPECT_EQ(StatusLine::Text(*window().barBottom()), "ネットワークに接続していません");
    // The ranking must go together with the lists, or results from the lost connection would
    // remain.
    EXPECT_FALSE(world.program->scoreData()->HasRankOrder());
}

TEST_F(frmScoreMonitorTest, ADoubleClickOnARunnerOpensItsInformation)
{
    world.join();
    world.cardRead(1, {31});
    world.cardRead(2, {32});
    // Row 1 is runner 1: the card was read first, but 10 points rank below runner 2's 20.
    doubleClick(1);
    EXPECT_EQ(world.runnerInformation, QList<qint32>{1});
    doubleClick(0);
    EXPECT_EQ(world.runnerInformation, (QList<qint32>{1, 2}));

    // Below the rows there is no runner.
    QTableView* view = window().grdMain();
    const QPoint below(view->viewport()->width() / 2, view->viewport()->height() - 2);
    // Makes sure that the point really lies below the last row; otherwise the next check would
    // prove nothing.
    ASSERT_FALSE(view->indexAt(below).isValid());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(world.runnerInformation.size(), 2);
}

TEST_F(frmScoreMonitorTest, CtrlSWritesTheScoreTextWhileConnected)
{
    TestFiles::TempFolder folder;
    world.savePath = folder.file(QStringLiteral("score.txt"));

    ASSERT_NO_FATAL_FAILURE(pressCtrlS());
    EXPECT_TRUE(world.dialogs.isEmpty()) << "not connected: no dialog";

    world.join();
    world.cardRead(1, {31, 32});
    ASSERT_NO_FATAL_FAILURE(pressCtrlS());
    EXPECT_EQ(world.dialogs, QStringList{"2|成績テキスト出力|テキストファイル (*.txt)|*.txt|Result.txt"});
    // Each class is a "* " heading, its entry lines and an empty line. W21 has no card read and
    // still gets its heading. The file is compared as bytes, so line ends and the CP932 encoding
    // are checked too.
    const QString expected = QStringLiteral("* M21\r\n")
                             + ScoreTextFile::EntryLine({1, "1", "(001)", "山田太郎", "東京ＯＬクラブ", "30", "        "})
                             + QStringLiteral("\r\n\r\n* W21\r\n\r\n");
    EXPECT_EQ(TestFiles::readBytes(world.savePath), Cp932::encode(expected));

    // A cancelled dialog writes nothing.
    QFile::remove(world.savePath);
    world.savePath.clear();
    ASSERT_NO_FATAL_FAILURE(pressCtrlS());
    EXPECT_EQ(world.dialogs.size(), 2);
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("score.txt"))));

    // A file that cannot be written is reported, naming it.
    QStringList errors;
    // Takes the place of showing the error window: it notes the message, or the title when there
    // is no text box, and deletes the window it was handed.
    world.program->client()->ErrorSystem()->setWindowPresenter([&errors](QWidget* shown, bool, QWidget*) {
        auto* text = shown->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
        errors << (text ? text->toPlainText() : shown->windowTitle());
        delete shown;
    });
    // The folder "missing" is never created, so opening the file fails.
    world.savePath = folder.file(QStringLiteral("missing/score.txt"));
    ASSERT_NO_FATAL_FAILURE(pressCtrlS());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("成績テキスト出力中にエラーが発生しました"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(world.savePath)) << errors[0].toStdString();
}

} // namespace

namespace {

TEST(ScoreMonitorProgram, ASecondCopyEndsWithoutAWord)
{
    ScoreMonitorWorld first;
    ASSERT_TRUE(first.start());
    basScoreMonitor::Options options;
    // Both copies share one lock folder, and first stays alive to the end of the test, so its lock
    // is still held when second tries to start.
    options.lockFolder = first.locks.path();
    // A refusal message would fail the test: the second copy has to end silently, with Main()
    // returning false and neither a window nor a client created.
    options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    basScoreMonitor second(options);
    EXPECT_FALSE(second.Main({QStringLiteral("server")}));
    EXPECT_EQ(second.mainForm(), nullptr);
    EXPECT_EQ(second.client(), nullptr);
}

// The window at both screen densities, off the line and with the scores.
class frmScoreMonitorFit : public WindowFit::AtParamDpi, public frmScoreMonitorTest,
                           public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, frmScoreMonitorFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

// Base classes are constructed in the order listed, so the density base of frmScoreMonitorFit
// exists before the fixture's world and is destroyed after it. The fit is checked again after each
// change, because new texts can outgrow a layout that was wide enough before.
TEST_P(frmScoreMonitorFit, EveryTextOfTheWindowShowsWhole)
{
    window().show();
    EXPECT_EQ(WindowFit::Faults(window()).join(u'\n').toStdString(), "") << "off the line";
    world.join({QStringLiteral("4,M21,10:03:00,504,伊藤次郎,,30,名古屋大学ＯＬＣ")});
    EXPECT_EQ(WindowFit::Faults(window()).join(u'\n').toStdString(), "") << "on the line";
    HoverMenus(window());
    EXPECT_EQ(WindowFit::Faults(window()).join(u'\n').toStdString(), "") << "after the menus were hovered";
    // Runners back with their scores, a long club name and finish times.
    world.cardRead(4, {31, 32});
    world.cardRead(2, {31});
    // The last field is what the Time column shows. For runner 4 it agrees with the entry above:
    // 10:03:00 plus 2:21:56 is 12:24:56.
    for (const char* finish : {"自動計時データ,4,,2:21:56,12:24:56", "自動計時データ,2,,2:23:10,12:24:10"})
        world.program->client()->NetworkSystem()->RaiseChangeDataArrival(QStringList{QString::fromUtf8(finish)}, 3);
    // These stop the test unless the long club name and the finish time are really in the grid; a
    // fit check on empty cells would pass without meaning.
    ASSERT_EQ(grid().rowCount(), 2);
    ASSERT_EQ(grid().index(0, ScoreGridModel::Club).data().toString(), QStringLiteral("名古屋大学ＯＬＣ"));
    ASSERT_EQ(grid().index(0, ScoreGridModel::Time).data().toString().trimmed(), QStringLiteral("12:24:56"));
    EXPECT_EQ(WindowFit::Faults(window()).join(u'\n').toStdString(), "") << "with scores";
}

// The monitor on the screens operators have, on the line, told of a PDF
// file saved in a folder of every length a path may have.
class frmScoreMonitorNotice : public ::testing::TestWithParam<ScreenSize::Screen> {
protected:
    // Answers each request with a rectangle one pixel taller than asked, so the window must cope
    // with a size it did not choose. Declared before world, it is there before the window is
    // created and outlives it.
    ScreenSize::WindowManager m_manager{[](const QRect& asked, const QRect&) { return asked.adjusted(0, 0, 0, 1); }};
    ScoreMonitorWorld world;
};

INSTANTIATE_TEST_SUITE_P(Screens, frmScoreMonitorNotice, ::testing::ValuesIn(SavedPdfNotice::Screens),
                         ScreenSize::ParamName);

TEST_P(frmScoreMonitorNotice, ANoticeOfAnyLengthLeavesTheWindowAsTheOperatorGaveIt)
{
    // When OnScreen() returns false, the test ends here without a failure and before the program
    // starts.
    if (!ScreenSize::OnScreen(GetParam()))
        return;
    ASSERT_TRUE(world.start());
    world.join();
    // The manager's frame has to be in place first, or its own change of size could be mistaken
    // for one caused by a notice.
    ASSERT_TRUE(waitUntil([&] { return m_manager.framed(world.window()); }));
    SavedPdfNotice::ExpectEveryNoticeKeepsTheWindow(world.window());
}

} // namespace
