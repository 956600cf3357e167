/*
 * Checks the penalty report for a disqualified runner from its single texts up to the finished
 * PDF. Two tests call the text builders directly, one for what a punch means to the class and one
 * for a line of the course list. The others load records, run the whole report and inspect the
 * drawn texts, the paper item, the shown errors and the file. Those start from a shared setup with
 * one disqualified and one valid runner.
 */
#include "PersonalPrintWorld.h"

#include <common/CbasGeneral.h>
#include <data/ecard/clsEcardPenaChecker.h>
#include <data/main/clsRunnerData.h>
#include <data/text/basCommonData.h>
#include <function/printing/basPrintLap.h>
#include <platform/clock/ProgramClock.h>

#include <gtest/gtest.h>

namespace {

// Positions: 1 start, 2 101, 3 102, 4 140 (B and C), 5 105, 6 150 (the
// 24-column class), 7 160 (the 19-column class twice), 8 999 (nobody), 9
// the finish 121, 10 the reading unit.
const QString ReadWithMispunches = PersonalPrintWorld::read(
    501, {{101, "00:05:00"}, {102, "00:09:00"}, {140, "00:10:00"}, {105, "00:12:00"}, {150, "00:13:00"},
          {160, "00:14:00"}, {999, "00:15:00"}, {121, "00:20:00"}, {250, "00:21:00"}});

// A card that misses 105: M21A disqualified.
const QString ReadMissing105 = PersonalPrintWorld::read(
    501, {{101, "00:05:00"}, {102, "00:09:00"}, {140, "00:10:00"}, {121, "00:20:00"}, {250, "00:21:00"}});

class PenaReport : public ::testing::Test {
protected:
    PenaReport() { w.printer.fakeMetrics = PrintTest::exactMetrics(210, 297, 4, 4, 202, 289); }
    // Gives runners 1 and 2 the same read. The result line with P1 makes runner 1 disqualified,
    // while runner 2, with that field empty, stays valid. It has to return void because the ASSERT
    // macros leave the function with a plain return.
    void openDisqualified(const QString& read)
    {
        w.open({PersonalPrintWorld::logRecord(1, read), QStringLiteral("自動計時データ,1,P1,0:21:00,10:21:00"),
                PersonalPrintWorld::logRecord(2, read), QStringLiteral("自動計時データ,2,,0:21:00,10:22:00")});
        ASSERT_TRUE(w.mainData().RunnerData(1)->Disquarify());
        ASSERT_FALSE(w.mainData().RunnerData(2)->Disquarify());
    }
    // The texts drawn in a font, in drawing order.
    QStringList drawnIn(const QString& face) const
    {
        QStringList out;
        for (const PrintTest::DrawnText& t : w.printer.texts)
            if (t.font.name == face)
                out << t.text;
        return out;
    }

