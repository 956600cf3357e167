/*
 * Resolves nine source values of one runner into a single result text, goal time, record and
 * status. The setters store a source and call Resolve when its level could matter; Resolve takes
 * the sources in priority order and lets Solve fill in the values that follow from the start time.
 * ModifyTime stays outside that resolution: Result and GoalTime add it when they are read.
 * ResultSeconds and ResultCode cache what Result reads as, and the cache is dropped whenever the
 * resolved text or ModifyTime changes.
 */
#include "clsResultMatrix.h"
#include "clsResultMatrix_p.h"

#include "basDataMain_p.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

#include <algorithm>
#include <cmath>

using basDataMain::FormatHms;
using basDataMain::ReadTimeText;
using basDataMain::WholeSeconds;

namespace {

// Priority levels of the nine source values, highest first.
enum Level {
    KsenResultLevel = 1,
    KsenRecordLevel = 2,
    KsenGoalLevel = 3,
    ManualResultLevel = 4,
    AutoResultLevel = 5,
    ManualRecordLevel = 6,
    ManualGoalLevel = 7,
    AutoRecordLevel = 8,
    AutoGoalLevel = 9,
    // Larger than each real level, so while nothing complete has been resolved, resolveFrom lets
    // every source through. The initial value of m_resolvedSource in the class must stay equal to
    // it.
    NoLevel = 10,
};

// What of Result() clsResultMatrix keeps worked out.
enum ResultRead : qint8 {
    SecondsRead = 1,
    ReadsAsTime = 2,
    CodeRead = 4,
};

const TimeValue EightOClock = TimeValue::fromHms(8, 0, 0);

// A typed addition: up to two characters of number are minutes, anything
// else a typed elapsed time; a leading "-" subtracts.
TimeValue readAddition(const QString& typed)
{
    QString m = CbasGeneral::Trim(typed);
    bool negative = false;
    if (m.startsWith(u'-')) {
        negative = true;
        m.remove(0, 1);
    } else if (m.startsWith(u'+')) {
        m.remove(0, 1);
    }
    TimeValue addition;
    // The sign is already off, so it does not count towards the two characters: "-10" becomes 10
    // minutes, 600 seconds, and is negated at the end.
    const std::optional<double> minutes = m.size() <= 2 ? NumberText::readNumber(m) : std::nullopt;
    if (minutes) {
        addition = TimeValue::fromMilliseconds(qint64(std::llround(*minutes * 60 * TimeValue::MsPerSecond)));
    } else {
        const QString parsed = CbasGeneral::ParseTimeText(m, true, QStringLiteral("hh:nn:ss"));
        addition = ReadTimeText(parsed).value_or(TimeValue());
    }
    return negative ? -addition : addition;
}

} // namespace

bool clsResultMatrix::IrregularData() const
{
    if (m_autoGoalTime.isZero() || m_autoRecordTime.isZero() || m_startTime.isZero())
        return false;
    // With start 10:00:00, goal 10:45:30 and record 00:45:00 the difference is 30 seconds, which
    // is irregular; exactly 15 either way still passes.
    const qint64 difference = WholeSeconds(m_autoGoalTime - m_autoRecordTime - m_startTime);
    return difference > 15 || difference < -15;
}

QString clsResultMatrix::Result() const
{
    if (m_modifyTime.isZero())
        return m_result;
    // Text that is no time, such as a status code, has nothing to add to and is returned
    // unchanged.
    const std::optional<TimeValue> time = ReadTimeText(m_result);
    if (!time)
        return m_result;
    return FormatHms(*time + m_modifyTime);
}

TimeValue clsResultMatrix::GoalTime() const
{
    // Zero means no goal, so it is tested before adding; otherwise the addition alone would look
    // like a goal time.
    return m_goalTime.isZero() ? TimeValue() : m_goalTime + m_modifyTime;
}

bool clsResultMatrix::Solve(QString& resultValue, TimeValue& goalTimeValue, TimeValue& recordTimeValue) const
{
    const TimeValue start = m_startTime;
    // A readable result outranks the other two values and overwrites them: with start 10:00:00,
    // "00:45:30" gives record 00:45:30 and goal 10:45:30. Without a result text the record is used
    // before the goal. Text that is no time stays as it is and leaves goal and record to be
    // completed from each other below.
    if (!resultValue.isEmpty()) {
        if (const std::optional<TimeValue> d = ReadTimeText(resultValue)) {
            resultValue = FormatHms(*d);
            recordTimeValue = *d;
            if (!start.isZero())
                goalTimeValue = start + *d;
        }
    } else if (!recordTimeValue.isZero()) {
        resultValue = FormatHms(recordTimeValue);
    } else if (!goalTimeValue.isZero() && !start.isZero()) {
        resultValue = FormatHms(goalTimeValue - start);
    }

    if (!recordTimeValue.isZero()) {
        if (goalTimeValue.isZero() && !start.isZero())
            goalTimeValue = start + recordTimeValue;
    } else if (!goalTimeValue.isZero() && !start.isZero()) {
        recordTimeValue = goalTimeValue - start;
    }

    // The arguments keep what was worked out so far even on false; Resolve relies on this when it
    // goes on to lower levels.
    if (resultValue.isEmpty() || goalTimeValue.isZero() || recordTimeValue.isZero())
        return false;
    // A goal before the start cannot be a result.
    if (WholeSeconds(start) > WholeSeconds(goalTimeValue))
        resultValue = QStringLiteral("?");
    return true;
}

