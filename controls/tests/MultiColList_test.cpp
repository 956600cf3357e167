/*
 * Exercises a multi-column list through its public calls and checks the outcome in the grid sheet
 * and table view beneath it. List rows count from 0 while the sheet keeps the titles in its row 0,
 * so list row i is sheet row i + 1. Much of the list's state hangs on its size: a changed row
 * count empties the row values, and values and fill marks can be stored only once a size has been
 * set. Widths are in twips, 15 to the pixel in the numbers used here.
 */
#include <controls/MultiColList/MultiColList.h>
#include <controls/PropertyBag.h>

#include <common/ui/GridSheet.h>
#include <common/ui/GridSheetModel.h>

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

QTableView& gridOf(MultiColList& list)
{
    auto* grid = list.findChild<QTableView*>(QStringLiteral("MainGrid"));
    EXPECT_NE(grid, nullptr);
    return *grid;
}

const GridSheet& sheetOf(MultiColList& list)
{
    return GridSheetModel::of(gridOf(list)).sheet();
}

// The stripe a list row shows: light rows carry no colour of their own and
// show the grid's cell background.
QString stripeOf(MultiColList& list, int listIndex)
{
    // Column 0 speaks for the whole row; the Clear test checks that column 2 has the same colour.
    const qint32 color = sheetOf(list).Format(listIndex + 1, 0).backColor;
    if (color == GridSheet::NoColor)
        return QStringLiteral("light");
    return color == list.BackColorDark() ? QStringLiteral("dark") : QStringLiteral("other");
}

class MultiColListFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.InitProperties(bag);
        list.resize(267, 120);
        // A hidden widget gets its resize events only when shown.
        list.show();
    }

    // Declared before the list so that it is destroyed after it, since the list is initialised
    // with this bag.
    PropertyBag bag;
    MultiColList list;
};

TEST_F(MultiColListFixture, ClearGivesThreeColumnsAndFiveStripedEmptyRows)
{
    // A different size, a title, a cell and a row value give Clear something to undo in every
    // store checked below.
    list.setCols(4);
    list.setListCount(2);
    list.setTitle(0, QStringLiteral("氏名"));
    list.setList(1, 3, QStringLiteral("x"));
    list.setItemData(1, 42);

    list.Clear();

    const GridSheet& sheet = sheetOf(list);
    EXPECT_EQ(list.Cols(), 3);
    EXPECT_EQ(list.ListCount(), 5);
    ASSERT_EQ(sheet.Rows(), 6);
    ASSERT_EQ(sheet.Cols(), 3);
    for (int r = 0; r < sheet.Rows(); ++r)
        for (int c = 0; c < sheet.Cols(); ++c)
            EXPECT_EQ(sheet.TextMatrix(r, c), QString()) << r << "," << c;
    const QString stripes[] = {"light", "dark", "light", "dark", "light"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(stripeOf(list, i), stripes[i]) << "list row " << i;
        EXPECT_EQ(sheetOf(list).Format(i + 1, 2).backColor, sheetOf(list).Format(i + 1, 0).backColor)
            << "the whole row is striped";
    }
    // There is one slot more than there are list rows: five rows give slots 0 to 5, and 6 is the
    // first to be refused.
    for (int i = 0; i <= 5; ++i)
        EXPECT_FALSE(list.ItemData(i).isValid()) << "slot " << i;
    EXPECT_THROW(list.ItemData(6), std::out_of_range);

    // The view shows the dark stripe through the model.
    const QModelIndex dark = GridSheetModel::of(gridOf(list)).indexOfCell(2, 1);
    EXPECT_EQ(dark.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xF0, 0xF0, 0xF0));
}

