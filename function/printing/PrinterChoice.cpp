/*
 * Builds the printer and paper choices for the print windows, putting the device's own setting
 * first where it is available so that index 0 can serve as the preselection. FillPrinterList puts
 * PrinterNames into a combo box, while SheetPapers returns codes with their texts and leaves the
 * listing to its caller.
 */
#include "PrinterChoice.h"

#include <common/Collection.h>
#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <common/print/PrinterCatalogue.h>

#include <QComboBox>

namespace PrinterChoice {

QStringList PrinterNames(const PrintDevice& device)
{
    const QStringList installed = PrinterCatalogue::installed()->printerNames();
    const QString current = device.DeviceName();
    QStringList names;
    // A device name that is not installed is left out, and the list then starts with the system's
    // first printer.
    if (installed.contains(current))
        names << current;
    for (const QString& name : installed)
        if (name != current)
            names << name;
    return names;
}

bool FillPrinterList(QComboBox& list, const PrintDevice& device)
{
    list.clear();
    list.addItems(PrinterNames(device));
    if (list.count() == 0)
        return false;
    list.setCurrentIndex(0);
    return true;
}

QList<Paper> SheetPapers(PrintDevice& device)
{
    const int current = device.PaperSize();
    Collection<int> codes;
    CbasPrinter::GetPaperList(codes, &device);
    QList<Paper> papers;
    for (int code : codes) {
        if (code < 8 || code > 13)
            continue;
        Paper paper{code, CbasPrinter::GetPaperName(code).replace(QStringLiteral("、"), QStringLiteral(" "))};
        // A printer may report a code more than once; only its first occurrence is kept.
        bool listed = false;
        for (const Paper& p : papers)
            listed = listed || p.code == code;
        if (listed)
            continue;
        if (code == current)
            papers.prepend(paper);
        else
            papers.append(paper);
    }
    // The loop admits codes 8 to 13 only, so this entry cannot repeat one already listed.
    if (current < 8 || current > 13)
        papers.prepend(Paper{current, QStringLiteral("その他 %1 x %2 mm")
                                          .arg(CbasPrinter::GetPhysicalWidth(&device))
                                          .arg(CbasPrinter::GetPhysicalHeight(&device))});
    return papers;
}

} // namespace PrinterChoice