NewKsenValueTypeConst clsResultMatrix::NewKsenValueTest(const QString& newValue, const QString& newModify,
                                                        QString& resultValue, TimeValue& goalTimeValue,
                                                        TimeValue& recordTimeValue, TimeValue& modifyValue,
                                                        QString& generatedResult) const
{
    // The trial runs on a copy, so this matrix is left exactly as it was.
    clsResultMatrixPrivate trial(*this);
    // The stored results-centre values are cleared first, so that the trial result comes from the
    // typed value or, when that is blank, from the manual and automatic sources.
    trial.SetKsenResult(QString());
    trial.SetKsenRecordTime(TimeValue());
    trial.SetKsenGoalTime(TimeValue());
    trial.SetModifyTime(TimeValue());

    const QString v = CbasGeneral::ParseTimeText(newValue.toUpper(), true, QStringLiteral("hh:nn:ss"));
    const TimeValue addition = readAddition(newModify);
    trial.SetModifyTime(addition);

    NewKsenValueTypeConst kind = nvtResult;
    if (!v.isEmpty()) {
        if (const std::optional<TimeValue> time = ReadTimeText(v)) {
            // A time from 08:00:00 on is taken as a clock time at the goal, anything earlier as an
            // elapsed time: "07:59:59" is a record, "08:00:00" a goal time.
            if (WholeSeconds(*time) >= WholeSeconds(EightOClock)) {
                trial.SetKsenGoalTime(*time);
                kind = nvtGoalTime;
            } else {
                trial.SetKsenRecordTime(*time);
                kind = nvtRecordTime;
            }
        } else {
            trial.SetKsenResult(v);
        }
    }

    resultValue = trial.KsenResult();
    goalTimeValue = trial.KsenGoalTime();
    recordTimeValue = trial.KsenRecordTime();
    // Contains the addition already, unlike the goal and record times handed out above, which are
    // the bare source values.
    generatedResult = trial.Result();
    modifyValue = addition;
    return kind;
}

void clsResultMatrixPrivate::SetKsenResult(const QString& value)
{
    m_ksenResult = value;
    resolveFrom(KsenResultLevel);
}

void clsResultMatrixPrivate::SetKsenRecordTime(TimeValue value)
{
    m_ksenRecordTime = value;
    resolveFrom(KsenRecordLevel);
}

void clsResultMatrixPrivate::SetKsenGoalTime(TimeValue value)
{
    m_ksenGoalTime = value;
    resolveFrom(KsenGoalLevel);
}

void clsResultMatrixPrivate::SetManualResult(const QString& value)
{
    m_manualResult = value;
    resolveFrom(ManualResultLevel);
}

void clsResultMatrixPrivate::SetAutoResult(const QString& value)
{
    m_autoResult = value;
    resolveFrom(AutoResultLevel);
}

void clsResultMatrixPrivate::SetManualRecordTime(TimeValue value)
{
    m_manualRecordTime = value;
    resolveFrom(ManualRecordLevel);
}

void clsResultMatrixPrivate::SetManualGoalTime(TimeValue value)
{
    m_manualGoalTime = value;
    resolveFrom(ManualGoalLevel);
}

void clsResultMatrixPrivate::SetAutoRecordTime(TimeValue value)
{
    m_autoRecordTime = value;
    resolveFrom(AutoRecordLevel);
}

void clsResultMatrixPrivate::SetAutoGoalTime(TimeValue value)
{
    m_autoGoalTime = value;
    resolveFrom(AutoGoalLevel);
}

void clsResultMatrixPrivate::SetAutoTiming(const QString* result, std::optional<TimeValue> record,
                                           std::optional<TimeValue> goal)
{
    // Ends as the smallest level number among the values given, since one resolution from the
    // highest priority covers the rest. A record with a goal gives 8, so a result that came from
    // level 7 is left alone and the two values are just stored.
    int level = NoLevel;
    if (result) {
        m_autoResult = *result;
        level = AutoResultLevel;
    }
    if (record) {
        m_autoRecordTime = *record;
        level = std::min(level, int(AutoRecordLevel));
    }
    if (goal) {
        m_autoGoalTime = *goal;
        level = std::min(level, int(AutoGoalLevel));
    }
    if (level != NoLevel)
        resolveFrom(level);
}

