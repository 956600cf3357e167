/*
 * Checks the intermediate times from the option section through incoming records to ranking and
 * sending. Each test builds its own IntermediateWorld; join() plays a connection in which option
 * data, classes, start list and journal records arrive before the handshake ends, and live() then
 * delivers a record as news. Results are read back from the data object, the data model, the
 * raised events or the texts the fake line sent.
 */
#include "IntermediateWorld.h"

#include <common/CbasGeneral.h>
#include <data/main/clsRunnerData.h>

#include <gtest/gtest.h>

namespace {

// The first entry opens the section and the other two are its points; the blank in "B 2" shows
// that a name is not split there.
const QStringList TwoPoints{QStringLiteral("#INTERMEDIATE"), QStringLiteral("A1"), QStringLiteral("B 2")};

// Gives each entry as runner ID and rank in sort order, so "12/1" is runner 12 at rank 1.
// Positions in the sort count from 1, hence the loop bounds.
QStringList ids(const CclsSort& sort)
{
    QStringList out;
    for (int i = 1; i <= sort.Count(); ++i)
        out << QString::number(sort.ObjectItemAs<clsRunnerData>(i)->ID()) + u'/' +
                   QString::number(sort.LineObject(i).RankOrder);
    return out;
}

} // namespace

TEST(IntermediateDataSection, PointNamesAsTheSectionWritesThem)
{
    struct Row {
        const char* name;
        QStringList options;
        QStringList points;
    };
    // The header matches in lower case and with trailing commas, but not as the mere start of a
    // longer name, and the next line beginning with # ends the section.
    const Row rows[] = {
        {"commas removed, blanks kept, empty lines skipped",
         {"#intermediate,,", "A1", "", " 2nd point,,", "#OTHER", "X"},
         {"A1", " 2nd point"}},
        {"a section followed at once by another", {"#INTERMEDIATE", "#OTHER", "X"}, {}},
        {"other sections are not ours", {"#INTERMEDIATEX", "A1"}, {}},
        {"a name given twice is listed twice", {"#INTERMEDIATE", "A1", "A1"}, {"A1", "A1"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IntermediateWorld world;
        world.join(row.options);
        EXPECT_EQ(*world.data->IntermediatePointList(), row.points);
    }
}

TEST(IntermediateDataSection, DisconnectEmptiesTheListButNotWhatAReaderHolds)
{
    IntermediateWorld world;
    world.join(TwoPoints);
    const auto held = world.data->IntermediatePointList();
    world.fake->DisConnect();
    EXPECT_TRUE(world.data->IntermediatePointList()->isEmpty());
    EXPECT_EQ(held->size(), 2);
}

TEST(IntermediateDataRecord, LiveRecordIsStoredRegisteredOnceAndAnnounced)
{
    IntermediateWorld world;
    world.join(TwoPoints);
    world.live(QStringLiteral("中間情報,12,A1,10:23:45"));
    const QString key = QStringLiteral("中間：Ａ１");
    EXPECT_EQ(clsIntermediateData::OptionKey(QStringLiteral("A1")), key);
    auto runner = world.mainData().RunnerData(12);
    EXPECT_EQ(CbasGeneral::GetCollectionItem(key, runner->OptionDataValue(), QString()), QStringLiteral("10:23:45"));
    // The option holds the time of day, while the query takes off the runner's start: 10:23:45
    // less 10:00:00 is 0:23:45.
    EXPECT_EQ(world.data->IntermediateItem(12, QStringLiteral("A1")), TimeValue::fromHms(0, 23, 45));
    EXPECT_EQ(world.raised, QStringList{QStringLiteral("INTERMEDIATE=12,A1,10:23:45")});

    world.live(QStringLiteral("中間情報,12,A1,10:24:00"));
    EXPECT_EQ(world.data->IntermediateItem(12, QStringLiteral("A1")), TimeValue::fromHms(0, 24, 0));
    // The second record for the same runner and point replaces the time and is announced again,
    // but the option column is not registered twice.
    EXPECT_EQ(world.mainData().RunnerOptionList().count(), 1);
    EXPECT_EQ(*world.mainData().RunnerOptionList().find(key), key);
    EXPECT_EQ(*world.mainData().RunnerOptionCaptionList().find(key), QStringLiteral("中間:A1"));
    EXPECT_EQ(world.raised.size(), 2);
}

TEST(IntermediateDataRecord, ReplayedSuppressedAndUnknownRecordsRaiseNothing)
{
    IntermediateWorld world;
    world.join(TwoPoints, {QStringLiteral("中間情報,11,A1,10:10:00")});
    EXPECT_EQ(world.data->IntermediateItem(11, QStringLiteral("A1")), TimeValue::fromHms(0, 10, 0));
    EXPECT_TRUE(world.raised.isEmpty());

    world.live(QStringLiteral("中間情報,99,A1,10:10:00"));
    world.live(QStringLiteral("中間情報,abc,A1,10:10:00"));
    EXPECT_TRUE(world.raised.isEmpty());
    EXPECT_EQ(world.mainData().RunnerOptionList().count(), 1);

    world.data->NoRaisePrivateEvent = true;
    world.live(QStringLiteral("中間情報,13,B 2,10:20:00"));
    // The flag silences the event only; the time is still stored and the new point registered.
    // Runner 13 started at 10:01:00, so 10:20:00 gives 19 minutes.
    EXPECT_EQ(world.data->IntermediateItem(13, QStringLiteral("B 2")), TimeValue::fromHms(0, 19, 0));
    EXPECT_EQ(world.mainData().RunnerOptionList().count(), 2);
    EXPECT_TRUE(world.raised.isEmpty());
}

TEST(IntermediateDataRanking, TiesShareARankAndTheLaterRunnerStandsFirst)
{
    IntermediateWorld world;
    world.join(TwoPoints, {QStringLiteral("中間情報,11,A1,10:20:00"), QStringLiteral("中間情報,12,A1,10:20:00"),
                           QStringLiteral("中間情報,13,A1,10:22:00"), QStringLiteral("中間情報,21,A1,10:01:00")});
    const CclsSort byName = world.data->IntermediateItemList(QStringLiteral("M21"), QStringLiteral("A1"));
    // Runners 11 and 12 both took 20 minutes and share rank 1; runner 13 took 21 and gets rank 3,
    // as two stand ahead. Runner 21's single minute would lead, but belongs to W21.
    EXPECT_EQ(ids(byName), (QStringList{"12/1", "11/1", "13/3"}));
    EXPECT_EQ(byName.SortKey(3).toDouble(), TimeValue::fromHms(0, 21, 0).days());
    EXPECT_EQ(ids(world.data->IntermediateItemList(1, QStringLiteral("A1"))), ids(byName));
    EXPECT_EQ(world.data->IntermediateItemList(QStringLiteral("NONE"), QStringLiteral("A1")).Count(), 0);
    EXPECT_EQ(world.data->IntermediateItemList(500, QStringLiteral("A1")).Count(), 0);
    EXPECT_EQ(world.data->IntermediateItemList(2, QStringLiteral("B 2")).Count(), 0);
}

TEST(IntermediateDataRanking, OneReadingOfTimesForBothQueries)
{
    struct Row {
        const char* name;
        const char* time;
        bool counted;
        TimeValue elapsed;
    };
    const Row rows[] = {
        {"a plain time", "10:05:09", true, TimeValue::fromHms(0, 5, 9)},
        {"full-width digits", "１０：０５：０９", true, TimeValue::fromHms(0, 5, 9)},
        {"not a time", "abc", false, {}},
        {"midnight looks blank", "00:00:00", false, {}},
        {"empty", "", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IntermediateWorld world;
        world.join(TwoPoints, {QStringLiteral("中間情報,12,A1,") + QString::fromUtf8(row.time)});
        // A time the ranking leaves out must read as zero here, or the two queries would disagree
        // about the runner.
        EXPECT_EQ(world.data->IntermediateItem(12, QStringLiteral("A1")), row.elapsed);
        EXPECT_EQ(world.data->IntermediateItemList(1, QStringLiteral("A1")).Count(), row.counted ? 1 : 0);
    }
}

TEST(IntermediateDataSend, RecordAndLogEntryWithTheDateDropped)
{
    struct Row {
        const char* name;
        const char* point;
        QStringList sent;
    };
    const Row rows[] = {
        {"a plain point",
         "P",
         {"-1>ChangeData:2;中間情報,7,P,10:05:09", "-1>OperationLog:2;7,【中間】 (7) P 10:05:09"}},
        {"a point holding a comma stays one field",
         "A,1",
         {"-1>ChangeData:2;中間情報,7,A，1,10:05:09", "-1>OperationLog:2;7,【中間】 (7) A，1 10:05:09"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        IntermediateWorld world;
        // No join is needed and runner 7 is in no start list: sending depends on neither. The
        // 46000 whole days in the value must not show up in either text.
        world.data->SendIntermidiateData(7, QString::fromUtf8(row.point),
                                         TimeValue::fromDays(46000) + TimeValue::fromHms(10, 5, 9));
        EXPECT_EQ(world.fake->sentTexts(), row.sent);
    }
}
