#include "clsLayoutControl.h"

#include "clsMainGridControl.h"
#include "clsPanelControl.h"

#include <common/ui/CaptionFit.h>
#include <common/ui/ColorValue.h>
#include <common/ui/GridSheetModel.h>
#include <common/ui/basCommonGeneral.h>
#include <console/commands/ConsoleSettings.h>
#include <system/config/clsVezuvuConfigSystem.h>

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

#include <algorithm>

using LayoutGeometry::Rect;

namespace {

using ConsoleSettings::MainKey;

constexpr qint32 TitledHeaderColor = 0x00D0D0D0;
// Without titles each view keeps its own header colour, so the views stay
// told apart.
constexpr qint32 UntitledHeaderColors[4] = {0x00C0FFFF, 0x00FFC0FF, 0x00FFFFC0, 0x00C0FFC0};
constexpr int DefaultSplitterTop = 3000;
constexpr int DefaultSplitterLeft = 6000;

// Edges are converted, not sizes: two parts that meet in twips meet in
// pixels, where a pixel is not a whole number of twips.
QRect toPixels(const Rect& r)
{
    const int left = basCommonGeneral::TwipsToPixels(r.left);
    const int top = basCommonGeneral::TwipsToPixels(r.top);
    return QRect(left, top, qMax(0, basCommonGeneral::TwipsToPixels(r.left + r.width) - left),
                 qMax(0, basCommonGeneral::TwipsToPixels(r.top + r.height) - top));
}

void place(QWidget* widget, const Rect& r)
{
    if (widget)
        widget->setGeometry(toPixels(r));
}

void placeLeftWidth(QWidget* widget, int left, int width)
{
    if (!widget)
        return;
    QRect g = widget->geometry();
    g.moveLeft(basCommonGeneral::TwipsToPixels(left));
    if (width >= 0)
        g.setWidth(basCommonGeneral::TwipsToPixels(width));
    widget->setGeometry(g);
}

} // namespace

clsLayoutControl::clsLayoutControl(const Widgets& widgets, clsVezuvuConfigSystem* config, QObject* parent)
    : QObject(parent), m_widgets(widgets), m_config(config)
{
    const int s = LayoutGeometry::SplitterThickness;
    m_bars[0] = Rect{0, DefaultSplitterTop, 0, s};
    m_bars[1] = Rect{DefaultSplitterLeft, 0, s, 0};
    for (int i = 0; i < 2; ++i) {
        QWidget* bar = m_widgets.imgSplitter[i];
        if (!bar)
            continue;
        bar->setCursor(i == 0 ? Qt::SizeVerCursor : Qt::SizeHorCursor);
        bar->setMouseTracking(false);
        bar->installEventFilter(this);
    }
    if (m_widgets.picSplitter)
        m_widgets.picSplitter->hide();
    watchColumns();
}

clsLayoutControl::~clsLayoutControl()
{
    for (QWidget* bar : m_widgets.imgSplitter)
        if (bar)
            bar->removeEventFilter(this);
}

qint32 clsLayoutControl::HeaderColor(int view, bool titlesShown)
{
    if (titlesShown || view < 0 || view >= 4)
        return TitledHeaderColor;
    return UntitledHeaderColors[view];
}

void clsLayoutControl::setMainGridTitleVisible(bool visible)
{
    m_titleVisible = visible;
    if (m_widgets.mnuMainGridTitleVisible) {
        m_widgets.mnuMainGridTitleVisible->setCheckable(true);
        m_widgets.mnuMainGridTitleVisible->setChecked(visible);
    }
    applyHeaderColors();
    writeSetting(QStringLiteral("GRID_TITLE_VISIBLE"), ConsoleSettings::flagText(visible));
}

void clsLayoutControl::applyHeaderColors()
{
    for (int v = 0; v < 4; ++v) {
        QTableView* grid = m_widgets.grdMain[v];
        if (!grid)
            continue;
        const QColor color = ColorValue::toQColor(HeaderColor(v, m_titleVisible));
        // A style sheet survives the model resets of every refill.
        grid->horizontalHeader()->setStyleSheet(
            QStringLiteral("QHeaderView::section { background-color: %1; border: 0px; border-right: 1px solid #a0a0a0;"
                           " border-bottom: 1px solid #a0a0a0; padding: 1px 3px; }")
                .arg(color.name()));
    }
}

