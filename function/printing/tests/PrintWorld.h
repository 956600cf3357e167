#pragma once

#include <function/printing/basPrint.h>
#include <function/tests/EcardWorld.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>

#include <QTemporaryDir>

#include <algorithm>

// A client's event on a fake main line, an empty configuration store and a
// recording PDF printer: the print jobs' world. The event is given as the
// lines of its class list, start list and journal.
class PrintWorld : public EcardWorld {
public:
    PrintWorld() : printer(pdfPath()) {}

    void event(const QStringList& classLines, const QStringList& startLines, const QStringList& records = {})
    {
        line.RaiseStatusChange(QStringLiteral("リセット"), QString());
        line.RaiseClassListArrival(classLines);
        QStringList starts{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前,ふりがな,年齢,所属")};
        starts << startLines;
        line.RaiseStartListArrival(starts);
        journal(records);
        fake->connected = true;
        line.RaiseNetworkConnect();
    }

    PrintSources sources()
    {
        PrintSources s;
        s.config = &config;
        s.mainData = &mainData();
        s.errors = &errors;
        s.network = fake;
        s.printer = &printer;
        return s;
    }
    QString item(const QString& name) const { return config.Value(QStringLiteral("PRINT"), name); }
    void setItem(const QString& name, const QString& text) { (void)config.setValue(QStringLiteral("PRINT"), name, text); }

    QString pdfPath() const { return m_dir.filePath(QStringLiteral("out.pdf")); }

    // The recorded texts in drawing order.
    QStringList drawnTexts() const
    {
        QStringList out;
        for (const PrintTest::DrawnText& t : printer.texts)
            out << t.text;
        return out;
    }
    // The first recorded text holding the part.
    const PrintTest::DrawnText* find(const QString& part) const
    {
        for (const PrintTest::DrawnText& t : printer.texts)
            if (t.text.contains(part))
                return &t;
        return nullptr;
    }
    // Log entries sent on the main line.
    QStringList sentLogs() const
    {
        QStringList out;
        for (const QString& text : fake->sentTexts(QStringLiteral(">")))
            if (text.contains(QStringLiteral("OperationLog:")))
                out << text;
        return out;
    }

    ConfigDirScope configDir;
    clsVezuvuConfigSystem config;
    QTemporaryDir m_dir;
    PrintTest::TestPrinter printer;
};
