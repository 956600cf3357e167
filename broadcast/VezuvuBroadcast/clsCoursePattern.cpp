#include "clsCoursePattern.h"

#include <common/CbasGeneral.h>
#include <common/CclsSort.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>

#include <QSet>

namespace {

// Runners without a start time go after every start of the day.
constexpr qint64 NoStartValue = 100000;
// A status result's code number is multiplied by this, so that every code
// stands after every time and the codes keep their own order.
constexpr qint64 StatusResultFactor = 100000;
// An untimed result that is not a status result ("OK", an empty result):
// after the last second of a day, before the first status result.
constexpr qint64 UntimedResultValue = StatusResultFactor - 1;

std::shared_ptr<clsClassData> classAt(const clsMainData& mainData, int position)
{
    return mainData.ClassData(position);
}

} // namespace

QStringList clsCoursePattern::CourseList() const
{
    const int count = m_mainData.ClassCount();
    QStringList entries;
    for (int i = 1; i <= count; ++i) {
        const auto data = classAt(m_mainData, i);
        entries << QString::number(i) + u',' + (data ? data->ClassName() : QString());
    }
    // Any course number may be in use: a set of the courses already listed
    // rather than a table of fixed size. Only positive numbers make a group,
    // because minus the number is the group's pattern number and must not
    // read as a class position.
    QSet<qint32> done;
    for (int d = 1; d <= count; ++d) {
        const auto first = classAt(m_mainData, d);
        if (!first)
            continue;
        const qint32 course = first->CourseNo();
        if (course <= 0 || done.contains(course))
            continue;
        QStringList names;
        for (int i = d; i <= count; ++i) {
            const auto data = classAt(m_mainData, i);
            if (data && data->CourseNo() == course)
                names << data->ClassName();
        }
        if (names.size() > 1) {
            entries << u'-' + QString::number(course) + u',' + names.join(u'/');
            done.insert(course);
        }
    }
    return entries;
}

clsCoursePattern::Entry clsCoursePattern::Separate(const QString& entry)
{
    const qsizetype comma = entry.indexOf(u',');
    Entry result;
    const QString number = comma < 0 ? entry : entry.left(comma);
    bool ok = false;
    result.patternNo = number.trimmed().toInt(&ok);
    if (!ok)
        result.patternNo = 0;
    result.text = comma < 0 ? QString() : entry.mid(comma + 1);
    return result;
}

void clsCoursePattern::setCourseNo(qint32 patternNo)
{
    const int count = m_mainData.ClassCount();
    if (patternNo == 0 || patternNo > count)
        return;
    m_courseNo = patternNo;
    if (patternNo > 0) {
        m_class = classAt(m_mainData, patternNo);
        m_typicalClass = m_class;
        m_rankOrder = Collection<qint32>();
        if (!m_class)
            return;
        const RunnerCollection& results = m_class->ResultOrder();
        for (int i = 1; i <= results.count(); ++i) {
            const auto& runner = results.item(i);
            m_rankOrder.add(runner->Rank(), QString::number(runner->ID()));
        }
        return;
    }
    m_class.reset();
    buildCourse(-patternNo);
}

qint64 clsCoursePattern::ResultValue(const clsRunnerData& runner)
{
    if (runner.Status() == rdsDISQ)
        return qint64(basCommonData::ParseResultCode(runner.Result())) * StatusResultFactor;
    // A negative fallback tells "no time" apart from a time of 0:00:00.
    const TimeValue noTime = TimeValue::fromSeconds(-1);
    const TimeValue time = CbasGeneral::TextToDate(runner.Result(), noTime);
    if (time == noTime)
        return UntimedResultValue;
    return CbasGeneral::TimeToSeconds(time);
}

void clsCoursePattern::buildCourse(qint32 courseNo)
{
    m_startOrder = RunnerCollection();
    m_resultOrder = RunnerCollection();
    m_runnerIDs = RunnerCollection();
    m_rankOrder = Collection<qint32>();
    m_typicalClass.reset();
    SortData starts;
    SortData results;
    QHash<QString, std::shared_ptr<clsRunnerData>> byKey;
    const int count = m_mainData.ClassCount();
    for (int i = 1; i <= count; ++i) {
        const auto data = classAt(m_mainData, i);
        if (!data || data->CourseNo() != courseNo)
            continue;
        if (!m_typicalClass)
            m_typicalClass = data;
        const RunnerCollection& ids = data->RunnerIDs();
        for (int r = 1; r <= ids.count(); ++r) {
            const auto& runner = ids.item(r);
            const QString key = QString::number(runner->ID());
            if (byKey.contains(key))
                continue;
            byKey.insert(key, runner);
            m_runnerIDs.add(runner, key);
            qint64 start = CbasGeneral::TimeToSeconds(runner->StartTime());
            if (start == 0)
                start = NoStartValue;
            starts.Add(start, key);
            if (runner->Status() == rdsNoRet || runner->Status() == rdsDNS)
                continue;
            results.Add(ResultValue(*runner), key);
        }
    }
    for (int i = 1; i <= starts.Count(); ++i) {
        const QString key = starts.Key(i);
        m_startOrder.add(byKey.value(key), key);
    }
    results.Calc();
    for (int i = 1; i <= results.Count(); ++i) {
        const QString key = results.Key(i);
        const auto& runner = byKey.value(key);
        m_resultOrder.add(runner, key);
        m_rankOrder.add(runner->Status() == rdsDISQ ? -2 : results.RankOrder(key), key);
    }
}

const RunnerCollection& clsCoursePattern::StartOrder() const
{
    return m_class ? m_class->StartOrder() : m_startOrder;
}

const RunnerCollection& clsCoursePattern::ResultOrder() const
{
    return m_class ? m_class->ResultOrder() : m_resultOrder;
}

const RunnerCollection& clsCoursePattern::RunnerIDs() const
{
    return m_class ? m_class->RunnerIDs() : m_runnerIDs;
}
