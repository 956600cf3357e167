/*
 * Turns the text of change records into values and gives the record kinds their access to the data
 * model. ChangeRecord finds the field borders once and converts a field only when it is asked for.
 * A value that cannot be converted may throw StepFailed, which ChangeApplier's step and attempt
 * catch and keep as the record's failure. The mark methods flag what has to be recalculated but
 * leave the applier's own changed flag alone, so a caller has to set that separately.
 */
#include "ChangeApplier.h"

#include "basDataMain_p.h"
#include "clsMainData_p.h"
#include "clsVezuvuDataSystem_p.h"

#include <common/CbasGeneral.h>
#include <common/NumberText.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/network/clsNetwork.h>

#include <cmath>
#include <limits>

namespace ChangeValue {

qint32 wholeNumber(const QString& text)
{
    const double value = NumberText::roundHalfEven(NumberText::leadingNumber(text));
    // The range is tested on the double because converting one that does not fit to qint32 is
    // undefined. Rounding comes first, so 2147483647.4 still passes.
    if (!std::isfinite(value) || value < double(std::numeric_limits<qint32>::min())
        || value > double(std::numeric_limits<qint32>::max()))
        throw StepFailed("number out of range: " + text.toStdString());
    return qint32(value);
}

std::optional<TimeValue> time(const QString& text)
{
    return basDataMain::ReadTimeText(text);
}

TimeValue checkedTime(const QString& text)
{
    const std::optional<TimeValue> value = time(text);
    if (!value)
        throw StepFailed("not a time: " + text.toStdString());
    return *value;
}

TimeValue days(qint32 count)
{
    // The count is widened before multiplying, as 25 days in milliseconds already exceed 32 bits.
    return TimeValue::fromMilliseconds(qint64(count) * TimeValue::MsPerDay);
}

QString item(const QStringList& items, int k)
{
    return k >= 1 && k <= items.size() ? items.at(k - 1) : QString();
}

} // namespace ChangeValue

// For "K,a,,b" the starts are 2, 4 and 5, giving "a", an empty field and "b". A trailing comma
// adds an empty field, while a text without a comma is all key.
ChangeRecord::ChangeRecord(const QString& text) : m_text(text)
{
    const qsizetype comma = m_text.indexOf(u',');
    if (comma < 0) {
        m_keyEnd = m_text.size();
        return;
    }
    m_keyEnd = comma;
    m_fieldStarts.push_back(comma + 1);
    for (qsizetype next = m_text.indexOf(u',', comma + 1); next >= 0; next = m_text.indexOf(u',', next + 1))
        m_fieldStarts.push_back(next + 1);
}

// The view points into m_text and must not outlive the record.
QStringView ChangeRecord::fieldView(int k) const
{
    if (k < 1 || k > fieldCount())
        return {};
    const qsizetype start = m_fieldStarts[k - 1];
    const qsizetype end = k < fieldCount() ? m_fieldStarts[k] - 1 : m_text.size();
    return QStringView(m_text).sliced(start, end - start);
}

qint32 ChangeRecord::number(int k) const
{
    // IDs and counts: plain digits that always fit, read in place.
    const QStringView v = fieldView(k);
    if (const std::optional<qint64> plain = NumberText::plainDigits(v, 9))
        return qint32(*plain);
    return ChangeValue::wholeNumber(v.toString());
}

std::optional<TimeValue> ChangeRecord::time(int k) const
{
    const QStringView v = fieldView(k);
    // The outer optional tells whether the quick reader could decide. An empty inner one is a
    // final "no time", so only an empty outer one goes on to the slower reading.
    if (const std::optional<std::optional<TimeValue>> plain = CbasGeneral::ReadPlainTime(v))
        return *plain;
    return ChangeValue::time(v.toString());
}

ChangeApplier::ChangeApplier(clsVezuvuDataSystemPrivate& system)
    : m_system(system), m_mainData(system.mainData()), m_errors(system.errorSystem())
{
}

clsNetwork* ChangeApplier::network() const
{
    return m_system.network();
}

bool ChangeApplier::connected() const
{
    const clsNetwork* line = network();
    return line && line->Connected();
}

clsRunnerDataPrivate* ChangeApplier::runnerOf(const ChangeRecord& record)
{
    // attempt keeps a StepFailed from leaving this method, so nullptr can mean an unknown runner
    // or a failed field; failed() tells them apart.
    const std::optional<qint32> id = attempt([&] { return record.number(1); });
    return id ? runner(*id) : nullptr;
}

clsRunnerDataPrivate* ChangeApplier::runner(qint32 id) const
{
    return m_mainData.runner(id);
}

clsClassDataPrivate* ChangeApplier::classOf(const clsRunnerDataPrivate& runner) const
{
    return m_mainData.classAt(runner.ClassIndex());
}

void ChangeApplier::note(const QString& text) const
{
    if (m_errors)
        m_errors->AddNote(text);
    else
        qWarning("%s", qUtf8Printable(text));
}

void ChangeApplier::raiseRecordError(const QString& recordText) const
{
    const QString text = QStringLiteral("セーブデータ読込中にエラーが発生しました\r\n  (")
                         + CbasGeneral::QuoteRecord(recordText) + u')';
    if (m_errors)
        m_errors->RaiseError(text, VEZUVU_ERROR_MAINDATA);
    else
        qWarning("%s", qUtf8Printable(text));
}

void ChangeApplier::markAll()
{
    m_mainData.SetStartOrderChanged(true);
    m_mainData.SetStatusChanged(true);
    m_mainData.SetRankChanged(true);
}

void ChangeApplier::markResults(const clsRunnerDataPrivate& runner)
{
    // The statuses are marked even when the runner has no class; only the class's rank flag is
    // then skipped.
    m_mainData.MarkResultsOf(runner);
    if (clsClassDataPrivate* classData = classOf(runner))
        classData->SetRankChanged(true);
}

void ChangeApplier::markStart(const clsRunnerDataPrivate& runner)
{
    if (clsClassDataPrivate* classData = classOf(runner))
        classData->SetStartOrderChanged(true);
    if (runner.Returned())
        markResults(runner);
}