void clsResultMatrixPrivate::SetStartTime(TimeValue value)
{
    // Both tests are needed: a first start time of zero also counts as set, so the next one
    // resolves again.
    if (m_startTime.isZero() && !m_startTimeSet) {
        m_startTime = value;
        m_startTimeSet = true;
        return;
    }
    m_startTime = value;
    Resolve();
}

// Equality counts too, because the new value may replace or clear the very source in use. With a
// result from level 4, a new automatic goal (9) is merely stored, while a results-centre goal (3)
// resolves again.
void clsResultMatrixPrivate::resolveFrom(int level)
{
    // A value below the level the result came from cannot change it.
    if (m_resolvedSource >= level)
        Resolve();
}

std::optional<qint64> clsResultMatrixPrivate::ResultSeconds() const
{
    // SecondsRead says the text was tried, ReadsAsTime that it succeeded, so a result that is no
    // time is remembered as well and not parsed again. Code that changes m_result or m_modifyTime
    // must reset m_resultRead, or old seconds and codes would be returned.
    if (!(m_resultRead & SecondsRead)) {
        const std::optional<TimeValue> time = ReadTimeText(Result());
        m_resultSeconds = time ? CbasGeneral::TimeToSeconds(*time) : 0;
        m_resultRead |= time ? SecondsRead | ReadsAsTime : SecondsRead;
    }
    if (!(m_resultRead & ReadsAsTime))
        return std::nullopt;
    return m_resultSeconds;
}

qint32 clsResultMatrixPrivate::ResultCode() const
{
    if (!(m_resultRead & CodeRead)) {
        m_resultCode = basDataMain::ResultCode(Result());
        m_resultRead |= CodeRead;
    }
    return m_resultCode;
}

void clsResultMatrixPrivate::Resolve()
{
    m_resultRead = 0;
    m_result.clear();
    m_goalTime = TimeValue();
    m_recordTime = TimeValue();

    auto takeResult = [this](const QString& source) {
        if (!m_result.isEmpty() || source.isEmpty())
            return false;
        m_result = source;
        return true;
    };
    auto takeRecord = [this](TimeValue source) {
        if (!m_recordTime.isZero() || source.isZero())
            return false;
        m_recordTime = source;
        return true;
    };
    auto takeGoal = [this](TimeValue source) {
        if (!m_goalTime.isZero() || source.isZero())
            return false;
        m_goalTime = source;
        return true;
    };

    // A source fills its slot only while that is still empty, and the first level at which Solve
    // has all three values ends the search. Values found earlier stay in place: a status text from
    // level 1 with no times is kept while lower levels supply goal or record. With start 10:00:00,
    // an automatic result "00:46:00" (5) therefore settles goal 10:46:00 before a manual goal (7)
    // is looked at.
    for (int level = KsenResultLevel; level < NoLevel; ++level) {
        bool acted = false;
        switch (level) {
        case KsenResultLevel: acted = takeResult(m_ksenResult); break;
        case KsenRecordLevel: acted = takeRecord(m_ksenRecordTime); break;
        case KsenGoalLevel: acted = takeGoal(m_ksenGoalTime); break;
        case ManualResultLevel: acted = takeResult(m_manualResult); break;
        case AutoResultLevel: acted = takeResult(m_autoResult); break;
        case ManualRecordLevel: acted = takeRecord(m_manualRecordTime); break;
        case ManualGoalLevel: acted = takeGoal(m_manualGoalTime); break;
        case AutoRecordLevel: acted = takeRecord(m_autoRecordTime); break;
        case AutoGoalLevel: acted = takeGoal(m_autoGoalTime); break;
        }
        if (acted && Solve(m_result, m_goalTime, m_recordTime)) {
            m_resolvedSource = qint8(level);
            StatusFromResult();
            return;
        }
    }

    // A goal without a start time gives no usable result.
    if (m_startTime.isZero() && !m_goalTime.isZero())
        m_result = QStringLiteral("?");
    StatusFromResult();
    m_resolvedSource = NoLevel;
}

void clsResultMatrixPrivate::StatusFromResult()
{
    if (m_result.isEmpty()) {
        m_status = rdsNoRet;
        return;
    }
    // A result that reads as a time is a finish; nearly every result is one,
    // written by Solve in plain digits.
    if (basDataMain::IsPlainTime(m_result)) {
        m_status = rdsReturn;
        return;
    }
    const qint32 code = basDataMain::GetResultCode(m_result);
    // Tested before the sign, since 99 would otherwise fall among the positive codes, which give
    // rdsDISQ; zero and negative codes count as a finish.
    if (code == 99)
        m_status = rdsDNS;
    else if (code <= 0)
        m_status = rdsReturn;
    else
        m_status = rdsDISQ;
}
