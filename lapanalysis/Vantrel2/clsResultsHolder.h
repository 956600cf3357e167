/*
 * Declares a result list whose reading methods mostly work on the current selection, while the
 * FullSet methods see the records regardless of it. Descriptive figures are kept apart in
 * DataSetFields, which the setters and the class-adding methods fill. New records enter both
 * lists, so the selection starts out equal to the full set until a select method changes it.
 */
#pragma once

#include "DataSetFields.h"
#include "Vantrel2Analysis.h"

#include <common/CclsSort.h>

#include <deque>
#include <memory>

namespace Vantrel2 {

// One result list: lap records sorted by result in a full set and a
// selection, ranked on request. The records are shared, never copied.
class clsResultsHolder : public _clsResultsHolder {
public:
    // A virtual call in a constructor runs this class's own Clear, even for a derived object.
    clsResultsHolder() { Clear(); }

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
    QString ClassInfo() const override { return m_fields.classInfo(); }
    void AddClass(const QString& className) override;
    void AddClass(int classIndex) override;
    void AddLap(std::shared_ptr<_clsLapData> lapObject) override;
    void AddCourse(qint32 courseNum) override;
    void Clear() override;
    // Counts the selection, so it changes with each select call; FullSetCount does not.
    qint32 Count() const override { return m_selection.Count(); }
    // The index starts at 1, and one outside the list gives null.
    std::shared_ptr<_clsLapData> Item(int index) const override { return record(m_selection, index); }
    // The rank among the selected records, not the full set; valid after CalcRank, and it throws
    // for an index out of range.
    QString RankInDataSet(int index) const override;
    void CalcRank() override;
    // Tells whether enough records carry their own Rank text, as found by the last CalcRank on a
    // selection that was not empty.
    bool RankIsAvalilable() const override { return m_rankIsAvailable; }
    qint32 FullSetCount() const override { return m_fullSet.Count(); }
    std::shared_ptr<_clsLapData> FullSetItem(int index) const override { return record(m_fullSet, index); }
    void SetDataSetName(const QString& value) override { m_fields.setName(value); }
    QString DataSetName() const override { return m_fields.name; }
    void SelectItem(qint32 serialNum) override;
    void SelectAll() override;
    // Leaves the full set alone, so SelectAll can bring the records back.
    void SelectNone() override { m_selection.Clear(); }

private:
    void addClassData(const std::shared_ptr<clsClassData>& classData);
    // Serves both lists, so Item and FullSetItem share one range check.
    static std::shared_ptr<_clsLapData> record(const CclsSort& list, int index);

    DataSetFields m_fields;
    // The lines of both lists point into this store; a deque keeps an
    // element in place as more are appended.
    std::deque<std::shared_ptr<_clsLapData>> m_records;
    CclsSort m_fullSet;
    CclsSort m_selection;
    bool m_rankIsAvailable = false;
};

} // namespace Vantrel2
