/*
 * Checks how one runner's result is resolved from competing inputs: result texts, record times and
 * goal times from automatic timing, manual entry and the results centre. The tests feed values in
 * through the setters and read back the result, goal, record, status and winning source, which are
 * settled together. The start time links the two kinds of time, since a record is goal minus
 * start. Further tests cover the order in which values arrive, the time addition, the check of
 * goal against record, and the trial of a typed value that must leave the matrix alone.
 */
#include "DataTestSupport.h"

#include <data/main/clsResultMatrix_p.h>

#include <functional>
#include <vector>

namespace {

const TimeValue None;

// Every value a program can read, plus where the result came from.
struct Snapshot {
    QString result;
    TimeValue goal, record, modify, ksenGoal, ksenRecord, manualGoal, manualRecord, autoGoal, autoRecord;
    QString ksenResult, manualResult, autoResult;
    rdStatusTypeConst status;
    // Kept in the comparison so that two matrices with equal times still differ when a different
    // input supplied them.
    int source;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const clsResultMatrixPrivate& m)
{
    // The values must follow the member order of Snapshot, because the braces fill it by position
    // and neighbouring times share one type.
    return {m.Result(), m.GoalTime(), m.RecordTime(), m.ModifyTime(), m.KsenGoalTime(), m.KsenRecordTime(),
            m.ManualGoalTime(), m.ManualRecordTime(), m.AutoGoalTime(), m.AutoRecordTime(), m.KsenResult(),
            m.ManualResult(), m.AutoResult(), m.Status(), m.ResolvedSource()};
}

// A matrix whose start time is in place before any value arrives, as a
// runner's is.
clsResultMatrixPrivate startedAt(TimeValue start)
{
    clsResultMatrixPrivate m;
    // The order matters: a first start time set after a goal is stored without resolving again, as
    // TheFirstStartTimeOnlyStores shows.
    m.SetStartTime(start);
    return m;
}

TEST(ResultMatrix, ResolvesTheSourcesByPriority)
{
    // Unnamed values of a row are empty.
    struct Row {
        // The rows name their members, and those must appear in declaration order; members left
        // out keep these defaults.
        const char* name = "";
        TimeValue start{};
        QString autoResult{};
        TimeValue autoRecord{}, autoGoal{};
        QString manualResult{};
        TimeValue manualRecord{}, manualGoal{};
        QString ksenResult{};
        TimeValue ksenRecord{}, ksenGoal{};
        QString result{};
        TimeValue goal{}, record{};
        rdStatusTypeConst status = rdsNoRet;
        // 10 is reported when no input gave both a goal and a record, which includes a lone goal
        // or a lone record without a start time.
        int source = 10;
    };
    const TimeValue ten = hms(10, 0, 0);
    // The result text and the times can come from different inputs. With start 10:00:00, an
    // automatic DNF and a manual goal of 10:40:00 give the result DNF, but goal, record and source
    // 7 come from the manual goal. The automatic record wins over the automatic goal: 0:44:00
    // gives goal 10:44:00 and source 8, although the goal read was 10:45:00. A goal of 9:59:00
    // lies before the start, so the record is minus one minute and the result is ?.
    const Row rows[] = {
        {.name = "nothing yet", .start = ten, .result = "", .status = rdsNoRet, .source = 10},
        {.name = "automatic goal with a start", .start = ten, .autoGoal = hms(10, 45, 0), .result = "00:45:00",
         .goal = hms(10, 45, 0), .record = hms(0, 45, 0), .status = rdsReturn, .source = 9},
        {.name = "automatic goal without a start is ?", .autoGoal = hms(10, 45, 0), .result = "?",
         .goal = hms(10, 45, 0), .status = rdsDISQ, .source = 10},
        {.name = "goal before the start is ?", .start = ten, .autoGoal = hms(9, 59, 0), .result = "?",
         .goal = hms(9, 59, 0), .record = TimeValue() - hms(0, 1, 0), .status = rdsDISQ, .source = 9},
        {.name = "automatic record without a start keeps no goal", .autoRecord = hms(0, 45, 0), .result = "00:45:00",
         .record = hms(0, 45, 0), .status = rdsReturn, .source = 10},
        {.name = "automatic record beats the automatic goal", .start = ten, .autoRecord = hms(0, 44, 0),
         .autoGoal = hms(10, 45, 0), .result = "00:44:00", .goal = hms(10, 44, 0), .record = hms(0, 44, 0),
         .status = rdsReturn, .source = 8},
        {.name = "manual goal beats the automatic goal", .start = ten, .autoGoal = hms(10, 45, 0),
         .manualGoal = hms(10, 40, 0), .result = "00:40:00", .goal = hms(10, 40, 0), .record = hms(0, 40, 0),
         .status = rdsReturn, .source = 7},
        {.name = "manual result text as a time", .start = ten, .manualResult = "1:05:00", .result = "01:05:00",
         .goal = hms(11, 5, 0), .record = hms(1, 5, 0), .status = rdsReturn, .source = 4},
        {.name = "automatic code keeps the manual goal's times", .start = ten, .autoResult = "DNF",
         .manualGoal = hms(10, 40, 0), .result = "DNF", .goal = hms(10, 40, 0), .record = hms(0, 40, 0),
         .status = rdsDISQ, .source = 7},
        {.name = "results-centre DNF with an automatic goal", .start = ten, .autoGoal = hms(10, 50, 0),
         .ksenResult = "DNF", .result = "DNF", .goal = hms(10, 50, 0), .record = hms(0, 50, 0), .status = rdsDISQ,
         .source = 9},
        {.name = "results-centre DNF with a goal but no start is ?", .autoGoal = hms(10, 50, 0), .ksenResult = "DNF",
         .result = "?", .goal = hms(10, 50, 0), .status = rdsDISQ, .source = 10},
        {.name = "results-centre DNS with a goal stays DNS", .start = ten, .autoGoal = hms(10, 50, 0),
         .ksenResult = "DNS", .result = "DNS", .goal = hms(10, 50, 0), .record = hms(0, 50, 0), .status = rdsDNS,
         .source = 9},
        {.name = "DNS alone", .start = ten, .ksenResult = "DNS", .result = "DNS", .status = rdsDNS, .source = 10},
        {.name = "error code with an automatic record", .start = ten, .autoResult = "ERROR",
         .autoRecord = hms(0, 30, 0), .result = "ERROR", .goal = hms(10, 30, 0), .record = hms(0, 30, 0),
         .status = rdsDISQ, .source = 8},
        {.name = "results-centre record beats everything timed", .start = ten, .autoGoal = hms(10, 45, 0),
         .manualRecord = hms(0, 40, 0), .ksenRecord = hms(1, 2, 3), .result = "01:02:03", .goal = hms(11, 2, 3),
         .record = hms(1, 2, 3), .status = rdsReturn, .source = 2},
        {.name = "results-centre goal", .start = ten, .autoGoal = hms(10, 45, 0), .ksenGoal = hms(10, 30, 0),
         .result = "00:30:00", .goal = hms(10, 30, 0), .record = hms(0, 30, 0), .status = rdsReturn, .source = 3},
        {.name = "results-centre goal without a start is ?", .ksenGoal = hms(10, 30, 0), .result = "?",
         .goal = hms(10, 30, 0), .status = rdsDISQ, .source = 10},
        {.name = "penalty code", .start = ten, .autoGoal = hms(10, 50, 0), .ksenResult = "P2", .result = "P2",
         .goal = hms(10, 50, 0), .record = hms(0, 50, 0), .status = rdsDISQ, .source = 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsResultMatrixPrivate m = startedAt(row.start);
        // In the order a runner's values usually arrive.
        m.SetAutoResult(row.autoResult);
        // Every input is set, empty ones too, so the rows also check that an empty value does not
        // displace one set earlier.
        m.SetAutoRecordTime(row.autoRecord);
        m.SetAutoGoalTime(row.autoGoal);
        m.SetManualResult(row.manualResult);
        m.SetManualRecordTime(row.manualRecord);
        m.SetManualGoalTime(row.manualGoal);
        m.SetKsenResult(row.ksenResult);
        m.SetKsenRecordTime(row.ksenRecord);
        m.SetKsenGoalTime(row.ksenGoal);
        EXPECT_EQ(m.Result(), row.result);
        EXPECT_EQ(m.GoalTime(), row.goal);
        EXPECT_EQ(m.RecordTime(), row.record);
        EXPECT_EQ(m.Status(), row.status);
        EXPECT_EQ(m.ResolvedSource(), row.source);
    }
}

// Each row applies its steps in turn to a matrix started at 10:00:00 and looks at the end state. A
// later value must take over when it ranks higher, as the manual record, source 6, does over the
// automatic one. It must not when it ranks lower, as a manual record does after a results-centre
// record, source 2. Clearing a value has to bring the next one back: without the DNF, the goal
// 10:45:00 yields 00:45:00 again.
TEST(ResultMatrix, LaterValuesReResolveOnlyWhenTheyCanChangeTheResult)
{
    using Step = std::function<void(clsResultMatrixPrivate&)>;
    struct Row {
        const char* name;
        std::vector<Step> steps;
        QString result;
        int source;
    };
    // Moving the start changes the result without a new reading: goal 10:45:00 less start 10:05:00
    // is 00:40:00. A start of 10:46:00 makes the record negative, so the result is ? while the
    // source stays 9.
    const std::vector<Row> rows = {
        {"a manual record displaces a resolved automatic record",
         {[](auto& m) { m.SetAutoRecordTime(hms(0, 45, 0)); }, [](auto& m) { m.SetManualRecordTime(hms(0, 44, 0)); }},
         "00:44:00", 6},
        {"a manual record leaves a results-centre record",
         {[](auto& m) { m.SetKsenRecordTime(hms(1, 0, 0)); }, [](auto& m) { m.SetManualRecordTime(hms(0, 44, 0)); }},
         "01:00:00", 2},
        {"an automatic goal leaves a manual goal",
         {[](auto& m) { m.SetManualGoalTime(hms(10, 40, 0)); }, [](auto& m) { m.SetAutoGoalTime(hms(10, 45, 0)); }},
         "00:40:00", 7},
        {"clearing a results-centre code falls back to the automatic goal",
         {[](auto& m) { m.SetAutoGoalTime(hms(10, 45, 0)); }, [](auto& m) { m.SetKsenResult("DNF"); },
          [](auto& m) { m.SetKsenResult(""); }},
         "00:45:00", 9},
        {"clearing the only value leaves no result",
         {[](auto& m) { m.SetKsenRecordTime(hms(0, 50, 0)); }, [](auto& m) { m.SetKsenRecordTime(TimeValue()); }}, "",
         10},
        {"a new start time re-resolves",
         {[](auto& m) { m.SetAutoGoalTime(hms(10, 45, 0)); }, [](auto& m) { m.SetStartTime(hms(10, 5, 0)); }},
         "00:40:00", 9},
        {"a start time moved after the goal gives ?",
         {[](auto& m) { m.SetAutoGoalTime(hms(10, 45, 0)); }, [](auto& m) { m.SetStartTime(hms(10, 46, 0)); }}, "?",
         9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsResultMatrixPrivate m = startedAt(hms(10, 0, 0));
        for (const Step& step : row.steps)
            step(m);
        EXPECT_EQ(m.Result(), row.result);
        EXPECT_EQ(m.ResolvedSource(), row.source);
    }
}

// A card read's three automatic values are stored with one resolution: from
// every earlier state the matrix must end as if they had come one by one.
TEST(ResultMatrix, AutomaticTimingAtOnceEndsAsItsValuesOneByOne)
{
    using Step = std::function<void(clsResultMatrixPrivate&)>;
    // Each entry changes a matrix already started at 10:00:00. The no-start entry therefore
    // assigns a fresh matrix over it, and the addition entry sets a goal too, so that the added
    // minute has something to move.
    const std::vector<std::pair<const char*, Step>> before = {
        {"nothing", [](auto&) {}},
        {"no start time", [](auto& m) { m = clsResultMatrixPrivate(); }},
        {"a manual goal", [](auto& m) { m.SetManualGoalTime(hms(10, 40, 0)); }},
        {"a manual result", [](auto& m) { m.SetManualResult("0:39:00"); }},
        {"a results-centre code", [](auto& m) { m.SetKsenResult("DNF"); }},
        {"an earlier read", [](auto& m) { m.SetAutoTiming(nullptr, hms(0, 50, 0), hms(10, 50, 0)); }},
        {"an earlier code", [](auto& m) { m.SetAutoResult("MP"); }},
        {"an addition", [](auto& m) { m.SetAutoGoalTime(hms(10, 30, 0)); m.SetModifyTime(hms(0, 1, 0)); }},
    };
    // Read keeps pointers to these strings, so they need names and must outlive the table.
    const QString code = QStringLiteral("MP");
    const QString time = QStringLiteral("0:44:00");
    const QString empty;
    struct Read {
        const char* name;
        // Null means the read brought no result and the stored one stays, while a pointer to an
        // empty string clears it. A time that was not brought is nullopt.
        const QString* result;
        std::optional<TimeValue> record, goal;
    };
    const Read reads[] = {
        {"record and goal", nullptr, hms(0, 45, 0), hms(10, 45, 0)},
        {"goal only", nullptr, std::nullopt, hms(10, 46, 0)},
        {"a code with both", &code, hms(0, 45, 0), hms(10, 45, 0)},
        {"a cleared code", &empty, hms(0, 45, 0), std::nullopt},
        {"a time as the result", &time, std::nullopt, std::nullopt},
        {"nothing", nullptr, std::nullopt, std::nullopt},
    };
    for (const auto& [stateName, setUp] : before) {
        for (const Read& read : reads) {
            SCOPED_TRACE(std::string(stateName) + " / " + read.name);
            clsResultMatrixPrivate oneByOne = startedAt(hms(10, 0, 0));
            setUp(oneByOne);
            // Copied after the set-up, so both matrices start the comparison from the same state.
            clsResultMatrixPrivate atOnce = oneByOne;
            // The single setters run in the parameter order of SetAutoTiming, and those for values
            // the read lacks are not called at all.
            if (read.result)
                oneByOne.SetAutoResult(*read.result);
            if (read.record)
                oneByOne.SetAutoRecordTime(*read.record);
            if (read.goal)
                oneByOne.SetAutoGoalTime(*read.goal);
            atOnce.SetAutoTiming(read.result, read.record, read.goal);
            EXPECT_EQ(snapshot(atOnce), snapshot(oneByOne));
        }
    }
}

TEST(ResultMatrix, TheFirstStartTimeOnlyStores)
{
    clsResultMatrixPrivate m;
    m.SetAutoGoalTime(hms(10, 45, 0));
    EXPECT_EQ(m.Result(), "?");
    // Going from no start to a first one leaves the old ? standing, although start and goal would
    // now give a time. Setting the same start a second time does resolve: 10:45:00 less 10:00:00.
    m.SetStartTime(hms(10, 0, 0));
    EXPECT_EQ(m.Result(), "?");
    EXPECT_EQ(m.StartTime(), hms(10, 0, 0));
    m.SetStartTime(hms(10, 0, 0));
    EXPECT_EQ(m.Result(), "00:45:00");
}

TEST(ResultMatrix, TheAdditionMovesResultAndGoalButNotTheRecord)
{
    clsResultMatrixPrivate m = startedAt(hms(10, 0, 0));
    m.SetAutoGoalTime(hms(10, 45, 0));
    // The addition of 0:02:00 turns 00:45:00 into 00:47:00 and the goal 10:45:00 into 10:47:00.
    // The record stays at 0:45:00, so code that needs the time with its addition cannot take it
    // from RecordTime().
    m.SetModifyTime(hms(0, 2, 0));
    EXPECT_EQ(m.Result(), "00:47:00");
    EXPECT_EQ(m.GoalTime(), hms(10, 47, 0));
    EXPECT_EQ(m.RecordTime(), hms(0, 45, 0));
    EXPECT_EQ(m.Status(), rdsReturn);

    m.SetKsenResult("DNF");
    EXPECT_EQ(m.Result(), "DNF") << "a code takes no addition";
    EXPECT_EQ(m.GoalTime(), hms(10, 47, 0));

    clsResultMatrixPrivate none = startedAt(hms(10, 0, 0));
    // Without this rule an empty goal plus two minutes would read as a goal at 0:02:00.
    none.SetModifyTime(hms(0, 2, 0));
    EXPECT_EQ(none.GoalTime(), None) << "no goal stays no goal";
}

TEST(ResultMatrix, IrregularDataAllowsFifteenSecondsInWholeSeconds)
{
    struct Row {
        const char* name;
        TimeValue start, autoGoal, autoRecord;
        bool irregular;
    };
    const TimeValue ten = hms(10, 0, 0);
    // The goal is compared with start plus record, here 10:00:00 + 0:45:00 = 10:45:00. A goal 15
    // seconds late is still accepted, while 16 seconds is too much in either direction; 15.4
    // seconds loses its fraction first. Without a start or a record there is nothing to compare,
    // so a goal two minutes off reports false.
    const Row rows[] = {
        {"agrees", ten, hms(10, 45, 0), hms(0, 45, 0), false},
        {"exactly 15 seconds late", ten, hms(10, 45, 15), hms(0, 45, 0), false},
        {"16 seconds late", ten, hms(10, 45, 16), hms(0, 45, 0), true},
        {"16 seconds early", ten, hms(10, 44, 44), hms(0, 45, 0), true},
        {"15.4 seconds counts as 15", ten, hms(10, 45, 15) + TimeValue::fromMilliseconds(400), hms(0, 45, 0), false},
        {"no start time", None, hms(10, 47, 0), hms(0, 45, 0), false},
        {"no automatic record", ten, hms(10, 47, 0), None, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsResultMatrixPrivate m = startedAt(row.start);
        m.SetAutoRecordTime(row.autoRecord);
        m.SetAutoGoalTime(row.autoGoal);
        EXPECT_EQ(m.IrregularData(), row.irregular);
    }
}

TEST(ResultMatrix, NewKsenValueTestClassifiesWithoutChangingTheMatrix)
{
    struct Row {
        const char* name;
        QString newValue, newModify;
        NewKsenValueTypeConst kind;
        QString resultValue;
        TimeValue goalValue, recordValue, modifyValue;
        QString generated;
    };
    // The start is 10:00:00 and the automatic goal 10:45:00. Typed digits split into seconds,
    // minutes and hours from the right, so 105 is 0:01:05 and 93000 is 9:30:00. Times from 8:00:00
    // up count as goals and lower ones as records. An addition of +5 means five minutes, so goal
    // 10:30:00 gives 0:30:00 + 0:05:00 = 00:35:00, while 130 is read as 0:01:30 and gives
    // 00:46:30.
    const Row rows[] = {
        {"digits are an elapsed time", "105", "", nvtRecordTime, "", None, hms(0, 1, 5), None, "00:01:05"},
        {"full-width digits", "１０５", "", nvtRecordTime, "", None, hms(0, 1, 5), None, "00:01:05"},
        {"a clock time is a goal time", "10:30:00", "+5", nvtGoalTime, "", hms(10, 30, 0), None, hms(0, 5, 0),
         "00:35:00"},
        {"typed digits of a clock time", "93000", "", nvtGoalTime, "", hms(9, 30, 0), None, None, "?"},
        {"8:00:00 is a goal time", "8:00:00", "", nvtGoalTime, "", hms(8, 0, 0), None, None, "?"},
        {"7:59:59 is a record", "7:59:59", "", nvtRecordTime, "", None, hms(7, 59, 59), None, "07:59:59"},
        {"a code is upper-cased", "dnf", "", nvtResult, "DNF", None, None, None, "DNF"},
        {"an empty value clears the results-centre values", "", "", nvtResult, "", None, None, None, "00:45:00"},
        {"minutes subtracted", "", "-3", nvtResult, "", None, None, TimeValue() - hms(0, 3, 0), "00:42:00"},
        {"a longer addition is a typed time", "", "130", nvtResult, "", None, None, hms(0, 1, 30), "00:46:30"},
        {"an unreadable addition is nothing", "", "x1", nvtResult, "", None, None, None, "00:45:00"},
        // A number beyond any date is no time: kept as the result text.
        {"twelve digits", "222222222222", "", nvtResult, "222222222222", None, None, None, "222222222222"},
        {"an exponent", "1e300", "", nvtResult, "1E300", None, None, None, "1E300"},
        {"past the last day", "2958466", "", nvtResult, "2958466", None, None, None, "2958466"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsResultMatrixPrivate m = startedAt(hms(10, 0, 0));
        m.SetAutoGoalTime(hms(10, 45, 0));
        // The DNF and the one-minute addition are there to be ignored: an empty value with no
        // addition must give 00:45:00, neither DNF nor 00:46:00.
        m.SetKsenResult("DNF");
        m.SetModifyTime(hms(0, 1, 0));
        const Snapshot before = snapshot(m);

        // Stale contents show that every output is overwritten, including those that do not apply
        // to the kind found.
        QString resultValue = "stale", generated = "stale";
        TimeValue goalValue = hms(1, 1, 1), recordValue = hms(1, 1, 1), modifyValue = hms(1, 1, 1);
        const NewKsenValueTypeConst kind = m.NewKsenValueTest(row.newValue, row.newModify, resultValue, goalValue,
                                                              recordValue, modifyValue, generated);
        EXPECT_EQ(kind, row.kind);
        EXPECT_EQ(resultValue, row.resultValue);
        EXPECT_EQ(goalValue, row.goalValue);
        EXPECT_EQ(recordValue, row.recordValue);
        EXPECT_EQ(modifyValue, row.modifyValue);
        EXPECT_EQ(generated, row.generated);
        EXPECT_TRUE(snapshot(m) == before);
    }
}

} // namespace
