/*
 * Pins down how the time, date, rank and percent value objects turn into text and how their
 * numbers read back. Most cases sit in tables whose row name goes into SCOPED_TRACE, so a failure
 * says which row broke. The texts for missing, skipped and disqualified values are arguments of
 * ToString, and the tests pass three distinct ones so that a wrong branch shows.
 */
#include <lapanalysis/Vantrel2/clsDateValue.h>
#include <lapanalysis/Vantrel2/clsTimeValue.h>

#include <common/CbasGeneral.h>

#include <gtest/gtest.h>

using namespace Vantrel2;

namespace {

const QString NoData = QStringLiteral("nd");
const QString Skip = QStringLiteral("skip");
const QString Disq = QStringLiteral("disq");

TimeValue ms(qint64 value)
{
    return TimeValue::fromMilliseconds(value);
}

TEST(clsTimeValue, ToStringRules)
{
    // A marker value wins over compact, and compact wins over the format: 1:02:03 with "plane"
    // still gives "1:02:03". Plain "plane" writes total minutes times 100 plus seconds, so 1:00:05
    // gives 60 * 100 + 5 = 6005 and 59.6 s rounds to 60 s, hence 100. Whole days drop out, and a
    // negative value keeps only its seconds. The sign appears from -1 s on, while -999 ms rounds
    // to one second without it.
    struct Row {
        const char* name;
        TimeValue value;
        const char* format;
        bool compact;
        const char* expected;
    } const rows[] = {
        {"no data before compact", TimeValue(), "h:nn:ss", true, "nd"},
        {"skip before compact", clsTimeValue::Skip, "h:nn:ss", true, "skip"},
        {"disqualified before compact", clsTimeValue::Disq, "plane", true, "disq"},
        {"compact minutes", TimeValue::fromSeconds(65), "h:nn:ss", true, "1:05"},
        {"compact hours", TimeValue::fromHms(1, 2, 3), "plane", true, "1:02:03"},
        {"pattern", TimeValue::fromHms(1, 2, 3), "hh:nn:ss", false, "01:02:03"},
        {"just above -1 s has no sign", ms(-999), "h:nn:ss", false, "0:00:01"},
        {"-1 s has the sign", ms(-1000), "h:nn:ss", false, "-0:00:01"},
        {"negative shows the magnitude", TimeValue::fromSeconds(-65), "n:ss", false, "-1:05"},
        {"plane below a minute", TimeValue::fromSeconds(59), "plane", false, "59"},
        {"plane one minute", TimeValue::fromSeconds(60), "plane", false, "100"},
        {"plane five seconds", TimeValue::fromSeconds(5), "plane", false, "5"},
        {"plane minutes", TimeValue::fromHms(0, 12, 34), "plane", false, "1234"},
        {"plane over an hour", TimeValue::fromHms(1, 0, 5), "plane", false, "6005"},
        {"plane rounds like n:ss", ms(59'600), "plane", false, "100"},
        {"plane negative takes the seconds", TimeValue::fromSeconds(-65), "plane", false, "-5"},
        {"plane past a day shows the time of day", TimeValue::fromHms(24, 1, 5), "plane", false, "105"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clsTimeValue value(row.value);
        EXPECT_EQ(value.ToString(QString::fromUtf8(row.format), row.compact, NoData, Skip, Disq),
                  QString::fromUtf8(row.expected));
    }
}

TEST(clsTimeValue, ValueIsInDaysAndExactInside)
{
    clsTimeValue value;
    // 10/24 + 50/1440 of a day is 39,000 s, or 10:50:00. The fraction has no exact binary form,
    // yet the time must compare equal to the whole second.
    value.SetValue(10.0 / 24 + 50.0 / 1440);
    EXPECT_EQ(value.time(), TimeValue::fromHms(10, 50, 0));
    // The numeric mark becomes the Skip marker, and Value() gives it back as -1.0.
    value.SetValue(VN_TIME_SKIP);
    EXPECT_EQ(value.time(), clsTimeValue::Skip);
    EXPECT_EQ(value.Value(), -1.0);
}

TEST(clsMissTimeValue, NotComputedAndZero)
{
    // A miss time tells "never set" from "set to an empty time": the first prints the no-data
    // text, the second prints as zero. In clsTimeValue the same empty TimeValue prints as no data.
    clsMissTimeValue miss;
    EXPECT_EQ(miss.Value(), 0.0);
    EXPECT_EQ(miss.ToString("h:nn:ss", true, NoData, Skip), NoData);

    miss.SetValue(TimeValue());
    EXPECT_EQ(miss.ToString("h:nn:ss", true, NoData, Skip), "0:00");
    EXPECT_EQ(miss.ToString("h:nn:ss", false, NoData, Skip), "0:00:00");
    // ToString takes no disqualified text here, so Disq falls back to the no-data text.
    miss.SetValue(clsTimeValue::Disq);
    EXPECT_EQ(miss.ToString("h:nn:ss", true, NoData, Skip), NoData);
    miss.SetValue(clsTimeValue::Skip);
    EXPECT_EQ(miss.ToString("h:nn:ss", true, NoData, Skip), Skip);
    miss.SetValue(TimeValue::fromSeconds(75));
    EXPECT_EQ(miss.Value(), 75.0 / 86400);
    EXPECT_EQ(miss.ToString("plane", false, NoData, Skip), "115");
    miss.ResetValue();
    EXPECT_EQ(miss.Value(), 0.0);
}

TEST(ValueObjects, DateRankAndPercent)
{
    clsDateValue date;
    EXPECT_EQ(date.ToString("yyyy/mm/dd"), "");
    date.setTime(*::CbasGeneral::ReadDateTime("2026/05/03"));
    EXPECT_EQ(date.ToString("yyyy/mm/dd"), "2026/05/03");

    // The first flag prints "-" for a rank that is not set and changes nothing once there is one;
    // the second appends the bracket.
    clsLegRankValue rank;
    EXPECT_EQ(rank.ToString(false, false), "");
    EXPECT_EQ(rank.ToString(true, true), "-)");
    rank.SetValue(3);
    EXPECT_EQ(rank.ToString(false, true), "3)");
    EXPECT_EQ(rank.ToString(true, false), "3");

    // The value is a fraction of one, so 0.034 prints as 3.4. Zero and -2 both mean no data, and
    // -1 means skipped.
    struct Row {
        const char* name;
        float value;
        const char* format;
        const char* expected;
    } const rows[] = {
        {"half", 0.5f, "#0.0", "50.0"},
        {"small", 0.034f, "#0.0", "3.4"},
        {"over a whole", 1.234f, "0.00", "123.40"},
        {"no decimals", 0.5f, "0", "50"},
        {"no data", 0.0f, "#0.0", "nd"},
        {"no data mark", -2.0f, "#0.0", "nd"},
        {"skip mark", -1.0f, "#0.0", "skip"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clsPercentValue percent;
        percent.SetValue(row.value);
        EXPECT_EQ(percent.ToString(row.format, NoData, Skip), QString::fromUtf8(row.expected));
    }
    // The skip mark shows only in the text; as a number it reads as 0.
    clsPercentValue negative;
    negative.SetValue(-1.0f);
    EXPECT_EQ(negative.Value(), 0.0f);
}

} // namespace
