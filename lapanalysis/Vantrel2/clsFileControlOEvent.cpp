// The comma-separated split-time list of the OEvent event software: a class
// line, then per runner a result line and lines of cumulative splits.

#include "clsFileControl.h"

#include "VantrelContext.h"
#include "clsClassData.h"
#include "clsEventData.h"
#include "clsLapData.h"
#include "clsTimeValue.h"
#include "clsVantrel2.h"
#include "basVantrelCommon.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>

namespace Vantrel2 {

namespace {

using basVantrelCommon::CrLf;
using basVantrelCommon::CellPattern;
// Walks the list from top to bottom and sorts lines by their first two fields: a first field alone
// names a class, a filled second field is a runner, and the closing mark ends the walk. Runners go
// to the class found last. Their split lines are consumed together with the result line, so the
// walk resumes after them, and cumulative times become leg times on the way. Classes and runners
// added before a failure stay in the data set.
const QString ClosingMark = QStringLiteral("Created with OEvent");
constexpr int FirstSplitField = 5;
// Times are taken from every second field, 5, 7, 9 up to 23, so one line carries at most ten
// splits.
constexpr int LastSplitField = 23;

QString trimmedField(const QStringList& fields, qsizetype index)
{
    return ::CbasGeneral::Trim(fields.value(index));
}

} // namespace

bool clsFileControl::LoadOEvent(const QString& fileName, int loadMode, const QString& fileData)
{
    auto root = VantrelContext::instance().currentRoot();
    if (!root)
        return false;
    bool windowShown = false;
    // Captures windowShown by reference, so a failure after the window has opened also closes it.
    auto fail = [&](const QString& description) {
        if (windowShown && m_progressVisible)
            VantrelContext::instance().ui()->HideProgress();
        raiseProgress(100);
        VantrelContext::instance().setErrorComment(QStringLiteral("ファイルを開けません") + CrLf
                                                   + QStringLiteral("clsFileControl.LoadOEvent") + CrLf + description);
        return false;
    };

    std::optional<QStringList> read;
    QString failure;
    if (!readListLines(fileName, fileData, read, failure))
        return fail(failure);
    // Asking for three lines also keeps count - 1 above zero for the percentages below.
    if (!read || read->size() < 3 || !read->at(1).contains(QLatin1String("Split times of")))
        return fail(QString());
    const QStringList& lines = *read;
    const int count = int(lines.size());

    auto event = std::static_pointer_cast<clsEventData>(root->EventData());
    auto meta = std::static_pointer_cast<clsMetaData>(root->MetaData());
    if (event->EventName().isEmpty())
        event->SetEventName(lines.at(0));
    if (m_progressVisible) {
        VantrelContext::instance().ui()->ShowProgress();
        windowShown = true;
    }
    raiseProgress(0);

    int lastReport = 0;
    auto report = [&](int L) {
        const int percent = int(NumberText::roundHalfEven(double(L - 1) / double(count - 1) * 100.0));
        if (windowShown)
            VantrelContext::instance().ui()->SetProgressPercent(percent);
        raiseProgress(percent);
        lastReport = L;
    };

    std::shared_ptr<clsClassData> classData;
    // Counted from 1: line L is lines.at(L - 1), and lines.at(L) is the one after it.
    int L = 3;
    while (L <= count) {
        // L jumps over split lines and could miss multiples of 20, so the distance from the last
        // report is measured instead.
        if (L == 3 || L - lastReport > 20 || L == count)
            report(L);
        const QString& line = lines.at(L - 1);
        const QString trimmed = ::CbasGeneral::Trim(line);
        const QStringList fields = line.split(u',');
        const QString first = trimmedField(fields, 0);
        const QString name = trimmedField(fields, 1);
        if (trimmed.isEmpty() || trimmed.contains(QLatin1String("-------")) || (first.isEmpty() && name.isEmpty())) {
            ++L;
            continue;
        }
        if (name.isEmpty() && !first.contains(ClosingMark)) {
            classData = std::static_pointer_cast<clsClassData>(root->AddClass(first));
            ++L;
            continue;
        }
        // What gets here is the closing line. The date stands on the line after it, so a mark on
        // the last line is an error. Dots become slashes before the date is read, and whatever
        // follows is ignored.
        if (name.isEmpty()) {
            if (L == count)
                return fail(QStringLiteral("作成日の行がありません。"));
            meta->SetCreateApplication(QStringLiteral("OEvent"));
            const QString date = ::CbasGeneral::Trim(lines.at(L)).replace(u'.', u'/');
            meta->setCreateDate(::CbasGeneral::TextToDate(date, TimeValue()));
            break;
        }
        if (!classData)
            return fail(QStringLiteral("クラス名の行より前に選手の行があります。"));

        auto record = std::make_shared<clsLapData>();
        record->SetRank(QString(first).remove(u'.'));
        record->SetRunnerName(name);
        // Field 2 is read but not kept: the lists put the club there only
        // sometimes.
        record->SetResult(::CbasGeneral::ParseTimeText(trimmedField(fields, 4), true, CellPattern));

        // leg counts timed and missing splits alike; lastTimedLeg stays at the last one that got a
        // lap time.
        int leg = 0;
        int lastTimedLeg = 0;
        TimeValue previous;
        int splitLine = L + 1;
        while (splitLine <= count) {
            const QStringList splits = lines.at(splitLine - 1).split(u',');
            for (int f = FirstSplitField; f <= LastSplitField && f < splits.size(); f += 2) {
                const QString cell = trimmedField(splits, f);
                // A missing split uses up its leg but leaves previous alone, so the next lap spans
                // both. 5:00, --:--, 12:00 gives 5:00 for leg 1, Disq for leg 2 and 7:00 for leg
                // 3.
                if (cell == u"--:--") {
                    if (++leg > clsLapData::MaxLegs)
                        return fail(QStringLiteral("インデックスが有効範囲にありません。"));
                    record->setLapTime(leg, clsTimeValue::Disq);
                    continue;
                }
                // A cell that gives no time is passed over without using up a leg.
                const auto time = ::CbasGeneral::ReadDateTime(::CbasGeneral::ParseTimeText(cell, true, CellPattern));
                if (!time)
                    continue;
                if (++leg > clsLapData::MaxLegs)
                    return fail(QStringLiteral("インデックスが有効範囲にありません。"));
                // A split no later than the one before it counts as a leg but sets no lap time, so
                // no zero or negative lap is stored.
                if (*time > previous) {
                    record->setLapTime(leg, *time - previous);
                    previous = *time;
                    lastTimedLeg = leg;
                }
            }
            // A line with an empty name field between two split lines says
            // the splits go on.
            if (splitLine + 1 > count)
                break;
            // Splits stand on line L + 1, then perhaps L + 3 and L + 5. A line between them with
            // fewer than two fields, such as a blank one, ends the runner.
            const QStringList next = lines.at(splitLine).split(u',');
            if (next.size() < 2 || !trimmedField(next, 1).isEmpty())
                break;
            splitLine += 2;
        }
        // The last leg ends at the finish, so 12 timed legs mean 11 controls. The count grows to
        // fit the longest runner and is not lowered here; missing splits at the end do not raise
        // it.
        if (lastTimedLeg > 0 && classData->ControlCount() + 1 < lastTimedLeg)
            classData->SetControlCount(lastTimedLeg - 1);
        classData->AddLapObject(record, loadMode);
        L = splitLine + 1;
    }

    if (event->EventName().isEmpty())
        event->SetEventName(QStringLiteral("名称未設定"));
    if (windowShown) {
        VantrelContext::instance().ui()->HideProgress();
        raiseProgress(100);
    }
    return true;
}

} // namespace Vantrel2
