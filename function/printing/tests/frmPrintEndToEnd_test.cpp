/*
 * Runs the result flash print over a real server. One program prints from its dialog to a PDF, and
 * a second one, joined as a plain line client, must then receive one PrintResult message with the
 * time of the print. A runner is first brought back through a ChangeData message so that there is
 * a result to print. The received time is compared with the clock read just before and after the
 * click.
 */
#include <common/CbasGeneral.h>
#include <function/printing/frmPrint.h>
#include <function/tests/FacadeOnServer.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/RawLineClient.h>

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Two programs on the real server: the first prints the result flash from
// its print dialog, the second, a station holding the main data, is told
// the time of that print.
class frmPrintEndToEnd : public FacadeOnServer {
protected:
    frmPrintEndToEnd() : FacadeOnServer(QStringLiteral("PrintDialogEndToEndTest")) {}
};

TEST_F(frmPrintEndToEnd, AnotherProgramHearsTheTimeOfAPrintedFlash)
{
    ASSERT_TRUE(join());
    const clsRunnerData* runner = runnerOut();
    ASSERT_NE(runner, nullptr) << "the sample event has runners out";
    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    // The finish time must fit the elapsed 0:45:00 sent beside it: a start at 10:00:00 gives
    // 10:45:00.
    const QString goal = CbasGeneral::FormatTime(runner->StartTime() + TimeValue::fromSeconds(45 * 60),
                                                 QStringLiteral("hh:nn:ss"));
    station.send(QStringLiteral("ChangeData:") + QString::number(station.machineNum())
                 + QStringLiteral(";自動計時データ,%1,,0:45:00,%2;").arg(runner->ID()).arg(goal));
    // The change travels through the server and arrives some time later. Printing has to wait
    // until this program's own runner data has left the not-returned state.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return runner->Status() != rdsNoRet; }));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("finish.pdf"));
    InstalledPrinterCatalogue catalogue;
    catalogue->addPdfPrinter(QStringLiteral("Office"), dir.filePath(QStringLiteral("office.pdf")));
    catalogue->addPdfPrinter(QStringLiteral("Finish"), pdf);
    // The program's printer starts on a file of its own, so pages in finish.pdf can only come from
    // the printer picked in the dialog.
    PrintTest::TestPrinter printer(dir.filePath(QStringLiteral("unused.pdf")));
    m_facade->references().printer = &printer;

    m_facade->ShowPrintResult();
    auto* dialog = m_mainForm.findChild<frmPrint*>();
    ASSERT_NE(dialog, nullptr);
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("cboPrinter"));
    printers->setCurrentIndex(printers->findText(QStringLiteral("Finish")));
    // Messages already received are skipped by position, so that only those arriving after the
    // click are examined.
    const qsizetype heardBefore = station.messages().size();
    // One second of slack on either side, because the message carries whole seconds: a print at
    // 14:05:09.7 is sent as 14:05:09, which lies before a clock read at 14:05:09.6.
    const QTime before = ProgramClock::now().time().addSecs(-1);
    dialog->findChild<QPushButton*>(QStringLiteral("cmdOutput"))->click();
    const QTime after = ProgramClock::now().time().addSecs(1);
    EXPECT_GE(PrintTest::readPdf(pdf).size(), 1);
    EXPECT_EQ(m_client->ConfigSystemObject()->Value(QStringLiteral("PRINT"), QStringLiteral("RESULT_PRINTER")),
              QStringLiteral("Finish"));

    // The station holds the main data, so the server passes the time on.
    ASSERT_TRUE(station.waitForMessage(QStringLiteral("PrintResult:"), heardBefore));
    QStringList printTimes;
    for (const QString& message : station.messagesFrom(heardBefore))
        if (message.startsWith(QStringLiteral("PrintResult:")))
            printTimes << message.mid(12);
    ASSERT_EQ(printTimes.size(), 1) << printTimes.join(u' ').toStdString();
    const QTime printed = QTime::fromString(printTimes.first(), QStringLiteral("HH:mm:ss"));
    ASSERT_TRUE(printed.isValid()) << printTimes.first().toStdString();
    // Around midnight the later reading wraps to a smaller time, such as 00:00:00 after 23:59:58,
    // and the range would mean nothing. The comparison is then left out.
    if (before < after) {
        EXPECT_GE(printed, before);
        EXPECT_LE(printed, after);
    }
}

} // namespace
