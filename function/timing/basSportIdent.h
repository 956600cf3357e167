#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class basStandardFunction;
class clsMainData;
namespace Vantrel2 {
class _clsVantrel2;
}

// Split times recorded outside the system brought into the event: any lap
// file the lap analysis library reads, or, without the library, a SPORTident
// results text read by our own column rules. Both send only the runners
// whose automatic-timing values or laps differ from the event's, in one
// change message. An empty file name asks with a file dialog.
namespace basSportIdent {

// One change record as built: its key and its values, each cleaned when the
// record is joined.
struct SportIdentRecord {
    QString key;
    QStringList values;
    QString text() const;
};

// What a read found to send.
struct SportIdentImport {
    QList<SportIdentRecord> records;
    // The runners sent, in the order sent.
    QStringList sentIds;
};

// The own reader's core: the lines of a SPORTident results text (as
// CbasGeneral::ReadTextLines gives them) against the event. progress gets
// the SI_LOAD values in order; a text that is not a results text gives
// nothing and no progress.
SportIdentImport ReadSportIdentLines(const clsMainData& mainData, const QStringList& lines,
                                     const std::function<void(const QString&)>& progress = {});

// The library's core: the data set the library loaded, against the event.
// May throw what the library or the data model throws.
SportIdentImport CompareLapDataSet(const clsMainData& mainData, Vantrel2::_clsVantrel2& root);
// The leading number of the library's Version text.
float LibraryVersion(const Vantrel2::_clsVantrel2& root);
// The open dialog's filter and the operation-log comment for that version.
QString LapFileFilter(Vantrel2::_clsVantrel2& root, float version);
QString LapImportComment(Vantrel2::_clsVantrel2& root, float version);

// The two imports as the facade calls them.
void ReadSportIdentResult(basStandardFunction& refs, const QString& fileName);
// Through a root made by the library loader; nothing when it is not
// installed.
void ImportLapFile(basStandardFunction& refs, const QString& fileName);
void ImportLapFile(basStandardFunction& refs, const std::shared_ptr<Vantrel2::_clsVantrel2>& root,
                   const QString& fileName);

} // namespace basSportIdent
