#include "clsLapAnalyzer.h"

#include <common/CbasGeneral.h>
#include <common/CclsSort.h>
#include <common/LapLegs.h>
#include <common/NumberText.h>
#include <data/main/clsClassData.h>
#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr TimeValue NoTime = clsLapData::MarkNoTime;
constexpr TimeValue Skipped = clsLapData::MarkSkipped;

int checkedLeg(int index)
{
    if (index < 1 || index > clsLapAnalyzedData::MaxLegs)
        throw std::out_of_range("lap analysis leg " + std::to_string(index) + " out of range");
    return index;
}

// A time span times a rate, to the millisecond.
TimeValue scaled(TimeValue span, float rate)
{
    return TimeValue::fromMilliseconds(std::llround(double(span.milliseconds()) * double(rate)));
}

float ratio(TimeValue part, TimeValue whole)
{
    return float(double(part.milliseconds()) / double(whole.milliseconds()));
}

// The result order's value: times by their value, then the "P" codes by
// their number, then every other code. The three groups lie far apart so
// that no time, however long, reaches a code.
constexpr qint64 PenaltyBase = qint64(1) << 50;
constexpr qint64 OtherCode = qint64(1) << 52;

qint64 resultOrderValue(const QString& result)
{
    if (const std::optional<TimeValue> time = CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(result)))
        return qBound(-PenaltyBase / 2, time->milliseconds(), PenaltyBase / 2);
    if (result.startsWith(u'P'))
        return PenaltyBase + NumberText::leadingWholeNumber(result.mid(1));
    return OtherCode;
}

} // namespace

clsLapAnalyzer::clsLapAnalyzer(const clsMainData& mainData) : m_mainData(mainData) {}

void clsLapAnalyzer::Analyze(qint32 classIndex)
{
    m_requested = classIndex;
    m_rankOrder.clear();
    const qint32 classCount = m_mainData.ClassCount(mdcAll);
    if (classIndex > classCount)
        return;
    std::shared_ptr<clsClassData> resolved;
    // Wide enough for minus the lowest argument.
    const qint64 courseNo = classIndex > 0 ? 0 : -qint64(classIndex);
    if (classIndex > 0) {
        resolved = m_mainData.ClassData(classIndex);
        m_classIndex = classIndex;
    } else {
        for (qint32 i = 1; i <= classCount && !resolved; ++i) {
            const auto c = m_mainData.ClassData(i);
            if (c && c->CourseNo() == courseNo) {
                resolved = c;
                m_classIndex = i;
            }
        }
    }
    if (!resolved)
        return;
    const int controls = resolved->ControlCount();
    if (controls <= 0)
        return;
    m_legCount = controls + 1;
    if (!takeRunners(classIndex, courseNo))
        return;
    for (const Runner& runner : m_runners)
        classifyLaps(*runner);
    rankLegs();
    orderByResult();
    weighLegs();
    for (const Runner& runner : m_runners)
        evaluate(*runner);
}

bool clsLapAnalyzer::takeRunners(qint32 classIndex, qint64 courseNo)
{
    m_runners.clear();
    m_runnerCount = 0;
    // The per-leg tables end at 51 legs: a longer course is shown without
    // runners rather than with laps cut off.
    if (m_legCount > clsLapAnalyzedData::MaxLegs)
        return false;
    const qint32 classCount = m_mainData.ClassCount(mdcAll);
    // The print jobs analyse every class of the event in turn, so a record
    // of another class is passed over with one look-up of its runner.
    std::vector<char> courseClass;
    if (classIndex < 0) {
        courseClass.assign(size_t(classCount) + 1, 0);
        for (qint32 i = 1; i <= classCount; ++i) {
            const auto c = m_mainData.ClassData(i);
            courseClass[size_t(i)] = c && c->CourseNo() == courseNo ? 1 : 0;
        }
    }
    for (const auto& lap : m_mainData.LapDataSet()) {
        const qint32 id = lap->ID();
        const auto* found = m_mainData.Runners().find(QString::number(id));
        if (!found || !*found)
            continue;
        const qint32 runnerClass = (*found)->ClassIndex();
        if (classIndex > 0) {
            if (runnerClass != classIndex)
                continue;
        } else {
            if (classIndex == 0 || runnerClass < 1 || runnerClass > classCount || !courseClass[size_t(runnerClass)])
                continue;
        }
        if (!lap->RegularData())
            continue;
        auto analyzed = std::make_shared<clsLapAnalyzedData>();
        analyzed->SetID(id);
        for (int k = 1; k <= m_legCount; ++k)
            analyzed->SetLapTime(k, lap->LapTime(k));
        m_runners.add(analyzed, QString::number(id));
    }
    m_runnerCount = m_runners.count();
    return true;
}

