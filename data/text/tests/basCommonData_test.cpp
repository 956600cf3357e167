/*
 * Table-driven checks of the text formatters in basCommonData, with expected strings spelled out
 * blank by blank because column width is part of the result. The formatters for durations, gaps,
 * codes, check numbers, lap cells and leg captions are called directly with values. Those that
 * need an event and a runner go through the RunnerTexts fixture, which builds both in memory; a
 * test then sets status, rank, times or results on the runner before it asks for a text. Rows
 * within one test share the fixture's main data, so a switch set for one row stays until it is set
 * again.
 */
#include <data/text/basCommonData.h>

#include <data/main/clsMainData_p.h>

#include <common/CbasGeneral.h>
#include <common/TimeValue.h>

#include <gtest/gtest.h>

using namespace basCommonData;

namespace {

TimeValue hms(int h, int m, int s)
{
    return TimeValue::fromHms(h, m, s);
}

TimeValue seconds(qint64 s)
{
    return TimeValue::fromSeconds(s);
}

TimeValue ms(qint64 value)
{
    return TimeValue::fromMilliseconds(value);
}

// Being a QString, it turns the narrow literal it is appended to into a QString as well, so the
// marked rows can be written as a plain sum.
const QString Quote = QStringLiteral("\"");

// Durations ----------------------------------------------------------------

TEST(FormatElapsedTime, PicksThePatternByMagnitudeAndPadsToSeven)
{
    // The name only feeds SCOPED_TRACE, so that a failing row can be told from its neighbours.
    struct Row {
        const char* name;
        TimeValue value;
        bool useMarks;
        QString expected;
    };
    // 303 seconds are 5 minutes and 3 seconds, so "5:03" gets three blanks to reach seven columns.
    // Seven is a minimum: 45296 seconds give the eight characters of "12:34:56". Days count
    // differently by sign: plus one and a half days is blank, while minus one and a half drops the
    // whole day and shows the remaining 12 hours as "-12:00:00".
    const Row rows[] = {
        {"minutes below ten", seconds(303), false, "   5:03"},
        {"half an hour", seconds(1800), false, "  30:00"},
        {"over an hour", seconds(3723), false, "1:02:03"},
        {"over ten hours is not cut", seconds(45296), false, "12:34:56"},
        {"zero", TimeValue(), false, "   0:00"},
        {"negative", seconds(-65), false, "  -1:05"},
        {"negative over an hour", seconds(-3723), false, "-1:02:03"},
        {"a day and a half is blank", TimeValue::fromDays(1.5), false, "       "},
        {"exactly one hour", seconds(3600), false, "1:00:00"},
        {"one second below an hour", seconds(3599), false, "  59:59"},
        {"exactly ten minutes", seconds(600), false, "  10:00"},
        {"one second below ten minutes", seconds(599), false, "   9:59"},
        {"a full day", TimeValue::fromDays(1), false, "       "},
        {"minus a day and a half shows the time of day", TimeValue::fromDays(-1.5), false, "-12:00:00"},
        {"marks below ten minutes", seconds(303), true, "   5'03" + Quote},
        {"marks over ten minutes", seconds(1800), true, "  30'00" + Quote},
        {"marks over an hour", seconds(3723), true, "1:02'03" + Quote},
        {"marks negative", seconds(-65), true, "  -1'05" + Quote},
        {"marks on a day", TimeValue::fromDays(1), true, "       " + Quote},
        // Rounded to the second before the pattern is chosen, so a hair below
        // a boundary never shows as "00:00".
        {"rounds up to the hour", ms(3599600), false, "1:00:00"},
        {"rounds up to ten minutes", ms(599500), false, "  10:00"},
        {"stays below half a second", ms(599499), false, "   9:59"},
        {"rounds up to a day", ms(86399600), false, "       "},
        {"rounds to zero without a sign", ms(-400), false, "   0:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FormatElapsedTime(row.value, row.useMarks), row.expected);
    }
}

// Result codes -------------------------------------------------------------

TEST(FormatTimeDifference, GapsToTheTopAndTheTimeBefore)
{
    // Worked through for the second case: 47:03 less the top's 40:00 is +7:03, and less the 44:53
    // before it is [2:10]. In the last case 25:10:00 less 0:10:00 is 25 hours; the full day falls
    // away and 60:00 remains, while the gap to a top of 0 keeps 1:10:00, shown as +70:00.
    const struct {
        TimeValue value, previous, top;
        const char* text;
    } cases[] = {
        {TimeValue(), hms(0, 40, 0), hms(0, 38, 0), ""},
        {hms(0, 47, 3), hms(0, 44, 53), hms(0, 40, 0), " +7:03  [2:10]"},
        {hms(0, 40, 0), hms(0, 40, 0), hms(0, 40, 0), " +0:00  [0:00]"},
        {hms(1, 41, 5), hms(1, 0, 0), hms(0, 40, 0), "+61:05 [41:05]"},
        // Gaps of 100 minutes and more keep every digit.
        {hms(2, 21, 5), hms(0, 40, 0), hms(0, 40, 0), "+101:05 [101:05]"},
        // A value before the top or the time before shows the magnitude.
        {hms(0, 38, 0), hms(0, 40, 30), hms(0, 40, 0), " +2:00  [2:30]"},
        // Whole days are dropped.
        {hms(25, 10, 0), hms(0, 10, 0), TimeValue(), "+70:00 [60:00]"},
    };
    // These cases carry no name, so the value in milliseconds is printed to identify the one that
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(FormatTimeDifference(c.value, c.previous, c.top), QString::fromUtf8(c.text))
            << c.value.milliseconds();
}

TEST(ParseResultCode, ReadsCodesTrimmedUpperCasedAndHalfWidth)
{
    struct Row {
        const char* name;
        QString text;
        qint32 expected;
    };
    // A colon or a minute mark is enough to count as a time, whatever surrounds it. Penalty
    // numbers round halves to the even neighbour, so P2.5 gives 2 but P3.5 gives 4. A "P" whose
    // number is missing, zero, negative or too large ends at 98 like an unknown code. DNS must
    // match as a whole: "DNSX" falls through to the other "D" codes at 93.
    const Row rows[] = {
        {"empty", "", 0},
        {"a time", "1:23:45", 0},
        {"anything holding a colon", "ab:cd", 0},
        {"marked time", "12'34", 0},
        {"OK", "OK", 0},
        {"ok in lower case", "ok", 0},
        {"DNS", "DNS", 99},
        {"DNS full width", "ＤＮＳ", 99},
        {"P alone", "P", 98},
        {"P and a number", "P3", 3},
        {"P with blanks inside the number", "p 1 2", 12},
        {"P and a number with text behind", "P5X", 5},
        {"P half rounds down to even", "P2.5", 2},
        {"P half rounds up to even", "P3.5", 4},
        {"P zero", "P0", 98},
        {"P and text", "PX", 98},
        {"P negative", "P-3", 98},
        {"P too large", "P99999999999", 98},
        {"DNF blanks and case", " dnf ", 90},
        {"DNF full width", "ｄｎｆ", 90},
        {"DNF full-width blank behind", "DNF\u3000", 90},
        {"ECL", "ECL", 91},
        {"CCL", "ccl", 91},
        {"DNQ", "DNQ", 92},
        {"other D code", "DSQ", 93},
        {"D and more", "DNSX", 93},
        {"MP", "MP", 98},
        {"question mark", "?", 98},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseResultCode(row.text), row.expected);
    }
}

// Check number -------------------------------------------------------------

TEST(GsysCheckSum, WeighsThousandsHundredsTensAndUnits)
{
    struct Row {
        const char* name;
        qint32 id;
        qint32 expected;
    };
    // The expected values fit 19 + thousands + 2 x hundreds + 3 x tens + 4 x units, modulo 100.
    // For 1234 that is 19 + 1 + 4 + 9 + 16 = 49; for 999 it is 19 + 18 + 27 + 36 = 100, which
    // wraps to 0. The thousands are not reduced to one digit: 12345 counts 12 of them and gives
    // 69.
    const Row rows[] = {
        {"four digits", 1234, 49},
        {"zero", 0, 19},
        {"wraps at 100", 999, 0},
        {"one thousand", 1000, 20},
        {"thousands above nine", 12345, 69},
        {"largest ID", 2147483647, 54},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(GsysCheckSum(row.id), row.expected);
    }
    // Negative IDs are held only to the range 0 to 99, not to exact values. The smallest qint32 is
    // written as a subtraction because 2147483648 does not fit an int, and the list needs elements
    // of one type.
    for (qint32 id : {-1, -1234, -2147483647 - 1}) {
        const qint32 check = GsysCheckSum(id);
        EXPECT_GE(check, 0) << id;
        EXPECT_LE(check, 99) << id;
    }
}

// Runner texts -------------------------------------------------------------

// An event with a class without e-cards (M21) and one with (E21); each
// runner added gets a fresh ID.
class RunnerTexts : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so classes, switches and runner IDs
    // start afresh every time, but not between the rows of one test.
    RunnerTexts()
    {
        mainData.AddClass("M21");
        mainData.AddClass("E21");
        // Only E21 gets a punch type; M21 keeps its default and serves as the class without
        // e-cards in the status tables.
        mainData.classAt(mainData.ClassIndex("E21"))->SetPunchType(QStringLiteral("ＥＭＩＴ"));
    }

