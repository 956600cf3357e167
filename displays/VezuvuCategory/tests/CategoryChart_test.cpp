// Chart paging and runner colours, against a chart object and a chart
// preparer that record what the paging asks of them.
#include <displays/VezuvuCategory/CategoryChart.h>

#include <lapanalysis/Vantrel2/tests/ChartFakeAnalysis.h>

#include <QRandomGenerator>
#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vantrel2;

namespace {

// Whatever happens, in order: "extra", "prepare x,y", "colour r", "render".
using Log = QStringList;

// Writes the extra analysis into the log it shares with the chart and the preparer, so that a test
// can check its place in the order of calls. The log is held by reference and must outlive the
// object.
class RecordingAnalysis : public ChartFake::Analysis {
public:
    explicit RecordingAnalysis(Log& log) : m_log(log) {}
    void ExtraAnalyze() override { m_log << QStringLiteral("extra"); }

private:
    Log& m_log;
};

// One SetRunnerSetting call as it arrived. The colour is packed with red in the lowest byte, then
// green, then blue.
struct RunnerSetting {
    int runner;
    qint32 colour;
    qint32 width;
    qint32 flag;
};

// A prepared chart whose visible share the test sets.
class RecordingChart : public _clsChartObject {
public:
    explicit RecordingChart(Log& log) : m_log(log) {}

    // The shares the paging reads back through WidthOccupied and HeightOccupied; 1 means that the
    // whole chart is visible on one page.
    float widthOccupied = 1;
    float heightOccupied = 1;
    QList<RunnerSetting> settings;

    bool AutoSize() const override { return false; }
    void SetAutoSize(bool) override {}
    float RatioX() const override { return 1; }
    float RatioY() const override { return 1; }
    float PositionX() const override { return 0; }
    float PositionY() const override { return 0; }
    VnChartModeConst ChartMode() const override { return VN_CHART_NORMAL; }
    void ClearRunnerSetting() override {}
    void SetRunnerSetting(int runnerIndex, qint32 foreColor, qint32 drawWidth, qint32 flag) override
    {
        // The log gets the runner's index alone, which is enough for the order of calls; the
        // colour, width and flag are kept in settings for the tests that compare them.
        m_log << QStringLiteral("colour %1").arg(runnerIndex);
        settings.append({runnerIndex, foreColor, drawWidth, flag});
    }
    void GetRunnerSetting(int, qint32&, qint32&, qint32&) const override {}
    void SetRunnerSetting2(int, qint32, qint32) override {}
    void GetRunnerSetting2(int, qint32&, qint32&) const override {}
    void SetPictureObject(std::shared_ptr<_clsPictureBox>) override {}
    void SetPrintBookObject(std::shared_ptr<CclsPrintBook>) override {}
    float Width() const override { return 600; }
    float Height() const override { return 300; }
    float WidthOccupied() const override { return widthOccupied; }
    float HeightOccupied() const override { return heightOccupied; }
    qint32 MousePointRunnerIndex(float, float) const override { return 0; }
    void DrawChart() override { m_log << QStringLiteral("render"); }

private:
    Log& m_log;
};

class RecordingGraphic : public _clsGraphicControl {
public:
    explicit RecordingGraphic(Log& log) : m_log(log) {}

    QList<VnChartModeConst> modes;
    // When set, preparing a chart throws before anything is recorded, as for a chart the library
    // cannot draw.
    bool refuse = false;

    void DrawChart(const std::shared_ptr<_clsAnalyzer>&, const std::shared_ptr<_clsChartObject>&,
                   VnChartModeConst chartMode, float ratioX, float ratioY, float positionX,
                   float positionY) override
    {
        if (refuse)
            throw std::domain_error("no reference time");
        EXPECT_EQ(ratioX, 1);
        EXPECT_EQ(ratioY, 1);
        modes << chartMode;
        // Three decimals make the position comparable as text: 0.6129 is logged as 0.613.
        m_log << QStringLiteral("prepare %1,%2").arg(positionX, 0, 'f', 3).arg(positionY, 0, 'f', 3);
    }
    void PrintAnalysis(const std::shared_ptr<_clsAnalyzer>&, const std::shared_ptr<CclsPrintBook>&,
                       VnPrintAnalysisModeConst, bool, float, bool, double) override
    {
    }
    void PrintResult(const std::shared_ptr<_clsResultsHolder>&, const std::shared_ptr<CclsPrintBook>&, float, bool,
                     bool, bool) override
    {
    }
    void DrawGrid(const std::shared_ptr<_clsAnalyzer>&, clsGridObject&) override {}

private:
    Log& m_log;
};

// Two runners, one control and a single log behind all the fakes. The number of runners matters to
// the paging test, which expects two colour settings for each round of colours.
class ChartPaging : public ::testing::Test {
protected:
    ChartPaging()
    {
        analysis->controlCount = 1;
        analysis->addRunner(QStringLiteral("Aoki"), {60, 120});
        analysis->addRunner(QStringLiteral("Baba"), {70, 150});
    }

