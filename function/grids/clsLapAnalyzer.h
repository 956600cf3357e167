#pragma once

#include "clsLapAnalyzedData.h"

#include <common/Collection.h>
#include <common/TimeValue.h>

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class clsMainData;

// The lap analysis of one class, or of every class that runs one course:
// each leg ranked with its expected time (the mean of its best three laps),
// and each runner measured against those, with the runners in result order.
// Made for one analysis: Analyze once, then read; the results do not follow
// later changes of the data model.
class clsLapAnalyzer {
public:
    explicit clsLapAnalyzer(const clsMainData& mainData);

    // A class index (above 0) or minus a course number (below 0); 0 and
    // values that name no class, or a class without controls, take no
    // runner. A course of more than 50 controls does not fit the per-leg
    // tables and takes no runner either.
    void Analyze(qint32 classIndex);

    bool IsAnalyzedDataExist(qint32 id) const;
    // A new empty result when the runner is not held.
    std::shared_ptr<const clsLapAnalyzedData> AnalyzedData(qint32 id) const;
    // The expected time of a leg; an index outside 1 to 51 throws
    // std::out_of_range.
    TimeValue LapTimeUpperAverage(int index) const;
    float LegWeight(int index) const;
    TimeValue UpperAverageTotal() const { return m_upperAverageTotal; }
    qint32 RunnerCount() const { return m_runnerCount; }
    // The runner IDs as text in result order.
    QStringList ExistRankOrderID() const { return m_rankOrder; }
    // The leg count of the resolved class; 0 when none was resolved.
    int LegCount() const { return m_legCount; }

private:
    using Runner = std::shared_ptr<clsLapAnalyzedData>;

    bool takeRunners(qint32 classIndex, qint64 courseNo);
    void classifyLaps(clsLapAnalyzedData& runner) const;
    void rankLegs();
    void orderByResult();
    void weighLegs();
    void evaluate(clsLapAnalyzedData& runner) const;

    const clsMainData& m_mainData;
    Collection<Runner> m_runners;
    qint32 m_runnerCount = 0;
    qint32 m_requested = 0;
    qint32 m_classIndex = 0;
    int m_legCount = 0;
    std::array<TimeValue, clsLapAnalyzedData::MaxLegs + 1> m_upperAverage{};
    TimeValue m_upperAverageTotal;
    std::array<float, clsLapAnalyzedData::MaxLegs + 1> m_legWeight{};
    QStringList m_rankOrder;
};
