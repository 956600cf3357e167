#include "RelayLiveWorld.h"

#include <relay/VezuvuRelayMonitor/clsRelaySpeakerData.h>
#include <relay/VezuvuRelayMonitor/frmRelayIntermediate.h>
#include <relay/VezuvuRelayMonitor/frmRelayRankOrder.h>
#include <relay/VezuvuRelayMonitor/frmRelaySpeaker.h>

#include <broadcast/blockprint/frmBroadcastPrint.h>
#include <common/Cp932.h>
#include <common/print/CbasPrinter.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <platform/clock/ProgramClock.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <tests/support/FakePrinterCatalogue.h>
#include <tests/support/PrintTestSupport.h>
#include <tests/support/TestFiles.h>
#include <data/text/basCommonData.h>
#include <relay/relaylive/clsRelayIntermediData.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {

class RelayLiveViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 12, 14), QTime(11, 0, 0)); });
        ASSERT_TRUE(world.start());
        world.program->client()->ErrorSystem()->setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            errors << (text ? text->toPlainText() : QString());
            window->deleteLater();
        });
    }
    void TearDown() override { ProgramClock::setSystemTimeSource({}); }

    void joinAndRefresh()
    {
        world.join(RelayLiveEvent::optionLines());
        world.relayRefresh();
    }
    frmRelayMonitor& window() { return *world.window(); }
    template<typename View>
    QList<View*> views()
    {
        QList<View*> found;
        for (QMdiSubWindow* frame : window().mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* view = qobject_cast<View*>(frame->widget()); view && !frame->isHidden())
                found << view;
        return found;
    }
    template<typename View>
    View* open(QAction* entry)
    {
        entry->trigger();
        const QList<View*> found = views<View>();
        return found.isEmpty() ? nullptr : found.last();
    }
    // The views' print and save calls recorded.
    template<typename View>
    void record(View* view)
    {
        RelayMonitorObjects& objects = view->objects();
        objects.printBlock = [this](const QString& block) { printed << block; };
        objects.chooseCsvFile = [this](QWidget*, const QString& proposed) {
            proposedNames << proposed;
            return chosenPath;
        };
        objects.openTeamInfo = [this](const QString& code) { teamInfo << code; };
    }
    void finish(qint32 id, const QString& time)
    {
        world.live({QStringLiteral("計セン記録変更,%1,%2,*").arg(id).arg(time)});
        world.relayRefresh();
    }
    void pass(qint32 id, const QString& point, const QString& time)
    {
        world.live({QStringLiteral("中間情報,%1,%2,%3").arg(id).arg(point, time)});
    }
    static QStringList cells(const RelayViewWindow& view, int row)
    {
        return view.table().rows.value(row);
    }

    RelayMonitorWorld world;
    QStringList printed;
    QStringList proposedNames;
    QStringList teamInfo;
    QStringList errors;
    QString chosenPath;
};

TEST_F(RelayLiveViews, TheViewMenuOpensTheLiveViewsAndTheLayoutRestoresThem)
{
    ASSERT_TRUE(world.program->client()->ConfigSystem()->setValue(
        "RELAY_MONITOR", "POSITION",
        "frmRelaySpeaker,0,0,4000,2000,frmRelayRankOrder,120,120,5100,4000,frmRelayIntermediate,240,240,6600,4000"));
    joinAndRefresh();
    EXPECT_EQ(views<frmRelaySpeaker>().size(), 1);
    EXPECT_EQ(views<frmRelayRankOrder>().size(), 1);
    EXPECT_EQ(views<frmRelayIntermediate>().size(), 1);

    for (QAction* entry : {window().mnuWindowSpeaker(), window().mnuWindowRankOrder(), window().mnuWindowIntermediate()})
        EXPECT_TRUE(entry->isEnabled());
    EXPECT_NE(open<frmRelaySpeaker>(window().mnuWindowSpeaker()), nullptr);
    frmRelayRankOrder* order = open<frmRelayRankOrder>(window().mnuWindowRankOrder());
    frmRelayIntermediate* intermediate = open<frmRelayIntermediate>(window().mnuWindowIntermediate());
    ASSERT_TRUE(order && intermediate);
    EXPECT_EQ(order->windowTitle(), "順位情報");
    EXPECT_EQ(intermediate->windowTitle(), "中間情報");
    EXPECT_EQ(views<frmRelaySpeaker>().size(), 2);

    // A disconnect closes every live view.
    world.disconnect();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(views<frmRelaySpeaker>().isEmpty());
    EXPECT_TRUE(views<frmRelayRankOrder>().isEmpty());
    EXPECT_TRUE(views<frmRelayIntermediate>().isEmpty());
}

