// The main window's menu bar, built from one table: every entry with its
// place, key and command code, or the controller call it makes instead.

#include "frmMain.h"

#include <console/commands/clsExecuteControl.h>

#include <QAction>
#include <QKeySequence>
#include <QMap>
#include <QMenu>
#include <QMenuBar>

namespace {

// What an entry does besides issuing a command code.
enum class Act {
    // The default act, so a row that stops after its text would issue code 0; every command row
    // therefore names its code.
    Command,
    Separator,
    // Quit goes through QWidget::close, so closeEvent still has its say.
    Quit,
    CheckList,
    Manual,
    // Kept by the window for the controllers that own their marks.
    ActiveFix,
    // The entries from here down to BottomPanel are made checkable and only stored by buildMenus;
    // createPanelControllers connects their triggers once the controllers exist.
    TitleVisible,
    Split,
    LeftPanel,
    RightPanel,
    TopPanel,
    BottomPanel,
    Switch,
};

// Slots of the hidden entries, in the option controller's order.
enum Hidden { NoHidden = -1, HiddenGsys, HiddenGoalInput, HiddenOther, HiddenWebServer, HiddenSystemInfo,
              // The values from HiddenGsys on are indexes into m_hidden. NoHidden is -1 and has to
              // be filtered out before the cast to size_t, where it would become a huge index.
              HiddenPenaCheck };

// Rows are filled by position, so a member added or moved here shifts the meaning of every row.
// The trailing defaults let plain rows stop early.
struct MenuRow {
    // Menu titles from the menu bar down, joined by "/".
    const char16_t* path;
    // Null for separators only; buildMenus skips those before it reads the text.
    const char16_t* text;
    Act act = Act::Command;
    // The command code, the split kind, the panel kind or the switch.
    int value = 0;
    // Latin-1 text that QKeySequence parses, or null for no shortcut. A key given to two enabled
    // entries of the window is ambiguous to Qt and triggers neither.
    const char* key = nullptr;
    Hidden hidden = NoHidden;
};

// The titles are keys as well as captions: they are matched in full, including the mnemonic in
// brackets, and split at "/", so a title must not contain a slash itself.
constexpr char16_t File[] = u"ファイル(&F)";
// A submenu repeats its parent's title letter for letter. A different spelling would make a second
// top-level menu instead of a submenu.
constexpr char16_t Print[] = u"ファイル(&F)/印刷(&P)";
constexpr char16_t Import[] = u"ファイル(&F)/ファイル取込(&I)";
constexpr char16_t Export[] = u"ファイル(&F)/ファイル出力(&E)";
constexpr char16_t Edit[] = u"編集(&E)";
constexpr char16_t Entry[] = u"編集(&E)/エントリー変更(&E)";
constexpr char16_t View[] = u"表示(&V)";
constexpr char16_t Emit[] = u"ＥＭＩＴ(&C)";
constexpr char16_t Si[] = u"ＳＩ(&S)";
constexpr char16_t Gsys[] = u"ＧＳＹＳ(&G)";
constexpr char16_t Tool[] = u"ツール(&T)";
constexpr char16_t Network[] = u"ネットワーク(&N)";
constexpr char16_t Option[] = u"オプション(&O)";
constexpr char16_t Layout[] = u"オプション(&O)/レイアウト(&L)";
constexpr char16_t Split[] = u"オプション(&O)/レイアウト(&L)/リストビュー分割";
constexpr char16_t Left[] = u"オプション(&O)/レイアウト(&L)/左パネル";
constexpr char16_t Right[] = u"オプション(&O)/レイアウト(&L)/右パネル";
constexpr char16_t Top[] = u"オプション(&O)/レイアウト(&L)/上パネル";
constexpr char16_t Bottom[] = u"オプション(&O)/レイアウト(&L)/下パネル";
constexpr char16_t Auto[] = u"オプション(&O)/自動処理設定";
constexpr char16_t Other[] = u"オプション(&O)/その他の設定";
constexpr char16_t Help[] = u"ヘルプ(&H)";

// Row order is menu order. The file menu first comes up through the print path, so its three
// submenus stand above its own separator, properties and quit. A command may stand in several
// menus, as 1010, 1051 and 1058 do, and each place gets its own QAction.
const MenuRow MenuRows[] = {
    {Print, u"成績速報", Act::Command, 1013, "Ctrl+P"},
    {Print, u"ラップ一覧", Act::Command, 1014},
    {Print, u"ラップ解析", Act::Command, 1015},
    {Print, u"表彰者リスト", Act::Command, 1016},
    {Print, u"未帰還者リスト", Act::Command, 1017},
    {Print, nullptr, Act::Separator},
    {Print, u"受付用紙", Act::Command, 1031},
    {Print, u"ＣＣラベル", Act::Command, 1000},
    {Print, nullptr, Act::Separator},
    {Print, u"印刷設定", Act::Command, 1058},
    {Import, u"ラップファイル(&L)", Act::Command, 1061},
    {Export, u"記録一覧(CHTML)", Act::Command, 1018, "Ctrl+H"},
    {Export, u"記録一覧(HTML)", Act::Command, 1019},
    {Export, u"記録一覧(TEXT)", Act::Command, 1020},
    {Export, u"参加者データ一覧(CSV)", Act::Command, 1057},
    {Export, u"ラップファイル", Act::Command, 1022},
    {Export, u"未帰還者リスト", Act::Command, 1021},
    {Export, nullptr, Act::Separator},
    {Export, u"スタートリスト(CHTML)", Act::Command, 1043},
    {Export, u"スタートリスト(HTML)", Act::Command, 1042},
    {File, nullptr, Act::Separator},
    {File, u"プロパティ(&P)", Act::Command, 1044},
    {File, u"終了(&Q)", Act::Quit},

    {Edit, u"当日参加者入力(&O)", Act::Command, 1004, "Ctrl+O"},
    {Edit, u"代走申告入力(&D)", Act::Command, 1005},
    {Edit, u"欠席者入力(&A)", Act::Command, 1012, "Ctrl+B"},
    {Edit, u"記録入力(&R)", Act::Command, 1011, "Ctrl+R"},
    {Edit, u"ゴール時刻手入力(&G)", Act::Command, 1010, nullptr, HiddenGoalInput},
    {Edit, nullptr, Act::Separator},
    {Entry, u"ＩＤ変更", Act::Command, 1047},
    {Entry, u"ＩＤ削除", Act::Command, 1046},
    {Entry, u"クラス・Ｅカード変更", Act::Command, 1048},
    {Entry, u"その他の変更", Act::Command, 1049},
    {Edit, u"ペナチェック状況設定(&P)", Act::Command, 1033, "Ctrl+N", HiddenPenaCheck},

    {View, u"チェックリスト表示(&C)", Act::CheckList},
    {View, u"システム注意情報表示(&N)", Act::Command, 1059},
    {View, u"Ｅカード注意情報表示(&E)", Act::Command, 1051},
    {View, u"計センシステム情報表示(&I)", Act::Command, 1055, nullptr, HiddenSystemInfo},
    {View, nullptr, Act::Separator},
    {View, u"ラップ解析表示(&L)", Act::Command, 1034},

    {Emit, u"Ｅカード読み取り（２５０ユニット）(&R)", Act::Command, 1009, "Ctrl+E"},
    {Emit, nullptr, Act::Separator},
    {Emit, u"試走Ｅカード情報表示(&V)", Act::Command, 1003},
    {Emit, u"試走Ｅカード読み取り（２５０ユニット）(&P)", Act::Command, 1002},
    {Emit, nullptr, Act::Separator},
    {Emit, u"Ｅカード注意情報表示(&E)", Act::Command, 1051},

    {Si, u"ラップファイル読込(&L)", Act::Command, 1039, "Ctrl+S"},
    {Si, u"出走者チェック(&S)", Act::Command, 1056},
    {Si, u"自動読み取り(&A)", Act::Command, 1062},

    {Gsys, u"ゴールデータ読込(&G)", Act::Command, 1008, "Ctrl+G"},
    {Gsys, u"ゴール時刻手入力(&H)", Act::Command, 1010},
    {Gsys, nullptr, Act::Separator},
    {Gsys, u"スタートリスト出力(&S)", Act::Command, 1001},

    {Tool, u"時計の設定(&C)", Act::Command, 1026},
    {Tool, u"時計の同期(&Y)", Act::Command, 1024},
    {Tool, nullptr, Act::Separator},
    {Tool, u"電光速報制御ツール(&S)", Act::Command, 1032},
    {Tool, u"実況情報ウインドウ(&B)", Act::Command, 1050},

    {Network, u"接続(&C)", Act::Command, 1027},
    {Network, u"切断(&D)", Act::Command, 1028},
    {Network, nullptr, Act::Separator},
    {Network, u"ネットワーク情報(&I)", Act::Command, 1030},
    {Network, u"メッセージ送受信(&M)", Act::Command, 1029},

    {Layout, u"カスタムショートカットの設定", Act::Command, 1060},
    {Layout, u"アクティブリストビューを固定", Act::ActiveFix},
    {Layout, u"リストビューのタイトルを表示", Act::TitleVisible},
    {Layout, u"隠しメニューを表示する", Act::Switch, clsOptionControl::ShowHiddenMenuSwitch},
    {Layout, nullptr, Act::Separator},
    {Split, u"分割なし", Act::Split, 3},
    {Split, u"上下分割", Act::Split, 4},
    {Split, u"左右分割", Act::Split, 5},
    {Split, u"３分割（上段分割）", Act::Split, 0},
    {Split, u"３分割（右列分割）", Act::Split, 1},
    {Split, u"４分割", Act::Split, 2},
    {Left, u"なし", Act::LeftPanel, 0},
    {Left, u"ショートカットボタン", Act::LeftPanel, 1},
    {Left, u"情報パネル", Act::LeftPanel, 2},
    {Right, u"なし", Act::RightPanel, 0},
    {Right, u"情報パネル", Act::RightPanel, 1},
    {Top, u"なし", Act::TopPanel, 0},
    {Top, u"コントロールバー", Act::TopPanel, 1},
    {Bottom, u"なし", Act::BottomPanel, 0},
    {Bottom, u"コントロールバー", Act::BottomPanel, 1},
    {Auto, u"電光速報テロップを自動制御する", Act::Switch, clsOptionControl::ScreenTelopSwitch},
    {Auto, u"ペナレポートを自動印刷する", Act::Switch, clsOptionControl::PenaReportSwitch},
    {Auto, u"個人ラップ表を自動印刷する", Act::Switch, clsOptionControl::LapPersonalSwitch},
    {Option, u"印刷設定", Act::Command, 1058},
    {Other, u"ラップ解析をリアルタイムに更新する", Act::Switch, clsOptionControl::LapRefreshSwitch},
    {Other, u"簡易ウェブサーバ機能を有効にする", Act::Switch, clsOptionControl::WebServerSwitch, nullptr,
     HiddenWebServer},

    {Help, u"マニュアル(&M)", Act::Manual},
    {Help, nullptr, Act::Separator},
    {Help, u"バージョン情報(&V)", Act::Command, 1045},
};

// Whole menus the hidden-menu option shows and hides.
const std::pair<const char16_t*, Hidden> HiddenMenus[] = {{Gsys, HiddenGsys}, {Other, HiddenOther}};

} // namespace

