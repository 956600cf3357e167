// The change records that carry results: automatic (e-card) and manual
// timing, results-centre corrections, absentees, reference records and
// substitutes, the goal-timer (GSYS) table and lap times.

#include "ChangeApplier.h"
#include "basDataMain_p.h"
#include "clsGoalEvent_p.h"
#include "clsMainData_p.h"
#include "clsVezuvuDataSystem_p.h"

#include <common/CbasGeneral.h>

using basDataMain::WholeSeconds;

namespace {

// The note texts start with a particle because the runner's ID is put in front of them: ID 101
// gives "101は欠席に…". A reworded text has to keep reading as the rest of that sentence.
const QString AbsenceCancelled = QStringLiteral("は欠席に設定されていましたが、記録が入力されたので欠席を取り消しました。");
const QString GsysAbsenceCancelled =
    QStringLiteral("は欠席に設定されていましたが、ＧＳＹＳ記録が入力されたので欠席を取り消しました。");

// Goal-event types the programs hear after the data sort.
constexpr int AutoTimingChanged = 2;
constexpr int ManualTimingChanged = 3;

bool isSet(TimeValue value)
{
    // Zero and "no time" are the same thing here, so a time of 0:00:00 counts as not set. The
    // start, goal, record and lap checks below all rest on this.
    return WholeSeconds(value) != 0;
}

// A result text of a timing record: "OK" is a finish without remark.
QString timingResult(const QString& text)
{
    // Callers must tell an empty field from "OK" before calling, since both come back as an empty
    // string.
    return text == u"OK" ? QString() : text;
}

// The next relay leg starts at this runner's goal time.
void handOn(clsRunnerDataPrivate& runner)
{
    // Reads the goal time as it stands now, so it has to be called after the new times and results
    // have been stored. Called earlier, it would hand the old goal time to the next leg.
    runner.SetNextRunnerStartTime(runner.GoalTime());
}

// A runner marked absent who has a record after all did start.
void cancelAbsence(ChangeApplier& applier, clsRunnerDataPrivate& runner, const QString& noteTail)
{
    // Looks at the results centre's value alone, where applyAbsent writes its "DNS". Any other
    // code set there stays, even when a timing record comes in.
    if (runner.ResultMatrix().KsenResult() != u"DNS")
        return;
    runner.matrix().SetKsenResult(QString());
    // A same-day entry loses its "DNS" without a note; operators are told about pre-entered
    // runners only.
    if (runner.EntryType() == mdePreEntry)
        applier.note(QString::number(runner.ID()) + noteTail);
}

// A runner without a start-list start started when the card says: its goal
// time less its record.
bool freeStart(clsRunnerDataPrivate& runner)
{
    const clsResultMatrix& matrix = runner.ResultMatrix();
    // A start-list start is never overwritten, and both card times are needed. Once a start has
    // been derived it counts as set, so a later card record does not move it.
    if (isSet(runner.StartListStartTime()) || !isSet(matrix.AutoGoalTime()) || !isSet(matrix.AutoRecordTime()))
        return false;
    // A goal at 11:05:12 with a record of 1:05:12 gives a start of 10:00:00.
    runner.SetStartListStartTime(matrix.AutoGoalTime() - matrix.AutoRecordTime());
    return true;
}

// A time typed as elapsed digits ("10512" is 1:05:12); 0 when it is none.
TimeValue typedTime(const QString& text)
{
    // The fallback is a zero time, which isSet() takes as not set. Storing the result of an empty
    // or unreadable text therefore clears the value it is stored to.
    return CbasGeneral::TextToDate(CbasGeneral::ParseTimeText(text, true, QStringLiteral("hh:nn:ss")), TimeValue());
}

clsLapDataPrivate& lapRecord(ChangeApplier& applier, qint32 id)
{
    return applier.mainData().LapRecord(id);
}

// Queues the event rather than raising it: the data sort calls the goal event's Check() after it
// has ranked the classes, so ranks are up to date by then. While the applier is not connected,
// nothing is queued.
void queueGoalEvent(ChangeApplier& applier, int eventType, qint32 id)
{
    if (applier.connected())
        applier.system().goalEvent().Add(eventType, id);
}

// Timing kinds ----------------------------------------------------------------

void applyAutoTiming(ChangeApplier& applier, const ChangeRecord& record)
{
    const std::optional<qint32> id = applier.attempt([&] { return record.number(1); });
    if (!id)
        return;
    clsRunnerDataPrivate* runner = applier.runner(*id);
    // A record for an unknown ID is not kept for later. It leaves a note for the operator, and a
    // runner added afterwards under that ID does not receive it.
    if (!runner) {
        applier.note(QString::number(*id)
                     + QStringLiteral("に記録が入力されましたがこのＩＤは存在しません。スタートリストを確認してください。"));
        applier.setChanged();
        return;
    }
    const QString resultText = record.field(2);
    const QString result = timingResult(resultText);
    // A null result stands for an empty field, a pointer to an empty string for "OK". Passing the
    // string in both cases would lose the difference between "nothing sent" and "finished without
    // remark".
    runner->matrix().SetAutoTiming(resultText.isEmpty() ? nullptr : &result, record.time(3), record.time(4));
    if (resultText == u"ERROR")
        applier.note(QString::number(*id)
                     + QStringLiteral("はＥカードデータに異常があります。ペナレポートなどで確認してください。"));
    // The derived start moves the runner within its class's start list: without a start it sorts
    // under key 100000, with 10:00:00 under 36000. SortStartOrders skips a class whose flag is not
    // set, unless all start orders are to be redone, so the flag is needed here.
    if (freeStart(*runner)) {
        if (clsClassDataPrivate* classData = applier.classOf(*runner))
            classData->SetStartOrderChanged(true);
    }
    cancelAbsence(applier, *runner, AbsenceCancelled);
    handOn(*runner);
    queueGoalEvent(applier, AutoTimingChanged, *id);
    applier.setChanged();
    applier.markResults(*runner);
}

// Stores the parts of a manual timing record one by one: result in field 2, record time in field
// 3, goal time in field 4. A part that is empty or does not read as a time leaves the stored value
// alone, so a record may carry just one of them.
void applyManualTiming(ChangeApplier& applier, const ChangeRecord& record)
{
    const std::optional<qint32> id = applier.attempt([&] { return record.number(1); });
    if (!id)
        return;
    clsRunnerDataPrivate* runner = applier.runner(*id);
    if (!runner) {
        applier.note(QString::number(*id)
                     + QStringLiteral("に記録が入力されましたがこのＩＤは存在しません。このデータは無視されます。"));
        applier.setChanged();
        return;
    }
    clsResultMatrixPrivate& matrix = runner->matrix();
    // The test is on the raw field: "OK" passes it and clears an earlier manual result, while an
    // empty field keeps that result.
    if (!record.field(2).isEmpty())
        matrix.SetManualResult(timingResult(record.field(2)));
    if (const std::optional<TimeValue> recordTime = record.time(3))
        matrix.SetManualRecordTime(*recordTime);
    if (const std::optional<TimeValue> goalTime = record.time(4)) {
        // A second goal time for the same ID is most often a mistyped ID.
        const TimeValue old = matrix.ManualGoalTime();
        // Compared in whole seconds, so the same goal time sent again gives no note. A change from
        // 11:20:05 to 11:25:40 does, and the new time is stored either way. The old time has to be
        // read before SetManualGoalTime replaces it.
        if (isSet(old) && WholeSeconds(old) != WholeSeconds(*goalTime))
            applier.note(QString::number(*id) + QStringLiteral("のゴール時刻を ") + basDataMain::FormatHms(old)
                         + QStringLiteral(" から ") + record.field(4)
                         + QStringLiteral(" に変更しました。ＩＤ入力ミスの可能性があります。"));
        matrix.SetManualGoalTime(*goalTime);
    }
    cancelAbsence(applier, *runner, AbsenceCancelled);
    handOn(*runner);
    queueGoalEvent(applier, ManualTimingChanged, *id);
    applier.setChanged();
    applier.markResults(*runner);
}

// The older card record names the card, not the runner, and carries an item
// that is not read.
void applyEcardData(ChangeApplier& applier, const ChangeRecord& record)
{
    // Item 0 is the card number, 1 the result, 2 the record time and 4 the goal time; item 3 is
    // the one not read.
    const QStringList items = record.remainder().split(u',');
    // Without all five items the values cannot be told apart: applying them
    // anyway would take the card number for a runner ID.
    if (items.size() < 5) {
        applier.fail();
        return;
    }
    const std::optional<qint32> ecard = applier.attempt([&] { return ChangeValue::wholeNumber(items.at(0)); });
    if (!ecard)
        return;
    clsRunnerDataPrivate* runner = applier.runner(applier.mainData().SearchIDfromEcardNum(*ecard));
    if (!runner) {
        applier.setChanged();
        applier.markAll();
        return;
    }
    clsResultMatrixPrivate& matrix = runner->matrix();
    const QString result = timingResult(items.at(1));
    // An empty item and "OK" both arrive here as an empty string and leave the automatic result as
    // it is.
    if (!result.isEmpty())
        matrix.SetAutoResult(result);
    if (const std::optional<TimeValue> recordTime = ChangeValue::time(items.at(2)))
        matrix.SetAutoRecordTime(*recordTime);
    if (const std::optional<TimeValue> goalTime = ChangeValue::time(items.at(4)))
        matrix.SetAutoGoalTime(*goalTime);
    freeStart(*runner);
    // Unlike cancelAbsence, this writes the note for same-day entries too.
    if (matrix.KsenResult() == u"DNS") {
        matrix.SetKsenResult(QString());
        applier.note(QString::number(runner->ID()) + AbsenceCancelled);
    }
    applier.setChanged();
    applier.markAll();
}

// Reads the runner ID from item 0, a record time or result text from item 1, and lap times from
// item 2 on.
void applySiData(ChangeApplier& applier, const ChangeRecord& record)
{
    const QStringList items = record.remainder().split(u',');
    // Splitting gives at least one item even for an empty text, so item 0 can be read without a
    // size check. Item 1 has no such guarantee and is checked below.
    const std::optional<qint32> id = applier.attempt([&] { return ChangeValue::wholeNumber(items.at(0)); });
    if (!id)
        return;
    clsRunnerDataPrivate* runner = applier.runner(*id);
    if (!runner) {
        applier.setChanged();
        applier.markAll();
        return;
    }
    applier.step([&] {
        if (items.size() < 2)
            throw StepFailed("SI record without its result");
        // One item serves for both values: a text that reads as a time is the record time, and any
        // other text is filed as the automatic result.
        if (const std::optional<TimeValue> recordTime = ChangeValue::time(items.at(1)))
            runner->matrix().SetAutoRecordTime(*recordTime);
        else
            runner->matrix().SetAutoResult(items.at(1));
    });
    // Item 2 is lap 1, item 3 lap 2, and so on. Each lap has a step of its own, so one bad value
    // does not cost the runner the laps after it, and the laps are read even when the result step
    // failed.
    for (int k = 2; k < items.size(); ++k)
        applier.step([&] { lapRecord(applier, *id).SetLapTime(k - 1, ChangeValue::checkedTime(items.at(k))); });
    applier.setChanged();
    applier.markAll();
}

// Files a card log under its runner. The current form is "ID,type,log". The older raw form is
// first rewritten into it, so that both go through the same code below.
void applyEcardLog(ChangeApplier& applier, const ChangeRecord& record)
{
    QString remainder = record.remainder();
    // The two forms are told apart by the first field: a time there means a raw log, since the
    // current form has the runner ID in that place.
    if (record.time(1)) {
        // The older raw form: the log itself, the card number in brackets.
        const qsizetype open = remainder.indexOf(u'(');
        // The closing bracket is searched for after the opening one, so a stray ")" earlier in the
        // log is passed over. A missing "(" also ends up as -1, which lets one test cover both
        // cases.
        const qsizetype close = open < 0 ? -1 : remainder.indexOf(u')', open + 1);
        if (close < 0) {
            applier.fail();
            return;
        }
        const std::optional<qint32> ecard =
            applier.attempt([&] { return ChangeValue::wholeNumber(remainder.mid(open + 1, close - open - 1)); });
        if (!ecard)
            return;
        // If card 500 belongs to ID 12, the raw log "10:05:00 (500) 31,32" becomes
        // "12,REGNLY,10:05:00 (500) 31,32;". Below, this splits into ID 12, type REGNLY and the
        // log "10:05:00 (500) 31,32;". The ID is not checked here; one without a runner drops out
        // at the lookup below.
        remainder = QString::number(applier.mainData().SearchIDfromEcardNum(*ecard)) + QStringLiteral(",REGNLY,")
            + remainder + u';';
    }
    const qsizetype first = remainder.indexOf(u',');
    if (first < 0)
        return;
    // The log holds commas of its own: everything after the type is the log.
    const QString rest = remainder.mid(first + 1);
    const qsizetype second = rest.indexOf(u',');
    if (second >= 0) {
        const std::optional<qint32> id =
            applier.attempt([&] { return ChangeValue::wholeNumber(remainder.left(first)); });
        if (clsRunnerDataPrivate* runner = id ? applier.runner(*id) : nullptr) {
            runner->SetEcardLogType(rest.left(second));
            runner->SetEcardLog(rest.mid(second + 1));
        }
    }
    applier.setChanged();
}

// Results-centre kinds ----------------------------------------------------------

void applyKsenChange(ChangeApplier& applier, const ChangeRecord& record)
{
    const std::optional<qint32> id = applier.attempt([&] { return record.number(1); });
    if (!id)
        return;
    clsRunnerDataPrivate* runner = applier.runner(*id);
    if (!runner) {
        applier.note(QString::number(*id) + QStringLiteral("に記録が入力されましたがこのＩＤは存在しません。"));
        applier.setChanged();
        return;
    }
    clsResultMatrixPrivate& matrix = runner->matrix();
    QString resultValue;
    QString generated;
    TimeValue goalTimeValue;
    TimeValue recordTimeValue;
    TimeValue modifyValue;
    // One call reads both fields: field 2 as result, goal time or record time, field 3 as the time
    // adjustment. It is made even when field 2 is "*", because the adjustment is still needed
    // then.
    const NewKsenValueTypeConst kind = matrix.NewKsenValueTest(record.field(2), record.field(3), resultValue,
                                                               goalTimeValue, recordTimeValue, modifyValue, generated);
    // "*" keeps what the results centre holds.
    if (record.field(2) != u"*") {
        // The results centre holds one kind of value at a time, so setting one clears the other
        // two. Otherwise an old record time could stand beside a newly entered goal time.
        switch (kind) {
        case nvtResult:
            matrix.SetKsenResult(resultValue);
            matrix.SetKsenRecordTime(TimeValue());
            matrix.SetKsenGoalTime(TimeValue());
            break;
        case nvtGoalTime:
            matrix.SetKsenResult(QString());
            matrix.SetKsenRecordTime(TimeValue());
            matrix.SetKsenGoalTime(goalTimeValue);
            break;
        case nvtRecordTime:
            matrix.SetKsenResult(QString());
            matrix.SetKsenRecordTime(recordTimeValue);
            matrix.SetKsenGoalTime(TimeValue());
            break;
        case nvtNone: break;
        }
    }
    // The adjustment is kept or replaced independently of field 2, so "*" in one field and a value
    // in the other changes just that one.
    if (record.field(3) != u"*")
        matrix.SetModifyTime(modifyValue);
    handOn(*runner);
    applier.setChanged();
    applier.markResults(*runner);
}

void applyOldResultChange(ChangeApplier& applier, const ChangeRecord& record)
{
    clsRunnerDataPrivate* runner = applier.runnerOf(record);
    if (!runner) {
        applier.setChanged();
        applier.markAll();
        return;
    }
    clsResultMatrixPrivate& matrix = runner->matrix();
    QString resultValue;
    QString generated;
    TimeValue goalTimeValue;
    TimeValue recordTimeValue;
    TimeValue modifyValue;
    const NewKsenValueTypeConst kind = matrix.NewKsenValueTest(record.field(2), QString(), resultValue, goalTimeValue,
                                                               recordTimeValue, modifyValue, generated);
    // This older record has a single value field and no adjustment, so the adjustment stored for
    // the runner stays untouched.
    switch (kind) {
    case nvtGoalTime:
        matrix.SetKsenResult(QString());
        matrix.SetKsenRecordTime(TimeValue());
        matrix.SetKsenGoalTime(goalTimeValue);
        break;
    case nvtRecordTime:
        matrix.SetKsenResult(QString());
        matrix.SetKsenRecordTime(recordTimeValue);
        break;
    case nvtResult:
        // Each empty record takes back one value, looked for in the order result, record time,
        // goal time. With both a result and a goal time set, the first empty record removes the
        // result and a second one the goal time.
        if (!record.field(2).isEmpty())
            matrix.SetKsenResult(resultValue);
        // An empty value takes back the last thing the results centre set.
        else if (!matrix.KsenResult().isEmpty())
            matrix.SetKsenResult(QString());
        else if (isSet(matrix.KsenRecordTime()))
            matrix.SetKsenRecordTime(TimeValue());
        else
            matrix.SetKsenGoalTime(TimeValue());
        break;
    case nvtNone: break;
    }
    applier.setChanged();
    applier.markAll();
}

// Marks a runner absent by putting "DNS" in the results centre's value, the place cancelAbsence
// looks at, so a timing record that comes in later can take it back.
void applyAbsent(ChangeApplier& applier, const ChangeRecord& record)
{
    clsRunnerDataPrivate* runner = applier.runnerOf(record);
    // A runner with a result did start, whatever the absentee list says.
    if (!runner || !runner->Result().isEmpty())
        return;
    runner->matrix().SetKsenResult(QStringLiteral("DNS"));
    applier.setChanged();
    // An absence changes the status and counts of this class. UpdateStatusCounts goes over a
    // flagged class even when no other class has to be redone.
    if (clsClassDataPrivate* classData = applier.classOf(*runner))
        classData->SetStatusChanged(true);
}

void applyReferRecord(ChangeApplier& applier, const ChangeRecord& record)
{
    clsRunnerDataPrivate* runner = applier.runnerOf(record);
    if (!runner)
        return;
    runner->SetReferRecord(record.flag(2));
    applier.setChanged();
    // RankClass gives a reference runner rank -1 and leaves it out of the ranked list. That can
    // change the places of the others and, if it was the fastest, the winner's time from which the
    // prize and limit times are worked out.
    if (clsClassDataPrivate* classData = applier.classOf(*runner))
        classData->SetRankChanged(true);
}

void applyPinchRunner(ChangeApplier& applier, const ChangeRecord& record)
{
    clsRunnerDataPrivate* runner = applier.runnerOf(record);
    if (!runner)
        return;
    const bool pinch = record.flag(2);
    runner->SetPinchRunner(pinch);
    // Switching the substitute off also empties the name and club, so nothing of the former
    // substitute is left, whatever fields 3 and 4 hold.
    runner->SetPinchRunnerName(pinch ? record.field(3) : QString());
    runner->SetPinchRunnerShozoku(pinch ? record.field(4) : QString());
    applier.setChanged();
    // Substitutes are ranked like reference records, with -1 and outside the places, so the class
    // has to be ranked again.
    if (clsClassDataPrivate* classData = applier.classOf(*runner))
        classData->SetRankChanged(true);
}

void applyIrregularPermission(ChangeApplier& applier, const ChangeRecord& record)
{
    clsRunnerDataPrivate* runner = applier.runnerOf(record);
    if (!runner)
        return;
    runner->matrix().SetIrregularPermission(record.flag(2));
    applier.setChanged();
}

void applyOldLatePermission(ChangeApplier& applier, const ChangeRecord& record)
{
    if (clsRunnerDataPrivate* runner = applier.runnerOf(record))
        runner->matrix().SetIrregularPermission(record.flag(2));
    applier.setChanged();
    applier.markAll();
}

// A field that does not read as a time sets the adjustment to zero; it does not keep the earlier
// one.
void applyOldLateTime(ChangeApplier& applier, const ChangeRecord& record)
{
    if (clsRunnerDataPrivate* runner = applier.runnerOf(record))
        runner->matrix().SetModifyTime(record.time(2).value_or(TimeValue()));
    applier.setChanged();
    applier.markAll();
}

// Goal-timer kinds ----------------------------------------------------------------

// One goal-timer entry: the goal number taken from another runner loses that
// runner's manual goal time.
void setGoalEntry(ChangeApplier& applier, qint32 goal, qint32 id, TimeValue goalTime)
{
    clsGsysDataPrivate& gsys = applier.mainData().gsysData();
    // The old ID has to be read before the next step overwrites it. If goal 12 held ID 101 and now
    // gets 205, runner 101 loses its manual goal time and the note shows "101→205". The same ID
    // sent again changes nothing here, so a corrected time for the same runner gives no note.
    applier.step([&] {
        const qint32 old = gsys.ID(goal);
        if (old == id)
            return;
        clsRunnerDataPrivate* oldRunner = applier.runner(old);
        if (!oldRunner)
            return;
        oldRunner->matrix().SetManualGoalTime(TimeValue());
        const QString oldText = QString::number(old);
        applier.note(QStringLiteral("GSYSデータに変更がありました(") + oldText + QStringLiteral("→") + QString::number(id)
                     + QStringLiteral(")。") + oldText + QStringLiteral("のゴールデータは消去されました。"));
    });
    // Only the table is written. The runner receives the time as its manual goal time when
    // applyGsysRange goes over the entries.
    applier.step([&] {
        gsys.SetID(goal, id);
        gsys.SetGoalTime(goal, goalTime);
    });
    // The entry stays in the table although its ID has no runner. applyGsysRange passes over it,
    // and it still counts as used there, so the entries behind it are reached.
    if (!applier.runner(id))
        applier.note(QStringLiteral("GSYSデータ(") + QString::number(goal) + QStringLiteral(")に存在しないID(")
                     + QString::number(id) + QStringLiteral(")がありました。このデータは無視されます。"));
    applier.setChanged();
}

void applyGsysRead(ChangeApplier& applier, const ChangeRecord& record)
{
    applier.step([&] {
        const qint32 disk = record.number(1);
        // Disk numbers of zero or less are ignored without a failure being reported.
        if (disk > 0)
            applier.mainData().gsysData().SetDataCount(disk, record.number(2));
    });
    applier.setChanged();
}

void applyGsysData(ChangeApplier& applier, const ChangeRecord& record)
{
    const std::optional<qint32> goal = applier.attempt([&] { return record.number(1); });
    const std::optional<qint32> id = applier.attempt([&] { return record.number(3); });
    if (!goal || !id)
        return;
    // A goal time that is no time is reported; the entry keeps no time
    // rather than one that belonged to another runner.
    const std::optional<TimeValue> goalTime = record.time(2);
    if (!goalTime)
        applier.fail();
    setGoalEntry(applier, *goal, *id, goalTime.value_or(TimeValue()));
}

// Makes the same table entry as applyGsysData, but with the ID in field 2 and the time in field 3.
// A time that cannot be read is stored as no time, without a call to fail().
void applyGoal(ChangeApplier& applier, const ChangeRecord& record)
{
    const std::optional<qint32> goal = applier.attempt([&] { return record.number(1); });
    const std::optional<qint32> id = applier.attempt([&] { return record.number(2); });
    if (!goal || !id)
        return;
    setGoalEntry(applier, *goal, *id, record.time(3).value_or(TimeValue()));
}

// Copies the goal-timer table to the runners as manual goal times. The record only triggers this;
// its fields are not read.
void applyGsysRange(ChangeApplier& applier, const ChangeRecord&)
{
    const clsGsysDataPrivate& gsys = applier.mainData().gsysData();
    // The entries in use run from goal number 1 up to the first gap.
    int last = 0;
    // An entry is in use when it has both an ID and a goal time. With entries 1 to 3 filled, 4
    // without a time and 5 filled, last ends at 3 and entry 5 is not applied. The test against
    // GoalCount has to come first, as it keeps last + 1 inside the table.
    while (last < clsGsysData::GoalCount && gsys.ID(last + 1) != 0 && isSet(gsys.GoalTime(last + 1)))
        ++last;
    for (int goal = 1; goal <= last; ++goal) {
        clsRunnerDataPrivate* runner = applier.runner(gsys.ID(goal));
        if (!runner)
            continue;
        runner->matrix().SetManualGoalTime(gsys.GoalTime(goal));
        // Comes after the goal time is set, so that the next leg starts from the new time.
        handOn(*runner);
        cancelAbsence(applier, *runner, GsysAbsenceCancelled);
    }
    applier.setChanged();
    applier.markAll();
}

// Lap kinds -------------------------------------------------------------------

// A lap value: a time, or a code in whole days (-1 a leg left out of sums).
TimeValue lapValue(const ChangeRecord& record, int k)
{
    if (const std::optional<TimeValue> time = record.time(k))
        return *time;
    // Reached when the field is not a time. The number may fail to read as well, so callers run
    // this inside a step.
    return ChangeValue::days(record.number(k));
}

void applyLap(ChangeApplier& applier, const ChangeRecord& record)
{
    clsRunnerDataPrivate* runner = applier.runnerOf(record);
    if (!runner || record.fieldView(2).isEmpty())
        return;
    clsLapDataPrivate& lap = lapRecord(applier, runner->ID());
    // Field 1 is the runner ID, so field k holds lap k - 1: field 2 is lap 1. The first empty
    // field ends the list, and fields behind it are not read.
    for (int k = 2; k <= record.fieldCount() && !record.fieldView(k).isEmpty(); ++k) {
        applier.step([&] {
            const TimeValue value = lapValue(record, k);
            // A zero time is stored as the "no time" mark rather than as a lap of 0:00:00. The day
            // codes are not zero and pass through unchanged.
            lap.SetLapTime(k - 1, isSet(value) ? value : clsLapData::MarkNoTime);
        });
    }
    applier.setChanged();
}

void applyOldEcardLap(ChangeApplier& applier, const ChangeRecord& record)
{
    clsRunnerDataPrivate* runner = applier.runnerOf(record);
    if (!runner) {
        applier.setChanged();
        applier.markAll();
        return;
    }
    const qint32 id = runner->ID();
    for (int k = 2; k <= record.fieldCount() && !record.field(k).isEmpty(); ++k) {
        // Unlike applyLap, a zero is stored as it is here, and the check on lap 1 below depends on
        // finding it.
        const bool stored = applier.step([&] { lapRecord(applier, id).SetLapTime(k - 1, lapValue(record, k)); });
        // A first punch at the start time itself: the card was not cleared
        // or activated before the start.
        if (k == 2 && stored) {
            applier.step([&] {
                // Read back from the stored lap, and only after a successful store: after a failed
                // one, an older value of lap 1 would be judged instead. The note is just a
                // warning, and the laps that follow are still read.
                if (!isSet(applier.mainData().LapData(id)->LapTime(1)))
                    applier.note(QString::number(id)
                                 + QStringLiteral("のラップ(Ｓ→１)のデータがありません。アクティベート不良の可能性があります。"
                                                  "記録を確認してください。"));
            });
        }
    }
    applier.setChanged();
    applier.markAll();
}

} // namespace

