#pragma once

#include "DataSetFields.h"
#include "Vantrel2Analysis.h"

#include <memory>
#include <vector>

namespace Vantrel2 {

class clsAnalyzedGeneralData;
class clsAnalyzedRunnerData;

// One data set of runners analysed leg by leg: result and leg ranks, the
// best laps of each leg, laps over missing punches shared out over their
// legs, and each runner's relative values, cruise speed and miss times;
// then, on demand, the part cruise speeds, leg difficulty and the Orlund plot.
class clsAnalyzer : public _clsAnalyzer {
public:
    // A leg more than a lap record holds.
    static constexpr int MaxControlCount = 49;

    clsAnalyzer() { Clear(); }

    QString DataSetFileName() const override { return m_fields.fileName; }
    void SetDataSetFileName(const QString& value) override { m_fields.fileName = value; }
    bool DataSetIsMix() const override { return m_fields.isMix; }
    void SetDataSetIsMix(bool value) override { m_fields.isMix = value; }
    qint32 ControlCount() const override { return m_fields.controlCount; }
    void SetControlCount(qint32 value) override { m_fields.controlCount = value; }
    qint32 Length() const override { return m_fields.length; }
    void SetLength(qint32 value) override { m_fields.length = value; }
    qint32 Climb() const override { return m_fields.climb; }
    void SetClimb(qint32 value) override { m_fields.climb = value; }
    qint32 CutOffRank() const override { return m_fields.cutOffRank; }
    void SetCutOffRank(qint32 value) override { m_fields.cutOffRank = value; }
    bool IsExecuted() const override { return m_isExecuted; }
    QString ClassInfo() const override { return m_fields.classInfo(); }
    void AddLap(std::shared_ptr<_clsLapData> lapObject) override;
    void AddClass(const QString& className) override;
    void AddClass(int classIndex) override;
    void AddCourse(qint32 courseNum) override;
    void Clear() override;
    qint32 Count() const override { return qint32(m_selection.size()); }
    std::shared_ptr<_clsAnalyzedRunnerData> Item(int index) const override;
    qint32 FullSetCount() const override { return qint32(m_fullSet.size()); }
    std::shared_ptr<_clsAnalyzedRunnerData> FullSetItem(int index) const override;
    std::shared_ptr<_clsAnalyzedGeneralData> GeneralData() const override;
    void SetDataSetName(const QString& value) override { m_fields.setName(value); }
    QString DataSetName() const override { return m_fields.name; }
    void Execute() override;
    void ExtraAnalyze() override;
    void Orlund() override;
    void SelectItem(qint32 serialNum) override;
    void SelectSort() override;
    void SelectAll() override { m_selection = m_fullSet; }
    void SelectNone() override { m_selection.clear(); }

private:
    using Runners = std::vector<std::shared_ptr<clsAnalyzedRunnerData>>;

    void addClassData(const std::shared_ptr<clsClassData>& classData);
    static Runners inResultOrder(const Runners& runners, bool rank);
    void rankLegs(int legCount);
    bool modifyLaps(int legCount);
    void rankModified(int legCount, bool hasStretches);
    void analyseRunner(clsAnalyzedRunnerData& runner, int legCount);
    void calcLegDifficulty(int legCount);
    int checkedLegCount() const;

    DataSetFields m_fields;
    Runners m_fullSet;
    Runners m_selection;
    std::shared_ptr<clsAnalyzedGeneralData> m_generalData;
    bool m_isExecuted = false;
};

} // namespace Vantrel2
