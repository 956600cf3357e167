/*
 * Checks a sheet of cells, the Qt model that shows it and the step that carries its layout to a
 * table view. The sheet counts its fixed first row, the model does not: sheet row 2 is model row
 * 1, and sheet row 0 is the horizontal header. Writes go through a scoped Fill, which resets the
 * model, or a scoped Update, which tells only of changed cells while the size stays; the tests
 * read the model after the closing brace, once the scope has ended. Widths, heights, current cell
 * and selection are carried to the view by applyTo.
 */
#include <common/ui/ColorValue.h>
#include <common/ui/GridSheet.h>
#include <common/ui/GridSheetModel.h>

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

TEST(ColorValue, RedIsTheLowByte)
{
    // The number reads blue, green, red from its high byte down, the reverse of the order QColor
    // takes: 0x0000FF is pure red, 0xFF0000 pure blue.
    EXPECT_EQ(ColorValue::toQColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorValue::toQColor(0x00FF00), QColor(0, 255, 0));
    EXPECT_EQ(ColorValue::toQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(ColorValue::toQColor(0xC0FFC0), QColor(0xC0, 0xFF, 0xC0));
}

TEST(GridSheet, ResizingKeepsEveryKeptCellInPlace)
{
    GridSheet sheet;
    sheet.setCols(3);
    sheet.setRows(3);
    // Each text is its row digit followed by its column digit, so a cell that moved shows where it
    // came from.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            sheet.setTextMatrix(r, c, QStringLiteral("%1%2").arg(r).arg(c));
    sheet.setBold(1, 1, 1, 1, true);
    sheet.setColWidth(2, 900);

    // In a store kept row by row, cell (2, 1) would sit at 2*3+1 = 7 with three columns but at
    // 2*5+1 = 11 with five, so a resize has to keep cells by row and column, not by position.
    sheet.setCols(5);
    EXPECT_EQ(sheet.TextMatrix(2, 1), QStringLiteral("21"));
    EXPECT_EQ(sheet.TextMatrix(2, 4), QString());
    EXPECT_TRUE(sheet.Format(1, 1).bold);
    EXPECT_EQ(sheet.ColWidth(2), 900);
    sheet.setCols(2);
    sheet.setRows(2);
    EXPECT_EQ(sheet.TextMatrix(1, 1), QStringLiteral("11"));
    EXPECT_EQ(sheet.TextMatrix(2, 1), QString()) << "a cell outside reads empty";
    // A write outside the sheet is dropped; it does not grow the sheet to reach the cell.
    sheet.setTextMatrix(5, 5, QStringLiteral("x"));
    EXPECT_EQ(sheet.Rows(), 2);
    sheet.setRows(4);
    EXPECT_EQ(sheet.TextMatrix(3, 0), QString()) << "rows cut and grown again come back empty";

    // A negative count is taken as zero.
    sheet.setRows(-3);
    EXPECT_EQ(sheet.Rows(), 0);
}

TEST(GridSheet, ClearEmptiesTextsAndFormatsButKeepsTheLayout)
{
    GridSheet sheet;
    sheet.setCols(2);
    sheet.setColWidth(1, 450);
    sheet.setColAlignment(1, GridSheet::AlignRightBottom);
    sheet.setTextMatrix(1, 1, QStringLiteral("a"));
    sheet.setBackColor(0, 0, 1, 1, 0xFF);
    sheet.Clear();
    EXPECT_EQ(sheet.TextMatrix(1, 1), QString());
    EXPECT_EQ(sheet.Format(0, 0), GridSheet::CellFormat());
    // The rows were never set, so this is the count a new sheet starts with.
    EXPECT_EQ(sheet.Rows(), 2);
    EXPECT_EQ(sheet.ColWidth(1), 450);
    EXPECT_EQ(sheet.ColAlignment(1), GridSheet::AlignRightBottom);
}

TEST(GridSheet, RangesAreCutToTheSheetAndTakeAnyCorners)
{
    GridSheet sheet;
    sheet.setRows(4);
    sheet.setCols(4);
    // The arguments are row, column, row, column. Rows 3 to 1 are put in order and columns 2 to 9
    // end at the last one, 3, which leaves rows 1 to 3 and columns 2 to 3.
    sheet.setForeColor(3, 2, 1, 9, 0x0000C0);
    // Rows -5 to 0 are cut to row 0 alone.
    sheet.setCellAlignment(-5, 0, 0, 0, GridSheet::AlignCenterCenter);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(sheet.Format(r, c).foreColor, r >= 1 && c >= 2 ? 0x0000C0 : GridSheet::NoColor)
                << r << "," << c;
    EXPECT_EQ(sheet.EffectiveAlignment(0, 0), GridSheet::AlignCenterCenter);
    sheet.setFixedAlignment(1, GridSheet::AlignLeftCenter);
    sheet.setColAlignment(1, GridSheet::AlignRightBottom);
    EXPECT_EQ(sheet.EffectiveAlignment(0, 1), GridSheet::AlignLeftCenter) << "the fixed row";
    EXPECT_EQ(sheet.EffectiveAlignment(2, 1), GridSheet::AlignRightBottom);
}

TEST(GridSheetModel, AlignmentCodesAndGeneral)
{
    struct Row {
        const char* name;
        int code;
        QString text;
        Qt::Alignment expected;
    };
    // General looks at the text: a number goes right, blanks around it allowed, and a time, other
    // text or nothing goes left. The other codes fix the side themselves, so "12" stays left under
    // left centre.
    const Row rows[] = {
        {"general number", GridSheet::AlignGeneral, QStringLiteral(" 12 "), Qt::AlignRight | Qt::AlignVCenter},
        {"general decimal", GridSheet::AlignGeneral, QStringLiteral("-1.5"), Qt::AlignRight | Qt::AlignVCenter},
        {"general text", GridSheet::AlignGeneral, QStringLiteral("M21A"), Qt::AlignLeft | Qt::AlignVCenter},
        {"general time", GridSheet::AlignGeneral, QStringLiteral("10:00:00"), Qt::AlignLeft | Qt::AlignVCenter},
        {"general empty", GridSheet::AlignGeneral, QString(), Qt::AlignLeft | Qt::AlignVCenter},
        {"left centre", GridSheet::AlignLeftCenter, QStringLiteral("12"), Qt::AlignLeft | Qt::AlignVCenter},
        {"centre centre", GridSheet::AlignCenterCenter, QString(), Qt::AlignHCenter | Qt::AlignVCenter},
        {"centre bottom", GridSheet::AlignCenterBottom, QString(), Qt::AlignHCenter | Qt::AlignBottom},
        {"right centre", GridSheet::AlignRightCenter, QStringLiteral("a"), Qt::AlignRight | Qt::AlignVCenter},
        {"right bottom", GridSheet::AlignRightBottom, QStringLiteral("a"), Qt::AlignRight | Qt::AlignBottom},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GridSheetModel::toQtAlignment(row.code, row.text), row.expected);
    }
}

