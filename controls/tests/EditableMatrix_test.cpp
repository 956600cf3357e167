/*
 * Checks how EditableMatrix lays records and fields out on its grid sheet, and how its formats,
 * sizes and stored properties act on that layout. The tests set values through the matrix, whose
 * records and fields count from 1, and then read the sheet behind it through sheetOf(), whose rows
 * and columns count from 0. Going through both sides shows the mapping itself and not just that a
 * value can be read back. A fresh matrix is horizontal with one record and three fields, and
 * several tests build on that.
 */
#include "EditableMatrixRecorder.h"

#include <controls/PropertyBag.h>

#include <QAbstractItemDelegate>
#include <QFontMetrics>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

// A cell as its row and column, which a failing check prints.
std::pair<int, int> cellOf(const QModelIndex& index)
{
    return {index.row(), index.column()};
}

// QSignalSpy keeps signal arguments as QVariant, so the index has to be unpacked first. A variant
// without an index gives an invalid one, which shows as -1, -1.
std::pair<int, int> cellOf(const QVariant& index)
{
    return cellOf(index.value<QModelIndex>());
}

// Horizontal puts record r, field f at sheet row r, column f - 1; vertical puts it at row f - 1,
// column r. Record 2, field 1 is therefore (2, 0) or (0, 2). Row 0 or column 0 is left for the
// field names.
TEST(EditableMatrixLayout, RecordsAndFieldsMapToGridCellsByStyle)
{
    struct Row {
        const char* name;
        qint32 style;
        int cellRow;
        int cellCol;
        int nameRow;
        int nameCol;
    };
    const Row rows[] = {
        {"horizontal: record 2, field 1 is row 2, column 0", emsHorizontal, 2, 0, 0, 0},
        {"vertical: record 2, field 1 is row 0, column 2", emsVertical, 0, 2, 0, 0},
        {"horizontal: field 3's name is row 0, column 2", emsHorizontal, 2, 0, 0, 2},
        {"vertical: field 3's name is row 2, column 0", emsVertical, 0, 2, 2, 0},
    };
    int rowNo = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EditableMatrix m;
        m.setStyle(row.style);
        m.setRecordCount(3);
        m.setMatrixValue(2, 1, QStringLiteral("x"));
        EXPECT_EQ(sheetOf(m).TextMatrix(row.cellRow, row.cellCol), QStringLiteral("x"));
        EXPECT_EQ(m.MatrixValue(2, 1), QStringLiteral("x"));
        // The order of the table matters: its first two rows check the name of field 1, the last
        // two that of field 3. A new case has to be placed with this in mind.
        const int field = rowNo++ < 2 ? 1 : 3;
        m.FieldFormat(field)->setFieldName(QStringLiteral("氏名"));
        EXPECT_EQ(sheetOf(m).TextMatrix(row.nameRow, row.nameCol), QStringLiteral("氏名"));
    }
}

// A host fills its grid cell by cell: each cell written is told to the
// view as that cell alone (so filling a grid never goes over the whole grid
// again per cell), and still gets the room its text needs, as Qt's own
// item delegate measures it.
TEST(EditableMatrixLayout, ACellWrittenAloneIsToldAloneAndGetsRoomForItsText)
{
    EditableMatrix m;
    m.setRecordCount(50);
    auto* grid = m.findChild<QTableView*>(QStringLiteral("MainGrid"));
    ASSERT_TRUE(grid);
    const int aboveBefore = grid->rowHeight(18);
    // The spy starts after the record count is set, so only the signals of the single write are
    // counted.
    QSignalSpy changed(grid->model(), &QAbstractItemModel::dataChanged);
    const QString text = QStringLiteral("一行目\n二行目はずっと長い名前の入ったセル");
    m.setMatrixValue(20, 2, text);

    // Record 20 is the model's row 19 (the field names are the header),
    // field 2 its column 1.
    const QModelIndex cell = grid->model()->index(19, 1);
    ASSERT_EQ(cell.data().toString(), text);
    // This has to be an ASSERT, since the next lines index into the first recorded signal.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(cellOf(changed[0][0]), cellOf(cell));
    EXPECT_EQ(cellOf(changed[0][1]), cellOf(cell));

    // The delegate measures with the font in the option, so it is given the grid's own; another
    // font would make the needed width meaningless.
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.font = grid->font();
    const QSize need = grid->itemDelegate()->sizeHint(option, cell);
    EXPECT_GE(grid->columnWidth(1), need.width());
    EXPECT_GE(grid->rowHeight(19), 2 * QFontMetrics(grid->font()).height()) << "two lines";
    EXPECT_EQ(grid->rowHeight(18), aboveBefore) << "the row above keeps its height";
}

