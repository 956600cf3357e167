#include "PrinterCatalogue.h"

#include "CbasPrinter.h"
#include "PrintDevice.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace {

std::shared_ptr<PrinterCatalogue>& programCatalogue()
{
    // Lives as long as the program, like the current printer: its printer
    // device must not outlive the application object at exit.
    static auto* const catalogue = new std::shared_ptr<PrinterCatalogue>;
    return *catalogue;
}

} // namespace

PrinterCatalogue::~PrinterCatalogue() = default;

std::shared_ptr<PrinterCatalogue> PrinterCatalogue::installed()
{
    std::shared_ptr<PrinterCatalogue>& catalogue = programCatalogue();
    if (!catalogue)
        catalogue = std::make_shared<SystemPrinterCatalogue>();
    return catalogue;
}

void PrinterCatalogue::install(std::shared_ptr<PrinterCatalogue> catalogue)
{
    programCatalogue() = std::move(catalogue);
}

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

bool SystemPrinterCatalogue::setUpPrinter(QPrinter& device, const QString& printer)
{
    if (printer.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(printer, Qt::CaseSensitive))
        return false;
    device.setOutputFormat(QPrinter::NativeFormat);
    device.setPrinterName(printer);
    return true;
}

PrintDevice* SystemPrinterCatalogue::select(const QString& printer)
{
    // Selecting the printer again would take its paper back to the driver's
    // default, losing a paper set through the catalogue.
    if (m_device->DeviceName() == printer && !printer.isEmpty()
        && QPrinterInfo::availablePrinterNames().contains(printer, Qt::CaseSensitive))
        return m_device.get();
    return m_device->selectPrinter(printer, *this) ? m_device.get() : nullptr;
}

QList<int> SystemPrinterCatalogue::paperCodes(const QString& printer)
{
    // Asked of the driver here: CbasPrinter's lists come from this catalogue.
    return select(printer) ? CbasPrinter::PaperCodes(QPrinterInfo::printerInfo(printer).supportedPageSizes())
                           : QList<int>();
}

QStringList SystemPrinterCatalogue::paperNames(const QString& printer)
{
    return select(printer) ? CbasPrinter::PaperNames(QPrinterInfo::printerInfo(printer).supportedPageSizes())
                           : QStringList();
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
