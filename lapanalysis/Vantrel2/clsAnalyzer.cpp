#include "clsAnalyzer.h"

#include "OrlundMap.h"
#include "VantrelGeneral.h"
#include "basVantrelCommon.h"
#include "clsAnalyzedGeneralData.h"
#include "clsAnalyzedRunnerData.h"
#include "clsClassData.h"
#include "clsLapData.h"
#include "clsVantrel2.h"

#include <common/CclsSort.h>
#include <common/LapLegs.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace Vantrel2 {

namespace {

constexpr qint64 MsPerDay = TimeValue::MsPerDay;

// A product or quotient of a time and a ratio, formed in double and held to
// the millisecond as every time of the analysis is.
TimeValue roundedTime(double ms)
{
    return TimeValue::fromMilliseconds(std::llround(ms));
}

QVariant timeKey(TimeValue time)
{
    return QVariant::fromValue(time.milliseconds());
}

// The runner's pace on its best legs from..to that make up the given share of
// the course, relative to the upper laps there; 0 without a leg to measure.
// Only a leg whose both ends were punched is measured: the share of a
// covered stretch that a leg is given is no time of that leg.
float cruiseOver(clsAnalyzedRunnerData& runner, const clsAnalyzedGeneralData& general, int from, int to,
                 float share)
{
    CclsSort pace;
    for (int g = from; g <= to; ++g) {
        const TimeValue average = general.upperLapAverage(g);
        const TimeValue modified = runner.modifiedLapTime(g).time();
        if (!average.isZero() && modified > TimeValue() && runner.IsValidLapTime(g))
            pace.AddLong(QVariant(double(modified.milliseconds()) / double(average.milliseconds())), g);
    }
    float shareSum = 0.0f;
    qint64 timeSum = 0;
    qint64 referenceSum = 0;
    for (int i = 1; i <= pace.Count(); ++i) {
        const int g = int(pace.LongItem(i));
        shareSum += general.legLength(g);
        timeSum += runner.modifiedLapTime(g).time().milliseconds();
        referenceSum += general.upperLapAverage(g).milliseconds();
        if (shareSum >= share)
            break;
    }
    return referenceSum != 0 ? float(double(timeSum) / double(referenceSum)) : 0.0f;
}

} // namespace

void clsAnalyzer::Clear()
{
    m_fullSet.clear();
    m_selection.clear();
    m_generalData = std::make_shared<clsAnalyzedGeneralData>();
    m_fields.clear();
    m_isExecuted = false;
}

std::shared_ptr<_clsAnalyzedRunnerData> clsAnalyzer::Item(int index) const
{
    if (index < 1 || index > Count())
        return nullptr;
    return m_selection[size_t(index - 1)];
}

std::shared_ptr<_clsAnalyzedRunnerData> clsAnalyzer::FullSetItem(int index) const
{
    if (index < 1 || index > FullSetCount())
        return nullptr;
    return m_fullSet[size_t(index - 1)];
}

std::shared_ptr<_clsAnalyzedGeneralData> clsAnalyzer::GeneralData() const
{
    return m_generalData;
}

