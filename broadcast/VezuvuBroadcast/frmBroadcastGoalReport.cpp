/*
 * Lists the logged events of one kind in a table, for all classes or for the one chosen in a combo
 * box. frmBroadcastEventReport does the work, and its Kind supplies what differs between reports,
 * such as event kind, captions and colour; frmBroadcastGoalReport only fills in a Kind. SetupView
 * rebuilds the class list and passes through cboClass_Click into RefreshData, which builds the
 * rows anew from the main data and the event log. The combo box holds the current choice, so
 * RefreshData can run at any time after the constructor has made the widgets.
 */
#include "frmBroadcastGoalReport.h"

#include "frmBroadcast.h"

#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <function/grids/clsEventLog.h>

#include <QBrush>
#include <QComboBox>
#include <QHeaderView>
#include <QResizeEvent>
#include <QTableView>

namespace {

using basCommonGeneral::TwipsToPixels;

constexpr int HeightTwips = 3195;

} // namespace

QVariant BroadcastReportGridModel::data(const QModelIndex& index, int role) const
{
    // The time column takes the heading's colour and so looks like a fixed column; its other roles
    // still come from the base model.
    if (role == Qt::BackgroundRole && index.isValid() && index.column() == BroadcastGoalReportRows::Time)
        return QBrush(m_fixed);
    return BroadcastGridModel::data(index, role);
}

QVariant BroadcastReportGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::BackgroundRole && orientation == Qt::Horizontal)
        return QBrush(m_fixed);
    return BroadcastGridModel::headerData(section, orientation, role);
}

// The model reads the colour from m_kind, because kind has been moved from by then. Members are
// initialised in the order of their declaration, so m_kind must stay declared before m_model.
frmBroadcastEventReport::frmBroadcastEventReport(const BroadcastViewContext& context, Kind kind, QWidget* parent)
    : frmBroadcastView(parent), m_context(context), m_kind(std::move(kind)), m_model(m_kind.fixedColour, this)
{
    setWindowTitle(m_kind.caption);
    resize(TwipsToPixels(m_kind.widthTwips), TwipsToPixels(HeightTwips));

    m_cboClass = new QComboBox(this);
    m_cboClass->setObjectName(QStringLiteral("cboClass"));
    m_cboClass->setEditable(false);
    m_cboClass->setGeometry(TwipsToPixels(60), TwipsToPixels(60), TwipsToPixels(2535), TwipsToPixels(300));

    m_grdBroadcast = new QTableView(this);
    m_grdBroadcast->setObjectName(QStringLiteral("grdBroadcast"));
    m_grdBroadcast->setModel(&m_model);
    m_grdBroadcast->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdBroadcast->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdBroadcast->verticalHeader()->hide();
    const QColor& fixed = m_kind.fixedColour;
    m_grdBroadcast->setStyleSheet(
        QStringLiteral("QTableView { background-color: white; gridline-color: rgb(192, 192, 192);"
                       " selection-background-color: white; selection-color: palette(button-text); }"
                       "QHeaderView::section { background-color: rgb(%1, %2, %3); }")
            .arg(fixed.red())
            .arg(fixed.green())
            .arg(fixed.blue()));
    m_grdBroadcast->setGeometry(TwipsToPixels(60), TwipsToPixels(420), TwipsToPixels(4575), TwipsToPixels(2715));
    // The grid stays hidden until RefreshData has filled it, and so does not appear while main
    // data or event log is absent.
    m_grdBroadcast->hide();

    // The activated signal comes only from a choice by the user, not from setCurrentIndex, which
    // is why SetupView calls cboClass_Click itself.
    connect(m_cboClass, &QComboBox::activated, this, &frmBroadcastEventReport::cboClass_Click);
    // View rows count from 0, while ShowRunnerAt counts the heading as row 0, hence the added 1.
    connect(m_grdBroadcast, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { ShowRunnerAt(index.row() + 1); });
    connect(m_grdBroadcast, &QTableView::clicked, this, &frmBroadcastEventReport::grdBroadcast_Click);
    FollowDataEvents(m_context.dataEvent, [this] { RefreshData(); }, [this] { SetupView(); });
    SetupView();
    RefreshData();
}

QSize frmBroadcastEventReport::sizeHint() const
{
    return QSize(TwipsToPixels(m_kind.widthTwips), TwipsToPixels(HeightTwips));
}