void clsLapAnalyzer::classifyLaps(clsLapAnalyzedData& r) const
{
    const int n = m_legCount;
    bool totalLost = false;
    TimeValue s;
    const auto lapOf = [&r](int k) { return r.LapTime(k); };
    for (int k = 1; k <= n; ++k) {
        // Every mark of a missed control is read one way: the skip mark, and
        // the no-data mark the reading stations write for a control they did
        // not match, whose next leg they time from the last punch. A leg a
        // later lap covers is skipped, and that lap holds the missed legs
        // too; a leg nothing covers has no time.
        if (LapLegs::IsMissedControl(r.LapTime(k))) {
            const int covering = LapLegs::CoveringLeg(k, n, lapOf);
            if (covering > 0) {
                r.SetInvalidLapTime(k, clsLapAnalyzedData::SkippedLeg);
                r.SetLapTime(k, Skipped);
                if (r.InvalidLapTime(covering) == 0)
                    r.SetInvalidLapTime(covering, k);
            } else {
                r.SetInvalidLapTime(k, clsLapAnalyzedData::NoLegTime);
                r.SetLapTime(k, NoTime);
            }
        }

        const TimeValue leg = r.LapTime(k);
        if (totalLost || leg == NoTime) {
            totalLost = true;
            r.SetTotalTime(k, NoTime);
        } else if (leg == Skipped) {
            // The covering lap brings the skipped time in later.
            r.SetTotalTime(k, NoTime);
        } else {
            // Whole seconds, whole days kept: a total past 24 hours must not
            // wrap to a small time and a top rank.
            s = (s + leg).roundedToSecond();
            r.SetTotalTime(k, s);
        }
    }
}

void clsLapAnalyzer::rankLegs()
{
    const int n = m_legCount;
    QStringList keys;
    for (int i = 1; i <= m_runners.count(); ++i)
        keys << QString::number(i);

    m_upperAverageTotal = TimeValue();
    for (int k = 1; k <= n; ++k) {
        SortData laps;
        SortData totals;
        std::vector<char> inLaps(size_t(m_runners.count()), 0);
        std::vector<char> inTotals(size_t(m_runners.count()), 0);
        for (int i = 1; i <= m_runners.count(); ++i) {
            const clsLapAnalyzedData& r = *m_runners.item(i);
            if (r.TotalTime(k) > TimeValue()) {
                totals.Add(r.TotalTime(k).milliseconds(), keys.at(i - 1));
                inTotals[size_t(i - 1)] = 1;
            }
            // A lap after a missed control covers it and is no lap of this
            // leg alone, whatever the runner's status.
            if (r.InvalidLapTime(k) == 0) {
                laps.Add(r.LapTime(k).milliseconds(), keys.at(i - 1));
                inLaps[size_t(i - 1)] = 1;
            }
        }
        laps.Calc();
        totals.Calc();
        for (int i = 1; i <= m_runners.count(); ++i) {
            clsLapAnalyzedData& r = *m_runners.item(i);
            if (inTotals[size_t(i - 1)])
                r.SetTotalRank(k, totals.RankOrder(keys.at(i - 1)));
            if (inLaps[size_t(i - 1)])
                r.SetLapRank(k, laps.RankOrder(keys.at(i - 1)));
        }
        const int best = qMin(laps.Count(), 3);
        qint64 sum = 0;
        for (int p = 1; p <= best; ++p)
            sum += laps.Value(p).toLongLong();
        m_upperAverage[size_t(k)] =
            best == 0 ? TimeValue() : TimeValue::fromMilliseconds(std::llround(double(sum) / double(best)));
        m_upperAverageTotal += m_upperAverage[size_t(k)];
    }
}

void clsLapAnalyzer::orderByResult()
{
    SortData order;
    for (const Runner& runner : m_runners) {
        const QString key = QString::number(runner->ID());
        order.Add(resultOrderValue(m_mainData.RunnerData(runner->ID())->Result()), key);
    }
    for (int p = 1; p <= order.Count(); ++p)
        m_rankOrder << order.Key(p);
}

