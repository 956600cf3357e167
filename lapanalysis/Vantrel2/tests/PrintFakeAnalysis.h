/*
 * Gives print tests an analysis and a result list built in memory, with no lap file or calculation
 * behind them. A test fills the public fields of Runner, Leg and Results; the overridden getters
 * read those fields at the moment of the call, so a changed field shows in the next print. Legs
 * and lines count from 1 in the interfaces but from 0 in the vectors, and Runner::leg and
 * Results::Item convert between the two. Analysis::make builds a numbered field of runners, while
 * Results::add stores a lap record together with its rank.
 */
#pragma once

#include "FakeAnalyzer.h"

#include <lapanalysis/Vantrel2/Vantrel2Analysis.h>
#include <lapanalysis/Vantrel2/clsLapData.h>

#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

// An analysis and a result list whose every printed value the test sets as
// the text it must show, so the printed layouts can be checked by hand. The
// value objects print the texts given; ranks print as the value classes do.
namespace PrintFake {

// Text and number are independent. ToString ignores the pattern and its other arguments, and
// SetValue changes the number alone: Time("5:00") has the value 1, and after SetValue(0) it still
// prints "5:00".
class Time : public Vantrel2::_clsTimeValue {
public:
    explicit Time(QString text, double value = 1) : m_text(std::move(text)), m_value(value) {}
    double Value() const override { return m_value; }
    void SetValue(double value) override { m_value = value; }
    QString ToString(const QString&, bool, const QString&, const QString&, const QString&) const override
    {
        return m_text;
    }

private:
    QString m_text;
    double m_value;
};

// The value is 0 whatever the text says, so code that decides by the number sees no lost time even
// on a leg that prints "0:45".
class MissTime : public Vantrel2::_clsMissTimeValue {
public:
    explicit MissTime(QString text) : m_text(std::move(text)) {}
    double Value() const override { return 0; }
    QString ToString(const QString&, bool, const QString&, const QString&) const override { return m_text; }

private:
    QString m_text;
};

// A rank printed as the lap library's rank values print: 0 is "-" with a
// hyphen, else empty; a rank with parentheses ends in ")".
class Rank : public Vantrel2::_clsLegRankValue {
public:
    explicit Rank(qint32 value) : m_value(value) {}
    qint32 Value() const override { return m_value; }
    QString ToString(bool useHyphen, bool useParentheses) const override
    {
        // Zero is settled before the parentheses are looked at, so an unranked leg gives "-" or
        // nothing and not a lone ")". Rank 3 with parentheses gives "3)".
        if (m_value == 0)
            return useHyphen ? QStringLiteral("-") : QString();
        return QString::number(m_value) + (useParentheses ? QStringLiteral(")") : QString());
    }

private:
    qint32 m_value;
};

// A ratio printed by its pattern: "#0" as a whole percentage, otherwise one
// decimal.
class Percent : public Vantrel2::_clsPercentValue {
public:
    explicit Percent(float value) : m_value(value) {}
    float Value() const override { return m_value; }
    QString ToString(const QString& pattern, const QString&, const QString&) const override
    {
        // With "#0" a value of 0.95 prints "95"; with another pattern 1.1 prints "110.0".
        return pattern == QLatin1String("#0") ? QString::number(qRound(m_value * 100))
                                              : QString::number(double(m_value) * 100, 'f', 1);
    }

private:
    float m_value;
};

// The defaults describe a valid, unranked leg run at the reference pace with no time lost. Splits
// are not added up from laps: three untouched legs all show the split "1:00", so a test that
// prints splits must set each one.
struct Leg {
    QString lap = QStringLiteral("1:00");
    qint32 lapRank = 0;
    bool valid = true;
    QString split = QStringLiteral("1:00");
    qint32 splitRank = 0;
    float relative = 1.0f;
    QString miss = QStringLiteral("0:00");
};

// Most getters build a new value object per call, so two calls do not return the same pointer and
// a value set on a returned object is lost. Change the public fields instead. OtherData differs:
// it hands out the one shared record.
class Runner : public Vantrel2::_clsAnalyzedRunnerData {
public:
    QString name = QStringLiteral("山田 太郎");
    QString club = QStringLiteral("東京OLC");
    QString result = QStringLiteral("30:00");
    QString rank = QStringLiteral("1");
    QString rankInDataSet = QStringLiteral("1");
    std::vector<Leg> legs;
    // Not filled from name, club or result. A test whose output reads the record through OtherData
    // has to set the record's own fields as well.
    std::shared_ptr<Vantrel2::clsLapData> lap = std::make_shared<Vantrel2::clsLapData>();

