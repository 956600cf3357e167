/*
 * Keeps a time-stamped list of the goals and confirmations that the data model announces. An entry
 * holds only the announced text; SubCount and Item look the runner up anew at each call, so they
 * show his present class, result and rank. Reset puts a placeholder at index 0, and Count relies
 * on it being there.
 */
#include "clsEventLog.h"

#include <common/CbasGeneral.h>
#include <common/Collection.h>
#include <common/NumberText.h>
#include <data/main/clsMainData.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/text/basCommonData.h>
#include <platform/clock/ProgramClock.h>

#include <string>

namespace {

const QString GoalItem = QStringLiteral("ゴール");
const QString ConfirmationItem = QStringLiteral("確定");

QString left(const QString& text, int width)
{
    return CbasGeneral::AlignByteWidth(text, width, false, true);
}

QString right(const QString& text, int width)
{
    return CbasGeneral::AlignByteWidth(text, width, true, true);
}

// The runner an event names: its value read as a number, as the ID.
const clsRunnerData* runnerOf(const clsMainData& mainData, const QString& value)
{
    const auto* runner = mainData.Runners().find(QString::number(NumberText::leadingWholeNumber(value)));
    return runner ? runner->get() : nullptr;
}

} // namespace

clsEventLog::clsEventLog(clsMainDataEventReceiver& dataEvent, const clsMainData& mainData, QObject* parent)
    : QObject(parent), m_mainData(mainData)
{
    // Comes before the connections so that the placeholder is in place when the first event
    // arrives; without it Count would give -1.
    Reset();
    connect(&dataEvent, &clsMainDataEventReceiver::MainDataStatusChange, this,
            &clsEventLog::mDataEvent_MainDataStatusChange);
    // Each connection begins a new log: the events of an earlier one may
    // name runners the server no longer has.
    connect(&dataEvent, &clsMainDataEventReceiver::NetworkConnect, this, &clsEventLog::Reset);
}

qint32 clsEventLog::SubCount(bool goals, bool confirmations, qint32 classIndex) const
{
    qint32 count = 0;
    for (const Event& e : m_events) {
        const bool wanted = (e.type == Goal && goals) || (e.type == Confirmation && confirmations);
        if (!wanted)
            continue;
        const clsRunnerData* runner = runnerOf(m_mainData, e.value);
        if (runner && (classIndex == 0 || runner->ClassIndex() == classIndex))
            ++count;
    }
    return count;
}

QString clsEventLog::Item(qint32 index) const
{
    const Event& e = event(index);
    const clsRunnerData* runner = runnerOf(m_mainData, e.value);
    if (!runner || (e.type != Goal && e.type != Confirmation))
        return QString();

    // The tag, class, name and blank take 12 + 8 + 16 + 1 = 37 bytes. Both branches below add 9
    // more, a time in 9 or 3 blanks and 6 of text, so the rank starts at the same column.
    QString line = left(e.type == Goal ? QStringLiteral("【ゴール】") : QStringLiteral("【確定】"), 12)
        + left(runner->ClassName(), 8) + left(runner->Namae(), 16) + u' ';
    const QString result = runner->Result();
    if (const std::optional<TimeValue> time = CbasGeneral::ReadDateTime(CbasGeneral::ToHalfWidth(result)))
        line += right(basCommonData::FormatElapsedTime(*time, true), 9);
    else
        line += QStringLiteral("   ") + left(CbasGeneral::Trim(result), 6);

    QString rankWord;
    // A confirmation gets its rank whatever the status; a goal gets one only in the four states
    // below, and otherwise the line ends after the result.
    if (e.type == Confirmation) {
        rankWord = QStringLiteral("位");
    } else {
        switch (runner->Status()) {
        case rdsReturn:
        case rdsChecked: rankWord = QStringLiteral("位相当"); break;
        case rdsRankFixed:
        case rdsCheckedRankFixed: rankWord = QStringLiteral("位確定"); break;
        default: return line;
        }
    }
    return line + right(QString::number(runner->Rank()), 4) + rankWord;
}

const clsEventLog::Event& clsEventLog::event(qint32 index) const
{
    // Index 0 passes, so a log of three events accepts 0 to 3. The sign is tested before the cast,
    // which would turn -1 into a huge index.
    if (index < 0 || index > Count())
        throw CollectionError("event log index " + std::to_string(index) + " out of range");
    return m_events[size_t(index)];
}

// May move the stored entries, so a reference from event() must not be kept across this call.
void clsEventLog::AddEvent(qint32 eventType, const QString& eventValue)
{
    m_events.push_back({eventType, eventValue, ProgramClock::now()});
}

void clsEventLog::Reset()
{
    m_events.clear();
    m_events.push_back({Confirmation, QString(), QDateTime(QDate(1899, 12, 30), QTime(0, 0))});
}

// Other items are passed over, and the value is stored unread.
void clsEventLog::mDataEvent_MainDataStatusChange(const QString& item, const QString& value)
{
    if (item == GoalItem)
        AddEvent(Goal, value);
    else if (item == ConfirmationItem)
        AddEvent(Confirmation, value);
}
