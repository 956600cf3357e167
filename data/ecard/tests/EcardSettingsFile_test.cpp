/*
 * Checks how the text of course and spare card files is read, and how a course table takes the
 * blocks read from it. A text is split into lines and read to its end or to the first line that is
 * refused; the test then compares the records gathered up to there and the number of the stopping
 * line. Control blocks go on into a course table, where the counts, the start and finish flags and
 * the range limits are checked.
 */
#include <EcardCourseTable.h>
#include <EcardSettingsFile.h>

#include <gtest/gtest.h>

namespace {

// Empty parts stay in the list, so blank lines still count towards the line numbers the readers
// report.
QStringList lines(const char* text)
{
    return QString::fromUtf8(text).split(u'\n');
}

TEST(EcardControlFile, BlocksEntriesAndTheStopLine)
{
    struct Row {
        const char* name;
        const char* text;
        int blocks;
        int stopLine;
        int lastEntries; // entries of the last block
    };
    const Row rows[] = {
        {"a number and a name block", "**:3\n00:-1\n01:31\n01:41\n99:100\n\n**:M21A\n00:0\n02:32", 2, 0, 2},
        {"blank and blank-trimmed lines are skipped", "  \n**:3\n   \n 01:31 \n", 1, 0, 1},
        {"a second ':' is ignored", "**:3\n01:31:whatever", 1, 0, 1},
        {"a line before any block", "01:31\n**:3", 0, 1, 0},
        {"a start line before any block", "00:-1\n**:3", 0, 1, 0},
        {"key 51 is refused", "**:3\n01:31\n51:100\n02:32", 1, 3, 1},
        {"keys 52-98 are refused", "**:3\n60:31", 1, 2, 0},
        {"a key above 99 is refused", "**:3\n100:31", 1, 2, 0},
        {"a key below 0 is refused", "**:3\n-1:31", 1, 2, 0},
        {"a line without ':' is a start line", "**:3\nhello", 1, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const EcardControlData data = EcardSettingsFile::readControlData(lines(row.text));
        EXPECT_EQ(data.blocks.size(), row.blocks);
        EXPECT_EQ(data.stopLine, row.stopLine);
        EXPECT_EQ(data.complete(), row.stopLine == 0);
        // last() needs a list that is not empty, and two rows stop before a block is opened.
        if (!data.blocks.isEmpty()) {
            EXPECT_EQ(data.blocks.last().entries.size(), row.lastEntries);
        }
    }
}

TEST(EcardControlFile, TheFirstBlockOfTheSample)
{
    const EcardControlData data =
        EcardSettingsFile::readControlData(lines("**:1\n00:-1\n01:113\n02:69\n99:250\n\n**:W21A\n00:0\n01:45"));
    ASSERT_EQ(data.blocks.size(), 2);
    const EcardControlBlock& first = data.blocks[0];
    EXPECT_EQ(first.lineNumber, 1);
    EXPECT_EQ(first.courseNo, 1);
    ASSERT_EQ(first.entries.size(), 4);
    EXPECT_EQ(first.entries[0].position, 0);
    EXPECT_EQ(first.entries[0].value, -1);
    // Key 99 of the file is held as position 51, the finish.
    EXPECT_EQ(first.entries[3].position, 51);
    EXPECT_EQ(first.entries[3].value, 250);
    EXPECT_FALSE(data.blocks[1].courseNo.has_value());
    EXPECT_EQ(data.blocks[1].className, QStringLiteral("W21A"));
    EXPECT_EQ(data.blocks[1].lineNumber, 7);
}

TEST(EcardControlFile, TheTableTakesBlocksAsTheyCome)
{
    const EcardControlData data = EcardSettingsFile::readControlData(
        lines("**:1\n00:-1\n01:31\n01:41\n05:1\n05:2\n05:3\n05:4\n05:5\n05:6\n99:100\n99:101\n**:2\n00:-1\n00:0\n01:31\n01:31"));
    EcardCourseTable table;
    table.Apply(data.blocks[0], {1, 120});
    table.Apply(data.blocks[1], {2});
    // The count is the highest control position, not the number of filled ones: keys 01 and 05
    // give 5.
    EXPECT_EQ(table.EcardControlCount(1), 5) << "finish lines raise no control count";
    EXPECT_EQ(table.EcardUnitCountValue(1, 1), 2);
    EXPECT_EQ(table.EcardUnitNumberValue(1, 1, 2), 41);
    EXPECT_EQ(table.EcardUnitCountValue(1, 5), 5) << "a sixth alternative is dropped";
    EXPECT_EQ(table.EcardUnitNumberValue(1, 5, 5), 5);
    EXPECT_EQ(table.EcardUnitCountValue(1, 51), 2);
    EXPECT_TRUE(table.IsPunchingFinish(1));
    EXPECT_FALSE(table.IsLiftUpStart(1));
    EXPECT_EQ(table.EcardControlCount(120), 5) << "a class above 100 keeps its course";
    // Block 2 has 00:-1 and then 00:0; the later 0 wins and means a lift-up start.
    EXPECT_TRUE(table.IsLiftUpStart(2)) << "the last start line holds";
    EXPECT_EQ(table.EcardUnitCountValue(2, 1), 2) << "the same unit twice is held twice";
    EXPECT_FALSE(table.IsPunchingFinish(2));
    // Class 77 was given no block, so it answers as an empty course with a lift-up start.
    EXPECT_EQ(table.EcardControlCount(77), 0);
    EXPECT_TRUE(table.IsLiftUpStart(77));
    // Positions end at 51, alternatives at 5, and classes begin at 1.
    EXPECT_THROW(table.EcardUnitCountValue(1, 52), std::out_of_range);
    EXPECT_THROW(table.EcardUnitNumberValue(1, 1, 6), std::out_of_range);
    EXPECT_THROW(table.EcardControlCount(0), std::out_of_range);
    table.Clear();
    EXPECT_EQ(table.EcardControlCount(1), 0);
    EXPECT_TRUE(table.IsLiftUpStart(1));
}

TEST(EcardSpareFile, CardsAndTheStopLine)
{
    struct Row {
        const char* name;
        const char* text;
        QList<qint32> cards;
        int stopLine;
    };
    const Row rows[] = {
        {"cards in file order", "900002\n\n 900001 \n", {900002, 900001}, 0},
        {"not a number", "900001\nabc\n900002", {900001}, 2},
        {"a duplicate card", "900001\n900002\n900001\n900003", {900001, 900002}, 3},
        {"beyond 32 bits", "900001\n99999999999", {900001}, 2},
        {"a card already held", "900001\n500", {900001}, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The predicate stands for cards held elsewhere; card 500 is refused just like a duplicate
        // within the file.
        const EcardSpareData data =
            EcardSettingsFile::readSpareCards(lines(row.text), [](qint32 card) { return card == 500; });
        EXPECT_EQ(data.cards, row.cards);
        EXPECT_EQ(data.stopLine, row.stopLine);
    }
}

} // namespace
