#pragma once

#include <common/TimeValue.h>

#include <array>

// The lap analysis of one runner: per leg its lap, running total, ranks,
// state, rate against the leg's expected time and miss time, and over the
// whole course its average rate, cruising rate and misses. Legs count from
// 1 to MaxLegs; every value starts at 0. Made and filled by clsLapAnalyzer.
class clsLapAnalyzedData {
public:
    static constexpr int MaxLegs = 51;

    // InvalidLapTime values besides a normal lap (0) and a covering lap (the
    // first skipped leg it covers, above 0).
    static constexpr qint32 SkippedLeg = -1;
    static constexpr qint32 NoLegTime = -2;

    qint32 ID() const { return m_id; }
    void SetID(qint32 value) { m_id = value; }
    float LapTimeRateAverage() const { return m_lapTimeRateAverage; }
    void SetLapTimeRateAverage(float value) { m_lapTimeRateAverage = value; }
    float CruisingRate() const { return m_cruisingRate; }
    void SetCruisingRate(float value) { m_cruisingRate = value; }
    TimeValue MissTimeTotal() const { return m_missTimeTotal; }
    void SetMissTimeTotal(TimeValue value) { m_missTimeTotal = value; }
    // 0 when the finish total is no time or there is no lap to measure.
    TimeValue NoMissTime() const { return m_noMissTime; }
    void SetNoMissTime(TimeValue value) { m_noMissTime = value; }
    float MissRate() const { return m_missRate; }
    void SetMissRate(float value) { m_missRate = value; }

    // Per leg; an index outside 1 to MaxLegs throws std::out_of_range.
    float LapTimeRate(int index) const { return m_legs[checked(index)].lapTimeRate; }
    void SetLapTimeRate(int index, float value) { m_legs[checked(index)].lapTimeRate = value; }
    TimeValue MissTime(int index) const { return m_legs[checked(index)].missTime; }
    void SetMissTime(int index, TimeValue value) { m_legs[checked(index)].missTime = value; }
    // The leg time, or the data model's marks for a skipped leg and a leg
    // without data.
    TimeValue LapTime(int index) const { return m_legs[checked(index)].lapTime; }
    void SetLapTime(int index, TimeValue value) { m_legs[checked(index)].lapTime = value; }
    qint32 LapRank(int index) const { return m_legs[checked(index)].lapRank; }
    void SetLapRank(int index, qint32 value) { m_legs[checked(index)].lapRank = value; }
    // The running total at the end of the leg, or the no-data mark.
    TimeValue TotalTime(int index) const { return m_legs[checked(index)].totalTime; }
    void SetTotalTime(int index, TimeValue value) { m_legs[checked(index)].totalTime = value; }
    qint32 TotalRank(int index) const { return m_legs[checked(index)].totalRank; }
    void SetTotalRank(int index, qint32 value) { m_legs[checked(index)].totalRank = value; }
    qint32 InvalidLapTime(int index) const { return m_legs[checked(index)].invalidLapTime; }
    void SetInvalidLapTime(int index, qint32 value) { m_legs[checked(index)].invalidLapTime = value; }

    // A lap ranked among the normal laps of its leg.
    bool IsCountedLap(int index) const { return InvalidLapTime(index) == 0 && LapRank(index) >= 1; }
    // A lap that also covers the skipped legs before it.
    bool IsCoveringLap(int index) const { return InvalidLapTime(index) > 0; }

private:
    struct Leg {
        float lapTimeRate = 0;
        TimeValue missTime;
        TimeValue lapTime;
        qint32 lapRank = 0;
        TimeValue totalTime;
        qint32 totalRank = 0;
        qint32 invalidLapTime = 0;
    };
    static size_t checked(int index);

    qint32 m_id = 0;
    float m_lapTimeRateAverage = 0;
    float m_cruisingRate = 0;
    TimeValue m_missTimeTotal;
    TimeValue m_noMissTime;
    float m_missRate = 0;
    std::array<Leg, MaxLegs> m_legs{};
};