    // The defaults describe a complete runner, so a test names only what it is about. Tests keep
    // the returned reference while they add further runners, so they depend on the main data
    // leaving existing runners in place.
    clsRunnerDataPrivate& addRunner(const QString& className = "M21", TimeValue start = hms(10, 0, 0),
                                    const QString& namae = QStringLiteral("山田太郎"),
                                    const QString& shozoku = QStringLiteral("東京ＯＬクラブ"), qint32 age = 30,
                                    qint32 ecard = 0)
    {
        // Incremented before use, so the first runner of a test has ID 1, which the ID column test
        // expects as "(001)".
        const qint32 id = ++m_lastID;
        mainData.AddRunner(id, className, start, ecard, namae, QStringLiteral("やまだたろう"), age, shozoku,
                           mdePreEntry);
        return *mainData.runner(id);
    }

    // An automatic record 10 minutes off the automatic goal time.
    static void makeIrregular(clsRunnerDataPrivate& r)
    {
        // Relies on the default start of 10:00:00: a goal at 11:00:00 means 60 minutes, while the
        // record says 50. A runner added with another start would have a different gap.
        r.matrix().SetAutoGoalTime(hms(11, 0, 0));
        r.matrix().SetAutoRecordTime(hms(0, 50, 0));
        // ASSERT_TRUE leaves only this helper when it fails; the calling test is marked as failed
        // but runs on.
        ASSERT_TRUE(r.ResultMatrix().IrregularData());
    }

