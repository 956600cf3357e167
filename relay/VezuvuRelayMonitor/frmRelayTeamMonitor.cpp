/*
 * Shows the teams of one relay class in a grid, with one tab for each class the relay data held
 * when the form was made. The constructor wires the controls and event sources, then MakeClassTabs
 * picks the first tab and runs tabClass_Click, which turns the tab's caption into a class and
 * calls RefreshGrid. RefreshGrid has the model rebuilt; the option boxes and the relay refresh
 * event come straight to it. The class name is kept beside the class object, because the object is
 * replaced on a reload and has to be found again by name.
 */
#include "frmRelayTeamMonitor.h"

#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/relay/basRelay.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>
#include <system/event/clsPrivateEventReceiver.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTabBar>
#include <QTableView>

#include <algorithm>

namespace {

using basCommonGeneral::TwipsToPixels;

} // namespace

frmRelayTeamMonitor::frmRelayTeamMonitor(RelayMonitorObjects objects, QWidget* parent)
    : QWidget(parent), m_objects(std::move(objects))
{
    setObjectName(QStringLiteral("frmRelayTeamMonitor"));
    setWindowTitle(QStringLiteral("成績"));

    m_cmdFile = new QPushButton(QStringLiteral("ファイル"), this);
    m_cmdFile->setObjectName(QStringLiteral("cmdFile"));
    m_cmdPrint = new QPushButton(QStringLiteral("印刷"), this);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    m_chkNoRefresh = new QCheckBox(QStringLiteral("更新禁止"), this);
    m_chkNoRefresh->setObjectName(QStringLiteral("chkNoRefresh"));
    m_chkDetail = new QCheckBox(QStringLiteral("詳細"), this);
    m_chkDetail->setObjectName(QStringLiteral("chkDetail"));
    m_chkPatternName = new QCheckBox(QStringLiteral("パターン名"), this);
    m_chkPatternName->setObjectName(QStringLiteral("chkPatternName"));
    m_chkPatternName->setChecked(true);
    m_optPattern = new QRadioButton(QStringLiteral("パターン内順位"), this);
    m_optPattern->setObjectName(QStringLiteral("optPattern"));
    m_optPattern->setChecked(true);
    m_optOrder = new QRadioButton(QStringLiteral("走順内順位"), this);
    m_optOrder->setObjectName(QStringLiteral("optOrder"));
    // Both stay off until setButtons finds a class with teams and a function that makes the
    // window.
    m_cmdFile->setEnabled(false);
    m_cmdPrint->setEnabled(false);

    int left = TwipsToPixels(60);
    // Lines the controls up from left to right: each takes its natural size first, as its width
    // decides where the next one starts.
    for (QWidget* control : std::initializer_list<QWidget*>{m_cmdFile, m_cmdPrint, m_chkNoRefresh, m_chkDetail,
                                                            m_chkPatternName, m_optPattern, m_optOrder}) {
        control->adjustSize();
        control->move(left, TwipsToPixels(60));
        left += control->width() + TwipsToPixels(90);
    }

    m_tabClass = new QTabBar(this);
    m_tabClass->setObjectName(QStringLiteral("tabClass"));
    m_tabClass->setExpanding(false);
    m_grdTeam = new QTableView(this);
    m_grdTeam->setObjectName(QStringLiteral("grdTeam"));
    m_model = new RelayTeamGridModel(this);
    m_grdTeam->setModel(m_model);
    m_grdTeam->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdTeam->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdTeam->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdTeam->verticalHeader()->hide();
    m_grdTeam->setWordWrap(false);

    connect(m_tabClass, &QTabBar::currentChanged, this, &frmRelayTeamMonitor::tabClass_Click);
    // The index is -1 for a click beside the tabs. A click on another tab fails the comparison, as
    // the current tab has not changed yet; currentChanged then handles it, so the work is done
    // once.
    connect(m_tabClass, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on the tab already chosen acts again, as the buttons'
        // enabling follows the click.
        if (index >= 0 && index == m_tabClass->currentIndex())
            tabClass_Click();
    });
    connect(m_grdTeam, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { grdTeam_DblClick(index.row()); });
    // The clicked signal follows the user only, not setChecked. RefreshGrid does not look at
    // "更新禁止", so ticking or unticking that box also rebuilds the grid once; unticking thus catches
    // up on refreshes missed meanwhile.
    for (QCheckBox* box : {m_chkNoRefresh, m_chkDetail, m_chkPatternName})
        connect(box, &QCheckBox::clicked, this, &frmRelayTeamMonitor::RefreshGrid);
    for (QRadioButton* option : {m_optPattern, m_optOrder})
        connect(option, &QRadioButton::clicked, this, &frmRelayTeamMonitor::RefreshGrid);
    connect(m_cmdFile, &QPushButton::clicked, this, [this] { openClassWindow(m_objects.fileWindow); });
    connect(m_cmdPrint, &QPushButton::clicked, this, [this] { openClassWindow(m_objects.printWindow); });

    // Load.
    if (m_objects.dataEvents)
        connect(m_objects.dataEvents, &clsMainDataEventReceiver::NetworkDisconnect, this,
                &frmRelayTeamMonitor::networkDisconnect);
    if (m_objects.privateEvents)
        connect(m_objects.privateEvents, &clsPrivateEventReceiver::PrivateEvent, this,
                &frmRelayTeamMonitor::privateEvent);
    resize(TwipsToPixels(9900), TwipsToPixels(6000));
    // Stays last: choosing the first tab already uses the model, the grid and the buttons.
    MakeClassTabs();
}