void clsAnalyzer::AddLap(std::shared_ptr<_clsLapData> lapObject)
{
    if (!lapObject)
        return;
    const int legCount = lapObject->LegCount();
    if (legCount <= 0)
        return;
    if (legCount > clsLapData::MaxLegs)
        throw std::out_of_range("lap record of " + std::to_string(legCount) + " legs");

    // The laps as this analysis reads them. The record is the caller's and
    // stays as it is: a skipped leg read here as no data keeps its skip mark
    // there, so a lap file saved after an analysis still says what was punched.
    std::vector<TimeValue> laps(size_t(legCount) + 1);
    for (int i = 1; i <= legCount; ++i)
        laps[size_t(i)] = TimeValue::fromDays(lapObject->Lap(i)->Value());

    auto runner = std::make_shared<clsAnalyzedRunnerData>();
    runner->SetOtherData(lapObject);
    TimeValue split;
    for (int i = 1; i <= legCount; ++i) {
        auto& leg = runner->legAt(i);
        TimeValue v = laps[size_t(i)];
        if (v == clsTimeValue::Skip && leg.totalLapFrom == 0) {
            int closing = 0;
            for (int j = i + 1; j <= legCount && closing == 0; ++j)
                if (laps[size_t(j)] > TimeValue())
                    closing = j;
            if (closing > 0) {
                for (int k = i; k <= closing; ++k) {
                    runner->legAt(k).totalLapFrom = i;
                    runner->legAt(k).totalLapTo = closing;
                }
            } else {
                leg.readAsNoData = true;
                laps[size_t(i)] = TimeValue();
                v = TimeValue();
            }
        }
        const bool previousValidSplit = i == 1 || runner->legAt(i - 1).validSplit;
        if (v > TimeValue()) {
            split += v;
            runner->splitTime(i).setTime(split);
            // A lap after a skipped or disqualified leg covers a control
            // that was not punched: the station's no-data mark comes here as
            // the disqualified one.
            leg.validLap = LapLegs::MeasuredAlone(i, [&laps](int k) { return laps[size_t(k)]; });
            leg.validSplit = previousValidSplit;
        } else if (v == clsTimeValue::Skip) {
            runner->splitTime(i).setTime(clsTimeValue::Skip);
            leg.validLap = false;
            leg.validSplit = previousValidSplit;
        } else if (v == TimeValue() || v == clsTimeValue::Disq) {
            runner->splitTime(i).setTime(v);
            leg.validLap = false;
            leg.validSplit = false;
        }
    }
    m_fullSet.push_back(std::move(runner));
    m_isExecuted = false;
}

void clsAnalyzer::addClassData(const std::shared_ptr<clsClassData>& classData)
{
    if (!classData)
        return;
    m_fields.addClassNames(*classData);
    for (const auto& lap : classData->records()) {
        // A record that cannot be analysed is left out; the class's other
        // runners still are.
        try {
            AddLap(lap);
        } catch (const std::out_of_range&) {
        }
    }
    m_fields.takeCourseFigures(*classData);
}

void clsAnalyzer::AddClass(const QString& className)
{
    addClassData(DataSetFields::findClass(className));
}

void clsAnalyzer::AddClass(int classIndex)
{
    addClassData(DataSetFields::findClass(classIndex));
}

void clsAnalyzer::AddCourse(qint32 courseNum)
{
    for (const QString& className : DataSetFields::classNamesOfCourse(courseNum))
        AddClass(className);
}

void clsAnalyzer::SelectItem(qint32 serialNum)
{
    for (const auto& runner : m_fullSet) {
        if (runner->SerialNum() == serialNum) {
            m_selection.push_back(runner);
            return;
        }
    }
}

clsAnalyzer::Runners clsAnalyzer::inResultOrder(const Runners& runners, bool rank)
{
    CclsSort sorted;
    for (const auto& runner : runners)
        sorted.AddObject(timeKey(basVantrelCommon::ResultKey(runner->Result())),
                         const_cast<std::shared_ptr<clsAnalyzedRunnerData>*>(&runner));
    if (rank)
        sorted.CalcRankOrder();
    Runners ordered;
    ordered.reserve(runners.size());
    for (int i = 1; i <= sorted.Count(); ++i) {
        auto runner = *sorted.ObjectItemAs<std::shared_ptr<clsAnalyzedRunnerData>>(i);
        if (rank) {
            // A status result keeps the rank shown before: a second run
            // therefore shows what the first one gave it.
            if (sorted.SortKey(i).toLongLong() < MsPerDay)
                runner->SetRankInDataSet(QString::number(sorted.LineObject(i).RankOrder));
            else
                runner->SetRankInDataSet(runner->Rank());
        }
        ordered.push_back(std::move(runner));
    }
    return ordered;
}

void clsAnalyzer::SelectSort()
{
    m_selection = inResultOrder(m_selection, false);
}

