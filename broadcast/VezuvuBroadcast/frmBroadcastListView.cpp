/*
 * Runs the part the commentary lists share: choosing an entry, rebuilding the grid, printing and
 * saving. SetupView fills the choice list and lets the view adjust it in PrepareGrid; a choice
 * then sets the caption and calls RefreshData, which takes the rows from the view's BuildRows.
 * Print and SaveCsv work from the model's rows and the window caption, and m_gridShown keeps both
 * idle until a refresh has succeeded. A derived constructor has to call SetupView, because the
 * pure virtual methods cannot be reached from the constructor here.
 */
#include "frmBroadcastListView.h"

#include "clsCoursePattern.h"

#include <common/CbasGeneral.h>
#include <common/ui/CbasControl.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <system/error/clsVezuvuErrorSystem.h>

#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QResizeEvent>
#include <QStyle>
#include <QTableView>
#include <QToolButton>

namespace {

using basCommonGeneral::TwipsToPixels;

} // namespace

frmBroadcastListView::frmBroadcastListView(const BroadcastViewContext& context, QWidget* parent)
    : frmBroadcastView(parent), m_context(context), m_model(this)
{
    // The window is still hidden, so Qt holds the resize event back until it is shown; by then the
    // grid that resizeEvent uses exists.
    resize(TwipsToPixels(4200), TwipsToPixels(4380));

    m_cboClass = new QComboBox(this);
    m_cboClass->setObjectName(QStringLiteral("cboClass"));
    m_cboClass->setEditable(false);
    m_cboClass->setGeometry(TwipsToPixels(60), TwipsToPixels(60), TwipsToPixels(2535), TwipsToPixels(300));

    m_cmdSave = new QToolButton(this);
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    m_cmdSave->setGeometry(TwipsToPixels(2700), TwipsToPixels(60), TwipsToPixels(435), TwipsToPixels(315));

    m_cmdPrint = new QToolButton(this);
    m_cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    m_cmdPrint->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    m_cmdPrint->setGeometry(TwipsToPixels(3180), TwipsToPixels(60), TwipsToPixels(435), TwipsToPixels(315));

    m_grdBroadcast = new QTableView(this);
    m_grdBroadcast->setObjectName(QStringLiteral("grdBroadcast"));
    m_grdBroadcast->setModel(&m_model);
    m_grdBroadcast->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdBroadcast->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdBroadcast->verticalHeader()->hide();
    m_grdBroadcast->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(192, 192, 192); }"
                                                 "QHeaderView::section { background-color: rgb(192, 192, 255); }"));
    m_grdBroadcast->setGeometry(TwipsToPixels(60), TwipsToPixels(420), TwipsToPixels(3375), TwipsToPixels(3915));
    m_grdBroadcast->hide();

    connect(m_cboClass, &QComboBox::activated, this, &frmBroadcastListView::choose);
    connect(m_cmdSave, &QToolButton::clicked, this, &frmBroadcastListView::SaveCsv);
    connect(m_cmdPrint, &QToolButton::clicked, this, &frmBroadcastListView::Print);
    // Model rows count from 0, ShowRunnerAt from 1.
    connect(m_grdBroadcast, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { ShowRunnerAt(index.row() + 1); });
    FollowDataEvents(m_context.dataEvent, [this] { RefreshData(); }, [this] { SetupView(); });
}

void frmBroadcastListView::SetupView()
{
    m_cboClass->clear();
    if (m_context.mainData) {
        const clsCoursePattern pattern(*m_context.mainData);
        for (const QString& entry : pattern.CourseList()) {
            const clsCoursePattern::Entry choice = clsCoursePattern::Separate(entry);
            // The text is what the user sees; the pattern number travels as item data, and
            // RefreshData reads it back for BuildRows.
            m_cboClass->addItem(choice.text, choice.patternNo);
        }
    }
    // A box that is not editable selects its first added entry by itself, so the empty choice has
    // to be set after filling.
    m_cboClass->setCurrentIndex(-1);
    setGridShown(false);
    m_model.setRows(BroadcastRows());
    // Last, so that a view can replace the entries and rows set above.
    PrepareGrid();
}

