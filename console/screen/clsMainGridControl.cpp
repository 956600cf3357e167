/*
 * Drives the console's four list views: which grid type and option each one shows, and when its
 * rows are rebuilt. A choice of type, from the combo or the context menu, ends in setMainGridType,
 * which builds the active view through ConsoleFunction; an option choice and the data, network and
 * history signals end in RefreshMainGrid, which refills a view. The row keys that come back are
 * kept per view, and a double click looks its key up there. The combos and menus act on the active
 * view, which is -1 at first, so they change nothing until setMainGridActiveIndex has taken a
 * view.
 */
#include "clsMainGridControl.h"

#include <console/commands/ConsoleFunction.h>
#include <console/commands/ConsoleSettings.h>
#include <console/commands/clsOptionControl.h>

#include <common/ui/ColorValue.h>
#include <common/ui/GridSheetModel.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetworkEventReceiver.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTableView>

#include <algorithm>

namespace {

using ConsoleSettings::MainKey;

// mainDataRefresh raises this with START before it refills the views and with FINISH afterwards;
// networkConnect raises START alone.
const QString RefreshEvent = QStringLiteral("MAINFORM_REFRESH");

struct TypeRow {
    int type;
    const char16_t* comboText;   // nullptr: not offered in the type combo
    const char16_t* contextText; // nullptr: not in the context menu
    // Laid out as 0x00BBGGRR: 0x002080C0 is blue 0x20, green 0x80 and red 0xC0.
    qint32 titleBarColor;
};

// The grid types as the console offers them, in the type combo's order.
constexpr TypeRow TypeRows[] = {
    {VEZUVU_GRID_CLASS, u"クラスリスト", u"クラスリスト(&C)", 0x002080C0},
    {VEZUVU_GRID_STARTLIST, u"スタートリスト", u"スタートリスト(&S)", 0x00808000},
    {VEZUVU_GRID_OPENLIST, u"当日申込者", u"当日参加者リスト(&O)", 0x0020A020},
    {VEZUVU_GRID_RESULT, u"記録一覧", u"記録一覧(&K)", 0x00804040},
    {VEZUVU_GRID_ABSENT, u"欠席者", u"欠席者リスト(&A)", 0x00800080},
    {VEZUVU_GRID_NORETURN, u"未帰還者", u"未帰還者リスト(N)", 0x002020A0},
    {VEZUVU_GRID_REPORT, u"レポート", u"ゴール確定レポート(&G)", 0x00404080},
    {VEZUVU_GRID_HISTORY, u"操作履歴", u"操作履歴(&H)", 0x00408040},
    {VEZUVU_GRID_NETWORK, u"ネットワーク情報", u"ネットワーク情報", 0x00606060},
};
// Used for a type that has no row above, such as VEZUVU_GRID_LAP.
constexpr qint32 OtherTitleBarColor = 0x00606060;

// The pointer refers to the constant table and so stays valid; nullptr means that the table has no
// row for the type.
const TypeRow* typeRow(int gridType)
{
    for (const TypeRow& row : TypeRows)
        if (row.type == gridType)
            return &row;
    return nullptr;
}

// Guards the arrays indexed by view. It also rejects -1, the active index before a view is chosen,
// so callers can test m_active with it.
bool validView(int view)
{
    return view >= 0 && view < clsMainGridControl::ViewCount;
}

} // namespace