    PersonalPrintWorld w;
};

TEST_F(PenaReport, WhatEachPunchIsForTheClass)
{
    w.open();
    clsEcardPenaChecker check(w.control);
    // The read must be loaded and valid before Execute evaluates it; the texts below are then
    // taken from the evaluated checker.
    check.TagData.SetRegnlyFormat(ReadWithMispunches);
    ASSERT_TRUE(check.TagData.IsValid());
    check.Execute(1);

    // Both lengths count a full-width character as two. The opening takes 12, so the first text is
    // 12 + 24 + 4 = 40 and the second 12 + 19 + 6 + 19 + 4 = 60. The asserts below guard these
    // sums, since the expected cuts depend on them.
    const QString withDots40 = QStringLiteral("ミスパンチ (") + PersonalPrintWorld::Long24 + QStringLiteral(" 1番");
    const QString full60 = QStringLiteral("ミスパンチ (") + PersonalPrintWorld::Long19 + QStringLiteral(" 1番、")
        + PersonalPrintWorld::Long19 + QStringLiteral(" 2番");
    ASSERT_EQ(CbasGeneral::ByteLength(withDots40), 40);
    ASSERT_EQ(CbasGeneral::ByteLength(full60), 60);
    struct Row {
        const char* name;
        int punch;
        QString text;
        bool mispunch;
    };
    // The punch number is the position in the read, from 1 for the start unit. In the 60-column
    // case the opening, the first class and its separator take 37, so 8 characters of the second
    // class name fit before the cut at 45, and the dots and bracket follow. A unit that no class
    // uses gives no text but still counts as a mispunch.
    const Row rows[] = {
        {"the start unit", 1, "スタートユニット", false},
        {"the reading unit", 10, "リーディングユニット", false},
        {"a course punch", 5, "M21A 3番", false},
        {"the punching finish", 9, "M21A ◎", false},
        {"a mispunch of two classes", 4, "ミスパンチ (B 3番、C 7番)", true},
        {"40 columns get dots without a cut", 6, withDots40 + QStringLiteral(" ...)"), true},
        {"60 columns are cut at 45",
         7,
         QStringLiteral("ミスパンチ (") + PersonalPrintWorld::Long19 + QStringLiteral(" 1番、ABCDEFGH ...)"),
         true},
        {"a unit no class uses", 8, "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as the opposite of the expected value, so the check fails if the function leaves
        // the flag untouched.
        bool mispunch = !row.mispunch;
        EXPECT_EQ(basPrintLap::PenaUnitText(w.mainData(), w.control, check, QStringLiteral("M21A"), row.punch, mispunch),
                  row.text);
        EXPECT_EQ(mispunch, row.mispunch);
    }
}

TEST_F(PenaReport, CourseLines)
{
    w.open();
    struct Row {
        const char* name;
        qint32 classIndex;
        qint32 position;
        bool passed;
        QString line;
    };
    // Position 51 stands for the finish and is shown as F instead of a number. A position with
    // alternative units lists all its codes in one bracket.
    const Row rows[] = {
        {"two alternatives, passed", 3, 2, true, " 2 (112 113) 　○"},
        {"not passed", 1, 3, false, " 3 (105) 不通過"},
        {"the punching finish", 1, 51, true, " F (121) 　○"},
        {"position 7", 4, 7, false, " 7 (140) 不通過"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(basPrintLap::PenaCourseLine(w.control, row.classIndex, row.position, row.passed), row.line);
    }
}

TEST_F(PenaReport, ThePageOfADisqualifiedRunner)
{
    openDisqualified(ReadMissing105);
    // The footer prints the output time, so the clock is fixed for the call.
    ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7)); });
    basPrintLap::OutputPenaReport(w.ecardSources(), 1, QString(), -1);
    // Taken back right after the call, ahead of the ASSERTs, which could otherwise end the test
    // with the fixed time still set for later ones.
    ProgramClock::setSystemTimeSource({});
    EXPECT_TRUE(w.shownErrors.isEmpty());
    ASSERT_EQ(PrintTest::readPdf(w.pdfPath()).size(), 1);
    EXPECT_EQ(w.item(QStringLiteral("PENA_REPORT_PAPER")), QStringLiteral("9")) << "an empty paper item becomes A4";

    const QStringList texts = w.drawnTexts();
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), QStringLiteral("【Ｍ２１Ａ】 (001) <501>    山田 太郎    東京ＯＬクラブ   ")
                                 + basCommonData::FormatRunnerField(w.mainData(), *w.mainData().RunnerData(1), 23));
    // Pins the literal ending too, because the expected heading above is itself built with
    // FormatRunnerField.
    EXPECT_TRUE(texts.first().endsWith(QStringLiteral("  P1     ")));
    // Codes and times of every punch, start and reading unit included.
    for (const char* code : {"0", "101", "102", "140", "121", "250"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(code))) << code;
    EXPECT_TRUE(texts.contains(QStringLiteral("00:10:00")));
    EXPECT_TRUE(drawnIn(QStringLiteral("ＭＳ ゴシック")).contains(QStringLiteral("ミスパンチ (B 3番、C 7番)")));
    // Passed positions in the list font, the missed one in the heading
    // font, the finish line always in the list font.
    const QStringList list = drawnIn(QStringLiteral("ＭＳ 明朝"));
    // The mark depends on the unit being passed, the font on the kind of line, so each text is
    // looked for within its own face.
    EXPECT_TRUE(list.contains(QStringLiteral(" 1 (101) 　○")));
    EXPECT_TRUE(list.contains(QStringLiteral(" F (121) 　○")));
    EXPECT_TRUE(drawnIn(QStringLiteral("ＭＳ ゴシック")).contains(QStringLiteral(" 3 (105) 不通過")));
    EXPECT_TRUE(texts.contains(QStringLiteral("リーディングユニット読み取り時刻: 10:30:00")));
    EXPECT_TRUE(texts.contains(
        QStringLiteral("ペナレポート   (出力日時 2026/12/14 09:05:07) by Vezuvu for Windows")));
    EXPECT_EQ(texts.count(QStringLiteral("・・・・　　・・・・")) + 1, 3) << "label lines 6 to 8, one marked";
}

