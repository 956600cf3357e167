/*
 * Saves the event's start list as a Cp932 text file and loads goal-timer floppies through the
 * facade, checking the bytes written, the change message sent and the errors shown. The loading
 * tests build on GoalData, whose SetUp puts four goal entries into the model and whose read()
 * writes a file, supplies the answers to the floppy question and returns the message that went
 * out. The lines of a floppy are compared with the model, and those that would change nothing stay
 * out of the message. Loading leaves the model as it was, so the last test plays the records back
 * with world.live before it looks for them there.
 */
#include "GsysWorld.h"

#include <common/Cp932.h>
#include <data/main/clsGsysData.h>
#include <data/main/clsRunnerData.h>
#include <function/timing/basGsys.h>
#include <tests/support/TestFiles.h>

#include <QFile>

namespace {

// Each test gets its own folder, so a path from file() starts out without a file. setting() reads
// back the path that a save or load stored under GSYS.
class GsysFiles : public GsysWorld {
protected:
    QString file(const QString& name) const { return folder.file(name); }
    QString setting(const char* item) { return config.Value(QStringLiteral("GSYS"), QString::fromLatin1(item)); }

    TestFiles::TempFolder folder;
};

} // namespace

TEST_F(GsysFiles, StartListHoldsRunnersInIdOrderThenTheSameDaySlots)
{
    world.line.RaiseStatusChange(QStringLiteral("リセット"), QString());
    world.classes();
    // Names are trimmed, then cut or padded to 14 Cp932 bytes. The name of 15 takes 1 + 7 * 2 = 15
    // bytes, so its last character is dropped whole and a blank fills byte 14; 佐藤花 takes 6 bytes
    // and gets 8 blanks. The rows arrive as 200, 15 to show that the file sorts by number: as
    // text, "15" and "200" would sort alike, but the rows must not keep their arrival order.
    world.line.RaiseStartListArrival(QStringList{
        QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前"),
        QStringLiteral("200,W21A,10:02:00,503,  佐藤花 "),
        QStringLiteral("15,M21A,10:00:00,501,a山田太郎花子次"),
    });
    // The slot 9001 comes out twice: among the runners with 14 blanks for its name, and after them
    // with the fixed text 当日参加者, 10 bytes and 4 blanks.
    world.line.RaiseOpenDataArrival(QStringList{
        QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号"),
        QStringLiteral("9001,H21,12:00:00,0"),
    });
    const QString path = file(QStringLiteral("Startlist.gsw"));
    facade.SaveGsysStartList(path);

    // The slot is a runner of the event too, without a name yet; both are
    // written.
    const QString expected = QStringLiteral("15\r\nM21A\r\na山田太郎花子 \r\n"
                                            "200\r\nW21A\r\n佐藤花        \r\n"
                                            "9001\r\nH21\r\n              \r\n"
                                            "9001\r\nH21\r\n当日参加者    \r\n");
    // The decoded comparison gives a readable text when it fails; the one on bytes also catches a
    // difference that decoding would hide.
    EXPECT_EQ(Cp932::decode(TestFiles::readBytes(path)), expected);
    EXPECT_EQ(TestFiles::readBytes(path), Cp932::encode(expected));
    EXPECT_EQ(setting("OUTPUT"), path);
    EXPECT_TRUE(world.shownErrors.isEmpty());
}

TEST_F(GsysFiles, AStartListThatCannotBeWrittenLeavesTheOldFileAndSaysSo)
{
    const QString path = file(QStringLiteral("Startlist.gsw"));
    TestFiles::writeBytes(path, "old list\r\n");
    {
        // The inner block ends the full disk before the file is read back and before the second
        // save, which has to fail for its own reason.
        TestFiles::FullDisk disk(16);
        facade.SaveGsysStartList(path);
    }
    EXPECT_EQ(TestFiles::readBytes(path), QByteArray("old list\r\n"));
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.at(0).contains(QStringLiteral("ＧＳＹＳスタートリスト出力中にエラーが発生しました")));
    EXPECT_TRUE(world.shownErrors.at(0).contains(path));
    // The reason is the write's own, not the note of the abandoned save.
    EXPECT_FALSE(world.shownErrors.at(0).contains(QStringLiteral("canceled")));

    // A folder that does not exist fails the save as well, and adds a second message to the one
    // above.
    facade.SaveGsysStartList(file(QStringLiteral("no such folder/Startlist.gsw")));
    EXPECT_EQ(world.shownErrors.size(), 2);
}

