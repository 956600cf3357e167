#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class PrintDevice;
class QComboBox;

// The printer and paper lists of the reception sheet and label windows.
namespace PrinterChoice {

// The installed printers' names, the device's printer first and the others
// in the system's order.
QStringList PrinterNames(const PrintDevice& device);

// What the windows tell the operator when no printer is installed.
inline const QString NoPrinter = QStringLiteral("プリンタが見つかりません");

// Fills the window's printer list from PrinterNames and selects the first;
// false when there is no printer to choose.
bool FillPrinterList(QComboBox& list, const PrintDevice& device);

// One offered paper: its code and the text the list shows.
struct Paper {
    int code = 0;
    QString text;
};

// The papers of A3 to B5 (codes 8 to 13) that the device's printer takes,
// named "A4 210 x 297 mm", its current paper first; a current paper outside
// them comes first as "その他 " and its sheet size.
QList<Paper> SheetPapers(PrintDevice& device);

} // namespace PrinterChoice
