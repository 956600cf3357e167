#pragma once

// Library-internal: what the kinds of change records share while one batch
// of records is applied to the data model.

#include <common/TextHash.h>
#include <common/TimeValue.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

class clsClassDataPrivate;
class clsMainDataPrivate;
class clsNetwork;
class clsRunnerDataPrivate;
class clsVezuvuDataSystemPrivate;
class clsVezuvuErrorSystem;

// A step of a record that cannot be done: a number too large for its field,
// a time text that does not read as a time, an item missing from a list.
class StepFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How the values of a record read (also used for the items of the older
// record forms that carry a list of their own).
namespace ChangeValue {

// The leading number of the text, to the nearest whole number with halves
// to even; StepFailed when it does not fit 32 bits.
qint32 wholeNumber(const QString& text);
// A date or time, when the text is one.
std::optional<TimeValue> time(const QString& text);
// StepFailed when the text is no date or time.
TimeValue checkedTime(const QString& text);
// A whole number of days as a time value (lap codes travel as -1 and -2 days).
TimeValue days(qint32 count);
// Field k (from 1) of a text split at ","; empty when missing.
QString item(const QStringList& items, int k);

} // namespace ChangeValue

// One change record taken apart: the key before the first ",", the remainder
// after it, and the fields of the remainder numbered from 1.
class ChangeRecord {
public:
    // The record as it stands in the journal, trimmed of plain blanks.
    explicit ChangeRecord(const QString& text);

    const QString& text() const { return m_text; }
    QStringView keyView() const { return QStringView(m_text).left(m_keyEnd); }
    QString key() const { return keyView().toString(); }
    QString remainder() const { return m_fieldStarts.empty() ? QString() : m_text.sliced(m_fieldStarts.front()); }
    int fieldCount() const { return int(m_fieldStarts.size()); }
    // Empty when the record has fewer fields. The view reads the record's
    // own text: a replay takes apart hundreds of thousands of records, most
    // of them laps of twenty fields, and copies only the fields it keeps.
    QStringView fieldView(int k) const;
    QString field(int k) const { return fieldView(k).toString(); }
    qint32 number(int k) const;
    std::optional<TimeValue> time(int k) const;
    bool flag(int k) const { return fieldView(k) == u"True"; }

private:
    QString m_text;
    qsizetype m_keyEnd = 0;
    // Where each field of the remainder begins in the text; a field ends at
    // the "," before the next one. Held in place for a lap's twenty-odd
    // fields: a replay takes apart hundreds of thousands of records.
    QVarLengthArray<qsizetype, 32> m_fieldStarts;
};

// The state of one batch: the objects the records change, the changed flag
// that decides the data sort at the end, and the failure of the record being
// applied. A failing step is skipped; the record goes on with its next step
// and, once through, is reported once.
class ChangeApplier {
public:
    explicit ChangeApplier(clsVezuvuDataSystemPrivate& system);

    clsVezuvuDataSystemPrivate& system() const { return m_system; }
    clsMainDataPrivate& mainData() const { return m_mainData; }
    clsNetwork* network() const;
    // Goal events are queued and the whole model marked by this test.
    bool connected() const;

    // Runs one step; false when it failed (the failure is kept for the record).
    template<typename Fn>
    bool step(Fn&& fn);
    // The value of a step that can fail; nothing when it failed.
    template<typename Fn>
    auto attempt(Fn&& fn) -> std::optional<decltype(fn())>;
    bool failed() const { return m_failed; }
    void fail() { m_failed = true; }
    void clearFailure() { m_failed = false; }

    // The runner whose ID is field 1; nullptr when there is none (or the
    // field does not fit an ID, which fails the record).
    clsRunnerDataPrivate* runnerOf(const ChangeRecord& record);
    clsRunnerDataPrivate* runner(qint32 id) const;
    clsClassDataPrivate* classOf(const clsRunnerDataPrivate& runner) const;

    void note(const QString& text) const;
    void raiseRecordError(const QString& recordText) const;

    bool changed() const { return m_changed; }
    void setChanged() { m_changed = true; }
    // The data sort redoes start orders, statuses and ranks of every class.
    void markAll();
    // Statuses of every class and the ranks of the runner's class.
    void markResults(const clsRunnerDataPrivate& runner);
    // The start order of the runner's class, and its results once returned.
    void markStart(const clsRunnerDataPrivate& runner);

private:
    clsVezuvuDataSystemPrivate& m_system;
    clsMainDataPrivate& m_mainData;
    clsVezuvuErrorSystem* m_errors = nullptr;
    bool m_changed = false;
    bool m_failed = false;
};

template<typename Fn>
bool ChangeApplier::step(Fn&& fn)
{
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (const std::exception&) {
        m_failed = true;
        return false;
    }
}

template<typename Fn>
auto ChangeApplier::attempt(Fn&& fn) -> std::optional<decltype(fn())>
{
    try {
        return std::forward<Fn>(fn)();
    } catch (const std::exception&) {
        m_failed = true;
        return std::nullopt;
    }
}

namespace basDataSet {

// Applies one kind of record; the frame has already taken it apart.
using ChangeKind = void (*)(ChangeApplier& applier, const ChangeRecord& record);
class ChangeKinds {
public:
    void insert(const QString& key, ChangeKind kind) { m_kinds[key] = kind; }
    // The kind under a key, nullptr for a key no kind has.
    ChangeKind value(QStringView key) const
    {
        const auto it = m_kinds.find(key);
        return it == m_kinds.end() ? nullptr : it->second;
    }

private:
    // Looked up once for every record of a journal.
    std::unordered_map<QString, ChangeKind, TextHash, std::equal_to<>> m_kinds;
};

// The kinds by key, each group from its own file.
void addEventKinds(ChangeKinds& kinds);
void addEntryKinds(ChangeKinds& kinds);
void addResultKinds(ChangeKinds& kinds);

// "参加者オプションデータ" with the sub-kind "RESULT": one value of the
// runner's result matrix.
void applyResultOption(ChangeApplier& applier, const ChangeRecord& record, clsRunnerDataPrivate& runner);

// Option keys are kept in upper-case full-width form, so "Rank", "RANK" and
// "ＲＡＮＫ" are one option.
QString optionKey(const QString& text);

} // namespace basDataSet
