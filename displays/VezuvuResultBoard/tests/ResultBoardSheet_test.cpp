/*
 * Checks the three print types of the result sheet without printing: each layout test sets up a
 * book on a fake A4 printer, lays out one sheet and compares the recorded items as strings. One
 * string holds an item's text, box, alignment, font, colour and cut flag, so a change to any of
 * these fails the comparison. The tests at the end cover the plain text functions for times and
 * the stored print type, which need no printer.
 */
#include <displays/VezuvuResultBoard/ResultBoardSheet.h>

#include <common/print/CclsPrintBook.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>

#include <QStringList>

#include <gtest/gtest.h>
#include <tests/support/QtPrinters.h>

namespace {

using namespace PrintTest;

const ResultSheet Sheet{QStringLiteral("池田太郎"), QStringLiteral("1:02:03"), QStringLiteral("ＯＬＣレオ"),
                        QStringLiteral("1001 M21 ＯＬＣレオ 池田　太郎 - ゴール")};

// One item as the book recorded it: text, box, alignment, font and colour.
QString describe(const CclsPrintBookLine& item)
{
    // Each arg() fills the lowest marker left, so the values must follow the order of the numbers.
    // The colour is padded to six hex digits, which makes black read 000000.
    return QStringLiteral("%1 [%2 %3 %4 %5] a%6/%7 %8 %9pt c%10 cut%11 h%12")
        .arg(item.TextExpression)
        .arg(item.Left)
        .arg(item.Top)
        .arg(item.Width)
        .arg(item.Height)
        .arg(item.TextAlign)
        .arg(item.TextValign)
        .arg(item.TextFontName)
        .arg(item.TextFontSize)
        .arg(QString::number(item.ForeColor, 16).rightJustified(6, u'0').toUpper())
        .arg(int(item.AutoStringCut))
        .arg(item.ChrHeight);
}

// An A4 landscape printer with exact metrics and 4 mm it cannot print on.
class ResultBoardSheetTest : public ::testing::Test {
protected:
    // The printable area follows from the paper: 297 - 2 x 4 = 289 and 210 - 2 x 4 = 202.
    ResultBoardSheetTest() { printer.fakeMetrics = exactMetrics(297, 210, 4, 4, 289, 202); }

    QStringList layOut(int printType, const ResultSheet& sheet = Sheet)
    {
        CclsPrintBook book(&printer);
        EXPECT_TRUE(ResultBoardSheet::InitBook(book, QString(), printType));
        width = book.Width();
        // The order is left, top, bottom, right, so {5, 10, 10, 5} means 5 mm at the sides. Width
        // and margins are filled here, so a test must call layOut before it reads them.
        margins = {book.MarginLeft(), book.MarginTop(), book.MarginBottom(), book.MarginRight()};
        ResultBoardSheet::LayOut(book, printType, sheet);
        QStringList items;
        for (const CclsPrintBookLine& item : book.Pages().item(1)) {
            EXPECT_EQ(item.PrintObjectMode, 0);
            EXPECT_FALSE(item.IsLandscape || item.TextFontBold || item.TextFontItalic);
            items << describe(item);
        }
        return items;
    }

