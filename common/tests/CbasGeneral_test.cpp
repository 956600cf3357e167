/*
 * Checks the helpers of CbasGeneral and their neighbours: reading and formatting times and dates,
 * cutting text by printed width, cleaning file names, resolving paths, reading and appending text
 * files, converting character widths, and escaping for HTML and links. Nearly all the tests are
 * tables of named cases, with SCOPED_TRACE putting the failing case's name into the message. The
 * time tests build on each other, since text goes through a parser into a TimeValue and back out
 * through FormatTime. Tests that touch the disk work in a temporary folder of their own.
 */
#include <common/CbasGeneral.h>
#include <common/FileNameSet.h>
#include <common/HtmlText.h>
#include <tests/support/TestFiles.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace CbasGeneral;

namespace {

// The backslashes make the colons literal characters of the pattern; nn stands for minutes,
// because mm is the month.
const QString Hms = QStringLiteral("hh\\:nn\\:ss");

// isRecord picks how bare digits are read. A record fills from the seconds upwards, so "5" is
// 00:00:05 and "1234" is 00:12:34. A time of day fills from the hours downwards, so "9" is
// 09:00:00 and "1015" is 10:15:00.
struct TimeCase {
    const char* name;
    const char* text;
    bool isRecord;
    const char* expected;
};

TEST(ParseTimeText, NormalisesTypedTimes)
{
    // Fields that are too large carry instead of failing: "75:30" is 75 minutes 30 seconds and
    // gives 01:15:30, and "5:75" gives 00:06:15. With two fields a record reads m:ss but a time of
    // day h:mm. Text that is no time, such as DNF, comes back unchanged, so status codes survive
    // the call.
    const TimeCase cases[] = {
        {"one digit record", "5", true, "00:00:05"},
        {"two digit record", "45", true, "00:00:45"},
        {"three digit record", "123", true, "00:01:23"},
        {"four digit record", "1234", true, "00:12:34"},
        {"five digit record", "12345", true, "01:23:45"},
        {"six digit record", "123456", true, "12:34:56"},
        {"full-width digits", "１２３４", true, "00:12:34"},
        {"full-width colon", "５：３０", true, "00:05:30"},
        {"m:ss", "5:30", true, "00:05:30"},
        {"mm:ss carried", "75:30", true, "01:15:30"},
        {"m:ss seconds carried", "5:75", true, "00:06:15"},
        {"mmm:ss", "125:30", true, "02:05:30"},
        {"h:mm:ss", "1:02:03", true, "01:02:03"},
        {"h:mm'ss\"", "1:02'03\"", true, "01:02:03"},
        {"hh:mm'ss\"", "11:02'03\"", true, "11:02:03"},
        {"bracket cut", "12:34:56 (B)", true, "12:34:56"},
        {"blanks around", "  123  ", true, "00:01:23"},
        {"not a time", "DNF", true, "DNF"},
        {"empty", "", true, ""},
        {"clock one digit", "9", false, "09:00:00"},
        {"clock two digits", "09", false, "09:00:00"},
        {"clock three digits", "930", false, "09:30:00"},
        {"clock four digits", "1015", false, "10:15:00"},
        {"clock five digits", "10203", false, "01:02:03"},
        {"clock h:mm", "9:30", false, "09:30:00"},
        {"clock 24 wraps", "24", false, "00:00:00"},
        {"clock text kept", "abc", false, "abc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseTimeText(QString::fromUtf8(c.text), c.isRecord, Hms), QString::fromUtf8(c.expected));
    }
}

// Numbers that do not fit the digit forms are read as day counts, of which the time part is shown:
// 0.5 gives 12:00:00, and 2958465 is a whole day and gives 00:00:00. One day more is out of range
// and the text is returned. Returned text has still been normalised, so full-width digits come
// back as half-width and a bracket is cut off.
TEST(ParseTimeText, ANumberBeyondAnyDateIsNoTimeAndStaysAsTyped)
{
    // The last day a time can fall on is 9999/12/31, day 2958465.
    const TimeCase cases[] = {
        {"seven digits, a day count within the span", "2958465", true, "00:00:00"},
        {"seven digits, past the last day", "2958466", true, "2958466"},
        {"twelve digits", "222222222222", true, "222222222222"},
        {"twelve digits as a time of day", "222222222222", false, "222222222222"},
        {"full-width twelve digits", "２２２２２２２２２２２２", true, "222222222222"},
        {"twenty digits", "99999999999999999999", true, "99999999999999999999"},
        {"exponent", "1e300", true, "1e300"},
        {"exponent as a time of day", "1e300", false, "1e300"},
        {"negative exponent beyond", "-1e300", true, "-1e300"},
        {"negative day count beyond", "-700000", true, "-700000"},
        {"negative day count within", "-0.25", true, "06:00:00"},
        {"tiny exponent", "1e-300", true, "00:00:00"},
        {"fraction of a day", "0.5", false, "12:00:00"},
        {"infinity", "inf", true, "inf"},
        {"not a number", "nan", true, "nan"},
        {"huge with a bracket", "222222222222 (B)", true, "222222222222"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(ParseTimeText(text, c.isRecord, Hms), QString::fromUtf8(c.expected));
        // Repeats the call with another pattern: a text that was typed must not turn into an empty
        // one, and an empty one must stay empty.
        EXPECT_EQ(ParseTimeText(text, c.isRecord, "h:nn:ss").isEmpty(), text.isEmpty());
    }
    // As a number this is about 1e300, which a double still holds, so it is the date range and not
    // infinity that rules it out.
    const QString many(300, u'9');
    EXPECT_EQ(ParseTimeText(many, true, Hms), many);
    EXPECT_EQ(ParseTimeText(many, false, Hms), many);
    // The text left as typed must also be refused by the next reader. Were it accepted as 0, a
    // typing mistake would become a valid time.
    EXPECT_FALSE(ReadDateTime(ParseTimeText("222222222222", true, Hms))) << "no time: a typed time of 0";
}

// Beyond the comparisons, the calls cast to void only have to return: formatting and converting
// must cope with the extreme values too, whatever they give.
TEST(TimeValue, EveryDayCountAndEveryValueIsSafe)
{
    // Days count from 1899/12/30, and the cases sit close to both ends of the range. The last one
    // is 2^63 milliseconds expressed in days, one more than a qint64 can hold.
    struct Case {
        const char* name;
        double days;
        bool time;
    } const cases[] = {
        {"origin", 0, true},
        {"first moment", -657434.99999, true},
        {"before the first day", -657435.5, false},
        {"last day", 2958465.99998, true},
        {"after the last day", 2958466.0, false},
        {"twelve digits", 222222222222.0, false},
        {"largest double", std::numeric_limits<double>::max(), false},
        {"lowest double", std::numeric_limits<double>::lowest(), false},
        {"1e300", 1e300, false},
        {"infinity", std::numeric_limits<double>::infinity(), false},
        {"minus infinity", -std::numeric_limits<double>::infinity(), false},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
        {"2^63 milliseconds", 9223372036854775808.0 / 86400000.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TimeValue::isTime(c.days), c.time);
        // Days outside the range give the zero value. Converting such a double straight to an
        // integer would be undefined behaviour in C++, so isTime has to be decided first.
        const TimeValue value = TimeValue::fromDays(c.days);
        if (!c.time) {
            EXPECT_EQ(value, TimeValue());
        }
        (void)FormatTime(value, "yyyy/mm/dd hh:nn:ss");
    }
    // Seconds round half away from zero: 500 ms gives 1, -500 gives -1 and -1499 gives -1. At the
    // ends of qint64, adding 500 before dividing would overflow. The largest value ends in 807 ms
    // and the lowest in 808, so both round outwards by one second.
    struct Rounding {
        qint64 ms;
        qint64 seconds;
    } const roundings[] = {
        {0, 0},
        {499, 0},
        {500, 1},
        {-500, -1},
        {-1499, -1},
        {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max() / 1000 + 1},
        {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min() / 1000 - 1},
        {std::numeric_limits<qint64>::min() + 1, std::numeric_limits<qint64>::min() / 1000 - 1},
    };
    for (const Rounding& r : roundings) {
        SCOPED_TRACE(r.ms);
        const TimeValue value = TimeValue::fromMilliseconds(r.ms);
        EXPECT_EQ(value.roundedSeconds(), r.seconds);
        (void)FormatTime(value, "yyyy/mm/dd hh:nn:ss");
        (void)TimeToSeconds(value);
        (void)TimeToMinutes(value);
    }
}

TEST(ParseTimeText, UsesTheGivenPattern)
{
    EXPECT_EQ(ParseTimeText("123", true, "h:nn:ss"), "0:01:23");
}

// The value is rounded to whole seconds before it is split into fields, so that 59,500 ms becomes
// 60 seconds and shows as 00:01:00 and not as 00:00:60. Whole days are dropped, 25:00:01 giving
// 01:00:01, and the sign is not shown. A single letter leaves the field unpadded, and a backslash
// makes the next character literal.
TEST(FormatTime, RoundsDropsDaysAndShowsMagnitude)
{
    struct Case {
        const char* name;
        TimeValue value;
        const char* pattern;
        const char* expected;
    } const cases[] = {
        {"plain", TimeValue::fromHms(9, 5, 0), "hh\\:nn\\:ss", "09:05:00"},
        {"unpadded", TimeValue::fromHms(9, 5, 7), "h:n:ss", "9:5:07"},
        {"half second rounds up", TimeValue::fromMilliseconds(59'500), "hh:nn:ss", "00:01:00"},
        {"below half rounds down", TimeValue::fromMilliseconds(59'499), "hh:nn:ss", "00:00:59"},
        {"whole days dropped", TimeValue::fromHms(25, 0, 1), "hh:nn:ss", "01:00:01"},
        {"negative shows magnitude", -TimeValue::fromHms(0, 1, 30), "hh:nn:ss", "00:01:30"},
        {"literal characters", TimeValue::fromHms(1, 2, 3), "h\\h nn's", "1h 02'3"},
        {"day fraction", TimeValue::fromDays(10.0 / 24 + 50.0 / 1440), "hh:nn:ss", "10:50:00"},
    };
    // The day fraction case adds 10/24 and 50/1440 of a day, which is 36,000 plus 3,000 seconds,
    // or 10:50:00.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatTime(c.value, c.pattern), QString::fromUtf8(c.expected));
    }
}

TEST(FormatTime, DateTokensShareTheFormatter)
{
    // The optional is dereferenced unchecked, so the whole test relies on ReadDateTime accepting
    // this text with its one-digit hour.
    const TimeValue stamp = *ReadDateTime("2026-05-03 9:07:05");
    // In the last case the stamp less its time of day is midnight on 3 May. Taking off another 400
    // ms gives 23:59:59.600 on 2 May, which rounds up to midnight, and the date has to move with
    // it to 3 May.
    struct Case {
        const char* name;
        TimeValue value;
        const char* pattern;
        const char* expected;
    } const cases[] = {
        {"stamp", stamp, "yyyy/mm/dd hh:nn:ss", "2026/05/03 09:07:05"},
        {"japanese date", stamp, "yyyy年mm月dd日", "2026年05月03日"},
        {"single month and day", stamp, "yyyy/m/d", "2026/5/3"},
        {"two-digit year", stamp, "yy-mm-dd", "26-05-03"},
        {"day origin", TimeValue(), "yyyy/mm/dd", "1899/12/30"},
        {"rounding carries into the next day", stamp - TimeValue::fromHms(9, 7, 5) - TimeValue::fromMilliseconds(400),
         "yyyy/mm/dd hh:nn:ss", "2026/05/03 00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatTime(c.value, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected));
    }
}

TEST(TimeConversions, SecondsAndMinutesOfTheTimeOfDay)
{
    // The two conversions treat the sign differently: for minus a quarter of a day TimeToSeconds
    // gives -21600, but TimeToMinutes gives 360. Whole days are dropped, so 1.5 days are 720
    // minutes and 26:00:05 is 7205 seconds.
    EXPECT_EQ(TimeToSeconds(TimeValue::fromDays(-0.25)), -21600);
    EXPECT_EQ(TimeToMinutes(TimeValue::fromDays(-0.25)), 360);
    EXPECT_EQ(TimeToMinutes(TimeValue::fromDays(1.5)), 720);
    EXPECT_EQ(TimeToSeconds(TimeValue::fromHms(26, 0, 5)), 7205);
    // Day fractions that are not exact in binary still land on the second.
    EXPECT_EQ(TimeValue::fromDays(10.0 / 24) + TimeValue::fromDays(50.0 / 1440), TimeValue::fromHms(10, 50, 0));
    // The time of day of a date and time, before the origin too.
    EXPECT_EQ(TimeValue::fromDays(45000.5).timeOfDay(), TimeValue::fromHms(12, 0, 0));
    // timeOfDay counts forward from the midnight before: -0.25 is day -1 plus 0.75, hence 18:00.
    // Formatting shows the magnitude instead, 06:00:00 for the same value, so the two must not be
    // swapped for values before the origin.
    EXPECT_EQ(TimeValue::fromDays(-0.25).timeOfDay(), TimeValue::fromHms(18, 0, 0));
    EXPECT_EQ(TimeValue::fromHms(24, 0, 0).timeOfDay(), TimeValue());
}

// Minutes run on past the hour, 1:02:03 giving 62'03, but whole days are still dropped, so
// 24:01:00 gives 1:00. Minutes are not padded, seconds have two digits, and a negative time shows
// its magnitude.
TEST(TimeConversions, MinuteSecondCountsTotalMinutes)
{
    EXPECT_EQ(CbasGeneral::FormatMinuteSecond(TimeValue::fromHms(0, 7, 3), QStringLiteral(":")), QStringLiteral("7:03"));
    EXPECT_EQ(CbasGeneral::FormatMinuteSecond(TimeValue::fromHms(1, 2, 3), QStringLiteral("'")), QStringLiteral("62'03"));
    EXPECT_EQ(CbasGeneral::FormatMinuteSecond(-TimeValue::fromHms(0, 0, 9), QStringLiteral(":")), QStringLiteral("0:09"));
    EXPECT_EQ(CbasGeneral::FormatMinuteSecond(TimeValue::fromHms(24, 1, 0), QStringLiteral(":")), QStringLiteral("1:00"));
}

TEST(TextToDate, ReadsTimesAndDatesElseTheFallback)
{
    // A negative value is used because none of the texts below reads as one, so a result equal to
    // it can only be the fallback.
    const TimeValue fallback = TimeValue::fromSeconds(-1);
    EXPECT_EQ(TextToDate("9:30", fallback), TimeValue::fromHms(9, 30, 0));
    EXPECT_EQ(TextToDate("９：３０：１５", fallback), TimeValue::fromHms(9, 30, 15));
    // Day 0 is 1899/12/30, which makes 1 January 1900 day 2.
    EXPECT_EQ(TextToDate("1900/1/1", fallback), TimeValue::fromSeconds(2 * 86400));
    EXPECT_EQ(TextToDate("1900-01-01 6:00", fallback), TimeValue::fromSeconds(2 * 86400 + 6 * 3600));
    // Hours past the day are refused here and not wrapped, unlike in ParseTimeText, where "24"
    // becomes 00:00:00. A day missing from the calendar, 30 February, is refused as well.
    EXPECT_EQ(TextToDate("25:00", fallback), fallback);
    EXPECT_EQ(TextToDate("2026/2/30", fallback), fallback);
    EXPECT_EQ(TextToDate("abc", fallback), fallback);
}

// Plain times are read by hand and everything else by the expressions: the
// two must agree on where a text stops being a time.
TEST(ReadDateTime, PlainTimesAndEveryOtherShape)
{
    // An empty optional means no time at all and differs from a time of zero. For the dates, the
    // expected value is the number of days since 1899/12/30 times 86,400 seconds, plus the time of
    // day.
    struct Case {
        const char* name;
        const char* text;
        std::optional<TimeValue> expected;
    } const cases[] = {
        {"hours and minutes", "9:05", TimeValue::fromHms(9, 5, 0)},
        {"with seconds and blanks", " 09:05:07 ", TimeValue::fromHms(9, 5, 7)},
        {"end of day", "23:59:59", TimeValue::fromHms(23, 59, 59)},
        {"hour out of range", "24:00", std::nullopt},
        {"seconds out of range", "1:00:60", std::nullopt},
        {"three digits", "100:00", std::nullopt},
        {"a fourth field", "1:02:03:04", std::nullopt},
        {"an empty field", "1::03", std::nullopt},
        {"no colon", "0930", std::nullopt},
        {"empty", "", std::nullopt},
        {"a date begins with four digits", "2026/11/15 09:01:00",
         TimeValue::fromSeconds(QDate(1899, 12, 30).daysTo(QDate(2026, 11, 15)) * 86400) + TimeValue::fromHms(9, 1, 0)},
        {"a date alone", "2026-11-15", TimeValue::fromSeconds(QDate(1899, 12, 30).daysTo(QDate(2026, 11, 15)) * 86400)},
        {"digits past any number", "99999999999999999999:00", std::nullopt},
        {"a code", "DNF", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadDateTime(QString::fromUtf8(c.text)), c.expected);
        // The plain reading, which the data model calls alone, gives the
        // same wherever it gives anything.
        if (const auto plain = ReadPlainTime(QString::fromUtf8(c.text).trimmed())) {
            // The check runs one way only: the plain reader may give nothing for a text that
            // ReadDateTime accepts, such as a date, but it must not give a different value.
            EXPECT_EQ(*plain, c.expected) << "read as plain";
        }
    }
}

TEST(ColumnText, ByteLengthCountsCodePage932Bytes)
{
    // A character that code page 932 lacks counts as one byte. That holds for the emoji too,
    // although it takes two UTF-16 units in a QString. The mixed text is 1 + 2 + 1 = 4 bytes.
    struct Case {
        const char* name;
        const char* text;
        int bytes;
    } const cases[] = {
        {"ascii", "abc", 3},
        {"full-width", "山田", 4},
        {"half-width katakana", "ｱｲｳ", 3},
        {"multiplication sign in the code page", "×", 2},
        {"latin-1 letter not in the code page", "é", 1},
        {"outside the BMP", "😀", 1},
        {"mixed", "A山ｱ", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ByteLength(QString::fromUtf8(c.text)), c.bytes);
    }
}

TEST(ColumnText, MidByteWidthCutsByColumns)
{
    // Positions are columns counted from 1, and a wide character cut in half leaves a blank. In
    // "ＡＢcd" Ａ fills columns 1 and 2, Ｂ 3 and 4, c 5 and d 6. Four columns from column 2 are thus
    // a blank, Ｂ and c. A range past the end is not padded. Columns are not the bytes of
    // ByteLength: half-width kana count two here and the multiplication sign one.
    struct Case {
        const char* name;
        const char* text;
        int start, length;
        const char* expected;
    } const cases[] = {
        {"whole wide chars", "ＡＢcd", 1, 4, "ＡＢ"},
        {"wide char begins before start", "ＡＢcd", 2, 4, " Ｂc"},
        {"wide char cut at the end", "ＡＢcd", 1, 3, "Ａ "},
        {"tail past the end", "ＡＢcd", 5, 9, "cd"},
        {"zero length", "ＡＢcd", 1, 0, ""},
        {"full length", "ＡＢcd", 1, 6, "ＡＢcd"},
        {"half-width kana count two columns", "ｱｲ", 1, 2, "ｱ"},
        {"latin-1 counts one column", "×a", 1, 2, "×a"},
        {"empty", "", 1, 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MidByteWidth(QString::fromUtf8(c.text), c.start, c.length), QString::fromUtf8(c.expected));
    }
}

TEST(ColumnText, AlignByteWidthPadsOrCuts)
{
    // The width is in code page 932 bytes and alignRight decides which side is padded. A text that
    // is too long loses its end: "山田太郎です" has 12 bytes, of which the first 8 stay. Blanks at the
    // front count as text and can push other characters out.
    EXPECT_EQ(AlignByteWidth("12", 4, true, false), "  12");
    EXPECT_EQ(AlignByteWidth("12", 4, false, false), "12  ");
    EXPECT_EQ(AlignByteWidth("代走", 4, false, false), "代走");
    EXPECT_EQ(AlignByteWidth("山田太郎です", 8, false, false), "山田太郎");
    EXPECT_EQ(AlignByteWidth("  12 ", 4, true, true), "  12");
    EXPECT_EQ(AlignByteWidth("  12 ", 4, false, false), "  12");
    EXPECT_EQ(AlignByteWidth("ｱｲ", 3, false, false), "ｱｲ ");
}

// Print layouts line columns up by code page 932 bytes: every cut and pad
// must come out exactly width bytes, whatever the characters take.
TEST(ColumnText, AlignByteWidthCutsByPrintedBytes)
{
    // Cutting drops the end even when aligning right, so "ｱｲｳｴｵｶ" at width 5 keeps its first five
    // characters. If a two-byte character would straddle the limit it is left out and a blank
    // fills its byte: "ＡＢＣ" at width 5 gives "ＡＢ" and a blank, and "山" at width 1 gives just a
    // blank.
    struct Case {
        const char* name;
        const char* text;
        int width;
        bool alignRight;
        const char* expected;
    } const cases[] = {
        {"half-width kana are one byte each, cut even", "ｱｲｳｴｵｶ", 4, false, "ｱｲｳｴ"},
        {"half-width kana cut odd, right", "ｱｲｳｴｵｶ", 5, true, "ｱｲｳｴｵ"},
        {"half-width kana padded right", "ｱｲｳ", 5, true, "  ｱｲｳ"},
        {"the multiplication sign takes two bytes", "×2×", 3, false, "×2"},
        {"the multiplication sign cut in half", "2×", 2, true, "2 "},
        {"full-width letters cut even", "ＡＢＣ", 4, false, "ＡＢ"},
        {"full-width letters cut odd, right", "ＡＢＣ", 5, true, "ＡＢ "},
        {"full-width letters padded left", "ＡＢ", 5, false, "ＡＢ "},
        {"a character beyond the BMP prints as one \"?\"", "a😀b", 3, false, "a😀b"},
        {"beyond the BMP, cut", "😀😀😀", 2, true, "😀😀"},
        {"beyond the BMP, padded right", "😀", 4, true, "   😀"},
        {"kana and kanji mixed, cut in a kanji", "ｱｲ山田", 5, false, "ｱｲ山 "},
        {"nothing fits", "山", 1, false, " "},
        {"zero width", "abc", 0, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString out = AlignByteWidth(QString::fromUtf8(c.text), c.width, c.alignRight, false);
        EXPECT_EQ(out, QString::fromUtf8(c.expected));
        // Checks the rule apart from the expected text, so a table entry of the wrong width would
        // be caught as well.
        EXPECT_EQ(ByteLength(out), c.width);
    }
}

TEST(Texts, FieldsCountsAndCuts)
{
    // Fields count from 1. Field 0, a field past the last one and an empty separator give an empty
    // text, which a caller cannot tell from an empty field. Blanks around a field are kept.
    EXPECT_EQ(GetField("a,,c", 2, ","), "");
    EXPECT_EQ(GetField("a,,c", 3, ","), "c");
    EXPECT_EQ(GetField("a,,c", 4, ","), "");
    EXPECT_EQ(GetField(" a ,b", 1, ","), " a ");
    EXPECT_EQ(GetField("a,b", 0, ","), "");
    EXPECT_EQ(GetField("a,b", 1, ""), "");

    // Matches do not overlap, so "aaaa" holds "aa" twice and not three times. An empty search text
    // counts 0.
    EXPECT_EQ(CountString("aaaa", "aa"), 2);
    EXPECT_EQ(CountString("1:2:3", ":"), 2);
    EXPECT_EQ(CountString("abc", ""), 0);

    // The number is how many characters to cut. With a third argument the cut happens only if
    // exactly that text stands there, so a list without a trailing comma stays whole. Without it
    // the cut is unconditional, and cutting more than there is gives an empty text.
    EXPECT_EQ(CutTail("a,b,", 1, ","), "a,b");
    EXPECT_EQ(CutTail("a,b", 1, ","), "a,b");
    EXPECT_EQ(CutTail("ab\r\n", 2), "ab");
    EXPECT_EQ(CutTail("a", 2), "");
    EXPECT_EQ(CutTail("a", 2, "ab"), "a");
    EXPECT_EQ(CutHead(",a", 1, ","), "a");
    EXPECT_EQ(CutHead("xa", 1, ","), "xa");
    EXPECT_EQ(CutHead("a", 2), "");

    // Ideographic blanks and null characters go along with the plain blanks. The ASCII case
    // helpers leave full-width letters alone, so they suit names whose width has to be kept.
    EXPECT_EQ(RemoveSpaces(QString::fromUtf8("山 田　太") + QChar(0) + "郎"), QString::fromUtf8("山田太郎"));
    EXPECT_EQ(UpperCaseAscii(QString::fromUtf8("abcａ")), QString::fromUtf8("ABCａ"));
    // Only A to Z: "@" and "[" sit just outside, full-width capitals stay.
    EXPECT_EQ(LowerCaseAscii(QString::fromUtf8("RELAY-PC1@[Ａｚ]")), QString::fromUtf8("relay-pc1@[Ａｚ]"));
    // Trimming stops at the ideographic blank: the two plain ones before it go, but it stays as
    // part of the text.
    EXPECT_EQ(Trim(QString::fromUtf8("  　山田 ")), QString::fromUtf8("　山田"));
}

// The separators turn into their full-width forms and so stay readable. CR, LF and tab become one
// blank apiece, which is why CR LF leaves two blanks and the length of the text does not change.
TEST(Texts, CleanFieldValueLeavesNoSeparator)
{
    EXPECT_EQ(CleanFieldValue("a,b;c|d\r\ne\tf"), QString::fromUtf8("a，b；c｜d  e f"));
    EXPECT_EQ(CleanFieldValue(QString::fromUtf8("山田")), QString::fromUtf8("山田"));
}

TEST(Texts, QuoteRecordKeepsErrorTextsShort)
{
    // A record of about 800,000 characters, which would swamp a message if quoted whole. A text of
    // exactly RecordQuoteLength is not shortened and gets no ellipsis.
    const QString lap = QStringLiteral("LAP,101") + QStringLiteral(",0:01:02").repeated(100000);
    const QString quoted = QuoteRecord(lap);
    EXPECT_EQ(quoted, lap.left(RecordQuoteLength) + QString::fromUtf8("…"));
    EXPECT_EQ(QuoteRecord("ID,101"), "ID,101");
    EXPECT_EQ(QuoteRecord(QString(RecordQuoteLength, u'x')), QString(RecordQuoteLength, u'x'));
    // A character outside the basic plane is kept whole or left out.
    const QString wide = QString(RecordQuoteLength - 1, u'x') + QString::fromUtf8("𠮷") + "tail";
    // The character takes two UTF-16 units, and the limit falls between them. Cutting there would
    // leave half a pair, so the result is one character shorter than the limit before its
    // ellipsis.
    EXPECT_EQ(QuoteRecord(wide), QString(RecordQuoteLength - 1, u'x') + QString::fromUtf8("…"));
}

TEST(Paths, PartsAndDelimiters)
{
    // Both slash and backslash end a folder, whatever the platform running the test. GetFolderName
    // keeps the trailing delimiter, so folder and file name joined give the path again.
    EXPECT_EQ(GetFileName("/data/event/"), "");
    EXPECT_EQ(GetFileName("/data/event/Change.dat"), "Change.dat");
    EXPECT_EQ(GetFileName("C:\\Data\\Class.dat"), "Class.dat");
    EXPECT_EQ(GetFileName("plain"), "plain");
    EXPECT_EQ(GetFolderName("/data/event/Change.dat"), "/data/event/");
    EXPECT_EQ(GetFolderName("C:\\Data\\Class.dat"), "C:\\Data\\");
    EXPECT_EQ(GetFolderName("plain"), "");
    // A path that already ends with either kind of delimiter is left as it is, so repeated calls
    // do not add more. RemovePathDelimiter takes off one delimiter per call, not the whole run.
    EXPECT_EQ(AddPathDelimiter("/data"), "/data/");
    EXPECT_EQ(AddPathDelimiter("C:\\Data/"), "C:\\Data/");
    EXPECT_EQ(AddPathDelimiter("C:\\Data\\"), "C:\\Data\\");
    EXPECT_EQ(RemovePathDelimiter("C:\\\\"), "C:\\");
    EXPECT_EQ(RemovePathDelimiter("/data//"), "/data/");
    EXPECT_EQ(RemovePathDelimiter("/data"), "/data");
}

TEST(Paths, MakeValidFileNameCleansOneNameBuiltFromData)
{
    // Forbidden characters have to go before the dots are looked at: ".../x" loses its slash and
    // becomes "...x", and only then are the dots at its front visible as leading ones. Pairs of
    // dots go inside a name too, while a single dot stays. The result may be empty, which the
    // caller has to handle.
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } const cases[] = {
        {"forbidden characters", "a:b?.txt", "ab.txt"},
        {"parent folder climbs", "../../etc/passwd", "etcpasswd"},
        {"backslash climbs", "..\\..\\x.html", "x.html"},
        {"leading dots", ".hidden", "hidden"},
        {"dots brought together by the cut", ".../x", "x"},
        {"control characters and quotes", "a\tb\"c'|<>*.html", "abc.html"},
        {"a class name", "クラスＡ.html", "クラスＡ.html"},
        {"dots inside a name", "a..b.txt", "ab.txt"},
        {"a single dot inside stays", "M21.A", "M21.A"},
        {"nothing left", "../", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeValidFileName(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
}

// Names are compared without regard to case or character width, and a clash gets a number at its
// end. With several endings per name, all the resulting files count: "m" takes m.htm and m_c.htm,
// so a name "m_c", whose first file would be m_c.htm, becomes "m_c_2".
TEST(Paths, MakeValidFileNamesGivesEveryNameAFileOfItsOwn)
{
    // A name that needs no cleaning keeps itself even if it comes later: "a:b" skips ab_2, because
    // the third name owns it, and becomes ab_3. Names with nothing left become "_". The limit is
    // 200 bytes of UTF-8: 長 takes three, so 66 of them make 198, and the suffix "_2" fills the
    // limit exactly. A lone surrogate is stored as U+FFFD, which makes two different halves clash.
    struct Case {
        const char* name;
        QStringList names;
        QStringList expected;
    } const cases[] = {
        {"apart", {"M21", "W21"}, {"M21", "W21"}},
        {"alike once cleaned", {"ab", "a?b", "a/b"}, {"ab", "ab_2", "ab_3"}},
        {"letter case", {"M21A", "m21a"}, {"M21A", "m21a_2"}},
        {"character width", {QString::fromUtf8("Ｍ２１"), "M21", QString::fromUtf8("ｍ21")},
         {QString::fromUtf8("Ｍ２１"), "M21_2", QString::fromUtf8("ｍ21_3")}},
        {"kana width", {QString::fromUtf8("ガ"), QString::fromUtf8("ｶﾞ")}, {QString::fromUtf8("ガ"), QString::fromUtf8("ｶﾞ_2")}},
        {"a suffix taken by a name of its own", {"ab", "a:b", "ab_2"}, {"ab", "ab_3", "ab_2"}},
        {"a suffix taken in another case", {"ab", "AB", "Ab_2"}, {"ab", "AB_3", "Ab_2"}},
        {"nothing left of two", {"??", "::"}, {"_", "__2"}},
        {"a dot alone and two", {".", ".."}, {"_", "__2"}},
        {"past 200 bytes, cut at a whole character",
         {QString(120, QChar(u'長')), QString(120, QChar(u'長')) + u'x', QString(300, u'a')},
         {QString(66, QChar(u'長')), QString(66, QChar(u'長')) + QStringLiteral("_2"), QString(200, u'a')}},
        {"halves of surrogate pairs alone, stored alike",
         {QStringLiteral("a") + QChar(char16_t(0xD800)), QStringLiteral("a") + QChar(char16_t(0xDC00))},
         {QString::fromUtf8("a\xEF\xBF\xBD"), QString::fromUtf8("a\xEF\xBF\xBD_2")}},
        {"a whole surrogate pair stays", {QString::fromUtf8("a😀"), QString::fromUtf8("a😁")},
         {QString::fromUtf8("a😀"), QString::fromUtf8("a😁")}},
        {"none", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList made = MakeValidFileNames(c.names);
        EXPECT_EQ(made, c.expected);
        EXPECT_EQ(MakeValidFileNames(c.names), made) << "the same names give the same files";
    }
    // Stems of several files each: a class "m_c" and the compact page of "m".
    EXPECT_EQ(MakeValidFileNames({"m", "m_c", "M"}, {".htm", "_c.htm"}), QStringList({"m", "m_c_2", "M_2"}));
    // Files a caller names for itself are no name's, in any case or width.
    const auto page = [](const QString& stem) { return QStringList{QStringLiteral("r") + stem + QStringLiteral(".htm")}; };
    // Each stem is checked through the page name built from it. "index" would give the reserved
    // rindex.htm and moves to index_2. The next two differ from it only in case and width, so they
    // clash with the reserved name as well and take the following numbers.
    EXPECT_EQ(MakeValidFileNames({"index", "INDEX", QString::fromUtf8("ｉｎｄｅｘ"), "x"}, page, {"rindex.htm"}),
              QStringList({"index_2", "INDEX_3", QString::fromUtf8("ｉｎｄｅｘ_4"), "x"}));
}

// The folder comes from the operator's dialog and is kept as chosen; only
// the name from the event data is cleaned, and it lands inside the folder.
TEST(Paths, FileInFolderKeepsTheChosenFolderAndConfinesTheName)
{
    // The chosen folder itself starts with a dot, to show that the cleaning is not applied to the
    // folder.
    TestFiles::TempFolder dir;
    const QString chosen = dir.file(".results/out");
    ASSERT_TRUE(QDir().mkpath(chosen));
    for (const char* className : {"../x", ".hidden", "..\\..\\x", "a/b"}) {
        SCOPED_TRACE(className);
        const QString path = FileInFolder(chosen, QString::fromUtf8(className));
        ASSERT_FALSE(path.isEmpty());
        const QFileInfo file(path);
        // Comparing the absolute folder shows that no separator or climb in the name has survived
        // to lead into another one.
        EXPECT_EQ(file.absolutePath(), QFileInfo(chosen).absoluteFilePath()) << path.toStdString();
        EXPECT_FALSE(file.fileName().startsWith(u'.'));
    }
    // A folder that already ends with a delimiter does not get a second one.
    EXPECT_EQ(FileInFolder(chosen + "/", "M21.html"), chosen + "/M21.html");
    // Nothing is left of ".." after cleaning, and the result is an empty path instead of the
    // folder's own. Callers have to check for that before opening a file.
    EXPECT_EQ(FileInFolder(chosen, ".."), QString());
}

TEST(Files, ExistenceOfFilesAndFolders)
{
    TestFiles::TempFolder dir;
    TestFiles::writeBytes(dir.file("a.txt"), "x");
    EXPECT_TRUE(IsFileExist(dir.file("a.txt")));
    EXPECT_FALSE(IsFileExist(dir.file("missing.txt")));
    EXPECT_FALSE(IsFileExist(dir.path()));
    EXPECT_FALSE(IsFileExist(""));
    EXPECT_TRUE(IsFolderExist(dir.path()));
    EXPECT_TRUE(IsFolderExist(dir.path() + "/"));
    // The folder check accepts a file as well, so a true result means that something exists at the
    // path, not that it is a folder. IsFileExist is the stricter one and refuses a folder.
    EXPECT_TRUE(IsFolderExist(dir.file("a.txt")));
    EXPECT_FALSE(IsFolderExist(dir.file("nothing")));
    EXPECT_FALSE(IsFolderExist(""));
}

// A file of the bytes, as ReadTextLines reads it back.
void expectLinesRead(const QByteArray& bytes, const QStringList& expected)
{
    TestFiles::TempFolder dir;
    const QString path = dir.file("f.dat");
    TestFiles::writeBytes(path, bytes);
    // The result has two layers: ok() tells whether reading worked, and the optional inside is
    // empty if the file does not exist. Hence the double dereference at the end, which the two
    // ASSERTs guard.
    auto lines = ReadTextLines(path, false);
    ASSERT_TRUE(lines.ok());
    ASSERT_TRUE(lines->has_value());
    EXPECT_EQ(**lines, expected);
}

TEST(Files, ReadTextLinesInBothEncodingsAndAllLineEnds)
{
    // A file starting with the bytes FF FE is read as UTF-16LE, one without them as code page 932.
    // A line end at the end of the file yields a final empty line, which callers will see. An
    // empty file has no lines, while a file holding just the mark has one empty line. CR CR LF
    // counts as a single line end, and a further CR before it belongs to the text.
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList expected;
    } const cases[] = {
        {"utf-16 with mark, CR CR LF", TestFiles::utf16WithMark("a\r\r\nb\r\n"), {"a", "b", ""}},
        {"utf-16 Japanese", TestFiles::utf16WithMark(QString::fromUtf8("山田,𠮷\r\n")),
         {QString::fromUtf8("山田,𠮷"), ""}},
        {"cp932 without mark", TestFiles::cp932(QString::fromUtf8("クラス,ｱ\r\n東京")),
         {QString::fromUtf8("クラス,ｱ"), QString::fromUtf8("東京")}},
        {"bare LF", QByteArray("a\nb\n"), {"a", "b", ""}},
        // An LF or CR alone in a file of CR LF lines (its first line ends
        // so) belongs to its line.
        {"class line with an LF inside", TestFiles::cp932("M21,5\r\nL\nF2,6,3,90\r\n"), {"M21,5", "L\nF2,6,3,90", ""}},
        {"runner line with an LF inside",
         TestFiles::utf16WithMark(QString::fromUtf8("ID,クラス\r\n1001,M21,10:00:00,100001,山田\n太郎,ＯＬＣ\r\n")),
         {QString::fromUtf8("ID,クラス"), QString::fromUtf8("1001,M21,10:00:00,100001,山田\n太郎,ＯＬＣ"), ""}},
        {"runner line with a CR inside", TestFiles::cp932("1001,M21\r,10:00:00\r\n"), {"1001,M21\r,10:00:00", ""}},
        {"CR before CR CR LF", QByteArray("a\r\r\r\nb\r\n"), {"a\r", "b", ""}},
        {"LF before CR LF", QByteArray("h\r\na\n\r\nb"), {"h", "a\n", "b"}},
        {"quotes around an LF", QByteArray("h\r\n\"a\nb\"\r\n"), {"h", "\"a\nb\"", ""}},
        {"no line end at the end", QByteArray("a\r\nb"), {"a", "b"}},
        {"empty file", QByteArray(), {}},
        {"mark only", QByteArray("\xFF\xFE", 2), {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectLinesRead(c.bytes, c.expected);
    }
}

// In a CR LF file the place of a lone LF decides. Before the last CR LF it is part of a value, as
// in "r1,a\nb\r\n", which stays one line. Behind the last CR LF it ends a line, so "r2,b\nr3,c\n"
// gives two. Thus a change to the handling of the file's tail has to be tested against both kinds
// of case.
TEST(Files, AFilesLineEndIsDecidedOnceByItsFirstLine)
{
    // Files saved by an editor that ends lines with LF alone, and lines
    // added to them later with CR LF: every LF ends a line. A file whose
    // first line ends with CR LF keeps an LF alone in its value.
    const QString longLine = QStringLiteral("MEMO,") + QString(200, u'x');
    // The file and the lines expected from it are built side by side, so they cannot drift apart.
    QStringList runners{QStringLiteral("ID,クラス,名前")};
    QByteArray startList = TestFiles::cp932(runners.first() + u'\n');
    // Makes 301 runners whose lines end with LF, except for one CR LF in the middle at 1150. That
    // one must not turn the LFs before it into parts of a single long value.
    for (int id = 1001; id <= 1301; ++id) {
        runners << QStringLiteral("%1,M21,走者%1").arg(id);
        startList += TestFiles::cp932(runners.last() + (id == 1150 ? QStringLiteral("\r\n") : QStringLiteral("\n")));
    }
    // The last runner's line ends with an LF, and what follows it counts as one more, empty line.
    runners << QString();
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList expected;
    } const cases[] = {
        {"LF lines, then CR LF lines", TestFiles::utf16WithMark("Version,1\nr1,a\nr2,b\r\nr3,c\r\n"),
         {"Version,1", "r1,a", "r2,b", "r3,c", ""}},
        {"one LF line, then CR LF lines", TestFiles::cp932("Version,1\nr1,a\r\nr2,b\r\n"), {"Version,1", "r1,a", "r2,b", ""}},
        {"a long first line ended by LF, then CR LF", TestFiles::utf16WithMark(longLine + "\nr1,a\r\n"),
         {longLine, "r1,a", ""}},
        {"LF lines, one CR CR LF among them", QByteArray("a\nb\r\r\nc"), {"a", "b", "c"}},
        {"a line break in the first line of a CR LF file", TestFiles::cp932("L\nF2,6,3,90\r\nM21,5\r\n"),
         {"L", "F2,6,3,90", "M21,5", ""}},
        {"CR LF lines, the last one ended by LF alone", TestFiles::utf16WithMark("Version,1\r\nr1,a\r\nr2,b\n"),
         {"Version,1", "r1,a", "r2,b", ""}},
        {"CR LF lines, an LF alone inside a later one", TestFiles::utf16WithMark("Version,1\r\nr1,a\nb\r\nr2,c\n"),
         {"Version,1", "r1,a\nb", "r2,c", ""}},
        {"a start list saved with LF that gained one CR LF line", startList, runners},
        {"one line without a line end", QByteArray("a,b"), {"a,b"}},
        // An old export ends its lines with a CR alone.
        {"CR lines", TestFiles::cp932("ID,クラス\r1001,M21\r1002,W21\r"), {"ID,クラス", "1001,M21", "1002,W21", ""}},
        {"CR lines, UTF-16LE", TestFiles::utf16WithMark("a\rb"), {"a", "b"}},
        // Lines a script or editor added with LF behind the last CR LF.
        {"CR LF lines, then LF lines", TestFiles::utf16WithMark("Version,1\r\nr1,a\r\nr2,b\nr3,c\n"),
         {"Version,1", "r1,a", "r2,b", "r3,c", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectLinesRead(c.bytes, c.expected);
    }
}

TEST(Files, ReadTextLinesRemovesQuotesAndReportsMissingApart)
{
    TestFiles::TempFolder dir;
    // Removing quotes drops the quote characters and leaves the comma between the values, so the
    // two fields read as plain a,b.
    TestFiles::writeBytes(dir.file("q.dat"), "\"a\",\"b\"\r\n");
    auto lines = ReadTextLines(dir.file("q.dat"), true);
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(**lines, QStringList({"a,b", ""}));

    // A missing file is no error: the call succeeds and holds no lines. A caller that checks ok()
    // alone would then use an empty optional.
    auto missing = ReadTextLines(dir.file("none.dat"), false);
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->has_value());
}

TEST(Files, ReadTextLinesReportsAnUnreadableFile)
{
    TestFiles::TempFolder dir;
    QString path = dir.file("locked.dat");
    TestFiles::writeBytes(path, "a");
    // Taking away all permissions stops an ordinary user, but root may read the file regardless,
    // so a test run as root needs another path.
    QFile::setPermissions(path, QFileDevice::Permissions());
    if (geteuid() == 0)
        path = QStringLiteral("/proc/self/mem"); // a file even root cannot read from its start
    auto lines = ReadTextLines(path, false);
    EXPECT_FALSE(lines.ok());
    // The path has to be in the message, so that the user can see which file could not be read.
    EXPECT_TRUE(lines.error().contains(path));
}

TEST(Width, ToHalfWidthBoundaries)
{
    // Full-width ASCII forms lie at a fixed distance from their ASCII characters, so the cases
    // take the first and last of each run and the code points just outside. The reverse solidus is
    // an exception and stays wide, whereas the full-width yen sign becomes a backslash. That
    // matters for text that is later used as a path.
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } const cases[] = {
        {"letters, digits and blank", "ＡＺａｚ０９　", "AZaz09 "},
        {"first and last symbols", "！／：＠［］｀｛～", "!/:@[]`{~"},
        {"reverse solidus kept", "＼", "＼"},
        {"yen sign", "￥", "\\"},
        {"neighbours outside the ranges", "＀｟", "＀｟"},
        {"kana kept", "かなｶﾅ", "かなｶﾅ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ToHalfWidth(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
}

TEST(Width, ToHalfWidthSwitchesAndCase)
{
    // The first two switches are for letters and for digits, so here the letter stays wide and the
    // digit is converted.
    EXPECT_EQ(ToHalfWidth(QString::fromUtf8("Ａ１"), false, true), QString::fromUtf8("Ａ1"));
    EXPECT_EQ(ToHalfWidth(QString::fromUtf8("Ａｂ"), true, true, true, true, true, false), "AB");
    EXPECT_EQ(ToHalfWidth(QString::fromUtf8("Ａｂ"), true, true, true, true, false, true), "ab");
    // Asking for upper and lower case together swaps the case of each letter, so "aB" gives "Ab".
    EXPECT_EQ(ToHalfWidth("aB", true, true, true, true, true, true), "Ab");
}

TEST(Width, FullWidthAndKana)
{
    EXPECT_EQ(ToFullWidth("Ab1 -"), QString::fromUtf8("Ａｂ１　－"));
    // A half-width kana and the voiced mark behind it join into one character, so the text gets
    // shorter: ｶﾞ is two characters and ガ is one. Where no joined form exists, as for ｱﾞ, the mark
    // stays a character of its own in its full-width form.
    EXPECT_EQ(ToFullWidth(QString::fromUtf8("ｶﾞｸｾｲ ﾊﾟｳﾞ")), QString::fromUtf8("ガクセイ　パヴ"));
    EXPECT_EQ(ToFullWidth(QString::fromUtf8("ｱﾞ")), QString::fromUtf8("ア゛"));
    EXPECT_EQ(KatakanaToHiragana(QString::fromUtf8("ヤマダ タロウ")), QString::fromUtf8("やまだ たろう"));
    EXPECT_EQ(HiraganaToKatakana(QString::fromUtf8("やまだ")), QString::fromUtf8("ヤマダ"));
}

TEST(Width, HalfWidthKanaSplitsVoicedMarks)
{
    // The reverse splits a voiced kana in two, so the result can be longer than its input. The
    // ideographic blank, kanji, ASCII and kana that are already half-width pass through unchanged.
    EXPECT_EQ(HalfWidthKana(QString::fromUtf8("ガクセイ・パヴ　ｱ山A")), QString::fromUtf8("ｶﾞｸｾｲ･ﾊﾟｳﾞ　ｱ山A"));
    EXPECT_EQ(ToFullWidth(HalfWidthKana(QString::fromUtf8("ダブル"))), QString::fromUtf8("ダブル"));
}

TEST(Width, CompareTextIgnoresCaseWidthAndKanaType)
{
    // A result of 0 means alike for the user, not identical, so texts that compare equal can still
    // differ in their characters.
    EXPECT_EQ(CompareText("abc", "ABC"), 0);
    EXPECT_EQ(CompareText(QString::fromUtf8("ＡＢＣ"), "abc"), 0);
    EXPECT_EQ(CompareText(QString::fromUtf8("やまだ"), QString::fromUtf8("ヤマダ")), 0);
    EXPECT_EQ(CompareText(QString::fromUtf8("ﾔﾏﾀﾞ"), QString::fromUtf8("やまだ")), 0);
    // Digits compare as characters and not as numbers, so "10" sorts before "9". "a" comes before
    // "B" because case is ignored; by character code the capital would come first.
    EXPECT_LT(CompareText("10", "9"), 0);
    EXPECT_LT(CompareText("a", "B"), 0);
}

TEST(Collections, HelpersOnKeyedCollections)
{
    Collection<QString> c;
    // An item added without a key is found again by its own text. Keys ignore case, which is why
    // "K1" collides with "k1" and throws, leaving the count at 2. Width does count here, unlike in
    // CompareText, so the full-width "ａｂｃ" is not found.
    AddToCollection(c, QStringLiteral("ABC"));
    AddToCollectionWithKey(c, QStringLiteral("x"), "k1");
    EXPECT_THROW(AddToCollectionWithKey(c, QStringLiteral("y"), "K1"), CollectionError);
    EXPECT_EQ(c.count(), 2);

    EXPECT_TRUE(IsInCollection("abc", c));
    EXPECT_FALSE(IsInCollection(QString::fromUtf8("ａｂｃ"), c));

    // An existing key has its item replaced in place: the count stays 2, and the item keeps
    // position 2, counted from 1. An unknown key adds a new item instead.
    SetCollectionItem(c, QStringLiteral("z"), "k1");
    EXPECT_EQ(c.count(), 2);
    EXPECT_EQ(c.item(2), "z");
    SetCollectionItem(c, QStringLiteral("w"), "k2");
    EXPECT_EQ(GetCollectionItem("K2", c, QStringLiteral("none")), "w");
    EXPECT_EQ(GetCollectionItem("k3", c, QStringLiteral("none")), "none");
}

TEST(Paths, GetFileExtensionAndRemoveExtension)
{
    TestFiles::TempFolder folder;
    // This folder really exists, with a dot in its name. The checks at the end need it, because
    // the name alone looks like a file with the extension "dir".
    const QString dottedFolder = folder.path() + QStringLiteral("/my.dir");
    ASSERT_TRUE(QDir().mkpath(dottedFolder));
    // The extension comes back in lower case and without its dot, and only the part after the last
    // dot counts, so archive.tar.gz loses just .gz. The search stops at a folder delimiter or the
    // drive colon, so a dot in a folder name is not taken for an extension.
    struct Case {
        const char* name;
        QString path;
        const char* extension;
        QString withoutExtension;
    } const cases[] = {
        {"windows path, upper case", "C:\\Data\\Race.LXM", "lxm", "C:\\Data\\Race"},
        {"dot in a folder only", "C:\\My.dir\\file", "", "C:\\My.dir\\file"},
        {"two extensions", "archive.tar.gz", "gz", "archive.tar"},
        {"none", "README", "", "README"},
        {"folder without dot", "C:\\a\\b", "", "C:\\a\\b"},
        {"drive colon ends the search", "C:file", "", "C:file"},
        {"wildcards are never a folder", "C:\\out\\chart_*.png", "png", "C:\\out\\chart_*"},
        {"empty", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetFileExtension(c.path), QString::fromUtf8(c.extension));
        EXPECT_EQ(RemoveExtension(c.path), c.withoutExtension);
    }
    // Enclosing quotes, as around a path typed by a user, do not become part of the extension.
    EXPECT_EQ(GetFileExtension("\"/tmp/a.Lap\""), "lap");
    EXPECT_EQ(GetFileExtension(dottedFolder), "");
    EXPECT_EQ(GetFileExtension(dottedFolder + "/"), "");
}

TEST(Texts, SplitAtFirstCutsAtTheFirstOccurrence)
{
    // If the text is found, both sides are trimmed even with trimBoth off. If it is not found, or
    // is empty, the whole text goes to before, and only then does trimBoth decide about trimming.
    struct Case {
        const char* name;
        const char* text;
        const char* find;
        bool trimBoth;
        const char* before;
        const char* after;
    } const cases[] = {
        {"first of two", "1:02:03.5.7", ".", false, "1:02:03", "5.7"},
        {"both sides trimmed", " a = b ", "=", false, "a", "b"},
        {"nothing behind", "1:02:03.", ".", false, "1:02:03", ""},
        {"not found keeps the text", " abc ", ".", false, " abc ", ""},
        {"not found, trimmed", " abc ", ".", true, "abc", ""},
        {"longer find", "key=>value", "=>", false, "key", "value"},
        {"empty find", "a.b", "", false, "a.b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start with a leftover value, so the cases with nothing behind the cut prove that
        // after is cleared and does not keep what the caller had in it.
        QString before = "old";
        QString after = "old";
        SplitAtFirst(QString::fromUtf8(c.text), QString::fromUtf8(c.find), before, after, c.trimBoth);
        EXPECT_EQ(before, QString::fromUtf8(c.before));
        EXPECT_EQ(after, QString::fromUtf8(c.after));
    }
}

TEST(Texts, RemoveQuotesTakesOnlyAnEnclosingPair)
{
    // A single quote is both the first and the last character, yet it is no pair and stays, so the
    // length has to be checked too. Blanks outside the quotes mean that the text is not enclosed,
    // and it stays as it is.
    struct Case {
        const char* name;
        const char* text;
        const char* expected;
    } const cases[] = {
        {"enclosed", "\"C:\\Event\"", "C:\\Event"},
        {"only the outer pair", "\"\"a\"\"", "\"a\""},
        {"two quotes", "\"\"", ""},
        {"one quote", "\"", "\""},
        {"opening only", "\"abc", "\"abc"},
        {"blanks outside the quotes", " \"abc\" ", " \"abc\" "},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RemoveQuotes(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
}

TEST(Files, AppendUnicodeLineWritesUtf16LeAtTheEnd)
{
    TestFiles::TempFolder dir;
    const QString path = dir.file("u.dat");
    // The literal is split after FE because a hex escape takes in all hex digits that follow, and
    // "a" is one. The explicit length is needed as the bytes contain a zero, at which a plain C
    // string would end.
    TestFiles::writeBytes(path, QByteArray("\xFF\xFE" "a\0", 4));
    QFile file(path);
    // ReadWrite opens the file at position 0, so AppendUnicodeLine has to move to the end itself
    // or it would overwrite the mark.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(AppendUnicodeLine(file, QString::fromUtf8("東")).ok());
    // Closing flushes the written bytes, so that the second QFile reads the whole file.
    file.close();
    QFile back(path);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    // 東 is U+6771 and is stored with its low byte first, as 71 67. The ten bytes are four old
    // ones, two for the character and two each for CR and LF.
    EXPECT_EQ(back.readAll(), QByteArray("\xFF\xFE" "a\0" "\x71\x67" "\r\0\n\0", 10));

    QFile readOnly(path);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    // A write that cannot happen must come back as an error and not be lost silently.
    EXPECT_FALSE(AppendUnicodeLine(readOnly, "x").ok());
}

TEST(Paths, GetAbsolutePathReadsRelativeFoldersAgainstTheBase)
{
    // Paths with a drive, a network server or a leading slash are kept, apart from a delimiter
    // added at the end. Other paths are joined to the base with forward slashes: "..\Data\"
    // against C:\Results\Bin drops Bin and gives C:/Results/Data/. Against a network base a
    // relative path is not resolved, so the result may still be relative.
    struct Case {
        const char* name;
        const char* path;
        const char* base;
        const char* expected;
    } const cases[] = {
        {"sibling folder", "..\\Data\\", "C:\\Results\\Bin", "C:/Results/Data/"},
        {"child folder without delimiter", "Event1", "C:\\Results\\Bin", "C:/Results/Bin/Event1/"},
        {"drive path stays", "D:\\Events\\Cup", "C:\\Results\\Bin", "D:\\Events\\Cup/"},
        {"two levels up", "..\\..\\x\\", "C:\\a\\b", "C:/x/"},
        {"network base leaves the path", "..\\Event1", "\\\\server\\share\\Bin", "..\\Event1/"},
        {"network path stays", "\\\\server\\share\\Cup", "/opt/vezuvu", "\\\\server\\share\\Cup/"},
        {"rooted path stays", "/srv/events/cup/", "/opt/vezuvu/bin", "/srv/events/cup/"},
        {"linux sibling", "../Data/", "/opt/vezuvu/bin/", "/opt/vezuvu/Data/"},
        {"dot goes back to the base", "../x/./y", "/opt/vezuvu/bin", "/opt/vezuvu/bin/x/y/"},
        {"climb inside the path first", "a/../b", "/opt/bin", "/opt/bin/b/"},
        {"climb to the root", "../../x", "/opt/bin", "/x/"},
        {"climb past every segment leaves the rest", "../../../../x", "/opt/bin", "x/"},
        {"empty path is the root", "", "/opt/bin", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GetAbsolutePath(QString::fromUtf8(c.path), QString::fromUtf8(c.base)), QString::fromUtf8(c.expected));
    }
}

} // namespace

// Characters outside code page 932 become decimal references, so a page in that encoding can still
// show them: Å is 197 and the emoji, taken as one code point, 128512. Half a surrogate pair
// becomes 65533, the replacement character. As an ampersand is escaped wherever it stands, text
// must go through this once only.
TEST(Texts, HtmlTextEscapesMarkupAndWhatCodePage932CannotHold)
{
    struct Row {
        const char* name;
        QString text;
        QString html;
    };
    const Row rows[] = {
        {"markup characters", QStringLiteral("<b>&\"'"), QStringLiteral("&lt;b&gt;&amp;&quot;&#39;")},
        {"Japanese stays as it is", QStringLiteral("山田　ﾀﾛｳ"), QStringLiteral("山田　ﾀﾛｳ")},
        {"outside code page 932", QString::fromUtf8("Å😀"), QStringLiteral("&#197;&#128512;")},
        {"an entity already written is escaped again", QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
        // HTML allows no reference to a half of a pair.
        {"a high half alone", QStringLiteral("a") + QChar(char16_t(0xD800)) + QStringLiteral("b"),
         QStringLiteral("a&#65533;b")},
        {"a low half alone, last", QStringLiteral("a") + QChar(char16_t(0xDFFF)), QStringLiteral("a&#65533;")},
        {"two halves the wrong way round",
         QString() + QChar(char16_t(0xDC00)) + QChar(char16_t(0xD800)), QStringLiteral("&#65533;&#65533;")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(HtmlText(row.text), row.html);
    }
}

// The percent sign itself is encoded, so a file name holding "%2e" links to that very name instead
// of decoding to a dot. A colon is encoded because "c:" at the front of a link would read as a
// scheme. Slashes are kept, so a name with a subfolder still works as a relative link.
TEST(Texts, UrlFileNameNamesTheFileItself)
{
    struct Row {
        const char* name;
        QString file;
        QString url;
    };
    const Row rows[] = {
        {"plain name", QStringLiteral("result_m21a.htm"), QStringLiteral("result_m21a.htm")},
        {"percent signs that decode to a climb", QStringLiteral("r_%2e%2e%2fq.htm"),
         QStringLiteral("r_%252e%252e%252fq.htm")},
        {"fragment, query and blank", QStringLiteral("a#b?c d.htm"), QStringLiteral("a%23b%3Fc%20d.htm")},
        {"a colon never reads as a scheme", QStringLiteral("c:x.htm"), QStringLiteral("c%3Ax.htm")},
        {"markup and backslash", QStringLiteral("<a>&\"'\\.htm"), QStringLiteral("%3Ca%3E%26%22%27%5C.htm")},
        {"Japanese as UTF-8", QStringLiteral("男子.htm"), QStringLiteral("%E7%94%B7%E5%AD%90.htm")},
        {"a subfolder stays one", QStringLiteral("sub/x.htm"), QStringLiteral("sub/x.htm")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(UrlFileName(row.file), row.url);
        // Read back as a browser reads a link: the same name.
        EXPECT_EQ(QUrl(UrlFileName(row.file)).path(QUrl::FullyDecoded), row.file);
    }
}

TEST(Paths, GetRelativePathWritesTheFolderAgainstTheProgramFolder)
{
    // A folder below the base starts with "./". Otherwise one "../" stands for each base folder
    // that has to be left: from /prog, /other/X/ is ../other/X/. Paths with a doubled separator or
    // with nothing in common with the base are returned as they are. Letter case counts, so /Prog
    // and /prog are different folders.
    struct Case {
        const char* name;
        const char* path;
        const char* base;
        const char* expected;
    } const cases[] = {
        {"folder below the base", "/prog/Data/Race/", "/prog", "./Data/Race/"},
        {"sibling tree", "/other/X/", "/prog", "../other/X/"},
        {"the root", "/", "/prog", "../"},
        {"equal paths", "/prog/", "/prog", "./"},
        {"equal paths without delimiters", "/prog", "/prog", "./"},
        {"doubled separator stays", "//server/share/X/", "/prog", "//server/share/X/"},
        {"doubled separator inside stays", "/prog//Data/", "/prog", "/prog//Data/"},
        {"network base leaves the path", "/prog/Data/", "\\\\server\\prog", "/prog/Data/"},
        {"case counts", "/Prog/Data/", "/prog", "../Prog/Data/"},
        {"nothing in common", "D:\\X\\", "C:\\Prog", "D:\\X\\"},
        {"base deeper than the path", "/prog/", "/prog/bin", "../"},
        {"delimiter added", "/prog/Data", "/prog/", "./Data/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CbasGeneral::GetRelativePath(QString::fromUtf8(c.path), QString::fromUtf8(c.base)),
                  QString::fromUtf8(c.expected));
    }
}