frmRelayTeamMonitor::~frmRelayTeamMonitor() = default;

void frmRelayTeamMonitor::MakeClassTabs()
{
    // Removing tabs and adding the first one change the current index, and each change would run
    // tabClass_Click on a half-made bar. With the signals blocked to the end of the method, the
    // click is called by hand below.
    const QSignalBlocker quiet(m_tabClass);
    while (m_tabClass->count() > 0)
        m_tabClass->removeTab(0);
    if (!m_objects.relayData)
        return;
    // Relay classes count from 1, tabs from 0. The caption is also the key by which tabClass_Click
    // finds the class again.
    for (int position = 1; position <= m_objects.relayData->RelayClassCount(); ++position)
        m_tabClass->addTab(m_objects.relayData->RelayClass(position)->RelayClassName());
    if (m_tabClass->count() > 0) {
        m_tabClass->setCurrentIndex(0);
        tabClass_Click();
    }
}

void frmRelayTeamMonitor::tabClass_Click()
{
    const int index = m_tabClass->currentIndex();
    m_currentClassName = index >= 0 ? m_tabClass->tabText(index) : QString();
    // The relay configuration may have renamed or removed the class since
    // the tabs were made: such a tab shows nothing.
    const clsRelayData* relay = m_objects.relayData.get();
    // Existence is asked before the class is fetched; no tab, no relay data or an unknown name all
    // end in nullptr.
    m_currentClass = relay && !m_currentClassName.isEmpty() && relay->IsRelayClassExists(m_currentClassName)
                         ? relay->RelayClass(m_currentClassName)
                         : nullptr;
    const auto order = m_currentClass ? m_currentClass->RankOrder() : nullptr;
    if (order && order->count() > 0) {
        RefreshGrid();
        setButtons(true);
    } else {
        m_grdTeam->hide();
        setButtons(false);
    }
}

void frmRelayTeamMonitor::setButtons(bool hasTeams)
{
    // The file and print windows join later; until then nothing opens them.
    m_cmdFile->setEnabled(hasTeams && bool(m_objects.fileWindow));
    m_cmdPrint->setEnabled(hasTeams && bool(m_objects.printWindow));
}

