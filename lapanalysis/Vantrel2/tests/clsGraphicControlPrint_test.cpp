/*
 * Prints fake analyses and result lists through clsGraphicControl into a clsPrintBook, then looks
 * up the recorded items by text or by box and checks their page, place, size and font. Expected
 * places are worked out in the units of the page size that a test sets. The book carries its
 * printed area from one call to the next, and that decides where the next section or list starts,
 * so the order of the print calls matters. Message windows go to a recorder that the fixture
 * installs in the shared context and removes again.
 */
#include "PrintBookRecord.h"
#include "PrintFakeAnalysis.h"
#include "RecordingUi.h"

#include <lapanalysis/Vantrel2/VantrelContext.h>
#include <lapanalysis/Vantrel2/clsConfigControl.h>
#include <lapanalysis/Vantrel2/clsGraphicControl.h>
#include <lapanalysis/Vantrel2/clsPrintBook.h>

#include <platform/clock/ProgramClock.h>

#include <common/print/PrintFont.h>

#include <tests/support/ConfigDirScope.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

using namespace Vantrel2;
using namespace PrintRecord;

namespace Vantrel2 {

// Reaches the private font factory.
struct GraphicControlFontProbe {
    // Hands back the font as MakePrintFont filled it. An exception for an unknown key passes
    // through, which the font test relies on.
    static PrintFont font(const clsGraphicControl& control, const QString& key)
    {
        PrintFont font;
        control.MakePrintFont(font, key);
        return font;
    }
};

} // namespace Vantrel2

namespace {

// A print book whose page the test sizes in book units, a graphic control
// with its settings in memory, and the library's windows recorded.
class GraphicPrintTest : public ::testing::Test {
protected:
    // The context is one object for the whole process, so the recorder set here has to be taken
    // out in TearDown, or later tests would still report to it.
    void SetUp() override
    {
        ASSERT_TRUE(book->Init(QString(), 9, 1, 10, 10, 10, 10, 1));
        VantrelContext::instance().setUi(ui);
    }
    void TearDown() override { VantrelContext::instance().setUi(nullptr); }

    // Fixes the page in book units, so that expected positions can be computed by hand. It has to
    // come after Init and before the first print.
    void pageSize(float width, float height) { book->SetVirtualSize(width, height, true, 0, 0); }

    // Gives all items with exactly this text, and an empty list if there is none, so it serves for
    // counts and for absence.
    std::vector<Item> named(const QString& text) const { return texts(*book, text); }