    TestFiles::TempFolder folder;
    // Declared after the folder because its file path comes from it.
    TestPrinter printer{folder.file(QStringLiteral("sheet.pdf"))};
    float width = 0;
    QList<float> margins;
};

TEST_F(ResultBoardSheetTest, TypeOnePutsNameAndTimeOnAQuarterStripWithTheInfoLineLightBelow)
{
    const QStringList items = layOut(0);
    EXPECT_EQ(margins, (QList<float>{10, 10, 10, 10}));
    // The 297 mm paper less 10 mm on either side.
    EXPECT_FLOAT_EQ(width, 277);
    // The name and time boxes overlap: the time spans the full width and is set to the right,
    // while the name has to end at 185 and is the only item with cutting on.
    EXPECT_EQ(items, (QStringList{"池田太郎 [0 0 185 30] a0/1 ＭＳ Ｐゴシック 90pt c000000 cut1 h1",
                                  "1:02:03 [0 0 277 30] a2/1 ＭＳ Ｐゴシック 90pt c000000 cut0 h1",
                                  "1001 M21 ＯＬＣレオ 池田　太郎 - ゴール [0 35 277 10] a0/0 ＭＳ Ｐゴシック 12pt cCCCCCC cut0 h1"}));
}

TEST_F(ResultBoardSheetTest, TypeTwoShowsOnlyTheInfoLineAndTheTime)
{
    const QStringList items = layOut(1);
    EXPECT_EQ(margins, (QList<float>{5, 10, 10, 5}));
    EXPECT_FLOAT_EQ(width, 287);
    EXPECT_EQ(items, (QStringList{"1001 M21 ＯＬＣレオ 池田　太郎 - ゴール [0 0 287 10] a0/0 ＭＳ Ｐゴシック 36pt c000000 cut0 h1",
                                  "1:02:03 [0 105 247 105] a2/1 ＭＳ Ｐゴシック 210pt c000000 cut0 h1"}));
}

TEST_F(ResultBoardSheetTest, TypeThreeJoinsNameClubAndInfoLineAboveALargeTime)
{
    EXPECT_EQ(layOut(2), (QStringList{"1:02:03 [0 0 287 85] a0/1 ＭＳ Ｐゴシック 180pt c000000 cut0 h1",
                                      "池田太郎 ＯＬＣレオ 1001 M21 ＯＬＣレオ 池田　太郎 - ゴール [0 0 287 10] a0/0 ＭＳ Ｐゴシック 12pt cCCCCCC cut0 h1"}));
    // A relay sheet has no club: the blanks around it stay.
    const ResultSheet relay{QStringLiteral("青組"), QStringLiteral("1:35:15"), QString(), QStringLiteral("1102 MR2走 ")};
    // An empty club leaves its two separating blanks side by side. value(1) yields an empty string
    // when the item is missing, so the check fails instead of reading past the list.
    EXPECT_TRUE(layOut(2, relay).value(1).startsWith("青組  1102 MR2走  [0 0 287 10]"));
}

TEST(ResultBoardSheetTime, TimesAreWrittenWithoutALeadingZeroAndWordsStay)
{
    struct Case {
        const char* name;
        QString given;
        QString written;
    };
    for (const Case& c : {Case{"two-digit hour", "01:02:03", "1:02:03"}, Case{"one-digit hour", "0:45:12", "0:45:12"},
                          Case{"over ten hours", "10:00:00", "10:00:00"}, Case{"status word", "DNF", "DNF"},
                          Case{"disqualified", "DISQ", "DISQ"}, Case{"empty", "", ""},
                          Case{"minutes and seconds", "45'10\"", "45'10\""}}) {
        // Names the failing case in the test output.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResultBoardSheet::SheetTime(c.given), c.written);
    }
}

TEST(ResultBoardSheetTime, TheStoredPrintTypeIsAnIndexFromZeroToTwo)
{
    EXPECT_EQ(ResultBoardSheet::PrintTypeFromSetting("0"), 0);
    EXPECT_EQ(ResultBoardSheet::PrintTypeFromSetting("2"), 2);
    // An index past the end falls back to 0 and is not clamped to 2; likewise "1.5" is rejected,
    // not rounded.
    EXPECT_EQ(ResultBoardSheet::PrintTypeFromSetting("3"), 0);
    EXPECT_EQ(ResultBoardSheet::PrintTypeFromSetting("1.5"), 0);
    EXPECT_EQ(ResultBoardSheet::PrintTypeFromSetting(""), 0);
    EXPECT_EQ(ResultBoardSheet::PrintTypeTexts().value(2), "３． Ａ４、インカレリレー仕様");
}

} // namespace
