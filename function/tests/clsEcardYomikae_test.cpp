/*
 * Checks a two-way table between physical card numbers and the logical numbers read for them.
 * Records sent through the world's fake line reach the table by the data events it is built on,
 * and the tests then query it in both directions. The steps of a test build on each other, since
 * the table keeps its content between records.
 */
#include "EcardWorld.h"

#include <timing/clsEcardYomikae.h>

#include <gtest/gtest.h>

namespace {

class EcardYomikae : public ::testing::Test {
protected:
    EcardWorld world;
    clsEcardYomikae table{*world.dataEvents};
};

TEST_F(EcardYomikae, ANumberMovesBetweenCards)
{
    world.live("Ｅカード読替,100,5");
    world.live("Ｅカード読替,100,6");
    EXPECT_EQ(table.PhysicToLogic(100), (QList<qint32>{5, 6}));
    EXPECT_EQ(table.LogicToPhysic(6), 100);

    // Giving 5 to card 200 takes it off card 100, so a logical number belongs to one card at a
    // time.
    world.live("Ｅカード読替,200,5");
    EXPECT_EQ(table.PhysicToLogic(100), QList<qint32>{6});
    EXPECT_EQ(table.PhysicToLogic(200), QList<qint32>{5});
    EXPECT_EQ(table.LogicToPhysic(5), 200);

    world.live("Ｅカード読替,100,6");
    world.live("Ｅカード読替,100,7");
    world.live("Ｅカード読替,100,6");
    EXPECT_EQ(table.PhysicToLogic(100), (QList<qint32>{7, 6})) << "the same pair again moves to the end";

    world.live("Ｅカード読替,200,7");
    world.live("Ｅカード読替,200,6");
    EXPECT_TRUE(table.PhysicToLogic(100).isEmpty());
    EXPECT_TRUE(table.IsPhysicNumExist(100)) << "an emptied card keeps its entry";
    EXPECT_FALSE(table.IsPhysicNumExist(300));
    EXPECT_TRUE(table.PhysicToLogic(300).isEmpty());
    // 0 answers for an unknown logical number; IsLogicNumExist tells whether there is an entry.
    EXPECT_EQ(table.LogicToPhysic(9), 0);
    EXPECT_FALSE(table.IsLogicNumExist(9));

    world.live("Ｅカード読替,400");
    EXPECT_EQ(table.PhysicToLogic(400), QList<qint32>{0}) << "a missing field is 0";
    // Another record type with a similar layout must not map 9 to card 400.
    world.live("Ｅカード予備使用者,400,9");
    EXPECT_FALSE(table.IsLogicNumExist(9));
}

// The journal is replayed before the connection is reported: a replayed
// record survives the connection, and the next connection starts afresh.
TEST_F(EcardYomikae, AReplayedRecordSurvivesTheConnection)
{
    world.join({}, {}, {"Ｅカード読替,100,5"});
    EXPECT_EQ(table.PhysicToLogic(100), QList<qint32>{5});
    world.live("Ｅカード読替,100,6");
    EXPECT_EQ(table.PhysicToLogic(100), (QList<qint32>{5, 6}));

    // The entry goes as the line drops, so the next replay fills an empty table.
    world.drop();
    EXPECT_FALSE(table.IsPhysicNumExist(100));
    world.join({}, {}, {"Ｅカード読替,100,5", "Ｅカード読替,100,6"});
    EXPECT_EQ(table.PhysicToLogic(100), (QList<qint32>{5, 6}));

    world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
    EXPECT_FALSE(table.IsPhysicNumExist(100)) << "a reset delivery starts afresh";
}

} // namespace
