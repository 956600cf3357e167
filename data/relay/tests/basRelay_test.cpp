/*
 * Checks the text helpers on their own: narrowing to half width, widening to upper-case full
 * width, and turning text into whole numbers and numbers into text. They are called directly with
 * literal text, so no relay system or fixture is set up. The longer tests run tables whose row
 * names appear in the failure message.
 */
#include <data/relay/basRelay_p.h>

#include <QString>

#include <gtest/gtest.h>

namespace {

TEST(RelayText, HalfWidthNarrowsLettersDigitsAndKatakana)
{
    struct Row {
        const char* name;
        QString text;
        QString expected;
    };
    // A voiced kana has no single half-width character, so the result can be longer than the
    // input: the five of パピプペポ become ten, each base letter followed by its mark.
    const Row rows[] = {
        {"letters and digits", "ＡＢＣ１２", "ABC12"},
        {"full-width blank", "Ａ　Ｂ", "A B"},
        {"plain kana", "オリエン", "ｵﾘｴﾝ"},
        {"voiced kana", "ガゴダド", "ｶﾞｺﾞﾀﾞﾄﾞ"},
        {"semi-voiced kana", "パピプペポ", "ﾊﾟﾋﾟﾌﾟﾍﾟﾎﾟ"},
        {"voiced ha row", "バブ", "ﾊﾞﾌﾞ"},
        {"vu", "ヴ", "ｳﾞ"},
        {"small tsu and long mark", "ッー", "ｯｰ"},
        {"voiced tsu", "ヅ", "ﾂﾞ"},
        {"hiragana stays", "あいう", "あいう"},
        {"kanji stays", "東京", "東京"},
        {"kana without half form stays", "ヶ", "ヶ"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RelayText::halfWidth(row.text), row.expected);
    }
}

TEST(RelayText, UpperFullWidthIsTheFormHeadingsCompareIn)
{
    EXPECT_EQ(RelayText::upperFullWidth("id:3"), QStringLiteral("ＩＤ：３"));
    // Widening has to join a letter with its mark: the four characters of ｺｰﾄﾞ become the three of
    // コード.
    EXPECT_EQ(RelayText::upperFullWidth("ｺｰﾄﾞ"), QStringLiteral("コード"));
    EXPECT_EQ(RelayText::upperFullWidth("ｚ"), QStringLiteral("Ｚ"));
}

TEST(RelayText, WholeNumberReadsTheLeadingNumberAndRoundsHalvesToEven)
{
    struct Row {
        const char* name;
        QString text;
        qint32 expected;
    };
    // Blanks are dropped before reading, so " 1 2" gives 12. A number beyond 32 bits gives 0 and
    // is not cut to the largest value.
    const Row rows[] = {
        {"plain", "101", 101},
        {"leading zeros", "007", 7},
        {"blanks inside", " 1 2", 12},
        {"trailing text", "12abc", 12},
        {"no number", "abc", 0},
        {"empty", "", 0},
        {"half down to even", "2.5", 2},
        {"half up to even", "3.5", 4},
        {"negative", "-3", -3},
        {"too large for 32 bits", "99999999999", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RelayText::wholeNumber(row.text), row.expected);
    }
}

TEST(RelayText, PlainNumberWritesNumbersWithoutNeedlessDigits)
{
    EXPECT_EQ(RelayText::plainNumber(7), QStringLiteral("7"));
    EXPECT_EQ(RelayText::plainNumber(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(RelayText::plainNumber(0), QStringLiteral("0"));
    EXPECT_EQ(RelayText::plainNumber(-0.0), QStringLiteral("0"));
    EXPECT_EQ(RelayText::plainNumber(-4), QStringLiteral("-4"));
}

} // namespace