TEST(GridSheetModel, FixedRowIsTheHeaderAndFormatsAreRoles)
{
    GridSheetModel model;
    // The tester listens to the model's signals and aborts at the first breach of the item model
    // rules it finds, such as a row count that changes without notice.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    {
        GridSheetModel::Fill fill(model);
        GridSheet& sheet = fill.sheet();
        sheet.setCols(3);
        sheet.setRows(3);
        sheet.setTextMatrix(0, 1, QStringLiteral("名前"));
        sheet.setTextMatrix(2, 1, QStringLiteral("山田"));
        sheet.setBold(2, 1, 2, 1, true);
        sheet.setBackColor(2, 1, 2, 1, 0x00FFFF);
        sheet.setForeColor(2, 1, 2, 1, 0x000080);
    }
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("名前"));
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid()) << "no fixed column, no row header";
    const QModelIndex cell = model.index(1, 1);
    EXPECT_EQ(cell, model.indexOfCell(2, 1));
    // The fixed row has no index; its texts come from headerData.
    EXPECT_FALSE(model.indexOfCell(0, 1).isValid());
    EXPECT_EQ(cell.data().toString(), QStringLiteral("山田"));
    EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(cell.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 0));
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(128, 0, 0));
    // An invalid value for a cell with no colour set leaves the view to paint its own background.
    EXPECT_FALSE(model.index(0, 0).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(model.flags(cell) & Qt::ItemIsEditable);

    GridSheet rowHeaders;
    // A new sheet has two columns; fixing one leaves one in the model, and the fixed one becomes
    // the vertical header, where section 0 is sheet row 1.
    rowHeaders.setFixedCols(1);
    rowHeaders.setTextMatrix(1, 0, QStringLiteral("1"));
    model.setSheet(rowHeaders);
    EXPECT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
}

