/*
 * Pins down how a change record's text is split into key and fields, and how its fields are read
 * as numbers, flags and times. Both tests build records from literal text; tables cover the
 * splitting and the numbers.
 */
#include "DataTestSupport.h"

#include <data/main/ChangeApplier.h>

namespace {

TEST(ChangeRecord, TakesARecordApartAtItsCommas)
{
    struct Row {
        const char* name;
        QString text;
        QString key;
        QString remainder;
        int fieldCount;
        QString field2;
    };
    // Each comma after the key opens a field, even an empty one: "1001,,0:45:12," holds 1001,
    // nothing, 0:45:12 and nothing, so four. Without a comma there are none.
    const Row rows[] = {
        {"key and fields", "欠席,1001", "欠席", "1001", 1, ""},
        {"a key alone", "確認事項確認", "確認事項確認", "", 0, ""},
        {"a lone comma after the key", "GSYS有効範囲,", "GSYS有効範囲", "", 1, ""},
        {"empty fields count", "自動計時データ,1001,,0:45:12,", "自動計時データ", "1001,,0:45:12,", 4, ""},
        {"the remainder keeps every comma", "Ｅカードログ,1,REGNLY,a,b", "Ｅカードログ", "1,REGNLY,a,b", 4, "REGNLY"},
        {"a blank before the comma stays in the key", "欠席 ,1001", "欠席 ", "1001", 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ChangeRecord record(row.text);
        EXPECT_EQ(record.key(), row.key);
        EXPECT_EQ(record.remainder(), row.remainder);
        EXPECT_EQ(record.fieldCount(), row.fieldCount);
        // An empty second field and a missing one both read as empty here; only fieldCount tells
        // them apart.
        EXPECT_EQ(record.field(2), row.field2);
        EXPECT_TRUE(record.field(99).isEmpty()) << "a field that is not there reads as empty";
    }
}

TEST(ChangeRecord, ReadsWholeNumbersFlagsAndTimes)
{
    struct Row {
        const char* name;
        QString field;
        std::optional<qint32> number; // nothing: the step fails
    };
    // The limits are those of qint32: 2147483647 still fits, while -2147483649 is one below the
    // smallest value and must throw.
    const Row rows[] = {
        {"digits", "1001", 1001},
        {"leading blanks and trailing text", "  42abc", 42},
        {"no number", "abc", 0},
        {"empty", "", 0},
        {"a half rounds to even", "2.5", 2},
        {"another half rounds to even", "3.5", 4},
        {"negative", "-10", -10},
        {"the largest ID", "2147483647", 2147483647},
        {"too large for its field", "99999999999", std::nullopt},
        {"too small for its field", "-2147483649", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ChangeRecord record(QStringLiteral("K,") + row.field);
        // Tests whether a number is expected at all, so an expected 0 still takes the comparing
        // branch.
        if (row.number)
            EXPECT_EQ(record.number(1), *row.number);
        else
            EXPECT_THROW(record.number(1), StepFailed);
    }

    // The trailing comma makes field 4 present but empty, which must read as false.
    const ChangeRecord flags(QStringLiteral("K,True,true,False,"));
    EXPECT_TRUE(flags.flag(1));
    EXPECT_FALSE(flags.flag(2)) << "only the exact text True";
    EXPECT_FALSE(flags.flag(3));
    EXPECT_FALSE(flags.flag(4));

    // Fields 3 and 4, an hour out of range and an empty text, give no value without throwing;
    // checkedTime throws on unreadable text instead.
    const ChangeRecord times(QStringLiteral("K,10:45:12,１０：４５：１２,25:00,,2026/11/15"));
    EXPECT_EQ(times.time(1), hms(10, 45, 12));
    EXPECT_EQ(times.time(2), hms(10, 45, 12)) << "full-width digits are a time too";
    EXPECT_EQ(times.time(3), std::nullopt);
    EXPECT_EQ(times.time(4), std::nullopt);
    EXPECT_EQ(times.time(5), CbasGeneral::ReadDateTime("2026/11/15"));
    EXPECT_THROW(ChangeValue::checkedTime("1045xx"), StepFailed);
}

} // namespace