void clsAnalyzer::rankLegs(int legCount)
{
    for (int f = 1; f <= legCount; ++f) {
        CclsSort laps;
        for (auto& runner : m_selection)
            if (runner->IsValidLapTime(f))
                laps.AddObject(timeKey(runner->lapValue(f)), &runner);
        laps.CalcRankOrder();
        for (int i = 1; i <= laps.Count(); ++i) {
            const auto& runner = *laps.ObjectItemAs<std::shared_ptr<clsAnalyzedRunnerData>>(i);
            runner->lapRank(f).SetValue(laps.LineObject(i).RankOrder);
            if (i <= clsAnalyzedGeneralData::MaxUpperLaps)
                m_generalData->setUpperLapObject(f, i, runner);
        }
    }
    m_generalData->CalcUpperLapAverage(legCount);

    for (int f = 1; f <= legCount; ++f) {
        CclsSort splits;
        for (auto& runner : m_selection)
            if (runner->IsValidSplitTime(f) && runner->splitTime(f).time() > TimeValue())
                splits.AddObject(timeKey(runner->splitTime(f).time()), &runner);
        splits.CalcRankOrder();
        for (int i = 1; i <= splits.Count(); ++i)
            (*splits.ObjectItemAs<std::shared_ptr<clsAnalyzedRunnerData>>(i))
                ->splitRank(f)
                .SetValue(splits.LineObject(i).RankOrder);
    }
}

bool clsAnalyzer::modifyLaps(int legCount)
{
    bool hasStretches = false;
    for (auto& runner : m_selection) {
        for (int g = 1; g <= legCount; ++g) {
            if (runner->IsValidLapTime(g)) {
                runner->modifiedLapTime(g).setTime(runner->lapValue(g));
                continue;
            }
            if (runner->TotalLapTo(g) != g)
                continue;
            hasStretches = true;
            const int from = runner->TotalLapFrom(g);
            float share = 0.0f;
            for (int k = from; k <= g; ++k)
                share += m_generalData->legLength(k);
            const double lap = double(runner->lapValue(g).milliseconds());
            for (int k = from; k <= g; ++k)
                runner->modifiedLapTime(k).setTime(share != 0.0f
                                                       ? roundedTime(double(m_generalData->legLength(k)) * lap
                                                                     / double(share))
                                                       : roundedTime(lap / double(g - from + 1)));
        }
    }
    return hasStretches;
}

void clsAnalyzer::rankModified(int legCount, bool hasStretches)
{
    if (!hasStretches) {
        for (auto& runner : m_selection) {
            for (int f = 1; f <= legCount; ++f) {
                runner->modifiedLapRank(f).SetValue(runner->lapRank(f).Value());
                if (runner->splitTime(f).time() > TimeValue())
                    runner->modifiedSplitTime(f).setTime(runner->splitTime(f).time());
                runner->modifiedSplitRank(f).SetValue(runner->splitRank(f).Value());
            }
        }
        return;
    }
    // A leg is ranked only where both its ends were punched, and a split
    // only at a control punched: a covered stretch's shares and the splits
    // made of them at its skipped controls stand beside no one's.
    for (int f = 1; f <= legCount; ++f) {
        CclsSort laps;
        for (auto& runner : m_selection)
            if (runner->modifiedLapTime(f).time() > TimeValue() && runner->IsValidLapTime(f))
                laps.AddObject(timeKey(runner->modifiedLapTime(f).time()), &runner);
        laps.CalcRankOrder();
        for (int i = 1; i <= laps.Count(); ++i)
            (*laps.ObjectItemAs<std::shared_ptr<clsAnalyzedRunnerData>>(i))
                ->modifiedLapRank(f)
                .SetValue(laps.LineObject(i).RankOrder);
    }
    for (int f = 1; f <= legCount; ++f) {
        CclsSort splits;
        for (auto& runner : m_selection) {
            if (!runner->IsValidSplitTime(f))
                continue;
            const TimeValue split = runner->splitTime(f).time();
            if (split > TimeValue())
                runner->modifiedSplitTime(f).setTime(split);
            else if (runner->TotalLapFrom(f) < 1)
                continue;
            else if (f == 1)
                runner->modifiedSplitTime(f).setTime(runner->modifiedLapTime(1).time());
            else
                runner->modifiedSplitTime(f).setTime(runner->modifiedLapTime(f).time()
                                                     + runner->modifiedSplitTime(f - 1).time());
            if (split > TimeValue())
                splits.AddObject(timeKey(runner->modifiedSplitTime(f).time()), &runner);
        }
        splits.CalcRankOrder();
        for (int i = 1; i <= splits.Count(); ++i)
            (*splits.ObjectItemAs<std::shared_ptr<clsAnalyzedRunnerData>>(i))
                ->modifiedSplitRank(f)
                .SetValue(splits.LineObject(i).RankOrder);
    }
}

