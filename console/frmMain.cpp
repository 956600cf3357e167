#include "frmMain.h"

#include <console/commands/ConsoleSettings.h>
#include <console/commands/clsExecuteControl.h>
#include <console/screen/LayoutGeometry.h>
#include <console/screen/clsLayoutControl.h>
#include <console/screen/clsMainGridControl.h>
#include <console/screen/clsPanelControl.h>
#include <console/screen/clsShortCutControl.h>
#include <console/screen/frmCustomShortCut.h>

#include <common/ui/CbasWinAPI.h>
#include <common/ui/StatusLine.h>
#include <common/ui/basCommonGeneral.h>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>

namespace {

using ConsoleSettings::MainKey;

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
    buildCheckList();
    buildStatusLine();
}

frmMain::~frmMain()
{
    // The controllers listen to widgets that go with the window.
    m_options.reset();
    m_execute.reset();
    m_shortCut.reset();
    m_layout.reset();
    m_panels.reset();
    m_grid.reset();
}

void frmMain::buildMainArea()
{
    // The client area holds the panels and the main area at places the
    // layout controller works out; the status bar stays below it.
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setMouseTracking(true);
    m_client->installEventFilter(this);

    m_picMain = new QWidget(m_client);
    m_picMain->setObjectName(QStringLiteral("picMain"));
    m_picMain->setMouseTracking(true);
    m_picMain->installEventFilter(this);
    for (int v = 0; v < 4; ++v) {
        // The title bar lies under its grid's top edge and under its label.
        auto* bar = new QWidget(m_picMain);
        bar->setObjectName(QStringLiteral("shpGridTitle_%1").arg(v));
        bar->setAutoFillBackground(true);
        auto* title = new QLabel(bar->parentWidget());
        title->setObjectName(QStringLiteral("lblGridTitle_%1").arg(v));
        QPalette titlePalette = title->palette();
        titlePalette.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
        title->setPalette(titlePalette);
        // The title bar is 210 twips high; the label's text fits in it.
        QFont titleFont = title->font();
        titleFont.setPixelSize(basCommonGeneral::TwipsToPixels(165));
        title->setFont(titleFont);
        title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto* grid = new QTableView(m_picMain);
        grid->setObjectName(QStringLiteral("grdMain_%1").arg(v));
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->verticalHeader()->hide();
        grid->viewport()->setMouseTracking(true);
        grid->viewport()->installEventFilter(this);
        m_grdMain[v] = grid;
        m_lblGridTitle[v] = title;
        m_shpGridTitle[v] = bar;
    }
    for (int i = 0; i < 2; ++i) {
        // Transparent areas over the gaps between the views that only catch
        // the mouse.
        auto* splitter = new QWidget(m_picMain);
        splitter->setObjectName(QStringLiteral("imgSplitter_%1").arg(i));
        m_imgSplitter[i] = splitter;
    }
    m_picSplitter = new QWidget(m_picMain);
    m_picSplitter->setObjectName(QStringLiteral("picSplitter"));
    m_picSplitter->setAutoFillBackground(true);
    QPalette dragPalette = m_picSplitter->palette();
    dragPalette.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    m_picSplitter->setPalette(dragPalette);
    m_picSplitter->hide();

    m_picControlBar = new QWidget(m_client);
    m_picControlBar->setObjectName(QStringLiteral("picControlBar"));
    m_picControlBar->setMouseTracking(true);
    m_picControlBar->installEventFilter(this);
    m_picControlBar->resize(basCommonGeneral::TwipsToPixels(1200), basCommonGeneral::TwipsToPixels(LayoutGeometry::ControlBarHeight));
    const auto at = [](QWidget* widget, int left, int top, int width, int height) {
        widget->setGeometry(basCommonGeneral::TwipsToPixels(left), basCommonGeneral::TwipsToPixels(top),
                            basCommonGeneral::TwipsToPixels(width), basCommonGeneral::TwipsToPixels(height));
    };
    m_cboKeyValue = new QComboBox(m_picControlBar);
    m_cboKeyValue->setObjectName(QStringLiteral("cboKeyValue"));
    at(m_cboKeyValue, 120, 150, 1455, 330);
    m_cboItemType = new QComboBox(m_picControlBar);
    m_cboItemType->setObjectName(QStringLiteral("cboItemType"));
    at(m_cboItemType, 1740, 150, 1275, 330);
    m_txtSearch[0] = new QLineEdit(m_picControlBar);
    m_txtSearch[0]->setObjectName(QStringLiteral("txtSearch_0"));
    at(m_txtSearch[0], 3120, 150, 855, 330);
    m_cmbSearch[0] = new QPushButton(QStringLiteral("検索"), m_picControlBar);
    m_cmbSearch[0]->setObjectName(QStringLiteral("cmbSearch_0"));
    at(m_cmbSearch[0], 4080, 150, 615, 330);
    m_picControlBar->hide();

    buildShortCutPanel(m_client);
    buildInfoPanel(m_client);

    setCentralWidget(m_client);
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stbBottom"));
    status->setSizeGripEnabled(false);
    status->setMouseTracking(true);
    status->installEventFilter(this);
    m_lblInfo = StatusLine::Add(*status, QStringLiteral("lblInfo"));
    setStatusBar(status);
    setMouseTracking(true);
    // Shown once the line is up: an empty area says nothing is loaded.
    m_picMain->hide();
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
    createPanelControllers();

    clsExecuteControl::Objects commandObjects;
    commandObjects.function = objects.function;
    commandObjects.connection = objects.connection;
    commandObjects.error = objects.error;
    commandObjects.events = objects.events;
    commandObjects.mainForm = this;
    m_execute = std::make_unique<clsExecuteControl>(
        commandObjects, [this, config = objects.config](QWidget* mainForm) -> QWidget* {
            return new frmCustomShortCut(config, [this] { InitShortCutMenu(); }, mainForm);
        });

    m_options = std::make_unique<clsOptionControl>(objects.function, objects.config, m_optionEntries);
    m_panels->setLayoutControl(m_layout.get());
    m_panels->setExecuteControl(m_execute.get());
    m_layout->setPanelControl(m_panels.get());
    m_layout->setMainGridControl(m_grid.get());
    m_shortCut->setExecuteControl(m_execute.get());
    m_grid->setOptionControl(m_options.get());
    CbasWinAPI::FitToWorkArea(*this);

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
    wireStatusSources();
    StatusRefresh();
}

