// The text lap file, hand-made lap lists and the import-only list.

#include "RecordingUi.h"

#include <lapanalysis/Vantrel2/VantrelContext.h>
#include <lapanalysis/Vantrel2/clsClassData.h>
#include <lapanalysis/Vantrel2/clsDateValue.h>
#include <lapanalysis/Vantrel2/clsEventData.h>
#include <lapanalysis/Vantrel2/clsFileControl.h>
#include <lapanalysis/Vantrel2/clsLapData.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <common/CbasGeneral.h>
#include <common/Cp932.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/TestFiles.h>

#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

using namespace Vantrel2;

// One namespace a file: a unity build compiles several test files as one.
namespace clsFileControlTextTests {

namespace {

// Saved files are compared byte for byte, so the line end is spelled out instead of being left to
// the platform.
const QString CrLf = QStringLiteral("\r\n");

TimeValue hms(int h, int m, int s)
{
    return TimeValue::fromHms(h, m, s);
}

// Switches the default locale for one scope. m_before is initialised before the constructor body
// runs, so it still copies the old default; taken later it would hold the new one, and the
// destructor would put back the wrong locale. Since the destructor does the restoring, it also
// happens when an ASSERT leaves a test early.
class FileControlTextLocale {
public:
    explicit FileControlTextLocale(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~FileControlTextLocale() { QLocale::setDefault(m_before); }

private:
    QLocale m_before;
};

// One record as a line: every field the text lap file carries but the ID.
QString dump(const clsLapData& r)
{
    // Each leg becomes a time or one letter: 0 for a leg without a time, S for a skipped one, D
    // for a disqualified one. Legs of 5:00, skip and 7:00 give "0:05:00 S 0:07:00".
    QStringList legs;
    for (int leg = 1; leg <= r.LegCount(); ++leg)
        legs << clsTimeValue(r.lapTime(leg)).ToString("h:nn:ss", false, "0", "S", "D");
    const QString start = clsTimeValue(r.startTime()).ToString("hh:nn:ss", false, "", "", "");
    return QStringList{r.RunnerName(), r.ClubName(), r.Seed(), r.Sex(), start, r.Result(), r.Rank(), legs.join(' ')}
        .join('|');
}

// The line of a record that has only a name, a club and legs.
QString plain(const QString& name, const QString& club, const QString& legs)
{
    // The five empty texts stand for seed, sex, start, result and rank. The eight fields must keep
    // step with dump(); a record that has one of the five needs its line written out in the test.
    return QStringList{name, club, "", "", "", "", "", legs}.join('|');
}

// gtest builds a new fixture object for each test, so the data set, the recorded calls and the
// percents start empty. Within one test they pile up from load to load, which is why some tests
// clear the percents in between.
class FileControlTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = clsVantrel2::create();
        m_api = m_root->FileControl();
        m_api->SetUserInterface(m_ui);
        m_api->AddReceiver(m_progress);
    }
    void TearDown() override { m_api->SetUserInterface(nullptr); }

    // static_pointer_cast makes no check at run time. The casts here and below rely on the root
    // handing out objects of these classes.
    std::shared_ptr<clsEventData> event() const { return std::static_pointer_cast<clsEventData>(m_root->EventData()); }
    std::shared_ptr<clsClassData> classNamed(const QString& name) const
    {
        return std::static_pointer_cast<clsClassData>(m_root->ClassData(name));
    }
    // AddClass is called for each record, also when the class is there already; a known name gives
    // the same class back. The first test calls it four times for W21 and still gets one W21 block
    // in its file.
    std::shared_ptr<clsLapData> addRecord(const QString& className, const QString& name, const QString& club = {},
                                          const QString& sex = {})
    {
        auto record = std::static_pointer_cast<clsLapData>(m_root->AddClass(className)->AddLap());
        record->SetRunnerName(name);
        record->SetClubName(club);
        record->SetSex(sex);
        return record;
    }
    // The records of a class by name: the sort after a load puts records of
    // equal results in no fixed order.
    QStringList dumps(const QString& className) const
    {
        QStringList lines;
        if (auto classData = classNamed(className))
            for (const auto& record : classData->records())
                lines << dump(*record);
        // The sort goes by character code, not by reading, so expected lists have to be written in
        // that order: 中村 (U+4E2D), 佐藤 (U+4F50), 山田 (U+5C71), 田中 (U+7530), 鈴木 (U+9234).
        lines.sort();
        return lines;
    }
    // The text is passed in as file data, so no list.csv has to exist. The type is named outright,
    // so lists without a $LAPFILE line reach the text reader too.
    bool loadList(const QString& text, int loadMode = VN_LOADMODE_NORMAL)
    {
        return m_api->LoadLapFile("list.csv", VN_FILETYPE_VANTREL1, loadMode, text);
    }

