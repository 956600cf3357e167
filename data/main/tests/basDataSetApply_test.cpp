/*
 * Drives change records through the applier and checks what they leave behind in an event. Table
 * rows cover single kinds of record: a row prepares its world, the marks of that set-up are wiped,
 * the records are applied, and the model, notes, errors, goal events, sort marks and extra data
 * are compared. The tests after the table look at batches as a whole: progress, when a sort
 * follows, failing steps, lines held between batches, and whether a replayed journal ends in the
 * same event as live batches. ChangeWorld holds the state of a case.
 */
#include "ChangeTestSupport.h"

#include <data/main/clsGsysData.h>
#include <data/main/clsLaneData.h>
#include <tests/support/SourceTree.h>

#include <QRegularExpression>

#include <functional>

namespace {

// Stands for an empty list of sorts. An empty marks text is a different outcome: the data sort ran
// but found no mark set, as after システム注意情報, while this value says that the sort did not run at
// all.
const QString NoSort = QStringLiteral("(no sort)");

// Every kind of change record, applied to a small event: M21 with runners
// 1001 (card 501, start 10:00:00) and 1002 (card 502, start 10:01:00), W21
// with runner 2001 (card 601, start 10:00:00). The line is up unless a row
// says otherwise, so each record sets only its own marks.
struct KindCase {
    const char* name;
    std::function<void(ChangeWorld&)> before;
    QStringList records;
    std::function<void(ChangeWorld&)> after;
    // Notes, errors, goal events and extras left out of a row mean that none may turn up, so a row
    // also fails on an unexpected side effect.
    QStringList notes = {};
    QStringList errors = {};
    QStringList goalEvents = {};
    // The change marks the data sort found, or NoSort when nothing changed.
    QString marks = NoSort;
    QStringList extras = {};
    // False applies the records as the journal replayed at log-in. The event is then marked SO ST
    // RK as a whole and goal events stay silent, which would hide the event marks that a single
    // record sets.
    bool connected = true;
};

void nothing(ChangeWorld&) {}

// Gives the runner a card time, written straight into the matrix without a record. The two times
// are stored as given: nothing here ties them to the start, so a row must pass values that fit,
// such as 0:45:00 and 10:45:00 for a start at 10:00:00.
void autoResult(ChangeWorld& w, qint32 id, TimeValue record, TimeValue goal)
{
    w.runner(id).matrix().SetAutoRecordTime(record);
    w.runner(id).matrix().SetAutoGoalTime(goal);
}

// Fills the result code, the record, the goal time and the added time together. The rows on
// 計セン記録変更 and 記録変更 start from this full set, so they can show which of the four a record replaces,
// which it clears and which it leaves alone.
void ksenValues(ChangeWorld& w)
{
    clsResultMatrixPrivate& m = w.runner(1001).matrix();
    m.SetKsenResult(QStringLiteral("DNF"));
    m.SetKsenRecordTime(hms(0, 50, 0));
    m.SetKsenGoalTime(hms(10, 50, 0));
    m.SetModifyTime(hms(0, 1, 0));
}

const clsResultMatrix& matrixOf(ChangeWorld& w, qint32 id)
{
    return w.runner(id).ResultMatrix();
}

TimeValue lapOf(ChangeWorld& w, qint32 id, int leg)
{
    return w.mainData.LapData(id)->LapTime(leg);
}

// Expected marks are written as ChangeWorld::marks gives them: SO, ST and RK for the event first,
// then the same with the class name in front, parted by blanks. "ST M21.RK" means the event's
// status mark and the rank mark of M21.
const std::vector<KindCase>& kindCases()
{
    static const std::vector<KindCase> cases = {
        // Event kinds
        {"Version gives the journal's format version", nothing, {"Version,1"},
         [](ChangeWorld&) { EXPECT_EQ(basDataSet::FileVersion(), 1.0f); }},
        {"大会データ sets the event fields", nothing,
         {"大会データ,サンプル大会,2026/11/15,みなみ公園,http://example.jp/,sample"},
         [](ChangeWorld& w) {
             EXPECT_EQ(w.mainData.TaikaiName(), "サンプル大会");
             EXPECT_EQ(w.mainData.TaikaiDate(), *CbasGeneral::ReadDateTime("2026/11/15"));
             EXPECT_EQ(w.mainData.TaikaiTerrain(), "みなみ公園");
             EXPECT_EQ(w.mainData.WebPageUrl(), "http://example.jp/");
             EXPECT_EQ(w.mainData.FileNameKey(), "sample");
         }},
        {"大会データ with an empty date has no date",
         [](ChangeWorld& w) { w.mainData.SetTaikaiDate(*CbasGeneral::ReadDateTime("2026/11/15")); },
         {"大会データ,名前,,,,"}, [](ChangeWorld& w) { EXPECT_TRUE(w.mainData.TaikaiDate().isZero()); }},
        {"確定方式 keeps the whole remainder; a client sends nothing", nothing,
         {"確定方式,リアルタイム,00:01:00,00:00:30"},
         [](ChangeWorld& w) {
             // The commas are not field borders here: the text behind the first comma is one
             // value. The line of this world does not act as the server, so nothing may go out on
             // it.
             EXPECT_EQ(w.mainData.RefreshType(), "リアルタイム,00:01:00,00:00:30");
             EXPECT_TRUE(w.network().sent.isEmpty());
         }},
        {"確定方式 in the server process also sets the server's timer",
         [](ChangeWorld& w) { w.network().server = true; }, {"確定方式,通常"},
         [](ChangeWorld& w) {
             EXPECT_EQ(w.mainData.RefreshType(), "通常");
             EXPECT_EQ(w.network().sentTexts(" "), QStringList{"-1 ChangeRefreshType:通常"});
         }},
        {"ペナチェック sets the course-check time", nothing, {"ペナチェック,15:00:00"},
         [](ChangeWorld& w) { EXPECT_EQ(w.mainData.PenacheckTime(), hms(15, 0, 0)); }, {}, {}, {}, "ST"},
        {"ペナチェック with no time is noted and ignored", nothing, {"ペナチェック,25:00"},
         [](ChangeWorld& w) { EXPECT_TRUE(w.mainData.PenacheckTime().isZero()); },
         {"ペナチェック設定時刻が正しくありません(25:00)。このデータは無視されました。"}},
        {"Ｅカード異常情報無視 sets the flag", nothing, {"Ｅカード異常情報無視,True"},
         [](ChangeWorld& w) { EXPECT_TRUE(w.mainData.IgnoreEcardCautionMark()); }, {}, {}, {}, ""},
        {"Ｅカード異常情報無視 with anything but True clears it",
         [](ChangeWorld& w) { w.mainData.SetIgnoreEcardCautionMark(true); }, {"Ｅカード異常情報無視,true"},
         [](ChangeWorld& w) { EXPECT_FALSE(w.mainData.IgnoreEcardCautionMark()); }, {}, {}, {}, ""},
        {"確認事項確認 sets the check list checked", nothing, {"確認事項確認"},
         [](ChangeWorld& w) { EXPECT_TRUE(w.mainData.CheckListChecked()); }, {}, {}, {}, ""},
        {"システム注意情報 becomes a note, commas and all", nothing, {"システム注意情報,リーダー1: 読取エラー, 再読込"},
         nothing, {"リーダー1: 読取エラー, 再読込"}, {}, {}, ""},

        // Class kinds
        {"クラス情報 sets every field that is not empty", nothing, {"クラス情報,M21,5,18,100,30.5,150,120,-10,ＥＭＩＴ"},
         [](ChangeWorld& w) {
             // The fields run in the order of these checks. Limit and shift are minutes: 120
             // becomes 2:00:00, and -10 moves the class ten minutes forward, so runner 1001 starts
             // at 9:50:00 instead of 10:00:00.
             const clsClassData& c = w.classNamed("M21");
             EXPECT_EQ(c.PrizeCount(), 5);
             EXPECT_EQ(c.ControlCount(), 18);
             EXPECT_EQ(c.CapacityCount(), 100);
             EXPECT_FLOAT_EQ(c.PrizePercent(), 30.5f);
             EXPECT_FLOAT_EQ(c.LimitPercent(), 150.0f);
             EXPECT_EQ(c.LimitTime(), hms(2, 0, 0));
             EXPECT_EQ(c.ShiftTime(), -hms(0, 10, 0));
             EXPECT_EQ(c.PunchType(), "ＥＭＩＴ");
             EXPECT_EQ(w.runner(1001).StartTime(), hms(9, 50, 0));
         },
         {}, {}, {}, "ST M21.RK"},
        {"クラス情報 with only the shift changes only the shift", nothing, {"クラス情報,M21,,,,,,,-10"},
         [](ChangeWorld& w) {
             const clsClassData& c = w.classNamed("M21");
             EXPECT_EQ(c.ShiftTime(), -hms(0, 10, 0));
             EXPECT_EQ(c.PrizeCount(), 3);
             EXPECT_EQ(c.ControlCount(), 0);
             EXPECT_TRUE(c.LimitTime().isZero());
             EXPECT_EQ(c.PunchType(), "ＣＣ");
         },
         {}, {}, {}, "ST M21.RK"},
        {"クラス情報 takes negative counts and limits as 0", nothing, {"クラス情報,W21,-3,,,-5,,-30"},
         [](ChangeWorld& w) {
             // Here -3, -5 and -30 stand in the prize count, the prize percent and the limit
             // minutes. They are taken as 0 rather than refused, so no error is expected. In the
             // shift field a minus sign keeps its meaning.
             EXPECT_EQ(w.classNamed("W21").PrizeCount(), 0);
             EXPECT_FLOAT_EQ(w.classNamed("W21").PrizePercent(), 0.0f);
             EXPECT_TRUE(w.classNamed("W21").LimitTime().isZero());
         },
         {}, {}, {}, "ST W21.RK"},
        {"クラス情報 of a class that does not exist changes nothing", nothing, {"クラス情報,M99,5"}, nothing},
        {"クラスオプションデータ files the value under the upper-case full-width name", nothing,
         {"クラスオプションデータ,M21,Course,A", "クラスオプションデータ,M21,course,B"},
         [](ChangeWorld& w) {
             // Course and course fold to the same key, ＣＯＵＲＳＥ, so the second record replaces the
             // value A with B, and the event's list of option names grows by one entry, not two.
             const Collection<QString>& values = w.classNamed("M21").OptionDataValue();
             ASSERT_EQ(values.count(), 1);
             EXPECT_EQ(values.item("ＣＯＵＲＳＥ"), "B");
             ASSERT_EQ(w.mainData.ClassOptionList().count(), 1);
             EXPECT_EQ(w.mainData.ClassOptionList().item(1), "ＣＯＵＲＳＥ");
         },
         {}, {}, {}, ""},
        {"SIクラス sets the control count and the SI punch type", nothing, {"SIクラス,W21,12"},
         [](ChangeWorld& w) {
             EXPECT_EQ(w.classNamed("W21").ControlCount(), 12);
             EXPECT_EQ(w.classNamed("W21").PunchType(), "ＳＩ");
         },
         {}, {}, {}, "SO ST RK"},
        {"SIクラス of a class that does not exist still marks everything", nothing, {"SIクラス,M99,12"}, nothing, {}, {},
         {}, "SO ST RK"},

        // Entry kinds
        {"エントリー変更 sets the entry fields", nothing, {"エントリー変更,1001,10:30:00,新しい名前,あたらしい,41,新クラブ"},
         [](ChangeWorld& w) {
             const clsRunnerDataPrivate& r = w.runner(1001);
             EXPECT_EQ(r.EntryNamae(), "新しい名前");
             EXPECT_EQ(r.Furigana(), "あたらしい");
             EXPECT_EQ(r.Age(), 41);
             EXPECT_EQ(r.EntryShozoku(), "新クラブ");
             EXPECT_EQ(r.StartListStartTime(), hms(10, 30, 0));
             EXPECT_EQ(r.ClassName(), "M21");
             EXPECT_EQ(r.EcardNum(), 501);
         },
         {}, {}, {}, "M21.SO"},
        {"エントリー変更 with an empty start leaves the runner without one", nothing, {"エントリー変更,1001,,名前,,30,"},
         [](ChangeWorld& w) { EXPECT_TRUE(w.runner(1001).StartListStartTime().isZero()); }, {}, {}, {}, "M21.SO"},
        {"エントリー変更 with a start that is no time keeps the start", nothing, {"エントリー変更,1001,10:7x,名前,,30,"},
         [](ChangeWorld& w) {
             // An empty start field removes the start, but unreadable text keeps 10:00:00. The
             // other fields of the record are still applied, and no error is raised.
             EXPECT_EQ(w.runner(1001).StartListStartTime(), hms(10, 0, 0));
             EXPECT_EQ(w.runner(1001).EntryNamae(), "名前");
         },
         {}, {}, {}, "M21.SO"},
        {"エントリー変更 of a runner with a result also marks results",
         [](ChangeWorld& w) { autoResult(w, 1001, hms(0, 45, 0), hms(10, 45, 0)); },
         {"エントリー変更,1001,10:00:00,名前,,30,"}, nothing, {}, {}, {}, "ST M21.SO M21.RK"},
        {"エントリー変更 of a runner that does not exist is skipped", nothing, {"エントリー変更,9999,10:00:00,名前,,30,"},
         nothing},
        {"スタート時刻変更 sets the start-list start", nothing, {"スタート時刻変更,1002,11:00:00"},
         [](ChangeWorld& w) { EXPECT_EQ(w.runner(1002).StartListStartTime(), hms(11, 0, 0)); }, {}, {}, {}, "M21.SO"},
        {"スタート時刻変更 with no time still marks the start", nothing, {"スタート時刻変更,1002,abc"},
         [](ChangeWorld& w) { EXPECT_EQ(w.runner(1002).StartListStartTime(), hms(10, 1, 0)); }, {}, {}, {}, "M21.SO"},
        {"クラス・Ｅカード変更 within the class changes only the card", nothing, {"クラス・Ｅカード変更,1001,M21,777"},
         [](ChangeWorld& w) {
             // The way from card to runner must follow the field: if 501 still led to 1001, a
             // later Ｅカードデータ record for that card would be booked to this runner.
             // SearchIDfromEcardNum gives 0 for a card that nobody has.
             EXPECT_EQ(w.runner(1001).EcardNum(), 777);
             EXPECT_EQ(w.mainData.SearchIDfromEcardNum(777), 1001);
             EXPECT_EQ(w.mainData.SearchIDfromEcardNum(501), 0);
             EXPECT_EQ(w.runner(1001).ClassName(), "M21");
         },
         {}, {}, {}, ""},
        {"クラス・Ｅカード変更 into another class moves the runner", nothing, {"クラス・Ｅカード変更,1001,W21,777"},
         [](ChangeWorld& w) {
             // A runner is known in several places: its own class fields, the runner list of the
             // class and the start order of the lane. The move has to update them together, or the
             // runner would stand in both classes or in neither. The class index counts from 1, so
             // W21, added second, is 2.
             const clsRunnerDataPrivate& r = w.runner(1001);
             EXPECT_EQ(r.ClassName(), "W21");
             EXPECT_EQ(r.ClassIndex(), 2);
             EXPECT_EQ(r.LaneName(), "W21");
             EXPECT_EQ(r.EcardNum(), 777);
             EXPECT_TRUE(w.classNamed("W21").Runners().contains("1001"));
             EXPECT_FALSE(w.classNamed("M21").Runners().contains("1001"));
             EXPECT_FALSE(w.mainData.StartLaneData("M21")->StartOrder().contains("1001"));
             EXPECT_TRUE(w.mainData.StartLaneData("W21")->StartOrder().contains("1001"));
             EXPECT_EQ(w.mainData.SearchIDfromEcardNum(777), 1001);
         },
         {}, {}, {}, "SO ST RK M21.SO W21.SO"},
        {"クラス・Ｅカード変更 into a class that does not exist is skipped", nothing, {"クラス・Ｅカード変更,1001,M99,777"},
         [](ChangeWorld& w) { EXPECT_EQ(w.runner(1001).EcardNum(), 501); }},
        {"ID変更 re-keys the runner", nothing, {"ID変更,1001,1501"},
         [](ChangeWorld& w) {
             // Class list, start order and card lookup refer to the runner by ID, so 1001 has to
             // give way to 1501 in each of them. Card 501 stays with the runner.
             EXPECT_FALSE(w.mainData.IsIDExist(1001));
             ASSERT_TRUE(w.mainData.IsIDExist(1501));
             EXPECT_EQ(w.runner(1501).ID(), 1501);
             EXPECT_EQ(w.runner(1501).EntryNamae(), "名前1001");
             EXPECT_EQ(w.mainData.SearchIDfromEcardNum(501), 1501);
             EXPECT_TRUE(w.classNamed("M21").Runners().contains("1501"));
             EXPECT_FALSE(w.classNamed("M21").Runners().contains("1001"));
             EXPECT_TRUE(w.mainData.StartLaneData("M21")->StartOrder().contains("1501"));
             EXPECT_FALSE(w.mainData.StartLaneData("M21")->StartOrder().contains("1001"));
         },
         {}, {}, {}, "SO ST RK M21.SO"},
        {"ID変更 to an ID in use changes nothing", nothing, {"ID変更,1001,1002"},
         [](ChangeWorld& w) {
             // 1002 is taken. Re-keying on top of it would lose one of the two runners, so both
             // must keep their names, and no sort may follow.
             EXPECT_EQ(w.runner(1001).EntryNamae(), "名前1001");
             EXPECT_EQ(w.runner(1002).EntryNamae(), "名前1002");
         }},
        {"ID削除 removes the runner everywhere", nothing, {"ID削除,1002"},
         [](ChangeWorld& w) {
             EXPECT_FALSE(w.mainData.IsIDExist(1002));
             EXPECT_EQ(w.mainData.SearchIDfromEcardNum(502), 0);
             EXPECT_FALSE(w.classNamed("M21").Runners().contains("1002"));
             EXPECT_FALSE(w.mainData.StartLaneData("M21")->StartOrder().contains("1002"));
         },
         {}, {}, {}, "SO ST RK M21.SO"},
        {"欠席 marks a runner without a result absent", nothing, {"欠席,1002"},
         [](ChangeWorld& w) {
             // The absence is stored as the Ksen code DNS. That is why a later timing record can
             // take it back by emptying the same field.
             EXPECT_EQ(matrixOf(w, 1002).KsenResult(), "DNS");
             EXPECT_EQ(w.runner(1002).Result(), "DNS");
         },
         {}, {}, {}, "M21.ST"},
        {"欠席 of a runner who has a result changes nothing",
         [](ChangeWorld& w) { autoResult(w, 1001, hms(0, 45, 0), hms(10, 45, 0)); }, {"欠席,1001"},
         [](ChangeWorld& w) { EXPECT_TRUE(matrixOf(w, 1001).KsenResult().isEmpty()); }},
        {"欠席 without an ID changes nothing", nothing, {"欠席"}, nothing},
        {"次走者ＩＤ hands the goal time on to the next leg",
         [](ChangeWorld& w) { autoResult(w, 1001, hms(0, 40, 0), hms(10, 40, 0)); }, {"次走者ＩＤ,1001,2001"},
         [](ChangeWorld& w) {
             // The goal of 1001, 10:40:00, becomes the start of 2001 in place of its own 10:00:00.
             // That is why W21, the class of the next runner, gets the start mark.
             EXPECT_EQ(w.runner(1001).NextRunnerID(), 2001);
             EXPECT_EQ(w.runner(2001).StartTime(), hms(10, 40, 0));
         },
         {}, {}, {}, "ST W21.SO"},
        {"参加者オプションデータ SEED sets the seed", nothing, {"参加者オプションデータ,1001,SEED,,,A"},
         [](ChangeWorld& w) {
             // Counting the kind as field 0, SEED has its value in field 5, behind two empty
             // fields, while シード in the next row has it in field 3.
             EXPECT_EQ(w.runner(1001).Seed(), "A");
             EXPECT_TRUE(w.classNamed("M21").IsSeedExist());
         },
         {}, {}, {}, ""},
        {"参加者オプションデータ シード sets the seed from field 3", nothing, {"参加者オプションデータ,1001,シード,B"},
         [](ChangeWorld& w) { EXPECT_EQ(w.runner(1001).Seed(), "B"); }, {}, {}, {}, ""},
        {"参加者オプションデータ NEXT_RUNNER sets the next leg", nothing,
         {"参加者オプションデータ,1001,NEXT_RUNNER,,,2001"},
         [](ChangeWorld& w) { EXPECT_EQ(w.runner(1001).NextRunnerID(), 2001); }, {}, {}, {}, ""},
        {"参加者オプションデータ OPTION files the value and the column once", nothing,
         {"参加者オプションデータ,1001,OPTION,RANK,ランク,3", "参加者オプションデータ,1002,OPTION,rank,順位,5"},
         [](ChangeWorld& w) {
             // RANK and rank count as one column: its name and caption come from the first record,
             // so 順位 is not taken up. The values stay with their runners, 3 with 1001 and 5 with
             // 1002.
             EXPECT_EQ(w.runner(1001).OptionDataValue().item("RANK"), "3");
             EXPECT_EQ(w.runner(1002).OptionDataValue().item("rank"), "5");
             ASSERT_EQ(w.mainData.RunnerOptionList().count(), 1);
             EXPECT_EQ(w.mainData.RunnerOptionList().item("RANK"), "RANK");
             EXPECT_EQ(w.mainData.RunnerOptionCaptionList().item("RANK"), "ランク");
         },
         {}, {}, {}, ""},
        {"参加者オプションデータ of another sub-kind is an option named by it", nothing,
         {"参加者オプションデータ,1001,ミリ秒,250", "参加者オプションデータ,1001,memo,x"},
         [](ChangeWorld& w) {
             EXPECT_EQ(w.runner(1001).OptionDataValue().item("ミリ秒"), "250");
             EXPECT_EQ(w.runner(1001).OptionDataValue().item("ＭＥＭＯ"), "x");
             EXPECT_EQ(w.mainData.RunnerOptionCaptionList().item("ＭＥＭＯ"), "memo");
         },
         {}, {}, {}, ""},
        {"参加者オプションデータ RESULT sets one value of the result matrix", nothing,
         {"参加者オプションデータ,1001,RESULT,AUTO_RECORD,,4512", "参加者オプションデータ,1001,RESULT,AUTO_GOAL,,104512",
          "参加者オプションデータ,1001,RESULT,MODIFY,,0:02:00", "参加者オプションデータ,1001,RESULT,KSEN_RESULT,,DNF",
          "参加者オプションデータ,1001,RESULT,OTHER,,x"},
         [](ChangeWorld& w) {
             // Times may come without colons: 4512 is read as 0:45:12 and 104512 as 10:45:12. The
             // fifth record, with the name OTHER, must lead to neither an error nor a note.
             EXPECT_EQ(matrixOf(w, 1001).AutoRecordTime(), hms(0, 45, 12));
             EXPECT_EQ(matrixOf(w, 1001).AutoGoalTime(), hms(10, 45, 12));
             EXPECT_EQ(matrixOf(w, 1001).ModifyTime(), hms(0, 2, 0));
             EXPECT_EQ(matrixOf(w, 1001).KsenResult(), "DNF");
         },
         {}, {}, {}, "ST M21.RK"},
        {"参加者オプションデータ for a runner that does not exist is skipped", nothing,
         {"参加者オプションデータ,9999,SEED,,,A"}, nothing},

        // Same-day entries and added start lists
        {"オープン参加リスト lines become same-day entries at their header", nothing,
         {"オープン参加リスト,1401,W21,12:00:00,800001,山口　さくら,やまぐち　さくら,大阪ＯＬＣ",
          "オープン参加ヘッダー,ＩＤ,クラス,スタート時刻,Ｅカード番号,名前,ふりがな,所属"},
         [](ChangeWorld& w) {
             // A list line creates nothing until its header arrives, so both records are needed,
             // in this order. The same-day line carries no age, unlike the 追加スタートリスト line below,
             // which has 30 between kana and club.
             ASSERT_TRUE(w.mainData.IsIDExist(1401));
             EXPECT_EQ(w.runner(1401).EntryType(), mdeOpenEntry);
             EXPECT_EQ(w.runner(1401).ClassName(), "W21");
             EXPECT_EQ(w.mainData.SearchIDfromEcardNum(800001), 1401);
         },
         {}, {}, {}, "SO ST RK W21.SO"},
        {"追加スタートリスト lines become entries at their header", nothing,
         {"追加スタートリスト,1501,W21,12:30:00,900001,追加　一郎,ついか　いちろう,30,大阪ＯＬＣ",
          "追加スタートリストヘッダー,ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"},
         [](ChangeWorld& w) {
             ASSERT_TRUE(w.mainData.IsIDExist(1501));
             EXPECT_EQ(w.runner(1501).StartListStartTime(), hms(12, 30, 0));
             EXPECT_EQ(w.runner(1501).Age(), 30);
         },
         {}, {}, {}, "SO ST RK W21.SO"},
        {"スタートリスト追加 adds a pre-entered runner", nothing,
         {"スタートリスト追加,1601,W21,11:00:00,1601,名前,なまえ,20,クラブ"},
         [](ChangeWorld& w) {
             ASSERT_TRUE(w.mainData.IsIDExist(1601));
             EXPECT_EQ(w.runner(1601).EntryType(), mdePreEntry);
             EXPECT_EQ(w.runner(1601).LaneName(), "W21");
             EXPECT_EQ(w.runner(1601).StartListStartTime(), hms(11, 0, 0));
         },
         {}, {}, {}, "SO ST RK W21.SO"},
        {"当日申込 adds a same-day runner", nothing, {"当日申込,1602,W21,11:01:00,1602,名前,なまえ,21,クラブ"},
         [](ChangeWorld& w) {
             ASSERT_TRUE(w.mainData.IsIDExist(1602));
             EXPECT_EQ(w.runner(1602).EntryType(), mdeOpenEntry);
         },
         {}, {}, {}, "SO ST RK W21.SO"},
        {"当日申込 with an ID in use adds nothing but marks everything", nothing,
         {"当日申込,1001,W21,11:01:00,1602,別人,,21,"},
         [](ChangeWorld& w) { EXPECT_EQ(w.runner(1001).EntryNamae(), "名前1001"); }, {}, {}, {}, "SO ST RK"},
        {"当日申込 into a class that does not exist adds nothing", nothing,
         {"当日申込,1603,M99,11:01:00,1603,名前,なまえ,21,クラブ"},
         [](ChangeWorld& w) { EXPECT_FALSE(w.mainData.IsIDExist(1603)); }, {}, {}, {}, "SO ST RK"},
        {"当日申込 whose start is no time is an error", nothing, {"当日申込,1604,W21,11時,1604,名前,なまえ,21,クラブ"},
         [](ChangeWorld& w) { EXPECT_FALSE(w.mainData.IsIDExist(1604)); }, {},
         {"当日申込,1604,W21,11時,1604,名前,なまえ,21,クラブ"}, {}, "SO ST RK"},

        // Timing kinds
        {"自動計時データ stores the card's result and announces it", nothing, {"自動計時データ,1001,OK,0:45:12,10:45:12"},
         [](ChangeWorld& w) {
             // OK is stored as an empty result, while a code such as ERROR or DNF in the same
             // place is kept as text.
             EXPECT_TRUE(matrixOf(w, 1001).AutoResult().isEmpty());
             EXPECT_EQ(matrixOf(w, 1001).AutoRecordTime(), hms(0, 45, 12));
             EXPECT_EQ(matrixOf(w, 1001).AutoGoalTime(), hms(10, 45, 12));
             EXPECT_TRUE(w.runner(1001).Returned());
         },
         {}, {}, {"自動計時変更=1001"}, "ST M21.RK"},
        {"自動計時データ with ERROR notes the card", nothing, {"自動計時データ,1001,ERROR,0:45:12,10:45:12"},
         [](ChangeWorld& w) { EXPECT_EQ(matrixOf(w, 1001).AutoResult(), "ERROR"); },
         {"1001はＥカードデータに異常があります。ペナレポートなどで確認してください。"}, {}, {"自動計時変更=1001"},
         "ST M21.RK"},
        {"自動計時データ with only a result keeps the times",
         [](ChangeWorld& w) { autoResult(w, 1001, hms(0, 45, 0), hms(10, 45, 0)); }, {"自動計時データ,1001,DNF,,"},
         [](ChangeWorld& w) {
             EXPECT_EQ(matrixOf(w, 1001).AutoResult(), "DNF");
             EXPECT_EQ(matrixOf(w, 1001).AutoRecordTime(), hms(0, 45, 0));
         },
         {}, {}, {"自動計時変更=1001"}, "ST M21.RK"},
        {"自動計時データ for a runner that does not exist is noted", nothing, {"自動計時データ,9999,,0:45:12,10:45:12"},
         nothing, {"9999に記録が入力されましたがこのＩＤは存在しません。スタートリストを確認してください。"}, {}, {}, ""},
        {"自動計時データ gives a runner without start time the start the card says",
         [](ChangeWorld& w) {
             // A zero TimeValue is a runner without a start. The card then supplies it: the goal
             // 10:30:00 less the record 0:45:00 gives 9:45:00. This also explains the M21.SO mark,
             // which the other rows of this kind do not expect.
             w.addRunner(1003, "M21", TimeValue());
             w.settle();
         },
         {"自動計時データ,1003,,0:45:00,10:30:00"},
         [](ChangeWorld& w) { EXPECT_EQ(w.runner(1003).StartListStartTime(), hms(9, 45, 0)); }, {}, {},
         {"自動計時変更=1003"}, "ST M21.SO M21.RK"},
        {"自動計時データ takes back an absence",
         [](ChangeWorld& w) { w.runner(1002).matrix().SetKsenResult("DNS"); }, {"自動計時データ,1002,,0:40:00,10:41:00"},
         [](ChangeWorld& w) { EXPECT_TRUE(matrixOf(w, 1002).KsenResult().isEmpty()); },
         {"1002は欠席に設定されていましたが、記録が入力されたので欠席を取り消しました。"}, {}, {"自動計時変更=1002"},
         "ST M21.RK"},
        {"自動計時データ replayed before the line is up announces nothing", nothing,
         {"自動計時データ,1001,,0:45:12,10:45:12"}, nothing, {}, {}, {}, "SO ST RK M21.RK", {}, false},
        {"手動計時データ stores the manual timing and announces it", nothing, {"手動計時データ,1001,OK,0:45:12,10:45:12"},
         [](ChangeWorld& w) {
             EXPECT_EQ(matrixOf(w, 1001).ManualRecordTime(), hms(0, 45, 12));
             EXPECT_EQ(matrixOf(w, 1001).ManualGoalTime(), hms(10, 45, 12));
         },
         {}, {}, {"手動計時変更=1001"}, "ST M21.RK"},
        {"手動計時データ with another goal time notes a possible wrong ID",
         [](ChangeWorld& w) { w.runner(1001).matrix().SetManualGoalTime(hms(10, 45, 12)); },
         {"手動計時データ,1001,,,10:50:00"},
         [](ChangeWorld& w) { EXPECT_EQ(matrixOf(w, 1001).ManualGoalTime(), hms(10, 50, 0)); },
         {"1001のゴール時刻を 10:45:12 から 10:50:00 に変更しました。ＩＤ入力ミスの可能性があります。"}, {},
         {"手動計時変更=1001"}, "ST M21.RK"},
        {"手動計時データ with the same goal time adds no note",
         [](ChangeWorld& w) { w.runner(1001).matrix().SetManualGoalTime(hms(10, 45, 12)); },
         {"手動計時データ,1001,,,10:45:12"}, nothing, {}, {}, {"手動計時変更=1001"}, "ST M21.RK"},
        {"手動計時データ for a runner that does not exist is noted", nothing, {"手動計時データ,9999,,,10:45:12"}, nothing,
         {"9999に記録が入力されましたがこのＩＤは存在しません。このデータは無視されます。"}, {}, {}, ""},
        {"Ｅカードデータ finds the runner by card", nothing, {"Ｅカードデータ,502,OK,0:40:00,x,10:41:00"},
         [](ChangeWorld& w) {
             // Card 502 leads to runner 1002. The times stand in fields 3 and 5; the x between
             // them has no effect on the values checked. Unlike 自動計時データ, this kind raises no goal
             // event and marks the whole event.
             EXPECT_EQ(matrixOf(w, 1002).AutoRecordTime(), hms(0, 40, 0));
             EXPECT_EQ(matrixOf(w, 1002).AutoGoalTime(), hms(10, 41, 0));
             EXPECT_TRUE(matrixOf(w, 1002).AutoResult().isEmpty());
         },
         {}, {}, {}, "SO ST RK"},
        {"Ｅカードデータ takes back an absence of any entry", 
         [](ChangeWorld& w) { w.runner(1002).matrix().SetKsenResult("DNS"); }, {"Ｅカードデータ,502,DNF,0:40:00,x,10:41:00"},
         [](ChangeWorld& w) { EXPECT_EQ(matrixOf(w, 1002).AutoResult(), "DNF"); },
         {"1002は欠席に設定されていましたが、記録が入力されたので欠席を取り消しました。"}, {}, {}, "SO ST RK"},
        {"Ｅカードデータ short of items is an error and changes nothing", nothing, {"Ｅカードデータ,502,OK"},
         [](ChangeWorld& w) { EXPECT_TRUE(matrixOf(w, 1002).AutoGoalTime().isZero()); }, {}, {"Ｅカードデータ,502,OK"}},
        {"SIデータ stores the record and the legs", nothing, {"SIデータ,1001,0:45:00,0:05:00,0:12:00"},
         [](ChangeWorld& w) {
             // The legs follow the record and are stored as given, so leg 2 is 0:12:00 and not the
             // seven minutes between the two values.
             EXPECT_EQ(matrixOf(w, 1001).AutoRecordTime(), hms(0, 45, 0));
             EXPECT_EQ(lapOf(w, 1001, 1), hms(0, 5, 0));
             EXPECT_EQ(lapOf(w, 1001, 2), hms(0, 12, 0));
         },
         {}, {}, {}, "SO ST RK"},
        {"SIデータ with a leg that is no time fails that leg only", nothing, {"SIデータ,1001,DNF,0:05:00,xx,0:12:00"},
         [](ChangeWorld& w) {
             // Field 2 takes a code as well as a time. The bad leg gets MarkNoTime so that the
             // legs behind it keep their numbers: 0:12:00 stays leg 3. The record is reported
             // although the rest of it was applied.
             EXPECT_EQ(matrixOf(w, 1001).AutoResult(), "DNF");
             EXPECT_EQ(lapOf(w, 1001, 1), hms(0, 5, 0));
             EXPECT_EQ(lapOf(w, 1001, 2), clsLapData::MarkNoTime);
             EXPECT_EQ(lapOf(w, 1001, 3), hms(0, 12, 0));
         },
         {}, {"SIデータ,1001,DNF,0:05:00,xx,0:12:00"}, {}, "SO ST RK"},
        {"Ｅカードログ keeps the commas of the log", nothing, {"Ｅカードログ,1001,REGNLY,a,b,c"},
         [](ChangeWorld& w) {
             EXPECT_EQ(w.runner(1001).EcardLogType(), "REGNLY");
             EXPECT_EQ(w.runner(1001).EcardLog(), "a,b,c");
         },
         {}, {}, {}, ""},
        {"Ｅカードログ in the raw form finds the runner by the card in brackets", nothing,
         {"Ｅカードログ,2026/11/15 10:45:00,(502) x,y"},
         [](ChangeWorld& w) {
             // The raw form gives no ID: 502 in brackets is a card number and leads to 1002. The
             // whole remainder, date included, is kept as the log with a semicolon put at its end,
             // and the type is set to REGNLY.
             EXPECT_EQ(w.runner(1002).EcardLogType(), "REGNLY");
             EXPECT_EQ(w.runner(1002).EcardLog(), "2026/11/15 10:45:00,(502) x,y;");
         },
         {}, {}, {}, ""},
        {"Ｅカードログ without fields changes nothing", nothing, {"Ｅカードログ,xyz"}, nothing},

        // Results-centre kinds
        {"計セン記録変更 with a clock time sets the goal time", ksenValues, {"計セン記録変更,1001,93000,"},
         [](ChangeWorld& w) {
             // 93000 is read as 9:30:00 and taken as a time of day, so the goal time is set while
             // record and code are cleared. The empty last field sets the added time to zero; a *
             // there, as in the next row, keeps it.
             EXPECT_EQ(matrixOf(w, 1001).KsenGoalTime(), hms(9, 30, 0));
             EXPECT_TRUE(matrixOf(w, 1001).KsenRecordTime().isZero());
             EXPECT_TRUE(matrixOf(w, 1001).KsenResult().isEmpty());
             EXPECT_TRUE(matrixOf(w, 1001).ModifyTime().isZero());
         },
         {}, {}, {}, "ST M21.RK"},
        {"計セン記録変更 with an elapsed time sets the record", ksenValues, {"計セン記録変更,1001,1:05:30,*"},
         [](ChangeWorld& w) {
             EXPECT_EQ(matrixOf(w, 1001).KsenRecordTime(), hms(1, 5, 30));
             EXPECT_TRUE(matrixOf(w, 1001).KsenGoalTime().isZero());
             EXPECT_TRUE(matrixOf(w, 1001).KsenResult().isEmpty());
             EXPECT_EQ(matrixOf(w, 1001).ModifyTime(), hms(0, 1, 0));
         },
         {}, {}, {}, "ST M21.RK"},
        {"計セン記録変更 with a code sets the result", ksenValues, {"計セン記録変更,1001,dnq,*"},
         [](ChangeWorld& w) {
             EXPECT_EQ(matrixOf(w, 1001).KsenResult(), "DNQ");
             EXPECT_TRUE(matrixOf(w, 1001).KsenGoalTime().isZero());
         },
         {}, {}, {}, "ST M21.RK"},
        {"計セン記録変更 with an empty value clears all three", ksenValues, {"計セン記録変更,1001,,*"},
         [](ChangeWorld& w) {
             EXPECT_TRUE(matrixOf(w, 1001).KsenResult().isEmpty());
             EXPECT_TRUE(matrixOf(w, 1001).KsenRecordTime().isZero());
             EXPECT_TRUE(matrixOf(w, 1001).KsenGoalTime().isZero());
         },
         {}, {}, {}, "ST M21.RK"},
        {"計セン記録変更 with * keeps the values and sets the added time", ksenValues, {"計セン記録変更,1001,*,-2"},
         [](ChangeWorld& w) {
             EXPECT_EQ(matrixOf(w, 1001).KsenResult(), "DNF");
             EXPECT_EQ(matrixOf(w, 1001).KsenGoalTime(), hms(10, 50, 0));
             EXPECT_EQ(matrixOf(w, 1001).ModifyTime(), -hms(0, 2, 0));
         },
         {}, {}, {}, "ST M21.RK"},
        {"計セン記録変更 for a runner that does not exist is noted", nothing, {"計セン記録変更,9999,DNF,*"}, nothing,
         {"9999に記録が入力されましたがこのＩＤは存在しません。"}, {}, {}, ""},
        {"記録変更 with a clock time sets the goal time", ksenValues, {"記録変更,1001,10:30:00"},
         [](ChangeWorld& w) {
             EXPECT_EQ(matrixOf(w, 1001).KsenGoalTime(), hms(10, 30, 0));
             EXPECT_TRUE(matrixOf(w, 1001).KsenRecordTime().isZero());
             EXPECT_TRUE(matrixOf(w, 1001).KsenResult().isEmpty());
         },
         {}, {}, {}, "SO ST RK"},
        {"記録変更 with an elapsed time sets the record and keeps the goal time", ksenValues, {"記録変更,1001,0:40:00"},
         [](ChangeWorld& w) {
             // This kind touches less than 計セン記録変更 does: with an elapsed time the goal of 10:50:00
             // stays, where the other kind clears it.
             EXPECT_EQ(matrixOf(w, 1001).KsenRecordTime(), hms(0, 40, 0));
             EXPECT_EQ(matrixOf(w, 1001).KsenGoalTime(), hms(10, 50, 0));
         },
         {}, {}, {}, "SO ST RK"},
        {"記録変更 with an empty value takes back one step", ksenValues, {"記録変更,1001,", "記録変更,1001,"},
         [](ChangeWorld& w) {
             // Two empty records take two steps back: the code and the record are gone, and the
             // goal time is still there. A single wipe of the three values would fail here.
             EXPECT_TRUE(matrixOf(w, 1001).KsenResult().isEmpty());
             EXPECT_TRUE(matrixOf(w, 1001).KsenRecordTime().isZero());
             EXPECT_EQ(matrixOf(w, 1001).KsenGoalTime(), hms(10, 50, 0));
         },
         {}, {}, {}, "SO ST RK"},
        {"記録変更 for a runner that does not exist still marks everything", nothing, {"記録変更,9999,DNF"}, nothing,
         {}, {}, {}, "SO ST RK"},
        {"参考記録 sets the reference-record flag", nothing, {"参考記録,1001,True"},
         [](ChangeWorld& w) { EXPECT_TRUE(w.runner(1001).ReferRecord()); }, {}, {}, {}, "M21.RK"},
        {"代走 shows the substitute in place of the entry", nothing, {"代走,1001,True,代理 走者,代理クラブ"},
         [](ChangeWorld& w) {
             // Namae and Shozoku give the substitute, while EntryNamae still gives the entered
             // name. Kana and age are blank because the record brings none for the substitute, and
             // those of the entry would describe the wrong person.
             const clsRunnerDataPrivate& r = w.runner(1001);
             EXPECT_TRUE(r.PinchRunner());
             EXPECT_EQ(r.Namae(), "代理 走者");
             EXPECT_EQ(r.Shozoku(), "代理クラブ");
             EXPECT_TRUE(r.Furigana().isEmpty());
             EXPECT_EQ(r.Age(), 0);
             EXPECT_EQ(r.EntryNamae(), "名前1001");
         },
         {}, {}, {}, "M21.RK"},
        {"代走 False takes the substitute back",
         [](ChangeWorld& w) {
             w.runner(1001).SetPinchRunner(true);
             w.runner(1001).SetPinchRunnerName("代理");
         },
         {"代走,1001,False,無視,無視"},
         [](ChangeWorld& w) {
             EXPECT_FALSE(w.runner(1001).PinchRunner());
             EXPECT_EQ(w.runner(1001).Namae(), "名前1001");
             EXPECT_EQ(w.runner(1001).Age(), 30);
         },
         {}, {}, {}, "M21.RK"},
        {"異常データ確認 accepts irregular card data", nothing, {"異常データ確認,1001,True"},
         [](ChangeWorld& w) { EXPECT_TRUE(matrixOf(w, 1001).IrregularPermission()); }, {}, {}, {}, ""},
        {"Ｅカード遅刻確認 accepts irregular card data and marks everything", nothing,
         {"Ｅカード遅刻確認,1001,True", "Ｅカード遅刻確認,9999,True"},
         [](ChangeWorld& w) { EXPECT_TRUE(matrixOf(w, 1001).IrregularPermission()); }, {}, {}, {}, "SO ST RK"},
        {"Ｅカード遅刻 sets the added time, 0 for no time", nothing, {"Ｅカード遅刻,1001,0:05:00", "Ｅカード遅刻,1002,abc"},
         [](ChangeWorld& w) {
             EXPECT_EQ(matrixOf(w, 1001).ModifyTime(), hms(0, 5, 0));
             EXPECT_TRUE(matrixOf(w, 1002).ModifyTime().isZero());
         },
         {}, {}, {}, "SO ST RK"},

        // Goal-timer kinds
        {"GSYS読込 stores the entry count of a disk", nothing, {"GSYS読込,3,120", "GSYS読込,0,5"},
         [](ChangeWorld& w) { EXPECT_EQ(w.mainData.GsysData()->DataCount(3), 120); }, {}, {}, {}, ""},
        {"GSYS読込 of a disk out of range is an error", nothing, {"GSYS読込,101,5"}, nothing, {}, {"GSYS読込,101,5"}, {},
         ""},
        {"GSYSデータ stores one goal entry", nothing, {"GSYSデータ,7,10:45:00,1001"},
         [](ChangeWorld& w) {
             // Field 2 is the time and field 3 the ID. In a ゴール record these two swap places,
             // though both kinds begin with the goal number.
             EXPECT_EQ(w.mainData.GsysData()->ID(7), 1001);
             EXPECT_EQ(w.mainData.GsysData()->GoalTime(7), hms(10, 45, 0));
             EXPECT_TRUE(matrixOf(w, 1001).ManualGoalTime().isZero()) << "runners get it with GSYS有効範囲";
         },
         {}, {}, {}, ""},
        {"GSYSデータ of an ID that does not exist is stored and noted", nothing, {"GSYSデータ,7,10:45:00,9999"},
         [](ChangeWorld& w) { EXPECT_EQ(w.mainData.GsysData()->ID(7), 9999); },
         {"GSYSデータ(7)に存在しないID(9999)がありました。このデータは無視されます。"}, {}, {}, ""},
        {"GSYSデータ with a goal time that is no time stores the entry without time",
         [](ChangeWorld& w) { w.mainData.gsysData().SetGoalTime(7, hms(10, 0, 0)); }, {"GSYSデータ,7,1045xx,1001"},
         [](ChangeWorld& w) {
             // The ID is stored although the record is reported, and the 10:00:00 from the set-up
             // must go: keeping it would pair runner 1001 with the time of an earlier entry.
             EXPECT_EQ(w.mainData.GsysData()->ID(7), 1001);
             EXPECT_TRUE(w.mainData.GsysData()->GoalTime(7).isZero());
         },
         {}, {"GSYSデータ,7,1045xx,1001"}, {}, ""},
        {"ゴール moving a goal number clears the runner it belonged to",
         [](ChangeWorld& w) {
             // Goal number 7 and the manual goal time of 1001 are set to match, as if the entry
             // had already been handed out. When 7 goes to 1002, the time has to be taken from
             // 1001 as well, or that runner would keep a finish the goal timer no longer lists.
             w.mainData.gsysData().SetID(7, 1001);
             w.mainData.gsysData().SetGoalTime(7, hms(10, 45, 0));
             w.runner(1001).matrix().SetManualGoalTime(hms(10, 45, 0));
         },
         {"ゴール,7,1002,10:46:00"},
         [](ChangeWorld& w) {
             EXPECT_TRUE(matrixOf(w, 1001).ManualGoalTime().isZero());
             EXPECT_EQ(w.mainData.GsysData()->ID(7), 1002);
             EXPECT_EQ(w.mainData.GsysData()->GoalTime(7), hms(10, 46, 0));
         },
         {"GSYSデータに変更がありました(1001→1002)。1001のゴールデータは消去されました。"}, {}, {}, ""},
        {"ゴール with a goal number out of range is an error", nothing, {"ゴール,2001,1001,10:00:00"}, nothing, {},
         {"ゴール,2001,1001,10:00:00"}, {}, ""},
        {"GSYS有効範囲 hands the leading entries to their runners",
         [](ChangeWorld& w) {
             // Goal numbers 1 to 5 get the times 10:41:00 to 10:45:00. Number 3 has an ID without
             // a runner, which adds no note here. Number 4 has ID 0 and ends the leading run, so
             // 2001 at number 5 gets nothing.
             clsGsysDataPrivate& g = w.mainData.gsysData();
             const qint32 ids[] = {1001, 1002, 9999, 0, 2001};
             for (int goal = 1; goal <= 5; ++goal) {
                 g.SetID(goal, ids[goal - 1]);
                 g.SetGoalTime(goal, hms(10, 40 + goal, 0));
             }
             w.runner(1002).matrix().SetKsenResult("DNS");
         },
         {"GSYS有効範囲,"},
         [](ChangeWorld& w) {
             EXPECT_EQ(matrixOf(w, 1001).ManualGoalTime(), hms(10, 41, 0));
             EXPECT_EQ(matrixOf(w, 1002).ManualGoalTime(), hms(10, 42, 0));
             EXPECT_TRUE(matrixOf(w, 1002).KsenResult().isEmpty());
             EXPECT_TRUE(matrixOf(w, 2001).ManualGoalTime().isZero()) << "behind the gap at goal number 4";
         },
         {"1002は欠席に設定されていましたが、ＧＳＹＳ記録が入力されたので欠席を取り消しました。"}, {}, {}, "SO ST RK"},

        // Lap kinds
        {"ラップ stores the legs", nothing, {"ラップ,1001,0:05:12,0:04:00"},
         [](ChangeWorld& w) {
             EXPECT_EQ(lapOf(w, 1001, 1), hms(0, 5, 12));
             EXPECT_EQ(lapOf(w, 1001, 2), hms(0, 4, 0));
         },
         {}, {}, {}, ""},
        {"ラップ without legs or runner is skipped", nothing, {"ラップ,1001,", "ラップ,9999,0:05:12"},
         [](ChangeWorld& w) {
             // A record that brings no leg must not leave an empty set of laps behind, since
             // readers such as modelSnapshot ask IsLapDataExist before they take the legs.
             EXPECT_FALSE(w.mainData.IsLapDataExist(1001));
             EXPECT_FALSE(w.mainData.IsLapDataExist(9999));
         }},
        {"Ｅカードラップ stores the punches", nothing, {"Ｅカードラップ,1001,10:05:00,10:12:00"},
         [](ChangeWorld& w) {
             // Punches are times of day and are turned into legs: 10:05:00 less the start 10:00:00
             // is 0:05:00, and 10:12:00 less 10:05:00 is 0:07:00. A ラップ record brings finished
             // legs, which are stored as they are.
             EXPECT_EQ(lapOf(w, 1001, 1), hms(0, 5, 0));
             EXPECT_EQ(lapOf(w, 1001, 2), hms(0, 7, 0));
         },
         {}, {}, {}, "SO ST RK"},
        {"Ｅカードラップ with a first punch at the start warns of a card not activated", nothing,
         {"Ｅカードラップ,1001,10:00:00,10:12:00"}, nothing,
         {"1001のラップ(Ｓ→１)のデータがありません。アクティベート不良の可能性があります。記録を確認してください。"},
         {}, {}, "SO ST RK"},

        // Keys the data library does not know
        {"an unknown kind travels on as extra change data", nothing, {"リレー,ＩＤ変更,T01,1001,1002"}, nothing, {}, {},
         {}, NoSort, {"リレー|ＩＤ変更,T01,1001,1002"}},
        {"a key alone travels on with an empty remainder", nothing, {"中間情報"}, nothing, {}, {}, {}, NoSort,
         {"中間情報|"}},
        {"a blank before the comma belongs to the key", nothing, {"欠席 ,1002"},
         [](ChangeWorld& w) { EXPECT_TRUE(matrixOf(w, 1002).KsenResult().isEmpty()); }, {}, {}, {}, NoSort,
         {"欠席 |1002"}},
        {"blanks around a record are not part of it", nothing, {"  欠席,1002  "},
         [](ChangeWorld& w) { EXPECT_EQ(matrixOf(w, 1002).KsenResult(), "DNS"); }, {}, {}, {}, "M21.ST"},
        {"the journal replayed at log-in marks everything once", nothing, {"欠席,1002", "大会データ,名前,,,,"}, nothing,
         {}, {}, {}, "SO ST RK M21.ST", {}, false},
    };
    return cases;
}

TEST(ChangeRecordKinds, EveryKindChangesTheModelAsItSays)
{
    for (const KindCase& row : kindCases()) {
        SCOPED_TRACE(row.name);
        ChangeWorld world(row.connected);
        world.addRunner(1001, "M21", hms(10, 0, 0), 501);
        world.addRunner(1002, "M21", hms(10, 1, 0), 502);
        world.addRunner(2001, "W21", hms(10, 0, 0), 601);
        row.before(world);
        // Has to come after the runners and the row's own set-up: marks left over from those would
        // be found by the sort and taken for the work of the records.
        world.settle();

        world.apply(row.records);

        row.after(world);
        EXPECT_EQ(world.takeNotes(), row.notes);
        EXPECT_EQ(world.takeErrors(), row.errors);
        EXPECT_EQ(world.goalEvents(), row.goalEvents);
        // The bar keeps several sorts apart. Two sorts in one batch would give a text with a bar
        // in it, which no row expects, so a row with marks also proves that the sort ran once.
        EXPECT_EQ(world.sortMarks.isEmpty() ? NoSort : world.sortMarks.join(u'|'), row.marks);
        EXPECT_EQ(world.extras, row.extras);
    }
}

QStringList loadingProgress(const ChangeWorld& world)
{
    QStringList values;
    for (const QString& change : world.statusChanges)
        if (change.startsWith(u"セーブデータ読込="))
            values << change.mid(QStringLiteral("セーブデータ読込=").size());
    return values;
}

TEST(ChangeJournalApplier, ReportsProgressAboutTenTimesABatch)
{
    // For 101 records the values fit a report at every eleventh record: 11%, 22% and so on to 99%,
    // then 100% at the end. With the two leading 0% that makes twelve entries.
    QStringList upTo99 = {"0%", "0%"};
    for (int p = 11; p <= 99; p += 11)
        upTo99 << QString::number(p) + u'%';
    upTo99 << "100%";
    struct Row {
        int records;
        QStringList progress;
    };
    // With sixteen records the values fit a report at every second one, its position from 0 taken
    // over 15 and cut to a whole percent: 2 of 15 is 13%, 4 of 15 is 26% and 14 of 15 is 93%. An
    // empty batch still opens with 0% and closes with 100%.
    const Row rows[] = {
        {0, {"0%", "100%"}},
        {1, {"0%", "100%"}},
        {16, {"0%", "0%", "13%", "26%", "40%", "53%", "66%", "80%", "93%", "100%"}},
        {101, upTo99},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.records);
        ChangeWorld world;
        world.apply(QStringList(row.records, QStringLiteral("確認事項確認")));
        EXPECT_EQ(loadingProgress(world), row.progress);
    }
}

