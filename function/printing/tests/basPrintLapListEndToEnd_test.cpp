/*
 * Prints the lap list of a client joined to a real server, once as a count and once for real, and
 * compares both results with the pages of the PDF. It then takes one runner with usable laps,
 * finds his name among the recorded texts and works out the middle of his column from it. Each of
 * his leg times is looked for below the name at the place that middle demands.
 */
#include <common/CbasGeneral.h>
#include <data/main/clsLapData.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <function/printing/basPrintLap.h>
#include <function/printing/basPrintLapList.h>
#include <function/tests/FacadeOnServer.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/PrintTestSupport.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The lap list of a client of the real server, whose sample event's journal
// holds the laps.
class basPrintLapListEndToEnd : public FacadeOnServer {
protected:
    basPrintLapListEndToEnd() : FacadeOnServer(QStringLiteral("LapPrintEndToEndTest")) {}
};

TEST_F(basPrintLapListEndToEnd, TheCountIsThePagesPrintedAndARunnersLegsStandInHisColumn)
{
    ASSERT_TRUE(join());
    // A runner whose laps the analysis takes, with a time as result.
    std::shared_ptr<clsLapData> lap;
    // The first lap record that is regular and whose runner is not disqualified will do.
    for (const auto& l : mainData().LapDataSet()) {
        if (l->RegularData() && mainData().RunnerData(l->ID())->Status() != rdsDISQ) {
            lap = l;
            break;
        }
    }
    ASSERT_TRUE(lap) << "the sample event has laps";
    const auto runner = mainData().RunnerData(lap->ID());

    QTemporaryDir dir;
    PrintTest::TestPrinter printer(dir.filePath(QStringLiteral("laps.pdf")));
    PrintSources sources;
    sources.config = m_client->ConfigSystemObject();
    sources.mainData = &mainData();
    sources.errors = m_client->ErrorSystemObject();
    sources.printer = &printer;
    const qint32 counted =
        basPrintLap::PrintLapList(sources, false, QStringLiteral("False"), QString(), 9, 1, 1, 10, 10, true, 0, 0);
    ASSERT_GT(counted, 0);
    EXPECT_EQ(basPrintLap::PrintLapList(sources, false, QStringLiteral("False"), QString(), 9, 1, 1, 10, 10, false,
                                        0, 0),
              counted);
    EXPECT_EQ(PrintTest::readPdf(dir.filePath(QStringLiteral("laps.pdf"))).size(), counted);

    // Measuring changes the font set on the printer, so it is done after the printing has ended.
    auto widthOf = [&](const PrintTest::DrawnText& t) {
        printer.setFont(t.font);
        return printer.TextWidth(t.text);
    };
    const QString name = CbasGeneral::RemoveSpaces(runner->Namae());
    const PrintTest::DrawnText* column = nullptr;
    // There is no break, so the last text with this name decides, and the legs are looked for on
    // that text's sheet.
    for (const PrintTest::DrawnText& t : printer.texts)
        if (t.text == name)
            column = &t;
    ASSERT_NE(column, nullptr) << name.toStdString();
    // The name is centred in the column, a leg time ends 4.5 mm right of
    // its middle (the rank stands behind it).
    const double middle = column->topLeft.x() + widthOf(*column) / 2;
    // One leg more than there are controls: the last one runs to the finish.
    const int legs = lap->ControlCount() + 1;
    int found = 0;
    for (int k = 1; k <= legs; ++k) {
        const TimeValue leg = lap->LapTime(k);
        // Negative values are marks and not times, so there is no leg time to look for.
        if (leg < TimeValue())
            continue;
        const QString text = basPrintLap::LapTimeText(leg);
        bool here = false;
        // With the middle at 50 mm, a time 8 mm wide has to start at 46.5 mm so that it ends at
        // 54.5 mm.
        for (const PrintTest::DrawnText& t : printer.texts) {
            if (t.text == text && t.sheet == column->sheet && t.topLeft.y() > column->topLeft.y()
                && std::abs(t.topLeft.x() + widthOf(t) - middle - 4.5) < 0.01)
                here = true;
        }
        EXPECT_TRUE(here) << "leg " << k << " " << text.toStdString();
        found += here ? 1 : 0;
    }
    EXPECT_GT(found, 0);
}

} // namespace
