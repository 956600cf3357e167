#include "PrintBookRecord.h"
#include "RecordingUi.h"

#include <lapanalysis/Vantrel2/Vantrel2.h>
#include <lapanalysis/Vantrel2/VantrelContext.h>
#include <lapanalysis/Vantrel2/clsPrintBook.h>
#include <lapanalysis/Vantrel2/clsVantrel2.h>

#include <tests/support/ConfigDirScope.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>
#include <tests/support/SourceTree.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace Vantrel2;
using namespace PrintRecord;

namespace {

bool hasPathAt(const PrintTest::PdfPage& page, double left, double top, double tolerance = 0.5)
{
    for (const auto& path : page.paths())
        if (std::abs(path.box.left() - left) < tolerance && std::abs(path.box.top() - top) < tolerance)
            return true;
    return false;
}

// A lap file of two classes loaded and analysed by the library, both
// analyses and one result list printed into one book, then to PDF.
TEST(PrintEndToEnd, TwoAnalysesAndAResultListInOneBook)
{
    ConfigDirScope config;
    TestFiles::TempFolder folder;
    auto ui = std::make_shared<Vantrel2RecordingUi>();
    VantrelContext::instance().setUi(ui);
    auto root = clsVantrel2::create();
    ASSERT_TRUE(root->FileControl()->LoadLapFile(SourceTree::path(QStringLiteral(VANTREL2_TESTDATA "/sample.lxm"))));

    const QString pdf = folder.file(QStringLiteral("analysis.pdf"));
    PrintTest::TestPrinter printer(pdf);
    auto book = std::make_shared<clsPrintBook>(&printer);
    // A4 inside 10 mm margins: pages of 190 × 277 mm.
    ASSERT_TRUE(book->Init(QString(), 9, 1, 10, 10, 10, 10, 1));

    auto men = root->NewAnalyzer();
    men->AddClass(QStringLiteral("M21A"));
    men->Execute();
    ASSERT_EQ(men->Count(), 2);
    auto women = root->NewAnalyzer();
    women->AddClass(QStringLiteral("W21A"));
    women->Execute();
    ASSERT_EQ(women->Count(), 1);

    const auto graphic = root->GraphicControl();
    graphic->PrintAnalysis(men, book);
    const float afterMen = book->PrintedAreaWidth();
    // Four bands fit a page, so the two runners are spread one a band: strip
    // 15, labels 22, one column of 31, and 10.
    EXPECT_FLOAT_EQ(afterMen, 15 + 22 + 31 + 10);
    EXPECT_EQ(texts(*book, QStringLiteral("名前")).size(), 2u);
    graphic->PrintAnalysis(women, book);

    auto results = root->NewResultsHolder();
    results->AddClass(QStringLiteral("M21A"));
    results->CalcRank();
    results->SetCutOffRank(1);
    ASSERT_EQ(results->Count(), 2);
    graphic->PrintResult(results, book);
    EXPECT_TRUE(ui->calls.isEmpty()) << ui->calls.join('|').toStdString();

    // The women's section continues right of the men's on the first page.
    const Item menStrip = text(*book, QStringLiteral("Ｍ２１Ａ"));
    const Item womenStrip = text(*book, QStringLiteral("Ｗ２１Ａ"));
    ASSERT_EQ(menStrip.page, 1);
    ASSERT_EQ(womenStrip.page, 1);
    EXPECT_FLOAT_EQ(womenStrip.line.Left, afterMen);
    EXPECT_EQ(text(*book, QStringLiteral("山田太郎")).page, 1);
    EXPECT_EQ(text(*book, QStringLiteral("鈴木一")).page, 1);
    // The list starts a new page with its title, the cut-off line between
    // the first and the second runner.
    const auto titles = texts(*book, QStringLiteral("Ｍ２１Ａ"));
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1].page, 2);
    const Item cut = text(*book, QStringLiteral("---------  ここまで通過  ---------"));
    ASSERT_EQ(cut.page, 2);
    const Item first = text(*book, QStringLiteral("山田 太郎"));
    const Item second = text(*book, QStringLiteral("佐藤 花子"));
    EXPECT_EQ(first.page, 2);
    EXPECT_LT(first.line.Top, cut.line.Top);
    EXPECT_LT(cut.line.Top, second.line.Top);

    ASSERT_TRUE(book->Execute());
    const auto pages = PrintTest::readPdf(pdf);
    ASSERT_EQ(pages.size(), 2);
    // On paper: the black corner of each class strip from the 10 mm
    // margins. The list made a line of 141 span the page, and that scale
    // holds for the whole book.
    const double zoom = book->ZoomRatio();
    EXPECT_NEAR(zoom, 190.0 / 141.0, 1e-3);
    const double x0 = 10 + book->AlignOffsetX();
    const double y0 = 10 + book->AlignOffsetY();
    EXPECT_TRUE(hasPathAt(pages[0], x0, y0));
    EXPECT_TRUE(hasPathAt(pages[0], x0 + afterMen * zoom, y0));
    EXPECT_FALSE(hasPathAt(pages[1], x0 + afterMen * zoom, y0));
    EXPECT_TRUE(hasPathAt(pages[1], x0, y0, 1.0));
    EXPECT_FALSE(pages[1].texts().isEmpty());
    VantrelContext::instance().setUi(nullptr);
}

} // namespace