TEST_F(RelayLiveViews, TheIntermediateViewListsAPointOfALegAndTheGoal)
{
    joinAndRefresh();
    frmRelayIntermediate* view = open<frmRelayIntermediate>(window().mnuWindowIntermediate());
    ASSERT_NE(view, nullptr);
    record(view);
    EXPECT_EQ(view->cboClass()->currentIndex(), -1);
    ASSERT_EQ(view->cboClass()->count(), 2);
    // Nothing to print or save before the table is shown.
    view->cmdPrint()->click();
    view->cmdSave()->click();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(proposedNames.isEmpty());

    view->cboClass()->setCurrentIndex(1);
    EXPECT_EQ(view->cboPoint()->count(), 1);
    EXPECT_EQ(view->cboPoint()->itemText(0), "ゴール");
    view->cboClass()->setCurrentIndex(0);
    ASSERT_EQ(view->cboPoint()->count(), 3);
    EXPECT_EQ(view->cboOrder()->itemText(2), "3走");
    EXPECT_TRUE(view->grdBroadcast()->isHidden());
    view->cboOrder()->setCurrentIndex(1);
    view->cboPoint()->setCurrentIndex(0);
    EXPECT_EQ(view->windowTitle(), "MR - 2走 - 給水所 - 中間情報");
    EXPECT_FALSE(view->grdBroadcast()->isHidden());
    EXPECT_EQ(view->grdBroadcast()->rowCount(), 0);

    finish(1101, "0:45:00");
    finish(1201, "0:50:00");
    pass(1202, "給水所", "11:10:00");
    pass(1102, "給水所", "11:00:00");
    // Team 301's leg-2 runner passed, but its leg 1 has no time.
    pass(1302, "給水所", "10:59:00");
    const TimeValue blue = world.program->intermediateData()->IntermediateItem(1102, "給水所");
    ASSERT_FALSE(blue.isZero());
    ASSERT_EQ(view->table().rowCount(), 3);
    EXPECT_EQ(view->table().codes, (QStringList{"", "101", "102"}));
    EXPECT_EQ(cells(*view, 1)[1], clsRelayIntermediData::FormatTeamTime(TimeValue::fromHms(0, 45, 0) + blue));

    view->cboPoint()->setCurrentIndex(2);
    EXPECT_EQ(view->windowTitle(), "MR - 2走 - ゴール - 中間情報");
    EXPECT_EQ(view->table().rowCount(), 1);
    view->cboOrder()->setCurrentIndex(0);
    EXPECT_EQ(view->table().codes, (QStringList{"", "101", "102"}));
    EXPECT_EQ(cells(*view, 1).mid(0, 4), (QStringList{"1", "0:45:00", "101", "青組"}));
    EXPECT_EQ(cells(*view, 2)[5], basCommonData::FormatTimeDifference(TimeValue::fromHms(0, 10, 0),
                                                                     TimeValue::fromHms(0, 15, 0),
                                                                     TimeValue::fromHms(0, 15, 0)));

    // Double-click opens the team; the header stays silent.
    view->grdBroadcast_DblClick(2);
    view->grdBroadcast_DblClick(0);
    EXPECT_EQ(teamInfo, QStringList{"102"});

    view->cmdPrint()->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].startsWith("MR - 1走 - ゴール - 中間情報\r\n"));
    EXPECT_EQ(printed[0].count("\r\n"), 4);

    TestFiles::TempFolder folder;
    chosenPath = folder.file("out.csv");
    view->cmdSave()->click();
    EXPECT_EQ(proposedNames, QStringList{"MR-1走-ゴール-中間情報.csv"});
    QFile saved(chosenPath);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), RelayViewText::CsvBytes(view->windowTitle(), view->table()));

    // A file that cannot be written is told.
    chosenPath = folder.file("missing/out.csv");
    view->cmdSave()->click();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("ファイルに書き込めませんでした")) << errors[0].toStdString();

    // A relay refresh redraws the table; so does the timer while the line stands.
    finish(1301, "0:40:00");
    EXPECT_EQ(view->table().rowCount(), 4);
    view->Timer_Timer();
    EXPECT_EQ(view->table().rowCount(), 4);
}

