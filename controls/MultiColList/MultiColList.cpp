/*
 * Shows a list as a grid with a title row, holding the data in a GridSheet behind a model. List
 * row n is sheet row n + 1, since row 0 holds the titles. Changes go through a scoped Update on
 * the model; where widths or the selection change, applyTo follows to bring them to the view. The
 * size setters resize the sheet, renew the stores kept beside it for row values and fill marks,
 * and repaint the stripes. Once a property bag has been handed over, the property setters report
 * changes to it by name.
 */
#include "MultiColList.h"

#include "PropertyBag.h"

#include <common/ui/ColorValue.h>
#include <common/ui/GridSheet.h>
#include <common/ui/GridSheetModel.h>
#include <common/ui/basCommonGeneral.h>

#include <QApplication>
#include <QHeaderView>
#include <QTableView>

#include <limits>
#include <stdexcept>

namespace {

// Given as a column width, this asks for the room the other columns leave. Only the fact is
// remembered in m_fillMarks; the sheet gets the computed width.
constexpr qint32 FillMark = -1;
// Twips kept free when a column fills the grid; the next value is the width used when no room is
// left.
constexpr qint32 FillReserve = 480;
constexpr qint32 FillFallback = 960;

bool holdsObject(const QVariant& value)
{
    return value.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

} // namespace

// Only the sheet is given a size here. The row values and fill marks get their slots from
// setListCount and setCols.
MultiColList::MultiColList(QWidget* parent)
    : QWidget(parent), m_grid(new QTableView(this)), m_model(new GridSheetModel(m_grid))
{
    m_grid->setObjectName(QStringLiteral("MainGrid"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    for (QHeaderView* header : {m_grid->horizontalHeader(), m_grid->verticalHeader()}) {
        header->setSectionsClickable(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    // The designed grid: a title row over four empty rows of three columns,
    // kept until the host sets a size.
    {
        GridSheetModel::Fill fill(*m_model);
        GridSheet& sheet = fill.sheet();
        sheet.setFixedRows(1);
        sheet.setFixedCols(0);
        sheet.setRows(5);
        sheet.setCols(3);
    }
    m_model->setCurrent(1, 0);
    m_model->applyTo(*m_grid);
    applyColors();
}

MultiColList::~MultiColList() = default;

// Cells ---------------------------------------------------------------------

void MultiColList::checkCell(qint32 row, qint32 col) const
{
    const GridSheet& sheet = m_model->sheet();
    if (row < 0 || col < 0 || row >= sheet.Rows() || col >= sheet.Cols())
        throw std::out_of_range("MultiColList: no such cell");
}

QString MultiColList::List(qint32 listIndex, qint32 colIndex) const
{
    // Index 0 is sheet row 1, and -1 reaches the title row. The sum is made in 64 bits because the
    // largest index would overflow; that case is passed on as -1, which checkCell refuses.
    const qint64 row = qint64(listIndex) + 1;
    checkCell(row > std::numeric_limits<qint32>::max() ? -1 : qint32(row), colIndex);
    return m_model->sheet().TextMatrix(int(row), colIndex);
}

void MultiColList::setList(qint32 listIndex, qint32 colIndex, const QString& text)
{
    const qint64 row = qint64(listIndex) + 1;
    checkCell(row > std::numeric_limits<qint32>::max() ? -1 : qint32(row), colIndex);
    GridSheetModel::Update update(*m_model);
    update.sheet().setTextMatrix(int(row), colIndex, text);
}

QString MultiColList::Title(qint32 colIndex) const
{
    checkCell(0, colIndex);
    return m_model->sheet().TextMatrix(0, colIndex);
}

void MultiColList::setTitle(qint32 colIndex, const QString& text)
{
    checkCell(0, colIndex);
    GridSheetModel::Update update(*m_model);
    update.sheet().setTextMatrix(0, colIndex, text);
}

QVariant MultiColList::ItemData(qint32 listIndex) const
{
    if (listIndex < 0 || size_t(listIndex) >= m_itemData.size())
        throw std::out_of_range("MultiColList: no such row value");
    const QVariant& slot = m_itemData[size_t(listIndex)];
    // An object that has been deleted since comes back as a null pointer instead of a dangling
    // one.
    if (slot.metaType() == QMetaType::fromType<QPointer<QObject>>())
        return QVariant::fromValue(slot.value<QPointer<QObject>>().data());
    return slot;
}

void MultiColList::setItemData(qint32 listIndex, const QVariant& value)
{
    if (listIndex < 0 || size_t(listIndex) >= m_itemData.size())
        throw std::out_of_range("MultiColList: no such row value");
    // Objects are held through a QPointer: the list does not own them or keep them alive. Other
    // values are stored as they are.
    m_itemData[size_t(listIndex)] =
        holdsObject(value) ? QVariant::fromValue(QPointer<QObject>(value.value<QObject*>())) : value;
}

void MultiColList::Clear()
{
    {
        GridSheetModel::Update update(*m_model);
        update.sheet().Clear();
    }
    // As if both counts came from 0: the stores are renewed and the stripes
    // painted even when the sizes are already 3 and 5.
    m_cols = 0;
    m_listCount = 0;
    setCols(3);
    setListCount(5);
}

// Columns -------------------------------------------------------------------

qint32 MultiColList::presentWidth(int col) const
{
    // DefaultWidth is a marker, not a size, so the width the view really uses is asked for
    // instead.
    const int twips = m_model->sheet().ColWidth(col);
    if (twips != GridSheet::DefaultWidth)
        return twips;
    return basCommonGeneral::PixelsToTwips(m_grid->columnWidth(col));
}

qint32 MultiColList::FillWidth(qint32 gridWidth, const std::vector<qint32>& widths, int k)
{
    // Summed wide: the widths are 32-bit and their total may not fit.
    qint64 sum = 0;
    for (qint32 width : widths)
        sum += width;
    // The column's own width is part of the sum and is added back; an index outside the list adds
    // nothing. With a grid of 6000 and widths of 1000, 1500 and 2000, column 2 gets 6000 + 2000 -
    // 4500 - 480 = 3020.
    const qint64 own = (k >= 0 && size_t(k) < widths.size()) ? widths[size_t(k)] : 0;
    const qint64 width = qint64(gridWidth) + own - sum - FillReserve;
    if (width <= 0)
        return FillFallback;
    return qint32(qMin<qint64>(width, std::numeric_limits<qint32>::max()));
}

void MultiColList::applyFill(int col)
{
    std::vector<qint32> widths;
    const int cols = m_model->sheet().Cols();
    widths.reserve(size_t(cols));
    for (int c = 0; c < cols; ++c)
        widths.push_back(presentWidth(c));
    const qint32 width = FillWidth(basCommonGeneral::PixelsToTwips(m_grid->width()), widths, col);
    {
        GridSheetModel::Update update(*m_model);
        update.sheet().setColWidth(col, width);
    }
    m_model->applyTo(*m_grid);
}

void MultiColList::setColWidth(qint32 index, qint32 width)
{
    checkCell(0, index);
    if (width == FillMark) {
        applyFill(index);
    } else {
        {
            GridSheetModel::Update update(*m_model);
            update.sheet().setColWidth(index, width);
        }
        m_model->applyTo(*m_grid);
    }
    // A list whose size was never set has no marks yet: the width stays, the
    // mark cannot be kept.
    if (size_t(index) >= m_fillMarks.size())
        throw std::out_of_range("MultiColList: no fill mark for this column");
    // An ordinary width also clears an earlier mark, so later resizes leave the column alone.
    m_fillMarks[size_t(index)] = width == FillMark;
}

void MultiColList::setColAlignment(qint32 index, qint32 alignment)
{
    checkCell(0, index);
    GridSheetModel::Update update(*m_model);
    update.sheet().setColAlignment(index, alignment);
}

// Size ----------------------------------------------------------------------

void MultiColList::setListCount(qint32 count)
{
    // An unchanged count leaves the row values alone; any other accepted count discards them all.
    if (count == m_listCount)
        return;
    // The largest value is refused because the title row is added to the count.
    if (count < 0 || count == std::numeric_limits<qint32>::max())
        throw std::invalid_argument("MultiColList: a list count must be 0 or more");
    m_listCount = count;
    {
        GridSheetModel::Update update(*m_model);
        update.sheet().setRows(count + 1);
    }
    notify(QStringLiteral("ListCount"));
    // One slot more than the list has rows: with a count of 5, ItemData accepts 0 to 5.
    m_itemData.assign(size_t(count) + 1, QVariant());
    PaintStripes();
}

void MultiColList::setCols(qint32 count)
{
    if (count == m_cols)
        return;
    if (count < 0 || count == std::numeric_limits<qint32>::max())
        throw std::invalid_argument("MultiColList: a column count must be 0 or more");
    m_cols = count;
    {
        GridSheetModel::Update update(*m_model);
        update.sheet().setCols(count);
    }
    notify(QStringLiteral("Cols"));
    PaintStripes();
    // Marks are not carried over to the new columns, so a filling column has to be marked again.
    m_fillMarks.assign(size_t(count) + 1, false);
}

void MultiColList::PaintStripes()
{
    // One update for every row: the view repaints once, however long the
    // list, which is what hiding the grid while painting is for.
    m_grid->setVisible(false);
    {
        GridSheetModel::Update update(*m_model);
        GridSheet& sheet = update.sheet();
        const int remembered = sheet.Row();
        const int lastCol = sheet.Cols() - 1;
        // Light rows take no colour of their own, so they follow
        // BackColorLight the moment it changes.
        for (int r = 1; r < sheet.Rows(); ++r)
            sheet.setBackColor(r, 0, r, lastCol, r % 2 == 1 ? GridSheet::NoColor : m_backColorDark);
        // Keeps the row below the title and inside the sheet: with 5 rows it stays in 1 to 4. When
        // only the title row is left, both bounds are 0.
        const int row = qBound(qMin(1, sheet.Rows() - 1), remembered, sheet.Rows() - 1);
        // The selection runs from column 1 to the last; a list of one
        // column has no column 1 and selects its only one.
        sheet.setRow(row);
        sheet.setRowSel(row);
        sheet.setCol(sheet.Cols() > 1 ? 1 : 0);
        sheet.setColSel(lastCol);
    }
    m_model->applyTo(*m_grid);
    // Back to what the host asked for, so a list hidden by letVisible stays hidden.
    m_grid->setVisible(m_visible);
}

void MultiColList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The grid is resized first, because applyFill measures its width.
    m_grid->setGeometry(0, 0, width(), height());
    if (parentWidget()) {
        QPalette own = palette();
        own.setColor(QPalette::Window, parentWidget()->palette().color(QPalette::Window));
        setPalette(own);
    }
    // The marks have one slot more than there are columns, hence the second test. Several filling
    // columns are worked out from left to right, each against the widths the others have at that
    // moment.
    for (size_t c = 0; c < m_fillMarks.size(); ++c)
        if (m_fillMarks[c] && int(c) < m_model->sheet().Cols())
            applyFill(int(c));
}

// Colours and looks ---------------------------------------------------------

void MultiColList::applyColors()
{
    const QPalette standard = QApplication::palette(m_grid);
    const auto color = [&standard](qint32 value) { return ColorValue::toQColor(value, standard).name(); };
    // The style sheet is replaced as a whole, so a change of one colour rebuilds it from all the
    // colours it uses.
    m_grid->setStyleSheet(
        QStringLiteral("QTableView { background-color: %1; color: %2; gridline-color: %3;"
                       " selection-background-color: %4; selection-color: %5; }"
                       " QHeaderView::section { background-color: %6; color: %7;"
                       " border: 0px; border-right: 1px solid %8; border-bottom: 1px solid %8; }")
            .arg(color(m_backColorLight), color(m_foreColor), color(m_gridColor), color(m_selectionBackColor),
                 color(m_selectionForeColor), color(m_titleBackColor), color(m_titleForeColor),
                 color(m_titleGridColor)));
}

void MultiColList::notify(const QString& name)
{
    if (m_bag)
        m_bag->PropertyChanged(name);
}

void MultiColList::setBackColorLight(qint32 color)
{
    m_backColorLight = color;
    m_groundColor = color;
    m_titleGridColor = color;
    applyColors();
    notify(QStringLiteral("BackColorLight"));
}

void MultiColList::setBackColorDark(qint32 color)
{
    m_backColorDark = color;
    notify(QStringLiteral("BackColorDark"));
    // The dark colour is written into the rows themselves, so they have to be painted again; the
    // style sheet does not hold it.
    PaintStripes();
}

void MultiColList::setForeColor(qint32 color)
{
    m_foreColor = color;
    m_selectionForeColor = color;
    applyColors();
    notify(QStringLiteral("ForeColor"));
}

void MultiColList::setTitleForeColor(qint32 color)
{
    m_titleForeColor = color;
    applyColors();
    notify(QStringLiteral("TitleForeColor"));
}

void MultiColList::setTitleBackColor(qint32 color)
{
    m_titleBackColor = color;
    applyColors();
    notify(QStringLiteral("TitleBackColor"));
}

bool MultiColList::Enabled() const
{
    return m_grid->isEnabled();
}

void MultiColList::letEnabled(bool enabled)
{
    // Only the grid is switched; the widget's own isEnabled is not touched.
    m_grid->setEnabled(enabled);
    notify(QStringLiteral("Enabled"));
}

void MultiColList::letVisible(bool visible)
{
    // Kept apart from the grid's state, because PaintStripes hides the grid for a while and then
    // needs the wanted value.
    m_visible = visible;
    m_grid->setVisible(visible);
    notify(QStringLiteral("Visible"));
}

QFont MultiColList::Font() const
{
    return m_grid->font();
}

void MultiColList::setFont(const QFont& font)
{
    m_grid->setFont(font);
    notify(QStringLiteral("Font"));
}

// Stored properties ---------------------------------------------------------

void MultiColList::InitProperties(PropertyBag& bag)
{
    m_visible = true;
    // With both counts at 0, the next setCols or setListCount is not skipped as unchanged unless
    // it asks for 0.
    m_listCount = 0;
    m_cols = 0;
    m_backColorDark = 0xF0F0F0;
    m_bag = &bag;
}

// Colours, font and flags go straight into the fields and the grid, so loading them reports
// nothing. The counts come last through their setters, which paint the stripes and need the dark
// colour and the visibility already read.
void MultiColList::ReadProperties(PropertyBag& bag)
{
    const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
    m_titleBackColor = bag.ReadProperty(QStringLiteral("TitleBackColor"), 0xC00000).toInt();
    m_titleForeColor = bag.ReadProperty(QStringLiteral("TitleForeColor"), 0xFFFFFF).toInt();
    m_backColorLight = bag.ReadProperty(QStringLiteral("BackColorLight"), 0xFFFFFF).toInt();
    m_groundColor = m_backColorLight;
    m_titleGridColor = m_backColorLight;
    m_backColorDark = bag.ReadProperty(QStringLiteral("BackColorDark"), 0xF0F0F0).toInt();
    m_foreColor = bag.ReadProperty(QStringLiteral("ForeColor"), 0x000000).toInt();
    m_selectionForeColor = m_foreColor;
    applyColors();
    m_grid->setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    m_visible = bag.ReadProperty(QStringLiteral("Visible"), true).toBool();
    m_grid->setFont(bag.ReadProperty(QStringLiteral("Font"), ambient).value<QFont>());
    m_bag = &bag;
    setCols(bag.ReadProperty(QStringLiteral("Cols"), 3).toInt());
    setListCount(bag.ReadProperty(QStringLiteral("ListCount"), 5).toInt());
    // Needed when both counts are unchanged: the setters then return early and do not restore the
    // visibility.
    m_grid->setVisible(m_visible);
}

// The defaults must match those in ReadProperties, or a property left out at its default would
// load as something else. Titles, cell texts, column widths and fill marks are not stored.
void MultiColList::WriteProperties(PropertyBag& bag) const
{
    const QFont ambient = parentWidget() ? parentWidget()->font() : QApplication::font();
    bag.WriteProperty(QStringLiteral("TitleBackColor"), m_titleBackColor, 0xC00000);
    bag.WriteProperty(QStringLiteral("TitleForeColor"), m_titleForeColor, 0xFFFFFF);
    bag.WriteProperty(QStringLiteral("BackColorLight"), m_backColorLight, 0xFFFFFF);
    bag.WriteProperty(QStringLiteral("BackColorDark"), m_backColorDark, 0xF0F0F0);
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, 0x000000);
    bag.WriteProperty(QStringLiteral("Enabled"), m_grid->isEnabled(), true);
    bag.WriteProperty(QStringLiteral("Visible"), m_visible, true);
    bag.WriteProperty(QStringLiteral("Font"), m_grid->font(), ambient);
    bag.WriteProperty(QStringLiteral("Cols"), m_cols, 3);
    bag.WriteProperty(QStringLiteral("ListCount"), m_listCount, 5);
}