    clsMainDataPrivate mainData;

private:
    // Counts per fixture object, so IDs are unique within a test and repeat from test to test.
    qint32 m_lastID = 0;
};

using StatusMarks = RunnerTexts;

TEST_F(StatusMarks, MarkEachStatusInEveryStyle)
{
    // An unmarked cell in style 5 is one full-width blank, as wide as "・", whereas style 1 uses
    // two half-width blanks beside "* ".
    const QString fullBlank = QStringLiteral("\u3000");
    struct Row {
        const char* name;
        int style;
        rdStatusTypeConst status;
        bool ecardClass;
        bool checkRun;
        QString expected;
    };
    // In styles 2 to 4 a returned runner gets "○" only with both an e-card class and a finished
    // check. A fixed rank needs the same two for "●" and otherwise shows "◆". The two checked
    // statuses carry their own proof and ignore both flags, and a disqualification looks at the
    // check alone, so M21 after a check still gives "●".
    const Row rows[] = {
        {"1 rank fixed", 1, rdsRankFixed, false, false, "* "},
        {"1 checked rank fixed", 1, rdsCheckedRankFixed, false, false, "* "},
        {"1 disqualified", 1, rdsDISQ, false, false, "* "},
        {"1 returned", 1, rdsReturn, true, true, "  "},
        {"1 not returned", 1, rdsNoRet, false, false, "  "},
        {"5 rank fixed", 5, rdsRankFixed, false, false, "・"},
        {"5 disqualified", 5, rdsDISQ, false, false, "・"},
        {"5 checked", 5, rdsChecked, false, false, fullBlank},
        {"5 did not start", 5, rdsDNS, false, false, fullBlank},
        {"2 returned, checked e-card class", 2, rdsReturn, true, true, "○"},
        {"2 returned, no check yet", 2, rdsReturn, true, false, ""},
        {"2 returned, class without e-cards", 2, rdsReturn, false, true, ""},
        {"3 checked", 3, rdsChecked, false, false, "○"},
        {"4 rank fixed, checked e-card class", 4, rdsRankFixed, true, true, "●"},
        {"2 rank fixed, class without e-cards", 2, rdsRankFixed, false, true, "◆"},
        {"3 rank fixed, no check yet", 3, rdsRankFixed, true, false, "◆"},
        {"4 checked rank fixed", 4, rdsCheckedRankFixed, false, false, "●"},
        {"2 disqualified after a check", 2, rdsDISQ, false, true, "●"},
        {"3 disqualified, no check yet", 3, rdsDISQ, true, false, "◆"},
        {"4 not returned", 4, rdsNoRet, true, true, ""},
        {"2 did not start", 2, rdsDNS, true, true, ""},
        {"style 0", 0, rdsRankFixed, true, true, ""},
        {"style 6", 6, rdsRankFixed, true, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set in both directions on each row, since the main data is shared: a row without a check
        // has to clear the time left by the row before.
        mainData.SetPenacheckTime(row.checkRun ? hms(12, 0, 0) : TimeValue());
        // A new runner per row keeps the status of one row from reaching the next.
        clsRunnerDataPrivate& r = addRunner(row.ecardClass ? "E21" : "M21");
        r.SetStatus(row.status);
        EXPECT_EQ(StatusMark(mainData, r, row.style), row.expected);
    }
}

TEST_F(StatusMarks, CautionReplacesTheMarkUnlessHidden)
{
    // The status is checked so that something lies beneath the caution mark: once the mark is
    // hidden, style 2 must fall back to "○" and style 1 to two blanks.
    clsRunnerDataPrivate& questioned = addRunner();
    questioned.matrix().SetKsenResult("?");
    questioned.SetStatus(rdsChecked);
    EXPECT_EQ(StatusMark(mainData, questioned, 1), "? ");
    EXPECT_EQ(StatusMark(mainData, questioned, 2), "？");
    EXPECT_EQ(StatusMark(mainData, questioned, 5), "？");
    EXPECT_EQ(StatusMark(mainData, questioned, 7), "") << "an unknown style stays empty";

    // Stays on for the rest of the test, so the checks that expect a caution mark have to come
    // before it.
    mainData.SetIgnoreEcardCautionMark(true);
    EXPECT_EQ(StatusMark(mainData, questioned, 2), "○");
    EXPECT_EQ(StatusMark(mainData, questioned, 1), "  ");
}

TEST_F(StatusMarks, IrregularRecordIsCautionedUntilSettled)
{
    // Needed for the disqualified row, which would show "◆" instead of "●" without a finished
    // check.
    mainData.SetPenacheckTime(hms(12, 0, 0));
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*settle)(clsRunnerDataPrivate&);
        QString expected;
    };
    // Permission, a correction or a disqualification each settles the record. A correction of 300
    // milliseconds does not count as one, so the caution mark stays, while minus 60 seconds
    // removes it.
    const Row rows[] = {
        {"unsettled", [](clsRunnerDataPrivate&) {}, "？"},
        {"accepted", [](clsRunnerDataPrivate& r) { r.matrix().SetIrregularPermission(true); }, "○"},
        {"corrected", [](clsRunnerDataPrivate& r) { r.matrix().SetModifyTime(TimeValue::fromSeconds(-60)); }, "○"},
        {"correction below a second", [](clsRunnerDataPrivate& r) { r.matrix().SetModifyTime(ms(300)); }, "？"},
        {"disqualified", [](clsRunnerDataPrivate& r) { r.SetStatus(rdsDISQ); }, "●"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsRunnerDataPrivate& r = addRunner("E21");
        makeIrregular(r);
        r.SetStatus(rdsChecked);
        // Runs after the status is set to checked, because the disqualified row replaces that
        // status; the other order would undo it.
        row.settle(r);
        EXPECT_EQ(StatusMark(mainData, r, 3), row.expected);
    }
}

