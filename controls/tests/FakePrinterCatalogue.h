/*
 * Answers the printer catalogue's queries from a list held in memory, so that a test decides which
 * printers exist and what state they are in. Questions about one printer go through find, and a
 * name that matches none gives an empty or zero answer. Setting a paper changes the stored
 * printer, so a later read returns the new code.
 */
#pragma once

#include <common/print/PrinterCatalogue.h>

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// A set of printers held in memory, in the order a system would list them.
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
        // Logged before the check, so refused attempts appear in paperSets too.
        paperSets << QStringLiteral("%1 %2").arg(printer).arg(paperCode);
        Printer* p = find(printer);
        // The paper already in the printer is accepted even if codes lacks it, such as 256 with
        // codes {9, 12}.
        if (!p || (!p->codes.contains(paperCode) && p->paper != paperCode))
            return Status::failure(QStringLiteral("この用紙サイズは使用できません"));
        p->paper = paperCode;
        return Status::success();
    }
    int orientation(const QString& printer) override { return find(printer) ? find(printer)->orientation : 0; }
    QSize physicalSize(const QString& printer) override { return find(printer) ? find(printer)->sheet : QSize(); }

private:
    // The match is exact and case-sensitive; the first of two equal names wins.
    Printer* find(const QString& name)
    {
        for (Printer& p : printers)
            if (p.name == name)
                return &p;
        return nullptr;
    }
};
