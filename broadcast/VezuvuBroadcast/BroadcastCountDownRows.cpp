/*
 * Turns the event's classes into the table of the winner countdown, built afresh from the data
 * model on each call with no state kept between calls. Build finds a class's leader in its result
 * order, then sets the leader's time against the time elapsed for the last starter still out.
 * RemainingText words the difference; cases with nothing to count down get a fixed text.
 */
#include "BroadcastCountDownRows.h"

#include "BroadcastRunnerTime.h"

#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/text/basCommonData.h>

namespace BroadcastCountDownRows {

namespace {

const QString NobodyBack = QStringLiteral("未定（帰還者無し）");
const QString AllBack = QStringLiteral("○確定済（全員帰還）");
const QString WaitingForGoal = QStringLiteral("未定（ゴール待ち）");
const QString Certain = QStringLiteral("○確定済み");

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
}

// The class's leader: the first of the result order with a rank; a pinch
// runner or a reference record (rank -1) and the disqualified (-2) lead
// nobody.
const clsRunnerData* leaderOf(const RunnerCollection& resultOrder)
{
    for (int i = 1; i <= resultOrder.count(); ++i) {
        const clsRunnerData* runner = resultOrder.item(i).get();
        if (runner->Rank() >= 1)
            return runner;
    }
    return nullptr;
}

QString remainingCell(const clsRunnerData* leader, const RunnerCollection& startOrder, TimeValue now)
{
    // The last runner out in start order, and whether anyone out has no
    // start to count from.
    const clsRunnerData* lastOut = nullptr;
    bool unknownStartOut = false;
    // Positions count from 1. Going backward makes the first runner found out the last starter,
    // but the loop runs on, since an earlier entry may be out without a start time.
    for (int i = startOrder.count(); i >= 1; --i) {
        const clsRunnerData* runner = startOrder.item(i).get();
        if (runner->Status() != rdsNoRet)
            continue;
        if (!lastOut)
            lastOut = runner;
        if (BroadcastRunnerTime::IsFreeStart(runner->StartTime()))
            unknownStartOut = true;
    }
    // Tested before the leader, so a class with everyone back is settled even if nobody in it has
    // a rank.
    if (!lastOut)
        return AllBack;
    const std::optional<TimeValue> leaderTime = leader ? BroadcastRunnerTime::ResultTime(*leader) : std::nullopt;
    // A runner out without a start time could still beat the leader: the
    // win is not certain while he is out.
    if (!leaderTime || unknownStartOut)
        return WaitingForGoal;
    const TimeValue elapsed = BroadcastRunnerTime::Elapsed(now, lastOut->StartTime());
    // Strictly greater, since a runner out for exactly the leader's time could still tie: 30:00
    // against 30:00 gives a remaining time of 0, not a certain win.
    if (elapsed > *leaderTime)
        return Certain;
    return RemainingText(*leaderTime - elapsed);
}

} // namespace

QString RemainingText(TimeValue remaining)
{
    const qint64 seconds = remaining.roundedSeconds();
    const qint64 minutes = seconds / 60;
    // 125 seconds give 2 minutes 05 seconds; from ten minutes up the seconds are dropped, so 754
    // give 12 minutes.
    if (seconds < 10 * 60)
        return QStringLiteral("★あと %1分%2秒").arg(minutes).arg(twoDigits(seconds % 60));
    if (seconds < 60 * 60)
        return QStringLiteral("あと %1分").arg(twoDigits(minutes));
    return QStringLiteral("あと %1時間%2分").arg(seconds / 3600).arg(twoDigits(minutes % 60));
}

BroadcastRows Build(const clsMainData& mainData, TimeValue now)
{
    BroadcastRows rows;
    rows.headers = QStringList{QStringLiteral("クラス"), QStringLiteral("優勝確定まで"), QStringLiteral("現在の１位")};
    const int classCount = mainData.ClassCount();
    rows.rows.reserve(classCount);
    for (int k = 1; k <= classCount; ++k) {
        const std::shared_ptr<clsClassData> classData = mainData.ClassData(k);
        BroadcastRows::Row row;
        row.cells.resize(ColumnCount);
        row.cells[ClassName] = classData->ClassName();
        rows.rowMap.insert(k, 0);
        const RunnerCollection& resultOrder = classData->ResultOrder();
        // Without this test a class with no runners at all would find nobody out and read as all
        // returned.
        if (resultOrder.isEmpty()) {
            row.cells[Remaining] = NobodyBack;
        } else {
            const clsRunnerData* leader = leaderOf(resultOrder);
            row.cells[Remaining] = remainingCell(leader, classData->StartOrder(), now);
            if (leader) {
                row.cells[Leader] = basCommonData::FormatRunnerField(mainData, *leader, 4);
                rows.rowMap[k] = leader->ID();
            }
        }
        rows.rows << row;
    }
    return rows;
}

} // namespace BroadcastCountDownRows
