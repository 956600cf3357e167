/*
 * Turns a stretch shared by several classes into an analyser or a results holder of its own. For
 * each listed class, fill looks up the records in the current data set, and MakeSegmentLap cuts
 * each runner's record to the stretch. The target then receives these new records as if they were
 * a class. The class list must therefore still match the loaded data when either is requested.
 */
#include "clsSegmentData.h"

#include "VantrelContext.h"
#include "VantrelGeneral.h"
#include "clsAnalyzer.h"
#include "clsClassData.h"
#include "clsLapData.h"
#include "clsResultsHolder.h"
#include "clsVantrel2.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

#include <stdexcept>

namespace Vantrel2 {

QStringList clsSegmentData::TargetClassList() const
{
    QStringList entries;
    for (const auto& target : m_targetClasses)
        entries << target.second;
    return entries;
}

// The first entry of a class wins, and case does not matter: after "A;2", an entry "a;5" is
// dropped. The whole entry is kept, so TargetClassList returns it unchanged.
void clsSegmentData::SetTargetClassList(const QStringList& entries)
{
    m_targetClasses.clear();
    for (const QString& entry : entries) {
        const QString name = ::CbasGeneral::GetField(entry, 1, QStringLiteral(";"));
        const QString folded = name.toCaseFolded();
        const bool listed = std::any_of(m_targetClasses.begin(), m_targetClasses.end(),
                                        [&](const auto& t) { return t.first.toCaseFolded() == folded; });
        if (!listed)
            m_targetClasses.emplace_back(name, entry);
    }
}

void clsSegmentData::addTargetClass(const QString& className, int startLeg)
{
    const QString folded = className.toCaseFolded();
    for (const auto& target : m_targetClasses)
        if (target.first.toCaseFolded() == folded)
            return;
    m_targetClasses.emplace_back(className, className + u';' + QString::number(startLeg));
}

// Builds a separate record, so the analyser or holder can work on it without touching the runner's
// own.
std::shared_ptr<clsLapData> clsSegmentData::MakeSegmentLap(const _clsLapData& lapData, int startLeg) const
{
    auto cut = std::make_shared<clsLapData>();
    cut->SetAge(lapData.Age());
    cut->SetClubName(lapData.ClubName());
    cut->SetEcard(lapData.Ecard());
    cut->SetID(lapData.ID());
    cut->SetRank(lapData.Rank());
    cut->SetRankFix(lapData.RankFix());
    cut->SetRunnerName(lapData.RunnerName());
    cut->SetSeed(lapData.Seed());
    cut->SetSerialNum(lapData.SerialNum());
    cut->SetSex(lapData.Sex());

    // Lap raises the count of the record it reads; the runner's own record
    // must not change, so the library's records are read without it.
    auto lap = [&](int index) {
        // lapTime would answer a leg out of range with zero, which would pass for a missing time;
        // the check makes a wrong start leg fail instead.
        if (index < 1 || index > clsLapData::MaxLegs)
            throw std::out_of_range("lap index " + std::to_string(index) + " out of range");
        if (const auto own = dynamic_cast<const clsLapData*>(&lapData))
            return own->lapTime(index);
        return TimeValue::fromDays(const_cast<_clsLapData&>(lapData).Lap(index)->Value());
    };

    // The start moves on by the legs before the stretch. With startLeg 3, a start of 10:00:00 and
    // legs of 2:00 and 3:00, it becomes 10:05:00. A zero start stays zero, and a leg without a
    // time adds nothing.
    TimeValue start = TimeValue::fromDays(lapData.StartTime()->Value());
    if (!start.isZero())
        for (int leg = 1; leg < startLeg; ++leg)
            if (lap(leg) > TimeValue())
                start += lap(leg);
    cut->setStartTime(start);

    TimeValue total;
    // A stretch has one leg more than its controls. With 2 controls and startLeg 4, legs 4, 5 and
    // 6 become legs 1, 2 and 3.
    for (int i = 1; i <= m_controlCount + 1; ++i) {
        const TimeValue value = lap(startLeg + i - 1);
        cut->setLapTime(i, value);
        if (value > TimeValue())
            total += value;
        else
            total = clsTimeValue::Skip;
    }
    // The result is never left empty, because clsResultsHolder::AddLap drops records without one.
    cut->SetResult(total > TimeValue() ? ::CbasGeneral::FormatTime(total, QStringLiteral("h\\:nn\\:ss"))
                                       : QStringLiteral("DISQ"));
    return cut;
}

// A template because the analyser and the results holder take the same calls here. Sex is compared
// exactly, and an empty option takes every runner.
template<typename Target>
void clsSegmentData::fill(Target& target, const QString& sexOption) const
{
    target.SetControlCount(m_controlCount);
    const auto root = VantrelContext::instance().currentRoot();
    for (const auto& [name, entry] : m_targetClasses) {
        // Classes are looked up by name at each call, so one removed since the list was made
        // raises an error rather than giving a partial result.
        const auto classData = root ? std::static_pointer_cast<clsClassData>(root->ClassData(name)) : nullptr;
        if (!classData)
            throw std::runtime_error("segment class " + name.toStdString() + " is no longer in the data set");
        // The second field of the entry is the start leg: "A;4" gives 4.
        const int startLeg = NumberText::leadingWholeNumber(::CbasGeneral::GetField(entry, 2, QStringLiteral(";")));
        for (const auto& record : classData->records())
            if (sexOption.isEmpty() || record->Sex() == sexOption)
                target.AddLap(MakeSegmentLap(*record, startLeg));
    }
    // The option is added to the name, so a list for one sex can be told from the full one.
    target.SetDataSetName(sexOption.isEmpty() ? m_segmentName : m_segmentName + QStringLiteral(" - ") + sexOption);
}

// Each call cuts the records afresh, so the caller gets an independent analyser that reflects the
// data set at that moment.
std::shared_ptr<_clsAnalyzer> clsSegmentData::Analyzer(const QString& sexOption) const
{
    auto analyzer = std::make_shared<clsAnalyzer>();
    fill(*analyzer, sexOption);
    return analyzer;
}

std::shared_ptr<_clsResultsHolder> clsSegmentData::ResultsHolder(const QString& sexOption) const
{
    auto holder = std::make_shared<clsResultsHolder>();
    fill(*holder, sexOption);
    return holder;
}

} // namespace Vantrel2