    // The order of these members matters: the printer needs a file name from the folder, the book
    // needs the printer and the control needs the settings. They are built from top to bottom and
    // destroyed the other way round.
    TestFiles::TempFolder folder;
    PrintTest::TestPrinter printer{folder.file(QStringLiteral("print.pdf"))};
    std::shared_ptr<clsPrintBook> book = std::make_shared<clsPrintBook>(&printer);
    // Shared with the control, so a value a test inserts later still reaches it.
    std::shared_ptr<Settings> settings = std::make_shared<Settings>();
    clsGraphicControl control{settings};
    std::shared_ptr<Vantrel2RecordingUi> ui = std::make_shared<Vantrel2RecordingUi>();
};

// ---------------------------------------------------------------------------
// Font factory

TEST_F(GraphicPrintTest, FontFactoryKnowsEveryStyleKeyAndNoOther)
{
    // One style key and the font expected for it while the settings are empty.
    struct Row {
        const char* key;
        const char* face;
        double size;
        bool bold;
        bool italic;
    };
    const Row rows[] = {
        {"RESULT_RANKFIXED", "ＭＳ ゴシック", 6, false, false},
        {"RESULT_CLASS", "ＭＳ ゴシック", 36, false, false},
        {"RESULT_LIMIT", "ＭＳ ゴシック", 9, false, false},
        {"RESULT_PRIZE_L", "ＭＳ Ｐゴシック", 16, true, false},
        {"RESULT_PRIZE_S", "ＭＳ Ｐゴシック", 14, true, false},
        {"RESULT_STANDARD", "ＭＳ Ｐ明朝", 14, false, false},
        {"RESULT_SEED", "ＭＳ Ｐゴシック", 9, false, false},
        {"ANALYSIS_CLASS", "ＭＳ ゴシック", 35, false, false},
        {"ANALYSIS_RUNNERNAME", "ＭＳ Ｐ明朝", 12, false, false},
        {"ANALYSIS_RUNNERNAME_LABEL", "ＭＳ ゴシック", 12, false, false},
        {"ANALYSIS_CLUBNAME", "ＭＳ Ｐ明朝", 9, false, false},
        {"ANALYSIS_CLUBNAME_LABEL", "ＭＳ ゴシック", 9, false, false},
        {"ANALYSIS_DATA", "ＭＳ Ｐ明朝", 12, false, false},
        {"ANALYSIS_DATA_LABEL", "ＭＳ ゴシック", 12, false, false},
        {"ANALYSIS_RANK", "ＭＳ 明朝", 9, false, false},
        {"ANALYSIS_SECOND_DATA", "ＭＳ Ｐ明朝", 8, false, true},
        {"ANALYSIS_RELATIVE", "ＭＳ Ｐ明朝", 8, false, true},
        {"ANALYSIS_MISSTIME", "ＭＳ Ｐ明朝", 8, false, false},
        {"ANALYSIS_SECOND_DATA_LABEL", "ＭＳ ゴシック", 8, false, true},
        {"ANALYSIS_BASETIME", "ＭＳ ゴシック", 9, false, false},
        {"ANALYSIS_CLASS_MINI", "ＭＳ Ｐゴシック", 8, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        const PrintFont font = GraphicControlFontProbe::font(control, QString::fromUtf8(row.key));
        EXPECT_EQ(font.name, QString::fromUtf8(row.face));
        EXPECT_EQ(font.size, row.size);
        EXPECT_EQ(font.bold, row.bold);
        EXPECT_EQ(font.italic, row.italic);
        EXPECT_FALSE(font.underline);
    }
    // The control already exists and has made this font with size 35. The new size 20 shows that
    // the setting is looked up when the font is made, not once in the constructor.
    settings->values.insert(QStringLiteral("PRINT_CLASS_LABEL_FONT_SIZE"), QStringLiteral("20"));
    EXPECT_EQ(GraphicControlFontProbe::font(control, QStringLiteral("ANALYSIS_CLASS")).size, 20);
    // An unknown key is an error, not a reason for some default font.
    EXPECT_THROW(GraphicControlFontProbe::font(control, QStringLiteral("RESULT_OTHER")), std::invalid_argument);
}

// The settings come from the data folder of the library's own store, read at
// each call; "&H" texts are hexadecimal.
TEST(GraphicPrintSettings, ReadFromTheDataFolderAtEachCall)
{
    ConfigDirScope scope;
    TestFiles::TempFolder folder;
    PrintTest::TestPrinter printer{folder.file(QStringLiteral("s.pdf"))};
    auto book = std::make_shared<clsPrintBook>(&printer);
    ASSERT_TRUE(book->Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    auto store = std::make_shared<clsConfigControl>();
    clsGraphicControl control{store};
    auto analysis = PrintFake::Analysis::make(1, 1);
    // One control makes two legs. Only the first has a rank of one to three for now, so the first
    // page gets a single shade.
    analysis->runners[0]->legs[0].lapRank = 1;

    // Printed before any value is stored: this page shows the defaults, the shade 0xCCCCCC and a
    // strip 15 wide.
    control.PrintAnalysis(analysis, book, VN_PRINT_ANALYSIS_LAPTIME);
    store->SetValue(VN_CONFIG_FOLDER_DATA, QStringLiteral("PRINT_COLOR_RANK1"), QString(), QStringLiteral("&H0000FF"));
    store->SetValue(VN_CONFIG_FOLDER_DATA, QStringLiteral("PRINT_CLASS_LABEL_WIDTH"), QString(), QStringLiteral("20"));
    // Stored in the system folder on purpose; the shade for rank 2 has to keep its default all the
    // same.
    store->SetValue(VN_CONFIG_FOLDER_SYSTEM, QStringLiteral("PRINT_COLOR_RANK2"), QString(), QStringLiteral("&H00FF00"));
    analysis->runners[0]->legs[1].lapRank = 2;
    book->NewPage();
    // Same control and same store as before. Only a fresh look at the settings can change the
    // colour and the strip on this page.
    control.PrintAnalysis(analysis, book, VN_PRINT_ANALYSIS_LAPTIME);

    // Indexed by page number, which starts at 1, so element 0 stays empty.
    std::vector<CclsPrintBookLine> shading[3];
    std::vector<CclsPrintBookLine> strips[3];
    for (const Item& item : items(*book)) {
        // Filled boxes come in two sorts here: the shade behind a ranked lap is 4 high, the class
        // strip starts at the top of the page.
        if (item.line.PrintObjectMode == 1 && item.line.Fill && item.line.Height == 4)
            shading[item.page].push_back(item.line);
        if (item.line.PrintObjectMode == 1 && item.line.Fill && item.line.Top == 0)
            strips[item.page].push_back(item.line);
    }
    ASSERT_EQ(shading[1].size(), 1u);
    EXPECT_EQ(shading[1][0].ForeColor, 0xCCCCCC);
    ASSERT_EQ(shading[2].size(), 2u);
    EXPECT_EQ(shading[2][0].ForeColor, 0x0000FF);
    EXPECT_EQ(shading[2][1].ForeColor, 0xDDDDDD) << "only the data folder counts";
    ASSERT_EQ(strips[1].size(), 1u);
    EXPECT_EQ(strips[1][0].Width, 15);
    ASSERT_EQ(strips[2].size(), 1u);
    EXPECT_EQ(strips[2][0].Width, 20);
    EXPECT_EQ(strips[2][0].Height, 10);
}

// ---------------------------------------------------------------------------
// Bands and sections

// The block of nine legs in the standard mode is 100 high: on a page of 190
// two blocks need a scale of 200/220.
TEST_F(GraphicPrintTest, AutoReductionShrinksTheSectionToGainABand)
{
    pageSize(277, 190);
    const auto analysis = PrintFake::Analysis::make(4, 8);
    // The last argument is the smallest scale the caller accepts; 0.8 leaves room for the 0.909
    // needed here.
    control.PrintAnalysis(analysis, book, VN_PRINT_ANALYSIS_STANDARD, false, 0.8f);

    // Each block takes 100 and a gap of 10, and the last gap may hang over the foot, so 190 + 10 =
    // 200 holds 200 / 110 = 1.82 blocks. To make that two, everything shrinks by 1.82 / 2 = 0.909.
    const float scale = (200.0f / 110.0f) / 2.0f;
    ASSERT_NEAR(scale, 0.909, 0.001);
    const auto labels = named(QStringLiteral("名前"));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_FLOAT_EQ(labels[0].line.Top, 0);
    // Second band: 10 below the first block of (209 - 10) / 2 reduced units.
    EXPECT_NEAR(labels[1].line.Top, (10 + (190 / scale - 10) / 2) * scale, 1e-3);
    EXPECT_NEAR(labels[1].line.TextFontSize, 12 * scale, 1e-4);
    // The class strip is drawn before the reduction, over the whole page.
    const Item strip = text(*book, QStringLiteral("Ｍ２１Ａ"));
    EXPECT_FLOAT_EQ(strip.line.Height, 190);
    EXPECT_TRUE(strip.line.IsLandscape);
    EXPECT_FLOAT_EQ(strip.line.ChrHeight, 1.5f);
    // The reduction belongs to the section alone: the book is back at ratio 1 afterwards, and the
    // printed height counts in full page units again.
    EXPECT_EQ(book->VirtualZoomRatio(), 1);
    EXPECT_FLOAT_EQ(book->PrintedAreaHeight(), 190);
}

TEST_F(GraphicPrintTest, NoReductionByDefaultUnlessABlockIsTallerThanThePage)
{
    pageSize(277, 190);
    control.PrintAnalysis(PrintFake::Analysis::make(4, 8), book);
    // 0.909 would gain a band but is below the allowed 1: one band of four.
    const auto labels = named(QStringLiteral("名前"));
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_FLOAT_EQ(labels[0].line.TextFontSize, 12);
    // 37 is the strip of 15 and the label column of 22. Each runner column of the standard mode
    // takes 31, so the fourth runner starts at 37 + 93 = 130, still in the first band.
    EXPECT_FLOAT_EQ(text(*book, QStringLiteral("r4")).line.Left, 37 + 3 * 31);
    EXPECT_EQ(text(*book, QStringLiteral("r4")).page, 1);

    // 43 legs in the lap time mode make a block of 192: it is shrunk to the
    // page exactly, and the last leg, which ends at the page's foot, stays.
    book->NewPage();
    // 42 controls make 43 legs of 4 each below a head of 20: 20 + 172 = 192, just over the page of
    // 190.
    const auto tall = PrintFake::Analysis::make(1, 42);
    tall->runners[0]->legs[42].lap = QStringLiteral("9:59");
    control.PrintAnalysis(tall, book, VN_PRINT_ANALYSIS_LAPTIME);
    const Item last = text(*book, QStringLiteral("9:59"));
    ASSERT_EQ(last.page, 2);
    // This shrinking happens although the call allows no reduction, since a block higher than the
    // page could not be printed whole in any other way.
    const float scale = 190.0f / 192.0f;
    // Unreduced, the last leg stands at 20 + 42 * 4 = 188 and ends at 192; times 190 / 192 that is
    // exactly 190. A limit check without tolerance for rounding could drop this row.
    EXPECT_NEAR(last.line.Top + last.line.Height, 190, 1e-3);
    EXPECT_NEAR(last.line.TextFontSize, 12 * scale, 1e-4);
}

// Twelve runners, three bands a page and room for eight columns across:
// four columns a band, and the next section starts 10 after the fourth.
TEST_F(GraphicPrintTest, RunnersSpreadEvenlyOverTheBands)
{
    pageSize(200, 150);
    auto analysis = PrintFake::Analysis::make(12, 3);
    control.PrintAnalysis(analysis, book, VN_PRINT_ANALYSIS_LAPTIME);

    const auto labels = named(QStringLiteral("名前"));
    ASSERT_EQ(labels.size(), 3u);
    // Three bands have two gaps of 10 between them, which leaves 130 / 3 = 43.33 for each. The
    // bands start at 0, 53.33 and 106.67.
    const float pitch = 10 + (150 - 20) / 3.0f;
    for (int band = 0; band < 3; ++band) {
        SCOPED_TRACE(band);
        EXPECT_FLOAT_EQ(labels[size_t(band)].line.Left, 15);
        EXPECT_NEAR(labels[size_t(band)].line.Top, pitch * float(band), 1e-4);
        for (int column = 0; column < 4; ++column) {
            // Runners fill a band from left to right before the next one begins: band 1, column 2
            // holds r7, at 37 + 42 = 79.
            const Item name = text(*book, QStringLiteral("r%1").arg(band * 4 + column + 1));
            EXPECT_EQ(name.page, 1);
            EXPECT_FLOAT_EQ(name.line.Left, 37 + 21.0f * float(column));
            EXPECT_NEAR(name.line.Top, pitch * float(band), 1e-4);
        }
    }
    // 37 + 84 + 10 = 131, the gap after the last column included. The strip of the next section
    // starts at this very value.
    EXPECT_FLOAT_EQ(book->PrintedAreaWidth(), 37 + 4 * 21 + 10);

    auto next = PrintFake::Analysis::make(1, 3);
    // Another class name lets the test tell the two strips apart. The strip prints it in
    // full-width characters, hence the different text in the search.
    next->name = QStringLiteral("W21A");
    control.PrintAnalysis(next, book, VN_PRINT_ANALYSIS_LAPTIME);
    const Item strip = text(*book, QStringLiteral("Ｗ２１Ａ"));
    EXPECT_EQ(strip.page, 1);
    EXPECT_FLOAT_EQ(strip.line.Left, 131);
}

TEST_F(GraphicPrintTest, PrintNewPageGivesEachSectionItsOwnPage)
{
    pageSize(200, 150);
    auto first = PrintFake::Analysis::make(2, 3);
    auto second = PrintFake::Analysis::make(2, 3);
    second->name = QStringLiteral("W21A");
    // The flag is what sends the second section to page 2. Even with both runners side by side the
    // first would end at 37 + 42 + 10 = 89, and 89 + 66 fits into 200.
    control.PrintAnalysis(first, book, VN_PRINT_ANALYSIS_LAPTIME, true);
    control.PrintAnalysis(second, book, VN_PRINT_ANALYSIS_LAPTIME, true);
    EXPECT_EQ(text(*book, QStringLiteral("Ｍ２１Ａ")).page, 1);
    const Item strip = text(*book, QStringLiteral("Ｗ２１Ａ"));
    EXPECT_EQ(strip.page, 2);
    EXPECT_FLOAT_EQ(strip.line.Left, 0);
    EXPECT_EQ(usedPages(*book), 2);

    // Nothing at all for an analysis without runners.
    const int before = int(items(*book).size());
    // The flag is set here too, yet an analysis without runners adds no item.
    control.PrintAnalysis(PrintFake::Analysis::make(0, 3), book, VN_PRINT_ANALYSIS_LAPTIME, true);
    EXPECT_EQ(int(items(*book).size()), before);
}

// A section needs room for its strip, the label column, one runner column
// and 10 more (66 in the lap time mode), else it starts a new page.
TEST_F(GraphicPrintTest, ClassStripStartsANewPageWithoutRoomForOneColumn)
{
    struct Row {
        const char* name;
        float printedWidth;
        int page;
        float left;
    };
    // A printed width of 134 leaves exactly 66, and the strip follows at 134. With 134.5 the
    // section would need 200.5, so it goes to the left edge of page 2.
    const Row rows[] = {{"exactly room", 200 - 66, 1, 134}, {"just too little", 200 - 65.5f, 2, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh book for each row, because pages and printed area of the row before would decide
        // the result.
        book = std::make_shared<clsPrintBook>(&printer);
        ASSERT_TRUE(book->Init(QString(), 9, 1, 10, 10, 10, 10, 1));
        pageSize(200, 150);
        book->PrintText(QStringLiteral("before"), PrintFont{}, 0, 0, 10, 10, 0, 0);
        // Takes the place of earlier sections: the next strip is placed from this width, whatever
        // the short text above really covers.
        book->setPrintedAreaWidth(row.printedWidth);
        control.PrintAnalysis(PrintFake::Analysis::make(1, 3), book, VN_PRINT_ANALYSIS_LAPTIME);
        const Item strip = text(*book, QStringLiteral("Ｍ２１Ａ"));
        EXPECT_EQ(strip.page, row.page);
        EXPECT_FLOAT_EQ(strip.line.Left, row.left);
    }
}

// Thirteen runners in four bands of four columns: the last band holds one.
// The next section starts right of the widest band of that page, so it
// cannot overlap the full bands above and goes to a new page.
TEST_F(GraphicPrintTest, NextSectionStartsRightOfTheWidestBandOfThePage)
{
    // A strip of 1 instead of 15 moves the first runner column to 1 + 22 = 23.
    settings->values.insert(QStringLiteral("PRINT_CLASS_LABEL_WIDTH"), QStringLiteral("1"));
    pageSize(125, 190);
    control.PrintAnalysis(PrintFake::Analysis::make(13, 3), book, VN_PRINT_ANALYSIS_LAPTIME);
    ASSERT_EQ(named(QStringLiteral("名前")).size(), 4u);
    EXPECT_FLOAT_EQ(text(*book, QStringLiteral("r4")).line.Left, 23 + 3 * 21);
    // The thirteenth runner is alone in the fourth band and so starts again at the first column.
    EXPECT_FLOAT_EQ(text(*book, QStringLiteral("r13")).line.Left, 23);
    EXPECT_EQ(text(*book, QStringLiteral("r13")).page, 1);
    // Four columns count, not the one of the last band: 23 + 84 + 10 = 117. Measured from the last
    // band it would be 23 + 21 + 10 = 54, and the next section, which needs 52 with this strip,
    // would fit on the page of 125 and print over the bands above.
    EXPECT_FLOAT_EQ(book->PrintedAreaWidth(), 23 + 4 * 21 + 10);

    auto next = PrintFake::Analysis::make(1, 3);
    next->name = QStringLiteral("W21A");
    control.PrintAnalysis(next, book, VN_PRINT_ANALYSIS_LAPTIME);
    const Item strip = text(*book, QStringLiteral("Ｗ２１Ａ"));
    EXPECT_EQ(strip.page, 2);
    EXPECT_FLOAT_EQ(strip.line.Left, 0);
}

TEST_F(GraphicPrintTest, PrintTimeAtTheFootOfTheStrip)
{
    // A fixed clock; the half minute checks that the seconds are dropped and not rounded up.
    ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 5, 3), QTime(9, 7, 30)); });
    // An offset left by an earlier test would shift the fixed time.
    ProgramClock::resetOffset();
    pageSize(200, 150);
    control.PrintAnalysis(PrintFake::Analysis::make(1, 3), book, VN_PRINT_ANALYSIS_LAPTIME, true, 1, true);
    // A date value: only its time of day is printed.
    control.PrintAnalysis(PrintFake::Analysis::make(1, 3), book, VN_PRINT_ANALYSIS_LAPTIME, true, 1, true,
                          46145.0 + 13.5 / 24);
    // Carries noon as its time but has PrintTime off, so "12:00" must not turn up anywhere.
    control.PrintAnalysis(PrintFake::Analysis::make(1, 3), book, VN_PRINT_ANALYSIS_LAPTIME, true, 1, false,
                          46145.5);
    // Taken out once printing is done, since the checks below only read the book and later tests
    // need the real clock.
    ProgramClock::setSystemTimeSource(nullptr);