TEST_F(RelayLiveViews, TheRankOrderFollowsTheRace)
{
    joinAndRefresh();
    frmRelayRankOrder* view = open<frmRelayRankOrder>(window().mnuWindowRankOrder());
    ASSERT_NE(view, nullptr);
    record(view);
    view->cboClass()->setCurrentIndex(0);
    EXPECT_EQ(view->windowTitle(), "MR - 順位情報");
    // Nobody has finished: the last leg's marker comes first.
    ASSERT_EQ(view->table().rowCount(), (2 + 1) * 3 + 3 + 1);
    EXPECT_EQ(cells(*view, 1), RelayViewText::LegFinishMarkerRow(3));

    // The relay refresh after a finish redraws the order.
    finish(1201, "0:50:00");
    EXPECT_EQ(view->table().codes.indexOf("102"), 5) << view->table().codes.join(' ').toStdString();
    EXPECT_EQ(cells(*view, 5).mid(0, 4), (QStringList{"1", "0:50:00", "102", "赤組"}));
    view->grdBroadcast_DblClick(5);
    view->grdBroadcast_DblClick(1);
    EXPECT_EQ(teamInfo, QStringList{"102"});

    view->cmdPrint()->click();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed[0], RelayViewText::RankOrderPrintBlock("MR - 順位情報", view->table()));
    EXPECT_EQ(printed[0].count("\r\n"), view->table().rowCount() + 1);

    // A pass on the leg being run moves the team up at once.
    finish(1101, "0:45:00");
    EXPECT_EQ(view->table().codes.indexOf("101"), 5);
    pass(1202, "展望台", "11:10:00");
    EXPECT_EQ(view->table().codes.indexOf("102"), 3);
    EXPECT_EQ(cells(*view, 4), RelayViewText::PointMarkerRow(2));
    view->Timer_Timer();
    EXPECT_EQ(view->table().codes.indexOf("102"), 3);
}

TEST_F(RelayLiveViews, AClassTheRelayConfigurationRemovedShowsAnEmptyTable)
{
    joinAndRefresh();
    // Views that outlive the disconnect, to meet the changed configuration.
    RelayMonitorObjects objects = open<frmRelayRankOrder>(window().mnuWindowRankOrder())->objects();
    objects.dataEvents = nullptr;
    auto* order = new frmRelayRankOrder(objects);
    auto* intermediate = new frmRelayIntermediate(objects);
    window().addChild(order);
    window().addChild(intermediate);
    order->cboClass()->setCurrentIndex(0);
    intermediate->cboClass()->setCurrentIndex(0);
    intermediate->cboOrder()->setCurrentIndex(0);
    intermediate->cboPoint()->setCurrentIndex(0);
    ASSERT_EQ(order->table().rowCount(), 13);

    QStringList option;
    for (QString line : RelayLiveEvent::optionLines()) {
        line.replace(QStringLiteral("MR,"), QStringLiteral("MX,"));
        option << line;
    }
    world.disconnect();
    world.join(option);
    world.relayRefresh();
    EXPECT_FALSE(order->grdBroadcast()->isHidden());
    EXPECT_EQ(order->table().rowCount(), 1);
    EXPECT_EQ(intermediate->table().rowCount(), 1);

    // Choosing it again shows the same.
    order->cboClass()->setCurrentIndex(-1);
    order->cboClass()->setCurrentIndex(0);
    EXPECT_EQ(order->table().rowCount(), 1);
    intermediate->cboClass()->setCurrentIndex(-1);
    intermediate->cboClass()->setCurrentIndex(0);
    EXPECT_EQ(intermediate->cboPoint()->count(), 1);
    EXPECT_EQ(intermediate->cboOrder()->count(), 0);
}

TEST_F(RelayLiveViews, APrintBlockHandedToTheDialogPrintsIntoAPdf)
{
    TestFiles::TempFolder folder;
    const QString pdf = folder.file("rank.pdf");
    InstalledPrinterCatalogue catalogue;
    FakePrinterCatalogue::Printer& laser = catalogue->addPdfPrinter(QStringLiteral("Laser"), pdf);
    laser.codes = {9};
    laser.names = {QStringLiteral("A4")};
    laser.paper = 9;
    ASSERT_TRUE(CbasPrinter::CurrentPrinter().selectPrinter(QStringLiteral("Laser")));
    joinAndRefresh();
    finish(1101, "0:45:00");
    frmRelayRankOrder* view = open<frmRelayRankOrder>(window().mnuWindowRankOrder());
    ASSERT_NE(view, nullptr);
    view->cboClass()->setCurrentIndex(0);
    view->cmdPrint()->click();
    auto* dialog = window().findChild<frmBroadcastPrint*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->PrintExpression(), RelayViewText::RankOrderPrintBlock(view->windowTitle(), view->table()));
    dialog->findChild<QPushButton*>("cmdOutput")->click();
    const QList<PrintTest::PdfPage> pages = PrintTest::readPdf(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString text = pages.first().textLines().join(u'\n');
    EXPECT_TRUE(text.contains("MR - 順位情報")) << text.toStdString();
    EXPECT_TRUE(text.contains("赤組")) << text.toStdString();
    EXPECT_TRUE(text.contains("(第２中間通過)")) << text.toStdString();
}

} // namespace