void frmBroadcastListView::choose(int index)
{
    if (index < 0)
        return;
    ClassChosen(index);
}

void frmBroadcastListView::ClassChosen(int index)
{
    // The caption is more than a title: it also goes into the printed block, the CSV content and
    // the proposed file name.
    setWindowTitle(m_cboClass->itemText(index) + CaptionSuffix());
    RefreshData();
}

void frmBroadcastListView::RefreshData()
{
    const int index = m_cboClass->currentIndex();
    // Returning here leaves the grid as it was, shown or hidden.
    if (index < 0 || !m_context.mainData || !ChoicesMade())
        return;
    // Hidden while the rows and widths change, and shown again only when both are in place.
    setGridShown(false);
    m_model.setRows(BuildRows(m_cboClass->itemData(index).toInt()));
    applyColumnWidths();
    setGridShown(true);
}

void frmBroadcastListView::setGridShown(bool shown)
{
    // Kept as a flag because isVisible() is also false while the window itself is hidden.
    m_gridShown = shown;
    m_grdBroadcast->setVisible(shown);
}

void frmBroadcastListView::setColumnWidthTwips(int column, int twips)
{
    if (column < 0)
        return;
    // Fills skipped columns with 0, meaning no width set. A first call for column 2 with 900 gives
    // 0, 0, 900, and applyColumnWidths passes over the zeros.
    while (m_columnTwips.size() <= column)
        m_columnTwips << 0;
    m_columnTwips[column] = twips;
    applyColumnWidths();
}

void frmBroadcastListView::applyColumnWidths()
{
    for (int column = 0; column < m_columnTwips.size(); ++column) {
        if (m_columnTwips.at(column) > 0)
            m_grdBroadcast->setColumnWidth(column, TwipsToPixels(m_columnTwips.at(column)));
    }
    // Has to follow the loop, which would otherwise set the columns back to their fixed widths.
    ColumnWidth::WidenToContents(*m_grdBroadcast);
}

void frmBroadcastListView::ShowRunnerAt(int gridRow)
{
    ShowRunnerOfRow(m_context, m_model.rows(), gridRow);
}

void frmBroadcastListView::Print()
{
    if (!m_gridShown || !m_context.print)
        return;
    // An empty font size leaves the dialog at its own.
    m_context.print(PrintText(), PrintFontSize());
}

QString frmBroadcastListView::PrintText() const
{
    return BroadcastText::PrintBlock(windowTitle(), m_model.rows(), PrintColumns());
}

void frmBroadcastListView::SaveCsv()
{
    if (!m_gridShown)
        return;
    // The view is the parent, so the dialog is deleted along with it.
    if (!m_dlgSave)
        m_dlgSave = new QFileDialog(this);
    m_dlgSave->selectFile(BroadcastText::CsvFileName(windowTitle()));
    const QString title = QString();
    const QString filter = QStringLiteral("CSV形式 (*.csv)|*.csv");
    // A save that asks before replacing a file; the file need not exist.
    const QString path = m_context.chooseFile ? m_context.chooseFile(*m_dlgSave, 1, title, filter)
                                              : CbasControl::ShowFileDialog(*m_dlgSave, 1, title, filter);
    // No path means no file was chosen, and nothing is written.
    if (path.isEmpty())
        return;
    const Status written = BroadcastText::WriteFile(path, BroadcastText::CsvBytes(windowTitle(), m_model.rows()));
    if (!written && m_context.errors)
        m_context.errors->RaiseError(written.error());
}

QSize frmBroadcastListView::sizeHint() const
{
    return QSize(TwipsToPixels(4200), TwipsToPixels(4380));
}

void frmBroadcastListView::resizeEvent(QResizeEvent* event)
{
    frmBroadcastView::resizeEvent(event);
    // A minimised window leaves the grid at its last size. Otherwise the margins are 60 twips at
    // the left, right and bottom and 420 at the top: a view of 4200 by 4380 gets a grid of 4080 by
    // 3900.
    if (isMinimized())
        return;
    // A window made smaller than the margins leaves an empty grid, not a
    // negative one.
    m_grdBroadcast->resize(std::max(0, width() - TwipsToPixels(120)), std::max(0, height() - TwipsToPixels(480)));
}