    const Item now = text(*book, QStringLiteral("09:07"));
    EXPECT_EQ(now.page, 1);
    EXPECT_FLOAT_EQ(now.line.Left, 0);
    EXPECT_FLOAT_EQ(now.line.Width, 15);
    // The box ends a little above the foot, at 149.25 of 150, and the text sits at its bottom
    // edge.
    EXPECT_NEAR(now.line.Height, 150 * 0.995, 1e-3);
    EXPECT_EQ(now.line.TextValign, PRINTBOOK_VALIGN_BOTTOM);
    EXPECT_EQ(now.line.TextFontName, QStringLiteral("ＭＳ ゴシック"));
    // The fraction 13.5 / 24 of a day is 13:30. It is on page 2 because the first call asked for a
    // new page after its section.
    EXPECT_EQ(text(*book, QStringLiteral("13:30")).page, 2);
    EXPECT_TRUE(named(QStringLiteral("12:00")).empty()) << "no time without PrintTime";
}

// ---------------------------------------------------------------------------
// Cells of a runner column

TEST_F(GraphicPrintTest, OnlyValidLapsRankedOneToThreeAreShaded)
{
    struct Row {
        const char* name;
        bool valid;
        qint32 rank;
        qint32 color; // -1: not shaded
    };
    const Row rows[] = {
        {"first", true, 1, 0xCCCCCC},   {"second", true, 2, 0xDDDDDD}, {"third", true, 3, 0xEEEEEE},
        {"fourth", true, 4, -1},        {"no rank", true, 0, -1},      {"invalid first", false, 1, -1},
    };
    pageSize(200, 277);
    // One control fewer than rows, because the finish adds a leg: six rows, five controls, six
    // legs.
    auto analysis = PrintFake::Analysis::make(1, int(std::size(rows)) - 1);
    for (size_t j = 0; j < std::size(rows); ++j) {
        analysis->runners[0]->legs[j].valid = rows[j].valid;
        analysis->runners[0]->legs[j].lapRank = rows[j].rank;
    }
    control.PrintAnalysis(analysis, book);
    for (size_t j = 0; j < std::size(rows); ++j) {
        SCOPED_TRACE(rows[j].name);
        // The head of a column is 20 high and each leg of the standard mode takes 9, so the third
        // leg starts at 38. These whole numbers are exact as floats, which lets the search below
        // compare with ==.
        const float yj = 20 + 9.0f * float(j);
        std::vector<CclsPrintBookLine> boxes;
        for (const Item& item : items(*book))
            if (item.line.PrintObjectMode == 1 && item.line.Fill && item.line.Top == yj)
                boxes.push_back(item.line);
        // Covers three reasons for no shade: a rank past three, no rank at all, and a first rank
        // on a lap that is not valid.
        if (rows[j].color < 0) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].ForeColor, rows[j].color);
        EXPECT_FLOAT_EQ(boxes[0].Left, 37);
        EXPECT_FLOAT_EQ(boxes[0].Width, 30);
        // The shade covers the lap's row only, 4 of the 9 that the leg takes.
        EXPECT_FLOAT_EQ(boxes[0].Height, 4);
    }
    // Lap ranks print with a hyphen for none.
    EXPECT_EQ(named(QStringLiteral("-")).size(), 1u + 6u) << "leg 5 lap rank and every split rank";
}