using RunnerFields = RunnerTexts;

// Leaves the runner as added, which is the unranked case of the rank tables.
void noSetup(clsRunnerDataPrivate&) {}

void rank3(clsRunnerDataPrivate& r)
{
    r.SetRank(3);
}

void rank3TimeOver(clsRunnerDataPrivate& r)
{
    r.SetRank(3);
    r.SetTimeOver(true);
}

void pinch(clsRunnerDataPrivate& r)
{
    // The rank is negative, so a column that shows text here must have taken it from the flag and
    // not from a number.
    r.SetRank(-1);
    r.SetPinchRunner(true);
}

void refer(clsRunnerDataPrivate& r)
{
    r.SetRank(-1);
    r.SetReferRecord(true);
}

void pinchAndRefer(clsRunnerDataPrivate& r)
{
    // Sets both flags, to show that the pinch runner's text wins over the reference record's.
    pinch(r);
    r.SetReferRecord(true);
}

void disqualified(clsRunnerDataPrivate& r)
{
    // Rank and status are set separately, as neither setter is relied on to adjust the other.
    r.SetRank(-2);
    r.SetStatus(rdsDISQ);
}

TEST_F(RunnerFields, RankColumns)
{
    struct Row {
        const char* name;
        int fieldNo;
        void (*setup)(clsRunnerDataPrivate&);
        QString expected;
    };
    // Field 0 has five columns: the rank right-aligned in four and a blank, or the bracketed rank
    // at the right edge when over time. Fields 21 and 22 are fixed too, with four and three
    // columns, while 12, 14 and 15 return the bare text and are empty without a rank. Ranks too
    // long for a fixed column lose their last digits, so 10000 reads "1000" in fields 0 and 21.
    const Row rows[] = {
        {"0 ranked", 0, rank3, "   3 "},
        {"0 time over", 0, rank3TimeOver, "  (3)"},
        {"0 unranked", 0, noSetup, "     "},
        {"0 unranked time over", 0, [](clsRunnerDataPrivate& r) { r.SetTimeOver(true); }, "     "},
        {"0 disqualified", 0, disqualified, "     "},
        {"0 pinch runner", 0, pinch, "代走 "},
        {"0 reference record", 0, refer, "参考 "},
        {"0 pinch runner before reference", 0, pinchAndRefer, "代走 "},
        {"0 rank cut to the column", 0, [](clsRunnerDataPrivate& r) { r.SetRank(10000); }, "1000 "},
        {"0 two-digit rank time over", 0,
         [](clsRunnerDataPrivate& r) {
             // Two digits and the brackets take four columns, so one blank is left in front where
             // a one-digit rank has two.
             r.SetRank(12);
             r.SetTimeOver(true);
         },
         " (12)"},
        {"12 ranked", 12, rank3, "3"},
        {"12 unranked", 12, noSetup, ""},
        {"12 pinch runner", 12, pinch, "代走"},
        {"12 reference record", 12, refer, "参考"},
        {"14 ranked", 14, rank3, "3"},
        {"14 time over", 14, rank3TimeOver, "(3)"},
        {"14 disqualified", 14, disqualified, ""},
        {"14 reference record", 14, refer, "参考"},
        {"15 ranked", 15, rank3, "3位"},
        {"15 unranked", 15, noSetup, ""},
        {"15 pinch runner", 15, pinchAndRefer, "代走"},
        {"21 ranked", 21, rank3, "   3"},
        {"21 rank cut to the column", 21, [](clsRunnerDataPrivate& r) { r.SetRank(10000); }, "1000"},
        {"21 unranked", 21, noSetup, "    "},
        {"21 pinch runner", 21, pinch, "代走"},
        {"22 ranked", 22, rank3, "  3"},
        {"22 unranked", 22, disqualified, "   "},
        {"22 pinch runner", 22, pinch, "代:"},
        {"22 reference record", 22, refer, "参:"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsRunnerDataPrivate& r = addRunner();
        row.setup(r);
        EXPECT_EQ(FormatRunnerField(mainData, r, row.fieldNo), row.expected);
    }
}

TEST_F(RunnerFields, MarkIdAndEcardColumns)
{
    mainData.SetPenacheckTime(hms(12, 0, 0));
    // IDs follow the order of adding: this runner is 1 and the next is 2, which the ID column
    // below depends on.
    clsRunnerDataPrivate& checked = addRunner("E21", hms(10, 0, 0), "山田太郎", "クラブ", 30, 123456);
    checked.SetStatus(rdsChecked);
    clsRunnerDataPrivate& plain = addRunner();

    EXPECT_EQ(FormatRunnerField(mainData, checked, 1), "○");
    // The mark is one QString character but two bytes in code page 932, and columns are counted in
    // bytes; the runner without a mark gets two blanks to match.
    EXPECT_EQ(CbasGeneral::ByteLength(FormatRunnerField(mainData, checked, 1)), 2);
    EXPECT_EQ(FormatRunnerField(mainData, plain, 1), "  ");

    EXPECT_EQ(FormatRunnerField(mainData, checked, 16), "○");
    // Over time adds "×" behind the status mark or, without one, stands alone. Field 16 is not
    // padded.
    checked.SetTimeOver(true);
    EXPECT_EQ(FormatRunnerField(mainData, checked, 16), "○×");
    plain.SetTimeOver(true);
    EXPECT_EQ(FormatRunnerField(mainData, plain, 16), "×");

    EXPECT_EQ(FormatRunnerField(mainData, checked, 2), "(001)");
    EXPECT_EQ(FormatRunnerField(mainData, plain, 2), "(002)");
    // Added directly because addRunner hands out its own small IDs; this one shows that three
    // digits is a minimum and a four-digit ID is kept whole.
    mainData.AddRunner(1234, "M21", hms(10, 0, 0), 0, "a", "", 0, "", mdePreEntry);
    EXPECT_EQ(FormatRunnerField(mainData, *mainData.runner(1234), 2), "(1234)");

    EXPECT_EQ(FormatRunnerField(mainData, checked, 3), "<123456>");
    EXPECT_EQ(FormatRunnerField(mainData, plain, 3), "       ");
}

TEST_F(RunnerFields, NameClubReadingAndClassAreCutAndPaddedToTheirColumns)
{
    struct Row {
        const char* name;
        QString text;
        int fieldNo;
        QString expected;
    };
    // Both columns are 16 bytes wide, with kanji counted as two and half-width katakana as one.
    // Fifteen letters followed by "山" would need 17, so the character is dropped whole and a blank
    // fills the last column. "×" also takes two bytes, so eight of nine fit.
    const Row rows[] = {
        {"full-width name padded", "山田太郎", 4, "山田太郎        "},
        {"full-width name cut at the column", "山田太郎山田太郎山", 4, "山田太郎山田太郎"},
        {"full-width character across the edge", "ABCDEFGHIJKLMNO山田", 4, "ABCDEFGHIJKLMNO "},
        {"half-width katakana padded", "ﾔﾏﾀﾞ ﾀﾛｳ", 4, "ﾔﾏﾀﾞ ﾀﾛｳ        "},
        {"half-width katakana cut", "ﾔﾏﾀﾞﾀﾛｳﾔﾏﾀﾞﾀﾛｳﾔﾏﾀﾞ", 4, "ﾔﾏﾀﾞﾀﾛｳﾔﾏﾀﾞﾀﾛｳﾔﾏ"},
        {"half-width katakana and kanji cut", "ﾔﾏﾀﾞﾀﾛｳﾔﾏﾀﾞﾀﾛ山田", 4, "ﾔﾏﾀﾞﾀﾛｳﾔﾏﾀﾞﾀﾛ山 "},
        {"two-byte signs cut by bytes", "×××××××××", 4, "××××××××"},
        {"club padded", "東京ＯＬクラブ", 7, "東京ＯＬクラブ  "},
        {"club cut", "東京大学オリエンテーリング部", 7, "東京大学オリエン"},
        {"club in half-width katakana cut", "ﾄｳｷｮｳﾀﾞｲｶﾞｸｵﾘｴﾝﾃｰﾘﾝｸﾞ", 7, "ﾄｳｷｮｳﾀﾞｲｶﾞｸｵﾘｴﾝﾃ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same text goes in as name and as club, so the field number alone decides which
        // column is tested.
        clsRunnerDataPrivate& r = addRunner("M21", hms(10, 0, 0), row.text, row.text);
        const QString field = FormatRunnerField(mainData, r, row.fieldNo);
        EXPECT_EQ(field, row.expected);
        // Checks the width apart from the expected text, which catches a miscounted blank in the
        // table itself.
        EXPECT_EQ(CbasGeneral::ByteLength(field), 16);
    }

    clsRunnerDataPrivate& r = addRunner();
    // The reading column is 24 wide: six kana take 12 and blanks fill the rest. The class column
    // is 8 wide.
    EXPECT_EQ(FormatRunnerField(mainData, r, 8), "やまだたろう            ");
    EXPECT_EQ(FormatRunnerField(mainData, r, 20), "M21     ");

    r.SetPinchRunnerName("代理走者");
    r.SetPinchRunnerShozoku("ﾀﾞｲﾘ");
    // With this flag set, name and club come from the substitute's own entries, with the same
    // cutting and padding.
    r.SetPinchRunner(true);
    EXPECT_EQ(FormatRunnerField(mainData, r, 4), "代理走者        ");
    EXPECT_EQ(FormatRunnerField(mainData, r, 7), "ﾀﾞｲﾘ            ");
    EXPECT_EQ(FormatRunnerField(mainData, r, 8), QString(24, u' ')) << "a substitute has no reading";
}

TEST_F(RunnerFields, AgeColumns)
{
    struct Row {
        const char* name;
        qint32 age;
        QString field6;
        QString field9;
    };
    // Field 6 is two columns wide, right-aligned, and cuts 123 to "12"; field 9 gives the bare
    // number. Age 0 stands for no age and shows no digit in either.
    const Row rows[] = {
        {"two digits", 30, "30", "30"},
        {"one digit", 5, " 5", "5"},
        {"none", 0, "  ", ""},
        {"three digits cut", 123, "12", "123"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsRunnerDataPrivate& r = addRunner("M21", hms(10, 0, 0), "a", "b", row.age);
        EXPECT_EQ(FormatRunnerField(mainData, r, 6), row.field6);
        EXPECT_EQ(FormatRunnerField(mainData, r, 9), row.field9);
    }
}

TEST_F(RunnerFields, ResultColumns)
{
    struct Row {
        const char* name;
        QString result;   // the results-centre result; empty for none
        int fieldNo;
        QString expected;
    };
    // Fields 5 and 23 are nine columns with minute and second marks and differ in the indent of a
    // code, three blanks against two. Field 24 packs the digits of a time into five columns, so
    // 1:23:45 becomes "12345" and 0:05:03 becomes " 0503". Field 25 right-aligns to nine and drops
    // the hour when it is 0, whereas field 10 keeps it.
    const Row rows[] = {
        {"5 over an hour", "1:23:45", 5, " 1:23'45" + Quote},
        {"5 below ten minutes", "0:05:03", 5, "    5'03" + Quote},
        {"5 over ten hours", "12:34:56", 5, "12:34'56" + Quote},
        {"5 code", "DNF", 5, "   DNF   "},
        {"5 long code cut", "DISQUALIFIED", 5, "   DISQUA"},
        {"5 no result", "", 5, "         "},
        {"23 time", "1:23:45", 23, " 1:23'45" + Quote},
        {"23 code", "DNF", 23, "  DNF    "},
        {"10 time", "1:23:45", 10, "1:23:45"},
        {"10 short time", "0:05:03", 10, "0:05:03"},
        {"10 code", "DNF", 10, "   DNF"},
        {"10 no result", "", 10, "   "},
        {"24 over an hour", "1:23:45", 24, "12345"},
        {"24 below an hour", "0:05:03", 24, " 0503"},
        {"24 code", "DNF", 24, "  DNF"},
        {"25 over an hour", "1:23:45", 25, "  1:23:45"},
        {"25 below an hour", "0:05:03", 25, "    05:03"},
        {"25 code", "DNF", 25, "      DNF"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsRunnerDataPrivate& r = addRunner();
        // Skipping the call leaves the result unset, so these rows test a runner that has none,
        // not one with an empty text stored.
        if (!row.result.isEmpty())
            r.matrix().SetKsenResult(row.result);
        EXPECT_EQ(FormatRunnerField(mainData, r, row.fieldNo), row.expected);
    }
}

TEST_F(RunnerFields, TimeColumns)
{
    // Has a start time but no goal, record or result. Field 17 still fills its eight columns with
    // blanks, while the others return the empty text.
    clsRunnerDataPrivate& none = addRunner();
    EXPECT_EQ(FormatRunnerField(mainData, none, 11), "");
    EXPECT_EQ(FormatRunnerField(mainData, none, 13), "");
    EXPECT_EQ(FormatRunnerField(mainData, none, 17), "        ");
    EXPECT_EQ(FormatRunnerField(mainData, none, 18), "");
    EXPECT_EQ(FormatRunnerField(mainData, none, 19), "");

    clsRunnerDataPrivate& byGoal = addRunner("M21", hms(10, 0, 0));
    byGoal.matrix().SetKsenGoalTime(hms(10, 50, 30));
    EXPECT_EQ(FormatRunnerField(mainData, byGoal, 13), "00:50:30") << "goal time less start";
    EXPECT_EQ(FormatRunnerField(mainData, byGoal, 11), "0:50:30");
    EXPECT_EQ(FormatRunnerField(mainData, byGoal, 17), "10:50:30");
    EXPECT_EQ(FormatRunnerField(mainData, byGoal, 18), "10:50:30");

    clsRunnerDataPrivate& byRecord = addRunner();
    byRecord.matrix().SetKsenRecordTime(hms(1, 2, 3));
    // Measured from the 10:00:00 start this goal would give 3:00:00, so the expected 01:02:03 can
    // only come from the record.
    byRecord.matrix().SetKsenGoalTime(hms(13, 0, 0));
    EXPECT_EQ(FormatRunnerField(mainData, byRecord, 13), "01:02:03") << "the record comes before the goal time";

    clsRunnerDataPrivate& byResult = addRunner();
    byResult.matrix().SetKsenResult("DNF");
    // The record is set as well, to show that a result text outranks it; the order is result,
    // record, then goal time less start.
    byResult.matrix().SetKsenRecordTime(hms(1, 2, 3));
    EXPECT_EQ(FormatRunnerField(mainData, byResult, 13), "DNF");

    struct Row {
        const char* name;
        TimeValue modify;
        QString expected;
    };
    // The sign is written for additions too. 400 milliseconds round to 0 seconds, which counts as
    // no correction and leaves the field empty.
    const Row modifies[] = {
        {"added", hms(0, 2, 0), "+00:02:00"},
        {"taken off", seconds(-90), "-00:01:30"},
        {"below half a second", ms(400), ""},
    };
    for (const Row& row : modifies) {
        SCOPED_TRACE(row.name);
        clsRunnerDataPrivate& r = addRunner();
        r.matrix().SetModifyTime(row.modify);
        EXPECT_EQ(FormatRunnerField(mainData, r, 19), row.expected);
    }
}

TEST_F(RunnerFields, StartColumnsShowFreeStarts)
{
    struct Row {
        const char* name;
        TimeValue start;
        QString field26;
        QString field27;
        QString field28;
    };
    // Both 23:59:59 and a start of 0 read as free. The time is rounded to the second before that
    // test: 86398600 milliseconds are 23:59:58.6 and become 23:59:59. Fields 26 and 27 cut the
    // seconds without rounding, so 10:05:30 shows as 10:05.
    const Row rows[] = {
        {"a start time", hms(10, 5, 30), "1005", "10:05", "10:05:30"},
        {"the last second is free", hms(23, 59, 59), "free", " Free", "- Free -"},
        {"one second before", hms(23, 59, 58), "2359", "23:59", "23:59:58"},
        {"no start time", TimeValue(), "free", " Free", "- Free -"},
        {"rounds into the last second", ms(86398600), "free", " Free", "- Free -"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsRunnerDataPrivate& r = addRunner("M21", row.start);
        EXPECT_EQ(FormatRunnerField(mainData, r, 26), row.field26);
        EXPECT_EQ(FormatRunnerField(mainData, r, 27), row.field27);
        EXPECT_EQ(FormatRunnerField(mainData, r, 28), row.field28);
    }
}

TEST_F(RunnerFields, UnknownFieldsAreEmpty)
{
    clsRunnerDataPrivate& r = addRunner();
    r.SetRank(1);
    // These are the numbers just outside the valid range of 0 to 28.
    EXPECT_EQ(FormatRunnerField(mainData, r, -1), "");
    EXPECT_EQ(FormatRunnerField(mainData, r, 29), "");
}

// Lap tables ---------------------------------------------------------------

TEST(FormatLapCell, ShowsMarksOrTheDurationInEightColumns)
{
    struct Row {
        const char* name;
        TimeValue lap;
        int hide;
        QString expected;
    };
    // Every shown cell fills eight columns: "↓" takes two bytes, so five blanks before it and one
    // behind complete the cell. A duration takes seven columns and the closing quote the eighth,
    // so 9:59:59 is the longest lap with a one-digit hour.
    const Row rows[] = {
        {"hidden", seconds(303), 1, ""},
        {"arrow", LapTimeArrow, 0, "     ↓ "},
        {"not available", LapTimeNotAvailable, 0, "    n/a "},
        {"short lap", seconds(303), 0, "   5'03" + Quote},
        {"zero", TimeValue(), 0, "   0'00" + Quote},
        {"long lap", seconds(9 * 3600 + 59 * 60 + 59), 0, "9:59'59" + Quote},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString cell = FormatLapCell(row.lap, row.hide);
        EXPECT_EQ(cell, row.expected);
        // A hidden cell is the empty text and has no width to check.
        if (row.hide == 0) {
            EXPECT_EQ(CbasGeneral::ByteLength(cell), 8);
        }
    }
    // Both marks are whole days below zero, so a lap of zero or more cannot be mistaken for one.
    EXPECT_EQ(LapTimeArrow, TimeValue::fromDays(-1));
    EXPECT_EQ(LapTimeNotAvailable, TimeValue::fromDays(-2));
}

TEST(LegCaption, CaptionsEachStyle)
{
    struct Row {
        const char* name;
        int controlCount;
        int legNo;
        int style;
        QString expected;
    };
    // With 12 controls, leg 13 runs from control 12 to the finish; with none, leg 1 is first and
    // last at once and joins start to finish. Styles 1 and 3 write 1 to 9 as one full-width digit
    // and larger numbers as two half-width digits, so both take two columns. Styles 2 and 3 leave
    // the starting point blank.
    const Row rows[] = {
        {"0 first leg", 12, 1, 0, " S- 1"},
        {"0 middle leg", 12, 2, 0, " 1- 2"},
        {"0 last leg", 12, 13, 0, "12- G"},
        {"0 no controls", 0, 1, 0, " S- G"},
        {"1 first leg", 12, 1, 1, "△→１"},
        {"1 middle leg", 12, 2, 1, "１→２"},
        {"1 across ten", 12, 10, 1, "９→10"},
        {"1 above ten", 12, 11, 1, "10→11"},
        {"1 last leg", 12, 13, 1, "12→◎"},
        {"4 as 1", 12, 10, 4, "９→10"},
        {"4 no controls", 0, 1, 4, "△→◎"},
        {"2 middle leg", 12, 3, 2, "  - 3"},
        {"2 two digits", 12, 12, 2, "  -12"},
        {"2 last leg", 12, 13, 2, "  - G"},
        {"3 first leg", 12, 1, 3, "  →１"},
        {"3 two digits", 12, 10, 3, "  →10"},
        {"3 last leg", 12, 13, 3, "  →◎"},
        {"5 as 3", 12, 9, 5, "  →９"},
        {"unknown style", 12, 1, 6, ""},
        {"negative style", 12, 1, -1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LegCaption(row.controlCount, row.legNo, row.style), row.expected);
    }
}

} // namespace
