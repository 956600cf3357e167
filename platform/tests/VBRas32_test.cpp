/*
 * Exercises the dial-up interface in two forms: SystemDialup, which has no entries and refuses to
 * dial, and FakeDialup, which records dials and hang-ups and answers as the test sets it. In both,
 * Dialup returns a code, a failure is also signalled through ConnectError, and Connection is 0
 * while nothing is connected.
 */
#include <platform/dialup/VBRas32.h>

#include <tests/support/EventLoopWait.h>

#include <gtest/gtest.h>

namespace {

TEST(SystemDialup, HasNoEntriesAndRefusesEveryDialWithAReason)
{
    SystemDialup ras;
    EXPECT_EQ(ras.EntryCount(), 0);
    int refused = 0;
    // Connected before the dial, since the signal comes during the call: the code is checked right
    // after it, with no event loop run between.
    QObject::connect(&ras, &VBRas32::ConnectError, [&](int code) { refused = code; });
    ras.setEntry(QStringLiteral("ISP"));
    EXPECT_EQ(ras.Dialup(), VBRas32::NotAvailable);
    EXPECT_EQ(refused, VBRas32::NotAvailable);
    EXPECT_EQ(ras.Connection(), 0u);
    EXPECT_TRUE(ras.ErrMsg(VBRas32::NotAvailable).contains(QStringLiteral("ダイアルアップ接続を使用できません")));
    EXPECT_FALSE(ras.SeekEnumConns(QStringLiteral("ISP"), true));
}

// A hang-up without a connection still reports the service's code and
// still pauses; the pause runs on a timer and never holds the thread.
TEST(SystemDialup, HangUpWithoutAConnectionPausesOnATimer)
{
    SystemDialup ras;
    // A short pause keeps the test quick, yet leaves it running when HangUp returns.
    ras.setHangUpPauseMs(20);
    bool over = false;
    QObject::connect(&ras, &VBRas32::PauseOver, [&] { over = true; });
    EXPECT_EQ(ras.HangUp(), VBRas32::InvalidHandle);
    EXPECT_EQ(ras.Connection(), 0u);
    EXPECT_TRUE(ras.isPausing());
    // Still false here, because PauseOver comes from the event loop, which first runs in the wait
    // below.
    EXPECT_FALSE(over);
    EXPECT_TRUE(waitUntil([&] { return over; }));
    EXPECT_FALSE(ras.isPausing());
}

TEST(FakeDialup, RecordsDialsKeepsTheHandleAndHangsItUp)
{
    FakeDialup ras({QStringLiteral("Office"), QStringLiteral("Mobile")});
    ASSERT_EQ(ras.EntryCount(), 2);
    EXPECT_EQ(ras.EnumEntries(1), QStringLiteral("Mobile"));
    // Entries count from 0, so 2 is one past the end and gives an empty name.
    EXPECT_EQ(ras.EnumEntries(2), QString());
    ras.setEntry(QStringLiteral("Mobile"));
    ras.setUserID(QStringLiteral("user"));
    ras.setPassword(QString());
    QList<int> events;
    QObject::connect(&ras, &VBRas32::ConnectError, [&](int code) { events << code; });
    EXPECT_EQ(ras.Dialup(), 0);
    EXPECT_TRUE(events.isEmpty());
    ASSERT_EQ(ras.dials.size(), 1);
    EXPECT_EQ(ras.dials[0].password, QString());
    // Kept now, as HangUp sets the connection back to 0 and the record of hang-ups is compared
    // with it.
    const quintptr handle = ras.Connection();
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(ras.HangUp(), 0);
    EXPECT_EQ(ras.hangUps, QList<quintptr>{handle});
    EXPECT_EQ(ras.Connection(), 0u);

    // The next dial fails with this code: it is returned, signalled once, and leaves no handle.
    ras.setDialResult(633);
    EXPECT_EQ(ras.Dialup(), 633);
    EXPECT_EQ(events, QList<int>{633});
    EXPECT_EQ(ras.Connection(), 0u);
}

TEST(FakeDialup, SeekEnumConnsTakesOverTheMatchingConnection)
{
    FakeDialup ras;
    EXPECT_FALSE(ras.SeekEnumConns(QStringLiteral("B"), true));
    ras.setActiveConnections({{11, QStringLiteral("A")}, {22, QStringLiteral("B")}});
    // Names are compared with their letter case, so "b" does not find "B".
    EXPECT_FALSE(ras.SeekEnumConns(QStringLiteral("b"), true));
    // With false the call just tells whether the connection exists; with true it also takes over
    // its handle, 22, and its entry name.
    EXPECT_TRUE(ras.SeekEnumConns(QStringLiteral("B"), false));
    EXPECT_EQ(ras.Connection(), 0u);
    EXPECT_TRUE(ras.SeekEnumConns(QStringLiteral("B"), true));
    EXPECT_EQ(ras.Connection(), 22u);
    EXPECT_EQ(ras.Entry(), QStringLiteral("B"));
}

} // namespace