// Cell texts and row values behave differently when the count changes: the texts of the remaining
// rows survive, while all row values are emptied, whether the list shrinks or grows.
TEST_F(MultiColListFixture, ShrinkingAndGrowingKeepsTheRowsThatStayAndEmptiesTheRowValues)
{
    list.Clear();
    for (int i = 0; i < 5; ++i) {
        list.setList(i, 0, QStringLiteral("row %1").arg(i));
        list.setItemData(i, i * 10);
    }
    list.setListCount(3);
    EXPECT_EQ(sheetOf(list).Rows(), 4);
    for (int i = 0; i <= 3; ++i)
        EXPECT_FALSE(list.ItemData(i).isValid()) << "slot " << i;
    // Gives the growing step a value to lose; otherwise the slots would be empty already.
    list.setItemData(2, QStringLiteral("again"));

    list.setListCount(5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.List(i, 0), QStringLiteral("row %1").arg(i));
    // Rows 3 and 4 held text before the list shrank, and it must not come back with them.
    EXPECT_EQ(list.List(3, 0), QString());
    EXPECT_EQ(list.List(4, 0), QString());
    for (int i = 0; i <= 5; ++i)
        EXPECT_FALSE(list.ItemData(i).isValid()) << "slot " << i;
    EXPECT_EQ(stripeOf(list, 3), QStringLiteral("dark")) << "new rows are striped too";
    EXPECT_EQ(stripeOf(list, 4), QStringLiteral("light"));
}

TEST_F(MultiColListFixture, SettingACountToItsOwnValueChangesNothing)
{
    list.Clear();
    list.setItemData(1, 7);
    list.setColWidth(0, 1000);
    list.setColWidth(1, 1000);
    // A width of -1 marks the column as the one that fills the space left by the others.
    list.setColWidth(2, -1);
    QSignalSpy changed(&bag, &PropertyBag::propertyChanged);

    list.setListCount(5);
    list.setCols(3);

    EXPECT_EQ(changed.size(), 0) << "nothing reported to the host";
    EXPECT_EQ(list.ItemData(1).toInt(), 7) << "row values kept";
    list.resize(367, 120);
    // 367 pixels are 5505 twips, and 5505 - 2000 - 480 = 3025. A lost fill mark would have left
    // the width as it was before the resize.
    EXPECT_EQ(sheetOf(list).ColWidth(2), 3025) << "fill mark kept";

    // A real change must give exactly one notice, which shows that the spy works and that the
    // silence above means something.
    list.setListCount(6);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("ListCount"));
    EXPECT_THROW(list.setListCount(-1), std::invalid_argument);
    EXPECT_EQ(list.ListCount(), 6) << "a bad count changes nothing";
}

TEST(MultiColListFill, WidthLeftByTheOtherColumns)
{
    struct Row {
        const char* name;
        qint32 gridWidth;
        std::vector<qint32> widths;
        int k;
        qint32 expected;
    };
    // Each result is the grid width less the other columns less 480: 4000 - 2000 - 480 = 1520.
    // Where that comes to 0 or less the column gets 960, as with 2480 - 2000 - 480 = 0. Column k's
    // own width is left out of the sum, so 5000 in its place changes nothing.
    const Row rows[] = {
        {"4000 twips, three of 1000", 4000, {1000, 1000, 1000}, 2, 1520},
        {"the filling column's own width does not count", 4000, {1000, 1000, 5000}, 2, 1520},
        {"nothing left gives 960", 1000, {1000, 1000, 1000}, 2, 960},
        {"exactly 0 gives 960", 2480, {1000, 1000, 1000}, 0, 960},
        {"widths beyond 16 bits", 100000, {40000, 40000, 1000}, 2, 19520},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MultiColList::FillWidth(row.gridWidth, row.widths, row.k), row.expected);
    }
}

TEST_F(MultiColListFixture, FillingColumnFollowsTheControlsWidth)
{
    list.Clear();
    list.setColWidth(0, 1000);
    list.setColWidth(1, 1000);
    list.setColWidth(2, -1);
    // 267 pixels are 4005 twips at 96 DPI.
    EXPECT_EQ(sheetOf(list).ColWidth(2), 1525);
    list.resize(367, 120);
    EXPECT_EQ(sheetOf(list).ColWidth(2), 3025);
    list.resize(100, 120);
    // 100 pixels are only 1500 twips, less than the two fixed columns need, so the column falls
    // back to 960.
    EXPECT_EQ(sheetOf(list).ColWidth(2), 960);

    list.setColWidth(2, 800);
    list.resize(367, 120);
    EXPECT_EQ(sheetOf(list).ColWidth(2), 800) << "a fixed width clears the mark";
}

