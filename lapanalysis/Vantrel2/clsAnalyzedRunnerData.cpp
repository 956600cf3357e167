/*
 * Reads laps and the result text through the runner's record, with the analysis flags deciding
 * when a lap is withheld or a split stands in for a missing result.
 */
#include "clsAnalyzedRunnerData.h"

#include "clsLapData.h"

#include <stdexcept>
#include <string>

namespace Vantrel2 {

clsAnalyzedRunnerData::clsAnalyzedRunnerData()
    : m_record(std::make_shared<clsLapData>())
{
}

void clsAnalyzedRunnerData::checkIndex(int index)
{
    if (index < 0 || index > MaxLegIndex)
        throw std::out_of_range("leg index " + std::to_string(index) + " out of range");
}

TimeValue clsAnalyzedRunnerData::lapValue(int index) const
{
    // Fetched before the flag is tested, because the call itself raises the record's leg count
    // even when no time is returned.
    const auto lap = m_record->Lap(index);
    if (m_legs[size_t(index)].readAsNoData)
        return TimeValue();
    return TimeValue::fromDays(lap->Value());
}

QString clsAnalyzedRunnerData::Result() const
{
    const QString stored = m_record->Result();
    if (!stored.isEmpty())
        return stored;
    const int last = m_record->LegCount();
    // The bounds come first, since they guard the index into m_legs.
    if (last < 1 || last > MaxLegIndex || !m_legs[size_t(last)].validSplit)
        return QString();
    return m_splitTime[size_t(last)].ToString(QStringLiteral("h:nn:ss"), false, QStringLiteral("－"),
                                               QStringLiteral("↓"), QStringLiteral("×"));
}

} // namespace Vantrel2