// Where a printed text puts ink across the page: its box's edge on the side
// it is aligned to, and the text's own width in its font from there.
struct Ink {
    float left;
    float right;
    float top;
    float bottom;
};

// Measures the text in the font the line was printed with. Name, size, bold and italic all have to
// be copied, as each of them changes the width.
Ink inkOf(const CclsPrintBookLine& line)
{
    PrintFont font;
    font.name = line.TextFontName;
    font.size = line.TextFontSize;
    font.bold = line.TextFontBold;
    font.italic = line.TextFontItalic;
    // The width comes in twips, 1440 to the inch, and is turned into millimetres: 720 twips are
    // 12.7. Comparing it with the boxes takes one book unit as one millimetre.
    const float width = float(QFontMetricsF(PrintFontTable::twipsFont(font)).horizontalAdvance(line.TextExpression) *
                              25.4 / 1440.0);
    // Left alignment is the default case. With right alignment a text that is too wide sticks out
    // on the left of its box, with centring on both sides.
    float left = line.Left;
    if (line.TextAlign == PRINTBOOK_ALIGN_RIGHT)
        left = line.Left + line.Width - width;
    else if (line.TextAlign == PRINTBOOK_ALIGN_CENTER)
        left = line.Left + (line.Width - width) / 2;
    // Top and bottom are the edges of the box, not of the glyphs, so the overlap test has to allow
    // for boxes that share a little height.
    return {left, left + width, line.Top, line.Top + line.Height};
}

