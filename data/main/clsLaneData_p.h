#pragma once

// Library-internal: the write side of the start lane.

#include "clsLaneData.h"

class clsMainData;

// The start lane as the main data object makes it.
class clsLaneDataPrivate final : public clsLaneData {
public:
    clsLaneDataPrivate() = default;

    // Only for a lane the main data object made (all of them are).
    static clsLaneDataPrivate& get(clsLaneData& lane) { return static_cast<clsLaneDataPrivate&>(lane); }

    Collection<qint32>& startOrder() { return m_startOrder; }

    // A lane named after a class takes the class's short name.
    void SetLaneName(const QString& name, const clsMainData& mainData);
    // Re-sorts the start order by start time when the lane is marked; IDs
    // whose runner is gone are dropped.
    void SortStartOrder(const clsMainData& mainData);

    bool StartOrderChanged() const { return m_startOrderChanged; }
    void SetStartOrderChanged(bool value) { m_startOrderChanged = value; }
};
