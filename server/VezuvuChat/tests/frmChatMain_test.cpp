/*
 * Runs the chat host against a fake line stepped by the test or against a real server process, and
 * checks when its windows open, when they close and when the program ends. The fixture's start
 * builds and shows the host, which connects during that show, so the outcome can be examined as
 * soon as start returns on the fake line, while tests with a server wait on a condition. Windows
 * are found by type among all widgets of the application, so a leftover from one test would be
 * seen by the next; TearDown therefore clears them.
 */
#include "frmChatMain.h"

#include <system/client/clsVezuvuClientSystem.h>
#include <system/client/frmLogin.h>
#include <system/client/frmWait.h>
#include <system/error/clsVezuvuErrorSystem.h>
#include <system/message/frmMessage.h>
#include <system/network/clsNetwork.h>
#include <tests/support/ConfigDirScope.h>
#include <tests/support/FakeMainLine.h>
#include <tests/support/RawLineClient.h>
#include <tests/support/ServerProcess.h>
#include <tests/support/WindowFit.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>

#include <QTableView>

#include <gtest/gtest.h>

namespace {

// Gives the first visible window of the type, or null. A window that is closed but not yet deleted
// is hidden and does not count.
template<typename Window>
Window* openWindow()
{
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

void settle()
{
    // processEvents alone may leave deleteLater requests pending, so these are sent by hand;
    // otherwise closed windows could live on into the next check.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The chat host on a fake line or against the server program, its error
// windows kept from the screen.
class ChatHostTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The host goes before the error windows. Those it deletes itself turn their QPointer
        // null, and deleting null does nothing.
        m_chat.reset();
        for (const QPointer<QWidget>& window : std::as_const(m_errorWindows))
            delete window.data();
        settle();
    }

    void start(const QStringList& arguments, bool fakeLine)
    {
        // The factory gets the address of m_line, through which the test reaches the fake line;
        // with a real server m_line stays null.
        m_chat = std::make_unique<frmChatMain>(arguments, fakeLine ? FakeMainLine::factory(&m_line)
                                                                   : clsVezuvuNetworkSystem::NetworkEndFactory());
        QObject::connect(m_chat.get(), &frmChatMain::unloaded, [this] { ++m_unloads; });
        m_chat->show();
        // The presenter can be set only after show, because the client system that owns the error
        // system is created by the first show.
        m_chat->ClientSystem()->ErrorSystemObject()->setWindowPresenter([this](QWidget* window, bool, QWidget*) {
            m_errorWindows << window;
        });
    }

    ConfigDirScope m_config;
    FakeMainLine* m_line = nullptr;
    std::unique_ptr<frmChatMain> m_chat;
    int m_unloads = 0;
    QList<QPointer<QWidget>> m_errorWindows;
};

TEST_F(ChatHostTest, WithoutAHostItAsksForOneAndAClickAsksAgain)
{
    start({}, true);
    EXPECT_NE(openWindow<frmLogin>(), nullptr);
    EXPECT_TRUE(m_line->connects.isEmpty());
    clsVezuvuNetworkSystem* network = m_chat->ClientSystem()->NetworkSystemObject();
    EXPECT_EQ(network->ProgramName(), QStringLiteral("Message"));
    // Masked to the two bits in question, so further bits in the value do not fail the test.
    EXPECT_EQ(network->MainDataType() & (VEZUVU_MESSAGEDATA | VEZUVU_NETWORKDATA),
              VEZUVU_MESSAGEDATA | VEZUVU_NETWORKDATA);

    // The first login window must be gone before the click, or the last check would find it and
    // prove nothing.
    openWindow<frmLogin>()->close();
    settle();
    ASSERT_EQ(openWindow<frmLogin>(), nullptr);
    auto* label = m_chat->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    // A release without a press is enough, since the host's event filter looks at the release
    // alone.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), label->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &release);
    EXPECT_NE(openWindow<frmLogin>(), nullptr);
}

TEST_F(ChatHostTest, ClosingTheMessageWindowEndsTheProgram)
{
    start({QStringLiteral("results-a")}, true);
    EXPECT_EQ(m_line->connects, QStringList{QStringLiteral("results-a")});
    // The connect request has gone out, but the message window waits for the handshake.
    EXPECT_EQ(openWindow<frmMessage>(), nullptr);
    m_line->finishHandshake();
    frmMessage* window = openWindow<frmMessage>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(m_unloads, 0);

    // The close travels from the message window through the private event to the host, whose own
    // close raises unloaded exactly once.
    window->close();
    settle();
    EXPECT_EQ(m_unloads, 1);
    EXPECT_FALSE(m_chat->isVisible());
}

TEST_F(ChatHostTest, ReconnectionOrderedByTheServerKeepsItRunning)
{
    start({QStringLiteral("results")}, true);
    auto* label = m_chat->findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("ここをクリックして接続します"));
    m_line->finishHandshake();
    ASSERT_NE(openWindow<frmMessage>(), nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("Server に接続しました"));