    CategoryChart::Pages print(VnChartModeConst mode = VN_CHART_NORMAL)
    {
        return CategoryChart::PrintChart(graphic, analysis, chart, mode, colours);
    }
    QStringList renderedPositions() const
    {
        // The position a page was prepared at, for every page rendered.
        QStringList pages;
        // Holds the latest prepared position until a render claims it. A chart that is prepared
        // but not rendered therefore adds no page, which is how a visible share of 0 gives an
        // empty list.
        QString prepared;
        for (const QString& entry : log) {
            if (entry.startsWith(QStringLiteral("prepare ")))
                prepared = entry.mid(8);
            else if (entry == QStringLiteral("render"))
                pages << prepared;
        }
        return pages;
    }

    // Must stay ahead of the fakes below: members are built in the order of declaration and
    // destroyed in reverse, and each fake keeps a reference to this list.
    Log log;
    std::shared_ptr<RecordingAnalysis> analysis = std::make_shared<RecordingAnalysis>(log);
    std::shared_ptr<RecordingChart> chart = std::make_shared<RecordingChart>(log);
    RecordingGraphic graphic{log};
    QRandomGenerator colours{7};
};

TEST_F(ChartPaging, PagesFollowTheVisibleShareOfTheChart)
{
    struct Row {
        const char* name;
        float width;
        float height;
        QStringList pages; // "x,y" of each page rendered
        int colourRounds;  // runner colours drawn at the start of each row of pages
    };
    const Row rows[] = {
        {"a chart that fits takes one page", 1, 1, {"0.000,0.000"}, 1},
        {"a share of 0.4 takes three pages across", 0.4f, 1, {"0.000,0.000", "0.613,0.000", "1.000,0.000"}, 1},
        {"a share of 0.6 takes two", 0.6f, 1, {"0.000,0.000", "1.000,0.000"}, 1},
        {"a share of 0 prints nothing", 0, 1, {}, 0},
        {"a negative share prints nothing", -0.2f, 1, {}, 0},
        {"half the height takes a second row of pages",
         0.6f,
         0.5f,
         {"0.000,0.000", "1.000,0.000", "0.000,1.000", "1.000,1.000"},
         2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share one chart and one log, so what the row before left behind has to go
        // before the counts are compared.
        log.clear();
        chart->settings.clear();
        chart->widthOccupied = row.width;
        chart->heightOccupied = row.height;
        const CategoryChart::Pages pages = print();
        EXPECT_FALSE(pages.skipped);
        EXPECT_EQ(renderedPositions(), row.pages);
        ASSERT_EQ(pages.positions.size(), row.pages.size());
        // Both runners are coloured once for each row of pages: the last table row has two rows of
        // pages, so 2 * 2 = 4 settings are expected.
        EXPECT_EQ(chart->settings.size(), row.colourRounds * 2);
        if (row.pages.isEmpty()) {
            // The visible share is known only once the chart is prepared, so one preparation at
            // the origin is expected even here, but neither a colour nor a render may follow it.
            EXPECT_EQ(log, QStringList{QStringLiteral("prepare 0.000,0.000")});
        }
    }
    // The second page of a share of 0.4 starts at 0.38 / 0.62 of the scroll.
    chart->widthOccupied = 0.4f;
    // The last table row left the height at 0.5, which would add a second row of pages and break
    // the count of three.
    chart->heightOccupied = 1;
    const CategoryChart::Pages pages = print();
    ASSERT_EQ(pages.positions.size(), 3);
    // Compares the position itself, as the table above sees it only after rounding to three
    // decimals: 0.38 / 0.62 is about 0.61290.
    EXPECT_NEAR(pages.positions[1].x(), 0.38 / 0.62, 1e-5);
}

TEST_F(ChartPaging, TheChartModeDecidesWhatRunsFirst)
{
    // The realtime chart needs at least one start time.
    CategoryChart::Pages pages = print(VN_CHART_REALTIME);
    EXPECT_TRUE(pages.skipped);
    // An empty log shows that the chart is skipped before it is prepared, not merely left
    // unrendered.
    EXPECT_TRUE(log.isEmpty()) << log.join('|').toStdString();

    // 36000 seconds is ten hours. One runner with a start time is enough for the chart to be
    // printed; the other still has none.
    analysis->runners[1]->startSeconds = 36000;
    pages = print(VN_CHART_REALTIME);
    EXPECT_FALSE(pages.skipped);
    EXPECT_EQ(pages.positions.size(), 1);
    // Exactly one mode is recorded, so the skipped call above added none and the single page was
    // prepared once.
    EXPECT_EQ(graphic.modes, QList<VnChartModeConst>{VN_CHART_REALTIME});

    // The half-ratio chart runs the extra analysis before it is prepared.
    log.clear();
    pages = print(VN_CHART_CRUISE_HALFRATIO);
    // Stops the test here if the log is too short, as the next lines index into it.
    ASSERT_GE(log.size(), 2);
    EXPECT_EQ(log[0], QStringLiteral("extra"));
    EXPECT_EQ(log[1], QStringLiteral("prepare 0.000,0.000"));
    EXPECT_EQ(graphic.modes.last(), VN_CHART_CRUISE_HALFRATIO);
    // Without this the "extra" of the half-ratio chart would still be in the log and fail the
    // check on the miss-rate chart.
    log.clear();
    print(VN_CHART_CRUISE_MISSRATE);
    EXPECT_FALSE(log.contains(QStringLiteral("extra")));

    // What the library cannot chart reaches the caller.
    graphic.refuse = true;
    EXPECT_THROW(print(), std::domain_error);
}

TEST_F(ChartPaging, EachRunnerGetsAColourOfThreeDrawsBelow208)
{
    // Replaces the fixture's seed, so that a second generator with the same seed can replay the
    // draws below.
    colours.seed(2024);
    analysis->addRunner(QStringLiteral("Chiba"), {80, 160});
    print();
    QRandomGenerator expected(2024);
    ASSERT_EQ(chart->settings.size(), 3);
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r + 1);
        // The draws must be replayed in this order, green, red, blue, as each takes the next
        // number of the sequence. generateDouble stays below 1, so the truncated product lies
        // between 0 and 207.
        const int green = int(expected.generateDouble() * 208);
        const int red = int(expected.generateDouble() * 208);
        const int blue = int(expected.generateDouble() * 208);
        const RunnerSetting& s = chart->settings[r];
        // Runner indexes passed to the chart count from 1, whereas the list of settings counts
        // from 0.
        EXPECT_EQ(s.runner, r + 1);
        // Red 16, green 32 and blue 48, for example, pack to 48 * 65536 + 32 * 256 + 16 = 3153936.
        EXPECT_EQ(s.colour, blue * 65536 + green * 256 + red);
        EXPECT_LT(s.colour & 0xFF, 208);
        EXPECT_LT((s.colour >> 8) & 0xFF, 208);
        EXPECT_LT(s.colour >> 16, 208);
        EXPECT_EQ(s.width, 2);
        EXPECT_EQ(s.flag, 1);
    }
    // Draws run on: the next class gets other colours.
    const qint32 first = chart->settings[0].colour;
    // Only the recorded settings are cleared; the generator is not seeded again, so the second
    // print continues the sequence where the first one stopped.
    chart->settings.clear();
    print();
    ASSERT_EQ(chart->settings.size(), 3);
    EXPECT_NE(chart->settings[0].colour, first);

    // Many draws stay below 208 in every component.
    QRandomGenerator many(1);
    for (int i = 0; i < 2000; ++i) {
        const qint32 colour = CategoryChart::RunnerColour(many);
        ASSERT_LT(colour & 0xFF, 208);
        ASSERT_LT((colour >> 8) & 0xFF, 208);
        // Blue needs no mask: nothing is packed above it, so a stray higher bit would make the
        // shifted value too large and fail here as well.
        ASSERT_LT(colour >> 16, 208);
    }
}

} // namespace
