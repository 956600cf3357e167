#pragma once

#include "Vantrel2Values.h"

#include <QString>

#include <QtGlobal>

#include <memory>

// The records of a lap data set: classes with their runners' lap records,
// courses, the event data and the metadata. Date-times are day counts.
namespace Vantrel2 {

// One runner's record: identity, start time, result and the time of each leg.
class _clsLapData {
public:
    virtual ~_clsLapData() = default;

    virtual QString RunnerName() const = 0;
    virtual void SetRunnerName(const QString& value) = 0;
    virtual QString ClubName() const = 0;
    virtual void SetClubName(const QString& value) = 0;
    virtual QString Rank() const = 0;
    virtual void SetRank(const QString& value) = 0;
    virtual qint32 ID() const = 0;
    virtual void SetID(qint32 value) = 0;
    virtual qint32 Ecard() const = 0;
    virtual void SetEcard(qint32 value) = 0;
    virtual std::shared_ptr<_clsTimeValue> StartTime() const = 0;
    // Replaces the start-time object; null puts a new one of 0 in its place.
    virtual void SetStartTime(std::shared_ptr<_clsTimeValue> value) = 0;
    // Sets the value of the present start-time object.
    virtual void SetStartTime(double days) = 0;
    virtual QString RankFix() const = 0;
    virtual void SetRankFix(const QString& value) = 0;
    virtual QString Seed() const = 0;
    virtual void SetSeed(const QString& value) = 0;
    virtual QString Age() const = 0;
    virtual void SetAge(const QString& value) = 0;
    virtual QString Sex() const = 0;
    virtual void SetSex(const QString& value) = 0;
    virtual qint32 SerialNum() const = 0;
    virtual QString ClassName() const = 0;
    // The time of leg index alone (1 to 50); reading a leg beyond LegCount
    // raises LegCount to it. An index outside 0 to 50 throws
    // std::out_of_range; index 0 holds no object.
    virtual std::shared_ptr<_clsTimeValue> Lap(int index) = 0;
    virtual void SetLegCount(qint32 value) = 0;
    virtual qint32 LegCount() const = 0;
    virtual QString Result() const = 0;
    // Stores a time as "h:nn:ss" (with tenths when the text has a "."), a
    // time of 0 as "DISQ", any other text upper-cased and half-width.
    virtual void SetResult(const QString& value) = 0;
};

// One class: course figures and its runners' records in display order.
class _clsClassData {
public:
    virtual ~_clsClassData() = default;

    virtual qint32 ControlCount() const = 0;
    virtual void SetControlCount(qint32 value) = 0;
    virtual qint32 CourseNum() const = 0;
    virtual void SetCourseNum(qint32 value) = 0;
    virtual qint32 Length() const = 0;
    virtual void SetLength(qint32 value) = 0;
    virtual qint32 Climb() const = 0;
    virtual void SetClimb(qint32 value) = 0;
    virtual qint32 CutOffRank() const = 0;
    virtual void SetCutOffRank(qint32 value) = 0;
    virtual QString ClassName() const = 0;
    // "4500m ↑180m"; empty when the length is 0.
    virtual QString ClassInfo() const = 0;
    // The stem is always a bare file name derived from the text given, or
    // from ClassName when the text is empty.
    virtual void SetFileName(const QString& value) = 0;
    virtual QString FileName() const = 0;
    // Adds or merges a record by the load mode (VnLapFileLoadModeCosnt);
    // true when it was added as a new runner.
    virtual bool AddLapObject(std::shared_ptr<_clsLapData> lapObject, int lapFileLoadMode) = 0;
    virtual std::shared_ptr<_clsLapData> AddLap() = 0;
    virtual void RemoveLap(int index) = 0;
    virtual void ClearLap() = 0;
    // The record at a position from 1; null when there is none.
    virtual std::shared_ptr<_clsLapData> LapData(int index) const = 0;
    virtual qint32 LapCount() const = 0;
    // Result order: times first, then the status texts by their codes.
    virtual void SortLap() = 0;
};

// One course: the control codes of its points.
class _clsCourseData {
public:
    virtual ~_clsCourseData() = default;

    virtual qint32 CourseIndex() const = 0;
    virtual void SetCourseIndex(qint32 value) = 0;
    virtual qint32 ControlCount() const = 0;
    virtual void SetControlCount(qint32 value) = 0;
    // 0 for the start (index 0), 9999 for the finish (above ControlCount);
    // std::out_of_range for a negative index or one from 51 up.
    virtual qint32 ControlNum(int index) const = 0;
    // Index 0 to 50; std::out_of_range otherwise.
    virtual void SetControlNum(int index, qint32 code) = 0;
};

class _clsEventData {
public:
    virtual ~_clsEventData() = default;

    virtual QString EventName() const = 0;
    virtual void SetEventName(const QString& value) = 0;
    virtual std::shared_ptr<_clsDateValue> EventDate() const = 0;
    // Null puts a new date of 0 in its place.
    virtual void SetEventDate(std::shared_ptr<_clsDateValue> value) = 0;
    virtual QString Terrain() const = 0;
    virtual void SetTerrain(const QString& value) = 0;
    virtual QString Memo() const = 0;
    virtual void SetMemo(const QString& value) = 0;
    virtual QString FileName() const = 0;
    virtual void SetFileName(const QString& value) = 0;
    virtual QString OfficialSite() const = 0;
    virtual void SetOfficialSite(const QString& value) = 0;
    // Name, " [terrain] " when there is one, and " yyyy年mm月dd日" when the
    // date is set.
    virtual QString ToString() const = 0;
};

// Who made and who last changed the loaded file.
class _clsMetaData {
public:
    virtual ~_clsMetaData() = default;

    virtual QString CreateApplication() const = 0;
    virtual void SetCreateApplication(const QString& value) = 0;
    virtual double CreateDate() const = 0;
    virtual void SetCreateDate(double days) = 0;
    virtual QString CreateUserName() const = 0;
    virtual void SetCreateUserName(const QString& value) = 0;
    virtual QString LastUpdateApplication() const = 0;
    virtual void SetLastUpdateApplication(const QString& value) = 0;
    virtual double LastUpdateDate() const = 0;
    virtual void SetLastUpdateDate(double days) = 0;
    virtual QString LastUpdateUserName() const = 0;
    virtual void SetLastUpdateUserName(const QString& value) = 0;
};

} // namespace Vantrel2
