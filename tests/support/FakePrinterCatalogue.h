#pragma once

#include <common/print/PrinterCatalogue.h>

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QSize>
#include <QString>
#include <QStringList>

#include <memory>

// A set of printers held in memory, in the order a system would list them.
// A printer with a PDF path prints into that file: a device set up on it
// writes the PDF, with the unprintable edges as its margins.
class FakePrinterCatalogue : public PrinterCatalogue {
public:
    struct Printer {
        QString name;
        QList<int> codes;
        QStringList names;
        int paper = 9;
        int orientation = 1;
        QSize sheet{210, 297};
    };

    QList<Printer> printers;
    QString defaultName;
    // "printer code" of every paper set, in order.
    QStringList paperSets;
    // Names of the printers devices were set up on, in order.
    QStringList setUps;
    // The file each printer prints into, by position in the list; a printer
    // without one cannot be printed on.
    QStringList pdfFiles;
    QMarginsF unprintable{4, 4, 4, 4};

    // Adds a printer that writes a PDF file and takes A4, A3 and B5.
    Printer& addPdfPrinter(const QString& name, const QString& pdfPath)
    {
        Printer p;
        p.name = name;
        p.codes = {9, 8, 13};
        p.names = {QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("B5")};
        while (pdfFiles.size() < printers.size())
            pdfFiles.append(QString());
        printers.append(p);
        pdfFiles.append(pdfPath);
        return printers.last();
    }

    bool setUpPrinter(QPrinter& device, const QString& printer) override
    {
        setUps << printer;
        // The last printer of the name, as a system lists them.
        for (qsizetype i = printers.size() - 1; i >= 0; --i) {
            const Printer& p = printers.at(i);
            if (p.name != printer)
                continue;
            const QString file = pdfFiles.value(i);
            if (file.isEmpty())
                return false;
            device.setOutputFormat(QPrinter::PdfFormat);
            device.setOutputFileName(file);
            device.setPageSize(QPageSize(QPageSize::id(p.paper)));
            device.setPageOrientation(p.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
            device.setPageMargins(unprintable, QPageLayout::Millimeter);
            return true;
        }
        return false;
    }
    QStringList printerNames() override
    {
        QStringList names;
        for (const Printer& p : printers)
            names << p.name;
        return names;
    }
    QString defaultPrinterName() override { return defaultName; }
    QList<int> paperCodes(const QString& printer) override { return find(printer) ? find(printer)->codes : QList<int>(); }
    QStringList paperNames(const QString& printer) override
    {
        return find(printer) ? find(printer)->names : QStringList();
    }
    int paperSize(const QString& printer) override { return find(printer) ? find(printer)->paper : 0; }
    Status setPaperSize(const QString& printer, int paperCode) override
    {
        paperSets << QStringLiteral("%1 %2").arg(printer).arg(paperCode);
        Printer* p = find(printer);
        if (!p || (!p->codes.contains(paperCode) && p->paper != paperCode))
            return Status::failure(QStringLiteral("この用紙サイズは使用できません"));
        p->paper = paperCode;
        return Status::success();
    }
    int orientation(const QString& printer) override { return find(printer) ? find(printer)->orientation : 0; }
    QSize physicalSize(const QString& printer) override { return find(printer) ? find(printer)->sheet : QSize(); }

    Printer* find(const QString& name)
    {
        for (Printer& p : printers)
            if (p.name == name)
                return &p;
        return nullptr;
    }
};

// Installs a catalogue as the program's for the life of the object, and the
// system's again afterwards.
class InstalledPrinterCatalogue {
public:
    explicit InstalledPrinterCatalogue(std::shared_ptr<FakePrinterCatalogue> catalogue =
                                           std::make_shared<FakePrinterCatalogue>())
        : m_catalogue(std::move(catalogue))
    {
        PrinterCatalogue::install(m_catalogue);
    }
    ~InstalledPrinterCatalogue() { PrinterCatalogue::install(nullptr); }
    InstalledPrinterCatalogue(const InstalledPrinterCatalogue&) = delete;
    InstalledPrinterCatalogue& operator=(const InstalledPrinterCatalogue&) = delete;

    FakePrinterCatalogue& operator*() const { return *m_catalogue; }
    FakePrinterCatalogue* operator->() const { return m_catalogue.get(); }

private:
    std::shared_ptr<FakePrinterCatalogue> m_catalogue;
};