// Runs through the table once, making menus on demand, and leaves the entries in members that
// createPanelControllers later copies into the controllers' widget sets. It must therefore run
// before them. The command entries work the other way round: they look up m_execute only when
// triggered, so they can be made before it exists.
void frmMain::buildMenus()
{
    // The list-view context menu; the grid controller adds its entries.
    m_mnuMainGridRightClick = new QMenu(this);
    m_mnuMainGridRightClick->setObjectName(QStringLiteral("mnuMainGridRightClick"));
    m_mnuMainGridSelect = m_mnuMainGridRightClick->addMenu(QStringLiteral("表示クラス変更"));
    m_mnuMainGridSelect->setObjectName(QStringLiteral("mnuMainGridSelect"));
    m_mnuMainGridDummy1 = m_mnuMainGridRightClick->addSeparator();

    // Menus are made in the order the table first names them.
    QMap<QString, QMenu*> menus;
    // Returns the menu for a path and makes the missing levels. For "ファイル(&F)/印刷(&P)" the first
    // pass makes the file menu on the menu bar, the second adds the print menu under it; the next
    // print row finds both in the map.
    const auto menuOf = [this, &menus](const QString& path) {
        const QStringList titles = path.split(u'/');
        QMenu* menu = nullptr;
        QString sofar;
        for (const QString& title : titles) {
            // The key is the whole path so far and not the title alone, so equal titles under
            // different parents stay separate menus.
            sofar = sofar.isEmpty() ? title : sofar + u'/' + title;
            if (QMenu* known = menus.value(sofar)) {
                menu = known;
                continue;
            }
            // The menu is null only at the first title, which belongs on the menu bar.
            menu = menu ? menu->addMenu(title) : menuBar()->addMenu(title);
            menus.insert(sofar, menu);
        }
        return menu;
    };
    const auto checkable = [](QAction* action) {
        action->setCheckable(true);
        return action;
    };
    for (const MenuRow& row : MenuRows) {
        QMenu* menu = menuOf(QString::fromUtf16(row.path));
        // Handled before the text is read, since a separator's text is null.
        if (row.act == Act::Separator) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf16(row.text));
        if (row.key)
            action->setShortcut(QKeySequence(QString::fromLatin1(row.key)));
        // Fills the slots of single entries; the two slots that stand for whole menus are filled
        // after the loop.
        if (row.hidden != NoHidden)
            m_hidden[size_t(row.hidden)] = action;
        switch (row.act) {
        case Act::Command: {
            const int code = row.value;
            // The code stays readable on the action too, beside the copy the lambda keeps.
            action->setData(code);
            // The window exists before Load makes the execute control; a command triggered until
            // then does nothing.
            connect(action, &QAction::triggered, this, [this, code] {
                if (m_execute)
                    m_execute->Execute(code);
            });
            break;
        }
        case Act::Quit: connect(action, &QAction::triggered, this, &QWidget::close); break;
        case Act::CheckList: connect(action, &QAction::triggered, this, &frmMain::ShowCheckList); break;
        case Act::Manual: connect(action, &QAction::triggered, this, &frmMain::ShowManual); break;
        case Act::ActiveFix:
            // Marked from the start; no trigger is connected here, the window only keeps the
            // entry.
            m_mnuMainGridActiveFix = checkable(action);
            m_mnuMainGridActiveFix->setChecked(true);
            break;
        case Act::TitleVisible: m_mnuMainGridTitleVisible = checkable(action); break;
        // The slot is the split kind and not the place in the menu: "分割なし" is listed first but
        // lands in m_mnuMainGrid[3].
        case Act::Split: m_mnuMainGrid[size_t(row.value)] = checkable(action); break;
        // In the four panel groups the value is both the array index and the number later handed
        // to the panel controller. Indexing is unchecked, so a new row with a higher value needs a
        // larger array first.
        case Act::LeftPanel: m_mnuLeftPanel[size_t(row.value)] = checkable(action); break;
        case Act::RightPanel: m_mnuRightPanel[size_t(row.value)] = checkable(action); break;
        case Act::TopPanel: m_mnuTopPanel[size_t(row.value)] = checkable(action); break;
        case Act::BottomPanel: m_mnuBottomPanel[size_t(row.value)] = checkable(action); break;
        case Act::Switch: {
            checkable(action);
            // Each switch goes to its own named field, so a new switch needs a row, a field and a
            // case here.
            switch (clsOptionControl::Switch(row.value)) {
            case clsOptionControl::LapRefreshSwitch: m_optionEntries.lapRefresh = action; break;
            case clsOptionControl::ShowHiddenMenuSwitch: m_optionEntries.showHiddenMenu = action; break;
            case clsOptionControl::LapPersonalSwitch: m_optionEntries.lapPersonal = action; break;
            case clsOptionControl::PenaReportSwitch: m_optionEntries.penaReport = action; break;
            case clsOptionControl::ScreenTelopSwitch: m_optionEntries.screenTelop = action; break;
            case clsOptionControl::WebServerSwitch: m_optionEntries.webServer = action; break;
            }
            break;
        }
        // Never reached, because separators leave the loop early; it keeps the switch complete
        // over the enumeration.
        case Act::Separator: break;
        }
    }
    // A menu is shown or hidden through its menuAction. The lookup gives null for a path no row
    // has used, and that would be dereferenced, so each path in HiddenMenus needs at least one row
    // in the table.
    for (const auto& [path, slot] : HiddenMenus)
        m_hidden[size_t(slot)] = menus.value(QString::fromUtf16(path))->menuAction();
    // A copy by value, so it has to come after both the entries and the whole menus are in
    // m_hidden.
    m_optionEntries.hidden = m_hidden;
    // The four "なし" entries are marked until the panel controller sets its own.
    for (QAction* none : {m_mnuLeftPanel[0], m_mnuRightPanel[0], m_mnuTopPanel[0], m_mnuBottomPanel[0]})
        none->setChecked(true);

    // Found by the same path key the rows used, so the layout menu must have rows of its own.
    m_mnuLayout = menus.value(QString::fromUtf16(Layout));
    m_mnuLayout->setObjectName(QStringLiteral("mnuLayout"));
    m_mnuMainGridActiveFix->setObjectName(QStringLiteral("mnuMainGridActiveFix"));
    m_mnuMainGridTitleVisible->setObjectName(QStringLiteral("mnuMainGridTitleVisible"));
    // These four are looked up by their visible text, so renaming one of the network rows means
    // changing the text here as well; otherwise the member becomes null.
    m_mnuConnect = menuEntry(QStringLiteral("ネットワーク(&N)/接続(&C)"));
    m_mnuDisconnect = menuEntry(QStringLiteral("ネットワーク(&N)/切断(&D)"));
    m_mnuNetworkInfo = menuEntry(QStringLiteral("ネットワーク(&N)/ネットワーク情報(&I)"));
    m_mnuMessage = menuEntry(QStringLiteral("ネットワーク(&N)/メッセージ送受信(&M)"));
}

// Walks down from the menu bar, one title a level, comparing the full text with its mnemonic. The
// first match on a level wins, and a missing title ends the search with null.
QAction* frmMain::menuEntry(const QString& path) const
{
    const QStringList titles = path.split(u'/');
    QList<QAction*> actions = menuBar()->actions();
    for (qsizetype n = 0; n < titles.size(); ++n) {
        QAction* found = nullptr;
        // Separators are passed over because their text is empty and would match an empty title in
        // the path.
        for (QAction* action : actions)
            if (!action->isSeparator() && action->text() == titles[n]) {
                found = action;
                break;
            }
        if (!found)
            return nullptr;
        // The last title may name a submenu too: "ネットワーク(&N)" alone returns that menu's own
        // action.
        if (n + 1 == titles.size())
            return found;
        // A title with more titles after it has to be a menu; a path that goes on below a plain
        // entry gives null.
        if (!found->menu())
            return nullptr;
        actions = found->menu()->actions();
    }
    // Splitting gives at least one title, even for an empty path, so the loop returns first; this
    // line satisfies the compiler.
    return nullptr;
}
