#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <common/print/PrinterCatalogue.h>

#include <QPrinterInfo>

#include <gtest/gtest.h>

namespace {

TEST(PrinterCatalogueSystem, AMachineWithoutPrintersListsNothingAndAnswersEmpty)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "this machine has printers";
    SystemPrinterCatalogue catalogue;
    EXPECT_TRUE(catalogue.printerNames().isEmpty());
    EXPECT_EQ(catalogue.defaultPrinterName(), QString());
    const QString missing = QStringLiteral("Nowhere");
    EXPECT_TRUE(catalogue.paperCodes(missing).isEmpty());
    EXPECT_TRUE(catalogue.paperNames(missing).isEmpty());
    EXPECT_EQ(catalogue.paperSize(missing), 0);
    EXPECT_EQ(catalogue.orientation(missing), 0);
    EXPECT_EQ(catalogue.physicalSize(missing), QSize());
    EXPECT_FALSE(catalogue.setPaperSize(missing, 9));
}

TEST(PrinterCatalogueSystem, AsksOnADeviceOfItsOwn)
{
    SystemPrinterCatalogue catalogue;
    EXPECT_NE(&catalogue.device(), &CbasPrinter::CurrentPrinter());
    const QStringList names = catalogue.printerNames();
    if (names.isEmpty())
        GTEST_SKIP() << "no printer to choose";
    const QString before = CbasPrinter::CurrentPrinter().DeviceName();
    catalogue.paperSize(names.last());
    EXPECT_EQ(catalogue.device().DeviceName(), names.last());
    EXPECT_EQ(CbasPrinter::CurrentPrinter().DeviceName(), before);
}

} // namespace
