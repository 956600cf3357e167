#pragma once

#include "LabelPaper.h"

#include <common/Result.h>

#include <QList>
#include <QString>

class PrintDevice;
class clsMainData;
class clsOpenDatabase;
class clsRunnerData;

// Labels on A4 sheets of self-adhesive labels: control-card and bib-envelope
// labels of the entered runners, and envelope labels of the same-day slots.
namespace basPrintLabel {

enum LabelType { CcWithGsys = 0, Cc = 1, EnvelopeEntered = 2, EnvelopeOpen = 3 };
enum Range { AllClasses = 0, CcClasses = 1, SomeClasses = 2, Person = 3 };

// Where the content of every label lies: a design label of 64 × 34 units
// whose 54 × 24 content area is centred in the label; millimetres.
struct Layout {
    int offX = 0;
    int offY = 0;
    double scale = 1;
    double insetX = 5;
    double insetY = 5;
};
Layout ComputeLayout(const LabelPaper& paper, int offX, int offY);

// Whether a runner answers a search text: a number names the ID, any other
// text a part of the name or the reading, both without blanks.
bool Matches(const clsRunnerData& runner, const QString& text);
// The runners a search text selects, in the order of the runner list.
QList<qint32> SearchRunners(const clsMainData& mainData, const QString& text);
// "(0012) name", "該当無し" or "3件該当します".
QString PreviewText(const clsMainData& mainData, const QString& text);

// The IDs (runner IDs; slot IDs for the same-day type) that a range
// selects, in ascending order. classIndexes are the ticked classes of
// "一部のクラス"; text is the search text of "特定の人".
QList<qint32> SelectIDs(const clsMainData& mainData, const clsOpenDatabase& openData, LabelType type, Range range,
                        const QList<qint32>& classIndexes, const QString& text);

// Sheets that n labels take.
int SheetCount(const LabelPaper& paper, int labels);

// Sets the printer up (A4 portrait), prints one label per ID, filling each
// sheet row by row from the top left, and ends the document. A failure
// cancels it.
Status PrintLabels(const clsMainData& mainData, const clsOpenDatabase& openData, PrintDevice& device,
                   const LabelPaper& paper, LabelType type, const QList<qint32>& ids, bool withFrame,
                   bool classNameText);

} // namespace basPrintLabel
