/*
 * Drives the menu bar of a main window and checks what a chosen entry brings about: a call
 * recorded by the fake function library, a changed controller value or a changed check mark. The
 * fixture owns the config, event and error objects and the fake, and load() hands their addresses
 * to the window. Tests that need a connection or grid options from the start set them on the fake
 * before load(). The recorded call list is cleared just before the action under test, so earlier
 * calls do not count.
 */
#include "FakeConsoleFunction.h"

#include <console/frmMain.h>

#include <console/commands/clsExecuteControl.h>
#include <console/screen/clsLayoutControl.h>
#include <console/screen/clsMainGridControl.h>
#include <console/screen/clsPanelControl.h>
#include <console/screen/clsShortCutControl.h>
#include <console/screen/frmCustomShortCut.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <tests/support/ConfigDirScope.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// The menu bar of a main window loaded on a fake function library.
class frmMainMenusTest : public ::testing::Test {
protected:
    // The connection is passed as a callback and not as a value, so the window gets the fake's
    // current flag each time it asks. Events are processed after show() so that pending show and
    // layout work is done before a test looks at the window.
    void load()
    {
        frmMain::Objects objects;
        objects.function = &m_function;
        objects.config = &m_config;
        objects.events = &m_events;
        objects.error = &m_error;
        objects.connected = [this] { return m_function.connected; };
        m_window.Load(objects);
        m_window.show();
        QCoreApplication::processEvents();
    }
    // The path joins entry texts with slashes, mnemonics included. A miss is recorded as a
    // non-fatal failure and null is returned, so a test that must not go on needs its own ASSERT.
    QAction* entry(const char16_t* path)
    {
        QAction* found = m_window.menuEntry(QString::fromUtf16(path));
        EXPECT_NE(found, nullptr) << QString::fromUtf16(path).toStdString();
        return found;
    }
    // Every entry of the menu bar that carries a command code.
    QList<QAction*> commandEntries() const
    {
        // Walks the menus breadth first: the entries of a submenu join the end of the queue. The
        // action that opens a submenu is not counted itself, and entries without data drop out.
        QList<QAction*> found;
        QList<QAction*> pending = m_window.menuBar()->actions();
        while (!pending.isEmpty()) {
            QAction* action = pending.takeFirst();
            if (action->menu())
                pending << action->menu()->actions();
            else if (action->data().isValid())
                found << action;
        }
        return found;
    }

    // Members are destroyed in reverse order, so the window, declared last, goes first while the
    // objects it was given still exist.
    ConfigDirScope m_dir;
    clsVezuvuConfigSystem m_config;
    clsVezuvuEventSystem m_events;
    clsVezuvuErrorSystem m_error;
    FakeConsoleFunction m_function;
    frmMain m_window;
};

