#include "CategoryChart.h"

#include <QRandomGenerator>

#include <algorithm>

namespace CategoryChart {

namespace {

// The share of a page's width that the next page to the right moves on by,
// so neighbouring pages overlap a little.
constexpr float Step = 0.95f;

bool anyStartTime(const Vantrel2::_clsAnalyzer& analyzer)
{
    for (int r = 1; r <= analyzer.Count(); ++r) {
        const auto runner = analyzer.Item(r);
        if (runner && runner->StartTime() != 0)
            return true;
    }
    return false;
}

} // namespace

qint32 RunnerColour(QRandomGenerator& colours)
{
    const int green = int(colours.generateDouble() * 208);
    const int red = int(colours.generateDouble() * 208);
    const int blue = int(colours.generateDouble() * 208);
    return blue * 65536 + green * 256 + red;
}

Pages PrintChart(Vantrel2::_clsGraphicControl& graphic, const std::shared_ptr<Vantrel2::_clsAnalyzer>& analyzer,
                 const std::shared_ptr<Vantrel2::_clsChartObject>& chart, Vantrel2::VnChartModeConst mode,
                 QRandomGenerator& colours)
{
    Pages pages;
    if (mode == Vantrel2::VN_CHART_CRUISE_HALFRATIO)
        analyzer->ExtraAnalyze();
    if (mode == Vantrel2::VN_CHART_REALTIME && !anyStartTime(*analyzer)) {
        pages.skipped = true;
        return pages;
    }

    float positionX = 0;
    float positionY = 0;
    float usedX = 0;
    float usedY = 0;
    for (;;) {
        graphic.DrawChart(analyzer, chart, mode, 1, 1, positionX, positionY);
        const float width = chart->WidthOccupied();
        // A page too narrow for the chart area shows none of the chart, and
        // stepping by nothing would never reach its right end.
        if (width <= 0)
            break;
        if (positionX == 0 && usedX == 0) {
            for (int r = 1; r <= analyzer->Count(); ++r)
                chart->SetRunnerSetting(r, RunnerColour(colours), 2, 1);
        }
        chart->DrawChart();
        pages.positions << QPointF(positionX, positionY);

        if (width + usedX < 1) {
            usedX += Step * width;
            positionX = std::min(positionX + Step * width / (1 - Step * width), 1.0f);
            continue;
        }
        const float height = chart->HeightOccupied();
        if (height > 0 && height + usedY < 1) {
            usedY += height;
            positionY = std::min(positionY + height / (1 - height), 1.0f);
            positionX = 0;
            usedX = 0;
            continue;
        }
        break;
    }
    return pages;
}

} // namespace CategoryChart
