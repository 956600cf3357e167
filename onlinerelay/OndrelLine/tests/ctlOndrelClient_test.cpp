/*
 * Drives the relay line panel through its own buttons and a loopback socket, and checks the bytes
 * it sends and the events it raises. The fixture puts the raw server's port into the online
 * relay's setting, and link() performs the handshake that the behaviour tests build on. Signals
 * and message boxes go into one shared list, so an expectation on that list also fixes their order
 * relative to each other. Waits run the event loop until a condition holds, and time limits are
 * reached by moving a manual clock. The last fixture shows the same panel at several densities and
 * checks that its texts fit.
 */
#include <onlinerelay/OndrelLine/RelayLine.h>
#include <onlinerelay/OndrelLine/ctlOndrelClient.h>

#include "RelayLineTestServer.h"

#include <common/ui/CbasWinAPI.h>
#include <system/network/LineClock.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/WindowFit.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The panel on a raw relay server whose port is the online relay's setting.
// Every event and message box is written down in order.
class ctlOndrelClientPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server chose its free port when the member was constructed, so the number is known
        // here. A failed write stops the set-up, as the panel would otherwise look for a different
        // port.
        ASSERT_TRUE(CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey,
                                             RelayLine::PortValue, QString::number(server.port()))
                        .ok());
        panel = std::make_unique<ctlOndrelClient>(nullptr, &clock);
        // Recording the box instead of showing it keeps a test from waiting for a click that
        // nobody makes.
        panel->setMessageBox([this](const QString& title, const QString& text) {
            events << QStringLiteral("box %1 %2").arg(title, text);
        });
        QObject::connect(panel.get(), &ctlOndrelClient::ReadArrived,
                         [this](const QString& record) { events << "ReadArrived " + record; });
        // The signal carries no reads, so they are taken from DataSet() while it is being
        // delivered. An empty list leaves the bare "ReadListArrived " with its trailing space,
        // which the expectations below spell out.
        QObject::connect(panel.get(), &ctlOndrelClient::ReadListArrived, [this] {
            events << QStringLiteral("ReadListArrived %1").arg(panel->DataSet().join(u' '));
        });
        QObject::connect(panel.get(), &ctlOndrelClient::LinkClosed, [this] { events << "LinkClosed"; });
        clock.setManual(true);
    }

    QPushButton* connectButton() const { return panel->findChild<QPushButton*>("cmdConnect"); }
    QPushButton* disconnectButton() const { return panel->findChild<QPushButton*>("cmdDisconnect"); }

    // Types the host, presses "接続" and takes the server's side.
    void link(const QString& initData)
    {
        panel->findChild<QLineEdit*>("txtHost")->setText(QStringLiteral("127.0.0.1"));
        connectButton()->click();
        ASSERT_TRUE(server.waitForClient());
        // The answer waits for the panel's own greeting, so the exchange keeps the order of a real
        // session.
        ASSERT_TRUE(server.waitForReceived(QStringLiteral("Connect:|")));
        server.send(QStringLiteral("ServerName:relay-pc1|InitData:") + initData + u'|');
        // Two events belong to a finished link, the list and the notice. Waiting for both means
        // that a test which clears the events afterwards does not meet a late one.
        ASSERT_TRUE(waitUntil([this] { return panel->IsLinked() && events.size() >= 2; }));
    }

    // Members are destroyed in reverse order: the panel goes before the clock it was given and the
    // server it talks to, and the configuration scope outlives them all.
    ConfigDirScope config;
    RelayLineTestServer server;
    LineClock clock;
    std::unique_ptr<ctlOndrelClient> panel;
    QStringList events;
};

TEST_F(ctlOndrelClientPanel, InitDataReplacesTheReadsAndTheNoticeFollowsTheEvent)
{
    EXPECT_TRUE(connectButton()->isEnabled());
    EXPECT_FALSE(disconnectButton()->isEnabled());
    link(QStringLiteral("10:00:00,12; 10:00:05,34;;"));
    // The blank after the first separator and the empty parts at the end of the InitData leave no
    // trace: two reads come out.
    EXPECT_EQ(events, (QStringList{"ReadListArrived 10:00:00,12 10:00:05,34", "box Ondrel 接続しました"}));
    EXPECT_FALSE(connectButton()->isEnabled());
    EXPECT_TRUE(disconnectButton()->isEnabled());

    events.clear();
    // Four messages in one write must be split by the client. BatteryInfo raises no event, so the
    // other three give four: two ReadArrived, one ReadListArrived and the notice that follows an
    // InitData.
    server.send(QStringLiteral("NewData:10:01:00,56|NewData: |BatteryInfo:85% |InitData:|"));
    ASSERT_TRUE(waitUntil([this] { return events.size() >= 4; }));
    EXPECT_EQ(events, (QStringList{"ReadArrived 10:01:00,56", "ReadArrived ", "ReadListArrived ",
                                   "box Ondrel 接続しました"}))
        << "an empty NewData adds nothing but is told; an empty InitData empties the reads";
    EXPECT_TRUE(panel->DataSet().isEmpty());
}

TEST_F(ctlOndrelClientPanel, KeepAliveGoesOnlyWhileLinked)
{
    // This tick comes before any link. The exact comparison at the end, with a single "Link:|",
    // shows that it sent nothing.
    panel->line().keepAliveTick();
    link(QString());
    panel->line().keepAliveTick();
    ASSERT_TRUE(server.waitForReceived(QStringLiteral("Link:|")));
    EXPECT_EQ(server.received(), QStringLiteral("Connect:|Link:|"));
}

