#include "basDataSet.h"

#include "clsVezuvuDataSystem.h"

#include <common/CbasGeneral.h>
#include <system/network/MainLineMessage.h>

namespace VezuvuServer::basDataSet {

namespace {

const QString Started = QStringLiteral("0%");
const QString Finished = QStringLiteral("100%");
const QString EventRecord = QStringLiteral("大会データ");

void reportLoad(clsVezuvuDataSystem& system, const QString& item)
{
    system.RaiseMainDataStatusChange(item, Started);
    system.RaiseMainDataStatusChange(item, Finished);
}

void readRecord(clsVezuvuDataSystem& system, const QString& line)
{
    const QString record = line.trimmed();
    if (record.isEmpty())
        return;
    // A record without "," (no writer of the journal makes one) is a
    // keyword with nothing after it.
    const qsizetype comma = record.indexOf(u',');
    const QString keyword = comma < 0 ? record : record.left(comma);
    const QString rest = comma < 0 ? QString() : record.mid(comma + 1);
    if (keyword == EventRecord) {
        system.setEventName(CbasGeneral::GetField(rest, 1, QStringLiteral(",")));
        return;
    }
    // The refresh timer runs in this process: a refresh type set by any
    // station is followed here as the console's server follows it.
    if (keyword == MainLine::RefreshTypeRecord)
        MainLine::applyRefreshTypeRecord(system.network(), rest);
    system.RaiseExtraChangeDataArrival(keyword, rest);
}

} // namespace

void ReportClassDataLoad(clsVezuvuDataSystem& system)
{
    reportLoad(system, QStringLiteral("クラスデータ読込"));
}

void ReportEcardDataLoad(clsVezuvuDataSystem& system)
{
    reportLoad(system, QStringLiteral("Ｅカードデータ読込"));
}

void ReportStartListLoad(clsVezuvuDataSystem& system)
{
    reportLoad(system, QStringLiteral("スタートリスト読込"));
}

void ReportSpareDataLoad(clsVezuvuDataSystem& system)
{
    reportLoad(system, QStringLiteral("Ｅカード予備データ読込"));
}

void ReportOpenDataLoad(clsVezuvuDataSystem& system)
{
    reportLoad(system, QStringLiteral("オープンデータ読込"));
}

void ReadServerChangeData(clsVezuvuDataSystem& system, const std::optional<QStringList>& value)
{
    if (!value)
        return;
    const QString item = QStringLiteral("セーブデータ読込");
    system.RaiseMainDataStatusChange(item, Started);
    for (const QString& line : *value) {
        // A handler's failure costs its record only; the rest is still read.
        try {
            readRecord(system, line);
        } catch (...) {
        }
    }
    system.RaiseMainDataStatusChange(item, Finished);
}

} // namespace VezuvuServer::basDataSet