clsMainGridControl::clsMainGridControl(const Widgets& widgets, const Sources& sources, QObject* parent)
    : QObject(parent), m_widgets(widgets), m_sources(sources)
{
    for (int v = 0; v < ViewCount; ++v) {
        QTableView* grid = m_widgets.grdMain[v];
        if (!grid)
            continue;
        // Mouse presses in an item view arrive at its viewport, so the filter has to sit there and
        // not on the table itself.
        grid->viewport()->installEventFilter(this);
        connect(grid, &QAbstractItemView::doubleClicked, this, [this, v](const QModelIndex& index) {
            QTableView* view = m_widgets.grdMain[v];
            // The model numbers its data rows from 0, while DblClick counts the header as row 0.
            // With one header row, model row 0 becomes grid row 1, which has the first key.
            const int headerRows = GridSheetModel::of(*view).headerRows();
            emit detailRequested(DblClick(v, index.row() + headerRows));
        });
    }
    if (m_widgets.cboItemType)
        connect(m_widgets.cboItemType, &QComboBox::currentIndexChanged, this, &clsMainGridControl::itemTypeChanged);
    if (m_widgets.cboKeyValue)
        connect(m_widgets.cboKeyValue, &QComboBox::currentIndexChanged, this, &clsMainGridControl::keyValueChanged);
    if (m_widgets.mnuMainGridActiveFix) {
        m_widgets.mnuMainGridActiveFix->setCheckable(true);
        // Qt has already toggled the check mark when triggered arrives, so the new state is taken
        // from m_activeFix and the setter writes the mark again. setChecked does not emit
        // triggered, so this cannot loop.
        connect(m_widgets.mnuMainGridActiveFix, &QAction::triggered, this,
                [this] { setMainGridActiveFix(!m_activeFix); });
    }
    if (m_widgets.mnuMainGridSelect) {
        // The placeholder entry stands for the list while it has no option.
        QAction* placeholder = m_widgets.mnuMainGridSelect->addAction(QString());
        // It keeps position 0 for good, which is why the option entries count from 1.
        m_classItems << placeholder;
    }

    if (auto* receiver = m_sources.dataReceiver) {
        connect(receiver, &clsMainDataEventReceiver::MainDataRefresh, this, &clsMainGridControl::mainDataRefresh);
        connect(receiver, &clsMainDataEventReceiver::NetworkConnect, this, &clsMainGridControl::networkConnect);
        connect(receiver, &clsMainDataEventReceiver::NetworkDisconnect, this, &clsMainGridControl::hideMainArea);
        connect(receiver, &clsMainDataEventReceiver::MainDataStatusChange, this,
                &clsMainGridControl::dataStatusChange);
    }
    if (auto* receiver = m_sources.networkReceiver)
        connect(receiver, &clsNetworkEventReceiver::NetworkConstructionChange, this,
                &clsMainGridControl::networkConstructionChange);
    if (auto* receiver = m_sources.privateReceiver)
        connect(receiver, &clsPrivateEventReceiver::PrivateEvent, this, &clsMainGridControl::privateEvent);

    // The type combo is already connected here; InitGridTypeList blocks its signals, so filling it
    // builds no grid.
    InitGridTypeList();
    InitContextTypeMenu();
}

clsMainGridControl::~clsMainGridControl() = default;

QString clsMainGridControl::TypeComboText(int gridType)
{
    const TypeRow* row = typeRow(gridType);
    return row ? QString::fromUtf16(row->comboText) : QString();
}

qint32 clsMainGridControl::TitleBarColor(int gridType)
{
    const TypeRow* row = typeRow(gridType);
    return row ? row->titleBarColor : OtherTitleBarColor;
}

void clsMainGridControl::InitGridTypeList()
{
    QComboBox* combo = m_widgets.cboKeyValue;
    if (!combo)
        return;
    const QSignalBlocker quiet(combo);
    combo->clear();
    // The type number goes in as item data, because a combo position is not a type number;
    // findData and currentData translate between the two.
    for (const TypeRow& row : TypeRows)
        combo->addItem(QString::fromUtf16(row.comboText), row.type);
    // Adding to an empty combo selects the first entry by itself. No type counts as chosen until
    // RefreshControlBar selects one.
    combo->setCurrentIndex(-1);
}

void clsMainGridControl::InitContextTypeMenu()
{
    QMenu* menu = m_widgets.mnuMainGridRightClick;
    if (!menu)
        return;
    QMenu* others = nullptr;
    // A number added to this list needs a row in TypeRows as well, because the row is dereferenced
    // without a null test.
    for (int type : {0, 1, 2, 4, 5, 6, 7, 8, 10}) {
        const TypeRow* row = typeRow(type);
        QMenu* target = menu;
        if (type == VEZUVU_GRID_NETWORK) {
            others = menu->addMenu(QStringLiteral("その他(&T)"));
            target = others;
        }
        QAction* entry = target->addAction(QString::fromUtf16(row->contextText));
        // RefreshContextTypeMenu compares this number with the active view's type to place the
        // check mark.
        entry->setData(type);
        entry->setCheckable(type != VEZUVU_GRID_NETWORK);
        connect(entry, &QAction::triggered, this, [this, type] { setMainGridType(type); });
        m_typeItems << entry;
    }
}