TEST_F(frmMainMenusTest, EntriesIssueTheirCommandsAndKeys)
{
    m_function.connected = true;
    load();
    // The code is the number kept in the action's data, and call is the whole text the fake
    // records, arguments included.
    struct Row {
        const char16_t* path;
        int code;
        const char* key;
        QString call;
    };
    const Row rows[] = {
        {u"ファイル(&F)/印刷(&P)/成績速報", 1013, "Ctrl+P", QStringLiteral("ShowPrintResult()")},
        {u"ファイル(&F)/印刷(&P)/ＣＣラベル", 1000, "", QStringLiteral("ShowLabelPrint()")},
        {u"ファイル(&F)/ファイル出力(&E)/記録一覧(CHTML)", 1018, "Ctrl+H", QStringLiteral("ShowSaveResultChtml()")},
        {u"ファイル(&F)/ファイル出力(&E)/スタートリスト(HTML)", 1042, "", QStringLiteral("ShowSaveStartListHtml()")},
        {u"ファイル(&F)/プロパティ(&P)", 1044, "", QStringLiteral("ShowEventProperty()")},
        {u"編集(&E)/当日参加者入力(&O)", 1004, "Ctrl+O", QStringLiteral("ShowOpenEntry()")},
        {u"編集(&E)/欠席者入力(&A)", 1012, "Ctrl+B", QStringLiteral("ShowAbsentInput()")},
        {u"編集(&E)/記録入力(&R)", 1011, "Ctrl+R", QStringLiteral("ShowResultEdit()")},
        {u"編集(&E)/ペナチェック状況設定(&P)", 1033, "Ctrl+N", QStringLiteral("ShowSetPenaCheckStatus(-1,-1)")},
        {u"表示(&V)/Ｅカード注意情報表示(&E)", 1051, "", QStringLiteral("ShowEcardCaution()")},
        {u"表示(&V)/ラップ解析表示(&L)", 1034, "", QStringLiteral("ShowLapAnalisisView()")},
        {u"ＥＭＩＴ(&C)/Ｅカード読み取り（２５０ユニット）(&R)", 1009, "Ctrl+E", QStringLiteral("ShowEcard250Reader()")},
        {u"ＳＩ(&S)/自動読み取り(&A)", 1062, "", QStringLiteral("ShowSportIdentAutoLoad()")},
        {u"ＧＳＹＳ(&G)/ゴール時刻手入力(&H)", 1010, "", QStringLiteral("ShowGsysEdit()")},
        {u"ツール(&T)/時計の同期(&Y)", 1024, "", QStringLiteral("ShowSyncClock()")},
        {u"ツール(&T)/実況情報ウインドウ(&B)", 1050, "", QStringLiteral("ShowBroadcast()")},
        {u"オプション(&O)/印刷設定", 1058, "", QStringLiteral("ShowPrintOption()")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.path).toStdString());
        QAction* action = entry(row.path);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->data().toInt(), row.code);
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(row.key)));
        m_function.calls.clear();
        action->trigger();
        // Comparing the whole list demands exactly one call: code 1033 must leave
        // ShowSetPenaCheckStatus(-1,-1) and nothing beside it.
        EXPECT_EQ(m_function.calls, QStringList{row.call});
    }
    // Every command of the menu bar, each entry once; "Ｅカード注意情報表示"
    // stands in two menus and "ゴール時刻手入力" in two.
    EXPECT_EQ(commandEntries().size(), 53);
    // actions() returns invisible entries too, so the count of 10 does not depend on which menus
    // are shown.
    EXPECT_EQ(m_window.menuBar()->actions().size(), 10);
}

TEST_F(frmMainMenusTest, TheHiddenMenuOptionGovernsExactlySixEntries)
{
    load();
    // Texts come in the order of hiddenEntries(), so the comparison below fixes that order as
    // well.
    const auto hiddenNow = [this] {
        QStringList texts;
        for (QAction* action : m_window.hiddenEntries())
            if (!action->isVisible())
                texts << action->text();
        return texts;
    };
    // The goal time entry listed here has the mnemonic G; the one in the command table above has H
    // and is another entry.
    const QStringList six{QStringLiteral("ＧＳＹＳ(&G)"),     QStringLiteral("ゴール時刻手入力(&G)"),
                          QStringLiteral("その他の設定"),     QStringLiteral("簡易ウェブサーバ機能を有効にする"),
                          QStringLiteral("計センシステム情報表示(&I)"), QStringLiteral("ペナチェック状況設定(&P)")};
    EXPECT_EQ(hiddenNow(), six);
    EXPECT_FALSE(entry(u"ＧＳＹＳ(&G)")->isVisible()) << "the whole menu";
    EXPECT_FALSE(entry(u"オプション(&O)/その他の設定")->isVisible()) << "the lap refresh switch is out of reach";

    // The option's own entry is not among the six, so it stays reachable to switch them back.
    QAction* option = entry(u"オプション(&O)/レイアウト(&L)/隠しメニューを表示する");
    option->trigger();
    EXPECT_TRUE(m_window.optionControl()->ShowHiddenMenu());
    EXPECT_TRUE(option->isChecked());
    EXPECT_TRUE(hiddenNow().isEmpty());
    option->trigger();
    EXPECT_EQ(hiddenNow(), six);
    EXPECT_FALSE(option->isChecked());
}