namespace basDataSet {

// Called by applyRunnerOption for its "RESULT" kind, which returns right afterwards, so the
// marking is done here. Field 3 names the value and field 5 holds it. A time that cannot be read
// clears the stored one. An item name not listed stores nothing, but the marking still takes
// place.
void applyResultOption(ChangeApplier& applier, const ChangeRecord& record, clsRunnerDataPrivate& runner)
{
    clsResultMatrixPrivate& matrix = runner.matrix();
    const QString item = record.field(3);
    const QString value = record.field(5);
    if (item == u"AUTO_GOAL")
        matrix.SetAutoGoalTime(typedTime(value));
    else if (item == u"AUTO_RECORD")
        matrix.SetAutoRecordTime(typedTime(value));
    else if (item == u"AUTO_RESULT")
        matrix.SetAutoResult(value);
    else if (item == u"MANUAL_GOAL")
        matrix.SetManualGoalTime(typedTime(value));
    else if (item == u"MANUAL_RECORD")
        matrix.SetManualRecordTime(typedTime(value));
    else if (item == u"MANUAL_RESULT")
        matrix.SetManualResult(value);
    else if (item == u"KSEN_GOAL")
        matrix.SetKsenGoalTime(typedTime(value));
    else if (item == u"KSEN_RECORD")
        matrix.SetKsenRecordTime(typedTime(value));
    else if (item == u"KSEN_RESULT")
        matrix.SetKsenResult(value);
    else if (item == u"MODIFY")
        matrix.SetModifyTime(ChangeValue::time(value).value_or(TimeValue()));
    handOn(runner);
    applier.setChanged();
    applier.markResults(runner);
}

// Ties the kind text of a record to its function. The width of the letters is part of the key: "Ｅ"
// is full-width in the card kinds, while "SI" and "GSYS" are half-width.
void addResultKinds(ChangeKinds& kinds)
{
    kinds.insert(QStringLiteral("自動計時データ"), applyAutoTiming);
    kinds.insert(QStringLiteral("手動計時データ"), applyManualTiming);
    kinds.insert(QStringLiteral("Ｅカードデータ"), applyEcardData);
    kinds.insert(QStringLiteral("SIデータ"), applySiData);
    kinds.insert(QStringLiteral("Ｅカードログ"), applyEcardLog);
    kinds.insert(QStringLiteral("計セン記録変更"), applyKsenChange);
    kinds.insert(QStringLiteral("記録変更"), applyOldResultChange);
    kinds.insert(QStringLiteral("欠席"), applyAbsent);
    kinds.insert(QStringLiteral("参考記録"), applyReferRecord);
    kinds.insert(QStringLiteral("代走"), applyPinchRunner);
    kinds.insert(QStringLiteral("異常データ確認"), applyIrregularPermission);
    kinds.insert(QStringLiteral("Ｅカード遅刻確認"), applyOldLatePermission);
    kinds.insert(QStringLiteral("Ｅカード遅刻"), applyOldLateTime);
    kinds.insert(QStringLiteral("GSYS読込"), applyGsysRead);
    kinds.insert(QStringLiteral("GSYSデータ"), applyGsysData);
    kinds.insert(QStringLiteral("ゴール"), applyGoal);
    kinds.insert(QStringLiteral("GSYS有効範囲"), applyGsysRange);
    kinds.insert(QStringLiteral("ラップ"), applyLap);
    kinds.insert(QStringLiteral("Ｅカードラップ"), applyOldEcardLap);
}

} // namespace basDataSet
