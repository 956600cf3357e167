/*
 * Collects lap records into two sorted lists keyed by result time: the full set and the selection
 * that callers step through. Adding a class or course ends in AddLap, which puts each accepted
 * record in both lists. The select methods then rebuild the selection from the full set, reusing
 * its keys. CalcRank must follow the last change before ranks are read.
 */
#include "clsResultsHolder.h"

#include "VantrelGeneral.h"
#include "basVantrelCommon.h"
#include "clsClassData.h"
#include "clsLapData.h"
#include "clsVantrel2.h"

#include <stdexcept>
#include <string>

namespace Vantrel2 {

void clsResultsHolder::Clear()
{
    m_fullSet.Clear();
    m_selection.Clear();
    m_records.clear();
    m_fields.clear();
}

// A null record or one with an empty result is left out, so the count can be lower than the number
// of records in the class.
void clsResultsHolder::AddLap(std::shared_ptr<_clsLapData> lapObject)
{
    if (!lapObject || lapObject->Result().isEmpty())
        return;
    // Milliseconds keep equal results equal: a key in days could differ in
    // the last bit between two readings of the same time.
    const QVariant key = QVariant::fromValue(basVantrelCommon::ResultKey(lapObject->Result()).milliseconds());
    m_records.push_back(std::move(lapObject));
    // Both lists hold the address of the same stored pointer, so it must be taken after the push.
    m_selection.AddObject(key, &m_records.back());
    m_fullSet.AddObject(key, &m_records.back());
}

void clsResultsHolder::addClassData(const std::shared_ptr<clsClassData>& classData)
{
    if (!classData)
        return;
    m_fields.addClassNames(*classData);
    for (const auto& lap : classData->records())
        AddLap(lap);
    m_fields.takeCourseFigures(*classData);
}

void clsResultsHolder::AddClass(const QString& className)
{
    addClassData(DataSetFields::findClass(className));
}

void clsResultsHolder::AddClass(int classIndex)
{
    addClassData(DataSetFields::findClass(classIndex));
}

void clsResultsHolder::AddCourse(qint32 courseNum)
{
    for (const QString& className : DataSetFields::classNamesOfCourse(courseNum))
        AddClass(className);
}

std::shared_ptr<_clsLapData> clsResultsHolder::record(const CclsSort& list, int index)
{
    // Indexes run from 1 to Count; others give null, whereas RankInDataSet throws.
    if (index < 1 || index > list.Count())
        return nullptr;
    return *list.ObjectItemAs<std::shared_ptr<_clsLapData>>(index);
}

QString clsResultsHolder::RankInDataSet(int index) const
{
    if (index < 1 || index > Count())
        throw std::out_of_range("result line " + std::to_string(index) + " out of range");
    // A result that is not a time, such as DISQ, has no rank and gives an empty text.
    if (!CbasGeneral::ReadResultTime(record(m_selection, index)->Result()))
        return QString();
    return QString::number(m_selection.LineObject(index).RankOrder);
}

void clsResultsHolder::CalcRank()
{
    if (Count() == 0)
        return;
    m_selection.CalcRankOrder();
    m_fullSet.CalcRankOrder();
    int ranked = 0;
    for (int i = 1; i <= Count(); ++i)
        if (!record(m_selection, i)->Rank().isEmpty())
            ++ranked;
    // Ranks count as available when at least half of the selected records carry one: 3 of 6 is
    // enough, 2 of 5 is not.
    m_rankIsAvailable = double(ranked) / double(Count()) >= 0.5;
}

// Adds to the present selection without clearing it; call SelectNone first to select a single
// runner.
void clsResultsHolder::SelectItem(qint32 serialNum)
{
    for (int i = 1; i <= m_fullSet.Count(); ++i) {
        const auto& line = m_fullSet.LineObject(i);
        if ((*static_cast<std::shared_ptr<_clsLapData>*>(line.ObjectItem))->SerialNum() == serialNum)
            m_selection.AddObject(line.SortKey, line.ObjectItem);
    }
}

void clsResultsHolder::SelectAll()
{
    m_selection.Clear();
    for (int i = 1; i <= m_fullSet.Count(); ++i) {
        const auto& line = m_fullSet.LineObject(i);
        m_selection.AddObject(line.SortKey, line.ObjectItem);
    }
}

} // namespace Vantrel2
