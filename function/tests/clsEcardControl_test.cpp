/*
 * Checks how clsEcardControl turns the lines of a control file into units per class and post, and
 * keeps spare cards with their users and logs. The fixture's world raises the network arrivals and
 * journal records, and the tests read the outcome back through the control's getters. Errors and
 * progress texts collect in the world's shownErrors and raised lists, so a test that makes several
 * deliveries has to empty these between them to tell which delivery caused what.
 */
#include "EcardWorld.h"

#include <timing/clsEcardControl.h>

#include <gtest/gtest.h>

namespace {

QStringList lines(const char* text)
{
    return QString::fromUtf8(text).split(u'\n');
}

class EcardControl : public ::testing::Test {
protected:
    EcardControl() { world.classes(); }

    QStringList takeErrors()
    {
        // Texts shown earlier are dropped first, so the result holds just what this ErrorCheck
        // brings up.
        world.shownErrors.clear();
        world.errors.ErrorCheck();
        QStringList shown;
        for (const QString& text : std::as_const(world.shownErrors))
            shown << text.trimmed();
        world.shownErrors.clear();
        return shown;
    }
    QList<qint32> units(qint32 classIndex, qint32 post) const
    {
        QList<qint32> found;
        for (int i = 1; i <= control.EcardUnitCountValue(classIndex, post); ++i)
            found << control.EcardUnitNumberValue(classIndex, post, i);
        return found;
    }