QString clsMainGridControl::DblClick(int view, int row) const
{
    if (!validView(view))
        return QString();
    const std::optional<QStringList>& keys = m_views[view].keys;
    // The keys have no entry for the header: with 3 keys, rows 1 to 3 give keys 0 to 2, while rows
    // 0 and 4 give an empty string.
    if (!keys || row <= 0 || row > keys->size())
        return QString();
    return keys->at(row - 1);
}

// The setting is stored as -1 for on and 0 for off. While it is on, setMainGridActiveIndex refuses
// every change of the active view, also the one a mouse click asks for.
void clsMainGridControl::setMainGridActiveFix(bool fixed)
{
    m_activeFix = fixed;
    if (m_widgets.mnuMainGridActiveFix)
        m_widgets.mnuMainGridActiveFix->setChecked(fixed);
    writeSetting(QStringLiteral("GRID_ACTIVE_FIX"), fixed ? QStringLiteral("-1") : QStringLiteral("0"));
}

QString clsMainGridControl::MainGridItem(int view) const
{
    return validView(view) ? m_views[view].item : QString();
}

void clsMainGridControl::setMainGridItem(int view, const QString& value)
{
    if (validView(view))
        m_views[view].item = value;
}

bool clsMainGridControl::MainGridVisible(int view) const
{
    return validView(view) && m_views[view].visible;
}

void clsMainGridControl::setMainGridVisible(int view, bool visible)
{
    if (validView(view))
        m_views[view].visible = visible;
}

int clsMainGridControl::MainGridTypeOf(int view) const
{
    return validView(view) ? m_views[view].type : -1;
}

// The reference points into m_views, so its content changes with the next build or refill. An
// invalid view gets a static empty value, because the reference must outlive the call.
const std::optional<QStringList>& clsMainGridControl::rowKeys(int view) const
{
    static const std::optional<QStringList> none;
    return validView(view) ? m_views[view].keys : none;
}

// Moves the selection without rebuilding a grid. The combos and menus are reloaded because they
// show the type and option of the active view.
void clsMainGridControl::setMainGridActiveIndex(int view)
{
    if (m_activeFix || !validView(view))
        return;
    m_active = view;
    writeSetting(QStringLiteral("GRID_ACTIVE"), QString::number(view));
    RefreshContextTypeMenu();
    RefreshControlBar();
}

// Changes the type of the active view and rebuilds it. RefreshControlBar has to run before the
// title and the build: it replaces an option that the new type does not offer, and it selects the
// combo entry whose text RefreshGridTitle reads.
void clsMainGridControl::setMainGridType(int gridType)
{
    const int a = m_active;
    if (!validView(a))
        return;
    m_views[a].type = gridType;
    writeSetting(QStringLiteral("GRID_TYPE_") + QString::number(a), QString::number(gridType));
    RefreshContextTypeMenu();
    RefreshControlBar();
    SetGridStyle(a);
    QTableView* grid = m_widgets.grdMain[a];
    // A hidden view takes over the type, option and colour, but its grid is not built and its old
    // keys stay.
    if (!grid || grid->isHidden())
        return;
    RefreshGridTitle(a);
    if (m_sources.function)
        m_views[a].keys = m_sources.function->MakeDataGrid(*grid, VezuvuGridTypeConst(gridType), m_views[a].item);
}

// Sets up a view, active or not, without touching the combos or the stored settings. It starts
// with the first option the type offers and builds the grid even if the view is not marked
// visible.
void clsMainGridControl::InitMainGrid(int view, int gridType)
{
    if (!validView(view))
        return;
    m_views[view].type = gridType;
    const QStringList options = optionList(gridType);
    m_views[view].item = options.isEmpty() ? QString() : options.first();
    SetGridStyle(view);
    RefreshGridTitle(view);
    QTableView* grid = m_widgets.grdMain[view];
    if (grid && m_sources.function)
        m_views[view].keys = m_sources.function->MakeDataGrid(*grid, VezuvuGridTypeConst(gridType), m_views[view].item);
}

QStringList clsMainGridControl::optionList(int gridType) const
{
    if (!m_sources.function)
        return {};
    // A list that could not be built offers nothing, like a type without
    // options.
    return m_sources.function->GetDataGridItemList(VezuvuGridTypeConst(gridType)).value_or(QStringList());
}

