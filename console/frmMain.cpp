#include "frmMain.h"

#include <console/commands/ConsoleSettings.h>
#include <console/commands/clsExecuteControl.h>
#include <console/screen/clsMainGridControl.h>
#include <console/screen/frmCustomShortCut.h>

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString MainKey = QStringLiteral("MAIN");
// Class list, operation history, result list and start list.
constexpr int DefaultGridTypes[] = {0, 1, 5, 2};
constexpr int DefaultActiveView = 2;
constexpr int DetailCommand = 1054;

} // namespace

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Vezuvu for Windows"));
    buildMainArea();
    buildMenus();
}

frmMain::~frmMain()
{
    // The controllers listen to widgets that go with the window.
    m_options.reset();
    m_execute.reset();
    m_grid.reset();
}

void frmMain::buildMainArea()
{
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);

    m_picMain = new QWidget(central);
    m_picMain->setObjectName(QStringLiteral("picMain"));
    // The layout controller is to place the views by the stored split; until
    // then they stand two by two.
    auto* views = new QGridLayout(m_picMain);
    views->setContentsMargins(0, 0, 0, 0);
    for (int v = 0; v < 4; ++v) {
        auto* cell = new QWidget(m_picMain);
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 0);
        cellLayout->setSpacing(0);
        auto* bar = new QWidget(cell);
        bar->setObjectName(QStringLiteral("shpGridTitle_%1").arg(v));
        auto* barLayout = new QHBoxLayout(bar);
        barLayout->setContentsMargins(4, 1, 4, 1);
        auto* title = new QLabel(bar);
        title->setObjectName(QStringLiteral("lblGridTitle_%1").arg(v));
        QPalette titlePalette = title->palette();
        titlePalette.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
        title->setPalette(titlePalette);
        barLayout->addWidget(title);
        auto* grid = new QTableView(cell);
        grid->setObjectName(QStringLiteral("grdMain_%1").arg(v));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
        cellLayout->addWidget(bar);
        cellLayout->addWidget(grid);
        views->addWidget(cell, v / 2, v % 2);
        m_grdMain[v] = grid;
        m_lblGridTitle[v] = title;
        m_shpGridTitle[v] = bar;
    }

    auto* controlBar = new QWidget(central);
    controlBar->setObjectName(QStringLiteral("picControlBar"));
    auto* barLayout = new QHBoxLayout(controlBar);
    m_cboKeyValue = new QComboBox(controlBar);
    m_cboKeyValue->setObjectName(QStringLiteral("cboKeyValue"));
    m_cboItemType = new QComboBox(controlBar);
    m_cboItemType->setObjectName(QStringLiteral("cboItemType"));
    m_cboItemType->setMinimumContentsLength(16);
    barLayout->addWidget(m_cboKeyValue);
    barLayout->addWidget(m_cboItemType);
    barLayout->addStretch();

    layout->addWidget(m_picMain, 1);
    layout->addWidget(controlBar);
    setCentralWidget(central);
    // Shown once the line is up: an empty area says nothing is loaded.
    m_picMain->hide();
}

void frmMain::buildMenus()
{
    m_mnuMainGridRightClick = new QMenu(this);
    m_mnuMainGridRightClick->setObjectName(QStringLiteral("mnuMainGridRightClick"));
    m_mnuMainGridSelect = m_mnuMainGridRightClick->addMenu(QStringLiteral("表示クラス変更"));
    m_mnuMainGridSelect->setObjectName(QStringLiteral("mnuMainGridSelect"));
    m_mnuMainGridDummy1 = m_mnuMainGridRightClick->addSeparator();

    QMenu* option = menuBar()->addMenu(QStringLiteral("オプション(&O)"));
    option->setObjectName(QStringLiteral("mnuOption"));
    const auto entry = [option](const QString& text) {
        QAction* action = option->addAction(text);
        action->setCheckable(true);
        return action;
    };
    m_optionEntries.lapRefresh = entry(QStringLiteral("ラップ解析をリアルタイムに更新する"));
    m_optionEntries.showHiddenMenu = entry(QStringLiteral("隠しメニューを表示する"));
    m_optionEntries.lapPersonal = entry(QStringLiteral("個人ラップ表を自動印刷する"));
    m_optionEntries.penaReport = entry(QStringLiteral("ペナレポートを自動印刷する"));
    m_optionEntries.screenTelop = entry(QStringLiteral("電光速報テロップを自動制御する"));
    m_mnuMainGridActiveFix = entry(QStringLiteral("アクティブリストビューを固定"));
    m_mnuMainGridActiveFix->setObjectName(QStringLiteral("mnuMainGridActiveFix"));

    // The entries the hidden-menu option shows; the menus they belong to
    // place them.
    const QString hiddenTexts[] = {QStringLiteral("ＧＳＹＳ(&G)"),     QStringLiteral("ゴール時刻手入力(&G)"),
                                   QStringLiteral("その他の設定"),     QStringLiteral("簡易ウェブサーバ機能を有効にする"),
                                   QStringLiteral("計センシステム情報表示(&I)"), QStringLiteral("ペナチェック状況設定(&P)")};
    for (int i = 0; i < clsOptionControl::HiddenEntryCount; ++i)
        m_hidden[size_t(i)] = new QAction(hiddenTexts[i], this);
    m_hidden[2]->setMenu(new QMenu(QStringLiteral("その他の設定"), this));
    option->addAction(m_hidden[2]);
    m_optionEntries.webServer = m_hidden[3];
    m_optionEntries.webServer->setCheckable(true);
    m_hidden[2]->menu()->addAction(m_optionEntries.webServer);
    m_optionEntries.hidden = m_hidden;
}

