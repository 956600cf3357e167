#pragma once

#include "Vantrel2Charts.h"
#include "Vantrel2Controls.h"

#include <common/print/PrintFont.h>

namespace Vantrel2 {

// Prepares split-time charts: chooses both scales for the chart mode,
// applies zoom and scroll, adds grid lines, labels and every runner to a
// chart object. It also prints analyses and result lists into a print book
// and fills a host's analysis grid. It keeps nothing between calls;
// rendering is the chart object's own.
class clsGraphicControl : public _clsGraphicControl {
public:
    // The course positions a chart can hold: the start, 50 controls and the
    // finish.
    static constexpr int MaxLegs = 51;

    // The print settings are read from the data folder of configControl at
    // each call; without one, from a store of the library's default folder.
    explicit clsGraphicControl(std::shared_ptr<_clsConfigControl> configControl = nullptr);

    void DrawChart(const std::shared_ptr<_clsAnalyzer>& analyzerObject,
                   const std::shared_ptr<_clsChartObject>& chartObject, VnChartModeConst chartMode, float ratioX,
                   float ratioY, float positionX, float positionY) override;

    void PrintAnalysis(const std::shared_ptr<_clsAnalyzer>& analyzerObject,
                       const std::shared_ptr<CclsPrintBook>& printBookObject,
                       VnPrintAnalysisModeConst printAnalysisMode = VN_PRINT_ANALYSIS_STANDARD,
                       bool printNewPage = false, float autoReduction = 1, bool printTime = false,
                       double printTimeValue = 0) override;
    void PrintResult(const std::shared_ptr<_clsResultsHolder>& resultsHolderObject,
                     const std::shared_ptr<CclsPrintBook>& printBookObject, float lineInterval = 1.5f,
                     bool printNewPage = false, bool printID = false, bool printAge = false) override;
    void DrawGrid(const std::shared_ptr<_clsAnalyzer>& analyzerObject, clsGridObject& gridObject) override;

private:
    friend struct GraphicControlFontProbe;

    // The font of one print style key; std::invalid_argument for a key that
    // is not one of the layouts' own.
    void MakePrintFont(PrintFont& textFont, const QString& styleKey) const;
    // A print setting of the data folder as a number: "&H" starts a
    // hexadecimal one; a text that is no number reads as the default.
    double printSetting(const QString& item, const QString& defaultValue) const;
    void printResultList(const std::shared_ptr<_clsResultsHolder>& resultsHolderObject,
                         const std::shared_ptr<CclsPrintBook>& printBookObject, float lineInterval, bool printNewPage,
                         bool printID, bool printAge) const;

    std::shared_ptr<_clsConfigControl> m_configControl;
};

} // namespace Vantrel2
