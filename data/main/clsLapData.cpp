#include "clsLapData.h"
#include "clsLapData_p.h"

#include "basDataMain_p.h"
#include "clsClassData.h"
#include "clsMainData_p.h"

#include <stdexcept>
#include <string>

using basDataMain::WholeSeconds;

namespace {

// 6:00:00: a lap value from here on is the clock time of a punch, below it a leg time.
const qint64 ClockSeconds = 6 * 3600;

int checkedPosition(int index)
{
    if (index < 1 || index > clsLapData::MaxLegs)
        throw std::out_of_range("lap index " + std::to_string(index) + " out of range");
    return index - 1;
}

} // namespace

TimeValue clsLapData::LapTime(int index) const
{
    auto valueAt = [this](int i) {
        const TimeValue v = m_laps[checkedPosition(i)];
        return v.isZero() ? MarkNoTime : v;
    };
    TimeValue v = valueAt(index);
    const clsRunnerDataPrivate* runner =
        m_mainData ? clsMainDataPrivate::get(*m_mainData).runner(m_id) : nullptr;
    // A record shorter than the course leaves its last legs never stored:
    // those legs were not punched as far as the record knows, so they are
    // missing like a skipped control, never a time of their own.
    int reach = MaxLegs;
    while (reach > 0 && m_laps[reach - 1].isZero())
        --reach;
    const bool beyondRecord = reach > 0 && index > reach;
    const auto missing = [](TimeValue leg) { return WholeSeconds(leg) <= 0 ? MarkSkipped : leg; };

    if (v == MarkNoTime && runner && !runner->GoalTime().isZero() && runner->ClassData()
        && index == runner->ClassData()->ControlCount() + 1) {
        // The finish leg is missing: the goal time gives it when only it is
        // missing. A lap is never 0 or less: a record that already ends at
        // the goal leaves nothing for the finish leg.
        const int n = index;
        for (int i = n; i >= 1; --i) {
            if (WholeSeconds(valueAt(i)) > ClockSeconds)
                return missing(runner->GoalTime() - valueAt(i));
        }
        TimeValue legSum;
        int missingLegs = 0;
        for (int i = 1; i <= n; ++i) {
            const TimeValue leg = valueAt(i);
            if (leg == MarkNoTime)
                ++missingLegs;
            else if (leg != MarkSkipped)
                legSum += leg;
        }
        // Leg times only: the finish leg is what the record leaves after them.
        if (missingLegs == 1)
            return missing(runner->GoalTime() - runner->StartTime() - legSum);
        return beyondRecord ? MarkSkipped : v;
    }
    if (beyondRecord)
        return MarkSkipped;

    if (WholeSeconds(v) < ClockSeconds)
        return v;
    // A clock time: the leg runs from the previous punch, or from the start.
    if (!runner)
        throw std::out_of_range("lap record of runner " + std::to_string(m_id) + " that does not exist");
    for (int i = index - 1; i >= 1; --i) {
        const TimeValue previous = valueAt(i);
        if (WholeSeconds(previous) > 0)
            return v - previous;
    }
    return v - runner->StartTime();
}

qint32 clsLapData::ControlCount() const
{
    const clsRunnerDataPrivate* runner =
        m_mainData ? clsMainDataPrivate::get(*m_mainData).runner(m_id) : nullptr;
    return runner && runner->ClassData() ? runner->ClassData()->ControlCount() : 0;
}

bool clsLapData::RegularData() const
{
    const clsRunnerDataPrivate* runner =
        m_mainData ? clsMainDataPrivate::get(*m_mainData).runner(m_id) : nullptr;
    return runner && !runner->Result().isEmpty();
}

void clsLapDataPrivate::SetLapTime(int index, TimeValue value)
{
    m_laps[checkedPosition(index)] = value.isZero() ? MarkNoTime : value;
}
