/*
 * Works out running times and the place such a time would take among results already in. Times are
 * rounded to whole seconds before they are subtracted or compared. The two place counts treat an
 * equal time differently, so they are not interchangeable. TimeCalcLine joins the pieces into one
 * line of text.
 */
#include "BroadcastRunnerTime.h"

#include <common/CbasGeneral.h>
#include <data/main/clsClassData.h>
#include <platform/clock/ProgramClock.h>

#include <cstdlib>

namespace BroadcastRunnerTime {

namespace {

constexpr qint64 LastSecondOfDay = 86400 - 1;

} // namespace

TimeValue TimeOfDayNow()
{
    const QTime time = ProgramClock::now().time();
    return TimeValue::fromHms(time.hour(), time.minute(), time.second());
}

bool IsFreeStart(TimeValue start)
{
    // The limit is 86399 seconds, which is 23:59:59.
    return start.isZero() || start.roundedSeconds() >= LastSecondOfDay;
}

std::optional<TimeValue> ResultTime(const clsRunnerData& runner)
{
    const QString result = runner.Result();
    if (result.trimmed().isEmpty())
        return std::nullopt;
    // Full-width digits are made half-width before the text is read as a time.
    const std::optional<TimeValue> time = CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(result));
    if (!time)
        return std::nullopt;
    return time->roundedToSecond();
}

TimeValue Elapsed(TimeValue now, TimeValue start)
{
    return now.roundedToSecond() - start.roundedToSecond();
}

int SeedRankEquivalent(const RunnerCollection& resultOrder, TimeValue elapsed)
{
    // The first time below elapsed, seen from the back, settles the answer. With results 10:00,
    // 10:30, 10:30, 11:00 and elapsed 10:30 it stops at k = 1 and returns 2.
    for (int k = resultOrder.count(); k >= 1; --k) {
        const clsRunnerData& runner = *resultOrder.item(k);
        if (runner.Status() == rdsDISQ)
            continue;
        const std::optional<TimeValue> result = ResultTime(runner);
        if (result && *result < elapsed)
            return k + 1;
    }
    return 1;
}

int PlaceWorth(const RunnerCollection& resultOrder, TimeValue elapsed)
{
    const int n = resultOrder.count();
    for (int i = 1; i <= n; ++i) {
        const std::optional<TimeValue> result = ResultTime(*resultOrder.item(i));
        // An equal time is passed over: the same four results and 10:30 give 4 here.
        if (!result || *result > elapsed)
            return i;
    }
    return n + 1;
}

QString FormatSpan(TimeValue span)
{
    // The sign is taken off before the division and put back at the end: -3725 seconds becomes
    // "-1:02:05".
    const qint64 total = std::abs(span.roundedSeconds());
    QString text = QString::number(total / 3600) + u':' + QStringLiteral("%1").arg((total / 60) % 60, 2, 10, QChar(u'0'))
        + u':' + QStringLiteral("%1").arg(total % 60, 2, 10, QChar(u'0'));
    return span.roundedSeconds() < 0 ? u'-' + text : text;
}

std::optional<QString> TimeCalcLine(const clsRunnerData& runner, TimeValue now)
{
    const TimeValue elapsed = Elapsed(now, runner.StartTime());
    // The very second of the start still gives no line.
    if (elapsed <= TimeValue())
        return std::nullopt;
    const clsClassData* classData = runner.ClassData();
    const int place = classData ? PlaceWorth(classData->ResultOrder(), elapsed) : 1;
    return FormatSpan(elapsed) + u' ' + runner.ClassName() + u' ' + QString::number(place) + QStringLiteral("位相当")
        + u' ' + CbasGeneral::RemoveSpaces(runner.Namae()) + u'(' + CbasGeneral::RemoveSpaces(runner.Shozoku())
        + QStringLiteral(") ");
}

} // namespace BroadcastRunnerTime