// Laps that cover skipped controls have miss times of many minutes; the
// ranks beside them must stay readable.
TEST_F(GraphicPrintTest, LongMissTimesAndRanksNeverOverlap)
{
    pageSize(200, 277);
    // Two runners, so that a text running into the neighbouring column is noticed as well.
    auto analysis = PrintFake::Analysis::make(2, 3);
    // One miss time for each of the four legs, from short to very long; a further leg would need a
    // further entry.
    const char* misses[] = {"54:17", "1:28:37", "10:00:00", "0:12"};
    for (auto& runner : analysis->runners) {
        for (size_t j = 0; j < runner->legs.size(); ++j) {
            PrintFake::Leg& leg = runner->legs[j];
            leg.lap = QStringLiteral("1:35:12");
            leg.split = QStringLiteral("12:10:15");
            // The lap ranks 10 to 13 all have two digits, and the split ranks 5, 10, 15 and 20 mix
            // both widths.
            leg.lapRank = 10 + int(j);
            leg.splitRank = 5 + int(j) * 5;
            leg.miss = QString::fromUtf8(misses[j]);
        }
    }
    control.PrintAnalysis(analysis, book);
    // Makes sure a long miss time is printed at all; had it been left out, the overlap loop would
    // pass without testing it.
    ASSERT_FALSE(named(QStringLiteral("1:28:37")).empty());

    // The leg rows of the runner columns, right of the label column.
    std::vector<Item> cells;
    for (const Item& item : items(*book))
        if (item.line.PrintObjectMode == 0 && item.line.Left >= 30 && item.line.Top >= 19.5f &&
            !item.line.TextExpression.isEmpty())
            cells.push_back(item);
    // Guards against a filter that lets hardly anything through. Eight legs with two times, two
    // ranks and a miss time each give 40 texts.
    ASSERT_GT(cells.size(), 20u);
    // Slack for rounding and for texts that merely touch.
    constexpr float Touch = 0.05f;
    for (size_t a = 0; a < cells.size(); ++a) {
        const Ink one = inkOf(cells[a].line);
        // Each text must first stay inside its own box; the loop after that compares it with the
        // others.
        EXPECT_GE(one.left, cells[a].line.Left - Touch) << cells[a].line.TextExpression.toStdString();
        EXPECT_LE(one.right, cells[a].line.Left + cells[a].line.Width + Touch)
            << cells[a].line.TextExpression.toStdString();
        // Starting at a + 1 looks at each pair once and never compares a text with itself.
        for (size_t b = a + 1; b < cells.size(); ++b) {
            const Ink other = inkOf(cells[b].line);
            // Boxes of the rows above and below may share a millimetre; the
            // texts in them stand at their far edges.
            const bool sameRows = one.top < other.bottom - 1 && other.top < one.bottom - 1;
            // A pair clashes only if both conditions hold. Boxes from 20 to 24 and from 23 to 27
            // share one unit of height, so 23 < 24 - 1 is false and the two count as different
            // rows.
            const bool sideBySide = one.left < other.right - Touch && other.left < one.right - Touch;
            EXPECT_FALSE(sameRows && sideBySide) << cells[a].line.TextExpression.toStdString() << " and "
                                                 << cells[b].line.TextExpression.toStdString();
        }
    }
}

TEST_F(GraphicPrintTest, LegRelativeAbove999PercentPrintsAsTheCap)
{
    struct Row {
        float value;
        const char* text;
    };
    // Values print as whole percent without a sign. 9.99 still gives "999", while 10.5 would be
    // 1050 and becomes "999%"; the sign marks the cap.
    const Row rows[] = {{1.05f, "105"}, {9.99f, "999"}, {10.5f, "999%"}, {0.8f, "80"}};
    pageSize(200, 277);
    auto analysis = PrintFake::Analysis::make(1, int(std::size(rows)) - 1);
    for (size_t j = 0; j < std::size(rows); ++j)
        analysis->runners[0]->legs[j].relative = rows[j].value;
    control.PrintAnalysis(analysis, book);
    for (size_t j = 0; j < std::size(rows); ++j) {
        SCOPED_TRACE(rows[j].text);
        const Item cell = text(*book, QString::fromUtf8(rows[j].text));
        ASSERT_EQ(cell.page, 1);
        EXPECT_FLOAT_EQ(cell.line.Top, 20 + 9.0f * float(j));
        // The ratio stands in the right part of the runner column, 21.5 from its left edge at 37.
        EXPECT_FLOAT_EQ(cell.line.Left, 37 + 21 + 0.5f);
        EXPECT_EQ(cell.line.TextAlign, PRINTBOOK_ALIGN_RIGHT);
        EXPECT_EQ(cell.line.TextValign, PRINTBOOK_VALIGN_BOTTOM);
        EXPECT_TRUE(cell.line.TextFontItalic);
    }
}

TEST_F(GraphicPrintTest, MixedSetShowsTheSetRankAndTheClassLine)
{
    pageSize(200, 150);
    for (const bool mix : {false, true}) {
        SCOPED_TRACE(mix);
        // Both passes print into the same book, so each gets a page of its own.
        book->NewPage();
        auto analysis = PrintFake::Analysis::make(1, 1);
        analysis->mix = mix;
        auto& runner = *analysis->runners[0];
        // Holds a full-width and a normal blank, and both have to go.
        runner.name = QStringLiteral("山田　太 郎");
        runner.rank = QStringLiteral("2");
        // The three ranks differ on purpose: 2 in the runner, 7 in the set and 3 in the lap data.
        // Whichever is printed shows where it came from.
        runner.rankInDataSet = QStringLiteral("7");
        runner.lap->SetClassName(QStringLiteral("W21A"));
        runner.lap->SetRank(QStringLiteral("3"));
        runner.lap->SetRankFix(QStringLiteral("*"));
        control.PrintAnalysis(analysis, book, VN_PRINT_ANALYSIS_LAPTIME);

        // The newest page is the one just printed. The lookup is limited to it because the texts
        // of the first pass are still in the book.
        const int page = book->Pages().count();
        auto onPage = [&](const QString& t) {
            for (const Item& item : named(t))
                if (item.page == page)
                    return item;
            // An Item made this way has page 0. Real pages start at 1, so a page of 0 means the
            // text was not found.
            return Item{};
        };
        const Item name = onPage(QStringLiteral("山田太郎"));
        EXPECT_EQ(name.page, page) << "names lose every blank";
        EXPECT_TRUE(name.line.AutoStringCut);
        // The head shows the rank in the set if classes are mixed, else the runner's own.
        const Item rank = onPage(mix ? QStringLiteral("7") : QStringLiteral("2"));
        ASSERT_EQ(rank.page, page);
        EXPECT_FLOAT_EQ(rank.line.Left, 37 + 19 - 5.5f);
        EXPECT_FLOAT_EQ(rank.line.Top, 10);
        // The class line takes its rank from the lap data, so it reads 3 and not 2 or 7. In a
        // single class the line is missing.
        EXPECT_EQ(onPage(QStringLiteral("W21A 3")).page, mix ? page : 0);
        // The mark is printed in both passes, 4 below the rank.
        const Item fix = onPage(QStringLiteral("*"));
        EXPECT_FLOAT_EQ(fix.line.Top, 14);
        EXPECT_EQ(fix.line.TextFontName, QStringLiteral("ＭＳ Ｐゴシック"));
    }
}