void clsAnalyzer::analyseRunner(clsAnalyzedRunnerData& runner, int legCount)
{
    const auto& general = *m_generalData;

    // A leg is compared only where both its ends were punched, whatever the
    // runner's result: the lap that closes a stretch over a missing control
    // holds legs nobody else's lap holds, and set against them it would
    // read as a miss or, summed up, lift the pace measured on every leg.
    for (int g = 1; g <= legCount; ++g) {
        const TimeValue t = runner.lapValue(g);
        if (t > TimeValue()) {
            const TimeValue reference = general.upperLapAverage(g);
            runner.lapRelative(g).SetValue(!runner.IsValidLapTime(g) || reference.isZero()
                                               ? 0.0f
                                               : float(double(t.milliseconds()) / double(reference.milliseconds())));
        } else {
            runner.lapRelative(g).SetValue(t == clsTimeValue::Skip ? -1.0f : 0.0f);
        }
    }

    const TimeValue finish = legCount >= 1 ? runner.splitTime(legCount).time() : TimeValue();
    const TimeValue total = general.upperLapTotal();
    runner.totalTimeRelative().SetValue(finish > TimeValue() && !total.isZero() && runner.IsValidSplitTime(legCount)
                                            ? float(double(finish.milliseconds()) / double(total.milliseconds()))
                                            : 0.0f);

    // The runner's pace over the better half of the course, by leg share.
    const float cruise = cruiseOver(runner, general, 1, legCount, 0.5f);
    runner.cruiseSpeed().SetValue(cruise);

    auto missAgainstCruise = [&](TimeValue lap, int leg) {
        return double(lap.milliseconds()) - double(cruise) * double(general.upperLapAverage(leg).milliseconds());
    };
    qint64 modifiedTotal = 0;
    qint64 positiveMisses = 0;
    for (int g = 1; g <= legCount; ++g) {
        TimeValue miss;
        if (runner.IsValidLapTime(g)) {
            miss = roundedTime(missAgainstCruise(runner.lapValue(g), g));
            runner.missTime(g).SetValue(miss);
            modifiedTotal += runner.modifiedLapTime(g).time().milliseconds();
        } else if (runner.lapValue(g) == clsTimeValue::Skip) {
            runner.missTime(g).SetValue(clsTimeValue::Skip);
        } else {
            runner.missTime(g).ResetValue();
        }
        if (miss > TimeValue())
            positiveMisses += miss.milliseconds();
    }

    const auto result = CbasGeneral::ReadResultTime(runner.Result());
    if (result && modifiedTotal != 0) {
        runner.missTimeTotal().SetValue(TimeValue::fromMilliseconds(positiveMisses));
        runner.missRate().SetValue(float(double(positiveMisses) / double(modifiedTotal)));
        const double rate = double(runner.missRate().Value());
        runner.totalTimeWithoutMiss().setTime(roundedTime((1.0 - rate) * double(result->milliseconds())));
    }
}

int clsAnalyzer::checkedLegCount() const
{
    // Leg N + 1 has no room in a lap record: refuse before anything is
    // written rather than leave a half-analysed set.
    if (ControlCount() > MaxControlCount)
        throw std::out_of_range("an analysis covers at most " + std::to_string(MaxControlCount) + " controls");
    return ControlCount() + 1;
}

void clsAnalyzer::Execute()
{
    const int legCount = checkedLegCount();

    m_generalData = std::make_shared<clsAnalyzedGeneralData>();
    m_selection = inResultOrder(m_fullSet, true);

    int withResultRank = 0;
    for (const auto& runner : m_selection)
        if (!runner->ResultRank().isEmpty())
            ++withResultRank;
    const bool showOwnRank = double(m_selection.size()) * 0.5 > double(withResultRank);
    for (auto& runner : m_selection)
        runner->SetRank(showOwnRank ? runner->RankInDataSet() : runner->ResultRank());

    rankLegs(legCount);
    const bool hasStretches = modifyLaps(legCount);
    rankModified(legCount, hasStretches);
    for (auto& runner : m_selection)
        analyseRunner(*runner, legCount);

    m_fullSet = m_selection;
    m_isExecuted = true;
}

