/*
 * Supplies charts with an analysis made of plain fields that a test fills in. Analysis holds the
 * runners and one General object; a chart asks it for a runner by number and for the reference
 * time of a leg. Inputs are in seconds and pass through days() on the way out, because the
 * interfaces give times as fractions of a day. Values that are not modelled come back as null,
 * zero or empty text.
 */
#pragma once

#include "FakeAnalyzer.h"

#include <lapanalysis/Vantrel2/Vantrel2Analysis.h>

#include <QString>

#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

// An analysis whose every value a chart reads is set by the test, so chart
// geometry can be worked out by hand. Times are given in seconds.
namespace ChartFake {

// A day has 86400 seconds, so days(43200) is 0.5.
inline double days(double seconds)
{
    return seconds / 86400.0;
}

// Holds a value already converted to days; seconds must go through days() first. ToString() is
// empty, so a label built from it has no text.
class Time : public Vantrel2::_clsTimeValue {
public:
    explicit Time(double value) : m_value(value) {}
    double Value() const override { return m_value; }
    void SetValue(double value) override { m_value = value; }
    QString ToString(const QString&, bool, const QString&, const QString&, const QString&) const override
    {
        return QString();
    }

private:
    double m_value = 0;
};

// Returns the number exactly as the test set it, with no scaling between fractions and percent.
class Percent : public Vantrel2::_clsPercentValue {
public:
    explicit Percent(float value) : m_value(value) {}
    float Value() const override { return m_value; }
    QString ToString(const QString&, const QString&, const QString&) const override { return QString(); }

private:
    float m_value = 0;
};

// One runner: split times in seconds from the start (0 for none).
class Runner : public Vantrel2::_clsAnalyzedRunnerData {
public:
    QString name;
    // Cumulative times, not leg times: {300, 660} means a first leg of 300 s and a second of 360
    // s.
    std::vector<double> splits; // leg 1 first, seconds
    // Seconds like the splits; StartTime() converts it to days.
    double startSeconds = 0;
    float missRate = 0;
    float cruiseSpeed = 0;
    float firstHalf = 0;
    float secondHalf = 0;
    QString result;
    double orlundX = 0;
    double orlundY = 0;

