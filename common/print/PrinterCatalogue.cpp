#include "PrinterCatalogue.h"

#include "CbasPrinter.h"
#include "PrintDevice.h"

#include <QPrinterInfo>

PrinterCatalogue::~PrinterCatalogue() = default;

SystemPrinterCatalogue::SystemPrinterCatalogue()
    : m_device(std::make_unique<PrintDevice>())
{
}

SystemPrinterCatalogue::~SystemPrinterCatalogue() = default;

QStringList SystemPrinterCatalogue::printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

QString SystemPrinterCatalogue::defaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName();
}

PrintDevice* SystemPrinterCatalogue::select(const QString& printer)
{
    // Selecting the printer again would take its paper back to the driver's
    // default, losing a paper set through the catalogue.
    if (m_device->DeviceName() == printer && !printer.isEmpty()
        && QPrinterInfo::availablePrinterNames().contains(printer, Qt::CaseSensitive))
        return m_device.get();
    return m_device->selectPrinter(printer) ? m_device.get() : nullptr;
}

QList<int> SystemPrinterCatalogue::paperCodes(const QString& printer)
{
    QList<int> codes;
    if (PrintDevice* device = select(printer)) {
        Collection<int> list;
        CbasPrinter::GetPaperList(list, device);
        for (int i = 1; i <= list.count(); ++i)
            codes.append(list.item(i));
    }
    return codes;
}

QStringList SystemPrinterCatalogue::paperNames(const QString& printer)
{
    QStringList names;
    if (PrintDevice* device = select(printer)) {
        Collection<QString> list;
        CbasPrinter::GetPaperNameList(list, device);
        for (int i = 1; i <= list.count(); ++i)
            names.append(list.item(i));
    }
    return names;
}

int SystemPrinterCatalogue::paperSize(const QString& printer)
{
    PrintDevice* device = select(printer);
    return device ? device->PaperSize() : 0;
}

Status SystemPrinterCatalogue::setPaperSize(const QString& printer, int paperCode)
{
    PrintDevice* device = select(printer);
    if (!device)
        return Status::failure(QStringLiteral("プリンタが見つかりません：%1").arg(printer));
    return device->setPaperSize(paperCode);
}

int SystemPrinterCatalogue::orientation(const QString& printer)
{
    PrintDevice* device = select(printer);
    return device ? device->Orientation() : 0;
}

QSize SystemPrinterCatalogue::physicalSize(const QString& printer)
{
    PrintDevice* device = select(printer);
    if (!device)
        return {};
    return QSize(CbasPrinter::GetPhysicalWidth(device), CbasPrinter::GetPhysicalHeight(device));
}