void clsLapAnalyzer::weighLegs()
{
    const int n = m_legCount;
    for (int k = 1; k <= n; ++k)
        m_legWeight[size_t(k)] =
            m_upperAverageTotal.isZero() ? 1.0f / float(n) : ratio(m_upperAverage[size_t(k)], m_upperAverageTotal);
}

void clsLapAnalyzer::evaluate(clsLapAnalyzedData& r) const
{
    const int n = m_legCount;

    // Lap-time rates: each lap against its leg's expected time. A leg is
    // compared only where both its ends were punched, whatever the runner's
    // result: a covering lap holds legs whose controls he missed (a control
    // unit that failed), and measured against them it came out as the best
    // or worst of the leg and, weighed in, lifted the cruising rate so far
    // that every other leg read as time gained. It keeps its time and no
    // rate, miss time or share of the runner's pace.
    TimeValue run;
    TimeValue expected;
    for (int k = 1; k <= n; ++k) {
        const TimeValue lap = r.LapTime(k);
        if (r.IsCountedLap(k)) {
            const TimeValue own = m_upperAverage[size_t(k)];
            r.SetLapTimeRate(k, own.isZero() ? 0.0f : ratio(lap, own));
            run += lap;
            expected += own;
        } else {
            r.SetLapTimeRate(k, 0.0f);
        }
    }
    r.SetLapTimeRateAverage(expected.isZero() ? 0.0f : ratio(run, expected));

    // Cruising rate: the best legs' rates, weighted, until they make up more
    // than half of the course.
    // The legs by rate, best first; equal rates put the later leg first,
    // as every sort of the suite orders equal values.
    std::array<int, clsLapAnalyzedData::MaxLegs> legs{};
    int rated = 0;
    for (int k = 1; k <= n; ++k)
        if (r.LapTimeRate(k) > 0)
            legs[size_t(rated++)] = k;
    std::sort(legs.begin(), legs.begin() + rated, [&r](int a, int b) {
        const float x = r.LapTimeRate(a);
        const float y = r.LapTimeRate(b);
        return x != y ? x < y : a > b;
    });
    float w = 0;
    float weighted = 0;
    for (int p = 0; p < rated; ++p) {
        const int j = legs[size_t(p)];
        const float rate = r.LapTimeRate(j);
        if (r.IsCountedLap(j)) {
            w += m_legWeight[size_t(j)];
            weighted += rate * m_legWeight[size_t(j)];
        }
        if (w > 0.5f)
            break;
    }
    r.SetCruisingRate(w == 0 ? 0.0f : weighted / w);

    // Miss times against the cruising pace.
    TimeValue misses;
    TimeValue measured;
    for (int k = 1; k <= n; ++k) {
        TimeValue miss;
        if (r.IsCountedLap(k)) {
            miss = r.LapTime(k) - scaled(m_upperAverage[size_t(k)], r.CruisingRate());
        } else {
            r.SetMissTime(k, TimeValue());
            continue;
        }
        r.SetMissTime(k, miss);
        if (miss > TimeValue())
            misses += miss;
        measured += r.LapTime(k);
    }
    r.SetMissTimeTotal(misses);

    if (measured > TimeValue()) {
        // A finish total that is no time (a leg without data) leaves nothing
        // to take the misses from.
        const TimeValue finish = r.TotalTime(n);
        r.SetNoMissTime(finish == NoTime ? TimeValue() : finish - misses);
        r.SetMissRate(ratio(misses, measured));
    } else {
        r.SetNoMissTime(TimeValue());
        r.SetMissRate(0.0f);
    }
}

bool clsLapAnalyzer::IsAnalyzedDataExist(qint32 id) const
{
    return m_runners.contains(QString::number(id));
}

std::shared_ptr<const clsLapAnalyzedData> clsLapAnalyzer::AnalyzedData(qint32 id) const
{
    if (const Runner* found = m_runners.find(QString::number(id)))
        return *found;
    return std::make_shared<clsLapAnalyzedData>();
}

TimeValue clsLapAnalyzer::LapTimeUpperAverage(int index) const
{
    return m_upperAverage[size_t(checkedLeg(index))];
}

float clsLapAnalyzer::LegWeight(int index) const
{
    return m_legWeight[size_t(checkedLeg(index))];
}