TEST(GridSheetModel, AFillThatThrowsStillEndsItsReset)
{
    GridSheetModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // The throw unwinds through the Fill, whose destructor must still end the reset, or the model
    // would stay between its two reset signals. Five rows had been set, so four show below the
    // header.
    EXPECT_THROW(
        {
            GridSheetModel::Fill fill(model);
            fill.sheet().setRows(5);
            throw std::out_of_range("no such runner");
        },
        std::out_of_range);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 4) << "what was written before the error shows";
}

TEST(GridSheetModel, AppliesWidthsHeadersAndSelectionToItsView)
{
    QTableView view;
    // The first call makes the model and hangs it on the view as its child, so it goes when the
    // view does.
    GridSheetModel& model = GridSheetModel::of(view);
    EXPECT_EQ(&GridSheetModel::of(view), &model) << "one model a view";
    EXPECT_EQ(model.parent(), &view);
    {
        GridSheetModel::Fill fill(model);
        GridSheet& sheet = fill.sheet();
        sheet.setCols(3);
        sheet.setRows(4);
        sheet.setColWidth(0, 1200);
        sheet.setColWidth(1, 0);
        // Current cell (2, 0) and selection end (2, 2) mark one row of three cells; the hidden
        // column counts among them.
        sheet.setRow(2);
        sheet.setCol(0);
        sheet.setRowSel(2);
        sheet.setColSel(2);
    }
    model.applyTo(view);
    // The tests run at 96 DPI: 15 twips a pixel.
    EXPECT_EQ(view.columnWidth(0), 80);
    EXPECT_TRUE(view.isColumnHidden(1));
    EXPECT_FALSE(view.isColumnHidden(2));
    EXPECT_FALSE(view.horizontalHeader()->isHidden());
    EXPECT_TRUE(view.verticalHeader()->isHidden());
    EXPECT_EQ(view.currentIndex(), model.index(1, 0));
    EXPECT_EQ(view.selectionModel()->selectedIndexes().size(), 3);
}

TEST(GridSheetModel, AnUpdateKeepsTheViewsCurrentCellAndRowHeightsHideRows)
{
    QTableView view;
    GridSheetModel& model = GridSheetModel::of(view);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    {
        GridSheetModel::Fill fill(model);
        fill.sheet().setRows(4);
        // Sheet row 2 is model row 1, and a height of zero hides it. The 450 twips of the next
        // row, at 15 a pixel, make the 30 expected below.
        fill.sheet().setRowHeight(2, 0);
        fill.sheet().setRowHeight(3, 450);
    }
    model.setCurrent(3, 1);
    model.applyTo(view);
    EXPECT_TRUE(view.isRowHidden(1));
    EXPECT_EQ(view.rowHeight(2), 30);
    ASSERT_EQ(view.currentIndex(), model.index(2, 1));

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    {
        GridSheetModel::Update update(model);
        update.sheet().setTextMatrix(3, 1, QStringLiteral("x"));
        update.sheet().setUnderline(3, 1, 3, 1, true);
    }
    // Two edits in one scope are told as one change. A reset would make the view lose its current
    // cell.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(view.currentIndex(), model.index(2, 1));
    EXPECT_TRUE(model.index(2, 1).data(Qt::FontRole).value<QFont>().underline());

    {
        GridSheetModel::Update update(model);
        update.sheet().setRows(6);
    }
    EXPECT_EQ(reset.count(), 1) << "a size changed anyway resets";
    EXPECT_EQ(model.rowCount(), 5);
    EXPECT_EQ(model.sheet().RowHeight(3), 450) << "row heights follow their rows";
    EXPECT_EQ(model.sheet().RowHeight(5), GridSheet::DefaultWidth);
}

