/*
 * Tests the two services that print when runner data changes, the personal lap sheet and the
 * penalty report, and the window that prints one of them on a chosen printer. The fixture wires a
 * facade to a small event held in memory and gives it a counting printer and a message box that
 * answers by itself. Tests either raise a status event directly or feed a record through the data
 * model, then compare the printer's document count and the collected error texts. The service
 * switches belong to the facade, so a test sets the ones it depends on before it raises an event.
 */
#include "PersonalPrintWorld.h"

#include <controls/PrinterSetting/PrinterSetting.h>
#include <data/main/clsMainDataEventReceiver.h>
#include <data/main/clsRunnerData.h>
#include <function/facade/basStandardFunction.h>
#include <function/facade/clsVezuvuStandardFunction.h>
#include <function/printing/frmSelectPrinter.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

// One namespace a file: a unity build compiles several test files as one.
namespace PersonalPrintServicesTests {

namespace {

// A recording printer that counts the documents it sends and can refuse to
// end the next ones.
class PersonalPrintCountingPrinter : public PrintTest::TestPrinter {
public:
    using TestPrinter::TestPrinter;
    Status EndDoc() override
    {
        // A refused end returns before the count and before the base class, so it neither counts
        // as a document nor finishes a file. With failures at 2, the next two ends fail and the
        // third goes through.
        if (failures > 0) {
            --failures;
            return Status::failure(QStringLiteral("test: paper jam"));
        }
        ++documents;
        return TestPrinter::EndDoc();
    }
    int documents = 0;
    int failures = 0;
};

// Course 1 wants 101, 102 and 105. Here 140 is punched where 105 should be, so the read has the
// finish unit 121 but not the whole course.
const QString ReadMissing105 = PersonalPrintWorld::read(
    501, {{101, "00:05:00"}, {102, "00:09:00"}, {140, "00:10:00"}, {121, "00:20:00"}, {250, "00:21:00"}});

// The facade on the e-card world: runners 1 and 3 disqualified with reads
// and laps, 2 with a read and laps but a time, 7 disqualified without a
// read or laps, 4 (no e-cards) with laps, 5 (no e-cards) without.
class PersonalPrintServices : public ::testing::Test {
protected:
    PersonalPrintServices() : printer(m_dir.filePath(QStringLiteral("documents.pdf")))
    {
        // The printer and the message box are replaced after wiring and before the event is
        // opened, so nothing raised by the opening records can reach a real dialog.
        w.wire(facade, mainForm, w.config);
        facade.references().printer = &printer;
        facade.references().messageBox = [this](QWidget*, QMessageBox::Icon, const QString& title,
                                                const QString& text, QMessageBox::StandardButtons) {
            boxes << title + u':' + text;
            return QMessageBox::Ok;
        };
        // Runner 2 gets the same read with one time moved from 00:10:00 to 00:11:00, and an empty
        // result field where runners 1, 3 and 7 have P1. That field is what makes the difference
        // between a time and a disqualification in the tests below.
        w.open({PersonalPrintWorld::logRecord(1, ReadMissing105),
                QStringLiteral("自動計時データ,1,P1,0:21:00,10:21:00"),
                QStringLiteral("ラップ,1,0:05:00,0:04:00,0:03:00,0:08:00"),
                PersonalPrintWorld::logRecord(2, QString(ReadMissing105).replace(QStringLiteral("00:10:00"), QStringLiteral("00:11:00"))),
                QStringLiteral("自動計時データ,2,,0:21:00,10:22:00"),
                QStringLiteral("ラップ,2,0:05:00,0:04:00,0:03:00,0:08:00"),
                PersonalPrintWorld::logRecord(3, ReadMissing105),
                QStringLiteral("自動計時データ,3,P1,0:21:00,10:23:00"),
                QStringLiteral("自動計時データ,7,P1,0:21:00,10:26:00"),
                QStringLiteral("ラップ,4,0:05:00,0:03:00")});
    }
    ~PersonalPrintServices() override
    {
        // The services go off first so that closing windows cannot start a print. Deferred
        // deletions are then delivered by hand, as no event loop runs here to do it, while the
        // facade and the main window still exist.
        facade.PrintPersonalLapService(false);
        facade.PrintPenaReportService(false);
        for (QWidget* window : mainForm.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The data model's status change, as its refresh raises it.
    void status(const QString& item, const QString& value)
    {
        emit facade.references().dataEvent->MainDataStatusChange(item, value);
    }
    // Documents sent for one event.
    int printedFor(const QString& item, const QString& value)
    {
        // The difference is taken as soon as the signal returns, so this counts only documents
        // printed during the emit itself. A print put off to the event loop would show as 0.
        const int before = printer.documents;
        status(item, value);
        return printer.documents - before;
    }
    // Gives null for no window and also for more than one, so a non-null result proves there is
    // exactly one.
    frmSelectPrinter* pick() const
    {
        const auto windows = mainForm.findChildren<frmSelectPrinter*>();
        return windows.size() == 1 ? windows.first() : nullptr;
    }

    // Members are destroyed in reverse order. The directory comes first so that it outlasts the
    // printer that writes into it, and the main window outlasts the facade that was wired to it.
    QTemporaryDir m_dir;
    PersonalPrintWorld w;
    QWidget mainForm;
    clsVezuvuStandardFunction facade;
    PersonalPrintCountingPrinter printer;
    QStringList boxes;
};

} // namespace

TEST_F(PersonalPrintServices, WhichEventsPrint)
{
    // The table relies on these two states: runner 1 may get a penalty report, runner 2 may not.
    ASSERT_TRUE(w.mainData().RunnerData(1)->Disquarify());
    ASSERT_FALSE(w.mainData().RunnerData(2)->Disquarify());
    struct Row {
        const char* name;
        // True turns on the lap sheet service alone, false the penalty report service alone, so a
        // document can be put down to one of them.
        bool lapService;
        const char* item;
        QString value;
        int documents;
    };
    // The same event means different things by class: a finish prints laps for runner 4, whose
    // class has no e-cards, while runner 2 needs the card read event. The value "2a" still finds
    // runner 2.
    const Row rows[] = {
        {"finish of a class without e-cards, with laps", true, "ゴール", "4", 1},
        {"finish of a class without e-cards, no laps", true, "ゴール", "5", 0},
        {"finish of an e-card class", true, "ゴール", "1", 0},
        {"read of an e-card class, with laps", true, "自動計時変更", "2", 1},
        {"read of a class without e-cards", true, "自動計時変更", "4", 0},
        {"read of an e-card class, no laps", true, "自動計時変更", "7", 0},
        {"an ID with letters after it", true, "自動計時変更", "2a", 1},
        {"a rank fixed", true, "確定", "4", 0},
        {"no such runner", true, "ゴール", "777", 0},
        {"read of a disqualified runner: two copies", false, "自動計時変更", "1", 2},
        {"read of a runner with a time", false, "自動計時変更", "2", 0},
        {"disqualified without a read", false, "自動計時変更", "7", 0},
        {"finish of a disqualified runner", false, "ゴール", "1", 0},
        {"no such runner", false, "自動計時変更", "777", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        facade.PrintPersonalLapService(row.lapService);
        facade.PrintPenaReportService(!row.lapService);
        EXPECT_EQ(printedFor(QString::fromUtf8(row.item), row.value), row.documents);
    }
    // No row sets the copy count, yet the setting now reads 2, which agrees with the two copies
    // printed for runner 1.
    EXPECT_EQ(w.item(QStringLiteral("PENA_REPORT_COUNT")), QStringLiteral("2"));
    EXPECT_TRUE(w.shownErrors.isEmpty());
    EXPECT_TRUE(boxes.isEmpty());

    // Both on: one read prints a sheet and the reports.
    facade.PrintPersonalLapService(true);
    facade.PrintPenaReportService(true);
    // Runner 1 has laps and is disqualified, so one lap sheet and two report copies make 3.
    EXPECT_EQ(printedFor(QStringLiteral("自動計時変更"), QStringLiteral("1")), 3);
}

TEST_F(PersonalPrintServices, CopiesOfThePenaltyReport)
{
    facade.PrintPenaReportService(true);
    struct Row {
        const char* count;
        int documents;
        const char* after;
    };
    // Text that is no number, empty text and 0 all give two copies, and the setting is rewritten
    // as 2. A negative count is left as it stands and prints nothing.
    const Row rows[] = {{"3", 3, "3"}, {"abc", 2, "2"}, {"", 2, "2"}, {"0", 2, "2"}, {"-1", 0, "-1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        // The service was turned on once, before the loop. A new count still takes effect, so it
        // is read for each event and not when the switch is set.
        w.setItem(QStringLiteral("PENA_REPORT_COUNT"), QString::fromUtf8(row.count));
        EXPECT_EQ(printedFor(QStringLiteral("自動計時変更"), QStringLiteral("1")), row.documents);
        EXPECT_EQ(w.item(QStringLiteral("PENA_REPORT_COUNT")), QString::fromUtf8(row.after));
    }
}

TEST_F(PersonalPrintServices, ASwitchTurnedOnTwiceAndOffOnceIsOff)
{
    // With one copy per report, the number of documents equals the number of listeners: a second
    // connection would print 2.
    w.setItem(QStringLiteral("PENA_REPORT_COUNT"), QStringLiteral("1"));
    facade.PrintPenaReportService(true);
    facade.PrintPenaReportService(true);
    EXPECT_EQ(printedFor(QStringLiteral("自動計時変更"), QStringLiteral("1")), 1) << "one listener";
    facade.PrintPenaReportService(false);
    EXPECT_FALSE(facade.PrintPenaReportService());
    EXPECT_EQ(printedFor(QStringLiteral("自動計時変更"), QStringLiteral("1")), 0);
}

TEST_F(PersonalPrintServices, AFailingPrintIsToldAndTheNextRunnerStillPrints)
{
    w.setItem(QStringLiteral("PENA_REPORT_COUNT"), QStringLiteral("1"));
    facade.PrintPenaReportService(true);
    facade.PrintPersonalLapService(true);
    // One refusal for the lap sheet and one for the penalty report of runner 1. The next document
    // ends normally.
    printer.failures = 2;
    // Through the data model: the records of a read are applied all the same.
    w.live(QStringLiteral("自動計時データ,1,P2,0:22:00,10:22:00"));
    // The fixture loaded P1, so P2 shows that the new record was applied although both prints
    // failed.
    EXPECT_EQ(w.mainData().RunnerData(1)->Result(), QStringLiteral("P2"));
    // The sheet and the report each tell theirs in the error window, with
    // what the printer said; no box waits for an answer.
    ASSERT_EQ(w.shownErrors.size(), 2);
    for (const QString& shown : w.shownErrors) {
        EXPECT_TRUE(shown.contains(QStringLiteral("印刷時にエラーが発生しました"))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("test: paper jam"))) << shown.toStdString();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();

    // The refusals are used up. The fixture holds a read but no lap record for runner 3, and one
    // document is expected with both services on; the error count stays at the two from before.
    w.live(QStringLiteral("自動計時データ,3,P2,0:22:00,10:23:00"));
    EXPECT_EQ(printer.documents, 1);
    EXPECT_EQ(w.shownErrors.size(), 2);
}

// The disk fills while the services print by themselves to a PDF file: the
// print made earlier stays, and the operator reads in the error window, in
// the system's words, which file could not be written and why; no box in
// another language stops the next runners' prints until it is answered.
TEST_F(PersonalPrintServices, AFullDiskIsToldInTheErrorWindowWithTheFileAndWhy)
{
    w.setItem(QStringLiteral("PENA_REPORT_COUNT"), QStringLiteral("1"));
    struct Row {
        const char* name;
        bool lapService;
        QString record;
    };
    const Row rows[] = {
        {"the personal lap sheet", true, QStringLiteral("自動計時データ,2,,0:21:00,10:22:00")},
        {"the penalty report", false, QStringLiteral("自動計時データ,1,P2,0:22:00,10:22:00")},
    };
    const QString pdf = m_dir.filePath(QStringLiteral("documents.pdf"));
    const QByteArray earlier = "%PDF-1.4 an earlier print\n%%EOF\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        facade.PrintPersonalLapService(row.lapService);
        facade.PrintPenaReportService(!row.lapService);
        w.shownErrors.clear();
        // Known bytes are put back before each row, so the comparison at the end shows whether
        // this row's failed print touched the file.
        TestFiles::writeBytes(pdf, earlier);
        {
            // The limit lasts only for this block. It must be gone before the checks, which should
            // run with normal file writing.
            TestFiles::FullDisk disk(4096);
            w.live(row.record);
        }
        QApplication::processEvents();
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        ASSERT_EQ(w.shownErrors.size(), 1) << w.shownErrors.join(u'|').toStdString();
        const QString& shown = w.shownErrors.first();
        // The message must carry three things: that printing failed, the path of the file, and the
        // system's reason.
        for (const QString& words : {QStringLiteral("印刷時にエラーが発生しました"), pdf,
                                     QStringLiteral("ファイルが大きくなりすぎました")})
            EXPECT_TRUE(shown.contains(words)) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("Printer Error"))) << shown.toStdString();
        EXPECT_EQ(TestFiles::readBytes(pdf), earlier);
    }
}

TEST_F(PersonalPrintServices, ThePrinterPickPrintsOnTheChosenPrinterAndPaper)
{
    // Two printers write to separate PDF files, and the default is not the one picked first, so a
    // choice that was ignored would show.
    InstalledPrinterCatalogue catalogue;
    catalogue->addPdfPrinter(QStringLiteral("Office"), m_dir.filePath(QStringLiteral("office.pdf")));
    catalogue->addPdfPrinter(QStringLiteral("Finish"), m_dir.filePath(QStringLiteral("finish.pdf")));
    catalogue->defaultName = QStringLiteral("Office");

    struct Row {
        const char* name;
        bool penaReport;
        qint32 id;
        const char* printer;
        int paper;
        int documents;
        int orientation;
        const char* offered;
    };
    // The window offers the program's current printer: the default one at
    // first, then the one printed on last.
    const Row rows[] = {
        {"a lap sheet", false, 4, "Finish", 13, 1, 2, "Office"},
        {"a penalty report", true, 1, "Finish", 8, 1, 1, "Finish"},
        {"a penalty report of a runner with a time", true, 2, "Office", 13, 0, 0, "Finish"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.penaReport)
            facade.PrintPenaReport(row.id);
        else
            facade.PrintPersonalLap(row.id);
        frmSelectPrinter* window = pick();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), QStringLiteral("印刷"));
        auto* setting = window->findChild<PrinterSetting*>(QStringLiteral("prtSetteing"));
        ASSERT_NE(setting, nullptr);
        EXPECT_EQ(setting->PrinterName(), QString::fromUtf8(row.offered));
        setting->setPrinterName(QString::fromUtf8(row.printer));
        setting->setPaperSize(row.paper);
        const int before = printer.documents;
        window->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        QApplication::processEvents();
        // Closing only schedules the window for deletion. Without this, pick() could still find
        // it, and the next row would see an old window.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(pick(), nullptr) << "the window closes";
        EXPECT_EQ(printer.documents - before, row.documents);
        // When nothing was printed, the printer may still hold the settings of the row before, so
        // they are not compared.
        if (row.documents > 0) {
            EXPECT_EQ(printer.DeviceName(), QString::fromUtf8(row.printer));
            EXPECT_EQ(printer.PaperSize(), row.paper);
            EXPECT_EQ(printer.Orientation(), row.orientation);
        }
    }
    EXPECT_TRUE(w.shownErrors.isEmpty());
}

TEST_F(PersonalPrintServices, ALaterRequestReplacesTheRunnerAndCancelPrintsNothing)
{
    facade.PrintPersonalLap(4);
    facade.PrintPenaReport(1);
    // Two requests were made, but pick() accepts a single window only, so the second request must
    // have reused the first one's window. Its mode and runner are those of the later call.
    frmSelectPrinter* window = pick();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->mode(), frmSelectPrinter::PenaReportMode);
    EXPECT_EQ(window->runnerID(), QStringLiteral("1"));
    window->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pick(), nullptr);
    EXPECT_EQ(printer.documents, 0);

    // Nothing while the main line is down.
    w.drop();
    facade.PrintPersonalLap(4);
    facade.PrintPenaReport(1);
    EXPECT_EQ(pick(), nullptr);
}

} // namespace PersonalPrintServicesTests
