#pragma once

// Library-internal: the write side of the lap record.

#include "clsLapData.h"

// The lap record as the main data object makes it.
class clsLapDataPrivate final : public clsLapData {
public:
    explicit clsLapDataPrivate(clsMainData* mainData) { m_mainData = mainData; }

    // Only for a lap record the main data object made (all of them are).
    static clsLapDataPrivate& get(clsLapData& lap) { return static_cast<clsLapDataPrivate&>(lap); }

    // A 0 is stored as "no time"; an index outside 1 to 51 throws std::out_of_range.
    void SetLapTime(int index, TimeValue value);
    void SetID(qint32 id) { m_id = id; }
    void detach() { m_mainData = nullptr; }
};
