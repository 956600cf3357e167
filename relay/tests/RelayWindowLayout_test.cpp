/*
 * Checks the text record of a window layout, a flat comma-separated list in which each window
 * takes five fields: a name and four numbers. Parse and Format are tested apart and then as a
 * pair, where the entries read back must equal those written.
 */
#include <relay/VezuvuRelayMonitor/RelayWindowLayout.h>

#include <gtest/gtest.h>

namespace {

using RelayWindowLayout::Entry;

TEST(RelayWindowLayoutRecord, ParsingReadsGroupsOfFiveUpToTheFirstEmptyName)
{
    struct Row {
        const char* name;
        QString record;
        QList<Entry> entries;
    };
    // Bad input shortens or zeroes the result instead of failing: 12abc reads as 12, abc as 0, and
    // an empty name also drops the complete groups behind it.
    const Row rows[] = {
        {"empty", "", {}},
        {"three groups with a team detail",
         "frmRelayTeamMonitor,120,240,9900,6000,frmRelayTeamInfo,0,0,7200,3000,frmRelaySpeaker,300,600,4500,2400",
         {{"frmRelayTeamMonitor", 120, 240, 9900, 6000},
          {"frmRelayTeamInfo", 0, 0, 7200, 3000},
          {"frmRelaySpeaker", 300, 600, 4500, 2400}}},
        {"an empty first name stops", ",1,2,3,4,frmRelayTeamMonitor,1,2,3,4", {}},
        {"an empty later name stops", "frmRelayTeamMonitor,1,2,3,4,,5,6,7,8,frmRelaySpeaker,1,2,3,4",
         {{"frmRelayTeamMonitor", 1, 2, 3, 4}}},
        {"missing numbers are 0", "frmRelayTeamMonitor,15,30", {{"frmRelayTeamMonitor", 15, 30, 0, 0}}},
        {"a number reads as far as it goes", "frmRelayTeamMonitor,12abc,abc,1.5,-30",
         {{"frmRelayTeamMonitor", 12, 0, 1.5f, -30}}},
        {"blanks around fields", "  frmRelayTeamMonitor , 120 ,  240,9900 ,6000  ",
         {{"frmRelayTeamMonitor", 120, 240, 9900, 6000}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RelayWindowLayout::Parse(row.record), row.entries);
    }
}

TEST(RelayWindowLayoutRecord, WritingUsesTheShortestTextOfEachNumberAndNoTrailingComma)
{
    EXPECT_EQ(RelayWindowLayout::Format({}), "");
    EXPECT_EQ(RelayWindowLayout::Format({{"frmRelayTeamMonitor", 120, 0, 9900, 6000.5f},
                                         {"frmRelayTeamInfo", -15, 0.1f, 7200, 3000}}),
              "frmRelayTeamMonitor,120,0,9900,6000.5,frmRelayTeamInfo,-15,0.1,7200,3000");
    // The comparison is exact, so Format must write enough digits: a third has no finite decimal
    // form, and 16777216 is 2 to the 24th, where a float stops holding each whole number.
    const QList<Entry> entries{{"frmRelaySpeaker", 123456.75f, 0.1f, 1.0f / 3.0f, 16777216}};
    EXPECT_EQ(RelayWindowLayout::Parse(RelayWindowLayout::Format(entries)), entries);
}

} // namespace