    // The server reloaded its folder: the line drops and comes back.
    m_chat->ClientSystem()->NetworkSystemObject()->SetReconnecting(true);
    // The reconnecting flag must be up before the line drops: the host reads it when the message
    // window goes, and without it would close and count an unload.
    m_line->dropLine();
    settle();
    EXPECT_EQ(openWindow<frmMessage>(), nullptr);
    EXPECT_EQ(m_unloads, 0);
    EXPECT_TRUE(m_chat->isVisible());
    EXPECT_EQ(label->text(), QStringLiteral("ここをクリックして接続します"));

    m_line->finishHandshake();
    m_chat->ClientSystem()->NetworkSystemObject()->SetReconnecting(false);
    EXPECT_NE(openWindow<frmMessage>(), nullptr);
    EXPECT_EQ(m_unloads, 0);
}

TEST_F(ChatHostTest, LosingTheServerEndsTheProgram)
{
    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    start({QStringLiteral("127.0.0.1")}, false);
    ASSERT_TRUE(ServerProcess::waitFor([] { return openWindow<frmMessage>() != nullptr; }));
    clsNetwork* line = m_chat->ClientSystem()->NetworkObject();
    EXPECT_TRUE(line->Connected());
    EXPECT_EQ(line->ClientProgram(line->MyClientIndex()), QStringLiteral("Message"));

    // No reconnection was ordered here, so the lost line takes the message window and then the
    // host with it.
    server.kill();
    ASSERT_TRUE(ServerProcess::waitFor([this] { return m_unloads > 0; }));
    EXPECT_EQ(openWindow<frmMessage>(), nullptr);
}

// A wrong password, answered by the real server: the wait window goes, the
// host says it is not connected and the error says the password was wrong,
// without the firewall hint.
TEST_F(ChatHostTest, AWrongPasswordIsToldAndTheWaitWindowGoes)
{
    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start(QStringLiteral("Sesame9"))) << server.why().toStdString();
    start({QStringLiteral("127.0.0.1,wrong")}, false);
    // The refusal comes from another process, so the test waits for the first error window instead
    // of looking at once.
    ASSERT_TRUE(ServerProcess::waitFor([this] { return !m_errorWindows.isEmpty(); })) << "nothing was said";
    QStringList said;
    for (const QPointer<QWidget>& window : std::as_const(m_errorWindows))
        if (window)
            if (auto* text = window->findChild<QPlainTextEdit*>(QStringLiteral("Text1")))
                said << text->toPlainText();
    const QString all = said.join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("パスワードが違います"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("ファイアウォール"))) << all.toStdString();
    EXPECT_TRUE(ServerProcess::waitFor([] { return openWindow<frmWait>() == nullptr; })) << "the wait window stays";
    EXPECT_FALSE(m_chat->ClientSystem()->NetworkObject()->Connected());
    EXPECT_EQ(openWindow<frmMessage>(), nullptr);
    // Direct children only, so that a label of the same name inside a child window is not taken
    // for the strip's own.
    auto* label = m_chat->findChild<QLabel*>(QStringLiteral("Label1"), Qt::FindDirectChildrenOnly);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("ここをクリックして接続します"));
}

