#include "WebServerWorld.h"

#include <common/Cp932.h>
#include <tests/support/EventLoopWait.h>
#include <system/network/LineClock.h>
#include <tests/support/DescriptorLimit.h>
#include <tests/support/RawHttpClient.h>
#include <tests/support/RawLinks.h>

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

const QString Links = QStringLiteral("&nbsp;<a href=\"/index.htm\">人数</a>\r\n"
                                     "&nbsp;<a href=\"/classlist.htm\">クラス</a>\r\n"
                                     "&nbsp;<a href=\"/startlist.htm\">スタート</a>\r\n"
                                     "&nbsp;<a href=\"/intermediate.htm\">中間</a>\r\n"
                                     "&nbsp;<a href=\"/resultlist.htm\">記録</a>\r\n"
                                     "&nbsp;<a href=\"/noreturn.htm\">未帰還</a>\r\n"
                                     "&nbsp;<a href=\"/history.htm#latest\">履歴</a>\r\n");

QString head(const QString& path)
{
    return QStringLiteral("<html>\r\n<head>\r\n    <title>Vezuvu for Windows</title>\r\n"
                          "    <meta http-equiv=\"Refresh\" content=\"20;URL=") +
           path + QStringLiteral("\" > \r\n</head>\r\n<body bgcolor=#ffffff>\r\n") + Links +
           QStringLiteral("<br> \r\n<br> \r\n");
}

QString foot()
{
    return QStringLiteral("<br> \r\n&nbsp;Vezuvu for Windows Ver.%1.%2</body></html>")
        .arg(VEZUVU_VERSION_MAJOR)
        .arg(VEZUVU_VERSION_MINOR, 2, 10, QChar(u'0'));
}

const QString Offline = QStringLiteral(
    "<table border=\"0\" cellspacing=\"2\" cellpadding=\"4\" width=\"200\">\r\n"
    "<tr><td bgcolor=\"#804020\" colspan=\"2\"><font color=\"white\">オフラインです</font></td></tr>\r\n"
    "</table>\r\n");

// The page part of a response, decoded; empty when the head is not ours.
QString bodyOf(const QByteArray& response)
{
    const qsizetype end = response.indexOf("\r\n\r\n");
    if (end < 0 || !response.endsWith("\r\n"))
        return QString();
    return Cp932::decode(response.mid(end + 4, response.size() - end - 6));
}

// Idle timers the test fires by hand.
struct WebServerFakeTimers {
    std::vector<std::function<void()>> expiries;
    int restarts = 0;
    WebIdleTimerFactory factory()
    {
        return [this](std::function<void()> expired) -> std::unique_ptr<WebIdleTimer> {
            expiries.push_back(std::move(expired));
            return std::make_unique<Timer>(restarts);
        };
    }
    struct Timer : WebIdleTimer {
        explicit Timer(int& restarts) : m_restarts(restarts) {}
        void restart() override { ++m_restarts; }
        int& m_restarts;
    };
};

} // namespace

class WebServerSocketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        world.server->setIdleTimerFactory(timers.factory());
        ASSERT_TRUE(world.server->Listen(0));
        port = world.server->ServerPort();
    }
    int socketsLeft()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(world.server->findChildren<QTcpSocket*>().size());
    }

    WebServerWorld world;
    WebServerFakeTimers timers;
    quint16 port = 0;
};