// What the label column and a runner column hold in each mode; modes other
// than the three print as the standard mode.
TEST_F(GraphicPrintTest, LabelColumnsAndCellsOfEachMode)
{
    struct Row {
        const char* name;
        // An int rather than the enum, so that the table can hold a value outside the three modes.
        int mode;
        QStringList labels;
        float columnWidth; // the name box, D + E + 1
        bool split;
        bool relative;
    };
    const QStringList standard{"名前", "所属", "巡航", "記録", "ミス計", "ミス率"};
    const QStringList plain{"名前", "所属", "記録"};
    const Row rows[] = {
        {"standard", VN_PRINT_ANALYSIS_STANDARD, standard, 30, true, true},
        {"lap time", VN_PRINT_ANALYSIS_LAPTIME, plain, 20, false, false},
        {"split time", VN_PRINT_ANALYSIS_SPLITTIME, plain, 20, true, false},
        {"unused value", 7, standard, 30, true, true},
    };
    const QStringList all{"名前", "所属", "巡航", "記録", "ミス計", "ミス率"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        book = std::make_shared<clsPrintBook>(&printer);
        ASSERT_TRUE(book->Init(QString(), 9, 1, 10, 10, 10, 10, 1));
        pageSize(200, 150);
        auto analysis = PrintFake::Analysis::make(1, 1);
        // Texts found nowhere else on the page, so that a count of one or none tells whether the
        // split, miss and ratio cells are printed.
        analysis->runners[0]->legs[0].split = QStringLiteral("S1");
        analysis->runners[0]->legs[0].miss = QStringLiteral("M1");
        analysis->runners[0]->legs[0].relative = 1.25f;
        control.PrintAnalysis(analysis, book, VnPrintAnalysisModeConst(row.mode));

        // Collected in the order of the full list, so the comparison tells which labels exist, not
        // where they stand.
        QStringList labels;
        for (const QString& label : all)
            if (!named(label).empty())
                labels.append(label);
        EXPECT_EQ(labels, row.labels);
        // The label column is 22 wide in every mode; only the runner columns change.
        EXPECT_EQ(text(*book, QStringLiteral("△→１")).line.Width, 22);
        EXPECT_FLOAT_EQ(text(*book, QStringLiteral("r1")).line.Width, row.columnWidth);
        EXPECT_EQ(named(QStringLiteral("S1")).size(), row.split ? 1u : 0u);
        EXPECT_EQ(named(QStringLiteral("125")).size(), row.relative ? 1u : 0u);
        EXPECT_EQ(named(QStringLiteral("M1")).size(), row.relative ? 1u : 0u);
        // The lap time mode is left out because it has no split rows and its legs stand closer
        // together, so the 29 = 20 + 9 would not hold there.
        if (row.split) {
            // The second leg of the split rows stands 9 below the first.
            const auto captions = named(QStringLiteral("１→◎"));
            ASSERT_EQ(captions.size(), 1u);
            EXPECT_FLOAT_EQ(captions[0].line.Top, 29);
        }
    }
}

// ---------------------------------------------------------------------------
// Result list