void frmMain::restoreLayout()
{
    // The panels are fitted to the client area, which the window's own
    // layout sizes only when it is first shown.
    if (layout())
        layout()->activate();
    const clsVezuvuConfigSystem* config = m_objects.config;
    const auto number = [config](const char* item, int defaultValue) {
        return config ? ConsoleSettings::number(*config, MainKey, QString::fromLatin1(item), defaultValue)
                      : defaultValue;
    };
    const auto flag = [config](const QString& key, const char* item, bool defaultValue) {
        return config ? ConsoleSettings::flag(*config, key, QString::fromLatin1(item), defaultValue) : defaultValue;
    };
    InitShortCutMenu();
    int types[4];
    for (int v = 0; v < 4; ++v)
        types[v] = config ? ConsoleSettings::number(*config, MainKey, QStringLiteral("GRID_TYPE_%1").arg(v),
                                                    DefaultGridTypes[v])
                          : DefaultGridTypes[v];
    int active = number("GRID_ACTIVE", DefaultActiveView);
    // A stored view that does not exist is taken as never stored.
    if (active < 0 || active >= 4)
        active = DefaultActiveView;

    m_panels->setLeftPanel(number("PANEL_LEFT", 1));
    m_panels->setRightPanel(number("PANEL_RIGHT", 1));
    m_panels->setTopPanel(number("PANEL_TOP", 0));
    m_panels->setBottomPanel(number("PANEL_BOTTOM", 1));
    for (int v = 0; v < 4; ++v)
        m_grid->InitMainGrid(v, types[v]);
    m_grid->setMainGridActiveIndex(active);
    m_grid->setMainGridActiveFix(flag(MainKey, "GRID_ACTIVE_FIX", false));
    if (m_objects.connected && m_objects.connected())
        m_picMain->show();
    m_layout->setMainGridTitleVisible(flag(MainKey, "GRID_TITLE_VISIBLE", true));
    m_layout->setSplitterTop(number("GRID_HEIGHT", 3000));
    m_layout->setSplitterLeft(number("GRID_WIDTH", 6000));
    m_layout->setMainGridCount(number("GRID_COUNT", 0));
    m_options->setLapRefresh(flag(QStringLiteral("LAP"), "REFRESH", false));
    m_options->setShowHiddenMenu(flag(MainKey, "SHOW_HIDDEN_MENU", false));
}
