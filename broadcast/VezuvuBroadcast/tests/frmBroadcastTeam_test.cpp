/*
 * Tests the team ranking and the ranking within a club as views opened from the menu of the
 * commentary window. The fixture hands that window a host whose print, save and runner information
 * callbacks record their arguments, so no printer or dialog is involved. Both views need two
 * choices, a class and then an entry of the second list, before a grid appears, and printing and
 * saving do nothing until then. Live results refresh an open view, a new join resets its choices,
 * and a dropped connection closes it.
 */
#include "BroadcastViewInput.h"
#include "BroadcastWorld.h"

#include <broadcast/VezuvuBroadcast/BroadcastSelectionRows.h>
#include <broadcast/VezuvuBroadcast/BroadcastTeamRows.h>
#include <broadcast/VezuvuBroadcast/frmBroadcast.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastSelection.h>
#include <broadcast/VezuvuBroadcast/frmBroadcastTeam.h>
#include <common/ui/basCommonGeneral.h>
#include <platform/clock/ProgramClock.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Gives the entries of a combo box in order. A name that matches no combo box also gives an empty
// list.
QStringList items(QWidget* view, const char* list)
{
    auto* box = view->findChild<QComboBox*>(QString::fromLatin1(list));
    QStringList texts;
    for (int i = 0; box && i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The commentary window over an event of its own, its print and save
// dialogs and the runner information recorded.
class frmBroadcastClubViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program clock reads m_now each time it is asked, so a test can move time by
        // assigning it. The function holds this fixture's address, which is why TearDown has to
        // clear it.
        ProgramClock::setSystemTimeSource([this] { return QDateTime(QDate(2026, 5, 3), m_now); });
        m_host.views.mainData = &world.mainData();
        m_host.views.dataEvent = world.dataEvents.get();
        m_host.views.errors = &world.errors;
        m_host.views.showRunnerInformation = [this](qint32 id) { m_shown << id; };
        m_host.views.print = [this](const QString& block, std::optional<float> size) {
            m_printed << block;
            // A print call without a size is recorded as 0, which keeps m_sizes in step with
            // m_printed.
            m_sizes << size.value_or(0);
        };
        m_host.views.chooseFile = [this](QFileDialog& dialog, int, const QString&, const QString&) {
            // Keeps the file name without its folder, as the folder depends on the machine. If
            // nothing is proposed, value(0) gives an empty string instead of reading past the
            // list.
            m_proposed << dialog.selectedFiles().value(0).section('/', -1);
            return m_chosen;
        };
        m_host.network = world.fake;
        m_host.config = &m_configSystem;
        m_window.setHost(m_host);
        m_window.resize(1200, 800);
        m_window.show();
        // 102 and 201 have no result yet. The two Tokyo clubs differ only in a trailing number, so
        // whether they form one team depends on how the views treat that number.
        world.join({"M21A,3", "W21A,3"},
                   {
                       "101,M21A,10:00:00,0,山田 一郎,,30,東京ＯＬＣ1",
                       "102,M21A,10:01:00,0,佐藤 二郎,,31,東京ＯＬＣ2",
                       "103,M21A,10:02:00,0,鈴木 三郎,,32,大阪ＯＬＣ",
                       "104,M21A,10:03:00,0,高橋 四郎,,33,大阪ＯＬＣ",
                       "201,W21A,10:04:00,0,伊藤 花子,,28,東京ＯＬＣ1",
                   },
                   {
                       "自動計時データ,101,,0:45:00,10:45:00",
                       "自動計時データ,103,,0:44:00,10:46:00",
                       "自動計時データ,104,,0:50:00,10:53:00",
                   });
    }
    void TearDown() override
    {
        ProgramClock::setSystemTimeSource({});
        settle();
    }
    template<typename View>
    View* open(const char* action)
    {
        // Relies on the new view being last in the list. If the action opened another type, the
        // cast gives null, so tests that go on to use the view assert it first.
        m_window.findChild<QAction*>(QString::fromLatin1(action))->trigger();
        return qobject_cast<View*>(m_window.Views().last());
    }

    // Members are destroyed in reverse order, so the window goes before the world and the
    // configuration that its host points to.
    ConfigDirScope m_config;
    clsVezuvuConfigSystem m_configSystem;
    BroadcastWorld world;
    BroadcastHost m_host;
    frmBroadcast m_window;
    QTime m_now{12, 0, 0};
    QList<qint32> m_shown;
    QStringList m_printed;
    QList<float> m_sizes;
    QStringList m_proposed;
    QString m_chosen;
};