TEST(ChangeJournalApplier, TheJournalAtLogInIsAlwaysSortedALiveBatchOnlyWhenItChangedSomething)
{
    struct Row {
        const char* name;
        bool connected;
        QStringList records;
        bool sorted;
    };
    // 大会データ and 確定方式 set values in the event and still bring no sort, so in a live batch the kind
    // of record decides. 確認事項確認 does bring one, even though it sets none of the change marks.
    const Row rows[] = {
        {"an empty journal at log-in", false, {}, true},
        {"a journal of extra kinds at log-in", false, {"リレー,x"}, true},
        {"an empty live batch", true, {}, false},
        {"a live batch of event data and extra kinds", true, {"大会データ,名前,,,,", "確定方式,通常", "リレー,x"}, false},
        {"a live batch with one change", true, {"リレー,x", "確認事項確認"}, true},
        {"a live batch of empty records", true, {"", "   "}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChangeWorld world(row.connected);
        world.apply(row.records);
        EXPECT_EQ(world.sortMarks.size(), row.sorted ? 1 : 0);
        // The sort comes after the loading has reported 100%, so the last status change tells
        // which of the two ended the batch. last() needs at least one entry, which the 0% and 100%
        // of an empty batch provide.
        EXPECT_EQ(world.statusChanges.last(), row.sorted ? "データソート=100%" : "セーブデータ読込=100%");
    }
}

TEST(ChangeJournalApplier, ANullValueIsAnEmptyBatch)
{
    ChangeWorld world;
    // The batch parameter can hold no list at all. That must run the same course as an empty list,
    // down to the progress reports.
    basDataSet::ApplyChangeData(world.system(), std::nullopt);
    EXPECT_EQ(loadingProgress(world), (QStringList{"0%", "100%"}));
}

// A step that fails is skipped; the steps before and after it stay done, the
// record is reported once, and the records after it are applied: a client
// is never stopped by one record it cannot apply.
TEST(ChangeJournalApplier, AFailingStepSkipsOnlyItselfAndReportsTheRecordOnce)
{
    ChangeWorld world;
    world.addRunner(1001);
    world.addRunner(1002);
    // Two steps of this record fail: 99999999999 does not fit the control count, and 40000 minutes
    // are more than 32767, the largest signed 16-bit number. Good values stand before and behind
    // them, so a stop at the first failure would show.
    const QString classInfo = QStringLiteral("クラス情報,M21,5,99999999999,,,,40000,-10,ＥＭＩＴ");
    const QString tooLargeId = QStringLiteral("欠席,99999999999");

    // The good record stands last, since only there does it prove that the failures before it did
    // not end the batch. The ID in the second is beyond 2147483647, the largest signed 32-bit
    // number.
    world.apply({classInfo, tooLargeId, "欠席,1002"});

    const clsClassData& m21 = world.classNamed("M21");
    EXPECT_EQ(m21.PrizeCount(), 5);
    EXPECT_EQ(m21.ControlCount(), 0) << "a count too large for its field";
    EXPECT_TRUE(m21.LimitTime().isZero()) << "minutes beyond 16 bits";
    EXPECT_EQ(m21.ShiftTime(), -hms(0, 10, 0));
    EXPECT_EQ(m21.PunchType(), "ＥＭＩＴ");
    EXPECT_EQ(world.runner(1002).Result(), "DNS");
    EXPECT_EQ(world.takeErrors(), (QStringList{classInfo, tooLargeId}));
    EXPECT_EQ(world.statusChanges.last(), "データソート=100%");
}

TEST(ChangeJournalApplier, ARecordErrorShowsTheTrimmedRecordOnItsOwnLine)
{
    ChangeWorld world;
    // Goal number 0 is out of range and makes the record fail. The blanks around the record are
    // cut off before it is quoted.
    world.apply({"  ゴール,0,1001,10:00:00  "});
    // takeErrors reads the record back only from "…エラーが発生しました", a new
    // line, two blanks and the record in brackets.
    EXPECT_EQ(world.takeErrors(), QStringList{"ゴール,0,1001,10:00:00"});
}

// The error window lays its text out whole: a record of megabytes from an old
// journal would freeze every client replaying it.
TEST(ChangeJournalApplier, ARecordErrorQuotesOnlyTheStartOfALongRecord)
{
    ChangeWorld world;
    // Each repeat adds eight characters, so the record is more than 800000 long. It fails because
    // of its goal number 0, whatever its length.
    const QString record = QStringLiteral("ゴール,0,1001,10:00:00") + QStringLiteral(",0:01:02").repeated(100000);
    world.apply({record});
    const QStringList errors = world.takeErrors();
    ASSERT_EQ(errors.size(), 1);
    // takeErrors strips the frame only if the closing bracket is still there, so this also checks
    // that the record is shortened inside the brackets.
    EXPECT_EQ(errors.first(), record.left(200) + QStringLiteral("…"));
}

// Same-day entries are sent as one record a runner and then a header; the
// batch may end in between.
TEST(ChangeJournalApplier, HeldSameDayLinesWaitForTheirHeaderAcrossBatches)
{
    const QString header = QStringLiteral("オープン参加ヘッダー,ＩＤ,クラス,スタート時刻,Ｅカード番号,名前,ふりがな,所属");
    ChangeWorld world;
    // Two batches with one line each, for different classes: the hold has to outlast the call and
    // collect lines, not just keep the latest one.
    world.apply({"オープン参加リスト,1401,M21,12:00:00,800001,山口　さくら,やまぐち　さくら,大阪ＯＬＣ"});
    world.apply({"オープン参加リスト,1402,W21,12:01:00,800002,石川　陽菜,いしかわ　ひな,名古屋大学ＯＬＣ"});
    EXPECT_FALSE(world.mainData.IsIDExist(1401));

    world.apply({header});

    ASSERT_TRUE(world.mainData.IsIDExist(1401));
    ASSERT_TRUE(world.mainData.IsIDExist(1402));
    EXPECT_EQ(world.runner(1401).EntryType(), mdeOpenEntry);
    EXPECT_EQ(world.runner(1402).ClassName(), "W21");
    EXPECT_EQ(world.mainData.SearchIDfromEcardNum(800002), 1402);
    EXPECT_EQ(world.sortMarks.last().left(8), "SO ST RK");

    // A second header must find nothing held. Lines that had been kept would be handed over again,
    // so the count and the errors are checked for a trace of that.
    world.apply({header});
    EXPECT_EQ(world.mainData.RunnerCount(mdrAll), 2) << "the held lines were handed over once";
    EXPECT_TRUE(world.takeErrors().isEmpty());
}

// Lines held when the line drops or the server resets belong to the event
// that was dropped; after the reload they must not turn up as entries.
TEST(ChangeJournalApplier, HeldLinesAreForgottenOnResetAndDisconnect)
{
    struct Row {
        const char* name;
        std::function<void(clsVezuvuNetworkSystem&)> drop;
    };
    const Row rows[] = {
        {"reset", [](clsVezuvuNetworkSystem& line) { line.RaiseStatusChange("リセット", QString()); }},
        {"disconnect", [](clsVezuvuNetworkSystem& line) { line.RaiseNetworkDisconnect(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ChangeWorld world;
        world.apply({"オープン参加リスト,1401,M21,12:00:00,800001,山口　さくら,やまぐち　さくら,大阪ＯＬＣ",
                     "追加スタートリスト,1501,M21,12:30:00,900001,追加　一郎,ついか　いちろう,30,大阪ＯＬＣ"});

        row.drop(world.networkSystem());
        // The drop takes the classes with it, so M21 is added again. Without the class, a count of
        // 0 could come from entries that found no class, and the test would prove nothing about
        // the held lines.
        world.mainData.AddClass("M21");
        world.apply({"オープン参加ヘッダー,ＩＤ,クラス,スタート時刻,Ｅカード番号,名前,ふりがな,所属",
                     "追加スタートリストヘッダー,ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属"});

        EXPECT_EQ(world.mainData.RunnerCount(mdrAll), 0);
    }
}

QStringList sampleEventLines(const QString& fileName)
{
    const auto lines = CbasGeneral::ReadTextLines(SourceTree::path(QStringLiteral(VEZUVU_SAMPLE_EVENT "/")) + fileName, false);
    if (!lines || !*lines) {
        // ADD_FAILURE is used because the ASSERT_ macros need a function that returns nothing. The
        // caller goes on with an empty list and has to cope with it.
        ADD_FAILURE() << "cannot read " << fileName.toStdString();
        return {};
    }
    return **lines;
}

// What a program can see of the event, one line per fact.
QStringList modelSnapshot(const clsMainData& mainData)
{
    auto t = [](TimeValue v) { return QString::number(v.milliseconds()); };
    QStringList facts;
    facts << mainData.TaikaiName() + u'|' + t(mainData.TaikaiDate()) + u'|' + t(mainData.PenacheckTime()) + u'|'
            + t(mainData.KakuteiTime());
    for (const auto& runner : mainData.Runners()) {
        const clsResultMatrix& m = runner->ResultMatrix();
        // arg fills the lowest-numbered markers still open, so the values must be passed in the
        // order of their numbers. Swapping two calls would put values under the wrong label.
        QString fact = QStringLiteral("%1 %2 %3 %4 %5 res=%6 goal=%7 rec=%8 st=%9 rank=%10")
                           .arg(runner->ID())
                           .arg(runner->ClassName(), t(runner->StartTime()), runner->Namae())
                           .arg(runner->EcardNum())
                           .arg(runner->Result(), t(runner->GoalTime()), t(runner->RecordTime()))
                           .arg(int(runner->Status()))
                           .arg(runner->Rank());
        fact += QStringLiteral(" prize=%1 over=%2 ksen=%3 auto=%4")
                    .arg(int(runner->Prize()))
                    .arg(int(runner->TimeOver()))
                    .arg(m.KsenResult(), m.AutoResult());
        if (runner->IsLapDataExist()) {
            const std::shared_ptr<clsLapData> lap = runner->LapData();
            for (int leg = 1; leg <= clsLapData::MaxLegs; ++leg)
                fact += u' ' + t(lap->LapTime(leg));
        }
        facts << fact;
    }
    for (int c = 1; c <= mainData.ClassCount(); ++c) {
        const std::shared_ptr<clsClassData> classData = mainData.ClassData(c);
        // The orders are written out as IDs because two worlds could agree on the rank of each
        // runner and still list runners with equal ranks differently.
        QStringList start;
        for (const auto& runner : classData->StartOrder())
            start << QString::number(runner->ID());
        QStringList result;
        for (const auto& runner : classData->ResultOrder())
            result << QString::number(runner->ID());
        facts << classData->ClassName() + u'|' + start.join(u',') + u'|' + result.join(u',') + u'|'
                + t(classData->KakuteiRecord()) + u'|' + t(classData->CurrentLimitTime()) + u'|'
                + t(classData->CurrentPrizeTime());
    }
    return facts;
}

void loadSampleEvent(ChangeWorld& world)
{
    basDataSet::LoadClassList(world.system(), sampleEventLines("Class.dat"));
    basDataSet::LoadStartList(world.system(), sampleEventLines("Startlist.dat"));
}

// A client that joins late replays the journal in one go; a client that was
// there all along applied the same records one live batch at a time. Both
// must end with the same event.
TEST(ChangeJournalApplier, ReplayingTheJournalGivesTheEventLiveBatchesGave)
{
    const QStringList journal = sampleEventLines("Change.dat");
    // sampleEventLines gives an empty list when the file cannot be read. Two worlds without
    // records would match, so the test stops here instead of comparing nothing.
    ASSERT_GT(journal.size(), 100);

    // The line is down, so the whole batch counts as the journal at log-in: it is sorted after
    // loading, and no goal events are raised.
    ChangeWorld replayed(false);
    loadSampleEvent(replayed);
    replayed.apply(journal);

    ChangeWorld live(false);
    loadSampleEvent(live);
    // A client that was there from the start first gets the journal as it stood then, which is
    // empty. This also brings the log-in sort for the loaded lists.
    live.apply({});
    // From here on the records are live. Set any earlier, the flag would make the empty batch
    // above a live one, which is not sorted.
    live.network().connected = true;
    // One batch to a record gives the widest difference from the single replay: sorts run between
    // the records, so a record whose effect leans on the sorted state would show up below.
    for (const QString& record : journal)
        live.apply({record});

    EXPECT_TRUE(replayed.takeErrors().isEmpty());
    EXPECT_TRUE(live.takeErrors().isEmpty());
    EXPECT_EQ(replayed.takeNotes(), live.takeNotes());
    EXPECT_TRUE(replayed.goalEvents().isEmpty()) << "a replay announces nothing again";
    // One goal event is wanted for each card-timing record. The comma in the pattern ends the
    // kind, so a longer kind that begins alike is not counted.
    EXPECT_EQ(live.goalEvents().size(), journal.filter(QRegularExpression("^自動計時データ,")).size());

    const QStringList a = modelSnapshot(replayed.mainData);
    const QStringList b = modelSnapshot(live.mainData);
    // The loop below indexes both lists up to the size of a, so unequal sizes have to stop the
    // test here.
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i], b[i]);
    // The comparison would also hold if both worlds had dropped the same records, so two outcomes
    // of the journal are checked on their own: a same-day entry and more than 40 sets of laps.
    EXPECT_TRUE(replayed.mainData.IsIDExist(1401)) << "the same-day entries of the journal";
    EXPECT_GT(replayed.mainData.LapDataSet().count(), 40);
}

} // namespace