TEST_F(PenaReport, NothingUnlessDisqualifiedWithAReadOfAnEcardClass)
{
    openDisqualified(ReadMissing105);
    w.live(PersonalPrintWorld::logRecord(4, ReadMissing105));
    w.live(QStringLiteral("自動計時データ,4,P1,0:21:00,10:24:00"));
    w.live(QStringLiteral("自動計時データ,7,P1,0:21:00,10:26:00"));
    // One reason each: 2 is not disqualified, 4 has a read and P1 but is not in an e-card class, 7
    // has P1 but no read, and 777 has no records here.
    for (qint32 id : {2, 4, 7, 777}) {
        SCOPED_TRACE(id);
        // No printer of this name is set up in the test. With no error shown and the paper item
        // still empty, the report must stop before it turns to the printer settings.
        basPrintLap::OutputPenaReport(w.ecardSources(), id, QStringLiteral("nobody"), -1);
        EXPECT_TRUE(w.printer.texts.isEmpty());
        EXPECT_TRUE(w.item(QStringLiteral("PENA_REPORT_PAPER")).isEmpty());
    }
    EXPECT_FALSE(QFile::exists(w.pdfPath()));
    EXPECT_TRUE(w.shownErrors.isEmpty());
}

class PenaReportFailingPrinter : public PrintTest::TestPrinter {
public:
    using TestPrinter::TestPrinter;
    // Fails before reaching the base class, so the document stays open until the caller cancels
    // it. Each failure uses up one count, after which calls go through normally.
    Status EndDoc() override
    {
        if (failures > 0) {
            --failures;
            return Status::failure(QStringLiteral("test: paper jam"));
        }
        return TestPrinter::EndDoc();
    }
    // Number of EndDoc calls still to fail; with 1 the first report fails and the next succeeds.
    int failures = 1;
};

TEST_F(PenaReport, AFailedPageEndCancelsTheDocumentAndIsTold)
{
    openDisqualified(ReadMissing105);
    QTemporaryDir dir;
    PenaReportFailingPrinter printer(dir.filePath(QStringLiteral("jam.pdf")));
    basPrintLap::EcardPrintSources sources = w.ecardSources();
    sources.print.printer = &printer;
    basPrintLap::OutputPenaReport(sources, 1, QString(), -1);
    ASSERT_EQ(w.shownErrors.size(), 1);
    EXPECT_TRUE(w.shownErrors.first().contains(QStringLiteral("印刷時にエラーが発生しました")));
    // The failed end left the document open, so this holds only if the report cancelled it.
    EXPECT_FALSE(printer.isPrinting());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("jam.pdf"))));

    // The next report is a document of its own.
    printer.texts.clear();
    // Uses the same printer and path. One page and an unchanged error count show that nothing of
    // the cancelled report carries over.
    basPrintLap::OutputPenaReport(sources, 1, QString(), -1);
    EXPECT_EQ(PrintTest::readPdf(dir.filePath(QStringLiteral("jam.pdf"))).size(), 1);
    EXPECT_EQ(w.shownErrors.size(), 1);
}

} // namespace
