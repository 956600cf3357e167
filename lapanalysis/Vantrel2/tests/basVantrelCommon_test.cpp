/*
 * Checks the library's helpers for status texts, leg captions, times, locale, pictures and
 * character widths, mostly by tables of input and expected output. Each table row is checked with
 * a non-fatal expectation under its own trace, so a failure names its row and the remaining rows
 * still run. The locale test changes a setting of the whole process and has to put it back, and
 * the picture test writes to a temporary folder.
 */
#include <lapanalysis/Vantrel2/VantrelGeneral.h>
#include <lapanalysis/Vantrel2/basVantrelCommon.h>
#include <tests/support/TestFiles.h>

#include <QFile>
#include <QImage>
#include <QLocale>

#include <gtest/gtest.h>

using namespace Vantrel2;

namespace {

// Case, character width and surrounding blanks are levelled before matching: "dnf", its full-width
// form and " mp " all find their codes. P takes the number behind it, 3 for "P3" and 0 when there
// is none. Text that fits no pattern shares the code 98 with blank text.
TEST(basVantrelCommon, ResultStatusCode)
{
    struct Row {
        const char* name;
        const char* text;
        qint32 code;
    } const rows[] = {
        {"lower-case dnf", "dnf", 90},
        {"full-width dnf", "ｄｎｆ", 90},
        {"DNS is not a D-text", "DNS", 99},
        {"P-code", "P3", 3},
        {"P-code halves to even", "P2.5", 2},
        {"P without a number", "P", 0},
        {"a time that did not read", "12'34", 0},
        {"colon", "1:2:3:4", 0},
        {"DISQ", "DISQ", 93},
        {"any one character then CL", "ECL", 91},
        {"DNQ", "DNQ", 92},
        {"MP", " mp ", 50},
        {"blank", " ", 98},
        {"empty", "", 98},
        {"other text", "abc", 98},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(basVantrelCommon::ResultStatusCode(QString::fromUtf8(row.text)), row.code);
    }
}

// Leg n runs from control n - 1 to control n, with a triangle for the start and a double circle
// for the finish. With 12 controls, leg 13 is the last one. Numbers below 10 are full-width and
// larger ones half-width, so leg 10 shows both kinds.
TEST(basVantrelCommon, LegCaption)
{
    struct Row {
        int controls;
        bool withFrom;
        int leg;
        const char* expected;
    } const rows[] = {
        {12, true, 1, "△→１"},  {12, true, 5, "４→５"},   {12, true, 9, "８→９"},
        {12, true, 10, "９→10"}, {12, true, 11, "10→11"}, {12, true, 13, "12→◎"},
        {12, false, 3, "→３"},   {8, true, 9, "８→◎"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.leg);
        EXPECT_EQ(basVantrelCommon::LegCaption(row.controls, row.withFrom, row.leg), QString::fromUtf8(row.expected));
    }
}

// Rounding to whole seconds comes first, and both sign and pattern follow from the rounded time.
// 3,599,600 ms is 59:59.6 and becomes a full hour, printed "1:00:00" and not "60:00"; -400 ms
// becomes zero and loses its minus. A width pads with blanks on the left: "1:05" gets three to
// reach 7.
TEST(basVantrelCommon, FormatElapsedTime)
{
    struct Row {
        const char* name;
        TimeValue value;
        int width;
        const char* expected;
    } const rows[] = {
        {"zero", TimeValue(), 0, "0:00"},
        {"minutes", TimeValue::fromSeconds(65), 0, "1:05"},
        {"ten minutes", TimeValue::fromSeconds(600), 0, "10:00"},
        {"an hour", TimeValue::fromHms(1, 2, 3), 0, "1:02:03"},
        {"negative", TimeValue::fromSeconds(-65), 0, "-1:05"},
        {"below half a second has no sign", TimeValue::fromMilliseconds(-400), 0, "0:00"},
        {"rounding picks the pattern", TimeValue::fromMilliseconds(3'599'600), 0, "1:00:00"},
        {"aligned", TimeValue::fromSeconds(65), 7, "   1:05"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(basVantrelCommon::FormatElapsedTime(row.value, row.width), QString::fromUtf8(row.expected));
    }
}

TEST(basVantrelCommon, LocaleChoosesTheWording)
{
    // A default-made QLocale copies the current default, which the last line restores. The checks
    // between are non-fatal, so it is restored even when one of them fails.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    EXPECT_TRUE(basVantrelCommon::IsJapaneseLocale());
    EXPECT_EQ(basVantrelCommon::CharsetByLocale(), 128);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_FALSE(basVantrelCommon::IsJapaneseLocale());
    EXPECT_EQ(basVantrelCommon::CharsetByLocale(), 1);
    QLocale::setDefault(before);
}

TEST(basVantrelCommon, SavePictureAsPng)
{
    ASSERT_TRUE(basVantrelCommon::IsPngWriterAvailable());
    TestFiles::TempFolder folder;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString file = folder.file("chart_1.png");
    EXPECT_TRUE(basVantrelCommon::SavePictureAsPng(picture, file));
    QImage back(file);
    EXPECT_EQ(back.size(), picture.size());
    // PNG keeps colours without loss, so the pixel can be compared exactly.
    EXPECT_EQ(back.pixelColor(3, 3), QColor(Qt::red));
    // A missing folder is not created; saving reports false.
    EXPECT_FALSE(basVantrelCommon::SavePictureAsPng(picture, folder.file("missing/chart.png")));
}

TEST(VantrelGeneral, ParseResultTime)
{
    // Minus one day, or -86,400,000 ms, cannot be mistaken for a parsed time, so the rows
    // expecting it show that the text was refused.
    const TimeValue fallback = TimeValue::fromDays(-1);
    struct Row {
        const char* name;
        const char* text;
        qint64 ms;
    } const rows[] = {
        {"tenths", "1:02:03.5", 3'723'500},
        {"hundredths", "0:59.05", 59'050},
        {"trailing dot", "1:02:03.", 3'723'000},
        {"blanks around the dot", "1:02:03 . 5", 3'723'500},
        {"four fraction digits cut to three", "1:02:03.4567", 3'723'456},
        {"digits from the seconds end", "3723", 2'243'000},
        {"minutes and seconds", "12:34", 754'000},
        {"full width", "１：０２：０３", 3'723'000},
        {"non-numeric fraction", "1:02:03.x", -86'400'000},
        {"fraction with a sign", "1:02:03.-5", -86'400'000},
        {"status", "DNF", -86'400'000},
        {"empty", "", -86'400'000},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CbasGeneral::ParseResultTime(QString::fromUtf8(row.text), fallback).milliseconds(), row.ms);
    }
}

// With no decimals the time is rounded, so 3,723,500 ms gives "1:02:04". With one to three
// decimals the rest is cut: 3,723,960 ms with one decimal gives "1:02:03.9" and does not carry
// into the next second. Four decimals give an empty text.
TEST(VantrelGeneral, FormatResultTimeCutsFractions)
{
    const QString hms = QStringLiteral("h\\:nn\\:ss");
    const TimeValue t = TimeValue::fromMilliseconds(3'723'459);
    EXPECT_EQ(CbasGeneral::FormatResultTime(t, hms, 0), "1:02:03");
    EXPECT_EQ(CbasGeneral::FormatResultTime(t, hms, 1), "1:02:03.4");
    EXPECT_EQ(CbasGeneral::FormatResultTime(t, hms, 2), "1:02:03.45");
    EXPECT_EQ(CbasGeneral::FormatResultTime(t, hms, 3), "1:02:03.459");
    EXPECT_EQ(CbasGeneral::FormatResultTime(TimeValue::fromMilliseconds(3'723'960), hms, 1), "1:02:03.9");
    EXPECT_EQ(CbasGeneral::FormatResultTime(TimeValue::fromMilliseconds(3'723'500), hms, 0), "1:02:04");
    EXPECT_EQ(CbasGeneral::FormatResultTime(TimeValue::fromMilliseconds(59'050), hms, 2), "0:00:59.05");
    EXPECT_EQ(CbasGeneral::FormatResultTime(t, hms, 4), "");
}

// The first flag covers letters, the third the blank, and the last turns letters into capitals;
// digits and symbols are covered by the second and fourth together. The backslash becomes a
// full-width yen sign, and half-width katakana stays as it is in all three calls.
TEST(VantrelGeneral, ToFullWidthByFlags)
{
    const QString text = QStringLiteral("aZ 9!\\~ｱ");
    EXPECT_EQ(CbasGeneral::ToFullWidth(text, true, true, true, true, false), QStringLiteral("ａＺ　９！￥～ｱ"));
    EXPECT_EQ(CbasGeneral::ToFullWidth(text, true, false, false, false, true), QStringLiteral("ＡＺ 9!\\~ｱ"));
    EXPECT_EQ(CbasGeneral::ToFullWidth(text, false, true, false, true, false), QStringLiteral("aZ ９！￥～ｱ"));
}

} // namespace
