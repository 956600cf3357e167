/*
 * Pins how result texts and journal times are read, as tables of texts with their outcome. The
 * first test wants the same code from two readers of a result text. The second wants the journal's
 * time reader to agree with the general one, so that neither drifts away from the other.
 */
#include <data/main/basDataMain.h>
#include <data/main/basDataMain_p.h>

#include <common/CbasGeneral.h>

#include <gtest/gtest.h>

namespace {

TEST(basDataMain, GetResultCodeReadsTimesAndCodes)
{
    struct Row {
        const char* name;
        QString text;
        qint32 code;
    };
    // P2.5 gives 2 and not 3, because a half goes to the even neighbour. P0 gives 98, since a
    // plain 0 is what empty texts and times get.
    const Row rows[] = {
        {"empty is no code", "", 0},
        {"blanks only", "   ", 0},
        {"an apostrophe marks a comment", "'late", 0},
        {"a time", "1:02:03", 0},
        {"a time with two-digit hours", "01:02:03", 0},
        {"minutes out of range is no time", "12:75:00", 99},
        {"a colon in a non-time", "a:b", 99},
        {"did not start", "DNS", 99},
        {"lower case and blanks around", "  dns ", 99},
        {"full-width letters", "ＤＮＳ", 99},
        {"a full-width blank after the code", "DNF　", 90},
        {"penalty code", "p3", 3},
        {"penalty code rounds halves to even", "P2.5", 2},
        {"bare P", "P", 98},
        {"P0", "P0", 98},
        {"a negative penalty never reads as a time", "P-3", 98},
        {"P followed by text", "PX", 98},
        {"penalty beyond a whole number", "P99999999999", 98},
        {"did not finish", "DNF", 90},
        {"ECL", "ECL", 91},
        {"CCL", "ccl", 91},
        {"DNQ", "DNQ", 92},
        {"other D codes", "DSQ", 93},
        {"the unresolvable result", "?", 98},
        {"anything else", "OK", 98},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(basDataMain::GetResultCode(row.text), row.code);
        EXPECT_EQ(basDataMain::ResultCode(row.text), row.code);
    }
}

TEST(TimeText, JournalTimesReadAsTheGeneralReadingReadsThem)
{
    const QString texts[] = {"9:30",     "09:30:15", "0:00:00",  "23:59:59", "24:00:00", "12:60",
                             "12:30:60", "1:2:3",    "123:00",   ":30",      "12:",      "12:30:",
                             "12::30",   "12:30:45:00", "１２:３０", " 9:30",   "9:30 ",    "2026/11/15",
                             "",         "abc",      "1:02:03x", "-1:00",    "12"};
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(basDataMain::ReadTimeText(text), CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(text)));
    }
    // The loop would also pass if both readers refused every text, so one known time is checked by
    // its value.
    EXPECT_EQ(basDataMain::ReadTimeText("1:02:03"), TimeValue::fromHms(1, 2, 3));
}

} // namespace
