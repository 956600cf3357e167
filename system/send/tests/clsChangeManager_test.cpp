/*
 * Tests the change manager's lock calls, first against a scripted network that records the texts,
 * then over a loopback line with a running server. The scripted tests pin the wording of the
 * requests and how an answer is read. The last test sets a station and the server's own process
 * against one lock manager, so that each side sees what the other holds.
 */
#include <system/send/clsChangeManager.h>

#include "FakeNetwork.h"

#include <system/network/frmNetworkClient.h>
#include <system/network/frmNetworkServer.h>
#include <tests/support/LoopbackLine.h>

#include <gtest/gtest.h>

namespace {

TEST(ChangeManager, WhatIsAskedAndSent)
{
    FakeNetwork network;
    // One answer for each of the five asking calls, in call order; the release and unlock calls go
    // out as plain messages and use none.
    network.answers = {"4", "2", "0", "1", "1"};
    clsChangeManager manager(&network);
    // The 99 does not appear in the request, which is the bare command.
    EXPECT_EQ(manager.GetLockHandle(99), 4);
    EXPECT_EQ(manager.LockStatusID(100), 2);
    EXPECT_EQ(manager.LockStatusGoalNum(-5), 0);
    EXPECT_EQ(manager.LockID(4, 100), 1);
    EXPECT_EQ(manager.LockGoalNum(4, 7), 1);
    manager.ReleaseLockHandle(4);
    manager.UnlockID(4, 100);
    manager.UnlockGoalNum(4, 7);
    EXPECT_EQ(network.asked, (QStringList{"-1>GetLockHandle", "-1>LockStatusID;100", "-1>LockStatusGoalNum;-5",
                                          "-1>LockID;4,100", "-1>LockGoalNum;4,7"}));
    // The closing "|" goes with the message; the line does not double it.
    EXPECT_EQ(network.sentTexts(), (QStringList{"-1>ReleaseHandle:4|", "-1>UnlockID:4,100|", "-1>UnlockGoalNum:4,7|"}));
}

TEST(ChangeManager, AnswersAreReadAsNumbers)
{
    struct Row {
        const char* name;
        QString answer;
        qint32 number;
    } const rows[] = {
        {"a handle", "12", 12}, {"no answer", "", 0}, {"not a number", "busy", 0}, {"leading digits", "3abc", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeNetwork network;
        network.answers = {row.answer};
        clsChangeManager manager(&network);
        // Digits at the front count and the rest is dropped, so "3abc" reads as 3; a text that
        // starts with no number reads as 0.
        EXPECT_EQ(manager.GetLockHandle(0), row.number);
    }
}

TEST(ChangeManager, TryLockReadsTheHandleBack)
{
    struct Row {
        const char* name;
        QString answer;
        qint32 handleIn;
        bool locked;
        qint32 handleOut;
    } const rows[] = {
        {"given a handle and locked", "True,5", 0, true, 5},
        {"refused without a handle", "False,0", 0, false, 0},
        {"refused, handle kept", "False,3", 3, false, 3},
        {"no answer leaves the handle", "", 7, false, 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeNetwork network;
        network.answers = {row.answer};
        clsChangeManager manager(&network);
        qint32 handle = row.handleIn;
        // The handle goes both ways: its value on entry is part of the request, and "True,5" sets
        // the result and the handle together. An empty answer counts as not locked and leaves a 7
        // as it was.
        EXPECT_EQ(manager.TryLockID(handle, 100, 1), row.locked);
        EXPECT_EQ(handle, row.handleOut);
        EXPECT_EQ(network.asked, QStringList{QStringLiteral("-1>TryLockID;%1,100").arg(row.handleIn)});
    }
}

TEST(ChangeManager, AgainstTheServersLockManager)
{
    LoopbackServer line;
    ASSERT_TRUE(line.start());
    LoopbackClient station(line.port(), 45056);
    ASSERT_TRUE(station.join());
    clsChangeManager remote(&station.client());
    clsChangeManager local(&line.server()); // the server's own process

    qint32 handle = 0;
    // A handle of 0 makes the server allot one along with the lock, so no GetLockHandle is needed
    // first.
    EXPECT_TRUE(remote.TryLockID(handle, 100, 0));
    EXPECT_EQ(handle, 1);
    // The status names the holder by its index: 1 is the station, -1 further down the server's own
    // process, and 0 means free.
    EXPECT_EQ(local.LockStatusID(100), 1);
    const qint32 serverHandle = local.GetLockHandle(-1);
    EXPECT_EQ(serverHandle, 2);
    EXPECT_EQ(local.LockID(serverHandle, 100), 0);
    // Goal number 100 and runner ID 100 are separate records, so this lock succeeds while the
    // station still holds the runner.
    EXPECT_EQ(local.LockGoalNum(serverHandle, 100), 1);
    EXPECT_EQ(remote.LockStatusGoalNum(100), -1);
    qint32 goalHandle = handle;
    // The goal number is held under handle 2, so the try fails and the station keeps its handle 1.
    EXPECT_FALSE(remote.TryLockGoalNum(goalHandle, 100, 0));
    EXPECT_EQ(goalHandle, handle);

    remote.UnlockID(handle, 100);
    EXPECT_EQ(remote.LockStatusID(100), 0); // the request follows the unlock on the line
    EXPECT_EQ(local.LockID(serverHandle, 100), 1);
    // Releasing the handle frees both records still locked under it, the goal number and the
    // runner ID.
    local.ReleaseLockHandle(serverHandle);
    EXPECT_EQ(remote.LockStatusGoalNum(100), 0);
    EXPECT_EQ(remote.LockStatusID(100), 0);
}

} // namespace