TEST_F(GraphicPrintTest, ResultLineWidthFollowsIdAndAge)
{
    struct Row {
        const char* name;
        bool id;
        bool age;
        float width;
    };
    // The bare line is 141 wide. The ID adds 17 and the age 5: 158, 146, and 163 with both.
    const Row rows[] = {{"both", true, true, 163}, {"ID only", true, false, 158}, {"age only", false, true, 146},
                        {"neither", false, false, 141}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        book = std::make_shared<clsPrintBook>(&printer);
        ASSERT_TRUE(book->Init(QString(), 9, 1, 10, 10, 10, 10, 1));
        PrintFake::Results results;
        auto& line = results.add(QStringLiteral("山田 太郎"), QStringLiteral("1"), QStringLiteral("30:00"));
        line.SetID(101);
        line.SetAge(QStringLiteral("35"));
        line.SetClubName(QStringLiteral("東京OLC"));
        control.PrintResult(std::make_shared<PrintFake::Results>(results), book, 1, false, row.id, row.age);
        // The list rescales the book so that its line fills the page from edge to edge.
        EXPECT_FLOAT_EQ(book->Width(), row.width);
        const Item club = text(*book, QStringLiteral("東京OLC"));
        // The club is the last field and must end exactly at the right edge, whatever fields come
        // before it.
        EXPECT_FLOAT_EQ(club.line.Left + club.line.Width, row.width);
        EXPECT_EQ(named(QStringLiteral("(101)")).size(), row.id ? 1u : 0u);
        EXPECT_EQ(named(QStringLiteral("35")).size(), row.age ? 1u : 0u);
    }

    // A book already as wide as the line keeps its scale (and its height).
    book = std::make_shared<clsPrintBook>(&printer);
    ASSERT_TRUE(book->Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    pageSize(141, 300);
    PrintFake::Results results;
    results.add(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("30:00"));
    control.PrintResult(std::make_shared<PrintFake::Results>(results), book);
    // Still the height set above; rescaling the page to another width would have changed it.
    EXPECT_FLOAT_EQ(book->Height(), 300);
}

TEST_F(GraphicPrintTest, ResultFieldsOfSingleAndMixedLists)
{
    struct Field {
        const char* text;
        float left;
        float width;
        int align;
    };
    struct Row {
        const char* name;
        bool mix;
        std::vector<Field> fields;
    };
    // Both lists fill the same 163. In a mixed set the class field of 20 replaces the mark of 4
    // and the seed of 6, which costs 10 more; the name gives up 5 (35 to 30) and the club 5 (53 to
    // 48). Changing one width means moving all fields to its right.
    const Row rows[] = {
        {"single class",
         false,
         {{"1", 0, 15, 2},
          {"*", 15, 4, 1},
          {"(101)", 19, 17, 1},
          {"S", 36, 6, 1},
          {"山田 太郎", 42, 35, 0},
          {"0:30:00", 77, 22, 2},
          {"35", 102, 5, 1},
          {"東京OLC", 110, 53, 0}}},
        {"mixed set",
         true,
         {{"4", 0, 15, 2},
          {"(W21A)", 15, 20, 1},
          {"(101)", 35, 17, 1},
          {"山田 太郎", 52, 30, 0},
          {"0:30:00", 82, 22, 2},
          {"35", 107, 5, 1},
          {"東京OLC", 115, 48, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        book = std::make_shared<clsPrintBook>(&printer);
        ASSERT_TRUE(book->Init(QString(), 9, 1, 10, 10, 10, 10, 1));
        auto results = std::make_shared<PrintFake::Results>();
        results->mix = row.mix;
        results->name = QStringLiteral("M21A");
        auto& line = results->add(QStringLiteral("山田 太郎"), QStringLiteral("1"), QStringLiteral("30:00"));
        // Differs from the runner's own rank "1", so the first field shows which of the two a list
        // uses: 1 for the single class, 4 for the mixed set.
        results->ranksInDataSet[0] = QStringLiteral("4");
        line.SetID(101);
        line.SetAge(QStringLiteral("35"));
        line.SetClubName(QStringLiteral("東京OLC"));
        line.SetRankFix(QStringLiteral("*"));
        line.SetSeed(QStringLiteral("S"));
        line.SetClassName(QStringLiteral("W21A"));
        control.PrintResult(results, book, 1, false, true, true);
        for (const Field& field : row.fields) {
            SCOPED_TRACE(field.text);
            const Item item = text(*book, QString::fromUtf8(field.text));
            ASSERT_EQ(item.page, 1);
            EXPECT_FLOAT_EQ(item.line.Left, field.left);
            EXPECT_FLOAT_EQ(item.line.Width, field.width);
            EXPECT_EQ(item.line.TextAlign, field.align);
            // With an interval of 1 a line is 5 high, so the two title lines end at 10.
            EXPECT_FLOAT_EQ(item.line.Top, 10) << "below the title block of two lines";
            EXPECT_FLOAT_EQ(item.line.Height, 5);
        }
        // The title: the set's name, full width unless the set mixes classes.
        const Item title = text(*book, row.mix ? QStringLiteral("M21A") : QStringLiteral("Ｍ２１Ａ"));
        ASSERT_EQ(title.page, 1);
        EXPECT_FLOAT_EQ(title.line.Left, 163 * 0.07f);
        EXPECT_FLOAT_EQ(title.line.Height, 9);
        EXPECT_EQ(title.line.TextFontSize, 36);
    }
}

TEST_F(GraphicPrintTest, CutOffLineStandsOnceBeforeTheFirstRankPastTheCut)
{
    // One list of ranks and the runner that the cut-off line should precede.
    struct Row {
        const char* name;
        int cutOff;
        QStringList ranks;
        int lineBefore; // runner index from 1, 0 for no line
    };
    // The line comes before the first rank greater than the cut-off, so both runners on rank 5
    // stay above it and the third has the line before him. An empty rank or a status text is
    // passed over: with a cut-off of 2 it is the fifth runner, rank 3, who triggers it. A cut-off
    // of 0 switches the line off.
    const Row rows[] = {
        {"ranks 5 5 6 6", 5, {"5", "5", "6", "6"}, 3},
        {"no cut-off rank", 0, {"1", "2", "3"}, 0},
        {"a status never triggers it", 2, {"1", "2", "", "失格", "3"}, 5},
        {"nobody past the cut", 3, {"1", "2", "失格"}, 0},
    };
    const QString cutLine = QStringLiteral("---------  ここまで通過  ---------");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        book = std::make_shared<clsPrintBook>(&printer);
        ASSERT_TRUE(book->Init(QString(), 9, 1, 10, 10, 10, 10, 1));
        // 141 is the width of a line without ID and age, so the book is not rescaled and the
        // heights below hold as written.
        pageSize(141, 300);
        auto results = std::make_shared<PrintFake::Results>();
        results->cutOffRank = row.cutOff;
        for (int i = 0; i < row.ranks.size(); ++i)
            results->add(QStringLiteral("n%1").arg(i + 1), row.ranks[i], QStringLiteral("30:00"));
        control.PrintResult(results, book);

        // Without an interval in the call a line is 7.5 high, one and a half times the plain 5.
        const float LH = 7.5f;
        const auto lines = named(cutLine);
        if (row.lineBefore == 0) {
            EXPECT_TRUE(lines.empty());
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        // Counted in lines from the top: two for the title, then one for each runner above. Before
        // the third runner that is 4, so the cut-off line stands at 30.
        const float at = 2 + float(row.lineBefore - 1);
        EXPECT_FLOAT_EQ(lines[0].line.Top, LH * at);
        EXPECT_FLOAT_EQ(lines[0].line.Left, 2);
        EXPECT_FLOAT_EQ(lines[0].line.Width, 141 - 4);
        EXPECT_EQ(lines[0].line.TextAlign, PRINTBOOK_ALIGN_CENTER);
        // The runner after it is offset by a tenth of a line.
        const Item after = text(*book, QStringLiteral("n%1").arg(row.lineBefore));
        // The cut-off line uses 1.1 lines, which puts the next runner at 7.5 * 5.1 = 38.25.
        EXPECT_NEAR(after.line.Top, LH * (at + 1.1f), 1e-4);
        // For four runners: two title lines, four runners, 1.1 for the cut-off and one free line
        // after the list, 8.1 * 7.5 = 60.75.
        EXPECT_NEAR(book->PrintedAreaHeight(), LH * (2 + float(row.ranks.size()) + 1.1f + 1), 1e-3);
    }
}

TEST_F(GraphicPrintTest, ResultListPagingAndLineHeight)
{
    // LineInterval below 1 counts as 1: lines of 5.
    pageSize(141, 150);
    auto results = std::make_shared<PrintFake::Results>();
    results->add(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("30:00"));
    results->add(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("31:00"));
    control.PrintResult(results, book, 0.5f);
    // Two title lines and one runner come before it: 3 * 5 = 15.
    EXPECT_FLOAT_EQ(text(*book, QStringLiteral("b")).line.Top, 15);
    EXPECT_FLOAT_EQ(text(*book, QStringLiteral("b")).line.Height, 5);
    // Two title lines, two runners and one free line: 5 * 5 = 25.
    EXPECT_FLOAT_EQ(book->PrintedAreaHeight(), 25);
    EXPECT_FLOAT_EQ(book->PrintedAreaWidth(), 184);

    // With lines of 7.5 a page of 150 holds 20: a list starting with 4 free
    // lines stays, with fewer it starts a new page, title and all.
    struct Row {
        const char* name;
        float usedLines;
        int page;
        float top;
    };
    // 16 used lines end at 120 and leave exactly four, so the title follows there. 16.1 leaves
    // 3.9, which is too few.
    const Row rows[] = {{"four free lines", 16, 1, 120}, {"fewer", 16.1f, 2, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        book = std::make_shared<clsPrintBook>(&printer);
        ASSERT_TRUE(book->Init(QString(), 9, 1, 10, 10, 10, 10, 1));
        pageSize(141, 150);
        book->PrintText(QStringLiteral("before"), PrintFont{}, 0, 0, 10, 10, 0, 0);
        // Set by hand after the text, so that the free space is exact to a tenth of a line.
        book->setPrintedAreaHeight(row.usedLines * 7.5f);
        auto list = std::make_shared<PrintFake::Results>();
        list->add(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("30:00"));
        control.PrintResult(list, book);
        const Item title = text(*book, QStringLiteral("Ｍ２１Ａ"));
        EXPECT_EQ(title.page, row.page);
        EXPECT_FLOAT_EQ(title.line.Top, row.top);
    }

    // A long list breaks to a new page when a line no longer fits, and
    // PrintNewPage leaves an empty page behind it; no lines, nothing at all.
    book = std::make_shared<clsPrintBook>(&printer);
    ASSERT_TRUE(book->Init(QString(), 9, 1, 10, 10, 10, 10, 1));
    pageSize(141, 150);
    auto longList = std::make_shared<PrintFake::Results>();
    for (int i = 1; i <= 25; ++i)
        longList->add(QStringLiteral("n%1").arg(i), QString::number(i), QStringLiteral("30:00"));
    control.PrintResult(longList, book, 1.5f, true);
    EXPECT_EQ(text(*book, QStringLiteral("n18")).page, 1);
    EXPECT_EQ(text(*book, QStringLiteral("n19")).page, 2);
    // At the very top of the page, so no title is repeated above the rest of the list.
    EXPECT_FLOAT_EQ(text(*book, QStringLiteral("n19")).line.Top, 0);
    // Two pages for the list and the empty one that PrintNewPage adds behind it.
    EXPECT_EQ(book->Pages().count(), 3);
    control.PrintResult(std::make_shared<PrintFake::Results>(), book, 1.5f, true);
    EXPECT_EQ(book->Pages().count(), 3);
    // The recorder has seen nothing: no error window came up on the way.
    EXPECT_TRUE(ui->calls.isEmpty());
}

TEST_F(GraphicPrintTest, ResultListAfterAnAnalysisStartsANewPage)
{
    pageSize(190, 277);
    // A section takes up the whole height of its page, as the reduction test shows with 190 of
    // 190. A list that follows finds no four free lines and moves on, although PrintNewPage is not
    // set.
    control.PrintAnalysis(PrintFake::Analysis::make(2, 3), book);
    auto results = std::make_shared<PrintFake::Results>();
    results->name = QStringLiteral("W21A");
    results->add(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("30:00"));
    control.PrintResult(results, book);
    const Item title = text(*book, QStringLiteral("Ｗ２１Ａ"));
    EXPECT_EQ(title.page, 2);
    EXPECT_FLOAT_EQ(title.line.Top, 0);
}

TEST_F(GraphicPrintTest, ResultListErrorIsShownThroughTheLibraryWindowsAndKeepsWhatWasPrinted)
{
    auto results = std::make_shared<PrintFake::Results>();
    results->add(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("30:00"));
    results->add(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("31:00"));
    // The fake fails at the second line, after the first has gone into the book.
    results->failAt = 2;
    EXPECT_NO_THROW(control.PrintResult(results, book));
    // Exactly one window for the failed list; the error does not reach the caller.
    EXPECT_EQ(ui->calls, QStringList{QStringLiteral("message エラーが発生しました")});
    EXPECT_EQ(text(*book, QStringLiteral("a")).page, 1);
    EXPECT_TRUE(named(QStringLiteral("b")).empty());

    // Emptied so that the next comparison sees the message of the second call alone.
    ui->calls.clear();
    // A missing book takes the same way out as an error in the middle of the list: a message and
    // no exception.
    EXPECT_NO_THROW(control.PrintResult(results, nullptr));
    EXPECT_EQ(ui->calls, QStringList{QStringLiteral("message エラーが発生しました")});
    // The analysis has no handling of its own.
    EXPECT_THROW(control.PrintAnalysis(PrintFake::Analysis::make(1, 1), nullptr), std::invalid_argument);
}

} // namespace

namespace {

// Two ranked runners, one P1 whose seventh control is missing (his eighth
// lap covers it) and one DNF, each value a text of its own.
TEST_F(GraphicPrintTest, UnrankedRunnersShowNoRankShadeOrTimeLostAndNoRatioPastAMissingControl)
{
    pageSize(300, 277);
    auto analysis = PrintFake::Analysis::make(4, 8);
    for (int i = 0; i < 2; ++i) {
        // Ranks 3 and 4 keep the heads clear of the texts counted below, the ranks 6 to 9 and the
        // "1" that must not appear.
        analysis->runners[size_t(i)]->rank = analysis->runners[size_t(i)]->rankInDataSet = QString::number(3 + i);
        for (PrintFake::Leg& leg : analysis->runners[size_t(i)]->legs) {
            // Each runner has one lap rank and one split rank for all his legs: 6 and 8 for the
            // first, 7 and 9 for the second. Each number must therefore appear nine times.
            leg.lapRank = 6 + i;
            leg.splitRank = 8 + i;
            leg.relative = 1.1f;
            leg.miss = QStringLiteral("0:1%1").arg(i);
        }
    }
    PrintFake::Runner& penalised = *analysis->runners[2];
    // An empty rank is what makes a runner unranked here; the result text only says why.
    penalised.rank = penalised.rankInDataSet = QString();
    penalised.result = QStringLiteral("P1");
    PrintFake::Runner& dnf = *analysis->runners[3];
    dnf.rank = dnf.rankInDataSet = QString();
    dnf.result = QStringLiteral("DNF");
    for (int j = 0; j < 9; ++j) {
        PrintFake::Leg& p = penalised.legs[size_t(j)];
        // Rank 1 on the first lap would be shaded in a ranked column.
        p.lapRank = j == 0 ? 1 : 18;
        p.splitRank = 15;
        // A different percentage for each leg shows at which leg the ratios stop.
        p.relative = 1.01f + 0.01f * float(j); // 101 % to 109 %
        p.miss = QStringLiteral("-7:0%1").arg(j);
        PrintFake::Leg& d = dnf.legs[size_t(j)];
        d.lapRank = 17;
        d.splitRank = 16;
        d.relative = 1.2f;
        d.miss = QStringLiteral("-13:2%1").arg(j);
    }
    // Leg 6 leads to the missing control and leg 7 runs past it, so neither is valid. Legs 0 to 5
    // come before the gap.
    penalised.legs[6].valid = false;
    penalised.legs[6].lap = QStringLiteral("↓");
    penalised.legs[7].valid = false;
    penalised.legs[7].lap = QStringLiteral("1:26:52");
    // Replaces the 108 % of the loop, so the check looks for "148" on this leg.
    penalised.legs[7].relative = 1.48f;
    penalised.legs[7].miss = QStringLiteral("-2:59:39");
    control.PrintAnalysis(analysis, book);

    // Nothing ranks or measures the unranked by time lost.
    for (const char* never : {"18", "17", "15", "16", "1", "-2:59:39", "148"})
        EXPECT_TRUE(named(QString::fromUtf8(never)).empty()) << never;
    for (int j = 0; j < 9; ++j) {
        EXPECT_TRUE(named(QStringLiteral("-7:0%1").arg(j)).empty()) << j;
        EXPECT_TRUE(named(QStringLiteral("-13:2%1").arg(j)).empty()) << j;
    }
    // His laps before the missing control keep their ratio; none after it.
    for (int j = 0; j < 9; ++j)
        EXPECT_EQ(named(QString::number(101 + j)).size(), j < 6 ? 1u : 0u) << j;
    // The DNF runner missed nothing: every lap keeps its ratio.
    EXPECT_EQ(named(QStringLiteral("120")).size(), 9u);
    // The ranked keep theirs, and only they have the head's analysis.
    for (const char* rank : {"6", "7", "8", "9"})
        EXPECT_EQ(named(QString::fromUtf8(rank)).size(), 9u) << rank;
    // Two ranked runners with nine legs each, all at 1.1.
    EXPECT_EQ(named(QStringLiteral("110")).size(), 18u);
    EXPECT_EQ(named(QStringLiteral("0:10")).size(), 9u);
    EXPECT_EQ(named(QStringLiteral("0:11")).size(), 9u);
    // This value and the next two stand in the head of a column, once for each ranked runner. Four
    // of them would mean that the unranked got them too.
    EXPECT_EQ(named(QStringLiteral("95")).size(), 2u);
    EXPECT_EQ(named(QStringLiteral("1:30")).size(), 2u);
    EXPECT_EQ(named(QStringLiteral("5.0%")).size(), 2u);
    // No shade in an unranked column, though his first lap was the fastest.
    for (const Item& item : items(*book))
        EXPECT_FALSE(item.line.PrintObjectMode == 1 && item.line.Fill && item.line.ForeColor == 0xCCCCCC);
    EXPECT_EQ(named(QStringLiteral("P1")).size(), 1u);
    // The long lap over the missing control loses its ratio and its miss time, but the time itself
    // is still printed.
    EXPECT_EQ(named(QStringLiteral("1:26:52")).size(), 1u);
}

} // namespace
