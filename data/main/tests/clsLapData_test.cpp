/*
 * Checks how raw lap entries become leg times. An entry may be a clock time, a leg time or a mark,
 * and LapTime works out the leg when asked, using the runner's start, the goal time and the
 * control count of the class. The finish leg is the one after the last control and can be filled
 * in from the goal.
 */
#include "DataTestSupport.h"

#include <vector>

namespace {

using LapData = DataFixture;

const TimeValue NoTime = clsLapData::MarkNoTime;
const TimeValue Skipped = clsLapData::MarkSkipped;

// In the first row the start is 10:00:00, so the legs are 0:00:30, then 10:04:00 less 10:00:30,
// which is 0:03:30, and the finish is 10:09:10 less 10:04:00, which is 0:05:10. With leg times the
// finish is what remains of the total: 0:12:00 less 0:05:00 and 0:04:00 leaves 0:03:00. A skipped
// leg is not subtracted, so its time falls into the finish leg.
TEST_F(LapData, LegTimesFromClockTimesLegTimesAndMarks)
{
    struct Row {
        const char* name;
        qint32 controls;
        std::vector<TimeValue> laps;
        TimeValue goal;
        std::vector<TimeValue> legs;
    };
    const std::vector<Row> rows = {
        {"clock times with the finish from the goal", 2, {hms(10, 0, 30), hms(10, 4, 0), NoTime}, hms(10, 9, 10),
         {hms(0, 0, 30), hms(0, 3, 30), hms(0, 5, 10)}},
        {"a skipped control keeps its mark and is skipped over", 4,
         {hms(10, 0, 30), Skipped, hms(10, 6, 0), hms(10, 8, 0), NoTime}, hms(10, 9, 0),
         {hms(0, 0, 30), Skipped, hms(0, 5, 30), hms(0, 2, 0), hms(0, 1, 0)}},
        {"a missing control stays missing", 2, {hms(10, 0, 30), NoTime, hms(10, 9, 0)}, hms(10, 9, 0),
         {hms(0, 0, 30), NoTime, hms(0, 8, 30)}},
        {"leg times with the finish from the goal", 2, {hms(0, 5, 0), hms(0, 4, 0), NoTime}, hms(10, 12, 0),
         {hms(0, 5, 0), hms(0, 4, 0), hms(0, 3, 0)}},
        {"leg times with a skipped leg", 2, {hms(0, 5, 0), Skipped, NoTime}, hms(10, 12, 0),
         {hms(0, 5, 0), Skipped, hms(0, 7, 0)}},
        {"two legs missing give no finish", 2, {hms(0, 5, 0), NoTime, NoTime}, hms(10, 12, 0),
         {hms(0, 5, 0), NoTime, NoTime}},
        {"no goal time gives no finish", 2, {hms(10, 0, 30), hms(10, 4, 0), NoTime}, TimeValue(),
         {hms(0, 0, 30), hms(0, 3, 30), NoTime}},
        {"a zero is stored as no time", 1, {TimeValue(), hms(10, 5, 0)}, hms(10, 5, 0), {NoTime, hms(0, 5, 0)}},
        // Records shorter than the course: the legs they do not reach are
        // missing, as a skipped control is, and a lap is never 0.
        {"leg times one short that already end at the goal", 2, {hms(0, 5, 0), hms(0, 7, 0)}, hms(10, 12, 0),
         {hms(0, 5, 0), hms(0, 7, 0), Skipped}},
        {"leg times two short", 3, {hms(0, 5, 0), hms(0, 4, 0)}, hms(10, 12, 0),
         {hms(0, 5, 0), hms(0, 4, 0), Skipped, Skipped}},
        {"clock times two short that end at the goal", 3, {hms(10, 5, 0), hms(10, 12, 0)}, hms(10, 12, 0),
         {hms(0, 5, 0), hms(0, 7, 0), Skipped, Skipped}},
        {"clock times two short: the finish leg covers the rest", 3, {hms(10, 5, 0), hms(10, 8, 0)},
         hms(10, 12, 0), {hms(0, 5, 0), hms(0, 3, 0), Skipped, hms(0, 4, 0)}},
        {"a goal before the last punch gives no finish leg", 2, {hms(10, 5, 0), hms(10, 9, 0), NoTime},
         hms(10, 8, 0), {hms(0, 5, 0), hms(0, 4, 0), Skipped}},
    };
    // Each row gets a new runner, so no laps are left over from the row before.
    qint32 id = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        clsRunnerDataPrivate& r = addRunner(++id, "M21", hms(10, 0, 0));
        // The control count belongs to the class and is set again for each row, before the legs
        // are read.
        classNamed("M21").SetControlCount(row.controls);
        // A zero goal in a row means that no goal is set at all.
        if (!row.goal.isZero())
            r.matrix().SetKsenGoalTime(row.goal);
        clsLapDataPrivate& lap = clsLapDataPrivate::get(*mainData.AddLapData(id));
        // Short rows leave the remaining legs untouched, which differs from storing NoTime there.
        for (size_t i = 0; i < row.laps.size(); ++i)
            lap.SetLapTime(int(i) + 1, row.laps[i]);
        EXPECT_EQ(lap.ControlCount(), row.controls);
        for (size_t i = 0; i < row.legs.size(); ++i) {
            SCOPED_TRACE(i + 1);
            EXPECT_EQ(lap.LapTime(int(i) + 1), row.legs[i]);
        }
    }
}

// A lap record can exist before its runner. Indexes 1 to 51 are valid, and legs that need the
// runner cannot be read until it is there.
TEST_F(LapData, IndexesOutsideTheRecordAndMissingRunners)
{
    clsLapDataPrivate& lap = clsLapDataPrivate::get(*mainData.AddLapData(5));
    EXPECT_THROW(lap.SetLapTime(0, hms(0, 1, 0)), std::out_of_range);
    EXPECT_THROW(lap.SetLapTime(52, hms(0, 1, 0)), std::out_of_range);
    EXPECT_THROW(lap.LapTime(52), std::out_of_range);
    // Leg 51 holds a leg time, so it can be read without a runner.
    lap.SetLapTime(51, hms(0, 1, 0));
    EXPECT_EQ(lap.LapTime(51), hms(0, 1, 0));
    EXPECT_EQ(lap.LapTime(1), NoTime);
    EXPECT_EQ(lap.ControlCount(), 0);
    EXPECT_FALSE(lap.RegularData());
    lap.SetLapTime(2, hms(10, 3, 0));
    EXPECT_THROW(lap.LapTime(2), std::out_of_range) << "a clock time needs the runner's start";

    clsRunnerDataPrivate& r = addRunner(5);
    EXPECT_FALSE(lap.RegularData());
    // The data counts as regular once the runner has a record; being entered is not enough.
    r.matrix().SetKsenRecordTime(hms(0, 40, 0));
    EXPECT_TRUE(lap.RegularData());
    // The same entry that threw before now resolves to 10:03:00 less the 10:00:00 start, as leg 1
    // has no time to measure from.
    EXPECT_EQ(lap.LapTime(2), hms(0, 3, 0));
}

} // namespace