// Index 0 and an index past the end are treated differently: record 0 or field 0 reads as an empty
// text, while record 2 or field 4 throws. FieldFormat is stricter and throws for 0 as well.
TEST(EditableMatrixLayout, CellsOutsideTheMatrix)
{
    EditableMatrix m;
    EXPECT_EQ(m.MatrixValue(0, 1), QString());
    EXPECT_EQ(m.MatrixValue(1, 0), QString());
    // By the horizontal mapping, record 0 would land in the row of field names, so that cell is
    // the one to look at.
    m.setMatrixValue(0, 1, QStringLiteral("x"));
    EXPECT_EQ(sheetOf(m).TextMatrix(0, 0), QString()) << "record 0 is never written";
    EXPECT_THROW(m.MatrixValue(2, 1), std::out_of_range);
    EXPECT_THROW(m.setMatrixValue(1, 4, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(m.FieldFormat(0), std::out_of_range);
    EXPECT_THROW(m.FieldFormat(4), std::out_of_range);
    EXPECT_EQ(m.Text(), QString()) << "no cell is current";
}

TEST(EditableMatrixLayout, HorizontalThreeByFiveSwappedToVertical)
{
    EditableMatrix m;
    m.setRecordCount(5);
    m.setMatrixValue(1, 2, QStringLiteral("kept in place"));
    // Five records and the name row make 6 rows, by 3 fields. After the swap the same matrix has 3
    // rows and 6 columns, and the fixed part moves from the top to the left.
    ASSERT_EQ(sheetOf(m).Rows(), 6);
    ASSERT_EQ(sheetOf(m).Cols(), 3);
    EXPECT_EQ(m.RecordWidth(), 0) << "horizontal style reads 0";
    m.setStyle(emsVertical);
    const GridSheet& sheet = sheetOf(m);
    EXPECT_EQ(sheet.Rows(), 3);
    EXPECT_EQ(sheet.Cols(), 6);
    EXPECT_EQ(sheet.FixedRows(), 0);
    EXPECT_EQ(sheet.FixedCols(), 1);
    EXPECT_EQ(sheet.ColWidth(0), 1050);
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(sheet.ColWidth(c), 1050) << c;
    // Record 1, field 2 is sheet cell (1, 1) in both styles, so this text also keeps its record
    // and field. Elsewhere a text that stays in its cell belongs to another record and field after
    // the swap.
    EXPECT_EQ(sheet.TextMatrix(1, 1), QStringLiteral("kept in place")) << "cell texts are not moved";
    m.setStyle(7);
    EXPECT_EQ(m.Style(), emsVertical) << "an unknown style is ignored";
    m.setRecordWidth(600);
    EXPECT_EQ(sheetOf(m).ColWidth(3), 600);
    EXPECT_EQ(m.RecordWidth(), 600);
}

TEST(EditableMatrixLayout, FieldCountKeepsOrReplacesTheFormats)
{
    EditableMatrix m;
    // Held on to past the change of count, both to tell old formats from new ones and to write
    // through the old one at the end.
    const auto first = m.FieldFormat(2);
    first->setEditType(emeTextBox);
    m.setFieldCount(3);
    EXPECT_EQ(m.FieldFormat(2), first) << "the same count keeps the formats";
    m.setFieldCount(0);
    m.setFieldCount(-2);
    EXPECT_EQ(m.FieldCount(), 3) << "counts below 1 are ignored";

    m.setFieldCount(4);
    ASSERT_NE(m.FieldFormat(2), first);
    EXPECT_EQ(m.FieldFormat(2)->EditType(), emeNone) << "new formats have defaults";
    EXPECT_EQ(m.FieldFormat(4)->Index(), 4);
    EXPECT_EQ(sheetOf(m).Cols(), 4);
    EXPECT_EQ(sheetOf(m).ColWidth(3), 1050);
    // Field 2 is sheet column 1, so the name set on the old format still shows up in the current
    // sheet.
    first->setFieldName(QStringLiteral("still wired"));
    EXPECT_EQ(sheetOf(m).TextMatrix(0, 1), QStringLiteral("still wired"))
        << "a replaced format keeps its owner and index";
}

// The sheet and the matrix disagree on purpose here: the cell holds an empty text while
// MatrixValue still reports 0. Field 2, without the flag, and field 3, which was not written, show
// that this depends on the field's format.
TEST(EditableMatrixLayout, OmitZeroShowsZeroAsAnEmptyCell)
{
    EditableMatrix m;
    m.FieldFormat(1)->setTextFormat(emtOmitZero | emtNumeric);
    m.setMatrixValue(1, 1, QStringLiteral("0"));
    EXPECT_EQ(sheetOf(m).TextMatrix(1, 0), QString());
    EXPECT_EQ(m.MatrixValue(1, 1), QStringLiteral("0"));
    m.setMatrixValue(1, 2, QStringLiteral("0"));
    EXPECT_EQ(m.MatrixValue(1, 2), QStringLiteral("0"));
    EXPECT_EQ(m.MatrixValue(1, 3), QString());
}

TEST(EditableMatrixLayout, FieldFormatsReachTheirCells)
{
    EditableMatrix m;
    m.setRecordCount(2);
    const auto format = m.FieldFormat(2);
    format->setBackColor(0x0000FF);
    format->setUnderLine(true);
    format->setAlign(emaRight);
    // Setting the default fills the records that exist at that moment, so both read ABC without
    // being written one by one.
    format->setDefaultValue(QStringLiteral("ABC"));
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        const GridSheet::CellFormat cell = sheetOf(m).Format(r, 1);
        EXPECT_EQ(cell.backColor, 0x0000FF);
        EXPECT_TRUE(cell.underline);
        EXPECT_EQ(cell.alignment, emaRight);
        EXPECT_EQ(m.MatrixValue(r, 2), QStringLiteral("ABC"));
    }
    format->setBackColor(0);
    EXPECT_EQ(sheetOf(m).Format(1, 1).backColor, GridSheet::NoColor) << "0 is the grid's own colour";

    m.setRecordCount(3);
    EXPECT_EQ(m.MatrixValue(3, 2), QString()) << "records added by the count get no default";
    format->setForeColor(0x00FF00);
    EXPECT_EQ(sheetOf(m).Format(3, 1).foreColor, 0x00FF00) << "setting a colour again reaches the new record";

    // A hidden field is a column of width 0. The width set meanwhile is remembered and applied
    // once the field is visible again.
    format->setVisible(false);
    EXPECT_EQ(sheetOf(m).ColWidth(1), 0);
    format->setFieldWidth(2000);
    EXPECT_EQ(sheetOf(m).ColWidth(1), 0) << "a width set while hidden keeps the field hidden";
    format->setVisible(true);
    EXPECT_EQ(sheetOf(m).ColWidth(1), 2000);
}

TEST(EditableMatrixLayout, PropertiesRoundTripThroughTheBag)
{
    EditableMatrix m;
    m.setStyle(emsVertical);
    m.setFieldCount(5);
    m.setRecordWidth(700);
    m.setGridColor(0x123456);
    m.setMoveByReturn(emmRight);
    // The second call has to leave the first value standing, so the order of these two lines is
    // part of the test.
    m.setMoveByReturn(emmTab);
    EXPECT_EQ(m.MoveByReturn(), emmRight) << "only down and right are taken";

    PropertyBag bag;
    m.WriteProperties(bag);
    // Only properties that differ from their defaults are in the bag. FieldNameWidth was left
    // alone, so it is missing here and the loaded matrix reads 1050 for it. The comparison also
    // fixes the order of writing.
    EXPECT_EQ(bag.names(), QStringList({QStringLiteral("GridColor"), QStringLiteral("Style"),
                                        QStringLiteral("FieldCount"), QStringLiteral("RecordWidth"),
                                        QStringLiteral("MoveByReturn")}));

    EditableMatrix loaded;
    loaded.ReadProperties(bag);
    EXPECT_EQ(loaded.Style(), emsVertical);
    EXPECT_EQ(loaded.FieldCount(), 5);
    EXPECT_EQ(loaded.RecordWidth(), 700);
    EXPECT_EQ(loaded.FieldNameWidth(), 1050);
    EXPECT_EQ(loaded.GridColor(), 0x123456);
    EXPECT_EQ(loaded.MoveByReturn(), emmRight);
    EXPECT_EQ(sheetOf(loaded).Rows(), 5);

    // The matrix goes on notifying the bag it was read from. Spying only after the load keeps the
    // load out of the count; of the three calls below, the repeated width of 700 is the silent
    // one.
    QSignalSpy changed(&bag, &PropertyBag::propertyChanged);
    loaded.setRecordCount(4);
    loaded.setRecordWidth(700);
    loaded.letEnabled(false);
    ASSERT_EQ(changed.size(), 2) << "an unchanged width and count notify nothing";
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("RecordCount"));
    EXPECT_EQ(changed.at(1).at(0).toString(), QStringLiteral("Enabled"));

    PropertyBag horizontal;
    // 900 is stored because it differs from the default of 1050 passed beside it. The bag names no
    // style, so the matrix stays horizontal.
    horizontal.WriteProperty(QStringLiteral("FieldNameWidth"), 900, 1050);
    EditableMatrix h;
    h.ReadProperties(horizontal);
    EXPECT_EQ(h.FieldNameWidth(), 0) << "horizontal style reads 0 whatever was loaded";
}

} // namespace
