/*
 * Checks the answer codes of the goal-number lock while a station and the server's own process
 * compete over a loopback line. Both ask the same lock manager, so a number one side holds is
 * refused to the other.
 */
#include <system/send/clsLockGsysNo.h>

#include <system/send/clsChangeManager.h>
#include <system/send/clsLockRunnerID.h>

#include <system/network/frmNetworkClient.h>
#include <system/network/frmNetworkServer.h>
#include <tests/support/LoopbackLine.h>

#include <gtest/gtest.h>

namespace {

TEST(GoalNumberLocks, AnswerCodesAgainstTheServer)
{
    LoopbackServer line;
    ASSERT_TRUE(line.start());
    LoopbackClient station(line.port(), 45056);
    ASSERT_TRUE(station.join());
    clsChangeManager remote(&station.client());
    clsChangeManager local(&line.server());

    clsLockGsysNo mine(remote);
    clsLockGsysNo theirs(local);
    clsLockRunnerID runners(local);
    // No handle has been obtained yet, so the lock is refused with 1.
    EXPECT_EQ(mine.LockNum(7), 1);
    ASSERT_EQ(mine.GetHandle(), 0);
    ASSERT_EQ(theirs.GetHandle(), 0);
    ASSERT_EQ(runners.GetHandle(), 0);

    EXPECT_EQ(mine.LockNum(7), 0);
    EXPECT_EQ(mine.LockNum(7), 2);
    EXPECT_EQ(theirs.LockNum(7), 1);
    EXPECT_EQ(theirs.UnlockNum(7), 2);
    // Runner 7 is another record than goal number 7.
    EXPECT_EQ(runners.LockID(7), 0);
    // The status is the holder's index: 1 for the station, -1 for the server's own process.
    EXPECT_EQ(remote.LockStatusGoalNum(7), 1);
    EXPECT_EQ(remote.LockStatusID(7), -1);

    EXPECT_EQ(mine.UnlockNum(7), 0);
    EXPECT_EQ(remote.LockStatusGoalNum(7), 0); // asked after the unlock, on the same line
    // The same call gave 1 while the station held the number.
    EXPECT_EQ(theirs.LockNum(7), 0);
    EXPECT_EQ(remote.LockStatusGoalNum(7), -1);
}

} // namespace
