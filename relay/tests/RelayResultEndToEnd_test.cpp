/*
 * Follows two leg times from a second station through the real server into the monitor, and from
 * there onto a class page that a real browser reads back. The test first waits until the monitor
 * has ranked the teams, since the page is made from that ranking. It then exports through a window
 * whose file choice is replaced, and looks at the browser's DOM instead of the file, so charset
 * and escaping are tested as a reader meets them.
 */
#include "RelayMonitorOnServer.h"

#include <relay/VezuvuRelayMonitor/basRelayMonitor.h>
#include <relay/VezuvuRelayMonitor/frmRelayFile.h>
#include <relay/VezuvuRelayMonitor/frmRelayMonitor.h>

#include <common/Cp932.h>
#include <data/relay/basRelay.h>
#include <data/relay/clsRelayClassData.h>
#include <data/relay/clsRelayData.h>
#include <relay/relaystart/basCommonRelay.h>
#include <server/clientstart/basCommonClient.h>
#include <system/event/clsPrivateEventReceiver.h>
#include <system/network/clsNetwork.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/HeadlessChromium.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/TestFiles.h>

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The real server on a copy of the relay event whose team 102 is named
// "<b>A&B"; the monitor's parts in the test process.
class RelayResultEndToEnd : public RelayMonitorOnServer {
protected:
    // Copying and starting are separate steps here because the team name has to change in between.
    void SetUp() override
    {
        m_server.copySampleEvent();
        ASSERT_TRUE(rewriteOption([](QString& text) {
            // A replace that finds nothing would pass unnoticed and leave the plain name in place;
            // refusing makes SetUp fail instead.
            if (!text.contains(QStringLiteral("102,MR,赤組,")))
                return false;
            text.replace(QStringLiteral("102,MR,赤組,"), QStringLiteral("102,MR,<b>A&B,"));
            return true;
        }));
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
    }

    TestFiles::TempFolder m_output;
};

TEST_F(RelayResultEndToEnd, TheTeamPageOfAClassReadsBackInABrowserWithTheNamesDecodedAndEscaped)
{
    ASSERT_TRUE(startProgram());
    int refreshes = 0;
    // Connected only now, because the client exists once startProgram has made the program.
    QObject::connect(m_program->client()->PrivateEventReceiver(), &clsPrivateEventReceiver::PrivateEvent,
                     m_program->mainForm(), [&](const QString& key, const QString& value) {
                         if (key == RelayRefreshEvent && value == RelayRefreshData)
                             ++refreshes;
                     });
    ASSERT_TRUE(ServerProcess::waitFor([&] { return m_program->client()->NetworkObject()->Connected(); }));

    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    // Taken just before the send, so that refreshes from the start do not count as an answer to
    // it.
    const int before = refreshes;
    // One message carries both records, separated by semicolons, under the machine number the
    // station got when it joined.
    station.send(QStringLiteral("ChangeData:%1;計セン記録変更,1201,0:40:00,*;計セン記録変更,1101,0:45:12,*;")
                     .arg(station.machineNum()));
    const auto relay = m_program->relay()->RelayDataObject();
    // Ready means a new refresh, class MR known, two teams in the order and a first leg time for
    // the leader. The tests run in this sequence so that item(1), counted from 1, is read only
    // from an order that exists and has two entries.
    const bool ranked = ServerProcess::waitFor([&] {
        if (refreshes <= before || !relay->IsRelayClassExists(QStringLiteral("MR")))
            return false;
        const auto order = relay->RelayClass(QStringLiteral("MR"))->RankOrder();
        return order && order->count() == 2 && order->item(1)->SplitTime(1).milliseconds() > 0;
    });
    // On a timeout the failure lists the refreshes since the send, the number of classes and each
    // MR team with its result, which shows how far the data came.
    if (!ranked) {
        QStringList seen;
        seen << QString::number(refreshes - before) << QString::number(relay->RelayClassCount());
        if (relay->IsRelayClassExists(QStringLiteral("MR")))
            if (const auto order = relay->RelayClass(QStringLiteral("MR"))->RankOrder())
                for (int i = 1; i <= order->count(); ++i)
                    seen << order->item(i)->RelayTeamName() + u':' + order->item(i)->TeamResult();
        FAIL() << seen.join(u' ').toStdString();
    }

    // The window as the team monitor opens it for MR, made by the program.
    m_program->mainForm()->mnuExport()->trigger();
    frmRelayFile* window = nullptr;
    // The menu entry hands back no pointer, so the window is looked up among the visible top-level
    // widgets.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<frmRelayFile*>(widget); found && found->isVisible())
            window = found;
    ASSERT_TRUE(window);
    window->close();
    // Deferred deletions are delivered at once, so that nothing of the first window waits to be
    // deleted while the second is in use.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    RelayResultContext context;
    context.mainData = m_program->client()->MainDataObject();
    context.relayData = relay;
    context.network = m_program->client()->NetworkObject();
    const QString page = m_output.file(QStringLiteral("mr.htm"));
    // Stands in for the file dialog and answers with a path in the temporary folder.
    context.chooseFile = [&](QFileDialog&, int, const QString&, const QString&) { return page; };
    auto* file = new frmRelayFile(context, m_program->mainForm());
    file->setClassName(QStringLiteral("MR"));
    file->show();
    QTest::mouseClick(file->cmdOK(), Qt::LeftButton);
    // Checked without a wait: the file has to be written by the time the click returns.
    ASSERT_TRUE(QFile::exists(page));

    // The browser decodes the bytes, parses them and writes the tree out again. The Japanese names
    // match only if the charset was understood, and an escaped name comes back escaped.
    const QString dom = headlessChromiumDom(page);
    ASSERT_FALSE(dom.isEmpty()) << "headless Chromium did not run";
    EXPECT_TRUE(dom.contains(QStringLiteral("青組"))) << dom.toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("青木")));
    EXPECT_TRUE(dom.contains(QStringLiteral("赤井")));
    // The name is text on the page, not markup.
    EXPECT_TRUE(dom.contains(QStringLiteral("<font size=\"+1\">&lt;b&gt;A&amp;B</font>"))) << dom.toStdString();
    // Unescaped, the name would have opened a b element, which the browser would close itself and
    // write out in this form.
    EXPECT_FALSE(dom.contains(QStringLiteral("<b>A&amp;B</b>")));
}

} // namespace