void frmBroadcastEventReport::SetupView()
{
    BroadcastRows empty;
    empty.headers = BroadcastGoalReportRows::Headers();
    m_model.setRows(empty);
    const QList<int>& widths = BroadcastGoalReportRows::ColumnTwips();
    for (int column = 0; column < widths.size(); ++column)
        m_grdBroadcast->setColumnWidth(column, TwipsToPixels(widths.at(column)));

    m_cboClass->clear();
    // The item data holds the class index, with 0 for all classes. Position and index can differ,
    // because a class without data gets no item: if class 2 is absent, class 3 sits at position 2
    // with data 3.
    m_cboClass->addItem(QStringLiteral("全てのクラス"), 0);
    if (const clsMainData* mainData = m_context.mainData) {
        for (qint32 index = 1; index <= mainData->ClassCount(mdcAll); ++index) {
            if (const auto classData = mainData->ClassData(index))
                m_cboClass->addItem(classData->ClassName(), index);
        }
    }
    // Rebuilding the list drops an earlier choice and returns to all classes.
    m_cboClass->setCurrentIndex(0);
    cboClass_Click(0);
}

void frmBroadcastEventReport::cboClass_Click(int index)
{
    if (index < 0)
        return;
    // The title set in the constructor lasts only until the first pass through here, which puts
    // the class name before the suffix.
    setWindowTitle(m_cboClass->itemText(index) + m_kind.captionSuffix);
    RefreshData();
}

void frmBroadcastEventReport::RefreshData()
{
    // This leaves before anything is hidden or cleared, so the grid keeps its present state.
    if (!m_context.mainData || !m_context.eventLog)
        return;
    const int index = m_cboClass->currentIndex();
    // An empty combo box has index -1 and is treated as all classes.
    const qint32 classIndex = index < 0 ? 0 : m_cboClass->itemData(index).toInt();
    m_gridShown = false;
    m_grdBroadcast->hide();
    m_model.setRows(BroadcastGoalReportRows::Build(*m_context.mainData, *m_context.eventLog, m_kind.eventKind,
                                                   classIndex, m_counters));
    // The widths start from their fixed values at each redraw, so a column widened for earlier
    // rows can become narrow again before the contents are measured.
    const QList<int>& widths = BroadcastGoalReportRows::ColumnTwips();
    for (int column = 0; column < widths.size(); ++column)
        m_grdBroadcast->setColumnWidth(column, TwipsToPixels(widths.at(column)));
    ColumnWidth::WidenToContents(*m_grdBroadcast);
    m_gridShown = true;
    m_grdBroadcast->show();
    // The newest events at the bottom stay in view.
    if (m_model.rowCount() > 0)
        m_grdBroadcast->scrollToBottom();
}

void frmBroadcastEventReport::ShowRunnerAt(int gridRow)
{
    ShowRunnerOfRow(m_context, m_model.rows(), gridRow);
}

void frmBroadcastEventReport::grdBroadcast_Click()
{
    if (!m_kind.stampOnClick)
        return;
    // The window may stand outside a frmBroadcast; the cast then gives null and Tag keeps its
    // value.
    if (auto* main = qobject_cast<frmBroadcast*>(window()))
        Tag = main->activationCounter().Next();
}

void frmBroadcastEventReport::resizeEvent(QResizeEvent* event)
{
    frmBroadcastView::resizeEvent(event);
    // A minimised window has no useful size to fit the grid to.
    if (isMinimized())
        return;
    // The 120 twips are the margins of 60 on both sides, and the 480 are the grid's top at 420
    // plus 60 below. The lower bound of 0 covers a window smaller than its margins.
    m_grdBroadcast->resize(std::max(0, width() - TwipsToPixels(120)), std::max(0, height() - TwipsToPixels(480)));
}

frmBroadcastGoalReport::frmBroadcastGoalReport(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastEventReport(context,
                              Kind{clsEventLog::Goal, QStringLiteral("ゴールレポート"),
                                   QStringLiteral(" - ゴールレポート"), QColor(192, 255, 192), 6000, true},
                              parent)
{
    // The name is set here and not in the base constructor, where the virtual WindowKind would not
    // yet reach this class.
    setObjectName(WindowKind());
}
