#pragma once

// Library-internal: the bunch model of the RTR2 data control.

#include "clsRecordData_p.h"

#include <common/Result.h>
#include <common/TimeValue.h>

#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class clsPackageData;

// Hears the finish times a bunch settles. The data control implements it and
// raises each report to its host unchanged; a report with time 0 and
// milliseconds 0 clears the finish time of that ID.
class clsBunchOwner {
public:
    virtual void RaiseFinishTime(bool isActive, const QString& id, TimeValue finishTime, qint32 msec) = 0;

protected:
    ~clsBunchOwner() = default;
};

// The finish records that arrived between two bunch markers of the reader,
// and their corrections. IDs and times are kept in two lists, each sorted by
// its own keys, and pair up only by rank: a correction that adds an entry to
// one list shifts the pairing of every later row. A bunch is regular while
// no row pairs a valid side with an invalid one; finish times are reported
// only while it is, and an ID taken out or replaced has its time cleared.
class clsBunchData {
public:
    // Key of a blank appended at the end: after every package's serial number.
    static constexpr double AppendKey = 999999;

    qint32 BunchNo() const { return m_bunchNo; }
    void setBunchNo(qint32 value) { m_bunchNo = value; }
    bool IsRegular() const { return m_isRegular; }
    qint32 RecordCount() const { return m_recordCount; }
    // Serial number of the marker that opened this bunch (0 for the bunch
    // opened when the data was cleared) and of the one that opened the next
    // (0 while this bunch is the latest).
    qint32 TopSyncSerial() const { return m_topSyncSerial; }
    void setTopSyncSerial(qint32 value) { m_topSyncSerial = value; }
    qint32 BottomSyncSerial() const { return m_bottomSyncSerial; }
    void setBottomSyncSerial(qint32 value) { m_bottomSyncSerial = value; }
    // Borrowed: the data control owns its bunches.
    clsBunchOwner* ParentControl() const { return m_parentControl; }
    void setParentControl(clsBunchOwner* owner) { m_parentControl = owner; }
    const std::vector<std::shared_ptr<clsPackageData>>& PackageSet() const { return m_packageSet; }

    // Row numbers count from 1. An edit naming a row the bunch does not have
    // fails before anything changes.

    // A blank row that becomes row recordIndex (1 to RecordCount + 1). At the
    // end of the latest bunch it does nothing: a blank there would have no
    // key below the next bunch's marker.
    Status InsertRecord(bool isActive, int recordIndex);
    // Takes the time of the row out of the pairing.
    Status DeleteTime(bool isActive, int recordIndex);
    // Takes the ID of the row out of the pairing; its finish time is cleared.
    Status DeleteID(bool isActive, int recordIndex);
    // Any text is taken as the new ID; the old one's finish time is cleared.
    Status EditID(bool isActive, int recordIndex, const QString& newValue, const QString& memoData);
    // A text that reads as no time leaves the row as it was.
    Status EditTime(bool isActive, int recordIndex, const QString& newValue);
    void CheckRegular(bool isActive);
    void AddPackage(bool isActive, const std::shared_ptr<clsPackageData>& newValue, const QString& memoData);
    std::optional<clsRecordData> RecordData(int index) const;

private:
    // Entries ascending by the key they were added under; a new entry goes
    // before entries with an equal key.
    template<typename T>
    class SortedSet {
    public:
        void add(double key, std::shared_ptr<T> entry);
        // Rank from 1.
        const std::shared_ptr<T>& rank(int index) const { return m_lines.at(std::size_t(index - 1)).second; }
        int count() const { return int(m_lines.size()); }

    private:
        std::vector<std::pair<double, std::shared_ptr<T>>> m_lines;
    };

    template<typename T>
    double keyBefore(const SortedSet<T>& set, int row) const;
    bool hasRow(int row) const { return row >= 1 && row <= m_recordCount; }
    Status noRow(int row) const;
    void report(bool isActive, const QString& id, TimeValue finishTime, qint32 msec);

    static std::shared_ptr<clsIDData> blankID(double key);
    static std::shared_ptr<clsTimeData> blankTime(double key);

    std::vector<std::shared_ptr<clsPackageData>> m_packageSet;
    SortedSet<clsIDData> m_idSet;
    SortedSet<clsTimeData> m_timeSet;
    qint32 m_bunchNo = 0;
    bool m_isRegular = true;
    qint32 m_recordCount = 0;
    qint32 m_topSyncSerial = 0;
    qint32 m_bottomSyncSerial = 0;
    clsBunchOwner* m_parentControl = nullptr;
};
