/*
 * Follows one finish through a real server: a joined client picks a runner still out, a second
 * station sends his finish over a raw line, and the client prints the result flash once the change
 * has reached its own data. The test compares the returned page count with the PDF, looks for the
 * runner between his class's heading and the next, and last waits for the server's operation log
 * to show the print.
 */
#include <common/CbasGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <function/printing/basPrint.h>
#include <function/tests/FacadeOnServer.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/RawLineClient.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The result flash of a client of the real server, printed on the finish
// printer of the catalogue while another station sends a finish.
class basPrintEndToEnd : public FacadeOnServer {
protected:
    basPrintEndToEnd() : FacadeOnServer(QStringLiteral("PrintEndToEndTest")) {}
};

TEST_F(basPrintEndToEnd, AFinishFromAStationIsPrintedInItsClassAndLogged)
{
    ASSERT_TRUE(join());
    const clsRunnerData* runner = runnerOut();
    ASSERT_NE(runner, nullptr) << "the sample event has runners out";
    const qint32 id = runner->ID();
    const QString className = runner->ClassName();
    const QString name = runner->Namae();

    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    // The clock time and the running time in the same message must agree: a start at 10:00:00
    // gives a goal of 10:45:00 beside the 0:45:00 sent.
    const QString goal = CbasGeneral::FormatTime(runner->StartTime() + TimeValue::fromSeconds(45 * 60),
                                                 QStringLiteral("hh:nn:ss"));
    station.send(QStringLiteral("ChangeData:") + QString::number(station.machineNum())
                 + QStringLiteral(";自動計時データ,%1,,0:45:00,%2;").arg(id).arg(goal));
    // The change comes back through the server, so the client's copy of the runner turns some time
    // after the send; a print started before that could miss him.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return runner->Status() != rdsNoRet; }));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("finish.pdf"));
    InstalledPrinterCatalogue catalogue;
    catalogue->addPdfPrinter(QStringLiteral("Office"), dir.filePath("office.pdf"));
    catalogue->addPdfPrinter(QStringLiteral("Finish"), pdf);
    (void)m_client->ConfigSystemObject()->setValue(QStringLiteral("PRINT"), QStringLiteral("RESULT_PRINTER"),
                                                   QStringLiteral("Finish"));
    // The printer starts out with a PDF path of its own. The RESULT_PRINTER item has to move it to
    // the catalogue's printer, which is why this path must not exist afterwards.
    PrintTest::TestPrinter printer(dir.filePath(QStringLiteral("unused.pdf")));
    PrintSources sources;
    sources.config = m_client->ConfigSystemObject();
    sources.mainData = &mainData();
    sources.errors = m_client->ErrorSystemObject();
    sources.network = m_client->NetworkObject();
    sources.printer = &printer;

    const qint32 pages = basPrint::PrintResultFlash(sources, QString(), -1, QString(), 0, false, 1, 0);
    ASSERT_GT(pages, 0);
    EXPECT_EQ(PrintTest::readPdf(pdf).size(), pages);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("unused.pdf"))));

    // The runner's line stands under his class's heading, before the next.
    QStringList texts;
    for (const PrintTest::DrawnText& t : printer.texts)
        texts << t.text;
    const qsizetype heading = texts.indexOf(CbasGeneral::ToFullWidth(className));
    ASSERT_GE(heading, 0) << className.toStdString();
    // Searching from the heading on passes over the same name drawn earlier; a name not found
    // gives -1 and fails the comparison with the heading.
    const qsizetype line = texts.indexOf(name, heading);
    ASSERT_GT(line, heading);
    EXPECT_EQ(texts.at(line - 1), QStringLiteral("(%1)").arg(id));
    // The runner's own class is among the names compared, so a repeated heading, as on a new page,
    // fails here too.
    for (qsizetype i = heading + 1; i < line; ++i) {
        for (qint32 c = 1; c <= mainData().ClassCount(); ++c) {
            const auto other = mainData().ClassData(c);
            if (other) {
                EXPECT_NE(texts.at(i), CbasGeneral::ToFullWidth(other->ClassName()));
            }
        }
    }

    const QString stamp = QStringLiteral("【速報印刷】 ")
        + CbasGeneral::FormatTime(mainData().KakuteiTime(), QStringLiteral("hh時nn分")) + QStringLiteral("現在");
    // The server process writes the log in its own time, so the entry is polled for; on failure
    // the last 300 characters of the log are shown.
    EXPECT_TRUE(ServerProcess::waitFor(
        [&] { return readAll(m_server.file(QStringLiteral("Operation.log"))).contains(stamp); }))
        << readAll(m_server.file(QStringLiteral("Operation.log"))).right(300).toStdString();
}

} // namespace
