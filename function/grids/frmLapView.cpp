/*
 * Shows one lap sheet at a time, chosen from a combo box whose entries carry a class or course
 * number as item data. The constructor builds the widgets and ends in RefreshData, which rebuilds
 * the entries and then calls FillLapGrid; a pick in the list calls FillLapGrid alone. Both look up
 * the data model through m_refs when they run, so without a model the list holds only NoDataItem
 * and the grid is hidden. A sheet is written into m_model first and shown once it is complete.
 */
#include "frmLapView.h"

#include "basMakeGrid.h"

#include <common/ui/GridSheetModel.h>
#include <common/ui/basCommonGeneral.h>
#include <data/main/clsMainData.h>
#include <function/facade/basStandardFunction.h>

#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTableView>

#include <exception>

namespace {

using basCommonGeneral::TwipsToPixels;

// Both in twips and converted at each use. The list ends at 120 + 300 = 420, which leaves 60 twips
// above the grid at 480.
const int Margin = 120;
const int GridTop = 480;

// The window's hourglass while a sheet is worked out, taken back however
// the fill ends.
class WaitPointer {
public:
    explicit WaitPointer(QWidget& window) : m_window(window) { m_window.setCursor(Qt::WaitCursor); }
    ~WaitPointer() { m_window.unsetCursor(); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

private:
    QWidget& m_window;
};

} // namespace

frmLapView::frmLapView(basStandardFunction& refs, QWidget* parent)
    : FunctionWindow(refs, CloseOnDisconnect, parent)
{
    setObjectName(QStringLiteral("frmLapView"));
    setWindowTitle(Caption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);

    // Created before the list and the grid, because Qt stacks later children above earlier ones
    // and the panel must lie behind both.
    m_shpBack = new QFrame(this);
    m_shpBack->setObjectName(QStringLiteral("shpBack"));
    m_shpBack->setAutoFillBackground(true);
    QPalette back = m_shpBack->palette();
    back.setColor(QPalette::Window, QColor(224, 224, 224));
    m_shpBack->setPalette(back);
    m_shpBack->setGeometry(0, 0, TwipsToPixels(6915), TwipsToPixels(3795));

    m_cboClassList = new QComboBox(this);
    m_cboClassList->setObjectName(QStringLiteral("cboClassList"));
    m_cboClassList->setEditable(false);
    m_cboClassList->setGeometry(TwipsToPixels(Margin), TwipsToPixels(Margin), TwipsToPixels(3195),
                                TwipsToPixels(300));

    m_grdLapView = new QTableView(this);
    m_grdLapView->setObjectName(QStringLiteral("grdLapView"));
    m_grdLapView->setGeometry(TwipsToPixels(Margin), TwipsToPixels(GridTop), TwipsToPixels(6675),
                              TwipsToPixels(3195));
    m_grdLapView->setSelectionMode(QAbstractItemView::NoSelection);
    m_grdLapView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette grid = m_grdLapView->palette();
    grid.setColor(QPalette::Base, QColor(208, 208, 208));
    grid.setColor(QPalette::Button, QColor(224, 224, 224));
    m_grdLapView->setPalette(grid);
    m_model = &GridSheetModel::of(*m_grdLapView);
    {
        GridSheetModel::Fill fill(*m_model);
        fill.sheet().setFixedRows(2);
        fill.sheet().setFixedCols(1);
    }

    // Larger than the sizes set above, which are only starting values: resizeEvent stretches the
    // panel and the grid to the window, here to about 9195 - 2 * 120 = 8955 twips of grid width.
    resize(TwipsToPixels(9195), TwipsToPixels(5835));

    // A pick by the operator, also of the entry already shown: the sheet
    // then shows the data of this moment.
    connect(m_cboClassList, &QComboBox::activated, this, [this] { runHandler([this] { FillLapGrid(); }); });

    // Has to come last: it uses the list, the grid and m_model.
    RefreshData();
}

void frmLapView::showWindow()
{
    basCommonGeneral::ShowForm(this, 0, m_refs.mainForm);
    if (QWidget* owner = parentWidget()) {
        // A top-level window is moved in screen coordinates, hence mapToGlobal. With the owner's
        // centre at (800, 500), a window of 600 by 400 goes to (500, 300).
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
    raise();
    activateWindow();
}

void frmLapView::FillLapGrid()
{
    if (!m_refs.mainData) {
        m_grdLapView->hide();
        return;
    }
    // An empty list has index -1 and counts as 0, the same value the prompt and the "no data"
    // entry carry.
    const qint32 value = m_cboClassList->currentIndex() >= 0 ? m_cboClassList->currentData().toInt() : 0;
    const clsMainData& mainData = *m_refs.mainData;
    try {
        const std::optional<int> controlCount = basMakeGrid::LapSheetControlCount(mainData, value);
        if (!controlCount) {
            m_grdLapView->hide();
            return;
        }
        // Declared inside the try block, so on an exception the pointer is back to normal before
        // the handler reports the error.
        WaitPointer wait(*this);
        m_grdLapView->hide();
        {
            GridSheetModel::Fill fill(*m_model);
            basMakeGrid::WriteLapSheet(fill.sheet(), mainData, value, *controlCount);
        }
        // Runs after the inner block has closed the fill, so the view is given a finished sheet.
        m_model->applyTo(*m_grdLapView);
        m_grdLapView->show();
    } catch (const std::exception&) {
        // The sheet stays hidden rather than half written.
        m_grdLapView->hide();
        m_refs.raiseError(QStringLiteral("ラップ一覧を作成できませんでした"));
    }
}

void frmLapView::RefreshData()
{
    // Index 0 is the prompt or "no data", so only a real entry is remembered; course entries may
    // be negative, which is why the index is tested and not the value.
    const qint32 previous =
        m_cboClassList->currentIndex() > 0 ? m_cboClassList->currentData().toInt() : 0;
    {
        // Keeps the list silent while it is emptied and refilled; the sheet is worked out once, by
        // the call after this block.
        QSignalBlocker block(m_cboClassList);
        m_cboClassList->clear();
        m_cboClassList->addItem(PromptItem, 0);
        if (m_refs.mainData) {
            QStringList items;
            Collection<qint32> keys;
            try {
                basMakeGrid::MakeLapItemList(*m_refs.mainData, items, keys);
            } catch (const std::exception&) {
                // The keys may be half filled after a throw; with no items the loop below adds
                // nothing and the list falls through to "no data".
                items.clear();
                m_refs.raiseError(QStringLiteral("ラップ一覧を作成できませんでした"));
            }
            // Collection counts from 1 and QStringList from 0, so items.at(0) belongs to
            // keys.item(1).
            for (int i = 0; i < items.size(); ++i)
                m_cboClassList->addItem(items.at(i), keys.item(i + 1));
        }
        if (m_cboClassList->count() == 1) {
            m_cboClassList->clear();
            m_cboClassList->addItem(NoDataItem, 0);
        }
        m_cboClassList->setCurrentIndex(0);
        // A remembered 0 finds the first entry again; a class that has gone gives -1 and leaves
        // the first entry selected.
        const int kept = m_cboClassList->findData(previous);
        if (kept >= 0)
            m_cboClassList->setCurrentIndex(kept);
    }
    FillLapGrid();
}

void frmLapView::CloseWindow()
{
    close();
}

void frmLapView::resizeEvent(QResizeEvent* event)
{
    FunctionWindow::resizeEvent(event);
    const QSize inner = event->size();
    m_shpBack->setGeometry(0, 0, inner.width(), inner.height());
    const int margin = TwipsToPixels(Margin);
    const int width = inner.width() - 2 * margin;
    // The grid keeps its top and gives up one margin below. With a margin of 8 and a top of 32, an
    // inner size of 600 by 400 gives a grid of 584 by 360.
    const int height = inner.height() - m_grdLapView->y() - margin;
    // Smaller than its margins, the window leaves the grid as it was.
    if (width < 0 || height < 0)
        return;
    m_grdLapView->setGeometry(margin, m_grdLapView->y(), width, height);
}
