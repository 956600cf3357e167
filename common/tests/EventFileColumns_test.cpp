/*
 * Checks how a heading line is matched to known columns and how class names are compared.
 * Recognise takes the line and a table of headings, and gives back the cell of each known column
 * and a list of the headings left over as user columns. ClassNameKey folds a class name to a form
 * that can be compared.
 */
#include <common/EventFileColumns.h>

#include <gtest/gtest.h>

namespace {

using namespace EventFileColumns;

TEST(EventFileColumnsRecognise, ClassListHeadings)
{
    struct Row {
        const char* name;
        QString line;
        QList<std::pair<int, int>> positions; // column, cell
        QStringList userKeys;
    };
    const Row rows[] = {
        {"half-width katakana", QStringLiteral("ｸﾗｽ名,ﾎﾟｽﾄ数,ｺｰｽ番号"),
         {{ClassNameColumn, 0}, {ControlCountColumn, 1}, {CourseNoColumn, 2}}, {}},
        {"full width and the row type", QStringLiteral("クラス,方式,種類"),
         {{ClassNameColumn, 0}, {PunchTypeColumn, 1}, {RowTypeColumn, 2}}, {}},
        {"lower-case user fields become full-width capitals", QStringLiteral("クラス名,dist, climb "),
         {{ClassNameColumn, 0}}, {QStringLiteral("ＤＩＳＴ"), QStringLiteral("ＣＬＩＭＢ")}},
        {"the last of two class-name headings counts", QStringLiteral("ID,クラス,クラス名"),
         {{ClassNameColumn, 2}}, {QStringLiteral("ＩＤ")}},
        {"a user heading given twice keeps its first column", QStringLiteral("クラス名,距離,,距離"),
         {{ClassNameColumn, 0}}, {QStringLiteral("距離")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Headings headings = Recognise(row.line, ClassListTable());
        // Only the columns a row lists are checked; one that should be absent has to be listed
        // with -1 to be tested.
        for (const auto& [column, cell] : row.positions)
            EXPECT_EQ(headings.position(column), cell) << column;
        QStringList keys;
        for (const UserColumn& c : headings.user)
            keys << c.key;
        EXPECT_EQ(keys, row.userKeys);
    }
    // The table above compares keys alone, so the position is checked here: 距離 stands in cells 1
    // and 3, and 1 is kept. The assertion on the size keeps first() off an empty list.
    const Headings twice = Recognise(QStringLiteral("クラス名,距離,,距離"), ClassListTable());
    ASSERT_EQ(twice.user.size(), 1);
    EXPECT_EQ(twice.user.first().position, 1);
}

TEST(EventFileColumnsRecognise, StartListClassColumnAndClassNameKeys)
{
    // The table holds a single entry, so its column is 0. ヒート in cell 3 counts as the class
    // heading.
    EXPECT_EQ(Recognise(QStringLiteral("ID,ｺｰｽ,名前,ヒート"), {StartListClassHeadings()}).position(0), 3);
    EXPECT_EQ(Recognise(QStringLiteral("ID,名前"), {StartListClassHeadings()}).position(0), -1);
    // Width and case are folded, yet a different letter still makes a different class.
    EXPECT_EQ(ClassNameKey(QStringLiteral("ｍ２１Ａ")), ClassNameKey(QStringLiteral("M21a")));
    EXPECT_NE(ClassNameKey(QStringLiteral("M21A")), ClassNameKey(QStringLiteral("M21B")));
}

} // namespace
