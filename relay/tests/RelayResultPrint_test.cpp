#include <relay/VezuvuRelayMonitor/RelayResultPrint.h>

#include <common/print/CclsPrintBook.h>
#include <data/relay/tests/RelayTestSupport.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>

#include <map>

namespace {

using namespace PrintTest;

// Class R4 (four legs) of 20 teams, every runner home, and class R5 (five
// legs) of two teams; team 1 of each carries a memo.
class RelayResultPrintTest : public RelayFixture {
protected:
    RelayResultPrintTest()
    {
        model().LoadRelayClassSection(section({"クラス,走者数", "R4,4", "R5,5"}));
        QStringList teams{"チームコード,クラス,チーム名,資格,備考,1走,2走,3走,4走,5走"};
        for (int t = 1; t <= 20; ++t) {
            QStringList legs;
            for (int j = 1; j <= 4; ++j)
                legs << QString::number(4000 + t * 10 + j);
            teams << QStringLiteral("%1,R4,R4チーム%2,正規,%3,%4,").arg(t).arg(t, 2, 10, QLatin1Char('0'))
                         .arg(t == 1 ? QStringLiteral("メモ") : QString(), legs.join(u','));
        }
        for (int t = 1; t <= 2; ++t) {
            QStringList legs;
            for (int j = 1; j <= 5; ++j)
                legs << QString::number(5000 + t * 10 + j);
            teams << QStringLiteral("5%1,R5,R5チーム%1,正規,,%2").arg(t).arg(legs.join(u','));
        }
        model().LoadRelayTeamSection(section(teams));
        for (int t = 1; t <= 20; ++t)
            for (int j = 1; j <= 4; ++j)
                runner(4000 + t * 10 + j, hms(0, 30 + t, j), j);
        for (int t = 1; t <= 2; ++t)
            for (int j = 1; j <= 5; ++j)
                runner(5000 + t * 10 + j, hms(0, 20 + t, j), t);
        model().RefreshRelayResults();
        EXPECT_TRUE(book.Init(QString(), 9, 2, 10, 10, 10, 10, 1));
    }

    void runner(qint32 id, TimeValue time, qint32 rank)
    {
        auto& made = addRunner(id);
        made.matrix().SetKsenRecordTime(time);
        made.SetRank(rank);
    }
    void layOut(int orientation, const QStringList& classNames, const RelayResultOptions& options = {})
    {
        QList<std::shared_ptr<clsRelayClassData>> classes;
        for (const QString& name : classNames)
            classes << relay().RelayClass(name);
        RelayResultPrint::LayOut(book, orientation, mainData, classes, options);
    }
    // The texts of a page (from 1) that begin with the prefix.
    QList<CclsPrintBookLine> texts(int page, const QString& prefix = QString())
    {
        QList<CclsPrintBookLine> found;
        for (const CclsPrintBookLine& line : book.Pages().item(page))
            if (line.PrintObjectMode == 0 && line.TextExpression.startsWith(prefix))
                found << line;
        return found;
    }
    // The page number printed on a page: the text boxed over the whole page.
    QString pageNumber(int page)
    {
        for (const CclsPrintBookLine& line : texts(page))
            if (line.Left == 0 && line.Top == 0 && line.Width == 297 && line.TextAlign == PRINTBOOK_ALIGN_RIGHT
                && line.TextValign == PRINTBOOK_VALIGN_BOTTOM)
                return line.TextExpression;
        return QString();
    }