// Reloads the option entries and both combos from the active view. Selecting the option at the end
// runs itemTypeChanged, which writes the text back into the view and sets the menu's check mark.
void clsMainGridControl::RefreshControlBar()
{
    const int a = m_active;
    if (!validView(a))
        return;
    QMenu* select = m_widgets.mnuMainGridSelect;
    if (!m_classItems.isEmpty()) {
        m_classItems.first()->setVisible(true);
        // Counting down keeps the remaining indexes valid while entries are taken out, and
        // stopping at 1 spares the placeholder. Deleting a QAction also removes it from its menu.
        for (qsizetype n = m_classItems.size() - 1; n >= 1; --n)
            delete m_classItems.takeAt(n);
    }
    const QStringList options = optionList(m_views[a].type);

    // From here keyValueChanged returns at once and itemTypeChanged skips the refill. Without the
    // flag, selecting the type below could call setMainGridType, which calls this method again.
    NoEvent = true;
    if (QComboBox* types = m_widgets.cboKeyValue) {
        const int found = types->findData(m_views[a].type);
        // A type missing from the combo shows the first entry; the type held in m_views is left
        // alone.
        types->setCurrentIndex(found >= 0 ? found : 0);
    }

    int position = 0;
    QComboBox* items = m_widgets.cboItemType;
    if (items) {
        // Filling the combo is no choice of the operator's; only the
        // selection below is.
        const QSignalBlocker quiet(items);
        items->clear();
        items->addItems(options);
        // addItems has selected the first option by itself. Starting from -1, even a selection of
        // position 0 is a change and emits the signal that runs itemTypeChanged.
        items->setCurrentIndex(-1);
    }
    for (qsizetype n = 1; n <= options.size(); ++n) {
        const QString& text = options.at(n - 1);
        if (select) {
            QAction* entry = select->addAction(text);
            entry->setCheckable(true);
            const int number = int(n);
            connect(entry, &QAction::triggered, this, [this, number] { ContextClassItem(number); });
            m_classItems << entry;
        }
        // If the view holds B and the type offers A, B and C, position becomes 1. An option that
        // is not in the list leaves it at 0, so the first one is taken.
        if (text == m_views[a].item && position == 0)
            position = int(n - 1);
    }
    const bool any = !options.isEmpty();
    if (items)
        items->setEnabled(any);
    if (select)
        select->menuAction()->setVisible(any);
    if (m_widgets.mnuMainGridDummy1)
        m_widgets.mnuMainGridDummy1->setVisible(any);
    if (any && !m_classItems.isEmpty())
        m_classItems.first()->setVisible(false);

    // The menu entries must exist by now, since this signal leads to RefreshContextClassMenu,
    // which checks the matching one.
    if (items && any)
        items->setCurrentIndex(position);
    else
        m_views[a].item.clear();
    NoEvent = false;
}

void clsMainGridControl::RefreshContextClassMenu()
{
    QComboBox* items = m_widgets.cboItemType;
    if (!items || items->currentIndex() < 0)
        return;
    const int s = items->currentIndex();
    // Entry 0 is the placeholder, so combo index 2 checks entry 3 and clears the others.
    for (qsizetype n = 1; n < m_classItems.size(); ++n)
        m_classItems[n]->setChecked(n == s + 1);
}

// Qt toggles a checkable entry when it is clicked, so the marks are set afresh from the active
// view's type. Without an active view the type is -1 and no entry matches.
void clsMainGridControl::RefreshContextTypeMenu()
{
    const int type = validView(m_active) ? m_views[m_active].type : -1;
    for (QAction* entry : std::as_const(m_typeItems))
        entry->setChecked(entry->isCheckable() && entry->data().toInt() == type);
}

// Joins the type's combo text and the option: VEZUVU_GRID_RESULT with option X reads "記録一覧 - X".
// For the active view the combo's current text is used, so the combo has to be up to date first.
// The view number is not checked here.
void clsMainGridControl::RefreshGridTitle(int view)
{
    QString title;
    if (view == m_active && m_widgets.cboKeyValue)
        title = m_widgets.cboKeyValue->currentText();
    else if (m_widgets.cboKeyValue) {
        const int found = m_widgets.cboKeyValue->findData(m_views[view].type);
        if (found >= 0)
            title = m_widgets.cboKeyValue->itemText(found);
    }
    if (!m_views[view].item.isEmpty())
        title += QStringLiteral(" - ") + m_views[view].item;
    // The label grows for a long title but does not shrink again for a shorter one.
    if (QLabel* label = m_widgets.lblGridTitle[view]) {
        label->setText(title);
        // As wide as the title in the label's font.
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }
}