void frmRelayTeamMonitor::RefreshGrid()
{
    // Once the class is gone, refresh events stop here, even if a class of that name comes back;
    // only tabClass_Click looks the name up again.
    if (!m_currentClass || !m_objects.relayData || !m_objects.mainData)
        return;
    const clsRelayData& relay = *m_objects.relayData;
    // A reload of the relay configuration makes new class objects: the grid
    // follows the class of that name, and shows nothing once it is gone.
    if (!relay.IsRelayClassExists(m_currentClassName)) {
        m_currentClass.reset();
        m_model->clear();
        m_grdTeam->hide();
        setButtons(false);
        return;
    }
    m_currentClass = relay.RelayClass(m_currentClassName);
    setWindowTitle(m_currentClass->RelayClassName() + QStringLiteral(" - 成績"));
    // Set after the early returns so that it is always paired with the reset at the end. A return
    // added in between has to reset the cursor too.
    basCommonGeneral::SetWaitCursor(true, this);

    RelayTeamGridModel::Options options;
    options.detail = m_chkDetail->isChecked();
    options.patternName = m_chkPatternName->isChecked();
    options.patternRank = m_optPattern->isChecked();
    // Hidden until the columns have their widths, so the rebuild is not seen half done.
    m_grdTeam->hide();
    m_model->build(m_currentClass, relay, *m_objects.mainData, options);

    QHeaderView* header = m_grdTeam->horizontalHeader();
    header->resizeSection(RelayTeamGridModel::RankColumn, TwipsToPixels(600));
    header->resizeSection(RelayTeamGridModel::TeamNameColumn, TwipsToPixels(2400));
    header->resizeSection(RelayTeamGridModel::CodeColumn, TwipsToPixels(600));
    // Legs count from 1, so leg 1 falls on FirstLegColumn and leg 3 on FirstLegColumn + 2.
    for (int leg = 1; leg <= m_model->legCount(); ++leg)
        header->resizeSection(RelayTeamGridModel::FirstLegColumn + leg - 1, TwipsToPixels(1350));
    // Comes after the fixed widths, which would otherwise overwrite what it sets.
    ColumnWidth::WidenToContents(*m_grdTeam);
    m_grdTeam->show();
    basCommonGeneral::SetWaitCursor(false, this);
}

void frmRelayTeamMonitor::privateEvent(const QString& key, const QString& value)
{
    // A refresh that arrives while the box is ticked is dropped, not kept for later.
    if (key == RelayRefreshEvent && value == RelayRefreshData && !m_chkNoRefresh->isChecked())
        RefreshGrid();
}

void frmRelayTeamMonitor::networkDisconnect()
{
    // In an MDI area the parent is the frame around this form, so the frame is closed and takes
    // the form with it. Under any other parent the cast gives nullptr and the form closes itself.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        frame->close();
    else
        close();
}

void frmRelayTeamMonitor::grdTeam_DblClick(int row)
{
    // A row without a team code opens nothing.
    const QString code = m_model->teamCodeAt(row);
    if (code.isEmpty() || !m_objects.openTeamInfo)
        return;
    m_objects.openTeamInfo(code);
}

void frmRelayTeamMonitor::openClassWindow(const RelayMonitorObjects::ClassWindowFunction& make)
{
    if (!m_currentClass || !make)
        return;
    // The top-level window, not this form, becomes the owner, so inside an MDI area the new window
    // belongs to the main window.
    QWidget* owner = window();
    if (QWidget* made = make(owner, m_currentClass->RelayClassName()))
        basCommonGeneral::ShowForm(made, 0, owner);
}

void frmRelayTeamMonitor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int innerWidth = width();
    const int innerHeight = height();
    // The grid starts at 750 twips or lower and leaves 120 below it, 870 in all; at 900 or less
    // hardly any height would remain, so the old layout is kept.
    if (isMinimized() || innerHeight <= TwipsToPixels(900))
        return;
    // The class tabs stand below the buttons and as tall as their captions
    // need; the grid below them.
    int controlsBottom = 0;
    // QRect::bottom() is the last row inside the control, hence the + 1: a control at y 4 with
    // height 24 has bottom 27 and ends at 28. The tabs then start at 30 unless 420 twips is more.
    for (const QWidget* control : std::initializer_list<const QWidget*>{m_cmdFile, m_cmdPrint, m_chkNoRefresh, m_chkDetail,
                                                                        m_chkPatternName, m_optPattern, m_optOrder})
        controlsBottom = std::max(controlsBottom, control->geometry().bottom() + 1);
    const int tabTop = std::max(TwipsToPixels(420), controlsBottom + 2);
    const int tabHeight = std::max(TwipsToPixels(330), m_tabClass->sizeHint().height());
    const int gridTop = std::max(TwipsToPixels(750), tabTop + tabHeight);
    // The width loses twice the left margin, which leaves the same gap on the right: 120 twips for
    // the grid, 60 for the tabs.
    m_grdTeam->setGeometry(TwipsToPixels(120), gridTop, innerWidth - TwipsToPixels(240),
                           innerHeight - gridTop - TwipsToPixels(120));
    m_tabClass->setGeometry(TwipsToPixels(60), tabTop, innerWidth - TwipsToPixels(120), tabHeight);
}