namespace {

// The goal-timer data a results centre holds after two earlier floppies:
// goal 1 runner 123 (its manual goal time set by the valid range), goal 2 a
// dummy ID without runner, goal 3 runner 124, goal 5 runner 200 behind a gap
// (so runner 200 has no manual goal time yet).
class GoalData : public GsysFiles {
protected:
    void SetUp() override
    {
        GsysFiles::SetUp();
        world.live(QStringLiteral("GSYSデータ,1,10:00:00,123"));
        world.live(QStringLiteral("GSYSデータ,2,10:01:00,9990"));
        world.live(QStringLiteral("GSYSデータ,3,10:02:00,124"));
        world.live(QStringLiteral("GSYSデータ,5,10:04:00,200"));
        world.live(QStringLiteral("GSYS有効範囲,"));
        // The tables below rest on both of these: a line repeating goal 1 brings nothing new for
        // 123, while one repeating goal 5 still does for 200. A fatal failure here keeps the test
        // body from running.
        ASSERT_EQ(world.mainData().RunnerData(123)->ResultMatrix().ManualGoalTime(), TimeValue::fromHms(10, 0, 0));
        ASSERT_TRUE(world.mainData().RunnerData(200)->ResultMatrix().ManualGoalTime().isZero());
    }
    // Reads the file with the floppy answers given; the change message, or
    // "" when none went out.
    QString read(const QByteArray& bytes, QStringList floppy)
    {
        const QString path = file(QStringLiteral("Goal.dat"));
        TestFiles::writeBytes(path, bytes);
        typed = std::move(floppy);
        // Whatever was sent by an earlier read must go first, or it would be counted as a message
        // of this load.
        world.fake->sent.clear();
        facade.LoadGsysGoalData(path);
        const QStringList messages = changeMessages();
        EXPECT_LE(messages.size(), 1);
        // value(0) gives an empty string when the list is empty, which is how callers see that
        // nothing was sent.
        return messages.value(0);
    }
};

} // namespace

TEST_F(GoalData, SendsOnlyTheLinesThatTellTheEventSomethingNew)
{
    struct Row {
        const char* name;
        QByteArray line;
        QString sent; // the record, or "" for none
    };
    // A record drops the suffix after the ID, so 0200-31 goes out as 0200, and keeps the leading
    // zero. IDs are compared as numbers: 0123 on the floppy is the model's runner 123.
    const Row rows[] = {
        {"same entry, runner has this goal time", "1,10:00:00,0123-39", ""},
        {"same entry, no runner with the ID", "2,10:01:00,9990", ""},
        {"another ID at the goal number", "3,10:02:00,0200", "GSYSデータ,3,10:02:00,0200"},
        {"another time at the goal number", "1,10:00:01,0123", "GSYSデータ,1,10:00:01,0123"},
        {"same entry, runner lacks the manual goal time", "5,10:04:00,0200-31", "GSYSデータ,5,10:04:00,0200"},
        {"an empty goal number", "4,10:03:00,0124", "GSYSデータ,4,10:03:00,0124"},
        {"blanks around fields", "  3 , 10:02:00 , 0200  ", "GSYSデータ,3,10:02:00,0200"},
    };
    // The rows do not affect each other, as the sent records are not played back into the model.
    // That is why 0200 at goal 3 counts as new both in the third row and in the last.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The goal number goes into the GSYS読込 record even when the line itself is not sent: the
        // first row expects "GSYS読込,1,1;" followed directly by the range record.
        const QString last = QString::fromLatin1(row.line).section(u',', 0, 0).trimmed();
        QString expected = QStringLiteral("ChangeData:2;GSYS読込,1,") + last + u';';
        if (!row.sent.isEmpty())
            expected += row.sent + u';';
        expected += QStringLiteral("GSYS有効範囲,");
        EXPECT_EQ(read(row.line + "\r\n", {QStringLiteral("1")}), expected);
    }
    EXPECT_TRUE(world.shownErrors.isEmpty());
}

