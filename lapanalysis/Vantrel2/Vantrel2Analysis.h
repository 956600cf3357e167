#pragma once

#include "Vantrel2Data.h"
#include "Vantrel2Values.h"

#include <QString>
#include <QStringList>

#include <QtGlobal>

#include <memory>

// The analysis side of a lap data set: result lists, the leg-by-leg analysis
// and its results, and the stretches several courses share. Legs count from
// 1; a per-leg getter takes 1 to 51, gives no object (false, 0) at 0 and
// throws std::out_of_range below 0 or above 51.
namespace Vantrel2 {

// One analysed runner. Outside the library only the plot coordinates are
// written.
class _clsAnalyzedRunnerData {
public:
    virtual ~_clsAnalyzedRunnerData() = default;

    virtual double OrlundX() const = 0;
    virtual double OrlundY() const = 0;
    virtual void SetOrlundX(double value) = 0;
    virtual void SetOrlundY(double value) = 0;
    virtual std::shared_ptr<_clsLegRankValue> SplitRank(int index) const = 0;
    virtual std::shared_ptr<_clsLegRankValue> LapRank(int index) const = 0;
    virtual std::shared_ptr<_clsLegRankValue> ModifiedSplitRank(int index) const = 0;
    virtual std::shared_ptr<_clsLegRankValue> ModifiedLapRank(int index) const = 0;
    // The stretch of legs one lap time covered after missing punches; 0 when
    // the leg belongs to none.
    virtual qint32 TotalLapTo(int index) const = 0;
    virtual qint32 TotalLapFrom(int index) const = 0;
    virtual bool IsValidLapTime(int index) const = 0;
    virtual bool IsValidSplitTime(int index) const = 0;
    virtual QString RankInDataSet() const = 0;
    // ResultRank when at least half the runners came with one, else
    // RankInDataSet.
    virtual QString Rank() const = 0;
    virtual std::shared_ptr<_clsPercentValue> CruiseSpeed() const = 0;
    virtual std::shared_ptr<_clsPercentValue> FirstHalfCruiseSpeed() const = 0;
    virtual std::shared_ptr<_clsPercentValue> SecondHalfCruiseSpeed() const = 0;
    virtual std::shared_ptr<_clsPercentValue> TotalTimeRelative() const = 0;
    virtual std::shared_ptr<_clsPercentValue> LapRelative(int index) const = 0;
    // The lap record's own object, with the record's bounds (a read beyond
    // its LegCount raises that count).
    virtual std::shared_ptr<_clsTimeValue> LapTime(int index) const = 0;
    virtual qint32 SerialNum() const = 0;
    virtual std::shared_ptr<_clsTimeValue> SplitTime(int index) const = 0;
    virtual std::shared_ptr<_clsTimeValue> ModifiedLapTime(int index) const = 0;
    virtual std::shared_ptr<_clsTimeValue> ModifiedSplitTime(int index) const = 0;
    virtual std::shared_ptr<_clsMissTimeValue> MissTime(int index) const = 0;
    virtual std::shared_ptr<_clsMissTimeValue> MissTimeTotal() const = 0;
    virtual std::shared_ptr<_clsPercentValue> MissRate() const = 0;
    virtual std::shared_ptr<_clsTimeValue> TotalTimeWithoutMiss() const = 0;
    virtual QString RunnerName() const = 0;
    virtual QString ClubName() const = 0;
    // The record's result text; without one the last split when it is valid.
    virtual QString Result() const = 0;
    virtual QString ResultRank() const = 0;
    virtual double StartTime() const = 0;
    virtual std::shared_ptr<_clsLapData> OtherData() const = 0;
};

// The values of one analysis that belong to the legs.
class _clsAnalyzedGeneralData {
public:
    virtual ~_clsAnalyzedGeneralData() = default;

    virtual std::shared_ptr<_clsPercentValue> LegDifficulty(int legIndex) const = 0;
    // Positions 1 to 6; a position above 6 throws std::out_of_range.
    virtual bool IsUpperLapExists(int legIndex, int rankIndex) const = 0;
    // In days; 0 for a leg without valid laps.
    virtual double UpperLapAverage(int legIndex) const = 0;
    // The leg's share of the upper-lap total; the shares add up to 1.
    virtual float LegLength(int legIndex) const = 0;
    virtual double UpperLapTotal() const = 0;
    virtual std::shared_ptr<_clsAnalyzedRunnerData> UpperLapObject(int legIndex, int rankIndex) const = 0;
};

// A data set of runners analysed leg by leg: Clear, AddClass, AddCourse or
// AddLap, Execute, then Count and Item.
class _clsAnalyzer {
public:
    virtual ~_clsAnalyzer() = default;

