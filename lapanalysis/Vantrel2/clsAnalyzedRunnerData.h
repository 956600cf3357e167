/*
 * Joins a runner's lap record with the figures the analysis computes from it. Names, recorded
 * times and the serial number are read through to m_record, while ranks, splits, relative speeds
 * and time lost are held here. The analyzer fills those through the lower-case reference
 * accessors, and readers get them from the overriding getters as pointers to the same objects, so
 * a later change shows in a pointer handed out earlier.
 */
#pragma once

#include "Vantrel2Analysis.h"
#include "clsDateValue.h"
#include "clsTimeValue.h"

#include <array>
#include <memory>

namespace Vantrel2 {

// One analysed runner: the lap record and what the analysis derived from it,
// leg by leg and once for the runner.
//
// Its value objects live inside it, not one allocation each: a getter hands
// out a reference that shares the runner's ownership, so a caller may keep
// a value as long as it likes. Made only through std::make_shared.
class clsAnalyzedRunnerData : public _clsAnalyzedRunnerData,
                              public std::enable_shared_from_this<clsAnalyzedRunnerData> {
public:
    // Highest leg index. The per-leg arrays have 52 slots, so a leg number serves as the index
    // without subtracting 1.
    static constexpr int MaxLegIndex = 51;

    // Starts with a fresh record, so the getters that read through m_record have an object before
    // SetOtherData is called.
    clsAnalyzedRunnerData();

    double OrlundX() const override { return m_orlundX; }
    double OrlundY() const override { return m_orlundY; }
    void SetOrlundX(double value) override { m_orlundX = value; }
    void SetOrlundY(double value) override { m_orlundY = value; }
    // The getters that go through at throw std::out_of_range for an index outside 0 to 51 and
    // return null for index 0.
    std::shared_ptr<_clsLegRankValue> SplitRank(int index) const override { return at(m_splitRank, index); }
    std::shared_ptr<_clsLegRankValue> LapRank(int index) const override { return at(m_lapRank, index); }
    std::shared_ptr<_clsLegRankValue> ModifiedSplitRank(int index) const override
    {
        return at(m_modifiedSplitRank, index);
    }
    std::shared_ptr<_clsLegRankValue> ModifiedLapRank(int index) const override
    {
        return at(m_modifiedLapRank, index);
    }
    // Unlike at, leg answers index 0 too: a default entry of zeros and false unless legAt changed
    // it.
    qint32 TotalLapTo(int index) const override { return leg(m_legs, index).totalLapTo; }
    qint32 TotalLapFrom(int index) const override { return leg(m_legs, index).totalLapFrom; }
    bool IsValidLapTime(int index) const override { return leg(m_legs, index).validLap; }
    bool IsValidSplitTime(int index) const override { return leg(m_legs, index).validSplit; }
    QString RankInDataSet() const override { return m_rankInDataSet; }
    QString Rank() const override { return m_rank; }
    std::shared_ptr<_clsPercentValue> CruiseSpeed() const override { return share(m_cruiseSpeed); }
    std::shared_ptr<_clsPercentValue> FirstHalfCruiseSpeed() const override { return share(m_firstHalfCruiseSpeed); }
    std::shared_ptr<_clsPercentValue> SecondHalfCruiseSpeed() const override { return share(m_secondHalfCruiseSpeed); }
    std::shared_ptr<_clsPercentValue> TotalTimeRelative() const override { return share(m_totalTimeRelative); }
    std::shared_ptr<_clsPercentValue> LapRelative(int index) const override { return at(m_lapRelative, index); }
    // Passed straight to the record, so the index is not checked here. The call can raise the
    // record's leg count, which makes it more than a read despite the const.
    std::shared_ptr<_clsTimeValue> LapTime(int index) const override { return m_record->Lap(index); }
    qint32 SerialNum() const override { return m_record->SerialNum(); }
    std::shared_ptr<_clsTimeValue> SplitTime(int index) const override { return at(m_splitTime, index); }
    std::shared_ptr<_clsTimeValue> ModifiedLapTime(int index) const override
    {
        return at(m_modifiedLapTime, index);
    }
    std::shared_ptr<_clsTimeValue> ModifiedSplitTime(int index) const override
    {
        return at(m_modifiedSplitTime, index);
    }
    std::shared_ptr<_clsMissTimeValue> MissTime(int index) const override { return at(m_missTime, index); }
    std::shared_ptr<_clsMissTimeValue> MissTimeTotal() const override { return share(m_missTimeTotal); }
    std::shared_ptr<_clsPercentValue> MissRate() const override { return share(m_missRate); }
    std::shared_ptr<_clsTimeValue> TotalTimeWithoutMiss() const override { return share(m_totalTimeWithoutMiss); }
    QString RunnerName() const override { return m_record->RunnerName(); }
    QString ClubName() const override { return m_record->ClubName(); }
    QString Result() const override;
    QString ResultRank() const override { return m_record->Rank(); }
    double StartTime() const override { return m_record->StartTime()->Value(); }
    std::shared_ptr<_clsLapData> OtherData() const override { return m_record; }

    // Library-internal: what the analyzer fills.
    struct Leg {
        qint32 totalLapFrom = 0;
        qint32 totalLapTo = 0;
        // Both flags start false, so a leg has no valid time until the analysis says so; Result
        // tests validSplit before it prints a split.
        bool validLap = false;
        bool validSplit = false;
        // A skipped leg that no time follows: the analysis reads it as no
        // data while the record keeps its skip mark.
        bool readAsNoData = false;
    };
    // Neither this nor the indexed reference accessors below check the range: the caller must keep
    // index within 0 to 51, because operator[] of std::array does not test it.
    Leg& legAt(int index) { return m_legs[size_t(index)]; }
    void SetRankInDataSet(const QString& value) { m_rankInDataSet = value; }
    void SetRank(const QString& value) { m_rank = value; }
    // Replaces only the record; values already derived from the old one stay as they were. The new
    // record must not be null, because the getters dereference it untested.
    void SetOtherData(std::shared_ptr<_clsLapData> record) { m_record = std::move(record); }
    // The lap of a leg as the analysis reads it, raising the record's leg
    // count as LapTime does.
    TimeValue lapValue(int index) const;
    // Index 0 reaches a real slot here, but SplitTime(0) returns null, so a value written there
    // stays out of the public getters' reach.
    clsTimeValue& splitTime(int index) { return m_splitTime[size_t(index)]; }
    clsTimeValue& modifiedLapTime(int index) { return m_modifiedLapTime[size_t(index)]; }
    clsTimeValue& modifiedSplitTime(int index) { return m_modifiedSplitTime[size_t(index)]; }
    clsLegRankValue& lapRank(int index) { return m_lapRank[size_t(index)]; }
    clsLegRankValue& splitRank(int index) { return m_splitRank[size_t(index)]; }
    clsLegRankValue& modifiedLapRank(int index) { return m_modifiedLapRank[size_t(index)]; }
    clsLegRankValue& modifiedSplitRank(int index) { return m_modifiedSplitRank[size_t(index)]; }
    clsPercentValue& lapRelative(int index) { return m_lapRelative[size_t(index)]; }
    clsMissTimeValue& missTime(int index) { return m_missTime[size_t(index)]; }
    clsPercentValue& cruiseSpeed() { return m_cruiseSpeed; }
    clsPercentValue& firstHalfCruiseSpeed() { return m_firstHalfCruiseSpeed; }
    clsPercentValue& secondHalfCruiseSpeed() { return m_secondHalfCruiseSpeed; }
    clsPercentValue& totalTimeRelative() { return m_totalTimeRelative; }
    clsMissTimeValue& missTimeTotal() { return m_missTimeTotal; }
    clsPercentValue& missRate() { return m_missRate; }
    clsTimeValue& totalTimeWithoutMiss() { return m_totalTimeWithoutMiss; }

private:
    template<typename T>
    using PerLeg = std::array<T, MaxLegIndex + 1>;

    static void checkIndex(int index);
    // Points at the member but counts ownership on the whole runner, through the aliasing
    // constructor of shared_ptr. shared_from_this throws std::bad_weak_ptr when no shared_ptr owns
    // the runner, so this fails for an object on the stack or still in its constructor.
    template<typename T>
    std::shared_ptr<T> share(const T& value) const
    {
        // The getters are const but hand out writable interfaces, hence the cast: SetValue on a
        // returned split time changes the runner's own value.
        return std::shared_ptr<T>(shared_from_this(), const_cast<T*>(&value));
    }
    // Index 0 holds no value object.
    template<typename T>
    std::shared_ptr<T> at(const PerLeg<T>& values, int index) const
    {
        // Checked before the test for 0, so a negative or too large index throws and does not read
        // outside the array.
        checkIndex(index);
        return index == 0 ? nullptr : share(values[size_t(index)]);
    }
    static const Leg& leg(const std::array<Leg, MaxLegIndex + 1>& legs, int index)
    {
        checkIndex(index);
        return legs[size_t(index)];
    }

    std::shared_ptr<_clsLapData> m_record;
    QString m_rankInDataSet;
    QString m_rank;
    std::array<Leg, MaxLegIndex + 1> m_legs{};
    PerLeg<clsTimeValue> m_splitTime;
    PerLeg<clsTimeValue> m_modifiedLapTime;
    PerLeg<clsTimeValue> m_modifiedSplitTime;
    PerLeg<clsLegRankValue> m_lapRank;
    PerLeg<clsLegRankValue> m_splitRank;
    PerLeg<clsLegRankValue> m_modifiedLapRank;
    PerLeg<clsLegRankValue> m_modifiedSplitRank;
    PerLeg<clsPercentValue> m_lapRelative;
    PerLeg<clsMissTimeValue> m_missTime;
    clsPercentValue m_cruiseSpeed;
    clsPercentValue m_firstHalfCruiseSpeed;
    clsPercentValue m_secondHalfCruiseSpeed;
    clsPercentValue m_totalTimeRelative;
    clsPercentValue m_missRate;
    clsMissTimeValue m_missTimeTotal;
    clsTimeValue m_totalTimeWithoutMiss;
    // Nothing in this class computes these two; they stay 0 until a caller sets them.
    double m_orlundX = 0.0;
    double m_orlundY = 0.0;
};

} // namespace Vantrel2
