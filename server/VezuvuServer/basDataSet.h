#pragma once

#include <QStringList>

#include <optional>

namespace VezuvuServer {

class clsVezuvuDataSystem;

// The server's progress reports while an event folder opens: each event file
// read gives its item "0%" and then "100%"; only the journal is looked into.
namespace basDataSet {

void ReportClassDataLoad(clsVezuvuDataSystem& system);
void ReportEcardDataLoad(clsVezuvuDataSystem& system);
void ReportStartListLoad(clsVezuvuDataSystem& system);
void ReportSpareDataLoad(clsVezuvuDataSystem& system);
void ReportOpenDataLoad(clsVezuvuDataSystem& system);
// Reads change records: the last "大会データ" record names the event; a
// refresh-type record sets the server's refresh timer and, like every other
// record, is passed on as an extra change. Nothing at all for no list.
void ReadServerChangeData(clsVezuvuDataSystem& system, const std::optional<QStringList>& value);

} // namespace basDataSet

} // namespace VezuvuServer