void clsLayoutControl::setMainGridCount(int kind)
{
    if (m_count >= 0 && m_count < LayoutGeometry::SplitKindCount && m_widgets.mnuMainGrid[m_count])
        m_widgets.mnuMainGrid[m_count]->setChecked(false);
    m_count = kind;
    writeSetting(QStringLiteral("GRID_COUNT"), QString::number(kind));
    if (const std::optional<LayoutGeometry::SplitKind> split = LayoutGeometry::splitKind(kind)) {
        const bool on[2] = {split->bar0, split->bar1};
        for (int i = 0; i < 2; ++i) {
            if (QWidget* bar = m_widgets.imgSplitter[i]) {
                bar->setEnabled(on[i]);
                // A bar that is off lets the mouse through to the view below.
                bar->setAttribute(Qt::WA_TransparentForMouseEvents, !on[i]);
            }
        }
        for (int v = 0; v < 4; ++v)
            SetGridVisible(v, split->views[v]);
        if (QAction* entry = m_widgets.mnuMainGrid[kind]) {
            entry->setCheckable(true);
            entry->setChecked(true);
        }
    }
    MainGridResize();
}

void clsLayoutControl::SetGridVisible(int view, bool visible)
{
    if (m_grids)
        m_grids->setMainGridVisible(view, visible);
    if (QTableView* grid = m_widgets.grdMain[view])
        grid->setVisible(visible);
    const bool titled = visible && m_titleVisible;
    if (QLabel* label = m_widgets.lblGridTitle[view])
        label->setVisible(titled);
    if (QWidget* bar = m_widgets.shpGridTitle[view])
        bar->setVisible(titled);
    if (visible && m_grids && m_widgets.picMain && !m_widgets.picMain->isHidden())
        m_grids->RefreshMainGrid(view);
}

bool clsLayoutControl::minimised() const
{
    // A client area not laid out yet has no size to fit: placing against it
    // would pull both splitters back past the area's top and left.
    if (m_widgets.client && m_widgets.client->size().isEmpty())
        return true;
    return m_widgets.form && m_widgets.form->isMinimized();
}

// The views are laid out in the main area as it was placed, in whole
// pixels: placed edge by edge, it can be a pixel narrower than its width in
// twips would make it, and a bar as wide as that would stand past its edge.
int clsLayoutControl::mainWidth() const
{
    if (m_widgets.picMain)
        return basCommonGeneral::PixelsToTwips(m_widgets.picMain->width());
    return m_frame.main.width;
}

int clsLayoutControl::mainHeight() const
{
    if (m_widgets.picMain)
        return basCommonGeneral::PixelsToTwips(m_widgets.picMain->height());
    return m_frame.main.height;
}

void clsLayoutControl::MainPanelResize()
{
    if (minimised())
        return;
    QWidget* client = m_widgets.client;
    const int h = client ? basCommonGeneral::PixelsToTwips(client->height()) : 0;
    const int w = client ? basCommonGeneral::PixelsToTwips(client->width()) : 0;
    LayoutGeometry::PanelKinds kinds;
    if (m_panels) {
        kinds.left = m_panels->LeftPanel();
        kinds.right = m_panels->RightPanel();
        kinds.top = m_panels->TopPanel();
        kinds.bottom = m_panels->BottomPanel();
    }
    const int controlBarHeight = m_widgets.picControlBar
                                     ? basCommonGeneral::PixelsToTwips(m_widgets.picControlBar->height())
                                     : LayoutGeometry::ControlBarHeight;
    // The information panel may be wider than designed where its texts
    // need it.
    const int infoWidth = m_widgets.picPanelInfo
                              ? std::max(LayoutGeometry::InfoPanelWidth,
                                         basCommonGeneral::PixelsToTwips(m_widgets.picPanelInfo->minimumWidth()))
                              : LayoutGeometry::InfoPanelWidth;
    m_frame = LayoutGeometry::fitPanels(w, h, kinds, LayoutGeometry::ShortCutPanelWidth, infoWidth,
                                        controlBarHeight);

    // The docked panels stand at the client area's edges, as tall as it.
    if (kinds.left == 1 && m_frame.leftPanel)
        place(m_widgets.picLeftButton, *m_frame.leftPanel);
    else if (kinds.left == 2 && m_frame.leftPanel)
        place(m_widgets.picPanelInfo, *m_frame.leftPanel);
    if (kinds.right == 1 && m_frame.rightPanel)
        place(m_widgets.picPanelInfo, *m_frame.rightPanel);
    if (m_frame.controlBar)
        place(m_widgets.picControlBar, *m_frame.controlBar);
    place(m_widgets.picMain, m_frame.main);

    const LayoutGeometry::ControlBarFit fit = LayoutGeometry::fitControlBar(m_frame.main.width);
    placeLeftWidth(m_widgets.cboKeyValue, m_widgets.cboKeyValue
                                              ? basCommonGeneral::PixelsToTwips(m_widgets.cboKeyValue->x())
                                              : 0,
                   fit.keyWidth);
    placeLeftWidth(m_widgets.cboItemType, fit.itemLeft, fit.itemWidth);
    placeLeftWidth(m_widgets.txtSearch, fit.searchLeft, fit.searchWidth);
    placeLeftWidth(m_widgets.cmbSearch, fit.buttonLeft, -1);
    // The lists and the button as wide as their texts in the font in use,
    // the controls after them moved along.
    QList<QWidget*> bar;
    for (QWidget* control : std::initializer_list<QWidget*>{m_widgets.cboKeyValue, m_widgets.cboItemType,
                                                            m_widgets.txtSearch, m_widgets.cmbSearch})
        if (control)
            bar << control;
    CaptionFit::FitRow(bar);
    MainGridResize();
}