TEST_F(frmBroadcastClubViews, TheTeamWindowRanksTeamsOnceBothChoicesAreMade)
{
    auto* view = open<frmBroadcastTeam>("mnuTeam");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->windowTitle(), "チーム対抗");
    // Checked in twips, 1440 to the inch, so 7200 is five inches whatever the pixel count.
    EXPECT_EQ(basCommonGeneral::PixelsToTwips(view->width()), 7200);
    QAbstractItemModelTester tester(view->findChild<QTableView*>("grdBroadcast")->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(items(view, "cboType"),
              (QStringList{"平均", "上位1人", "上位2人", "上位3人", "上位4人", "上位5人", "上位6人", "上位7人",
                           "上位8人", "上位9人", "上位10人"}));
    EXPECT_TRUE(view->findChild<QCheckBox*>("chkNumeric")->isChecked());

    pick(view, "cboClass", "M21A/W21A");
    EXPECT_EQ(view->windowTitle(), "M21A/W21A - チーム対抗");
    EXPECT_FALSE(view->GridShown()) << "no scoring rule yet";
    QTest::mouseClick(view->findChild<QToolButton*>("cmdPrint"), Qt::LeftButton);
    EXPECT_TRUE(m_printed.isEmpty());

    // With the best two counted, Osaka has 0:44:00 + 0:50:00 = 1:34:00. Tokyo, its two numbered
    // clubs taken as one, has just the 0:45:00 of 101. It ranks second despite the smaller sum,
    // because a team with fewer than two results comes behind a full one.
    pick(view, "cboType", "上位2人");
    ASSERT_TRUE(view->GridShown());
    EXPECT_EQ(view->Rows().rows.size(), 2);
    EXPECT_EQ(view->Rows().cell(1, BroadcastTeamRows::TeamName), "大阪ＯＬＣ");
    EXPECT_EQ(view->Rows().cell(1, BroadcastTeamRows::Record), "01:34:00");
    EXPECT_EQ(view->Rows().cell(2, BroadcastTeamRows::TeamName), "東京ＯＬＣ");
    EXPECT_EQ(view->Rows().cell(2, BroadcastTeamRows::Record), "00:45:00");
    EXPECT_EQ(view->Rows().cell(2, BroadcastTeamRows::NotReturned), "佐藤二郎 伊藤花子");
    EXPECT_EQ(view->findChild<QTableView*>("grdBroadcast")->model()->headerData(1, Qt::Horizontal,
                                                                                   Qt::BackgroundRole)
                  .value<QBrush>()
                  .color(),
              QColor(255, 255, 192));

    // A finish: the refresh ranks 東京 first.
    world.live("自動計時データ,201,,0:40:00,10:44:00");
    EXPECT_EQ(view->Rows().cell(1, BroadcastTeamRows::TeamName), "東京ＯＬＣ");
    EXPECT_EQ(view->Rows().cell(1, BroadcastTeamRows::Record), "01:25:00");

    // The box is read at the next refresh, not when it is clicked.
    QTest::mouseClick(view->findChild<QCheckBox*>("chkNumeric"), Qt::LeftButton,
                      {}, QPoint(5, view->findChild<QCheckBox*>("chkNumeric")->height() / 2));
    ASSERT_FALSE(view->findChild<QCheckBox*>("chkNumeric")->isChecked());
    EXPECT_EQ(view->Rows().rows.size(), 2);
    // This choice causes the refresh that reads the cleared box. The trailing numbers now count,
    // which makes Osaka and the two Tokyo clubs three teams.
    pick(view, "cboType", "平均");
    EXPECT_EQ(view->Rows().rows.size(), 3) << "東京ＯＬＣ１ and 東京ＯＬＣ２ apart";

    QTest::mouseClick(view->findChild<QToolButton*>("cmdPrint"), Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed[0], BroadcastTeamRows::PrintBlock("M21A/W21A - チーム対抗", view->Rows()));
    EXPECT_EQ(m_sizes[0], 10.0f);

    QTemporaryDir dir;
    // The recording callback returns this path as if the user had picked it. The folder is removed
    // when dir goes out of scope, so the file has to be read within this test.
    m_chosen = dir.filePath("teams.csv");
    QTest::mouseClick(view->findChild<QToolButton*>("cmdSave"), Qt::LeftButton);
    // The slash between the classes becomes an underscore, as it would otherwise separate folders
    // in the path.
    EXPECT_EQ(m_proposed, QStringList{"M21A_W21A-チーム対抗.csv"});
    QFile file(m_chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), BroadcastText::CsvBytes("M21A/W21A - チーム対抗", view->Rows()));

    view->ShowRunnerAt(1);
    EXPECT_TRUE(m_shown.isEmpty()) << "a row is a team";

    // A reconnection sets the view up again: nothing chosen, the caption kept.
    world.join({"M21A,3", "W21A,3"}, {"101,M21A,10:00:00,0,山田 一郎,,30,東京ＯＬＣ"});
    EXPECT_FALSE(view->GridShown());
    EXPECT_EQ(view->findChild<QComboBox*>("cboType")->currentIndex(), -1);
    EXPECT_EQ(view->findChild<QComboBox*>("cboClass")->currentIndex(), -1);
    EXPECT_EQ(view->windowTitle(), "M21A/W21A - チーム対抗");
}