// Row heights the layout gives were made for a smaller screen font: each
// shown row grows to its tallest text, and a text arriving later grows its
// row when the grid is fitted again; a row taller than its text keeps its
// height.
TEST(GridSheetModel, RowsGrowToTheirTallestText)
{
    QTableView view;
    QFont font = view.font();
    font.setPointSizeF(font.pointSizeF() * 2);
    view.setFont(font);
    GridSheetModel& model = GridSheetModel::of(view);
    {
        GridSheetModel::Fill fill(model);
        GridSheet& sheet = fill.sheet();
        sheet.setCols(2);
        sheet.setRows(5);
        // 225 twips are 15 pixels, less than a line of the doubled font; 2000 are 133, more than
        // the one line that row holds.
        for (int row = 1; row < 5; ++row)
            sheet.setRowHeight(row, 225);
        sheet.setRowHeight(4, 2000);
        // 600 twips are 40 pixels, so the text with blanks set below in this column would wrap if
        // its height were measured within the column.
        sheet.setColWidth(1, 600);
        sheet.setTextMatrix(1, 0, QStringLiteral("ＥＭＩＴ"));
        sheet.setTextMatrix(2, 0, QStringLiteral("一行目\n二行目"));
        sheet.setTextMatrix(3, 1, QStringLiteral("ゼッケン 色 の 設定"));
        sheet.setBold(3, 0, 3, 0, true);
        sheet.setTextMatrix(4, 0, QStringLiteral("x"));
    }
    model.applyTo(view);
    const int line = QFontMetrics(view.font()).height();
    EXPECT_GE(view.rowHeight(0), line) << "one line";
    EXPECT_GE(view.rowHeight(1), 2 * line) << "two lines";
    EXPECT_GE(view.rowHeight(2), line) << "widened, not wrapped";
    EXPECT_LT(view.rowHeight(2), 2 * line);
    EXPECT_EQ(view.rowHeight(3), 2000 / 15) << "taller than its text";

    {
        GridSheetModel::Update update(model);
        update.sheet().setTextMatrix(3, 1, QStringLiteral("一\n二\n三"));
    }
    // The Update tells of the new text, but the rows are fitted by applyTo, so it runs again.
    model.applyTo(view);
    EXPECT_GE(view.rowHeight(2), 3 * line);
}

