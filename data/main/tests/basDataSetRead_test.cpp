/*
 * Checks how text lists become runners, classes, start lanes and open-entry slots, by feeding
 * lines to the reading functions of basDataSet and inspecting the data they leave behind. The
 * start list tests begin with two known classes, the class list tests with none, and table-driven
 * tests build a fresh world for each row so that nothing carries over between rows. Besides the
 * data, the tests compare the collected error messages and the progress texts, which accumulate in
 * the world until they are taken or cleared. The helpers turn a whole record into one line of
 * text, so a single comparison also catches a field that changed when it should not have.
 */
#include "ChangeTestSupport.h"

#include <data/main/clsOpenDatabase_p.h>

namespace {

QString startListText(const clsRunnerData& r)
{
    // Each arg call fills the lowest numbered markers still left, so the calls must stay in marker
    // order. The ID of the next runner is appended by a second format string after the nine
    // fields. Columns a list does not have show up as 0, 0:00:00 or an empty part between the
    // bars.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
        .arg(r.ID())
        .arg(r.ClassName())
        .arg(CbasGeneral::FormatTime(r.StartListStartTime(), "h:nn:ss"))
        .arg(r.EcardNum())
        .arg(r.EntryNamae(), r.Furigana())
        .arg(r.Age())
        .arg(r.EntryShozoku(), r.Seed())
        + QStringLiteral("|%1").arg(r.NextRunnerID());
}

// Joins key=value pairs with blanks in the order of the collection, so comparisons check the order
// of the columns as well as their values. An empty collection gives the empty text.
QString optionsText(const Collection<QString>& values)
{
    QStringList items;
    // Positions in a Collection run from 1 to count(), not from 0.
    for (int p = 1; p <= values.count(); ++p)
        items << values.keyAt(p) + u'=' + values.item(p);
    return items.join(u' ');
}

// Keeps the value beside the key because the two differ in caption lists: the key is the
// normalized heading, the value the heading as typed.
QStringList keysOf(const Collection<QString>& list)
{
    QStringList keys;
    for (int p = 1; p <= list.count(); ++p)
        keys << list.keyAt(p) + u'=' + list.item(p);
    return keys;
}

// An event with the classes M21 and W21 from its class list, ready for the
// start lists of a test.
class StartListReader : public ::testing::Test {
protected:
    // Goes straight to the common reader, so a test can choose the mode; the Load functions are
    // tried separately with an absent and an empty list.
    void read(const QStringList& lines, basDataSet::StartListMode mode = basDataSet::StartListFile)
    {
        basDataSet::ReadStartList(world.system(), lines, mode);
    }
    // The runner must already exist, since the result is dereferenced without a check; tests for
    // doubtful IDs assert IsIDExist first.
    const clsRunnerData& runner(qint32 id) { return *world.mainData.RunnerData(id); }