TEST_F(frmMainMenusTest, LayoutEntriesTalkToTheControllers)
{
    load();
    QAction* fix = entry(u"オプション(&O)/レイアウト(&L)/アクティブリストビューを固定");
    // The starting state is read and not assumed; two triggers must lead back to it.
    const bool before = m_window.gridControl()->MainGridActiveFix();
    fix->trigger();
    EXPECT_NE(m_window.gridControl()->MainGridActiveFix(), before);
    EXPECT_EQ(fix->isChecked(), !before);
    fix->trigger();
    EXPECT_EQ(m_window.gridControl()->MainGridActiveFix(), before);
    EXPECT_EQ(fix->isChecked(), before);

    entry(u"オプション(&O)/レイアウト(&L)/リストビュー分割/４分割")->trigger();
    // The value is the code of the split and not a number of views: four views are code 2.
    EXPECT_EQ(m_window.layoutControl()->MainGridCount(), 2);
    entry(u"オプション(&O)/レイアウト(&L)/左パネル/情報パネル")->trigger();
    EXPECT_EQ(m_window.panelControl()->LeftPanel(), 2);
    entry(u"オプション(&O)/レイアウト(&L)/下パネル/なし")->trigger();
    EXPECT_EQ(m_window.panelControl()->BottomPanel(), 0);

    m_function.calls.clear();
    // One trigger has two effects, the option set and the service told with 1.
    entry(u"オプション(&O)/自動処理設定/電光速報テロップを自動制御する")->trigger();
    EXPECT_TRUE(m_window.optionControl()->ScreenTelop());
    EXPECT_EQ(m_function.calls, QStringList{QStringLiteral("TelopService(1)")});

    entry(u"オプション(&O)/レイアウト(&L)/カスタムショートカットの設定")->trigger();
    ASSERT_NE(m_window.executeControl()->customShortCutWindow(), nullptr);
    EXPECT_TRUE(m_window.executeControl()->customShortCutWindow()->isVisible());
    m_window.executeControl()->customShortCutWindow()->close();
}

TEST_F(frmMainMenusTest, ChoosingTheChosenClassEntryRefreshesTheView)
{
    m_function.connected = true;
    m_function.options[int(VEZUVU_GRID_RESULT)] = QStringList{QStringLiteral("M21"), QStringLiteral("W21")};
    load();
    clsMainGridControl* grid = m_window.gridControl();
    ASSERT_EQ(grid->MainGridActiveIndex(), 2);
    grid->RefreshControlBar();
    // Index 2 is used below, so at least three entries are needed.
    ASSERT_GE(grid->contextClassItems().size(), 3);
    grid->contextClassItems()[2]->trigger();
    const QString chosen = m_window.itemTypeCombo()->currentText();
    m_function.calls.clear();
    // The combo box already stands on this entry, and QComboBox signals no index change for an
    // unchanged index, so the refresh has to come about without one.
    grid->contextClassItems()[2]->trigger();
    EXPECT_EQ(m_window.itemTypeCombo()->currentText(), chosen);
    EXPECT_FALSE(m_function.calls.filter(QStringLiteral("RefreshDataGrid(grdMain_2")).isEmpty())
        << m_function.calls.join(u' ').toStdString();
}

TEST_F(frmMainMenusTest, SavingTheCustomSetsOffersThemAndChoosesTheStandardSet)
{
    load();
    QComboBox* sets = m_window.shortCutSetList();
    // The first key names custom set 2; the second, ending in _0, describes its first button as
    // code, caption and comment.
    m_config.setValue(QStringLiteral("MAIN"), QStringLiteral("CUSTOM_SHORTCUT_2"), QStringLiteral("受付"));
    m_config.setValue(QStringLiteral("MAIN"), QStringLiteral("CUSTOM_SHORTCUT_2_0"), QStringLiteral("1004,当日申込,"));
    // The values were written after loading, so the list has to be built again before the set can
    // be found in it.
    m_window.InitShortCutMenu();
    sets->setCurrentIndex(sets->findText(QStringLiteral("受付")));
    ASSERT_EQ(m_window.shortCutControl()->MainPanelType(), 32);

    auto* editor = qobject_cast<frmCustomShortCut*>(m_window.executeControl()->customShortCutWindow());
    ASSERT_NE(editor, nullptr);
    m_window.executeControl()->Execute(1060);
    editor->setList()->setCurrentIndex(6);
    editor->functionList(0)->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
    // signal is sent by hand.
    emit editor->functionList(0)->activated(1);
    editor->okButton()->click();

    QStringList offered;
    for (int n = 0; n < sets->count(); ++n)
        offered << sets->itemText(n);
    // Index 6 in the editor is the seventh set, which is offered as "７" once it is saved.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("標準"), QStringLiteral("読込"), QStringLiteral("印刷"),
                                    QStringLiteral("受付"), QStringLiteral("７")}));
    // The reception set was chosen before saving; afterwards the choice is back on the first item,
    // type 15.
    EXPECT_EQ(sets->currentIndex(), 0);
    EXPECT_EQ(m_window.shortCutControl()->MainPanelType(), 15);
}

} // namespace
