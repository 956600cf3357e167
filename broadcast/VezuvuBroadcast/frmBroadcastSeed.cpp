/*
 * Lists the seeded runners of a chosen class with clocks that advance each second. RefreshData
 * builds the rows from the data model, while Timer1_Timer takes the rows already in the grid model
 * and only ticks them, so new data appears on a refresh and not on a tick. Both pass m_stopTimes
 * to the tick; ToggleStopAt changes it, and the rows' rowMap links a grid row to its key there.
 * SetupView puts the view back to no class, no grid and no stops, at the start and on a new
 * connection.
 */
#include "frmBroadcastSeed.h"

#include "BroadcastRunnerTime.h"

#include <common/ui/basCommonGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>

#include <QComboBox>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTableView>

namespace {

using basCommonGeneral::TwipsToPixels;

const QString Caption = QStringLiteral("シード情報");
const QString CaptionSuffix = QStringLiteral(" - シード情報");

} // namespace

frmBroadcastSeed::frmBroadcastSeed(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastView(parent), m_context(context), m_model(this)
{
    setObjectName(WindowKind());
    setWindowTitle(Caption);
    // The grid does not exist yet, but Qt holds the resize event back until the widget is shown,
    // so resizeEvent does not meet a null grid.
    resize(TwipsToPixels(9000), TwipsToPixels(3195));

    m_cboClass = new QComboBox(this);
    m_cboClass->setObjectName(QStringLiteral("cboClass"));
    m_cboClass->setEditable(false);
    m_cboClass->setGeometry(TwipsToPixels(60), TwipsToPixels(60), TwipsToPixels(2535), TwipsToPixels(300));

    m_model.setUpdateInPlace(true);
    m_model.setHeaderColour(QColor(255, 192, 192));
    m_model.setColumnAlignment(BroadcastSeedRows::Stop, Qt::AlignCenter);
    m_model.setColumnAlignment(BroadcastSeedRows::RankEquivalent, Qt::AlignCenter);
    m_model.setColumnForeground(BroadcastSeedRows::Stop, BroadcastSeedRows::StopColour());

    m_grdBroadcast = new QTableView(this);
    m_grdBroadcast->setObjectName(QStringLiteral("grdBroadcast"));
    m_grdBroadcast->setModel(&m_model);
    m_grdBroadcast->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdBroadcast->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdBroadcast->verticalHeader()->hide();
    // Selected cells keep the white background, so a click that stops a clock leaves no highlight
    // behind.
    m_grdBroadcast->setStyleSheet(QStringLiteral(
        "QTableView { background-color: white; selection-background-color: white; selection-color: palette(button-text); }"
        "QHeaderView::section { background-color: rgb(255, 192, 192); }"));
    m_grdBroadcast->setGeometry(TwipsToPixels(60), TwipsToPixels(420), TwipsToPixels(4575), TwipsToPixels(2715));
    m_grdBroadcast->hide();

    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &frmBroadcastSeed::Timer1_Timer);

    // The activated signal comes from the user's choice alone; filling or resetting the list in
    // SetupView does not trigger it.
    connect(m_cboClass, &QComboBox::activated, this, &frmBroadcastSeed::choose);
    // Model rows count from 0 and rowMap from 1, so model row 0 is looked up as grid row 1.
    connect(m_grdBroadcast, &QTableView::clicked, this,
            [this](const QModelIndex& index) { ToggleStopAt(index.row() + 1); });
    connect(m_grdBroadcast, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { ShowRunnerAt(index.row() + 1); });
    FollowDataEvents(m_context.dataEvent, [this] { RefreshData(); }, [this] { SetupView(); });
    SetupView();
    m_timer.start();
}

