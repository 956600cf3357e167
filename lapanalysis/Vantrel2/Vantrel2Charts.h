#pragma once

#include "Vantrel2Analysis.h"
#include "Vantrel2Enums.h"
#include "Vantrel2Grid.h"

#include <QString>

#include <QtGlobal>

#include <memory>

class CclsPrintBook;
class QImage;

// The split-time charts of the lap analysis library: the picture a chart is
// drawn on, the prepared chart and the control that prepares it by chart
// mode. Colours are 0x00BBGGRR values.
namespace Vantrel2 {

// A picture in pixels that a chart is drawn on: the state and the drawing
// calls of a picture box. Lines and circles are drawn without smoothing, so
// a pixel carries exactly the colour it was drawn in.
class _clsPictureBox {
public:
    virtual ~_clsPictureBox() = default;

    // The outer size and the inner drawing size in pixels.
    virtual float Width() const = 0;
    virtual void SetWidth(float value) = 0;
    virtual float Height() const = 0;
    virtual void SetHeight(float value) = 0;
    virtual float ScaleWidth() const = 0;
    virtual float ScaleHeight() const = 0;

    virtual void SetBackColor(qint32 color) = 0;
    // Fills the picture with its background colour and puts the text
    // position at the top left.
    virtual void Cls() = 0;
    // Face names are those of the print layouts ("ＭＳ ゴシック"); sizes in
    // points.
    virtual QString FontName() const = 0;
    virtual void SetFontName(const QString& name) = 0;
    virtual float FontSize() const = 0;
    virtual void SetFontSize(float size) = 0;
    virtual void SetDrawWidth(int width) = 0;
    virtual void SetForeColor(qint32 color) = 0;
    virtual void SetFillColor(qint32 color) = 0;
    // 0 solid, 1 transparent.
    virtual void SetFillStyle(int style) = 0;
    virtual float CurrentX() const = 0;
    virtual void SetCurrentX(float x) = 0;
    virtual float CurrentY() const = 0;
    virtual void SetCurrentY(float y) = 0;

    virtual void Line(float x1, float y1, float x2, float y2) = 0;
    // The rectangle with these corners, outlined in ForeColor, its inside
    // filled by FillStyle.
    virtual void Box(float x1, float y1, float x2, float y2) = 0;
    virtual void Circle(float x, float y, float radius) = 0;
    // Writes the text at the text position, which then moves to the start of
    // the next line.
    virtual void Print(const QString& text) = 0;
    virtual float TextWidth(const QString& text) const = 0;
    virtual float TextHeight(const QString& text) const = 0;

    // What has been drawn, to be shown or saved (QImage::save).
    virtual const QImage& Image() const = 0;
};

// One prepared split-time chart: clipped runner lines, runner points, grid
// lines and labels in chart-area coordinates, with the drawing settings of
// each runner. The chart area starts 52 units from the left and 50 from the
// top of the output.
class _clsChartObject {
public:
    virtual ~_clsChartObject() = default;

    // Preparation widens the picture to the whole chart.
    virtual bool AutoSize() const = 0;
    virtual void SetAutoSize(bool value) = 0;
    // The zoom and scroll of the prepared chart.
    virtual float RatioX() const = 0;
    virtual float RatioY() const = 0;
    virtual float PositionX() const = 0;
    virtual float PositionY() const = 0;
    virtual VnChartModeConst ChartMode() const = 0;

    // Runner settings, by the runner's index (1 to the analysis's Count) in
    // the bound analysis. A DrawWidth of 0 draws the runner automatically,
    // -1 hides it; Flag 1 is the upper layer, 0 the lower. Without a bound
    // analysis nothing is read or written; an index outside the runners
    // throws std::out_of_range and nothing is written.
    virtual void ClearRunnerSetting() = 0;
    virtual void SetRunnerSetting(int runnerIndex, qint32 foreColor, qint32 drawWidth, qint32 flag) = 0;
    virtual void GetRunnerSetting(int runnerIndex, qint32& foreColor, qint32& drawWidth, qint32& flag) const = 0;
    virtual void SetRunnerSetting2(int runnerIndex, qint32 backLineColor, qint32 backLineWidth) = 0;
    virtual void GetRunnerSetting2(int runnerIndex, qint32& backLineColor, qint32& backLineWidth) const = 0;

    // The output; the last one set counts. A picture gets a white
    // background; a print book takes one page per chart. No object throws
    // std::invalid_argument.
    virtual void SetPictureObject(std::shared_ptr<_clsPictureBox> picture) = 0;
    virtual void SetPrintBookObject(std::shared_ptr<CclsPrintBook> book) = 0;

    // The chart area in chart units, and the visible share of the whole chart.
    virtual float Width() const = 0;
    virtual float Height() const = 0;
    virtual float WidthOccupied() const = 0;
    virtual float HeightOccupied() const = 0;

    // The runner under a point of the output, 0 for none.
    virtual qint32 MousePointRunnerIndex(float x, float y) const = 0;
    // Renders the prepared chart on the output; nothing without one.
    virtual void DrawChart() = 0;
};

// Prepares charts of an analysis.
class _clsGraphicControl {
public:
    virtual ~_clsGraphicControl() = default;

    // Fills the chart object with the chart of the analysis in that mode.
    // The ratios zoom (1 shows the whole range), the positions scroll from 0
    // to 1. A reference total of 0 s in a time mode throws
    // std::domain_error and a course of more than 50 controls
    // std::out_of_range; the chart is then left empty.
    virtual void DrawChart(const std::shared_ptr<_clsAnalyzer>& analyzerObject,
                           const std::shared_ptr<_clsChartObject>& chartObject, VnChartModeConst chartMode,
                           float ratioX, float ratioY, float positionX, float positionY) = 0;

    // Prints the analysis of one class or segment into the book, right of
    // what the book's PrintedAreaWidth says was printed before, in bands of
    // runner columns; the section is shrunk down to autoReduction when that
    // lets one more band fit on a page. printNewPage gives the section its
    // own page. printTime prints a time of day at the foot of the class
    // strip: printTimeValue in days, or now when it is 0. Nothing is printed
    // for no runners; an error of the analysis or the book ends the call with
    // what was printed left in the book. No book throws std::invalid_argument.
    virtual void PrintAnalysis(const std::shared_ptr<_clsAnalyzer>& analyzerObject,
                               const std::shared_ptr<CclsPrintBook>& printBookObject,
                               VnPrintAnalysisModeConst printAnalysisMode = VN_PRINT_ANALYSIS_STANDARD,
                               bool printNewPage = false, float autoReduction = 1, bool printTime = false,
                               double printTimeValue = 0) = 0;
    // Prints the result list below what the book's PrintedAreaHeight says was
    // printed before; the book is scaled so that a line spans the page. An
    // error is shown through the library's windows ("エラーが発生しました")
    // and the call returns normally.
    virtual void PrintResult(const std::shared_ptr<_clsResultsHolder>& resultsHolderObject,
                             const std::shared_ptr<CclsPrintBook>& printBookObject, float lineInterval = 1.5f,
                             bool printNewPage = false, bool printID = false, bool printAge = false) = 0;
    // Fills the host's grid from the executed analysis: a title column and
    // one column per runner, coloured bands by kind of row. No runners or no
    // controls leave the grid cleared and hidden.
    virtual void DrawGrid(const std::shared_ptr<_clsAnalyzer>& analyzerObject, clsGridObject& gridObject) = 0;
};

} // namespace Vantrel2
