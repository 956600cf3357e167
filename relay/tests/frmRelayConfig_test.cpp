#include "RelayConfigWorld.h"
#include "RelayEventFiles.h"
#include <common/ui/StatusLine.h>
#include <tests/support/MenuHover.h>
#include <tests/support/WindowFit.h>

#include <relay/VezuvuRelayConfig/RelayTeamModel.h>

#include <common/ui/basCommonGeneral.h>
#include <console/startup/frmStartUp.h>
#include <data/relay/basRelay.h>
#include <data/relay/clsRelayData.h>
#include <system/event/clsVezuvuEventSystem.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>

namespace {

using basCommonGeneral::TwipsToPixels;

QStringList comboItems(const QComboBox& combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

QStringList headers(const QAbstractItemModel& model)
{
    QStringList texts;
    for (int c = 0; c < model.columnCount(); ++c)
        texts << model.headerData(c, Qt::Horizontal).toString();
    return texts;
}

QStringList rowTexts(const QAbstractItemModel& model, int row)
{
    QStringList texts;
    for (int c = 0; c < model.columnCount(); ++c)
        texts << model.index(row, c).data().toString();
    return texts;
}

class frmRelayConfigTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.start()); }

    frmRelayConfig& window() { return *world.window(); }
    QString status() { return StatusLine::Text(*window().barBottom()); }
    // The relay model's refresh, as it raises it after every re-sort.
    void relayRefresh(const QString& value)
    {
        world.program->client()->EventSystem()->RaisePrivateEvent(RelayRefreshEvent.toString(), value);
    }

    RelayConfigWorld world;
};

TEST_F(frmRelayConfigTest, ThePanelFollowsTheConnectionAndTheClassListIsFilledOnConnect)
{
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(window().picMain()->isHidden());
    EXPECT_EQ(status(), "ネットワークに接続していません");
    EXPECT_TRUE(window().mnuConnect()->isEnabled());
    EXPECT_FALSE(window().mnuDisconnect()->isEnabled());
    EXPECT_EQ(world.line->connects, QStringList{"server"});

    world.join();
    EXPECT_FALSE(window().picMain()->isHidden());
    EXPECT_EQ(status(), "Server に接続しました");
    // The server stays named while the operator looks through the menus.
    HoverMenus(window());
    EXPECT_TRUE(ShownStatusTexts(*window().barBottom()).contains("Server に接続しました"));
    EXPECT_FALSE(window().mnuConnect()->isEnabled());
    EXPECT_TRUE(window().mnuDisconnect()->isEnabled());
    EXPECT_EQ(comboItems(*window().cboClassList()), (QStringList{"選択してください", "MR", "WR"}));
    EXPECT_TRUE(window().picClassData()->isHidden());

    world.chooseClass(2);
    EXPECT_FALSE(window().picClassData()->isHidden());
    EXPECT_EQ(window().CurrentClass()->RelayClassName(), "WR");
    world.chooseClass(0);
    EXPECT_TRUE(window().picClassData()->isHidden());
    EXPECT_EQ(window().CurrentClass(), nullptr);

    // A drop hides the panel and keeps the choice; a new connection refills
    // the list and starts again from "選択してください".
    world.chooseClass(1);
    world.line->dropLine();
    EXPECT_TRUE(window().picMain()->isHidden());
    EXPECT_EQ(status(), "ネットワークに接続していません");
    EXPECT_EQ(window().cboClassList()->currentIndex(), 1);
    for (QAction* entry : {window().mnuTest(), window().mnuRestart(), window().mnuEntryCode(),
                           window().mnuEntryCodeCheck()})
        EXPECT_TRUE(entry->isEnabled()) << entry->text().toStdString();
    world.join();
    EXPECT_EQ(window().cboClassList()->currentIndex(), 0);
    EXPECT_EQ(window().cboClassList()->count(), 3);
    EXPECT_TRUE(window().picClassData()->isHidden());
}

