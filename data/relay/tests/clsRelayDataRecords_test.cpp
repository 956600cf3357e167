/*
 * Checks the single-line relay records that change a model already loaded: restart times, team
 * options and runner changes. Each record goes through ApplyRelayRecord, which splits it at the
 * commas, picks the action by the first field and then changes a class or a team. A record that
 * cannot apply leaves a note and no operator's message, and configChanged tells whether a record
 * counted as a change.
 */
#include "RelayTestSupport.h"

namespace {

// A model with class M21 of three legs and teams 7 (runners 101 to 103) and
// 8 (runners 201 to 203), as the option data leave it before the journal.
class RelayRecords : public RelayFixture {
protected:
    // The class section gives M21 its three legs, which a runner change later relies on. The
    // qualification cells are left empty, so both teams start out ranked.
    RelayRecords()
    {
        model().LoadRelayClassSection(section({"クラス,走者数", "M21,3"}));
        model().LoadRelayTeamSection(
            section({"コード,クラス,資格,1走,2走,3走", "7,M21,,101,102,103", "8,M21,,201,202,203"}));
    }
    std::shared_ptr<clsRelayTeamData> team(const QString& code) { return relay().RelayTeams().item(code); }
};

TEST_F(RelayRecords, ARestartRecordSetsTheLegsBanAndRestartTimes)
{
    model().ApplyRelayRecord("ウムスタート設定,M21,3,11:00:00,11:10:00");
    const auto m21 = relay().RelayClass("M21");
    EXPECT_EQ(m21->UmStartLimitTime(3), hms(11, 0, 0));
    EXPECT_EQ(m21->UmStartStartTime(3), hms(11, 10, 0));
    EXPECT_TRUE(model().configChanged());
    EXPECT_TRUE(notes().isEmpty());
}

TEST_F(RelayRecords, RecordsThatCannotApplyLeaveANoteAndChangeNothing)
{
    struct Row {
        const char* name;
        QString record;
        QString note;
    };
    const Row rows[] = {
        {"restart for an unknown class", "ウムスタート設定,M99,3,11:00:00,11:10:00", "[ウム設定追加] リレークラス名が不正です"},
        {"restart for leg 21", "ウムスタート設定,M21,21,11:00:00,11:10:00", "[ウム設定追加] 走順が不正です"},
        {"option for an unknown team", "チームオプション,12,資格,オープン", "[チーム設定Ｅカード] チームコード12が不正です"},
        {"option without a name", "チームオプション,7,,x", "[チーム設定Ｅカード] オプション名がありません"},
        {"runner change for an unknown team", "ＩＤ変更,99,301,302,303",
         "[チーム設定Ｅカード] チームコード99が不正です"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Notes pile up in the error system, so they are cleared to compare each row with its own
        // note alone. The model is not reset, so configChanged staying false covers all rows up to
        // this one.
        errorSystem.ClearNote();
        model().ApplyRelayRecord(row.record);
        EXPECT_EQ(notes(), QStringList{row.note});
        EXPECT_FALSE(model().configChanged());
    }
    EXPECT_EQ(relay().RelayClass("M21")->UmStartStartTime(3), TimeValue());
    EXPECT_TRUE(team("7")->IsQualified());
    EXPECT_EQ(team("7")->OptionData().count(), 0);
    // Runner 301 occurs only in the refused record, so finding no team shows that the index was
    // not touched.
    EXPECT_EQ(relay().SearchTeamFromID(301), nullptr);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(RelayRecords, TheQualificationRecordDecidesWhetherTheTeamIsRanked)
{
    model().ApplyRelayRecord("チームオプション,7,資格,オープン");
    EXPECT_EQ(team("7")->Qualification(), "オープン");
    EXPECT_FALSE(team("7")->IsQualified());
    // An empty value is a valid setting here: it takes the qualification away and the team is
    // ranked again.
    model().ApplyRelayRecord("チームオプション,7,資格,");
    EXPECT_TRUE(team("7")->IsQualified());
    model().ApplyRelayRecord("チームオプション,7,備考,区間賞");
    EXPECT_EQ(team("7")->Memo(), "区間賞");
    // 資格 and 備考 have fields of their own on the team, so neither is listed as an extra option.
    EXPECT_EQ(relay().TeamOptionList().count(), 0);
    EXPECT_TRUE(model().configChanged());
}

TEST_F(RelayRecords, AnOtherOptionKeepsItsLatestValueAndIsListedOnce)
{
    model().ApplyRelayRecord("チームオプション,7,コメント,first");
    model().ApplyRelayRecord("チームオプション,7,shirt,red");
    model().ApplyRelayRecord("チームオプション,7,コメント,second");
    // The list of option names ignores case, so SHIRT from team 8 adds nothing to the shirt
    // already listed.
    model().ApplyRelayRecord("チームオプション,8,SHIRT,blue");

    const auto& options = team("7")->OptionData();
    ASSERT_EQ(options.count(), 2);
    // Setting コメント again moves it to the end of the team's options, so shirt is now first. The
    // model's list of names keeps the order of first appearance, with コメント still at 1.
    EXPECT_EQ(options.keyAt(1), "shirt");
    EXPECT_EQ(options.item("コメント"), "second");
    EXPECT_EQ(relay().TeamOptionList().count(), 2);
    EXPECT_EQ(relay().TeamOptionList().item(1), "コメント");
    EXPECT_EQ(relay().TeamOptionList().item(2), "shirt");
}

TEST_F(RelayRecords, ARunnerChangeSetsEveryLegOfTheClass)
{
    // The record names two runners for a class of three legs. The third leg is set to 0 and does
    // not keep runner 103.
    model().ApplyRelayRecord("ＩＤ変更,7,201,202");
    EXPECT_EQ(team("7")->RunnerID(1), 201);
    EXPECT_EQ(team("7")->RunnerID(2), 202);
    EXPECT_EQ(team("7")->RunnerID(3), 0);
    EXPECT_TRUE(model().configChanged());
}

TEST_F(RelayRecords, AfterARunnerChangeTheIndexAnswersWithTheNewRunners)
{
    // Leg 2 keeps its runner, while 0 empties leg 3. The index must drop 101 and 103, gain 301 and
    // still find 102.
    model().ApplyRelayRecord("ＩＤ変更,7,301,102,0");

    EXPECT_EQ(relay().SearchTeamFromID(301), team("7"));
    EXPECT_EQ(relay().SearchTeamFromID(101), nullptr);
    EXPECT_EQ(relay().SearchTeamFromID(102), team("7"));
    EXPECT_EQ(relay().SearchTeamFromID(103), nullptr);
}

TEST_F(RelayRecords, TwoTeamsTradingRunnersEndWithEachOthersRunners)
{
    model().ApplyRelayRecord("ＩＤ変更,7,201,102,103");
    // Until the second record both teams list runner 201.
    EXPECT_EQ(relay().SearchTeamFromID(201), team("8"));
    model().ApplyRelayRecord("ＩＤ変更,8,101,202,203");

    // When team 8 gives up 201, the index must pass to team 7, which already lists that runner.
    // Merely deleting the entry would leave 201 without a team.
    EXPECT_EQ(relay().SearchTeamFromID(201), team("7"));
    EXPECT_EQ(relay().SearchTeamFromID(101), team("8"));
    EXPECT_EQ(relay().SearchTeamFromID(202), team("8"));
}

TEST_F(RelayRecords, AnUnknownKindChangesNothingButCountsAsAChange)
{
    model().ApplyRelayRecord("新しい設定,7,x");
    EXPECT_TRUE(notes().isEmpty());
    // This differs from a known kind with bad fields, which leaves a note and no change.
    EXPECT_TRUE(model().configChanged());
}

TEST_F(RelayRecords, FieldsAreTrimmedAndMissingOnesReadEmpty)
{
    // The kind is trimmed as well, or the record would not be recognised. The fifth field is
    // absent, so leg 2 gets a ban time and no restart time.
    model().ApplyRelayRecord(" ウムスタート設定 , M21 , 2 , 11:00:00 ");
    EXPECT_EQ(relay().RelayClass("M21")->UmStartLimitTime(2), hms(11, 0, 0));
    EXPECT_EQ(relay().RelayClass("M21")->UmStartStartTime(2), TimeValue());
}

} // namespace