    double OrlundX() const override { return 0; }
    double OrlundY() const override { return 0; }
    void SetOrlundX(double) override {}
    void SetOrlundY(double) override {}
    std::shared_ptr<Vantrel2::_clsLegRankValue> SplitRank(int j) const override
    {
        // The namespace is needed here: inside this class a bare Rank means the member function
        // Rank(), not the value class. MissTime below has the same clash.
        return std::make_shared<PrintFake::Rank>(leg(j).splitRank);
    }
    std::shared_ptr<Vantrel2::_clsLegRankValue> LapRank(int j) const override
    {
        return std::make_shared<PrintFake::Rank>(leg(j).lapRank);
    }
    // The modified values repeat the plain ones, so output from this fake cannot show which of the
    // two a layout has read.
    std::shared_ptr<Vantrel2::_clsLegRankValue> ModifiedSplitRank(int j) const override { return SplitRank(j); }
    std::shared_ptr<Vantrel2::_clsLegRankValue> ModifiedLapRank(int j) const override { return LapRank(j); }
    // Zero for both ends says that no lap spans several legs. The leg number is not checked here,
    // unlike in the getters that go through leg().
    qint32 TotalLapTo(int) const override { return 0; }
    qint32 TotalLapFrom(int) const override { return 0; }
    bool IsValidLapTime(int j) const override { return leg(j).valid; }
    bool IsValidSplitTime(int) const override { return true; }
    // Held apart from rank. Analysis::make sets rank alone, so its runners all keep "1" here until
    // the test changes it.
    QString RankInDataSet() const override { return rankInDataSet; }
    QString Rank() const override { return rank; }
    std::shared_ptr<Vantrel2::_clsPercentValue> CruiseSpeed() const override
    {
        // The runner-wide figures are constants and do not follow the legs: a cruise speed of
        // 0.95, a total of 1.1 and a total miss of "1:30" stay the same whatever laps and misses
        // the test sets.
        return std::make_shared<Percent>(0.95f);
    }
    std::shared_ptr<Vantrel2::_clsPercentValue> FirstHalfCruiseSpeed() const override { return CruiseSpeed(); }
    std::shared_ptr<Vantrel2::_clsPercentValue> SecondHalfCruiseSpeed() const override { return CruiseSpeed(); }
    std::shared_ptr<Vantrel2::_clsPercentValue> TotalTimeRelative() const override
    {
        return std::make_shared<Percent>(1.1f);
    }
    std::shared_ptr<Vantrel2::_clsPercentValue> LapRelative(int j) const override
    {
        return std::make_shared<Percent>(leg(j).relative);
    }
    std::shared_ptr<Vantrel2::_clsTimeValue> LapTime(int j) const override { return std::make_shared<Time>(leg(j).lap); }
    qint32 SerialNum() const override { return 0; }
    std::shared_ptr<Vantrel2::_clsTimeValue> SplitTime(int j) const override
    {
        return std::make_shared<Time>(leg(j).split);
    }
    std::shared_ptr<Vantrel2::_clsTimeValue> ModifiedLapTime(int j) const override { return LapTime(j); }
    std::shared_ptr<Vantrel2::_clsTimeValue> ModifiedSplitTime(int j) const override { return SplitTime(j); }
    std::shared_ptr<Vantrel2::_clsMissTimeValue> MissTime(int j) const override
    {
        return std::make_shared<PrintFake::MissTime>(leg(j).miss);
    }
    std::shared_ptr<Vantrel2::_clsMissTimeValue> MissTimeTotal() const override
    {
        return std::make_shared<PrintFake::MissTime>(QStringLiteral("1:30"));
    }
    std::shared_ptr<Vantrel2::_clsPercentValue> MissRate() const override { return std::make_shared<Percent>(0.05f); }
    std::shared_ptr<Vantrel2::_clsTimeValue> TotalTimeWithoutMiss() const override
    {
        return std::make_shared<Time>(QStringLiteral("28:30"));
    }
    QString RunnerName() const override { return name; }
    QString ClubName() const override { return club; }
    QString Result() const override { return result; }
    QString ResultRank() const override { return rank; }
    double StartTime() const override { return 0; }
    std::shared_ptr<Vantrel2::_clsLapData> OtherData() const override { return lap; }

    // Takes a leg number from 1. With three legs, leg(3) reads legs[2], while leg(0) and leg(4)
    // throw. A new Runner has no legs, so they must be added before a getter that goes through
    // here is called.
    const Leg& leg(int j) const
    {
        // The first test is needed for 0, which would pass the size test and then wrap around to a
        // huge index.
        if (j < 1 || size_t(j) > legs.size())
            throw std::out_of_range("leg");
        return legs[size_t(j - 1)];
    }
};

class Analysis : public FakeAnalyzer<Runner> {
public:
    Analysis() : FakeAnalyzer(QStringLiteral("M21A")) {}

