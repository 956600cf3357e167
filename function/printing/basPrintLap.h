#pragma once

#include "basPrint.h"

#include <common/print/CclsPrintBook.h>
#include <common/print/PrintFont.h>

#include <QStringList>

#include <functional>
#include <memory>

// The lap prints choose their printer and fill their empty items by the
// result prints' own routines.
namespace basPrintLap {

using basPrint::SetDefaultValue;
using basPrint::SetPrinterByName;

} // namespace basPrintLap

// The personal lap sheet and the penalty report ---------------------------

class EcardCourseSettings;
class clsEcardPenaChecker;

namespace basPrintLap {

// What the personal lap sheet and the penalty report read besides the print
// sources: the class courses of the e-card reads (the library's shared
// e-card control).
struct EcardPrintSources {
    PrintSources print;
    const EcardCourseSettings* ecardSettings = nullptr;
};

// One landscape (or as the items say) page with a runner's legs: from the
// runner's e-card read checked against the class's course, else from the
// laps the data model holds; nothing when there are neither or no runner of
// that ID. PrinterName "" takes LAP_PERSONAL_PRINTER, PaperCode -1
// LAP_PERSONAL_PAPER ("9" when empty), Orientation -1
// LAP_PERSONAL_ORIENTATION ("2" when empty); nothing is written to the
// store. A paper code of 0 keeps the printer's paper. The printer is chosen
// before the runner is looked up. A failure tells the operator
// "印刷時にエラーが発生しました" through the error object, followed by what the
// printer said (a PDF file not written and why).
void OutputPersonalLap(const EcardPrintSources& sources, qint32 ID, const QString& PrinterName, qint32 PaperCode,
                       qint32 Orientation);

// Records the sheet of runner ID on a book that Init has set up; false,
// with nothing recorded, when there is nothing to print.
bool ComposePersonalLap(CclsPrintBook& book, const EcardPrintSources& sources, qint32 ID);

// One portrait copy of the penalty report of a disqualified runner of an
// e-card class whose read loads; otherwise nothing, with the printer left
// as it was. PrinterName "" takes PENA_REPORT_PRINTER, PaperCode -1
// PENA_REPORT_PAPER ("9" written when it reads empty); 0 keeps the
// printer's paper. A failure cancels the document and tells the operator
// "印刷時にエラーが発生しました".
void OutputPenaReport(const EcardPrintSources& sources, qint32 ID, const QString& PrinterName, qint32 PaperCode);

// The texts of the report: what punch punchIndex of a checked read is for
// the runner's class (mispunch set for the text of a mispunch, empty when no
// class uses the unit), and the line of course position (51: the punching
// finish) of a class.
QString PenaUnitText(const clsMainData& mainData, const EcardCourseSettings& settings,
                     const clsEcardPenaChecker& check, const QString& className, int punchIndex, bool& mispunch);
QString PenaCourseLine(const EcardCourseSettings& settings, qint32 classIndex, qint32 position, bool passed);

} // namespace basPrintLap

class clsLapAnalyzedData;

// The lap list and the lap analysis: for every class, and every course that
// classes share, one column per runner with his legs, laid out in bands
// straight on the printer in millimetres.
namespace basPrintLap {

// The fourteen fonts of the lap prints and the widths and gaps that go with
// them, all in proportion to the zoom and the shrink of the item.
struct LapFontSet {
    PrintFont title;
    PrintFont name;
    PrintFont nameCaption;
    PrintFont club;
    PrintFont clubCaption;
    PrintFont time;
    PrintFont caption;
    PrintFont rank;
    PrintFont cumulative;
    PrintFont rate;
    PrintFont miss;
    PrintFont smallCaption;
    PrintFont confirmation;
    PrintFont runnerClass;
    // Gap after an item and after a band that ends to the right; width of
    // the class band (neither shrinks).
    float CG = 0;
    float CB = 0;
    // Widths of the caption column, of a runner's time part, of the rank at
    // its right end, of the analysis part (0 in the lap list); the gaps
    // between columns, between bands, under the result row and after each
    // leg of the analysis.
    float CW = 0;
    float RW = 0;
    float KW = 0;
    float AW = 0;
    float GP = 0;
    float BG = 0;
    float HG = 0;
    float LG = 0;
};

LapFontSet MakeLapFonts(bool IsAnalysis, float ZoomRatio, float Shrink);

// What the lap prints read of an analysis: made afresh for every item, so
// that layouts can be tested on fixed analyses.
class LapAnalysis {
public:
    virtual ~LapAnalysis() = default;
    // A class index, or minus a course number.
    virtual void Analyze(qint32 code) = 0;
    // The analysed runners' IDs in print order.
    virtual QStringList ExistRankOrderID() const = 0;
    virtual std::shared_ptr<const clsLapAnalyzedData> AnalyzedData(qint32 id) const = 0;
};
using LapAnalysisFactory = std::function<std::unique_ptr<LapAnalysis>(const clsMainData&)>;

// Prints (or with CountOnly only counts) the lap list, or the lap analysis
// when IsAnalysis. Every argument left out (EachClass and PrinterName empty,
// PaperCode and Orientation -1, ZoomRatio and the margins 0) is read from
// the PRINT items of "LAP_LIST" or "LAP_ANALYSIS"; pages StartPage to
// EndPage (0: no limit) are drawn. The analyses are clsLapAnalyzer's unless
// a factory is given. Returns the number of pages, 0 after a failure.
qint32 PrintLapList(const PrintSources& sources, bool IsAnalysis, const QString& EachClass,
                    const QString& PrinterName, qint32 PaperCode, qint32 Orientation, float ZoomRatio,
                    float MarginX, float MarginY, bool CountOnly, qint32 StartPage, qint32 EndPage,
                    const LapAnalysisFactory& analysis = {});

} // namespace basPrintLap
