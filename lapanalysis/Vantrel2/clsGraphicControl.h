#pragma once

#include "Vantrel2Charts.h"

namespace Vantrel2 {

// Prepares split-time charts: chooses both scales for the chart mode,
// applies zoom and scroll, adds grid lines, labels and every runner to a
// chart object. It keeps nothing between calls; rendering is the chart
// object's own.
class clsGraphicControl : public _clsGraphicControl {
public:
    // The course positions a chart can hold: the start, 50 controls and the
    // finish.
    static constexpr int MaxLegs = 51;

    void DrawChart(const std::shared_ptr<_clsAnalyzer>& analyzerObject,
                   const std::shared_ptr<_clsChartObject>& chartObject, VnChartModeConst chartMode, float ratioX,
                   float ratioY, float positionX, float positionY) override;
};

} // namespace Vantrel2