    TestFiles::TempFolder folder;
    QString pdf = folder.file(QStringLiteral("relay.pdf"));
    TestPrinter printer{pdf};
    CclsPrintBook book{&printer};
};

TEST_F(RelayResultPrintTest, ALandscapePageHoldsNineTeamsUnderTheTitleAndTenOnTheNext)
{
    layOut(2, {"R4"});
    EXPECT_FLOAT_EQ(book.Height(), 210);
    ASSERT_EQ(book.PageCount(), 3);
    EXPECT_EQ(texts(1, "R4チーム").size(), 9);
    EXPECT_EQ(texts(2, "R4チーム").size(), 10);
    EXPECT_EQ(texts(3, "R4チーム").size(), 1);
    // The first team's name on line 2, the last of a continuation page on line 27.
    EXPECT_FLOAT_EQ(texts(1, "R4チーム").first().Top, 14);
    EXPECT_FLOAT_EQ(texts(2, "R4チーム").first().Top, 0);
    EXPECT_FLOAT_EQ(texts(2, "R4チーム").last().Top, 27 * 7);
    // Title and legend on the class's first page only.
    EXPECT_EQ(texts(1, "R4").first().TextExpression, "R4");
    EXPECT_EQ(texts(1, "R4").first().TextFontSize, 35);
    EXPECT_EQ(texts(1, "上段＝").size(), 1);
    EXPECT_EQ(texts(2, "上段＝").size(), 0);
    EXPECT_EQ((QStringList{pageNumber(1), pageNumber(2), pageNumber(3)}), (QStringList{"1", "2", "3"}));
}

TEST_F(RelayResultPrintTest, APortraitPageHoldsNineteenTeamsAndClassesStartOnPagesOfTheirOwn)
{
    layOut(1, {"R4", "R5"});
    EXPECT_FLOAT_EQ(book.Height(), 420);
    ASSERT_EQ(book.PageCount(), 3);
    EXPECT_EQ(texts(1, "R4チーム").size(), 19);
    EXPECT_EQ(texts(2, "R4チーム").size(), 1);
    EXPECT_EQ(texts(3, "R5チーム").size(), 2);
    EXPECT_EQ(texts(3, "R5").first().TextExpression, "R5");
    EXPECT_EQ((QStringList{pageNumber(1), pageNumber(2), pageNumber(3)}), (QStringList{"1", "2", "3"}));

    // The printer gets the same three pages.
    ASSERT_TRUE(book.Execute());
    const QList<PdfPage> pages = readPdf(pdf);
    ASSERT_EQ(pages.size(), 3);
    const QString last = pages.at(2).textLines().join(u'\n');
    EXPECT_TRUE(last.contains(QStringLiteral("チーム1")) && last.contains(QStringLiteral("チーム2"))) << last.toStdString();
    EXPECT_FALSE(last.contains(QStringLiteral("チーム3")));
}

TEST_F(RelayResultPrintTest, LegColumnsStandFortyMillimetresApartUpToFourLegsAndThirtyFromFive)
{
    layOut(2, {"R4", "R5"});
    const auto nameColumns = [&](int page, const QString& firstTeamRunner) {
        // The runners' names of the first team: Mincho, 28 wide, on its first line.
        QList<float> lefts;
        for (const CclsPrintBookLine& line : texts(page, firstTeamRunner))
            if (line.Width == 28 && line.TextFontName == QStringLiteral("ＭＳ Ｐ明朝"))
                lefts << line.Left;
        return lefts;
    };
    // Names run 名前4011 to 名前4014 for R4's first team (20 teams in
    // result order: team 1 is fastest).
    EXPECT_EQ(nameColumns(1, "名前401"), (QList<float>{78, 118, 158, 198}));
    EXPECT_EQ(nameColumns(4, "名前501"), (QList<float>{78, 108, 138, 168, 198}));
}

TEST_F(RelayResultPrintTest, DefaultOptionsPrintCodeAndMemoAndNoRunnerRanks)
{
    // The print window's defaults.
    RelayResultOptions defaults;
    defaults.memo = defaults.teamCode = true;
    defaults.rank = RelayResultOptions::RankNone;
    layOut(2, {"R4"}, defaults);
    const QList<CclsPrintBookLine> page = texts(1);
    const auto details = std::find_if(page.begin(), page.end(), [](const CclsPrintBookLine& line) {
        return line.Left == 20 && line.Width == 50 && line.TextValign == PRINTBOOK_VALIGN_BOTTOM;
    });
    ASSERT_NE(details, page.end());
    EXPECT_EQ(details->TextExpression, QStringLiteral("    1 メモ"));
    EXPECT_TRUE(details->AutoStringCut);
    // Nothing stands in the runner-rank column (98 + G, 6 wide) of the middle
    // line; the cumulative rank of the lower line is there.
    for (const CclsPrintBookLine& line : page) {
        if (line.Width == 6) {
            EXPECT_FLOAT_EQ(std::fmod(line.Top + 5, 7), 0) << line.TextExpression.toStdString();
        }
    }
    EXPECT_EQ(texts(1, "中段＝").first().TextExpression, QStringLiteral("中段＝個人タイム"));

    RelayResultOptions pattern;
    pattern.rank = RelayResultOptions::RankOrder;
    pattern.age = true;
    CclsPrintBook again(&printer);
    ASSERT_TRUE(again.Init(QString(), 9, 2, 10, 10, 10, 10, 1));
    RelayResultPrint::LayOut(again, 2, mainData, {relay().RelayClass(QStringLiteral("R4"))}, pattern);
    int rankTexts = 0;
    for (const CclsPrintBookLine& line : again.Pages().item(1))
        if (line.Width == 6 && std::fmod(line.Top + 3, 7) == 0)
            ++rankTexts;
    EXPECT_EQ(rankTexts, 9 * 4);
}

} // namespace
