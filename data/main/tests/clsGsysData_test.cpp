/*
 * Checks the limits of a fixed table counted from 1: IDs and goal times reach number 2000, data
 * counts 100. Unset places inside read as zero, and both getters and setters throw
 * std::out_of_range beyond the ends.
 */
#include "DataTestSupport.h"

namespace {

TEST(GsysData, NumbersOutsideTheTableAreErrors)
{
    clsGsysDataPrivate table;
    EXPECT_EQ(table.ID(2000), 0);
    EXPECT_EQ(table.GoalTime(1), TimeValue());
    EXPECT_EQ(table.DataCount(100), 0);
    EXPECT_THROW(table.ID(2001), std::out_of_range);
    EXPECT_THROW(table.GoalTime(0), std::out_of_range);
    EXPECT_THROW(table.DataCount(101), std::out_of_range);
    EXPECT_THROW(table.SetID(2001, 5), std::out_of_range);
    EXPECT_THROW(table.SetGoalTime(0, hms(10, 0, 0)), std::out_of_range);
    EXPECT_THROW(table.SetDataCount(0, 3), std::out_of_range);

    table.SetID(2000, 12);
    table.SetGoalTime(2000, hms(10, 30, 5));
    table.SetDataCount(1, 40);
    EXPECT_EQ(table.ID(2000), 12);
    EXPECT_EQ(table.GoalTime(2000), hms(10, 30, 5));
    EXPECT_EQ(table.DataCount(1), 40);
}

} // namespace
