/*
 * Checks how a course pattern lists an event's classes and shared courses, and which runner orders
 * it gives for the entry chosen. A positive number is a class's place in the event, a negative one
 * the number of a course that several classes share, so 3 and -3 are unrelated entries. Each test
 * joins an event in a BroadcastWorld, and the later ones choose an entry with setCourseNo and then
 * read the orders. A class hands out the model's own lists, while a course merges and ranks the
 * runners of its classes.
 */
#include "BroadcastWorld.h"

#include <broadcast/VezuvuBroadcast/clsCoursePattern.h>
#include <data/main/clsClassData.h>
#include <data/main/clsRunnerData_p.h>

#include <gtest/gtest.h>

namespace {

// Both helpers copy a collection that counts from 1 into a plain list, so that a failed comparison
// prints its values.
QStringList ids(const RunnerCollection& runners)
{
    QStringList list;
    for (int i = 1; i <= runners.count(); ++i)
        list << QString::number(runners.item(i)->ID());
    return list;
}

QList<qint32> ranks(const Collection<qint32>& rankOrder)
{
    QList<qint32> list;
    for (int i = 1; i <= rankOrder.count(); ++i)
        list << rankOrder.item(i);
    return list;
}

TEST(BroadcastCoursePattern, ClassListGroupsSharedCourses)
{
    struct Row {
        const char* name;
        QStringList classes;
        QStringList entries;
    };
    // The classes come first, numbered from 1, then a group for each course with at least two
    // classes. In the last row course 9 stands before course 2, because class A comes before class
    // B.
    const Row rows[] = {
        {"two classes share course 3, course 5 has one",
         {"M21A,3", "W21A,3", "M40,5"},
         {"1,M21A", "2,W21A", "3,M40", "-3,M21A/W21A"}},
        {"three classes on one course, in class order",
         {"M21A,4", "M40,7", "W21A,4", "M20,4"},
         {"1,M21A", "2,M40", "3,W21A", "4,M20", "-4,M21A/W21A/M20"}},
        {"classes without a course never form a group", {"M21A,0", "W21A,0"}, {"1,M21A", "2,W21A"}},
        {"course numbers beyond 200 group as any other",
         {"M21A,250", "W21A,250", "M40,1000", "W40,1000"},
         {"1,M21A", "2,W21A", "3,M40", "4,W40", "-250,M21A/W21A", "-1000,M40/W40"}},
        {"groups in the order of each course's first class",
         {"A,9", "B,2", "C,9", "D,2"},
         {"1,A", "2,B", "3,C", "4,D", "-9,A/C", "-2,B/D"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new world for each row, so that no class of an earlier row is left in the list.
        BroadcastWorld world;
        world.join(row.classes, {});
        EXPECT_EQ(clsCoursePattern(world.mainData()).CourseList(), row.entries);
    }
}

TEST(BroadcastCoursePattern, SeparateSplitsAtTheFirstComma)
{
    const auto group = clsCoursePattern::Separate("-3,M21A/W21A");
    EXPECT_EQ(group.patternNo, -3);
    EXPECT_EQ(group.text, "M21A/W21A");
    // Only the first comma separates, so a class name may contain commas itself.
    const auto commas = clsCoursePattern::Separate("2,A,B");
    EXPECT_EQ(commas.patternNo, 2);
    EXPECT_EQ(commas.text, "A,B");
}

class BroadcastCoursePatternOrders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Course 3 joins M21A and W21A, and M40 is alone on course 5. Runners 101 and 201 tie at
        // 0:45:07, 102 has no start time and no record, 103 and 202 are disqualified with
        // different codes, and 104 is absent.
        world.join({"M21A,3", "W21A,3", "M40,5"},
                   {
                       "101,M21A,10:00:00,0,一,,30,ＡＯＬ",
                       "102,M21A,0:00:00,0,二,,30,ＡＯＬ",
                       "103,M21A,10:03:00,0,三,,30,ＡＯＬ",
                       "104,M21A,10:04:00,0,四,,30,ＡＯＬ",
                       "105,M21A,10:05:00,0,五,,30,ＡＯＬ",
                       "201,W21A,10:01:00,0,六,,30,ＢＯＬ",
                       "202,W21A,10:02:00,0,七,,30,ＢＯＬ",
                       "203,W21A,10:06:00,0,八,,30,ＢＯＬ",
                       "301,M40,10:00:00,0,九,,40,ＣＯＬ",
                   },
                   {
                       "自動計時データ,101,,0:45:07,10:45:07",
                       "計セン記録変更,103,DNQ,*",
                       "欠席,104",
                       "自動計時データ,105,,0:50:00,10:55:00",
                       "自動計時データ,201,,0:45:07,10:46:07",
                       "計セン記録変更,202,DNF,*",
                       "自動計時データ,203,,0:52:00,10:58:00",
                       "自動計時データ,301,,0:40:00,10:40:00",
                   });
    }
    BroadcastWorld world;
};

TEST_F(BroadcastCoursePatternOrders, ACourseOrdersAndRanksOverItsClasses)
{
    clsCoursePattern pattern(world.mainData());
    pattern.setCourseNo(-3);

    ASSERT_TRUE(pattern.TypicalClass());
    EXPECT_EQ(pattern.TypicalClass()->ClassName(), "M21A");
    // Class by class, in the order of the classes within the group.
    EXPECT_EQ(ids(pattern.RunnerIDs()), (QStringList{"101", "102", "103", "104", "105", "201", "202", "203"}));
    // Start times run across both classes: 201 at 10:01 comes between 101 at 10:00 and 103 at
    // 10:03. The absent 104 keeps its place here, though it is missing from the result order.
    EXPECT_EQ(ids(pattern.StartOrder()), (QStringList{"101", "201", "202", "103", "104", "105", "203", "102"}))
        << "no start time last";
    // Equal times: the later class's runner first, both ranked alike. The
    // disqualified follow by code: DNF 90 before DNQ 92. Not returned and
    // not started are left out.
    EXPECT_EQ(ids(pattern.ResultOrder()), (QStringList{"201", "101", "105", "203", "202", "103"}));
    // In step with the result order: the tied 201 and 101 share place 1, the next runner is third,
    // and both disqualified runners carry -2.
    EXPECT_EQ(ranks(pattern.RankOrder()), (QList<qint32>{1, 1, 3, 4, -2, -2}));
    // The ranks can also be looked up by runner ID as text.
    EXPECT_EQ(pattern.RankOrder().item("105"), 3);
}

// "OK" reads as no time: read as 0 s it would rank first.
TEST_F(BroadcastCoursePatternOrders, AnUntimedResultStandsAfterTheTimesAndBeforeTheDisqualified)
{
    // Runner 102 has no record from the setup and was in no result order; this gives it a result
    // that is not a time.
    auto& runner = *clsMainDataPrivate::get(world.mainData()).runner(102);
    runner.matrix().SetKsenResult("OK");
    runner.SetStatus(rdsChecked);
    ASSERT_EQ(runner.Result(), "OK");

    clsCoursePattern pattern(world.mainData());
    pattern.setCourseNo(-3);

    EXPECT_EQ(ids(pattern.ResultOrder()), (QStringList{"201", "101", "105", "203", "102", "202", "103"}));
    // The untimed runner still gets a place, 5 after four timed runners, and not the -2 of the
    // disqualified.
    EXPECT_EQ(ranks(pattern.RankOrder()), (QList<qint32>{1, 1, 3, 4, 5, -2, -2}));
}

TEST_F(BroadcastCoursePatternOrders, AClassGivesTheModelsOwnLists)
{
    clsCoursePattern pattern(world.mainData());
    pattern.setCourseNo(1);
    const auto m21a = world.mainData().ClassData(1);

    // Addresses are compared, not contents: a class must give the model's own collection and not a
    // copy of it.
    EXPECT_EQ(&pattern.ResultOrder(), &m21a->ResultOrder());
    EXPECT_EQ(&pattern.StartOrder(), &m21a->StartOrder());
    EXPECT_EQ(&pattern.RunnerIDs(), &m21a->RunnerIDs());
    QList<qint32> modelRanks;
    for (int i = 1; i <= m21a->ResultOrder().count(); ++i)
        modelRanks << m21a->ResultOrder().item(i)->Rank();
    EXPECT_EQ(ranks(pattern.RankOrder()), modelRanks);
    EXPECT_EQ(pattern.RankOrder().count(), m21a->ResultOrder().count());
}

TEST_F(BroadcastCoursePatternOrders, ANumberOfNoEntryKeepsWhatWasBuilt)
{
    clsCoursePattern pattern(world.mainData());
    // The list has the entries 1 to 3 and -3, so neither 0 nor 4 names one. Before a first valid
    // choice there is no typical class and the order is empty.
    pattern.setCourseNo(0);
    EXPECT_FALSE(pattern.TypicalClass());
    EXPECT_EQ(pattern.ResultOrder().count(), 0);
    pattern.setCourseNo(3);
    pattern.setCourseNo(4);
    pattern.setCourseNo(0);
    // The last valid choice stays whole, its number as well as its orders.
    EXPECT_EQ(pattern.CourseNo(), 3);
    EXPECT_EQ(ids(pattern.ResultOrder()), QStringList{"301"});
}

} // namespace
