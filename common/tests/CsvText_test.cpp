/*
 * Checks how a cell's text is made fit for a CSV file so that a spreadsheet does not run it as a
 * formula. A table pairs each text with two expected results, and one loop sends it through
 * CsvText, for formats with quoting, and CsvPlainText, for formats without.
 */
#include <common/CsvText.h>

#include <gtest/gtest.h>

using namespace CbasGeneral;

TEST(CsvText, CellsAreNeverFormulas)
{
    struct Row {
        const char* name;
        QString text;
        QString quoted;   // a cell of a quoted format
        QString unquoted; // a cell of a format without quoting
    };
    // A sign that could open a formula gains an apostrophe unless the text as a whole is a number
    // or time: -1+2 becomes '-1+2, while -3 stays. Without quoting, a leading tab or CR turns into
    // a space and needs no apostrophe, and commas and quotes become full-width.
    const Row rows[] = {
        {"plain name", QStringLiteral("山田 一郎"), QStringLiteral("山田 一郎"), QStringLiteral("山田 一郎")},
        {"formula", QStringLiteral("=1+2"), QStringLiteral("'=1+2"), QStringLiteral("'=1+2")},
        {"plus", QStringLiteral("+A1"), QStringLiteral("'+A1"), QStringLiteral("'+A1")},
        {"minus formula", QStringLiteral("-1+2"), QStringLiteral("'-1+2"), QStringLiteral("'-1+2")},
        {"at sign", QStringLiteral("@SUM(A1)"), QStringLiteral("'@SUM(A1)"), QStringLiteral("'@SUM(A1)")},
        {"leading tab", QStringLiteral("\t=1"), QStringLiteral("'\t=1"), QStringLiteral(" =1")},
        {"leading CR", QStringLiteral("\r=1"), QStringLiteral("'\r=1"), QStringLiteral(" =1")},
        {"quotes", QStringLiteral("\"x\""), QStringLiteral("\"x\""), QStringLiteral("＂x＂")},
        {"comma", QStringLiteral("a,b"), QStringLiteral("a,b"), QStringLiteral("a，b")},
        {"negative number stays", QStringLiteral("-3"), QStringLiteral("-3"), QStringLiteral("-3")},
        {"signed decimal stays", QStringLiteral("+1.5"), QStringLiteral("+1.5"), QStringLiteral("+1.5")},
        {"negative time stays", QStringLiteral("-0:05:00"), QStringLiteral("-0:05:00"), QStringLiteral("-0:05:00")},
        {"empty", QString(), QString(), QString()},
        {"equals inside", QStringLiteral("a=1"), QStringLiteral("a=1"), QStringLiteral("a=1")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CsvText(row.text), row.quoted);
        EXPECT_EQ(CsvPlainText(row.text), row.unquoted);
    }
}
