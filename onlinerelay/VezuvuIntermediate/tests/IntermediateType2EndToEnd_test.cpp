#include <onlinerelay/VezuvuIntermediate/basIntermediate.h>
#include <onlinerelay/VezuvuIntermediate/ctlUploader.h>
#include <onlinerelay/VezuvuIntermediate/frmIntermediate.h>
#include <onlinerelay/VezuvuIntermediate/tests/IntermediateServer.h>

#include <onlinerelay/Ondrel/ctlEcardOnline.h>
#include <onlinerelay/Ondrel/frmOndrelServer.h>
#include <onlinerelay/Ondrel/tests/OndrelWorld.h>
#include <onlinerelay/OndrelBridgeRemote/frmBridgeRemote.h>
#include <onlinerelay/OndrelBridgeRemote/tests/BridgeWorld.h>
#include <onlinerelay/OndrelLine/RelayLine.h>

#include <common/ui/CbasWinAPI.h>
#include <function/publishing/intermediate/clsIntermediateData.h>
#include <platform/dialup/VBRas32.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/Emit250Unit.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/EventFileText.h>
#include <tests/support/FakeRelayWebService.h>
#include <tests/support/PseudoTerminal.h>
#include <tests/support/ServerProcess.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Four programs and a pseudo-terminal on a loaded machine.
constexpr int WaitMs = 20000;

// The time of an 18-digit read item as the history shows it.
QString itemTime(const QString& item)
{
    return QTime(item.mid(12, 2).toInt(), item.mid(14, 2).toInt(), item.mid(16, 2).toInt())
        .toString(QStringLiteral("H:mm:ss"));
}
QString itemRecordTime(const QString& item)
{
    return item.mid(12, 2) + u':' + item.mid(14, 2) + u':' + item.mid(16, 2);
}

// The whole unattended chain: the real server on the sample event, which
// gets one radio point "A1"; the relay server with unit 1 on a simulated
// Emit unit; the remote bridge on the same computer uploading its reads to
// the relay web service; and the uploader polling that service. The
// bridge's and the uploader's periodic timers are far too long to fire by
// themselves: the test fires them, the program clock moved first.
class IntermediateType2EndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.start()) << m_server.why().toStdString();
        ASSERT_TRUE(m_service.listen());
        ASSERT_TRUE(CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey,
                                             QStringLiteral("SERVICE_URL"), m_service.address())
                        .ok());
    }
    void TearDown() override
    {
        m_program.reset();
        m_bridge.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The bridge joins the relay server and makes its first contact with
    // the service.
    bool startBridge()
    {
        const frmBridgeRemote::Intervals intervals = BridgeWorld::manualIntervals();
        // This computer's dial-up service, which has none here: every dial
        // is refused and the request goes out all the same.
        m_bridge = std::make_unique<frmBridgeRemote>(m_bridgeFolder.path(), nullptr, intervals);
        m_bridge->setHostName(QStringLiteral("relay1"));
        m_bridge->setBatterySource([] { return SystemBattery::State{}; });
        m_bridge->show();
        m_bridge->Form_Load();
        if (!waitUntil([&] { return m_bridge->LinkEstablished(); }, WaitMs))
            return false;
        m_bridge->findChild<QPushButton*>("cmdStart")->click();
        return waitUntil([&] { return m_bridge->Running() && m_bridge->internetTimerActive(); }, WaitMs);
    }
    // One upload cycle of the bridge; true when the service then keeps
    // count items for the bridge's point.
    bool bridgeUploads(qsizetype count)
    {
        m_bridge->timInternet_Timer();
        return waitUntil([&] {
            return m_bridge->internetTimerActive() && m_service.items(m_bridge->PointName()).size() == count;
        }, WaitMs);
    }

    bool startProgram()
    {
        basIntermediate::Options options;
        options.dialup = [] { return std::unique_ptr<VBRas32>(std::make_unique<FakeDialup>()); };
        options.intervals.pollTickMs = 3600 * 1000;
        options.intervals.afterDialMs = 0;
        options.intervals.hangUpPauseMs = 0;
        options.refuse = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        options.beep = [] {};
        options.question = [](const QString&, const QString&) { return false; };
        m_program = std::make_unique<basIntermediate>(options);
        if (!m_program->Main({QStringLiteral("127.0.0.1")}))
            return false;
        m_program->Client()->ErrorSystem()->setWindowPresenter([this](QWidget* shown, bool, QWidget*) {
            m_errors << shown->windowTitle();
            delete shown;
        });
        return ServerProcess::waitFor([&] { return window().panelShown() && combo("cboPointList2")->count() == 1; },
                                      WaitMs);
    }
    frmIntermediate& window() const { return *m_program->MainForm(); }
    QComboBox* combo(const char* name) const { return window().findChild<QComboBox*>(QLatin1String(name)); }
    QPushButton* button(const char* name) const { return window().findChild<QPushButton*>(QLatin1String(name)); }
    // One tick of the poll timer, the clock moved past the interval first;
    // true once its reply is handled.
    bool poll()
    {
        const qsizetype requests = m_service.requestLines().size();
        m_world.now = m_world.now.addSecs(11);
        window().timOnline2_Timer();
        return waitUntil([&] { return m_service.requestLines().size() > requests && !window().Busy(); }, WaitMs);
    }
    QString journal() const { return m_server.journal(); }
    QString operationLog() const { return m_server.operationLog(); }

    ConfigDirScope m_config;
    IntermediateServer m_server;
    OndrelWorld m_world;
    FakeRelayWebService m_service;
    QTemporaryDir m_bridgeFolder;
    std::unique_ptr<frmBridgeRemote> m_bridge;
    std::unique_ptr<basIntermediate> m_program;
    QStringList m_errors;
};

