/*
 * Puts the relay monitor into a race in progress and checks that its windows show their texts
 * whole at each screen density under test. SetUp builds the race from the outside, by the server's
 * join answer, change records and refresh events. Each test then opens one view, steps through its
 * choices and asks WindowFit for faults. The faults are joined into one string and compared with
 * the empty one, so a failure prints them.
 */
#include "RelayLiveWorld.h"

#include <relay/VezuvuRelayMonitor/frmRelayIntermediate.h>
#include <relay/VezuvuRelayMonitor/frmRelayRankOrder.h>
#include <relay/VezuvuRelayMonitor/frmRelaySpeaker.h>
#include <relay/VezuvuRelayMonitor/frmRelayTeamInfo.h>
#include <relay/VezuvuRelayMonitor/frmRelayTeamMonitor.h>

#include <platform/clock/ProgramClock.h>
#include <tests/support/WindowFit.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>

namespace {

// The relay monitor's windows in the middle of a race, at both screen
// densities: every text shows whole.
class RelayMonitorWindowsFit : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // Set before the monitor starts, so that whatever it reads from this clock is 11:00 from
        // the beginning.
        ProgramClock::setSystemTimeSource([] { return QDateTime(QDate(2026, 12, 14), QTime(11, 0, 0)); });
        ASSERT_TRUE(world.start());
        // The join comes before any record, because the records below name runners of the event it
        // delivers.
        world.join(RelayLiveEvent::optionLines());
        world.relayRefresh();
        window().showMaximized();
        // Teams that have run one or two legs, passed a point, and one that
        // has not started yet.
        finish(1101, "0:45:00");
        finish(1201, "0:50:00");
        finish(1301, "0:40:05");
        finish(1102, "1:31:10");
        world.live({QStringLiteral("中間情報,1202,給水所,11:10:00")});
        world.live({QStringLiteral("中間情報,1302,展望台,11:20:00")});
        // Raised once more, as the refresh above came before any of the records.
        world.relayRefresh();
    }
    // The source belongs to the whole process, so without this the fixed time would reach the
    // tests that run afterwards.
    void TearDown() override { ProgramClock::setSystemTimeSource({}); }

    void finish(qint32 id, const QString& time)
    {
        // finish(1101, "0:45:00") sends "計セン記録変更,1101,0:45:00,*".
        world.live({QStringLiteral("計セン記録変更,%1,%2,*").arg(id).arg(time)});
    }
    frmRelayMonitor& window() { return *world.window(); }
    template<typename View>
    View* open(QAction* entry)
    {
        entry->trigger();
        View* found = nullptr;
        for (QMdiSubWindow* frame : window().mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* view = qobject_cast<View*>(frame->widget()))
                found = view;
        // The frames are walked in order of creation and a later match replaces an earlier one, so
        // the newest View wins. Null means that no frame holds a View, which the callers assert
        // against.
        return found;
    }
    // The view as large as its frame in the maximised monitor.
    static QString faults(QWidget& view)
    {
        // A view that does not sit in an MDI frame is measured at the size it has.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(view.parentWidget()))
            frame->showMaximized();
        return WindowFit::Faults(view).join(u'\n');
    }

    // Declared before world, so it is built first and destroyed last: the density holds for as
    // long as the windows exist.
    WindowFit::ScreenDpi screen{GetParam()};
    RelayMonitorWorld world;
};

INSTANTIATE_TEST_SUITE_P(Dpi, RelayMonitorWindowsFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(RelayMonitorWindowsFit, TheTeamMonitorShowsEveryLegCellWhole)
{
    frmRelayTeamMonitor* monitor = window().OpenTeamMonitor();
    ASSERT_NE(monitor, nullptr);
    for (const bool detail : {false, true}) {
        SCOPED_TRACE(detail ? "detail" : "plain");
        monitor->chkDetail()->setChecked(detail);
        // Refreshed after the box is set, so that the tabs are measured with the grid filled for
        // this state.
        monitor->RefreshGrid();
        for (int tab = 0; tab < monitor->tabClass()->count(); ++tab) {
            SCOPED_TRACE(tab);
            monitor->tabClass()->setCurrentIndex(tab);
            EXPECT_EQ(faults(*monitor).toStdString(), "");
        }
    }
    // The main window is measured last, with the team monitor still open in it.
    EXPECT_EQ(WindowFit::Faults(window()).join(u'\n').toStdString(), "");
}

TEST_P(RelayMonitorWindowsFit, TheTeamDetailShowsEveryRunnerWhole)
{
    frmRelayTeamInfo* info = window().OpenTeamInfo(QStringLiteral("101"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(faults(*info).toStdString(), "");
}

TEST_P(RelayMonitorWindowsFit, TheRankOrderShowsItsMarkersAndTimesWhole)
{
    auto* view = open<frmRelayRankOrder>(window().mnuWindowRankOrder());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(faults(*view).toStdString(), "") << "no class chosen";
    for (int index = 0; index < view->cboClass()->count(); ++index) {
        SCOPED_TRACE(index);
        view->cboClass()->setCurrentIndex(index);
        EXPECT_EQ(faults(*view).toStdString(), "");
    }
}

TEST_P(RelayMonitorWindowsFit, TheIntermediateViewShowsEveryPointWhole)
{
    auto* view = open<frmRelayIntermediate>(window().mnuWindowIntermediate());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(faults(*view).toStdString(), "") << "no class chosen";
    // A class is chosen before the loops, which take their bounds from the order and point boxes.
    // Both counts are read again at every step, so a list that changes with a choice is still
    // followed to its end.
    view->cboClass()->setCurrentIndex(0);
    for (int order = 0; order < view->cboOrder()->count(); ++order) {
        for (int point = 0; point < view->cboPoint()->count(); ++point) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(order).arg(point).toStdString());
            view->cboOrder()->setCurrentIndex(order);
            view->cboPoint()->setCurrentIndex(point);
            EXPECT_EQ(faults(*view).toStdString(), "");
        }
    }
}

TEST_P(RelayMonitorWindowsFit, TheSpeakerLinesShowWhole)
{
    auto* view = open<frmRelaySpeaker>(window().mnuWindowSpeaker());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(faults(*view).toStdString(), "");
}

} // namespace
