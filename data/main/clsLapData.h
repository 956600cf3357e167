#pragma once

#include <common/TimeValue.h>

#include <array>

class clsMainData;

// The lap (split) values of one runner, turned into leg times: leg 1 runs
// from the start to the first control, leg ControlCount + 1 to the finish.
// The library's write side is in clsLapData_p.h.
class clsLapData {
public:
    static constexpr int MaxLegs = 51;
    // Stored marks: no time for the leg, and a leg skipped in sums (shown as
    // an arrow). Both are whole days below zero, as the records carry them.
    static constexpr TimeValue MarkNoTime = TimeValue::fromMilliseconds(-2 * TimeValue::MsPerDay);
    static constexpr TimeValue MarkSkipped = TimeValue::fromMilliseconds(-1 * TimeValue::MsPerDay);

    clsLapData(const clsLapData&) = delete;
    clsLapData& operator=(const clsLapData&) = delete;

    // The leg time of leg index (1 to 51), or one of the marks. Clock times
    // become legs; a missing finish leg is worked out from the goal time.
    // An index outside 1 to 51 throws std::out_of_range.
    TimeValue LapTime(int index) const;
    qint32 ID() const { return m_id; }
    // The ControlCount of the runner's class; 0 when the runner does not exist.
    qint32 ControlCount() const;
    // The runner exists and has a result.
    bool RegularData() const;

protected:
    clsLapData() = default;
    ~clsLapData() = default;

    // Borrowed; nullptr for a record that was never filed or after a clear.
    clsMainData* m_mainData = nullptr;
    std::array<TimeValue, MaxLegs> m_laps{};
    qint32 m_id = 0;
};
