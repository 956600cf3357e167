/*
 * Checks a store of same-day entry slots, each a set of named column values filed under a runner
 * ID. Slots go in through AddData and come back by ID, by position, or as a comma-separated line
 * whose columns follow a replaceable header. The two lookups differ on missing data: Find resets
 * the caller's variables first, while GetData leaves them as they were.
 */
#include "DataTestSupport.h"

#include <data/main/clsOpenDatabase_p.h>

namespace {

Collection<QString> slotOf(std::initializer_list<std::pair<QString, QString>> values)
{
    Collection<QString> slot;
    for (const auto& [column, value] : values)
        slot.add(value, column);
    return slot;
}

TEST(OpenDatabase, FindResetsItsOutputsAndGetDataLeavesThem)
{
    clsOpenDatabasePrivate db;
    db.AddData(5, slotOf({{"ＩＤ", "5"}, {"クラス", "M21"}, {"スタート時間", "10:05:00"}, {"Ｅカード番号", "501"}}));
    db.AddData(6, slotOf({{"ＩＤ", "6"}, {"スタート時間", "later"}, {"Ｅカード番号", "x"}}));
    EXPECT_EQ(db.Count(), 2);
    // ID 5 is taken, so the add throws and the count stays at 2.
    EXPECT_THROW(db.AddData(5, Collection<QString>()), CollectionError);
    EXPECT_EQ(db.Count(), 2);

    QString className = "old";
    TimeValue start = hms(9, 0, 0);
    qint32 ecard = 9;
    db.Find(5, className, start, ecard);
    EXPECT_EQ(className, "M21");
    EXPECT_EQ(start, hms(10, 5, 0));
    EXPECT_EQ(ecard, 501);
    db.Find(6, className, start, ecard);
    EXPECT_EQ(className, "");
    EXPECT_EQ(start, TimeValue()) << "an unreadable start keeps its reset value";
    EXPECT_EQ(ecard, 0);
    className = "old";
    db.Find(7, className, start, ecard);
    EXPECT_EQ(className, "");

    qint32 id = 1;
    className = "old";
    start = hms(9, 0, 0);
    ecard = 9;
    db.GetData(3, id, className, start, ecard);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(className, "old");
    // Positions count from 1 in the order added, so 2 is ID 6; position 3 above was past the end
    // and wrote nothing.
    db.GetData(2, id, className, start, ecard);
    EXPECT_EQ(id, 6);
    EXPECT_EQ(className, "old") << "a missing column leaves the caller's value";
    EXPECT_EQ(start, hms(9, 0, 0));
    EXPECT_EQ(ecard, 9);
    db.GetData(1, id, className, start, ecard);
    EXPECT_EQ(id, 5);
    EXPECT_EQ(className, "M21");
    EXPECT_EQ(ecard, 501);
}

TEST(OpenDatabase, HeaderAndFileFormat)
{
    clsOpenDatabasePrivate db;
    EXPECT_EQ(db.DatabaseHeaderString(), "ＩＤ,クラス,名前,ふりがな,年齢,所属,スタート時間,Ｅカード番号");
    EXPECT_EQ(db.DatabaseHeaderSet().count(), 8);
    db.AddData(5, slotOf({{"ＩＤ", "5"}, {"クラス", "M21"}, {"スタート時間", "10:05:00"}, {"Ｅカード番号", "501"}}));

    // The row passed in supplies the name, and the stored slot 5 fills the columns it lacks.
    EXPECT_EQ(db.FileFormat(5, slotOf({{"名前", "N1"}})), "5,M21,N1,,,,10:05:00,501");
    // ID 8 has no stored slot and the number passed in is not written, so the ID column stays
    // empty.
    EXPECT_EQ(db.FileFormat(8, slotOf({{"クラス", "W21"}})), ",W21,,,,,,");
    EXPECT_EQ(db.FileFormat(5, slotOf({{"名前", "A,B"}, {"所属", "C;D"}})), "5,M21,A，B,,,C；D,10:05:00,501")
        << "a separator in a value must not shift the columns";
    EXPECT_EQ(db.FindDataObject(5).item("クラス"), "M21");
    EXPECT_TRUE(db.FindDataObject(8).isEmpty());

    db.SetDatabaseHeaderString("ＩＤ,クラス");
    ASSERT_EQ(db.DatabaseHeaderSet().count(), 2);
    EXPECT_EQ(db.DatabaseHeaderSet().item(2), "クラス");
    EXPECT_EQ(db.FileFormat(5, Collection<QString>()), "5,M21");
    db.SetHeader("");
    EXPECT_TRUE(db.DatabaseHeaderSet().isEmpty());

    // Clear drops the slots and also brings the eight default columns back after the empty header.
    db.Clear();
    EXPECT_EQ(db.Count(), 0);
    EXPECT_EQ(db.DatabaseHeaderSet().count(), 8);
}

} // namespace