    double OrlundX() const override { return orlundX; }
    double OrlundY() const override { return orlundY; }
    void SetOrlundX(double value) override { orlundX = value; }
    void SetOrlundY(double value) override { orlundY = value; }
    // Ranks, lap times and miss times are null throughout this class. Code under test that begins
    // to read one needs a real value here before it may dereference the result.
    std::shared_ptr<Vantrel2::_clsLegRankValue> SplitRank(int) const override { return nullptr; }
    std::shared_ptr<Vantrel2::_clsLegRankValue> LapRank(int) const override { return nullptr; }
    std::shared_ptr<Vantrel2::_clsLegRankValue> ModifiedSplitRank(int) const override { return nullptr; }
    std::shared_ptr<Vantrel2::_clsLegRankValue> ModifiedLapRank(int) const override { return nullptr; }
    qint32 TotalLapTo(int) const override { return 0; }
    qint32 TotalLapFrom(int) const override { return 0; }
    // Valid for any index, even a leg without a split. A missing split therefore shows by its time
    // of 0, not by this answer.
    bool IsValidLapTime(int) const override { return true; }
    bool IsValidSplitTime(int) const override { return true; }
    QString RankInDataSet() const override { return QString(); }
    QString Rank() const override { return QString(); }
    std::shared_ptr<Vantrel2::_clsPercentValue> CruiseSpeed() const override
    {
        return std::make_shared<Percent>(cruiseSpeed);
    }
    std::shared_ptr<Vantrel2::_clsPercentValue> FirstHalfCruiseSpeed() const override
    {
        return std::make_shared<Percent>(firstHalf);
    }
    std::shared_ptr<Vantrel2::_clsPercentValue> SecondHalfCruiseSpeed() const override
    {
        return std::make_shared<Percent>(secondHalf);
    }
    std::shared_ptr<Vantrel2::_clsPercentValue> TotalTimeRelative() const override { return nullptr; }
    std::shared_ptr<Vantrel2::_clsPercentValue> LapRelative(int) const override { return nullptr; }
    std::shared_ptr<Vantrel2::_clsTimeValue> LapTime(int) const override { return nullptr; }
    qint32 SerialNum() const override { return 0; }
    // A new object for each call, so SetValue() on the result leaves the runner unchanged.
    // ModifiedSplitTime() reads the same splits, which makes the modified and the plain times
    // equal in this fake.
    std::shared_ptr<Vantrel2::_clsTimeValue> SplitTime(int index) const override
    {
        return std::make_shared<Time>(split(index));
    }
    std::shared_ptr<Vantrel2::_clsTimeValue> ModifiedLapTime(int) const override { return nullptr; }
    std::shared_ptr<Vantrel2::_clsTimeValue> ModifiedSplitTime(int index) const override
    {
        return std::make_shared<Time>(split(index));
    }
    std::shared_ptr<Vantrel2::_clsMissTimeValue> MissTime(int) const override { return nullptr; }
    std::shared_ptr<Vantrel2::_clsMissTimeValue> MissTimeTotal() const override { return nullptr; }
    std::shared_ptr<Vantrel2::_clsPercentValue> MissRate() const override { return std::make_shared<Percent>(missRate); }
    std::shared_ptr<Vantrel2::_clsTimeValue> TotalTimeWithoutMiss() const override { return nullptr; }
    QString RunnerName() const override { return name; }
    QString ClubName() const override { return QString(); }
    QString Result() const override { return result; }
    QString ResultRank() const override { return QString(); }
    double StartTime() const override { return days(startSeconds); }
    std::shared_ptr<Vantrel2::_clsLapData> OtherData() const override { return nullptr; }

private:
    // With splits {300, 660}, index 2 gives 660 / 86400, about 0.00764 days. Index 0 and index 3
    // give 0, the mark for no split.
    double split(int index) const
    {
        // Tested before the lookup, so an index below 0 or above 51 fails loudly, while one inside
        // that range but past the last split reads as 0.
        if (index < 0 || index > 51)
            throw std::out_of_range("leg");
        return index >= 1 && size_t(index) <= splits.size() ? days(splits[size_t(index - 1)]) : 0.0;
    }
};

// The class-wide side of the analysis: the reference leg times from which a chart gets its scale
// along the course.
class General : public Vantrel2::_clsAnalyzedGeneralData {
public:
    std::vector<double> reference; // seconds per leg

    std::shared_ptr<Vantrel2::_clsPercentValue> LegDifficulty(int) const override { return nullptr; }
    bool IsUpperLapExists(int, int) const override { return false; }
    // Leg numbers start at 1. With reference {300, 360}, leg 2 gives 360 / 86400 days; leg 0 or
    // leg 3 gives 0 and, unlike a runner's split, no exception.
    double UpperLapAverage(int legIndex) const override
    {
        return legIndex >= 1 && size_t(legIndex) <= reference.size() ? days(reference[size_t(legIndex - 1)]) : 0.0;
    }
    float LegLength(int) const override { return 0; }
    double UpperLapTotal() const override { return 0; }
    std::shared_ptr<Vantrel2::_clsAnalyzedRunnerData> UpperLapObject(int, int) const override { return nullptr; }
};

// Adds General to the runner list of the base. controlCount is not derived from the splits, so the
// test sets it to match the legs it supplies.
class Analysis : public FakeAnalyzer<Runner> {
public:
    Analysis() : FakeAnalyzer(QStringLiteral("M21")) {}

    std::shared_ptr<General> general = std::make_shared<General>();

    // The returned reference stays good while more runners are added: the vector may move its
    // pointers, but each runner has its own allocation. It ends with the last shared pointer, for
    // instance after Clear().
    Runner& addRunner(const QString& runnerName, std::vector<double> splits)
    {
        auto runner = std::make_shared<Runner>();
        runner->name = runnerName;
        runner->splits = std::move(splits);
        runners.push_back(runner);
        return *runner;
    }

    // Replaces the null of the base. The object is shared, so a reference time changed later shows
    // through pointers already handed out.
    std::shared_ptr<Vantrel2::_clsAnalyzedGeneralData> GeneralData() const override { return general; }
};

} // namespace ChartFake
