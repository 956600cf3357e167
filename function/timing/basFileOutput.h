#pragma once

#include <common/Result.h>

#include <QByteArray>
#include <QString>

#include <memory>

class EcardCourseSettings;
class basStandardFunction;
class clsMainData;
namespace Vantrel2 {
class _clsVantrel2;
}

// The event's results and split times written out for use outside the
// system: the participant data CSV, the result text, the list of runners
// not yet returned and the lap files. Never read back by the system. Each
// file is code page 932 with CR LF line ends and is put in place whole or
// not at all. An empty file name asks with the library's file dialog.
namespace basFileOutput {

// The files' bytes, as the writers put them on disk.
QByteArray ResultCsvBytes(const clsMainData& mainData);
QByteArray ResultTextBytes(const clsMainData& mainData);
QByteArray NoReturnTextBytes(const clsMainData& mainData);
// The own lap text ("$LAPFILE Ver=2", revision 2).
QByteArray LapTextBytes(const clsMainData& mainData);

// The writers as the facade calls them; a failure is reported to the
// operator here, one message per call.
void WriteResultCsv(basStandardFunction& refs, const QString& fileName);
void WriteResultText(basStandardFunction& refs, const QString& fileName);
void WriteNoReturnText(basStandardFunction& refs, const QString& fileName);
// The two lap writers leave the report of a failed write to their caller.
Status WriteLapFile(basStandardFunction& refs, const QString& fileName);
Status WriteLapFileByLibrary(basStandardFunction& refs, const QString& fileName);
// The library writer on a new, empty data set of the library: fills it, asks
// for the file and the type when no name is given, and saves.
Status SaveLapDataSet(basStandardFunction& refs, const std::shared_ptr<Vantrel2::_clsVantrel2>& root,
                      const QString& fileName);

// "Vezuvu for Windows Ver." and the version the operator console records
// at its start; the prefix alone before the console ever ran.
QString CreateApplication();

// What a lap data set is filled with besides the event: the application
// and the moment named as the file's maker (day counts), and the class
// e-card courses (null leaves every control code 0).
struct LapDataSetMeta {
    QString createApplication;
    double createDate = 0;
    const EcardCourseSettings* courses = nullptr;
};
// Fills an empty data set of the library with the event, its classes and
// the laps of their ranked runners. A member the library refuses is
// skipped; the rest is still filled.
void FillLapDataSet(Vantrel2::_clsVantrel2& root, const clsMainData& mainData, const LapDataSetMeta& meta);
// A new data set of the library beside the program, filled; null when the
// library is not installed or there is no event.
std::shared_ptr<Vantrel2::_clsVantrel2> BuildLapDataSet(basStandardFunction& refs);

} // namespace basFileOutput