void clsAnalyzer::ExtraAnalyze()
{
    const int legCount = checkedLegCount();
    const auto& general = *m_generalData;

    // The first part runs to the leg that brings the shares to 40 %, the last
    // from the leg before the one that brings them to 60 %: each covers at
    // least 40 % of the course. A first leg of 60 % or more on its own starts
    // the last part at leg 1, legs counting from there.
    int firstTo = 0;
    int lastFrom = 1;
    float shareSum = 0.0f;
    for (int leg = 1; leg <= legCount; ++leg) {
        shareSum += general.legLength(leg);
        if (firstTo == 0 && shareSum >= 0.4f)
            firstTo = leg;
        if (shareSum >= 0.6f) {
            lastFrom = leg > 1 ? leg - 1 : 1;
            break;
        }
    }
    for (const auto& runner : m_fullSet) {
        runner->firstHalfCruiseSpeed().SetValue(cruiseOver(*runner, general, 1, firstTo, 0.2f));
        runner->secondHalfCruiseSpeed().SetValue(cruiseOver(*runner, general, lastFrom, legCount, 0.2f));
    }

    m_selection = m_fullSet;
    calcLegDifficulty(legCount);
}

void clsAnalyzer::calcLegDifficulty(int legCount)
{
    if (legCount < 1)
        return;
    auto& general = *m_generalData;
    // The slower fifth of each leg's field is left out: their misses say more
    // about them than about the leg.
    const double rankCut = double(m_fullSet.size()) * 0.8;
    float total = 0.0f;
    for (int b = 1; b <= legCount; ++b) {
        int n = 0;
        float sum = 0.0f;
        float squares = 0.0f;
        for (const auto& runner : m_fullSet) {
            if (!runner->IsValidLapTime(b) || !(double(runner->lapRank(b).Value()) < rankCut))
                continue;
            // A miss as a fraction of the runner's whole time. Only a real
            // finish time divides: a disqualified finish holds the mark -2.
            const TimeValue finish = runner->splitTime(legCount).time();
            if (finish <= TimeValue())
                continue;
            const double x = runner->missTime(b).Value() / finish.days();
            sum = float(double(sum) + x);
            squares = float(double(squares) + x * x);
            ++n;
        }
        double variance = 1.0;
        if (n >= 2) {
            variance = (double(squares) * n - double(sum) * double(sum)) / (double(n) * double(n));
            if (variance < 0.0)
                variance = 1.0;
        }
        const float spread = float(std::sqrt(variance));
        general.legDifficulty(b).SetValue(spread);
        total += spread;
    }
    if (total == 0.0f)
        total = 1.0f;
    const float mean = total / float(legCount);
    for (int b = 1; b <= legCount; ++b)
        general.legDifficulty(b).SetValue(general.legDifficulty(b).Value() / mean);
}

void clsAnalyzer::Orlund()
{
    const int legCount = checkedLegCount();

    std::vector<clsAnalyzedRunnerData*> plotted;
    for (const auto& runner : m_fullSet) {
        if (CbasGeneral::ReadResultTime(runner->Result())) {
            plotted.push_back(runner.get());
        } else {
            runner->SetOrlundX(0.0);
            runner->SetOrlundY(0.0);
        }
    }
    if (plotted.size() < 5)
        return;

    const int legs = std::max(legCount, 0);
    std::vector<double> profiles(plotted.size() * size_t(legs));
    double* row = profiles.data();
    for (clsAnalyzedRunnerData* runner : plotted) {
        const double missTotal = runner->missTimeTotal().Value();
        for (int l = 1; l <= legs; ++l, ++row) {
            if (runner->modifiedLapTime(l).time().isZero()) {
                *row = double(m_generalData->legLength(l)) * missTotal;
            } else {
                // A leg inside a covered stretch holds the skip mark, and
                // the leg that closes it no miss: none of it was measured.
                const auto& miss = runner->missTime(l);
                *row = miss.time() == clsTimeValue::Skip ? 0.0 : miss.Value();
            }
        }
    }

    const OrlundMap map = OrlundMap::compute(profiles, int(plotted.size()), legs);
    for (size_t i = 0; i < plotted.size(); ++i) {
        plotted[i]->SetOrlundX(map.x[i]);
        plotted[i]->SetOrlundY(map.y[i]);
    }
}

} // namespace Vantrel2
