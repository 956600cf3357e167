#pragma once

#include "Vantrel2Data.h"
#include "Vantrel2Enums.h"

#include <memory>
#include <vector>

namespace Vantrel2 {

class clsLapData;

// One class of the data set and its runners' records in display order.
class clsClassData : public _clsClassData {
public:
    qint32 ControlCount() const override { return m_controlCount; }
    void SetControlCount(qint32 value) override { m_controlCount = value; }
    qint32 CourseNum() const override { return m_courseNum; }
    void SetCourseNum(qint32 value) override { m_courseNum = value; }
    qint32 Length() const override { return m_length; }
    void SetLength(qint32 value) override { m_length = value; }
    qint32 Climb() const override { return m_climb; }
    void SetClimb(qint32 value) override { m_climb = value; }
    qint32 CutOffRank() const override { return m_cutOffRank; }
    void SetCutOffRank(qint32 value) override { m_cutOffRank = value; }
    QString ClassName() const override { return m_className; }
    QString ClassInfo() const override;
    void SetFileName(const QString& value) override;
    QString FileName() const override { return m_fileName; }
    bool AddLapObject(std::shared_ptr<_clsLapData> lapObject, int lapFileLoadMode) override;
    std::shared_ptr<_clsLapData> AddLap() override;
    void RemoveLap(int index) override;
    void ClearLap() override { m_records.clear(); }
    std::shared_ptr<_clsLapData> LapData(int index) const override;
    qint32 LapCount() const override { return qint32(m_records.size()); }
    void SortLap() override;

    // Library-internal: the name, and with it the file-name stem, anew.
    void SetClassName(const QString& name);
    const std::vector<std::shared_ptr<clsLapData>>& records() const { return m_records; }

    // The bare file-name stem of a text: no path separator, no "..", lower
    // case, half width. Output files named from it stay in their folder.
    static QString deriveFileName(const QString& text);

private:
    bool addRecord(const std::shared_ptr<clsLapData>& record);
    std::shared_ptr<clsLapData> findMatch(const clsLapData& incoming, int kind) const;
    static void merge(clsLapData& target, const clsLapData& incoming, bool newDataWins);

    qint32 m_controlCount = 0;
    qint32 m_courseNum = 0;
    qint32 m_length = 0;
    qint32 m_climb = 0;
    qint32 m_cutOffRank = 0;
    QString m_className;
    QString m_fileName;
    std::vector<std::shared_ptr<clsLapData>> m_records;
};

} // namespace Vantrel2
