#pragma once

#include <lapanalysis/Vantrel2/Vantrel2Charts.h>
#include <lapanalysis/Vantrel2/Vantrel2Enums.h>

#include <QList>
#include <QPointF>

#include <memory>

class QRandomGenerator;

// The split-time chart of one category on paper: a row of pages scrolled
// across the chart when it is wider than the printed area, each runner in a
// colour of its own.
namespace CategoryChart {

// A runner colour (0x00BBGGRR) from three draws, green, red and blue in that
// order, each component below 208 so that no line fades into the paper.
qint32 RunnerColour(QRandomGenerator& colours);

struct Pages {
    // The realtime chart of a class without start times is left out.
    bool skipped = false;
    // The scroll positions (x, y) of the pages rendered, in order.
    QList<QPointF> positions;
};

// Prepares and renders the chart of the analysis page by page onto the chart
// object's output (the print book). The cruise-speed ratio chart runs the
// analysis's extra analysis first. A chart whose visible share is 0 or less
// renders nothing. Errors of the library (an analysis it cannot chart)
// reach the caller as its std::exception.
Pages PrintChart(Vantrel2::_clsGraphicControl& graphic, const std::shared_ptr<Vantrel2::_clsAnalyzer>& analyzer,
                 const std::shared_ptr<Vantrel2::_clsChartObject>& chart, Vantrel2::VnChartModeConst mode,
                 QRandomGenerator& colours);

} // namespace CategoryChart