TEST_F(ChatHostTest, AHugeMessageIsRefusedAtTheServerAndALongOneShownCut)
{
    ServerProcess server;
    server.copySampleEvent();
    ASSERT_TRUE(server.start()) << server.why().toStdString();
    start({QStringLiteral("127.0.0.1")}, false);
    ASSERT_TRUE(ServerProcess::waitFor([] { return openWindow<frmMessage>() != nullptr; }));

    RawLineClient sender;
    ASSERT_TRUE(sender.connectTo(server.port()));
    ASSERT_TRUE(sender.join(VEZUVU_MESSAGEDATA, QStringLiteral("Raw")));
    // A character takes two bytes on the line: 512 * 1024 characters make 1,048,576 bytes, and the
    // 30 * 1024 below make 61,440.
    const QString huge(512 * 1024, u'x'); // 1 MiB on the line
    const QString longText(30 * 1024, QChar(0x3042)); // 60 KiB
    // The huge message goes first on the same connection. Once the long one has come back, the
    // huge one has had its turn, so the count of one shows that it was refused and not merely
    // late. It also shows that the refusal leaves the sender connected.
    sender.send(QStringLiteral("Message:Pc9,me;") + huge);
    sender.send(QStringLiteral("Message:Pc9,me;") + longText);
    ASSERT_TRUE(sender.waitForMessage(QStringLiteral("Message:Pc9,me;") + longText));
    EXPECT_EQ(sender.messages().filter(QStringLiteral("Message:")).size(), 1);

    frmMessage* window = openWindow<frmMessage>();
    ASSERT_NE(window, nullptr);
    auto* info = window->findChild<QPlainTextEdit*>(QStringLiteral("txtInfo"));
    ASSERT_NE(info, nullptr);
    // The host has a connection of its own and may get the message later than the sender does.
    ASSERT_TRUE(ServerProcess::waitFor([info] { return !info->toPlainText().isEmpty(); }));
    // The first few thousand characters, and a note that the rest was cut.
    EXPECT_TRUE(info->toPlainText().startsWith(longText.left(2000)));
    // Of the 30,720 characters sent, fewer than 5,000 may be shown, the note included.
    EXPECT_LT(info->toPlainText().size(), 5000);
    EXPECT_TRUE(info->toPlainText().contains(QString::fromUtf8("長すぎる")));
}

// The chat window at every screen density, and its message window as the
// operator sees it with messages in its list and one shown.
class ChatHostFit : public WindowFit::AtParamDpi, public ChatHostTest, public ::testing::WithParamInterface<int> {};

// Each density becomes a test of its own, named by DpiName, so a failure tells which one it was.
INSTANTIATE_TEST_SUITE_P(Dpi, ChatHostFit, ::testing::ValuesIn(WindowFit::Dpis),
                         WindowFit::DpiName);

TEST_P(ChatHostFit, EveryTextOfTheWindowShowsWhole)
{
    start({QStringLiteral("pc-1")}, true);
    // The faults are joined into one text and compared with an empty one, so a failure prints them
    // all.
    EXPECT_EQ(WindowFit::Faults(*m_chat).join(u'\n').toStdString(), "");
    // The message window the host opens once joined.
    m_line->finishHandshake();
    frmMessage* messages = openWindow<frmMessage>();
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(WindowFit::Faults(*messages).join(u'\n').toStdString(), "") << "no messages";
    clsVezuvuNetworkSystem* network = m_chat->ClientSystem()->NetworkSystemObject();
    // Raised directly at the network system, past the fake line, in the form the raw client sends
    // after "Message:". The second text holds a line break, to try the fit with more than one
    // line.
    network->RaiseMessageArrival(QStringLiteral("FINISH-READER-1,ゴール係 山田;ゼッケン1203の選手が未着です"));
    network->RaiseMessageArrival(QStringLiteral("RESULT-BOARD-PC,速報;M21A の成績を掲示しました\r\n次は W21A です"));
    settle();
    // Makes sure both messages reached the list; otherwise the fit check below would pass on an
    // empty window.
    ASSERT_EQ(messages->findChild<QTableView*>(QStringLiteral("grdMessage"))->model()->rowCount(), 2);
    EXPECT_EQ(WindowFit::Faults(*messages).join(u'\n').toStdString(), "") << "messages";
}

} // namespace