TEST_F(GoalData, LinesTheTimerCouldNotHaveWrittenStayOutAndAreNamed)
{
    // Lone CRs end lines too; the invalid lines never reach the message, and
    // their text never becomes a record.
    const QByteArray bytes = "3,10:02:00,0200\r"
                             "2001,10:05:00,0123-39\r"
                             "\r"
                             "6,25:00:00,0123\r\n"
                             "7,10:06:00,12\r\n"
                             "8,10:07:00;欠席,0123\r\n"
                             "x,10:08:00,0123\r\n"
                             "4,10:03:00,0124";
    EXPECT_EQ(read(Cp932::encode(QString::fromUtf8(bytes)), {QStringLiteral("3")}),
              QStringLiteral("ChangeData:2;GSYS読込,3,4;GSYSデータ,3,10:02:00,0200;GSYSデータ,4,10:03:00,0124;"
                             "GSYS有効範囲,"));
    ASSERT_EQ(world.shownErrors.size(), 1);
    const QString error = world.shownErrors.at(0);
    EXPECT_TRUE(error.contains(QStringLiteral("ＧＳＹＳゴールデータ読込中にエラーが発生しました"))) << error.toStdString();
    // The numbers count every line of the file, also the empty third one, which is skipped without
    // being named.
    for (const char* named : {"2行目: 2001,10:05:00,0123-39", "4行目: 6,25:00:00,0123", "5行目: 7,10:06:00,12",
                              "6行目: 8,10:07:00;欠席,0123", "7行目: x,10:08:00,0123"})
        EXPECT_TRUE(error.contains(QString::fromUtf8(named))) << named;
}

TEST_F(GoalData, AsksForTheFloppyNumberUntilItIsOne)
{
    // An empty file still asks for its number and is announced, with 0 as the last goal number.
    EXPECT_EQ(read("", {QStringLiteral("2")}), QStringLiteral("ChangeData:2;GSYS読込,2,0;GSYS有効範囲,"));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts.at(0), QStringLiteral("ＧＳＹＳゴールデータを読み込みました。\n"
                                            "フロッピーディスクを抜いてＧＳＹＳフロッピー番号を\n"
                                            "確認してその番号を入力してください。"));
    EXPECT_EQ(defaults.at(0), QString());

    struct Row {
        const char* name;
        QStringList answers;
        QStringList defaults; // of each question
        QString floppy;       // "" when nothing was sent
    };
    // Accepted are whole numbers from 0 to 100, after trimming and with full-width digits turned
    // into plain ones. A refused answer comes back as the default of the next question; a blank
    // answer or a cancel ends the load with nothing sent.
    const Row rows[] = {
        {"full-width digits", {"１２"}, {""}, "12"},
        {"letters ask again with them as default", {"abc", " 7 "}, {"", "abc"}, "7"},
        {"past the last disk asks again", {"101", "100"}, {"", "101"}, "100"},
        {"a fraction asks again", {"1.5", "0"}, {"", "1.5"}, "0"},
        {"an empty answer ends it", {"  "}, {""}, ""},
        {"cancel ends it", {}, {""}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // read() does not clear these two lists, so the questions of the row before would add up.
        prompts.clear();
        defaults.clear();
        const QString sentText = read("1,10:00:00,0123\r\n", row.answers);
        EXPECT_EQ(defaults, row.defaults);
        // The line repeats goal 1 as the model has it, so a message holds just the header and the
        // range record.
        EXPECT_EQ(sentText, row.floppy.isEmpty()
                                ? QString()
                                : QStringLiteral("ChangeData:2;GSYS読込,") + row.floppy
                                      + QStringLiteral(",1;GSYS有効範囲,"));
    }
    EXPECT_EQ(setting("INPUT"), file(QStringLiteral("Goal.dat")));
    EXPECT_TRUE(world.shownErrors.isEmpty());
}

TEST_F(GoalData, AMissingFileDoesNothing)
{
    // read() would create the file, so the facade is called directly.
    facade.LoadGsysGoalData(file(QStringLiteral("Goal.dat")));
    EXPECT_TRUE(prompts.isEmpty());
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(setting("INPUT").isEmpty());
    EXPECT_TRUE(world.shownErrors.isEmpty());
}

TEST_F(GoalData, TheSentRecordReachesTheModelAsTheRunnerID)
{
    const QString message = read("6,10:05:00,0123-39\r\n", {QStringLiteral("4")});
    ASSERT_FALSE(message.isEmpty());
    // The server relays the records as it journals them.
    const QStringList records = message.section(u';', 1).split(u';');
    for (const QString& record : records)
        world.live(record);
    EXPECT_EQ(world.mainData().GsysData()->ID(6), 123);
    EXPECT_EQ(world.mainData().GsysData()->GoalTime(6), TimeValue::fromHms(10, 5, 0));
    // This comes from the header record GSYS読込,4,6: floppy 4 ended at goal number 6.
    EXPECT_EQ(world.mainData().GsysData()->DataCount(4), 6);
}
