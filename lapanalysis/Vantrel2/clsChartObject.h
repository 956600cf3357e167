#pragma once

#include "Vantrel2Charts.h"

#include <QString>

#include <QtGlobal>

#include <memory>
#include <vector>

namespace Vantrel2 {

class clsChartWrapper;

// One clipped runner segment, runner point (both ends alike) or grid line,
// in chart-area coordinates.
struct clsChartLine {
    float X1 = 0;
    float Y1 = 0;
    float X2 = 0;
    float Y2 = 0;
    qint32 RunnerIndex = 0;
    qint32 LineColor = 0;
    // Which edges a runner segment was clipped at: 1 starts on the top, 4 on
    // the left, 2 ends on the bottom, 8 on the right.
    qint32 EdgeStatus = 0;
};

// One axis label: Position runs along its edge (EdgeStatus 1 top, 2 bottom,
// 4 left, 8 right).
struct clsChartChar {
    QString Expression;
    float Position = 0;
    qint32 EdgeStatus = 0;
    qint32 CharColor = 0;
};

// A prepared split-time chart with the drawing settings of its runners. The
// graphic control fills it through the library members below; the caller
// renders it and asks which runner lies under the mouse.
class clsChartObject : public _clsChartObject {
public:
    static constexpr float AreaLeft = 52;
    static constexpr float AreaTop = 50;

    clsChartObject();
    ~clsChartObject() override;

    bool AutoSize() const override { return m_autoSize; }
    void SetAutoSize(bool value) override { m_autoSize = value; }
    float RatioX() const override { return m_ratioX; }
    float RatioY() const override { return m_ratioY; }
    float PositionX() const override { return m_positionX; }
    float PositionY() const override { return m_positionY; }
    VnChartModeConst ChartMode() const override { return m_chartMode; }

    void ClearRunnerSetting() override;
    void SetRunnerSetting(int runnerIndex, qint32 foreColor, qint32 drawWidth, qint32 flag) override;
    void GetRunnerSetting(int runnerIndex, qint32& foreColor, qint32& drawWidth, qint32& flag) const override;
    void SetRunnerSetting2(int runnerIndex, qint32 backLineColor, qint32 backLineWidth) override;
    void GetRunnerSetting2(int runnerIndex, qint32& backLineColor, qint32& backLineWidth) const override;

    void SetPictureObject(std::shared_ptr<_clsPictureBox> picture) override;
    void SetPrintBookObject(std::shared_ptr<CclsPrintBook> book) override;

    float Width() const override { return m_width; }
    float Height() const override { return m_height; }
    float WidthOccupied() const override { return m_widthOccupied; }
    float HeightOccupied() const override { return m_heightOccupied; }

    qint32 MousePointRunnerIndex(float x, float y) const override;
    void DrawChart() override;

    // The library's own members, for the graphic control.
    void ResetChart();
    void SetChartParameters(VnChartModeConst chartMode, float ratioX, float ratioY, float positionX,
                            float positionY);
    void SetAnalyzer(const std::shared_ptr<_clsAnalyzer>& analyzer);
    void FitPictureWidth(float chartWidth);
    void SetWidthOccupied(float value) { m_widthOccupied = value; }
    void SetHeightOccupied(float value) { m_heightOccupied = value; }
    void AddRunnerLine(float x1, float y1, float x2, float y2, qint32 runnerIndex);
    void AddBackLine(float x1, float y1, float x2, float y2, qint32 lineColor);
    void AddRunnerPoint(float x, float y, qint32 runnerIndex);
    void AddChartChar(const QString& expression, qint32 edgeStatus, float position, qint32 charColor);
    static float XAtY(float x1, float y1, float x2, float y2, float y);
    static float YAtX(float x1, float y1, float x2, float y2, float x);
    void GetDrawSetting(int runnerIndex, qint32& foreColor, qint32& drawWidth, qint32& flag) const;
    static void PointSegmentDistance(float px, float py, float x1, float y1, float x2, float y2, float& distance);

    // The stored content, in list order: runner segments and points by
    // ascending runner index (a runner's latest first), grid lines and
    // labels as added.
    const std::vector<clsChartLine>& RunnerLines() const;
    const std::vector<clsChartLine>& RunnerPoints() const;
    const std::vector<clsChartLine>& BackLines() const { return m_backLines; }
    const std::vector<clsChartChar>& ChartChars() const { return m_chartChars; }
    const std::shared_ptr<_clsAnalyzer>& Analyzer() const { return m_analyzer; }
    _clsPictureBox* Picture() const { return m_picture.get(); }

private:
    // A runner list kept in the order of a key-sorted list where a new line
    // goes before the lines of its key; sorted only when read.
    struct RunnerList {
        void clear();
        void add(const clsChartLine& line);
        const std::vector<clsChartLine>& items() const;

        mutable std::vector<clsChartLine> lines;
        mutable std::vector<quint64> sequence;
        quint64 next = 0;
        mutable bool sorted = true;
    };

    void checkRunnerIndex(int runnerIndex) const;
    void resizeSettings(int count);
    void drawRunnerSegments(clsChartWrapper& surface, int pass, float h) const;
    void drawRunnerPoints(clsChartWrapper& surface, int pass) const;
    QString runnerName(int runnerIndex) const;

    bool m_autoSize = false;
    std::shared_ptr<_clsAnalyzer> m_analyzer;
    RunnerList m_runnerLines;
    RunnerList m_runnerPoints;
    std::vector<clsChartLine> m_backLines;
    std::vector<clsChartChar> m_chartChars;
    // 0 none, 1 picture, 2 print book.
    int m_outputKind = 0;
    std::shared_ptr<_clsPictureBox> m_picture;
    std::shared_ptr<CclsPrintBook> m_printBook;
    // Indexed by runner from 1; entry 0 is unused.
    std::vector<qint32> m_foreColor;
    std::vector<qint32> m_drawWidth;
    std::vector<qint32> m_flag;
    std::vector<qint32> m_backLineColor;
    std::vector<qint32> m_backLineWidth;
    float m_heightOccupied = 0;
    float m_widthOccupied = 0;
    float m_width = 0;
    float m_height = 0;
    VnChartModeConst m_chartMode = VN_CHART_NORMAL;
    float m_ratioX = 1;
    float m_ratioY = 1;
    float m_positionX = 0;
    float m_positionY = 0;
    QString m_boundDataSetName;
    qint32 m_boundRunnerCount = 0;
};

} // namespace Vantrel2
