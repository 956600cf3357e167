/*
 * Feeds comma-separated change records through a ChangeWorld and reads back what they left: leg
 * times, the runner's result, quoted errors and status announcements. A lap record names the
 * runner, then one field for each leg. The tests fix how a field is read, that one bad field
 * spoils neither its record nor the batch, and in which order timing records are announced.
 */
#include "ChangeTestSupport.h"

#include <common/CbasGeneral.h>

namespace {

TEST(ResultRecords, LapFieldsAreTimesOrCodes)
{
    const TimeValue none = clsLapData::MarkNoTime;
    const TimeValue skipped = clsLapData::MarkSkipped;
    struct Row {
        const char* name;
        QString legs;
        std::vector<TimeValue> stored; // legs 1, 2, ... as read back
    };
    // The start is 10:00:00, so in the last row 10:05:00 gives leg 1 as 0:05:00, and 10:12:30 less
    // 10:05:00 gives leg 2 as 0:07:30.
    const Row rows[] = {
        {"a time, the skip code, a letter and a zero time", "0:05:12,-1,a,0:00:00", {hms(0, 5, 12), skipped, none, none}},
        {"the no-time code and a zero", "-2,0,0:03:00", {none, none, hms(0, 3, 0)}},
        {"full-width digits", "０：０５：１２", {hms(0, 5, 12)}},
        // The legs a record does not reach are missing, as a skipped control.
        {"the legs end at the first empty field", "0:05:12,,0:03:00", {hms(0, 5, 12), skipped, skipped}},
        {"clock times of punches become legs", "10:05:00,10:12:30", {hms(0, 5, 0), hms(0, 7, 30)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChangeWorld world;
        world.addRunner(1001, "M21", hms(10, 0, 0));
        world.apply({QStringLiteral("ラップ,1001,") + row.legs});
        // LapTime counts legs from 1, the vector from 0.
        for (size_t leg = 0; leg < row.stored.size(); ++leg) {
            SCOPED_TRACE(leg + 1);
            EXPECT_EQ(world.mainData.LapData(1001)->LapTime(int(leg) + 1), row.stored[leg]);
        }
        EXPECT_TRUE(world.takeErrors().isEmpty());
    }
}

// A runner has at most 51 legs: the legs beyond fail, the others stay.
TEST(ResultRecords, LegsBeyondTheLastFailOnlyThemselves)
{
    ChangeWorld world;
    world.addRunner(1001);
    QStringList legs;
    // The seconds equal the leg number, so leg 51 reads 0:01:51 and a shifted leg would show.
    for (int leg = 1; leg <= 53; ++leg)
        legs << QStringLiteral("0:01:%1").arg(leg % 60, 2, 10, QLatin1Char('0'));
    const QString record = QStringLiteral("ラップ,1001,") + legs.join(u',');

    world.apply({record, "欠席,1001"});

    EXPECT_EQ(world.mainData.LapData(1001)->LapTime(51), hms(0, 1, 51));
    // Legs 52 and 53 both fail, yet the whole record is quoted once.
    EXPECT_EQ(world.takeErrors(), QStringList{CbasGeneral::QuoteRecord(record)}) << "one error for the record";
    EXPECT_EQ(world.runner(1001).Result(), "DNS") << "the next record is applied";
}

// The programs hear of each timing record in the order the records came,
// after the batch is sorted.
TEST(ResultRecords, GoalEventsFollowTheOrderOfTheRecords)
{
    ChangeWorld world;
    world.addRunner(1001);
    world.addRunner(1002);
    world.apply({"手動計時データ,1002,,,10:40:00", "自動計時データ,1001,,0:45:00,10:45:00",
                 "自動計時データ,9999,,0:45:00,10:45:00", "自動計時データ,1002,,0:40:00,10:40:00"});

    // Runner 9999 does not exist and gets no event; the manual record of 1002 stays ahead of its
    // automatic one.
    EXPECT_EQ(world.goalEvents(), (QStringList{"手動計時変更=1002", "自動計時変更=1001", "自動計時変更=1002"}));
    const qsizetype sortEnd = world.statusChanges.indexOf("データソート=100%");
    // indexOf gives -1 for a missing entry.
    ASSERT_GE(sortEnd, 0);
    EXPECT_GT(world.statusChanges.indexOf("自動計時変更=1001"), world.statusChanges.indexOf("データソート=0%"));
}

} // namespace
