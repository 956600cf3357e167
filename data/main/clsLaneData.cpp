/*
 * Names a start lane and rebuilds its runner order from the start times in the main data. Sorting
 * does nothing unless the lane is marked as changed, and clears the mark when done.
 */
#include "clsLaneData.h"
#include "clsLaneData_p.h"

#include "clsClassData.h"
#include "clsMainData.h"

#include <common/CbasGeneral.h>
#include <common/CclsSort.h>

void clsLaneDataPrivate::SetLaneName(const QString& name, const clsMainData& mainData)
{
    m_laneName = name;
    if (mainData.IsClassExist(name))
        m_hankaku = mainData.ClassData(name)->Hankaku();
    else
        m_hankaku = CbasGeneral::ToHalfWidth(name, true, true, true, true, false, true).toLower();
}

void clsLaneDataPrivate::SortStartOrder(const clsMainData& mainData)
{
    if (!m_startOrderChanged)
        return;
    // Runners without a start time go last.
    constexpr int NoStartKey = 1000000;
    CclsSort sorter;
    for (const qint32 id : m_startOrder) {
        // RunnerData throws for a missing ID, so this test comes first.
        if (!mainData.IsIDExist(id))
            continue;
        const int seconds = CbasGeneral::TimeToSeconds(mainData.RunnerData(id)->StartTime());
        // A start of 0 seconds counts as none; 1000000 is far above the 86400 seconds of a day.
        sorter.AddLong(seconds == 0 ? NoStartKey : seconds, id);
    }
    Collection<qint32> order;
    for (int p = 1; p <= sorter.Count(); ++p) {
        const qint32 id = qint32(sorter.LongItem(p));
        order.add(id, QString::number(id));
    }
    m_startOrder = std::move(order);
    m_startOrderChanged = false;
}