// Gives the grid its single header row and the title bar the colour of the view's type, so the
// type must be stored before the call.
void clsMainGridControl::SetGridStyle(int view)
{
    if (QTableView* grid = m_widgets.grdMain[view]) {
        GridSheetModel& model = GridSheetModel::of(*grid);
        const GridSheet& current = model.sheet();
        // A sheet that already has this shape is left alone, so repeated calls do not disturb a
        // filled grid.
        if (current.FixedRows() != 1 || current.FixedCols() != 0) {
            {
                GridSheetModel::Fill fill(model);
                GridSheet& sheet = fill.sheet();
                // Two rows leave one below the header.
                if (sheet.Rows() <= 1)
                    sheet.setRows(2);
                if (sheet.Cols() <= 1)
                    sheet.setCols(2);
                sheet.setFixedRows(1);
                sheet.setFixedCols(0);
            }
            model.applyTo(*grid);
        }
        // The chosen row stays marked while the operator works elsewhere.
        QPalette palette = grid->palette();
        palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                         palette.color(QPalette::Active, QPalette::HighlightedText));
        grid->setPalette(palette);
    }
    if (QWidget* bar = m_widgets.shpGridTitle[view]) {
        bar->setAutoFillBackground(true);
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, ColorValue::toQColor(TitleBarColor(m_views[view].type)));
        bar->setPalette(palette);
    }
}

// Refills a view with its present type and option and replaces its keys. A view not marked visible
// gets a new title only, and setMainGridVisible just sets the flag, so such a view needs another
// call once it is shown.
void clsMainGridControl::RefreshMainGrid(int view)
{
    if (!validView(view) || !isConnected())
        return;
    RefreshGridTitle(view);
    if (!m_views[view].visible)
        return;
    QTableView* grid = m_widgets.grdMain[view];
    if (!grid || !m_sources.function)
        return;
    m_views[view].keys =
        m_sources.function->RefreshDataGrid(*grid, VezuvuGridTypeConst(m_views[view].type), m_views[view].item);
    if (m_views[view].type == VEZUVU_GRID_HISTORY || m_views[view].type == VEZUVU_GRID_REPORT)
        scrollToLastLine(view);
}

// Selects the whole last row and scrolls it towards the top. The caller must have tested the view
// and its grid. With 12 rows and one fixed row, last is 11; with the header alone it is 0, which
// is below FixedRows, and nothing is selected.
void clsMainGridControl::scrollToLastLine(int view)
{
    QTableView* grid = m_widgets.grdMain[view];
    GridSheetModel& model = GridSheetModel::of(*grid);
    const int last = model.sheet().Rows() - 1;
    if (last < model.sheet().FixedRows())
        return;
    {
        GridSheetModel::Update update(model);
        GridSheet& sheet = update.sheet();
        sheet.setRow(last);
        sheet.setCol(0);
        sheet.setRowSel(last);
        sheet.setColSel(sheet.Cols() - 1);
    }
    model.applyTo(*grid);
    const QModelIndex index = model.indexOfCell(last, 0);
    if (index.isValid())
        grid->scrollTo(index, QAbstractItemView::PositionAtTop);
}

void clsMainGridControl::ContextClassItem(int n)
{
    QComboBox* items = m_widgets.cboItemType;
    if (!items || n < 1 || n > items->count())
        return;
    // Selecting the current option again makes the combo emit nothing, so itemTypeChanged is
    // called directly. It refills the view and restores the check mark that the click has just
    // toggled off.
    if (items->currentIndex() != n - 1)
        items->setCurrentIndex(n - 1);
    else
        itemTypeChanged();
}

// Runs for the operator's choice and for the selection made by RefreshControlBar. Both store the
// option and update the menu, but NoEvent keeps the second from refilling the view.
void clsMainGridControl::itemTypeChanged()
{
    QComboBox* items = m_widgets.cboItemType;
    const int a = m_active;
    if (!items || !validView(a) || items->currentIndex() < 0)
        return;
    m_views[a].item = items->currentText();
    RefreshContextClassMenu();
    if (!NoEvent)
        RefreshMainGrid(a);
}

