/*
 * Stores one runner's record and turns leg times, name and result text into the forms the library
 * compares. Leg access goes through lapSlot, which checks the index, while Lap creates the time
 * object on demand. lapTime reads without creating anything or raising the leg count.
 */
#include "clsLapData.h"

#include "VantrelGeneral.h"

#include <common/CbasGeneral.h>

#include <stdexcept>
#include <string>

namespace Vantrel2 {

clsLapData::clsLapData()
    : m_startTime(std::make_shared<clsTimeValue>())
{
}

// A clsTimeValue is shared with the caller, and other implementations are copied by value. Null
// gives a fresh object, so m_startTime can be dereferenced without a check.
void clsLapData::SetStartTime(std::shared_ptr<_clsTimeValue> value)
{
    if (auto own = std::dynamic_pointer_cast<clsTimeValue>(value))
        m_startTime = std::move(own);
    else if (value)
        m_startTime = std::make_shared<clsTimeValue>(TimeValue::fromDays(value->Value()));
    else
        m_startTime = std::make_shared<clsTimeValue>();
}

std::shared_ptr<clsTimeValue>& clsLapData::lapSlot(int index)
{
    if (index < 0 || index > MaxLegs)
        throw std::out_of_range("lap index " + std::to_string(index) + " out of range");
    return m_laps[size_t(index)];
}

std::shared_ptr<_clsTimeValue> clsLapData::Lap(int index)
{
    auto& slot = lapSlot(index);
    // Even a read raises the leg count: Lap(7) on a record of 5 legs makes it 7.
    if (index > m_legCount)
        m_legCount = index;
    if (index == 0)
        return nullptr;
    if (!slot)
        slot = std::make_shared<clsTimeValue>();
    return slot;
}

TimeValue clsLapData::lapTime(int index) const
{
    if (index < 1 || index > MaxLegs || !m_laps[size_t(index)])
        return TimeValue();
    return m_laps[size_t(index)]->time();
}

void clsLapData::setLapTime(int index, TimeValue time)
{
    if (index == 0)
        throw std::out_of_range("lap index 0 holds no time");
    std::static_pointer_cast<clsTimeValue>(Lap(index))->setTime(time);
}

QString clsLapData::nameKey() const
{
    return ::CbasGeneral::ToHalfWidth(::CbasGeneral::RemoveSpaces(m_runnerName.toLower()), true, true, true, true);
}

// Text that reads as no time is kept in upper case and half width. A time of zero or less becomes
// DISQ.
void clsLapData::SetResult(const QString& value)
{
    const QString text = ::CbasGeneral::ToHalfWidth(value.toUpper(), true, true, true, true);
    const auto time = CbasGeneral::ReadResultTime(text);
    if (!time)
        m_result = text;
    else if (time->milliseconds() > 0)
        m_result = CbasGeneral::FormatResultTime(*time, QStringLiteral("h\\:nn\\:ss"), text.contains(u'.') ? 1 : 0);
    else
        m_result = QStringLiteral("DISQ");
}

} // namespace Vantrel2