TEST_F(WebServerSocketTest, OneResponseByteForByteThenClosed)
{
    world.fake->connected = false;
    const QString page = head(QStringLiteral("/classlist.htm")) + Offline + foot();
    const QByteArray body = Cp932::encode(page);
    // Eighteen full-width characters in the links and seven in the notice.
    ASSERT_EQ(body.size(), page.size() + 25);

    RawHttpClient client;
    ASSERT_TRUE(client.connectTo(port));
    client.send("GET /classlist.htm HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(client.waitForClose());
    EXPECT_EQ(client.received(), "HTTP/1.0 200 OK\r\nMIME-Version: 1.0\r\nContent-Type: text/html; charset=Shift_JIS\r\n"
                                 "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body + "\r\n");
}

TEST_F(WebServerSocketTest, RequestLinesChooseThePage)
{
    world.joinEvent();
    struct Row {
        const char* name;
        QByteArray request;
        QString path;
        bool counts;
    };
    const Row rows[] = {
        {"capital path and argument", "GET /STARTLIST.HTM?STATUS=1 HTTP/1.0\r\n\r\n", "/startlist.htm?status=1", false},
        {"small letters", "get /resultlist.htm?status=1 HTTP/1.1\r\nHost: x\r\n\r\n", "/resultlist.htm?status=1",
         false},
        {"POST gets the counts page", "POST /classlist.htm HTTP/1.0\r\n\r\n", "", true},
        {"two blanks after GET", "GET  /classlist.htm HTTP/1.0\r\n\r\n", "", true},
        {"another query matches no page", "GET /classlist.htm?x=1 HTTP/1.0\r\n\r\n", "/classlist.htm?x=1", true},
        {"an empty first line", "\r\n", "", true},
        {"bare line feeds", "GET /noreturn.htm\n\n", "/noreturn.htm", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString body = bodyOf(RawHttpClient::get(port, row.request));
        EXPECT_EQ(body, world.page(row.path));
        EXPECT_EQ(body.contains(QStringLiteral("参加者数")), row.counts);
    }
    EXPECT_EQ(socketsLeft(), 0);
}

TEST_F(WebServerSocketTest, ARequestInThreeWritesIsAnsweredOnce)
{
    world.joinEvent();
    RawHttpClient client;
    ASSERT_TRUE(client.connectTo(port));
    client.send("GET /classl");
    client.send("ist.htm HTTP/1.0\r\n");
    settle();
    EXPECT_TRUE(client.received().isEmpty());
    client.send("Host: x\r\n\r\n");
    ASSERT_TRUE(client.waitForClose());
    EXPECT_EQ(client.received().count("HTTP/1.0 200 OK"), 1);
    EXPECT_EQ(bodyOf(client.received()), world.page(QStringLiteral("/classlist.htm")));
}

TEST_F(WebServerSocketTest, OversizedHeadAndIdleConnectionAreClosedUnanswered)
{
    RawHttpClient big;
    ASSERT_TRUE(big.connectTo(port));
    big.send("GET /" + QByteArray(HttpRequestHead::MaxHeadBytes, 'a'));
    ASSERT_TRUE(big.waitForClose());
    EXPECT_TRUE(big.received().isEmpty());

    RawHttpClient idle;
    ASSERT_TRUE(idle.connectTo(port));
    idle.send("GET /classlist.htm HTTP/1.0\r\n");
    ASSERT_TRUE(waitUntil([&] { return world.server->ConnectionCount() == 1; }));
    settle();
    EXPECT_FALSE(idle.closed());
    ASSERT_EQ(timers.expiries.size(), 2u);
    timers.expiries.back()();
    ASSERT_TRUE(idle.waitForClose());
    EXPECT_TRUE(idle.received().isEmpty());
    EXPECT_EQ(socketsLeft(), 0);
}

TEST_F(WebServerSocketTest, ManyConnectionsLeaveNoSocketBehind)
{
    for (int i = 0; i < 200; ++i) {
        RawHttpClient client;
        ASSERT_TRUE(client.connectTo(port));
        if (i % 2 == 0) {
            client.send("GET / HTTP/1.0\r\n\r\n");
            ASSERT_TRUE(client.waitForClose());
        } else {
            // The peer gives up first.
            client.close();
            ASSERT_TRUE(waitUntil([&] { return world.server->ConnectionCount() == 0; }));
        }
    }
    ASSERT_TRUE(waitUntil([&] { return world.server->ConnectionCount() == 0; }));
    EXPECT_EQ(socketsLeft(), 0);
}

// Out of descriptors the system refuses the server a browser's link; the
// server rests on its clock and then answers the browser, rather than never
// listen again.
TEST_F(WebServerSocketTest, ABrowserRefusedForWantOfDescriptorsIsAnsweredAfterARest)
{
    LineClock clock;
    clock.setManual(true);
    world.server->setLineClock(&clock);
    const int late = RawLinks::open();
    ASSERT_GE(late, 0);
    {
        DescriptorLimit descriptors(64);
        ASSERT_TRUE(descriptors.fill());
        ASSERT_TRUE(RawLinks::connect(late, port));
        settle();
    }
    settle();
    EXPECT_EQ(world.server->ConnectionCount(), 0) << "it rests";
    clock.advance(LinkListener::RestMs);
    const QByteArray request("GET / HTTP/1.0\r\n\r\n");
    ASSERT_TRUE(RawLinks::send(late, request));
    QByteArray answer;
    EXPECT_TRUE(waitUntil([&] {
        answer += RawLinks::receive(late);
        return answer.startsWith("HTTP/1.0 200 OK");
    }));
    ::close(late);
}

TEST_F(WebServerSocketTest, APortInUseIsRefused)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::Any, 0));
    frmWebServer second(WebServerSources{});
    EXPECT_FALSE(second.Listen(other.serverPort()));
}