void clsLayoutControl::MainGridResize()
{
    if (minimised())
        return;
    const int H = mainHeight();
    const int W = mainWidth();
    m_bars[0].top = LayoutGeometry::shrinkSplitter(m_bars[0].top, H);
    const int own = LayoutGeometry::shrinkSplitter(m_bars[1].left - m_barGrowth, W);
    // A place the operator chose is kept as chosen, and the views right of
    // the bar keep a third of the area at least.
    const int growth = own == DefaultSplitterLeft ? leftPaneGrowth(own) : 0;
    m_bars[1].left = std::max(own, std::min(own + growth, W * 2 / 3));
    m_barGrowth = m_bars[1].left - own;
    // The title bars as tall as their captions need, clear of the bars'
    // edges, where the font is taller than the design's.
    int titleHeight = LayoutGeometry::TitleHeight;
    for (const QLabel* label : m_widgets.lblGridTitle)
        if (label)
            titleHeight = std::max(titleHeight, basCommonGeneral::PixelsToTwips(CaptionFit::LineHeight(*label)));
    const LayoutGeometry::GridPlacement p = LayoutGeometry::placeGrids(
        m_count, W, H, m_bars[1].left, m_bars[0].top, m_bars[0].height, m_titleVisible, titleHeight);
    if (p.bar0)
        m_bars[0] = *p.bar0;
    if (p.bar1)
        m_bars[1] = *p.bar1;
    applyBar(0);
    applyBar(1);
    for (int v = 0; v < 4; ++v) {
        if (!p.views[v])
            continue;
        m_views[v] = *p.views[v];
        place(m_widgets.grdMain[v], m_views[v]);
        if (p.titleLabels[v] && m_widgets.lblGridTitle[v]) {
            QLabel* label = m_widgets.lblGridTitle[v];
            label->adjustSize();
            // The label fits between its place and the grid's top edge; a
            // font taller than that room stands in the middle of the bar's
            // part above the grid, clear of its edges.
            const int height = titleHeight - (p.titleLabels[v]->top - p.titleBars[v]->top);
            const int lineHeight = CaptionFit::LineHeight(*label);
            const int barTop = basCommonGeneral::TwipsToPixels(p.titleBars[v]->top);
            const int shown = basCommonGeneral::TwipsToPixels(titleHeight);
            const int top = basCommonGeneral::TwipsToPixels(height) >= lineHeight
                                ? basCommonGeneral::TwipsToPixels(p.titleLabels[v]->top)
                                : barTop + std::max(0, (shown - lineHeight) / 2);
            label->setGeometry(basCommonGeneral::TwipsToPixels(p.titleLabels[v]->left), top, label->width(),
                               std::max(lineHeight, basCommonGeneral::TwipsToPixels(height)));
        }
        if (p.titleBars[v])
            place(m_widgets.shpGridTitle[v], *p.titleBars[v]);
    }
}

void clsLayoutControl::applyBar(int index)
{
    if (QWidget* bar = m_widgets.imgSplitter[index]) {
        place(bar, m_bars[index]);
        bar->raise();
    }
}

void clsLayoutControl::setSplitterTop(int top)
{
    m_bars[0].top = top;
    applyBar(0);
}

void clsLayoutControl::setSplitterLeft(int left)
{
    m_bars[1].left = left;
    m_barGrowth = 0;
    applyBar(1);
}