TEST_F(IntermediateType2EndToEnd, PolledReadsOfTheBridgeBecomeIntermediateRecordsOnceEach)
{
    PseudoTerminal pty;
    Emit250Unit unit(pty);
    ASSERT_TRUE(OndrelWorld::useTerminalAndFreeLinePort(pty));
    // A read of the day before the bridge joins: runner 1001's card.
    m_world.writeFile(m_world.dayFile(), "10:30:00,100001\r\n");
    frmOndrelServer relayServer(m_world.folder.path(), &m_world.clock);
    ASSERT_TRUE(OndrelWorld::showReadingFromUnit1(relayServer));

    ASSERT_TRUE(startBridge());
    const QString terminal = m_bridge->PointName();
    ASSERT_TRUE(bridgeUploads(1));

    ASSERT_TRUE(startProgram());
    EXPECT_EQ(combo("cboPointList2")->currentText(), QStringLiteral("A1"));
    button("cmdTerminalList")->click();
    ASSERT_TRUE(waitUntil([&] { return combo("cboTerminalList")->count() == 1 && !window().Busy(); }, WaitMs));
    EXPECT_EQ(combo("cboTerminalList")->currentText(), terminal);

    // The first poll brings the read already uploaded.
    button("cmdOnline2Start")->click();
    const QString first = QStringLiteral("中間情報,1001,A1,10:30:00");
    ASSERT_TRUE(ServerProcess::waitFor([&] { return journal().contains(first); }, WaitMs))
        << window().History().join(u'|').toStdString();
    ASSERT_TRUE(ServerProcess::waitFor(
        [&] { return operationLog().contains(QStringLiteral("【中間】 (1001) A1 10:30:00")); }, WaitMs));
    EXPECT_EQ(window().History(), QStringList{"A1 1001 10:30:00"});
    EXPECT_EQ(window().ReceivedCount(), 1);
    EXPECT_EQ(m_service.requestLines().last(),
              "GET /ondrel/client.jsp?POINT=" + terminal.toLatin1() + "&COUNT=0&PASS=vintok HTTP/1.1");

    // A card read now at the relay server's unit, runner 1003's, reaches
    // the service with the bridge's next cycle and the uploader with its
    // next poll, which asks only for what came after the first.
    unit.lay(Emit250FrameBuilder().card(100003), 3);
    ASSERT_TRUE(waitUntil([&] { return m_bridge->Queue().items().size() == 2; }, WaitMs));
    ASSERT_TRUE(bridgeUploads(2));
    const QString item = m_service.items(terminal).last();
    ASSERT_EQ(item.mid(6, 6), QStringLiteral("100003"));
    ASSERT_TRUE(poll());
    EXPECT_EQ(m_service.requestLines().last(),
              "GET /ondrel/client.jsp?POINT=" + terminal.toLatin1() + "&COUNT=1&PASS=vintok HTTP/1.1");
    const QString second = QStringLiteral("中間情報,1003,A1,") + itemRecordTime(item);
    ASSERT_TRUE(ServerProcess::waitFor([&] { return journal().contains(second); }, WaitMs))
        << window().History().join(u'|').toStdString();
    EXPECT_EQ(window().History(), (QStringList{"A1 1001 10:30:00", "A1 1003 " + itemTime(item)}));
    EXPECT_EQ(window().ReceivedCount(), 2);

    // Both records come back to the uploader; polling started afresh then
    // brings both reads again and sends nothing.
    clsIntermediateData& data = *m_program->IntermediateData();
    ASSERT_TRUE(ServerProcess::waitFor([&] {
        return !data.IntermediateItem(1001, QStringLiteral("A1")).isZero() &&
               !data.IntermediateItem(1003, QStringLiteral("A1")).isZero();
    }, WaitMs));
    const QString before = journal();
    button("cmdOnline2End")->click();
    const qsizetype requests = m_service.requestLines().size();
    button("cmdOnline2Start")->click();
    ASSERT_TRUE(waitUntil([&] { return m_service.requestLines().size() > requests && !window().Busy(); }, WaitMs));
    EXPECT_TRUE(m_service.requestLines().last().contains("&COUNT=0&"));
    EXPECT_EQ(window().ReceivedCount(), 2);
    ASSERT_TRUE(poll());
    settle();
    EXPECT_EQ(journal(), before);
    EXPECT_EQ(window().History().size(), 2);
    EXPECT_EQ(before.count(QStringLiteral("中間情報,")), 2);
    EXPECT_TRUE(m_errors.isEmpty()) << m_errors.join(u'|').toStdString();

    window().close();
    m_bridge->close();
    relayServer.close();
}

} // namespace
