#include "PrintWorld.h"

#include <common/CbasGeneral.h>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <cmath>

// One namespace a file: a unity build compiles several test files as one.
namespace basPrintListsTests {

namespace {

using PrintTest::DrawnText;

const QString ClassHeader = QStringLiteral("クラス名,表彰人数,表彰％,規定％");
const QString NoReturnTitle = QStringLiteral("＝＝　未帰還者リスト　＝＝");

QString hms(int seconds)
{
    return CbasGeneral::FormatTime(TimeValue::fromSeconds(seconds), QStringLiteral("h:nn:ss"));
}

QString startLine(int id, const QString& className, const QString& name, const QString& reading, int age,
                  const QString& club, const QString& start = QStringLiteral("10:00:00"))
{
    return QStringLiteral("%1,%2,%3,0,%4,%5,%6,%7").arg(id).arg(className, start, name, reading).arg(age).arg(club);
}

QString finish(int id, int elapsed)
{
    return QStringLiteral("自動計時データ,%1,,%2,%3").arg(id).arg(hms(elapsed)).arg(hms(36000 + elapsed));
}

// The columns a line takes in the fixed-pitch face: one a half-width
// character, two a full-width one, a character beyond U+FFFF included.
int columns(const QString& line)
{
    int n = 0;
    for (const char32_t c : QStringView(line).toUcs4())
        n += c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
    return n;
}

// The texts that are list lines: everything in the fixed-pitch line font.
QList<DrawnText> listLines(const PrintWorld& world)
{
    QList<DrawnText> out;
    for (const DrawnText& t : world.printer.texts)
        if (t.font.name == u"ＭＳ 明朝")
            out << t;
    return out;
}

class basPrintPrizeList : public ::testing::Test {
protected:
    void print() { basPrint::PrintPrizeList(world.sources(), QString(), -1); }
    PrintWorld world;
};

// M21 gives three prizes; its runners rank 1, 2, 3, 3, 5, with a pinch
// runner and a reference record among them.
void prizeEvent(PrintWorld& world)
{
    world.event({ClassHeader, QStringLiteral("M21,3,150,200"), QStringLiteral("W21,0,150,200"),
                 QStringLiteral("M35,2,0,0")},
                {startLine(101, "M21", "山田 一郎", "やまだ いちろう", 34, "東京ＯＬＣ"),
                 startLine(102, "M21", "ヤマダ　タロウ", "やまだ たろう", 0, "大阪ＯＬＣオリエンテーリングクラブ"),
                 startLine(103, "M21", "𠮷田 花子", "よしだ はなこ", 25, "京都"),
                 startLine(104, "M21", "佐藤 四郎", "さとう しろう", 40, "京都"),
                 startLine(105, "M21", "鈴木 五郎", "すずき ごろう", 41, "京都"),
                 startLine(106, "M21", "代走元", "だいそうもと", 42, "京都"),
                 startLine(107, "M21", "参考 七郎", "さんこう しちろう", 43, "京都"),
                 startLine(201, "W21", "伊藤 花子", "いとう はなこ", 28, "大阪"),
                 startLine(301, "M35", "小林 健", "こばやし けん", 45, "大阪")},
                {finish(101, 1800), finish(102, 1860), finish(103, 1920), finish(104, 1920), finish(105, 1980),
                 finish(106, 1890), finish(107, 1830), finish(201, 2000),
                 QStringLiteral("代走,106,True,代理 走者,代理クラブ"), QStringLiteral("参考記録,107,True")});
}

TEST_F(basPrintPrizeList, ListsTheRunnersRankedWithinThePrizesInByteColumns)
{
    prizeEvent(world);
    print();
    EXPECT_TRUE(world.shownErrors.isEmpty());
    QStringList lines;
    for (const DrawnText& t : listLines(world))
        lines << t.text;
    // Four runners (ranks 1, 2, 3, 3); the pinch runner and the reference
    // record neither listed nor stopping the list; the fifth stops it.
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    struct Row {
        const char* name;
        QString line;
    };
    const Row rows[] = {
        {"kanji name",
         QStringLiteral("   1  ◆(101) 山田 一郎         やまだ いちろう            30'00\"  34  東京ＯＬＣ      ")},
        {"full-width katakana made half width, a club cut at 16 columns",
         QStringLiteral("   2  ◆(102) ﾔﾏﾀﾞ ﾀﾛｳ          やまだ たろう              31'00\"      大阪ＯＬＣオリエ")},
        {"equal rank", QStringLiteral("   3  ◆(104) 佐藤 四郎         さとう しろう              32'00\"  40  京都            ")},
        {"a character beyond U+FFFF, drawn two columns wide",
         QStringLiteral("   3  ◆(103) 𠮷田 花子         よしだ はなこ              32'00\"  25  京都            ")},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(lines.at(i), rows[i].line);
        EXPECT_EQ(columns(lines.at(i)), columns(rows[0].line));
    }

    // Classes without prizes get no heading; one with prizes but nobody
    // returned gets its heading and information line only.
    const QStringList texts = world.drawnTexts();
    EXPECT_TRUE(texts.filter(QStringLiteral("Ｗ２１")).isEmpty());
    EXPECT_EQ(texts.filter(QStringLiteral("Ｍ３５ 表彰対象者")).size(), 1);
    EXPECT_EQ(texts.filter(QStringLiteral("帰還者数 0 未帰還数 1")).size(), 1);
    // The prize and limit times from the winner's 0:30:00.
    EXPECT_EQ(texts.filter(QStringLiteral("(150%)   45'00\" (200%) 1:00'00\"")).size(), 1);
    EXPECT_EQ(world.item(QStringLiteral("PRIZE_PAPER")), QStringLiteral("9"));
    EXPECT_EQ(world.item(QStringLiteral("RESULT_CLASS_Type")), QStringLiteral("0"));
    EXPECT_EQ(world.item(QStringLiteral("RESULT_CLASS_Color")), QStringLiteral("CCCCCC"));
}

TEST_F(basPrintPrizeList, TheOpeningBracketOfTheIdStandsAtOneXOnEveryLine)
{
    prizeEvent(world);
    print();
    const QList<PrintTest::PdfPage> pages = PrintTest::readPdf(world.pdfPath());
    ASSERT_EQ(pages.size(), 1);
    // Glyphs by baseline: a list line is one row of glyphs, one mark each.
    QMap<int, QList<double>> rows;
    for (const PrintTest::PdfMark& m : pages.at(0).texts())
        rows[int(std::lround(m.box.top() * 10))].append(m.box.left());
    QList<double> brackets;
    for (const QList<double>& xs : rows) {
        // "(" is the ninth character of a line: rank and blank, mark, "(".
        if (xs.size() >= 60)
            brackets << xs.at(8);
    }
    ASSERT_EQ(brackets.size(), 4);
    for (double x : brackets)
        EXPECT_NEAR(x, brackets.first(), 0.05);
}

class basPrintNoReturnList : public ::testing::Test {
protected:
    void print() { basPrint::PrintNoReturnList(world.sources(), QString(), -1); }
    PrintWorld world;
};

// Names, readings, clubs and classes beyond U+FFFF on both lists: each is
// drawn as itself and read back by pdftotext and Ghostscript, and the
// columns behind it stand where they stand on every other line.
TEST(basPrintListsBeyondThePlane, NamesAreDrawnAndReadBackAndTheColumnsBehindThemStayInPlace)
{
    const QString yoshida = QString::fromUtf8("𠮷田 花子");
    const QString hokke = QString::fromUtf8("𩸽野 太郎");
    const QString club = QString::fromUtf8("𩸽野クラブ");
    const QString className = QString::fromUtf8("𠮷組");
    const QRegularExpression reading(QStringLiteral("^(やまだ|よしだ|さとう|ほっけの|すずき)$"));
    struct Row {
        const char* name;
        bool prizes;
        QStringList shown;
        // Words of the columns behind a name beyond U+FFFF.
        QList<QRegularExpression> columns;
    };
    const Row rows[] = {
        {"prize list", true, {yoshida, hokke, club}, {reading, QRegularExpression(QStringLiteral("^\\d+\\S+\\d\\d\\S$"))}},
        {"not-returned list", false, {yoshida, hokke, club, className},
         {reading, QRegularExpression(QStringLiteral("^\\(\\d+\\)$"))}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PrintWorld world;
        world.event({ClassHeader, QStringLiteral("M21,5,0,0"), className + QStringLiteral(",5,0,0")},
                    {startLine(101, "M21", "山田 一郎", "やまだ いちろう", 34, "東京"),
                     startLine(102, "M21", yoshida, "よしだ はなこ", 25, club),
                     startLine(103, "M21", "佐藤 四郎", "さとう しろう", 40, "京都"),
                     startLine(104, className, hokke, "ほっけの たろう", 41, club),
                     startLine(105, className, "鈴木 五郎", "すずき ごろう", 41, "京都")},
                    row.prizes ? QStringList{finish(101, 1800), finish(102, 1860), finish(103, 1920),
                                             finish(104, 1800), finish(105, 1860)}
                               : QStringList{});
        if (row.prizes)
            basPrint::PrintPrizeList(world.sources(), QString(), -1);
        else
            basPrint::PrintNoReturnList(world.sources(), QString(), -1);
        EXPECT_TRUE(world.shownErrors.isEmpty());
        EXPECT_EQ(PrintTest::readBackFaults(world.pdfPath(), row.shown), QStringList());
        // The columns behind the names, by the words poppler lays out: one
        // left edge on every line.
        const QList<PrintTest::PdfWord> words = PrintTest::popplerWords(world.pdfPath());
        for (const QRegularExpression& column : row.columns) {
            SCOPED_TRACE(column.pattern().toStdString());
            QList<double> lefts;
            for (const PrintTest::PdfWord& word : words)
                if (column.match(word.text).hasMatch())
                    lefts << word.box.left();
            QStringList seen;
            for (const PrintTest::PdfWord& word : words)
                seen << word.text;
            ASSERT_EQ(lefts.size(), 5) << seen.join(u' ').toStdString();
            for (const double x : lefts)
                EXPECT_NEAR(x, lefts.first(), 0.1);
        }
    }
}

TEST_F(basPrintNoReturnList, NobodyMissingPrintsOnlyTheTitle)
{
    world.event({QStringLiteral("クラス名"), QStringLiteral("M21")},
                {startLine(101, "M21", "山田 一郎", "やまだ", 34, "東京")}, {finish(101, 1800)});
    print();
    EXPECT_EQ(world.drawnTexts(), QStringList{NoReturnTitle});
    EXPECT_EQ(world.item(QStringLiteral("NORET_PAPER")), QStringLiteral("9"));
}

TEST_F(basPrintNoReturnList, ListsTheMissingInStartOrderAndAnEmptyClassLeavesOneBlankLine)
{
    world.event({QStringLiteral("クラス名"), QStringLiteral("A"), QStringLiteral("Empty"), QStringLiteral("Back"),
                 QStringLiteral("C")},
                {startLine(102, "A", "後 走者", "あと", 30, "東京", "10:05:00"),
                 startLine(101, "A", "先 走者", "さき", 30, "東京", "10:00:00"),
                 startLine(103, "A", "無 走者", "なし", 30, "東京", "0:00:00"),
                 startLine(201, "Back", "帰 走者", "かえり", 30, "東京"),
                 startLine(301, "C", "Ｃ 走者", "しー", 30, "東京", "11:00:00")},
                {finish(201, 1800), QStringLiteral("欠席,102")});
    print();
    const QList<DrawnText> lines = listLines(world);
    ASSERT_EQ(lines.size(), 3);
    // The absent runner is passed over; a runner without a start time is
    // listed with 00:00:00 after the others.
    EXPECT_EQ(lines.at(0).text,
              QStringLiteral("A        10:00:00 (101) 先 走者         さき                    東京            "));
    EXPECT_TRUE(lines.at(1).text.contains(QStringLiteral("00:00:00 (103)")));
    // A: lines 2 and 3; Empty: a blank line 4; Back (everyone returned):
    // nothing; C: line 5.
    const double pitch = lines.at(1).topLeft.y() - lines.at(0).topLeft.y();
    EXPECT_NEAR(pitch, 6, 0.3);
    EXPECT_NEAR(lines.at(2).topLeft.y() - lines.at(1).topLeft.y(), 2 * pitch, 0.01);
}

TEST_F(basPrintNoReturnList, LineFortyThreeIsAPagesLastAndTheNextPageHasNoTitle)
{
    QStringList starts;
    for (int i = 0; i < 45; ++i)
        starts << startLine(1000 + i, "M21", QStringLiteral("走者%1").arg(i), "そうしゃ", 30, "東京",
                            hms(36000 + 60 * i));
    world.event({QStringLiteral("クラス名"), QStringLiteral("M21")}, starts);
    print();
    const QList<DrawnText> lines = listLines(world);
    ASSERT_EQ(lines.size(), 45);
    // Lines 2 to 43 of the first sheet hold 42 runners.
    EXPECT_EQ(lines.at(41).sheet, 1);
    EXPECT_EQ(lines.at(42).sheet, 2);
    EXPECT_NEAR(lines.at(41).topLeft.y() - lines.at(0).topLeft.y(), 41 * 6, 0.5);
    EXPECT_LT(lines.at(42).topLeft.y(), lines.at(0).topLeft.y());
    EXPECT_EQ(world.drawnTexts().filter(NoReturnTitle).size(), 1);
    EXPECT_EQ(PrintTest::readPdf(world.pdfPath()).size(), 2);
}

TEST_F(basPrintNoReturnList, AFailedSheetFeedCancelsTheListAndTellsOnce)
{
    QStringList starts;
    for (int i = 0; i < 100; ++i)
        starts << startLine(1000 + i, "M21", QStringLiteral("走者%1").arg(i), "そうしゃ", 30, "東京");
    world.event({QStringLiteral("クラス名"), QStringLiteral("M21")}, starts);
    world.printer.failingNewPage = 2;
    print();
    ASSERT_EQ(world.shownErrors.size(), 1);
    EXPECT_TRUE(world.shownErrors.first().contains(QStringLiteral("印刷時にエラーが発生しました")));
    EXPECT_FALSE(QFile::exists(world.pdfPath()));
    EXPECT_TRUE(world.sentLogs().isEmpty());
}

} // namespace

} // namespace basPrintListsTests