    virtual QString DataSetFileName() const = 0;
    virtual void SetDataSetFileName(const QString& value) = 0;
    virtual bool DataSetIsMix() const = 0;
    virtual void SetDataSetIsMix(bool value) = 0;
    virtual qint32 ControlCount() const = 0;
    virtual void SetControlCount(qint32 value) = 0;
    virtual qint32 Length() const = 0;
    virtual void SetLength(qint32 value) = 0;
    virtual qint32 Climb() const = 0;
    virtual void SetClimb(qint32 value) = 0;
    virtual qint32 CutOffRank() const = 0;
    virtual void SetCutOffRank(qint32 value) = 0;
    virtual bool IsExecuted() const = 0;
    virtual QString ClassInfo() const = 0;
    // Nothing for a record without legs; std::out_of_range for one of more
    // than 50. The record itself is never written.
    virtual void AddLap(std::shared_ptr<_clsLapData> lapObject) = 0;
    // A class of the current data set by name or by position from 1; one
    // that does not exist adds nothing.
    virtual void AddClass(const QString& className) = 0;
    virtual void AddClass(int classIndex) = 0;
    virtual void AddCourse(qint32 courseNum) = 0;
    virtual void Clear() = 0;
    virtual qint32 Count() const = 0;
    // Null outside 1 to the count.
    virtual std::shared_ptr<_clsAnalyzedRunnerData> Item(int index) const = 0;
    virtual qint32 FullSetCount() const = 0;
    virtual std::shared_ptr<_clsAnalyzedRunnerData> FullSetItem(int index) const = 0;
    virtual std::shared_ptr<_clsAnalyzedGeneralData> GeneralData() const = 0;
    // Naming the data set derives DataSetFileName and marks it mixed.
    virtual void SetDataSetName(const QString& value) = 0;
    virtual QString DataSetName() const = 0;
    // std::out_of_range for a ControlCount above 49, before anything is
    // written.
    virtual void Execute() = 0;
    // After Execute: each runner's cruise speed over the first and the last
    // part of the course, each leg's difficulty (1.0 the mean leg), and the
    // selection back to the full set. The same std::out_of_range as Execute.
    virtual void ExtraAnalyze() = 0;
    // After Execute: places every runner with a time result on a map of the
    // legs where time was lost (OrlundX, OrlundY within -100 to 100); every
    // other runner at (0, 0). With fewer than five timed runners their
    // coordinates stay. When no map can be made (nobody lost time, or the
    // distances admit no two axes) it throws std::runtime_error and only the
    // zeros of the untimed runners have been written.
    virtual void Orlund() = 0;
    virtual void SelectItem(qint32 serialNum) = 0;
    virtual void SelectSort() = 0;
    virtual void SelectAll() = 0;
    virtual void SelectNone() = 0;
};

// A result list of lap records sorted by result, with ranks and a selection.
class _clsResultsHolder {
public:
    virtual ~_clsResultsHolder() = default;

    virtual QString DataSetFileName() const = 0;
    virtual void SetDataSetFileName(const QString& value) = 0;
    virtual bool DataSetIsMix() const = 0;
    virtual void SetDataSetIsMix(bool value) = 0;
    virtual qint32 ControlCount() const = 0;
    virtual void SetControlCount(qint32 value) = 0;
    virtual qint32 Length() const = 0;
    virtual void SetLength(qint32 value) = 0;
    virtual qint32 Climb() const = 0;
    virtual void SetClimb(qint32 value) = 0;
    virtual qint32 CutOffRank() const = 0;
    virtual void SetCutOffRank(qint32 value) = 0;
    virtual QString ClassInfo() const = 0;
    virtual void AddClass(const QString& className) = 0;
    virtual void AddClass(int classIndex) = 0;
    // A record without a result text is left out.
    virtual void AddLap(std::shared_ptr<_clsLapData> lapObject) = 0;
    virtual void AddCourse(qint32 courseNum) = 0;
    virtual void Clear() = 0;
    virtual qint32 Count() const = 0;
    virtual std::shared_ptr<_clsLapData> Item(int index) const = 0;
    // The rank of a selected line as of the last CalcRank; empty for a
    // status result. std::out_of_range outside the selection.
    virtual QString RankInDataSet(int index) const = 0;
    virtual void CalcRank() = 0;
    // At least half the selected records came with a rank (last CalcRank).
    virtual bool RankIsAvalilable() const = 0;
    virtual qint32 FullSetCount() const = 0;
    virtual std::shared_ptr<_clsLapData> FullSetItem(int index) const = 0;
    virtual void SetDataSetName(const QString& value) = 0;
    virtual QString DataSetName() const = 0;
    virtual void SelectItem(qint32 serialNum) = 0;
    virtual void SelectAll() = 0;
    virtual void SelectNone() = 0;
};

// A stretch of three or more points that two or more courses run alike.
class _clsSegmentData {
public:
    virtual ~_clsSegmentData() = default;

    // One entry per class: "name;start leg".
    virtual QStringList TargetClassList() const = 0;
    virtual void SetTargetClassList(const QStringList& entries) = 0;
    // Controls strictly inside the stretch; it has ControlCount + 1 legs.
    virtual qint32 ControlCount() const = 0;
    // The point codes joined by "-", "S" for the start and "F" for the finish.
    virtual QString SegmentName() const = 0;
    // A new object of the target classes' runners cut to the stretch; sexOption
    // takes only the runners of that Sex, "" everyone. A target class the
    // data set no longer holds throws std::runtime_error.
    virtual std::shared_ptr<_clsAnalyzer> Analyzer(const QString& sexOption) const = 0;
    virtual std::shared_ptr<_clsResultsHolder> ResultsHolder(const QString& sexOption) const = 0;
};

} // namespace Vantrel2
