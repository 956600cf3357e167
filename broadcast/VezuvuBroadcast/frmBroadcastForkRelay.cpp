/*
 * Shows the standings of one fork relay class at a time, chosen by tab, and writes them as an HTML
 * page for print or web. BuildForkRelayData reads the classes and FillClassTabs then makes a tab
 * for each; choosing a tab sets m_selected and leads to RefreshData. That calculates the standings
 * of the chosen class, builds the grid from them and lays it out. The same m_standings answer a
 * double click and feed both pages, so these agree with the grid.
 */
#include "frmBroadcastForkRelay.h"

#include "BroadcastRows.h"
#include "frmBroadcastForkRelayPages.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/CbasControl.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsRunnerData.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <exception>

namespace {

using basCommonGeneral::TwipsToPixels;

} // namespace

frmBroadcastForkRelay::frmBroadcastForkRelay(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastView(parent), m_context(context), m_model(this)
{
    setObjectName(WindowKind());
    setWindowTitle(QStringLiteral("フォークリレー"));
    resize(TwipsToPixels(9900), TwipsToPixels(6720));

    m_cmdFile = new QToolButton(this);
    m_cmdFile->setObjectName(QStringLiteral("cmdFile"));
    m_cmdFile->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_cmdFile->setGeometry(TwipsToPixels(60), TwipsToPixels(60), TwipsToPixels(375), TwipsToPixels(315));
    m_label1 = new QLabel(QStringLiteral("印刷用"), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->move(TwipsToPixels(480), TwipsToPixels(135));

    m_command1 = new QToolButton(this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    m_command1->setGeometry(TwipsToPixels(1380), TwipsToPixels(60), TwipsToPixels(375), TwipsToPixels(315));
    m_label2 = new QLabel(QStringLiteral("ウェブ用"), this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->move(TwipsToPixels(1800), TwipsToPixels(135));
    // The labels as large as their texts in the font in use; the second
    // button and its label move along after a wider first label.
    m_label1->adjustSize();
    m_label2->adjustSize();
    // QRect::right() is the last pixel inside the label, hence the + 1. At 15 twips to a pixel the
    // first label starts at 32; if it is 60 wide it ends before 92, and with a gap of 3 the button
    // has to move from 92 to 95.
    const int past = m_label1->geometry().right() + 1 + TwipsToPixels(45) - m_command1->x();
    if (past > 0) {
        m_command1->move(m_command1->x() + past, m_command1->y());
        m_label2->move(m_label2->x() + past, m_label2->y());
    }

    m_tabClass = new QTabBar(this);
    m_tabClass->setObjectName(QStringLiteral("tabClass"));
    m_tabClass->setExpanding(false);
    // tabTop measures the buttons and labels, so they have to have their final size and place by
    // now.
    m_tabClass->setGeometry(TwipsToPixels(0), tabTop(), TwipsToPixels(6795), m_tabClass->sizeHint().height());

    m_grdBroadcast = new QTableView(this);
    m_grdBroadcast->setObjectName(QStringLiteral("grdBroadcast"));
    m_grdBroadcast->setModel(&m_model);
    m_grdBroadcast->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdBroadcast->verticalHeader()->hide();
    // The style's own minimum section size would otherwise stretch the narrow spacer rows and
    // columns.
    m_grdBroadcast->verticalHeader()->setMinimumSectionSize(1);
    m_grdBroadcast->horizontalHeader()->setMinimumSectionSize(1);
    m_grdBroadcast->horizontalHeader()->setFixedHeight(headingHeight());
    m_grdBroadcast->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: #9999cc; }"));
    m_grdBroadcast->move(TwipsToPixels(1080), gridTop());
    // Stays hidden until RefreshData has standings to show.
    m_grdBroadcast->hide();

    connect(m_cmdFile, &QToolButton::clicked, this, &frmBroadcastForkRelay::OutputPrintHtml);
    connect(m_command1, &QToolButton::clicked, this, &frmBroadcastForkRelay::OutputWebHtml);
    connect(m_tabClass, &QTabBar::currentChanged, this, &frmBroadcastForkRelay::tabChanged);
    // RunnerAt takes grid rows from 1 but columns from 0, so just the row is shifted.
    connect(m_grdBroadcast, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { ShowRunnerAt(index.row() + 1, index.column()); });
    FollowDataEvents(m_context.dataEvent, [this] { RefreshData(); });

    // The classes have to be read before the tabs, which store positions in that list.
    BuildForkRelayData();
    FillClassTabs();
}

// Drops the selection and the standings along with the old class list, as both refer to it.
// FillClassTabs has to follow, or the tabs would still carry positions in the former list.
void frmBroadcastForkRelay::BuildForkRelayData()
{
    m_selected = -1;
    m_standings = ForkRelayStandings();
    m_data = m_context.mainData ? ForkRelayClasses::Build(*m_context.mainData) : ForkRelayClasses();
}

void frmBroadcastForkRelay::FillClassTabs()
{
    // Removing tabs and adding the first one change the current tab, and the first tab becomes
    // current before its data is set. The flag makes tabChanged ignore these signals until the
    // strip is complete.
    m_selectingTab = true;
    setGridShown(false);
    m_model.setGrid(ForkRelayGrid());
    while (m_tabClass->count() > 0)
        m_tabClass->removeTab(m_tabClass->count() - 1);
    for (qsizetype i = 0; i < m_data.classes.size(); ++i) {
        // A tab reads "&" as its shortcut mark; the class name shows as it stands.
        const int tab = m_tabClass->addTab(QString(m_data.classes.at(i).name).replace(u'&', QStringLiteral("&&")));
        // The tab carries its position in m_data.classes, which tabChanged reads back.
        m_tabClass->setTabData(tab, qlonglong(i));
    }
    if (m_tabClass->count() > 0)
        m_tabClass->setCurrentIndex(0);
    m_selectingTab = false;
    // The one deliberate call after the flag is cleared, so a fill calculates the standings once.
    if (m_tabClass->count() > 0)
        tabChanged(m_tabClass->currentIndex());
}

void frmBroadcastForkRelay::tabChanged(int index)
{
    // An index below 0 means that the strip has no current tab.
    if (m_selectingTab || index < 0)
        return;
    m_selected = m_tabClass->tabData(index).toLongLong();
    RefreshData();
}

void frmBroadcastForkRelay::RefreshData()
{
    // Without a chosen class, as when there is no main data, the grid stays as it is.
    if (m_selected < 0 || m_selected >= m_data.classes.size())
        return;
    // Hidden while model, widths and heights change, so no half laid out grid is painted.
    setGridShown(false);
    // Teams are calculated anew at each refresh, and the grid is built from this result, so the
    // order of these two steps matters.
    m_standings = ForkRelayStandings::Calc(m_data.classes.at(m_selected).teams);
    m_model.setGrid(ForkRelayGrid::Build(m_standings));
    layoutGrid();
    m_grdBroadcast->setCurrentIndex(m_model.index(0, ForkRelayGrid::Team));
    setGridShown(true);
}

// At least 420 twips down, and lower when a larger font makes the buttons or labels reach further.
int frmBroadcastForkRelay::tabTop() const
{
    return std::max(TwipsToPixels(420), CaptionFit::BottomOf({m_cmdFile, m_label1, m_command1, m_label2}));
}

// Leaves 30 twips under the tab strip, whose height follows the font.
int frmBroadcastForkRelay::gridTop() const
{
    return std::max(TwipsToPixels(750), tabTop() + m_tabClass->sizeHint().height() + TwipsToPixels(30));
}

int frmBroadcastForkRelay::headingHeight() const
{
    // The heading's own font (the header's while the grid is empty), clear
    // of the rule under it.
    const QHeaderView* header = m_grdBroadcast->horizontalHeader();
    const QVariant own = m_model.headerData(0, Qt::Horizontal, Qt::FontRole);
    const QFont font = own.canConvert<QFont>() ? own.value<QFont>().resolve(header->font()) : header->font();
    // The resolved font takes whatever the heading's font leaves open from the header. The extra
    // pixel is for the rule.
    return std::max(TwipsToPixels(ForkRelayGrid::HeadingHeight), CaptionFit::LineHeight(font) + 1);
}

void frmBroadcastForkRelay::layoutGrid()
{
    const ForkRelayGrid& grid = m_model.grid();
    // A width that rounds to 0 pixels would make the column vanish, so each column keeps at least
    // one.
    for (int column = 0; column < grid.columnWidths.size(); ++column)
        m_grdBroadcast->setColumnWidth(column, std::max(1, TwipsToPixels(grid.columnWidths.at(column))));
    m_grdBroadcast->horizontalHeader()->setFixedHeight(headingHeight());
    ColumnWidth::WidenToContents(*m_grdBroadcast);
    QHeaderView* rows = m_grdBroadcast->verticalHeader();
    // Puts all rows back to the plain line height, which also clears heights left over from the
    // grid before; after that just the rows that differ are resized.
    rows->setDefaultSectionSize(std::max(1, TwipsToPixels(ForkRelayGrid::LineHeight)));
    for (int row = 0; row < grid.rowHeights.size(); ++row) {
        if (grid.rowHeights.at(row) != ForkRelayGrid::LineHeight)
            rows->resizeSection(row, std::max(1, TwipsToPixels(grid.rowHeights.at(row))));
    }
    // The rows that hold text grow to their lines in the font in use; the
    // spacer rows, empty, keep their heights.
    ColumnWidth::HeightenToContents(*m_grdBroadcast);
}

void frmBroadcastForkRelay::setGridShown(bool shown)
{
    // Kept apart from the widget's own visibility, which also reads false while the window itself
    // isn't shown.
    m_gridShown = shown;
    m_grdBroadcast->setVisible(shown);
}

void frmBroadcastForkRelay::ShowRunnerAt(int row, int column)
{
    // Without a handler for runner information a double click does nothing.
    if (!m_context.showRunnerInformation)
        return;
    // Whatever fails here leaves the window as it is.
    try {
        if (const auto runner = m_standings.RunnerAt(row, column))
            m_context.showRunnerInformation(runner->ID());
    } catch (const std::exception&) {
    }
}

void frmBroadcastForkRelay::OutputPrintHtml()
{
    outputHtml(true);
}

void frmBroadcastForkRelay::OutputWebHtml()
{
    outputHtml(false);
}

// Writes the standings of the chosen class to a file the user picks, in the print or the web
// layout.
void frmBroadcastForkRelay::outputHtml(bool forPrint)
{
    if (m_selected < 0)
        return;
    // Made at the first export and used again after that; the window owns it as its parent.
    if (!m_dlgSave)
        m_dlgSave = new QFileDialog(this);
    m_dlgSave->selectFile(ForkRelayPages::FileName(SelectedClass()));
    const QString title = QStringLiteral("HTML出力");
    const QString filter = QStringLiteral("*.htm|*.htm");
    // The page is written again and again during a race: no question
    // before replacing it.
    const QString path = m_context.chooseFile ? m_context.chooseFile(*m_dlgSave, 2, title, filter)
                                              : CbasControl::ShowFileDialog(*m_dlgSave, 2, title, filter);
    // An empty path means that no file was chosen, and nothing is written.
    if (path.isEmpty())
        return;
    // Read after the dialog has closed, so a refresh that came in while it was open is in the
    // page.
    const QStringList lines =
        forPrint ? ForkRelayPages::PrintLines(m_standings) : ForkRelayPages::WebLines(m_standings);
    const Status written = BroadcastText::WriteFile(path, ForkRelayPages::Bytes(lines));
    if (!written && m_context.errors)
        m_context.errors->RaiseError(written.error());
}

QStringList frmBroadcastForkRelay::ClassNames() const
{
    QStringList names;
    for (const ForkRelayClasses::Class& relayClass : m_data.classes)
        names << relayClass.name;
    return names;
}

// Gives an empty name when no class is chosen.
QString frmBroadcastForkRelay::SelectedClass() const
{
    return m_selected >= 0 && m_selected < m_data.classes.size() ? m_data.classes.at(m_selected).name : QString();
}

QSize frmBroadcastForkRelay::sizeHint() const
{
    return QSize(TwipsToPixels(9900), TwipsToPixels(6720));
}

void frmBroadcastForkRelay::resizeEvent(QResizeEvent* event)
{
    frmBroadcastView::resizeEvent(event);
    // Minimized or no more than 900 twips high, the window leaves tab strip and grid where they
    // were.
    if (isMinimized() || height() <= TwipsToPixels(900))
        return;
    // The tab strip under the buttons and their labels, the grid under the
    // tab strip, however tall they are in the font in use.
    const int top = gridTop();
    // Margins of 120 twips left, right and below: a window 9900 twips wide has a grid of 9660.
    m_grdBroadcast->setGeometry(TwipsToPixels(120), top, std::max(0, width() - TwipsToPixels(240)),
                                std::max(0, height() - top - TwipsToPixels(120)));
    // Set at each resize because the strip's height comes from its size hint, not from a fixed
    // number.
    m_tabClass->setGeometry(TwipsToPixels(60), tabTop(), std::max(0, width() - TwipsToPixels(120)),
                            m_tabClass->sizeHint().height());
}
