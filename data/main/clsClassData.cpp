/*
 * Answers queries about one class from its stored fields and applies the changes made to them.
 * Adding or removing a runner touches only m_runners and raises m_startOrderChanged; m_startOrder
 * keeps its old contents until SetStartOrder replaces it. TopStart, LastStart and
 * UpdateKakuteiRecord read that order, so they reflect such a change only after it is rebuilt.
 */
#include "clsClassData.h"
#include "clsClassData_p.h"

#include "basDataMain_p.h"
#include "clsRunnerData_p.h"

#include <common/CbasGeneral.h>

namespace {

// Both constants are full-width and compared exactly, so a half-width EMIT matches neither and the
// punch-specific counts become 0.
const QString PunchCC = QStringLiteral("ＣＣ");
const QString PunchEmit = QStringLiteral("ＥＭＩＴ");

// Guards both reads and writes of m_counts, so an out-of-range dataType never indexes the array.
bool isStoredCount(int dataType)
{
    return (dataType >= mdrPreEntry && dataType <= mdrGenuinAll) || dataType == mdrGenuinOpenEntry
        || dataType == mdrGenuinDNS;
}

} // namespace

TimeValue clsClassData::CurrentLimitTime() const
{
    if (!m_currentLimitTime.isZero())
        return m_currentLimitTime;
    if (!m_limitTime.isZero())
        return m_limitTime;
    return TimeValue::fromHms(23, 59, 59);
}

TimeValue clsClassData::CurrentPrizeTime() const
{
    if (!m_currentPrizeTime.isZero())
        return m_currentPrizeTime;
    return TimeValue::fromHms(12, 59, 59);
}

qint32 clsClassData::RunnerCount(int dataType) const
{
    // mdrAll follows m_runners at once, while stored counts change only through SetRunnerCount.
    switch (dataType) {
    case mdrAll: return m_runners.count();
    case mdrCC: return m_punchType == PunchCC ? m_runners.count() : 0;
    case mdrEcard: return m_punchType == PunchEmit ? m_runners.count() : 0;
    case mdrGenuinCC: return m_punchType == PunchCC ? m_counts[mdrGenuinAll] : 0;
    case mdrGenuinEcard: return m_punchType == PunchEmit ? m_counts[mdrGenuinAll] : 0;
    default: return isStoredCount(dataType) ? m_counts[dataType] : 0;
    }
}

bool clsClassData::UseEcard() const
{
    return m_punchType == PunchEmit;
}

TimeValue clsClassData::TopStart() const
{
    return m_startOrder.isEmpty() ? TimeValue() : m_startOrder.item(1)->StartTime();
}

TimeValue clsClassData::LastStart() const
{
    // Positions start at 1, so the last one equals count().
    return m_startOrder.isEmpty() ? TimeValue() : m_startOrder.item(m_startOrder.count())->StartTime();
}

void clsClassDataPrivate::AddRunner(const std::shared_ptr<clsRunnerData>& runner)
{
    const QString key = QString::number(runner->ID());
    if (!m_runners.contains(key))
        m_runners.add(runner, key);
    m_startOrderChanged = true;
}

void clsClassDataPrivate::RemoveRunner(const clsRunnerData& runner)
{
    const int position = m_runners.positionOf(QString::number(runner.ID()));
    if (position > 0)
        m_runners.remove(position);
    m_startOrderChanged = true;
}

void clsClassDataPrivate::SetClassName(const QString& value)
{
    m_className = value;
    if (m_hankaku.isEmpty())
        SetHankaku(value);
}

void clsClassDataPrivate::SetHankaku(const QString& value)
{
    // An empty value is ignored, so a short name once set cannot be cleared here.
    if (!value.isEmpty())
        m_hankaku = CbasGeneral::ToHalfWidth(value, true, true, true, true, false, true).toLower();
}

void clsClassDataPrivate::SetPunchType(const QString& value)
{
    m_punchType = value.isEmpty() ? PunchCC : value;
}

void clsClassDataPrivate::SetShiftTime(TimeValue value)
{
    // Stored before the loop because the start times read there depend on the shift.
    m_shiftTime = value;
    for (const std::shared_ptr<clsRunnerData>& runner : m_runners) {
        clsRunnerDataPrivate& r = clsRunnerDataPrivate::get(*runner);
        r.matrix().SetStartTime(r.StartTime());
        r.SetNextRunnerStartTime(r.GoalTime());
    }
}

void clsClassDataPrivate::SetRunnerCount(int dataType, qint32 count)
{
    if (isStoredCount(dataType))
        m_counts[dataType] = count;
}

// With kakuteiTime 12:00:00 and the latest starter out since 10:30:00, the record becomes 1:30:00.
void clsClassDataPrivate::UpdateKakuteiRecord(TimeValue kakuteiTime)
{
    const TimeValue oneDay = TimeValue::fromMilliseconds(TimeValue::MsPerDay);
    // The latest starter still out; one without a start time confirms nothing.
    TimeValue lastOut;
    // Going backwards, the first runner without a result is the latest starter; others still out
    // come earlier in the order.
    for (int p = m_startOrder.count(); p >= 1; --p) {
        const clsRunnerData& runner = *m_startOrder.item(p);
        if (runner.Result().isEmpty()) {
            lastOut = runner.StartTime().isZero() ? oneDay : runner.StartTime();
            break;
        }
    }
    // Zero means nobody is out, since a missing start time was turned into oneDay above.
    if (lastOut.isZero())
        m_kakuteiRecord = oneDay;
    else if (basDataMain::WholeSeconds(lastOut) >= basDataMain::WholeSeconds(oneDay))
        m_kakuteiRecord = TimeValue();
    else
        m_kakuteiRecord = kakuteiTime - lastOut;
}
