#include "RelayTestSupport.h"

namespace {

class clsRelayDataClubMembersTest : public RelayFixture {};

// A team names its club as the entry wrote it; the roster is found under
// the same half-width, trimmed key the roster rows were stored with.
TEST_F(clsRelayDataClubMembersTest, ATeamsClubFindsItsRosterWhateverItsWidth)
{
    model().LoadClubMemberSection(section({"クラブ名,氏名,性別,年齢", "ＯＬＣ　レオ,山田,男,30", "ｵﾘｴﾝ,佐藤,女,20"}));

    struct Row {
        const char* name;
        QString club;
        int members;
    };
    const Row rows[] = {
        {"as written", "ＯＬＣ　レオ", 1},
        {"half-width", "OLC ﾚｵ", 1},
        {"with blanks around", " ＯＬＣ　レオ　", 1},
        {"full-width katakana", "オリエン", 1},
        {"another club", "ＡＢＣ", 0},
        {"empty", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RelayClubRoster* roster = relay().ClubMembers(row.club);
        EXPECT_EQ(roster ? roster->count() : 0, row.members);
    }
    EXPECT_EQ(relay().ClubMembers("OLC ﾚｵ")->item(1).item("1"), "山田");
    EXPECT_EQ(clsRelayData::ClubMemberKey(" ＯＬＣ　レオ "), "OLC ﾚｵ");
}

} // namespace
