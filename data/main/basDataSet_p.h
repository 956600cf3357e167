#pragma once

// Library-internal: the readers of the pushed event files and the applier of
// change records. Each works on the objects of one data system.

#include <common/Result.h>
#include <common/TimeValue.h>

#include <QString>
#include <QStringList>

#include <optional>

class clsVezuvuDataSystemPrivate;

namespace basDataSet {

// Where the lines of a start list come from; decides the entry type of new
// runners and how an ID already present is treated.
enum StartListMode {
    StartListFile = 0,     // Startlist.dat pushed at log-in
    OpenEntryRecords = 1,  // same-day entries held from the journal
    OpenDataFile = 2,      // Open.dat pushed at log-in
    AddedStartList = 3,    // added start lists held from the journal
};

// Applies one batch of change records in order (the whole journal at
// log-in, then each live batch), then has the model re-sorted once.
void ApplyChangeData(clsVezuvuDataSystemPrivate& system, const std::optional<QStringList>& value);
// Forgets held same-day and added start-list lines (reset, disconnect).
void ClearHeldLines();
// The format version the journal's "Version" record gave; 0 before one came.
float FileVersion();

void LoadClassList(clsVezuvuDataSystemPrivate& system, const std::optional<QStringList>& value);
void LoadStartList(clsVezuvuDataSystemPrivate& system, const std::optional<QStringList>& value);
void LoadOpenData(clsVezuvuDataSystemPrivate& system, const std::optional<QStringList>& value);
void ReadStartList(clsVezuvuDataSystemPrivate& system, const std::optional<QStringList>& value,
                   StartListMode mode);

// One runner line of the "当日申込" and "スタートリスト追加" records.
struct StartListRecord {
    qint32 ID = 0;
    QString ClassName;
    TimeValue StartTime;
    qint32 EcardNum = 0;
    QString Namae;
    QString Furigana;
    qint32 Age = 0;
    QString Shozoku;
};
// Fails when the start time is neither a date nor a time.
Result<StartListRecord> ParseStartListRecord(const QString& text);

// Forgets the class the start-list reader looked up last.
void ResetClassCache();

} // namespace basDataSet
