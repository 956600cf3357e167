/*
 * Checks how the punches of a card are matched to the positions of a course and which result
 * follows. Helpers turn lists of codes into a card and a course table; the checker gets the card
 * through TagData, Execute does the matching, and the result, the checked positions and the
 * position of each punch are read back. Fixed tables cover the result texts, ties and times, and a
 * random test compares the matching with a separate longest-match calculation. TagData must be set
 * before Execute, and ErrorCheck comes after it.
 */
#include <tests/support/Emit250Frames.h>

#include <EcardCourseTable.h>
#include <EcardText.h>
#include <clsEcardPenaChecker.h>

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using Course = std::vector<std::vector<qint32>>; // alternatives per position

const qint32 Class = 3;

// The card as the reading station makes it: the punches a minute apart,
// then the reading unit's own record (code 250).
clsEcardTagData cardOf(const std::vector<qint32>& codes)
{
    QString text = QStringLiteral("12/05/20 10:15:30, Card No. (5), (2011,Week 7)");
    int minute = 0;
    // The counter is raised before use, so the first punch is at 00:01:00. The minutes have a
    // two-digit field and no carry into hours, so a list must stay below 60 records.
    for (qint32 code : codes)
        text += QStringLiteral(", %1, 00:%2:00").arg(code).arg(++minute, 2, 10, QLatin1Char('0'));
    text += QStringLiteral(", 250, 00:%1:00").arg(++minute, 2, 10, QLatin1Char('0'));
    clsEcardTagData card;
    card.SetRegnlyFormat(text);
    return card;
}

// Positions count from 1 in the table but from 0 in the vector. Without finish units the course
// has no punching finish, and its last control decides between DNF and the other results.
void setCourse(EcardCourseTable& table, const Course& course, const std::vector<qint32>& finish = {})
{
    for (size_t p = 0; p < course.size(); ++p)
        for (qint32 unit : course[p])
            table.AddUnit(Class, int(p) + 1, unit);
    for (qint32 unit : finish)
        table.AddUnit(Class, EcardCourseSettings::FinishPost, unit);
}

std::vector<int> checkedPosts(const clsEcardPenaChecker& checker)
{
    std::vector<int> posts;
    // Position 51 is included so that a punched finish shows up in the list.
    for (int i = 1; i <= 51; ++i)
        if (checker.PostChecked(i))
            posts.push_back(i);
    return posts;
}

std::vector<int> controlIndexes(const clsEcardPenaChecker& checker, int count)
{
    std::vector<int> indexes;
    for (int i = 1; i <= count; ++i)
        indexes.push_back(checker.ControlIndex(i));
    return indexes;
}