int clsLayoutControl::leftPaneGrowth(int barLeft) const
{
    // The views left of bar 1 were designed to show their first columns
    // in the room the bar gives them: each column that room showed at
    // least half of (its text whole in the design's font) shows whole,
    // at the widths the font in use gave the columns, so that no scroll
    // bar takes what the design showed.
    const std::optional<LayoutGeometry::SplitKind> split = LayoutGeometry::splitKind(m_count);
    if (!split || !split->bar1)
        return 0;
    int growth = 0;
    for (const int v : {0, 2}) {
        const QTableView* grid = m_widgets.grdMain[size_t(v)];
        if (!grid || !split->views[size_t(v)])
            continue;
        const auto* model = qobject_cast<const GridSheetModel*>(grid->model());
        if (!model)
            continue;
        const QHeaderView* header = grid->horizontalHeader();
        const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
        // The view's width as it will be placed, left of the bar.
        const int room = toPixels(Rect{30, 0, barLeft - 30, 0}).width() - 2 * grid->frameWidth() - scrollBar;
        int designLeft = 0;
        int right = 0;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (header->isSectionHidden(column))
                continue;
            const int design = basCommonGeneral::TwipsToPixels(model->sheet().ColWidth(column + model->headerCols()));
            if (room - designLeft < (design + 1) / 2)
                break;
            designLeft += design;
            right += header->sectionSize(column);
        }
        growth = std::max(growth, basCommonGeneral::PixelsToTwips(std::max(0, right - room)));
    }
    return growth;
}

void clsLayoutControl::watchColumns()
{
    // A refill lays a view's columns out anew: the pane left of bar 1
    // follows once the refill is done.
    for (QTableView* grid : {m_widgets.grdMain[0], m_widgets.grdMain[2]}) {
        if (!grid)
            continue;
        connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
            if (m_resizeQueued)
                return;
            m_resizeQueued = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_resizeQueued = false;
                    MainGridResize();
                },
                Qt::QueuedConnection);
        });
    }
}

void clsLayoutControl::SplitterMouseDown(int index, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    if (index < 0 || index > 1)
        return;
    m_dragBar = m_bars[index];
    if (QWidget* drag = m_widgets.picSplitter) {
        place(drag, m_dragBar);
        drag->show();
        drag->raise();
    }
    m_dragging = true;
}

void clsLayoutControl::SplitterMouseMove(int index, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    if (!m_dragging || index < 0 || index > 1)
        return;
    const Rect& bar = m_bars[index];
    if (index == 0)
        m_dragBar.top = LayoutGeometry::dragPosition(bar.top, y, bar.height, mainHeight());
    else
        m_dragBar.left = LayoutGeometry::dragPosition(bar.left, x, bar.width, mainWidth());
    place(m_widgets.picSplitter, m_dragBar);
}

void clsLayoutControl::SplitterMouseUp(int index, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    // A release without its press (the press went to another window) moves
    // nothing.
    if (!m_dragging || index < 0 || index > 1)
        return;
    const Rect& bar = m_bars[index];
    if (index == 0) {
        const int top = LayoutGeometry::releasePosition(m_dragBar.top, bar.height, mainHeight());
        m_bars[0].top = top;
        m_bars[1].height = top;
        writeSetting(QStringLiteral("GRID_HEIGHT"), QString::number(top));
    } else {
        const int left = LayoutGeometry::releasePosition(m_dragBar.left, bar.width, mainWidth());
        m_bars[1].left = left;
        m_barGrowth = 0;
        writeSetting(QStringLiteral("GRID_WIDTH"), QString::number(left));
    }
    if (m_widgets.picSplitter)
        m_widgets.picSplitter->hide();
    m_dragging = false;
    MainGridResize();
}

bool clsLayoutControl::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 2; ++i) {
            if (watched != m_widgets.imgSplitter[i])
                continue;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            const int x = basCommonGeneral::PixelsToTwips(at.x());
            const int y = basCommonGeneral::PixelsToTwips(at.y());
            if (type == QEvent::MouseButtonPress)
                SplitterMouseDown(i, mouse->button(), mouse->modifiers(), x, y);
            else if (type == QEvent::MouseMove)
                SplitterMouseMove(i, mouse->button(), mouse->modifiers(), x, y);
            else
                SplitterMouseUp(i, mouse->button(), mouse->modifiers(), x, y);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void clsLayoutControl::writeSetting(const QString& item, const QString& value)
{
    if (m_config)
        m_config->setValue(MainKey, item, value);
}