TEST(MultiColListStores, ItemDataKeepsValuesAndObjects)
{
    MultiColList list;
    EXPECT_THROW(list.ItemData(0), std::out_of_range) << "no slots before a size is set";
    list.Clear();

    auto object = std::make_unique<QObject>();
    list.setItemData(0, 12);
    list.setItemData(1, QStringLiteral("鈴木"));
    // Stored as a pointer; the list does not take over the object, which stays with the
    // unique_ptr.
    list.setItemData(2, QVariant::fromValue(object.get()));
    EXPECT_EQ(list.ItemData(0).toInt(), 12);
    EXPECT_EQ(list.ItemData(1).toString(), QStringLiteral("鈴木"));
    EXPECT_EQ(list.ItemData(2).value<QObject*>(), object.get()) << "the same object, not a copy";

    // The slot must notice the destruction, because a plain copy of the pointer would still hold
    // the old address.
    object.reset();
    EXPECT_EQ(list.ItemData(2).value<QObject*>(), nullptr) << "a destroyed object is never handed out";
    EXPECT_THROW(list.setItemData(-1, 1), std::out_of_range);
}

// Without Clear or a set size the list still has its designed grid, so rows 0 to 3 and columns 0
// to 2 can be used and the next index in each direction throws.
TEST(MultiColListStores, CellsOutsideTheGridAreRefused)
{
    MultiColList list;
    // The designed grid: a title row and four rows of three columns.
    list.setList(3, 2, QStringLiteral("designed"));
    EXPECT_EQ(list.List(3, 2), QStringLiteral("designed"));
    EXPECT_THROW(list.List(4, 0), std::out_of_range);
    EXPECT_THROW(list.setList(0, 3, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(list.setTitle(-1, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(list.setColAlignment(3, mcaRight), std::out_of_range);

    // No fill marks yet: the width is set and the mark is refused.
    EXPECT_THROW(list.setColWidth(1, 1200), std::out_of_range);
    // The call is not all or nothing: a caller that catches the exception finds the new width
    // already in place.
    EXPECT_EQ(sheetOf(list).ColWidth(1), 1200);
}

TEST(MultiColListStores, SelectionAfterPaintingStartsAtColumnOne)
{
    struct Row {
        const char* name;
        int cols;
        int firstSelected;
    };
    const Row rows[] = {{"three columns", 3, 1}, {"one column selects it", 1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MultiColList list;
        list.Clear();
        list.setCols(row.cols);
        const GridSheet& sheet = sheetOf(list);
        EXPECT_EQ(sheet.Col(), row.firstSelected);
        // The selection runs to the last column, so three columns give two selected cells and one
        // column gives one.
        EXPECT_EQ(sheet.ColSel(), row.cols - 1);
        const QModelIndexList selected = gridOf(list).selectionModel()->selectedIndexes();
        EXPECT_EQ(selected.size(), row.cols - row.firstSelected);
    }
}

// Checks what is written, in which order, and that it can be read back. The first write leaves the
// bag empty, which is why the same bag can serve the second list.
TEST(MultiColListStores, StoredPropertiesInOrderOffTheirDefaults)
{
    PropertyBag empty;
    MultiColList fresh;
    fresh.ReadProperties(empty);
    EXPECT_EQ(fresh.Cols(), 3);
    EXPECT_EQ(fresh.ListCount(), 5);
    EXPECT_EQ(stripeOf(fresh, 1), QStringLiteral("dark"));
    PropertyBag out;
    fresh.WriteProperties(out);
    EXPECT_TRUE(out.names().isEmpty()) << "defaults are not written";

    MultiColList list;
    list.ReadProperties(empty);
    list.setListCount(8);
    list.setBackColorLight(0xEEFFEE);
    list.setTitleBackColor(0x400000);
    list.letVisible(false);
    list.WriteProperties(out);
    // The names come in the control's own storing order, not in the order of the calls: the list
    // count was set first and stands last.
    EXPECT_EQ(out.names(), QStringList({"TitleBackColor", "BackColorLight", "Visible", "ListCount"}));

    MultiColList read;
    read.ReadProperties(out);
    EXPECT_EQ(read.ListCount(), 8);
    EXPECT_EQ(read.BackColorLight(), 0xEEFFEE);
    EXPECT_EQ(read.TitleBackColor(), 0x400000);
    EXPECT_FALSE(read.Visible());
    EXPECT_FALSE(gridOf(read).isVisibleTo(&read)) << "the grid stays hidden after painting";
}

} // namespace
