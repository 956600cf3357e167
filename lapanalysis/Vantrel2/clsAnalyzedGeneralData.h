#pragma once

#include "Vantrel2Analysis.h"
#include "clsAnalyzedRunnerData.h"
#include "clsDateValue.h"

#include <common/TimeValue.h>

#include <array>
#include <memory>

namespace Vantrel2 {

// The values of one analysis that belong to the legs: the best laps of each
// leg, their averages and each leg's share of the course.
class clsAnalyzedGeneralData : public _clsAnalyzedGeneralData {
public:
    static constexpr int MaxLegIndex = clsAnalyzedRunnerData::MaxLegIndex;
    static constexpr int MaxUpperLaps = 6;

    clsAnalyzedGeneralData();

    std::shared_ptr<_clsPercentValue> LegDifficulty(int legIndex) const override;
    bool IsUpperLapExists(int legIndex, int rankIndex) const override;
    double UpperLapAverage(int legIndex) const override;
    float LegLength(int legIndex) const override;
    double UpperLapTotal() const override { return m_upperLapTotal.days(); }
    std::shared_ptr<_clsAnalyzedRunnerData> UpperLapObject(int legIndex, int rankIndex) const override;

    // Library-internal.
    void setUpperLapObject(int legIndex, int rankIndex, std::shared_ptr<clsAnalyzedRunnerData> runner);
    // Averages of the best three laps of legs 1 to legCount, their total and
    // each leg's share of it.
    void CalcUpperLapAverage(int legCount);
    TimeValue upperLapAverage(int legIndex) const { return m_average[size_t(legIndex)]; }
    float legLength(int legIndex) const { return m_legLength[size_t(legIndex)]; }
    TimeValue upperLapTotal() const { return m_upperLapTotal; }
    clsPercentValue& legDifficulty(int legIndex) { return *m_legDifficulty[size_t(legIndex)]; }

private:
    static void checkLeg(int legIndex);
    static void checkPosition(int rankIndex);

    std::array<std::array<std::shared_ptr<clsAnalyzedRunnerData>, MaxUpperLaps + 1>, MaxLegIndex + 1> m_upper;
    std::array<TimeValue, MaxLegIndex + 1> m_average{};
    std::array<float, MaxLegIndex + 1> m_legLength{};
    TimeValue m_upperLapTotal;
    std::array<std::shared_ptr<clsPercentValue>, MaxLegIndex + 1> m_legDifficulty;
};

} // namespace Vantrel2
