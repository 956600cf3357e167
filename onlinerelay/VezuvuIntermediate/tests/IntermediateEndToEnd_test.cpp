/*
 * Sends card reads down the whole relay path: the relay server passes them over its line to the
 * uploader window, which turns them into intermediate records for the real server. The outcome is
 * checked at both ends, in the server's journal and operation log and in the window's history. The
 * fixture starts the server before the test body, but the uploader only when the test calls
 * startProgram, so that the relay's day file can be prepared first.
 */
#include <onlinerelay/VezuvuIntermediate/basIntermediate.h>
#include <onlinerelay/VezuvuIntermediate/frmIntermediate.h>
#include <onlinerelay/VezuvuIntermediate/tests/IntermediateServer.h>

#include <onlinerelay/Ondrel/ctlEcardOnline.h>
#include <onlinerelay/Ondrel/frmOndrelServer.h>
#include <onlinerelay/Ondrel/tests/OndrelWorld.h>
#include <onlinerelay/OndrelLine/ctlOndrelClient.h>

#include <common/CbasGeneral.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventFileText.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/ServerProcess.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// Three programs and a pseudo-terminal on a loaded machine.
constexpr int WaitMs = 20000;

// The real server on the sample event, which gets one radio point "A1";
// the relay server with unit 1 on a simulated Emit unit; the uploader
// joined to both.
class IntermediateEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
    }
    void TearDown() override
    {
        // The fixture's members outlive TearDown, so the program and the objects it left to
        // deleteLater go while the server and the configuration directory still exist.
        m_program.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    bool startProgram()
    {
        basIntermediate::Options options;
        options.beep = [] {};
        options.question = [](const QString&, const QString&) { return false; };
        m_program = std::make_unique<basIntermediate>(options);
        if (!m_program->Main({QStringLiteral("127.0.0.1")}))
            return false;
        // The presenter gets each error window in place of showing it and has to delete it, so no
        // window stays open to hold up the test.
        m_program->Client()->ErrorSystem()->setWindowPresenter([](QWidget* w, bool, QWidget*) { delete w; });
        // Ready means that the panel is shown and the point list holds the single point of the
        // server's option file. If either fails to happen in time, the result is false.
        return ServerProcess::waitFor([&] {
            return window().panelShown() && window().findChild<QComboBox*>("cboOnlinePoint")->count() == 1;
        }, WaitMs);
    }
    frmIntermediate& window() const { return *m_program->MainForm(); }
    QString journal() const { return m_server.journal(); }
    QString operationLog() const { return m_server.operationLog(); }

    ConfigDirScope m_config;
    IntermediateServer m_server;
    std::unique_ptr<basIntermediate> m_program;
};

TEST_F(IntermediateEndToEnd, RelayReadsBecomeIntermediateRecordsOnceEach)
{
    OndrelWorld world;
    PseudoTerminal pty;
    Emit250Unit unit(pty);
    ASSERT_TRUE(OndrelWorld::useTerminalAndFreeLinePort(pty));
    // A read of the day before the uploader joins: runner 1001's card.
    world.writeFile(world.dayFile(), "10:30:00,100001\r\n");
    frmOndrelServer relayServer(world.folder.path(), &world.clock);
    ASSERT_TRUE(OndrelWorld::showReadingFromUnit1(relayServer));

    ASSERT_TRUE(startProgram());
    ctlOndrelClient& relay = window().relayClient();
    QStringList boxes;
    // The box texts are collected for the check at the end, where each of the two connects must
    // have added exactly one.
    relay.setMessageBox([&boxes](const QString&, const QString& text) { boxes << text; });
    int lists = 0;
    // Connected before the relay link is opened, so that the first list is counted too.
    QObject::connect(&relay, &ctlOndrelClient::ReadListArrived, [&lists] { ++lists; });
    relay.Connect(QStringLiteral("127.0.0.1"));

    const QString first = QStringLiteral("中間情報,1001,A1,10:30:00");
    ASSERT_TRUE(ServerProcess::waitFor([&] { return journal().contains(first); }, WaitMs))
        << window().History().join(u'|').toStdString();
    ASSERT_TRUE(ServerProcess::waitFor(
        [&] { return operationLog().contains(QStringLiteral("【中間】 (1001) A1 10:30:00")); }, WaitMs));
    EXPECT_EQ(window().History(), QStringList{"A1 1001 10:30:00"});

    // A card read now at the relay server's unit: runner 1003's.
    unit.lay(Emit250FrameBuilder().card(100003), 3);
    // The read from the day file is the first entry, so a size of 2 means that the new one has
    // arrived.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return relay.DataSet().size() == 2; }, WaitMs));
    // The time of this read is not known beforehand, so it is taken from the relay record, whose
    // first field is the time and whose second is the card.
    const QString readTime = CbasGeneral::GetField(relay.DataSet().last(), 1, QStringLiteral(","));
    const QString second = QStringLiteral("中間情報,1003,A1,") + readTime;
    ASSERT_TRUE(ServerProcess::waitFor([&] { return journal().contains(second); }, WaitMs))
        << window().History().join(u'|').toStdString();
    // The history writes the hour without a leading zero where the journal keeps it: 09:05:07
    // there is 9:05:07 here.
    EXPECT_EQ(window().History(), (QStringList{"A1 1001 10:30:00", "A1 1003 " + QTime::fromString(readTime, "HH:mm:ss").toString("H:mm:ss")}));

    // Both records come back to the uploader; a reconnect of the relay
    // link then brings the whole list again and sends nothing.
    clsIntermediateData& data = *m_program->IntermediateData();
    // The journal may be copied for comparison only after both records are back in the uploader's
    // own data, or a late one would look like a repeat.
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return !data.IntermediateItem(1001, QStringLiteral("A1")).isZero() &&
               !data.IntermediateItem(1003, QStringLiteral("A1")).isZero();
    }, WaitMs));
    const QString before = journal();
    relay.Disconnect();
    relay.Connect(QStringLiteral("127.0.0.1"));
    // One list came with the first connect and the second comes with the reconnect.
    ASSERT_TRUE(ServerProcess::waitFor([&] { return lists == 2; }, WaitMs));
    // A record that must not be sent cannot be waited for, so the event loop gets some time in
    // which a wrong one would show up.
    settle();
    EXPECT_EQ(journal(), before);
    EXPECT_EQ(window().History().size(), 2);
    EXPECT_EQ(boxes, (QStringList{"接続しました", "接続しました"}));

    window().close();
    relayServer.close();
}

} // namespace
