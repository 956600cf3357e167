/*
 * Runs the monitor through a finish, a disconnect and a reconnect in one session on the real
 * server. A raw line client plays the station; its record passes through the server to the
 * monitor, whose relay refresh then fills the team grid. The second half saves the window layout,
 * drops the connection and expects the same window, place and rows once it is back. The steps
 * build on each other, so their order cannot be changed.
 */
#include "RelayMonitorOnServer.h"

#include <relay/VezuvuRelayMonitor/basRelayMonitor.h>
#include <relay/VezuvuRelayMonitor/frmRelayMonitor.h>
#include <relay/VezuvuRelayMonitor/frmRelayTeamMonitor.h>

#include <data/relay/basRelay.h>
#include <server/clientstart/basCommonClient.h>
#include <system/client/clsVezuvuClientSystem.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/event/clsVezuvuEventSystem.h>
#include <system/network/clsNetwork.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/SampleEventServerTest.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

// The monitor's parts in the test process on the real server serving a copy
// of the relay test event.
class RelayMonitorEndToEnd : public RelayMonitorOnServer {
protected:
    // Starts the monitor and waits for the first relay refresh after the
    // connect, which restores the saved layout.
    bool startMonitor()
    {
        if (!startProgram())
            return false;
        // The connection alone is not enough: it stands before the refresh that ends the pending
        // restore.
        return ServerProcess::waitFor([this] {
            return m_program->client()->NetworkObject()->Connected() && !window().restorePending();
        });
    }
    frmRelayMonitor& window() { return *m_program->mainForm(); }
    // Lists the team monitors in view, in the order they were created. Hidden frames are passed
    // over, so a window that is closed but not yet deleted does not count.
    QList<frmRelayTeamMonitor*> monitors()
    {
        QList<frmRelayTeamMonitor*> found;
        for (QMdiSubWindow* frame : window().mdiArea()->subWindowList(QMdiArea::CreationOrder))
            if (auto* view = qobject_cast<frmRelayTeamMonitor*>(frame->widget()); view && !frame->isHidden())
                found << view;
        return found;
    }
};

TEST_F(RelayMonitorEndToEnd, AStationsFinishShowsAfterTheRelayRefreshAndAReconnectRestoresTheLayout)
{
    ASSERT_TRUE(startMonitor());
    frmRelayTeamMonitor* view = window().OpenTeamMonitor();
    ASSERT_EQ(view->tabClass()->tabText(0), "MR");
    // The grid stays hidden while there is no result to show; the same check is reversed after the
    // station's finish.
    EXPECT_TRUE(view->grdTeam()->isHidden());
    int refreshes = 0;
    // Connected before the station sends anything, so that its refresh cannot be missed. With view
    // as the context object, the connection ends when that window is destroyed.
    QObject::connect(m_program->client()->PrivateEventReceiver(), &clsPrivateEventReceiver::PrivateEvent, view,
                     [&](const QString& key, const QString& value) {
                         if (key == RelayRefreshEvent && value == RelayRefreshData)
                             ++refreshes;
                     });

    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    station.send(QStringLiteral("ChangeData:%1;計セン記録変更,1101,0:45:12,*;").arg(station.machineNum()));
    // Both conditions are needed: the refresh was raised, and the model has its rows for the cells
    // read below.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return refreshes > 0 && view->teamModel()->rowCount() == 4; }));
    const auto cell = [view](int row, int column) { return view->teamModel()->index(row, column).data().toString(); };
    EXPECT_FALSE(view->grdTeam()->isHidden());
    EXPECT_EQ(cell(0, 0), "1");
    EXPECT_EQ(cell(0, 2), "101");
    EXPECT_EQ(cell(1, 1), "0:45:12");
    // Only the beginning is compared; the text inside the parentheses is left open here.
    EXPECT_TRUE(cell(1, 3).startsWith("  0:45:12 (")) << cell(1, 3).toStdString();
    EXPECT_EQ(cell(2, 3), "  0:45:12 (1)");

    // The layout saved while connected comes back after a reconnect.
    view->parentWidget()->setGeometry(30, 45, 600, 300);
    window().SaveWindowPositions();
    // Read back from the frame instead of reusing the numbers above, so the comparison holds even
    // if the window did not take them exactly.
    const QRect place = view->parentWidget()->geometry();
    m_program->client()->ClientSystem()->Disconnect();
    // The old window must be gone before the reconnect; otherwise the wait for one monitor below
    // could be met by it, without any restore. From here on view is not used again, and the
    // restored window is fetched through monitors().
    ASSERT_TRUE(ServerProcess::waitFor([&] { return monitors().isEmpty(); }));
    m_program->client()->ClientSystem()->Connect(QStringLiteral("127.0.0.1"), false, QString());
    ASSERT_TRUE(ServerProcess::waitFor([&] { return monitors().size() == 1; }));
    EXPECT_EQ(monitors().first()->parentWidget()->geometry(), place);
    // The same four rows as before the disconnect: the finish has come back with the reconnect,
    // not just the empty window.
    EXPECT_EQ(monitors().first()->teamModel()->rowCount(), 4);
}

} // namespace