    // Must stay above control: members are built in declaration order, and control's initializer
    // already uses the world's event objects and main data.
    EcardWorld world;
    clsEcardControl control{*world.networkEvents, *world.dataEvents, world.mainData(), &world.errors, &world.events};
};

TEST_F(EcardControl, BlocksByCourseNumberAndByName)
{
    // A "**:" line opens a block, named by course number or by class name, and the "post:unit"
    // lines after it belong to that block. Here course 1 reaches classes 1 and 3, the name W21A
    // reaches class 2, and course 3 reaches class 4.
    world.line.RaiseEmitDataArrival(lines("**:1\n00:-1\n01:31\n02:32\n02:42\n99:100\n\n"
                                          "**:W21A\n00:0\n01:51\n03:53\n\n"
                                          "**:3\n01:31\n01:31\n05:1\n05:2\n05:3\n05:4\n05:5\n05:6"));
    // M21A and M21B share course 1.
    for (qint32 c : {1, 3}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(control.EcardControlCount(c), 2);
        EXPECT_EQ(units(c, 2), (QList<qint32>{32, 42}));
        // The file's key 99 is read back as post 51, the finish, and having a unit there is what
        // makes IsPunchingFinish true.
        EXPECT_EQ(units(c, 51), QList<qint32>{100});
        EXPECT_TRUE(control.IsPunchingFinish(c));
        EXPECT_FALSE(control.IsLiftUpStart(c));
    }
    // Posts 1 and 3 have units and post 2 has none, so the count is the highest post used, not the
    // number of posts filled.
    EXPECT_EQ(control.EcardControlCount(2), 3);
    EXPECT_EQ(units(2, 2), QList<qint32>{});
    EXPECT_TRUE(control.IsLiftUpStart(2)) << "00:0";
    EXPECT_FALSE(control.IsPunchingFinish(2));
    EXPECT_TRUE(control.IsLiftUpStart(4)) << "no start line";
    EXPECT_EQ(units(4, 1), (QList<qint32>{31, 31}));
    EXPECT_EQ(units(4, 5), (QList<qint32>{1, 2, 3, 4, 5})) << "the sixth is dropped";
    EXPECT_TRUE(takeErrors().isEmpty());
    EXPECT_EQ(world.raised, (QStringList{"Ｅカードデータ読込=0%", "Ｅカードデータ読込=100%"}));
    EXPECT_THROW(control.EcardUnitCountValue(1, 52), std::out_of_range);
}

TEST_F(EcardControl, LinesThatStopTheReading)
{
    struct Row {
        const char* name;
        const char* text;
        QList<qint32> heldAtPost1; // of class 1
        QString error;             // empty: none
        bool finished;
    };
    const QString cannotRead = QStringLiteral("Ｅカード　コントロールデータファイルが読み込めません");
    const Row rows[] = {
        {"key 51", "**:1\n01:31\n51:100\n01:41", {31}, cannotRead, false},
        {"key 60", "**:1\n01:31\n60:100\n01:41", {31}, cannotRead, false},
        {"key 100", "**:1\n01:31\n100:100", {31}, cannotRead, false},
        {"a unit before any block", "01:31\n**:1\n01:41", {}, cannotRead, false},
        {"an unknown class, reported once", "**:X21\n01:77\n02:78\n**:1\n01:31",
         {31}, QStringLiteral("クラスリストファイルにX21がありません"), true},
        {"a line without ':' is a start line", "**:1\n00:-1\nhello\n01:31", {31}, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without the disconnect, units of the row before would still be held and {31} would grow
        // to {31, 31}.
        world.line.RaiseNetworkDisconnect();
        world.classes();
        world.raised.clear();
        world.line.RaiseEmitDataArrival(lines(row.text));
        EXPECT_EQ(units(1, 1), row.heldAtPost1);
        const QStringList errors = takeErrors();
        if (row.error.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty());
        } else {
            ASSERT_EQ(errors.size(), 1);
            // The X21 block has two unit lines, yet its text may occur just once in the single
            // message.
            EXPECT_EQ(errors.first().count(row.error), 1) << errors.first().toStdString();
        }
        EXPECT_EQ(world.raised.contains("Ｅカードデータ読込=100%"), row.finished);
        EXPECT_EQ(control.EcardControlCount(1), row.heldAtPost1.isEmpty() ? 0 : 1);
        // This holds for the last row too: its 00:-1 turns lift-up start off, and "hello", read as
        // a start line, turns it on again.
        EXPECT_TRUE(control.IsLiftUpStart(1));
    }
}

// An event of more than 100 classes keeps every class's course; the classes
// after the hundredth are not left without settings.
TEST_F(EcardControl, ClassesBeyondTheHundredth)
{
    QStringList rows;
    for (int c = 1; c <= 105; ++c)
        rows << QStringLiteral("C%1,%2").arg(c).arg(c == 101 ? 9 : 1);
    // The reset removes the fixture's four classes, so that C1 gets index 1 and C101 index 101.
    world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
    world.classes(rows);
    ASSERT_EQ(world.mainData().ClassIndex(QStringLiteral("C101")), 101);
    world.line.RaiseEmitDataArrival(lines("**:9\n00:-1\n01:31\n\n**:C102\n01:32\n\n**:1\n01:33"));
    EXPECT_EQ(units(101, 1), QList<qint32>{31});
    EXPECT_FALSE(control.IsLiftUpStart(101));
    // Class 102 is reached twice, by its name (32) and by course 1 (33); the units add up in the
    // order of the file.
    EXPECT_EQ(units(102, 1), (QList<qint32>{32, 33}));
    EXPECT_EQ(units(105, 1), QList<qint32>{33});
    EXPECT_TRUE(takeErrors().isEmpty());
    EXPECT_TRUE(world.raised.contains("Ｅカードデータ読込=100%"));
}

TEST_F(EcardControl, SpareCards)
{
    world.line.RaiseSpareCardDataArrival(lines("900001\n\n 900002 \n"));
    // A second delivery adds to the first. 900003 is taken, 900001 is a duplicate and ends the
    // reading, and so 900004 is never reached and the 100% text is not raised.
    world.line.RaiseSpareCardDataArrival(lines("900003\n900001\n900004"));
    QList<qint32> held;
    for (qint32 card : control.SpareCardNumDataSet())
        held << card;
    EXPECT_EQ(held, (QList<qint32>{900001, 900002, 900003})) << "a card held already stops the reading";
    EXPECT_EQ(takeErrors(), QStringList{"・ Ｅカード　予備カードデータファイルが読み込めません"});
    EXPECT_EQ(world.raised, (QStringList{"Ｅカード予備データ読込=0%", "Ｅカード予備データ読込=100%",
                                         "Ｅカード予備データ読込=0%"}));

    world.raised.clear();
    // Neither a missing file nor an empty one gets as far as the 100% text.
    world.line.RaiseSpareCardDataArrival(std::nullopt);
    world.line.RaiseEmitDataArrival(QStringList{});
    EXPECT_EQ(world.raised, (QStringList{"Ｅカード予備データ読込=0%", "Ｅカードデータ読込=0%"}));
}

TEST_F(EcardControl, SpareCardUsersAndLogsFromTheRecords)
{
    // The log contains commas of its own, so everything after the record's first comma has to
    // survive as one text. The card it belongs to is found from its "Card No." part, as the record
    // has no separate field for it.
    const QString log = QStringLiteral(
        "12/05/20 10:15:30, [AB(CD)GH12345678abcdefgh] Card No. (900001), (2011,Week 7), 31, 00:01:00, 250, 00:02:00");
    world.journal({"Ｅカード予備使用者,900001,1001", "Ｅカード予備使用者,900001,1002", "Ｅカード予備データ," + log,
                   "Ｅカード予備データ,12/05/20 10:20:00, Card No. (900002), (2011,Week 7), 0, 00:00:00"});
    EXPECT_EQ(control.SpareCardUserID(900001), 1002) << "the second record holds";
    EXPECT_EQ(control.SpareCardUserID(900003), 0);
    EXPECT_EQ(control.SpareCardLog(900001), log);
    EXPECT_TRUE(control.SpareCardLog(900002).startsWith("12/05/20 10:20:00"));
    EXPECT_EQ(control.SpareCardLog(900003), QString());
    EXPECT_TRUE(control.SpareCardNumDataSet().isEmpty()) << "the records do not add spare cards";
}

TEST_F(EcardControl, DisconnectAndResetEmptyEverything)
{
    const QStringList controlLines = lines("**:1\n00:-1\n01:31\n99:100");
    const QStringList spareLines = lines("900001\n900002");
    for (const char* how : {"disconnect", "reset"}) {
        SCOPED_TRACE(how);
        world.join(controlLines, spareLines, {"Ｅカード予備使用者,900001,1001"});
        ASSERT_EQ(units(1, 1), QList<qint32>{31});
        ASSERT_EQ(control.SpareCardUserID(900001), 1001);
        if (QByteArray(how) == "disconnect") {
            world.drop();
        } else {
            world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        }
        for (qint32 c = 1; c <= 4; ++c) {
            EXPECT_EQ(control.EcardControlCount(c), 0);
            EXPECT_TRUE(control.IsLiftUpStart(c));
            EXPECT_FALSE(control.IsPunchingFinish(c));
        }
        EXPECT_TRUE(control.SpareCardNumDataSet().isEmpty());
        EXPECT_EQ(control.SpareCardUserID(900001), 0);

        // The next delivery neither doubles the units nor refuses the cards.
        world.join(controlLines, spareLines);
        EXPECT_EQ(units(1, 1), QList<qint32>{31});
        EXPECT_EQ(units(1, 51), QList<qint32>{100});
        EXPECT_EQ(control.SpareCardNumDataSet().count(), 2);
        EXPECT_TRUE(takeErrors().isEmpty());
        // Leaves nothing held for the next round, where a spare card still present would stop the
        // reading of the same lines.
        world.drop();
    }
}

} // namespace
