/*
 * Drives the lock manager through its text commands. Requests get a string back from
 * answerRequest, while plain messages such as an unlock go through handleMessage and are judged by
 * later status requests. A station first obtains a handle number, then takes locks on runner or
 * goal numbers under it; both the handle and its locks belong to the slot that asked. A status
 * answer is 0 for a free target and otherwise the slot of the holder.
 */
#include <system/network/clsServerManager.h>

#include <QMap>

#include <gtest/gtest.h>

namespace {

// The lock manager as the server drives it: requests and plain messages as
// they arrive from slots 2, 3 and 4 and from the server's own process.
class LockWire : public ::testing::Test {
protected:
    // Read by the manager at the time of a request, so a test can set a type after the manager is
    // built; a slot without an entry gives an empty string.
    QMap<qint32, QString> programTypes;
    clsServerManager manager{[this](qint32 index) { return programTypes.value(index); }};

    QString ask(qint32 from, const QString& command, const QString& arguments = QString())
    {
        EXPECT_TRUE(clsServerManager::isLockRequest(command));
        return manager.answerRequest(command, arguments, from);
    }
    void send(qint32 from, const QString& command, const QString& body)
    {
        EXPECT_TRUE(manager.handleMessage(command, body, from));
    }
};

TEST_F(LockWire, SecondClientWaitsForTheFirstToUnlock)
{
    const QString handle2 = ask(2, "GetLockHandle");
    EXPECT_EQ(handle2, "1");
    EXPECT_EQ(ask(2, "LockID", handle2 + ",100"), "1");

    const QString handle3 = ask(3, "GetLockHandle");
    EXPECT_EQ(handle3, "2");
    EXPECT_EQ(ask(3, "LockStatusID", "100"), "2");
    EXPECT_EQ(ask(3, "LockID", handle3 + ",100"), "0");

    send(2, "UnlockID", handle2 + ",100");
    EXPECT_EQ(ask(3, "LockStatusID", "100"), "0");
    EXPECT_EQ(ask(3, "LockID", handle3 + ",100"), "1");
    // The answer is the slot, 3, and not the handle, which is 2.
    EXPECT_EQ(ask(2, "LockStatusID", "100"), "3");
}

TEST_F(LockWire, ATargetIsLockedOnceEvenForItsOwnHandle)
{
    const QString h = ask(-1, "GetLockHandle");
    EXPECT_EQ(ask(-1, "LockGoalNum", h + ",7"), "1");
    EXPECT_EQ(ask(-1, "LockGoalNum", h + ",7"), "0");
    // Runner 7 and goal number 7 are different records.
    EXPECT_EQ(ask(-1, "LockID", h + ",7"), "1");
    EXPECT_EQ(ask(4, "LockStatusGoalNum", "7"), "-1");
    EXPECT_EQ(manager.LockStatusID(7), -1);
    EXPECT_EQ(ask(-1, "LockID", h + ",-5"), "1");
    EXPECT_EQ(manager.LockStatusID(-5), -1);
}

TEST_F(LockWire, TryLockTakesAHandleWhenGivenNone)
{
    EXPECT_EQ(ask(2, "TryLockID", "0,100"), "True,1");
    // Handle 0 asks for a new one, and the answer gives the result and then the handle: slot 3 is
    // refused target 100 yet is told its new handle 2.
    EXPECT_EQ(ask(3, "TryLockID", "0,100"), "False,2");
    EXPECT_EQ(ask(2, "TryLockGoalNum", "1,12"), "True,1");

    programTypes[4] = "<VIEW><NOCHANGE>";
    // A NOCHANGE mark in the program type denies the slot a handle, and without a handle the lock
    // fails even on the free target 200.
    EXPECT_EQ(ask(4, "TryLockID", "0,200"), "False,0");
    EXPECT_EQ(ask(4, "GetLockHandle"), "0");
    EXPECT_EQ(ask(4, "LockID", "0,200"), "0");

    programTypes[-1] = "<NOCHANGE>";
    EXPECT_EQ(ask(-1, "GetLockHandle"), "0");
}

TEST_F(LockWire, HandlesRunOutAtAHundred)
{
    for (int i = 1; i <= clsServerManager::HandleCount; ++i)
        ASSERT_EQ(ask(2, "GetLockHandle"), QString::number(i));
    EXPECT_EQ(ask(3, "GetLockHandle"), "0");
    EXPECT_EQ(ask(3, "TryLockID", "0,1"), "False,0");
    send(2, "ReleaseHandle", "57");
    // With all the others taken, 57 is the one free number, so it must come back.
    EXPECT_EQ(ask(3, "GetLockHandle"), "57");
}

TEST_F(LockWire, ADroppedClientLeavesNoLocks)
{
    EXPECT_EQ(ask(2, "TryLockID", "0,100"), "True,1");
    EXPECT_EQ(ask(3, "TryLockID", "0,200"), "True,2");
    EXPECT_EQ(ask(2, "TryLockID", "0,300"), "True,3");

    manager.LockClear(2);
    EXPECT_EQ(ask(4, "LockStatusID", "100"), "0");
    EXPECT_EQ(ask(4, "LockStatusID", "300"), "0");
    EXPECT_EQ(ask(4, "LockStatusID", "200"), "3");
    // Slot 2 held handles 1 and 3 while slot 3 keeps 2, so the lowest free numbers are 1 and then
    // 3.
    EXPECT_EQ(ask(4, "GetLockHandle"), "1");
    EXPECT_EQ(ask(4, "GetLockHandle"), "3");
}

TEST_F(LockWire, AHandleActsOnlyForItsOwner)
{
    const QString handle2 = ask(2, "GetLockHandle");
    EXPECT_EQ(ask(2, "LockID", handle2 + ",100"), "1");

    // Another station that sends the number, by mistake or on purpose.
    send(3, "UnlockID", handle2 + ",100");
    send(3, "ReleaseHandle", handle2);
    EXPECT_EQ(ask(3, "LockID", handle2 + ",101"), "0");
    EXPECT_EQ(ask(3, "LockStatusID", "100"), "2");
    EXPECT_EQ(manager.handleOwner(1), 2);

    // A wrong handle changes nothing either.
    send(2, "UnlockID", "9,100");
    EXPECT_EQ(ask(3, "LockStatusID", "100"), "2");
}

TEST_F(LockWire, AStaleHandleAfterAReconnectFreesNothing)
{
    // Station A holds handle 1 in slot 2, drops and comes back as slot 5;
    // meanwhile slot 4 got handle 1.
    EXPECT_EQ(ask(2, "TryLockID", "0,100"), "True,1");
    manager.LockClear(2);
    EXPECT_EQ(ask(4, "TryLockID", "0,200"), "True,1");

    send(5, "UnlockID", "1,200");
    send(5, "ReleaseHandle", "1");
    // A handle owned by another slot is not exchanged for a new one: the answer repeats 1 and
    // target 100 stays free.
    EXPECT_EQ(ask(5, "TryLockID", "1,100"), "False,1");
    EXPECT_EQ(ask(5, "LockStatusID", "200"), "4");
    EXPECT_EQ(ask(5, "LockStatusID", "100"), "0");
}

TEST_F(LockWire, ReleaseFreesEveryLockOfTheHandle)
{
    const QString h = ask(3, "GetLockHandle");
    EXPECT_EQ(ask(3, "LockID", h + ",1"), "1");
    EXPECT_EQ(ask(3, "LockGoalNum", h + ",1"), "1");
    send(3, "ReleaseHandle", h);
    EXPECT_EQ(ask(2, "LockStatusID", "1"), "0");
    EXPECT_EQ(ask(2, "LockStatusGoalNum", "1"), "0");
    EXPECT_EQ(ask(3, "LockID", h + ",1"), "0");
    // A handle already released, 0 and 101 are all outside the handles in use, so these messages
    // change nothing and 1 is the next number given.
    send(3, "ReleaseHandle", h);
    send(3, "ReleaseHandle", "0");
    send(3, "ReleaseHandle", "101");
    EXPECT_EQ(ask(2, "GetLockHandle"), "1");
}

TEST_F(LockWire, MalformedNumbersReadAsZero)
{
    EXPECT_EQ(ask(2, "LockID", "x,y"), "0");
    EXPECT_EQ(ask(2, "LockID", ""), "0");
    EXPECT_EQ(ask(2, "LockStatusID", ""), "0");
    const QString h = ask(2, "GetLockHandle");
    // Numbers are rounded, not cut: 1.4 gives handle 1 and 100.6 gives target 101.
    EXPECT_EQ(ask(2, "LockID", h + ".4,100.6"), "1");
    EXPECT_EQ(manager.LockStatusID(101), 2);
}

TEST_F(LockWire, OtherCommandsAreNotLockCommands)
{
    EXPECT_FALSE(clsServerManager::isLockRequest("RefreshType"));
    EXPECT_EQ(manager.answerRequest("RefreshType", "", 2), "");
    EXPECT_FALSE(manager.handleMessage("Message", "1", 2));
}

} // namespace
