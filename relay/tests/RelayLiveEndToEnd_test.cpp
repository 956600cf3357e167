/*
 * Follows two records from a station through the real server into the monitor and checks what
 * becomes of them there. The station is a raw line client: it first reports the finish of a team's
 * first runner, then a pass of the second runner at an intermediate point. The pass must come out
 * both as a speaker line and as a row of the intermediate view. Everything arrives asynchronously,
 * so each step waits for the effect of the one before.
 */
#include "RelayLiveFixture.h"
#include "RelayLiveWorld.h"
#include "RelayMonitorOnServer.h"

#include <relay/VezuvuRelayMonitor/basRelayMonitor.h>
#include <relay/VezuvuRelayMonitor/clsRelaySpeakerData.h>
#include <relay/VezuvuRelayMonitor/frmRelayIntermediate.h>
#include <relay/VezuvuRelayMonitor/frmRelayMonitor.h>

#include <common/Cp932.h>
#include <data/relay/clsRelayData.h>
#include <relay/relaystart/basCommonRelay.h>
#include <server/clientstart/basCommonClient.h>
#include <system/network/clsNetwork.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/SampleEventServerTest.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

// The monitor in the test process on the real server, serving a copy of the
// relay test event whose class MR has the points 給水所 and 展望台.
class RelayLiveEndToEnd : public RelayMonitorOnServer {
protected:
    // The order matters: the event is copied, its option file gets the points, and only then does
    // the server start, so that it serves the changed file.
    void SetUp() override
    {
        m_server.copySampleEvent();
        ASSERT_TRUE(rewriteOption([](QString& text) {
            // Split at the full line end, since withPoints compares whole lines and a carriage
            // return left on them would prevent every match.
            const QString crLf = QStringLiteral("\r\n");
            text = RelayLiveEvent::withPoints(text.split(crLf)).join(crLf);
            return true;
        }));
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
    }
};

TEST_F(RelayLiveEndToEnd, AStationsPassOfALegTwoRunnerMakesASpeakerLineAndFillsTheIntermediateView)
{
    ASSERT_TRUE(startProgram());
    frmRelayMonitor& window = *m_program->mainForm();
    // Waits out the layout restore as well as the connect, so that it is not still to come when
    // the view is opened and looked up.
    ASSERT_TRUE(ServerProcess::waitFor(
        [&] { return m_program->client()->NetworkObject()->Connected() && !window.restorePending(); }));

    window.mnuWindowIntermediate()->trigger();
    frmRelayIntermediate* view = nullptr;
    // The area's windows are frames around the views; the cast gives null for a view of another
    // kind.
    for (QMdiSubWindow* frame : window.mdiArea()->subWindowList())
        if (auto* found = qobject_cast<frmRelayIntermediate*>(frame->widget()))
            view = found;
    ASSERT_NE(view, nullptr);
    // The class is chosen before the point, whose list must then begin with the first point that
    // withPoints gives MR.
    view->cboClass()->setCurrentIndex(0);
    ASSERT_EQ(view->cboPoint()->itemText(0), "給水所");
    view->cboOrder()->setCurrentIndex(1);
    view->cboPoint()->setCurrentIndex(0);

    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    station.send(QStringLiteral("ChangeData:%1;計セン記録変更,1101,0:45:12,*;").arg(station.machineNum()));
    // The second record is held back until the first leg's result has reached the model. The team
    // is looked up anew at each try.
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        const auto team = m_program->relay()->RelayDataObject()->RelayTeams().item("101");
        return team->SplitRank(1) == 1;
    }));
    station.send(QStringLiteral("ChangeData:%1;中間情報,1102,給水所,11:40:00;").arg(station.machineNum()));

    clsRelaySpeakerData& speaker = *m_program->speakerData();
    // The test for an empty list has to come first, as last() needs an element.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return !speaker.SpeakerData().isEmpty() && speaker.SpeakerData().last().startsWith("1102,"); }));
    const QString line = speaker.SpeakerData().last();
    EXPECT_TRUE(line.contains(" 【中間情報】  (1102) MR 2走 給水所    青木")) << line.toStdString();
    EXPECT_TRUE(line.contains("  (青組)   ")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("   1位")) << line.toStdString();

    // The view is filled separately from the speaker data, so it gets a wait of its own.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return view->table().codes.contains("101"); }));
    EXPECT_EQ(view->table().rows.value(1).value(0), "1");
}

} // namespace