// One cell rewritten on its own is told as that cell alone, a field name
// as its header section alone; a size changed anyway still resets.
TEST(GridSheetModel, ACellUpdateTellsThatCellAlone)
{
    QTableView view;
    GridSheetModel& model = GridSheetModel::of(view);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    {
        GridSheetModel::Fill fill(model);
        fill.sheet().setCols(3);
        fill.sheet().setRows(5);
    }
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy headers(&model, &QAbstractItemModel::headerDataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    {
        // The extra arguments name the sheet cell to be rewritten: (3, 2) is the model's (2, 2).
        GridSheetModel::Update update(model, 3, 2);
        update.sheet().setTextMatrix(3, 2, QStringLiteral("x"));
    }
    ASSERT_EQ(changed.count(), 1);
    const QModelIndex cell = changed[0][0].value<QModelIndex>();
    EXPECT_EQ(std::make_pair(cell.row(), cell.column()), std::make_pair(2, 2));
    // dataChanged carries the first and last index; both being the same cell means nothing else
    // was told.
    const QModelIndex end = changed[0][1].value<QModelIndex>();
    EXPECT_EQ(std::make_pair(end.row(), end.column()), std::make_pair(2, 2));
    EXPECT_EQ(headers.count(), 0);

    {
        // Sheet row 0 is the header, so the change goes out as headerDataChanged for section 1 and
        // the count of dataChanged stays at one.
        GridSheetModel::Update update(model, 0, 1);
        update.sheet().setTextMatrix(0, 1, QStringLiteral("氏名"));
    }
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(headers.count(), 1);
    EXPECT_EQ(headers[0][0].value<Qt::Orientation>(), Qt::Horizontal);
    EXPECT_EQ(headers[0][1].toInt(), 1);
    EXPECT_EQ(headers[0][2].toInt(), 1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("氏名"));

    {
        GridSheetModel::Update update(model, 1, 1);
        update.sheet().setRows(7);
    }
    EXPECT_EQ(reset.count(), 1);
}

// A long list whose rows all need more than the view's default height:
// that height becomes the rows' default, the one row that needs more keeps
// more, and the rows still lie one below the other as tall as they are.
TEST(GridSheetModel, ManyRowsGrowTogetherAndTheTallerOneKeepsItsOwn)
{
    QTableView view;
    QFont font = view.font();
    font.setPointSizeF(font.pointSizeF() * 2);
    view.setFont(font);
    // Ten pixels are less than a line of the doubled font, so every shown row has to grow; the
    // minimum is lowered first so that it does not hold rows above ten.
    view.verticalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setDefaultSectionSize(10);
    GridSheetModel& model = GridSheetModel::of(view);
    constexpr int Rows = 2000;
    {
        GridSheetModel::Fill fill(model);
        GridSheet& sheet = fill.sheet();
        sheet.setCols(2);
        sheet.setRows(Rows + 1);
        for (int row = 1; row <= Rows; ++row)
            sheet.setTextMatrix(row, 0, QString::number(row));
        sheet.setTextMatrix(700, 1, QStringLiteral("一\n二\n三"));
        sheet.setRowHeight(900, 0);
    }
    model.applyTo(view);
    const int line = QFontMetrics(view.font()).height();
    EXPECT_GE(view.verticalHeader()->defaultSectionSize(), line) << "the rows' own default";
    // Sheet row 700 is the model's row 699: the first sheet row is the header.
    EXPECT_GE(view.rowHeight(699), 3 * line);
    EXPECT_TRUE(view.isRowHidden(899));
    // The tops are added up from the shown rows' heights: the hidden row must take no space, and
    // the total must equal the header's length.
    int top = 0;
    for (int row = 0; row < Rows; ++row) {
        if (view.isRowHidden(row))
            continue;
        ASSERT_GE(view.rowHeight(row), line) << row;
        if (row != 699) {
            ASSERT_EQ(view.rowHeight(row), view.verticalHeader()->defaultSectionSize()) << row;
        }
        ASSERT_EQ(view.verticalHeader()->sectionPosition(row), top) << row;
        top += view.rowHeight(row);
    }
    EXPECT_EQ(view.verticalHeader()->length(), top);
}

TEST(ColorValue, SystemColoursComeFromThePalette)
{
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    // The top bit marks a system colour, and 5 stands for the palette's Base; as a qint32 the
    // value is negative.
    EXPECT_EQ(ColorValue::toQColor(qint32(0x80000005u), palette), QColor(1, 2, 3));
    EXPECT_EQ(ColorValue::toQColor(0x0000FF, palette), QColor(255, 0, 0));
    EXPECT_TRUE(ColorValue::isSystemColor(qint32(0x80000005u)));
    EXPECT_FALSE(ColorValue::isSystemColor(0xFFFFFF));
}

} // namespace
