#pragma once

#include "Vantrel2Analysis.h"

#include <memory>
#include <utility>
#include <vector>

namespace Vantrel2 {

class clsLapData;

// A stretch of three or more points that several courses run alike, with the
// classes that run it and the leg on which each class enters it.
class clsSegmentData : public _clsSegmentData {
public:
    QStringList TargetClassList() const override;
    void SetTargetClassList(const QStringList& entries) override;
    qint32 ControlCount() const override { return m_controlCount; }
    QString SegmentName() const override { return m_segmentName; }
    std::shared_ptr<_clsAnalyzer> Analyzer(const QString& sexOption) const override;
    std::shared_ptr<_clsResultsHolder> ResultsHolder(const QString& sexOption) const override;

    // Library-internal.
    void SetControlCount(qint32 value) { m_controlCount = value; }
    void SetSegmentName(const QString& value) { m_segmentName = value; }
    // Adds "class;start leg" under the class name; a class already listed
    // keeps its entry.
    void addTargetClass(const QString& className, int startLeg);
    // The runner's record cut to the stretch that starts on leg startLeg:
    // the start moved to the stretch's first point, the result the time on
    // the stretch ("DISQ" when a leg of it lacks a time). It belongs to no
    // class and keeps the runner's serial number.
    std::shared_ptr<clsLapData> MakeSegmentLap(const _clsLapData& lapData, int startLeg) const;

private:
    template<typename Target>
    void fill(Target& target, const QString& sexOption) const;

    // Class name and entry, in the order added.
    std::vector<std::pair<QString, QString>> m_targetClasses;
    qint32 m_controlCount = 0;
    QString m_segmentName;
};

} // namespace Vantrel2