    ChangeWorld world;
    // Bound to a member of world, so it has to be declared after it: members are initialized in
    // the order of their declaration.
    clsMainDataPrivate& mainData = world.mainData;
};

// Covers the accepted spellings of each heading. Known headings match regardless of width, case
// and surrounding blanks, while Latin words such as Start are no synonyms and become user columns
// with a full-width upper-case key.
TEST_F(StartListReader, HeadingsAreReadInAnyCaseAndWidth)
{
    struct Row {
        const char* name;
        QString header;
        QString line;
        QString expected; // ID|class|start|e-card|name|furigana|age|club|seed|next
        QString options;
    };
    // The rows also fix how values are read. The full-width blank in the first name becomes an
    // ordinary one, but the full-width letters of the club stay. Numbers are taken from the
    // leading digits and a half goes to the even neighbour: " 1001x" gives 1001, 12.5 gives 12 and
    // 20.5歳 gives 20.
    const Row rows[] = {
        {"the heading the server writes", "ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属",
         "1001,M21,10:01:00,5001,山田　太郎,やまだ,35,東京ＯＬ", "1001|M21|10:01:00|5001|山田 太郎|やまだ|35|東京ＯＬ||0",
         ""},
        {"half-width ASCII and kana", "id,ｸﾗｽ,ｽﾀｰﾄ,名前", "1001,M21,10:02:00,山田",
         "1001|M21|10:02:00|0|山田||0|||0", ""},
        {"full-width lower case and the other names", "ｉｄ,ヒート,スタート時刻,氏名,フリガナ,Ｅカード,シード,次走者",
         "1001,W21,10:03:00,鈴木,スズキ,77,A,1002", "1001|W21|10:03:00|77|鈴木|スズキ|0||A|1002", ""},
        {"blanks around the headings", " ID , クラス名 ,スタート ,次走者ID", "1001,M21,10:04:00,1003",
         "1001|M21|10:04:00|0|||0|||1003", ""},
        {"the class as a course pattern", "ID,コースパターン,スタート", "1001,M21,10:05:00",
         "1001|M21|10:05:00|0|||0|||0", ""},
        {"a heading named twice: the later column", "ID,クラス,名前,氏名", "1001,M21,first,second",
         "1001|M21|0:00:00|0|second||0|||0", ""},
        {"Latin headings are user columns", "ID,クラス,Start,Team", "1001,M21,10:06:00,Red",
         "1001|M21|0:00:00|0|||0|||0", "ＳＴＡＲＴ=10:06:00 ＴＥＡＭ=Red"},
        {"numbers are the leading number, rounded", "ID,クラス,Ｅカード番号,年齢", " 1001x,M21,12.5,20.5歳",
         "1001|M21|0:00:00|12|||20|||0", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new world for each row, because all rows use the ID 1001 and would otherwise update
        // the runner of the row before.
        ChangeWorld fresh;
        basDataSet::ReadStartList(fresh.system(), QStringList{row.header, row.line}, basDataSet::StartListFile);
        // Guards the dereference below. A failed ASSERT leaves the whole test function, so the
        // remaining rows are not tried then.
        ASSERT_TRUE(fresh.mainData.IsIDExist(1001));
        const clsRunnerData& r = *fresh.mainData.RunnerData(1001);
        EXPECT_EQ(startListText(r), row.expected);
        EXPECT_EQ(optionsText(r.OptionDataValue()), row.options);
        // No row names a lane, so the runner starts in the lane called after the class.
        EXPECT_EQ(r.LaneName(), r.ClassName());
        EXPECT_EQ(fresh.takeErrors(), QStringList());
    }
}

// Without an ID heading no row can be filed, yet the reading runs to its end: progress still
// reaches 100%.
TEST_F(StartListReader, ListWithoutAnIdColumnAddsNoRunner)
{
    read({"クラス,名前", "M21,山田", "W21,鈴木"});
    EXPECT_EQ(mainData.RunnerCount(mdrAll), 0);
    EXPECT_EQ(world.statusChanges, QStringList({"スタートリスト読込=0%", "スタートリスト読込=100%"}));
}

TEST_F(StartListReader, RowsWithoutClassOrIdAndEmptyRowsAreSkipped)
{
    // One row for each reason to skip: an empty class, the ID 0, an empty line, a line of blanks,
    // and an ID without leading digits. Only 1002 remains, and none of the skipped rows raises a
    // message.
    read({"ID,クラス,名前", "1001,,無所属", "0,M21,ゼロ", "", "   ", "abc,M21,文字", "1002,M21,残る"});
    EXPECT_EQ(mainData.RunnerCount(mdrAll), 1);
    EXPECT_TRUE(mainData.IsIDExist(1002));
    EXPECT_EQ(world.takeErrors(), QStringList());
}

TEST_F(StartListReader, UnreadableStartTimeAddsTheRunnerWithoutStartAndSaysWhichLine)
{
    // The message counts rows from the first one below the heading: 1002 stands on the third line
    // of the list and is reported as 2, 1003 as 3. The empty text and 10時 are both reported, but
    // neither keeps the runner out.
    read({"ID,クラス,スタート,名前", "1001,M21,10:00:00,a", "1002,M21,,b", "1003,M21,10時,c", "1004,M21"});
    for (qint32 id : {1002, 1003, 1004}) {
        ASSERT_TRUE(mainData.IsIDExist(id));
        EXPECT_EQ(runner(id).StartListStartTime(), TimeValue());
    }
    EXPECT_EQ(world.takeErrors(), QStringList({"Startlist.dat 2行目のスタート時刻が入力されていません。 ''",
                                               "Startlist.dat 3行目のスタート時刻が入力されていません。 '10時'"}))
        << "a row too short for the column has no start time and no message";
    // An unreadable time does not count as a failed row, so the progress is still completed.
    EXPECT_TRUE(world.statusChanges.contains("スタートリスト読込=100%"));
}

TEST_F(StartListReader, StartTimeMessagesNameTheirSource)
{
    const QStringList lines{"ID,クラス,スタート", "1001,M21,x"};
    struct Row {
        basDataSet::StartListMode mode;
        QString message;
    };
    // Open.dat is named with its row number. The two modes that read journal entries name
    // Change.dat and quote the bad text to search for instead of giving a number.
    const Row rows[] = {
        {basDataSet::OpenDataFile, "Open.dat 1行目のスタート時刻が入力されていません。 'x'"},
        {basDataSet::OpenEntryRecords, "Change.dat に時刻表記ではない不正な文字列があります。 'x'を検索してみてください。"},
        {basDataSet::AddedStartList, "Change.dat に時刻表記ではない不正な文字列があります。 'x'を検索してみてください。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        ChangeWorld fresh;
        basDataSet::ReadStartList(fresh.system(), lines, row.mode);
        EXPECT_EQ(fresh.takeErrors(), QStringList({row.message}));
        // The runner is added in each of these modes in spite of the message.
        EXPECT_TRUE(fresh.mainData.IsIDExist(1001));
    }
}

TEST_F(StartListReader, UnknownClassIsCreatedAndReportedOnce)
{
    // M45 is missing from the class list and appears in three rows, the last one in lower case.
    // The first of them creates the class, the others must find it, so the two listed classes
    // become three and one message is raised.
    read({"ID,クラス,名前", "1001,M21,a", "1002,M45,b", "1003,M45,c", "1004,M21,d", "1005,m45,e"});
    ASSERT_EQ(mainData.ClassCount(), 3);
    const clsClassData& m45 = *mainData.ClassData("M45");
    EXPECT_EQ(m45.RunnerCount(mdrAll), 3) << "every runner of the missing class is filed in it";
    EXPECT_EQ(runner(1005).ClassIndex(), m45.ClassIndex());
    EXPECT_EQ(world.takeErrors(), QStringList({"クラスリストファイルにM45がありません"}));
    EXPECT_TRUE(world.statusChanges.contains("スタートリスト読込=100%"));
}

TEST_F(StartListReader, ClassNameWithBlanksAroundIsTheListedClass)
{
    read({"ID,クラス,名前", "1001, M21 ,a"});
    EXPECT_EQ(mainData.ClassCount(), 2);
    EXPECT_EQ(runner(1001).ClassIndex(), mainData.ClassIndex("M21"));
    EXPECT_EQ(runner(1001).LaneName(), "M21");
    EXPECT_EQ(world.takeErrors(), QStringList());
}

// Reading a list again has to update by ID and class name. A second entry in the class or in the
// start order of the lane would make the runner count twice.
TEST_F(StartListReader, LoadingTheSameListTwiceAddsNothing)
{
    const QStringList lines{"ID,クラス,名前,Team", "1001,M21,a,x", "1002,M45,b,y"};
    read(lines);
    // Removes the message about the missing M45 raised by the first read. By the second read the
    // class exists, so the check at the end expects no message at all.
    world.takeErrors();
    read(lines);
    EXPECT_EQ(mainData.RunnerCount(mdrAll), 2);
    EXPECT_EQ(mainData.ClassCount(), 3);
    EXPECT_EQ(mainData.ClassData("M21")->RunnerCount(mdrAll), 1);
    EXPECT_EQ(mainData.StartLaneData(QStringLiteral("M21"))->StartOrder().count(), 1);
    EXPECT_EQ(world.takeErrors(), QStringList());
}

TEST_F(StartListReader, UserColumnsBecomeRunnerOptions)
{
    // The option key is trimmed, upper-case and full-width, so "Team " is stored as ＴＥＡＭ. ＩＤ２
    // merely begins like the ID heading and must remain a user column.
    read({"ID,クラス,Team , 備考,ＩＤ２", "1001,M21,Red,速い,9", "1002,M21,Blue", "1003,M21"});
    EXPECT_EQ(keysOf(mainData.RunnerOptionList()), QStringList({"ＴＥＡＭ=ＴＥＡＭ", "備考=備考", "ＩＤ２=ＩＤ２"}));
    EXPECT_EQ(keysOf(mainData.RunnerOptionCaptionList()), QStringList({"ＴＥＡＭ=Team ", "備考= 備考", "ＩＤ２=ＩＤ２"}))
        << "captions keep the heading as written";
    EXPECT_EQ(optionsText(runner(1001).OptionDataValue()), "ＴＥＡＭ=Red 備考=速い ＩＤ２=9");
    EXPECT_EQ(optionsText(runner(1002).OptionDataValue()), "ＴＥＡＭ=Blue 備考= ＩＤ２=")
        << "a row too short for a column gives the empty text";
    EXPECT_EQ(optionsText(runner(1003).OptionDataValue()), "ＴＥＡＭ= 備考= ＩＤ２=");
}

TEST_F(StartListReader, UserColumnNamedTwiceKeepsLaterColumnsPaired)
{
    // Team and team give the same key, and the first column wins, unlike a known heading named
    // twice, where the later one does. The dropped column must still be counted: otherwise ＣＬＵＢ
    // would receive "second" instead of "club".
    read({"ID,クラス,Team,team,Club", "1001,M21,first,second,club"});
    EXPECT_EQ(keysOf(mainData.RunnerOptionList()), QStringList({"ＴＥＡＭ=ＴＥＡＭ", "ＣＬＵＢ=ＣＬＵＢ"}));
    EXPECT_EQ(optionsText(runner(1001).OptionDataValue()), "ＴＥＡＭ=first ＣＬＵＢ=club");
}

// Only the start list file begins the option lists anew. Open data and added start lists append
// the keys not yet there, so "team" in the second list finds ＴＥＡＭ and its caption stays Team.
TEST_F(StartListReader, StartListReplacesTheOptionListsAndTheOthersAddToThem)
{
    read({"ID,クラス,Team", "1001,M21,x"});
    read({"ID,クラス,Bib,team", "2001,M21,1,y"}, basDataSet::OpenDataFile);
    EXPECT_EQ(keysOf(mainData.RunnerOptionList()), QStringList({"ＴＥＡＭ=ＴＥＡＭ", "ＢＩＢ=ＢＩＢ"}));
    read({"ID,クラス,Memo", "3001,M21,z"}, basDataSet::AddedStartList);
    EXPECT_EQ(keysOf(mainData.RunnerOptionList()), QStringList({"ＴＥＡＭ=ＴＥＡＭ", "ＢＩＢ=ＢＩＢ", "ＭＥＭＯ=ＭＥＭＯ"}));
    EXPECT_EQ(keysOf(mainData.RunnerOptionCaptionList()), QStringList({"ＴＥＡＭ=Team", "ＢＩＢ=Bib", "ＭＥＭＯ=Memo"}));
    // Another start list file drops the three collected options and leaves just its own.
    read({"ID,クラス,Grade", "1001,M21,1"});
    EXPECT_EQ(keysOf(mainData.RunnerOptionList()), QStringList({"ＧＲＡＤＥ=ＧＲＡＤＥ"}));
}

// One line is read in four modes, which differ in entry type, in whether the next runner is kept
// and in whether the runner counts as not started.
TEST_F(StartListReader, EntryTypeAndRelayLinkByMode)
{
    read({"ID,クラス,次走者", "1001,M21,1002"}, basDataSet::StartListFile);
    read({"ID,クラス,次走者", "2001,M21,1002"}, basDataSet::OpenEntryRecords);
    read({"ID,クラス,次走者", "3001,M21,1002"}, basDataSet::OpenDataFile);
    read({"ID,クラス,次走者", "4001,M21,1002"}, basDataSet::AddedStartList);
    struct Row {
        qint32 id;
        mdEntryTypeConst entryType;
        qint32 next;
        QString ksen;
    };
    // Only OpenDataFile marks the runner DNS, since such a row is a slot nobody has taken yet.
    // OpenEntryRecords ignores the column for the next runner and leaves 0. No list contains 1002,
    // so the link is stored as a bare ID and its target need not exist.
    const Row rows[] = {
        {1001, mdePreEntry, 1002, ""},
        {2001, mdeOpenEntry, 0, ""},
        {3001, mdeOpenEntry, 1002, "DNS"},
        {4001, mdePreEntry, 1002, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(runner(row.id).EntryType(), row.entryType);
        EXPECT_EQ(runner(row.id).NextRunnerID(), row.next);
        EXPECT_EQ(runner(row.id).ResultMatrix().KsenResult(), row.ksen);
    }
    EXPECT_EQ(world.statusChanges,
              QStringList({"スタートリスト読込=0%", "スタートリスト読込=100%", "オープンデータ読込=0%",
                           "オープンデータ読込=100%"}))
        << "the lines of the journal raise no progress";
}

// Neither an absent list nor an empty one is an error here: both stop after the 0% text. The class
// list differs, as its absence is reported.
TEST_F(StartListReader, AbsentListRaisesOnlyTheStart)
{
    basDataSet::LoadStartList(world.system(), std::nullopt);
    basDataSet::LoadOpenData(world.system(), QStringList());
    EXPECT_EQ(world.statusChanges, QStringList({"スタートリスト読込=0%", "オープンデータ読込=0%"}));
    EXPECT_EQ(world.takeErrors(), QStringList());
}

TEST_F(StartListReader, OpenDataFilesASlotForEachNewId)
{
    read({"ID,クラス,スタート時間,Ｅカード番号,名前,年齢,Team", "3001,W21,12:00:00,0,,0,T1", "3002,M21,12:01:00,801,,"},
         basDataSet::OpenDataFile);
    // Held by reference, so the count after the second read below shows the same database with the
    // new slot in it.
    const clsOpenDatabase& openSlots = world.dataSystem.OpenDataObject();
    EXPECT_EQ(openSlots.DatabaseHeaderString(),
              "ＩＤ,クラス,名前,ふりがな,年齢,所属,スタート時間,Ｅカード番号,レーン,シード,ＴＥＡＭ");
    ASSERT_EQ(openSlots.Count(), 2);
    // The slot holds all the standard fields, not only those of the list: the lane is filled from
    // the class and the missing texts are empty. Its fields come in another order than the header
    // string, so they have to be looked up by key.
    EXPECT_EQ(optionsText(openSlots.FindDataObject(3001)),
              "ＩＤ=3001 クラス=W21 スタート時間=12:00:00 Ｅカード番号=0 レーン=W21 シード= 名前= ふりがな= 所属= "
              "年齢=0 ＴＥＡＭ=T1");
    // The card number of a slot enters the search index at once, before anybody takes the slot.
    EXPECT_EQ(mainData.SearchIDfromEcardNum(801), 3002);

    // 3001 already has a slot and only 3003 is new, so the count goes from 2 to 3.
    read({"ID,クラス", "3001,W21", "3003,M21"}, basDataSet::OpenDataFile);
    EXPECT_EQ(openSlots.Count(), 3) << "an ID already there gets no second slot";
}

TEST_F(StartListReader, SameDayEntryTakesItsSlot)
{
    // Two free slots in W21: the entry for 3001 stays in that class, the one for 3002 names M21
    // and so has to move.
    read({"ID,クラス,スタート時間,Ｅカード番号,Team", "3001,W21,12:00:00,0,T1", "3002,W21,12:01:00,0,T2"},
         basDataSet::OpenDataFile);
    // The reference is kept across the next read, because the entry must fill the existing runner
    // rather than replace it.
    clsRunnerDataPrivate& slot = world.runner(3001);
    // Neither list has a seed column, so the seed is set by hand to show that a column the entry
    // lacks leaves its field alone.
    slot.SetSeed("S");

    read({"ＩＤ,クラス,スタート時刻,Ｅカード番号,名前,ふりがな,所属", " 3001,W21,12:05:00,802, 山田 ,やまだ,クラブ",
          "3002,M21,12:06:00,803,鈴木,すずき,クラブ"},
         basDataSet::OpenEntryRecords);
    EXPECT_EQ(slot.ResultMatrix().KsenResult(), "") << "the slot is taken: no longer not started";
    EXPECT_EQ(startListText(slot), "3001|W21|12:05:00|802| 山田 |やまだ|0|クラブ|S|0")
        << "the line's entry is taken as it stands; the seed stays";
    // The option from the open data survives too, as the entry has no Team column.
    EXPECT_EQ(optionsText(slot.OptionDataValue()), "ＴＥＡＭ=T1");
    EXPECT_EQ(slot.EntryType(), mdeOpenEntry);
    EXPECT_EQ(mainData.SearchIDfromEcardNum(802), 3001);

    const clsRunnerData& moved = runner(3002);
    EXPECT_EQ(moved.ClassName(), "M21") << "a line that names another class moves the runner";
    EXPECT_EQ(moved.ClassIndex(), mainData.ClassIndex("M21"));
    EXPECT_EQ(moved.ClassData(), mainData.ClassData("M21").get());
    EXPECT_EQ(moved.LaneName(), "M21");
    EXPECT_EQ(moved.StartListStartTime(), hms(12, 6, 0));
    EXPECT_EQ(moved.EntryNamae(), "鈴木");
    // A move has four sides: the runner must leave both the old class and the old lane and appear
    // in both new ones. If one were forgotten, 3002 would be listed twice or not at all.
    EXPECT_TRUE(mainData.ClassData("M21")->Runners().contains("3002"));
    EXPECT_FALSE(mainData.ClassData("W21")->Runners().contains("3002"));
    EXPECT_FALSE(mainData.StartLaneData(QStringLiteral("W21"))->StartOrder().contains("3002"));
    EXPECT_TRUE(mainData.StartLaneData(QStringLiteral("M21"))->StartOrder().contains("3002"));
}

TEST_F(StartListReader, SameDayEntryOfAPreEnteredRunnerKeepsItsEntryType)
{
    read({"ID,クラス,スタート,Ｅカード番号,名前", "1001,M21,10:00:00,500,山田"});
    // Marks the pre-entered runner as not started, so that the check below proves the entry clears
    // the mark.
    world.runner(1001).matrix().SetKsenResult("DNS");
    // The card number 0 means no card: it replaces 500, and 500 must then lead to no runner.
    read({"ID,クラス,スタート,Ｅカード番号,名前", "1001,M21,10:30:00,0,山田"}, basDataSet::OpenEntryRecords);
    EXPECT_EQ(runner(1001).EntryType(), mdePreEntry);
    EXPECT_EQ(runner(1001).ResultMatrix().KsenResult(), "");
    EXPECT_EQ(runner(1001).EcardNum(), 0);
    EXPECT_EQ(mainData.SearchIDfromEcardNum(500), 0) << "the old card left the index";
}

TEST_F(StartListReader, FailedRowIsReportedAtTheEndAndTheRestIsRead)
{
    const QStringList lines{"ID,クラス", "3001,W21", "3002,W21"};
    // Files slots and runners for both IDs; the failure below needs a slot whose runner is
    // missing.
    read(lines, basDataSet::OpenDataFile);
    // The runner of a slot is gone but its slot stays: filing it again fails.
    mainData.runners().remove(QStringLiteral("3001"));
    // Drops the progress of the first read, so the comparison at the end sees only the read that
    // fails.
    world.statusChanges.clear();
    read({"ID,クラス", "3001,W21", "3003,W21"}, basDataSet::OpenDataFile);
    EXPECT_TRUE(mainData.IsIDExist(3003));
    // The failing row comes first, yet 3003 after it is read. One general message without a row
    // number stands for the failure, and the 100% text is not raised.
    EXPECT_EQ(world.takeErrors(), QStringList({"オープン参加枠データファイルが読み込めません"}));
    EXPECT_EQ(world.statusChanges, QStringList({"オープンデータ読込=0%"}));
}

// The reader may remember the class of an earlier row. After Clear that class is gone, so the next
// read has to look the name up again.
TEST_F(StartListReader, RememberedClassDoesNotOutliveAClear)
{
    read({"ID,クラス", "1001,W21"});
    mainData.Clear();
    // W21 now comes first in the list, so it must have index 1, and the runner has to be counted
    // in this new class.
    basDataSet::LoadClassList(world.system(), QStringList{"クラス名", "W21", "M21"});
    read({"ID,クラス", "1001,W21"});
    EXPECT_EQ(runner(1001).ClassIndex(), 1);
    EXPECT_EQ(mainData.ClassData("W21")->RunnerCount(mdrAll), 1);
}

TEST(StartListRecord, EightFieldsOfOneLine)
{
    // The fields are taken by position, without a heading. The age 35.5 becomes 36, the even
    // neighbour, by the same rounding that turned 20.5 into 20 above.
    const auto full = basDataSet::ParseStartListRecord("1001,M21,10:30:00,5001,山田,やまだ,35.5,東京");
    ASSERT_TRUE(full.ok());
    EXPECT_EQ(full->ID, 1001);
    EXPECT_EQ(full->ClassName, "M21");
    EXPECT_EQ(full->StartTime, hms(10, 30, 0));
    EXPECT_EQ(full->EcardNum, 5001);
    EXPECT_EQ(full->Namae, "山田");
    EXPECT_EQ(full->Furigana, "やまだ");
    EXPECT_EQ(full->Age, 36);
    EXPECT_EQ(full->Shozoku, "東京");

    // Only the first three fields are needed: missing numbers become 0 and missing texts empty.
    // The time may be written in full-width digits and without seconds.
    const auto shortLine = basDataSet::ParseStartListRecord("7x,W21,１０:００");
    ASSERT_TRUE(shortLine.ok());
    EXPECT_EQ(shortLine->ID, 7);
    EXPECT_EQ(shortLine->StartTime, hms(10, 0, 0));
    EXPECT_EQ(shortLine->EcardNum, 0);
    EXPECT_EQ(shortLine->Shozoku, "");

    // An empty time, the hour 25 and a missing third field all make the record fail. This is
    // stricter than reading a list, where the runner is added without a start time.
    for (const QString& text : {QStringLiteral("1001,M21,,1"), QStringLiteral("1001,M21,25:00"), QStringLiteral("1001")}) {
        SCOPED_TRACE(text.toStdString());
        const auto bad = basDataSet::ParseStartListRecord(text);
        EXPECT_FALSE(bad.ok());
        EXPECT_TRUE(bad.error().startsWith("Change.dat に時刻表記ではない不正な文字列があります。"));
    }
}

// Class list -----------------------------------------------------------------

QString classText(const clsClassData& c)
{
    // The percent signs in "prize%=" and "limit%=" stay as they are, because only a percent sign
    // followed by a digit is a marker.
    return QStringLiteral("ctrl=%1 prize=%2 prize%=%3 limit%=%4 limit=%5 cap=%6 course=%7 hankaku=%8 punch=%9")
        .arg(c.ControlCount())
        .arg(c.PrizeCount())
        .arg(c.PrizePercent())
        .arg(c.LimitPercent())
        .arg(CbasGeneral::FormatTime(c.LimitTime(), "h:nn:ss"))
        .arg(c.CapacityCount())
        .arg(c.CourseNo())
        .arg(c.Hankaku(), c.PunchType());
}

class ClassListReader : public ::testing::Test {
protected:
    // A new ChangeWorld already has classes, so they are cleared to let counts and indexes start
    // from the list under test.
    ClassListReader() { mainData.Clear(); }
    // Takes an optional because an absent list and an empty one are treated differently.
    void load(const std::optional<QStringList>& lines) { basDataSet::LoadClassList(world.system(), lines); }

    ChangeWorld world;
    clsMainDataPrivate& mainData = world.mainData;
};

TEST_F(ClassListReader, EveryHeadingSetsItsField)
{
    // The record of a class for which only the name is given: three prizes, punch type ＣＣ, and a
    // hankaku text that is the class name in lower case.
    const QString plain = "ctrl=0 prize=3 prize%=0 limit%=0 limit=0:00:00 cap=0 course=0 hankaku=m21 punch=ＣＣ";
    struct Row {
        QString heading;
        QString value;
        QString expected;
    };
    // Each row changes one field at most. Text without a number gives 0 rather than the default,
    // as 表彰 with x shows. Percentages may exceed 100, and 150.5 keeps its fraction, while the
    // count 12.5 becomes 12. Both 規定分 and 規定時間 are in minutes, so 120 gives 2:00:00. An empty text
    // for english or 半角 leaves the name taken from the class.
    const Row rows[] = {
        {"ポスト数", "12", "ctrl=12 prize=3 prize%=0 limit%=0 limit=0:00:00 cap=0 course=0 hankaku=m21 punch=ＣＣ"},
        {"ｺﾝﾄﾛｰﾙ数", "12.5", "ctrl=12 prize=3 prize%=0 limit%=0 limit=0:00:00 cap=0 course=0 hankaku=m21 punch=ＣＣ"},
        {"表彰者数", "6", "ctrl=0 prize=6 prize%=0 limit%=0 limit=0:00:00 cap=0 course=0 hankaku=m21 punch=ＣＣ"},
        {"表彰", "x", "ctrl=0 prize=0 prize%=0 limit%=0 limit=0:00:00 cap=0 course=0 hankaku=m21 punch=ＣＣ"},
        {"表彰%", "150.5", "ctrl=0 prize=3 prize%=150.5 limit%=0 limit=0:00:00 cap=0 course=0 hankaku=m21 punch=ＣＣ"},
        {"規定％", "150", "ctrl=0 prize=3 prize%=0 limit%=150 limit=0:00:00 cap=0 course=0 hankaku=m21 punch=ＣＣ"},
        {"競技制限%", "200", "ctrl=0 prize=3 prize%=0 limit%=200 limit=0:00:00 cap=0 course=0 hankaku=m21 punch=ＣＣ"},
        {"規定分", "30", "ctrl=0 prize=3 prize%=0 limit%=0 limit=0:30:00 cap=0 course=0 hankaku=m21 punch=ＣＣ"},
        {"規定時間", "120", "ctrl=0 prize=3 prize%=0 limit%=0 limit=2:00:00 cap=0 course=0 hankaku=m21 punch=ＣＣ"},
        {"通過数", "10", "ctrl=0 prize=3 prize%=0 limit%=0 limit=0:00:00 cap=10 course=0 hankaku=m21 punch=ＣＣ"},
        {"コース番号", "4", "ctrl=0 prize=3 prize%=0 limit%=0 limit=0:00:00 cap=0 course=4 hankaku=m21 punch=ＣＣ"},
        {"ファイル名", "Men-A", "ctrl=0 prize=3 prize%=0 limit%=0 limit=0:00:00 cap=0 course=0 hankaku=men-a punch=ＣＣ"},
        {"english", "", plain},
        {"半角", "", plain},
        {"パンチ方式", "sportident", "ctrl=0 prize=3 prize%=0 limit%=0 limit=0:00:00 cap=0 course=0 hankaku=m21 punch=ＳＩ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.heading.toStdString());
        ChangeWorld fresh;
        fresh.mainData.Clear();
        basDataSet::LoadClassList(fresh.system(), QStringList{"クラス名," + row.heading, "M21," + row.value});
        ASSERT_EQ(fresh.mainData.ClassCount(), 1);
        EXPECT_EQ(classText(*fresh.mainData.ClassData(1)), row.expected);
        EXPECT_EQ(fresh.takeErrors(), QStringList());
    }
}

TEST_F(ClassListReader, FileOfTheNewEventWizard)
{
    // The empty last line must not become a class. Each class also gets a start lane of the same
    // name and at the same position.
    load(QStringList{"クラス名,ポスト数", "M21A,12", "W21A,9", ""});
    ASSERT_EQ(mainData.ClassCount(), 2);
    EXPECT_EQ(classText(*mainData.ClassData(1)),
              "ctrl=12 prize=3 prize%=0 limit%=0 limit=0:00:00 cap=0 course=0 hankaku=m21a punch=ＣＣ");
    EXPECT_EQ(mainData.ClassData(2)->ControlCount(), 9);
    EXPECT_EQ(mainData.StartLaneCount(), 2);
    EXPECT_EQ(mainData.StartLaneData(1)->LaneName(), "M21A");
    EXPECT_EQ(mainData.StartLaneData(2)->Hankaku(), "w21a");
    EXPECT_EQ(world.statusChanges, QStringList({"クラスデータ読込=0%", "クラスデータ読込=100%"}));
    EXPECT_EQ(world.takeErrors(), QStringList());
}

TEST_F(ClassListReader, FileOfBareNamesHasNoHeading)
{
    // The first line holds no known heading, so it is a class itself. Blanks around a name are
    // removed, a single letter is a valid name, and without headings there are no options.
    load(QStringList{"M21", " W21 ", "N"});
    ASSERT_EQ(mainData.ClassCount(), 3);
    EXPECT_EQ(mainData.ClassData(1)->ClassName(), "M21");
    EXPECT_EQ(mainData.ClassData(2)->ClassName(), "W21");
    EXPECT_EQ(mainData.ClassOptionList().count(), 0);
    EXPECT_EQ(mainData.ClassData(1)->OptionDataValue().count(), 0);
}

// Only the first column decides whether the first line is a heading. Here it is 略称, so the line
// becomes a class of its own, and 男子 and 女子 are never used as names.
TEST_F(ClassListReader, HeadingWhoseClassColumnIsNotFirstIsAClassLine)
{
    load(QStringList{"略称,ポスト数,クラス名", "M21,12,男子", "W21,9,女子"});
    ASSERT_EQ(mainData.ClassCount(), 3);
    EXPECT_EQ(mainData.ClassData(1)->ClassName(), "略称");
    EXPECT_EQ(mainData.ClassData(2)->ClassName(), "M21");
    EXPECT_EQ(mainData.ClassData(2)->ControlCount(), 0) << "without a heading no other column is read";
}

TEST_F(ClassListReader, PunchTypesAsTypedBecomeTheKnownOnes)
{
    struct Row {
        QString typed;
        QString expected;
    };
    // Case and width do not matter for the known names, and an empty text means ＣＣ. An unknown
    // type such as MTR is kept exactly as typed, not widened.
    const Row rows[] = {
        {"SI", "ＳＩ"},           {"sportident", "ＳＩ"},         {"ＳｐｏｒｔＩｄｅｎｔ", "ＳＩ"},
        {"emit", "ＥＭＩＴ"},     {"ＥＣＡＲＤ", "ＥＭＩＴ"},     {"Ｅカード", "ＥＭＩＴ"},
        {"eカード", "ＥＭＩＴ"},  {"ｅｶｰﾄﾞ", "ＥＭＩＴ"},         {"e-card", "ＥＭＩＴ"},
        {"cc", "ＣＣ"},           {"チェックカード", "ＣＣ"},     {"ﾁｪｯｸｶｰﾄﾞ", "ＣＣ"},
        {"コントロールカード", "ＣＣ"}, {"", "ＣＣ"},             {"MTR", "MTR"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        ChangeWorld fresh;
        fresh.mainData.Clear();
        basDataSet::LoadClassList(fresh.system(), QStringList{"クラス,パンチ", "M21," + row.typed});
        EXPECT_EQ(fresh.mainData.ClassData(1)->PunchType(), row.expected);
    }
}

TEST_F(ClassListReader, UserColumnsBecomeClassOptions)
{
    // The keys are normalized and the captions keep their blanks, as for runners. The row of W21
    // is too short for both columns, but still gets both keys with empty texts.
    load(QStringList{"クラス名, 備考,Sex", "M21,長い,M", "W21"});
    EXPECT_EQ(keysOf(mainData.ClassOptionList()), QStringList({"備考=備考", "ＳＥＸ=ＳＥＸ"}));
    EXPECT_EQ(keysOf(mainData.ClassOptionCaptionList()), QStringList({"備考= 備考", "ＳＥＸ=Sex"}));
    EXPECT_EQ(optionsText(mainData.ClassData(1)->OptionDataValue()), "備考=長い ＳＥＸ=M");
    EXPECT_EQ(optionsText(mainData.ClassData(2)->OptionDataValue()), "備考= ＳＥＸ=");
}

TEST_F(ClassListReader, LoadingTwiceAddsNothingAndARepeatedNameUpdates)
{
    // The third line names M21 again in lower case: it updates the first class to 14 controls but
    // leaves the spelling of its name. The second load goes through the same values again and must
    // not add classes or lanes.
    const QStringList lines{"クラス名,ポスト数", "M21,12", "W21,9", "m21,14"};
    load(lines);
    load(lines);
    EXPECT_EQ(mainData.ClassCount(), 2);
    EXPECT_EQ(mainData.StartLaneCount(), 2);
    EXPECT_EQ(mainData.ClassData(1)->ControlCount(), 14);
    EXPECT_EQ(mainData.ClassData(1)->ClassName(), "M21");
}

// Tells three cases apart: an absent list is reported and stops at 0%, an empty list stops there
// silently, and a list with a heading but no class runs to 100% and is reported like an absent
// one.
TEST_F(ClassListReader, MissingOrEmptyLists)
{
    load(std::nullopt);
    EXPECT_EQ(world.takeErrors(), QStringList({"クラスデータがありません\n"
                                               "サーバの大会フォルダに Class.dat がないか、Class.dat にクラスの行がありません。"}));
    EXPECT_EQ(world.statusChanges, QStringList({"クラスデータ読込=0%"}));

    // Taking the errors does not empty the progress texts, so they are cleared before each further
    // case.
    world.statusChanges.clear();
    load(QStringList());
    EXPECT_EQ(world.takeErrors(), QStringList());
    EXPECT_EQ(world.statusChanges, QStringList({"クラスデータ読込=0%"}));

    world.statusChanges.clear();
    load(QStringList{"クラス名,ポスト数", ""});
    EXPECT_EQ(world.takeErrors(), QStringList({"クラスデータがありません\n"
                                               "サーバの大会フォルダに Class.dat がないか、Class.dat にクラスの行がありません。"}));
    EXPECT_EQ(world.statusChanges, QStringList({"クラスデータ読込=0%", "クラスデータ読込=100%"}));
}

} // namespace
