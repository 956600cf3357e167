#include "FacadeOnServer.h"
#include "WiredFacade.h"
#include "WebServerWorld.h"

#include <common/Cp932.h>
#include <function/publishing/frmWebServer.h>
#include <system/config/clsVezuvuConfigSystem.h>
#include <tests/support/EventLoopWait.h>
#include <tests/support/RawHttpClient.h>
#include <tests/support/RawLineClient.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString pageAt(quint16 port, const QByteArray& path)
{
    const QByteArray response = RawHttpClient::get(port, "GET " + path + " HTTP/1.0\r\n\r\n");
    return Cp932::decode(response);
}

class WebServerEndToEnd : public FacadeOnServer {
protected:
    WebServerEndToEnd() : FacadeOnServer(QStringLiteral("WebServerTest")) {}
    // The event names two intermediate points.
    void prepareEvent() override
    {
        QFile option(m_server.file(QStringLiteral("Option.dat")));
        ASSERT_TRUE(option.open(QIODevice::WriteOnly | QIODevice::Truncate));
        option.write(Cp932::encode(QStringLiteral("#INTERMEDIATE\r\nA1\r\nB2\r\n")));
    }
};

} // namespace

TEST_F(WebServerEndToEnd, AStationsRecordsReachThePages)
{
    const quint16 webPort = ServerProcess::freePort();
    ASSERT_TRUE(m_client->ConfigSystemObject()->setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_WEB"),
                                                         QString::number(webPort)));
    ASSERT_TRUE(join());
    m_facade->WebServerService(true);
    ASSERT_TRUE(m_facade->WebServerService());

    RawLineClient station;
    ASSERT_TRUE(station.connectTo(m_server.port()));
    ASSERT_TRUE(station.join(4096, QStringLiteral("Script")));
    const QString sender = QString::number(station.machineNum());
    station.send(QStringLiteral("ChangeData:") + sender + QStringLiteral(";中間情報,1001,A1,10:15:00;"));
    station.send(QStringLiteral("ChangeData:") + sender + QStringLiteral(";自動計時データ,1001,,0:45:00,10:45:00;"));

    // Each page request waits for its answer: a record that arrives then
    // must wake this wait too.
    ASSERT_TRUE(waitUntil([&] { return pageAt(webPort, "/speaker.htm").contains(QStringLiteral("(1001)")); }, 15000,
                          m_dataEvents.get(), &clsMainDataEventReceiver::MainDataStatusChange));
    const QString intermediate = pageAt(webPort, "/intermediate.htm?status=1,1");
    EXPECT_TRUE(intermediate.contains(QStringLiteral("M21A - A1")));
    EXPECT_TRUE(intermediate.contains(QStringLiteral("池田太郎")));
    EXPECT_TRUE(intermediate.contains(QStringLiteral("0:15:00")));
    const QString results = pageAt(webPort, "/resultlist.htm?status=1");
    EXPECT_TRUE(results.contains(QStringLiteral("池田太郎")));
    EXPECT_TRUE(results.contains(QStringLiteral("0:45:00")));
    EXPECT_TRUE(pageAt(webPort, "/speaker.htm").contains(QStringLiteral("【フィニッシュ】  (1001) M21A")));

    m_facade->WebServerService(false);
    EXPECT_FALSE(m_facade->WebServerService());
}

TEST(WebServerBrowser, HeadlessChromiumShowsTheNamesAsText)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    ASSERT_FALSE(chromium.isEmpty()) << "tools/install-deps --test installs chromium";
    WebServerWorld world;
    world.joinEvent();
    ASSERT_TRUE(world.server->Listen(0));
    QTemporaryDir profile;
    QProcess browser;
    browser.setProgram(chromium);
    browser.setArguments({QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
                          QStringLiteral("--disable-quic"), QStringLiteral("--no-first-run"),
                          QStringLiteral("--disable-background-networking"),
                          QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
                          QStringLiteral("--user-data-dir=") + profile.path(), QStringLiteral("--dump-dom"),
                          QStringLiteral("http://127.0.0.1:%1/startlist.htm?status=2").arg(world.server->ServerPort())});
    browser.start();
    // The page is served from this thread: the loop runs while the browser reads.
    ASSERT_TRUE(waitUntil([&] { return browser.state() == QProcess::NotRunning; }, 90000));
    const QString dom = QString::fromUtf8(browser.readAllStandardOutput());
    // The document serialised again: a text "<b>&"" comes back as
    // "&lt;b&gt;&amp;"" and never as an element.
    EXPECT_TRUE(dom.contains(QStringLiteral("W21 - スタートリスト"))) << dom.left(400).toStdString();
    EXPECT_TRUE(dom.contains(QStringLiteral("&lt;b&gt;&amp;\"")));
    EXPECT_FALSE(dom.contains(QStringLiteral("<b>")));
}

class WebServerFacade : public WiredFacade {};

TEST_F(WebServerFacade, TheLibrarysOwnDataIsQuietAndABusyPortIsToldOnce)
{
    QStringList boxes;
    facade.references().messageBox = [&](QWidget*, QMessageBox::Icon icon, const QString& title, const QString& text,
                                         QMessageBox::StandardButtons) {
        boxes << QString::number(int(icon)) + u'|' + title + u'|' + text;
        return QMessageBox::Ok;
    };
    ASSERT_NE(facade.references().intermediateData, nullptr);
    EXPECT_TRUE(facade.references().intermediateData->NoRaisePrivateEvent);
    world.line.RaiseOptionDataArrival(QStringList{QStringLiteral("#INTERMEDIATE"), QStringLiteral("A1")});
    join(QStringList{QStringLiteral("クラス名,コース番号"), QStringLiteral("M21,1")},
         QStringList{QStringLiteral("ＩＤ,クラス,スタート時間,Ｅカード番号,名前"), QStringLiteral("7,M21,10:00:00,0,山田")});
    world.live(QStringLiteral("中間情報,7,A1,10:15:00"));
    EXPECT_EQ(facade.references().intermediateData->IntermediateItem(7, QStringLiteral("A1")),
              TimeValue::fromHms(0, 15, 0));
    EXPECT_FALSE(world.raised.join(u' ').contains(QStringLiteral("INTERMEDIATE")));

    QTcpServer busy;
    ASSERT_TRUE(busy.listen(QHostAddress::Any, 0));
    ASSERT_TRUE(config.setValue(QStringLiteral("NETWORK"), QStringLiteral("PORT_WEB"),
                                QString::number(busy.serverPort())));
    facade.WebServerService(true);
    EXPECT_TRUE(facade.WebServerService());
    EXPECT_EQ(boxes, QStringList{QString::number(int(QMessageBox::Warning)) +
                                 QStringLiteral("|エラー|簡易ウェブサーバを開始できません")});
    facade.WebServerService(true);
    EXPECT_EQ(boxes.size(), 1);
    facade.WebServerService(false);
    EXPECT_FALSE(facade.WebServerService());
}
