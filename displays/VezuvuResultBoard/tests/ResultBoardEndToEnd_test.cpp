#include <displays/VezuvuResultBoard/basResultBoard.h>
#include <displays/VezuvuResultBoard/frmResultBoard.h>

#include <server/clientstart/basCommonClient.h>
#include <system/network/clsNetwork.h>
#include <system/send/clsNetworkSend.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/SampleEventServerTest.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using namespace PrintTest;

// The board's parts in the test process on the real server serving a copy
// of the sample event, printing on a PDF test printer.
class ResultBoardEndToEnd : public SampleEventServerTest {
protected:
    void TearDown() override
    {
        m_program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool startProgram()
    {
        basResultBoard::Options options;
        options.lockFolder = m_locks.path();
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        options.printDevice = &m_printer;
        m_program = std::make_unique<basResultBoard>(options);
        return m_program->Main({QStringLiteral("127.0.0.1")});
    }

    TestFiles::TempFolder m_locks;
    TestFiles::TempFolder m_output;
    InstalledPrinterCatalogue m_catalogue;
    QString m_pdf = m_output.file(QStringLiteral("board.pdf"));
    TestPrinter m_printer{m_pdf};
    std::unique_ptr<basResultBoard> m_program;
};

TEST_F(ResultBoardEndToEnd, AStationsGoalRecordPrintsOneLandscapeSheetWithNameAndTime)
{
    ASSERT_TRUE(startProgram());
    ASSERT_TRUE(ServerProcess::waitFor([&] { return m_program->client()->NetworkObject()->Connected(); }));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return m_program->mainForm()->chkPrint(0)->isChecked(); }));

    // As the finish station sends an automatic finish time.
    clsNetworkSend(m_program->client()->NetworkObject())
        .SendKeyData(QStringLiteral("自動計時データ"), QStringLiteral("1001,,0:58:51,10:58:51"));
    ASSERT_TRUE(ServerProcess::waitFor([&] { return QFile(m_pdf).size() > 0; }));

    const QList<PdfPage> pages = readPdf(m_pdf);
    ASSERT_EQ(pages.size(), 1);
    const PdfPage& page = pages.first();
    EXPECT_NEAR(page.mediaBox.width(), 842, 1);
    EXPECT_NEAR(page.mediaBox.height(), 595, 1);

    const QStringList lines = page.textLines();
    // Name and time share the strip at the top (joined without a blank, as
    // the reader joins glyphs of one baseline); the light info line is below.
    ASSERT_EQ(lines.size(), 2) << lines.join(u'/').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("池田太郎0:58:51"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("ＯＬＣレオ 池田 太郎 - ゴール"))) << lines[1].toStdString();

    // Type 0 in millimetres from the paper's corner: the name from the left
    // margin and the time up to the right one, on one baseline inside the
    // 30 mm strip under the 10 mm top margin; the info line under the strip.
    std::optional<QPointF> name;
    std::optional<QPointF> timeEnd;
    std::optional<double> infoBaseline;
    for (const PdfMark& mark : page.texts()) {
        const QPointF origin = mark.box.topLeft();
        if (mark.text == QStringLiteral("池") && !name)
            name = origin;
        else if (mark.text == QStringLiteral("1") && origin.y() < 40)
            timeEnd = origin;
        else if (mark.text == QStringLiteral("ゴ"))
            infoBaseline = origin.y();
    }
    ASSERT_TRUE(name && timeEnd && infoBaseline);
    EXPECT_NEAR(name->x(), 10, 1);
    EXPECT_GT(name->y(), 10);
    EXPECT_LT(name->y(), 40);
    EXPECT_NEAR(timeEnd->y(), name->y(), 0.1);
    // The last digit starts one digit's width before the right margin.
    EXPECT_GT(timeEnd->x(), 250);
    EXPECT_LT(timeEnd->x(), 287);
    EXPECT_GT(*infoBaseline, 45);
    EXPECT_LT(*infoBaseline, 55);
}

} // namespace