QAction* frmMain::optionEntry(clsOptionControl::Switch which) const
{
    switch (which) {
    case clsOptionControl::LapRefreshSwitch: return m_optionEntries.lapRefresh;
    case clsOptionControl::ShowHiddenMenuSwitch: return m_optionEntries.showHiddenMenu;
    case clsOptionControl::LapPersonalSwitch: return m_optionEntries.lapPersonal;
    case clsOptionControl::PenaReportSwitch: return m_optionEntries.penaReport;
    case clsOptionControl::ScreenTelopSwitch: return m_optionEntries.screenTelop;
    case clsOptionControl::WebServerSwitch: return m_optionEntries.webServer;
    }
    return nullptr;
}

void frmMain::Load(const Objects& objects)
{
    m_objects = objects;

    clsMainGridControl::Widgets widgets;
    widgets.picMain = m_picMain;
    widgets.grdMain = m_grdMain;
    widgets.lblGridTitle = m_lblGridTitle;
    widgets.shpGridTitle = m_shpGridTitle;
    widgets.cboKeyValue = m_cboKeyValue;
    widgets.cboItemType = m_cboItemType;
    widgets.mnuMainGridRightClick = m_mnuMainGridRightClick;
    widgets.mnuMainGridSelect = m_mnuMainGridSelect;
    widgets.mnuMainGridDummy1 = m_mnuMainGridDummy1;
    widgets.mnuMainGridActiveFix = m_mnuMainGridActiveFix;
    clsMainGridControl::Sources sources;
    sources.function = objects.function;
    sources.config = objects.config;
    sources.events = objects.events;
    sources.dataReceiver = objects.dataReceiver;
    sources.networkReceiver = objects.networkReceiver;
    sources.privateReceiver = objects.privateReceiver;
    sources.connected = objects.connected;
    sources.mainForm = this;
    m_grid = std::make_unique<clsMainGridControl>(widgets, sources);

    clsExecuteControl::Objects commandObjects;
    commandObjects.function = objects.function;
    commandObjects.connection = objects.connection;
    commandObjects.error = objects.error;
    commandObjects.events = objects.events;
    commandObjects.mainForm = this;
    m_execute = std::make_unique<clsExecuteControl>(
        commandObjects, [](QWidget* mainForm) -> QWidget* { return new frmCustomShortCut(mainForm); });

    m_options = std::make_unique<clsOptionControl>(objects.function, objects.config, m_optionEntries);
    m_grid->setOptionControl(m_options.get());

    connect(m_grid.get(), &clsMainGridControl::detailRequested, this,
            [this](const QString& key) { m_execute->Execute(DetailCommand, key); });
    const std::pair<QAction*, clsOptionControl::Switch> switches[] = {
        {m_optionEntries.lapRefresh, clsOptionControl::LapRefreshSwitch},
        {m_optionEntries.showHiddenMenu, clsOptionControl::ShowHiddenMenuSwitch},
        {m_optionEntries.lapPersonal, clsOptionControl::LapPersonalSwitch},
        {m_optionEntries.penaReport, clsOptionControl::PenaReportSwitch},
        {m_optionEntries.screenTelop, clsOptionControl::ScreenTelopSwitch},
        {m_optionEntries.webServer, clsOptionControl::WebServerSwitch},
    };
    for (const auto& [action, which] : switches) {
        connect(action, &QAction::triggered, this, [this, action, which] {
            // The menu's own check mark follows the switch, not the click.
            action->setChecked(!action->isChecked());
            m_options->MenuClick(which, m_objects.question, [this](int code) { m_execute->Execute(code); });
        });
    }
    restoreLayout();
}

void frmMain::restoreLayout()
{
    const clsVezuvuConfigSystem* config = m_objects.config;
    int types[4];
    int active = DefaultActiveView;
    bool activeFix = false;
    bool lapRefresh = false;
    bool showHidden = false;
    for (int v = 0; v < 4; ++v)
        types[v] = config ? ConsoleSettings::number(*config, MainKey, QStringLiteral("GRID_TYPE_%1").arg(v),
                                                    DefaultGridTypes[v])
                          : DefaultGridTypes[v];
    if (config) {
        active = ConsoleSettings::number(*config, MainKey, QStringLiteral("GRID_ACTIVE"), DefaultActiveView);
        activeFix = ConsoleSettings::flag(*config, MainKey, QStringLiteral("GRID_ACTIVE_FIX"), false);
        lapRefresh = ConsoleSettings::flag(*config, QStringLiteral("LAP"), QStringLiteral("REFRESH"), false);
        showHidden = ConsoleSettings::flag(*config, MainKey, QStringLiteral("SHOW_HIDDEN_MENU"), false);
    }
    // A stored view that does not exist is taken as never stored.
    if (active < 0 || active >= 4)
        active = DefaultActiveView;

    for (int v = 0; v < 4; ++v)
        m_grid->InitMainGrid(v, types[v]);
    m_grid->setMainGridActiveIndex(active);
    m_grid->setMainGridActiveFix(activeFix);
    if (m_objects.connected && m_objects.connected())
        m_picMain->show();
    // Until the layout controller places the views, all four show.
    for (int v = 0; v < 4; ++v)
        m_grid->setMainGridVisible(v, true);
    m_options->setLapRefresh(lapRefresh);
    m_options->setShowHiddenMenu(showHidden);
}
