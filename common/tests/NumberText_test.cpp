/*
 * Checks how text becomes numbers under two policies: the leading readers take what number they
 * can from the front and give 0 when there is none, while the others give no value unless the
 * whole text qualifies.
 */
#include <common/NumberText.h>

#include <gtest/gtest.h>

namespace {

// Blanks between digits are skipped, so " 1 2" gives 12. An exponent counts only with digits
// behind it: "-3.5e1x" gives -35, "1e" just 1.
TEST(NumberText, LeadingNumber)
{
    struct Case {
        const char* text;
        double expected;
    } const cases[] = {
        {"12abc", 12}, {" 1 2", 12}, {"abc", 0}, {"", 0}, {"-3.5e1x", -35},
        {"0012", 12}, {".5", 0.5}, {"1e", 1}, {"+7", 7}, {"1.2.3", 1.2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(NumberText::leadingNumber(c.text), c.expected);
    }
}

// Only ASCII digits, and no more than asked for, count as a plain number;
// anything else is left to the full reading.
TEST(NumberText, PlainDigits)
{
    // The last case has 21 digits, within its limit of 30 but beyond qint64, so it must give no
    // value instead of wrapping.
    struct Case {
        QString text;
        qsizetype maxDigits;
        std::optional<qint64> expected;
    } const cases[] = {
        {"0012", 9, 12},
        {"123456789", 9, 123456789},
        {"1234567890", 9, std::nullopt},
        {"", 9, std::nullopt},
        {"12a", 9, std::nullopt},
        {" 12", 9, std::nullopt},
        {"-3", 9, std::nullopt},
        {QStringLiteral("１２"), 9, std::nullopt},
        {"999999999999999999999", 30, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(NumberText::plainDigits(c.text, c.maxDigits), c.expected);
    }
}

// Blanks around the number are accepted, but one inside is refused, unlike in leadingNumber.
TEST(NumberText, WholeTextAsNumber)
{
    EXPECT_EQ(NumberText::readNumber(" 12 "), 12.0);
    EXPECT_EQ(NumberText::readNumber("-1.5"), -1.5);
    EXPECT_FALSE(NumberText::readNumber("12a"));
    EXPECT_FALSE(NumberText::readNumber(""));
    EXPECT_FALSE(NumberText::readNumber("-"));
    EXPECT_FALSE(NumberText::readNumber("1 2"));
}

TEST(NumberText, WholeNumbersRoundHalfToEven)
{
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; 2.51 is no tie and gives 3.
    struct Case {
        const char* text;
        std::optional<qint32> expected;
    } const cases[] = {
        {"2.5", 2}, {"3.5", 4}, {"-2.5", -2}, {"2.51", 3}, {"7", 7},
        {"x", std::nullopt}, {"2147483648", std::nullopt}, {"-2147483648", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberText::toWholeNumber(c.text), c.expected);
    }
    EXPECT_EQ(NumberText::wholeNumberOr("x", -1), -1);
}

// Out-of-range values are clamped to the nearest qint32 limit here, where toWholeNumber gives no
// value.
TEST(NumberText, LeadingWholeNumbersStopAtTheLimits)
{
    struct Case {
        const char* text;
        qint32 expected;
    } const cases[] = {
        {"1001", 1001}, {" 12abc", 12}, {"2.5", 2}, {"", 0}, {"x", 0},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumberText::leadingWholeNumber(c.text), c.expected);
    }
}

} // namespace
