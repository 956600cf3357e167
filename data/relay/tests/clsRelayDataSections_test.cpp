/*
 * Checks how the class, team, restart and club member sections of the option data become classes,
 * teams, times and rosters. A test hands lines to a Load method: the first line that is not blank
 * names the columns, and the rows below are matched to them by position. Results are read back
 * through relay(), and complaints arrive in errors as operator's messages. The model keeps what it
 * has loaded and errors keeps its lines, so tests that load again reset or clear whatever they
 * compare afresh.
 */
#include "RelayTestSupport.h"

#include <functional>

namespace {

using RelaySections = RelayFixture;

TEST_F(RelaySections, ATeamRowMakesATeamWithItsRunnersByLeg)
{
    model().LoadRelayTeamSection(section({"コード,クラス,チーム,1走,2走,3走,備考", "7,M21,Team A,101,102,0,x"}));

    ASSERT_EQ(relay().RelayTeams().count(), 1);
    const auto team = relay().RelayTeams().item(1);
    EXPECT_EQ(team->RelayTeamCode(), "7");
    EXPECT_EQ(team->RelayClassName(), "M21");
    EXPECT_EQ(team->RelayTeamName(), "Team A");
    EXPECT_EQ(team->RunnerID(1), 101);
    EXPECT_EQ(team->RunnerID(2), 102);
    EXPECT_EQ(team->RunnerID(3), 0);
    EXPECT_EQ(team->Memo(), "x");
    EXPECT_EQ(relay().SearchTeamFromID(101), team);
    EXPECT_EQ(relay().SearchTeamFromID(102), team);
    // Leg 3 holds 0, which means no runner, so 0 must not lead to this team in the index.
    EXPECT_EQ(relay().SearchTeamFromID(0), nullptr);
    // No class section was loaded: naming M21 in a team row is enough to make the class.
    EXPECT_EQ(relay().RelayClass("M21")->TeamData(1), team);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(RelaySections, TeamHeadingsAreKnownByAnyOfTheirNamesInAnyWidth)
{
    struct Row {
        const char* name;
        QString heading;
        QString cell;
        // Picks the field that the heading under test should have filled, so one loop can serve
        // codes, names, clubs and legs.
        std::function<QString(const clsRelayTeamData&)> read;
        QString expected;
    };
    const auto code = [](const clsRelayTeamData& t) { return t.RelayTeamCode(); };
    const auto teamName = [](const clsRelayTeamData& t) { return t.RelayTeamName(); };
    const auto club = [](const clsRelayTeamData& t) { return t.ClubName(); };
    const auto memo = [](const clsRelayTeamData& t) { return t.Memo(); };
    const auto qualification = [](const clsRelayTeamData& t) { return t.Qualification(); };
    const auto leg = [](int n) { return [n](const clsRelayTeamData& t) { return QString::number(t.RunnerID(n)); }; };
    // Headings are compared in upper-case full width, so id:2 is read as ＩＤ：２ and means leg 2. A
    // heading of 走 with no number means leg 0.
    const Row rows[] = {
        {"team code", "チームコード", "12", code, "12"},
        {"team number", "チーム番号", "12", code, "12"},
        {"team ID half-width", "チームID", "12", code, "12"},
        {"code in half-width kana", "ｺｰﾄﾞ", "12", code, "12"},
        {"team name", "チーム名", "Alpha", teamName, "Alpha"},
        {"team", "チーム", "Alpha", teamName, "Alpha"},
        {"name", "名前", "Alpha", teamName, "Alpha"},
        {"club", "クラブ", "OLC", club, "OLC"},
        {"group", "団体名", "OLC", club, "OLC"},
        {"affiliation", "所属", "OLC", club, "OLC"},
        {"qualification", "資格", "オープン", qualification, "オープン"},
        {"remarks", "特別表彰", "x", memo, "x"},
        {"memo in half-width kana", "ﾒﾓ", "x", memo, "x"},
        {"id and leg", "id:2", "202", leg(2), "202"},
        {"full-width id and leg", "ＩＤ：１", "201", leg(1), "201"},
        {"leg with full-width digit", "３走", "203", leg(3), "203"},
        {"leg 10", "10走", "210", leg(10), "210"},
        {"leg alone names leg 0", "走", "200", leg(0), "200"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model().ResetRelayData();
        // The heading under test is always the third column. For the team code rows this gives two
        // code columns, and the later one wins: 12 replaces 99 without a message.
        model().LoadRelayTeamSection(
            section({QStringLiteral("コード,クラス,") + row.heading, QStringLiteral("99,M21,") + row.cell}));
        ASSERT_EQ(relay().RelayTeams().count(), 1);
        EXPECT_EQ(row.read(*relay().RelayTeams().item(1)), row.expected);
        // An unknown heading would become an extra option, so an empty list shows that the heading
        // was recognised.
        EXPECT_EQ(relay().TeamOptionList().count(), 0);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(RelaySections, TeamCodesAreNumbersWrittenBackAsPlainText)
{
    struct Row {
        const char* name;
        QString cell;
        QString expected;
    };
    // A code is read as a number and written back, so 007 and 7 are the same code and 12.50
    // becomes 12.5. Text without a leading number gives 0. Cells are not narrowed first, so
    // full-width １２ gives 0 as well, although headings may be written in any width.
    const Row rows[] = {
        {"leading zeros", "007", "7"},
        {"decimal", "12.50", "12.5"},
        {"letters first", "A12", "0"},
        {"empty", "", "0"},
        {"full-width digits are no number", "１２", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model().ResetRelayData();
        model().LoadRelayTeamSection(section({"コード,クラス,チーム", row.cell + ",M21,x"}));
        ASSERT_EQ(relay().RelayTeams().count(), 1);
        EXPECT_EQ(relay().RelayTeams().item(1)->RelayTeamCode(), row.expected);
    }
}

TEST_F(RelaySections, ExtraTeamColumnsBecomeOptionsNamedInUpperCaseFullWidth)
{
    // The fourth column has no heading, so its cell is dropped and no option is made for it. The
    // second row ends before ゼッケン.
    model().LoadRelayTeamSection(
        section({"コード,クラス,shirt,,ゼッケン", "1,M21,red,ignored,A1", "2,M21,blue"}));

    EXPECT_EQ(relay().TeamOptionList().count(), 2);
    EXPECT_EQ(relay().TeamOptionList().item(1), "ＳＨＩＲＴ");
    EXPECT_EQ(relay().TeamOptionList().item(2), "ゼッケン");
    const auto first = relay().RelayTeams().item("1");
    EXPECT_EQ(first->OptionData().item("ＳＨＩＲＴ"), "red");
    EXPECT_EQ(first->OptionData().item("ゼッケン"), "A1");
    EXPECT_EQ(first->OptionData().count(), 2);
    // A short row leaves the missing columns empty.
    EXPECT_EQ(relay().RelayTeams().item("2")->OptionData().item("ゼッケン"), "");
}

TEST_F(RelaySections, ARepeatedExtraColumnNameStopsTheSection)
{
    struct Row {
        const char* name;
        std::function<void(clsRelayDataPrivate&, const QStringList&)> load;
        QStringList lines;
        QString message;
        // Returns a reference to the model's own list. The lambdas below have to spell out the
        // reference as their return type, since otherwise they would return a copy and leave this
        // function's result dangling.
        std::function<const Collection<QString>&(const clsRelayData&)> optionList;
    };
    // Each heading line has one more extra name after the repeated one. If reading went on past
    // the repeat, the list would hold three names and not two. In the team section shirt and ＳＨＩＲＴ
    // become equal once widened.
    const Row rows[] = {
        {"class section",
         [](clsRelayDataPrivate& m, const QStringList& l) { m.LoadRelayClassSection(l); },
         {"クラス,色,距離,色,登距離", "M21,赤,5,青,100"},
         "リレークラスデータのフィールド名に重複があります",
         [](const clsRelayData& r) -> const Collection<QString>& { return r.ClassOptionList(); }},
        {"team section, names differing only in width",
         [](clsRelayDataPrivate& m, const QStringList& l) { m.LoadRelayTeamSection(l); },
         {"コード,クラス,shirt,色,ＳＨＩＲＴ,登", "1,M21,red,赤,blue,x"},
         "リレーチームデータのフィールド名に重複があります",
         [](const clsRelayData& r) -> const Collection<QString>& { return r.TeamOptionList(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model().ResetRelayData();
        errors.clear();
        row.load(model(), section(row.lines));
        EXPECT_EQ(errors, QStringList{row.message});
        // The row below the heading is complete, yet it makes no class and no team, because a
        // repeated name stops the section before its rows are read.
        EXPECT_EQ(relay().RelayClassCount(), 0);
        EXPECT_EQ(relay().RelayTeams().count(), 0);
        // The names read before the repeated one stay listed.
        EXPECT_EQ(row.optionList(relay()).count(), 2);
    }
}

TEST_F(RelaySections, ARunnerGivenTwiceStaysWithTheFirstTeam)
{
    model().LoadRelayTeamSection(
        section({"コード,クラス,1走,2走", "1,M21,101,102", "2,M21,101,202", "3,M21,301,101"}));

    const QString message = "ＩＤ番号 101 が重複しています。Option.datを修正してください。";
    // There is one message for each repeat: leg 1 of team 2 and leg 2 of team 3.
    EXPECT_EQ(errors, (QStringList{message, message}));
    EXPECT_EQ(relay().SearchTeamFromID(101)->RelayTeamCode(), "1");
    // Only the repeated runner is refused. The rest of the row counts, so 202 still leads to team
    // 2.
    EXPECT_EQ(relay().SearchTeamFromID(202)->RelayTeamCode(), "2");
    // The later teams still list the runner on their legs.
    EXPECT_EQ(relay().RelayTeams().item("2")->RunnerID(1), 101);
    EXPECT_EQ(relay().RelayTeams().item("3")->RunnerID(2), 101);
}

TEST_F(RelaySections, ATeamCodeGivenTwiceKeepsTheFirstTeam)
{
    model().LoadRelayTeamSection(
        section({"コード,クラス,チーム", "7,M21,first", "7,M21,second", "007,W21,third", "8,M21,other"}));

    // 007 is read as 7, so the third row collides too. Its class is W21, which shows that a code
    // must be unique in the whole model and not just within a class.
    const QString message = "チームコード 7 が重複しています。Option.datを修正してください。";
    EXPECT_EQ(errors, (QStringList{message, message}));
    EXPECT_EQ(relay().RelayTeams().count(), 2);
    EXPECT_EQ(relay().RelayTeams().item("7")->RelayTeamName(), "first");
    const auto m21 = relay().RelayClass("M21");
    // The refused team takes no number in the class, so the team with code 8 becomes number 2.
    ASSERT_EQ(m21->TeamCount(), 2);
    EXPECT_EQ(m21->TeamData(1)->RelayTeamName(), "first");
    EXPECT_EQ(m21->TeamData(2)->RelayTeamName(), "other");
}

TEST_F(RelaySections, ShortRowsReadAsEmptyCellsAndLongRowsAreCut)
{
    // The M21 row has no cells for the runner count and start time, which read as 0 and an empty
    // time. The W21 row has two cells more than there are headings.
    model().LoadRelayClassSection(section({"クラス,走者数,スタート時刻", "M21", "W21,3,10:00:00,extra,cells"}));
    model().LoadRelayTeamSection(section({"コード,クラス,1走,2走", "1,M21,101"}));
    model().LoadRelayRestartSection(section({"クラス,走順,禁止時刻,リスタート時刻", "M21,2,11:00:00"}));

    const auto m21 = relay().RelayClass("M21");
    EXPECT_EQ(m21->RunnerCount(), 0);
    EXPECT_EQ(m21->StartTime(), TimeValue());
    EXPECT_EQ(relay().RelayClass("W21")->RunnerCount(), 3);
    EXPECT_EQ(relay().RelayClass("W21")->StartTime(), hms(10, 0, 0));
    // Cells beyond the last heading have no name to be stored under, so they do not turn into
    // options.
    EXPECT_EQ(relay().ClassOptionList().count(), 0);
    EXPECT_EQ(relay().RelayTeams().item("1")->RunnerID(2), 0);
    EXPECT_EQ(m21->UmStartLimitTime(2), hms(11, 0, 0));
    // The ban time does not stand in for a missing restart time. The fallback works only the other
    // way, from the limit to the restart.
    EXPECT_EQ(m21->UmStartStartTime(2), TimeValue());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(RelaySections, ClassRowsFillTheClassesTheTeamsMadeBefore)
{
    // Loading the teams first makes the classes in the order W21, M21. The class section then
    // fills these same objects: replacing them would lose their teams, and it does not reorder
    // them either.
    model().LoadRelayTeamSection(section({"コード,クラス", "1,W21", "2,M21"}));
    model().LoadRelayClassSection(section({"クラス,走者数,スタート時刻,色", "M21,4,10:30:00,赤", "M21,3,１０：４０,青"}));

    ASSERT_EQ(relay().RelayClassCount(), 2);
    EXPECT_EQ(relay().RelayClass(1)->RelayClassName(), "W21");
    const auto m21 = relay().RelayClass("M21");
    EXPECT_EQ(m21->TeamCount(), 1);
    // The later row of a class wins.
    EXPECT_EQ(m21->RunnerCount(), 3);
    // Unlike a team code, a time may be written in full width: １０：４０ is read as 10:40, with the
    // seconds taken as 0.
    EXPECT_EQ(m21->StartTime(), hms(10, 40, 0));
    EXPECT_EQ(m21->OptionData().item("色"), "青");
    EXPECT_EQ(relay().ClassOptionList().count(), 1);
}

TEST_F(RelaySections, ClassHeadingsAreComparedAsWritten)
{
    struct Row {
        const char* name;
        QString heading;
        qint32 runnerCount;
        TimeValue start;
        int options;
    };
    // Class headings are not widened before comparing, unlike team headings. ｿｳｼｬｽｳ is therefore
    // not taken as the runner count: the count stays 0 and the column becomes an extra option.
    const Row rows[] = {
        {"runner count", "リレークラス名,走者数,スタート", 4, hms(10, 30, 0), 0},
        {"legs", "リレークラス,走数,スタート時刻", 4, hms(10, 30, 0), 0},
        {"persons", "クラス名,人数,スタート", 4, hms(10, 30, 0), 0},
        {"half-width kana is another name", "クラス,ｿｳｼｬｽｳ,スタート", 0, hms(10, 30, 0), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model().ResetRelayData();
        model().LoadRelayClassSection(section({row.heading, "M21,4,10:30"}));
        ASSERT_TRUE(relay().IsRelayClassExists("M21"));
        EXPECT_EQ(relay().RelayClass("M21")->RunnerCount(), row.runnerCount);
        EXPECT_EQ(relay().RelayClass("M21")->StartTime(), row.start);
        EXPECT_EQ(relay().ClassOptionList().count(), row.options);
    }
}

TEST_F(RelaySections, TheClassColumnNeedNotStandFirst)
{
    // The runner count stands left of the class name, so a row's class must be found by its
    // heading before the other cells can go to the right class.
    model().LoadRelayClassSection(section({"走者数,クラス", "4,M21", "3,W21"}));
    EXPECT_EQ(relay().RelayClass("M21")->RunnerCount(), 4);
    EXPECT_EQ(relay().RelayClass("W21")->RunnerCount(), 3);
}

TEST_F(RelaySections, RowsWithoutAClassAreRefusedWithAMessage)
{
    struct Row {
        const char* name;
        std::function<void(clsRelayDataPrivate&, const QStringList&)> load;
        QStringList lines;
        QString message;
    };
    // The class can be missing in two ways, as an empty cell or as a column that is not there at
    // all. Both give the same kind of message.
    const Row rows[] = {
        {"class row with an empty class",
         [](clsRelayDataPrivate& m, const QStringList& l) { m.LoadRelayClassSection(l); },
         {"クラス,走者数", ",3", "M21,4"},
         "リレークラスデータにクラス名のない行があります。Option.datを修正してください。"},
        {"team section without a class column",
         [](clsRelayDataPrivate& m, const QStringList& l) { m.LoadRelayTeamSection(l); },
         {"コード,1走", "1,101"},
         "リレーチームデータにクラス名のない行があります。Option.datを修正してください。"},
        {"restart row with an empty class",
         [](clsRelayDataPrivate& m, const QStringList& l) { m.LoadRelayRestartSection(l); },
         {"クラス,走順,リスタート", ",3,11:00"},
         "ウムスタートデータにクラス名のない行があります。Option.datを修正してください。"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model().ResetRelayData();
        errors.clear();
        row.load(model(), section(row.lines));
        EXPECT_EQ(errors, QStringList{row.message});
        EXPECT_EQ(relay().RelayTeams().count(), 0);
        EXPECT_FALSE(relay().IsRelayClassExists(""));
        // A refused team row must not leave its runner in the index, where 101 would lead to a
        // team that is not in the list.
        EXPECT_EQ(relay().SearchTeamFromID(101), nullptr);
    }
    // Each turn starts with a reset, so this count is about the restart row alone: refusing it
    // makes no class.
    EXPECT_EQ(relay().RelayClassCount(), 0);
}

TEST_F(RelaySections, LegsBeyondTwentyAreRefusedWithAMessage)
{
    // A runner count out of range does not refuse the row. It is moved to the nearest bound, 21 to
    // 20 and -1 to 0, and the class is kept.
    model().LoadRelayClassSection(section({"クラス,走者数", "M21,21", "W21,-1"}));
    EXPECT_EQ(relay().RelayClass("M21")->RunnerCount(), 20);
    EXPECT_EQ(relay().RelayClass("W21")->RunnerCount(), 0);
    EXPECT_EQ(errors, (QStringList{
                          "リレークラス M21 の走者数 21 は0～20の範囲にありません。Option.datを修正してください。",
                          "リレークラス W21 の走者数 -1 は0～20の範囲にありません。Option.datを修正してください。"}));

    errors.clear();
    model().LoadRelayTeamSection(section({"コード,クラス,20走,21走", "1,M21,120,121"}));
    EXPECT_EQ(errors, QStringList{"リレーチームデータのフィールド名 21走 の走順は0～20の範囲にありません。"
                                  "Option.datを修正してください。"});
    // A leg number out of range in a heading stops the whole section, so the team is not made even
    // though its 20走 column is valid.
    EXPECT_EQ(relay().RelayTeams().count(), 0);

    errors.clear();
    // In a restart section the leg stands in the row, so only that row is refused and the next
    // one, for leg 20, still applies.
    model().LoadRelayRestartSection(section({"クラス,走順,リスタート", "M21,21,11:00", "M21,20,11:30"}));
    EXPECT_EQ(errors, QStringList{"ウムスタートデータの走順 21 は0～20の範囲にありません。Option.datを修正してください。"});
    EXPECT_EQ(relay().RelayClass("M21")->UmStartStartTime(20), hms(11, 30, 0));
}

TEST_F(RelaySections, RestartRowsSetBanAndRestartTimesByLeg)
{
    // The column 備考 has no use in this section and is passed over without a message. M35 has an
    // empty ban cell, and W21 has an empty leg and ends before its ban and restart times are both
    // given.
    model().LoadRelayRestartSection(section({"リレークラス,走順,チェンジオーバー禁止時刻,ウムスタート時刻,備考",
                                             "M21,3,11:00:00,11:10:00,x", "M35,2,,11:20", "W21,,10:50"}));

    const auto m21 = relay().RelayClass("M21");
    EXPECT_EQ(m21->UmStartLimitTime(3), hms(11, 0, 0));
    EXPECT_EQ(m21->UmStartStartTime(3), hms(11, 10, 0));
    // A class the class section never named is made with no legs.
    const auto m35 = relay().RelayClass("M35");
    EXPECT_EQ(m35->RunnerCount(), 0);
    // With no ban time the limit falls back to the restart time, 11:20.
    EXPECT_EQ(m35->UmStartLimitTime(2), hms(11, 20, 0));
    // A missing leg is leg 0.
    EXPECT_EQ(relay().RelayClass("W21")->UmStartLimitTime(0), hms(10, 50, 0));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(RelaySections, RestartHeadingsAreKnownByAnyOfTheirNames)
{
    const QStringList banNames{"チェンジオーバー禁止時刻", "禁止時刻", "禁止", "タッチ禁止時刻", "チェンジオーバー禁止",
                               "タッチ禁止"};
    const QStringList restartNames{"スタート時刻", "スタート", "ウムスタート", "ウムスタート時刻", "リスタート時刻",
                                   "リスタート"};
    // Every ban name is paired with every restart name, 6 by 6, so 36 headings are loaded.
    for (const QString& ban : banNames) {
        for (const QString& restart : restartNames) {
            SCOPED_TRACE((ban + " / " + restart).toStdString());
            model().ResetRelayData();
            model().LoadRelayRestartSection(section({"クラス名,走順," + ban + "," + restart, "M21,1,11:00,11:10"}));
            // The two times differ on purpose. If the ban heading were not recognised, the limit
            // would fall back to the restart time and read 11:10.
            EXPECT_EQ(relay().RelayClass("M21")->UmStartLimitTime(1), hms(11, 0, 0));
            EXPECT_EQ(relay().RelayClass("M21")->UmStartStartTime(1), hms(11, 10, 0));
        }
    }
}

TEST_F(RelaySections, ClubMembersGoToTheRosterOfTheirHalfWidthClub)
{
    // The third row names no club and goes into no roster, without a message. The other four share
    // two rosters, because ＡＢＣ and オリエン are narrowed to ABC and ｵﾘｴﾝ before they are used as keys.
    model().LoadClubMemberSection(section({"クラブ名,氏名,性別,年齢,学年",
                                           "ＡＢＣ,山田,M,30,", "ABC,田中,F,25,2", ",鈴木,M,40,",
                                           "ｵﾘｴﾝ,佐藤,F,20,", "オリエン,高橋,M,22,"}));

    const auto& rosters = relay().ClubMemberOptions();
    ASSERT_EQ(rosters.count(), 2);
    EXPECT_EQ(rosters.keyAt(1), "ABC");
    EXPECT_EQ(rosters.keyAt(2), "ｵﾘｴﾝ");
    const RelayClubRoster& abc = rosters.item("ABC");
    ASSERT_EQ(abc.count(), 2);
    // Known columns are stored under the keys 0 to 3 for club, name, sex and age, whatever heading
    // was used, while an extra column such as 学年 keeps its own name. The club cell is stored
    // narrowed too: this row was written with ＡＢＣ.
    EXPECT_EQ(abc.item(1).item("0"), "ABC");
    EXPECT_EQ(abc.item(1).item("1"), "山田");
    EXPECT_EQ(abc.item(1).item("2"), "M");
    EXPECT_EQ(abc.item(1).item("3"), "30");
    EXPECT_EQ(abc.item(2).item("1"), "田中");
    EXPECT_EQ(abc.item(2).item("学年"), "2");
    EXPECT_EQ(rosters.item("ｵﾘｴﾝ").count(), 2);
}

TEST_F(RelaySections, ARepeatedClubMemberColumnStopsTheSection)
{
    // 名前 and 氏名 are two names for the same column, so they count as a repeat although the texts
    // differ. The section stops before its row makes a roster.
    model().LoadClubMemberSection(section({"クラブ,名前,氏名", "ABC,山田,ヤマダ"}));
    EXPECT_EQ(errors, QStringList{"クラブメンバーデータのフィールド名に重複があります"});
    EXPECT_EQ(relay().ClubMemberOptions().count(), 0);
}

TEST_F(RelaySections, EmptySectionsAndBlankRowsLoadNothing)
{
    struct Row {
        const char* name;
        QStringList lines;
    };
    // The first row has not even a closing element, so a loader must not assume there is a last
    // one to skip. Cells holding only blanks count as empty: otherwise " , , " would be reported
    // as a row without a class.
    const Row rows[] = {
        {"no element at all", {}},
        {"only the closing element", {""}},
        {"only empty lines", {"", "", ""}},
        {"a heading without rows", {"コード,クラス,1走", ""}},
        {"blank rows under a heading", {"コード,クラス,1走", "", ",,", " , , ", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every loader gets the same lines. Nothing may be stored, so the model needs no reset
        // between rows and anything left behind would also show in the later counts.
        model().LoadRelayClassSection(row.lines);
        model().LoadRelayTeamSection(row.lines);
        model().LoadRelayRestartSection(row.lines);
        model().LoadClubMemberSection(row.lines);
        EXPECT_EQ(relay().RelayClassCount(), 0);
        EXPECT_EQ(relay().RelayTeams().count(), 0);
        EXPECT_EQ(relay().ClubMemberOptions().count(), 0);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

TEST_F(RelaySections, TheLastElementIsNeverRead)
{
    // The last element is skipped whatever it holds, so team 2 is lost here. This is why section()
    // adds an empty element to the lines. The blank line in front is passed over, and the heading
    // is found in the second element.
    model().LoadRelayTeamSection({"", "コード,クラス", "1,M21", "2,M21"});
    EXPECT_EQ(relay().RelayTeams().count(), 1);
}

TEST_F(RelaySections, ASectionWithoutACodeColumnIsReported)
{
    model().LoadRelayTeamSection(section({"クラス,チーム", "M21,a", "M21,b"}));
    // The missing column is reported once for the section and not once for each row.
    EXPECT_EQ(errors, QStringList{"リレーチームデータにチームコードの列がありません。Option.datを修正してください。"});
    // Both teams are still made and added to their class. Having no code, they are not reported as
    // repeats of each other.
    EXPECT_EQ(relay().RelayClass("M21")->TeamCount(), 2);
}

} // namespace
