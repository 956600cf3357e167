/*
 * Checks the penalty report service against a running server: a card read sent by one client must
 * come out as two printed reports at another. The test gives the facade its recording printer,
 * sets the copy count to 2 and turns the service on before it joins. It then builds a read with a
 * unit that is not on the runner's course and sends it through a raw line client. The reports come
 * as a result of that message, so the test waits for the printer's list of documents to fill
 * before it looks at files and texts.
 */
#include <common/CbasGeneral.h>
#include <data/main/clsClassData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <function/facade/basStandardFunction.h>
#include <function/tests/FacadeOnServer.h>
#include <function/timing/clsEcardControl.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/RawLineClient.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A recording printer that keeps each document it sends as a file of its
// own, with the texts drawn into it.
class PenaReportDocumentPrinter : public PrintTest::TestPrinter {
public:
    PenaReportDocumentPrinter(const QTemporaryDir& dir)
        : TestPrinter(dir.filePath(QStringLiteral("printing.pdf"))), m_dir(dir)
    {
    }
    Status EndDoc() override
    {
        // The base class has to finish printing.pdf first. After that the file is moved to a name
        // of its own, so the next document, written to the same path, does not replace it. A
        // failed end keeps nothing and leaves the texts as they are.
        const Status s = TestPrinter::EndDoc();
        if (s) {
            // The list grows only after the rename, so size() + 1 counts from one: the first
            // document becomes document-1.pdf, the second document-2.pdf.
            const QString kept = m_dir.filePath(QStringLiteral("document-%1.pdf").arg(documents.size() + 1));
            QFile::rename(m_dir.filePath(QStringLiteral("printing.pdf")), kept);
            QStringList drawn;
            for (const PrintTest::DrawnText& t : texts)
                drawn << t.text;
            texts.clear();
            documents << qMakePair(kept, drawn);
        }
        return s;
    }
    QList<QPair<QString, QStringList>> documents;

private:
    // Held by reference, so the directory must outlive the printer. The test declares the
    // directory first, and it is therefore destroyed last.
    const QTemporaryDir& m_dir;
};

class PenaReportEndToEnd : public FacadeOnServer {
protected:
    PenaReportEndToEnd() : FacadeOnServer(QStringLiteral("PenaReportTest")) {}
};

} // namespace

TEST_F(PenaReportEndToEnd, AMispunchedCardReadAtTheFinishPrintsTwoReports)
{
    QTemporaryDir dir;
    PenaReportDocumentPrinter printer(dir);
    m_facade->references().printer = &printer;
    (void)m_client->ConfigSystemObject()->setValue(QStringLiteral("PRINT"), QStringLiteral("PENA_REPORT_COUNT"),
                                                   QStringLiteral("2"));
    m_facade->PrintPenaReportService(true);
    ASSERT_TRUE(join());

    // An M21A runner still out, with a card of his own.
    const clsRunnerData* runner = nullptr;
    // The card number must be above zero because the read below names its runner by that number.
    for (const auto& r : mainData().Runners())
        if (r->ClassName() == u"M21A" && r->Status() == rdsNoRet && r->EcardNum() > 0) {
            runner = r.get();
            break;
        }
    ASSERT_NE(runner, nullptr);
    const clsEcardControl& course = *m_facade->references().ecardControl;
    const qint32 classIndex = runner->ClassIndex();
    ASSERT_GT(course.EcardControlCount(classIndex), 2);
    // A unit that is not on his course.
    qint32 wrong = 31;
    // Positions and the units accepted at a position both count from 1. A code is on the course if
    // any position lists it, even as an alternative.
    auto onCourse = [&](qint32 code) {
        for (qint32 p = 1; p <= course.EcardControlCount(classIndex); ++p)
            for (qint32 a = 1; a <= course.EcardUnitCountValue(classIndex, p); ++a)
                if (course.EcardUnitNumberValue(classIndex, p, a) == code)
                    return true;
        return false;
    };
    // Climbs from 31 to the first code no position accepts: if 31 and 32 were both on the course,
    // the result would be 33.
    while (onCourse(wrong))
        ++wrong;

    // The first punch is right, the second is the foreign unit, and no other control follows
    // before the last pair. With more than two controls on the course, the read cannot be
    // complete.
    const QString read = QStringLiteral("26/11/15 10:30:00, Card No. (%1), (2011,Week 7), 0, 00:00:00, %2, 00:03:00, "
                                        "%3, 00:07:00, 250, 00:40:00")
                             .arg(runner->EcardNum())
                             .arg(course.EcardUnitNumberValue(classIndex, 1, 1))
                             .arg(wrong);
    const QString id = QString::number(runner->ID());
    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Station")));
    // The two-argument arg() fills both places in one pass, so the read text is not itself
    // searched for place markers. The ID goes into both records, the card log first and the timing
    // record with P17 after it.
    station.send(QStringLiteral("ChangeData:%1;Ｅカードログ,%2,REGNLY,%3;自動計時データ,%2,P17,0:40:00,10:40:00;")
                     .arg(station.machineNum())
                     .arg(id, read));

    ASSERT_TRUE(ServerProcess::waitFor([&] { return printer.documents.size() >= 2; }))
        << printer.documents.size();
    EXPECT_TRUE(runner->Disquarify());
    // The wait ends at two or more, so this also catches a third report that has arrived by now.
    ASSERT_EQ(printer.documents.size(), 2);
    for (const auto& [file, drawn] : printer.documents) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(PrintTest::readPdf(file).size(), 1);
        EXPECT_TRUE(drawn.contains(QString::number(wrong)));
        // The ID is padded with zeros to three digits, so runner 7 would be looked for as "(007)"
        // in the first text drawn.
        EXPECT_TRUE(drawn.first().contains(QStringLiteral("(%1)").arg(runner->ID(), 3, 10, QChar(u'0'))));
    }
}