    // Members are destroyed from last to first, so the file control and the root are released
    // before the temporary folder and the config scope.
    ConfigDirScope m_config;
    TestFiles::TempFolder m_folder;
    std::shared_ptr<clsVantrel2> m_root;
    std::shared_ptr<_clsFileControl> m_api;
    std::shared_ptr<Vantrel2RecordingUi> m_ui = std::make_shared<Vantrel2RecordingUi>();
    std::shared_ptr<Vantrel2ProgressLog> m_progress = std::make_shared<Vantrel2ProgressLog>();
};

// Revision 4 as bytes: key lines only for classes with controls, the leg
// captions, the marks, ",n/a" padding; then read back to the same data.
TEST_F(FileControlTextTest, WritesRevisionFourAndReadsItBack)
{
    event()->SetEventName("春季大会");
    std::static_pointer_cast<clsDateValue>(event()->EventDate())->setTime(*::CbasGeneral::ReadDateTime("2026/05/03"));
    event()->SetTerrain("東山");
    event()->SetMemo("晴れ");
    event()->SetOfficialSite("http://example.jp/");
    event()->SetFileName("spring");

    auto w21 = m_root->AddClass("W21");
    w21->SetLength(2500);
    w21->SetClimb(80);
    w21->SetControlCount(3);
    w21->SetCourseNum(2);
    auto a = addRecord("W21", "山田花子", "東京OLC", "F");
    a->SetID(101);
    a->SetSeed("S");
    a->setStartTime(hms(10, 0, 0));
    a->SetResult("0:20:00");
    a->SetRank("1");
    // Legs count from 1 and the array from 0, hence leg - 1. W21 has 3 controls and so 4 legs, the
    // last one running to the finish.
    const TimeValue aLegs[] = {hms(0, 5, 0), clsTimeValue::Skip, hms(0, 7, 0), hms(0, 2, 0)};
    for (int leg = 1; leg <= 4; ++leg)
        a->setLapTime(leg, aLegs[leg - 1]);
    // This record holds 2 legs where its class has 4. Leg 2 has no time and is written as n/a, and
    // legs 3 and 4 are padded with n/a too. The file no longer tells the two cases apart, so all
    // three come back as D.
    auto b = addRecord("W21", "佐藤", "", "F");
    b->SetID(102);
    b->SetResult("×");
    b->setLapTime(1, hms(0, 4, 0));
    b->setLapTime(2, TimeValue());
    addRecord("W21", "脚なし");

    auto m21 = m_root->AddClass("M21");
    m21->SetLength(4500);
    m21->SetClimb(180);
    m21->SetControlCount(12);
    m21->SetCourseNum(1);
    auto d = addRecord("M21", "鈴木", "大阪OLC", "M");
    d->SetID(103);
    d->setStartTime(hms(10, 30, 0));
    d->SetResult("1:31:00");
    d->SetRank("1");
    for (int leg = 1; leg <= 13; ++leg)
        d->setLapTime(leg, hms(0, leg, 0));
    // This class has a runner with a leg but no control count, so neither key lines nor rows may
    // appear for it.
    addRecord("Empty", "走者")->setLapTime(1, hms(0, 1, 0));

    const QString path = m_folder.file("event.lap");
    ASSERT_TRUE(m_api->SaveLapFile(path));
    // The blocks stand in the order the classes were added, W21 before M21, although M21 has the
    // lower course number. In the leg captions one-digit controls are full-width and two-digit
    // ones half-width, as in ９→10.
    const QStringList expected{
        "$LAPFILE Ver=2",
        "$LAPFILE Rev=4",
        "$名称=春季大会",
        "$日時=2026/05/03",
        "$場所=東山",
        "$備考=晴れ",
        "$公式サイト=http://example.jp/",
        "$ファイル名キーワード=spring",
        "$距離:W21=2500",
        "$登距離:W21=80",
        "$コントロール数:W21=3",
        "$コース番号:W21=2",
        "$距離:M21=4500",
        "$登距離:M21=180",
        "$コントロール数:M21=12",
        "$コース番号:M21=1",
        "",
        "クラス,ＩＤ,名前,所属,シード,性別,スタート時刻,総タイム,順位,△→１,１→２,２→３,３→◎",
        "W21,101,山田花子,東京OLC,S,F,10:00:00,0:20:00,1,00:05:00,→,00:07:00,00:02:00",
        "W21,102,佐藤,,,F,－,n/a,,00:04:00,n/a,n/a,n/a",
        "",
        "クラス,ＩＤ,名前,所属,シード,性別,スタート時刻,総タイム,順位,△→１,１→２,２→３,３→４,４→５,５→６,６→７,７→８,"
        "８→９,９→10,10→11,11→12,12→◎",
        "M21,103,鈴木,大阪OLC,,M,10:30:00,1:31:00,1,00:01:00,00:02:00,00:03:00,00:04:00,00:05:00,00:06:00,00:07:00,"
        "00:08:00,00:09:00,00:10:00,00:11:00,00:12:00,00:13:00",
    };
    // join() puts CR LF between the lines, so the end of the last line is added here. Comparing
    // bytes also checks the code page 932 encoding, which decoded text would hide.
    EXPECT_EQ(TestFiles::readBytes(path), TestFiles::cp932(expected.join(CrLf) + CrLf));

    // Taken before the load, since a normal load clears the data set. Sorted, the W21 lines are
    // 佐藤, 山田花子 and 脚なし, so the index 1 used below is 山田花子, the record expected back unchanged.
    const QStringList w21Before = dumps("W21");
    const QStringList m21Before = dumps("M21");
    ASSERT_TRUE(m_api->LoadLapFile(path));
    EXPECT_EQ(m_root->FileName(), path);
    EXPECT_EQ(event()->EventName(), "春季大会");
    EXPECT_EQ(std::static_pointer_cast<clsDateValue>(event()->EventDate())->time(),
              *::CbasGeneral::ReadDateTime("2026/05/03"));
    EXPECT_EQ(event()->Terrain(), "東山");
    EXPECT_EQ(event()->Memo(), "晴れ");
    EXPECT_EQ(event()->OfficialSite(), "http://example.jp/");
    EXPECT_EQ(event()->FileName(), "spring");
    ASSERT_EQ(m_root->ClassCount(), 2) << "a class without controls is not written";
    for (const auto& [name, length, climb, controls, course] :
         {std::tuple{"W21", 2500, 80, 3, 2}, std::tuple{"M21", 4500, 180, 12, 1}}) {
        SCOPED_TRACE(name);
        auto c = classNamed(name);
        EXPECT_EQ(c->Length(), length);
        EXPECT_EQ(c->Climb(), climb);
        EXPECT_EQ(c->ControlCount(), controls);
        EXPECT_EQ(c->CourseNum(), course);
        for (const auto& record : c->records())
            EXPECT_EQ(record->ID(), 0) << "the ID is not read back";
    }
    EXPECT_EQ(dumps("M21"), m21Before);
    // The runner without legs is not written; "×" comes back as the "n/a"
    // it was written as, a missing start as 0, the padding as disqualified.
    EXPECT_EQ(dumps("W21"), (QStringList{"佐藤|||F||N/A||0:04:00 D D D", w21Before.at(1)}));
}

TEST_F(FileControlTextTest, KeyLinesSetTheEventInANormalLoadAndClassesAlways)
{
    const QString text = QStringList{"$LAPFILE Ver=2",
                                     "$名称 = 春=秋",
                                     "$日時=2026/5/3",
                                     "$場所=丘 , 谷",
                                     "$備考=",
                                     "$距離:M21:x=4500.5m",
                                     "$登距離 : M21 = 120",
                                     "$コントロール数:M21=5",
                                     "$コース番号:Unknown=3",
                                     "$LAPFILE Rev=4",
                                     "クラス,名前,△→１,１→２,２→◎",
                                     "M21,山田,00:01:00,00:02:00,00:03:00",
                                     ",名無し,00:01:00,,"}
                             .join(CrLf);
    ASSERT_TRUE(loadList(text));
    EXPECT_EQ(event()->EventName(), "春") << "cut at the second =";
    EXPECT_EQ(event()->Terrain(), "丘 ") << "trimmed, then cut at the comma";
    EXPECT_EQ(std::static_pointer_cast<clsDateValue>(event()->EventDate())->time(),
              *::CbasGeneral::ReadDateTime("2026/05/03"));
    auto m21 = classNamed("M21");
    // 4500.5 lies midway between 4500 and 4501 and goes to the even one. The m behind the number
    // is dropped.
    EXPECT_EQ(m21->Length(), 4500) << "the class between the first two colons; the leading number, halves to even";
    EXPECT_EQ(m21->Climb(), 0) << "the key \"$登距離 \" is not \"$登距離:\"";
    EXPECT_EQ(m21->ControlCount(), 5) << "keys come after the rows";
    EXPECT_FALSE(m_root->IsClassExists("Unknown"));
    ASSERT_TRUE(m_root->IsClassExists("名称未設定"));
    // A row with an empty class cell goes to the class 名称未設定. Its two empty legs stand at the end
    // and are dropped; an empty leg between two times would be kept as 0.
    EXPECT_EQ(dumps("名称未設定"), QStringList{plain("名無し", "", "0:01:00")});
    EXPECT_EQ(classNamed("名称未設定")->ControlCount(), 2);

    // Appending keeps the event but takes class keys; a data set without an
    // event name gets one in every mode.
    event()->SetEventName("");
    // Name and terrain are changed so that the append shows the difference: the empty name is
    // filled with 名称未設定 and not with the file's 春, while the terrain stays as set here.
    event()->SetTerrain("元の場所");
    ASSERT_TRUE(loadList(QString(text).replace("$コントロール数:M21=5", "$コントロール数:M21=7"), VN_LOADMODE_APPEND));
    EXPECT_EQ(event()->EventName(), "名称未設定");
    EXPECT_EQ(event()->Terrain(), "元の場所");
    EXPECT_EQ(m21->ControlCount(), 7);
    // Appending the same row again gives a second 山田; this mode does not match records by name.
    EXPECT_EQ(m21->LapCount(), 2);
}

// Older lists hold running totals or laps; a file of this format never
// holds totals.
TEST_F(FileControlTextTest, SplitTimesOfOlderListsBecomeLaps)
{
    // 山田's rising times are running totals: 5:00, 12:00 and 20:00 give laps of 5, 7 and 8 minutes.
    // Across a skipped or empty leg the last known time is subtracted, 12:00 - 5:00 = 7:00. 佐藤's
    // times fall from 6:00 to 5:00, so they are laps as they stand, and 鈴木's rising times, below
    // that row, are kept as laps as well.
    const QStringList list{"名前,クラス,1,2,3",
                           "山田,M21,5:00,12:00,20:00",
                           "田中,M21,5:00,→,12:00",
                           "中村,M21,5:00,,12:00",
                           "佐藤,M21,6:00,5:00,9:00",
                           "鈴木,M21,1:00,2:00,3:00"};
    const QStringList laps{plain("中村", "", "0:05:00 0 0:07:00"), plain("佐藤", "", "0:06:00 0:05:00 0:09:00"),
                           plain("山田", "", "0:05:00 0:07:00 0:08:00"), plain("田中", "", "0:05:00 S 0:07:00"),
                           plain("鈴木", "", "0:01:00 0:02:00 0:03:00")};
    ASSERT_TRUE(loadList(list.join(CrLf)));
    EXPECT_EQ(dumps("M21"), laps);
    EXPECT_EQ(classNamed("M21")->ControlCount(), 2) << "legs 1 to 3 give two controls";

    // Blank-separated, the same list.
    QStringList blanks = list;
    // Three blanks replace each comma and still count as one separator. An empty cell would vanish
    // among them and move 中村's 12:00 to leg 2, so that line is written anew with a 0 holding the
    // place.
    for (QString& line : blanks)
        line.replace(',', "   ");
    blanks[3] = "中村 M21  5:00  0 12:00";
    ASSERT_TRUE(loadList(blanks.join(CrLf)));
    EXPECT_EQ(dumps("M21"), laps);

    ASSERT_TRUE(loadList("$LAPFILE Ver=2\r\nクラス,名前,△→１,１→２,２→◎\r\nM21,山田,00:05:00,00:12:00,00:20:00"));
    EXPECT_EQ(dumps("M21"), QStringList{plain("山田", "", "0:05:00 0:12:00 0:20:00")});
}

TEST_F(FileControlTextTest, FieldNamesAreScoredAndRewritten)
{
    struct Score {
        const char* cell;
        int score;
    };
    // Known field names and leg captions of one-digit controls score 10, numbers up to 20 score 1,
    // and 21 scores 0. Other text, empty cells and the captions 12-G and 10-11 score -1, although
    // NormalizeFieldNames does rewrite those two.
    const Score scores[] = {{"名前", 10}, {"ｎａｍｅ", 10}, {"1-2", 10}, {"S-1", 10}, {"１→２", 10}, {"スタート時刻", 10},
                            {"3", 1},     {"-4.5", 1},       {"20", 1},    {"21", 0},    {"12-G", -1},  {"10-11", -1},
                            {"", -1},     {"山田", -1},      {"ゴール", 10}};
    for (const Score& row : scores)
        EXPECT_EQ(clsFileControl::FieldNameScore(QString::fromUtf8(row.cell)), row.score) << row.cell;

    struct Rewrite {
        const char* name;
        QLocale::Language language;
        QString line;
        QString header;
    };
    // A bare number stands for the leg that ends at that control: 3 becomes ２→３ and 12 becomes
    // 11→12. A bare F has no number of its own; in the second row it becomes 12→◎, where 12-G is
    // the only cell that names 12. A header without a class column gets クラス appended.
    const Rewrite rewrites[] = {
        {"legs with a = 12", QLocale::Japanese, "名前,1-2,S-1,△-1,3,12-G,12-F,F,◎,10-11",
         "名前,１→２,△→１,△→１,２→３,12→◎,12→◎,12→◎,12→◎,10→11,クラス"},
        {"legs with a = 12 in another locale", QLocale::English, "NAME,1-2,S-1,3,12-G,F,１－２",
         "名前,１→２,△→１,２→３,12→◎,12→◎,１－２,クラス"},
        {"Japanese names", QLocale::Japanese, "ｸﾗｽ名,氏名,Time,ＳＥＥＤ,スタート,順位,性別,12",
         "クラス,名前,総タイム,シード,スタート時刻,順位,性別,11→12"},
        {"full-width katakana in another locale", QLocale::English, "クラス,Name,Time,ｸﾗｽ名,ＳＥＥＤ",
         "クラス,名前,総タイム,クラス,ＳＥＥＤ"},
        {"a data line with NAMEKO", QLocale::English, "山田,NAMEKO,12:34", "山田,NAMEKO,12:34,クラス"},
        {"a data line", QLocale::Japanese, "山田,M21,5:00", "山田,M21,5:00"},
        {"a class in a longer name is not the class column", QLocale::English, "クラス名,名前",
         "クラス名,名前,クラス"},
    };
    for (const Rewrite& row : rewrites) {
        SCOPED_TRACE(row.name);
        // The scope ends with each pass, so the locale is put back before the next row sets its
        // own. Full-width ＳＥＥＤ, for instance, becomes シード under Japanese and stays as it is under
        // English.
        FileControlTextLocale locale(row.language);
        QString line = row.line;
        clsFileControl::NormalizeFieldNames(line);
        EXPECT_EQ(line, row.header);
    }

    // The rows have 3, 2 and 4 cells. The longest one sets the number of lines, and the short ones
    // are filled with empty cells, so the last line has a time without a name.
    QStringList table{"名前,山田,佐藤", "クラス,M21", "1-2,5:00,6:00,7:00"};
    clsFileControl::TransposeCsvLines(table);
    EXPECT_EQ(table, (QStringList{"名前,クラス,1-2", "山田,M21,5:00", "佐藤,,6:00", ",,7:00"}));
}

TEST_F(FileControlTextTest, ListsAreReadByRowsOrColumnsOrRefused)
{
    FileControlTextLocale locale(QLocale::Japanese);
    const QString byRows = "名前,所属,クラス,S-1,1-2,2-F\r\n山田,東京,M21,1:00,2:00,3:00\r\n佐藤,大阪,M21,2:00,4:00,5:00";
    // The times rise in both rows and are read as running totals: 2:00, 4:00, 5:00 gives laps of
    // 2, 2 and 1 minutes. The second text below is the first with rows and columns exchanged and
    // must give the same records.
    const QStringList expected{plain("佐藤", "大阪", "0:02:00 0:02:00 0:01:00"),
                               plain("山田", "東京", "0:01:00 0:01:00 0:01:00")};
    ASSERT_TRUE(loadList(byRows));
    EXPECT_EQ(dumps("M21"), expected);

    const QString byColumns =
        "名前,山田,佐藤\r\n所属,東京,大阪\r\nクラス,M21,M21\r\nS-1,1:00,2:00\r\n1-2,2:00,4:00\r\n2-F,3:00,5:00";
    ASSERT_TRUE(loadList(byColumns));
    EXPECT_EQ(dumps("M21"), expected);
    EXPECT_EQ(m_ui->calls, QStringList());

    m_progress->percents.clear();
    // Neither the first line nor the first column holds a field name. The user is told by a
    // message and ErrorComment stays empty, unlike the failures that come up once rows are being
    // read.
    EXPECT_FALSE(loadList("山田,1:00,2:00\r\n佐藤,2:00,4:00"));
    EXPECT_EQ(m_ui->calls, QStringList{"message ＣＳＶファイルの１行目か１列目にフィールド名を入力してください"});
    EXPECT_TRUE(m_progress->percents.empty());
    EXPECT_EQ(m_root->ErrorComment(), "");
    EXPECT_FALSE(loadList("名前,クラス\r\nMade with Vantrel Ver.2.13"));
}

TEST_F(FileControlTextTest, ProgressAndFailuresOfTheReader)
{
    m_api->SetProgressVisible(true);
    QStringList lines{"$LAPFILE Ver=2", "クラス,名前,△→◎"};
    for (int i = 1; i <= 21; ++i)
        lines << QStringLiteral("M21,走者%1,00:01:00").arg(i);
    ASSERT_TRUE(loadList(lines.join(CrLf)));
    // 22 row lines from line 2: the window at line 21 and at the last.
    EXPECT_EQ(m_ui->calls, (QStringList{"show", "91", "100", "hide"}));
    ASSERT_EQ(m_progress->percents.size(), 24u);
    EXPECT_EQ(m_progress->percents.front(), 0);
    EXPECT_EQ(m_progress->percents.back(), 100);
    EXPECT_EQ(classNamed("M21")->ControlCount(), 0) << "△→◎ is leg 1";

    const QString failure = "ファイルを開けません\r\nclsFileControl.LoadVantrel1\r\n";
    m_api->SetProgressVisible(false);
    m_progress->percents.clear();
    // The caption k→k+1 names leg k + 1, so 50→51 is leg 51 and is refused with the index message.
    EXPECT_FALSE(loadList("$LAPFILE Ver=2\r\nクラス,名前,△→１\r\nM21,山田,00:01:00\r\nクラス,名前,50→51\r\nM21,佐藤,1"));
    EXPECT_EQ(m_root->ErrorComment(), failure + "インデックスが有効範囲にありません。");
    EXPECT_EQ(m_progress->percents, (std::vector<int>{0, 100}));
    EXPECT_EQ(dumps("M21"), QStringList{plain("山田", "", "0:01:00")}) << "rows before the failure stay";

    EXPECT_FALSE(loadList("$LAPFILE Ver=2\r\n$名称=x"));
    EXPECT_EQ(m_root->ErrorComment(), failure + "データ行がありません。");

    m_progress->percents.clear();
    EXPECT_FALSE(m_api->LoadLapFile(m_folder.file("missing.lap"), VN_FILETYPE_VANTREL1));
    EXPECT_FALSE(loadList("only one line"));
    EXPECT_TRUE(m_progress->percents.empty());

    // A header without legs gives a class without controls and records
    // without legs.
    ASSERT_TRUE(loadList("名前,クラス,所属\r\n山田,M21,東京"));
    EXPECT_EQ(classNamed("M21")->ControlCount(), 0);
    EXPECT_EQ(dumps("M21"), QStringList{plain("山田", "東京", "")});
}

TEST_F(FileControlTextTest, UnicodeFilesAreRead)
{
    const QString path = m_folder.file("unicode.lap");
    // No type is given, so the detection has to see $LAPFILE behind the UTF-16 byte order mark.
    // The class keeps its full-width name and is looked up below as Ｍ２１.
    TestFiles::writeBytes(path, TestFiles::utf16WithMark("$LAPFILE Ver=2\r\nクラス,名前,△→◎\r\nＭ２１,髙橋,00:01:00\r\n"));
    ASSERT_TRUE(m_api->LoadLapFile(path));
    EXPECT_EQ(dumps("Ｍ２１"), QStringList{plain("髙橋", "", "0:01:00")});
}

// Values holding the separators come back whole and in their legs; a class
// whose name holds "クラス" is data, not a header.
TEST_F(FileControlTextTest, SeparatorsInsideValuesSurviveARoundTrip)
{
    // In a key line both the comma and the = are separators, so both are written in their
    // full-width forms. In a row only the comma is one: 山田,太郎 changes, while the club A=B stays.
    event()->SetEventName("春,秋=冬");
    auto m = m_root->AddClass("M:21");
    m->SetControlCount(1);
    m->SetLength(3000);
    auto runner = addRecord("M:21", "山田,太郎", "A=B");
    runner->setLapTime(1, hms(0, 1, 0));
    runner->setLapTime(2, hms(0, 2, 0));
    auto a = m_root->AddClass("Aクラス");
    a->SetControlCount(1);
    a->SetClimb(50);
    addRecord("Aクラス", "佐藤", "C,D")->setLapTime(1, hms(0, 3, 0));
    // %1 is a placeholder to QString::arg. A key line put together by chained arg() calls would
    // fill it with the next value and turn W%1 into W70.
    auto percent = m_root->AddClass("W%1");
    percent->SetControlCount(1);
    percent->SetClimb(70);
    addRecord("W%1", "鈴木")->setLapTime(1, hms(0, 4, 0));

    const QString path = m_folder.file("separators.lap");
    ASSERT_TRUE(m_api->SaveLapFile(path, VN_FILETYPE_VANTREL1));
    const QString text = Cp932::decode(TestFiles::readBytes(path));
    EXPECT_FALSE(text.contains("$距離:M:21")) << "a class named with a colon gets no key lines";
    EXPECT_TRUE(text.contains("$登距離:Aクラス=50"));
    EXPECT_TRUE(text.contains("$登距離:W%1=70")) << "a class name is written as it stands";
    ASSERT_TRUE(m_api->LoadLapFile(path));
    EXPECT_EQ(event()->EventName(), "春，秋＝冬");
    ASSERT_EQ(m_root->ClassCount(), 3);
    EXPECT_EQ(dumps("M:21"), QStringList{plain("山田，太郎", "A=B", "0:01:00 0:02:00")});
    // The 1 comes from the two leg columns, since the count set before saving is not in the file.
    EXPECT_EQ(classNamed("M:21")->ControlCount(), 1);
    EXPECT_EQ(classNamed("M:21")->Length(), 0) << "its key lines were left out";
    EXPECT_EQ(dumps("Aクラス"), QStringList{plain("佐藤", "C，D", "0:03:00 D")});
    EXPECT_EQ(classNamed("Aクラス")->Climb(), 50);
    EXPECT_EQ(classNamed("W%1")->Climb(), 70);
}

TEST_F(FileControlTextTest, LineBreaksAndControlsInsideValuesStayInTheirRow)
{
    event()->SetEventName("春\r\n秋");
    auto m = m_root->AddClass("M21");
    m->SetControlCount(1);
    // Each control character becomes one blank, so CR LF gives two and a tab one, and quotes turn
    // full-width. The blank left at the end of the sex is gone after reading.
    auto runner = addRecord("M21", "山田\r\n太郎", "A\tB\"C\"", "男\n");
    runner->setLapTime(1, hms(0, 1, 0));
    runner->setLapTime(2, hms(0, 2, 0));
    addRecord("M21", "佐藤", "-club")->setLapTime(1, hms(0, 3, 0));

    const QString path = m_folder.file("controls.lap");
    ASSERT_TRUE(m_api->SaveLapFile(path, VN_FILETYPE_VANTREL1));
    const QString text = Cp932::decode(TestFiles::readBytes(path));
    // A lone CR or LF would raise its own count above that of the pairs, so equal counts show that
    // none is left.
    EXPECT_EQ(text.count("\r\n"), text.count('\n')) << "every line break is a line end";
    EXPECT_EQ(text.count("\r\n"), text.count('\r'));
    ASSERT_TRUE(m_api->LoadLapFile(path));
    EXPECT_EQ(event()->EventName(), "春  秋");
    ASSERT_EQ(m_root->ClassCount(), 1);
    EXPECT_EQ(dumps("M21"), (QStringList{plain("佐藤", "-club", "0:03:00 D"),
                                         QStringList{"山田  太郎", "A B＂C＂", "", "男", "", "", "", "0:01:00 0:02:00"}
                                             .join('|')}));
}

TEST_F(FileControlTextTest, ImportOnlyListFillsInClubAndSex)
{
    FileControlTextLocale locale(QLocale::Japanese);
    auto yamadaM = addRecord("M21", "山田太郎");
    auto yamadaW = addRecord("W21", "山田 太郎", "OLD", "M");
    auto sato = addRecord("M21", "佐藤", "佐藤クラブ");
    auto tanaka = addRecord("M21", "田中");
    auto suzuki = addRecord("M21", "鈴木", "", "F");

    const QString list = QStringList{"$IMPORT_ONLY",
                                     "田中,前の行,M",
                                     "氏名,所属,性別",
                                     "山田　太郎,NEW,M",
                                     "佐藤,,F",
                                     ",,",
                                     "性別,氏名,所属",
                                     "F,田中,東京",
                                     "M,鈴木,大阪"}
                             .join(CrLf);
    const QString path = m_folder.file("import.csv");
    TestFiles::writeBytes(path, TestFiles::cp932(list + CrLf));
    ASSERT_TRUE(m_api->LoadLapFile(path, VN_FILETYPE_AUTODETECT, VN_LOADMODE_APPEND));
    EXPECT_EQ(m_root->ErrorComment(), "");
    EXPECT_EQ(yamadaM->ClubName(), "NEW") << "every class";
    EXPECT_EQ(yamadaM->Sex(), "M");
    EXPECT_EQ(yamadaW->ClubName(), "OLD") << "a known club stays";
    EXPECT_EQ(sato->ClubName(), "佐藤クラブ");
    EXPECT_EQ(sato->Sex(), "F");
    EXPECT_EQ(tanaka->ClubName(), "東京") << "the second header switched the columns";
    EXPECT_EQ(tanaka->Sex(), "F") << "the line before the first header was ignored";
    EXPECT_EQ(suzuki->Sex(), "F") << "a sex is never overwritten";
    EXPECT_EQ(suzuki->ClubName(), "大阪");
    EXPECT_EQ(m_root->ClassCount(), 2);

    // New data wins, but an empty club never erases one.
    ASSERT_TRUE(m_api->LoadLapFile(path, VN_FILETYPE_IMPORT_ONLY, VN_LOADMODE_APPEND | VN_LOADMODE_PRIORITY_NEWDATA));
    EXPECT_EQ(yamadaW->ClubName(), "NEW");
    EXPECT_EQ(yamadaW->Sex(), "M");
    EXPECT_EQ(sato->ClubName(), "佐藤クラブ");

    m_progress->percents.clear();
    m_api->SetProgressVisible(true);
    // The type is named and the text given, so "x" is not opened and no $IMPORT_ONLY line is
    // needed. The two lines give 50 and 100 between the opening 0 and the closing 100; the window
    // gets just those two.
    ASSERT_TRUE(m_api->LoadLapFile("x", VN_FILETYPE_IMPORT_ONLY, VN_LOADMODE_MERGE_NAME, "名前\r\n田中"));
    EXPECT_EQ(m_progress->percents, (std::vector<int>{0, 50, 100, 100}));
    EXPECT_EQ(m_ui->calls, (QStringList{"show", "50", "100", "hide"}));
    EXPECT_FALSE(m_api->LoadLapFile(m_folder.file("none.csv"), VN_FILETYPE_IMPORT_ONLY, VN_LOADMODE_APPEND));
}

} // namespace

} // namespace clsFileControlTextTests