TEST_F(frmRelayConfigTest, TheTeamGridShowsLegRunnersAndOptionsAndFollowsTheRelayRefresh)
{
    world.join();
    world.chooseClass(1);
    const RelayTeamModel& model = *window().teamModel();
    QAbstractItemModelTester tester(window().teamModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(headers(model),
              (QStringList{"コード", "チーム名", "資格", "備考", "1走", "2走", "3走", "ゼッケン色"}));
    EXPECT_EQ(model.headerData(5, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignLeft | Qt::AlignVCenter);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(rowTexts(model, 0),
              (QStringList{"101", "青組", "正規", "", "青木 一郎", "青木 二郎", "青木 三郎", "青"}));
    EXPECT_EQ(rowTexts(model, 2), (QStringList{"103", "緑組", "オープン", "混成チーム", "緑川 誠", "緑川 学",
                                               "緑川 悟", ""}))
        << "a team without a value for an option shows an empty cell";
    EXPECT_EQ(window().grdTeam()->columnWidth(0), TwipsToPixels(900));
    EXPECT_EQ(window().grdTeam()->columnWidth(1), TwipsToPixels(2400));

    // A leg runner that is not in the start list shows "-". The grid takes
    // the change at the next "DATA" (a batch of relay records alone raises
    // "CONFIG", which this window leaves alone), keeping the chosen row.
    window().grdTeam()->setCurrentIndex(model.index(1, 0));
    world.live("リレー,ＩＤ変更,102,1201,9999,1901");
    relayRefresh("CONFIG");
    EXPECT_EQ(rowTexts(model, 1)[5], "赤井 翔太");
    relayRefresh("DATA");
    EXPECT_EQ(rowTexts(model, 1).mid(4, 3), (QStringList{"赤井 健太", "-", "補欠 一郎"}));
    EXPECT_EQ(window().grdTeam()->currentIndex().row(), 1);

    world.chooseClass(2);
    EXPECT_EQ(headers(model), (QStringList{"コード", "チーム名", "資格", "備考", "1走", "2走", "ゼッケン色"}));
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(frmRelayConfigTest, AClassWithoutTeamsShowsTheHeaderOnlyAndNoTeamWindowOpens)
{
    QStringList option = RelayEventFiles::lines("Option.dat");
    option.insert(option.indexOf("WR,2,10:05:00") + 1, "XR,2,10:10:00");
    world.join(option);
    ASSERT_EQ(window().cboClassList()->itemText(3), "XR");
    int opened = 0;
    frmRelayConfig::Windows windows;
    windows.teamOrder = [&](QWidget*, const std::shared_ptr<clsRelayTeamData>&) {
        ++opened;
        return nullptr;
    };
    windows.teamConfig = windows.teamOrder;
    window().setWindows(windows);

    world.chooseClass(3);
    EXPECT_EQ(window().teamModel()->rowCount(), 0);
    EXPECT_EQ(window().teamModel()->columnCount(), 7);
    window().cmdTeamOrder()->click();
    window().cmdTeamConfig_Click();
    EXPECT_EQ(world.boxes, QStringList(2, QStringLiteral("3|リレー設定|行が選択されていません")));
    EXPECT_EQ(opened, 0);

    // With a team row chosen the window is made for that team.
    world.boxes.clear();
    world.chooseClass(1);
    window().grdTeam()->setCurrentIndex(window().teamModel()->index(2, 0));
    window().cmdTeamOrder()->click();
    EXPECT_TRUE(world.boxes.isEmpty());
    EXPECT_EQ(opened, 1);
}

TEST_F(frmRelayConfigTest, TheCautionLabelTurnsBoldWhenTheNoteCountChangesUntilClicked)
{
    world.join();
    world.chooseClass(1);
    QLabel& label = *window().lblErrorCaution();
    relayRefresh("DATA");
    EXPECT_TRUE(label.isHidden());

    // A record for a team nobody has adds a system note.
    world.live("リレー,ＩＤ変更,999,1,2,3");
    ASSERT_EQ(world.errors().NoteCount(), 1);
    relayRefresh("DATA");
    EXPECT_FALSE(label.isHidden());
    EXPECT_EQ(label.text(), "システム注意情報が1件あります");
    EXPECT_TRUE(label.font().bold());
    relayRefresh("DATA");
    EXPECT_TRUE(label.font().bold()) << "unchanged until the operator looks";

    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_FALSE(label.font().bold());
    EXPECT_EQ(world.windows, QStringList{"システム注意情報"});
    relayRefresh("DATA");
    EXPECT_FALSE(label.font().bold()) << "the same count stays normal";

    // "CONFIG" is not this window's; with no class chosen only the label
    // follows a refresh.
    world.errors().AddNote("二件目");
    relayRefresh("CONFIG");
    EXPECT_EQ(label.text(), "システム注意情報が1件あります");
    world.chooseClass(0);
    relayRefresh("DATA");
    EXPECT_EQ(label.text(), "システム注意情報が2件あります");
    EXPECT_TRUE(label.font().bold());
    EXPECT_EQ(window().CurrentClass(), nullptr);
    EXPECT_TRUE(window().picClassData()->isHidden());
}

TEST_F(frmRelayConfigTest, TheConsistencyCheckOfTheTestEventFindsNothing)
{
    world.join();
    window().mnuTest()->trigger();
    EXPECT_EQ(world.boxes, QStringList{"0|設定整合性チェック|データに異常はありません"});
    EXPECT_TRUE(world.shownLines.isEmpty());

    // A leg runner swapped for one outside the start list: the check lists
    // it in the error window instead.
    world.boxes.clear();
    world.live("リレー,ＩＤ変更,201,2101,2999");
    window().mnuTest()->trigger();
    EXPECT_TRUE(world.boxes.isEmpty());
    EXPECT_EQ(world.shownLines, (QStringList{"チームコード 201 白組 1走 (2101) の次走者ＩＤが不正です",
                                             "チームコード 201 白組 2走 (2999) のデータがスタートリストにありません"}));
}

TEST_F(frmRelayConfigTest, TheLayoutFollowsTheWindowAboveTheSmallestHeight)
{
    world.join();
    world.chooseClass(1);
    QWidget* inner = window().centralWidget();
    window().resize(TwipsToPixels(12000), TwipsToPixels(9000));
    QApplication::processEvents();
    const int w = basCommonGeneral::PixelsToTwips(inner->width());
    const int h = basCommonGeneral::PixelsToTwips(inner->height());
    ASSERT_GT(h, 3900);
    EXPECT_EQ(window().grdTeam()->geometry(),
              QRect(TwipsToPixels(180), TwipsToPixels(180), TwipsToPixels(w - 780), TwipsToPixels(h - 2070)));
    EXPECT_EQ(window().picMain()->height(), TwipsToPixels(h - 390));
    EXPECT_EQ(window().cmdTeamOrder()->pos(), QPoint(TwipsToPixels(w - 2640), TwipsToPixels(h - 1740)));
    EXPECT_EQ(window().cmdTeamConfig()->pos(), QPoint(TwipsToPixels(w - 5280), TwipsToPixels(h - 1740)));
    EXPECT_TRUE(window().cmdTeamConfig()->isHidden());

    const QRect laidOut = window().grdTeam()->geometry();
    window().resize(TwipsToPixels(12000), TwipsToPixels(3000));
    QApplication::processEvents();
    EXPECT_EQ(window().grdTeam()->geometry(), laidOut);
}

TEST(frmRelayConfigStart, TheSplashHidesItsVersionAndASecondCopyEndsAtOnce)
{
    RelayConfigWorld first;
    bool versionHidden = false;
    first.onSplash = [&](frmStartUp& splash) {
        versionHidden = splash.findChild<QLabel*>("lblVersion_0")->isHidden()
                        && splash.findChild<QLabel*>("lblVersion_1")->isHidden();
    };
    ASSERT_TRUE(first.start());
    EXPECT_TRUE(versionHidden);
    ASSERT_NE(first.program->relay()->RelayDataObject(), nullptr);
    ASSERT_NE(first.program->entryCodes(), nullptr);

    basRelayConfig::Options options;
    options.lockFolder = first.locks.path();
    options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    basRelayConfig second(options);
    EXPECT_FALSE(second.Main({QStringLiteral("server")}));
    EXPECT_EQ(second.mainForm(), nullptr);
    EXPECT_EQ(second.client(), nullptr);
}

TEST(frmRelayConfigStart, ANameDatabaseThatFailsToLoadIsReportedAndTheProgramGoesOn)
{
    RelayConfigWorld world;
    // A cache that cannot be written: the load fails after reading Name.dat.
    TestFiles::writeBytes(world.names.file("Name.dat"), QByteArray());
    ASSERT_TRUE(QDir(world.names.path()).mkdir("NameCache.dat"));
    ASSERT_TRUE(world.start());
    ASSERT_FALSE(world.shownLines.isEmpty());
    EXPECT_TRUE(world.shownLines[0].startsWith("ファイルに書き込めませんでした。")) << world.shownLines.join(u'|').toStdString();
    EXPECT_EQ(world.windows, QStringList{"エラー"});
    EXPECT_TRUE(world.window()->isVisible());
    EXPECT_EQ(world.line->connects, QStringList{"server"});
}

// The window at both screen densities.
class frmRelayConfigFit : public WindowFit::AtParamDpi, public frmRelayConfigTest, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, frmRelayConfigFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(frmRelayConfigFit, EveryTextOfTheWindowShowsWhole)
{
    window().show();
    EXPECT_EQ(WindowFit::Faults(window()).join(u'\n').toStdString(), "") << "off the line";
    world.join();
    for (const int index : {1, 2}) {
        SCOPED_TRACE(index);
        world.chooseClass(index);
        EXPECT_EQ(WindowFit::Faults(window()).join(u'\n').toStdString(), "");
    }
}

} // namespace
