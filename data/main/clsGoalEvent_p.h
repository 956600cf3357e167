#pragma once

// Library-internal: the goal-event queue.

#include <QtGlobal>

#include <utility>
#include <vector>

class clsVezuvuDataSystemPrivate;

// The goal and result announcements of one batch of changes, collected while
// the batch is applied and delivered after the data sort, once places are
// set. One per data system object.
class clsGoalEvent {
public:
    explicit clsGoalEvent(clsVezuvuDataSystemPrivate& dataSystem) : m_dataSystem(dataSystem) {}

    // Types: 0 goal, 1 confirmed, 2 automatic timing changed, 3 manual timing changed.
    void Add(int eventType, qint32 id) { m_queue.emplace_back(eventType, id); }
    // Raises MainDataStatusChange for each queued item in order ("ゴール",
    // "確定", "自動計時変更", "手動計時変更", the ID as the value; other
    // types are skipped) and empties the queue.
    void Check();
    int count() const { return int(m_queue.size()); }

private:
    clsVezuvuDataSystemPrivate& m_dataSystem;
    std::vector<std::pair<int, qint32>> m_queue;
};
