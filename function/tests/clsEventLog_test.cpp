/*
 * Checks the log of finish and confirmation announcements. The tests feed it with announced status
 * changes or a record on the line, then read back counts, kinds, values, times and formatted lines
 * by an index that starts at 1, with 0 as a placeholder. Entries add up within a test until a new
 * handshake empties the log. The program clock is replaced, so event times can be compared
 * exactly.
 */
#include "GridWorld.h"

#include <common/Collection.h>
#include <platform/clock/ProgramClock.h>

#include <gtest/gtest.h>

namespace {

class EventLog : public ::testing::Test {
protected:
    EventLog()
    {
        // The source captures this, so the destructor has to take it out again; otherwise the
        // clock would go on calling into a destroyed fixture.
        ProgramClock::setSystemTimeSource([this] { return m_now; });
    }
    ~EventLog() override { ProgramClock::setSystemTimeSource({}); }

    QDateTime m_now{QDate(2026, 11, 15), QTime(10, 51, 30)};
    GridWorld world;
    // Refers into world, so it must stay declared after it.
    clsEventLog& log = world.eventLog;
};

TEST_F(EventLog, CountsByKindAndClass)
{
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(log.SubCount(true, true, 0), 0);

    world.announce(QStringLiteral("ゴール"), QStringLiteral("101"));  // M21
    world.announce(QStringLiteral("ゴール"), QStringLiteral("201"));  // W21
    world.announce(QStringLiteral("確定"), QStringLiteral("102"));    // M21
    world.announce(QStringLiteral("自動計時変更"), QStringLiteral("101"));
    world.announce(QStringLiteral("ゴール"), QStringLiteral("999"));  // no such runner
    // Five announcements give four entries: 自動計時変更 is not logged, while a finish of the unknown
    // runner 999 is.
    EXPECT_EQ(log.Count(), 4);

    struct Row {
        const char* name;
        bool goals;
        bool confirmations;
        qint32 classIndex;
        qint32 expected;
    };
    // Class index 0 takes every class, yet the sum is 3 and not 4, because the entry for 999 is
    // left out.
    const Row rows[] = {
        {"both, every class", true, true, 0, 3}, {"both, class 1", true, true, 1, 2},
        {"goals, class 1", true, false, 1, 1},   {"confirmations, class 1", false, true, 1, 1},
        {"goals, class 2", true, false, 2, 1},   {"neither", false, false, 0, 0},
        {"a class without events", true, true, 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(log.SubCount(row.goals, row.confirmations, row.classIndex), row.expected);
    }

    EXPECT_EQ(log.EventType(1), clsEventLog::Goal);
    EXPECT_EQ(log.EventType(3), clsEventLog::Confirmation);
    // 999 was announced fifth but is entry 4, since an announcement that is not logged uses up no
    // index.
    EXPECT_EQ(log.EventValue(4), QStringLiteral("999"));
    EXPECT_EQ(log.EventTime(2), m_now);
    EXPECT_EQ(log.EventValue(0), QString()) << "the placeholder";
    EXPECT_THROW(log.EventValue(5), CollectionError);
    EXPECT_THROW(log.Item(-1), CollectionError);
}

TEST_F(EventLog, ItemLinesInByteColumns)
{
    world.live(QStringLiteral("当日申込,601,M21,10:30:00,0,長谷川 五郎左衛門之助,,0,"));
    struct Row {
        const char* name;
        const char* item;
        const char* id;
        QString expected;
    };
    // Full-width characters take two columns. 長谷川 五郎左衛 fills 15 of the 16 name columns and the
    // next character would need two, so a blank fills the last one and another separates the
    // result.
    const Row rows[] = {
        {"goal of a returned runner", "ゴール", "201",
         QStringLiteral("【ゴール】  W21     伊藤 花子        ") + QStringLiteral("   50'00\"   2位相当")},
        {"goal of a checked, rank-fixed runner", "ゴール", "202",
         QStringLiteral("【ゴール】  W21     渡辺 桜          ") + QStringLiteral("   35'00\"   1位確定")},
        {"confirmation", "確定", "302",
         QStringLiteral("【確定】    M35     加藤 誠          ") + QStringLiteral("   30'00\"   1位")},
        {"goal of an absentee ends after the result", "ゴール", "103",
         QStringLiteral("【ゴール】  M21     鈴木 三郎        ") + QStringLiteral("   DNS   ")},
        {"a long name is cut at 16 columns", "ゴール", "601",
         QStringLiteral("【ゴール】  M21     長谷川 五郎左衛  ") + QStringLiteral("         ")},
        {"a runner that does not exist", "ゴール", "999", QString()},
    };
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one log, so each announcement must add exactly one entry, even the
        // unknown runner's with its empty line, or the later indexes would be off.
        world.announce(QString::fromUtf8(row.item), QString::fromUtf8(row.id));
        EXPECT_EQ(log.Item(++index), row.expected);
    }
    EXPECT_EQ(log.Item(0), QString()) << "the placeholder names no runner";
}

TEST_F(EventLog, StartsAgainAtEveryConnection)
{
    world.announce(QStringLiteral("ゴール"), QStringLiteral("201"));
    world.announce(QStringLiteral("確定"), QStringLiteral("202"));
    ASSERT_EQ(log.Count(), 2);
    world.drop();
    EXPECT_EQ(log.Count(), 2) << "a lost line keeps the log";
    // The new handshake does the clearing, so the entries stay readable while the line is down.
    world.fake->finishHandshake();
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(log.SubCount(true, true, 0), 0);
}

TEST_F(EventLog, AFinishOnTheLineIsLogged)
{
    // The data model announces a runner coming back once the record is
    // applied and sorted.
    world.live(QStringLiteral("自動計時データ,203,,0:40:00,10:43:00"));
    // Leaves open how many entries one record brings; only the first is checked.
    ASSERT_GE(log.Count(), 1);
    EXPECT_EQ(log.EventType(1), clsEventLog::Goal);
    EXPECT_EQ(log.EventValue(1), QStringLiteral("203"));
}

} // namespace