TEST_F(ctlOndrelClientPanel, ServerCloseReturnsThePanelToIdle)
{
    link(QStringLiteral("10:00:00,12;"));
    events.clear();
    server.closeClient();
    ASSERT_TRUE(waitUntil([this] { return !events.isEmpty(); }));
    EXPECT_EQ(events, QStringList{"LinkClosed"});
    EXPECT_FALSE(panel->IsLinked());
    EXPECT_TRUE(connectButton()->isEnabled());
    EXPECT_FALSE(disconnectButton()->isEnabled());
    EXPECT_EQ(panel->DataSet(), QStringList{"10:00:00,12"}) << "the reads stay until the next InitData";
    panel->line().keepAliveTick();
    // Running the event loop gives a wrongly sent keep-alive the time to reach the server before
    // its bytes are compared.
    settle();
    EXPECT_EQ(server.received(), QStringLiteral("Connect:|"));
}

TEST_F(ctlOndrelClientPanel, DisconnectAndFailures)
{
    link(QString());
    events.clear();
    disconnectButton()->click();
    // Checked without a wait: the panel's own disconnect reports within the click.
    EXPECT_EQ(events, QStringList{"LinkClosed"});
    EXPECT_TRUE(connectButton()->isEnabled());
    EXPECT_FALSE(disconnectButton()->isEnabled());

    events.clear();
    panel->findChild<QLineEdit*>("txtHost")->clear();
    connectButton()->click();
    EXPECT_EQ(events, QStringList{"box Ondrel 接続先を入力してください"});

    // Nothing listens on the port any more.
    events.clear();
    // The probe gets a free port from the system and closes as the lambda returns, which leaves a
    // port number with no listener behind it.
    const quint16 closedPort = [] {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }();
    // The panel exists already, so this expectation also relies on Connect() reading the port
    // setting afresh.
    ASSERT_TRUE(CbasWinAPI::SetRegString(CbasWinAPI::HKEY_LOCAL_MACHINE, RelayLine::SettingsKey,
                                         RelayLine::PortValue, QString::number(closedPort))
                    .ok());
    panel->Connect(QStringLiteral("127.0.0.1"));
    ASSERT_TRUE(waitUntil([this] { return events.size() >= 2; }));
    EXPECT_EQ(events, (QStringList{"LinkClosed", "box Ondrel 接続できません"}));
}

TEST_F(ctlOndrelClientPanel, RequestAnswerFeedsTakeAnswer)
{
    link(QString());
    // The number ends at the first semicolon and later ones belong to the answer. The second
    // message has no separator and must not disturb the first.
    server.send(QStringLiteral("RequestAnswer:42;the answer; with more|RequestAnswer:no separator|"));
    ASSERT_TRUE(waitUntil([this] {
        QString answer;
        return panel->TakeAnswer(QStringLiteral("42"), answer) && answer == QStringLiteral("the answer; with more");
    }));
    // The preset text shows that a failed take empties the output argument.
    QString answer = QStringLiteral("left");
    EXPECT_FALSE(panel->TakeAnswer(QStringLiteral("42"), answer)) << "an answer is taken once";
    EXPECT_EQ(answer, QString());

    // A request whose answer comes while it waits.
    QString sent;
    // SendRequest() returns only once its wait is over, so the server's part has to be queued
    // beforehand. It runs when that wait turns the event loop.
    QTimer::singleShot(0, [this] {
        waitUntil([this] { return server.received().contains(QStringLiteral("RequestData:")); });
        const QString text = server.received();
        // 12 is the length of "RequestData:". From "RequestData:7;ping|" the text between there
        // and the semicolon gives "7", which the answer must repeat.
        const qsizetype at = text.indexOf(QStringLiteral("RequestData:")) + 12;
        const QString id = text.mid(at, text.indexOf(u';', at) - at);
        server.send(QStringLiteral("RequestAnswer:") + id + QStringLiteral(";pong|"));
    });
    EXPECT_EQ(panel->SendRequest(QStringLiteral("ping")), QStringLiteral("pong"));
    EXPECT_TRUE(server.received().contains(QStringLiteral(";ping|")));

    // One that gets no answer ends at the wait's limit on the manual clock.
    QTimer::singleShot(0, [this] {
        // The server keeps everything it received, the "ping" request included, so the lost
        // request is the second one.
        waitUntil([this] { return server.received().count(QStringLiteral("RequestData:")) == 2; });
        clock.advance(61000);
    });
    EXPECT_EQ(panel->SendRequest(QStringLiteral("lost")), QString());
}

// The relay line panel at both screen densities.
class ctlOndrelClientFit : public WindowFit::AtParamDpi, public ctlOndrelClientPanel, public ::testing::WithParamInterface<int> {};

INSTANTIATE_TEST_SUITE_P(Dpi, ctlOndrelClientFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(ctlOndrelClientFit, EveryTextShowsWhole)
{
    panel->show();
    // Comparing the joined faults with an empty string makes a failure print each of them on its
    // own line.
    EXPECT_EQ(WindowFit::Faults(*panel).join(u'\n').toStdString(), "");
}

} // namespace