void frmBroadcastSeed::SetupView()
{
    setGridShown(false);
    BroadcastRows empty;
    // The headers give the model its columns before the widths are set; the view ignores a width
    // for a column that does not exist.
    empty.headers.resize(BroadcastSeedRows::ColumnCount);
    m_model.setRows(empty);
    const int widths[BroadcastSeedRows::ColumnCount] = {750, 1500, 1050, 1050, 1050, 1200, 600, 600, 900};
    for (int column = 0; column < BroadcastSeedRows::ColumnCount; ++column)
        m_grdBroadcast->setColumnWidth(column, TwipsToPixels(widths[column]));
    m_cboClass->clear();
    if (m_context.mainData) {
        const clsMainData& mainData = *m_context.mainData;
        // Classes count from 1 and the number is stored with the item, which leaves 0 free for
        // chosenClass to mean none.
        for (int i = 1; i <= mainData.ClassCount(); ++i)
            m_cboClass->addItem(mainData.ClassData(i)->ClassName(), i);
    }
    // Adding the first item selects it, so the choice is taken back here.
    m_cboClass->setCurrentIndex(-1);
    m_stopTimes.clear();
}

int frmBroadcastSeed::chosenClass() const
{
    const int index = m_cboClass->currentIndex();
    return index < 0 ? 0 : m_cboClass->itemData(index).toInt();
}

// Nothing here clears m_stopTimes, so choosing another class does not by itself forget the stops.
void frmBroadcastSeed::choose(int index)
{
    if (index < 0)
        return;
    setWindowTitle(m_cboClass->itemText(index) + CaptionSuffix);
    RefreshData();
}

void frmBroadcastSeed::RefreshData()
{
    const int classIndex = chosenClass();
    if (classIndex == 0 || !m_context.mainData)
        return;
    setGridShown(false);
    BroadcastRows rows =
        BroadcastSeedRows::Build(*m_context.mainData, classIndex, BroadcastRunnerTime::TimeOfDayNow());
    // Ticked before the rows reach the model, so the grid appears with its clocks filled in and
    // not a second later.
    BroadcastSeedRows::Tick(*m_context.mainData, classIndex, rows, m_stopTimes, BroadcastRunnerTime::TimeOfDayNow());
    m_model.setRows(std::move(rows));
    setGridShown(true);
}

void frmBroadcastSeed::Timer1_Timer()
{
    const int classIndex = chosenClass();
    if (classIndex == 0 || !m_context.mainData || !m_gridShown)
        return;
    // A copy, because the tick alters the rows while the model hands out its own as const.
    BroadcastRows rows = m_model.rows();
    BroadcastSeedRows::Tick(*m_context.mainData, classIndex, rows, m_stopTimes, BroadcastRunnerTime::TimeOfDayNow());
    m_model.setRows(std::move(rows));
}

void frmBroadcastSeed::ToggleStopAt(int gridRow)
{
    // A row without an entry in rowMap has no runner, and a click on it does nothing.
    const auto found = m_model.rows().rowMap.constFind(gridRow);
    if (found == m_model.rows().rowMap.constEnd())
        return;
    // The grid is not redrawn here: the next tick shows the change.
    if (!m_stopTimes.remove(*found))
        m_stopTimes.insert(*found, BroadcastRunnerTime::TimeOfDayNow());
}

void frmBroadcastSeed::ShowRunnerAt(int gridRow)
{
    ShowRunnerOfRow(m_context, m_model.rows(), gridRow);
}

void frmBroadcastSeed::setGridShown(bool shown)
{
    // A flag of its own, since isVisible on the grid would also be false whenever the window
    // around it is hidden.
    m_gridShown = shown;
    m_grdBroadcast->setVisible(shown);
}

QSize frmBroadcastSeed::sizeHint() const
{
    return QSize(TwipsToPixels(9000), TwipsToPixels(3195));
}

void frmBroadcastSeed::resizeEvent(QResizeEvent* event)
{
    frmBroadcastView::resizeEvent(event);
    if (isMinimized())
        return;
    // 120 twips are the 60 margin on both sides; 480 are the 420 above the grid and 60 below. The
    // clamp keeps a very small window from giving a negative size.
    m_grdBroadcast->resize(std::max(0, width() - TwipsToPixels(120)), std::max(0, height() - TwipsToPixels(480)));
}
