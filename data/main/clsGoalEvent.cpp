#include "clsGoalEvent_p.h"

#include "clsVezuvuDataSystem_p.h"

void clsGoalEvent::Check()
{
    // Taken out first: an item a handler queues while these are delivered
    // waits for the next data sort instead of being lost.
    std::vector<std::pair<int, qint32>> queue;
    queue.swap(m_queue);
    for (const auto& [eventType, id] : queue) {
        QString item;
        switch (eventType) {
        case 0: item = QStringLiteral("ゴール"); break;
        case 1: item = QStringLiteral("確定"); break;
        case 2: item = QStringLiteral("自動計時変更"); break;
        case 3: item = QStringLiteral("手動計時変更"); break;
        default: continue;
        }
        m_dataSystem.RaiseMainDataStatusChange(item, QString::number(id));
    }
}
