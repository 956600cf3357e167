#include <common/print/CbasPrinter.h>
#include <common/print/PrintDevice.h>
#include <common/print/PrinterCatalogue.h>

#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>

#include <QFile>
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

TEST(PrinterCatalogueInstalled, DevicesAndPaperListsConsultTheProgramsCatalogue)
{
    TestFiles::TempFolder folder;
    const QString pdf = folder.file(QStringLiteral("finish.pdf"));
    {
        InstalledPrinterCatalogue catalogue;
        catalogue->addPdfPrinter(QStringLiteral("Finish"), pdf);
        catalogue->printers[0].codes = {13, 9};
        catalogue->printers[0].names = {QStringLiteral("B5"), QStringLiteral("A4")};
        PrintDevice device;
        EXPECT_FALSE(device.selectPrinter(QStringLiteral("finish")));
        ASSERT_TRUE(device.selectPrinter(QStringLiteral("Finish")));
        EXPECT_EQ(device.DeviceName(), QStringLiteral("Finish"));
        Collection<int> codes;
        CbasPrinter::GetPaperList(codes, &device);
        ASSERT_EQ(codes.count(), 2);
        EXPECT_EQ(codes.item(1), 13);
        Collection<QString> names;
        CbasPrinter::GetPaperNameList(names, &device);
        ASSERT_EQ(names.count(), 2);
        EXPECT_EQ(names.item(1), QStringLiteral("B5"));

        // The catalogue's printer prints into its file.
        device.setFont(PrintFont{QStringLiteral("ＭＳ ゴシック"), 10});
        device.Print(QStringLiteral("x"));
        ASSERT_TRUE(device.EndDoc());
        EXPECT_EQ(PrintTest::readPdf(pdf).size(), 1);
    }
    // Afterwards the system's printers are the program's again.
    PrintDevice device;
    EXPECT_EQ(device.selectPrinter(QStringLiteral("Finish")),
              QPrinterInfo::availablePrinterNames().contains(QStringLiteral("Finish")));
}

} // namespace
