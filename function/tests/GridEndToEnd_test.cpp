/*
 * Runs the console's grids against a real server process and reads back what the table views show.
 * One test lets a second raw client send a finish and follows it through the server into this
 * client's report and result grids, comparing the cells with the runner's own data. The other
 * fills three kinds of grid from the sample event and collects the cells too narrow for their
 * text. Both read rows through the key list that a fill returns, so a key list is valid only until
 * the same view is filled again.
 */
#include "FacadeOnServer.h"

#include <common/CbasGeneral.h>
#include <common/ui/ColumnWidth.h>
#include <common/ui/GridSheetModel.h>
#include <data/main/clsMainData.h>
#include <data/main/clsRunnerData.h>
#include <function/grids/VezuvuGridTypeConst.h>
#include <tests/support/RawLineClient.h>

#include <QTableView>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The console's lists on a client of the real server, with another station
// sending a finish.
class GridEndToEnd : public FacadeOnServer {
protected:
    GridEndToEnd() : FacadeOnServer(QStringLiteral("GridEndToEndTest")) {}

    // The row of the view whose key is the ID, as cell texts.
    QStringList rowOf(const QStringList& keys, qint32 id)
    {
        // The position of a key is taken as the row number in the view, so keys must come from the
        // latest fill of m_view. An ID that isn't listed gives -1 and an empty row, which callers
        // assert against before they read cells.
        const qsizetype r = keys.indexOf(QString::number(id));
        QStringList cells;
        if (r < 0)
            return cells;
        for (int c = 0; c < m_view.model()->columnCount(); ++c)
            cells << m_view.model()->index(int(r), c).data().toString();
        return cells;
    }

    QTableView m_view;
};

} // namespace

TEST_F(GridEndToEnd, AFinishFromAnotherStationReachesTheReportAndTheResults)
{
    ASSERT_TRUE(join());
    const clsRunnerData* runner = runnerOut();
    ASSERT_NE(runner, nullptr) << "the sample event has runners out";
    const qint32 id = runner->ID();
    const QString className = runner->ClassName();
    // The runner must be missing from the report first, otherwise finding the ID later would prove
    // nothing about the finish that is sent.
    const std::optional<QStringList> before = m_facade->MakeDataGrid(m_view, VEZUVU_GRID_REPORT, className);
    ASSERT_TRUE(before.has_value());
    EXPECT_FALSE(before->contains(QString::number(id)));

    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    // The goal time is worked out from the start so that it agrees with the run time in the
    // record: a start at 10:00:00 gives 10:45:00 beside 0:45:00.
    const QString goal = CbasGeneral::FormatTime(runner->StartTime() + TimeValue::fromSeconds(45 * 60),
                                                 QStringLiteral("hh:nn:ss"));
    station.send(QStringLiteral("ChangeData:") + QString::number(station.machineNum())
                 + QStringLiteral(";自動計時データ,%1,,0:45:00,%2;").arg(id).arg(goal));

    std::optional<QStringList> report;
    // The finish comes back by way of the server at an unknown moment, so each try refills the
    // grid. The last fill stays in report for the checks below.
    EXPECT_TRUE(ServerProcess::waitFor([&] {
        report = m_facade->RefreshDataGrid(m_view, VEZUVU_GRID_REPORT, className);
        return report && report->contains(QString::number(id));
    }));
    // A timeout above is only an EXPECT and lets the test go on, so this stops it before an empty
    // optional is dereferenced.
    ASSERT_TRUE(report.has_value());
    const QStringList reportRow = rowOf(*report, id);
    ASSERT_FALSE(reportRow.isEmpty());
    EXPECT_EQ(reportRow.value(1), QStringLiteral("【ゴール】"));
    EXPECT_EQ(reportRow.value(2), className);
    EXPECT_EQ(reportRow.value(6), QStringLiteral("0:45:00"));

    const std::optional<QStringList> results = m_facade->MakeDataGrid(m_view, VEZUVU_GRID_RESULT, className);
    ASSERT_TRUE(results.has_value());
    const QStringList resultRow = rowOf(*results, id);
    ASSERT_FALSE(resultRow.isEmpty()) << "a returned runner is listed with the results";
    EXPECT_EQ(resultRow.value(3), QStringLiteral("(%1)").arg(id));
    EXPECT_EQ(resultRow.value(6), QStringLiteral("0:45:00"));
    // The rank is the runner's place among the class's results above it.
    const qint32 place = qint32(results->indexOf(QString::number(id))) + 1;
    // With tied runners the rank is smaller than the place: in a list ranked 1, 2, 2 the third row
    // has place 3 but rank 2. The rank can therefore be checked only as an upper bound against the
    // place, and exactly against the cell.
    ASSERT_GT(runner->Rank(), 0);
    EXPECT_LE(runner->Rank(), place) << "ties share a rank";
    EXPECT_EQ(resultRow.value(2), QString::number(runner->Rank()));
}

