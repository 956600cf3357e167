/*
 * Checks two text rules of EditableMatrixText without building a matrix: which typed characters a
 * field format lets through, and how a number is written as a financial text. The first runs from
 * a table of cases, the second from single calls.
 */
#include <controls/EditableMatrix/EditableMatrixText.h>

#include <controls/EditableMatrix/EditableMatrixConst.h>

#include <gtest/gtest.h>

namespace {

// The filter gives back the character to enter, which may differ from the typed one, and 0 when
// the key is refused.
TEST(EditableMatrixText, TypedKeyFilter)
{
    struct Row {
        const char* name;
        qint32 format;
        char32_t typed;
        char32_t expected;
    };
    // Formats are bits and can be combined. The last row shows the order of precedence: numeric
    // alone refuses the minus sign, but with narrow also set it passes unchanged.
    const Row rows[] = {
        {"free lets kanji through", emtFree, U'漢', U'漢'},
        {"narrow refuses kanji", emtNarrow, U'漢', 0},
        {"narrow refuses a full-width digit", emtNarrow, U'９', 0},
        {"narrow keeps half-width kana", emtNarrow, U'ｱ', U'ｱ'},
        {"narrow keeps a letter", emtNarrow, U'a', U'a'},
        {"narrow keeps backspace", emtNarrow, U'\b', U'\b'},
        {"narrow refuses what the code page cannot hold", emtNarrow, U'😀', 0},
        {"numeric turns a full-width nine into 9", emtNumeric, U'９', U'9'},
        {"numeric turns a full-width zero into 0", emtNumeric, U'０', U'0'},
        {"numeric keeps a digit", emtNumeric, U'5', U'5'},
        {"numeric refuses the minus sign", emtNumeric, U'-', 0},
        {"numeric refuses the full stop", emtNumeric, U'.', 0},
        {"numeric refuses the blank", emtNumeric, U' ', 0},
        {"numeric refuses a letter", emtNumeric, U'a', 0},
        {"numeric refuses half-width kana", emtNumeric, U'ｱ', 0},
        {"numeric keeps backspace", emtNumeric, U'\b', U'\b'},
        {"numeric lets other two-byte characters pass", emtNumeric, U'漢', U'漢'},
        {"narrow wins over numeric", emtNarrow | emtNumeric, U'-', U'-'},
    };
    for (const Row& row : rows) {
        // The rows share one expectation, so the trace is what names the failing case.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EditableMatrixText::FilterTypedKey(row.format, row.typed), row.expected);
    }
}

// The fraction is dropped from the text, and 2.5 gives 2, so a half is not rounded up. A value
// that comes down to zero, such as 0.4, gives an empty text and not 0.
TEST(EditableMatrixText, FinancialGroupsWithCommasWhateverTheLocale)
{
    EXPECT_EQ(EditableMatrixText::FinancialText(12345), QStringLiteral("12,345"));
    EXPECT_EQ(EditableMatrixText::FinancialText(-1234567.4), QStringLiteral("-1,234,567"));
    EXPECT_EQ(EditableMatrixText::FinancialText(999), QStringLiteral("999"));
    EXPECT_EQ(EditableMatrixText::FinancialText(2.5), QStringLiteral("2"));
    EXPECT_EQ(EditableMatrixText::FinancialText(0.4), QString());
}

} // namespace
