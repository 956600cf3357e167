#include <system/send/clsLockRunnerID.h>

#include <system/send/clsChangeManager.h>

#include <system/network/frmNetworkClient.h>
#include <system/network/frmNetworkServer.h>
#include <tests/support/LoopbackLine.h>

#include <gtest/gtest.h>

namespace {

// A station and the server's own process, each locking through the real
// lock manager.
class RunnerLocks : public ::testing::Test {
protected:
    LoopbackServer line;
    std::unique_ptr<LoopbackClient> station;
    std::unique_ptr<clsChangeManager> remote;
    std::unique_ptr<clsChangeManager> local;

    void SetUp() override
    {
        ASSERT_TRUE(line.start());
        station = std::make_unique<LoopbackClient>(line.port(), 45056);
        ASSERT_TRUE(station->join());
        remote = std::make_unique<clsChangeManager>(&station->client());
        local = std::make_unique<clsChangeManager>(&line.server());
    }

    // How many plain messages of a kind the server got from the station.
    qsizetype received(const QString& command) const
    {
        return line.events.received.filter("1:" + command + ":").size();
    }
};

TEST_F(RunnerLocks, AnswerCodes)
{
    clsLockRunnerID mine(*remote);
    clsLockRunnerID theirs(*local);
    EXPECT_EQ(mine.LockID(100), 1); // no handle yet
    EXPECT_EQ(mine.UnlockID(100), 1);

    EXPECT_EQ(mine.GetHandle(), 0);
    EXPECT_EQ(theirs.GetHandle(), 0);
    EXPECT_EQ(mine.LockID(100), 0);
    EXPECT_EQ(mine.LockID(100), 2); // held here already, no second lock
    EXPECT_EQ(line.events.received.filter(";LockID;").size(), 1);
    EXPECT_EQ(theirs.LockID(100), 1); // another program holds it
    EXPECT_EQ(theirs.UnlockID(100), 2);
    EXPECT_EQ(theirs.LockID(200), 0);
    EXPECT_EQ(mine.LockID(200), 1);
    EXPECT_EQ(mine.UnlockID(200), 2);
    EXPECT_EQ(local->LockStatusID(200), -1);

    EXPECT_EQ(mine.UnlockID(100), 0);
    EXPECT_EQ(remote->LockStatusID(100), 0);
    EXPECT_EQ(received("UnlockID"), 1);
    EXPECT_EQ(mine.UnlockID(100), 2); // free now: not this program's
}

TEST_F(RunnerLocks, ASecondGetHandleForgetsWhatWasLocked)
{
    clsLockRunnerID mine(*remote);
    ASSERT_EQ(mine.GetHandle(), 0);
    const qint32 handle = mine.handle();
    ASSERT_EQ(mine.LockID(100), 0);
    EXPECT_EQ(mine.GetHandle(), 2);
    EXPECT_EQ(mine.handle(), handle);
    // The lock stays with the handle but the object no longer lists it.
    EXPECT_EQ(mine.UnlockID(100), 0);
    EXPECT_EQ(mine.LockID(100), 1);
    EXPECT_EQ(remote->LockStatusID(100), 1);
    EXPECT_EQ(received("UnlockID"), 0);

    mine.ReleaseHandle();
    EXPECT_EQ(mine.handle(), 0);
    EXPECT_EQ(remote->LockStatusID(100), 0);
    EXPECT_EQ(received("ReleaseHandle"), 1);
}

TEST_F(RunnerLocks, TheHandleGoesWithTheObject)
{
    {
        clsLockRunnerID scoped(*remote);
        ASSERT_EQ(scoped.GetHandle(), 0);
        ASSERT_EQ(scoped.LockID(300), 0);
    }
    EXPECT_EQ(remote->LockStatusID(300), 0);

    // Nothing is released over a line that is down: the server frees a
    // dropped station's handles itself.
    clsLockRunnerID late(*remote);
    ASSERT_EQ(late.GetHandle(), 0);
    station->client().DisConnect();
    late.ReleaseHandle();
    EXPECT_EQ(received("ReleaseHandle"), 1);
}

TEST_F(RunnerLocks, AStationThatMayNotChangeGetsNoHandle)
{
    LoopbackClient viewer(line.port(), 45056, "Board", "<NOCHANGE>");
    ASSERT_TRUE(viewer.join());
    clsChangeManager manager(&viewer.client());
    clsLockRunnerID lock(manager);
    EXPECT_EQ(lock.GetHandle(), 1);
    EXPECT_EQ(lock.LockID(100), 1);
}

} // namespace