TEST(EcardCourseCheck, CourseTable)
{
    struct Row {
        const char* name;
        Course course;
        std::vector<qint32> finish;
        std::vector<qint32> punches;
        QString result;
        std::vector<int> checked;
        std::vector<int> indexes; // per punch, then the reading unit
    };
    // An index of 0 marks a punch the check did not use, and 52 the reading unit. A missing finish
    // unit gives DNQ, a missing last control DNF, and other gaps P with their number. In the
    // pruning row 31, 34 and 31, 33 are equally long; keeping 34 checks the last control and gives
    // P2, where keeping 33 would give DNF.
    const Row rows[] = {
        {"every control", {{31}, {32}, {33}}, {}, {31, 32, 33}, "OK", {1, 2, 3}, {1, 2, 3, 52}},
        {"one missing", {{31}, {32}, {33}}, {}, {31, 33}, "P1", {1, 3}, {1, 3, 52}},
        {"the last missing", {{31}, {32}, {33}}, {}, {31, 32}, "DNF", {1, 2}, {1, 2, 52}},
        {"a control used twice", {{31}, {32}, {31}}, {}, {31, 32, 31}, "OK", {1, 2, 3}, {1, 2, 3, 52}},
        {"a control used twice, punched twice only", {{31}, {32}, {31}}, {}, {31, 31}, "P1", {1, 3}, {1, 3, 52}},
        {"alternatives", {{31}, {41, 42}, {33}}, {}, {31, 42, 33}, "OK", {1, 2, 3}, {1, 2, 3, 52}},
        {"extra and repeated punches", {{31}, {32}, {33}}, {}, {31, 55, 31, 32, 32, 33}, "OK", {1, 2, 3},
         {1, 0, 0, 2, 0, 3, 52}},
        {"punching finish", {{31}, {32}}, {100}, {31, 32, 100}, "OK", {1, 2, 51}, {1, 2, 51, 52}},
        {"punching finish missing", {{31}, {32}}, {100}, {31, 32}, "DNQ", {1, 2}, {1, 2, 52}},
        {"punches after the finish unit", {{31}, {32}}, {100}, {31, 32, 100, 33}, "OK", {1, 2, 51},
         {1, 2, 51, 0, 52}},
        {"finish only, punched", {}, {100}, {100}, "OK", {51}, {51, 52}},
        {"finish only, not punched", {}, {100}, {31}, "DNQ", {}, {0, 52}},
        {"ties go to the lower state", {{31}, {32}, {33}}, {}, {33, 32, 31}, "DNF", {2}, {0, 2, 0, 52}},
        {"pruning keeps the first of equal paths", {{31}, {32}, {33}, {34}}, {}, {31, 34, 33}, "P2", {1, 4},
         {1, 4, 0, 52}},
        {"the first punch 32 is matched", {{31}, {32}, {33}, {34}}, {}, {32, 31, 33, 34}, "P1", {2, 3, 4},
         {2, 0, 3, 4, 52}},
        {"no course", {}, {}, {31}, "SETTING ERROR", {}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EcardCourseTable table;
        setCourse(table, row.course, row.finish);
        clsEcardPenaChecker checker(table);
        checker.TagData = cardOf(row.punches);
        ASSERT_TRUE(checker.TagData.IsValid());
        checker.Execute(Class);
        EXPECT_EQ(checker.PenaCheckResult, row.result);
        EXPECT_EQ(checkedPosts(checker), row.checked);
        EXPECT_EQ(controlIndexes(checker, int(row.indexes.size())), row.indexes);
        // The finish is not counted as a control, so a course with only a finish unit has a count
        // of 0.
        EXPECT_EQ(checker.ControlCount(), int(row.course.size()));
    }
}

TEST(EcardCourseCheck, TimesOfDayAndTheFinishUnit)
{
    EcardCourseTable table;
    setCourse(table, {{31}, {32}}, {100});
    clsEcardPenaChecker checker(table);
    checker.TagData = cardOf({31, 32, 100});
    checker.Execute(Class);
    // The card was read at 10:15:30, four minutes after its clock started.
    const TimeValue start = TimeValue::fromHms(10, 11, 30);
    // Three punches and the reading unit put the last record at four minutes, and 10:15:30 less
    // 00:04:00 is 10:11:30.
    EXPECT_EQ(checker.TagData.ActivateTime, start);
    EXPECT_EQ(checker.PostTime(1), start + TimeValue::fromHms(0, 1, 0));
    EXPECT_EQ(checker.PostTime(2), start + TimeValue::fromHms(0, 2, 0));
    EXPECT_EQ(checker.FinishUnitTime(), start + TimeValue::fromHms(0, 3, 0));
    EXPECT_EQ(checker.ReadingUnitTime(), TimeValue::fromHms(10, 15, 30));
    // The course has two controls, so position 3 is in range but has no time; 53 is beyond the
    // last index, 52.
    EXPECT_EQ(checker.PostTime(3), TimeValue());
    EXPECT_THROW(checker.PostTime(53), std::out_of_range);
    EXPECT_THROW(checker.IsValidPanch(0), std::out_of_range);

    // A second run with another card forgets the first.
    checker.TagData = cardOf({32});
    checker.Execute(Class);
    // Control 31 and the finish unit are both missing, and the finish decides: the result is DNQ
    // and not a P count.
    EXPECT_EQ(checker.PenaCheckResult, QStringLiteral("DNQ"));
    EXPECT_FALSE(checker.PostChecked(1));
    EXPECT_EQ(checker.FinishUnitTime(), TimeValue());
}

TEST(EcardCourseCheck, ErrorCheckWantsRisingTimes)
{
    EcardCourseTable table;
    setCourse(table, {{31}});
    clsEcardPenaChecker checker(table);
    struct Row {
        const char* name;
        QString punches;
        QString result;
    };
    // All rows punch control 31, so the course itself is satisfied and only the times can lead to
    // ERROR. Position 1 is not compared with its follower: 00:09:00 before 00:05:00 passes.
    // Position 2 still needs a time above 0, and from there on equal times fail as falling ones
    // do.
    const Row rows[] = {
        {"rising", ", 0, 00:00:00, 31, 00:05:00, 250, 00:06:00", "OK"},
        {"falling at position 3", ", 0, 00:00:00, 31, 00:05:00, 32, 00:04:59, 250, 00:06:00", "ERROR"},
        {"equal", ", 0, 00:00:00, 31, 00:05:00, 32, 00:05:00, 250, 00:06:00", "ERROR"},
        {"a time of 0 at position 2", ", 0, 00:00:00, 31, 00:00:00, 250, 00:06:00", "ERROR"},
        {"position 1 is not compared", ", 33, 00:09:00, 31, 00:05:00, 250, 00:06:00", "OK"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        checker.TagData.SetRegnlyFormat(QStringLiteral("12/05/20 10:15:30, Card No. (5), (2011,Week 7)") + row.punches);
        // One checker serves all rows, so Execute has to replace the ERROR of an earlier row
        // before the last row can be OK.
        checker.Execute(Class);
        checker.ErrorCheck();
        EXPECT_EQ(checker.PenaCheckResult, row.result);
    }
}

// The largest course the record can hold against a full card, and a card
// without any code, run under the sanitizers.
TEST(EcardCourseCheck, FiftyPositionsAndACardWithoutReadingUnit)
{
    EcardCourseTable table;
    Course course;
    std::vector<qint32> punches;
    for (int i = 0; i < 50; ++i)
        course.push_back({31 + i});
    // 49 punches and the reading unit fill the 50 positions of the card. The codes run from 31 to
    // 79, which leaves the last control, 80, unpunched and gives DNF.
    for (int i = 0; i < 49; ++i)
        punches.push_back(31 + i);
    setCourse(table, course);
    clsEcardPenaChecker checker(table);
    checker.TagData = cardOf(punches);
    ASSERT_EQ(checker.TagData.ReadingUnitPosIndex, 50);
    checker.Execute(Class);
    EXPECT_EQ(checker.PenaCheckResult, QStringLiteral("DNF"));
    EXPECT_EQ(checkedPosts(checker).size(), 49u);
    EXPECT_EQ(checker.ControlIndex(50), 52);

    // Index 10 is code 41, the control of position 11. Adding 80 keeps the card full and punches
    // the last control, so the one gap now counts as P1.
    punches.erase(punches.begin() + 10);
    punches.push_back(80);
    checker.TagData = cardOf(punches);
    checker.Execute(Class);
    EXPECT_EQ(checker.PenaCheckResult, QStringLiteral("P1"));

    // A frame without punches has no reading unit either; its position index stays 0 and its time
    // stays empty.
    checker.TagData.ReadData(Emit250FrameBuilder().build(), TimeValue::fromHms(10, 0, 0));
    ASSERT_EQ(checker.TagData.ReadingUnitPosIndex, 0);
    checker.Execute(Class);
    EXPECT_EQ(checker.PenaCheckResult, QStringLiteral("DNF"));
    EXPECT_TRUE(checkedPosts(checker).empty());
    EXPECT_EQ(checker.ReadingUnitTime(), TimeValue());
}

// The longest run of punches that fits the course in order, found
// independently of the check's own search.
int longestMatch(const Course& course, const std::vector<qint32>& punches)
{
    const size_t n = course.size();
    const size_t m = punches.size();
    // best[j][e] is the longest match using the first j positions and the first e punches. Row 0
    // and column 0 stay 0, which covers an empty course or card without a special case.
    std::vector<std::vector<int>> best(n + 1, std::vector<int>(m + 1, 0));
    for (size_t j = 1; j <= n; ++j) {
        // A set is enough here, because a unit listed twice for a position can still match it only
        // once.
        const std::set<qint32> units(course[j - 1].begin(), course[j - 1].end());
        for (size_t e = 1; e <= m; ++e) {
            best[j][e] = std::max(best[j - 1][e], best[j][e - 1]);
            // A match extends the best result before both this position and this punch, so neither
            // is used twice. Positions 31, 32, 33 against punches 31, 33 give 2.
            if (units.count(punches[e - 1]))
                best[j][e] = std::max(best[j][e], best[j - 1][e - 1] + 1);
        }
    }
    return best[n][m];
}

TEST(EcardCourseCheck, TheMissingCountIsTheFewestPossible)
{
    // The fixed seed repeats the same courses in each run, so a reported round can be reproduced.
    QRandomGenerator random(20261213);
    for (int round = 0; round < 3000; ++round) {
        // The upper bound is exclusive: a course has 1 to 8 positions. At least one position means
        // the result cannot be SETTING ERROR.
        const int n = random.bounded(1, 9);
        Course course;
        for (int p = 0; p < n; ++p) {
            std::vector<qint32> units{qint32(random.bounded(31, 38))};
            // About one position in four gets a second unit, which may equal the first.
            if (random.bounded(4) == 0)
                units.push_back(random.bounded(31, 38));
            course.push_back(units);
        }
        std::vector<qint32> punches;
        // Up to 13 punches are drawn from 31 to 38. Code 38 is never on the course, and the narrow
        // range makes repeated and misplaced punches frequent.
        const int length = random.bounded(0, 14);
        for (int e = 0; e < length; ++e)
            punches.push_back(random.bounded(31, 39));

        EcardCourseTable table;
        setCourse(table, course);
        clsEcardPenaChecker checker(table);
        checker.TagData = cardOf(punches);
        checker.Execute(Class);

        int unchecked = 0;
        for (int p = 1; p <= n; ++p)
            unchecked += checker.PostChecked(p) ? 0 : 1;
        // Both sides count positions without a punch, so the check passes only if its search found
        // a longest match.
        const int missing = n - longestMatch(course, punches);
        ASSERT_EQ(unchecked, missing) << "round " << round;
        // The pairs the check reports fit the course and rise on both sides.
        int lastPost = 0;
        // The loop ends before the reading unit, whose index 52 has no entry in the course vector.
        for (int e = 1; e <= int(punches.size()); ++e) {
            const int post = checker.ControlIndex(e);
            if (post == 0)
                continue;
            ASSERT_GT(post, lastPost) << "round " << round;
            ASSERT_NE(std::find(course[post - 1].begin(), course[post - 1].end(), punches[e - 1]),
                      course[post - 1].end());
            lastPost = post;
        }
        // The last control comes first in the decision: if it is unchecked the result is DNF
        // however many others are missing. With four positions, a longest match of 3 and the last
        // one checked, the text is P1.
        const QString expected = !checker.PostChecked(n) ? QStringLiteral("DNF")
            : missing == 0                             ? QStringLiteral("OK")
                                                       : QStringLiteral("P%1").arg(missing);
        ASSERT_EQ(checker.PenaCheckResult, expected) << "round " << round;
    }
}

} // namespace