    // count runners over controls + 1 legs, named "r1", "r2", ...
    static std::shared_ptr<Analysis> make(int count, int controls)
    {
        // make(3, 2) gives r1 to r3 with the ranks "1" to "3" and three legs each; a count of 0
        // gives an analysis without runners.
        auto analysis = std::make_shared<Analysis>();
        analysis->controlCount = controls;
        for (int i = 1; i <= count; ++i) {
            auto runner = std::make_shared<Runner>();
            runner->name = QStringLiteral("r%1").arg(i);
            runner->rank = QString::number(i);
            // One leg more than controls, because the run from the last control to the finish is a
            // leg too.
            runner->legs.resize(size_t(controls + 1));
            analysis->runners.push_back(runner);
        }
        return analysis;
    }
};

// A result list in the order given, each line a lap record with the rank in
// the data set beside it.
class Results : public Vantrel2::_clsResultsHolder {
public:
    // The same default as the name Analysis passes to its base, so both fakes describe one class
    // unless a test renames one.
    QString name = QStringLiteral("M21A");
    bool mix = false;
    qint32 cutOffRank = 0;
    bool rankAvailable = true;
    std::vector<std::shared_ptr<Vantrel2::clsLapData>> lines;
    std::vector<QString> ranksInDataSet;
    // Thrown by Item at this line (from 1), 0 for never.
    int failAt = 0;

    // The reference stays valid while further lines are added, because the vector holds shared
    // pointers and moves those, not the records.
    Vantrel2::clsLapData& add(const QString& runnerName, const QString& rank, const QString& result)
    {
        auto lap = std::make_shared<Vantrel2::clsLapData>();
        lap->SetRunnerName(runnerName);
        lap->SetRank(rank);
        lap->SetResult(result);
        lines.push_back(lap);
        // The record and the list start with the same rank; a test that needs them to differ
        // changes ranksInDataSet afterwards.
        ranksInDataSet.push_back(rank);
        return *lap;
    }

    QString DataSetFileName() const override { return QString(); }
    void SetDataSetFileName(const QString&) override {}
    bool DataSetIsMix() const override { return mix; }
    void SetDataSetIsMix(bool value) override { mix = value; }
    qint32 ControlCount() const override { return 0; }
    void SetControlCount(qint32) override {}
    qint32 Length() const override { return 0; }
    void SetLength(qint32) override {}
    qint32 Climb() const override { return 0; }
    void SetClimb(qint32) override {}
    qint32 CutOffRank() const override { return cutOffRank; }
    void SetCutOffRank(qint32 value) override { cutOffRank = value; }
    QString ClassInfo() const override { return QString(); }
    // Adding through the interface does nothing; lines come in by add() or by filling the vectors
    // directly.
    void AddClass(const QString&) override {}
    void AddClass(int) override {}
    void AddLap(std::shared_ptr<Vantrel2::_clsLapData>) override {}
    void AddCourse(qint32) override {}
    void Clear() override { lines.clear(); }
    qint32 Count() const override { return qint32(lines.size()); }
    std::shared_ptr<Vantrel2::_clsLapData> Item(int index) const override
    {
        // With three lines and failAt at 3, Item(1) and Item(2) still answer and Item(3) throws,
        // so output that is already under way can be interrupted. FullSetItem fails at the same
        // line.
        if (index == failAt)
            throw std::runtime_error("line unreadable");
        return index >= 1 && size_t(index) <= lines.size() ? lines[size_t(index - 1)] : nullptr;
    }
    QString RankInDataSet(int index) const override
    {
        // Stricter than Item: a line outside the list throws here, where Item answers null.
        if (index < 1 || size_t(index) > ranksInDataSet.size())
            throw std::out_of_range("line");
        return ranksInDataSet[size_t(index - 1)];
    }
    // Ranks stay as the test gave them, whatever the results in the records say.
    void CalcRank() override {}
    bool RankIsAvalilable() const override { return rankAvailable; }
    // There is no selection: the full set and the counted lines are the same, and the Select calls
    // below change nothing.
    qint32 FullSetCount() const override { return Count(); }
    std::shared_ptr<Vantrel2::_clsLapData> FullSetItem(int index) const override { return Item(index); }
    void SetDataSetName(const QString& value) override { name = value; }
    QString DataSetName() const override { return name; }
    void SelectItem(qint32) override {}
    void SelectAll() override {}
    void SelectNone() override {}
};

} // namespace PrintFake