void clsMainGridControl::keyValueChanged()
{
    if (NoEvent || !m_widgets.cboKeyValue || m_widgets.cboKeyValue->currentIndex() < 0)
        return;
    setMainGridType(m_widgets.cboKeyValue->currentData().toInt());
}

// A press makes its view the active one before the context menu opens, so the menu shows that
// view's type and options, unless the active view is fixed. The event is passed on, and the table
// still handles the press itself.
bool clsMainGridControl::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int v = 0; v < ViewCount; ++v) {
            QTableView* grid = m_widgets.grdMain[v];
            if (!grid || grid->viewport() != watched)
                continue;
            if (v != m_active)
                setMainGridActiveIndex(v);
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton && m_widgets.mnuMainGridRightClick)
                m_widgets.mnuMainGridRightClick->popup(mouse->globalPosition().toPoint());
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Without a function to ask, the line counts as down and RefreshMainGrid does nothing.
bool clsMainGridControl::isConnected() const
{
    return m_sources.connected && m_sources.connected();
}

void clsMainGridControl::writeSetting(const QString& item, const QString& value)
{
    if (m_sources.config)
        m_sources.config->setValue(MainKey, item, value);
}

void clsMainGridControl::raiseMainFormRefresh(const QString& value)
{
    if (m_sources.events)
        m_sources.events->RaisePrivateEvent(RefreshEvent, value);
}

// History and network views are left out because privateEvent and networkConstructionChange refill
// them. The main area, hidden by a disconnection or a reset, comes back only after the refill.
void clsMainGridControl::mainDataRefresh()
{
    raiseMainFormRefresh(QStringLiteral("START"));
    for (int v = 0; v < ViewCount; ++v)
        if (m_views[v].type != VEZUVU_GRID_HISTORY && m_views[v].type != VEZUVU_GRID_NETWORK)
            RefreshMainGrid(v);
    raiseMainFormRefresh(QStringLiteral("FINISH"));
    if (m_widgets.picMain && m_widgets.picMain->isHidden())
        m_widgets.picMain->show();
}

// Puts each view on the first option of its type and renews its style and title. Apart from the
// VEZUVU_GRID_LAP views, which are refilled here unless LapRefresh() is true, the rows wait for
// mainDataRefresh.
void clsMainGridControl::networkConnect()
{
    if (m_sources.mainForm)
        m_sources.mainForm->repaint();
    // The end comes with the data refresh that follows the load.
    raiseMainFormRefresh(QStringLiteral("START"));
    RefreshControlBar();
    for (int v = 0; v < ViewCount; ++v) {
        const QStringList options = optionList(m_views[v].type);
        m_views[v].item = options.isEmpty() ? QString() : options.first();
        SetGridStyle(v);
        RefreshGridTitle(v);
    }
    if (!m_options || !m_options->LapRefresh())
        refreshViewsOfType(VEZUVU_GRID_LAP);
}

// The area stays hidden until the next mainDataRefresh shows it.
void clsMainGridControl::hideMainArea()
{
    if (m_widgets.picMain)
        m_widgets.picMain->hide();
}

void clsMainGridControl::dataStatusChange(const QString& item, const QString&)
{
    if (item == u"リセット")
        hideMainArea();
}

void clsMainGridControl::networkConstructionChange()
{
    refreshViewsOfType(VEZUVU_GRID_NETWORK);
}

// HISTORY_CHANGEDATA_REFRESH counts only with the value FINISH, while HISTORY_CHANGEDATA_STATUS
// refills the history with whatever value it brings.
void clsMainGridControl::privateEvent(const QString& key, const QString& value)
{
    if (key == u"HISTORY_CHANGEDATA_STATUS" || (key == u"HISTORY_CHANGEDATA_REFRESH" && value == u"FINISH"))
        refreshViewsOfType(VEZUVU_GRID_HISTORY);
}

// The tests for the line and for visibility are left to RefreshMainGrid, so this can be called at
// any time.
void clsMainGridControl::refreshViewsOfType(int gridType)
{
    for (int v = 0; v < ViewCount; ++v)
        if (m_views[v].type == gridType)
            RefreshMainGrid(v);
}
