/*
 * Keeps the best laps of each leg and derives average times and leg shares from them. The laps
 * must be stored with setUpperLapObject before CalcUpperLapAverage runs, because a later change
 * does not recalculate anything. Legs and positions count from 1, and an index outside the arrays
 * makes the getters defined here throw std::out_of_range.
 */
#include "clsAnalyzedGeneralData.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace Vantrel2 {

clsAnalyzedGeneralData::clsAnalyzedGeneralData()
{
    // Slot 0 stays null, so LegDifficulty(0) returns no object.
    for (size_t i = 1; i < m_legDifficulty.size(); ++i)
        m_legDifficulty[i] = std::make_shared<clsPercentValue>();
}

void clsAnalyzedGeneralData::checkLeg(int legIndex)
{
    if (legIndex < 0 || legIndex > MaxLegIndex)
        throw std::out_of_range("leg index " + std::to_string(legIndex) + " out of range");
}

void clsAnalyzedGeneralData::checkPosition(int rankIndex)
{
    if (rankIndex < 0 || rankIndex > MaxUpperLaps)
        throw std::out_of_range("upper lap position " + std::to_string(rankIndex) + " out of range");
}

std::shared_ptr<_clsPercentValue> clsAnalyzedGeneralData::LegDifficulty(int legIndex) const
{
    checkLeg(legIndex);
    return m_legDifficulty[size_t(legIndex)];
}

bool clsAnalyzedGeneralData::IsUpperLapExists(int legIndex, int rankIndex) const
{
    return UpperLapObject(legIndex, rankIndex) != nullptr;
}

double clsAnalyzedGeneralData::UpperLapAverage(int legIndex) const
{
    checkLeg(legIndex);
    return m_average[size_t(legIndex)].days();
}

float clsAnalyzedGeneralData::LegLength(int legIndex) const
{
    checkLeg(legIndex);
    return m_legLength[size_t(legIndex)];
}

std::shared_ptr<_clsAnalyzedRunnerData> clsAnalyzedGeneralData::UpperLapObject(int legIndex, int rankIndex) const
{
    checkLeg(legIndex);
    checkPosition(rankIndex);
    return m_upper[size_t(legIndex)][size_t(rankIndex)];
}

void clsAnalyzedGeneralData::setUpperLapObject(int legIndex, int rankIndex,
                                               std::shared_ptr<clsAnalyzedRunnerData> runner)
{
    checkLeg(legIndex);
    checkPosition(rankIndex);
    m_upper[size_t(legIndex)][size_t(rankIndex)] = std::move(runner);
}

void clsAnalyzedGeneralData::CalcUpperLapAverage(int legCount)
{
    m_upperLapTotal = TimeValue();
    for (int leg = 1; leg <= legCount; ++leg) {
        qint64 sum = 0;
        int taken = 0;
        // Counting stops at the first empty position, so a gap hides the laps behind it; a leg
        // with fewer than three laps averages those it has.
        for (int position = 1; position <= 3 && m_upper[size_t(leg)][size_t(position)]; ++position) {
            sum += m_upper[size_t(leg)][size_t(position)]->lapValue(leg).milliseconds();
            ++taken;
        }
        // Laps of 60, 62 and 65 s give 187,000 / 3, rounded to 62,333 ms. A leg without laps gets
        // zero, which avoids a division by zero.
        m_average[size_t(leg)] =
            taken == 0 ? TimeValue() : TimeValue::fromMilliseconds(std::llround(double(sum) / double(taken)));
        m_upperLapTotal += m_average[size_t(leg)];
    }
    // The shares need the finished total, hence a second pass: averages of 60 and 180 s give 0.25
    // and 0.75. With a zero total the legs share equally.
    for (int leg = 1; leg <= legCount; ++leg)
        m_legLength[size_t(leg)] = m_upperLapTotal.isZero()
            ? float(1.0 / double(legCount))
            : float(double(m_average[size_t(leg)].milliseconds()) / double(m_upperLapTotal.milliseconds()));
}

} // namespace Vantrel2
