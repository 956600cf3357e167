#pragma once

#include <common/Collection.h>

#include <QString>

// One start lane (a start group; by default one per class, named after it)
// with the IDs of its runners in start order. The library's write side is in
// clsLaneData_p.h.
class clsLaneData {
public:
    clsLaneData(const clsLaneData&) = delete;
    clsLaneData& operator=(const clsLaneData&) = delete;

    // Runner IDs keyed by their decimal text, in start order.
    const Collection<qint32>& StartOrder() const { return m_startOrder; }
    void SetStartOrder(Collection<qint32> order) { m_startOrder = std::move(order); }
    // Free for programs: the data library neither fills nor reads these two.
    const Collection<QString>& OptionDataValue() const { return m_optionDataValue; }
    void SetOptionDataValue(Collection<QString> values) { m_optionDataValue = std::move(values); }
    const Collection<QString>& OptionDataKey() const { return m_optionDataKey; }
    void SetOptionDataKey(Collection<QString> keys) { m_optionDataKey = std::move(keys); }
    QString LaneName() const { return m_laneName; }
    QString Hankaku() const { return m_hankaku; }

protected:
    clsLaneData() = default;
    ~clsLaneData() = default;

    Collection<qint32> m_startOrder;
    Collection<QString> m_optionDataValue;
    Collection<QString> m_optionDataKey;
    QString m_laneName;
    QString m_hankaku;
    bool m_startOrderChanged = false;
};