TEST_F(frmBroadcastClubViews, TheSelectionListsTheClubsOfTheClassThenRanksTheChosenOne)
{
    auto* view = open<frmBroadcastSelection>("mnuSelection");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->windowTitle(), "チーム内セレ");
    EXPECT_TRUE(items(view, "cboType").isEmpty());

    pick(view, "cboClass", "M21A");
    EXPECT_EQ(view->windowTitle(), "M21A - チーム内セレ");
    // The numbered Tokyo clubs appear as one entry here too.
    EXPECT_EQ(items(view, "cboType"), (QStringList{"東京ＯＬＣ", "大阪ＯＬＣ"}));
    EXPECT_FALSE(view->GridShown());

    // Set before the club is picked, since the rows and their highlights are made then. 103 came
    // in at 10:46:00, two minutes earlier; the 10:53:00 of 104 is still ahead of this clock and
    // earns no highlight.
    m_now = QTime(10, 48, 0);
    pick(view, "cboType", "大阪ＯＬＣ");
    ASSERT_TRUE(view->GridShown());
    EXPECT_EQ(view->Rows().rowMap, (QMap<int, qint32>{{1, 103}, {2, 104}}));
    EXPECT_EQ(view->Rows().cell(1, BroadcastSelectionRows::InnerRank), "1");
    EXPECT_TRUE(view->Rows().rows[0].background.isValid()) << "finished two minutes ago";
    EXPECT_FALSE(view->Rows().rows[1].background.isValid());

    auto* grid = view->findChild<QTableView*>("grdBroadcast");
    // Model rows start at 0, so row 1 is the second runner, 104. The single click opens nothing,
    // as the one recorded ID shows.
    const QRect cell = grid->visualRect(grid->model()->index(1, 4));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(m_shown, QList<qint32>{104});

    QTest::mouseClick(view->findChild<QToolButton*>("cmdPrint"), Qt::LeftButton);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(m_printed[0], BroadcastText::PrintBlock("M21A - チーム内セレ", view->Rows(),
                                                      BroadcastSelectionRows::PrintColumns()));
    EXPECT_EQ(m_sizes[0], 12.0f);

    // Choosing the class again lists the clubs anew and waits for a club;
    // print and save do nothing meanwhile.
    pick(view, "cboClass", "W21A");
    EXPECT_EQ(items(view, "cboType"), (QStringList{"東京ＯＬＣ"}));
    EXPECT_FALSE(view->GridShown());
    world.live("自動計時データ,102,,0:46:00,10:47:00");
    EXPECT_FALSE(view->GridShown()) << "a refresh without a club changes nothing";
    QTest::mouseClick(view->findChild<QToolButton*>("cmdPrint"), Qt::LeftButton);
    QTest::mouseClick(view->findChild<QToolButton*>("cmdSave"), Qt::LeftButton);
    // Still the one print from before the class was changed.
    EXPECT_EQ(m_printed.size(), 1);
    EXPECT_TRUE(m_proposed.isEmpty());
}

TEST_F(frmBroadcastClubViews, ADisconnectionClosesBothAndTheLayoutNamesThem)
{
    open<frmBroadcastTeam>("mnuTeam");
    open<frmBroadcastSelection>("mnuSelection");
    // Saved while both views are open, as the disconnection below empties the list of views. The
    // text begins with the view opened first.
    m_window.SaveWindowPositions();
    const QString saved = m_configSystem.Value("BROADCAST", "POSITION");
    EXPECT_TRUE(saved.startsWith("frmBroadcastTeam,")) << saved.toStdString();
    EXPECT_TRUE(saved.contains(",frmBroadcastSelection,")) << saved.toStdString();
    world.fake->dropLine();
    settle();
    EXPECT_TRUE(m_window.Views().isEmpty());
}

} // namespace