namespace {

// The cells of the view that it cuts: "row,column: text" for each.
QStringList cutCells(const QTableView& view)
{
    // A view without a model yields an empty list, the same as a view that cuts nothing. That is
    // why the callers check the row count before they compare.
    QStringList cut;
    const QAbstractItemModel* model = view.model();
    for (int r = 0; model && r < model->rowCount(); ++r)
        for (int c = 0; c < model->columnCount(); ++c)
            if (!view.isColumnHidden(c) && !ColumnWidth::ShowsWhole(view, r, c))
                cut << QStringLiteral("%1,%2: %3").arg(r).arg(c).arg(model->index(r, c).data().toString());
    return cut;
}

} // namespace

// The widest IDs, card numbers and times of the sample event, measured in
// the font each view shows them in.
TEST_F(GridEndToEnd, NoIdCardNumberOrTimeIsCutInTheSearchResultsClassListAndRunnerWindow)
{
    ASSERT_TRUE(join());
    QStringList ids;
    qint32 widest = 0;
    qsizetype widestDigits = 0;
    for (const auto& runner : mainData().Runners()) {
        ids << QString::number(runner->ID());
        const qsizetype digits = QString::number(runner->ID()).size() + QString::number(runner->EcardNum()).size();
        // ID and card number digits are added up, so a 4-digit ID with a 6-digit card (10) beats
        // one with a 5-digit card (9). On a tie the earlier runner stays.
        if (digits > widestDigits) {
            widestDigits = digits;
            widest = runner->ID();
        }
    }
    ASSERT_GT(ids.size(), 1);

    m_facade->ShowDetailedDialog(ids.join(u','));
    QWidget* results = m_mainForm.findChild<QWidget*>(QStringLiteral("frmRunnerList"));
    ASSERT_NE(results, nullptr);
    auto* found = results->findChild<QTableView*>(QStringLiteral("grdMain"));
    ASSERT_NE(found, nullptr);
    // One row for each ID asked for, so the widest runner is certainly among the cells measured
    // next.
    ASSERT_EQ(found->model()->rowCount(), ids.size());
    EXPECT_EQ(cutCells(*found), QStringList()) << "search results";

    ASSERT_TRUE(m_facade->MakeDataGrid(m_view, VEZUVU_GRID_CLASS, QString()).has_value());
    ASSERT_GT(m_view.model()->rowCount(), 0);
    EXPECT_EQ(cutCells(m_view), QStringList()) << "class list";

    m_facade->ShowRunnerInfomation(widest);
    QWidget* runnerWindow = m_mainForm.findChild<QWidget*>(QStringLiteral("frmRunnerInfo"));
    ASSERT_NE(runnerWindow, nullptr);
    auto* values = runnerWindow->findChild<QTableView*>(QStringLiteral("grdOption"));
    ASSERT_NE(values, nullptr);
    ASSERT_GT(values->model()->rowCount(), 0);
    EXPECT_EQ(cutCells(*values), QStringList()) << "runner window";
}
